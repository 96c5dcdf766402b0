// The system clipboard for texts and pictures.
#pragma once

#include <string>
#include <string_view>

namespace gui {

class Bitmap;

// Puts a Windows-1252 text on the clipboard; false when there is no clipboard.
bool setClipboardText(std::string_view text);
// The clipboard's text in Windows-1252; "" when it holds none.
std::string clipboardText();
// Puts a picture on the clipboard; false when there is no clipboard.
bool setClipboardImage(const Bitmap& image);

}  // namespace gui

namespace gui {

// OpenClipboard: whether there is a clipboard to open (there is none while no window kit runs).
bool isClipboardAvailable();

}  // namespace gui
