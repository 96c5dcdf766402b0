// Pictures of the documents attached to a record: the documents window over a small documents set
// written here, the scan dialog and the repair's progress.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/kit/tdialog.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/folders.h"
#include "frame/registration.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "services/documents.h"
#include "services/documents_dialogs.h"
#include "services/documents_window.h"
#include "services/registration.h"

#include "shots.h"

namespace {

void writeFile(const std::string& path, const std::string& content) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
}

}  // namespace

ZS_SCREENSHOTS(documents) {
  char pattern[] = "/tmp/zs-documents-shots-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (made == nullptr) return;
  const std::string folder = std::string(made) + "/";
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  services::registerServicesFunctions();
  dbf::startEngine();
  (void)frame::CPATHDBF(folder);
  (void)frame::CPATHTMP(folder);
  if (!services::LOPENGESTDOCFILES()) return;
  const struct {
    const char* id;
    const char* file;
    const char* type;
    const char* description;
  } documents[] = {
      {"CLI000123", "contrato.pdf", "CON", "Contrato de mantenimiento 2026"},
      {"CLI000123", "fachada.jpg", "FOT", "Fotografía de la fachada del local"},
      {"CLI000123", "oferta.docx", "OFE", "Oferta económica revisada"},
      {"CLI000123", "albaran.bmp", "ESC", "Albarán firmado (escaneado)"},
      {"CLI000999", "otro.pdf", "CON", "Documento de otro cliente"},
  };
  for (const auto& d : documents) {
    const std::string source = folder + d.file;
    writeFile(source, d.description);
    (void)services::attachDocument(d.id, source, d.type, d.description);
  }
  if (auto w = services::DocumentsWindow::New("CLI000123", "Documentos del cliente CLI000123")) {
    w->oBrw->GoToRow(2);
    shots::saveWindow(*w->oWnd->widget(), "documents_window");
    w->End();
  }
  (void)services::LCLOSEGESTDOCFILES();

  // The repair's progress: the dialog shows while the repair works and goes with it, so it is
  // taken from the events the repair lets run at each step.
  {
    bool saved = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&saved] {
      if (saved) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && dynamic_cast<gui::DialogWindow*>(w)) {
          saved = shots::saveWindow(*w, "documents_repair");
          break;
        }
    });
    watch.start(0);
    (void)services::GD_REINDEX();
    watch.stop();
    if (!saved) std::fprintf(stderr, "documents_repair: the progress dialog was not seen\n");
  }

  // The scan dialog: the kind of image.
  {
    gui::ScopedModalHandler h(shots::saveAs("documents_scan_dialog", [](gui::ModalRun& run) { run.press(402); }));
    std::string file;
    services::GETSCANNERIMAGE(file, nullptr, "SCAN");
  }
  services::resetDocuments();
  dbf::resetWorkAreas();
  std::filesystem::remove_all(folder);
}
