// Document valuation (see valuation.h).
//
// Sections: module flags and small routines; rate rows; readers of saved totals; the valuation
// (set-up, line walk, rows and totals, tickets, reading mode, end); registration.
#include "update/documents/valuation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <numeric>

#include "base/registry.h"
#include "base/settings.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "frame/company_settings.h"
#include "frame/document_routines.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/table_conversion.h"
#include "update/documents/document_fields_p.h"

namespace update {

using base::Value;
using namespace detail;

namespace {

bool isOneOf(std::string_view kind, std::initializer_list<std::string_view> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool feeCharged() {
  const Value setting = frame::LPUNTOVERDE();
  return !base::isEmpty(setting) && setting.logicalOr(false);
}

bool isEmptyRow(const VatRow& row) { return row.rate == 0 && row.gross == 0; }

}  // namespace

// ================================================================================================
// Module flags and small routines
// ================================================================================================

DocumentTotalsFlags& documentTotalsFlags() {
  static DocumentTotalsFlags flags;
  return flags;
}

void resetDocumentTotalsFlags() { documentTotalsFlags() = DocumentTotalsFlags{}; }

void showValuationMessages(const std::vector<std::string>& messages) {
  for (const std::string& text : messages)
    if (!text.empty()) frame::MsgStop(Value(text), Value("Atención"));
}

int NMAYOR(double a, double b, double c) {
  int largest = 1;
  double best = std::fabs(a);
  if (std::fabs(b) > best) {
    largest = 2;
    best = std::fabs(b);
  }
  if (std::fabs(c) > best) largest = 3;
  return largest;
}

std::array<double, 6> vatCells(const VatRow& row, VatOrder order) {
  if (order == VatOrder::Saved) return {row.rate, row.gross, row.surchargeRate, row.fee, row.advance, row.net};
  return {row.rate, row.gross, row.surchargeRate, row.net, row.fee, row.advance};
}

void INIIVAS(VatTable& table) {
  for (VatRow& row : table.rows) row = VatRow{};
  table.order = VatOrder::Working;
}

namespace {

double workOutLargestStorable(int width, int decimals, bool negative) {
  const int w = negative ? width - 1 : width;
  const int integers = w - (decimals > 0 ? decimals + 1 : 0);
  double largest = integers > 0 ? std::pow(10.0, integers) - 1 : 0;
  if (decimals > 0) {
    const int shown = std::min(decimals, 2);
    largest += 1 - std::pow(10.0, -shown);
  }
  return rnd(largest, std::min(decimals, 2));
}

}  // namespace

double largestStorable(int width, int decimals, bool negative) {
  // Worked out once for each shape of field (GUARDARVALOR asks with every value it stores): the
  // answers are those of the working out, kept; 0 marks one not worked out yet (every field of
  // width 2 or more holds some value, and narrower ones are worked out each time).
  constexpr int kWidths = 64, kDecimals = 16;
  static std::array<double, kWidths * kDecimals * 2> known{};
  if (width < 2 || width >= kWidths || decimals < 0 || decimals >= kDecimals) {
    return workOutLargestStorable(width, decimals, negative);
  }
  double& answer = known[static_cast<std::size_t>((width * kDecimals + decimals) * 2 + (negative ? 1 : 0))];
  if (answer == 0) answer = workOutLargestStorable(width, decimals, negative);
  return answer;
}

bool GUARDARVALOR(std::string_view cAlias, std::string_view cField, double nValue) {
  dbf::WorkArea* area = areaNamed(cAlias);
  return area != nullptr && storeLimited(*area, cField, nValue);
}

bool storeLimited(dbf::WorkArea& area, std::string_view cField, double nValue) {
  // The area finds the field whatever its case and the blanks around its name.
  const int pos = area.fieldPos(cField);
  if (pos == 0) {
    noteMissingField(area, base::allTrim(cField));
    return false;
  }
  return storeLimited(area, pos, nValue);
}

bool storeLimited(dbf::WorkArea& area, int pos, double nValue) {
  const double largest = largestStorable(area.fieldLen(pos), area.fieldDec(pos), nValue < 0);
  const double stored = std::fabs(nValue) > largest ? std::copysign(largest, nValue) : nValue;
  return area.fieldPut(pos, Value(stored));
}

std::string CCAMPOPRINCIPALPORTIPO(std::string_view cKind) {
  if (cKind == kSupplierOrder || cKind == kClientOrder) return "nNumPed";
  if (cKind == kSupplierDeliveryNote || cKind == kClientDeliveryNote) return "nNumAlb";
  if (cKind == kClientInvoice || cKind == kClientReceipt || cKind == kSupplierInvoice || cKind == kSupplierReceipt)
    return "nNumFac";
  if (cKind == kProductionOrder) return "nNumOrden";
  if (cKind == kClientQuote) return "nNumPre";
  if (cKind == kTicket || cKind == kTicketNumber) return "nNumTicket";
  return {};
}

// ================================================================================================
// Rate rows
// ================================================================================================

namespace {

// What an answer of a look-up depends on besides its key: the table it came from and everything
// that could move where the look-up lands. None for a table others may change, or with a change of
// its current record not yet stored (the look-up would store it).
struct LookUpSource {
  const dbf::Table* table = nullptr;
  std::uint64_t stamp = 0;
  std::uint64_t generation = 0;
  int order = 0;
  bool filtered = false;
  bool deleted = false;
  bool operator==(const LookUpSource&) const = default;
};

std::optional<LookUpSource> sourceOf(dbf::WorkArea* area) {
  const dbf::Table& t = area->table();
  const dbf::RecordState state = t.recordState();
  if (!t.isExclusive() || (state != dbf::RecordState::Clean && state != dbf::RecordState::Phantom)) return std::nullopt;
  return LookUpSource{&t, t.changeStamp(), t.index().generation(), area->orderNumber(), area->filter() != nullptr,
                      base::settings().deleted};
}

// The answers of one kind of look-up, from one source at a time: another source forgets them.
template <class Key, class Answer>
class LookUpAnswers {
 public:
  const Answer* find(const LookUpSource& source, const Key& key) {
    if (!(source == source_)) {
      answers_.clear();
      source_ = source;
    }
    const auto it = answers_.find(key);
    return it == answers_.end() ? nullptr : &it->second;
  }
  void keep(const Key& key, const Answer& answer) { answers_.emplace(key, answer); }

