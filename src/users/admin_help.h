// The help button (540) of the users windows and dialogs: it asks the help service for the window
// kit's current help topic, as the F1 key of the window would. A program without the help service
// shows nothing. The button does not validate the field being left: help is wanted most while a
// field is refused.
#pragma once

namespace users {

void showAdminHelp();

}  // namespace users
