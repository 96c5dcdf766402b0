// Bulk recalculation of document totals (see totals.h).
//
// Sections: header and breakdown writes; the updates of one document; the walks; the bulk run and
// the communications-centre test; registration.
#include "update/documents/totals.h"

#include <functional>
#include <map>
#include <vector>

#include "base/error.h"
#include "base/registry.h"
#include "dbf/openerror.h"
#include "dbf/tablefiles.h"
#include "frame/document_routines.h"
#include "frame/locks.h"
#include "frame/netuse.h"
#include "frame/suite_files.h"
#include "os/process.h"
#include "os/share.h"
#include "update/conversion/table_conversion.h"
#include "update/documents/document_fields_p.h"
#include "update/documents/recalculation_dialog.h"
#include "update/documents/rectifying_differences.h"
#include "update/documents/saved_totals.h"
#include "update/documents/single_recalculation.h"
#include "update/documents/valuation.h"

namespace update {

using base::Value;
using namespace detail;

namespace {

constexpr int kSupplierWidth = 7;

// ================================================================================================
// Header and breakdown writes
// ================================================================================================

}  // namespace

// The first failure of a walk, as the run-time error the bulk run raises for it: the table it names
// and what went wrong there. genCode 0 while the walk goes well.
struct WalkFailure {
  int genCode = 0;
  std::string description;
  std::string table;
  std::string detail;
};

// One walk under way, handed down to the updates of its documents (DocumentTables::walk).
struct DocumentWalk {
  // Whether every write of the walk was stored. A field the table lacks is noted by the valuation and
  // passed over; a write the table refuses makes the walk a failure.
  bool writesStored = true;
  WalkFailure failure;
  // The tables a bulk run keeps open from one walk to the next, area numbers by table name; null
  // outside a bulk run.
  std::map<std::string, int>* keptTables = nullptr;

