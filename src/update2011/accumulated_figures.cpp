// Accumulated stock figures, invoiced delivery notes and client risk (accumulated_figures.h).
//
// Sections:
//   1. Tables held for one routine and keys of documents
//   2. Accumulated stock figures
//   3. Invoiced delivery notes
//   4. Client risk, with the update's own simpler totals of delivery notes and invoices
#include "update2011/accumulated_figures.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/masks.h"
#include "update/conversion/run_state.h"
#include "update/conversion/update_routines.h"
#include "update2011/conversion_support_p.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Value;
using namespace support;

// =====================================================================================================
// 1. Tables held for one routine and keys of documents
// =====================================================================================================

// The company's tables a routine works on, opened exclusively under their own names; all or nothing,
// as a view of the framework opens them.
class CompanyTables {
 public:
  CompanyTables(const std::string& company, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // A table another part of the run holds open under that alias is used as it is.
      if (dbf::WorkArea* open = dbf::areaOf(name)) {
        borrowed_.emplace(name, open->number());
        continue;
      }
      tables_.push_back(HeldTable::destination(company + name, name));
      if (!tables_.back().isOpen()) {
        ok_ = false;
        return;
      }
      held_.emplace(name, tables_.size() - 1);
    }
  }
  bool ok() const { return ok_; }
  dbf::WorkArea& operator[](const char* name) const {
    if (auto b = borrowed_.find(name); b != borrowed_.end()) return *dbf::areaAt(b->second);
    return tables_[held_.at(name)].area();
  }

 private:
  std::vector<HeldTable> tables_;
  std::map<std::string, std::size_t> held_;
  std::map<std::string, int> borrowed_;
  bool ok_ = true;
};

// Documents are matched by their fields, not through index keys, so the routines do not depend on
// the tags another step gave their tables. A record without a reference counts for no article.
std::string refKey(dbf::WorkArea& area, const char* name = "cRef") { return base::upper(base::trim(text(area, name))); }
std::string documentKey(dbf::WorkArea& area, const char* numberField, bool withSeries = true) {
  return (withSeries ? text(area, "cSerie") : std::string()) + base::str(number(area, numberField), 9);
}

// The visible records of a table in natural order.
void eachRecord(dbf::WorkArea& area, const std::function<void()>& each) {
  (void)dbf::selectArea(area.number());
  (void)area.setOrderNumber(0);
  forEachRecord(area, each);
}

// =====================================================================================================
// 2. Accumulated stock figures
// =====================================================================================================

struct Figures {
  double pendingReceipt = 0;  // nPendRec
  double pendingService = 0;  // nPendSer
  double entries = 0;         // nEntAcu
  double exits = 0;           // nSalAcu
};

class StockBook {
 public:
  StockBook(dbf::WorkArea& articles, dbf::WorkArea& kits) {
    eachRecord(articles, [&] {
      const std::string ref = refKey(articles);
      if (records_.count(ref) == 0) records_[ref] = {articles.recNo(), logical(articles, "lKit"), {}};
    });
    eachRecord(kits, [&] { components_[refKey(kits)].emplace_back(refKey(kits, "cRefComp"), number(kits, "nCantidad")); });
  }

  // The figure of an article that exists; nothing for a reference the articles do not hold (an
  // empty one among them).
  void add(const std::string& ref, double Figures::*figure, double quantity) {
    if (auto article = records_.find(ref); article != records_.end()) article->second.figures.*figure += quantity;
  }
  // Sales and pending service of a kit are counted on its components, by their quantity in the kit.
  void addThroughKit(const std::string& ref, double Figures::*figure, double quantity) {
    auto article = records_.find(ref);
    if (article == records_.end()) return;
    if (!article->second.kit) {
      article->second.figures.*figure += quantity;
      return;
    }
    if (auto parts = components_.find(ref); parts != components_.end()) {
      for (const auto& [component, perKit] : parts->second) add(component, figure, quantity * perKit);
    }
  }

  // Every article gets its four figures: 0 unless a document added to them.
  bool write(dbf::WorkArea& articles) const {
    bool ok = true;
    (void)dbf::selectArea(articles.number());
    (void)articles.setOrderNumber(0);
    for (articles.goTop(); !articles.eof(); articles.skip()) {
      Figures f;
      if (auto found = records_.find(refKey(articles)); found != records_.end() && found->second.recno == articles.recNo()) {
        f = found->second.figures;
      }
      ok = put(articles, "nPendRec", Value(f.pendingReceipt)) && put(articles, "nPendSer", Value(f.pendingService)) &&
           put(articles, "nEntAcu", Value(f.entries)) && put(articles, "nSalAcu", Value(f.exits)) && ok;
      LCAMBIAICO();
    }
    return ok;
  }

