// Stock dates of document lines (see stock_dates.h).
#include "update2011/stock_dates.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/record_copy.h"
#include "update/conversion/table_conversion.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Date;
using base::Value;

Value fieldOf(dbf::WorkArea& area, std::string_view name) {
  Value v;
  return area.fieldGet(name, v) ? v : Value();
}
std::string textOf(dbf::WorkArea& area, std::string_view name) { return fieldOf(area, name).textOr(""); }
double numberOf(dbf::WorkArea& area, std::string_view name) { return fieldOf(area, name).numberOr(0); }
Date dateOf(dbf::WorkArea& area, std::string_view name) { return fieldOf(area, name).dateOr(Date{}); }
bool logicalOf(dbf::WorkArea& area, std::string_view name) { return fieldOf(area, name).logicalOr(false); }
bool has(dbf::WorkArea& area, std::string_view name) { return area.fieldPos(name) > 0; }

// Order and record of an alias put back when the routine leaves it (its scopes go with the order).
class KeptPlace {
 public:
  explicit KeptPlace(std::string_view alias) : alias_(alias), status_(frame::ASETSTATUS(alias)) {}
  ~KeptPlace() {
    if (status_) (void)frame::GETSTATUS(alias_, *status_);
  }
  KeptPlace(const KeptPlace&) = delete;
  KeptPlace& operator=(const KeptPlace&) = delete;

 private:
  std::string alias_;
  std::optional<frame::TableStatus> status_;
};

// Width of the number in the keys of an invoice's lines: supplier invoices (their header carries the
// supplier) write it in 7 positions, client invoices in 9.
int invoiceWidth(dbf::WorkArea& header) { return has(header, "cCodPro") ? 7 : 9; }

// Visits the lines of one document (order 1 of the lines, scoped to the key); each answers whether
// to go on.
void forEachLine(dbf::WorkArea& lines, const Value& key, const std::function<bool()>& each) {
  KeptPlace kept(lines.alias());
  if (!lines.setOrderNumber(1)) return;
  lines.setScope(key, key);
  for (lines.goTop(); !lines.eof(); lines.skip()) {
    if (!each()) break;
  }
  lines.clearScope();
}

// Writes a stock date into the current line; stock lines of invoices are written under their lock.
bool writeStockDate(dbf::WorkArea& lines, Date date, bool underLock) {
  if (underLock && !lines.rLock()) return false;
  const bool written = lines.fieldPut("dFecStock", Value(date));
  if (underLock) (void)lines.unlock();
  return written;
}

// The stock dates of the stock lines of one invoice, in order.
std::vector<Date> stockDatesOf(dbf::WorkArea& lines, const Value& key) {
  std::vector<Date> dates;
  forEachLine(lines, key, [&] {
    if (isStockLine(lines)) dates.push_back(dateOf(lines, "dFecStock"));
    return true;
  });
  return dates;
}

// Invoices of several delivery notes: each reference line gives its delivery note's date to the
// stock lines after it; stock lines before the first reference line keep theirs.
void datePerDeliveryNote(dbf::WorkArea& lines, const Value& key) {
  std::optional<Date> current;
  forEachLine(lines, key, [&] {
    if (logicalOf(lines, "lControl")) {
      current = dateOf(lines, "dFecAlb");
    } else if (current && isStockLine(lines)) {
      (void)writeStockDate(lines, *current, true);
    }
    return true;
  });
}

// The date of a delivery note by its number (order 1 of the delivery-note headers); none when the
// table is not open or has no such note.
std::optional<Date> deliveryNoteDate(std::string_view alias, double number) {
  dbf::WorkArea* notes = alias.empty() ? nullptr : dbf::areaOf(alias);
  if (notes == nullptr) return std::nullopt;
  KeptPlace kept(alias);
  if (!notes->setOrderNumber(1) || !notes->seek(Value(number), false)) return std::nullopt;
  return dateOf(*notes, "dFecAlb");
}

// The invoices each rectifying invoice rectifies, from the link table: cFacRec (the rectifying
// invoice as series and number) to the cAbono of each of its links, in the table's natural order.
using LinkMap = std::map<std::string, std::vector<std::string>>;
LinkMap readLinks(std::string_view alias) {
  LinkMap links;
  dbf::WorkArea* table = alias.empty() ? nullptr : dbf::areaOf(alias);
  if (table == nullptr) return links;
  KeptPlace kept(alias);
  (void)table->setOrderNumber(0);
  for (table->goTop(); !table->eof(); table->skip()) {
    links[base::allTrim(textOf(*table, "cFacRec"))].push_back(textOf(*table, "cAbono"));
  }
  return links;
}

