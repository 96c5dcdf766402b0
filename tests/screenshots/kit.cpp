// Pictures of the window kit: message boxes, the update's progress dialog and a card dialog.
#include <cstdio>
#include <string>

#include "base/settings.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "frame/msgbox.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"

#include "shots.h"

using shots::pressFirst;
using shots::saveAs;

// Each box has its own block, so its handler is gone before the next one is installed and every
// picture gets its own name. The handler has to be in place before the call, because a message box
// waits for an answer. The answers themselves are ignored.
ZS_SCREENSHOTS(messageBoxes) {
  {
    gui::ScopedModalHandler h(saveAs("msginfo", pressFirst));
    frame::MsgInfo("El proceso ha terminado correctamente.");
  }
  {
    gui::ScopedModalHandler h(saveAs("msgstop", pressFirst));
    frame::MsgStop("Imposible actualizar. Directorio origen incorrecto.\n\rProceso cancelado", "Atención");
  }
  {
    gui::ScopedModalHandler h(saveAs("msgyesno", pressFirst));
    frame::MsgYesNo(
        " Zarn QZ no se responsabiliza de la posible pérdida de información que pudiera ocurrir por cualquier "
        "causa durante el proceso,  por lo que le recomienda realizar copia de seguridad de sus datos antes de "
        "proceder a actualizar su versión del programa.\n\r\n\r¿ Desea continuar con el proceso ?",
        "Atención");
  }
  {
    gui::ScopedModalHandler h(saveAs("msgalert", pressFirst));
    frame::MsgAlert("El portapapeles no está disponible", "Atención");
  }
  {
    gui::ScopedModalHandler h(saveAs("msgretrycancel", pressFirst));
    frame::MSGRETRYCANCEL("El registro que se intenta procesar está bloqueado;¿ Desea reintentarlo ?",
                          "Acceso denegado");
  }
}

// Sets the dialog up as it looks halfway through an update, without running one. The ReDefine
// calls attach to controls that the DLGINS template already holds, so their numbers must exist
// there.
ZS_SCREENSHOTS(progressDialog) {
  using namespace controls;
  auto dlg = TDialog::Resource("DLGINS");
  dlg->nClrPane(gui::rgb(255, 255, 255));
  auto title = TFont::New("Arial", 0, 20, false, true);
  auto product = TFont::New("Arial", 0, 28);
  auto label = TFont::New("Arial", 0, 12, false, true);
  auto value = TFont::New("Arial", 0, 12);
  auto meterFont = TFont::New("Arial", 5, 14);
  dlg->oFont(TFont::New("Arial", 5, 14, false, true));
  TSay::ReDefine(200, "Proceso de actualización 2011", *dlg, {}, gui::rgb(0, 132, 105), gui::kNoColor, false, title);
  TSay::ReDefine(210, "Olvarin", *dlg, {}, gui::rgb(0, 64, 128), gui::kNoColor, false, product);
  TSay::ReDefine(112, TextSource(), *dlg, {}, gui::rgb(126, 139, 122), gui::kNoColor, false, label);
  TSay::ReDefine(101, "C:\\OLVARIN\\EXE", *dlg, {}, gui::kNoColor, gui::kNoColor, false, value);
  TSay::ReDefine(111, TextSource(), *dlg, {}, gui::rgb(126, 139, 122), gui::kNoColor, false, label);
  TSay::ReDefine(100, "C:\\OLVARIN2011\\EXE", *dlg, {}, gui::kNoColor, gui::kNoColor, false, value);
  // Each row has three cells, in the order of the three headings and widths passed to the browse;
  // the first, under "#", is left blank.
  auto companies = std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{
      {"", "01", "EMPRESA DE DEMOSTRACIÓN, S.L."}, {"", "02", "COMERCIAL ANDALUZA, S.A."}, {"", "03", "TALLERES PÉREZ"}});
  auto browse = TWBrowse::ReDefine(110, companies, {"#", "Cod.", "Nombre"}, {16, 30, 185}, *dlg);
  // The second row agrees with the meters below: one company of three is done and the text of the
  // steps meter names company 02.
  browse->GoToRow(2);
  // The third argument is the meter's total. Set(1) below therefore fills a third of this one and
  // Set(40) fills 40 of 100 in the other; the 3 has to follow the number of rows in companies.
  auto companiesMeter = TMeter::ReDefine(120, {}, 3, *dlg);
  auto stepsMeter = TMeter::ReDefine(130, {}, 100, *dlg);
  // The loop borrows plain pointers; the two variables above keep the meters alive.
  for (auto* m : {companiesMeter.get(), stepsMeter.get()}) {
    m->oFont(meterFont);
    m->nClrPane(gui::rgb(192, 192, 192));
    m->nClrText(gui::rgb(128, 128, 128));
    m->nClrBar = gui::rgb(0, 0, 255);
    m->nClrBText = gui::rgb(255, 255, 0);
  }
  companiesMeter->cText = "ACTUALIZANDO EMPRESAS";
  companiesMeter->Set(1);
  stepsMeter->cText = "02 - COMERCIAL ANDALUZA, S.A.";
  stepsMeter->Set(40);
  // Installed before Activate, which runs the dialog. The handler closes the dialog itself instead
  // of pressing a button.
  gui::ScopedModalHandler h(saveAs("dlgins", [](gui::ModalRun& run) { run.close(); }));
  dlg->Activate(true);
}