  void failed(int genCode, const char* description, std::string table, std::string detail) {
    if (failure.genCode == 0) failure = {genCode, description, std::move(table), std::move(detail)};
  }
};

namespace {

// A write of a document's update: one refused makes the walk the update is part of a failure (an
// update of one document by itself answers nothing).
void stored(const DocumentTables& t, bool ok, dbf::WorkArea* area) {
  if (t.walk == nullptr) return;
  t.walk->writesStored = t.walk->writesStored && ok;
  if (!ok && area != nullptr) t.walk->failed(base::EG_WRITE, "Write error", area->table().path(), area->table().lastFailure().message);
}

void put(const DocumentTables& t, const std::string& alias, std::string_view field, double value) {
  dbf::WorkArea* area = areaNamed(alias);
  if (area == nullptr) return;
  const int pos = area->fieldPos(field);
  if (pos == 0) {
    (void)storeLimited(*area, field, value);  // notes the field the table lacks
    return;
  }
  stored(t, storeLimited(*area, pos, value), area);
}

// Values the document on which the header stands, in computing mode.
DocumentValuation valueDocument(const DocumentTables& t, std::string_view kind) {
  DocumentValuation v({.header = t.header, .lines = t.lines, .articles = t.articles, .clients = t.party,
                       .vatRates = t.vatRates, .receipts = t.receipts, .receiptGroups = t.receiptGroups,
                       .kind = std::string(kind), .compute = true});
  CALCULARDOCUMENTOVALORADO(v);
  showValuationMessages(v.figures().messages);
  return v;
}

// Removes every breakdown row of the document.
void deleteRows(dbf::WorkArea* rows, const Value& key, const std::function<bool()>& belongs) {
  (void)rows->seek(key, false);
  for (; belongs(); (void)rows->skip()) {
    if (!rows->deleted()) storedOrFailed(rows->deleteRecord(), *rows);
  }
}

// Appends one locked breakdown row and lets `fill` write it; a row whose append fails is left out,
// and the walk is a failure.
void appendRow(const DocumentTables& t, dbf::WorkArea* rows, const std::function<void()>& fill) {
  KeepArea keep;
  if (!dbf::selectArea(rows->number()) || !frame::LNETRECADD()) {
    stored(t, false, rows);
    return;
  }
  fill();
  stored(t, rows->unlock(), rows);
}

// The key of a document in its breakdown table and lines, and the test that a row still has it.
struct BreakdownKey {
  Value key;
  std::function<bool()> belongs;
};

BreakdownKey invoiceKey(dbf::WorkArea* header, dbf::WorkArea* rows, int width, std::string_view numberField) {
  const std::string series = txt(header, "cSerie");
  const double number = num(header, numberField);
  const std::string field(numberField);
  return {Value(seriesKey(series, number, width)),
          [=] { return !rows->eof() && txt(rows, "cSerie") == series && num(rows, field) == number; }};
}

BreakdownKey numberKey(dbf::WorkArea* header, dbf::WorkArea* rows, std::string_view numberField) {
  const double number = num(header, numberField);
  const std::string field(numberField);
  return {Value(number), [=] { return !rows->eof() && num(rows, field) == number; }};
}

void markCalculated(const DocumentTables& t, dbf::WorkArea* header) {
  stored(t, header->fieldPut("lCalcula", Value(true)), header);
}

// ================================================================================================
// Client invoices
// ================================================================================================

// The difference figures of a client invoice: those of the invoices it rectifies taken out of a copy
// of its own, or, without the link tables, its own.
struct ClientDifference {
  SavedInvoice figures;
  ClientScalars scalars;
};

ClientDifference clientDifference(const DocumentTables& t, const ValuationFigures& v) {
  ClientDifference diff;
  diff.figures.totals = v.totals;
  diff.figures.vat = v.vat;
  diff.figures.net = v.rowNet;
  diff.figures.vatAmount = v.rowVat;
  diff.figures.surcharge = v.rowSurcharge;
  diff.scalars = ClientScalars{v.grossTotal, v.documentTotal, v.commissionBase, v.commission, v.specialBase};
  if (!t.rectified.empty() && !t.creditNotes.empty()) {
    const ClientInvoiceTables tables{t.header, t.lines, t.breakdown, t.vatRates, t.articles, t.rectified, t.creditNotes};
    NTOTFACPORDIF_RECALCULAR(diff.figures, diff.scalars, tables, true, true, true, true, false);
  }
  return diff;
}

}  // namespace

void ACTUALIZARTOTALESFACTURACLIENTES(const DocumentTables& t) {
  dbf::WorkArea* header = areaNamed(t.header);
  if (header == nullptr) return;
  KeepStatus keep(t.header);
  const DocumentValuation valuation = valueDocument(t, " 5");
  const ValuationFigures& v = valuation.figures();
  const double s = base::allTrim(txt(header, "cSerie")) == "C" ? -1 : 1;
  const Totals& tot = v.totals;
  put(t, t.header, "nTotBruto", v.grossTotal);
  put(t, t.header, "nTotNeto", s * tot.slot(1));
  put(t, t.header, "nTotFac", v.documentTotal);
  put(t, t.header, "nTotalIva", s * tot.slot(2));
  put(t, t.header, "nTotalRec", s * tot.slot(3));
  put(t, t.header, "nSuplidos", s * tot.slot(4));
  put(t, t.header, "nTotIrpf", s * tot.slot(5));
  put(t, t.header, "nTotRecFin", s * tot.slot(6));
  put(t, t.header, "nTotPV", s * tot.slot(7));
  put(t, t.header, "nTotAnti", s * tot.slot(8));
  put(t, t.header, "nBaseCom", v.commissionBase);
  put(t, t.header, "nImpCom", v.commission);
  put(t, t.header, "nBaseEsp", v.specialBase);

  const ClientDifference diff = clientDifference(t, v);
  const Totals& dt = diff.figures.totals;
  put(t, t.header, "NTOTBRUTOD", diff.scalars.gross);
  put(t, t.header, "NTOTNETOD", s * dt.slot(1));
  put(t, t.header, "NTOTFACD", diff.scalars.total);
  put(t, t.header, "NSUPLIDOSD", s * dt.slot(4));
  put(t, t.header, "NBASECOMD", diff.scalars.commissionBase);
  put(t, t.header, "NIMPCOMD", diff.scalars.commission);
  put(t, t.header, "NBASEESPD", diff.scalars.specialBase);
  put(t, t.header, "NTOTALIVAD", s * dt.slot(2));
  put(t, t.header, "NTOTALRECD", s * dt.slot(3));
  put(t, t.header, "NTOTIRPFD", s * dt.slot(5));
  put(t, t.header, "NTOTRECFID", s * dt.slot(6));
  put(t, t.header, "NTOTPVD", s * dt.slot(7));
  put(t, t.header, "NTOTANTID", s * dt.slot(8));

  if (dbf::WorkArea* rows = areaNamed(t.breakdown)) {
    const int d = documentDecimals(header);
    const bool surcharge = flag(header, "lRecargo");
    const std::string series = txt(header, "cSerie");
    const double number = num(header, "nNumFac");
    const BreakdownKey key = invoiceKey(header, rows, frame::NLENNUMFACCLI(), "nNumFac");
    deleteRows(rows, key.key, key.belongs);
    for (int i = 1; i <= v.vat.size() && i <= 4; ++i) {
      const VatRow& row = v.vat.row(i);
      if (v.rowNet.at(i) == 0 && row.rate == 0) continue;
      const VatRow& drow = diff.figures.vat.row(i);
      appendRow(t, rows, [&] {
        stored(t, rows->fieldPut("cSerie", Value(series)), rows);
        put(t, t.breakdown, "nNumFac", number);
        const double base = s * v.rowNet.at(i);
        put(t, t.breakdown, "nBase", base);
        put(t, t.breakdown, "nIva", row.rate);
        put(t, t.breakdown, "nImpIva", s * v.rowVat.at(i));
        if (surcharge) {
          put(t, t.breakdown, "nRec", row.surchargeRate);
          put(t, t.breakdown, "nImpRec", rnd(base * row.surchargeRate / 100, d));
        }
        put(t, t.breakdown, "nImpPV", row.fee);
        put(t, t.breakdown, "nAnticipo", row.advance);
        put(t, t.breakdown, "nBaseBruta", row.gross + row.fee);
        put(t, t.breakdown, "nBaseD", s * diff.figures.net.at(i));
        put(t, t.breakdown, "nImpIvaD", s * diff.figures.vatAmount.at(i));
        if (surcharge) put(t, t.breakdown, "nImpRecD", s * diff.figures.surcharge.at(i));
        put(t, t.breakdown, "nImpPVD", drow.fee);
        put(t, t.breakdown, "nAnticipoD", drow.advance);
        put(t, t.breakdown, "nBaseBrutD", drow.gross + drow.fee);
      });
    }
  }
  markCalculated(t, header);
}

// ================================================================================================
// Supplier invoices
// ================================================================================================

namespace {

// The gross bases of a supplier invoice whose header lacks them, from its lines and carriage. With
// `force` the net bases and rates are rebuilt too. The header is left locked for the caller.
void supplierGrossBases(const DocumentTables& t, dbf::WorkArea* header, bool force) {
  const int d = documentDecimals(header);
  const int mode = static_cast<int>(num(header, "nTipoIva"));
  VatTable table(4);
  if (dbf::WorkArea* lines = areaNamed(t.lines)) {
    const BreakdownKey key = invoiceKey(header, lines, kSupplierWidth, "nNumFac");
    (void)lines->seek(key.key, false);
    for (; key.belongs(); (void)lines->skip()) {
      if (flag(lines, "lSuplidos")) continue;
      const double amount =
          rnd(num(lines, "nCanEnt") * num(lines, "nPreUnit") * (1 - num(lines, "nDto") / 100) - num(lines, "nDtoLin"), d);
      const RatePlacement placed = ACTIVAS(num(lines, "nIva"), amount, table, t.vatRates, 0, mode == 4 ? 0 : mode,
                                           true, false, false, true);
      showValuationMessages({placed.message});
    }
  }
  {
    KeepArea keep;
    if (dbf::selectArea(header->number())) (void)frame::LNETRECLOCK();
  }
  const double carriage = num(header, "nPortes");
  const double carriageRate = mode == 3 ? 0 : num(header, "nIvaPortes");
  std::array<double, 3> carriageOf{};
  if (carriage != 0) {
    int r = 1;
    while (r <= 3 && table.row(r).rate != carriageRate) ++r;
    if (r > 3) {
      r = 1;
      while (r <= 3 && table.row(r).gross != 0) ++r;
    }
    if (r <= 3) carriageOf[static_cast<std::size_t>(r - 1)] = carriage;
  }
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    const double gross = table.row(i).gross, withCarriage = carriageOf[static_cast<std::size_t>(i - 1)];
    put(t, t.header, "nBaseBrut" + n, gross + withCarriage);
    if (force) {
      put(t, t.header, "nBase" + n,
          rnd(gross * (1 - num(header, "nDtoEsp") / 100) * (1 - num(header, "nDpp") / 100), d) + withCarriage);
      put(t, t.header, "nIva" + n,
          table.row(i).rate + (withCarriage != 0 && gross == 0 ? num(header, "nIvaPortes") : 0));
    }
  }
}

}  // namespace

