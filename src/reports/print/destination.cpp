// The choice of where a report goes (contract in destination.h).
#include "reports/print/destination.h"

#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "frame/config_paths.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "os/winpath.h"
#include "output/printer.h"
#include "output/printer_dialog.h"
#include "reports/definitions/common.h"
#include "reports/print/text_file_device.h"

namespace reports {

// Forces the settings into a combination that fits the destination. Draft printing (nModo other
// than 1) loses preview and shading, and so does a text file, which alone keeps its file name.
ReportDestination settledDestination(ReportDestination d) {
  const bool printer = d.nDestino == kDestPrinter;
  const bool normal = d.nModo == 1;
  d.lPreview = printer && d.lPreview && normal;
  d.lShadow = d.lShadow && printer && normal;
  // This must follow the printer test above, which has just cleared the preview for every other
  // destination. HTML chosen with the preview box off still comes out with lPreview true.
  if (!d.lPreview) d.lPreview = d.nDestino == kDestHtml;
  if (d.nDestino != kDestFile) d.cFileDst.clear();
  return d;
}

DestinationFlags destinationFlags() {
  // A flag the program never set counts as available.
  return {frame::LDEST_IMPRESORA().value_or(true), frame::LDEST_FICHERO().value_or(true),
          frame::LDEST_HTML().value_or(true)};
}

// Works on controls that already exist, so TI_SELDESTINO runs it from the dialog's bInit. Each
// helper asks the dialog for the control first and falls back to the window's own widget when the
// dialog has none under that id.
void UPDATECONTROLSTATUS(controls::TDialog& oDlg, const DestinationFlags& flags) {
  // A radio item belongs to its group's control, so it is hidden on the dialog's own window.
  const auto hide = [&](int id) {
    if (auto w = oDlg.control(id)) w->Hide();
    else if (gui::DialogWindow* dw = oDlg.dialogWindow())
      if (gui::ControlWidget* item = dw->control(id)) item->widget()->hide();
  };
  const auto disable = [&](int id) {
    if (auto w = oDlg.control(id)) w->Disable();
    else if (gui::DialogWindow* dw = oDlg.dialogWindow())
      if (gui::ControlWidget* item = dw->control(id)) item->widget()->setEnabled(false);
  };
  if (!flags.lFile) {
    hide(kDstFile);
    disable(kDstFileName);
    disable(kDstFileButton);
  }
  if (!flags.lHtml) hide(kDstHtml);
  // The preview box is not in this list because its own condition in TI_SELDESTINO already tests
  // the printer flag.
  if (!flags.lPrinter)
    for (int id : {kDstNormal, kDstDraft, kDstCopies, kDstShadow, kDstSetup}) disable(id);
}

// The controls edit local variables through SetGet, and these are copied into the result only
// after acceptance. The locals must therefore outlive the dialog, whose handlers hold references
// to them.
ReportDestination TI_SELDESTINO(std::string_view cCode, std::string_view cCategory, std::string_view cTitle,
                                std::string_view cDlgTitle) {
  ReportDestination dest;
  // Reports are laid out on the printer's page: without one installed none runs.
  const bool anyPrinter = LISANYPRINTER() && !output::AGETPRINTERS().empty();
  if (!anyPrinter) {
    frame::MsgStop(base::Value(kNoPrinterForReportsText), base::Value(" Atención"));
    return dest;
  }
  dest.nDestino = kDestPrinter;
  const DestinationFlags flags = destinationFlags();
  const bool printerOk = flags.lPrinter;
  const bool fileOk = flags.lFile;
  // The folder of the last file chosen is kept in the configuration under this key; without one
  // the chooser starts at My Computer.
  std::string startFolder = frame::CGETCONFIGPATH(kFileChooserKey);
  if (startFolder.empty()) startFolder = gui::kMyComputerFolder;

  std::string code(cCode), category(cCategory), title(cTitle);
  // The file name is edited in a fixed width of 100 characters, so it starts as blanks and is
  // trimmed when the result is filled.
  std::string file = base::space(100);
  double copies = 1;
  int destino = dest.nDestino, modo = 1;
  bool preview = true, shadow = false;

  auto dlg = controls::TDialog::Resource("20169", nullptr, cDlgTitle);
  controls::TDialog* d = dlg.get();
  // Used as the edit condition of the code, category and title, which are shown but cannot be
  // changed.
  auto never = [] { return false; };
  controls::TGet::ReDefine(kDstCode, controls::SetGet(code), *dlg, {}, {}, never);
  controls::TGet::ReDefine(kDstCategory, controls::SetGet(category), *dlg, {}, {}, never);
  controls::TGet::ReDefine(kDstTitle, controls::SetGet(title), *dlg, {}, {}, never);
  // Declared before the radio menu because that menu's handler captures it by reference. It stays
  // null until the file name's get is made further down, hence the null tests.
  controls::TGet* fileGet = nullptr;
  // The conditions read destino and modo by reference, so each evaluation sees the current choice;
  // AEvalWhen makes the dialog evaluate them again after a radio change.
  auto onPrinter = [&] { return destino == kDestPrinter; };
  auto printerWhen = [&] { return onPrinter() && printerOk; };
  controls::TRadMenu::ReDefine(
      controls::SetGet(destino), *dlg, {kDstPrinter, kDstFile, kDstHtml},
      [&] {
        // The conditions are evaluated before the focus moves, since the file name's get is
        // disabled until destino is the text file.
        d->AEvalWhen();
        if (destino == kDestFile && fileGet) fileGet->SetFocus();
      });
  controls::TRadMenu::ReDefine(controls::SetGet(modo), *dlg, {kDstNormal, kDstDraft}, [&] { d->AEvalWhen(); }, printerWhen);
  controls::TCheckBox::ReDefine(kDstPreview, controls::SetGet(preview), *dlg, {}, [&] {
    return onPrinter() && modo == 1 && printerOk;
  });
  // Zero copies are refused only while the printer is offered; otherwise the user could not
  // correct a field that is disabled.
  controls::TGet::ReDefine(kDstCopies, controls::SetGet(copies), *dlg, "99",
                           [&] { return copies > 0 || !printerOk; }, printerWhen);
  controls::TCheckBox::ReDefine(kDstShadow, controls::SetGet(shadow), *dlg, {}, [&] {
    return onPrinter() && modo == 1 && printerOk;
  });
  // The printer the program's jobs take; the set-up button chooses another for them (not for the
  // system: the user's default printer stays).
  const std::string printerName = output::jobDefaultPrinter();
  // Kept so that the set-up button can show the newly chosen printer; when printerSetup returns
  // nothing, the name shown stays.
  controls::TSay* nameSay =
      controls::TSay::ReDefine(kDstPrinterName, controls::TextSource(printerName), *dlg).get();
  controls::TSay::ReDefine(kDstPrinterPort, controls::TextSource(""), *dlg);
  controls::TButton::ReDefine(
      kDstSetup,
      [nameSay] {
        if (const std::optional<std::string> chosen = output::printerSetup()) nameSay->SetText(*chosen);
      },
      *dlg, printerWhen);
  auto fileWhen = [&] { return destino == kDestFile && fileOk; };
  fileGet = controls::TGet::ReDefine(kDstFileName, controls::SetGet(file), *dlg, {}, {}, fileWhen).get();
  controls::TButton::ReDefine(
      kDstFileButton,
      [&] {
        // The file chooser is called by its registered name, so the button does nothing when no
        // such function is registered.
        if (!base::isFunction("CGETFILEEX")) return;
        std::vector<base::Value> args = {base::Value("*.txt"), base::Value("Ficheros de texto"), base::Value(1),
                                         base::Value(startFolder), base::Value(true)};
        const base::Value chosen = base::callFunction("CGETFILEEX", args);
        const std::string name = chosen.isText() ? base::allTrim(chosen.text()) : std::string();
        // Padded back to 100 characters to keep the width the get edits.
        file = base::padR(name, 100);
        if (!name.empty()) {
          if (const std::string folder = os::folderOf(name); !folder.empty()) frame::SETCONFIGPATH(kFileChooserKey, folder);
        }
        // The variable was changed behind the control, so the get has to be told to show it.
        if (fileGet) fileGet->Refresh();
      },
      *dlg, fileWhen);
  bool accepted = false;
  controls::TButton::ReDefine(
      400,
      [&] {
        if (destino == kDestFile) {
          if (fileGet) fileGet->SetFocus();
          // Returning without End keeps the dialog open, with the focus already on the file name
          // for correction.
          if (!LFICHERO(file)) return;
        }
        accepted = true;
        d->End(gui::IDOK);
      },
      *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  // Help: what F1 on the dialog asks for.
  controls::TButton::ReDefine(402, [d] { d->HelpTopic(); }, *dlg);
  dlg->nHelpId(kDestinationHelpId);
  // Both captures are copies, so the handler does not depend on this function's flags variable.
  dlg->bInit = [d, flags] { UPDATECONTROLSTATUS(*d, flags); };
  dlg->Activate(true);

  if (!accepted) return dest;
  dest.lOk = true;
  dest.nDestino = destino;
  dest.nModo = modo;
  // The value edited is a double, cut to a whole number and raised to at least 1: 3.0 gives 3, and
  // a 0 let through without the printer gives 1.
  dest.nCopias = std::max(1, static_cast<int>(copies));
  dest.lPreview = preview;
  dest.lShadow = shadow;
  dest.cFileDst = base::allTrim(file);
  // Settled last, because the boxes keep their values when disabled: a preview ticked before
  // switching to draft is still true here and is dropped now.
  return settledDestination(dest);
}

}  // namespace reports
