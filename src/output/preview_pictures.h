// The pictures of the preview's bar buttons ("Top", "Previous", "Next", "Bottom", "Zoom", "Unzoom",
// "Two_Pages", "One_Page", "Printer", "PDF", "Exit"), drawn in code and registered as resource
// bitmaps, since the program carries no picture files of its own for them.
#pragma once

namespace output {

// Registers every picture that is not registered yet (a picture the program registered itself stays).
void registerPreviewPictures();

}  // namespace output
