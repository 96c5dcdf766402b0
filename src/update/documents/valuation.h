// Document valuation: every figure of one commercial document (line amounts, VAT breakdown by rate
// with its equivalence surcharge, document discounts, carriage, recycling fee, disbursements,
// advances, IRPF withholding, financial surcharge, commission and quantities), worked out from its
// lines or read back from its saved totals, for every document kind.
//
// Contents:
//   - the figures a valuation works on (VatTable, Totals, ValuationFigures) and the module flags
//   - small routines: NMAYOR, INIIVAS, GUARDARVALOR, CCAMPOPRINCIPALPORTIPO
//   - placing an amount into a rate row: ACTIVAS (four rows), LACTIVASCIE (the six rows of tickets)
//   - readers of saved totals: NTOTFAC, NTOTTIC, NTOTFACPROTABLA
//   - one client-invoice line (NTOTFACLINEA) and the whole valuation (CALCULARDOCUMENTOVALORADO)
//
// Every routine takes the aliases of tables that the caller has open and positioned; none opens or
// closes a table, and none shows a window: a routine with something to tell the user answers the
// text, and its caller shows it (showValuationMessages) in the order the texts arose. The messages a
// bulk run keeps quiet are not answered during one. Amounts are rounded half away from zero to the
// total decimals of the document's currency (NDECRES of the header's cCodDiv). Kinds are
// two-character codes blank-padded on the left (kClientInvoice " 5", kTicket "13", kSupplierInvoice
// "15" ...).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/date.h"

namespace dbf {
class WorkArea;
}

