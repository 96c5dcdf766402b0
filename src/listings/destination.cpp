// The destination question of the listing engine (dialog 20070) and the destinations it offers.
#include <memory>

#include "base/number.h"
#include "base/text.h"
#include "gui/dialog_template.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/qt_text.h"
#include "listings/engine.h"
#include "listings/listing_printer.h"
#include "listings/printer_setup.h"
#include "listings/printer_table.h"

namespace listings {

namespace {

// Buttons of the dialog and the destination each one chooses.
struct DestinationButton {
  int id;
  int code;
};
constexpr DestinationButton kButtons[] = {
    {410, kDestPrinter}, {412, kDestPrintDialog}, {413, kDestScreen},      {414, kDestFile},
    {415, kDestWeb},     {416, kDestWeb2},        {417, kDestSpreadsheet},
};

}  // namespace

int offeredDestinations(int mask) {
  if (mask & kDestPrinter) mask |= kDestPrintDialog;
  int offered = 0;
  for (int code : {kDestPrinter, kDestPrintDialog, kDestWeb, kDestWeb2})
    if ((mask & code) && hasListingPrinterFactory(code)) offered |= code;
  // A printer needs a program that holds printer objects (an installed factory) and a main printer
  // in the user's table.
  if ((offered & (kDestPrinter | kDestPrintDialog)) && !mainPrinter()) offered &= ~(kDestPrinter | kDestPrintDialog);
  if ((mask & kDestScreen) && hasScreenViewer()) offered |= kDestScreen;
  if (mask & kDestFile) offered |= kDestFile;
  if (mask & kDestSpreadsheet) offered |= kDestSpreadsheet;
  return offered;
}

int SELDESTINO(int mask, int& destination, bool noHeader, std::string& headerModel, int& margin, int& copies) {
  destination = -1;
  if (LSETDIRECTOAFICHERO()) {
    destination = kDestFile;
    return 1;
  }
  const gui::DialogTemplate* t = gui::findDialogTemplate("20070");
  if (!t) return 1;
  std::unique_ptr<gui::DialogWindow> dialog(gui::DialogWindow::fromTemplate(*t));
  int chosen = -1;
  gui::DialogWindow* window = dialog.get();
  // The main printer's name and the buttons it decides; again after the printer table was configured.
  auto showPrinters = [window, mask] {
    const int offered = offeredDestinations(mask);
    const std::optional<PrinterRecord> main = mainPrinter();
    if (auto* label = window->control(101))
      label->setText(main ? main->cNombre + " en " + main->cPuerto : "No hay impresoras instaladas en la aplicación");
    for (const DestinationButton& b : kButtons)
      if (auto* button = window->control(b.id)) button->widget()->setEnabled((offered & b.code) != 0);
  };
  for (const DestinationButton& b : kButtons) {
    auto* button = dynamic_cast<gui::ButtonWidget*>(dialog->control(b.id));
    if (!button) continue;
    const int code = b.code;
    button->onClick = [window, &chosen, code] {
      chosen = code;
      window->end(1);
    };
  }
  showPrinters();
  // The printer table is configured only where a printer can be listed to: a program that holds no
  // printer object would keep a table nothing reads.
  if (auto* configure = dynamic_cast<gui::ButtonWidget*>(dialog->control(411))) {
    configure->widget()->setEnabled((mask & kDestPrinter) != 0 && hasListingPrinterFactory(kDestPrinter));
    configure->onClick = [showPrinters] {
      (void)CONFDESTINO();
      showPrinters();
    };
  }
  if (auto* cancel = dynamic_cast<gui::ButtonWidget*>(dialog->control(400)))
    cancel->onClick = [window, &chosen] {
      chosen = -1;
      window->end(0);
    };
  if (auto* picture = dialog->control(600)) picture->widget()->setToolTip(gui::toQString("Búsqueda de modelo de cabecera"));
  if (auto* model = dialog->control(100)) {
    model->setText(headerModel.substr(0, 3));
    if (noHeader) model->widget()->setEnabled(false);
  }
  for (int id : {90, 600})
    if (auto* c = dialog->control(id); c && noHeader) c->widget()->setEnabled(false);
  if (auto* m = dialog->control(111)) m->setText(base::str(margin < 0 ? 0 : margin, 4));
  if (auto* c = dialog->control(112)) c->setText(base::str(copies < 1 ? 1 : copies, 4));
  gui::ModalInfo info;
  info.kind = gui::ModalKind::Dialog;
  (void)gui::runModal(*dialog, info);
  destination = chosen;
  if (auto* model = dialog->control(100); model && !noHeader) headerModel = base::allTrim(model->text());
  if (auto* m = dialog->control(111)) margin = std::max(0, static_cast<int>(base::val(base::allTrim(m->text()))));
  if (auto* c = dialog->control(112)) copies = std::max(1, static_cast<int>(base::val(base::allTrim(c->text()))));
  return 1;
}

}  // namespace listings
