// Difference figures of rectifying invoices (see rectifying_differences.h).
#include "update/documents/rectifying_differences.h"

#include <algorithm>
#include <vector>

#include "frame/document_routines.h"
#include "update/documents/document_fields_p.h"

namespace update {

using base::Value;
using namespace detail;

namespace {

// The supplier side uses this fixed number width both for the rectifying invoice's own key and for
// the names its links hold, so the two must change together.
constexpr int kSupplierWidth = 7;

// A zero rate with a gross amount still counts as a row in use, so a base at 0% is not taken for a
// blank row.
bool rowInUse(const VatRow& row) { return row.rate != 0 || row.gross != 0; }

// The invoice a link names: its first character is the series and its last `width` characters
// the number.
std::string linkedInvoiceKey(std::string_view named, int width) {
  // With width 7, "R12" becomes "R", five blanks and "12", and "A0012345678" keeps only its last
  // seven digits as "A2345678". The blanks make the result line up with the keys seriesKey builds,
  // which the header seek needs. An empty name gives an empty key, which the callers skip.
  const std::string text = base::trim(named);
  if (text.empty()) return {};
  std::string number = text.size() > 1 ? text.substr(1) : std::string();
  if (static_cast<int>(number.size()) > width) number = number.substr(number.size() - static_cast<std::size_t>(width));
  if (static_cast<int>(number.size()) < width) number.insert(0, static_cast<std::size_t>(width) - number.size(), ' ');
  return text.substr(0, 1) + number;
}

// Every invoice a link table names for the rectifying invoice `key`, in the link table's order.
std::vector<std::string> linkedInvoices(std::string_view linkAlias, int order, const std::string& key,
                                        std::string_view namedField, int width) {
  std::vector<std::string> named;
  dbf::WorkArea* link = areaNamed(linkAlias);
  if (link == nullptr || !link->setOrderNumber(order)) return named;
  (void)link->seek(Value(key), false);
  // The result of the seek is not tested because this condition covers it: after a miss the first
  // record read either is the end of the table or names another invoice. The loop stops at the
  // first different cFacRec, so it relies on an order that keeps the links of one invoice
  // together.
  for (; !link->eof() && base::trim(txt(link, "cFacRec")) == base::trim(key); (void)link->skip()) {
    named.push_back(linkedInvoiceKey(txt(link, namedField), width));
  }
  return named;
}

// Row k of `figures` takes row map[k] of `other` (row k when not aligning): per-row figures times
// rowSign, the VAT table's gross and net bases, fee and advance part times vatSign.
void combineRows(SavedInvoice& figures, const SavedInvoice& other, bool align, double rowSign, double vatSign) {
  // Indexes run from 1 to match the row numbers; entry 0 is unused, and the value 0 means that no
  // row of the other invoice goes into row k.
  std::array<int, 9> map{};
  if (align) {
    map = ASINCRONIZACIONIVAS(figures.vat, other.vat, 4);
  } else {
    for (int k = 1; k <= 4; ++k) map[static_cast<std::size_t>(k)] = k;
  }
  for (int k = 1; k <= 4; ++k) {
    const int j = map[static_cast<std::size_t>(k)];
    if (j == 0) continue;
    figures.net.at(k) += rowSign * other.net.at(j);
    figures.vatAmount.at(k) += rowSign * other.vatAmount.at(j);
    figures.surcharge.at(k) += rowSign * other.surcharge.at(j);
    VatRow& row = figures.vat.row(k);
    const VatRow& taken = other.vat.row(j);
    row.gross += vatSign * taken.gross;
    row.net += vatSign * taken.net;
    row.fee += vatSign * taken.fee;
    row.advance += vatSign * taken.advance;
  }
}

// Works in place on the eight 1-based slots, so subtracting several linked invoices one after
// another accumulates.
void subtractTotals(Totals& totals, const Totals& other) {
  for (int i = 1; i <= 8; ++i) totals.slot(i) -= other.slot(i);
}

// combineRows reaches rows 1 to 4 of these figures, so they have to exist before any linked
// invoice is combined. A VAT table that is already longer keeps its rows.
void prepare(SavedInvoice& figures) {
  figures.net.extend(4);
  figures.vatAmount.extend(4);
  figures.surcharge.extend(4);
  if (figures.vat.size() < 4) figures.vat.rows.resize(4);
}

}  // namespace

// Returns, for each row k of the computed table, the row j of the subtracted one that belongs to
// it. Rows are paired by rate first, then the unmatched ones fill blank computed rows in order.
// Computed rates 21, 10, blank, blank against 10, 4, 21, blank give 3, 1, 2, 0: the 4% row finds
// no partner and goes to blank row 3. An unmatched row with no blank row left gets no place in the
// map.
std::array<int, 9> ASINCRONIZACIONIVAS(const VatTable& computed, const VatTable& subtracted, int rows) {
  std::array<int, 9> map{};
  // The map has nine entries with entry 0 unused, hence the limit of 8; the table sizes keep row()
  // within both tables.
  rows = std::min({rows, 8, computed.size(), subtracted.size()});
  std::vector<int> unplaced;
  for (int j = 1; j <= rows; ++j) {
    const VatRow& sub = subtracted.row(j);
    if (!rowInUse(sub)) continue;
    int k = 1;
    while (k <= rows && computed.row(k).rate != sub.rate) ++k;
    // The search leaves k at rows + 1 when no computed row has this rate.
    if (k <= rows) {
      map[static_cast<std::size_t>(k)] = j;
    } else {
      unplaced.push_back(j);
    }
  }
  std::size_t next = 0;
  for (int k = 1; k <= rows && next < unplaced.size(); ++k) {
    const VatRow& row = computed.row(k);
    if (row.rate == 0 && row.gross == 0) map[static_cast<std::size_t>(k)] = unplaced[next++];
  }
  return map;
}

// ================================================================================================
// Client side
// ================================================================================================

void NTOTFACPORDIF_RECALCULAR(SavedInvoice& figures, ClientScalars& scalars, const ClientInvoiceTables& tables,
                              bool message, bool rowsFlag, bool includeCreditNotes, bool alignRows, bool valueFirst) {
  dbf::WorkArea* header = areaNamed(tables.header);
  if (header == nullptr) return;
  // The look-ups below move the header to other invoices and change orders. These guards put the
  // caller's records and orders back on every return, including the early one for ordinary
  // invoices.
  KeepStatus keepHeader(tables.header), keepLines(tables.lines), keepRectified(tables.rectified),
      keepCredit(tables.creditNotes), keepRows(tables.breakdown);
  // Series and number are read before any seek, while the header is still on the rectifying
  // invoice.
  const std::string series = txt(header, "cSerie");
  const double number = num(header, "nNumFac");
  const bool takesLines = flag(header, "lGetLinRec");
  (void)header->setOrderNumber(1);
  if (dbf::WorkArea* lines = areaNamed(tables.lines)) (void)lines->setOrderNumber(1);
  prepare(figures);
  if (valueFirst) {
    (void)NTOTFAC(figures, tables.header, tables.breakdown, message, rowsFlag, " 5");
    showValuationMessages({figures.message});
  }
  // The values are positional: gross, total, commission base, commission and special base must
  // stay in the order ClientScalars declares them.
  scalars = ClientScalars{num(header, "nTotBruto"), num(header, "nTotFac"), num(header, "nBaseCom"),
                          num(header, "nImpCom"), num(header, "nBaseEsp")};
  // Only an invoice of series R with lGetLinRec set has linked invoices subtracted; any other
  // keeps its own full figures as the result.
  if (base::allTrim(series) != "R" || !takesLines) return;

  const int width = frame::NLENNUMFACCLI();
  const std::string key = seriesKey(series, number, width);
  // Reads the saved figures of a linked invoice; false when it does not exist.
  auto readLinked = [&](const std::string& named, SavedInvoice& other, ClientScalars& otherScalars) {
    // A successful seek leaves the header on the linked invoice, so the field reads below give
    // that invoice's values. A name that finds nothing is passed over and changes no figure.
    if (named.empty() || !header->seek(Value(named), false)) return false;
    (void)NTOTFAC(other, tables.header, tables.breakdown, message, rowsFlag, " 5");
    showValuationMessages({other.message});
    otherScalars = ClientScalars{num(header, "nTotBruto"), num(header, "nTotFac"), num(header, "nBaseCom"),
                                 num(header, "nImpCom"), num(header, "nBaseEsp")};
    return true;
  };
  for (const std::string& named : linkedInvoices(tables.rectified, 2, key, "cFacOrigen", width)) {
    SavedInvoice other;
    ClientScalars o;
    if (!readLinked(named, other, o)) continue;
    // A rectifying invoice of 80 that replaces one of 100 ends with a total of -20; further linked
    // invoices are taken off the running result.
    scalars.gross -= o.gross;
    scalars.total -= o.total;
    scalars.commissionBase -= o.commissionBase;
    scalars.commission -= o.commission;
    scalars.specialBase -= o.specialBase;
    subtractTotals(figures.totals, other.totals);
    combineRows(figures, other, alignRows, -1, -1);
  }
  if (includeCreditNotes) {
    for (const std::string& named : linkedInvoices(tables.creditNotes, 3, key, "cAbono", width)) {
      SavedInvoice other;
      ClientScalars o;
      if (!readLinked(named, other, o)) continue;
      scalars.gross += o.gross;
      scalars.total += o.total;
      scalars.commissionBase += o.commissionBase;
      scalars.commission += o.commission;
      scalars.specialBase += o.specialBase;
      subtractTotals(figures.totals, other.totals);
      combineRows(figures, other, alignRows, -1, +1);
    }
  }
}

// With read set, no link table is walked and NTOTFAC alone fills the figures; otherwise they are
// worked out again from the linked invoices, leaving credit notes out.
void NTOTFACPORDIF(SavedInvoice& figures, ClientScalars& scalars, const ClientInvoiceTables& tables, bool message,
                   bool rowsFlag, bool read, bool alignRows) {
  dbf::WorkArea* header = areaNamed(tables.header);
  if (header == nullptr) return;
  if (read) {
    prepare(figures);
    (void)NTOTFAC(figures, tables.header, tables.breakdown, message, rowsFlag, " 5", true);
    showValuationMessages({figures.message});
  } else {
    NTOTFACPORDIF_RECALCULAR(figures, scalars, tables, message, rowsFlag, false, alignRows, true);
  }
  // The recalculation has put the header back on the rectifying invoice by now, so these fields
  // belong to it. They replace whatever scalars the recalculation returned.
  scalars = ClientScalars{num(header, "NTOTBRUTOD"), num(header, "NTOTFACD"), num(header, "NBASECOMD"),
                          num(header, "NIMPCOMD"), num(header, "NBASEESPD")};
}

// ================================================================================================
// Supplier side
// ================================================================================================

namespace {

// Reads the header's current record, from the ordinary fields or from their difference
// counterparts ending in D.
SupplierScalars supplierScalars(dbf::WorkArea* header, bool difference) {
  SupplierScalars s;
  s.gross = num(header, difference ? "NTOTBRUTOD" : "nTotBruto");
  s.total = num(header, difference ? "NTOTFACD" : "nTotFac");
  s.specialBase = num(header, difference ? "NBASEESPD" : "nBaseEsp");
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    // For i = 2 the names are NBASEBRU2D and nBaseBrut2. The difference name drops the T because a
    // DBF field name holds at most ten characters. A misspelt name would raise no error: num gives
    // 0 for a missing field.
    s.grossBases[static_cast<std::size_t>(i - 1)] = num(header, difference ? "NBASEBRU" + n + "D" : "nBaseBrut" + n);
    s.netBases[static_cast<std::size_t>(i - 1)] = num(header, difference ? "NBASE" + n + "D" : "nBase" + n);
  }
  return s;
}

// The header's three rate slots as rows {rate, net base} for the row map.
VatTable headerSlots(dbf::WorkArea* header) {
  // The net base goes into the gross member because rowInUse looks there; a slot at 0% with a base
  // is then still matched.
  VatTable slots(3);
  for (int i = 1; i <= 3; ++i) {
    slots.row(i).rate = num(header, "nIva" + std::to_string(i));
    slots.row(i).gross = num(header, "nBase" + std::to_string(i));
  }
  return slots;
}

}  // namespace

