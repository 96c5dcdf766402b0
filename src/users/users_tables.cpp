// The users tables: structures, seed rows, index tags, the backup copy and the upgrade (contract in
// users_tables.h).
//
//   1. Structures and seed rows
//   2. Creation and indexes (QZW_CREAUSUARIOS)
//   3. Backup copy
//   4. Upgrade (UPDATEUSUARIOS)
//   5. Readers of the service rights
#include "users/users_tables.h"

#include <algorithm>

#include "base/date.h"
#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "os/file.h"
#include "os/path.h"
#include "users/cipher.h"
#include "users/login_state.h"

namespace users {

namespace {

ColourRowWriter g_colourRowWriter;

std::string inStart(std::string_view name) { return frame::CPATHSTART() + std::string(name); }
bool tableExists(std::string_view base) { return os::fileExists(inStart(std::string(base) + ".dbf")); }
std::string indexFile(std::string_view base) { return frame::indexFileOf(inStart(base)); }
bool indexExists(std::string_view base) { return os::fileExists(indexFile(base)); }
void eraseIndex(std::string_view base) {
  if (indexExists(base)) (void)os::eraseFile(indexFile(base));
}

// Closes the area a routine opened and selects the one that was current before.
class AreaGuard {
 public:
  AreaGuard() : previous_(dbf::currentAreaNumber()) {}
  ~AreaGuard() {
    for (int n : opened_) (void)dbf::closeArea(n);
    (void)dbf::selectArea(previous_);
  }
  AreaGuard(const AreaGuard&) = delete;
  AreaGuard& operator=(const AreaGuard&) = delete;
  // Remembers the current area (just opened) for closing.
  dbf::WorkArea* keep() {
    dbf::WorkArea* area = dbf::currentArea();
    if (area) opened_.push_back(area->number());
    return area;
  }

 private:
  int previous_;
  std::vector<int> opened_;
};

// Opens a view over tables of the start folder, {name, exclusive}; the aliases in the same order.
class StartView {
 public:
  StartView(const std::vector<std::pair<std::string, bool>>& tables, std::string_view otherFolderFor = {},
            std::string_view otherFolder = {})
      : previous_(dbf::currentAreaNumber()) {
    aliases_.resize(tables.size());
    frame::VIEWBEGIN();
    for (std::size_t i = 0; i < tables.size(); ++i) {
      const std::string folder = tables[i].first == otherFolderFor ? std::string(otherFolder) : frame::CPATHSTART();
      frame::VIEWADD(tables[i].first, &aliases_[i], {}, tables[i].second ? "EXCLUSIVE" : "", false, false, folder);
    }
    view_ = frame::NOPENVIEW();
  }
  ~StartView() {
    if (view_ != 0) (void)frame::RESTOREVIEW(view_);
    (void)dbf::selectArea(previous_);
  }
  StartView(const StartView&) = delete;
  StartView& operator=(const StartView&) = delete;

  bool isOpen() const { return view_ != 0; }
  const std::string& alias(std::size_t i) const { return aliases_[i]; }
  dbf::WorkArea* select(std::size_t i) const {
    return dbf::selectAlias(aliases_[i]) ? dbf::currentArea() : nullptr;
  }

