// The configuration tables step (TABLAS), table by table in the order they are converted.
//
// Sections:
//   1. State of the step and folders
//   2. Company configuration tables (currencies to gaps)
//   3. Common tables of the first company (reports, agenda, cash registers, notices ...)
//   4. Document print formats
//   5. Fonts, users and listings of the first company
//   6. Company settings (Claves) and their defaults by the origin's release
//   7. Keyboard and touch layouts, remittance formats, departments
//   8. The step and its registration
#include "update2011/configuration_step.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/tableappend.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "os/file.h"
#include "os/winpath.h"
#include "services/error_handler.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update/conversion/update_routines.h"
#include "update/run/company_run.h"
#include "update2011/codepage_conversion.h"
#include "update2011/conversion_support_p.h"
#include "update2011/master_files_step.h"
#include "update2011/memfile.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using namespace support;

// =====================================================================================================
// 1. State of the step and folders
// =====================================================================================================

// The step's state for the time of its company's turn: the origin's settings it read, for the
// later steps of the same company.
struct StepState {
  // Filled by readUnitsSettings while the payment methods of a Windows origin are converted, then
  // read by defaultsByFieldCount (unitsMode) and handed to the later steps through
  // originSettings(). A DOS origin does not reach that reader, so the members keep their initial
  // values.
  OriginSettings origin;
};

// Looked up in the current company's turn at each call instead of being kept in a static, so the
// settings read for one company do not outlive its turn.
StepState& state() { return companyTurn().stepState<StepState>(); }

// The step's folders: the company's (C), the common (S) and the origin company's, and these.
struct Folders : StepFolders {
  // File names are appended straight to these paths, so each must end in a separator; TABLAS
  // builds them that way.
  std::string reports;        // I: the destination INF folder
  // For an origin that is not generation 9 this is the origin company's own folder, as set in
  // TABLAS: such an origin has no common folder apart from the company's.
  std::string originCommon;   // the origin common folder
  std::string originReports;  // the origin INF folder ("" when the origin root is not known)
  // Searched by originMenuTable for the menu that the origin's user permissions refer to.
  std::string originDbf;      // the origin's DBF folder
};

// Stamped as dFecAct on the peseta and euro records that divisas has to add.
Value workingDate() { return Value(frame::DSETDATE()); }

// Takes the destination folder first and the origin second, both with their final separator; the
// table's name comes from the conversion itself. The callers below disregard the result, so a
// table that was not converted does not stop the step.
bool convert(const TableConversion& conversion, const std::string& destination, const std::string& origin) {
  return convertTable(conversion, {destination, origin});
}

// The DOS rate table: three pairs of VAT rate and surcharge, from the origin's TIPOSIVA.
struct DosRates {
  // The two arrays are read by the same index: position 0 is 16 with surcharge 4, position 1 is 7
  // with 1, position 2 is 4 with 0.5. The order matters, since ivas ties the positions to the
  // kinds G, R and S, and dosSettings picks the carriage rate by position.
  double vat[3] = {16, 7, 4};
  double surcharge[3] = {4, 1, 0.5};
};

// Starts from the defaults and overwrites them one by one with what the memory file holds, so a
// file with some of the six variables gives a mix of saved and default rates. TABLAS passes the
// origin company's folder here, and the file name is appended directly, so the path must end in a
// separator.
DosRates dosRates(const std::string& originRoot) {
  DosRates rates;
  const MemFileResult file = readMemFile(originRoot + "TIPOSIVA.MEM");
  // An origin that never saved its rates (or whose file is damaged) keeps the DOS releases' own
  // defaults rather than ending the whole update half done.
  if (!file.variables) return rates;
  // Variable names count from 1 and the arrays from 0: for i = 1 the names are T_I2 and T_R2 and
  // the values go to vat[1] and surcharge[1]. A variable that is absent leaves its default; one
  // that is present but holds no number becomes 0.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    if (auto it = file.variables->find("T_I" + n); it != file.variables->end()) rates.vat[i] = it->second.numberOr(0);
    if (auto it = file.variables->find("T_R" + n); it != file.variables->end()) rates.surcharge[i] = it->second.numberOr(0);
  }
  return rates;
}

// The values of the origin company's settings that several tables need (the table is closed again).
struct OriginClaves {
  // Number of fields of the origin's Claves, used as a measure of how old the origin is. It stays
  // 0 for a DOS origin or a table that does not open, and 0 is below every threshold tested later,
  // so such a company receives the full set of defaults.
  int fieldCount = 0;
  double decPrecio = 0;
  std::string companyCurrency;
  bool pagados = false;
  std::string sCtaCompC, sCtaDevC;
};

// Read once at the start of the step, before the tables that depend on these values (currencies,
// payment methods, purchase groups and Claves itself) are converted. When there is nothing to read
// the returned struct holds its initial values: no fields, 0 decimals, a blank currency and
// unpaid.
OriginClaves readOriginClaves(const Folders& f) {
  OriginClaves claves;
  if (isDosOrigin()) return claves;
  HeldTable table = HeldTable::origin(f.originCompany + "Claves", "ClavesOri");
  if (!table.isOpen()) return claves;
  dbf::WorkArea& area = table.area();
  area.goTop();
  claves.fieldCount = area.fieldCount();
  claves.decPrecio = number(area, "nDecPrecio");
  // Trimmed because markEuroSelected compares it with the bare code "PTS"; a value padded to the
  // field's width would not match.
  claves.companyCurrency = base::allTrim(text(area, "cCodDivEmp"));
  claves.pagados = logical(area, "lPagados");
  // Kept with its padding: later code cuts the account by position, its first 3 characters and its
  // last 9, and trimming would shift the second cut.
  claves.sCtaCompC = text(area, "cSCtaCompC");
  claves.sCtaDevC = text(area, "cSCtaDevC");
  return claves;
}

// "6000000     " for an origin whose settings do not yet hold purchase accounts, else their own.
std::string purchaseGroupAccount(const OriginClaves& claves) {
  return claves.fieldCount < 139 ? "6000000     " : base::right(claves.sCtaCompC, 9);
}

// =====================================================================================================
// 2. Company configuration tables
// =====================================================================================================

void markEuroSelected(dbf::WorkArea& divisas, const std::string& companyCurrency) {
  // A company that keeps its books in pesetas keeps its selection as it is. Any other value, the
  // empty one of a DOS origin included, selects EUR and unselects PTS. The two seeks move the
  // record pointer, so a caller must have finished writing to its current record before calling
  // this.
  if (companyCurrency == "PTS") return;
  if (seekKey(divisas, Value("EUR"))) (void)put(divisas, "lSelect", Value(true));
  if (seekKey(divisas, Value("PTS"))) (void)put(divisas, "lSelect", Value(false));
}

// Chooses how the table is refilled by the origin's age: a DOS origin through dosMap from Moneda,
// an origin with LVERWIN by the conversion's usual refill plus a recalculated nValEuro99, and an
// older Windows origin through originMap. The fixes added afterwards see to it that PTS and EUR
// exist with their fixed values whatever the route was.
void divisas(const Folders& f, const OriginClaves& claves) {
  TableConversion c = conversionOf("Divisas", {{"cCodDiv", "cCodDiv"}, {"cDetDiv", "Upper( cDetDiv )"}});
  auto isEuro = [](dbf::WorkArea& o, const char* field) { return base::upper(base::allTrim(text(o, field))) == "EUR"; };
  if (isDosOrigin()) {
    // The stored value is raised by its percentage and rounded to 3 decimals, since the
    // destination keeps one value. With MO3 = 166.386 and MO5 = 2 the product is 169.71372 and the
    // result 169.714. The same rate feeds nValDiv and nValEuro99, so the two agree.
    auto rate = [](dbf::WorkArea& o) { return base::roundHalfAway(number(o, "MO3") * (1 + number(o, "MO5") / 100), 3); };
    c.dosTable = "Moneda";
    c.dosMap = {from("cCodDiv", "MO1"), from("cDetDiv", "MO2"),
                {"nValDiv", [=](dbf::WorkArea& o) { return Value(rate(o)); }},
                from("dFecAct", "MO4"),
                {"nBandera", [=](dbf::WorkArea& o) {
                   // EUR takes 3 and PTS takes 4, the same numbers the fixes below give to the
                   // records they add; other codes share 52. The code is trimmed and put in upper
                   // case first, so "eur" also counts as EUR.
                   const std::string code = base::upper(base::allTrim(text(o, "MO1")));
                   return Value(code == "EUR" ? 3 : code == "PTS" ? 4 : 52);
                 }},
                fixed("nEntPrec", Value(9)),
                {"nDecPrec", [=](dbf::WorkArea& o) { return Value(isEuro(o, "MO1") ? 2 : 0); }},
                fixed("nEntRes", Value(12)),
                {"nDecRes", [=](dbf::WorkArea& o) { return Value(isEuro(o, "MO1") ? 2 : 0); }},
                fixed("lZonaEuro", Value(false)),
                {"nValEuro99", [=](dbf::WorkArea& o) { return Value(NVALEURO(rate(o), text(o, "MO1"))); }}};
  } else if (releaseFlag("LVERWIN")) {
    // The refill has already brought the rest of the record, so just nValEuro99 is worked out
    // again, from the value and the code that are now in the destination.
    c.fixes.push_back({"LVERMTRCA", [](dbf::WorkArea& t) {
                         forEachRecord(t, [&] { (void)put(t, "nValEuro99", Value(NVALEURO(number(t, "nValDiv"), text(t, "cCodDiv")))); });
                       }});
  } else {
    // Copied into a local so that the field functions below can capture it by value.
    const double decimals = claves.decPrecio;
    // Same sum as for DOS, with the increase taken from nIncDiv: 100 with an increase of 2.5 gives
    // 102.5.
    auto rate = [](dbf::WorkArea& o) { return base::roundHalfAway(number(o, "nValDiv") * (1 + number(o, "nIncDiv") / 100), 3); };
    c.refill = Refill::ByMap;
    c.originMap = {from("cCodDiv", "cCodDiv"), from("cDetDiv", "cDetDiv"), from("dFecAct", "dFecAct"),
                   {"nValDiv", [=](dbf::WorkArea& o) { return Value(rate(o)); }},
                   {"nBandera", [=](dbf::WorkArea& o) {
                      const std::string code = base::upper(base::allTrim(text(o, "cCodDiv")));
                      return Value(code == "EUR" ? 3 : code == "PTS" ? 4 : 52);
                    }},
                   {"nEntPrec", [=](dbf::WorkArea& o) { return Value(isEuro(o, "cCodDiv") ? 8.0 : 9 - decimals); }},
                   {"nDecPrec", [=](dbf::WorkArea& o) { return Value(isEuro(o, "cCodDiv") ? 2.0 : decimals); }},
                   fixed("nEntRes", Value(12)),
                   {"nDecRes", [=](dbf::WorkArea& o) { return Value(isEuro(o, "cCodDiv") ? 2 : 0); }},
                   fixed("lZonaEuro", Value(false)),
                   {"nValEuro99", [=](dbf::WorkArea& o) { return Value(NVALEURO(rate(o), text(o, "cCodDiv"))); }}};
  }
  // Makes sure the peseta exists and carries its euro values.
  c.fixes.push_back({"LVERB", [](dbf::WorkArea& t) {
                       // Either branch leaves the peseta as the current record: the seek when it
                       // finds it, the append when it does not. The loop that follows relies on
                       // that, because put writes to whichever record is current.
                       if (!seekKey(t, Value("PTS"))) {
                         (void)appendRecord(t, {{"cCodDiv", Value("PTS")}, {"cDetDiv", Value("Peseta Española")},
                                                {"nValDiv", Value(1)}, {"dFecAct", workingDate()}, {"nBandera", Value(4)},
                                                {"nEntPrec", Value(9)}, {"nDecPrec", Value(0)}, {"nEntRes", Value(12)},
                                                {"nDecRes", Value(0)}});
                       }
                       // 166.386 is the fixed number of pesetas to the euro. These fields are
                       // written to a peseta that was already there as well as to one just added,
                       // so an origin's own figures for them are replaced.
                       for (const auto& [name, value] : {std::pair{"nValEuro", Value(166.386)}, {"nValEuro99", Value(0)},
                                                          {"lZonaEuro", Value(true)}, {"nTasaConv", Value(166.386)}}) {
                         (void)put(t, name, value);
                       }
                     }});
  const std::string companyCurrency = claves.companyCurrency;
  // Registered after the peseta fix, because markEuroSelected looks for both codes and has to find
  // PTS to unselect it. A euro that is missing is added complete; one that exists has its five
  // conversion values overwritten and keeps its description, its digits and its date.
  c.fixes.push_back({"", [companyCurrency](dbf::WorkArea& t) {
                       if (!seekKey(t, Value("EUR"))) {
                         (void)appendRecord(t, {{"cCodDiv", Value("EUR")}, {"cDetDiv", Value("Euro")},
                                                {"nValDiv", Value(166.386)}, {"dFecAct", workingDate()},
                                                {"nBandera", Value(3)}, {"nEntPrec", Value(8)}, {"nDecPrec", Value(2)},
                                                {"nEntRes", Value(12)}, {"nDecRes", Value(2)}, {"nValEuro", Value(1)},
                                                {"nValEuro99", Value(1)}, {"lZonaEuro", Value(false)},
                                                {"nTasaConv", Value(0)}});
                         // A euro that has just been added cannot have been chosen by the user, so
                         // the selection is settled here without looking at the release flag.
                         markEuroSelected(t, companyCurrency);
                         return;
                       }
                       // Written while the seek above still stands on EUR. If this loop came after
                       // markEuroSelected, the current record would be the peseta and the euro's
                       // value would land there.
                       for (const auto& [name, value] : {std::pair{"nValDiv", Value(166.386)}, {"nValEuro", Value(1)},
                                                          {"lZonaEuro", Value(false)}, {"nValEuro99", Value(1)},
                                                          {"nTasaConv", Value(0)}}) {
                         (void)put(t, name, value);
                       }
                       // An origin with LVER2007 already had a euro to choose, so its own
                       // selection is respected; for an older one the selection follows the
                       // company's currency.
                       if (!releaseFlag("LVER2007")) markEuroSelected(t, companyCurrency);
                     }});
  convert(c, f.company, f.originCompany);
}

