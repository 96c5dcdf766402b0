// The print preview window over a three-page report: one page, two pages and a zoomed page.
#include <QWidget>

#include "controls/tdialog.h"
#include "output/preview.h"
#include "output/preview_window.h"
#include "output/printer.h"
#include "shots.h"

ZS_SCREENSHOTS(preview) {
  output::setNoSystemPrinters(true);
  output::resetPreviewState();
  output::installPreviewWindow();
  std::unique_ptr<output::TPrinter> prn = output::TPrinter::New("Listado de clientes", false, true);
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
  gui::ScopedModalHandler handler([](gui::ModalRun& run) {
    output::PreviewWindow* w = output::currentPreviewWindow();
    if (!w || &run.window() != w->window().dialogWindow()) return shots::pressFirst(run);
    QWidget* window = w->window().widget();
    shots::saveWindow(*window, "preview_one_page");
    w->TWOPAGES();
    shots::saveWindow(*window, "preview_two_pages");
    w->TWOPAGES();
    w->SETORG1(w->viewerRect(1).bottom / 6, (w->viewerRect(1).right - w->viewerRect(1).left) / 2);
    shots::saveWindow(*window, "preview_zoomed");
  });
  output::QZ_RPREVIEW(*prn);
  output::resetPreviewState();
}