 private:
  struct Article {
    std::uint32_t recno = 0;  // the first article of a reference takes the figures
    bool kit = false;
    Figures figures;  // 0 unless a document added to them
  };
  std::map<std::string, Article> records_;
  std::map<std::string, std::vector<std::pair<std::string, double>>> components_;
};

// The numbers (series + number) of the invoice headers of type 1 that are not rectifying ones, with
// the sign their lines count with.
std::map<std::string, double> directInvoices(dbf::WorkArea& headers, bool creditNotesSubtract) {
  std::map<std::string, double> invoices;
  eachRecord(headers, [&] {
    const std::string series = base::upper(base::trim(text(headers, "cSerie")));
    if (number(headers, "nTipoFac") != 1 || series == "R") return;
    invoices[documentKey(headers, "nNumFac")] = creditNotesSubtract && series == "C" ? -1 : 1;
  });
  return invoices;
}

}  // namespace

bool accumulateStockFigures(const std::string& company) {
  CompanyTables t(company, {"Articulo", "PedProL", "PedCliL", "AlbProL", "CabProd", "Kits", "FacProT", "FacProL", "AlbCliL",
                            "FacCliT", "FacCliL", "HTicketL", "HistMovi"});
  if (!t.ok()) return false;
  StockBook book(t["Articulo"], t["Kits"]);

  dbf::WorkArea& supplierOrders = t["PedProL"];
  eachRecord(supplierOrders, [&] {
    const double pending = number(supplierOrders, "nCanPed") - number(supplierOrders, "nCanEnt");
    if (const std::string ref = refKey(supplierOrders); !ref.empty() && pending > 0) book.add(ref, &Figures::pendingReceipt, pending);
  });
  dbf::WorkArea& clientOrders = t["PedCliL"];
  eachRecord(clientOrders, [&] {
    const double pending = number(clientOrders, "nCanPed") - number(clientOrders, "nCanEnt");
    if (const std::string ref = refKey(clientOrders); !ref.empty() && pending > 0) {
      book.addThroughKit(ref, &Figures::pendingService, pending);
    }
  });
  dbf::WorkArea& receipts = t["AlbProL"];
  eachRecord(receipts, [&] {
    if (const std::string ref = refKey(receipts); !ref.empty()) book.add(ref, &Figures::entries, number(receipts, "nCanEnt"));
  });
  dbf::WorkArea& production = t["CabProd"];
  eachRecord(production, [&] {
    if (!logical(production, "lCerrada")) return;
    if (const std::string ref = refKey(production); !ref.empty()) book.add(ref, &Figures::entries, number(production, "nCantidad"));
  });
  const std::map<std::string, double> supplierInvoices = directInvoices(t["FacProT"], false);
  dbf::WorkArea& supplierLines = t["FacProL"];
  eachRecord(supplierLines, [&] {
    const std::string ref = refKey(supplierLines);
    if (!ref.empty() && supplierInvoices.count(documentKey(supplierLines, "nNumFac")) != 0) {
      book.add(ref, &Figures::entries, number(supplierLines, "nCanEnt"));
    }
  });
  dbf::WorkArea& movements = t["HistMovi"];
  eachRecord(movements, [&] {
    if (base::upper(base::allTrim(text(movements, "cMotivo"))) != "R") return;
    const std::string ref = refKey(movements, "cProducto");
    const std::string kind = base::upper(base::allTrim(text(movements, "cTipo")));
    const double quantity = number(movements, "nCantidad");
    if (logical(movements, "lValorada")) book.add(ref, &Figures::entries, kind == "E" ? quantity : -quantity);
    if (kind == "S" && logical(movements, "lMovAddEmp")) book.add(ref, &Figures::exits, quantity);
  });
  dbf::WorkArea& deliveries = t["AlbCliL"];
  eachRecord(deliveries, [&] {
    if (const std::string ref = refKey(deliveries); !ref.empty()) book.addThroughKit(ref, &Figures::exits, number(deliveries, "nCanEnt"));
  });
  const std::map<std::string, double> clientInvoices = directInvoices(t["FacCliT"], true);
  dbf::WorkArea& clientLines = t["FacCliL"];
  eachRecord(clientLines, [&] {
    const std::string ref = refKey(clientLines);
    if (ref.empty()) return;
    if (auto invoice = clientInvoices.find(documentKey(clientLines, "nNumFac")); invoice != clientInvoices.end()) {
      book.addThroughKit(ref, &Figures::exits, invoice->second * number(clientLines, "nCanEnt"));
    }
  });
  dbf::WorkArea& tickets = t["HTicketL"];
  eachRecord(tickets, [&] {
    if (const std::string ref = refKey(tickets); !ref.empty()) book.addThroughKit(ref, &Figures::exits, number(tickets, "nCant"));
  });
  return book.write(t["Articulo"]);
}

