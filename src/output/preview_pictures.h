// The pictures of the preview's bar buttons ("Top", "Previous", "Next", "Bottom", "Zoom", "Unzoom",
// "Two_Pages", "One_Page", "Printer", "PDF", "Exit"), drawn in code and registered as resource
// bitmaps, since the program carries no picture files of its own for them.
#pragma once


class QCursor;

namespace output {

// Registers every picture that is not registered yet (a picture the program registered itself stays).
void registerPreviewPictures();

// The magnifier ("Lupa") shown over the pages while they are not zoomed: a lens with a handle, its
// hot spot at the lens's centre, so a double click zooms in where the lens points.
QCursor lupaCursor();

}  // namespace output