void ACTUALIZARTOTALESFACTURAPROVEEDOR(const DocumentTables& t, bool force) {
  dbf::WorkArea* header = areaNamed(t.header);
  if (header == nullptr) return;
  KeepStatus keep(t.header);
  if (force || num(header, "nBaseBrut1") == 0) supplierGrossBases(t, header, force);
  const DocumentValuation valuation = valueDocument(t, "15");
  const ValuationFigures& v = valuation.figures();
  const Totals& tot = v.totals;
  put(t, t.header, "nTotBruto", v.grossTotal);
  put(t, t.header, "nTotNeto", tot.slot(1));
  put(t, t.header, "nTotFac", v.documentTotal);
  put(t, t.header, "nTotalIva", tot.slot(2));
  put(t, t.header, "nTotalRec", tot.slot(3));
  put(t, t.header, "nTotIrpf", tot.slot(5));
  put(t, t.header, "nTotRecFin", tot.slot(6));
  put(t, t.header, "nBaseEsp", v.specialBase);

  SavedInvoice diff;
  diff.totals = v.totals;
  diff.vat = v.vat;
  diff.net = v.rowNet;
  diff.vatAmount = v.rowVat;
  diff.surcharge = v.rowSurcharge;
  SupplierScalars scalars;
  scalars.gross = v.grossTotal;
  scalars.total = v.documentTotal;
  scalars.specialBase = v.specialBase;
  for (int i = 1; i <= 3; ++i) {
    scalars.grossBases[static_cast<std::size_t>(i - 1)] = num(header, "nBaseBrut" + std::to_string(i));
    scalars.netBases[static_cast<std::size_t>(i - 1)] = num(header, "nBase" + std::to_string(i));
  }
  if (!t.rectified.empty() && !t.creditNotes.empty()) {
    const SupplierInvoiceTables tables{t.header, t.rectified, t.creditNotes, t.vatRates, t.breakdown};
    NTOTFACPROPORDIF_RECALCULAR(diff, scalars, tables, true, true, false);
  }
  put(t, t.header, "NTOTBRUTOD", scalars.gross);
  put(t, t.header, "NTOTNETOD", diff.totals.slot(1));
  put(t, t.header, "NTOTFACD", scalars.total);
  put(t, t.header, "NBASEESPD", scalars.specialBase);
  put(t, t.header, "NTOTALIVAD", diff.totals.slot(2));
  put(t, t.header, "NTOTALRECD", diff.totals.slot(3));
  put(t, t.header, "NTOTIRPFD", diff.totals.slot(5));
  put(t, t.header, "NTOTRECFID", diff.totals.slot(6));
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    put(t, t.header, "NBASEBRU" + n + "D", scalars.grossBases[static_cast<std::size_t>(i - 1)]);
    put(t, t.header, "NBASE" + n + "D", scalars.netBases[static_cast<std::size_t>(i - 1)]);
  }

  if (dbf::WorkArea* rows = areaNamed(t.breakdown)) {
    const int d = documentDecimals(header);
    const bool surcharge = flag(header, "lRecargo") && num(header, "nTipoIva") == 1;
    const std::string series = txt(header, "cSerie");
    const double number = num(header, "nNumFac");
    const BreakdownKey key = invoiceKey(header, rows, kSupplierWidth, "nNumFac");
    deleteRows(rows, key.key, key.belongs);
    for (int i = 1; i <= 4; ++i) {
      const VatRow& row = v.vat.row(i);
      if (v.rowNet.at(i) == 0 && row.rate == 0) continue;
      appendRow(t, rows, [&] {
        stored(t, rows->fieldPut("cSerie", Value(series)), rows);
        put(t, t.breakdown, "nNumFac", number);
        put(t, t.breakdown, "nBase", v.rowNet.at(i));
        put(t, t.breakdown, "nIva", row.rate);
        put(t, t.breakdown, "nImpIva", v.rowVat.at(i));
        put(t, t.breakdown, "nRec", row.surchargeRate);
        if (surcharge) put(t, t.breakdown, "nImpRec", rnd(v.rowNet.at(i) * row.surchargeRate / 100, d));
        put(t, t.breakdown, "nBaseBruta", row.gross);
        put(t, t.breakdown, "NBASED", diff.net.at(i));
        put(t, t.breakdown, "NIMPIVAD", diff.vatAmount.at(i));
        if (surcharge) put(t, t.breakdown, "NIMPRECD", diff.surcharge.at(i));
        put(t, t.breakdown, "NBASEBRUTD", diff.vat.row(i).gross);
      });
    }
  }
  markCalculated(t, header);
  (void)header->unlock();
}

