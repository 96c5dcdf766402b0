// The configuration-path store (contract in config_paths.h).
#include "frame/config_paths.h"

#include <vector>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/netuse.h"
#include "frame/record_copy.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/file.h"

namespace frame {

namespace {

constexpr double kOpenSeconds = 3;
constexpr std::string_view kAlias = "cnfpaths";
constexpr std::string_view kTag = "EMPUSCLA";
constexpr std::string_view kTagKey = "MODE + EMPRE + USER + CLAVE";

std::string tablePath() { return CPATHSTART() + std::string(kConfigPathTable); }

std::string storedCompany(std::string_view cCompany) { return base::padL(cCompany, 3, '0'); }

// The current company as the products keep it; "" in a program that keeps none.
std::string currentCompany() {
  const std::optional<base::Value> v = base::tryCallFunction("CCODEMPRESA", {});
  return v ? v->textOr("") : std::string();
}

// The store's table open in a work area of its own, closed (and the caller's area current again)
// when this goes.
class OpenStore {
 public:
  explicit OpenStore(bool exclusive) : previous_(dbf::currentAreaNumber()) {
    if (LNETUSE(tablePath(), exclusive, kOpenSeconds, kAlias)) area_ = dbf::currentArea();
  }
  ~OpenStore() {
    if (area_) dbf::closeArea(area_->number());
    (void)dbf::selectArea(previous_);
  }
  OpenStore(const OpenStore&) = delete;
  OpenStore& operator=(const OpenStore&) = delete;

  dbf::WorkArea* area() const { return area_; }

 private:
  int previous_;
  dbf::WorkArea* area_ = nullptr;
};

// Seeks the row key in the store's tag; true when the row is there.
bool seekRow(dbf::WorkArea& area, const std::string& key) {
  if (area.orderNumberOf(kTag) == 0 || !area.setOrderName(kTag)) return false;
  return area.seek(base::Value(key), false) && area.found() && !area.eof();
}

}  // namespace

std::shared_ptr<TModoBusquedaPath> MODOBUSQUEDAPATH() {
  static const auto modes = std::make_shared<TModoBusquedaPath>();
  return modes;
}

std::string configPathRowKey(std::string_view cKey, int nMode, std::string_view cCompany, std::string_view cUser) {
  std::string company = storedCompany(cCompany);
  std::string user = base::padR(cUser, 2);
  if (nMode == kModeClave || nMode == kModeClaveUsuario) company = base::space(3);
  if (nMode == kModeClave || nMode == kModeEmpresaClave) user = base::space(2);
  return base::strZero(nMode, 2) + company + user + base::padR(cKey, kConfigKeyWidth);
}

bool LCREATECONFIGPATH() {
  const std::string path = tablePath();
  if (!os::fileExists(path + ".dbf")) {
    const std::vector<dbf::FieldSpec> fields = {
        {"MODE", 'C', 2, 0}, {"USER", 'C', 2, 0}, {"EMPRE", 'C', 3, 0}, {"CLAVE", 'C', kConfigKeyWidth, 0},
        {"RUTA", 'C', 255, 0}};
    // A failed create shows itself below: the exclusive open of a missing table fails.
    (void)dbf::createTable(path + ".dbf", std::span<const dbf::FieldSpec>(fields));
  }
  if (os::fileExists(path + ".cdx")) return true;
  OpenStore store(true);
  if (!store.area()) return false;
  (void)CREAINDICE2(kAlias, kTagKey, kTag);
  return true;
}

bool SETCONFIGPATH(std::string_view cKey, std::string_view cValue, int nMode, std::optional<std::string> cCompany,
                   std::optional<std::string> cUser) {
  const std::string company = cCompany ? *cCompany : currentCompany();
  const std::string user = cUser ? *cUser : CCODUSER();
  if (!LCREATECONFIGPATH() || !os::fileExists(tablePath() + ".dbf")) return false;
  OpenStore store(false);
  dbf::WorkArea* area = store.area();
  if (!area) return false;
  const std::string key = configPathRowKey(cKey, nMode, company, user);
  bool written = true;
  if (seekRow(*area, key)) {
    if (!LNETRECLOCK()) return false;
  } else {
    // The row is locked by the append: a refusal here is a write the table could not take, and the
    // writing stops at it.
    if (!LNETRECADD()) return false;
    written = area->fieldPut("MODE", base::Value(key.substr(0, 2))) &&
              area->fieldPut("EMPRE", base::Value(key.substr(2, 3))) &&
              area->fieldPut("USER", base::Value(key.substr(5, 2))) && area->fieldPut("CLAVE", base::Value(key.substr(7)));
  }
  written = written && area->fieldPut("RUTA", base::Value(cValue));
  return area->unlock() && written;
}

std::string CGETCONFIGPATH(std::string_view cKey, int nMode, std::optional<std::string> cCompany,
                           std::optional<std::string> cUser) {
  const std::string company = cCompany ? *cCompany : currentCompany();
  const std::string user = cUser ? *cUser : CCODUSER();
  if (!os::fileExists(tablePath() + ".dbf")) return {};
  OpenStore store(false);
  dbf::WorkArea* area = store.area();
  if (!area) return {};
  std::string value;
  if (seekRow(*area, configPathRowKey(cKey, nMode, company, user)))
    value = area->fieldGet(area->fieldPos("RUTA")).textOr("");
  return base::allTrim(value);
}

int DELCONFIGEMP(std::string_view cCompany) {
  OpenStore store(false);
  dbf::WorkArea* area = store.area();
  if (!area) return 0;
  const std::string company = storedCompany(cCompany);
  bool written = true;
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    if (area->fieldGet(area->fieldPos("EMPRE")).textOr("") != company) continue;
    if (!LNETRECLOCK()) continue;  // a row held elsewhere stays
    written = area->deleteRecord() && written;
    written = area->unlock() && written;
  }
  return written ? 0 : kConfigRowsNotWritten;
}

int DUPCONFIGEMP(std::string_view cFrom, std::string_view cTo) {
  OpenStore store(false);
  dbf::WorkArea* area = store.area();
  if (!area) return 0;
  const std::string from = storedCompany(cFrom);
  const int companyField = area->fieldPos("EMPRE");
  std::vector<base::Value> copies;
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1))
    if (area->fieldGet(companyField).textOr("") == from) copies.push_back(ACAMPOSLEE());
  for (base::Value& copy : copies) {
    (*copy.array())[static_cast<std::size_t>(companyField - 1)] = base::Value(storedCompany(cTo));
    // A row that cannot be appended, or one whose copy is refused, would leave the new company
    // short of a path: the copy stops there and says so.
    if (!LNETRECADD()) return kConfigRowsNotWritten;
    const bool written = ACAMPOSGRABA(copy);
    if (!area->unlock() || !written) return kConfigRowsNotWritten;
  }
  return 0;
}

bool CREAINDICE2(std::string_view cAlias, std::string_view cKeyExpr, std::string_view cName, bool lUnique,
                 bool lClear, bool /*lNamedFile*/) {
  dbf::WorkArea* area = cAlias.empty() ? dbf::currentArea() : dbf::areaOf(cAlias);
  if (!area) return false;
  if (lClear) (void)area->setOrderNumber(0);
  const std::string tag = withoutExtension(fileNameOf(base::allTrim(cName)));
  return area->createTag(tag, cKeyExpr, {}, lUnique);
}

}  // namespace frame
