// Small routines around the tables (contract in table_routines.h).
#include "frame/table_routines.h"

#include <cmath>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/hooks.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/wait_cursor.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/winpath.h"

namespace frame {

namespace {

// hhmmss of the clock of os/.
std::string sixDigitTime() {
  std::string t = os::timeText();  // "hh:mm:ss"
  return t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 2);
}

void eraseUserTable(std::string_view prefix, std::string_view cUser) {
  const std::string base = CPATHSTART() + std::string(prefix) + base::trim(cUser);
  (void)os::eraseFile(base + ".dbf");
  (void)os::eraseFile(base + INDEXEXT());
}

// Calls a routine of another module by name when the program carries it.
void callIfRegistered(std::string_view name, std::vector<base::Value> args = {}) {
  (void)base::tryCallFunction(name, base::Args(args));
}

// Macros and LastUpd: the table first, opened exclusively; only then its old index goes.
void rebuildOwnIndex(std::string_view name, std::string_view tag, std::string_view key) {
  const std::string path = CPATHSTART() + std::string(name);
  if (!os::fileExists(path + ".dbf")) return;
  CHECKMDX(path);
  const int previous = dbf::currentAreaNumber();
  if (!LNETUSE(path, true, 1)) return;  // held elsewhere: its index stays as it is
  if (dbf::WorkArea* area = dbf::currentArea()) {
    const int number = area->number();
    if (area->deleteAllTags() && area->pack()) (void)area->createTag(tag, key);
    dbf::closeArea(number);
  }
  (void)dbf::selectArea(previous);
}

}  // namespace

std::string CDBFILENAME() {
  const dbf::WorkArea* area = dbf::currentArea();
  if (!area) return {};
  return base::allTrim(fileNameOf(area->table().path()));
}

std::string CTEMPFILE(std::string_view cFolder, std::string_view cExt) {
  const std::string folder = os::withFinalSeparator(cFolder);
  for (;;) {
    const std::string name = folder + "__" + sixDigitTime() + "." + std::string(cExt);
    if (!os::fileExists(name)) return name;
    // The name of this second is taken: wait for the next one.
    os::sleepMs(250);
  }
}

void SEGUNDOS(double nSeconds) {
  if (nSeconds <= 0) return;
  const std::int64_t ms = std::llround(nSeconds * 1000.0);
  const std::int64_t start = os::ticks();
  while (os::ticks() - start < ms) os::sleepMs(ms - (os::ticks() - start));
}

bool LIB_INDEXDATA(std::string_view cTag, std::string_view cKeyExpr, bool lUnique) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return false;
  WaitCursor wait;
  return area->createTag(cTag, cKeyExpr, ".NOT. DELETED()", lUnique);
}

bool CHECKMDX(std::string_view cFile) {
  if (base::upper(INDEXEXT()) == ".NTX") return true;
  const std::string table = withoutExtension(base::trim(cFile));
  if (os::fileExists(indexFileOf(table))) return true;
  if (!os::fileExists(table + ".dbf")) return true;
  return DelDbfMdx(table + ".dbf");
}

bool DelDbfMdx(std::string_view cFile) {
  std::string file = base::trim(cFile);
  if (base::upper(os::extensionOf(file)) != "DBF") file += ".dbf";
  if (!os::fileExists(file)) return false;
  return dbf::clearProductionIndexFlag(file);
}

void DELVENDBF(std::string_view cUser) { eraseUserTable("GesVen", cUser); }
void DELIMPRDBF(std::string_view cUser) { eraseUserTable("GesPrn", cUser); }

std::string XDBSETDRIVER() { return "DBFCDX"; }

void SDEINDEX() {
  callIfRegistered("NTXAGENDA");
  callIfRegistered("CREAPLANNWIN");
  rebuildOwnIndex("Macros", "Nombre", "Upper(Nombre)");
  rebuildOwnIndex("LastUpd", "cEmpUsr", "cEmpresa + cUsuario");
  callIfRegistered("QZW_CREAUSUARIOS", {base::Value(false), base::Value(true)});
  const std::string start = CPATHSTART();
  const std::string user = base::trim(CCODUSER());
  if (os::fileExists(start + "CnfBrw" + user + ".Dbf")) callIfRegistered("NTXCONFBRW");
  if (os::fileExists(start + "GesPrn" + user + ".Dbf")) callIfRegistered("NTXIMPRDBF");
  if (os::fileExists(start + "MapaCF" + user + ".Dbf") && os::fileExists(start + "MapaCV" + user + ".Dbf"))
    callIfRegistered("NTXMAPAS");
  if (os::fileExists(CPATHINFORME() + "Tablas.dbf"))
    callIfRegistered("DICTREINDEX", {base::Value(CPATHINFORME()), base::Value(true)});
}

}  // namespace frame