 private:
  LookUpSource source_;
  std::unordered_map<Key, Answer> answers_;
};

struct LookUpMemo {
  LookUpAnswers<std::string, bool> advances;  // by the article's code as the line holds it
  LookUpAnswers<double, double> surcharges;   // by VAT rate
};
// The memo of the bulk run under way in the company's turn (a LookUpMemoScope lives): the bulk run is
// called by name, and its valuations reach the look-ups far below it.
struct LookUpMemoSlot {
  std::shared_ptr<LookUpMemo> memo;
};

LookUpMemo* lookUps() { return companyTurn().stepState<LookUpMemoSlot>().memo.get(); }

// LANTICIPO of a line's article, remembered where the memo may answer it.
bool isAdvanceArticle(const Value& article, std::string_view articlesAlias) {
  LookUpMemo* const memo = lookUps();
  dbf::WorkArea* area = memo != nullptr && article.isText() ? areaNamed(articlesAlias) : nullptr;
  const std::optional<LookUpSource> source = area != nullptr ? sourceOf(area) : std::nullopt;
  if (!source) return frame::LANTICIPO(article, articlesAlias);
  if (const bool* known = memo->advances.find(*source, article.text())) return *known;
  const bool advance = frame::LANTICIPO(article, articlesAlias);
  // The look-up stores nothing and moves back where it was: its source is as it found it.
  if (sourceOf(area) == source) memo->advances.keep(article.text(), advance);
  return advance;
}

double lookUpSurchargeRate(std::string_view vatRatesAlias, double rate) {
  dbf::WorkArea* rates = areaNamed(vatRatesAlias);
  if (rates == nullptr) return 0;
  KeepStatus keep(vatRatesAlias);
  for (rates->goTop(); !rates->eof(); rates->skip()) {
    if (num(rates, "nPorcIva") == rate) return num(rates, "nPorcReq");
  }
  return 0;
}

}  // namespace

LookUpMemoScope::LookUpMemoScope() { companyTurn().stepState<LookUpMemoSlot>().memo = std::make_shared<LookUpMemo>(); }

LookUpMemoScope::~LookUpMemoScope() { companyTurn().stepState<LookUpMemoSlot>().memo.reset(); }

double surchargeRateOf(std::string_view vatRatesAlias, double rate) {
  LookUpMemo* const memo = lookUps();
  dbf::WorkArea* rates = memo != nullptr ? areaNamed(vatRatesAlias) : nullptr;
  const std::optional<LookUpSource> source = rates != nullptr ? sourceOf(rates) : std::nullopt;
  if (!source) return lookUpSurchargeRate(vatRatesAlias, rate);
  if (const double* known = memo->surcharges.find(*source, rate)) return *known;
  const double surcharge = lookUpSurchargeRate(vatRatesAlias, rate);
  if (sourceOf(rates) == source) memo->surcharges.keep(rate, surcharge);
  return surcharge;
}

namespace {

// ACTIVAS with the fee setting (LPUNTOVERDE) as read by the caller: a document's walk reads it once
// for all its lines.
RatePlacement placeRate(double rate, double amount, VatTable& table, std::string_view vatRatesAlias, double fee,
                        int vatMode, bool message, bool advanceLine, bool allowZeroRows, bool keepRate, bool charged) {
  if (table.size() < 4) table.rows.resize(4);
  bool placed = amount == 0 && (fee == 0 || !charged) && (rate == 0 || !allowZeroRows);
  if (vatMode == kVatFree || vatMode == kVatFreeOther || (vatMode == kVatSingleRate && !keepRate)) rate = 0;
  if (amount != 0 || (charged && fee != 0) || (rate != 0 && allowZeroRows)) {
    auto add = [&](VatRow& row) {
      row.gross += amount;
      if (advanceLine) row.advance += amount;
      if (charged) row.fee += fee;
    };
    int taken = 0;
    for (int r = 1; r <= 3 && taken == 0; ++r) {
      if (table.row(r).rate == rate) {
        add(table.row(r));
        placed = true;
        taken = -1;
      }
    }
    for (int r = 1; r <= 3 && taken == 0; ++r) {
      if (isEmptyRow(table.row(r))) {
        VatRow& row = table.row(r);
        row.rate = rate;
        row.surchargeRate = surchargeRateOf(vatRatesAlias, rate);
        add(row);
        placed = true;
        taken = r;
      }
    }
    if (taken > 0) {
      std::stable_sort(table.rows.begin(), table.rows.begin() + taken,
                       [](const VatRow& a, const VatRow& b) { return a.rate < b.rate; });
    }
  }
  RatePlacement out{placed, {}};
  if (!placed && message && !documentTotalsFlags().quiet) out.message = kFourthRateText;
  return out;
}

}  // namespace

RatePlacement ACTIVAS(double rate, double amount, VatTable& table, std::string_view vatRatesAlias, double fee,
                      int vatMode, bool message, bool advanceLine, bool allowZeroRows, bool keepRate) {
  return placeRate(rate, amount, table, vatRatesAlias, fee, vatMode, message, advanceLine, allowZeroRows, keepRate,
                   feeCharged());
}

RatePlacement LACTIVASCIE(double rate, double amount, VatTable& table, std::string_view /*vatRatesAlias*/,
                          bool message, bool allowZeroRows) {
  if (table.size() < 6) table.rows.resize(6);
  bool placed = amount == 0 && (rate == 0 || !allowZeroRows);
  if (amount != 0 || (rate != 0 && allowZeroRows)) {
    for (int r = 1; r <= 6; ++r) {
      VatRow& row = table.row(r);
      if (isEmptyRow(row)) row.rate = rate;
      if (row.rate == rate) {
        row.gross += amount;
        placed = true;
        break;
      }
    }
  }
  RatePlacement out{placed, {}};
  if (!placed && message) out.message = kSeventhRateText;
  return out;
}

// ================================================================================================
// Readers of saved totals
// ================================================================================================

namespace {

// Where the saved rows of a document start, and whether a row still belongs to it: invoices and
// tickets by series and number, the other client documents by number.
struct RowsKey {
  Value key;
  std::string series;  // empty: by number only
  std::string numberField;
  double number = 0;

