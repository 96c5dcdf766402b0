// A push button drawn flat with a picture and never taking the focus (BS_FLAT with BM_SETIMAGE and
// without WS_TABSTOP), for the layers above gui/: a small picker beside a field.
#pragma once

#include "gui/kit_types.h"

namespace gui {

class Bitmap;

// The button (a push button's window; anything else is left alone) turns flat, stops taking the
// focus and shows `picture` (none when null) scaled to width x height.
void makeFlatPictureButton(QWidget* button, const Bitmap* picture, int width, int height);

}  // namespace gui
