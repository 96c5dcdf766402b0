// The configuration of the listing destinations: the printers page with two printers, a printer's
// information, the viewer's font page, the adding dialog over a list of the system's printers, and the print dialog.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "frame/startup_settings.h"
#include "gui/modal.h"
#include "listings/print_dialog.h"
#include "listings/printer_setup.h"
#include "listings/printer_table.h"
#include "listings/registration.h"
#include "shots.h"

// Builds a throwaway configuration folder with two stored printers, then opens the destination
// setup, its font page and the print dialog in turn. Each dialog is modal, so a scoped handler has
// to be in place before the call that opens it. The folder must be set before the printers are
// written, and it is removed at the end.
ZS_SCREENSHOTS(listings) {
  char folder[] = "/tmp/listings-setup-shots.XXXXXX";
  if (!::mkdtemp(folder)) return;
  frame::CPATHSTART(std::string(folder) + "/");
  listings::registerListingsFunctions();
  // Three fixed names replace the machine's own list; only the first two are stored below, so
  // Dirección remains unconfigured.
  listings::setInstalledPrinters([] { return std::vector<std::string>{"Oficina", "Almacén", "Dirección"}; });
  std::vector<listings::PrinterRecord> printers;
  listings::addPrinter(printers, listings::newPrinterRecord("Oficina", "Planta baja"));
  listings::addPrinter(printers, listings::newPrinterRecord("Almacén", "Etiquetas y albaranes"));
  // A failed write skips only this block; the font page and the print dialog are still attempted.
  if (listings::writePrinters(printers)) {
    gui::ModalHandler info = shots::saveAs("listings_printer_info", [](gui::ModalRun& run) { run.press(510); });
    gui::ModalHandler add = shots::saveAs("listings_add_printer", [](gui::ModalRun& run) {
      (void)run.select(101, 3);
      (void)run.typeText(102, "Despacho");
      run.close();
    });
    gui::ModalHandler setup = shots::saveAs("listings_printer_setup", [](gui::ModalRun& run) {
      (void)run.select(101, 1);
      (void)run.press(104);
      (void)run.press(102);
      run.press(510);
    });
    // Presses made in the setup dialog can open further dialogs while it is still running, so one
    // handler serves them all and chooses by resource name.
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      if (run.resourceName() == "20056") info(run);
      else if (run.resourceName() == "20072") add(run);
      else if (run.resourceName() == "20071") setup(run);
      else run.close();
    });
    (void)listings::CONFDESTINO();
  }
  {
    // The viewer's font page.
    gui::ScopedModalHandler handler(shots::saveAs("listings_viewer_font", [](gui::ModalRun& run) { run.press(510); }));
    (void)listings::CONFDESTINO(true, 2);
  }
  {
    gui::ScopedModalHandler handler(shots::saveAs("listings_print_dialog", [](gui::ModalRun& run) {
      run.press(2);
    }));
    (void)listings::askPrintDialog({"Oficina", "Almacén", "Dirección"}, "Almacén");
  }
  listings::resetPrinterSetup();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing.
  std::filesystem::remove_all(folder, ignored);
}
