// Pictures of the controls' printing and editors: the first page of a browse's printed listing, the
// font chooser offering a colour, and the column browse's memo editor.
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "controls/browse/browse_source.h"
#include "controls/browse/tqzbrowse.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/twindow.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "gui/modal.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "output/registration.h"

#include "shots.h"

namespace {

using namespace controls;
using base::Value;

// Turns one page file into a PNG by reading the page back and replaying its drawing onto an image
// as large as the virtual printer's page. The size comes from the device in force at the call, so
// this has to run while the screenshot's own small device is still set. A page that cannot be read
// gives no picture.
void savePage(const std::string& pageFile, const std::string& name) {
  const std::optional<output::PageData> page = output::readPageFile(pageFile);
  if (!page) return;
  output::PrinterDevice device = output::virtualPrinterDevice();
  QImage image(QSize(device.pixels.width, device.pixels.height), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the paper has to be painted white before the page is
  // played over it.
  image.fill(Qt::white);
  QPainter p(&image);
  output::playPage(p, *page);
  p.end();
  const std::string file = (shots::folder() / (name + ".png")).string();
  if (image.save(QString::fromStdString(file))) std::printf("%s\n", file.c_str());
}

}  // namespace

ZS_SCREENSHOTS(controlsListing) {
  // A browse's printed listing, page 1 on a small page of 100 dots to the inch.
  {
    output::registerOutputFunctions();
    output::PrinterDevice small;
    // At 100 dots to the inch, 827 x 1169 pixels make 8.27 x 11.69 inches, which is an A4 sheet.
    small.pixels = gui::Size{827, 1169};
    small.physical = small.pixels;
    small.dpiX = small.dpiY = 100;
    output::setVirtualPrinterDevice(small);
    output::setNoSystemPrinters(true);
    // The job's page files go with the job: the first page is pictured while the preview has it.
    output::setPreviewHandler([](output::TPrinter& prn) {
      // front() on an empty list is undefined, so a job without pages is passed over.
      if (!prn.pageFiles().empty()) savePage(prn.pageFiles().front(), "browse_listing_page1");
    });
    auto wnd = TWindow::New(0, 0, 200, 420, "Plan de cuentas");
    std::vector<std::vector<std::string>> rows = {
        {"5700001", "CAJA, EUROS", "1.250,00"},          {"5720001", "BANCO SANTANDER", "18.430,55"},
        {"4300001", "CLIENTES, EMPRESA DEMOSTRACIÓN", "2.315,10"}, {"4000001", "PROVEEDORES, TALLERES PÉREZ", "-845,00"},
        {"6000001", "COMPRAS DE MERCADERÍAS", "12.900,00"},     {"7000001", "VENTAS DE MERCADERÍAS", "-31.200,40"},
    };
    auto browse = TWBrowse::New(0, 0, 400, 180, std::make_shared<ArraySource>(rows), {"Cuenta", "Descripción", "Saldo"},
                                {70, 230, 90}, *wnd, true);
    (void)browse->Report();
    // The handler, the device and the printer flag are set outside this block's own objects, so
    // they are put back by hand for the screenshots that follow.
    output::setPreviewHandler({});
    output::setVirtualPrinterDevice(std::nullopt);
    output::setNoSystemPrinters(false);
    wnd->End();
  }
  // The font chooser with effects offers the colour.
  {
    // The handler has to be in place before CHOOSEFONTH is called, because it answers the dialog
    // while that call is still running.
    gui::ScopedModalHandler h(shots::saveAs("font_chooser_colour", [](gui::ModalRun& run) {
      run.pressButton(2);
    }));
    gui::Color colour = gui::rgb(0, 0, 128);
    (void)CHOOSEFONTH(Value::makeArray({Value(-13), Value(0), Value(0), Value(0), Value(400), Value(false), Value(false),
                                        Value(false), Value(0), Value(0), Value(0), Value(0), Value(0), Value("Arial")}),
                      &colour, true);
  }
  // The column browse's memo editor over a table with notes.
  {
    dbf::startEngine();
    // mkdtemp writes the folder's name over the six X's, so this must be a writable array. The
    // pointer it returns is into the same array.
    char folderTemplate[] = "/tmp/shots-memo-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (folder == nullptr) return;
    const std::string path = std::string(folder) + "/notas.dbf";
    const std::vector<dbf::FieldSpec> fields = {{"CCODIGO", 'C', 3, 0}, {"MNOTAS", 'M', 10, 0}};
    if (!dbf::createTable(path, std::span<const dbf::FieldSpec>(fields)) || !dbf::useTable(path, {})) return;
    dbf::WorkArea* area = dbf::currentArea();
    // The record is appended before its fields are filled, and the first step that fails ends the
    // screenshot. Fields are numbered from 1: 1 is CCODIGO and 2 is MNOTAS.
    if (!area->append() || !area->fieldPut(1, Value("001")) ||
        !area->fieldPut(2, Value("Llamar antes de las 10.\r\nEnviar las facturas por correo.")))
      return;
    (void)area->commit();
    auto wnd = TWindow::New(0, 0, 170, 300, "Clientes");
    TCColumn code{"Cód.", "CCODIGO", "", 50};
    TCColumn notes{"Observaciones", "MNOTAS", "", 200};
    notes.lEdit = true;
    auto brw = TQZBrowse::New(5, 5, 280, 140, area->number(), {code, notes}, *wnd);
    // Cell 2 is the notes column, the one marked lEdit, so EditCell opens on the memo.
    brw->HiliteCell(2);
    gui::ScopedModalHandler h(shots::saveAs("column_browse_memo", [](gui::ModalRun& run) { run.close(); }));
    (void)brw->EditCell();
    wnd->End();
    // The work areas are reset first, so that the table is no longer open when its folder is
    // deleted.
    dbf::resetWorkAreas();
    std::filesystem::remove_all(folder);
  }
}