// =====================================================================================================
// 3. Invoiced delivery notes
// =====================================================================================================

bool markInvoicedDeliveryNotes(const std::string& company) {
  CompanyTables t(company, {"AlbCliT", "FacCliT", "FacCliL"});
  if (!t.ok()) return false;
  dbf::WorkArea& notes = t["AlbCliT"];
  std::map<double, std::vector<std::uint32_t>> noteRecords;
  eachRecord(notes, [&] { noteRecords[number(notes, "nNumAlb")].push_back(notes.recNo()); });

  // The invoice that took each delivery note, in the order the invoices are visited.
  std::vector<std::pair<double, std::string>> marks;
  std::map<std::string, std::string> severalNotes;  // invoices of type 3: key -> the text to write
  dbf::WorkArea& invoices = t["FacCliT"];
  eachRecord(invoices, [&] {
    const std::string invoice = text(invoices, "cSerie") + base::str(number(invoices, "nNumFac"), 9);
    const int kind = static_cast<int>(number(invoices, "nTipoFac"));
    if (kind == 2 && number(invoices, "nNumAlb") != 0) marks.emplace_back(number(invoices, "nNumAlb"), invoice);
    if (kind == 3) severalNotes[documentKey(invoices, "nNumFac")] = invoice;
  });
  dbf::WorkArea& lines = t["FacCliL"];
  eachRecord(lines, [&] {
    auto invoice = severalNotes.find(documentKey(lines, "nNumFac"));
    if (invoice != severalNotes.end() && logical(lines, "lControl") && number(lines, "nNumAlb") != 0) {
      marks.emplace_back(number(lines, "nNumAlb"), invoice->second);
    }
  });

  bool ok = true;
  (void)dbf::selectArea(notes.number());
  for (const auto& [note, invoice] : marks) {
    auto found = noteRecords.find(note);
    if (found == noteRecords.end()) continue;
    // The first delivery note of that number, as a seek on the number finds it.
    ok = notes.goTo(found->second.front()) && put(notes, "cFactura", Value(invoice)) && ok;
    LCAMBIAICO();
  }
  return ok;
}

// =====================================================================================================
// 4. Client risk
// =====================================================================================================

