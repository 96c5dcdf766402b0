// The environment dialog (contract in environment_dialog.h).
#include "shell/settings/environment_dialog.h"

#include "base/registry.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/pictures/tbitmap.h"
#include "frame/users_state.h"
#include "services/help.h"
#include "shell/layout/window_layouts.h"
#include "shell/settings/appearance_store.h"
#include "users/menu_bar.h"

namespace shell {

namespace {
constexpr const char* kDialog = "20015";
constexpr int kLogo = 600, kText = 90, kAccept = 552, kCancel = 553, kHelp = 540;
constexpr const char* kQuestion = " ¿ Desea recuperar los valores originales de fuentes y tamaños de ventana ?";
constexpr int kHelpTopic = 999000006;
}  // namespace

bool ENTORNO() {
  // Forgetting the layouts under a window that is open would write them back at its close: the
  // dialog waits until no option is open (LFREEMENU says so to the user).
  if (!users::LFREEMENU()) return false;
  auto dlg = controls::TDialog::Resource(kDialog);
  controls::TBitmap::ReDefine(kLogo, "BMP_LOGO_QZ", {}, *dlg);
  controls::TSay::ReDefine(kText, controls::TextSource(kQuestion), *dlg);
  controls::TButton::ReDefine(kAccept, [raw = dlg.get()] { raw->End(kAccept); }, *dlg);
  controls::TButton::ReDefine(kCancel, [raw = dlg.get()] { raw->End(kCancel); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(kHelp, [] { services::HELPTOPIC(base::Value(kHelpTopic)); }, *dlg, {}, {}, {}, true);
  if (dlg->Activate(true) != kAccept) return false;
  DELCONFBRW(frame::CCODUSER());
  (void)RESTAURAFONTS();
  base::Value args[2] = {base::Value(false), base::Value(true)};
  (void)base::tryCallFunction("LSWLOGO", std::span<base::Value>(args, 2));
  return true;
}

void registerEnvironmentDialog() {
  base::registerFunction("ENTORNO", base::Effects::ShowsWindows, [](base::Args) { return base::Value(ENTORNO()); });
}

}  // namespace shell
