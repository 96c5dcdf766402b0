// Where a report goes (the destination dialog) and a grouped report printed by the report engine on a
// recorded page, replayed onto an image.
#include <unistd.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "fixtures/stand_in_printer.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "reports/print/destination.h"
#include "reports/print/report_engine.h"
#include "shots.h"

using shots::saveAs;

// Photographs the destination dialog, then prints a small grouped report from a temporary table
// and replays its first recorded page into a PNG. The engine pulls its data through callbacks that
// look the work area up by alias, so the table stays open until printing is over. Ownership of the
// printer passes to the device, then to the report, and back out to this function so the page
// files can still be read.
ZS_SCREENSHOTS(report_print) {
  {
    // The dialog refuses to open on a machine without printers: a stand-in printer lets it show.
    fixtures::StandInPrinter printer;
    gui::ScopedModalHandler h(saveAs("report_destination", [](gui::ModalRun& run) { run.press(401); }));
    (void)reports::TI_SELDESTINO("VENTAS", "Ventas por cliente", "Ventas del mes de enero");
  }
  output::setNoSystemPrinters(true);

  char pattern[] = "/tmp/zs-shots-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return;
  const std::string table = std::string(pattern) + "/Result.dbf";
  if (!dbf::createTable(table, std::vector<dbf::FieldSpec>{{"COLUM1", 'C', 20, 0}, {"COLUM2", 'N', 10, 2}})) return;
  dbf::UseOptions o;
  o.alias = "SHOTRES";
  if (!dbf::useTable(table, o)) return;
  dbf::WorkArea* area = dbf::currentArea();
  // Rows of one client are adjacent because a group lasts while its key stays the same. The
  // amounts sum to 200.50, 1189.56 and 999.00, with a grand total of 2389.06.
  const std::pair<const char*, double> rows[] = {{"Muñoz García", 120.5}, {"Muñoz García", 80},
                                                 {"Peña Ibáñez", 1234.56}, {"Peña Ibáñez", -45},
                                                 {"Comercial Añón", 999}};
  for (const auto& [name, amount] : rows) {
    if (!area->append()) break;
    (void)area->fieldPut("COLUM1", base::Value(name));
    (void)area->fieldPut("COLUM2", base::Value(amount));
  }
  (void)area->goTop();
  auto printer = output::TPrinter::New("Ventas por cliente", false, true);
  auto device = std::make_unique<reports::PrinterReportDevice>(std::move(printer), true);
  // Moving the unique_ptr does not move the device, so this pointer stays valid while the report,
  // and later kept, owns it.
  reports::PrinterReportDevice* keep = device.get();
  // Declared outside the block so that the device survives the report's destruction.
  std::unique_ptr<reports::ReportDevice> kept;
  {
    // Fonts are referred to by position starting at 1, so 2 means the bold one here.
    reports::TQZReport r(std::move(device), "SHOTRES", {gui::LogFont{"Arial", -10}, gui::LogFont{"Arial", -10, 0, true}});
    r.settings.nTitleUpLine = 0;
    r.settings.nTitleDnLine = 1;
    r.settings.nTotalLine = 1;
    r.settings.cGrandTotal = "Total general";
    r.settings.lPageGroup = false;
    r.settings.aTitleLines = {[] { return std::string("Ventas por cliente"); }};
    auto field = [](int pos) {
      // The area is looked up on each call, and a missing area or the end of the table yields an
      // empty value instead of a field read.
      return [pos](const std::vector<base::Value>&) {
        dbf::WorkArea* a = dbf::areaOf("SHOTRES");
        return a == nullptr || a->eof() ? base::Value() : a->fieldGet(pos);
      };
    };
    auto g = std::make_unique<reports::TQZRGroup>();
    g->bGroup = [] {
      dbf::WorkArea* a = dbf::areaOf("SHOTRES");
      return a == nullptr || a->eof() ? std::string() : a->fieldGet(1).text();
    };
    g->cHeader = "Cliente: ";
    g->cFooter = "Suma";
    g->nFont = 2;
    // COLUM1 is 20 characters wide and padded with blanks, which are trimmed for the heading; the
    // group key above keeps them.
    r.AddHeadGroup({[] {
      dbf::WorkArea* a = dbf::areaOf("SHOTRES");
      return a == nullptr || a->eof() ? std::string() : base::allTrim(a->fieldGet(1).text());
    }});
    r.AddLineGroup({1});
    r.AddGroup(std::move(g));
    auto name = std::make_unique<reports::TQZRCol>();
    name->aTitle = {[] { return std::string("Cliente"); }};
    name->aData = {field(1)};
    name->nSize = 20;
    name->aFonts = {1, 2, 2, 2};
    auto amount = std::make_unique<reports::TQZRCol>();
    amount->aTitle = {[] { return std::string("Importe"); }};
    amount->aData = {field(2)};
    // The E function swaps comma and point, so 1234.56 prints as 1.234,56. The picture is 10
    // characters wide, matching nSize.
    amount->aPicture = {"@E 999,999.99"};
    amount->cTotalPict = "@E 999,999.99";
    amount->nSize = 10;
    amount->nPad = reports::kAlignRight;
    amount->lTotal = true;
    amount->cTipoCol = "N";
    amount->aFonts = {1, 2, 2, 2};
    r.AddColumn(std::move(name));
    r.AddColumn(std::move(amount));
    r.AddColGroup(true);
    r.AddColGroup(false);
    r.Activate();
    // The recorded job outlives the engine, as the preview would take it.
    kept = r.releaseDevice();
  }
  if (keep->printer() != nullptr && !keep->printer()->pageFiles().empty()) {
    if (const std::optional<output::PageData> page = output::readPageFile(keep->printer()->pageFiles()[0])) {
      QImage image(QSize(page->pixels.width, page->pixels.height) / 6, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        output::playPage(p, *page, QRectF(0, 0, image.width(), image.height()));
      }
      image.save(QString::fromStdString((shots::folder() / "report_printed_page.png").string()));
    }
    // End comes after the page has been read and replayed, while kept still owns the device.
    keep->printer()->End();
  }
  (void)dbf::closeAllAreas();
  (void)::unlink(table.c_str());
  (void)::rmdir(pattern);
}
