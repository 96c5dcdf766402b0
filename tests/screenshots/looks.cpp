// Pictures of the looks: one dialog and one folder in the 2007 look, the 2010 (black) look and the
// classic look, and the update's progress dialog with its picture.
#include <memory>
#include <string>

#include "base/registry.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/tabs/tfolder.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/visual_theme.h"
#include "update/run/progress_dialog.h"

#include "classic_user.h"
#include "shots.h"

namespace {

using namespace controls;

using shots::ClassicUser;

struct LookShot {
  const char* name;
  bool black;
  bool classic;  // the user's classic look, on a desktop without visual styles
};

void shootLook(const LookShot& look) {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  resetLooks();
  if (look.classic) setAppearance(std::make_unique<ClassicUser>());
  setBlackLookFlag(look.black);
  gui::setThemesAvailable(!look.classic);

  // A dialog: the company information of the backup program.
  {
    auto dlg = TDialog::Resource("TC_INFOEMPRESA", nullptr, "Información de empresa");
    gui::ScopedModalHandler h(shots::saveAs(std::string("look-") + look.name + "-dialog",
                                            [](gui::ModalRun& run) { run.close(); }));
    dlg->Activate(true);
  }
  // A folder: the backup program's copy and restore pages, with a third page disabled and a fourth
  // hidden.
  {
    auto dlg = TDialog::Resource("TC_FOLDERCOPIAS");
    auto folder = TFolder::ReDefine(100, {"&Copiar", "&Recuperar"}, {"TC_COPIAR", "TC_RECUPERAR"}, *dlg);
    folder->AddItem("Programación");
    folder->AddItem("Oculta");
    folder->SetEnable(3, false);
    folder->HideTab(4);
    gui::ScopedModalHandler h(shots::saveAs(std::string("look-") + look.name + "-folder",
                                            [](gui::ModalRun& run) { run.close(); }));
    dlg->Activate(true);
  }
  resetLooks();
  gui::setThemesAvailable(true);
}

}  // namespace

ZS_SCREENSHOTS(looks) {
  for (const LookShot& look : {LookShot{"2007", false, false}, LookShot{"2010", true, false},
                               LookShot{"classic", false, true}})
    shootLook(look);
}

ZS_SCREENSHOTS(upgradePicture) {
  gui::ScopedModalHandler h(shots::saveAs("dlgins-picture", [](gui::ModalRun& run) { run.close(); }));
  (void)update::runProgressDialog(
      update::ProgressTexts{"Proceso de actualización 2011", "C:\\OLVARIN\\EXE", true, "C:\\OLVARIN2011\\EXE"},
      [](update::ProgressDialog&) {});
}
