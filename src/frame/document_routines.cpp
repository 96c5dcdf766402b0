// Number widths, advance test, header lines, receipts' due date, record copy, column search, images
// folder, corrupt leading records and the header check (contract in document_routines.h).
#include "frame/document_routines.h"

#include <cstdint>
#include <optional>

#include "base/byte_order.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/share.h"

namespace frame {

namespace {

dbf::WorkArea* areaNamed(std::string_view cAlias) {
  const std::string alias = base::allTrim(cAlias);
  return alias.empty() ? dbf::currentArea() : dbf::areaOf(alias);
}

// Puts an area's order and record back when it goes out of scope.
class StatusGuard {
 public:
  explicit StatusGuard(dbf::WorkArea& area) : area_(area), record_(area.recNo()), order_(area.orderNumber()) {}
  ~StatusGuard() {
    (void)area_.setOrderNumber(order_);
    (void)area_.goTo(record_);
  }
  StatusGuard(const StatusGuard&) = delete;
  StatusGuard& operator=(const StatusGuard&) = delete;

 private:
  dbf::WorkArea& area_;
  std::uint32_t record_;
  int order_;
};

base::Value fieldOf(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  (void)area.fieldGet(name, v);
  return v;
}

std::string articleWord() {
  const std::optional<base::Value> word = base::tryCallFunction("TXT_ARTICUL", {});
  return word && word->isText() ? word->text() : std::string("artículo");
}

}  // namespace

int NLENNUMFACCLI() { return 9; }

int NLENNUMFACIMPRDOC(std::string_view cKind) { return cKind == " 5" || cKind == " 6" ? NLENNUMFACCLI() : 7; }

int NLENNUMTICKETS(int nKind) { return nKind == 0 || nKind == 1 ? 9 : 0; }

bool LANTICIPO(const base::Value& cArticle, std::string_view cAlias, bool lMsg, bool lRefuseAdvance,
               bool lClientDocsOnly) {
  bool advance = false;
  if (dbf::WorkArea* area = areaNamed(cAlias)) {
    StatusGuard guard(*area);
    if (area->setOrderNumber(1) && area->seek(cArticle, false) && area->found() && !area->eof()) {
      const base::Value flag = fieldOf(*area, "LANTICIPO");
      advance = flag.isLogical() && flag.logical();
    }
  }
  if (lMsg) {
    const base::Value title("Atención !");
    if (lRefuseAdvance && advance) {
      std::string text = "El " + articleWord() + " es un anticipo.";
      if (lClientDocsOnly) text += "\n\rSólo se pueden introducir anticipos\n\ren documentos de clientes";
      MsgStop(base::Value(text), title);
    } else if (!lRefuseAdvance && !advance) {
      MsgStop(base::Value(articleWord() + " no es un anticipo."), title);
    }
  }
  return advance;
}

bool LMATRIZ(std::string_view cHeader, std::string_view cLines) {
  dbf::WorkArea* header = areaNamed(cHeader);
  dbf::WorkArea* lines = dbf::areaOf(base::allTrim(cLines));
  if (!header || !lines) return false;
  const int width = header->fieldPos("CCODPRO") == 0 ? 9 : 7;
  const base::Value serie = fieldOf(*header, "CSERIE");
  const base::Value number = fieldOf(*header, "NNUMFAC");
  const base::Value counter = fieldOf(*header, "CCONTADOR");
  const std::string key = serie.textOr("") + base::str(number.numberOr(0), width) + counter.textOr("");
  return lines->seek(base::Value(key), false) && lines->found() && !lines->eof();
}

base::Date DBUSCARRECIBOCONFECHAVENCIMIENTOMAYOR(std::string_view cAlias, std::string_view cSerie, double nNumber,
                                                 bool lSupplier) {
  dbf::WorkArea* area = areaNamed(cAlias);
  if (!area) return {};
  StatusGuard guard(*area);
  base::Date latest;
  if (!area->setOrderNumber(1)) return latest;
  const std::string key = std::string(cSerie) + base::str(nNumber, lSupplier ? 7 : 9);
  (void)area->seek(base::Value(key), false);
  while (!area->eof() && fieldOf(*area, "CSERIE").textOr("") == cSerie &&
         fieldOf(*area, "NNUMFAC").numberOr(-1) == nNumber) {
    const base::Value due = fieldOf(*area, "DFECVCTO");
    if (due.isDate() && due.date() > latest) latest = due.date();
    if (!area->skip(1)) break;
  }
  return latest;
}

bool RECCOPY(std::string_view cFrom) {
  if (dbf::WorkArea* from = dbf::areaOf(base::allTrim(cFrom))) return ACAMPOSGRABA(recordCopy(*from), true);
  return true;
}

int ASCANCOL(const base::Value& aRows, const base::Value& xValue, int nCol) {
  if (!aRows.isArray() || nCol < 1) return 0;
  const base::Array& rows = *aRows.array();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].isArray() || rows[i].array()->size() < static_cast<std::size_t>(nCol)) continue;
    const base::Value& cell = (*rows[i].array())[static_cast<std::size_t>(nCol - 1)];
    if (cell.kind() == xValue.kind() && base::exactlyEquals(cell, xValue)) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string FILEVERCONT() { return {}; }