namespace update {

// ---- Document kinds and VAT modes ----------------------------------------------------------------

// The document kinds, as the two-character codes the system passes.
inline constexpr std::string_view kSupplierOrder = " 1";
inline constexpr std::string_view kSupplierDeliveryNote = " 2";
inline constexpr std::string_view kClientOrder = " 3";
inline constexpr std::string_view kClientDeliveryNote = " 4";
inline constexpr std::string_view kClientInvoice = " 5";
inline constexpr std::string_view kClientReceipt = " 6";
inline constexpr std::string_view kProductionOrder = " 7";
inline constexpr std::string_view kClientQuote = "12";
inline constexpr std::string_view kTicket = "13";           // open or closed
inline constexpr std::string_view kTicketNumber = "14";     // only its number field; not valued
inline constexpr std::string_view kSupplierInvoice = "15";
inline constexpr std::string_view kSupplierReceipt = "16";

// The VAT mode of a document (its nTipoIva) or of a client (its nIva), as the tables hold it.
enum VatModeKind : int {
  kVatCharged = 1,     // each row's rate charged on its net
  kVatSingleRate = 2,  // one rate for the whole invoice (the header's nPorcIva); the rows count as 0 %
  kVatFree = 3,        // no VAT: every rate counts as 0
  kVatFreeOther = 4,   // no VAT either; told apart from 3 only where a supplier invoice's lines are valued
};

// ---- The figures --------------------------------------------------------------------------------

// One rate row: its six figures by name. Routines that hand a table over as an array of six cells
// per row put them in one of two orders (VatOrder); inside the program a figure is only ever reached
// by its name, whatever order the table will be handed over in.
struct VatRow {
  double rate = 0;           // VAT rate %
  double gross = 0;          // gross base: the line amounts at that rate before the document discounts
  double surchargeRate = 0;  // equivalence-surcharge rate % of that VAT rate
  double net = 0;            // net base: after the document discounts
  double fee = 0;            // recycling fee
  double advance = 0;        // advance part: the line amounts of advance articles
};

// The orders in which a table's rows are handed over as six cells. Working, while a valuation works
// (and what tickets and the line walk of the reading mode hand back): rate, gross, surcharge rate, net,
// fee, advance. Saved, as the saved rows are read (NTOTFAC) and as invoices, orders, delivery notes,
// quotes and supplier invoices are handed back: rate, gross, surcharge rate, fee, advance, net.
enum class VatOrder { Working, Saved };
std::array<double, 6> vatCells(const VatRow& row, VatOrder order);

// Four rows for every document but tickets, six for tickets; `order` is the order the table is in
// when handed over (set by whoever fills it).
struct VatTable {
  std::vector<VatRow> rows;
  VatOrder order = VatOrder::Working;
  explicit VatTable(int count = 4) : rows(static_cast<std::size_t>(count)) {}
  int size() const { return static_cast<int>(rows.size()); }
  VatRow& row(int n) { return rows[static_cast<std::size_t>(n - 1)]; }
  const VatRow& row(int n) const { return rows[static_cast<std::size_t>(n - 1)]; }
};

// The totals of a document: 1 net base, 2 VAT, 3 equivalence surcharge, 4 disbursements, 5 IRPF
// withholding, 6 financial surcharge, 7 recycling fee, 8 advances; slot(n) is 1-based.
struct Totals {
  std::array<double, 8> s{};
  double& slot(int n) { return s[static_cast<std::size_t>(n - 1)]; }
  double slot(int n) const { return s[static_cast<std::size_t>(n - 1)]; }
};

// A per-row array (net, VAT or surcharge of each rate row), 1-based through at().
struct RowFigures {
  std::vector<double> v;
  explicit RowFigures(int count = 4) : v(static_cast<std::size_t>(count), 0.0) {}
  double& at(int n) { return v[static_cast<std::size_t>(n - 1)]; }
  double at(int n) const { return v[static_cast<std::size_t>(n - 1)]; }
  int size() const { return static_cast<int>(v.size()); }
  // Shorter arrays that a caller passes are padded with zeros.
  void extend(int count) {
    if (size() < count) v.resize(static_cast<std::size_t>(count), 0.0);
  }
};

// The module's state: the quiet flag keeps the message on a fourth VAT rate off the screen during a
// bulk run; the other two belong to the bulk recalculation (totals.h).
struct DocumentTotalsFlags {
  bool quiet = false;        // a bulk run is under way
  bool missingRows = false;  // documents without saved VAT rows are updated even when calculated
  bool full = true;          // every document is updated, not only those not yet calculated
};
DocumentTotalsFlags& documentTotalsFlags();
void resetDocumentTotalsFlags();

// The texts the valuation answers for the user.
inline constexpr const char* kFourthRateText =
    "No podemos utilizar más de tres tipos de I.V.A.\n\ren una misma factura";
inline constexpr const char* kSeventhRateText = "No podemos utilizar más de\n\rseis Tipos de I.V.A. distintos";

// Shows each text as the system shows the valuation's messages: MsgStop titled "Atención"; an empty
// text (nothing to tell) shows nothing.
void showValuationMessages(const std::vector<std::string>& messages);

// ---- Small routines -----------------------------------------------------------------------------

// NMAYOR: 1, 2 or 3, the position of the largest absolute value; ties go to the earlier position.
int NMAYOR(double a, double b, double c);
// INIIVAS: every cell 0.
void INIIVAS(VatTable& table);
// GUARDARVALOR: stores a number into a numeric field of the current record of the alias, limited to
// the largest value the field's text holds with the value's sign: (w - (d + 1 when d > 0)) nines,
// then, when d > 0, a point and min(d, 2) nines, w losing one position to the sign of a negative
// value. False when the alias or the field is not there, or the engine refuses the write.
bool GUARDARVALOR(std::string_view cAlias, std::string_view cField, double nValue);
// GUARDARVALOR into an area the caller has found already, the field by name (noted as missing when
// the table lacks it) or by its 1-based position in the area.
bool storeLimited(dbf::WorkArea& area, std::string_view cField, double nValue);
bool storeLimited(dbf::WorkArea& area, int pos, double nValue);
// The largest magnitude GUARDARVALOR lets through for a field of that width and decimals.
double largestStorable(int width, int decimals, bool negative);
// CCAMPOPRINCIPALPORTIPO: the header's number field of a kind ("nNumPed", "nNumFac" ...); "" for an
// unknown kind.
std::string CCAMPOPRINCIPALPORTIPO(std::string_view cKind);

// ---- Rate rows ------------------------------------------------------------------------------------

// Whether an amount found its rate row, and the message for the user when it did not.
struct RatePlacement {
  bool placed = false;
  std::string message;  // empty when there is nothing to tell
  explicit operator bool() const { return placed; }
};

// ACTIVAS: adds an amount to the row of its rate among rows 1 to 3 (a new rate takes the first empty
// row, with the surcharge rate of the Ivas record of that rate, and rows 1 up to it are sorted by
// rate). The amount goes to the row's gross base and, for an advance line, to its advance part too; a
// charged fee to its fee. VAT modes 3 and 4, and 2 unless keepRate, count every rate as 0. Placed when placed (or when
// there was nothing to place); when no row is left and the message flag is on, outside a bulk run,
// the message is "No podemos utilizar más de tres tipos de I.V.A.\n\ren una misma factura".
[[nodiscard]] RatePlacement ACTIVAS(double rate, double amount, VatTable& table, std::string_view vatRatesAlias,
                                    double fee = 0, int vatMode = kVatCharged, bool message = true,
                                    bool advanceLine = false, bool allowZeroRows = false, bool keepRate = false);
// LACTIVASCIE: the same over the six rows of a ticket, without fee, advance, surcharge rate or
// sorting; its message "No podemos utilizar más de\n\rseis Tipos de I.V.A. distintos" is answered
// even during a bulk run.
[[nodiscard]] RatePlacement LACTIVASCIE(double rate, double amount, VatTable& table, std::string_view vatRatesAlias,
                                        bool message = true, bool allowZeroRows = false);
// The surcharge rate (nPorcReq) that goes with a VAT rate in the VAT-rates table; 0 when none.
double surchargeRateOf(std::string_view vatRatesAlias, double rate);

// While one lives (a bulk run), the valuations of the company's turn remember what their look-ups in
// the articles and VAT-rate tables answered (whether an article is an advance, the surcharge rate of a
// VAT rate), which a run asks again for nearly every line. An answer is used again only while the table it came
// from is the same one, held exclusively, unchanged since (no record stored, appended or refreshed,
// no change of its tags, order, filter or SET DELETED): a look-up again would land on the same
// record. The tables must stay open for the memo's lifetime (the run keeps them open).
class LookUpMemoScope {
 public:
  LookUpMemoScope();
  ~LookUpMemoScope();
  LookUpMemoScope(const LookUpMemoScope&) = delete;
  LookUpMemoScope& operator=(const LookUpMemoScope&) = delete;
};

// ---- Readers of saved totals --------------------------------------------------------------------

// NTOTFAC: the saved totals of a client invoice (its breakdown rows keyed by cSerie + the number in
// the client-invoice width), or with `difference` its difference figures; answers nTotFac (nTotFacD).
struct SavedInvoice {
  Totals totals;
  VatTable vat{4};
  RowFigures net{4}, vatAmount{4}, surcharge{4};
  double commission = 0;
  // NTOTFAC: a fourth saved row, outside a bulk run and with the message flag on; NTOTTIC: a seventh
  // saved row. Empty when there is nothing to tell.
  std::string message;
};
double NTOTFAC(SavedInvoice& out, std::string_view headerAlias, std::string_view savedRowsAlias, bool message = true,
               bool rowsTotal = true, std::string_view kind = kClientInvoice, bool difference = false);
// NTOTTIC: the saved totals of a ticket (six rows); answers nTotal.
double NTOTTIC(SavedInvoice& out, std::string_view headerAlias, std::string_view savedRowsAlias);
// NTOTFACPROTABLA: a supplier invoice's VAT table and totals from its header bases, or from its
// saved rows; answers {net base total, nTotFac (nTotFacD)}. Totals slots 4, 7 and 8 keep what the
// caller put there.
std::array<double, 2> NTOTFACPROTABLA(std::string_view headerAlias, std::string_view vatRatesAlias, Totals& totals,
                                      VatTable& vat, RowFigures& net, RowFigures& vatAmount, RowFigures& surcharge,
                                      bool difference = false, std::optional<bool> fromRows = {},
                                      std::string_view savedRowsAlias = {});

// ---- The valuation --------------------------------------------------------------------------------

// The arguments of CALCULARDOCUMENTOVALORADO by role, in two parts: what the caller asks (the tables,
// the kind and the mode) and the figures the routine works out. The comment gives the position the
// system's routine gives each one. Every member of a request has an initializer, so a caller names
// only what it gives ({.header = ..., .kind = ...}).
struct ValuationRequest {
  std::string header{};              // 3: positioned on the document
  std::string lines{};               // 4
  std::string savedRows{};           // 5: reading mode
  std::string articles{};            // 6
  std::string clients{};             // 7
  std::string vatRates{};            // 8
  std::string receipts{};            // 9: positioned on the invoice's first receipt
  std::string receiptGroups{};       // 10
  std::string kind{};                // 11
  std::optional<double> number{};    // 40: the header's number field when not given
  bool compute = false;              // 46: from the lines (.F.: read the saved totals)
  bool readWalk = false;             // 47: reading mode walks the lines too
};

// The figures of a valuation. The routine's inputs that it sets itself for some kinds say so; they
// start from the system's defaults, as do the totals it carries in and out (21, 37 to 39).
struct ValuationFigures {
  Totals totals;                       // 1
  VatTable vat{4};                     // 2 (six rows for tickets)
  double specialDiscount = 0;          // 12
  double promptPaymentDiscount = 0;    // 13
  double grossTotal = 0;               // 14
  double netTotal = 0;                 // 15
  double vatTotal = 0;                 // 16
  double documentTotal = 0;            // 17
  double irpf = 0;                     // 18
  double financialSurcharge = 0;       // 19
  double surchargeTotal = 0;           // 20
  bool carriagePlaced = false;         // 21
  bool surchargeApplies = false;       // 22 (set for kinds " 3", " 4", " 5", "12", "15")
  double goodsNet = 0;                 // 23
  double specialDiscountRows = 0;      // 24
  double otherDiscountRows = 0;        // 25
  std::array<double, 2> quantities{};  // 26: sum of quantities, sum of units
  std::array<base::Date, 5> receiptDates{};       // 27
  std::array<double, 5> receiptAmounts{};         // 28
  std::array<std::string, 5> receiptReferences{};  // 29
  double commission = 0;               // 30
  double commissionBase = 0;           // 31
  double lineDiscounts = 0;            // 32
  double specialBase = 0;              // 33
  double irpfRate = 0;                 // 34 (set likewise)
  double financialRate = 0;            // 35 (set likewise)
  int vatMode = 1;                     // 36 (set likewise)
  double disbursements = 0;            // 37
  double runningTotal = 0;             // 38
  double feeAtLinePrices = 0;          // 39
  RowFigures ticketNet{6};             // 41
  RowFigures rowVat{4};                // 42
  RowFigures ticketVat{6};             // 43
  RowFigures rowNet{4};                // 44
  RowFigures rowSurcharge{4};          // 45
  double goodsNetWithCarriage = 0;     // 48
  double grossWithCarriage = 0;        // 49
  std::array<std::array<double, 2>, 6> carriageRows{};  // 50: {nIvaPortes, carriage base} per row

