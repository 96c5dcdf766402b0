// The dialogs around the documents (contract in documents_dialogs.h).
#include "services/documents_dialogs.h"

#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "frame/msgbox.h"
#include "frame/system_routines.h"
#include "gui/system_metrics.h"
#include "os/path.h"
#include "os/process.h"
#include "os/winpath.h"
#include "services/documents.h"
#include "services/file_dialogs.h"
#include "services/help.h"
#include "services/scanning.h"

namespace services {

namespace {

// The system colours of the meter: the pane, its text, the bar and the text over the bar.
constexpr int kPaneColour = 15;
constexpr int kTextColour = 16;
constexpr int kBarColour = 13;
constexpr int kBarTextColour = 14;

// Control numbers inside dialog resource 20083. The scan and close buttons also pass theirs to End
// as the dialog's result.
constexpr int kScanButton = 401;
constexpr int kCloseButton = 402;
constexpr int kHelpButton = 540;
constexpr int kScanHelpTopic = 999000500;

std::shared_ptr<controls::TFont> documentsFont() {
  return controls::TFont::New(frame::CFONTNAME(), frame::NFONTVSIZE(), frame::NFONTHSIZE());
}

// The colour is asked for by name at run time. No answer, or one that is not a number, gives
// kNoColor, so the labels can still be made.
gui::Color labelColour() {
  const std::optional<base::Value> c = base::tryCallFunction("NCLRSAY", {});
  return c && c->isNumber() ? static_cast<gui::Color>(c->number()) : gui::kNoColor;
}

// The repair's progress: the dialog's meter moves one step per table.
class ReindexDialog : public ReindexProgress {
 public:
  // GD_REINDEX starts the repair after this constructor, so Activate has to return here with the
  // dialog still up.
  ReindexDialog() {
    dialog_ = controls::TDialog::Resource("20084");
    controls::TDialog& dlg = *dialog_;
    dlg.SetFont(documentsFont());
    (void)controls::TSay::ReDefine(90, std::string("Creando índice"), dlg, {}, labelColour());
    (void)controls::TSay::ReDefine(91, std::string(" "), dlg, {}, labelColour());
    // The meter's total of 2 matches the two steps of ReindexProgress::step: 1 for documents, 2
    // for types. A further step needs a larger total.
    meter_ = controls::TMeter::ReDefine(100, {}, 2, dlg);
    meter_->SetColor(gui::getSysColor(kTextColour), gui::getSysColor(kPaneColour));
    meter_->nClrBar = gui::getSysColor(kBarColour);
    meter_->nClrBText = gui::getSysColor(kBarTextColour);
    (void)dlg.Activate(true, true);
  }
  // Closing in the destructor takes the dialog down on every way out of GD_REINDEX, an exception
  // that unwinds it included.
  ~ReindexDialog() override { (void)dialog_->End(); }
  // A copy would share dialog_ and call End on it a second time.
  ReindexDialog(const ReindexDialog&) = delete;
  ReindexDialog& operator=(const ReindexDialog&) = delete;

  void step(int nStep) override {
    meter_->Set(nStep);
    // The repair runs between the steps without returning to the event loop, so the pending events
    // are run here to let the dialog repaint.
    os::runPendingEvents();
  }