  bool matches(dbf::WorkArea* rows) const {
    if (rows->eof() || num(rows, numberField) != number) return false;
    return series.empty() || txt(rows, "cSerie") == series;
  }
};

RowsKey rowsKeyOf(dbf::WorkArea* header, std::string_view kind) {
  RowsKey k;
  k.numberField = CCAMPOPRINCIPALPORTIPO(kind);
  k.number = num(header, k.numberField);
  if (kind == kClientInvoice || kind == kTicket || kind == kSupplierInvoice) {
    k.series = txt(header, "cSerie");
    const int width = kind == kClientInvoice ? frame::NLENNUMFACIMPRDOC(kind)
                      : kind == kTicket      ? frame::NLENNUMTICKETS()
                                             : 7;
    k.key = Value(seriesKey(k.series, k.number, width));
  } else {
    k.key = Value(k.number);
  }
  return k;
}

double signOf(dbf::WorkArea* header, std::string_view kind) {
  return kind == kClientInvoice && base::allTrim(txt(header, "cSerie")) == "C" ? -1 : 1;
}

// A field or its difference counterpart.
std::string pick(std::string_view plain, std::string_view difference, bool useDifference) {
  return std::string(useDifference ? difference : plain);
}

}  // namespace

double NTOTFAC(SavedInvoice& out, std::string_view headerAlias, std::string_view savedRowsAlias, bool message,
               bool rowsTotal, std::string_view kind, bool difference) {
  out.message.clear();
  dbf::WorkArea* header = areaNamed(headerAlias);
  if (header == nullptr) return 0;
  const double s = signOf(header, kind);
  const int d = documentDecimals(header);
  out.net.extend(4);
  out.vatAmount.extend(4);
  out.surcharge.extend(4);
  if (out.vat.size() < 4) out.vat.rows.resize(4);
  INIIVAS(out.vat);
  out.vat.order = VatOrder::Saved;
  if (dbf::WorkArea* rows = areaNamed(savedRowsAlias)) {
    const RowsKey key = rowsKeyOf(header, kind);
    (void)rows->seek(key.key, false);
    for (int i = 1; i <= 4 && key.matches(rows); ++i, (void)rows->skip()) {
      if (i == 4 && message && !documentTotalsFlags().quiet) {
        out.message = kFourthRateText;
        break;
      }
      const double base = num(rows, pick("nBase", "nBaseD", difference));
      const double vat = num(rows, pick("nImpIva", "nImpIvaD", difference));
      const double surcharge = num(rows, pick("nImpRec", "nImpRecD", difference));
      const double fee = num(rows, pick("nImpPV", "nImpPVD", difference));
      const double advance = num(rows, pick("nAnticipo", "nAnticipoD", difference));
      const double gross = num(rows, pick("nBaseBruta", "nBaseBrutD", difference));
      const double rate = num(rows, "nIva"), surchargeRate = num(rows, "nRec");
      VatRow& row = out.vat.row(i);
      row.rate = rate;
      row.gross = gross - fee;
      row.surchargeRate = surchargeRate;
      row.fee = fee;
      row.advance = advance;
      row.net = base;
      double net = base, rowVat = vat, rowSurcharge = surcharge;
      if (!rowsTotal) {
        row.gross -= advance;
        row.net -= advance;
        net -= advance;
        rowVat -= rnd(advance * rate / 100, d);
        rowSurcharge -= rnd(advance * surchargeRate / 100, d);
      }
      out.net.at(i) = s * net;
      out.vatAmount.at(i) = s * rowVat;
      out.surcharge.at(i) = s * rowSurcharge;
    }
  }
  out.commission = num(header, "nImpCom");
  Totals& t = out.totals;
  if (rowsTotal) {
    t.slot(1) = std::accumulate(out.net.v.begin(), out.net.v.end(), 0.0);
    t.slot(2) = std::accumulate(out.vatAmount.v.begin(), out.vatAmount.v.end(), 0.0);
    t.slot(3) = std::accumulate(out.surcharge.v.begin(), out.surcharge.v.end(), 0.0);
  } else {
    t.slot(1) = s * num(header, pick("nTotNeto", "NTOTNETOD", difference));
    t.slot(2) = s * num(header, pick("nTotalIva", "NTOTALIVAD", difference));
    t.slot(3) = s * num(header, pick("nTotalRec", "NTOTALRECD", difference));
  }
  t.slot(4) = s * num(header, pick("nSuplidos", "NSUPLIDOSD", difference));
  t.slot(5) = s * num(header, pick("nTotIrpf", "NTOTIRPFD", difference));
  t.slot(6) = num(header, "nRecFinanc") != 0 ? s * num(header, pick("nTotRecFin", "NTOTRECFID", difference)) : 0;
  t.slot(7) = s * num(header, pick("nTotPV", "NTOTPVD", difference));
  // The header stores every figure without the series sign; read back, the advances take it like
  // the other slots so that a series "C" invoice comes back negated as a whole.
  t.slot(8) = s * num(header, pick("nTotAnti", "NTOTANTID", difference));
  return num(header, pick("nTotFac", "nTotFacD", difference));
}

double NTOTTIC(SavedInvoice& out, std::string_view headerAlias, std::string_view savedRowsAlias) {
  out.message.clear();
  dbf::WorkArea* header = areaNamed(headerAlias);
  if (header == nullptr) return 0;
  if (out.vat.size() < 6) out.vat.rows.resize(6);
  out.net.extend(6);
  out.vatAmount.extend(6);
  INIIVAS(out.vat);
  out.vat.order = VatOrder::Saved;  // the net base where the saved rows hand it over
  if (dbf::WorkArea* rows = areaNamed(savedRowsAlias)) {
    const RowsKey key = rowsKeyOf(header, kTicket);
    (void)rows->seek(key.key, false);
    for (int i = 1; key.matches(rows); ++i, (void)rows->skip()) {
      if (i == 7) {
        out.message = kSeventhRateText;
        break;
      }
      VatRow& row = out.vat.row(i);
      row.rate = num(rows, "nIva");
      row.gross = num(rows, "nBaseBruta");
      row.surchargeRate = num(rows, "nRec");
      row.net = num(rows, "nBase");
      out.net.at(i) = num(rows, "nBase");
      out.vatAmount.at(i) = num(rows, "nImpIva");
    }
  }
  out.totals.slot(1) = num(header, "nTotNeto");
  out.totals.slot(2) = num(header, "nTotalIva");
  return num(header, "nTotal");
}

std::array<double, 2> NTOTFACPROTABLA(std::string_view headerAlias, std::string_view vatRatesAlias, Totals& totals,
                                      VatTable& vat, RowFigures& net, RowFigures& vatAmount, RowFigures& surcharge,
                                      bool difference, std::optional<bool> fromRows, std::string_view savedRowsAlias) {
  dbf::WorkArea* header = areaNamed(headerAlias);
  if (header == nullptr) return {0, 0};
  const int d = documentDecimals(header);
  net.extend(4);
  vatAmount.extend(4);
  surcharge.extend(4);
  if (vat.size() < 4) vat.rows.resize(4);
  std::fill(vatAmount.v.begin(), vatAmount.v.end(), 0.0);
  std::fill(surcharge.v.begin(), surcharge.v.end(), 0.0);
  totals.slot(2) = totals.slot(3) = 0;
  if (!fromRows.value_or(difference)) {
    INIIVAS(vat);
    const bool vatCharged = num(header, "nTipoIva") == static_cast<double>(kVatCharged) && !flag(header, "lSujetoPa");
    const bool withSurcharge = vatCharged && flag(header, "lRecargo");
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      const double base = num(header, difference ? "NBASE" + n + "D" : "nBase" + n);
      const double gross = num(header, difference ? "NBASEBRU" + n + "D" : "nBaseBrut" + n);
      const double rate = num(header, "nIva" + n);
      VatRow& row = vat.row(i);
      row.rate = rate;
      row.gross = gross;
      row.net = base;
      net.at(i) = base;
      if (vatCharged) vatAmount.at(i) = rnd(base * rate / 100, d);
      if (withSurcharge && base != 0 && rate != 0) {
        row.surchargeRate = surchargeRateOf(vatRatesAlias, rate);
        surcharge.at(i) = rnd(base * row.surchargeRate / 100, d);
      }
    }
  } else if (dbf::WorkArea* rows = areaNamed(savedRowsAlias)) {
    INIIVAS(vat);
    vat.order = VatOrder::Saved;
    std::fill(net.v.begin(), net.v.end(), 0.0);
    const RowsKey key = rowsKeyOf(header, kSupplierInvoice);
    (void)rows->seek(key.key, false);
    for (int i = 1; i <= 4 && key.matches(rows); ++i, (void)rows->skip()) {
      VatRow& row = vat.row(i);
      row.rate = num(rows, "nIva");
      row.gross = num(rows, pick("nBaseBruta", "NBASEBRUTD", difference));
      row.surchargeRate = num(rows, "nRec");
      row.net = num(rows, pick("nBase", "NBASED", difference));
      net.at(i) = row.net;
      vatAmount.at(i) = num(rows, pick("nImpIva", "NIMPIVAD", difference));
      surcharge.at(i) = num(rows, pick("nImpRec", "NIMPRECD", difference));
    }
  }
  totals.slot(1) = net.at(1) + net.at(2) + net.at(3);
  totals.slot(2) = vatAmount.at(1) + vatAmount.at(2) + vatAmount.at(3);
  totals.slot(3) = surcharge.at(1) + surcharge.at(2) + surcharge.at(3);
  const double whole = totals.slot(1) + totals.slot(2) + totals.slot(3);
  totals.slot(5) = rnd((flag(header, "lIrpfAgr") ? whole : totals.slot(1)) * num(header, "nIrpf") / 100, d);
  const double financed =
      num(header, "nTRecFin") == 1 ? totals.slot(1) : whole + totals.slot(4) - totals.slot(5);
  totals.slot(6) = rnd(financed * num(header, "nRecFinanc") / 100, d);
  return {totals.slot(1), num(header, difference ? "nTotFacD" : "nTotFac")};
}

// ================================================================================================
// One client-invoice line
// ================================================================================================

namespace {

// A field of the current record by its 1-based position in the area, read as fieldOf() and num()
// read it by name (blank, 0, for a field the table lacks).
Value valueAt(dbf::WorkArea* area, int pos) {
  Value v;
  (void)area->fieldGet(pos, v);
  return v;
}

double numAt(dbf::WorkArea* area, int pos) { return valueAt(area, pos).numberOr(0); }

// The fields one client-invoice line is valued from, of the line and of its header, by their 1-based
// positions (0 for a field the table lacks, read as blank as by name): found once for all the lines
// of a document.
struct InvoiceLineFields {
  InvoiceLineFields(const dbf::WorkArea& header, const dbf::WorkArea& line)
      : ivaIncl(header.fieldPos("lIvaIncl")),
        tipoIva(header.fieldPos("nTipoIva")),
        anticipo(header.fieldPos("lAnticipo")),
        iva(line.fieldPos("nIva")),
        canEnt(line.fieldPos("nCanEnt")),
        preUnit(line.fieldPos("nPreUnit")),
        dto(line.fieldPos("nDto")),
        dtoLin(line.fieldPos("nDtoLin")),
        suplidos(line.fieldPos("lSuplidos")),
        ref(line.fieldPos("cRef")),
        prePV(line.fieldPos("nPrePV")) {}
  int ivaIncl, tipoIva, anticipo;
  int iva, canEnt, preUnit, dto, dtoLin, suplidos, ref, prePV;
};

// NTOTFACLINEA on the areas and fields found, d the decimals of the document's currency and feeOn
// the fee setting (LPUNTOVERDE) read once for the document.
InvoiceLine valueInvoiceLine(dbf::WorkArea* header, dbf::WorkArea* line, const InvoiceLineFields& f, int d,
                             double& goods, double& feeAtLinePrices, double& advances, double& disbursements,
                             VatTable& vat, std::string_view vatRatesAlias, std::string_view articlesAlias,
                             double factor, bool noFee, bool message, bool valueAdvanceLines, bool allowZeroRows,
                             bool feeOn) {
  InvoiceLine out;
  const double rate = numAt(line, f.iva);
  const double v = valueAt(header, f.ivaIncl).logicalOr(false) ? 1 + rate / 100 : 1;
  const double q = numAt(line, f.canEnt), p = numAt(line, f.preUnit);
  const double amount = q * p * (1 - numAt(line, f.dto) / 100) - numAt(line, f.dtoLin);
  out.net = rnd(amount / v, d);
  out.gross = rnd(q * p / v, d);
  out.disbursement = valueAt(line, f.suplidos).logicalOr(false);
  out.advance = valueAdvanceLines && isAdvanceArticle(valueAt(line, f.ref), articlesAlias);
  if (out.disbursement) {
    disbursements += out.net * factor;
    return out;
  }
  const bool charged = feeOn && !noFee;
  if (charged) out.fee = rnd(q * numAt(line, f.prePV) / v, d);
  const int vatMode = static_cast<int>(numAt(header, f.tipoIva));
  out.message =
      placeRate(rate, out.net, vat, vatRatesAlias, out.fee, vatMode, message, out.advance, allowZeroRows, false, feeOn)
          .message;
  goods += rnd(amount, d);
  if (charged) feeAtLinePrices += rnd(q * numAt(line, f.prePV), d);
  if (out.advance && !valueAt(header, f.anticipo).logicalOr(false)) advances += rnd(amount, d);
  return out;
}

}  // namespace

InvoiceLine NTOTFACLINEA(double& goods, double& feeAtLinePrices, double& advances, double& disbursements,
                         VatTable& vat, std::string_view headerAlias, std::string_view linesAlias,
                         std::string_view vatRatesAlias, std::string_view articlesAlias, double factor, bool noFee,
                         bool message, bool valueAdvanceLines, bool allowZeroRows) {
  dbf::WorkArea* header = areaNamed(headerAlias);
  dbf::WorkArea* line = areaNamed(linesAlias);
  if (header == nullptr || line == nullptr) return InvoiceLine{};
  const int d = documentDecimals(header);
  return valueInvoiceLine(header, line, InvoiceLineFields(*header, *line), d, goods, feeAtLinePrices, advances,
                          disbursements, vat, vatRatesAlias, articlesAlias, factor, noFee, message, valueAdvanceLines,
                          allowZeroRows, feeCharged());
}

// ================================================================================================
// The valuation
// ================================================================================================

namespace {

// The valuation under way: what was asked and the figures worked out so far.
struct Work {
  const ValuationRequest& rq;
  ValuationFigures& fig;
};

// What one walk needs of the document, read once.
struct Document {
  dbf::WorkArea* header = nullptr;
  dbf::WorkArea* lines = nullptr;
  std::string kind;
  std::string numberField;
  std::string series;
  double number = 0;
  double sign = 1;
  int d = 2;            // decimals of the document's currency
  double carriage = 0;  // nPortes
  double dtoEsp = 0, dpp = 0;
  bool vatIncluded = false;  // client invoice with VAT-inclusive prices
};

bool walksLines(std::string_view kind) {
  return isOneOf(kind, {kSupplierOrder, kSupplierDeliveryNote, kClientOrder, kClientDeliveryNote, kClientInvoice,
                        kProductionOrder, kClientQuote, kTicket, kSupplierInvoice});
}
bool bySeries(std::string_view kind) { return isOneOf(kind, {kClientInvoice, kTicket, kSupplierInvoice}); }

// Seeks the document's first line.
void seekFirstLine(const Document& doc) {
  if (doc.kind == kClientInvoice) {
    (void)doc.lines->seek(Value(seriesKey(doc.series, doc.number, frame::NLENNUMFACIMPRDOC(doc.kind))), false);
  } else if (doc.kind == kTicket) {
    (void)doc.lines->seek(Value(seriesKey(doc.series, doc.number, frame::NLENNUMTICKETS())), false);
  } else if (doc.kind == kSupplierInvoice) {
    (void)doc.lines->seek(Value(seriesKey(doc.series, doc.number, 7)), false);
  } else {
    (void)doc.lines->seek(Value(doc.number), false);
  }
}

// A message for the user joins the valuation's, in the order they arise.
void addMessage(Work& v, const std::string& message) {
  if (!message.empty()) v.fig.messages.push_back(message);
}

bool lineBelongs(const Document& doc) {
  if (doc.lines->eof() || num(doc.lines, doc.numberField) != doc.number) return false;
  return !bySeries(doc.kind) || txt(doc.lines, "cSerie") == doc.series;
}

// The fields the computing walk reads of every line, found by name once for the document's walk
// rather than for every line.
struct LineFields {
  explicit LineFields(const dbf::WorkArea& l)
      : preUnit(l.fieldPos("nPreUnit")),
        canPed(l.fieldPos("nCanPed")),
        canEnt(l.fieldPos("nCanEnt")),
        preDiv(l.fieldPos("nPreDiv")),
        cant(l.fieldPos("nCant")),
        dto(l.fieldPos("nDto")),
        dtoLin(l.fieldPos("nDtoLin")),
        iva(l.fieldPos("nIva")),
        unidades(l.fieldPos("nUnidades")) {}
  int preUnit, canPed, canEnt, preDiv, cant, dto, dtoLin, iva, unidades;
};

// Step 2 to 4 of the set-up: the running total and the document's parameters.
void setUp(Work& v, const Document& doc) {
  const std::string& k = v.rq.kind;
  dbf::WorkArea* h = doc.header;
  if (isOneOf(k, {kSupplierOrder, kSupplierDeliveryNote, kClientOrder, kClientDeliveryNote, kClientQuote})) {
    v.fig.runningTotal = doc.carriage;
  } else if (k == kTicket) {
    v.fig.runningTotal = num(h, "nTotal");
  } else if (k == kClientReceipt || k == kSupplierReceipt) {
    const std::string receiptAlias = v.rq.receipts.empty() ? v.rq.header : v.rq.receipts;
    dbf::WorkArea* receipt = areaNamed(receiptAlias);
    v.fig.runningTotal = frame::LMATRIZ(receiptAlias, v.rq.receiptGroups) ? num(receipt, "nImpAgr") : num(receipt, "nImporte");
  }
  const bool clientKind = isOneOf(k, {kClientOrder, kClientDeliveryNote, kClientInvoice, kClientQuote});
  const std::string clientCode = txt(h, "cCodCli");
  bool clientFound = false;
  dbf::WorkArea* client = areaNamed(v.rq.clients);
  if (clientKind && client != nullptr && !base::allTrim(clientCode).empty()) {
    clientFound = client->seek(Value(clientCode), false);
  }
  if (k == kClientInvoice || k == kSupplierInvoice) {
    v.fig.irpfRate =
        k == kClientInvoice && base::allTrim(clientCode).empty() ? frame::NTIPOIRPF(frame::CSERIE()) : num(h, "nIrpf");
    v.fig.financialRate = num(h, "nRecFinanc");
    v.fig.surchargeApplies = flag(h, "lRecargo");
    v.fig.vatMode = static_cast<int>(num(h, "nTipoIva"));
  } else if (clientKind) {
    // A client code whose client is no longer in the table is treated as no client code: the
    // blank record would give VAT mode 0 and drop every VAT amount of the document.
    if (!clientFound) {
      v.fig.irpfRate = frame::NTIPOIRPF(frame::CSERIE());
      v.fig.surchargeApplies = frame::settingLogical("LRECARGO");
      v.fig.vatMode = static_cast<int>(frame::NTIPOIVA());
    } else {
      v.fig.irpfRate = frame::NTIPOIRPF(k == kClientDeliveryNote ? txt(h, "cSerie") : txt(client, "cSerieFact"));
      v.fig.surchargeApplies = flag(client, "lReq");
      v.fig.vatMode = static_cast<int>(num(client, "nIva"));
    }
    v.fig.financialRate = 0;
  }
}

// Writes one line's amounts, waiting for its lock as long as it takes.
void writeLine(const Document& doc, double net, double gross, double fee) {
  KeepArea keep;
  if (!dbf::selectArea(doc.lines->number()) || !frame::LNETRECLOCK(0)) return;
  dbf::WorkArea& lines = *doc.lines;
  (void)storeLimited(lines, "nTotLinea", net + fee);
  (void)storeLimited(lines, "nTotBruto", gross + fee);
  if (doc.kind == kClientInvoice) (void)storeLimited(lines, "nImpPV", fee);
  if (doc.vatIncluded || doc.kind == kTicket) {
    (void)storeLimited(lines, "nPreSinIva", rnd(num(doc.lines, "nPreUnit") / (1 + num(doc.lines, "nIva") / 100), doc.d));
  }
  (void)doc.lines->unlock();
}

// Computing mode: values every line and writes its amounts back.
void walkComputing(Work& v, const Document& doc, double& goods) {
  const std::string& k = v.rq.kind;
  const int d = doc.d;
  dbf::WorkArea* l = doc.lines;
  const double headerDtoEsp = doc.dtoEsp;
  const bool writes = isOneOf(k, {kSupplierOrder, kSupplierDeliveryNote, kClientOrder, kClientDeliveryNote,
                                  kClientInvoice, kClientQuote, kTicket, kSupplierInvoice});
  const bool dtoEsp = frame::settingLogical("LDTOESP"), dtoPp = frame::settingLogical("LDTOPP");
  const LineFields f(*l);
  std::optional<InvoiceLineFields> invoiceFields;
  const bool feeOn = k == kClientInvoice && feeCharged();  // the setting, read once for the lines
  for (; lineBelongs(doc); (void)l->skip()) {
    if (k == kProductionOrder) {
      v.fig.grossTotal += rnd(num(l, "nMatPrima") * num(l, "nPrecio"), frame::NDECRES());
      continue;
    }
    double q = 0, p = numAt(l, f.preUnit);
    if (k == kSupplierOrder || k == kClientOrder || k == kClientQuote) q = numAt(l, f.canPed);
    if (k == kSupplierDeliveryNote || k == kClientDeliveryNote || k == kClientInvoice || k == kSupplierInvoice)
      q = numAt(l, f.canEnt);
    if (k == kSupplierOrder || k == kSupplierDeliveryNote) p = numAt(l, f.preDiv);
    if (k == kTicket) q = numAt(l, f.cant);
    const double dto = numAt(l, f.dto), dtoLin = numAt(l, f.dtoLin), rate = numAt(l, f.iva);
    const double amount = q * p * (1 - dto / 100) - dtoLin;
    double n = rnd(amount, d), g = rnd(q * p, d), fee = 0;
    const double sb = rnd(amount * (1 - headerDtoEsp / 100), d);
    v.fig.quantities[0] += q;
    v.fig.quantities[1] += numAt(l, f.unidades);
    v.fig.lineDiscounts += rnd(q * p * dto / 100 + dtoLin, d);
    if (k == kSupplierOrder || k == kSupplierDeliveryNote) {
      v.fig.runningTotal += n;
    } else if (k == kSupplierInvoice) {
      v.fig.specialBase += sb;
    } else if (k == kClientOrder || k == kClientDeliveryNote || k == kClientQuote) {
      const bool advance = isAdvanceArticle(fieldOf(l, "cRef"), v.rq.articles);
      addMessage(v, ACTIVAS(rate, n, v.fig.vat, v.rq.vatRates, 0, v.fig.vatMode, true, advance, true).message);
      v.fig.specialBase += advance ? n : sb;
      if (advance && k != kClientQuote) v.fig.advances += n;
    } else if (k == kClientInvoice) {
      // NTOTFACLINEA, with the fields it reads found once for the document.
      if (!invoiceFields) invoiceFields.emplace(*doc.header, *l);
      const InvoiceLine line = valueInvoiceLine(doc.header, l, *invoiceFields, d, goods, v.fig.feeAtLinePrices, v.fig.advances,
                                                v.fig.disbursements, v.fig.vat, v.rq.vatRates, v.rq.articles, 1, false,
                                                true, true, true, feeOn);
      const double div = doc.vatIncluded ? 1 + rate / 100 : 1;
      n = line.net;
      g = line.gross;
      fee = line.fee;
      addMessage(v, line.message);
      v.fig.fee += fee;
      v.fig.specialBase += line.advance ? rnd(rnd(amount, d) / div, d) : rnd(sb / div, d);
      if (!line.advance && !line.disbursement) {
        const double e = dtoEsp ? 1 - headerDtoEsp / 100 : 1;
        const double pp = dtoPp ? 1 - doc.dpp / 100 : 1;
        v.fig.commissionBase += rnd(rnd(amount * e * pp, d) / div, d);
      }
      v.fig.commission = rnd(v.fig.commissionBase * num(doc.header, "nComision") / 100, d);
    } else if (k == kTicket) {
      const double div = 1 + rate / 100;
      const double ticketDto = num(doc.header, "nDto");
      n = rnd(amount / div, d);
      g = rnd(q * p / div, d);
      addMessage(v, LACTIVASCIE(rate, n, v.fig.vat, v.rq.vatRates, true, true).message);
      v.fig.specialBase += rnd(amount * (1 - ticketDto / 100) / div, d);
      const double c = rnd(amount * (dtoEsp ? 1 - ticketDto / 100 : 1) / div, d);
      v.fig.commissionBase += c;
      v.fig.commission += rnd(c * num(l, "nComision") / 100, d);
    }
    if (writes) writeLine(doc, n, g, fee);
  }
}

// Reading mode's walk: only the line discounts, the quantities, the fee sum of a VAT-inclusive
// invoice and the gross total of a production order.
void walkReading(Work& v, const Document& doc) {
  const std::string& k = v.rq.kind;
  dbf::WorkArea* l = doc.lines;
  const bool feeOn = doc.vatIncluded && feeCharged();  // the setting, read once for the lines
  for (; lineBelongs(doc); (void)l->skip()) {
    if (k == kProductionOrder) {
      v.fig.grossTotal += rnd(num(l, "nMatPrima") * num(l, "nPrecio"), frame::NDECRES());
      continue;
    }
    double q = num(l, isOneOf(k, {kSupplierOrder, kClientOrder, kClientQuote}) ? "nCanPed"
                      : k == kTicket                                           ? "nCant"
                                                                               : "nCanEnt");
    const double p = num(l, k == kSupplierOrder || k == kSupplierDeliveryNote ? "nPreDiv" : "nPreUnit");
    v.fig.quantities[0] += q;
    v.fig.quantities[1] += num(l, "nUnidades");
    v.fig.lineDiscounts += rnd(q * p * num(l, "nDto") / 100 + num(l, "nDtoLin"), doc.d);
    if (feeOn && !flag(l, "lSuplidos")) v.fig.feeAtLinePrices += rnd(q * num(l, "nPrePV"), doc.d);
  }
}

// ---- Rows and totals of invoices, orders, delivery notes and quotes after the walk ----
//
// Phases, in order: the carriage's rate and amount (prepareRateRows), each rate row's net, VAT and
// discounts (valueRateRows), the last cent of a VAT-inclusive invoice (settleVatIncluded), the
// carriage row moved up into a free row (moveCarriageRow), rows 1 to 3 by rate (sortRateRows), and
// the document's totals (documentTotals).

// The carriage as the rows take it.
struct Carriage {
  double headerRate = 0;  // nIvaPortes, what the carriage rows remember
  double rate = 0;        // the rate it is charged at (0 in the VAT modes without that rate)
  double amount = 0;      // without VAT for a VAT-inclusive invoice
};

// What the row pass leaves for the later phases.
struct RowPass {
  int used = 0;                 // rows 1 to 3 holding an amount
  bool carriageInRow4 = false;  // the carriage formed a fourth row of its own
  double vatAtGross = 0;        // the VAT of the gross bases
};

// Clears the figures, builds a supplier invoice's rows from its header, and works out the carriage.
Carriage prepareRateRows(Work& v, const Document& doc) {
  const bool supplier = v.rq.kind == kSupplierInvoice;
  v.fig.specialDiscount = v.fig.promptPaymentDiscount = v.fig.grossTotal = v.fig.netTotal = v.fig.vatTotal = 0;
  v.fig.documentTotal = v.fig.irpf = v.fig.financialSurcharge = v.fig.surchargeTotal = 0;
  Carriage c;
  c.headerRate = num(doc.header, "nIvaPortes");
  if (supplier) {
    Totals scratch;
    INIIVAS(v.fig.vat);
    (void)NTOTFACPROTABLA(v.rq.header, v.rq.vatRates, scratch, v.fig.vat, v.fig.rowNet, v.fig.rowVat, v.fig.rowSurcharge, false, false);
    v.fig.carriagePlaced = true;
    c.rate = v.fig.vatMode == kVatFree || v.fig.vatMode == kVatFreeOther || doc.carriage == 0 ? 0 : c.headerRate;
  } else {
    std::fill(v.fig.rowVat.v.begin(), v.fig.rowVat.v.end(), 0.0);
    c.rate = v.fig.vatMode == kVatSingleRate || v.fig.vatMode == kVatFree || v.fig.vatMode == kVatFreeOther || doc.carriage == 0
                 ? 0
                 : c.headerRate;
    if (doc.carriage == 0) v.fig.carriagePlaced = true;
  }
  c.amount = doc.vatIncluded ? rnd(doc.carriage / (1 + c.rate / 100), doc.d) : doc.carriage;
  return c;
}

// Each rate row's net after the document discounts, with the carriage placed in the row of its rate
// (or in row 4), and its VAT and surcharge added to the totals.
RowPass valueRateRows(Work& v, const Document& doc, const Carriage& c) {
  const int d = doc.d;
  const bool supplier = v.rq.kind == kSupplierInvoice;
  const bool reverseCharge = supplier && flag(doc.header, "lSujetoPa");
  const double carriageRate = c.headerRate, cr = c.rate, ca = c.amount;
  RowPass pass;
  double& vatAtGross = pass.vatAtGross;
  int& used = pass.used;
  bool& carriageInRow4 = pass.carriageInRow4;
  for (int r = 1; r <= 4; ++r) {
    if (r == 4 && (supplier || v.fig.carriagePlaced)) break;
    VatRow& row = v.fig.vat.row(r);
    const bool inUse = r == 4 || row.gross != 0 || row.fee != 0 || row.rate != 0;
    if (r == 4) {
      row.rate = cr;
      row.net = ca;
      row.gross = ca;
      v.fig.carriageRows[3] = {carriageRate, ca};
      v.fig.carriagePlaced = true;
      carriageInRow4 = true;
      if (v.fig.surchargeApplies) row.surchargeRate = surchargeRateOf(v.rq.vatRates, cr);
    } else if (inUse) {
      ++used;
      const double gross = row.gross, fee = row.fee, advance = row.advance, rate = row.rate;
      if (!supplier) row.net = rnd((gross - advance) * (1 - doc.dtoEsp / 100) * (1 - doc.dpp / 100), d) + fee + rnd(advance, d);
      const double a = rnd((gross - advance) * doc.dtoEsp / 100, d);
      v.fig.specialDiscount += a;
      v.fig.promptPaymentDiscount += rnd((gross - advance - a) * doc.dpp / 100, d);
      v.fig.grossTotal += gross + fee - advance;
      vatAtGross += rnd((gross + fee - advance) * rate / 100, d);
      if (supplier && v.fig.surchargeApplies) row.surchargeRate = surchargeRateOf(v.rq.vatRates, rate);
    } else if (supplier && v.fig.surchargeApplies) {
      row.surchargeRate = surchargeRateOf(v.rq.vatRates, row.rate);
    }
    if (r <= 3 && !supplier && !v.fig.carriagePlaced && row.rate == cr) {
      row.net += ca;
      row.gross += ca;
      v.fig.carriageRows[static_cast<std::size_t>(r - 1)] = {carriageRate, ca};
      v.fig.carriagePlaced = true;
    }
    v.fig.netTotal += row.net;
    if (v.fig.vatMode == kVatCharged && !reverseCharge) {
      const double vat = rnd(row.net * row.rate / 100, d);
      v.fig.vatTotal += vat;
      if (!supplier) v.fig.rowVat.at(r) += vat;
      if (v.fig.surchargeApplies) v.fig.surchargeTotal += rnd(row.net * row.surchargeRate / 100, d);
    }
  }
  return pass;
}

// A VAT-inclusive client invoice: the rows' nets, then their gross bases, are put right so that they
// add up to what the lines charged with VAT; a difference over a unit is spread by share, the rest
// goes to the largest row.
void settleVatIncluded(Work& v, const Document& doc, double goods, double& vatAtGross) {
  const int d = doc.d;
  auto sumNets = [&] { return v.fig.vat.row(1).net + v.fig.vat.row(2).net + v.fig.vat.row(3).net + v.fig.vat.row(4).net; };
  auto delta = [&] {
    double shown = 0;
    for (int r = 1; r <= 4; ++r) shown += v.fig.vat.row(r).net + v.fig.rowVat.at(r);
    return rnd(rnd((goods - v.fig.advances) * (1 - doc.dtoEsp / 100) * (1 - doc.dpp / 100), d) + v.fig.feeAtLinePrices +
                   doc.carriage + v.fig.advances - shown,
               d);
  };
  auto gamma = [&] { return rnd(goods + v.fig.feeAtLinePrices - v.fig.grossTotal - vatAtGross, d); };
  // The row that takes what is left: the largest net of rows 1 to 3, or row 4 when its net is greater.
  auto largestRow = [&] {
    int l = NMAYOR(v.fig.vat.row(1).net, v.fig.vat.row(2).net, v.fig.vat.row(3).net);
    if (v.fig.vat.row(4).net > v.fig.vat.row(l).net) l = 4;
    return l;
  };
  auto setNet = [&](int r, double t) {
    VatRow& row = v.fig.vat.row(r);
    const double net = rnd(t / (1 + row.rate / 100), d);
    const double vat = rnd(t - net, d);
    v.fig.netTotal += net - row.net;
    v.fig.vatTotal += vat - v.fig.rowVat.at(r);
    const double change = net - row.net;
    row.net = net;
    v.fig.rowVat.at(r) = vat;
    return change;
  };
  auto setGross = [&](int r, double t) {
    VatRow& row = v.fig.vat.row(r);
    const double gross = rnd(t / (1 + row.rate / 100), d);
    vatAtGross += rnd(t - gross, d) - rnd(row.gross * row.rate / 100, d);
    v.fig.grossTotal += gross - row.gross;
    row.gross = gross;
  };
  double delta0 = delta();
  if (std::fabs(delta0) > 1) {
    const double nets = sumNets();
    // Nets adding up to 0 give no share to spread by; the difference then goes to one row below.
    if (nets != 0) {
      for (int r = 1; r <= 4; ++r) {
        const double net = v.fig.vat.row(r).net;
        (void)setNet(r, net + net / nets * delta0 + v.fig.rowVat.at(r));
      }
    }
    delta0 = delta();
  }
  if (delta0 != 0) {
    const int l = largestRow();
    const double change = setNet(l, v.fig.vat.row(l).net + delta0 + v.fig.rowVat.at(l));
    v.fig.vat.row(l).gross += change;
    v.fig.grossTotal += change;
  }
  double gamma0 = gamma();
  if (std::fabs(gamma0) > 1) {
    const double whole = v.fig.grossTotal + vatAtGross;
    if (whole != 0) {
      for (int r = 1; r <= 4; ++r) {
        const VatRow& row = v.fig.vat.row(r);
        setGross(r, row.gross + (row.gross + row.fee) / whole * gamma0 + rnd(row.gross * row.rate / 100, d));
      }
    }
    gamma0 = gamma();
  }
  if (gamma0 != 0) {
    const int l = largestRow();
    const VatRow& row = v.fig.vat.row(l);
    setGross(l, row.gross + gamma0 + rnd(row.gross * row.rate / 100, d));
  }
}

// A carriage row 4 moves up into the first free row of rows 1 to 3 when there is one. True when moved.
bool moveCarriageRow(Work& v, int used) {
  if (v.fig.vat.row(4).net != 0 && used < 3) {
    const int target = used + 1;
    VatRow& moved = v.fig.vat.row(target);
    const VatRow& row4 = v.fig.vat.row(4);
    moved.rate = row4.rate;
    moved.gross = row4.gross;
    moved.surchargeRate = row4.surchargeRate;
    moved.net = row4.net;
    v.fig.rowVat.at(target) = v.fig.rowVat.at(4);
    v.fig.vat.row(4) = VatRow{};
    v.fig.rowVat.at(4) = 0;
    return true;
  }
  return false;
}

// Rows 1 to 3 by ascending rate, the larger net first among equal rates, empty rows last; each row's
// VAT goes with it.
void sortRateRows(Work& v) {
  std::array<int, 3> order{1, 2, 3};
  auto empty = [&](int r) { return v.fig.vat.row(r).rate == 0 && v.fig.vat.row(r).net == 0; };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (empty(a) != empty(b)) return !empty(a);
    if (empty(a)) return false;
    const double ra = v.fig.vat.row(a).rate, rb = v.fig.vat.row(b).rate;
    if (ra != rb) return ra < rb;
    return std::fabs(v.fig.vat.row(a).net) > std::fabs(v.fig.vat.row(b).net);
  });
  const std::array<VatRow, 3> rows{v.fig.vat.row(1), v.fig.vat.row(2), v.fig.vat.row(3)};
  const std::array<double, 3> vats{v.fig.rowVat.at(1), v.fig.rowVat.at(2), v.fig.rowVat.at(3)};
  for (int i = 0; i < 3; ++i) {
    v.fig.vat.row(i + 1) = rows[static_cast<std::size_t>(order[static_cast<std::size_t>(i)] - 1)];
    v.fig.rowVat.at(i + 1) = vats[static_cast<std::size_t>(order[static_cast<std::size_t>(i)] - 1)];
  }
}