// ================================================================================================
// Quotes, orders and delivery notes of clients; tickets; supplier orders and delivery notes
// ================================================================================================

namespace {

void updateClientDocument(const DocumentTables& t, std::string_view kind, std::string_view totalField,
                          bool advances) {
  dbf::WorkArea* header = areaNamed(t.header);
  if (header == nullptr) return;
  KeepStatus keep(t.header);
  const DocumentValuation valuation = valueDocument(t, kind);
  const ValuationFigures& v = valuation.figures();
  const std::string numberField = CCAMPOPRINCIPALPORTIPO(kind);
  put(t, t.header, "nTotBruto", v.grossTotal);
  put(t, t.header, "nTotNeto", v.netTotal);
  put(t, t.header, totalField, v.goodsNetWithCarriage);
  put(t, t.header, "nTotFac", v.runningTotal);
  put(t, t.header, "nTotalIva", v.totals.slot(2));
  put(t, t.header, "nTotalRec", v.totals.slot(3));
  put(t, t.header, "nTotIrpf", v.totals.slot(5));
  put(t, t.header, "nBaseEsp", v.specialBase);
  if (advances) put(t, t.header, "nTotAnti", v.totals.slot(8));
  if (dbf::WorkArea* rows = areaNamed(t.breakdown)) {
    const int d = documentDecimals(header);
    const double number = num(header, numberField);
    const BreakdownKey key = numberKey(header, rows, numberField);
    deleteRows(rows, key.key, key.belongs);
    for (int i = 1; i <= 4; ++i) {
      const VatRow& row = v.vat.row(i);
      if (v.rowNet.at(i) == 0 && row.rate == 0) continue;
      appendRow(t, rows, [&] {
        put(t, t.breakdown, numberField, number);
        put(t, t.breakdown, "nBase", v.rowNet.at(i));
        put(t, t.breakdown, "nIva", row.rate);
        put(t, t.breakdown, "nImpIva", v.rowVat.at(i));
        if (v.surchargeApplies) {
          put(t, t.breakdown, "nRec", row.surchargeRate);
          put(t, t.breakdown, "nImpRec", num(rows, "nImpRec") + rnd(v.rowNet.at(i) * row.surchargeRate / 100, d));
        }
        put(t, t.breakdown, "nBaseBruta", row.gross);
      });
    }
  }
  markCalculated(t, header);
}

void updateSupplierDocument(const DocumentTables& t, std::string_view kind, std::string_view totalField) {
  dbf::WorkArea* header = areaNamed(t.header);
  if (header == nullptr) return;
  KeepStatus keep(t.header);
  const DocumentValuation valuation = valueDocument(t, kind);
  const ValuationFigures& v = valuation.figures();
  put(t, t.header, totalField, v.runningTotal);
  markCalculated(t, header);
}

}  // namespace

