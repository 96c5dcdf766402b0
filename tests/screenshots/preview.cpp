// The print preview window over a three-page report: one page, two pages, a zoomed page with its
// scroll bars, the message bar telling what a button does and the range its print button asks; and
// page 1 of the report's PDF as poppler's pdftoppm renders it.
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <cstdio>

#include "controls/bars/tbtnbmp.h"
#include "controls/kit/tdialog.h"
#include "os/clock.h"
#include "output/pdf.h"
#include "output/preview.h"
#include "output/preview_window.h"
#include "output/printer.h"
#include "shots.h"

ZS_SCREENSHOTS(preview) {
  // A fixed day and time, so the message bar's clock reads the same in every run.
  os::ManualClock clock({2026, 3, 9, 10, 15, 30});
  output::setNoSystemPrinters(true);
  output::resetPreviewState();
  output::installPreviewWindow();
  std::unique_ptr<output::TPrinter> prn = output::TPrinter::New("Listado de clientes", false, true);
  prn->lPrvModal = true;  // shown through the modal seam, which takes the pictures
  const int dpi = prn->nLogPixelY();
  const gui::Font title(gui::LogFont{"Arial", -(16 * dpi / 72), 0, true});
  const gui::Font body(gui::LogFont{"Arial", -(10 * dpi / 72)});
  const gui::Font bold(gui::LogFont{"Arial", -(10 * dpi / 72), 0, true});
  const gui::Pen line{gui::PenStyle::Solid, 4, 0};
  const int left = prn->Cmtr2Pix(0, 2).y, right = prn->Cmtr2Pix(0, 19).y;
  const char* names[] = {"Muñoz García, José", "Peña Ibáñez, María", "Comercial Añón, S.L.", "Ruiz Calvo, Pedro",
                         "Talleres Órbita, S.A.", "Gómez Sanz, Lucía"};
  for (int page = 1; page <= 3; ++page) {
    prn->StartPage();
    prn->Say(prn->Cmtr2Pix(2, 0).x, left, "Listado de clientes", &title);
    prn->Say(prn->Cmtr2Pix(2.2, 0).x, left, "Página " + std::to_string(page), &body, right - left, std::nullopt,
             gui::BkMode::Transparent, 1);
    prn->Line(prn->Cmtr2Pix(3, 0).x, left, prn->Cmtr2Pix(3, 0).x, right, &line);
    int row = prn->Cmtr2Pix(3.3, 0).x;
    prn->Say(row, left, "Código", &bold);
    prn->Say(row, prn->Cmtr2Pix(0, 5).y, "Nombre", &bold);
    prn->Say(row, left, "Saldo", &bold, right - left, std::nullopt, gui::BkMode::Transparent, 1);
    for (int n = 0; n < 40; ++n) {
      row += body.height() * 3 / 2;
      const int code = (page - 1) * 40 + n + 1;
      char number[16];
      std::snprintf(number, sizeof number, "%06d", code);
      prn->Say(row, left, number, &body);
      prn->Say(row, prn->Cmtr2Pix(0, 5).y, names[code % 6], &body);
      prn->Say(row, left, std::to_string(code * 37 % 5000) + ",00", &body, right - left, std::nullopt,
               gui::BkMode::Transparent, 1);
    }
    prn->EndPage();
  }
  // The report's PDF, page 1 rendered by pdftoppm as the reader would see it.
  {
    std::string list;
    for (const std::string& f : prn->pageFiles()) list += (list.empty() ? "" : ";") + f;
    const std::string pdf = (shots::folder() / "preview_report.pdf").string();
    if (output::EMFTOPDF(list, pdf)) {
      QProcess p;
      p.start("pdftoppm", QStringList{"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf),
                                      QString::fromStdString((shots::folder() / "preview_pdf_page1").string())});
      if (!p.waitForFinished(-1) || p.exitCode() != 0) std::fprintf(stderr, "pdftoppm failed\n");
      std::filesystem::remove(pdf);
    }
  }
  const gui::ModalHandler rangeShot = shots::saveAs("preview_print_range", [](gui::ModalRun& run) { run.press(102); });
  gui::ScopedModalHandler handler([&rangeShot](gui::ModalRun& run) {
    if (run.resourceName() == "20101") return rangeShot(run);
    output::PreviewWindow* w = output::currentPreviewWindow();
    if (!w || &run.window() != w->window().dialogWindow()) return shots::pressFirst(run);
    QWidget* window = w->window().widget();
    shots::saveWindow(*window, "preview_one_page");
    w->TWOPAGES();
    shots::saveWindow(*window, "preview_two_pages");
    w->TWOPAGES();
    w->SETORG1(w->viewerRect(1).bottom / 6, (w->viewerRect(1).right - w->viewerRect(1).left) / 2);
    shots::saveWindow(*window, "preview_zoomed");
    w->ZOOM();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(w->button(output::PreviewButtonKind::TwoPages)->widget(), &enter);
    shots::saveWindow(*window, "preview_message");
    // The print button of a job of several pages asks for the range (cancelled here).
    w->PRINTPAGE();
  });
  output::QZ_RPREVIEW(*prn);
  output::resetPreviewState();
}