// Follows the same path as the client routine, but also carries the gross and net bases of the
// header's three rate slots, which need a row map of their own.
void NTOTFACPROPORDIF_RECALCULAR(SavedInvoice& figures, SupplierScalars& scalars, const SupplierInvoiceTables& tables,
                                 bool includeCreditNotes, bool alignRows, bool valueFirst) {
  dbf::WorkArea* header = areaNamed(tables.header);
  if (header == nullptr) return;
  KeepStatus keepHeader(tables.header), keepRectified(tables.rectified), keepCredit(tables.creditNotes);
  const std::string series = txt(header, "cSerie");
  const double number = num(header, "nNumFac");
  const bool takesLines = flag(header, "lGetLinRec");
  (void)header->setOrderNumber(1);
  prepare(figures);
  if (valueFirst) {
    (void)NTOTFACPROTABLA(tables.header, tables.vatRates, figures.totals, figures.vat, figures.net,
                          figures.vatAmount, figures.surcharge, false, false);
  }
  scalars = supplierScalars(header, false);
  // Taken before the first seek moves the header, since every linked invoice is matched against
  // the rectifying invoice's own slots.
  const VatTable ownSlots = headerSlots(header);
  if (base::allTrim(series) != "R" || !takesLines) return;

  const std::string key = seriesKey(series, number, kSupplierWidth);
  auto subtractLinked = [&](const std::string& named) {
    if (named.empty() || !header->seek(Value(named), false)) return;
    SavedInvoice other;
    prepare(other);
    (void)NTOTFACPROTABLA(tables.header, tables.vatRates, other.totals, other.vat, other.net, other.vatAmount,
                          other.surcharge, false, false);
    const SupplierScalars o = supplierScalars(header, false);
    scalars.gross -= o.gross;
    scalars.total -= o.total;
    scalars.specialBase -= o.specialBase;
    subtractTotals(figures.totals, other.totals);
    combineRows(figures, other, alignRows, -1, -1);
    if (alignRows) {
      // Own slots 21, 10, blank against linked slots 10, 21, blank give 2, 1, 0, so slot 1 loses
      // the linked invoice's second bases. The map counts from 1 and the base arrays from 0, hence
      // the - 1 in each index.
      const std::array<int, 9> map = ASINCRONIZACIONIVAS(ownSlots, headerSlots(header), 3);
      for (int i = 1; i <= 3; ++i) {
        const int j = map[static_cast<std::size_t>(i)];
        if (j == 0) continue;
        scalars.grossBases[static_cast<std::size_t>(i - 1)] -= o.grossBases[static_cast<std::size_t>(j - 1)];
        scalars.netBases[static_cast<std::size_t>(i - 1)] -= o.netBases[static_cast<std::size_t>(j - 1)];
      }
    }
  };
  for (const std::string& named : linkedInvoices(tables.rectified, 2, key, "cFacOrigen", kSupplierWidth)) {
    subtractLinked(named);
  }
  // Credit notes are subtracted here just like rectified invoices, whereas the client side
  // combines them with signs of their own.
  if (includeCreditNotes) {
    for (const std::string& named : linkedInvoices(tables.creditNotes, 3, key, "cAbono", kSupplierWidth)) {
      subtractLinked(named);
    }
  }
}

void NTOTFACPROPORDIF(SavedInvoice& figures, SupplierScalars& scalars, const SupplierInvoiceTables& tables, bool read,
                      bool rowsFlag, bool alignRows) {
  dbf::WorkArea* header = areaNamed(tables.header);
  if (header == nullptr) return;
  if (read) {
    prepare(figures);
    (void)NTOTFACPROTABLA(tables.header, tables.vatRates, figures.totals, figures.vat, figures.net,
                          figures.vatAmount, figures.surcharge, true, rowsFlag, tables.breakdown);
  } else {
    NTOTFACPROPORDIF_RECALCULAR(figures, scalars, tables, false, alignRows, true);
  }
  // As on the client side, the scalars come from the difference fields of the rectifying invoice
  // whichever way the figures were obtained.
  scalars = supplierScalars(header, true);
}

}  // namespace update