void ACTUALIZARTOTALESPRESUPUESTOCLIENTE(const DocumentTables& t) { updateClientDocument(t, "12", "nTotPre", false); }
void ACTUALIZARTOTALESPEDIDOCLIENTE(const DocumentTables& t) { updateClientDocument(t, " 3", "nTotPed", true); }
void ACTUALIZARTOTALESALBARANCLIENTES(const DocumentTables& t) { updateClientDocument(t, " 4", "nTotAlb", true); }
void ACTUALIZARTOTALESPEDIDOPROVEEDOR(const DocumentTables& t) { updateSupplierDocument(t, " 1", "nTotPed"); }
void ACTUALIZARTOTALESALBARANPROVEEDOR(const DocumentTables& t) { updateSupplierDocument(t, " 2", "nTotAlb"); }

void ACTUALIZARTOTALESTICKET(const DocumentTables& t) {
  dbf::WorkArea* header = areaNamed(t.header);
  if (header == nullptr) return;
  KeepStatus keep(t.header);
  const DocumentValuation valuation = valueDocument(t, "13");
  const ValuationFigures& v = valuation.figures();
  put(t, t.header, "nTotBruto", v.grossTotal);
  put(t, t.header, "nTotNeto", v.netTotal);
  put(t, t.header, "nTotalIva", v.totals.slot(2));
  put(t, t.header, "nBaseCom", v.commissionBase);
  put(t, t.header, "nImpCom", v.commission);
  put(t, t.header, "nBaseEsp", v.specialBase);
  if (dbf::WorkArea* rows = areaNamed(t.breakdown)) {
    const std::string series = txt(header, "cSerie");
    const double number = num(header, "nNumTicket");
    const BreakdownKey key = invoiceKey(header, rows, frame::NLENNUMTICKETS(), "nNumTicket");
    deleteRows(rows, key.key, key.belongs);
    for (int i = 1; i <= 6; ++i) {
      const VatRow& row = v.vat.row(i);
      if (v.ticketNet.at(i) == 0 && row.rate == 0) continue;
      appendRow(t, rows, [&] {
        stored(t, rows->fieldPut("cSerie", Value(series)), rows);
        put(t, t.breakdown, "nNumTicket", number);
        put(t, t.breakdown, "nBase", v.ticketNet.at(i));
        put(t, t.breakdown, "nIva", row.rate);
        put(t, t.breakdown, "nImpIva", v.ticketVat.at(i));
        put(t, t.breakdown, "nBaseBruta", row.gross);
      });
    }
  }
  markCalculated(t, header);
}

// ================================================================================================
// The walks
// ================================================================================================

namespace {

enum class WalkKind { SupplierOrders, SupplierNotes, SupplierInvoices, Quotes, ClientOrders, ClientNotes, ClientInvoices, Tickets, ClosedTickets };

struct WalkDefinition {
  const char* meterText;
  const char* header;
  int pendingTag;  // the header's lCalcula tag
  const char* lines;
  const char* breakdown;  // "" for the supplier walks without one
  const char* party;
  bool invoices;   // receipts, groups and links too
  bool supplier;
};

const WalkDefinition& definitionOf(WalkKind kind) {
  static const WalkDefinition definitions[] = {
      {"Pedidos de Proveedores", "PedProT", 3, "PedProL", "", "Proveedo", false, true},
      {"Albaranes de Proveedores", "AlbProT", 4, "AlbProL", "", "Proveedo", false, true},
      {"Facturas de Proveedores", "FacProT", 6, "FacProL", "FacProB", "Proveedo", true, true},
      {"Presupuestos de Clientes", "PreCliT", 5, "PreCliL", "PreCliB", "Clientes", false, false},
      {"Pedidos de Clientes", "PedCliT", 4, "PedCliL", "PedCliB", "Clientes", false, false},
      {"Albaranes de Clientes", "AlbCliT", 4, "AlbCliL", "AlbCliB", "Clientes", false, false},
      {"Facturas de Clientes", "FacCliT", 10, "FacCliL", "FacCliB", "Clientes", true, false},
      {"Tickets Abiertos", "TicketT", 3, "TicketL", "TicketB", "Clientes", false, false},
      {"Tickets Cerrados", "HTicketT", 7, "HTicketL", "HTicketB", "Clientes", false, false},
  };
  return definitions[static_cast<int>(kind)];
}

DocumentTables tablesOf(const WalkDefinition& w) {
  DocumentTables t;
  t.header = w.header;
  t.lines = w.lines;
  t.breakdown = w.breakdown;
  t.vatRates = "Ivas";
  t.articles = "Articulo";
  t.party = w.party;
  if (w.invoices) {
    t.receipts = "Recibos";
    t.receiptGroups = "Agrupar";
    t.rectified = w.supplier ? "FacRecDP" : "FacRecD";
    t.creditNotes = w.supplier ? "FacRecP" : "FacRec";
  }
  return t;
}

void updateOf(WalkKind kind, const DocumentTables& t) {
  switch (kind) {
    case WalkKind::SupplierOrders: ACTUALIZARTOTALESPEDIDOPROVEEDOR(t); break;
    case WalkKind::SupplierNotes: ACTUALIZARTOTALESALBARANPROVEEDOR(t); break;
    case WalkKind::SupplierInvoices: ACTUALIZARTOTALESFACTURAPROVEEDOR(t, false); break;
    case WalkKind::Quotes: ACTUALIZARTOTALESPRESUPUESTOCLIENTE(t); break;
    case WalkKind::ClientOrders: ACTUALIZARTOTALESPEDIDOCLIENTE(t); break;
    case WalkKind::ClientNotes: ACTUALIZARTOTALESALBARANCLIENTES(t); break;
    case WalkKind::ClientInvoices: ACTUALIZARTOTALESFACTURACLIENTES(t); break;
    case WalkKind::Tickets:
    case WalkKind::ClosedTickets: ACTUALIZARTOTALESTICKET(t); break;
  }
}

// The breakdown key of the current header (the same key finds its lines).
BreakdownKey documentKey(const WalkDefinition& w, dbf::WorkArea* header, dbf::WorkArea* rows) {
  const std::string_view name = w.header;
  if (name == "FacProT") return invoiceKey(header, rows, kSupplierWidth, "nNumFac");
  if (name == "FacCliT") return invoiceKey(header, rows, frame::NLENNUMFACCLI(), "nNumFac");
  if (name == "TicketT" || name == "HTicketT") return invoiceKey(header, rows, frame::NLENNUMTICKETS(), "nNumTicket");
  if (name == "PreCliT") return numberKey(header, rows, "nNumPre");
  if (name == "PedCliT") return numberKey(header, rows, "nNumPed");
  return numberKey(header, rows, "nNumAlb");
}

// The tables every walk reads besides its documents (rates, articles, the party, receipts and the
// rectifying links), kept open from one walk to the next while a bulk run lasts
// (RECALCULARDOCUMENTOS), which would otherwise open them again for each of its nine walks: area
// numbers by table name, closed at the run's end, whichever way it ends.
class KeptTables {
 public:
  KeptTables() = default;
  ~KeptTables() {
    for (const auto& [name, number] : tables_) (void)dbf::closeArea(number);
  }
  KeptTables(const KeptTables&) = delete;
  KeptTables& operator=(const KeptTables&) = delete;
  std::map<std::string, int>* tables() { return &tables_; }