// The rates pointer tells the two kinds of origin apart: null for Windows, whose own VAT types are
// refilled, and set for DOS, whose types are created from the rate table.
void ivas(const Folders& f, const DosRates* rates) {
  TableConversion c = conversionOf("Ivas", {{"cTipoIva", "cTipoIva"}, {"cDetIva", "Upper( cDetIva )"}});
  if (rates != nullptr) {
    const DosRates r = *rates;
    // With the default rates this adds G at 16 and 4, R at 7 and 1, and S at 4 and 0.5. The index
    // i joins the letter to its pair of rates, so the order of kinds must follow the order of
    // DosRates.
    c.fixes.push_back({"", [r](dbf::WorkArea& t) {
                         const char* kinds[][2] = {{"G", "General"}, {"R", "Reducido"}, {"S", "Super Reducido"}};
                         for (int i = 0; i < 3; ++i) {
                           (void)appendRecord(t, {{"cTipoIva", Value(kinds[i][0])}, {"cDetIva", Value(kinds[i][1])},
                                                  {"nPorcIva", Value(r.vat[i])}, {"nPorcReq", Value(r.surcharge[i])}});
                         }
                       }});
  }
  convert(c, f.company, f.originCompany);
}

void provincias(const Folders& f) {
  // The table was left open under this alias by the company converted before. It has to be closed
  // before the conversion opens the table of the present company, and before the alias is used
  // again at the end of this function.
  if (dbf::WorkArea* open = dbf::areaOf("Provincias")) dbf::closeArea(open->number());
  TableConversion c = conversionOf("Provinc", {{"cCodProv", "cCodProv"}, {"cNomProv", "Upper( cNomProv )"}});
  c.scope = Scope::Windows;
  // These origins kept the province as a number, so the refill goes field by field and codeOf
  // turns nCodProv into the character code the destination is indexed by.
  if (!releaseFlag("LVERWIN")) {
    c.refill = Refill::ByMap;
    c.originMap = {codeOf("cCodProv", "nCodProv"), from("cNomProv", "cNomProv"), from("cCodZona", "cCodZona")};
  }
  convert(c, f.company, f.originCompany);
  // The master files look province names up in it until the company's conversion ends (the next
  // company's step closes it).
  if (hasTable(f.company, "Provinc")) (void)frame::LNETUSE(f.company + "Provinc", true, 2, "Provincias");
}

// Two kinds of origin meet here. One with Prop has its properties and their values refilled as
// they are; one without it may have a table of sizes, which is rewritten as a single property with
// its values. Both destination tables are converted first in either case, so the sizes are added
// to tables that are ready and indexed.
void properties(const Folders& f) {
  const bool hasProp = hasTable(f.originCompany, "Prop");
  TableConversion prop = conversionOf("Prop", {{"cCodProp", "cCodProp"}, {"cNomProp", "Upper( cNomProp )"}});
  prop.zapOnlyWithSource = true;
  prop.meterStep = false;
  TableConversion propD = conversionOf("PropD", {{"cCodProp", "cCodProp + cProp"},
                                                 {"cPOrden", "cCodProp + Str( nOrden, 3 )"},
                                                 {"cPDescri", "cCodProp + Upper( cDescrip )"}});
  propD.zapOnlyWithSource = true;
  propD.meterStep = false;
  // Without Prop there are no headers for the values to belong to, so PropD is not refilled from
  // the origin even if a table of that name is there.
  if (!hasProp) propD.refill = Refill::None;
  convert(prop, f.company, f.originCompany);
  convert(propD, f.company, f.originCompany);
  if (hasProp) return;
  // An origin of sizes only: the sizes become the values of the property "TALLA".
  HeldTable sizes = HeldTable::origin(f.originCompany + "Tallas", "TallasOri");
  // An origin with no sizes, or with an empty table of them, gets no "TALLA" property at all,
  // rather than one without values.
  if (!sizes.isOpen() || sizes.area().lastRec() == 0) return;
  HeldTable propTable = HeldTable::destination(f.company + "Prop", "Prop");
  HeldTable values = HeldTable::destination(f.company + "PropD", "PropD");
  if (!propTable.isOpen() || !values.isOpen()) return;
  (void)appendRecord(propTable.area(), {{"cCodProp", Value("TALLA")}, {"cNomProp", Value("Tallas")},
                                        {"cLitProp", Value("Talla")}, {"lDuplicado", Value(true)},
                                        {"lTabla", Value(true)}});
  dbf::WorkArea& origin = sizes.area();
  // The order number is the record's own position: when PropD starts empty the first size gets 1,
  // the second 2 and so on, which keeps the sizes in the sequence they had in the origin. The
  // index cPOrden sorts by that number within the property.
  forEachRecord(origin, [&] {
    dbf::WorkArea& d = values.area();
    (void)appendRecord(d, {{"cCodProp", Value("TALLA")}, {"cProp", field(origin, "cTalla")},
                           {"cDescrip", field(origin, "cComent")}});
    (void)put(d, "nOrden", Value(static_cast<double>(d.recNo())));
  });
}

void familias(const Folders& f) {
  // The cCanTac index lists the largest quantities first by indexing what is left after
  // subtracting them from a ceiling: a quantity of 5 gives 9999999994.999999, which sorts before
  // the 9999999999.999999 of a quantity of 0. The family code at the end orders families with
  // equal quantities.
  TableConversion c = conversionOf(
      "Familias", {{"cCodFam", "cCodFam"}, {"cNomFam", "Upper( cNomFam )"}, {"cFamPp1", "cCodProp1"},
                   {"cFamPp2", "cCodProp2"}, {"cCanTac", "Str( 9999999999.999999 - nCant_Tac, 17, 6 ) + cCodFam"},
                   {"cDesTac", "cDes_Tac"}});
  c.dosTable = "Familias";
  c.dosMap = {from("cCodFam", "FAM1"), from("cNomFam", "FAM14")};
  // Gives the touch screen text a starting value, the family's name, since the field cDes_Tac is
  // also what the cDesTac index sorts by.
  c.fixes.push_back({"LVERCONFTAC", [](dbf::WorkArea& t) {
                       forEachRecord(t, [&] { (void)put(t, "cDes_Tac", field(t, "cNomFam")); });
                     }});
  convert(c, f.company, f.originCompany);
}

// The origin's units settings, read with its Claves for the master files.
void readUnitsSettings(const Folders& f) {
  // Cleared before the checks, so a DOS origin or a table that does not open leaves the initial
  // values and not something read earlier.
  OriginSettings& settings = state().origin;
  settings = OriginSettings{};
  if (isDosOrigin()) return;
  HeldTable claves = HeldTable::origin(f.originCompany + "Claves", "ClavesOri");
  if (!claves.isOpen()) return;
  dbf::WorkArea& area = claves.area();
  area.goTop();
  settings.clavesFieldCount = area.fieldCount();
  // The layout is recognised by the number of fields together with the name at position 65,
  // because nClaveUds is wanted from that one layout. It must be read from the origin here:
  // defaultsByFieldCount later sets the destination's nClaveUds to 1 for tables with fewer than 82
  // fields and needs the old mode to decide whether to swap the two literals.
  if (area.fieldCount() == 72 && base::upper(area.fieldName(65)) == "NCLAVEUDS") {
    settings.unitsMode = static_cast<int>(number(area, "nClaveUds"));
  }
  // Tested apart from the count above, so a Claves with another number of fields still gives its
  // flag as long as position 64 is LUNIDADES.
  if (base::upper(area.fieldName(64)) == "LUNIDADES") settings.unitsFlag = logical(area, "lUnidades");
}

// Besides converting the table it reads the origin's units settings into the step's state, which
// the conversion of Claves depends on; this must therefore run before claves. The fixes are added
// from general to particular: paid flags for the whole table, then corrections by record, and at
// the end the standard methods that may be missing.
void formasDePago(const Folders& f, const OriginClaves& claves) {
  TableConversion c = conversionOf("FPago", {{"cCodPago", "cCodPago"}, {"cDesPago", "Upper( cDesPago )"}});
  if (isDosOrigin()) {
    c.dosTable = "CondPago";
    // The origin's columns alternate term and percentage, so the pairs cross over: CP3 goes to
    // nApl1 and CP4 to nPorc1, CP5 to nApl2 and CP6 to nPorc2, CP7 to nApl3 and CP8 to nPorc3. The
    // fourth and fifth terms, which have no source column here, are set to 0 by the defaults
    // below.
    c.dosMap = {from("cCodPago", "CP1"), from("cDesPago", "CP2"), from("nPorc1", "CP4"), from("nApl1", "CP3"),
                from("nPorc2", "CP6"),   from("nApl2", "CP5"),    from("nPorc3", "CP8"), from("nApl3", "CP7")};
    c.dosDefaults = {{"nImpApl", Value(0)}, {"nDiasApl", Value(0)}, {"nPorc4", Value(0)}, {"nApl4", Value(0)},
                     {"nPorc5", Value(0)},  {"nApl5", Value(0)},    {"nModalidad", Value(1)}};
  } else {
    readUnitsSettings(f);
    const std::string origin = f.originCompany;
    // When the origin has this table, the company's single setting lPagados becomes the paid flag
    // of its payment methods, record by record.
    if (hasTable(origin, "Hist_Alm")) {
      const bool paid = claves.pagados;
      c.fixes.push_back({"", [paid](dbf::WorkArea& t) { forEachRecord(t, [&] { (void)put(t, "lPagado", Value(paid)); }); }});
    }
    // Methods marked as cash in the origin are paid whatever the company's general setting says,
    // so this comes after the fix that writes that setting. It writes true and leaves the other
    // methods untouched.
    c.fixes.push_back({"LVERFONTS", [origin](dbf::WorkArea& t) {
                         HeldTable old = HeldTable::origin(origin + "FPago", "FPagoOri");
                         if (!old.isOpen()) return;
                         forEachRecord(old.area(), [&] {
                           if (logical(old.area(), "lContado") && seekKey(t, field(old.area(), "cCodPago"))) {
                             (void)put(t, "lPagado", Value(true));
                           }
                         });
                       }});
    // Looks at the origin's structure and not at a release flag: if nModalidad was there, its
    // values came with the refill and are kept; if it was not, or the table does not open, the
    // methods are given 1.
    c.fixes.push_back({"", [origin](dbf::WorkArea& t) {
                         HeldTable old = HeldTable::origin(origin + "FPago", "FPagoOri");
                         if (old.isOpen() && hasField(old.area(), "nModalidad")) return;
                         forEachRecord(t, [&] { (void)put(t, "nModalidad", Value(1)); });
                       }});
    c.fixes.push_back({"LVER2011R03", [](dbf::WorkArea& t) {
                         forEachRecord(t, [&] { (void)put(t, "nVencApart", Value(2)); });
                       }});
  }
  c.fixes.push_back({"LVERCONFTAC", [](dbf::WorkArea& t) {
                       forEachRecord(t, [&] { (void)put(t, "cDes_Tac", field(t, "cDesPago")); });
                     }});
  // Adds the methods that other defaults count on, such as "CO", which releaseFixesOfSettings
  // writes into cPago_EC and cPago_EP. They are entered as one term of 100 per cent at 0 days and
  // already paid.
  c.fixes.push_back({"", [](dbf::WorkArea& t) {
                       // "crédito" as the DOS releases wrote it: é is byte 130 of the OEM code page.
                       const std::string card = std::string("Tarjeta de cr") + char(130) + "dito";
                       const std::pair<const char*, std::string> methods[] = {
                           {"@T", card}, {"@C", "Contrareembolso - Entrega"}, {"CO", "Contado"}};
                       for (const auto& [code, description] : methods) {
                         // A code the company already has is left with its own description and
                         // terms.
                         if (seekKey(t, Value(code))) continue;
                         (void)appendRecord(t, {{"cCodPago", Value(code)}, {"cDesPago", Value(description)},
                                                {"nPorc1", Value(100)}, {"nApl1", Value(0)}, {"lPagado", Value(true)}});
                         // Writes to the record just appended, which is still current. The two
                         // codes that begin with "@" are marked for the internet; cash is not.
                         if (std::string_view(code) != "CO") (void)put(t, "nInternet", Value(1));
                       }
                     }});
  convert(c, f.company, f.originCompany);
}