namespace {

double rnd(double x, int decimals) { return base::roundHalfAway(x, decimals); }

// A line valued as the simpler totals value it: quantity by price less the line discount.
double lineAmount(dbf::WorkArea& line, int decimals) {
  return rnd(number(line, "nCanEnt") * number(line, "nPreUnit") * (1 - number(line, "nDto") / 100), decimals);
}

// NTOTALB: the total of a delivery note from its lines.
double NTOTALB(dbf::WorkArea& header, const std::vector<std::uint32_t>& lineRecords, dbf::WorkArea& lines, int d) {
  double sum = 0;
  for (std::uint32_t recno : lineRecords) {
    if (lines.goTo(recno)) sum += lineAmount(lines, d);
  }
  return rnd(sum * (1 - number(header, "nDtoEsp") / 100) * (1 - number(header, "nDPP") / 100), d) + number(header, "nPortes");
}

// One row of the VAT breakdown of the simpler invoice total.
struct VatRow {
  double rate = 0;       // VAT rate
  double surcharge = 0;  // equivalence-surcharge rate of that VAT rate in Ivas
  double base = 0;
};

// The surcharge rate Ivas gives for a VAT rate (0 when no VAT type has that rate).
double surchargeOf(dbf::WorkArea* vatTypes, double rate) {
  if (vatTypes == nullptr) return 0;
  std::optional<double> found;
  (void)dbf::selectArea(vatTypes->number());
  (void)vatTypes->setOrderNumber(0);
  for (vatTypes->goTop(); !vatTypes->eof() && !found; vatTypes->skip()) {
    if (number(*vatTypes, "nPorcIva") == rate) found = number(*vatTypes, "nPorcReq");
  }
  return found.value_or(0);
}

// ACTIVAS: a line's amount into the breakdown of at most three rates, kept in ascending order of
// rate; an amount of a fourth rate is dropped.
void ACTIVAS(std::vector<VatRow>& rows, double rate, double amount, dbf::WorkArea* vatTypes) {
  auto row = std::find_if(rows.begin(), rows.end(), [&](const VatRow& r) { return r.rate == rate; });
  if (row == rows.end()) {
    if (rows.size() >= 3) return;
    row = rows.insert(std::upper_bound(rows.begin(), rows.end(), rate, [](double r, const VatRow& v) { return r < v.rate; }),
                      VatRow{rate, surchargeOf(vatTypes, rate), 0});
  }
  row->base += amount;
}

// NTOTFAC: the total of a client invoice from its lines, negated for credit notes (series "C").
double NTOTFAC(dbf::WorkArea& header, const std::vector<std::uint32_t>& lineRecords, dbf::WorkArea& lines,
               dbf::WorkArea* vatTypes, bool groupedWithholding, int d) {
  const double s = base::upper(base::trim(text(header, "cSerie"))) == "C" ? -1 : 1;
  std::vector<VatRow> rows;
  double disbursements = 0;
  for (std::uint32_t recno : lineRecords) {
    if (!lines.goTo(recno)) continue;
    const double amount = lineAmount(lines, d);
    if (logical(lines, "lSuplidos")) {
      disbursements += amount;
    } else {
      const double rate = number(lines, "nIva");
      ACTIVAS(rows, rate, amount, vatTypes);
    }
  }
  const double discounts = (1 - number(header, "nDtoEsp") / 100) * (1 - number(header, "nDPP") / 100);
  const double carriage = number(header, "nPortes");
  const double carriageRate = number(header, "nIvaPortes");
  const int vatKind = static_cast<int>(number(header, "nTipoIva"));
  const bool surcharge = logical(header, "lRecargo");
  double base = 0, vat = 0, surchargeTotal = 0;
  bool carriagePlaced = false;
  auto addRow = [&](double b, const VatRow& row) {
    base += b;
    if (vatKind == 1) {
      vat += rnd(b * row.rate / 100, d);
      if (surcharge) surchargeTotal += rnd(b * row.surcharge / 100, d);
    }
  };
  for (const VatRow& row : rows) {
    double b = s * rnd(row.base * discounts, d);
    if (row.rate == carriageRate && !carriagePlaced) {
      b += s * carriage;
      carriagePlaced = true;
    }
    addRow(b, row);
  }
  if (!carriagePlaced) addRow(s * carriage, VatRow{carriageRate, surcharge ? surchargeOf(vatTypes, carriageRate) : 0, 0});
  if (vatKind == 2) vat = rnd(base * number(header, "nPorcIva") / 100, d);
  double total = base + vat + surchargeTotal + disbursements;
  if (const double irpf = number(header, "nIrpf"); irpf != 0) total -= rnd(irpf * (groupedWithholding ? total : base) / 100, d);
  if (const double financial = number(header, "nRecFinanc"); financial != 0) {
    total += rnd((number(header, "nTRecFin") == 1 ? base : total) * financial / 100, d);
  }
  return total;
}

// The line records of each document, by series and number (or number alone).
std::map<std::string, std::vector<std::uint32_t>> linesByDocument(dbf::WorkArea& lines, const char* numberField, bool withSeries) {
  std::map<std::string, std::vector<std::uint32_t>> byDocument;
  eachRecord(lines, [&] { byDocument[documentKey(lines, numberField, withSeries)].push_back(lines.recNo()); });
  return byDocument;
}

struct Risk {
  std::uint32_t recno = 0;
  double reached = 0;  // nRiesgoAlc
  double unpaid = 0;   // nMorosos
};

}  // namespace

