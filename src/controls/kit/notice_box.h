// A message box of the controls themselves (the frame's message boxes sit above this layer): a text,
// a title and one "Aceptar" button, run through the modal seam as a message box.
#pragma once

#include <string_view>

namespace controls {

void noticeBox(std::string_view cText, std::string_view cTitle);
// The same with the stop sign (and the stop box's sound): something the user asked for failed.
void stopBox(std::string_view cText, std::string_view cTitle);

}  // namespace controls