// An origin without LVER2011 is copied field by position, and its IBAN is worked out from the
// bank, branch and account of the record once they are in the destination. Later origins bring
// their records by the usual refill and the IBAN is not calculated.
void remittanceAccounts(const Folders& f) {
  TableConversion c = conversionOf("Cta_Rem", {{"cCtaRem", "cCtaRem"}, {"cCtaNom", "Upper( cNomCta )"}});
  c.scope = Scope::Windows;
  if (!releaseFlag("LVER2011")) {
    c.refill = Refill::ByPosition;
    c.fixes.push_back({"", [](dbf::WorkArea& t) {
                         forEachRecord(t, [&] {
                           (void)put(t, "cIBAN", Value(CIBAN(text(t, "cEntidad"), text(t, "cAgencia"), text(t, "cCuenta"))));
                         });
                       }});
  }
  c.fixes.push_back({"LVERFONTS", [](dbf::WorkArea& t) { forEachRecord(t, [&] { (void)put(t, "cSufijo", Value("000")); }); }});
  convert(c, f.company, f.originCompany);
}

void anexo(const Folders& f) {
  TableConversion c = conversionOf("Anexo", {{"Bch1", "Trans"},
                                             {"Bch2", "Banco + Str( Trans, 6 )"},
                                             {"Bch3", "Banco + Cuaderno + TipoOpera + Estado + Str( Trans, 6 )"},
                                             {"Bch4", "Cuaderno + TipoOpera + Estado + Str( Trans, 6 )"},
                                             {"Bch5", "Upper( FicheroCSB )"}});
  c.scope = Scope::Windows;
  c.zapOnlyWithSource = true;
  // Found out in a block of its own so that the origin's table is closed again before the
  // conversion opens it. The fix receives the two answers by value and does not need the origin
  // any more.
  bool bank = false, currency = false;
  {
    HeldTable old = HeldTable::origin(f.originCompany + "Anexo", "AnexoOri");
    if (old.isOpen()) {
      bank = hasField(old.area(), "BANCO");
      currency = hasField(old.area(), "MONEDAUSO");
    }
  }
  c.fixes.push_back({"", [=](dbf::WorkArea& t) {
                       forEachRecord(t, [&] {
                         if (bank) (void)put(t, "BANCO", Value("0049"));
                         if (currency) (void)put(t, "MONEDAUSO", Value("1"));
                       });
                     }});
  convert(c, f.company, f.originCompany);
}

// Sales groups exist in both DOS and Windows origins. Purchase groups came with LVERGRPCOMP: an
// older origin is not refilled and receives one group instead, named "Grupo de Compras", under the
// account that purchaseGroupAccount takes from its settings.
void groups(const Folders& f, const OriginClaves& claves) {
  TableConversion sales = conversionOf("Grp_Vent", {{"cGrpConta", "cGrpConta"}, {"cGrpNom", "Upper( cGrpNom )"}});
  sales.dosTable = "Gru_Vent";
  sales.dosMap = {from("cGrpConta", "GV1"), from("cGrpNom", "GV2")};
  convert(sales, f.company, f.originCompany);

  TableConversion purchases = conversionOf("Grp_Comp", {{"cGrpConta", "cGrpConta"}, {"cGrpNom", "Upper( cGrpNom )"}});
  purchases.meterStep = false;
  if (!releaseFlag("LVERGRPCOMP")) {
    purchases.refill = Refill::None;
    const std::string account = purchaseGroupAccount(claves);
    purchases.fixes.push_back({"", [account](dbf::WorkArea& t) {
                                 (void)appendRecord(t, {{"cGrpConta", Value(account)}, {"cGrpNom", Value("Grupo de Compras")}});
                               }});
  }
  convert(purchases, f.company, f.originCompany);
}

// A table every Windows origin refills by name ("Windows: empty and append"), or only when the
// origin has it.
void windowsTable(const Folders& f, std::string table, std::vector<IndexTag> tags, bool whenOriginHasIt) {
  // Neither fixes nor field maps are added, so this suits tables whose fields have the same names
  // on both sides. With whenOriginHasIt the destination is emptied just when there is a source to
  // fill it from; otherwise its delivered records stay.
  TableConversion c = conversionOf(std::move(table), std::move(tags));
  c.scope = Scope::Windows;
  c.zapOnlyWithSource = whenOriginHasIt;
  convert(c, f.company, f.originCompany);
}

// The order has two dependencies. The VAT types must be in place before claves looks in them for
// the account of cCtaRecAso, and formasDePago must have read the units settings before claves
// fills the literals. The provinces table stays open when this returns.
void companyConfiguration(const Folders& f, const OriginClaves& claves, const DosRates* rates) {
  divisas(f, claves);
  ivas(f, rates);
  windowsTable(f, "Zonas", {{"cCodZona", "cCodZona"}, {"cNomZona", "Upper( cNomZona )"}}, false);
  provincias(f);
  properties(f);
  familias(f);
  formasDePago(f, claves);
  windowsTable(f, "Rappels", {{"cCodRap", "cCodRap"}}, false);
  remittanceAccounts(f);
  windowsTable(f, "GrupCli", {{"cGrupCod", "cCodigo"}, {"cGrupDes", "Upper( cDescrip )"}}, true);
  anexo(f);
  groups(f, claves);
  windowsTable(f, "Seccion", {{"cCodSec", "cCodSec"}, {"cDesSec", "Upper( cDesSec )"}}, false);
  windowsTable(f, "Operaci", {{"cCodOpe", "cCodOpe"}, {"cDesOpe", "Upper( cDesOpe )"}}, true);
  windowsTable(f, "Huecos", {{"cHuecos", "cTipoDocu"}}, false);
}

// =====================================================================================================
// 3. Common tables of the first company
// =====================================================================================================


void toWindowsText(TableConversion& c) {
  // The name is copied because the fix outlives this call and runs inside the conversion. DBF2ANSI
  // finds the table by its alias, which is taken to be the table's name.
  const std::string alias = c.table;
  c.fixes.push_back({"LVERCONFIG", [alias](dbf::WorkArea&) { (void)DBF2ANSI(alias); }});
}

// Reports are whole files and not converted records: they replace the delivered ones, and the
// changes of later releases are then applied to the copies.
void reportTables(const Folders& f) {
  // Without a known origin root, or when either of these two tables is absent, the delivered
  // reports are left complete instead of being mixed with part of the origin's.
  if (f.originReports.empty() || !hasTable(f.originReports, "INFORMES") || !hasTable(f.originReports, "CNFCOLUM")) return;
  static constexpr const char* kReportTables[] = {"INFORMES", "CONDICIO", "COLUMNAS", "RECOL",  "CNFCOLUM", "INICIAL",
                                                  "CATEGOR",  "SUBCAT",   "CABEH",    "CABED", "CABEDT"};
  for (const char* name : kReportTables) {
    // The index travels with its table; a delivered index beside a copied table would point at
    // records that are not there.
    for (const char* extension : {".DBF", ".CDX"}) {
      (void)COPIAFICH(f.originReports + name + extension, f.reports + name + extension);
    }
  }
  // These run after the copy, since they work on the origin's reports that have just replaced the
  // delivered ones. Steps called by name are passed over when the program does not carry them.
  if (!releaseFlag("LVER2006PORTALES")) {
    callByName("ACTUALIZARCOLUMNA", {});
    callByName("ACTUALIZARPOSICIONES", {});
    HeldTable reports = HeldTable::destination(f.reports + "INFORMES", "Informes");
    if (reports.isOpen()) {
      forEachRecord(reports.area(), [&] {
        if (base::upper(base::allTrim(text(reports.area(), "INFORME"))) == "ESTPARTC") {
          (void)put(reports.area(), "CABECERA", Value("102"));
        }
      });
    }
  }
  if (!releaseFlag("LVER2011R03")) {
    callByName("RECUPERAINF", {Value::makeArray({Value("LSTPLCOBC"), Value("LSTPLCOBP")})});
  }
}

// The ISO code of a nation: from NacIso by its three-letter code, or by its two-letter one.
std::string isoOf(const std::string& code, const std::string& nacIsoPath) {
  // Tries the three-letter code over the whole table first, then the two-letter one. "ESP" matches
  // cIso3 and gives "ES"; "ES " matches no cIso3, is 2 characters once trimmed, and is found in
  // cIso. A blank code, a table that does not open or a code that is not listed gives an empty
  // string.
  if (base::allTrim(code).empty()) return {};
  HeldTable nacIso = HeldTable::origin(nacIsoPath, "NacIsoBus");
  if (!nacIso.isOpen()) return {};
  dbf::WorkArea& area = nacIso.area();
  (void)area.setOrderNumber(0);
  // A plain walk in record order, with no index active, because the search is by the contents of
  // two different fields.
  for (area.goTop(); !area.eof(); area.skip()) {
    if (text(area, "cIso3") == base::left(code, 3)) return text(area, "cIso");
  }
  // The length is tested so that a three-letter code that was not found is not compared again as
  // if it were a two-letter one.
  if (base::allTrim(code).size() == 2) {
    for (area.goTop(); !area.eof(); area.skip()) {
      if (base::allTrim(text(area, "cIso")) == base::allTrim(code)) return text(area, "cIso");
    }
  }
  return {};
}

// Fields are copied by position and just cIso is worked out, by the origin's age. With
// LVER2009NACISO it is copied too. Without it the code is looked up in NacIso, taken from cIso if
// the origin has LVER2009 and otherwise from the first 3 letters of cCodigo.
void naciones(const Folders& f) {
  TableConversion c = conversionOf("Naciones", {{"cCodDiv", "cCodigo"}, {"cDetDiv", "Upper( cNombre )"}, {"cIso", "cIso"}});
  c.scope = Scope::Generation9;
  c.zapOnlyWithSource = true;
  c.refill = Refill::ByPosition;
  if (!releaseFlag("LVER2009NACISO")) {
    // This is the table delivered in the destination's common folder, although isoOf opens it in
    // the way it opens origin tables. commonTables runs its conversion, which keeps its records,
    // before the nations.
    const std::string nacIso = f.common + "NacIso";
    c.originMap = {{"cIso", [nacIso](dbf::WorkArea& o) {
                      const std::string code = releaseFlag("LVER2009") ? text(o, "cIso")
                                                                       : base::upper(base::left(text(o, "cCodigo"), 3));
                      return Value(isoOf(code, nacIso));
                    }}};
  } else if (!releaseFlag("LVER2009")) {
    c.originMap = {{"cIso", [](dbf::WorkArea& o) { return Value(base::upper(base::left(text(o, "cCodigo"), 3))); }}};
  }
  convert(c, f.common, f.originCommon);
}