std::string CPATHIMAGES(const base::Value& cCompany) {
  std::string company;
  if (cCompany.isText()) {
    company = cCompany.text();
  } else {
    const std::optional<base::Value> current = base::tryCallFunction("CCODEMPRESA", {});
    company = current && current->isText() ? current->text() : std::string();
  }
  const std::string folder = os::currentDirectory();
  const std::string images = base::left(folder, static_cast<std::ptrdiff_t>(folder.size()) - 3) + "DBF" +
                             base::padL(base::allTrim(company), 2, '0') + "\\IMAGES\\";
  if (!os::folderExists(images)) (void)os::makeFolders(images);
  return images;
}

std::string CURDIRS() { return os::systemPath(os::runningProgramFolder()); }

bool BORRACORRUPTOS(std::string_view cPath, std::string_view cFile, std::string_view cTag, std::string_view cKey,
                    std::string_view cField) {
  dbf::UseOptions options;
  options.exclusive = true;
  if (!dbf::useTable(std::string(cPath) + std::string(cFile), options)) return false;
  dbf::WorkArea* area = dbf::currentArea();
  base::Value args[] = {base::Value(cTag), base::Value(cKey), base::Value(false), base::Value(false)};
  const std::optional<base::Value> made = base::tryCallFunction("INDEXDATA", args);
  const bool tagMade = made ? true : area->createTag(cTag, cKey, {}, false);
  bool ok = tagMade && area->setOrderNumber(1);
  // Each turn deletes one record that is not deleted yet, so the loop ends whether the engine hides
  // deleted records or not.
  while (ok) {
    (void)area->goTop();
    while (!area->eof() && area->deleted())
      if (!area->skip(1)) break;
    if (area->eof()) break;
    const base::Value value = fieldOf(*area, base::allTrim(cField));
    if (!value.isNumber() || value.number() != 0) break;
    ok = area->deleteRecord();
  }
  return dbf::closeCurrentArea() && tagMade;
}

bool LCHKRECCOUNTFILE(std::string_view cFile) {
  std::optional<os::OpenFile> file = os::OpenFile::open(cFile, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return false;
  char header[32];
  const std::optional<std::size_t> read = file->readAt(0, header, sizeof header);
  const std::optional<std::int64_t> size = file->size();
  if (!read || *read < 12 || !size) return false;
  // Offsets 4..7 record count, 8..9 header length, 10..11 record length; little-endian.
  const std::string_view bytes(header, sizeof header);
  const auto records = static_cast<std::uint32_t>(base::readLittleEndian(bytes, 4, 4));
  const auto headerLength = static_cast<std::int64_t>(base::readLittleEndian(bytes, 8, 2));
  const auto recordLength = static_cast<std::int64_t>(base::readLittleEndian(bytes, 10, 2));
  if (recordLength == 0) return false;
  return (*size - headerLength) / recordLength == static_cast<std::int64_t>(records);
}

}  // namespace frame
