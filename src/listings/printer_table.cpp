// The user's printer table: its structure, reading and writing, and the role rules.
#include "listings/printer_table.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/printer_table.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/file.h"

namespace listings {

namespace {

// Opens the table in a free area for the lifetime of the object, and selects the area that was
// current before when it goes.
class OpenPrinters {
 public:
  // The current area is noted in the initializer, before the open can change it, so the destructor
  // can go back to it. The alias carries the free area's number, so area 5 gives "ListPrn5". A
  // failed open leaves area_ null, and callers must test area() before using it.
  explicit OpenPrinters(bool exclusive) : previous_(dbf::currentAreaNumber()) {
    dbf::UseOptions o;
    o.alias = "ListPrn" + std::to_string(dbf::freeAreaNumber());
    o.exclusive = exclusive;
    if (dbf::useTable(printerTableName(), o)) area_ = dbf::currentArea();
  }
  ~OpenPrinters() {
    // Closing comes before reselecting, so the caller ends on its own area. After a failed open
    // there is nothing to close, but the earlier area is still selected again.
    if (area_) (void)dbf::closeArea(area_->number());
    (void)dbf::selectArea(previous_);
  }
  // A copy would close the same area a second time, so copying is ruled out.
  OpenPrinters(const OpenPrinters&) = delete;
  OpenPrinters& operator=(const OpenPrinters&) = delete;
  dbf::WorkArea* area() { return area_; }

