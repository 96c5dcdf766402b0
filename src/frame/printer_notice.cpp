// The printer-fault notice after the login (contract in printer_notice.h).
#include "frame/printer_notice.h"

#include <optional>

#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "frame/system_routines.h"
#include "frame/users_state.h"
#include "gui/dialog_template.h"
#include "os/ini.h"

namespace frame {

namespace {

// The notice lives in the products' resource library; the three programs carry this layout of it.
constexpr const char* kNoticeTemplate = R"(
DIALOG 27002 230 112
  TITLE "Atención"
  BITMAP 600 8 8 40 40 "BMP_LOGO_QZ_INIT_PRN"
  LABEL 90 56 8 166 64 ""
  CHECKBOX 200 56 76 166 10 "No volver a mostrar este aviso"
  DEFBUTTON 400 170 92 52 14 "&Cerrar"
END
)";

// The printer's flag file (a job that did not end leaves it); none while no printer is built in.
bool printerFlagFileExists() {
  const std::optional<base::Value> exists = base::tryCallFunction("FLAGFILE", {});
  return exists && exists->isLogical() && exists->logical();
}

bool showNotice() {
  if (!gui::findDialogTemplate("27002")) (void)gui::registerDialogTemplates(kNoticeTemplate, "printer_notice");
  auto dlg = controls::TDialog::Resource("27002");
  dlg->SetFont(controls::TFont::New(CFONTNAME(), 0, NFONTHSIZE()));
  bool stop = false;
  controls::TSay::ReDefine(kPrinterNoticeText, controls::TextSource(kPrinterNoticeMessage), *dlg);
  controls::TCheckBox::ReDefine(kPrinterNoticeStop, controls::SetGet(stop), *dlg);
  controls::TButton::ReDefine(kPrinterNoticeClose, [raw = dlg.get()] { raw->End(kPrinterNoticeClose); }, *dlg);
  dlg->Activate(true);
  return stop;
}

}  // namespace

bool INITPRNMSG() {
  const bool flagFile = printerFlagFileExists();
  (void)base::tryCallFunction("QZFLAGC", {});
  const std::string key = "SHOW" + (isUserSet() ? CCODUSUARIO() : std::string());
  const std::string show = base::upper(base::allTrim(os::iniRead(kPrinterNoticeFile, "INFO", key, "NO")));
  if (!flagFile && show != "SI") return true;
  const bool stop = showNotice();
  if (flagFile) (void)os::iniWrite(kPrinterNoticeFile, "INFO", key, "SI");
  if (stop) (void)os::iniWrite(kPrinterNoticeFile, "INFO", key, "NO");
  return true;
}

}  // namespace frame
