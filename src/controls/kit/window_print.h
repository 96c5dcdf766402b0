// The hard copy of a window (TWindow::HardCopy and Print): the window's picture printed on a page
// through the system's printer, which sits above the controls and installs itself here.
#pragma once

#include <functional>
#include <string_view>

#include "gui/bitmap.h"

namespace controls {

// Prints the picture on one page of a job named cDocument, at the page's top-left corner, each
// picture pixel nScale printer pixels. Answers whether the page was printed.
using WindowPrinter = std::function<bool(const gui::Bitmap& picture, std::string_view cDocument, int nScale)>;
void setWindowPrinter(WindowPrinter printer);
const WindowPrinter& windowPrinter();

}  // namespace controls
