// Windows and dialogs that open as the user left them: a document window at its saved place and
// state, a dialog whose browses (browse_layout.h) take their saved columns; and the sides of the
// MDI client. The layouts themselves are kept in the user's layout tables (window_layouts.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tdialog.h"
#include "controls/mdi/tmdi.h"
#include "gui/bitmap.h"

namespace shell {

// NMDITOP, NMDILEFT, NMDIBOTTOM, NMDIRIGHT: the sides of the MDI client's client rectangle (top and
// left 0, bottom its height, right its width); 0 each while there is no frame.
int NMDITOP();
int NMDILEFT();
int NMDIBOTTOM();
int NMDIRIGHT();

// CONFMDICHILDNEW: the document window's constructor, at the rectangle the user left a window of
// that title at (in the MDI client's coordinates), or at the one given when none was saved, the
// saved one was minimised or maximised, or the title is one of the accounting windows (their code
// places them). `oIcon` becomes the window's icon when given.
std::shared_ptr<controls::TMdiChild> CONFMDICHILDNEW(int nTop, int nLeft, int nBottom, int nRight, std::string_view cTitle,
                                                     controls::TMdiFrame* oWnd = nullptr, const gui::Bitmap* oIcon = nullptr);

// CONFACTIVMDICHILD: activates the window "ICONIZED" when its saved layout was minimised,
// "MAXIMIZED" when maximised, else as `cShow` says ("" normal). An accounting window saved
// minimised or maximised first fills the whole MDI client. The buttons of the window's bar get the
// hand cursor. Answers what the activation answers.
int CONFACTIVMDICHILD(controls::TMdiChild& oWnd, std::string_view cShow = {}, bool lCentered = false, bool lNoWait = false);

// CONFDLGNEW: the dialog's constructor (it keeps the coordinates it is given); the saved layout of
// its title is read so that its browses get their saved columns.
std::shared_ptr<controls::TDialog> CONFDLGNEW(int nTop, int nLeft, int nBottom, int nRight, std::string_view cCaption = {},
                                              std::string_view cResName = {}, controls::TWindow* oWnd = nullptr,
                                              bool lPixels = false);

// Registers NMDITOP, NMDILEFT, NMDIBOTTOM, NMDIRIGHT, NCOORASIEN (@aRect) and NCOORPGC (@aRect).
void registerWindowRestore();

}  // namespace shell
