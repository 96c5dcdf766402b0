// A recorded page of the printer object on the virtual A4 device, replayed onto an image, and the
// printer dialog.
#include <QImage>
#include <QPainter>

#include "output/page_file.h"
#include "output/printer.h"
#include "output/printer_dialog.h"
#include "shots.h"

// Draws one page on a printer object, closes it, then reads the recorded page file back and
// replays it into a PNG. Positions are worked out in centimetres and turned into device pixels, so
// the layout depends on the resolution the printer reports. A second, independent part opens the
// printer dialog under a modal handler that answers it.
ZS_SCREENSHOTS(output) {
  output::setNoSystemPrinters(true);
  std::unique_ptr<output::TPrinter> prn = output::TPrinter::New("Listado de clientes", false, true);
  // Fonts of a printed page are sized for the printer's resolution: 10 points at 600 dpi.
  const int dpi = prn->nLogPixelY();
  // Integer arithmetic truncates: at 600 dpi, 16 points give 16 * 600 / 72 = 133 and 10 points
  // give 83. The minus sign asks for character height rather than cell height.
  const gui::Font title(gui::LogFont{"Arial", -(16 * dpi / 72), 0, true});
  const gui::Font body(gui::LogFont{"Arial", -(10 * dpi / 72)});
  const gui::Font bold(gui::LogFont{"Arial", -(10 * dpi / 72), 0, true});
  const gui::Pen line{gui::PenStyle::Solid, 4, 0};
  // Cmtr2Pix takes row then column, and its result holds the row in x and the column in y.
  const int left = prn->Cmtr2Pix(0, 2).y, right = prn->Cmtr2Pix(0, 19).y;
  prn->StartPage();
  prn->Say(prn->Cmtr2Pix(2, 0).x, left, "Listado de clientes", &title);
  prn->Say(prn->Cmtr2Pix(2.2, 0).x, left, "Página 1", &body, right - left, std::nullopt, gui::BkMode::Transparent, 1);
  prn->Line(prn->Cmtr2Pix(3, 0).x, left, prn->Cmtr2Pix(3, 0).x, right, &line);
  const char* rows[][3] = {{"Código", "Nombre", "Saldo"},
                           {"000001", "Muñoz García, José", "1.234,56"},
                           {"000002", "Peña Ibáñez, María", "98,00"},
                           {"000003", "Comercial Añón, S.L.", "12.500,00"}};
  int row = prn->Cmtr2Pix(3.3, 0).x;
  for (const auto& r : rows) {
    // The address comparison works because r is a reference into rows; only the heading row is
    // bold.
    const gui::Font& f = &r == &rows[0] ? bold : body;
    prn->Say(row, left, r[0], &f);
    prn->Say(row, prn->Cmtr2Pix(0, 5).y, r[1], &f);
    prn->Say(row, left, r[2], &f, right - left, std::nullopt, gui::BkMode::Transparent, 1);
    row += f.height() * 3 / 2;
  }
  prn->Box(prn->Cmtr2Pix(8, 0).x, left, prn->Cmtr2Pix(10, 0).x, right, &line);
  // Unlike Box above, RoundBox takes each column before its row.
  prn->RoundBox(prn->Cmtr2Pix(0, 3).y, prn->Cmtr2Pix(8.4, 0).x, prn->Cmtr2Pix(0, 6).y, prn->Cmtr2Pix(9.6, 0).x, 100,
                100, &line, gui::rgb(200, 220, 255));
  prn->Say(prn->Cmtr2Pix(8.7, 0).x, prn->Cmtr2Pix(0, 7).y, "Total: 13.832,56", &bold);
  prn->EndPage();
  const std::optional<output::PageData> page = output::readPageFile(prn->pageFiles()[0]);
  if (page) {
    // A sixth of the page: 100 dots per inch.
    QImage image(QSize(page->pixels.width, page->pixels.height) / 6, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner scope ends the painter before the image is saved.
      QPainter p(&image);
      p.setRenderHint(QPainter::TextAntialiasing);
      output::playPage(p, *page, QRectF(0, 0, image.width(), image.height()));
    }
    image.save(QString::fromStdString((shots::folder() / "output_recorded_page.png").string()));
  }
  prn->End();
  {
    // The printer dialog over three printers, the second one current.
    const std::vector<std::string> printers = {"Oficina - láser", "Almacén - etiquetas", "PDF"};
    gui::ScopedModalHandler h(shots::saveAs("output_printer_dialog", [](gui::ModalRun& run) { (void)run.press(2); }));
    (void)output::choosePrinter(output::kPrintDialogTitle, printers, printers[1]);
  }
}