// The single-rate VAT of mode 2, the IRPF withholding, the document total and the financial surcharge.
void documentTotals(Work& v, const Document& doc) {
  const std::string& k = v.rq.kind;
  const int d = doc.d;
  dbf::WorkArea* h = doc.header;
  const bool supplier = k == kSupplierInvoice;
  if (k == kClientInvoice && v.fig.vatMode == kVatSingleRate) v.fig.vatTotal += rnd(v.fig.netTotal * num(h, "nPorcIva") / 100, d);
  const bool onWhole = supplier ? flag(h, "lIrpfAgr") : frame::settingLogical("LIRPFAGR");
  const double base = onWhole ? v.fig.netTotal + v.fig.vatTotal + v.fig.surchargeTotal : v.fig.netTotal;
  v.fig.irpf = rnd(base * v.fig.irpfRate / 100, d);
  v.fig.documentTotal = rnd(v.fig.netTotal + v.fig.vatTotal + v.fig.surchargeTotal - v.fig.irpf + v.fig.disbursements, d);
  if (v.fig.financialRate != 0) {
    v.fig.financialSurcharge =
        rnd((num(h, "nTRecFin") == 1 ? v.fig.netTotal : v.fig.documentTotal) * v.fig.financialRate / 100, d);
    v.fig.documentTotal += v.fig.financialSurcharge;
  }
}

