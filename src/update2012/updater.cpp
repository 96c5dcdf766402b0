// The per-company updaters of the 2012 release (see updater.h).
#include "update2012/updater.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/tablecheck.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "frame/record_copy.h"
#include "frame/write_failure.h"
#include "os/error.h"
#include "os/file.h"
#include "os/share.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/progress.h"
#include "update/conversion/shared_writes.h"
#include "update/conversion/table_conversion.h"
#include "update/conversion/update_routines.h"
#include "update/run/company_folder.h"

namespace update2012 {
namespace {

using base::Value;
using update::INDEXDATA;
using update::LCAMBIAICO;

// The number of fields a table's header declares, read from the header alone: the comparison of
// structures needs nothing more, and opening the table would open its index and memo file as well.
// 0 when the file cannot be opened or read, or its header maps no record.
std::size_t fieldCountOf(const std::string& path) {
  std::optional<os::OpenFile> file = os::OpenFile::open(path, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return 0;
  std::string why;
  const std::optional<dbf::TableLayout> layout = dbf::readLayout(*file, &why);
  return layout ? layout->fields.size() : 0;
}

// A company table opened exclusively in a new area; 0 (after the open-error message) when it
// cannot be, and then the step that needed it is passed over rather than run on another table.
int open(const std::string& folder, std::string_view table, std::string_view alias = {}, int order = 1) {
  return frame::LNETUSE(folder + std::string(table), true, 2, alias, true, order) ? dbf::currentAreaNumber() : 0;
}

struct Areas {
  std::vector<int> numbers;
  ~Areas() {
    for (int n : numbers) dbf::closeArea(n);
  }
  bool add(int n) {
    if (n == 0) return false;
    numbers.push_back(n);
    return true;
  }
};

// The company tables of the general pass, each opened the first time a step asks for it and kept
// open for the steps after it until the pass ends: a table that several steps read or change (the
// articles, the VAT types, the delivery-note lines) is opened once rather than once per step. A
// table that could not be opened is tried again, with its message, by the next step that asks for it.
class CompanyTables {
 public:
  explicit CompanyTables(std::string folder) : folder_(std::move(folder)) {}
  CompanyTables(const CompanyTables&) = delete;
  CompanyTables& operator=(const CompanyTables&) = delete;
  ~CompanyTables() {
    for (const auto& [table, number] : opened_) dbf::closeArea(number);
  }
  // The table's area, controlled by `order` (left as it is when the table has no such order), and
  // selected; nullptr when the table cannot be opened.
  dbf::WorkArea* use(std::string_view table, int order) {
    for (const auto& [name, number] : opened_) {
      if (name != table) continue;
      dbf::WorkArea* area = dbf::areaAt(number);
      (void)area->setOrderNumber(order);
      (void)dbf::selectArea(number);
      return area;
    }
    const int number = open(folder_, table, {}, order);
    if (number == 0) return nullptr;
    opened_.emplace_back(std::string(table), number);
    return dbf::areaAt(number);
  }

 private:
  const std::string folder_;
  std::vector<std::pair<std::string, int>> opened_;  // in the order they were opened
};

std::string text(dbf::WorkArea& area, std::string_view field) {
  Value v;
  return area.fieldGet(field, v) && v.isText() ? v.text() : std::string();
}

double number(dbf::WorkArea& area, std::string_view field) {
  Value v;
  return area.fieldGet(field, v) ? v.numberOr(0) : 0;
}

base::Date date(dbf::WorkArea& area, std::string_view field) {
  Value v;
  return area.fieldGet(field, v) ? v.dateOr({}) : base::Date{};
}

bool seek(dbf::WorkArea& area, const Value& key) {
  (void)dbf::selectArea(area.number());
  return area.seek(key, false);
}

// The VAT of the lines of one kind of purchase document, by the date of their document. The lines
// are committed only when one was written: a commit of a table left as it was has nothing to make
// durable.
void linesVat(CompanyTables& tables, const char* headers, const char* lines, const char* numberField,
              const char* documentDate) {
  dbf::WorkArea* articles = tables.use("Articulo", 1);
  dbf::WorkArea* vat = articles != nullptr ? tables.use("Ivas", 1) : nullptr;
  dbf::WorkArea* header = vat != nullptr ? tables.use(headers, 1) : nullptr;
  dbf::WorkArea* keys = header != nullptr ? tables.use("Claves", 1) : nullptr;
  dbf::WorkArea* line = keys != nullptr ? tables.use(lines, 1) : nullptr;
  if (line == nullptr) return;
  bool written = false;
  (void)dbf::selectArea(line->number());
  for (line->goTop(); !line->eof(); (void)dbf::selectArea(line->number()), line->skip()) {
    const std::string reference = text(*line, "CREF");
    if (base::allTrim(reference).empty()) continue;
    if (!seek(*articles, Value(reference)) || !seek(*header, Value(number(*line, numberField)))) continue;
    if (!seek(*vat, Value(text(*articles, "CTIPOIVA")))) continue;
    base::Date day = date(*header, "DFECENT");
    if (day.isEmpty()) day = date(*header, documentDate);
    update::storedOrFailed(line->fieldPut("NIVASERV", Value(rateOfPeriod(number(*vat, "NPORCIVA"), day))), *line);
    written = true;
    LCAMBIAICO();
  }
  if (written) update::storedOrFailed(line->commit(), *line);
}

// The name the layouts' change is handed to the company's turn under.
constexpr const char* kDropPurchaseLayouts = "purchaseLayouts";

// Two browse layouts of the purchase documents dropped for every user of the common folder `dbf`.
void dropPurchaseLayouts(const std::string& dbf) {
  Areas areas;
  if (!areas.add(open(dbf, "Usuarios", "UsuariosR02", 0))) return;
  dbf::WorkArea& users = *dbf::areaAt(areas.numbers[0]);
  std::vector<std::string> codes;
  for (users.goTop(); !users.eof(); users.skip()) codes.push_back(base::allTrim(text(users, "cCodigo")));
  for (const std::string& code : codes) {
    const std::string layouts = "CnfLbx" + code;
    if (!os::fileExists(dbf + layouts + ".dbf")) continue;
    Areas layout;
    if (!layout.add(open(dbf, layouts, "CnfLbxR02", 1))) continue;
    dbf::WorkArea& area = *dbf::areaAt(layout.numbers[0]);
    for (const char* key : {"Detalle de pedidos a proveedores 1", "Detalle de Albaranes de Proveedores 1"}) {
      if (area.seek(Value(key), false)) update::storedOrFailed(area.deleteRecord(), area);
    }
  }
}

}  // namespace

void registerSharedLayoutChange() {
  update::registerSharedRoutine(kDropPurchaseLayouts, [](const std::vector<std::string>& args) {
    if (args.size() == 1) dropPurchaseLayouts(args[0]);
  });
}

double rateOfPeriod(double rate, base::Date day) {
  const bool before = day < kNewRatesDay;
  if (rate == 7 || rate == 8) return before ? 7 : 8;
  if (rate == 16 || rate == 18) return before ? 16 : 18;
  return rate;
}

CActualizaEmpresa::CActualizaEmpresa(std::vector<std::string> files, std::string_view code, std::string_view root,
                                     std::string meterText, bool insert, bool timing)
    : cPathDbfXX(std::string(root) + "\\" + update::companyFolderName(code) + "\\"),
      cPathDbf(std::string(root) + "\\DBF\\"),
      cPathInf(std::string(root) + "\\INF\\"),
      aFicheros(std::move(files)),
      cCodEmp(code),
      lMetodoInsert(insert),
      lTomaTiempos(timing),
      cTextoMtr(std::move(meterText)) {}

bool CActualizaEmpresa::HayQueActualizar(std::string_view cFile) const {
  const std::string company = cPathDbfXX + std::string(cFile);
  const std::string templ = cPathDbf + std::string(cFile);
  if (!os::fileExists(templ)) return false;
  // The records of a refill cut short are in the kept copy alone: the company's table, whatever its
  // structure now, is made again from the template and refilled from the copy.
  if (os::fileExists(cPathDbfXX + cPrefijo + std::string(cFile))) return true;
  if (!os::fileExists(company)) return false;
  return fieldCountOf(templ) > fieldCountOf(company);
}

bool CActualizaEmpresa::CopiaFichero(std::string_view cFile) {
  if (!HayQueActualizar(cFile)) return false;
  const std::string company = cPathDbfXX + std::string(cFile);
  const std::string kept = cPathDbfXX + cPrefijo + std::string(cFile);
  // A copy left by an interrupted run holds the records: it is never overwritten.
  // A table the disk refuses to take (full, read-only, without permission) stops the run naming the
  // cause, once the old table is back: the company would otherwise go on with a table not updated.
  if (!os::fileExists(kept)) {
    if (!dbf::renameTable(company, kept)) {
      const os::SystemError failure = os::lastSystemError();
      if (frame::isDiskRefusal(frame::writeFailureErrno(failure))) update::diskWriteFailed(failure, kept);
      return false;
    }
  } else if (os::fileExists(company) && !dbf::eraseTable(company)) {
    return false;  // a run cut short between keeping the copy and copying the template left none
  }
  if (!dbf::copyTable(cPathDbf + std::string(cFile), company)) {
    const os::SystemError failure = os::lastSystemError();
    // Without the new table the old one goes back where it was.
    (void)dbf::eraseTable(company);
    (void)dbf::renameTable(kept, company);
    if (frame::isDiskRefusal(frame::writeFailureErrno(failure))) update::diskWriteFailed(failure, company);
    return false;
  }
  return true;
}

void CActualizaEmpresa::BorraFichero(std::string_view cFile) {
  const std::string kept = cPathDbfXX + cPrefijo + std::string(cFile);
  if (os::fileExists(kept) && !dbf::eraseTable(kept)) {
    update::conversionFailed(base::EG_WRITE, "Write error", kept, os::lastSystemError().message());
  }
  const std::string index = dbf::companionPath(kept, "cdx");
  if (os::fileExists(index) && !os::eraseFile(index)) {
    update::conversionFailed(base::EG_WRITE, "Write error", index, os::lastSystemError().message());
  }
}

bool CActualizaEmpresa::Actualiza(std::string_view cFile) {
  if (!CopiaFichero(cFile)) return false;
  SetMtr(cFile);
  if (ActualizaTabla(cFile)) {
    BorraFichero(cFile);
    return true;
  }
  // The refill failed: the company's table goes back to what it was, to be updated by a later run.
  const std::string company = cPathDbfXX + std::string(cFile);
  if (dbf::eraseTable(company)) (void)dbf::renameTable(cPathDbfXX + cPrefijo + std::string(cFile), company);
  return false;
}

void CActualizaEmpresa::Actualizar() {
  update::stepsProgress().setTotal(static_cast<double>(aFicheros.size()));
  for (const std::string& file : aFicheros) (void)Actualiza(file);
  ProcesoGeneral();
}

void CActualizaEmpresa::SetMtr(std::string_view cFile, bool lNoStep) {
  if (!lNoStep) ++nMtr;
  update::Progress& meter = update::stepsProgress();
  meter.setText(cTextoMtr + " - Actualizando (" + std::string(cFile) + ")");
  if (!lNoStep) meter.setValue(nMtr);
  LCAMBIAICO();
}

bool CActualizaR02::ActualizaTabla(std::string_view cFile) {
  if (base::upper(cFile) != "PEDPROT.DBF") return true;
  Areas areas;
  if (!areas.add(open(cPathDbfXX, "Proveedo")) || !areas.add(open(cPathDbfXX, "PedProT"))) return false;
  dbf::WorkArea& suppliers = *dbf::areaAt(areas.numbers[0]);
  dbf::WorkArea& orders = *dbf::areaAt(areas.numbers[1]);
  (void)dbf::selectArea(orders.number());
  if (!INDEXDATA("nPedPrT1", "nNumPed") || !INDEXDATA("cPedPrT2", "cCodPro + Str( nNumPed, 7 )") ||
      !INDEXDATA("lPedPrT3", "lCalcula") || !orders.setOrderNumber(1)) {
    return false;
  }
  if (!areas.add(open(cPathDbfXX, cPrefijo + "PedProT", "PedTAnt", 0))) return false;
  dbf::WorkArea& old = *dbf::areaAt(areas.numbers[2]);
  bool ok = true;
  for (old.goTop(); !old.eof(); old.skip()) {
    (void)dbf::selectArea(old.number());
    const Value values = frame::ACAMPOSLEE();
    (void)dbf::selectArea(orders.number());
    if (!orders.append()) return false;
    ok = frame::ACAMPOSGRABA(values) && ok;
    if (seek(suppliers, Value(text(orders, "CCODPRO")))) {
      const double rate = number(suppliers, "NIVAPORTES");
      const base::Date ordered = date(orders, "DFECPED");
      const double carriage = ordered < kNewRatesDay && rate == 8    ? 7
                              : ordered < kNewRatesDay && rate == 18 ? 16
                                                                     : rate;
      ok = orders.fieldPut("NIVAPORTES", Value(carriage)) && ok;
    }
    (void)dbf::selectArea(old.number());
    LCAMBIAICO();
  }
  return orders.commit() && ok;
}

void CActualizaR02::ProcesoGeneral() {
  // 1. Two browse layouts of the purchase documents are dropped for every user.
  update::companyTurn().callShared(kDropPurchaseLayouts, {cPathDbf});
  // Steps 2 to 6 share the company's tables: each is opened once, by the first step that needs it.
  // A table is committed only when the step wrote to it.
  CompanyTables tables(cPathDbfXX);
  // 2. Barcodes of 13, 15 or 18 characters are of the second kind.
  if (dbf::WorkArea* articles = tables.use("Articulo", 0)) {
    bool written = false;
    for (articles->goTop(); !articles->eof(); articles->skip()) {
      const std::size_t length = base::allTrim(text(*articles, "CCODEBAR")).size();
      if (number(*articles, "NTIPOCODE") == 1 && (length == 13 || length == 15 || length == 18)) {
        update::storedOrFailed(articles->fieldPut("NTIPOCODE", Value(2.0)), *articles);
        written = true;
      }
      LCAMBIAICO();
    }
    if (written) update::storedOrFailed(articles->commit(), *articles);
  }
  // 3 and 4. The VAT of purchase lines in the rates of their document's period.
  linesVat(tables, "PedProT", "PedProL", "NNUMPED", "DFECPED");
  linesVat(tables, "AlbProT", "AlbProL", "NNUMALB", "DFECALB");
  // 5. Suppliers without a VAT mode take the first.
  if (dbf::WorkArea* suppliers = tables.use("Proveedo", 0)) {
    bool written = false;
    for (suppliers->goTop(); !suppliers->eof(); suppliers->skip()) {
      if (number(*suppliers, "NIVA") == 0) {
        update::storedOrFailed(suppliers->fieldPut("NIVA", Value(1.0)), *suppliers);
        written = true;
      }
    }
    if (written) update::storedOrFailed(suppliers->commit(), *suppliers);
  }
  // 6. The tags of the line tables and the stock history.
  const std::string w = std::to_string(update::NLENNUMFACCLI());
  const std::string t = std::to_string(update::NLENNUMTICKETS());
  struct Tag {
    std::string name, key;
    bool descending;
  };
  const std::vector<std::pair<const char*, std::vector<Tag>>> lineTags = {
      {"AlbProL",
       {{"nAlbPrL1", "nNumAlb", false}, {"nAlbPrL2", "cRef", false}, {"nAlbPrL3", "cRef + DTos( dFecStock )", false},
        {"nAlbPrL4", "cRef + DTos( dFecStock )", true}}},
      {"AlbCliL",
       {{"nAlbClL1", "nNumAlb", false}, {"nAlbClL2", "cRef + Str( nNumAlb, 7 )", false},
        {"nAlbClL3", "cRef + DToS( dFecStock )", false}, {"nAlbClL4", "cRef + DToS( dFecStock )", true}}},
      {"FacCliL",
       {{"nFacClL1", "cSerie + Str( nNumFac, " + w + " )", false}, {"nFacClL2", "Upper( cRef )", false},
        {"nFacClL3", "cSerie + Str( nNumFac, " + w + " ) + cCodAge", false},
        {"nFacClL4", "cSerie + cRef + Str( nNumFac, " + w + " )", false},
        {"nFacClL5", "cRef + DToS( dFecStock )", false}, {"nFacClL6", "cRef + DToS( dFecStock )", true}}},
      {"FacProL",
       {{"nFacPrL1", "cSerie + Str( nNumFac, 7 )", false}, {"nFacPrL2", "Upper( cRef )", false},
        {"nFacPrL3", "cRef + DToS( dFecStock )", false}, {"nFacPrL4", "cRef + DToS( dFecStock )", true}}},
      {"TicketL",
       {{"nTickL1", "cSerie + Str( nNumTicket, " + t + " )", false},
        {"nTickL2", "cSerie + Str( nNumTicket, " + t + " ) + cCodEmp", false}, {"nTickL3", "Upper( cRef )", false},
        {"nTickL4", "cRef +DToS( dFecStock ) ", false}, {"nTickL5", "cRef + DToS( dFecStock  ) ", true}}},
      {"HTicketL",
       {{"nHTickL1", "cSerie + Str( nNumTicket, " + t + " )", false},
        {"nHTickL2", "cSerie + Str( nNumTicket, " + t + " ) + cCodEmp", false}, {"nHTickL3", "Upper( cRef )", false},
        {"nHTickL4", "cRef + DToS( dFecStock ) ", false}, {"nHTickL5", "cRef + DToS( dFecStock ) ", true}}},
      {"HistMovi",
       {{"cHistRef", "cProducto", false}, {"cProdAlm", "cProducto + cAlmacen + DToS( dFecha )", false},
        {"cAlmProd", "cAlmacen + cProducto + DToS( dFecha )", false}, {"cProdFT", "cProducto + DToS( dFecha ) + cHora", false},
        {"cProdTFD", "cProducto + DToS( dFecha ) + cHora", true}}},
  };
  for (const auto& [table, tags] : lineTags) {
    if (tables.use(table, 0) == nullptr) continue;
    std::vector<dbf::TagRequest> requests;
    for (const Tag& tag : tags) requests.push_back(dbf::TagRequest{tag.name, tag.key, {}, false, tag.descending});
    INDEXDATA(requests);
  }
}

}  // namespace update2012