 private:
  int previous_;
  int view_ = 0;
  std::vector<std::string> aliases_;
};

// ---------------------------------------------------------------------------------------------
// 1. Structures and seed rows
// ---------------------------------------------------------------------------------------------

[[nodiscard]] bool putValue(dbf::WorkArea& area, std::string_view field, const base::Value& value) {
  return area.fieldPut(field, value);
}

// The seed rows: false at the first value, commit or append the table refused.
bool writeSupervisorSeed(dbf::WorkArea& area) {
  if (!area.append()) return false;
  bool ok = putValue(area, "cCodigo", base::Value(kSupervisor)) && putValue(area, "cNombre", base::Value("Supervisor")) &&
            putValue(area, "lActivo", base::Value(false)) &&
            putValue(area, "cClave", base::Value(CENCRIPTA200(std::string(20, ' '))));
  for (const char* map : {"Accesos1", "Accesos2", "Accesos3", "Accesos4"})
    ok = ok && putValue(area, map, base::Value(fullAccessMap()));
  ok = ok && putValue(area, "lLogo", base::Value(true)) && putValue(area, "Grupo", base::Value(kAdminGroup)) &&
       putValue(area, "ESTADO", base::Value("1")) && putValue(area, "CHGPASS", base::Value(true)) &&
       putValue(area, "CADUCAPAS", base::Value(false)) && putValue(area, "DIASVIGEN", base::Value(0)) &&
       putValue(area, "PREAVISO", base::Value(0)) && putValue(area, "PREGUNTA", base::Value("")) &&
       putValue(area, "RESPUESTA", base::Value("")) && putValue(area, "DFECHA", base::Value(base::today())) &&
       putValue(area, "TRY", base::Value(3)) && putValue(area, "NOCOPIAS", base::Value(false)) &&
       putValue(area, "LOOK2010", base::Value(false));
  for (const char* flag : {"LVERESCZRN", "LPERESCZRN", "LEXCLIENT", "LZARNRESP", "LZARNSUGE"})
    ok = ok && putValue(area, flag, base::Value(true));
  return ok && area.commit();
}

bool writeGroupSeed(dbf::WorkArea& area) {
  if (!area.append()) return false;
  bool ok = putValue(area, "CODIGO", base::Value(kAdminGroup)) && putValue(area, "DESCRIPC", base::Value("Administradores"));
  for (const char* map : {"ACCESOS1", "ACCESOS2", "ACCESOS3", "ACCESOS4"})
    ok = ok && putValue(area, map, base::Value(fullAccessMap()));
  ok = ok && putValue(area, "CADUCAPAS", base::Value(false)) && putValue(area, "DIASVIGEN", base::Value(30)) &&
       putValue(area, "PREAVISO", base::Value(7));
  return ok && area.commit();
}

// A table this run created whose first rows the disk refused is erased again (with its index), so that
// the next start creates it anew instead of finding a table without its seed.
void eraseCreatedTable(std::string_view base) {
  (void)dbf::eraseTable(inStart(base));
  eraseIndex(base);
}

// Creates a table of the start folder anew and writes its seed row, opened exclusively. False when the
// table could not be made or its seed row was not stored (a table made is then erased again).
bool createWithSeed(std::string_view base, const std::vector<dbf::FieldSpec>& structure,
                    bool (*seed)(dbf::WorkArea&)) {
  eraseIndex(base);
  if (!dbf::createTable(inStart(std::string(base) + ".dbf"), structure)) return false;
  bool seeded = false;
  {
    AreaGuard guard;
    if (frame::LNETUSE(inStart(base), true, 1)) {
      dbf::WorkArea* area = guard.keep();
      seeded = area != nullptr && seed(*area);
      seeded = area != nullptr && dbf::closeArea(area->number()) && seeded;
    }
  }
  if (!seeded) eraseCreatedTable(base);
  return seeded;
}

}  // namespace

const std::vector<dbf::FieldSpec>& usuariosStructure() {
  static const std::vector<dbf::FieldSpec> fields = {
      {"cCodigo", 'C', 2, 0},    {"cNombre", 'C', 25, 0},    {"cClave", 'C', 20, 0},     {"lActivo", 'L', 1, 0},
      {"Accesos1", 'C', 255, 0}, {"Accesos2", 'C', 255, 0},  {"Accesos3", 'C', 255, 0},  {"Accesos4", 'C', 255, 0},
      {"lLogo", 'L', 1, 0},      {"UltEmpresa", 'C', 3, 0},  {"Grupo", 'C', 3, 0},       {"UltMatriz", 'C', 2, 0},
      {"ESTADO", 'C', 1, 0},     {"CHGPASS", 'L', 1, 0},     {"CADUCAPAS", 'L', 1, 0},   {"DIASVIGEN", 'N', 3, 0},
      {"PREAVISO", 'N', 2, 0},   {"PREGUNTA", 'C', 200, 0},  {"RESPUESTA", 'C', 200, 0}, {"DFECHA", 'D', 8, 0},
      {"TRY", 'N', 1, 0},        {"NOCOPIAS", 'L', 1, 0},    {"LOOK2010", 'L', 1, 0},    {"LVERESCZRN", 'L', 1, 0},
      {"LPERESCZRN", 'L', 1, 0}, {"LEXCLIENT", 'L', 1, 0},   {"LZARNRESP", 'L', 1, 0},   {"LZARNSUGE", 'L', 1, 0}};
  return fields;
}

const std::vector<dbf::FieldSpec>& grpUserStructure() {
  static const std::vector<dbf::FieldSpec> fields = {
      {"CODIGO", 'C', 3, 0},     {"DESCRIPC", 'C', 25, 0},  {"ACCESOS1", 'C', 255, 0},
      {"ACCESOS2", 'C', 255, 0}, {"ACCESOS3", 'C', 255, 0}, {"ACCESOS4", 'C', 255, 0},
      {"CADUCAPAS", 'L', 1, 0},  {"DIASVIGEN", 'N', 3, 0},  {"PREAVISO", 'N', 2, 0}};
  return fields;
}

const std::vector<dbf::FieldSpec>& colorWStructure() {
  static const std::vector<dbf::FieldSpec> fields = {
      {"cCodigo", 'C', 2, 0},    {"DeskTop", 'N', 9, 0},    {"Enable1", 'N', 9, 0},    {"Enable2", 'N', 9, 0},
      {"Disable1", 'N', 9, 0},   {"Disable2", 'N', 9, 0},   {"Say", 'N', 9, 0},        {"Titulo", 'N', 9, 0},
      {"Linea", 'N', 9, 0},      {"STotal", 'N', 9, 0},     {"Total", 'N', 9, 0},      {"cFaceName", 'C', 32, 0},
      {"nWidth", 'N', 12, 6},    {"nHeight", 'N', 4, 0},    {"lBold", 'L', 1, 0},      {"lItalic", 'L', 1, 0},
      {"LineStyle", 'N', 1, 0},  {"ColorBrw", 'L', 1, 0},   {"nClrLine", 'N', 9, 0},   {"nClrForeHD", 'N', 9, 0},
      {"nClrBackHD", 'N', 9, 0}, {"nClrText", 'N', 9, 0},   {"nClrPane", 'N', 9, 0},   {"nClrTRow1", 'N', 9, 0},
      {"nClrPRow1", 'N', 9, 0},  {"nClrTRow2", 'N', 9, 0},  {"nClrPRow2", 'N', 9, 0},  {"lAlterClr", 'L', 1, 0},
      {"nHLine", 'N', 2, 0},     {"nClrPFocus", 'N', 9, 0}, {"nClrTFocus", 'N', 9, 0}, {"lClassLook", 'L', 1, 0}};
  return fields;
}

std::vector<dbf::FieldSpec> configStructure() {
  std::vector<dbf::FieldSpec> fields = {{"cCodigo", 'C', 2, 0}};
  for (const frame::ConfigFieldDef& f : frame::QZ_ACONFIG()) {
    if (f.type.empty()) continue;
    fields.push_back({f.name, f.type[0], f.length, f.decimals});
  }
  return fields;
}

std::string fullAccessMap() { return std::string(255, '2'); }

// ---------------------------------------------------------------------------------------------
// 2. Creation and indexes
// ---------------------------------------------------------------------------------------------

void setColourRowWriter(ColourRowWriter writer) { g_colourRowWriter = std::move(writer); }

bool writeColourRow(const std::string& code, const std::string& colorAlias, const std::string& fontsAlias) {
  if (!g_colourRowWriter) return false;
  g_colourRowWriter(code, colorAlias, fontsAlias);
  return true;
}

bool QZW_CREAUSUARIOS(bool lCreate, bool lReindex) {
  bool stored = true;
  // 1. Indexes go first, so that a reindex rebuilds them below.
  if (lReindex) {
    for (const char* base : {"Usuarios", "GrpUser", "ColorW", "Config"}) eraseIndex(base);
  }

  // 2. The original replaced both tables when either was missing, which threw away every user and
  //    access map when only the groups were gone; only what is missing is created here.
  if (lCreate) {
    if (!tableExists("Usuarios")) stored = createWithSeed("Usuarios", usuariosStructure(), writeSupervisorSeed);
    if (stored && !tableExists("GrpUser")) stored = createWithSeed("GrpUser", grpUserStructure(), writeGroupSeed);
    if (!stored) return false;
  }

  // 3. A missing users or groups index: both packed and tagged again.
  if ((tableExists("Usuarios") && !indexExists("Usuarios")) || (tableExists("GrpUser") && !indexExists("GrpUser"))) {
    StartView view({{"Usuarios", true}, {"GrpUser", true}});
    if (view.isOpen()) {
      if (dbf::WorkArea* area = view.select(0)) {
        (void)area->pack();
        (void)frame::LIB_INDEXDATA("Codigo", "cCodigo");
        (void)frame::LIB_INDEXDATA("Nombre", "UPPER( cNombre )");
        (void)frame::LIB_INDEXDATA("Grupo", "UPPER( Grupo )");
      }
      if (dbf::WorkArea* area = view.select(1)) {
        (void)area->pack();
        (void)frame::LIB_INDEXDATA("Codigo", "UPPER( Codigo )");
      }
    }
  }

  // 4-6. The configuration table, only when the product gives it fields.
  bool configIsNew = false;
  if (lCreate && !tableExists("Config")) {
    const std::vector<dbf::FieldSpec> structure = configStructure();
    if (structure.size() > 1) {
      eraseIndex("Config");
      configIsNew = dbf::createTable(inStart("Config.dbf"), structure);
    }
  }
  LCONFIG(tableExists("Config"));
  if (LCONFIG() && !indexExists("Config")) {
    AreaGuard guard;
    if (frame::LNETUSE(inStart("Config"), true, 1)) {
      guard.keep();
      (void)frame::LIB_INDEXDATA("Codigo", "cCodigo");
    }
  }
  if (configIsNew && LCONFIG()) {
    bool rowsStored = true;
    {
      StartView view({{"Usuarios", false}, {"Config", true}});
      if (view.isOpen()) {
        dbf::WorkArea* usersArea = dbf::areaOf(view.alias(0));
        dbf::WorkArea* configArea = dbf::areaOf(view.alias(1));
        for ((void)usersArea->goTop(); rowsStored && !usersArea->eof(); (void)usersArea->skip(1)) {
          const base::Value code = usersArea->fieldGet(usersArea->fieldPos("cCodigo"));
          rowsStored = configArea->append() && configArea->fieldPut("cCodigo", code);
        }
        rowsStored = rowsStored && configArea->commit();
      }
    }
    // A new Config that lacks a user's row would never get it: it is made again at the next start.
    if (!rowsStored) {
      eraseCreatedTable("Config");
      LCONFIG(false);
      return false;
    }
  }

  // 7-9. The colours table.
  bool colourIsNew = false;
  if (!tableExists("ColorW")) {
    colourIsNew = dbf::createTable(inStart("ColorW.Dbf"), colorWStructure());
    eraseIndex("ColorW");
  }
  if (tableExists("ColorW") && !indexExists("ColorW")) {
    AreaGuard guard;
    if (frame::LNETUSE(inStart("ColorW"), true, 1)) {
      guard.keep();
      (void)frame::LIB_INDEXDATA("Codigo", "cCodigo");
    }
  }
  if (colourIsNew && g_colourRowWriter) {
    StartView view({{"Usuarios", false}, {"ColorW", true}, {"Fonts", false}}, "Fonts", frame::CPATHINFORME());
    if (view.isOpen()) {
      dbf::WorkArea* usersArea = dbf::areaOf(view.alias(0));
      for ((void)usersArea->goTop(); !usersArea->eof(); (void)usersArea->skip(1)) {
        const std::string code = usersArea->fieldGet(usersArea->fieldPos("cCodigo")).textOr("");
        g_colourRowWriter(code, view.alias(1), view.alias(2));
        (void)dbf::selectAlias(view.alias(0));
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// 3. Backup copy
// ---------------------------------------------------------------------------------------------

void COMPRUEBAFICHEROUSUARIOS() {
  const bool table = os::fileExists(inStart("Usuarios.dbf"));
  const bool copy = os::fileExists(inStart("Usuarios.seg"));
  if (!table && copy) {
    (void)os::copyFile(inStart("Usuarios.seg"), inStart("Usuarios.dbf"), true);
    if (os::fileExists(inStart("Usuarios.sgx"))) (void)os::copyFile(inStart("Usuarios.sgx"), inStart("Usuarios.cdx"), true);
  } else if (!copy && table) {
    COPIAFINUSUARIOS();
  }
}

void COPIAFINUSUARIOS() {
  (void)os::copyFile(inStart("Usuarios.dbf"), inStart("Usuarios.seg"), true);
  if (os::fileExists(inStart("Usuarios.cdx"))) (void)os::copyFile(inStart("Usuarios.cdx"), inStart("Usuarios.sgx"), true);
}

// ---------------------------------------------------------------------------------------------
// 4. Upgrade
// ---------------------------------------------------------------------------------------------

const std::vector<std::string>& upgradeCopiedFields() {
  static const std::vector<std::string> fields = {
      "CCODIGO",  "CNOMBRE",    "LACTIVO", "ACCESOS1",  "ACCESOS2", "ACCESOS3",   "ACCESOS4",   "LLOGO",
      "ULTEMPRESA", "GRUPO",    "ULTMATRIZ", "NOCOPIAS", "LOOK2010", "LVERESCZRN", "LPERESCZRN", "LEXCLIENT",
      "LZARNRESP"};
  return fields;
}

namespace {

bool hasCurrentStructure(dbf::WorkArea& area) {
  const std::vector<dbf::FieldSpec>& want = usuariosStructure();
  if (area.fieldCount() != static_cast<int>(want.size())) return false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const int pos = static_cast<int>(i) + 1;
    if (base::upper(area.fieldName(pos)) != base::upper(want[i].name) || area.fieldType(pos) != want[i].type ||
        area.fieldLen(pos) != want[i].length || area.fieldDec(pos) != want[i].decimals)
      return false;
  }
  return true;
}

// The first "user<n>.bak" of the start folder that neither it nor its companions occupy.
std::string freeBackupName() {
  for (int n = 1;; ++n) {
    const std::string base = inStart("user" + std::to_string(n));
    if (!os::fileExists(base + ".bak") && !os::fileExists(base + ".cdx") && !os::fileExists(base + ".fpt"))
      return base + ".bak";
  }
}

}  // namespace

bool UPDATEUSUARIOS(bool lForce) {
  const std::string usersPath = inStart("Usuarios");
  const std::string tmpPath = inStart("tmpuser");
  {
    AreaGuard guard;
    // Opened once and quietly: a users table another workstation holds is simply not upgraded now,
    // which is no reason to show a message.
    if (!dbf::useTable(usersPath, dbf::UseOptions{"", true})) return false;
    dbf::WorkArea* old = guard.keep();
    if (!lForce && hasCurrentStructure(*old)) return false;
    // An old table that lacks a copied field would lose its users halfway; it is left as it was.
    for (const std::string& field : upgradeCopiedFields())
      if (old->fieldPos(field) == 0) return false;

    (void)dbf::eraseTable(tmpPath);
    if (!dbf::createTable(tmpPath + ".dbf", usuariosStructure())) return false;
    if (!dbf::useTable(tmpPath, dbf::UseOptions{"", true})) return false;
    dbf::WorkArea* fresh = guard.keep();

    if (!old->pack()) return false;
    (void)old->setOrderNumber(0);
    const std::string blankPassword = CENCRIPTA200(std::string(20, ' '));
    for ((void)old->goTop(); !old->eof(); (void)old->skip(1)) {
      // A user the new table did not take whole ends the upgrade before the old table is touched.
      if (!fresh->append()) return false;
      for (const std::string& field : upgradeCopiedFields())
        if (!putValue(*fresh, field, old->fieldGet(old->fieldPos(field)))) return false;
      const bool written = putValue(*fresh, "CCLAVE", base::Value(blankPassword)) && putValue(*fresh, "ESTADO", base::Value("1")) &&
                           putValue(*fresh, "CHGPASS", base::Value(true)) && putValue(*fresh, "CADUCAPAS", base::Value(true)) &&
                           putValue(*fresh, "DIASVIGEN", base::Value(30)) && putValue(*fresh, "PREAVISO", base::Value(7)) &&
                           putValue(*fresh, "PREGUNTA", base::Value(std::string(200, ' '))) &&
                           putValue(*fresh, "RESPUESTA", base::Value(std::string(200, ' '))) &&
                           putValue(*fresh, "DFECHA", base::Value(base::today())) && putValue(*fresh, "TRY", base::Value(0)) &&
                           putValue(*fresh, "LZARNSUGE", base::Value(true));
      if (!written) return false;
    }
    // The tags are built on the new table itself (same records in the same order as the packed old
    // one), so its index file goes with it when it is renamed.
    if (!dbf::selectArea(fresh->number())) return false;
    if (!frame::LIB_INDEXDATA("Codigo", "cCodigo") || !frame::LIB_INDEXDATA("Nombre", "UPPER( cNombre )") ||
        !frame::LIB_INDEXDATA("Grupo", "UPPER( Grupo )"))
      return false;
    if (!fresh->commit()) return false;
  }
  const std::string backup = freeBackupName();
  if (!dbf::renameTable(usersPath + ".dbf", backup)) return false;
  if (!dbf::renameTable(tmpPath + ".dbf", usersPath + ".dbf")) {
    // Never leave the installation without a users table: the old one goes back in place.
    (void)dbf::renameTable(backup, usersPath + ".dbf");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// 5. Readers of the service rights
// ---------------------------------------------------------------------------------------------

namespace {

bool userFlag(std::string_view cCode, std::string_view field) {
  if (!tableExists("Usuarios")) return false;
  AreaGuard guard;
  if (!frame::LNETUSE(inStart("Usuarios"), false, 1, "_Usuarios")) return false;
  dbf::WorkArea* area = guard.keep();
  if (area == nullptr || area->fieldPos(field) == 0) return false;
  const std::string code = cCode.empty() ? frame::CCODUSUARIO() : std::string(cCode);
  (void)area->setOrderNumber(1);
  if (area->orderNumber() != 1 || !area->seek(base::Value(code), false) || !area->found()) return false;
  return area->fieldGet(area->fieldPos(field)).logicalOr(false);
}

}  // namespace

bool readLook2010() { return userFlag("", "LOOK2010"); }

bool storeLook2010(bool on) {
  // As the reader: a start folder without the users' table has no look to keep, and says nothing.
  if (!tableExists("Usuarios")) return true;
  AreaGuard guard;
  if (!frame::LNETUSE(inStart("Usuarios"), false, 1, "_Usuarios")) return false;
  dbf::WorkArea* area = guard.keep();
  if (area == nullptr) return false;
  (void)area->setOrderNumber(1);
  if (area->orderNumber() != 1 || !area->seek(base::Value(frame::CCODUSUARIO()), false) || !area->found()) return true;
  if (!frame::LNETRECLOCK()) return false;
  if (const int pos = area->fieldPos("LOOK2010"); pos > 0) {
    const bool written = area->fieldPut(pos, base::Value(on)) && area->commit();
    return area->unlock() && written;
  }
  return area->unlock();
}

bool LPUEDEVERESCRITORIOZARN(std::string_view cCode) { return userFlag(cCode, "LVERESCZRN"); }
bool LPUEDEPERSONALIZARESCRITORIOZARN(std::string_view cCode) { return userFlag(cCode, "LPERESCZRN"); }
bool LPUEDEEXCLUSIVOCLIENTES(std::string_view cCode) { return userFlag(cCode, "LEXCLIENT"); }
bool LPUEDEZARNRESPONDE(std::string_view cCode) { return userFlag(cCode, "LZARNRESP"); }
bool LPUEDEZARNSUGERENCIAS(std::string_view cCode) { return userFlag(cCode, "LZARNSUGE"); }

std::string QZCURDRIVE() {
  const std::string folder = os::currentDirectory();
  if (folder.size() < 2 || folder[1] != ':') return "";
  return base::upper(folder.substr(0, 1));
}

void resetUsersTables() { g_colourRowWriter = nullptr; }

}  // namespace users