void dateInvoice(dbf::WorkArea& header, dbf::WorkArea& lines, std::string_view deliveryNotes, const LinkMap& links) {
  const int width = invoiceWidth(header);
  const std::string series = textOf(header, "cSerie");
  const Value key = stockLinesKey(header);
  const Date invoiceDate = dateOf(header, "dFecFac");
  if (series == "A" || series == "B") {
    switch (static_cast<int>(numberOf(header, "nTipoFac"))) {
      case 1:
        (void)RELLENALINSTK(lines.alias(), key, invoiceDate, true);
        break;
      case 2:
        if (const std::optional<Date> noteDate = deliveryNoteDate(deliveryNotes, numberOf(header, "nNumAlb"))) {
          (void)RELLENALINSTK(lines.alias(), key, *noteDate, true);
        }
        break;
      case 3:
        datePerDeliveryNote(lines, key);
        break;
      default:
        break;
    }
  } else if (series == "C") {
    (void)RELLENALINSTK(lines.alias(), key, invoiceDate, true);
  } else if (series == "R") {
    const std::string corrected = textOf(header, "cNumFacRec");
    if (base::allTrim(corrected).empty()) {
      (void)RELLENALINSTK(lines.alias(), key, invoiceDate, true);
      return;
    }
    // The goods come back on the dates they left: those of the corrected invoice (series, "/",
    // number) and of every invoice the link table ties to this one.
    std::vector<Date> dates = stockDatesOf(lines, Value(base::left(corrected, 1) + base::subStr(corrected, 3, width)));
    if (auto it = links.find(base::allTrim(key.text())); it != links.end()) {
      for (const std::string& credited : it->second) {
        const std::vector<Date> more = stockDatesOf(lines, Value(base::left(credited, 1) + base::right(credited, width)));
        dates.insert(dates.end(), more.begin(), more.end());
      }
    }
    (void)RELLENALINSTK(lines.alias(), key, dates, true);
  }
}

}  // namespace

StockDocumentKind stockDocumentKind(dbf::WorkArea& header) {
  if (has(header, "NNUMFAC")) return StockDocumentKind::Invoices;
  if (has(header, "NNUMALB") && has(header, "DFECALB")) return StockDocumentKind::DeliveryNotes;
  if (has(header, "NNUMTICKET")) return StockDocumentKind::Tickets;
  return StockDocumentKind::None;
}

Value stockLinesKey(dbf::WorkArea& header) {
  switch (stockDocumentKind(header)) {
    case StockDocumentKind::Invoices:
      return Value(textOf(header, "cSerie") + base::str(numberOf(header, "nNumFac"), invoiceWidth(header)));
    case StockDocumentKind::DeliveryNotes:
      return Value(numberOf(header, "nNumAlb"));
    case StockDocumentKind::Tickets:
      return Value(textOf(header, "cSerie") + base::str(numberOf(header, "nNumTicket"), 9));
    case StockDocumentKind::None:
      break;
  }
  return Value();
}

bool isStockLine(dbf::WorkArea& lines) {
  return !logicalOf(lines, "lControl2") && !logicalOf(lines, "lControl") && !base::allTrim(textOf(lines, "cRef")).empty();
}

int RELLENALINSTK(std::string_view lines, const Value& key, Date date, bool stockOnly) {
  dbf::WorkArea* area = dbf::areaOf(lines);
  if (area == nullptr) return 0;
  int dated = 0;
  forEachLine(*area, key, [&] {
    if (!stockOnly || isStockLine(*area)) dated += writeStockDate(*area, date, stockOnly) ? 1 : 0;
    return true;
  });
  return dated;
}

int RELLENALINSTK(std::string_view lines, const Value& key, const std::vector<Date>& dates, bool stockOnly) {
  dbf::WorkArea* area = dbf::areaOf(lines);
  if (area == nullptr) return 0;
  std::size_t next = 0;
  int dated = 0;
  forEachLine(*area, key, [&] {
    if (next >= dates.size()) return false;
    if (stockOnly && !isStockLine(*area)) return true;
    dated += writeStockDate(*area, dates[next++], stockOnly) ? 1 : 0;
    return true;
  });
  return dated;
}

bool ACTDFECSTOCK(std::string_view headers, std::string_view lines, std::string_view deliveryNotes, std::string_view links) {
  dbf::WorkArea* header = dbf::areaOf(headers);
  dbf::WorkArea* line = dbf::areaOf(lines);
  if (header == nullptr || line == nullptr) return false;
  const StockDocumentKind kind = stockDocumentKind(*header);
  const LinkMap linked = kind == StockDocumentKind::Invoices ? readLinks(links) : LinkMap{};
  KeptPlace kept(header->alias());
  (void)header->setOrderNumber(0);
  for (header->goTop(); !header->eof(); header->skip()) {
    switch (kind) {
      case StockDocumentKind::DeliveryNotes:
        (void)RELLENALINSTK(line->alias(), stockLinesKey(*header), dateOf(*header, "dFecAlb"), false);
        break;
      case StockDocumentKind::Tickets:
        (void)RELLENALINSTK(line->alias(), stockLinesKey(*header), dateOf(*header, "dFecha"), false);
        break;
      case StockDocumentKind::Invoices:
        dateInvoice(*header, *line, deliveryNotes, linked);
        break;
      case StockDocumentKind::None:
        break;
    }
    LCAMBIAICO();
  }
  return true;
}

void registerStockDateRoutines() {
  base::registerFunction("ACTDFECSTOCK", base::Effects::WritesTables, [](base::Args a) {
    auto arg = [&](std::size_t i) { return i < a.size() ? a[i].textOr("") : std::string(); };
    return Value(ACTDFECSTOCK(arg(0), arg(1), arg(2), arg(3)));
  });
  base::registerFunction("RELLENALINSTK", base::Effects::WritesTables, [](base::Args a) {
    if (a.size() < 3 || !a[0].isText()) return Value(0);
    const bool stockOnly = a.size() > 3 && a[3].logicalOr(false);
    if (a[2].isArray()) {
      std::vector<Date> dates;
      for (const Value& d : *a[2].array()) dates.push_back(d.dateOr(Date{}));
      return Value(RELLENALINSTK(a[0].text(), a[1], dates, stockOnly));
    }
    return Value(RELLENALINSTK(a[0].text(), a[1], a[2].dateOr(Date{}), stockOnly));
  });
}

}  // namespace update2011