// Rows and totals of invoices, orders, delivery notes and quotes after the walk. Answers whether
// the carriage sits in row 4 at the end (it stayed there because rows 1 to 3 were all taken).
bool rowsAndTotals(Work& v, const Document& doc, double goods) {
  const Carriage carriage = prepareRateRows(v, doc);
  RowPass pass = valueRateRows(v, doc, carriage);
  if (doc.vatIncluded) settleVatIncluded(v, doc, goods, pass.vatAtGross);
  v.fig.grossWithCarriage = v.fig.grossTotal + carriage.amount;
  bool carriageInRow4 = pass.carriageInRow4;
  if (moveCarriageRow(v, pass.used)) carriageInRow4 = false;
  sortRateRows(v);
  documentTotals(v, doc);
  return carriageInRow4;
}

// The rows of a ticket after the walk: the ticket discount, then the ticket's own total decides
// the last cent.
void ticketRows(Work& v, const Document& doc) {
  const int d = doc.d;
  const double ticketDto = num(doc.header, "nDto");
  const double total = num(doc.header, "nTotal");
  v.fig.specialDiscount = v.fig.grossTotal = v.fig.netTotal = v.fig.vatTotal = 0;
  double vatAtGross = 0;
  for (int r = 1; r <= 6; ++r) {
    VatRow& row = v.fig.vat.row(r);
    const double gross = row.gross, rate = row.rate;
    v.fig.ticketNet.at(r) = rnd(gross * (1 - ticketDto / 100), d);
    v.fig.ticketVat.at(r) = rnd(v.fig.ticketNet.at(r) * rate / 100, d);
    row.net = v.fig.ticketNet.at(r);
    v.fig.netTotal += v.fig.ticketNet.at(r);
    v.fig.vatTotal += v.fig.ticketVat.at(r);
    v.fig.grossTotal += gross;
    v.fig.specialDiscount += rnd(gross * (1 + rate / 100) * ticketDto / 100, d);
    vatAtGross += rnd(gross * rate / 100, d);
  }
  auto largestGross = [&] {
    int l = 1;
    for (int r = 2; r <= 6; ++r) {
      if (std::fabs(v.fig.vat.row(r).gross) > std::fabs(v.fig.vat.row(l).gross)) l = r;
    }
    return l;
  };
  double shown = 0;
  for (int r = 1; r <= 6; ++r) shown += v.fig.ticketNet.at(r) + v.fig.ticketVat.at(r);
  const double delta = rnd(total - shown, d);
  if (delta != 0) {
    const int l = largestGross();
    VatRow& row = v.fig.vat.row(l);
    const double t = v.fig.ticketNet.at(l) + delta + v.fig.ticketVat.at(l);
    const double net = rnd(t / (1 + row.rate / 100), d);
    const double vat = rnd(t - net, d);
    v.fig.netTotal += net - v.fig.ticketNet.at(l);
    v.fig.vatTotal += vat - v.fig.ticketVat.at(l);
    v.fig.ticketNet.at(l) = net;
    v.fig.ticketVat.at(l) = vat;
    row.net = net;
  }
  // A ticket discount of 100 % leaves no total to work the gross back from: no gross check then.
  if (ticketDto != 100) {
    const double gamma = rnd(rnd(total / (1 - ticketDto / 100), d) - v.fig.grossTotal - vatAtGross, d);
    if (gamma != 0) {
      const int l = largestGross();
      VatRow& row = v.fig.vat.row(l);
      const double t = row.gross + gamma + rnd(row.gross * row.rate / 100, d);
      const double gross = rnd(t / (1 + row.rate / 100), d);
      v.fig.grossTotal += gross - row.gross;
      row.gross = gross;
    }
  }
}