 private:
  int previous_;
  dbf::WorkArea* area_ = nullptr;
};

// The result of fieldGet is dropped on purpose: a value that holds no text falls back to "".
// Trimming removes the padding of fixed-width character fields, so names and roles compare
// cleanly.
std::string fieldText(dbf::WorkArea& a, const std::string& name) {
  base::Value v;
  (void)a.fieldGet(name, v);
  return base::trim(v.textOr(""));
}

double fieldNumber(dbf::WorkArea& a, const std::string& name) {
  base::Value v;
  (void)a.fieldGet(name, v);
  return v.numberOr(0);
}

bool fieldLogical(dbf::WorkArea& a, const std::string& name) {
  base::Value v;
  (void)a.fieldGet(name, v);
  return v.logicalOr(false);
}

// Roles are stored as text but compared as numbers, so "2" matches role 2.
int roleOf(const PrinterRecord& p) { return static_cast<int>(base::val(p.nActiva)); }

}  // namespace

std::string printerTableName() {
  std::string user = base::allTrim(frame::CCODUSUARIO());
  if (user.empty()) user = "00";
  // No extension is added because callers append ".dbf" or ".cdx" themselves.
  return frame::CPATHSTART() + "GesPrn" + user;
}

bool CREAIMPRDBF() {
  if (!dbf::createTable(printerTableName() + ".dbf", frame::printerTableStructure())) return false;
  // The tags are built under an exclusive open of the table just created; the object closes it on
  // every return.
  OpenPrinters t(true);
  if (!t.area()) return false;
  return t.area()->createTag("nActiva", "nActiva") && t.area()->createTag("nCodImpres", "nCodImpres");
}

bool NTXIMPRDBF() {
  const std::string table = printerTableName();
  // Creating the table also builds both tags, so nothing is left to reindex in this case.
  if (!os::fileExists(table + ".dbf")) return CREAIMPRDBF();
  if (os::fileExists(table + ".cdx") && !os::eraseFile(table + ".cdx")) return false;
  // A header that still marks the erased index would not open.
  if (!dbf::clearProductionIndexFlag(table + ".dbf")) return false;
  OpenPrinters t(true);
  if (!t.area()) return false;
  return t.area()->createTag("nActiva", "nActiva") && t.area()->createTag("nCodImpres", "nCodImpres");
}

// An empty list can mean a table without records or one that could not be created or opened; the
// result does not tell them apart.
std::vector<PrinterRecord> readPrinters() {
  std::vector<PrinterRecord> out;
  if (!os::fileExists(printerTableName() + ".dbf") && !CREAIMPRDBF()) return out;
  OpenPrinters t(false);
  dbf::WorkArea* a = t.area();
  if (!a) return out;
  (void)a->setOrderNumber(0);
  for (a->goTop(); !a->eof(); a->skip(1)) {
    PrinterRecord p;
    p.cNombre = fieldText(*a, "CNOMBRE");
    p.cDriver = fieldText(*a, "CDRIVER");
    p.cPuerto = fieldText(*a, "CPUERTO");
    p.cDescri = fieldText(*a, "CDESCRI");
    p.nActiva = fieldText(*a, "NACTIVA");
    for (int i = 0; i < 3; ++i) {
      // Field names count from 1 and the array from 0: fonts[0] is read from CFACENAME1, fonts[2]
      // from CFACENAME3. writePrinters uses the same mapping, and both must change together.
      const std::string n = std::to_string(i + 1);
      PrinterFontSet& f = p.fonts[i];
      f.cFaceName = fieldText(*a, "CFACENAME" + n);
      f.nHeight = static_cast<int>(fieldNumber(*a, "NHEIGHT" + n));
      f.nWeight = static_cast<int>(fieldNumber(*a, "NWEIGHT" + n));
      f.lItalic = fieldLogical(*a, "LITALIC" + n);
      f.nCharSet = static_cast<int>(fieldNumber(*a, "NCHARSET" + n));
      f.nPitchFtm = static_cast<int>(fieldNumber(*a, "NPITCHFTM" + n));
    }
    p.nSaltoLmm = fieldNumber(*a, "NSALTOLMM");
    p.nLineasPie = static_cast<int>(fieldNumber(*a, "NLINEASPIE"));
    p.nCodImpres = static_cast<int>(fieldNumber(*a, "NCODIMPRES"));
    out.push_back(std::move(p));
  }
  return out;
}

bool writePrinters(const std::vector<PrinterRecord>& printers) {
  // The table is changed in place under an exclusive open: a table another window or program of the
  // user holds open is refused untouched instead of being replaced under it.
  if (!os::fileExists(printerTableName() + ".dbf") && !CREAIMPRDBF()) return false;
  OpenPrinters t(true);
  dbf::WorkArea* a = t.area();
  // Emptying the table first makes the list its whole content. Records are then appended in list
  // order, which is the order readPrinters returns.
  if (!a || !a->zap()) return false;
  for (const PrinterRecord& p : printers) {
    if (!a->append()) return false;
    bool ok = a->fieldPut("CNOMBRE", base::Value(p.cNombre)) && a->fieldPut("CDRIVER", base::Value(p.cDriver)) &&
              a->fieldPut("CPUERTO", base::Value(p.cPuerto)) && a->fieldPut("CDESCRI", base::Value(p.cDescri)) &&
              a->fieldPut("NACTIVA", base::Value(p.nActiva));
    for (int i = 0; i < 3 && ok; ++i) {
      const std::string n = std::to_string(i + 1);
      const PrinterFontSet& f = p.fonts[i];
      ok = a->fieldPut("CFACENAME" + n, base::Value(f.cFaceName)) && a->fieldPut("NHEIGHT" + n, base::Value(f.nHeight)) &&
           a->fieldPut("NWEIGHT" + n, base::Value(f.nWeight)) && a->fieldPut("LITALIC" + n, base::Value(f.lItalic)) &&
           a->fieldPut("NCHARSET" + n, base::Value(f.nCharSet)) && a->fieldPut("NPITCHFTM" + n, base::Value(f.nPitchFtm));
    }
    ok = ok && a->fieldPut("NSALTOLMM", base::Value(p.nSaltoLmm)) && a->fieldPut("NLINEASPIE", base::Value(p.nLineasPie)) &&
         a->fieldPut("NCODIMPRES", base::Value(p.nCodImpres));
    if (!ok) return false;
  }
  // The commit runs before t is destroyed, while the table is still open, and its result becomes
  // the caller's.
  return a->commit();
}

std::optional<std::vector<std::string>> ANOMIMPRE(int role) {
  const std::optional<PrinterRecord> p = printerByRole(role);
  if (!p) return std::nullopt;
  return std::vector<std::string>{p->cNombre, p->cPuerto, p->cDriver};
}

std::vector<base::Value> LEEFONTDATOS(int set, int role) {
  const std::optional<PrinterRecord> p = printerByRole(role);
  // The set is checked before it is used as an index: sets 1 to 3 map to fonts[0] to fonts[2].
  if (!p || set < 1 || set > 3) return {};
  const PrinterFontSet& f = p->fonts[set - 1];
  using base::Value;
  // Callers get fourteen values told apart only by position, so an entry may not be dropped or
  // moved: weight is the fifth, face name the last.
  return {Value(f.nHeight), Value(0), Value(0),          Value(0), Value(f.nWeight), Value(f.lItalic),
          Value(false),     Value(false), Value(f.nCharSet), Value(0), Value(0),         Value(0),
          Value(f.nPitchFtm), Value(f.cFaceName)};
}

std::optional<PrinterRecord> printerByRole(int role) {
  // The table is read afresh on each call, so the answer follows the last write. If two records
  // shared a role, the first in record order would win.
  for (PrinterRecord& p : readPrinters())
    if (roleOf(p) == role) return p;
  return std::nullopt;
}

std::string NOMBRESIMPRESORA(int role) {
  // This test must come before printerByRole, whose reading creates a missing table; afterwards
  // the two messages could no longer be told apart.
  if (!os::fileExists(printerTableName() + ".dbf")) return "No hay ninguna impresora instalada en la aplicacion";
  if (auto p = printerByRole(role)) return p->cNombre + " en " + p->cPuerto;
  return "No hay impresoras instaladas en la aplicacion";
}

void addPrinter(std::vector<PrinterRecord>& printers, PrinterRecord added) {
  const bool hasMain = std::any_of(printers.begin(), printers.end(), [](const auto& p) { return roleOf(p) == 1; });
  const bool hasSecondary = std::any_of(printers.begin(), printers.end(), [](const auto& p) { return roleOf(p) == 2; });
  added.nActiva = hasSecondary ? "3" : hasMain ? "2" : "1";
  // Gaps are filled first: with numbers 1 and 3 in use, the new printer gets 2.
  int code = 1;
  while (std::any_of(printers.begin(), printers.end(), [code](const auto& p) { return p.nCodImpres == code; })) ++code;
  added.nCodImpres = code;
  printers.push_back(std::move(added));
}

void deletePrinter(std::vector<PrinterRecord>& printers, std::size_t index) {
  if (index >= printers.size()) return;
  // The role is taken before the erase, because afterwards the index refers to the next printer or
  // to none.
  const int role = roleOf(printers[index]);
  printers.erase(printers.begin() + static_cast<std::ptrdiff_t>(index));
  // The others in role order (stable: record order within a role).
  std::vector<std::size_t> order(printers.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only indices are sorted, so the list keeps its record order. Deleting the main from roles 1,
  // 3, 2 leaves 3, 2; the order puts the old secondary first, and the result is 2, 1.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return printers[x].nActiva < printers[y].nActiva; });
  if (role == 1) {
    if (!order.empty()) printers[order[0]].nActiva = "1";
    if (order.size() > 1) printers[order[1]].nActiva = "2";
  } else if (role == 2) {
    // The main is passed over and the first remaining printer becomes secondary; with only the
    // main left, nothing changes.
    for (std::size_t i : order)
      if (roleOf(printers[i]) != 1) {
        printers[i].nActiva = "2";
        break;
      }
  }
}

void setPrinterRole(std::vector<PrinterRecord>& printers, std::size_t index, int role) {
  if (printers.size() < 2 || index >= printers.size() || (role != 1 && role != 2)) return;
  const int old = roleOf(printers[index]);
  if (old == role) return;
  // The former holder must give up the role before the chosen printer takes it, or the loop would
  // match both. With roles 1, 2, 3, making the third main gives 3, 2, 1; making the second main
  // swaps the two and gives 2, 1, 3.
  for (PrinterRecord& p : printers)
    if (roleOf(p) == role) p.nActiva = (old == 1 || old == 2) ? std::to_string(old) : "3";
  printers[index].nActiva = std::to_string(role);
}

}  // namespace listings