void cashRegisters(const Folders& f) {
  TableConversion c = conversionOf("Cajas", {{"cCodCaj1", "cCodCaja"}, {"cCodCaj2", "Upper( cDesCaja )"}, {"cModCaj3", "cModCaja"}});
  c.scope = Scope::Windows;
  // A point of sale origin keeps its register settings in TClaves and has no register table to
  // refill from, so the delivered register stays and takes those settings. Other origins refill
  // the table by name if they have it.
  if (LORIGENTPV()) {
    c.refill = Refill::None;
    c.zapOnlyWithSource = true;
    // The company's own TClaves goes before the common one; pointOfSaleAndAccounts chooses in the
    // same way, so both read the same settings.
    const std::string settings = hasTable(f.originCompany, "TClaves") ? f.originCompany + "TClaves" : f.originCommon + "TClaves";
    c.fixes.push_back({"", [settings](dbf::WorkArea& t) {
                         HeldTable old = HeldTable::origin(settings, "TClavesOri");
                         // The values go to the record the conversion leaves current, so with no
                         // delivered register there is nothing to write to.
                         if (!old.isOpen() || t.eof()) return;
                         dbf::WorkArea& o = old.area();
                         o.goTop();
                         (void)put(t, "lCodBar", field(o, "lBarras"));
                         // Not every TClaves has these fields; one that is missing leaves the
                         // delivered value of the register.
                         for (const char* name : {"cCodAlm", "cCodPago", "lActVisor", "lActPub", "cTxtVisF", "cTxtVisV", "lImpTicket"}) {
                           if (hasField(o, name)) (void)put(t, name, field(o, name));
                         }
                       }});
  } else {
    c.zapOnlyWithSource = true;
  }
  // From here on a register has a set of print formats for euros beside its first one. Both start
  // the same: the existing ticket, opening, voucher and invoice formats are copied, the register's
  // currency is pesetas, and its touch layout is the delivered "TAC".
  c.fixes.push_back({"LVERCONFTAC", [](dbf::WorkArea& t) {
                       forEachRecord(t, [&] {
                         (void)put(t, "cCodDiv", Value("PTS"));
                         (void)put(t, "cForTicEur", field(t, "cForTic"));
                         (void)put(t, "cForApaEur", field(t, "cForApa"));
                         (void)put(t, "cForValEur", field(t, "cForVal"));
                         (void)put(t, "cForTFEur", field(t, "cForTicFra"));
                         (void)put(t, "cCodConfT", Value("TAC"));
                       });
                     }});
  // Returns go to the warehouse the register already sells from until the user chooses another.
  c.fixes.push_back({"LVERINVEN", [](dbf::WorkArea& t) {
                       forEachRecord(t, [&] { (void)put(t, "cCodAlmRet", field(t, "cCodAlm")); });
                     }});
  // Changes no record; it clears a setting that the company's turn carries, at the moment the
  // registers are converted.
  c.fixes.push_back({"", [](dbf::WorkArea&) { companyTurn().carried().registersTakeAgent = false; }});
  convert(c, f.common, f.originCommon);
}

// Devices of the cash registers: generation 9 origins bring theirs; none counts on the meter. The
// fix runs when the origin's table has the field (or lacks it, when fixWhenFieldMissing).
void device(const Folders& f, const char* table, std::vector<IndexTag> tags, const char* probeField,
            bool fixWhenFieldMissing, const std::function<void(dbf::WorkArea&)>& fix) {
  // The fix is optional and its condition is settled before the conversion, while the origin's
  // table can be opened and closed on its own.
  TableConversion c = conversionOf(table, std::move(tags));
  c.scope = Scope::Generation9;
  c.zapOnlyWithSource = true;
  c.meterStep = false;
  if (fix) {
    bool applies = false;
    {
      HeldTable old = HeldTable::origin(f.originCommon + table, "DevOri");
      // The comparison covers both uses in one test. Tickets passes LBUFFER with false, so its fix
      // applies when the field is present; ModCajas passes CMPAGO1 with true, so its fix applies
      // when the field is missing. An origin table that does not open gives no fix.
      applies = old.isOpen() && hasField(old.area(), probeField) != fixWhenFieldMissing;
    }
    if (applies) c.fixes.push_back({"", fix});
  }
  convert(c, f.common, f.originCommon);
}

// Run by one company for the whole run, since these tables are shared by the companies. The tables
// fall into three groups: those refilled from the origin, those whose delivered records are kept
// because a newer release knows more than the origin, and the devices, whose refill depends on
// generation 9.
void commonTables(const Folders& f) {
  reportTables(f);

  TableConversion agenda = conversionOf("Agenda", {{"Agenda", "Upper( cApellidos )"}, {"AgeCla", "cClave"}, {"AgePos", "cCodPostal"}});
  agenda.scope = Scope::Windows;
  toWindowsText(agenda);
  convert(agenda, f.common, f.originCommon);

  const std::vector<std::pair<const char*, std::vector<IndexTag>>> planning = {
      {"FmtAge1", {tag("nCodFmt", "nCodFmt")}},
      {"FmtAge2", {tag("nCodFmt", "nCodFmt")}},
      {"FmtAge3", {tag("nCodFmt", "nCodFmt")}},
      {"PlannWin", {tag("cTitulo", "Upper( cTitulo )"), tag("cAnio", "cAnio")}},
      {"ConcPlan", {tag("cClave", "cClave")}}};
  // The five planning tables are treated alike but for the progress meter, which ConcPlan does not
  // advance. Their texts pass through toWindowsText, so an origin without LVERCONFIG ends with
  // Windows characters.
  for (const auto& [table, tags] : planning) {
    TableConversion c = conversionOf(table, tags);
    c.scope = Scope::Generation9;
    c.zapOnlyWithSource = true;
    c.meterStep = std::string_view(table) != "ConcPlan";
    toWindowsText(c);
    convert(c, f.common, f.originCommon);
  }

  // The delivered tables of flags, ISO nations and payment means keep their records.
  const std::vector<std::pair<const char*, std::vector<IndexTag>>> delivered = {
      {"Bandera", {tag("Orden", "Orden")}},
      {"NacIso", {tag("cNacIso1", "cIso"), tag("cNacIso2", "cIso3"), tag("cNacIso3", "cNombre")}}};
  // Refilling these would replace the delivered list by an older one, so the conversion runs with
  // no refill; NacIso must also keep its records for the search that naciones makes next.
  for (const auto& [table, tags] : delivered) {
    TableConversion c = conversionOf(table, tags);
    c.refill = Refill::None;
    c.zapOnlyWithSource = true;
    convert(c, f.common, f.originCommon);
  }
  naciones(f);

  TableConversion bancos = conversionOf("Bancos", {{"cBanco1", "cEntidad + cAgencia"}, {"cBanco2", "Upper( cNombre )"}});
  bancos.scope = Scope::Generation9;
  bancos.zapOnlyWithSource = true;
  bancos.meterStep = false;
  toWindowsText(bancos);
  convert(bancos, f.common, f.originCommon);

  cashRegisters(f);
  device(f, "Cajon", {tag("cCajon1", "Upper( cNombre )")}, "", false, nullptr);
  device(f, "Bascula", {tag("cBascula1", "Upper( cNombre )")}, "", false, nullptr);
  // Applies when the origin's ticket printers had the field lBuffer, and turns it on for the
  // printers brought over.
  device(f, "Tickets", {tag("cTicket1", "Upper( cNombre )")}, "LBUFFER", false, [](dbf::WorkArea& t) {
    forEachRecord(t, [&] { (void)put(t, "lBuffer", Value(true)); });
  });
  device(f, "Visor", {tag("cVisor1", "Upper( cNombre )")}, "", false, nullptr);
  {
    TableConversion c = conversionOf("MPago", {tag("cMPago1", "Upper( cNombre )")});
    c.refill = Refill::None;
    c.zapOnlyWithSource = true;
    convert(c, f.common, f.originCommon);
  }
  // Applies when the origin's models lacked cMPago1: the ports of the payment and other devices
  // are then set to 1, as the origin had no value to give.
  device(f, "ModCajas", {tag("cModCaj1", "cCodigo"), tag("cModCaj2", "Upper( cDesMod )")}, "CMPAGO1", true, [](dbf::WorkArea& t) {
    forEachRecord(t, [&] {
      for (const char* port : {"nPuertoMP1", "nPuertoMP2", "nPuertoOD"}) (void)put(t, port, Value(1));
    });
  });

  // Terminals and notices came with the purchase groups; older origins leave the delivered ones.
  const bool withGroups = releaseFlag("LVERGRPCOMP");
  // A destination without the table is passed over. Before LVERGRPCOMP the delivered records stay;
  // from that release on they are replaced by the origin's.
  if (hasTable(f.common, "Terminal")) {
    TableConversion c = conversionOf("Terminal", {tag("Codigo", "Codigo")});
    if (!withGroups) c.refill = Refill::None;
    c.zapOnlyWithSource = !withGroups;
    convert(c, f.common, f.originCommon);
  }
  if (hasTable(f.common, "Avisos")) {
    TableConversion c = conversionOf("Avisos", {tag("CodOrig", "CodOrig + CodDest + DtoS( Fecha )"),
                                                tag("CodDest", " CodDest + Estado + DtoS( Fecha )"), tag("cGUID", "cGUID")});
    if (!withGroups) {
      c.refill = Refill::None;
      c.zapOnlyWithSource = true;
    } else if (!releaseFlag("LVER2011")) {
      c.refill = Refill::ByPosition;
      c.originMap = {{"cGUID", [](dbf::WorkArea&) { return Value(services::CREATEGUID()); }}};
    }
    convert(c, f.common, f.originCommon);
  }
  TableConversion access = conversionOf("IncAcc", {});
  access.zapOnlyWithSource = true;
  convert(access, f.common, f.originCommon);
}

// =====================================================================================================
// 4. Document print formats
// =====================================================================================================

// The delivered formats (type and code joined) that an origin older than 2006 keeps when it has no
// format of its own with that name.
constexpr const char* kKeptFormats[] = {"13TKC", "14VLC", "13TAC", "13TFC", " 5FRC", "15FRP"};

// Decides the fate of the delivered formats, and is shared by the headers and the two tables of
// lines so that the three agree. A type the origin brings replaces the delivered formats of that
// type, except those in kept; types the origin does not use are left as delivered.
struct PrintFormats {
  // Two characters each, without repeats and in the order they were found. DBF2ANSI takes the
  // address of this vector, so it must stay alive during the conversions.
  std::vector<std::string> migratedTypes;  // the types of the origin's headers
  // Five characters: the type in 2 and the code in 3, as in "13TKC" or " 5FRC", where the type is
  // a space and a 5.
  std::set<std::string> kept;              // delivered formats that stay
  bool migrated(const std::string& type) const {
    return std::find(migratedTypes.begin(), migratedTypes.end(), type) != migratedTypes.end();
  }
};

// Reads the origin's headers and nothing else, so it gives the same answer whatever has been done
// to the destination. With no headers the result is empty, and then no delivered format counts as
// migrated.
PrintFormats printFormats(const Folders& f) {
  PrintFormats formats;
  HeldTable headers = HeldTable::origin(f.originCompany + "WCabDoc", "WCabDocOri");
  if (!headers.isOpen()) return formats;
  std::set<std::string> originFormats;
  forEachRecord(headers.area(), [&] {
    // Padded to 2 so that it can be compared with the first 2 characters of a line's code, and
    // joined to the format's code to give the 5-character key.
    const std::string type = base::padR(text(headers.area(), "cTipo"), 2);
    if (!formats.migrated(type)) formats.migratedTypes.push_back(type);
    originFormats.insert(type + text(headers.area(), "cCodigo"));
  });
  // A later origin already had these formats, so if one is missing there it was removed by the
  // user and is not kept here.
  if (!releaseFlag("LVER2006")) {
    for (const char* format : kKeptFormats) {
      if (!originFormats.contains(format)) formats.kept.insert(format);
    }
  }
  return formats;
}

// Deletes the delivered records of the migrated types but the kept formats.
void deleteDelivered(const std::string& path, const PrintFormats& formats, bool headers) {
  // Must run before the conversion appends the origin's records: afterwards delivered and migrated
  // records of the same type could not be told apart. The conversion that follows needs
  // keepTemplate so that the records spared here are not emptied.
  HeldTable table = HeldTable::destination(path, "Formatos");
  if (!table.isOpen()) return;
  dbf::WorkArea& t = table.area();
  (void)t.setOrderNumber(0);
  forEachRecord(t, [&] {
    const std::string code = text(t, "cCodigo");
    // A header holds type and code in separate fields, a line holds them joined at the start of
    // cCodigo. For the format 13TKC the header has "13" and "TKC" and the line begins with
    // "13TKC"; both ways give type "13" and format "13TKC".
    const std::string type = headers ? base::padR(text(t, "cTipo"), 2) : base::left(code, 2);
    const std::string format = headers ? type + code : base::left(code, 5);
    if (formats.migrated(type) && !formats.kept.contains(format)) update::storedOrFailed(t.deleteRecord(), t);
  });
}