// Reading mode: the saved header fields and rows.
void readSaved(Work& v, const Document& doc) {
  const std::string& k = v.rq.kind;
  dbf::WorkArea* h = doc.header;
  if (!isOneOf(k, {kSupplierOrder, kSupplierDeliveryNote, kProductionOrder})) {
    v.fig.vatTotal = num(h, "nTotalIva");
    v.fig.specialBase = num(h, "nBaseEsp");
    if (k != kTicket) v.fig.surchargeTotal = num(h, "nTotalRec");
  }
  if (k == kClientInvoice) {
    v.fig.commissionBase = num(h, "nBaseCom");
    v.fig.commission = num(h, "nImpCom");
    v.fig.disbursements = num(h, "nSuplidos");
    v.fig.fee = num(h, "nTotPV");
  }
  if (isOneOf(k, {kClientOrder, kClientDeliveryNote, kClientInvoice, kClientQuote, kSupplierInvoice})) {
    v.fig.documentTotal = num(h, "nTotFac");
    v.fig.netTotal = num(h, "nTotNeto");
    v.fig.grossTotal = num(h, "nTotBruto");
    v.fig.irpf = num(h, "nTotIrpf");
    if (k == kClientInvoice || k == kSupplierInvoice) v.fig.financialSurcharge = num(h, "nTotRecFin");
    if (isOneOf(k, {kClientOrder, kClientDeliveryNote, kClientInvoice})) v.fig.advances = num(h, "nTotAnti");
  }
  if (k == kSupplierInvoice) {
    Totals scratch;
    (void)NTOTFACPROTABLA(v.rq.header, v.rq.vatRates, scratch, v.fig.vat, v.fig.rowNet, v.fig.rowVat, v.fig.rowSurcharge, false, false,
                          v.rq.savedRows);
    // The header's bases come in the working layout; the readers of the other kinds answer the
    // saved one.
    for (VatRow& row : v.fig.vat.rows) row.fee = row.advance = 0;
    v.fig.vat.order = VatOrder::Saved;
  } else if (k == kTicket) {
    SavedInvoice saved;
    (void)NTOTTIC(saved, v.rq.header, v.rq.savedRows);
    addMessage(v, saved.message);
    v.fig.vat = saved.vat;
    for (int r = 1; r <= 6; ++r) {
      v.fig.ticketNet.at(r) = saved.net.at(r);
      v.fig.ticketVat.at(r) = saved.vatAmount.at(r);
    }
  } else if (isOneOf(k, {kClientOrder, kClientDeliveryNote, kClientInvoice, kClientQuote})) {
    SavedInvoice saved;
    (void)NTOTFAC(saved, v.rq.header, v.rq.savedRows, true, true, k);
    addMessage(v, saved.message);
    v.fig.vat = saved.vat;
    for (int r = 1; r <= 4; ++r) {
      v.fig.rowNet.at(r) = saved.net.at(r);
      v.fig.rowVat.at(r) = saved.vatAmount.at(r);
      v.fig.rowSurcharge.at(r) = saved.surcharge.at(r);
    }
  }
}

}  // namespace

