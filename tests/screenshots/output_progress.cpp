// The output's progress dialogs and the paged web set: the quick report's "Vista previa" and
// "Imprimiendo" dialogs over a browse, the listing's progress dialog, the dialog that places a web set
// and the navigator of a three-page set as headless Chromium shows it opened from disk.
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "gui/modal.h"
#include "listings/engine.h"
#include "listings/progress_dialog.h"
#include "os/path.h"
#include "output/html_pages.h"
#include "output/preview.h"
#include "output/printer.h"
#include "output/tdtreport.h"
#include "reports/print/html_device.h"
#include "shots.h"

namespace {

// The quick report of a small browse, its progress dialog saved at the first page.
void quickReportShot(bool print, const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 30; ++i) rows.push_back({std::to_string(1000 + i), "Cliente " + std::to_string(i)});
  auto window = controls::TWindow::New(0, 0, 200, 300, "Clientes");
  auto browse = controls::TWBrowse::New(0, 0, 300, 200, std::make_shared<controls::ArraySource>(std::move(rows)),
                                        {"Código", "Nombre"}, {60, 200}, *window, true);
  std::unique_ptr<output::TDTReport> report = output::TDTReport::New({"Clientes"}, {}, {}, {}, print, !print);
  report->AddColumn({{"Código"}, 1, output::ReportAlign::Left});
  report->AddColumn({{"Nombre"}, 2, output::ReportAlign::Left});
  output::TDTReport* raw = report.get();
  bool saved = false;
  report->bStartPage = [raw, &saved, name] {
    if (saved || !raw->progress() || !raw->progress()->widget()) return;
    saved = shots::saveWindow(*raw->progress()->widget(), name);
  };
  (void)report->Activate(*browse->oSource);
  window->End();
}

}  // namespace

ZS_SCREENSHOTS(output_progress) {
  output::setNoSystemPrinters(true);
  output::setVirtualPaper([](const QImage&) {});
  output::setPreviewHandler([](output::TPrinter&) {});
  quickReportShot(false, "quick_report_preview_progress");
  quickReportShot(true, "quick_report_printing_progress");
  output::setPreviewHandler({});
  output::setVirtualPaper({});

  // The listing's progress dialog while a listing of several pages is written.
  listings::DLGLISTAR(0, "Listado de clientes", "Generando listado...");
  listings::runWithListingProgress([] {
    listings::DLGLISTAR(3, {}, {}, 3);
    if (controls::TDialog* dlg = listings::listingProgressDialog(); dlg && dlg->widget())
      shots::saveWindow(*dlg->widget(), "listing_progress");
  });
  listings::DLGLISTAR(2);

  // A web set of three pages, the dialog that places it and its navigator in the browser.
  char work[] = "/tmp/web-shots.XXXXXX";
  if (!::mkdtemp(work)) return;
  {
    output::TQZWeb web("Ventas por cliente", false, std::string(work));
    if (!web.Ok()) return;
    (void)web.Select2Font("Arial", 10, false, false, 0);
    const char* names[] = {"Muñoz García, José", "Peña Ibáñez, María", "Comercial Añón, S.L."};
    for (int page = 1; page <= 3; ++page) {
      web._StartPage();
      output::CaptureItem title;
      title.kind = output::CaptureKind::Text;
      title.cData = "Ventas por cliente - hoja " + std::to_string(page);
      title.nRow = title.nTop = 10;
      title.nCol = title.nLeft = 20;
      title.nFont = 1;
      web.addItem(title);
      for (int n = 0; n < 12; ++n) {
        output::CaptureItem line = title;
        line.cData = std::to_string(page * 100 + n) + "  " + names[n % 3];
        line.nRow = line.nTop = 20 + n * 6;
        web.addItem(line);
      }
    }
    if (web.WritePages()) {
      const std::string navigator = os::hostPath(web.cHTMLDir + output::TQZWeb::navigatorName(0));
      const std::string png = (shots::folder() / "html_navigator.png").string();
      const QString profile = QString::fromStdString(std::string(work) + "/chromium-profile");
      QDir().mkpath(profile);
      QProcess chromium;
      chromium.start("/usr/bin/chromium",
                     QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                 "--hide-scrollbars", "--user-data-dir=" + profile, "--virtual-time-budget=3000",
                                 "--window-size=1000,760", "--screenshot=" + QString::fromStdString(png),
                                 "file://" + QString::fromStdString(navigator)});
      if (chromium.waitForFinished(120000) && std::filesystem::exists(png))
        std::printf("%s\n", png.c_str());
      else
        std::fprintf(stderr, "chromium could not take the navigator %s: %s\n", navigator.c_str(),
                     chromium.readAllStandardError().right(1500).constData());
      // The dialog that places the set, cancelled (it would move the set away).
      gui::ScopedModalHandler place(shots::saveAs("html_place_dialog", [](gui::ModalRun& run) { run.press(401); }));
      (void)reports::SetUbication(web, false);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
}
