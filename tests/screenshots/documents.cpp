// Pictures of the documents attached to a record: the documents window over a small documents set
// written here, the scan dialog and the repair's progress.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/tdialog.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/folders.h"
#include "frame/registration.h"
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
