// The recalculation of one document by kind and number (see single_recalculation.h).
#include "update/documents/single_recalculation.h"

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/document_routines.h"
#include "frame/views.h"
#include "update/documents/document_fields_p.h"
#include "update/documents/totals.h"

namespace update {

using base::Value;
using namespace detail;

namespace {

// Recalculates one document from its kind and number. A table of nine kinds says which tables to
// open, how to build the search key and which update to run; recalculate opens the view, sorts the
// aliases into DocumentTables, locks, seeks, updates and releases. The operations by name pass a
// fixed code to kindOf, while RECALCULARDOCUMENTOPORNUMERO takes the code as text and checks it
// first. The order of a kind's table list is a contract with recalculate, which reads the aliases
// by position.
constexpr int kSupplierInvoiceWidth = 7;

// How each kind is found and updated.
struct SingleKind {
  // Adding or moving an entry means changing the reading order in recalculate too, since nothing
  // checks that an alias lands in the right member.
  std::vector<const char*> tables;  // queued in this order: header, lines, [breakdown], the rest
  bool hasBreakdown;
  // The document's key in the header's order 1 (series ignored by the kinds sought by number).
  std::function<Value(std::string_view series, double number)> key;
  std::function<void(const DocumentTables&)> update;
  bool invoice;  // a rectifying invoice (series "R") is updated twice
};

// Takes a series it does not use so that it fits the same key signature as the kinds sought by
// series and number.
Value byNumber(std::string_view, double number) { return Value(number); }

// The width comes as a function because the table of kinds is built once: it is asked again for
// each key, so a later change of the number width is followed.
std::function<Value(std::string_view, double)> bySeries(std::function<int()> width) {
  return [width](std::string_view series, double number) { return Value(seriesKey(series, number, width())); };
}

// Opens the kind's view, locks the tables the update writes, seeks and updates the document.
bool recalculate(const SingleKind& kind, std::string_view series, double number) {
  // The vector has its full size from the start because VIEWADD receives the address of each
  // element; growing it afterwards would leave those addresses dangling.
  std::vector<std::string> aliases(kind.tables.size());
  (void)frame::VIEWBEGIN();
  for (std::size_t i = 0; i < kind.tables.size(); ++i) (void)frame::VIEWADD(kind.tables[i], &aliases[i], {}, {}, false, true);
  const int view = frame::NOPENVIEW();
  if (view == 0) return false;
  for (const std::string& alias : aliases)
    if (dbf::WorkArea* area = dbf::areaOf(alias)) (void)area->setOrderNumber(1);

  DocumentTables t;
  // Hands out the aliases in the order of kind.tables. A supplier order has no breakdown, so its
  // rates are at index 2; a client quote has one, which moves them to index 3.
  std::size_t next = 0;
  t.header = aliases[next++];
  t.lines = aliases[next++];
  if (kind.hasBreakdown) t.breakdown = aliases[next++];
  t.vatRates = aliases[next++];
  t.articles = aliases[next++];
  t.party = aliases[next++];
  if (kind.invoice) {
    t.receipts = aliases[next++];
    t.receiptGroups = aliases[next++];
    // The supplier's view queues the rectified links before the credit notes; the client's after.
    const bool supplier = std::string_view(kind.tables[0]) == "FacProT";
    // The initialisers run left to right, so for an invoice first takes index 8 and second index
    // 9. For the client that makes FacRec the credit notes and FacRecD the rectified links.
    const std::string first = aliases[next++], second = aliases[next++];
    t.rectified = supplier ? first : second;
    t.creditNotes = supplier ? second : first;
  }

  // Shared tables: the header, its lines and its breakdown rows are written, so they are held for the
  // update; a document whose tables another user holds is left as it was.
  std::vector<dbf::WorkArea*> locked;
  // A single refusal ends the locking and skips the update, yet execution still goes through the
  // release below, so the locks already obtained are given back. A table without an open area is
  // passed over and does not count as a refusal.
  bool held = true;
  for (const std::string* alias : {&t.header, &t.lines, &t.breakdown}) {
    dbf::WorkArea* area = areaNamed(*alias);
    if (area == nullptr) continue;
    if (!area->fLock()) {
      held = false;
      break;
    }
    locked.push_back(area);
  }
  // The answer reflects the locks, not the search: a number that is not found leaves it true.
  bool done = held;
  if (held) {
    dbf::WorkArea* header = areaNamed(t.header);
    const Value key = kind.key(series, number);
    if (header->seek(key, false)) {
      kind.update(t);
      // The series is read from the header itself, not from the argument, and trimmed because the
      // field may be padded. The second seek puts the header on the document again before the
      // repeated update; it runs only for series "R".
      if (kind.invoice && base::allTrim(txt(header, "cSerie")) == "R" && header->seek(key, false)) kind.update(t);
    }
  }
  // Only the areas in locked are released, and this comes before RESTOREVIEW, while the view's
  // areas are still the current ones.
  for (dbf::WorkArea* area : locked) (void)area->unlock();
  (void)frame::RESTOREVIEW(view);
  return done;
}

// Turns codes 1 to 9 into indexes 0 to 8, so code 7 gives the client invoice at index 6. The code
// is not checked here: a caller passing any other value would read outside the array. The table is
// built on the first call and reused.
const SingleKind& kindOf(int code) {
  static const SingleKind kinds[] = {
      {{"PedProT", "PedProL", "Ivas", "Articulo", "Proveedo"}, false, byNumber, ACTUALIZARTOTALESPEDIDOPROVEEDOR, false},
      {{"AlbProT", "AlbProL", "Ivas", "Articulo", "Proveedo"}, false, byNumber, ACTUALIZARTOTALESALBARANPROVEEDOR, false},
      {{"FacProT", "FacProL", "FacProB", "Ivas", "Articulo", "Proveedo", "Recibos", "Agrupar", "FacRecDP", "FacRecP"},
       true, bySeries([] { return kSupplierInvoiceWidth; }),
       [](const DocumentTables& t) { ACTUALIZARTOTALESFACTURAPROVEEDOR(t, false); }, true},
      {{"PreCliT", "PreCliL", "PreCliB", "Ivas", "Articulo", "Clientes"}, true, byNumber,
       ACTUALIZARTOTALESPRESUPUESTOCLIENTE, false},
      {{"PedCliT", "PedCliL", "PedCliB", "Ivas", "Articulo", "Clientes"}, true, byNumber, ACTUALIZARTOTALESPEDIDOCLIENTE,
       false},
      {{"AlbCliT", "AlbCliL", "AlbCliB", "Ivas", "Articulo", "Clientes"}, true, byNumber, ACTUALIZARTOTALESALBARANCLIENTES,
       false},
      {{"FacCliT", "FacCliL", "FacCliB", "Ivas", "Articulo", "Clientes", "Recibos", "Agrupar", "FacRec", "FacRecD"}, true,
       bySeries([] { return frame::NLENNUMFACCLI(); }), ACTUALIZARTOTALESFACTURACLIENTES, true},
      {{"TicketT", "TicketL", "TicketB", "Ivas", "Articulo", "Clientes"}, true,
       bySeries([] { return frame::NLENNUMTICKETS(); }), ACTUALIZARTOTALESTICKET, false},
      {{"HTicketT", "HTicketL", "HTicketB", "Ivas", "Articulo", "Clientes"}, true,
       bySeries([] { return frame::NLENNUMTICKETS(); }), ACTUALIZARTOTALESTICKET, false},
  };
  return kinds[code - 1];
}

}  // namespace

// These named forms fix the code, which must match the position of the kind in kindOf. Those
// without a series pass an empty one, which byNumber ignores.
bool RECALCULARPEDIDOPROVEEDORPORNUMERO(double nNumero) { return recalculate(kindOf(1), {}, nNumero); }
bool RECALCULARALBARANPROVEEDORPORNUMERO(double nNumero) { return recalculate(kindOf(2), {}, nNumero); }
bool RECALCULARFACTURAPROVEEDORPORNUMERO(std::string_view cSerie, double nNumero) {
  return recalculate(kindOf(3), cSerie, nNumero);
}
bool RECALCULARPRESUPUESTOCLIENTEPORNUMERO(double nNumero) { return recalculate(kindOf(4), {}, nNumero); }
bool RECALCULARPEDIDOCLIENTEPORNUMERO(double nNumero) { return recalculate(kindOf(5), {}, nNumero); }
bool RECALCULARALBARANCLIENTEPORNUMERO(double nNumero) { return recalculate(kindOf(6), {}, nNumero); }
bool RECALCULARFACTURACLIENTEPORNUMERO(std::string_view cSerie, double nNumero) {
  return recalculate(kindOf(7), cSerie, nNumero);
}
bool RECALCULARTICKETPORNUMERO(std::string_view cSerie, double nNumero) { return recalculate(kindOf(8), cSerie, nNumero); }
bool RECALCULARHTICKETPORNUMERO(std::string_view cSerie, double nNumero) {
  return recalculate(kindOf(9), cSerie, nNumero);
}

bool RECALCULARDOCUMENTOPORNUMERO(std::string_view cTipo, std::string_view cSerie, double nNumero) {
  // The range test comes before the conversion to int, so the cast meets only values from 1 to 9.
  // The last comparison refuses fractions: " 7 " is accepted as 7, while "2.5" fails because 2.5
  // differs from 2, and "10" is out of range.
  const double code = base::val(base::allTrim(cTipo));
  if (code < 1 || code > 9 || code != static_cast<int>(code)) return false;
  return recalculate(kindOf(static_cast<int>(code)), cSerie, nNumero);
}

void registerSingleRecalculationFunctions() {
  // Missing or unsuitable arguments become an empty series and the number 0, and the operation
  // still runs with them.
  auto seriesOf = [](base::Args a) { return a.size() > 0 && a[0].isText() ? a[0].text() : std::string(); };
  auto numberOf = [](base::Args a, std::size_t i) { return a.size() > i ? a[i].numberOr(0) : 0.0; };
  base::registerFunction("RECALCULARDOCUMENTOPORNUMERO", base::Effects::WritesTables, [=](base::Args a) {
    const std::string kind = a.size() > 0 && a[0].isText() ? a[0].text() : std::string();
    const std::string series = a.size() > 1 && a[1].isText() ? a[1].text() : std::string();
    return Value(RECALCULARDOCUMENTOPORNUMERO(kind, series, numberOf(a, 2)));
  });
  // The operations sought by number alone take the number as their argument, alone or after an
  // ignored series.
  auto onlyNumberOf = [](base::Args a) {
    // Looks at the first two arguments and takes the first that is a number, so (125) and ("A",
    // 125) both give 125. A number passed as text is not recognised, and without any number the
    // search is for 0.
    for (std::size_t i = 0; i < a.size() && i < 2; ++i)
      if (a[i].isNumber()) return a[i].number();
    return 0.0;
  };
  using ByNumber = bool (*)(double);
  static const std::pair<const char*, ByNumber> numberOps[] = {
      {"RECALCULARPEDIDOPROVEEDORPORNUMERO", RECALCULARPEDIDOPROVEEDORPORNUMERO},
      {"RECALCULARALBARANPROVEEDORPORNUMERO", RECALCULARALBARANPROVEEDORPORNUMERO},
      {"RECALCULARPRESUPUESTOCLIENTEPORNUMERO", RECALCULARPRESUPUESTOCLIENTEPORNUMERO},
      {"RECALCULARPEDIDOCLIENTEPORNUMERO", RECALCULARPEDIDOCLIENTEPORNUMERO},
      {"RECALCULARALBARANCLIENTEPORNUMERO", RECALCULARALBARANCLIENTEPORNUMERO},
  };
  for (const auto& [name, op] : numberOps) {
    // The registered lambda holds its own copy of the function pointer, since it is called long
    // after this loop has ended.
    const ByNumber call = op;
    base::registerFunction(name, base::Effects::WritesTables, [call, onlyNumberOf](base::Args a) { return Value(call(onlyNumberOf(a))); });
  }
  using BySeries = bool (*)(std::string_view, double);
  static const std::pair<const char*, BySeries> seriesOps[] = {
      {"RECALCULARFACTURAPROVEEDORPORNUMERO", RECALCULARFACTURAPROVEEDORPORNUMERO},
      {"RECALCULARFACTURACLIENTEPORNUMERO", RECALCULARFACTURACLIENTEPORNUMERO},
      {"RECALCULARTICKETPORNUMERO", RECALCULARTICKETPORNUMERO},
      {"RECALCULARHTICKETPORNUMERO", RECALCULARHTICKETPORNUMERO},
  };
  for (const auto& [name, op] : seriesOps) {
    const BySeries call = op;
    // Here the positions are fixed: series first, number second. A call with the number alone
    // therefore searches with an empty series and number 0, unlike the operations sought by
    // number.
    base::registerFunction(name, base::Effects::WritesTables, [call, seriesOf, numberOf](base::Args a) { return Value(call(seriesOf(a), numberOf(a, 1))); });
  }
}

}  // namespace update