// Works on origin and destination lines alike, since both begin cCodigo with the type. In the
// destination it also accepts the lines of the kept delivered formats, as their type is a migrated
// one.
bool lineOfMigratedType(dbf::WorkArea& line, const PrintFormats& formats) {
  return formats.migrated(base::left(text(line, "cCodigo"), 2));
}

// Converts WLinDoc, or WLinDocC when second is true. The functions stored in the conversion refer
// to formats without copying it, which holds because convert runs them before this returns and
// documentFormats owns the object.
void formatLines(const Folders& f, const char* table, std::vector<IndexTag> tags, const PrintFormats& formats, bool second) {
  TableConversion c = conversionOf(table, std::move(tags));
  c.scope = Scope::Windows;
  const bool hasIt = hasTable(f.originCompany, table);
  if (!hasIt || isDosOrigin()) {
    c.refill = Refill::None;
    c.zapOnlyWithSource = true;
  } else {
    // Deletes first, then appends beside what is left: keepTemplate stops the conversion from
    // emptying the table, and the condition lets in just the lines whose type has a header in the
    // origin.
    deleteDelivered(f.company + table, formats, false);
    c.keepTemplate = true;
    c.condition = [&formats](dbf::WorkArea& o) { return lineOfMigratedType(o, formats); };
    // Removes the supplier's nation from the printed formats of the migrated types. The comparison
    // is by the beginning of the field name, so longer names that start with cNacion go too.
    c.fixes.push_back({"", [&formats](dbf::WorkArea& t) {
                         forEachRecord(t, [&] {
                           if (lineOfMigratedType(t, formats) && base::left(text(t, "cFichero"), 13) == "( Proveedor )" &&
                               base::left(text(t, "cCampo"), 7) == "cNacion") {
                             update::storedOrFailed(t.deleteRecord(), t);
                           }
                         });
                       }});
    if (second) {
      c.fixes.push_back({"LVERWIN", [&formats](dbf::WorkArea& t) {
                           forEachRecord(t, [&] {
                             if (lineOfMigratedType(t, formats)) (void)put(t, "nLinea", Value(1));
                           });
                         }});
    }
    // Three corrections to the migrated lines, followed by the change of code page. The text
    // conversion comes last and once for the table, outside the loop over the records.
    c.fixes.push_back({"LVERCONFIG", [&formats, second](dbf::WorkArea& t) {
                         forEachRecord(t, [&] {
                           if (!lineOfMigratedType(t, formats)) return;
                           // The code is trimmed on the right first, because the field is padded
                           // and its last 2 characters would otherwise be spaces. In the first
                           // table a line whose code ends in "12" or " 3" and shows nTotal is
                           // changed to show nTotBruto.
                           const std::string ending = base::right(base::rTrim(text(t, "cCodigo")), 2);
                           if (!second && (ending == "12" || ending == " 3") && base::allTrim(text(t, "cCampo")) == "nTotal") {
                             (void)put(t, "cCampo", Value("nTotBruto"));
                           }
                           (void)put(t, "nFmtFecha", Value(1));
                         });
                         (void)DBF2ANSI(t.alias(), &formats.migratedTypes);
                       }});
  }
  if (!second) {
    // Renames four fixed items by their key. The walk is not limited to the migrated types, so
    // delivered lines with those keys get the same texts; usersAndListings writes them into the
    // common items too.
    c.fixes.push_back({"LVER2005", [](dbf::WorkArea& t) {
                         static const std::pair<int, const char*> literals[] = {
                             {434, "Entrega Inicial"}, {435, "Entrega Inicial (Euros)"}, {436, "Cambio Inicial"},
                             {437, "Cambio Inicial (Euros)"}};
                         forEachRecord(t, [&] {
                           for (const auto& [key, literal] : literals) {
                             if (number(t, "nClave") == key) (void)put(t, "cLiteral", Value(literal));
                           }
                         });
                       }});
  }
  convert(c, f.company, f.originCompany);
}

// ACTDOCUMEN and ACTDOCUMEN2012: the format lines take from the items they show their file, field
// and mask (four items), and every item's condition.
void updateLinesFromItems(const std::string& linesPath, dbf::WorkArea& items) {
  // Goes through the items and, for each, through the lines that show it, so an item that changes
  // reaches its lines in the formats of the company. It must run once the lines and the items have
  // been converted.
  HeldTable lines = HeldTable::destination(linesPath, "LineasFmt");
  if (!lines.isOpen()) return;
  dbf::WorkArea& l = lines.area();
  (void)l.setOrderName("nClave");
  forEachRecord(items, [&] {
    const double key = number(items, "nClave");
    // These four keys take file, field and mask from the item whatever the origin's release; for
    // the rest just the condition is copied, and that when the origin lacks LVER2012.
    const bool fileFieldMask = key == 1002 || key == 1003 || key == 1247 || key == 1248;
    // With LVER2012 there would be nothing to write for this item, so the walk through the lines
    // is saved.
    if (!fileFieldMask && releaseFlag("LVER2012")) return;
    // Goes over the whole table, since one item may appear in many lines. The fields written are
    // not part of the active nClave order, so a record keeps its place while the loop advances.
    for (l.goTop(); !l.eof(); l.skip()) {
      if (number(l, "nClave") != key) continue;
      if (fileFieldMask) {
        for (const char* name : {"cFichero", "cCampo", "cMascara"}) (void)put(l, name, field(items, name));
      }
      if (!releaseFlag("LVER2012")) (void)put(l, "cCondicion", field(items, "cCondicion"));
    }
  });
}

// The order of the parts matters: the origin's formats are listed first, headers and lines are
// converted with that list, the common items come next, and the lines then take their changes from
// the items. The second table of lines repeats the last two moves.
void documentFormats(const Folders& f) {
  const PrintFormats formats = isWindowsOrigin() ? printFormats(f) : PrintFormats{};
  // Headers.
  {
    TableConversion c = conversionOf("WCabDoc", {tag("wCabDoc", "cTipo + cCodigo")});
    c.scope = Scope::Windows;
    // An origin without headers keeps the delivered ones. If it has them, printFormats has already
    // listed its types and the delivered formats of those types make way.
    if (!hasTable(f.originCompany, "WCabDoc")) {
      c.refill = Refill::None;
      c.zapOnlyWithSource = true;
    } else {
      deleteDelivered(f.company + "WCabDoc", formats, true);
      c.keepTemplate = true;
      c.fixes.push_back({"LVERCONFIG", [&formats](dbf::WorkArea& t) { (void)DBF2ANSI(t.alias(), &formats.migratedTypes); }});
    }
    convert(c, f.company, f.originCompany);
  }
  formatLines(f, "WLinDoc",
              {tag("wLinDoc", "cCodigo + Str( nLinea, 4 ) + Str( nColumna, 5 )"), tag("nClave", "nClave")}, formats, false);
  TableConversion items = conversionOf("wItemDoc", {tag("wItemDoc", "nClave")});
  items.refill = Refill::None;
  items.zapOnlyWithSource = true;
  // The common items are converted by the first company of the walk; the companies after it only
  // read what it converted.
  const bool convertsCommon = update::companyTurn().convertsCommonTables();
  if (convertsCommon) convert(items, f.common, f.originCommon);
  // The company that converts the common tables opens the items as a destination table; the others
  // open them for reading, as they are already finished and shared.
  HeldTable itemTable = convertsCommon ? HeldTable::destination(f.common + "wItemDoc", "wItemDoc")
                                       : HeldTable::reading(f.common + "wItemDoc", "wItemDoc", false);
  if (itemTable.isOpen()) updateLinesFromItems(f.company + "WLinDoc", itemTable.area());
  formatLines(f, "WLinDocC",
              {tag("wLinDocC", "cCodigo + Str( nLinea, 2 ) + Str( nColumna, 5 )"), tag("nClave", "nClave")}, formats, true);
  // The items are read a second time from the same open table, now for the lines just converted in
  // WLinDocC.
  if (itemTable.isOpen()) updateLinesFromItems(f.company + "WLinDocC", itemTable.area());
}

// =====================================================================================================
// 5. Fonts, users and listings of the first company
// =====================================================================================================

std::string originMenuTable(const Folders& f) {
  // The first name found wins, so the order is a preference, with the plain "Menu" as the last
  // resort. An empty result makes usersAndListings leave users and permissions as delivered.
  for (const char* name : {"MenuWin", "MenuWinP", "MenuWinE", "MenuWinB", "MenuTpvP", "MenuTpvE", "Menu"}) {
    if (hasTable(f.originDbf, name)) return name;
  }
  return {};
}

// Holds four tables open at once, because the routine is given aliases and not paths: the users
// and the menu of the destination, and the same two of the origin. If one of them does not open
// the routine is not called and the permissions are not translated.
void accessMaps(const Folders& f, const std::string& menu, const char* table, const char* routine) {
  HeldTable users = HeldTable::destination(f.common + table, table);
  HeldTable destinationMenu = HeldTable::reading(f.common + "Menu", "MenuDest");
  HeldTable originUsers = HeldTable::origin(f.originCommon + table, std::string(table) + "Ori");
  HeldTable originMenu = HeldTable::origin(f.originDbf + menu, "MenuOri");
  if (!users.isOpen() || !destinationMenu.isOpen() || !originUsers.isOpen() || !originMenu.isOpen()) return;
  callByName(routine, {Value(users.area().alias()), Value(destinationMenu.area().alias()),
                                        Value(originUsers.area().alias()), Value(originMenu.area().alias())});
}

// Converts what users see and may do in the common folder. Users, configuration and groups are
// brought as records; their permissions are then translated by accessMaps, because they refer to
// the origin's menu; and the listings keep their delivered rows, with just the access rights taken
// from the origin.
void usersAndListings(const Folders& f) {
  TableConversion fonts = conversionOf("Fonts", {tag("Fonts", "nFont")});
  fonts.scope = Scope::Generation9;
  if (!hasTable(f.originCommon, "Fonts") || !isGeneration9()) {
    fonts.refill = Refill::None;
    fonts.zapOnlyWithSource = true;
  } else {
    // Merges the two sets of fonts by number: with 1, 2 and 3 delivered and 2 and 5 in the origin,
    // the delivered 2 is deleted and the result is 1 and 3 as delivered plus the origin's 2 and 5.
    // Without the deletion number 2 would be there twice.
    std::set<double> originFonts;
    {
      HeldTable old = HeldTable::origin(f.originCommon + "Fonts", "FontsOri");
      if (old.isOpen()) forEachRecord(old.area(), [&] { originFonts.insert(number(old.area(), "nFont")); });
    }
    HeldTable delivered = HeldTable::destination(f.common + "Fonts", "FontsDest");
    if (delivered.isOpen()) {
      forEachRecord(delivered.area(), [&] {
        if (originFonts.contains(number(delivered.area(), "nFont"))) update::storedOrFailed(delivered.area().deleteRecord(), delivered.area());
      });
    }
    // Keeps the delivered fonts whose numbers the origin does not use; a conversion that emptied
    // the table would lose them.
    fonts.keepTemplate = true;
    toWindowsText(fonts);
  }
  {
    // The delivered fonts are deleted before the conversion opens the table again.
    convert(fonts, f.common, f.originCommon);
  }

  // The same four texts that formatLines gives to the lines, here for the common items they are
  // chosen from. It is done once a run, as the table is shared.
  if (!releaseFlag("LVER2005")) {
    HeldTable items = HeldTable::destination(f.common + "WItemDoc", "WItemDoc");
    if (items.isOpen()) {
      static const std::pair<int, const char*> literals[] = {
          {434, "Entrega Inicial"}, {435, "Entrega Inicial (Euros)"}, {436, "Cambio Inicial"}, {437, "Cambio Inicial (Euros)"}};
      forEachRecord(items.area(), [&] {
        for (const auto& [key, literal] : literals) {
          if (number(items.area(), "nClave") == key) (void)put(items.area(), "cLiteral", Value(literal));
        }
      });
    }
  }

  const std::string menu = originMenuTable(f);
  // Without the origin's menu its permissions could not be translated to the new one, so the users
  // are not brought at all rather than arriving with rights that refer to other options.
  if (isGeneration9() && hasTable(f.originCommon, "Config") && !menu.empty()) {
    for (const char* table : {"Usuarios", "Config", "GrpUser"}) {
      TableConversion c = conversionOf(table, {});
      c.zapOnlyWithSource = true;
      c.meterStep = false;
      convert(c, f.common, f.originCommon);
    }
    // Called after the three tables are refilled: the routine works on the users and groups
    // already in the destination.
    accessMaps(f, menu, "Usuarios", "ACTUPERMISOS");
    accessMaps(f, menu, "GrpUser", "ACTUPEGRUPOS");
    // The delivered list stays whole, so listings new to this release are available. Records are
    // matched by Codigo, and a listing the origin did not have keeps its delivered rights.
    TableConversion listings = conversionOf("Listados", {tag("Niveles", "Nivel1 + Nivel2 + Codigo"), tag("Codigo", "Codigo")});
    listings.refill = Refill::None;
    listings.zapOnlyWithSource = true;
    const std::string originListings = f.originCommon + "Listados";
    listings.fixes.push_back({"", [originListings](dbf::WorkArea& t) {
                                HeldTable old = HeldTable::origin(originListings, "ListadosOri");
                                if (!old.isOpen()) return;
                                // Read into memory so that the origin is walked once and not
                                // searched for each listing. If a code is repeated in the origin
                                // its first record counts, because emplace does not replace an
                                // entry.
                                std::map<std::string, Value> access;
                                forEachRecord(old.area(), [&] {
                                  access.emplace(text(old.area(), "Codigo"), field(old.area(), "ACCESOS"));
                                });
                                forEachRecord(t, [&] {
                                  if (auto it = access.find(text(t, "Codigo")); it != access.end()) {
                                    (void)put(t, "ACCESOS", it->second);
                                  }
                                });
                              }});
    convert(listings, f.common, f.originCommon);
  }
  // Runs last, on the users as converted above or as delivered, with the start path already set to
  // the common folder.
  if (!releaseFlag("LVER2008")) {
    (void)frame::CPATHSTART(f.common);
    callByName("UPDATEUSUARIOS", {Value(true)});
  }
}

