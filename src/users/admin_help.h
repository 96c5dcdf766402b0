// The help button (540) of the users windows and dialogs: it asks for the help the F1 key of the
// dialog would: the topic of the field being edited, of the dialog or of its owner, else the window
// kit's current topic. A program
// without the help service shows nothing. The button does not validate the field being left: help
// is wanted most while a field is refused.
#pragma once

namespace controls {
class TWindow;
}

namespace users {

void showAdminHelp(controls::TWindow& dialog);

}  // namespace users