void CALCULARDOCUMENTOVALORADO(DocumentValuation& valuation) {
  Work v{valuation.request_, valuation.figures_};
  Document doc;
  doc.header = areaNamed(v.rq.header);
  if (doc.header == nullptr) return;
  const std::string& k = v.rq.kind;
  doc.kind = k;
  doc.lines = areaNamed(v.rq.lines);
  doc.numberField = CCAMPOPRINCIPALPORTIPO(k);
  doc.series = txt(doc.header, "cSerie");
  doc.number = v.rq.number.value_or(num(doc.header, doc.numberField));
  doc.sign = signOf(doc.header, k);
  doc.d = k == kProductionOrder ? frame::NDECRES() : documentDecimals(doc.header);
  doc.carriage = num(doc.header, "nPortes");
  doc.dtoEsp = num(doc.header, "nDtoEsp");
  doc.dpp = num(doc.header, "nDpp");
  doc.vatIncluded = k == kClientInvoice && flag(doc.header, "lIvaIncl");
  const bool rowKind = isOneOf(k, {kClientOrder, kClientDeliveryNote, kClientInvoice, kClientQuote, kSupplierInvoice});
  const bool ticket = k == kTicket;

  v.fig.rowVat.extend(4);
  v.fig.rowNet.extend(4);
  v.fig.rowSurcharge.extend(4);
  v.fig.ticketNet.extend(6);
  v.fig.ticketVat.extend(6);
  if (v.fig.vat.size() < (ticket ? 6 : 4)) v.fig.vat.rows.resize(ticket ? 6 : 4);
  setUp(v, doc);
  if (rowKind || ticket) {
    INIIVAS(v.fig.vat);
    v.fig.carriageRows = {};
  }
  v.fig.quantities = {0, 0};
  v.fig.grossTotal = 0;
  const bool walk = doc.lines != nullptr && walksLines(k) && !doc.numberField.empty();
  if (walk) seekFirstLine(doc);

  bool carriageInRow4 = false;
  if (v.rq.compute) {
    double goods = 0;
    if (walk) walkComputing(v, doc, goods);
    if (rowKind) carriageInRow4 = rowsAndTotals(v, doc, goods);
    if (ticket) ticketRows(v, doc);
    for (double& vat : v.fig.rowVat.v) vat *= doc.sign;
  } else {
    v.fig.specialDiscount = v.fig.promptPaymentDiscount = v.fig.grossTotal = v.fig.netTotal = v.fig.vatTotal = 0;
    v.fig.documentTotal = v.fig.irpf = v.fig.financialSurcharge = v.fig.surchargeTotal = 0;
    v.fig.runningTotal = k == kSupplierOrder          ? num(doc.header, "nTotPed")
                     : k == kSupplierDeliveryNote ? num(doc.header, "nTotAlb")
                                                  : 0;
    INIIVAS(v.fig.vat);
    if (walk && v.rq.readWalk) walkReading(v, doc);
    readSaved(v, doc);
  }

  if (rowKind) {
    double gross = 0, advances = 0;
    for (int r = 1; r <= 3; ++r) {
      gross += v.fig.vat.row(r).gross;
      advances += k == kSupplierInvoice ? 0 : v.fig.vat.row(r).advance;
    }
    // The carriage is inside the gross bases of rows 1 to 3 unless it stayed in row 4; taking it out
    // of them there would leave the goods net short of the carriage.
    const double carriageInRows = carriageInRow4 ? 0 : doc.carriage;
    v.fig.goodsNet = rnd((gross - advances - carriageInRows) * (1 - doc.dtoEsp / 100) * (1 - doc.dpp / 100), doc.d) + advances;
    v.fig.specialDiscountRows = rnd((gross - advances) * doc.dtoEsp / 100, doc.d);
    v.fig.otherDiscountRows = gross - v.fig.goodsNet - v.fig.specialDiscountRows;
    v.fig.goodsNetWithCarriage = v.fig.goodsNet + doc.carriage;

    if ((k == kClientInvoice || k == kSupplierInvoice) && !v.rq.receiptGroups.empty()) {
      v.fig.receiptDates.fill(base::Date{});
      v.fig.receiptAmounts.fill(0);
      v.fig.receiptReferences.fill(std::string());
      if (dbf::WorkArea* receipt = areaNamed(v.rq.receipts)) {
        const int width = frame::NLENNUMFACIMPRDOC(k);
        std::size_t taken = 0;
        for (; !receipt->eof() && taken < 5 && txt(receipt, "cSerie") == doc.series &&
               num(receipt, "nNumFac") == doc.number;
             (void)receipt->skip()) {
          if (!base::allTrim(txt(receipt, "cMatriz")).empty()) continue;
          v.fig.receiptDates[taken] = fieldOf(receipt, "dFecVcto").dateOr(base::Date{});
          v.fig.receiptAmounts[taken] =
              frame::LMATRIZ(v.rq.receipts, v.rq.receiptGroups) ? num(receipt, "nImpAgr") : num(receipt, "nImporte");
          v.fig.receiptReferences[taken] =
              txt(receipt, "cSerie") + base::str(num(receipt, "nNumFac"), width) + "-" + txt(receipt, "cContador");
          ++taken;
        }
      }
    } else {
      v.fig.runningTotal = v.fig.documentTotal;
    }
  }

  if (rowKind || ticket) {
    const double s = doc.sign;
    Totals& t = v.fig.totals;
    t.slot(1) = s * v.fig.netTotal;
    t.slot(2) = s * v.fig.vatTotal;
    t.slot(3) = s * v.fig.surchargeTotal;
    t.slot(4) = s * v.fig.disbursements;
    t.slot(5) = s * v.fig.irpf;
    t.slot(6) = s * v.fig.financialSurcharge;
    t.slot(7) = s * v.fig.fee;
    t.slot(8) = s * v.fig.advances;
    if (v.rq.compute) {
      for (int r = 1; r <= 4; ++r) {
        const VatRow& row = v.fig.vat.row(r);
        v.fig.rowNet.at(r) = s * row.net;
        v.fig.rowSurcharge.at(r) = s * rnd(row.net * row.surchargeRate / 100, doc.d);
      }
    }
    if (rowKind && v.rq.compute && !v.rq.readWalk) v.fig.vat.order = VatOrder::Saved;
    if (v.rq.readWalk) v.fig.vatTotal += v.fig.surchargeTotal;
  }
}

// ================================================================================================
// Registration
// ================================================================================================

void registerValuationFunctions() {
  using base::Args;
  auto number = [](Args a, std::size_t i) { return i < a.size() ? a[i].numberOr(0) : 0.0; };
  auto text = [](Args a, std::size_t i) { return i < a.size() && a[i].isText() ? a[i].text() : std::string(); };
  base::registerFunction("NMAYOR", base::Effects::None, [=](Args a) { return Value(NMAYOR(number(a, 0), number(a, 1), number(a, 2))); });
  base::registerFunction("CCAMPOPRINCIPALPORTIPO", base::Effects::None, [=](Args a) { return Value(CCAMPOPRINCIPALPORTIPO(text(a, 0))); });
  base::registerFunction("GUARDARVALOR", base::Effects::WritesTables,
                         [=](Args a) { return Value(GUARDARVALOR(text(a, 0), text(a, 1), number(a, 2))); });
}

}  // namespace update