// =====================================================================================================
// 6. Company settings (Claves)
// =====================================================================================================

void dosSettings(dbf::WorkArea& t, const Folders& f, const DosRates* rates) {
  // Passes the settings that have a counterpart in the DOS table to the record already current in
  // the destination. The other fields are filled later by defaultsByFieldCount, which sees 0
  // fields for a DOS origin.
  HeldTable old = HeldTable::origin(f.originCompany + "Claves", "ClavesDos", false);
  if (!old.isOpen()) return;
  dbf::WorkArea& o = old.area();
  o.goTop();
  // DOS settings answer yes with an "S"; other contents, a blank included, count as no.
  auto yes = [&](const char* name) { return base::upper(base::allTrim(text(o, name))) == "S"; };
  (void)put(t, "nPedProv", field(o, "N_PED1"));
  (void)put(t, "nPedCli", field(o, "N_PED"));
  (void)put(t, "nAlbProv", field(o, "N_ALB1"));
  (void)put(t, "nAlbCli", field(o, "N_ALB"));
  (void)put(t, "nFacCli_A", field(o, "N_FAC"));
  (void)put(t, "nNumOrden", field(o, "N_ORD"));
  (void)put(t, "lPagados", Value(yes("N_REC")));
  (void)put(t, "cCtaCli", Value(base::str(number(o, "CTA_CLI"), 3)));
  (void)put(t, "nDecCant", Value(yes("CAN_DEC") ? 2 : 0));
  (void)put(t, "cFamServ", field(o, "FAM_SER"));
  (void)put(t, "cGrpServ", field(o, "GVE_SER"));
  (void)put(t, "cTitLis", field(o, "TIT_LIS"));
  const int generation = runState().originGeneration;
  if (generation == kGenerationDos51) (void)put(t, "lCtrlStock", field(o, "C_STOCK"));
  // IVA_POR does not hold a rate but its position in the rate table, counted from 1. With the
  // default rates a 2 takes vat[1] and writes 7. A number outside 1 to 3 leaves nIvaPortes as it
  // was.
  const int pair = static_cast<int>(number(o, "IVA_POR"));
  if (generation == kGenerationDos6 && pair >= 1 && pair <= 3 && rates != nullptr) {
    (void)put(t, "nIvaPortes", Value(rates->vat[pair - 1]));
  }
}

// The settings a release added, for an origin whose Claves had fewer than 139 fields.
void pointOfSaleAndAccounts(dbf::WorkArea& t, const Folders& f) {
  // Fills the point of sale and account settings. A point of sale origin has values of its own in
  // TClaves, which also go to the company's turn for later use; other origins receive fixed values
  // or copies of settings of the same record. Those copies require the digits of
  // defaultsByFieldCount's earlier group (n < 82) to be written before this is called.
  const bool tpv = LORIGENTPV();
  std::optional<HeldTable> tpvSettings;
  if (tpv) {
    const std::string path = hasTable(f.originCompany, "TClaves") ? f.originCompany + "TClaves" : f.originCommon + "TClaves";
    tpvSettings.emplace(HeldTable::origin(path, "TClavesOri"));
    if (!tpvSettings->isOpen()) tpvSettings.reset();
  }
  // Null both for an origin that is not a point of sale and for one whose TClaves does not open.
  // The code below asks about p and so treats the two alike, except for lIvaIncl, which also looks
  // at tpv.
  dbf::WorkArea* p = tpvSettings ? &tpvSettings->area() : nullptr;
  if (p != nullptr) p->goTop();
  auto& carried = companyTurn().carried();
  if (p != nullptr) {
    // A TClaves without the field counts as mode 1. Mode 2 in a point of sale origin is what turns
    // lIvaIncl on below.
    carried.inputPriceMode = hasField(*p, "nInputPrec") ? number(*p, "nInputPrec") : 1.0;
    carried.sizes = logical(*p, "lTallas");
    carried.series = logical(*p, "lSerieSt");
    carried.vatInclusivePrices = logical(*p, "lIvaInc");
  }
  // With sizes the company starts with 2 in nProperty and the literal "Talla"; without them it
  // gets 1 and a blank literal.
  const bool sizes = p != nullptr && logical(*p, "lTallas");
  // Takes the origin's point of sale value if there is one and otherwise copies the matching
  // setting of the record being filled. Without TClaves a company with 7 and 2 digits for
  // quantities gets the same 7 and 2 for its tickets.
  auto fromTpv = [&](const char* tpvField, const char* fallback) {
    return p != nullptr ? field(*p, tpvField) : field(t, fallback);
  };
  (void)put(t, "lIvaIncl", Value(tpv && carried.inputPriceMode == 2));
  (void)put(t, "cSCtaRFin", Value("7691000     "));
  (void)put(t, "nNumTicA", Value(1));
  (void)put(t, "nNumTicC_A", p != nullptr ? field(*p, "nNumTicket") : Value(1));
  (void)put(t, "nNumTicC_B", Value(1));
  (void)put(t, "lRecFinanc", Value(false));
  (void)put(t, "nRecFinanc", Value(1));
  (void)put(t, "lNumPre", Value(true));
  (void)put(t, "cCtaVenS", Value("705"));
  (void)put(t, "cAntCli", Value("437"));
  (void)put(t, "lGeneAsi", p != nullptr ? Value(logical(*p, "lGeneAsi")) : Value(false));
  (void)put(t, "lAsienUnic", p != nullptr ? Value(logical(*p, "lAsienUnic")) : Value(true));
  (void)put(t, "nProperty", Value(sizes ? 2 : 1));
  (void)put(t, "cLitProp1", Value(sizes ? "Talla" : base::space(10)));
  (void)put(t, "cLitProp2", Value(base::space(10)));
  (void)put(t, "cSCtaCaja", Value("5700000     "));
  (void)put(t, "nEnCantTic", fromTpv("nDigCant", "nEntCant"));
  (void)put(t, "nDeCantTic", fromTpv("nDecCant", "nDecCant"));
  (void)put(t, "nEnPrecTic", fromTpv("nDigPrec", "nEntPrecio"));
  (void)put(t, "nDePrecTic", fromTpv("nDecPrec", "nDecPrecio"));
  (void)put(t, "nEnResTic", fromTpv("nDigPrec", "nEntRes"));
  (void)put(t, "nDeResTic", fromTpv("nDecPrec", "nDecRes"));
  (void)put(t, "nDesgloTic", Value(7));
  (void)put(t, "cSubCtaACl", Value("4370000     "));
  (void)put(t, "nFacProv", Value(1));
  // Accounts of 12 characters, 7 digits and 5 spaces. The padding is part of the value, since
  // releaseFixesOfSettings cuts purchase accounts into their first 3 and last 9 characters.
  for (const auto& [name, account] : {std::pair{"cSCtaCompC", "6000000     "}, {"cSCtaDevC", "6080000     "},
                                      {"cSPortesC", "6240000     "}, {"cSCtaIrpfC", "4751000     "},
                                      {"cSCtaRFinC", "6691000     "}, {"cSCtaDPPC", "6650000     "}}) {
    (void)put(t, name, Value(account));
  }
}

// Defaults of the settings by how many fields the origin's Claves had (each group of fields came
// with a release).
void defaultsByFieldCount(dbf::WorkArea& t, const Folders& f, int n) {
  // The thresholds add up: a table of 70 fields skips the groups below 50, 53, 57 and 60 and
  // receives those of 72, 82, 85, 139 and 145. The groups run from old to new and that order must
  // be kept, since a later group reads or replaces what an earlier one wrote, as happens with
  // nClaveUds, nEntCant and nEntPrecio.
  auto set = [&](std::initializer_list<std::pair<const char*, Value>> fields) {
    for (const auto& [name, value] : fields) (void)put(t, name, value);
  };
  if (n < 50) set({{"lNumPed", Value(true)}, {"lNumAlb", Value(true)}, {"lMeter", Value(true)}});
  if (n < 53) set({{"lCompra", Value(false)}, {"lOrdProd", Value(false)}, {"nCosteProm", Value(1)}, {"lIrpfAgr", Value(false)}});
  if (n < 57) set({{"lComPedP", Value(false)}, {"lComPedC", Value(false)}, {"lComAlbC", Value(false)}});
  if (n < 60) set({{"lVentaA", Value(false)}, {"lVentaF", Value(false)}, {"lIva", Value(false)}, {"lDtoPP", Value(false)}, {"lDtoEsp", Value(false)}});
  if (n < 72) {
    set({{"cDriverC", Value("DBFNTX")}, {"cIndexC", Value(".Ntx")}, {"lUnidades", Value(false)}, {"nClaveUds", Value(1)},
         {"cLiteral1", Value("Cantidad  ")}, {"cLiteral2", Value(base::space(10))}, {"cSCtaSupl", Value("7050000     ")},
         {"cSCtaDPP", Value("6650000     ")}});
  }
  if (n < 82) {
    (void)put(t, "nClaveUds", Value(1));
    // Mode 1 was found by readUnitsSettings in a table of exactly 72 fields. That table does not
    // enter the group above (n < 72), so the literals exchanged here are the company's own and not
    // the defaults.
    if (state().origin.unitsMode == 1) {
      // Kept aside because the next write replaces cLiteral1.
      const Value first = field(t, "cLiteral1");
      (void)put(t, "cLiteral1", field(t, "cLiteral2"));
      (void)put(t, "cLiteral2", first);
    }
    // Whole digits are what the decimals leave of 9: with 2 quantity decimals nEntCant and
    // nEntComp become 7, and with 0 price decimals nEntPrecio becomes 9.
    const double decCant = number(t, "nDecCant"), decPrecio = number(t, "nDecPrecio");
    set({{"lGrafCli", Value(false)}, {"cGrpCont", Value("0001")}, {"nEntCant", Value(9 - decCant)},
         {"nEntPrecio", Value(9 - decPrecio)}, {"nEntRes", Value(12)}, {"nDecRes", Value(0)},
         {"nEntComp", Value(9 - decCant)}, {"nDecComp", Value(decCant)}, {"nNumPre", Value(1)}, {"nDocumento", Value(1)}});
  }
  if (n < 85) set({{"lCtrlBaMin", Value(false)}, {"nTrans", Value(1)}, {"cPathBch", Value(base::space(50))}});
  // Placed here because its copies read nEntCant, nEntPrecio and nEntRes, which the group of 82
  // has just written for the oldest origins.
  if (n < 139) pointOfSaleAndAccounts(t, f);
  if (n < 145) {
    if (base::allTrim(text(t, "cSCtaPV")).empty()) (void)put(t, "cSCtaPV", Value(base::space(12)));
    set({{"lCVenBajCo", Value(false)}, {"nPorcBenMi", Value(0)}, {"lCodBar", Value(false)}, {"nDecPorc", Value(2)},
         {"nIvaServ", Value(0)}});
  }
}