 private:
  std::shared_ptr<controls::TDialog> dialog_;
  std::shared_ptr<controls::TMeter> meter_;
};

// oGet may be null: the documents window and the calls by name pass none.
void show(controls::TGet* oGet, const std::string& text) {
  if (oGet) oGet->SetValue(base::Value(text));
}

std::string startFolder(std::string_view cKey, int nMode) {
  const std::string remembered = frame::CGETCONFIGPATH(cKey, nMode);
  return remembered.empty() ? std::string(kMyComputerFolder) : remembered;
}

}  // namespace

bool GD_REINDEX() {
  ReindexDialog dialog;
  return reindexDocuments(&dialog);
}

bool GETDOCUMENTFROMDISK(std::string& cFile, controls::TGet* oGet, std::string_view cKey, int nMode) {
  // The file dialog may leave another current folder, so the present one is kept and put back
  // before anything else happens.
  const std::string current = os::currentDirectory();
  const std::string chosen = CGETFILEEX(kDocumentFilter, "Seleccione un documento", 1, startFolder(cKey, nMode));
  (void)GD_SETCURRENTDIRECTORY(current);
  cFile = base::allTrim(chosen);
  // Only programs are refused at this point. The other kinds of AttachRefusalKind pass and are
  // left to whoever attaches the file.
  if (!cFile.empty() && attachRefusal(cFile) == AttachRefusalKind::Executable) {
    frame::MsgStop(base::Value(kExecutableText), base::Value(kExecutableTitle));
    cFile.clear();
    show(oGet, "");
    return false;
  }
  // This stands before the empty test, so a cancelled choice, which leaves cFile empty, also
  // blanks oGet.
  show(oGet, cFile);
  if (cFile.empty()) return false;
  frame::SETCONFIGPATH(cKey, os::folderOf(cFile), nMode);
  return true;
}

// Three outcomes: nullopt when no target was named, "" when the source was not selected or the
// scan failed, and the target's name after a good scan.
std::optional<std::string> GOGETSCAN(int nType, controls::TWindow* oDlg, controls::TGet* oGet, std::string_view cKey,
                                     int nMode) {
  const std::string filter = nType == 1 ? "Archivos BMP (*.bmp) | *.bmp" : "Archivos JPG (*.jpg) | *.jpg";
  const std::string target = base::allTrim(CGETFILEEX(filter, "", 1, startFolder(cKey, nMode), true));
  if (target.empty()) {
    frame::MsgStop(base::Value(kNoScanTargetText), base::Value(kNoScanTargetTitle));
    return std::nullopt;
  }
  std::string scanned;
  {
    // Release runs whether or not a source was selected. Leaving the selection gives no message; a
    // failed acquisition does.
    std::shared_ptr<TTwain> twain = TTwain::New(oDlg);
    if (twain->SelectSrc()) {
      if (nType == 1 ? twain->AcquireBMP(target) : twain->AcquireJPG(target)) scanned = target;
      else frame::MsgStop(base::Value(kScanFailedText), base::Value(kScanFailedTitle));
    }
    twain->Release();
  }
  show(oGet, scanned);
  if (!scanned.empty()) frame::SETCONFIGPATH(cKey, os::folderOf(scanned), nMode);
  return scanned;
}

void GETSCANNERIMAGE(std::string& cFile, controls::TGet* oGet, std::string_view cKey, int nMode) {
  const std::string current = os::currentDirectory();
  auto dlg = controls::TDialog::Resource("20083");
  dlg->SetFont(documentsFont());
  // The radio menu writes the choice here, starting at 1 (BMP). GOGETSCAN takes whatever is not 1
  // as JPG.
  int nType = 1;
  (void)controls::TRadMenu::ReDefine(controls::SetGet(nType), *dlg, {101, 102});
  controls::TDialog* raw = dlg.get();
  (void)controls::TButton::ReDefine(kScanButton, [&, raw] {
    // The button's code uses nType, current and cFile by reference, so Activate below must not
    // return before the dialog ends. value_or turns "no target" into the same "" as "nothing
    // scanned". If the scan button is not used, cFile keeps what it held.
    cFile = GOGETSCAN(nType, raw, oGet, cKey, nMode).value_or("");
    (void)GD_SETCURRENTDIRECTORY(current);
    raw->End(kScanButton);
  }, *dlg);
  (void)controls::TButton::ReDefine(kCloseButton, [raw] { raw->End(kCloseButton); }, *dlg, {}, {}, {}, true);
  (void)controls::TButton::ReDefine(kHelpButton, [] { HELPTOPIC(base::Value(kScanHelpTopic)); }, *dlg);
  (void)dlg->Activate(true);
}

}  // namespace services