 private:
  std::map<std::string, int> tables_;
};

// Opens the walk's tables exclusively, every one in order 1 at its top; closes them on destruction,
// except those a bulk run keeps, which an earlier walk may have opened already.
class WalkTables {
 public:
  explicit WalkTables(DocumentWalk& walk) : walk_(walk) {}
  bool open(std::string_view folder, const WalkDefinition& w) {
    std::map<std::string, int>* const kept = walk_.keptTables;
    std::vector<std::string> names{w.header, w.lines};
    if (*w.breakdown != '\0') names.emplace_back(w.breakdown);
    for (const char* other : {"Ivas", "Articulo"}) names.emplace_back(other);
    names.emplace_back(w.party);
    if (w.invoices) {
      for (const char* other : {"Recibos", "Agrupar"}) names.emplace_back(other);
      if (w.supplier) {
        names.emplace_back("FacRecDP");
        names.emplace_back("FacRecP");
      } else {
        names.emplace_back("FacRec");
        names.emplace_back("FacRecD");
      }
    }
    for (const std::string& name : names) {
      const bool shared = name != w.header && name != w.lines && name != w.breakdown;
      if (shared && kept != nullptr) {
        auto open = kept->find(name);
        if (open != kept->end() && dbf::selectArea(open->second)) {
          // As a new open leaves it: in order 1, on its first record.
          dbf::WorkArea& area = *dbf::currentArea();
          (void)area.setOrderNumber(1);
          (void)area.goTop();
          walked_.push_back(open->second);
          problemsAtOpen_.push_back(area.table().problems().size());
          continue;
        }
      }
      const std::string path = std::string(folder) + name;
      if (!frame::LNETUSE(path, true, 1, name)) {
        walk_.failed(base::EG_OPEN, "Open error", dbf::tableFilePath(path), dbf::lastOpenError().message);
        return false;
      }
      if (shared && kept != nullptr) (*kept)[name] = dbf::currentAreaNumber();
      else areas_.push_back(dbf::currentAreaNumber());
      walked_.push_back(dbf::currentAreaNumber());
      dbf::WorkArea& area = *dbf::currentArea();
      // A table whose index is missing or damaged opens without its orders: the walk's seeks in the
      // document tables would find nothing, and the update would value documents without their lines.
      const bool seeked = name == w.header || name == w.lines || name == w.breakdown;
      if ((seeked || area.table().hasProductionIndex()) && area.orderCount() == 0) {
        walk_.failed(base::EG_CORRUPTION, "Corruption detected", area.table().path(),
                   area.table().problems().empty() ? "the table opens without its index orders"
                                                   : area.table().problems().back());
        return false;
      }
      (void)area.setOrderNumber(1);
      problemsAtOpen_.push_back(area.table().problems().size());
    }
    return true;
  }
  // Damage met during the walk (a record or index page that cannot be read ends a walk as its end
  // would): the first table where some was found is the walk's failure.
  bool noNewProblems() const {
    for (std::size_t i = 0; i < walked_.size() && i < problemsAtOpen_.size(); ++i) {
      const dbf::Table& table = dbf::areaAt(walked_[i])->table();
      if (table.problems().size() > problemsAtOpen_[i]) {
        walk_.failed(base::EG_READ, "Read error", table.path(), table.problems()[problemsAtOpen_[i]]);
        return false;
      }
    }
    return true;
  }
  ~WalkTables() {
    for (int number : areas_) (void)dbf::closeArea(number);
  }