// Marks the journal entries of a linked accounting company that belong in the 340 book. A journal
// that cannot be opened is left alone, without a message.
constexpr const char* kMarkJournal = "markJournal";

// Called through the company's turn by name, with the folder and the company as text. It turns
// L340 on for the entries that qualify and does not turn it off for the rest, so marking the same
// journal twice gives the same result.
void markJournal(const std::string& accountingFolder, const std::string& company) {
  // The second linked company is passed without being checked by the caller, so a blank one ends
  // here.
  if (base::allTrim(company).empty()) return;
  const std::string folder = os::withFinalSeparator(base::allTrim(accountingFolder));
  // For a folder "C:\CONTA" and company "01" the journal is C:\CONTA\Emp01\Diario. Both parts are
  // trimmed, because they come from padded fields.
  const std::string path = folder + "Emp" + base::allTrim(company) + "\\Diario";
  if (!hasTable(folder + "Emp" + base::allTrim(company) + "\\", "Diario")) return;
  // On success the journal becomes the current area, from where the next line takes it. It has to
  // be closed by number at the end, as no HeldTable looks after it.
  if (!dbf::useTable(path, dbf::UseOptions{"DiarioCnt", true})) return;
  dbf::WorkArea& journal = *dbf::currentArea();
  // A journal without this field is opened and closed again unchanged.
  if (hasField(journal, "L340")) {
    forEachRecord(journal, [&] {
      const std::string contra = base::allTrim(text(journal, "CONTRA"));
      const std::string serie = base::allTrim(text(journal, "SERIE"));
      // An entry qualifies if it has a contra account other than the closing entry's text, an
      // invoice or ticket number, a document and a series. The series is looked up as part of
      // "ABCRZ", and the test that it is not empty is needed because an empty string is found in
      // any text.
      if (!contra.empty() && contra != "REGULARIZACI" && (number(journal, "FACTURA") != 0 || number(journal, "NFACTICK") != 0) &&
          !base::allTrim(text(journal, "DOCUMENTO")).empty() && !serie.empty() &&
          std::string_view("ABCRZ").find(serie) != std::string_view::npos) {
        (void)put(journal, "L340", Value(true));
      }
    });
  }
  // Written to disk before the area is closed, so that a failure is reported while the journal is
  // still open.
  update::storedOrFailed(journal.commit(), journal);
  dbf::closeArea(journal.number());
}

// Brings the settings from the origin's release up to date, flag by flag from the oldest. Several
// blocks read what an earlier one wrote in the same record, so they cannot be reordered freely. It
// runs after defaultsByFieldCount, whose accounts and digits it takes as its starting point.
void releaseFixesOfSettings(dbf::WorkArea& t, const Folders& f, const OriginClaves& origin) {
  auto set = [&](std::initializer_list<std::pair<const char*, Value>> fields) {
    for (const auto& [name, value] : fields) (void)put(t, name, value);
  };
  if (!releaseFlag("LVERGRPCOMP")) {
    // A 12-character purchase account is divided into an account of 3 and a group of 9: "6000000
    // " gives "600" and "0000" followed by 5 spaces. Origins with 139 fields or more have accounts
    // of their own to divide; older ones use the standard ones, which give 600 and 608.
    if (origin.fieldCount < 139) {
      set({{"cCtaCpraS", Value("600")}, {"cCtaDevC", Value("608")}, {"cCtaCpraSS", Value("600")},
           {"cGrpCpraSS", Value(base::right("6000000     ", 9))}});
    } else {
      set({{"cCtaCpraS", Value(base::left(origin.sCtaCompC, 3))}, {"cCtaCpraSS", Value(base::left(origin.sCtaCompC, 3))},
           {"cCtaDevC", Value(base::left(origin.sCtaDevC, 3))}, {"cGrpCpraSS", Value(base::right(origin.sCtaCompC, 9))}});
    }
  }
  // Tickets are now set up in two currencies. The decimals of the peseta price are added to its
  // whole digits, so 7 and 2 become 9, while the euro price gets 2 decimals of its own; the
  // company's currency and the default ones of the electronic shop start as pesetas.
  if (!releaseFlag("LVERCONFTAC")) {
    (void)put(t, "nEnPrecTic", Value(number(t, "nEnPrecTic") + number(t, "nDePrecTic")));
    set({{"nDePrecTEu", Value(2)}, {"cCodDivEmp", Value("PTS")}, {"cCodGru_EC", Value("CONT")}, {"cPago_EC", Value("CO")},
         {"nDto_EC", Value(1)}, {"nCopFac_EC", Value(1)}, {"nIva_EC", Value(1)}, {"lReq_EC", Value(false)},
         {"cCodDef_EC", Value("PTS")}, {"cSerDef_EC", Value("A")}, {"cPago_EP", Value("CO")}, {"nIva_EP", Value(1)},
         {"cCodDef_EP", Value("PTS")}, {"cSerDef_EP", Value("A")}, {"cCtaRem_EC", Value("")}, {"lActConPr", Value(false)}});
  }
  // The new setting starts with the value of the existing lActConMod, so the company goes on
  // working as before.
  if (!releaseFlag("LVERINVEN")) (void)put(t, "lActConMoP", field(t, "lActConMod"));
  if (releaseFlag("LVERB")) (void)put(t, "lDobleConv", Value(true));
  if (!releaseFlag("LVER2005")) set({{"nFacRecCli", Value(1)}, {"nFacRecPro", Value(1)}});
  if (!releaseFlag("LVER2006PORTALES")) {
    set({{"nPortal", Value(1)}, {"nContacto", Value(2)}});
    // The contact of the company being converted, from its own record of Empresa.
    const int settingsArea = dbf::currentAreaNumber();
    // Finding the company's record can change the current area, so the area of the settings is
    // noted before and selected again afterwards. Without the record the four contact fields are
    // left as they are.
    if (dbf::WorkArea* empresa = update::companyRecord()) {
      set({{"cNomContac", field(*empresa, "cAdminis")}, {"cTlfContac", field(*empresa, "cTlf")},
           {"cFaxContac", field(*empresa, "cFax")}, {"cEmailCont", field(*empresa, "cEmail")}});
    }
    (void)dbf::selectArea(settingsArea);
    // The first department of the origin is the contact's; with no table or no records a blank is
    // written.
    std::string department;
    {
      HeldTable departments = HeldTable::origin(f.originCompany + "Depart", "DepartOri");
      if (departments.isOpen()) {
        departments.area().goTop();
        if (!departments.area().eof()) department = text(departments.area(), "cDesDep");
      }
    }
    (void)put(t, "cDepartCon", Value(department));
    for (const char* name : {"nFacCli_AE", "nFacCli_BE", "nAbono_E", "nFacRecC_E"}) (void)put(t, name, Value(900000001));
  }
  if (!releaseFlag("LVER2007PDF")) set({{"nFormatEnv", Value(1)}, {"nFormatFir", Value(1)}});
  if (!releaseFlag("LVER2008")) {
    // Takes an account from its fourth digit on, so that a new first part can be put before it:
    // "4370000     " is trimmed, leaves "0000" and becomes "4380000". The subaccounts for 706 and
    // 606 are formed in the same way, and so keep the length the company uses.
    auto fromFourth = [&](const char* name) { return base::subStr(base::allTrim(text(t, name)), 4); };
    set({{"cAntCliNic", Value("438")}, {"cSCtaAnNic", Value("438" + fromFourth("cSubCtaACl"))},
         {"cSCDppNic", Value("706" + fromFourth("cSCtaDPP"))}, {"cSCDppCNic", Value("606" + fromFourth("cSCtaDPPC"))}});
  }
  if (!releaseFlag("LVER2009") && hasField(t, "nFormatFir")) {
    // The number becomes a name: 1 is "XML/UBL" and 2 is "PDF", and another number leaves
    // cFormatFir alone. An origin from before LVER2007PDF was given a 1 a few lines above, so it
    // ends with "XML/UBL"; this block must stay after that one.
    const double format = number(t, "nFormatFir");
    if (format == 1) (void)put(t, "cFormatFir", Value("XML/UBL"));
    if (format == 2) (void)put(t, "cFormatFir", Value("PDF"));
  }
  if (!releaseFlag("LVER2009NACISO") && base::allTrim(text(t, "cFormatFir")) == "LACAIXA") {
    (void)put(t, "cFormatFir", Value("MANUAL"));
  }
  if (!releaseFlag("LVER2010")) set({{"cCtaIvaSop", Value("472")}, {"cCtaIvaRep", Value("477")}});
  // Applies to a company with link type 1 whose accounting folder and company are both filled in;
  // without them there is no journal to look for.
  if (!releaseFlag("LVER2010L340") && number(t, "nTipEnlace") == 1 && !base::allTrim(text(t, "cPathConta")).empty() &&
      !base::allTrim(text(t, "cCodEmp")).empty()) {
    // Two companies may be linked to one accounting company: its journal is marked in their turns.
    update::companyTurn().callShared(kMarkJournal, {text(t, "cPathConta"), text(t, "cCodEmp")});
    update::companyTurn().callShared(kMarkJournal, {text(t, "cPathConta"), text(t, "cCodEmp2")});
  }
  if (!releaseFlag("LVER2011R03")) {
    set({{"lVacaciRec", Value(true)}, {"nGastoRecC", Value(1)}, {"nGastoRecP", Value(2)}, {"cSCGasEmpV", Value("6260000")},
         {"cSCGasEmpC", Value("6260000")}, {"nVencApart", Value(2)}});
  }
  if (!releaseFlag("LVER2011BIENESEXT")) {
    set({{"cSCtaBieId", Value("")}, {"cSCtaBieFi", Value("")}, {"cCtaRecAso", Value("4750")}});
    // Needs the VAT types of this same company already converted, which companyConfiguration did
    // earlier in the step.
    HeldTable ivas = HeldTable::reading(f.company + "Ivas", "IvasAso");
    if (ivas.isOpen()) {
      dbf::WorkArea& v = ivas.area();
      (void)v.setOrderNumber(0);
      // The first VAT type with an account in cSCtaReaSo decides: its first 4 characters replace
      // the "4750" written above, so "4751000" gives "4751". If none has one, "4750" stays.
      for (v.goTop(); !v.eof(); v.skip()) {
        if (!base::allTrim(text(v, "cSCtaReaSo")).empty()) {
          (void)put(t, "cCtaRecAso", Value(base::left(text(v, "cSCtaReaSo"), 4)));
          break;
        }
      }
    }
  }
}

// Converts the company's one record of settings. For DOS the values are passed one by one to a
// record that is created if needed; for Windows the record is refilled by name. The common fix
// then adds the defaults, updates what the turn carries and applies the changes by release, in
// that order.
void claves(const Folders& f, const OriginClaves& origin, const DosRates* rates) {
  TableConversion c = conversionOf("Claves", {});
  const int n = origin.fieldCount;
  if (isDosOrigin()) {
    c.refill = Refill::None;
    c.zapOnlyWithSource = true;
    c.fixes.push_back({"", [&f, rates](dbf::WorkArea& t) {
                         // A table without records needs one to write to. If it cannot be added
                         // the DOS values are dropped, and the next fix finds no record and puts
                         // the carried settings back to their initial values.
                         if (t.eof() && !t.append()) return;
                         dosSettings(t, f, rates);
                       }});
  } else {
    // The province was a number in these origins and is a character code in the destination, so a
    // refill by name cannot bring it and it is converted here.
    c.fixes.push_back({"LVERWIN", [&f](dbf::WorkArea& t) {
                         HeldTable old = HeldTable::origin(f.originCompany + "Claves", "ClavesOri");
                         if (!old.isOpen()) return;
                         old.area().goTop();
                         (void)put(t, "cProvCont", Value(dbf::codeFromNumber(number(old.area(), "nProvCont"))));
                       }});
  }
  c.fixes.push_back({"", [&f, n, &origin](dbf::WorkArea& t) {
                       if (t.eof()) {
                         // A company without settings takes none from the company converted before it.
                         const CarriedSettings starting;
                         auto& carried = companyTurn().carried();
                         carried.stockControl = starting.stockControl;
                         carried.priceDecimals = starting.priceDecimals;
                         carried.carriageVat = starting.carriageVat;
                         return;
                       }
                       // The values of the origin are already in the record, and the defaults
                       // build on them: a DOS company that uses decimals in quantities has
                       // nDecCant = 2 from dosSettings, and so gets 7 whole digits here.
                       defaultsByFieldCount(t, f, n);
                       // Taken from the finished record and not from the origin, so the later
                       // steps see the values that the company will really work with.
                       auto& carried = companyTurn().carried();
                       carried.stockControl = logical(t, "lCtrlStock");
                       carried.priceDecimals = number(t, "nDecPrecio");
                       carried.carriageVat = number(t, "nIvaPortes");
                       (void)put(t, "nDecRes", Value(0));
                       (void)put(t, "nDeResTic", Value(0));
                       // Comes after the two decimals of totals are set to 0, and may read or
                       // replace fields of the defaults above.
                       releaseFixesOfSettings(t, f, origin);
                     }});
  convert(c, f.company, f.originCompany);
}