  double fee = 0;                      // recycling fee at net prices (totals slot 7)
  double advances = 0;                 // advances (totals slot 8)
  std::vector<std::string> messages;   // for the user, in the order they arose; the caller shows them
};

// One valuation of a document: the request it is made with and the figures CALCULARDOCUMENTOVALORADO
// works out for it. Only the routine writes them; callers read.
class DocumentValuation {
 public:
  explicit DocumentValuation(ValuationRequest request) : request_(std::move(request)) {}
  const ValuationFigures& figures() const { return figures_; }

 private:
  friend void CALCULARDOCUMENTOVALORADO(DocumentValuation& v);
  ValuationRequest request_;
  ValuationFigures figures_;
};

// CALCULARDOCUMENTOVALORADO: values the document on which the header alias stands. In computing mode
// each line's nTotLinea and nTotBruto (and nImpPV, nPreSinIva where they apply) are written back.
void CALCULARDOCUMENTOVALORADO(DocumentValuation& v);

// NTOTFACLINEA: values one client-invoice line (the current record of the lines alias) into the VAT
// table; answers the line's net, gross and fee.
struct InvoiceLine {
  double net = 0, gross = 0, fee = 0;
  bool advance = false;       // an advance line of an invoice that is not itself an advance invoice
  bool disbursement = false;  // lSuplidos
  std::string message;        // the rate row's message (ACTIVAS); empty when none
};
InvoiceLine NTOTFACLINEA(double& goods, double& feeAtLinePrices, double& advances, double& disbursements,
                         VatTable& vat, std::string_view headerAlias, std::string_view linesAlias,
                         std::string_view vatRatesAlias, std::string_view articlesAlias, double factor = 1,
                         bool noFee = false, bool message = true, bool valueAdvanceLines = true,
                         bool allowZeroRows = false);

// Registers the routines above that data can name.
void registerValuationFunctions();

}  // namespace update
