// The windows of the restore: the "&Recuperar" page that the backup and restore dialog hands over by
// the name "TC_RECUPERAR", and the information dialog of a catalogue item.
#pragma once

#include <memory>

#include "backup/copy_dialog.h"

namespace controls {
class TDialog;
}

namespace backup {

// TC_RECUPERAR(page, dialog): binds the restore page's controls on the open dialog's session.
void TC_RECUPERAR(const std::shared_ptr<controls::TDialog>& page, const std::shared_ptr<controls::TDialog>& dialog);

// TC_CINFOEMPRESA: the information dialog of the page's current item.
void TC_CINFOEMPRESA(CopySession& session);

// Value labels of the information dialog: code, name, product, version, date, release.
inline constexpr int kInformationFirstValue = 110;

}  // namespace backup