// =====================================================================================================
// 7. Keyboard and touch layouts, remittance formats, departments
// =====================================================================================================

bool hasTacRows(dbf::WorkArea& t) {
  // Leaves the table on the first "TAC" row, or past the end if there is none; callers that care
  // about the position have to move again.
  for (t.goTop(); !t.eof(); t.skip()) {
    if (base::allTrim(text(t, "cCodConf")) == "TAC") return true;
  }
  return false;
}

// The delivered "TAC" rows of the common folder's table, when the company's table has none.
void addTacRows(dbf::WorkArea& t, const std::string& commonTable) {
  // Makes the function repeatable: a table that already has its "TAC" rows, brought from the
  // origin or added before, is not given them twice.
  if (hasTacRows(t)) return;
  HeldTable delivered = HeldTable::origin(commonTable, "TacComun");
  if (!delivered.isOpen()) return;
  dbf::WorkArea& d = delivered.area();
  dbf::AppendOptions options;
  // The function ignores its argument and reads the row through the area d, which stands on the
  // record being offered because the append walks that same table.
  options.condition = [&](dbf::Table&) { return base::allTrim(text(d, "cCodConf")) == "TAC"; };
  (void)dbf::appendFromByName(t.table(), d.table(), options);
  // Leaves the table on its first record and not on the last one added.
  t.goTop();
}

// Every layout of the company's ConfKey (held open while the layouts are converted).
void forEachLayout(const std::function<void(dbf::WorkArea& layout)>& each) {
  // The alias is opened by keyboardLayouts once ConfKey is converted. If it is not open there are
  // no layouts to go through and the caller's function is not called.
  dbf::WorkArea* layouts = dbf::areaOf("ConfKeyLay");
  if (layouts == nullptr) return;
  // The functions passed here append to other tables, so the area that was current is noted and
  // selected again at the end.
  const int current = dbf::currentAreaNumber();
  for (layouts->goTop(); !layouts->eof(); layouts->skip()) each(*layouts);
  (void)dbf::selectArea(current);
}

// ConfKey is converted first because its layouts decide which rows the other tables need: it is
// then opened for reading, and the fixes of ConfKeyC and ConfKeyP add rows for each of its
// layouts.
void keyboardLayouts(const Folders& f) {
  const std::string common = f.common;
  auto layoutTable = [&](const char* table, std::vector<IndexTag> tags) {
    TableConversion c = conversionOf(table, std::move(tags));
    c.scope = Scope::Windows;
    c.zapOnlyWithSource = true;
    return c;
  };
  // The folder is copied into the fix, while the table's name is kept as a pointer; it must
  // therefore be a literal, as in the calls below.
  auto tacRows = [common](const char* table) {
    return TableFix{"LVERCONFTAC", [common, table](dbf::WorkArea& t) { addTacRows(t, common + table); }};
  };
  {
    TableConversion c = layoutTable("ConfKey", {tag("ConfKE", "cCodConf"), tag("ConfKED", "Upper( cDescrip )")});
    c.fixes.push_back({"", [common](dbf::WorkArea& t) { addTacRows(t, common + "ConfKey"); }});
    convert(c, f.company, f.originCompany);
  }
  // An optional so that it can be closed before the function ends: ConfKey is opened again for
  // writing in the last lines.
  std::optional<HeldTable> layouts;
  layouts.emplace(HeldTable::reading(f.company + "ConfKey", "ConfKeyLay"));
  {
    TableConversion c = layoutTable("ConfKeyC", {tag("ConfKC", "cCodConf + Str( nAction, 2 )")});
    // Adds the currency button to each layout. The key is given as a code and its label as text,
    // and they must agree: 77 is the letter M, and 17 is Ctrl, shown as "CTRL + M".
    c.fixes.push_back({"LVERCONFTAC", [](dbf::WorkArea& t) {
                         forEachLayout([&](dbf::WorkArea& layout) {
                           (void)appendRecord(t, {{"cCodConf", field(layout, "cCodConf")}, {"cLiteral", Value("Moneda")},
                                                  {"nKey", Value(77)}, {"nControl", Value(17)}, {"cBoton", Value("CTRL + M")},
                                                  {"nAction", Value(4)}, {"lVisible", Value(true)}});
                         });
                       }});
    c.fixes.push_back(tacRows("ConfKeyC"));
    convert(c, f.company, f.originCompany);
  }
  {
    TableConversion c = layoutTable("ConfKeyD", {tag("ConfKD", "cCodConf + Str( nPos, 2 )")});
    c.fixes.push_back(tacRows("ConfKeyD"));
    convert(c, f.company, f.originCompany);
  }
  {
    TableConversion c = layoutTable("ConfKeyP", {tag("ConfKP", "cCodConf + Str( nAction, 2 )")});
    // Works layout by layout, adding the actions that each release introduced from older to newer.
    // Appending leaves the new row current, and the step for touch layouts depends on that.
    c.fixes.push_back({"", [](dbf::WorkArea& t) {
                         forEachLayout([&](dbf::WorkArea& layout) {
                           // Read once, as up to three rows of this layout take it.
                           const Value code = field(layout, "cCodConf");
                           if (!releaseFlag("LVERMTRCA")) {
                             (void)appendRecord(t, {{"cCodConf", code}, {"nAction", Value(23)}});
                             (void)appendRecord(t, {{"cCodConf", code}, {"nAction", Value(24)}});
                           }
                           // The row last added is the one the touch layouts capture.
                           if (!releaseFlag("LVERINVEN") && logical(layout, "lTactil") && !t.eof()) {
                             (void)put(t, "lCapturar", field(t, "lVisible"));
                           }
                           // Comes after the touch step because it adds a row of its own, with
                           // lCapturar already on; placed before it, the touch step would act on
                           // this row and not on the last of the earlier ones. The code 66 is the
                           // letter B of "Ctrl + B".
                           if (!releaseFlag("LVER2003")) {
                             (void)appendRecord(t, {{"cCodConf", code}, {"cLiteral", Value("Albarán")}, {"nKey", Value(66)},
                                                    {"nControl", Value(17)}, {"cBoton", Value("Ctrl + B")}, {"nAction", Value(25)},
                                                    {"lVisible", Value(true)}, {"lCapturar", Value(true)}});
                           }
                         });
                       }});
    c.fixes.push_back(tacRows("ConfKeyP"));
    convert(c, f.company, f.originCompany);
  }
  convert(layoutTable("ConfTac", {tag("cCodTac", "cCodTac"), tag("cDescrip", "Upper( cDescrip )")}), f.company, f.originCompany);
  // A last pass over ConfKey itself, once the other tables no longer read it. If its conversion
  // already added the "TAC" rows, addTacRows finds them and changes nothing.
  if (!releaseFlag("LVERCONFTAC") && isWindowsOrigin()) {
    layouts.reset();  // the layouts were only read; ConfKey is written now
    HeldTable confKey = HeldTable::destination(f.company + "ConfKey", "ConfKey");
    if (confKey.isOpen()) addTacRows(confKey.area(), common + "ConfKey");
  }
}

void lastTables(const Folders& f) {
  for (const char* table : {"ClavesC", "IClaves"}) {
    TableConversion c = conversionOf(table, {});
    c.scope = Scope::Windows;
    c.zapOnlyWithSource = true;
    convert(c, f.company, f.originCompany);
  }
  windowsTable(f, "CodCaja", {tag("cCodCaja1", "cCodCaja"), tag("cDesCaja2", "Upper( cDescrip )")}, true);
  keyboardLayouts(f);
  windowsTable(f, "ConfRemL", {tag("cCodRem", "cCodigo + Str( nOrden, 2 )")}, true);
  windowsTable(f, "ConfRemT", {tag("cCodRem", "cCodigo")}, true);
  TableConversion departments = conversionOf("Depart", {tag("cCodDep", "cCodDep"), tag("cDesDep", "Upper( cDesDep )")});
  departments.scope = Scope::Windows;
  departments.zapOnlyWithSource = true;
  // A point of sale origin has no departments under these names: its code and description are
  // called cCodSec and cDesSec, so the refill goes through a map.
  if (LORIGENTPV()) {
    departments.refill = Refill::ByMap;
    departments.originMap = {from("cCodDep", "cCodSec"), from("cDesDep", "cDesSec")};
  }
  convert(departments, f.company, f.originCompany);
}

}  // namespace

// =====================================================================================================
// 8. The step and its registration
// =====================================================================================================

const OriginSettings& originSettings() { return state().origin; }

// The step for one company. It sets up the folders, reads the origin's settings that several
// tables share, and converts from the simple tables to those that depend on them: Claves comes
// near the end because it uses the VAT types and the units settings.
void TABLAS(const std::string& destinationCompany, const std::string& originCompany, const std::string& destinationRoot,
            const std::string& originRoot) {
  Folders f;
  // Fills just the part inherited from StepFolders, with the folders every step uses; the four
  // members of this step are set below.
  static_cast<StepFolders&>(f) = stepFolders(destinationCompany, originCompany);
  f.reports = destinationRoot + "\\INF\\";
  f.originCommon = isGeneration9() ? commonFolderOf(originCompany) : originCompany;
  f.originReports = originRoot.empty() ? std::string() : originRoot + "\\INF\\";
  f.originDbf = originRoot + "\\DBF\\";

  // Stays empty for a Windows origin, and is passed on as a null pointer. That is how ivas and
  // dosSettings know whether there is a DOS rate table.
  std::optional<DosRates> rates;
  if (isDosOrigin()) rates = dosRates(originCompany);
  const OriginClaves claves = readOriginClaves(f);

  companyConfiguration(f, claves, rates ? &*rates : nullptr);
  // The common tables, users and reports are converted once a run, by the company whose turn
  // converts the common tables.
  const bool first = companyTurn().convertsCommonTables();
  // The meter is advanced in the other branch so that the progress bar goes on moving for a
  // company that does not convert the common tables.
  if (first) {
    commonTables(f);
  } else {
    for (int i = 0; i < 7; ++i) SETMTR();
  }
  // Outside the condition, since the formats belong to each company; it decides for itself whether
  // the common items are converted or just read. For the first company it comes before
  // usersAndListings, which writes new texts in those converted items.
  documentFormats(f);
  if (first) {
    usersAndListings(f);
  } else {
    // Two steps, for Fonts and Listados, the conversions of usersAndListings that leave their
    // meter step on.
    for (int i = 0; i < 2; ++i) SETMTR();
  }
  // Qualified because the local variable claves hides the function of the same name.
  update2011::claves(f, claves, rates ? &*rates : nullptr);
  lastTables(f);
}

// Must be called before the run, as the step and the journal routine are found by their names and
// not by a direct call.
void registerConfigurationSteps() {
  // Shared routines receive their arguments as a list of texts; a call with another number of them
  // is ignored.
  update::registerSharedRoutine(kMarkJournal, [](const std::vector<std::string>& a) {
    if (a.size() == 2) markJournal(a[0], a[1]);
  });
  // The 4 is the number of texts the function reads by position: destination company, origin
  // company, destination root and origin root.
  registerStep("TABLAS", 4, [](const std::vector<std::string>& a) { TABLAS(a[0], a[1], a[2], a[3]); });
  registerMasterFilesStep();
}

}  // namespace update2011