 private:
  DocumentWalk& walk_;
  std::vector<int> areas_;                   // the areas this walk opened and closes
  std::vector<int> walked_;                  // every area of the walk, kept ones too
  std::vector<std::size_t> problemsAtOpen_;  // problems() of each table of walked_ once it was open
};

// One walk; `walk` says how it went, its kept tables those of the bulk run it is part of.
bool runWalk(std::string_view folder, WalkKind kind, RecalculationMeter& meter, bool pendingOnly, DocumentWalk& walk) {
  const WalkDefinition& w = definitionOf(kind);
  DocumentTables t = tablesOf(w);
  t.walk = &walk;
  const DocumentTotalsFlags& flags = documentTotalsFlags();
  WalkTables tables(walk);
  if (!tables.open(folder, w)) return false;
  dbf::WorkArea* header = areaNamed(w.header);
  dbf::WorkArea* rows = areaNamed(w.breakdown);
  if (pendingOnly && !header->setOrderNumber(w.pendingTag)) {
    walk.failed(base::EG_CORRUPTION, "Corruption detected", header->table().path(),
               "the table has no order " + std::to_string(w.pendingTag) + " (documents to calculate)");
    return false;
  }
  const double total = header->lastRec();
  double done = 0;
  meter.setTotal(total);
  meter.setValue(0);
  os::runPendingEvents();

  const int width = w.supplier ? kSupplierWidth : frame::NLENNUMFACCLI();
  std::vector<std::string> rectifying;
  (void)header->goTop();
  if (pendingOnly && !header->eof() && !flag(header, "lCalcula")) meter.show();
  while (!header->eof() && (!pendingOnly || !flag(header, "lCalcula"))) {
    bool update = rows == nullptr || flags.full || !flag(header, "lCalcula");
    if (!update && flags.missingRows) {
      const BreakdownKey key = documentKey(w, header, rows);
      update = !(rows->seek(key.key, false) && key.belongs());
    }
    if (update) {
      updateOf(kind, t);
      if (w.invoices && !flags.full && base::allTrim(txt(header, "cSerie")) == "R") {
        rectifying.push_back(seriesKey(txt(header, "cSerie"), num(header, "nNumFac"), width));
      }
    }
    meter.setValue(++done);
    os::runPendingEventsPaced();
    if (pendingOnly) {
      // A document that could not be marked calculated would be found first again for ever.
      if (!flag(header, "lCalcula")) break;
      (void)header->goTop();
    } else {
      (void)header->skip();
    }
  }
  meter.setValue(total + 1);

  if (w.invoices) {
    // Rectifying invoices once more: their difference figures read the saved figures of the invoices
    // they rectify, which are final only now.
    meter.setText(w.supplier ? "Facturas Rectificativas de Proveedores" : "Facturas Rectificativas de Clientes");
    done = 0;
    meter.setValue(0);
    os::runPendingEvents();
    (void)header->setOrderNumber(1);
    if (flags.full) {
      (void)header->seek(Value("R"), false);
      for (; !header->eof() && base::allTrim(txt(header, "cSerie")) == "R"; (void)header->skip()) {
        updateOf(kind, t);
        meter.setValue(++done);
        os::runPendingEventsPaced();
      }
    } else {
      for (const std::string& key : rectifying) {
        if (header->seek(Value(key), false)) updateOf(kind, t);
        meter.setValue(++done);
        os::runPendingEventsPaced();
      }
      if (pendingOnly) (void)header->setOrderNumber(w.pendingTag);
    }
    meter.setValue(total + 1);
    os::runPendingEvents();  // the walk's records were shown at a pace: its end is shown at once
  }
  // The last document's writes reach the files here: a refusal is the walk's failure.
  stored(t, header->commit(), header);
  if (rows != nullptr) stored(t, rows->commit(), rows);
  return tables.noNewProblems() && walk.writesStored;
}

bool runWalk(std::string_view folder, WalkKind kind, RecalculationMeter& meter, bool pendingOnly) {
  DocumentWalk walk;
  return runWalk(folder, kind, meter, pendingOnly, walk);
}

}  // namespace

bool RECALCULARPEDIDOSPROVEEDORES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::SupplierOrders, meter, pendingOnly);
}
bool RECALCULARALBARANESPROVEEDORES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::SupplierNotes, meter, pendingOnly);
}
bool RECALCULARFACTURASPROVEEDORES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::SupplierInvoices, meter, pendingOnly);
}
bool RECALCULARPRESUPUESTOSCLIENTES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::Quotes, meter, pendingOnly);
}
bool RECALCULARPEDIDOSCLIENTES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::ClientOrders, meter, pendingOnly);
}
bool RECALCULARALBARANESCLIENTES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::ClientNotes, meter, pendingOnly);
}
bool RECALCULARFACTURASCLIENTES(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::ClientInvoices, meter, pendingOnly);
}
bool RECALCULARTICKET(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::Tickets, meter, pendingOnly);
}
bool RECALCULARHTICKET(std::string_view folder, RecalculationMeter& meter, bool pendingOnly) {
  return runWalk(folder, WalkKind::ClosedTickets, meter, pendingOnly);
}

