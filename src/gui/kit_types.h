// The window kit's types that the layers above gui/ name (a window, a key press) without including
// the kit's headers: only their .cpp files, through gui/'s headers, see what the types hold.
#pragma once

class QKeyEvent;
class QWidget;