// Registers a template, binds four of its controls to local values and shows the result. The
// control numbers in the template text and in the ReDefine calls must agree, as must the name
// FICHA.
ZS_SCREENSHOTS(cardDialog) {
  using namespace controls;
  auto errors = gui::registerDialogTemplates(
      "DIALOG FICHA 230 120\n"
      "  TITLE \"Ficha de cliente\"\n"
      "  GROUPBOX   -1   5   3 220  78 \"Datos\"\n"
      "  LABEL     100  12  16  50  10 \"&Código:\"\n"
      "  EDIT      101  65  14  40  12\n"
      "  LABEL     102  12  32  50  10 \"&Nombre:\"\n"
      "  EDIT      103  65  30 150  12\n"
      "  LABEL     104  12  48  50  10 \"Forma de &pago:\"\n"
      "  COMBOBOX  105  65  46  80  60\n"
      "  CHECKBOX  106  12  63 100  10 \"Con &descuento\"\n"
      "  DEFBUTTON   1 120 100  50  14 \"&Aceptar\"\n"
      "  BUTTON      2 175 100  50  14 \"Cancelar\"\n"
      "END\n",
      "screenshots");
  // Template errors are printed but do not stop the picture, so a bad line in the text above is
  // noticed on stderr.
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  // These values are declared ahead of dlg, so they outlive it: locals are destroyed in reverse
  // order. Keep them above it, since the controls are bound to them.
  std::string code = "00042";
  std::string name = "COMERCIAL ANDALUZA, S.A.           ";
  std::string payment = "Recibo";
  bool discount = true;
  auto dlg = TDialog::Resource("FICHA");
  // The picture "99999" takes five digits, the length of "00042"; "@!" on the next field turns
  // letters into capitals.
  TGet::ReDefine(101, code, *dlg, "99999");
  TGet::ReDefine(103, name, *dlg, "@!");
  // The value has to be one of the listed entries to show as chosen; "Recibo" is the second.
  TComboBox::ReDefine(105, payment, {"Contado", "Recibo", "Pagaré"}, *dlg);
  TCheckBox::ReDefine(106, discount, *dlg);
  // Button 2 is Cancelar in the template, so the dialog ends without being accepted.
  gui::ScopedModalHandler h(saveAs("ficha", [](gui::ModalRun& run) { run.pressButton(2); }));
  dlg->Activate(true);
}