bool recomputeClientRisk(const std::string& company) {
  CompanyTables t(company, {"Clientes", "AlbCliT", "AlbCliL", "FacCliT", "FacCliL", "Ivas", "Divisas", "Recibos", "Claves"});
  if (!t.ok()) return false;
  dbf::WorkArea& claves = t["Claves"];
  (void)dbf::selectArea(claves.number());
  claves.goTop();
  // The risk is an amount of the company's currency, so it keeps that currency's decimals. The
  // settings' own nDecRes is no guide: the configuration step sets it to 0 for every origin, and
  // rounding to it would take the cents off every client's risk in a euro company (49.19 became 50).
  const std::string companyCurrency = base::allTrim(text(claves, "cCodDivEmp"));
  const int companyDecimals =
      companyCurrency.empty() ? static_cast<int>(number(claves, "nDecRes")) : frame::NDECRES(companyCurrency);
  const bool groupedWithholding = logical(claves, "lIrpfAgr");

  std::map<std::string, Risk> clients;
  dbf::WorkArea& clientes = t["Clientes"];
  eachRecord(clientes, [&] { clients.emplace(base::trim(text(clientes, "cCodCli")), Risk{clientes.recNo(), 0, 0}); });
  auto clientOf = [&](dbf::WorkArea& document) -> Risk* {
    auto found = clients.find(base::trim(text(document, "cCodCli")));
    return found == clients.end() ? nullptr : &found->second;
  };
  // An amount of a document (alias) in the company currency.
  auto inCompanyCurrency = [&](dbf::WorkArea& document, double amount) {
    return rnd(amount * documentFactor(document.alias()), companyDecimals);
  };

  dbf::WorkArea& notes = t["AlbCliT"];
  dbf::WorkArea& noteLines = t["AlbCliL"];
  const auto noteLinesOf = linesByDocument(noteLines, "nNumAlb", false);
  std::vector<std::uint32_t> notesInOrder;
  eachRecord(notes, [&] { notesInOrder.push_back(notes.recNo()); });
  for (std::uint32_t recno : notesInOrder) {
    (void)notes.goTo(recno);
    Risk* client = clientOf(notes);
    if (logical(notes, "lFacturado") || client == nullptr) continue;
    const auto lines = noteLinesOf.find(documentKey(notes, "nNumAlb", false));
    const int d = frame::NDECRES(base::allTrim(text(notes, "cCodDiv")));
    const double total = NTOTALB(notes, lines == noteLinesOf.end() ? std::vector<std::uint32_t>{} : lines->second, noteLines, d);
    (void)dbf::selectArea(notes.number());
    client->reached += inCompanyCurrency(notes, total);
  }

  if (!releaseFlag("LVERFONTS")) {
    dbf::WorkArea& invoices = t["FacCliT"];
    dbf::WorkArea& invoiceLines = t["FacCliL"];
    dbf::WorkArea& vatTypes = t["Ivas"];
    const auto invoiceLinesOf = linesByDocument(invoiceLines, "nNumFac", true);
    std::vector<std::uint32_t> creditNotes;
    eachRecord(invoices, [&] {
      if (base::upper(base::trim(text(invoices, "cSerie"))) == "C") creditNotes.push_back(invoices.recNo());
    });
    for (std::uint32_t recno : creditNotes) {
      (void)dbf::selectArea(invoices.number());
      (void)invoices.goTo(recno);
      Risk* client = clientOf(invoices);
      if (client == nullptr) continue;
      const auto lines = invoiceLinesOf.find(documentKey(invoices, "nNumFac"));
      const int d = frame::NDECRES(base::allTrim(text(invoices, "cCodDiv")));
      const double total = NTOTFAC(invoices, lines == invoiceLinesOf.end() ? std::vector<std::uint32_t>{} : lines->second,
                                   invoiceLines, &vatTypes, groupedWithholding, d);
      (void)dbf::selectArea(invoices.number());
      (void)invoices.goTo(recno);
      client->reached += inCompanyCurrency(invoices, total);
    }
  }

  dbf::WorkArea& receipts = t["Recibos"];
  eachRecord(receipts, [&] {
    const int state = static_cast<int>(number(receipts, "nEstado"));
    Risk* client = clientOf(receipts);
    if (state == 2 || client == nullptr) return;
    const double sign = base::upper(base::trim(text(receipts, "cSerie"))) == "C" ? -1 : 1;
    const double amount = inCompanyCurrency(receipts, sign * number(receipts, "nImporte"));
    client->reached += amount;
    if (state == 3) client->unpaid += amount;
  });

  bool ok = true;
  (void)dbf::selectArea(clientes.number());
  for (const auto& [code, risk] : clients) {
    ok = clientes.goTo(risk.recno) && put(clientes, "nRiesgoAlc", Value(risk.reached)) &&
         put(clientes, "nMorosos", Value(risk.unpaid)) && ok;
  }
  // Clients that share a code with an earlier one take 0, as every client does before the sums.
  eachRecord(clientes, [&] {
    auto found = clients.find(base::trim(text(clientes, "cCodCli")));
    if (found != clients.end() && found->second.recno != clientes.recNo()) {
      ok = put(clientes, "nRiesgoAlc", Value(0.0)) && put(clientes, "nMorosos", Value(0.0)) && ok;
    }
  });
  return ok;
}

}  // namespace update2011