// ================================================================================================
// The bulk run and the communications-centre test
// ================================================================================================

std::string GETPATHQZPG() { return frame::CQZPGPATH(); }
std::string GETPATHCONFIGMAIL() { return GETPATHQZPG() + "mailConf.ini"; }
std::string GETPATHCONFIGSUITE() { return GETPATHQZPG() + "suiteConf.ini"; }

bool ISCOMUNICACENTRALINSTALLED() {
  const std::string folder = GETPATHQZPG();
  if (folder.empty()) return false;
  std::optional<os::OpenFile> file =
      os::OpenFile::open(folder + "ICONOS_P.INI", os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return false;
  std::string text;
  std::string piece(65535, '\0');
  for (std::int64_t offset = 0;;) {
    const std::optional<std::size_t> read = file->readAt(offset, piece.data(), piece.size());
    if (!read || *read == 0) break;
    text.append(piece.data(), *read);
    offset += static_cast<std::int64_t>(*read);
  }
  (void)file->close();
  return base::upper(text).find("QZCENTRO.EXE") != std::string::npos;
}

void RECALCULARDOCUMENTOS(std::string_view folder, RecalculationMeter& meter, bool full) {
  DocumentTotalsFlags& flags = documentTotalsFlags();
  // The flags go back whichever way the run ends, a failed walk included.
  struct FlagsBack {
    DocumentTotalsFlags& flags;
    ~FlagsBack() {
      flags.quiet = false;
      flags.full = true;
    }
  } back{flags};
  flags.quiet = true;
  flags.missingRows = ISCOMUNICACENTRALINSTALLED();
  flags.full = full;
  const bool withRowsPending = !flags.full && !flags.missingRows;
  if (!withRowsPending) meter.show();
  KeptTables kept;
  // After the kept tables: the memo's answers come from tables those keep open.
  const LookUpMemoScope lookUps;
  // The nine walks in the order of their routines (RECALCULARPEDIDOSPROVEEDORES ...).
  static constexpr WalkKind walks[] = {WalkKind::SupplierOrders, WalkKind::SupplierNotes, WalkKind::SupplierInvoices,
                                       WalkKind::Quotes,         WalkKind::ClientOrders,  WalkKind::ClientNotes,
                                       WalkKind::ClientInvoices, WalkKind::Tickets,     WalkKind::ClosedTickets};
  for (const WalkKind kind : walks) {
    const bool noBreakdown = kind == WalkKind::SupplierOrders || kind == WalkKind::SupplierNotes;
    meter.setText(definitionOf(kind).meterText);
    DocumentWalk walk;
    walk.keptTables = kept.tables();
    // A walk that failed leaves documents with the totals of before: the run cannot be called done.
    if (!runWalk(folder, kind, meter, noBreakdown ? !flags.full : withRowsPending, walk)) {
      WalkFailure failure = walk.failure;
      if (failure.genCode == 0) {
        failure = {base::EG_WRITE, "Write error", std::string(folder) + definitionOf(kind).header,
                   "a document of the table could not be updated"};
      }
      conversionFailed(failure.genCode, failure.description, failure.table, failure.detail);
    }
  }
}

// ================================================================================================
// Registration
// ================================================================================================

void registerDocumentTotalsFunctions() {
  registerValuationFunctions();
  // Called by name with the company folder, the bulk run shows on the waiting dialog: the one of the
  // recalculation under way, else its own for the time of the run (hidden while a pending-only run
  // finds nothing to show).
  base::registerFunction("RECALCULARDOCUMENTOS", base::Effects::WritesTables, [](base::Args a) {
    const std::string folder = !a.empty() && a[0].isText() ? a[0].text() : std::string();
    const bool full = a.size() < 3 || !a[2].isLogical() || a[2].logical();
    if (folder.empty()) return Value();
    if (RecalculationDialog* open = currentRecalculationDialog()) {
      RECALCULARDOCUMENTOS(folder, *open, full);
    } else {
      RecalculationDialog dialog;
      RECALCULARDOCUMENTOS(folder, dialog, full);
      dialog.end();
    }
    return Value();
  });
  base::registerFunction("ISCOMUNICACENTRALINSTALLED", base::Effects::None, [](base::Args) { return Value(ISCOMUNICACENTRALINSTALLED()); });
  base::registerFunction("GETPATHQZPG", base::Effects::None, [](base::Args) { return Value(GETPATHQZPG()); });
  base::registerFunction("GETPATHCONFIGMAIL", base::Effects::None, [](base::Args) { return Value(GETPATHCONFIGMAIL()); });
  base::registerFunction("GETPATHCONFIGSUITE", base::Effects::None, [](base::Args) { return Value(GETPATHCONFIGSUITE()); });
  registerSavedTotalsFunctions();
  registerSingleRecalculationFunctions();
  registerRecalculationDialogFunctions();
}

}  // namespace update
