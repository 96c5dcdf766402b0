// The help button of the users windows (contract in admin_help.h).
#include "users/admin_help.h"

#include "controls/kit/tcontrol.h"
#include "controls/kit/tdialog.h"

namespace users {

// As F1 would: the topic of the field being edited, of the dialog or of its owner.
void showAdminHelp(controls::TWindow& dialog) {
  auto* d = dynamic_cast<controls::TDialog*>(&dialog);
  if (d != nullptr && d->current() != nullptr) d->current()->HelpTopic();
  else dialog.HelpTopic();
}

}  // namespace users
