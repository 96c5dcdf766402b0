// Readers of saved header totals (see saved_totals.h).
#include "update/documents/saved_totals.h"

#include <array>
#include <string>

#include "base/registry.h"
#include "base/value.h"
#include "update/documents/document_fields_p.h"

namespace update {

using base::Value;
using namespace detail;

namespace {

// Reads figures that an earlier valuation left in a document header and hands them to C++ callers
// and, by name, to scripts. The client readers share one helper that returns the named total and,
// on request, the gross and advances; the supplier order and delivery note read a field directly,
// and the supplier invoice goes through NTOTFACPROTABLA. The registered wrappers turn positional
// script arguments into typed values and write results back into the arguments. The readers work
// on the record where the header stands, so the caller must position it first.
double clientDocumentTotal(std::string_view headerAlias, std::string_view totalField, SavedHeaderFigures* out) {
  dbf::WorkArea* header = areaNamed(headerAlias);
  // With no open header, out is left untouched; the registered wrappers pass a fresh structure, so
  // their callers then get zeros and false.
  if (header == nullptr) return 0;
  if (out != nullptr) {
    out->gross = num(header, "nTotBruto");
    out->advances = num(header, "nTotAnti");
    out->hasAdvances = out->advances != 0;
  }
  return num(header, totalField);
}

}  // namespace

double NTOTPRE(std::string_view headerAlias, SavedHeaderFigures* out) {
  return clientDocumentTotal(headerAlias, "nTotPre", out);
}
double NTOTPED(std::string_view headerAlias, SavedHeaderFigures* out) {
  return clientDocumentTotal(headerAlias, "nTotPed", out);
}
double NTOTALB(std::string_view headerAlias, SavedHeaderFigures* out) {
  return clientDocumentTotal(headerAlias, "nTotAlb", out);
}

double NTOTPEDPRO(std::string_view headerAlias) { return num(areaNamed(headerAlias), "nTotPed"); }

// With nTotAlb 121 and nPortes 10 the result is 111 when withoutCarriage is set, otherwise 121.
double NTOTALBPRO(std::string_view headerAlias, bool withoutCarriage) {
  dbf::WorkArea* header = areaNamed(headerAlias);
  return num(header, "nTotAlb") - (withoutCarriage ? num(header, "nPortes") : 0);
}

// The three row tables are scratch space that NTOTFACPROTABLA needs and are dropped here; the
// caller keeps totals and vat.
double NTOTFACPRO(Totals& totals, std::string_view headerAlias, std::string_view vatRatesAlias, VatTable& vat) {
  RowFigures net(4), vatAmount(4), surcharge(4);
  return NTOTFACPROTABLA(headerAlias, vatRatesAlias, totals, vat, net, vatAmount, surcharge)[1];
}

// ================================================================================================
// Registration
// ================================================================================================

namespace {

std::string textAt(base::Args a, std::size_t i) { return i < a.size() && a[i].isText() ? a[i].text() : std::string(); }

// Writes an out argument passed by reference (a caller that passed fewer arguments gets nothing).
void setAt(base::Args a, std::size_t i, Value v) {
  if (i < a.size()) a[i] = std::move(v);
}

// An array argument as numbers (missing cells 0), and back into the same array, which the caller shares.
Totals totalsOf(const Value& v) {
  // Copying stops at the shorter of the two sizes, so surplus script cells are ignored and absent
  // ones keep the defaults of Totals.
  Totals t;
  if (const auto* cells = v.isArray() ? v.array().get() : nullptr)
    for (std::size_t i = 0; i < cells->size() && i < t.s.size(); ++i) t.s[i] = (*cells)[i].numberOr(0);
  return t;
}

// The array grows when too short but never shrinks, so cells beyond the totals keep what the
// caller had there.
void writeTotals(Value& v, const Totals& t) {
  if (!v.isArray()) v = Value::makeArray({});
  auto& cells = *v.array();
  if (cells.size() < t.s.size()) cells.resize(t.s.size(), Value(0.0));
  for (std::size_t i = 0; i < t.s.size(); ++i) cells[i] = Value(t.s[i]);
}

// Rows and cells are reused where they exist, so other references to the same arrays see the new
// figures. A row that is not an array is replaced, and columns after the sixth are left alone.
void writeVatTable(Value& v, const VatTable& vat) {
  if (!v.isArray()) v = Value::makeArray({});
  auto& rows = *v.array();
  if (rows.size() < vat.rows.size()) rows.resize(vat.rows.size());
  for (std::size_t r = 0; r < vat.rows.size(); ++r) {
    if (!rows[r].isArray()) rows[r] = Value::makeArray({});
    auto& cells = *rows[r].array();
    if (cells.size() < 6) cells.resize(6, Value(0.0));
    const std::array<double, 6> figures = vatCells(vat.rows[r], vat.order);
    for (std::size_t c = 0; c < 6; ++c) cells[c] = Value(figures[c]);
  }
}

}  // namespace

void registerSavedTotalsFunctions() {
  base::registerFunction("NTOTPRE", base::Effects::None, [](base::Args a) {
    SavedHeaderFigures f;
    const double total = NTOTPRE(textAt(a, 0), &f);
    setAt(a, 2, Value(f.gross));
    return Value(total);
  });
  // The out positions differ from NTOTALB: here the flag comes first, there it comes last.
  // Swapping them would give a script a logical where it expects an amount.
  base::registerFunction("NTOTPED", base::Effects::None, [](base::Args a) {
    SavedHeaderFigures f;
    const double total = NTOTPED(textAt(a, 0), &f);
    setAt(a, 3, Value(f.hasAdvances));
    setAt(a, 4, Value(f.gross));
    setAt(a, 5, Value(f.advances));
    return Value(total);
  });
  base::registerFunction("NTOTALB", base::Effects::None, [](base::Args a) {
    SavedHeaderFigures f;
    const double total = NTOTALB(textAt(a, 0), &f);
    setAt(a, 3, Value(f.gross));
    setAt(a, 4, Value(f.advances));
    setAt(a, 5, Value(f.hasAdvances));
    return Value(total);
  });
  base::registerFunction("NTOTPEDPRO", base::Effects::None, [](base::Args a) { return Value(NTOTPEDPRO(textAt(a, 0))); });
  base::registerFunction("NTOTALBPRO", base::Effects::None, [](base::Args a) {
    return Value(NTOTALBPRO(textAt(a, 0), a.size() > 2 && a[2].logicalOr(false)));
  });
  base::registerFunction("NTOTFACPRO", base::Effects::None, [](base::Args a) {
    // The totals go in as well as out: the script's own figures are the starting value, and they
    // are written back once the call has returned.
    Totals totals = a.empty() ? Totals{} : totalsOf(a[0]);
    VatTable vat(4);
    const double total = NTOTFACPRO(totals, textAt(a, 1), textAt(a, 3), vat);
    if (!a.empty()) writeTotals(a[0], totals);
    if (a.size() > 5) writeVatTable(a[5], vat);
    return Value(total);
  });
}

}  // namespace update
