// Image references into the company's document folder, and the old settings' folders into the
// configuration-path store (image_paths.h).
#include "update2011/image_paths.h"

#include <optional>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/company_files.h"
#include "frame/config_paths.h"
#include "frame/locks.h"
#include "frame/netuse.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "os/file.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/table_conversion.h"
#include "update2011/conversion_support_p.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Value;
using namespace support;

// The document folder the framework copies into: its own when the program carries one, else the
// company's IMAGES folder (the single-company run sets none).
std::string documentFolder(const std::string& company) {
  if (std::optional<Value> folder = base::tryCallFunction("CPATHGESTDOC", {}); folder && !folder->textOr("").empty()) {
    return folder->text();
  }
  return company + "IMAGES\\";
}

// One record's image: the old path is kept in cImagenOri, and a file that still exists is copied into
// the document folder and named from there. A file that no longer exists keeps its old path.
void moveImage(dbf::WorkArea& area, const char* imageField, const char* prefix, const std::string& folder) {
  const std::string image = base::allTrim(text(area, imageField));
  if (image.empty()) return;
  (void)dbf::selectArea(area.number());
  if (!frame::LNETRECLOCK(0)) return;
  (void)put(area, "cImagenOri", field(area, imageField));
  if (os::fileExists(image)) {
    const std::string copied = frame::CFILE2RELPATHCONRUTAREL(image, Value(prefix), folder);
    // Without a copy the reference stays as it was rather than be lost.
    if (!copied.empty()) (void)put(area, imageField, Value(copied));
  }
  update::storedOrFailed(area.commit(), area);
  update::storedOrFailed(area.unlock(), area);
}

// A folder an old release kept in its settings, remembered for the company.
void rememberFolder(std::string_view key, const std::string& folder, const std::string& companyCode) {
  if (!base::allTrim(folder).empty()) update::companyTurn().rememberConfigPath(std::string(key), base::allTrim(folder), frame::kModeEmpresaClave, companyCode);
}

}  // namespace

void PROCESOSRUTAS(const std::string& destinationCompany, const std::string& companyCode) {
  const std::string& company = destinationCompany;
  if (!os::folderExists(company + "IMAGES")) (void)os::makeFolders(company + "IMAGES");

  std::string articles, agents, payments, families, formatLines;
  (void)frame::VIEWBEGIN();
  (void)frame::VIEWADD("Articulo", &articles, {}, {}, false, false, company);
  (void)frame::VIEWADD("Agentes", &agents, {}, {}, false, false, company);
  (void)frame::VIEWADD("FPago", &payments, {}, {}, false, false, company);
  (void)frame::VIEWADD("Familias", &families, {}, {}, false, false, company);
  (void)frame::VIEWADD("wlindoc", &formatLines, {}, {}, false, false, company);
  if (const int view = frame::NOPENVIEW(); view != 0) {
    const std::string folder = documentFolder(company);
    for (const auto& [alias, prefix] : {std::pair{&articles, "AR"}, {&families, "TA"}, {&agents, "TA"}, {&payments, "TA"}}) {
      dbf::WorkArea* area = dbf::areaOf(*alias);
      if (area == nullptr) continue;
      forEachRecord(*area, [&] { moveImage(*area, "cImagen", prefix, folder); });
    }
    if (dbf::WorkArea* lines = dbf::areaOf(formatLines)) {
      forEachRecord(*lines, [&] {
        if (number(*lines, "nTipoItem") == 4) moveImage(*lines, "cLiteral", "DO", folder);
      });
    }
    (void)frame::RESTOREVIEW(view);
  }

  (void)frame::CCODUSER("00");
  // The common Config exists only where the origin carried one; without it there is nothing to move.
  const std::string common = company.size() >= 3 ? company.substr(0, company.size() - 3) + "\\" : std::string();
  if (hasTable(common, "Config") && frame::LNETUSE(common + "Config", false, 2, "ConfigRutas")) {
    dbf::WorkArea* config = dbf::currentArea();
    if (config->seek(Value(companyCode), false)) rememberFolder(frame::kBankLinkKey, text(*config, "RUTAAEB"), companyCode);
    dbf::closeArea(config->number());
  }
  if (frame::LNETUSE(company + "Claves", false, 2, "ClavesRutas")) {
    dbf::WorkArea* claves = dbf::currentArea();
    (void)claves->setOrderNumber(0);
    claves->goTop();
    if (!claves->eof()) rememberFolder("ruta.Zudev", text(*claves, "CPATHFICHE"), companyCode);
    dbf::closeArea(claves->number());
  }
}

}  // namespace update2011
