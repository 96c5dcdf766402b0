// The company settings cache: one table of accessors, the generic store, LCLAVES and the accessors
// with a rule of their own (contract in company_settings.h).
#include "frame/company_settings.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/claves_p.h"
#include "frame/currency.h"
#include "frame/flags.h"
#include "frame/folders.h"
#include "frame/masks.h"
#include "frame/personalizacion.h"
#include "frame/views.h"
#include "os/winpath.h"

namespace frame {

namespace {

using base::Value;

constexpr SettingDef fed(std::string_view name) { return {name, name, SettingForm::OldValue, true}; }
constexpr SettingDef from(std::string_view name, std::string_view field) {
  return {name, field, SettingForm::OldValue, true};
}
constexpr SettingDef computed(std::string_view name) { return {name, {}, SettingForm::OldValue, true}; }
constexpr SettingDef set(std::string_view name) { return {name, {}, SettingForm::OldValue, false}; }
constexpr SettingDef newer(std::string_view name) { return {name, {}, SettingForm::NewValue, false}; }

// clang-format off
constexpr std::array kSettings{
    fed("CTITLIS"), fed("CLOCALIDAD"), fed("NDECCANT"), fed("NDECCOMP"), fed("NDECPORC"),
    from("NDECCANTT", "NDECANTTIC"), from("NDECPRECT", "NDEPRECTIC"), from("NDECREST", "NDERESTIC"),
    fed("LCTRLSTOCK"), fed("LNOSTK"), fed("LSTKPYP"), fed("LAVISOINV"), from("LCTRLBAJMIN", "LCTRLBAMIN"),
    fed("NIVAPORTES"), fed("NIVASERV"), fed("LPAGADOS"), fed("LDESCRIP"), fed("LCOMPRA"), fed("LORDPROD"),
    fed("LIRPFAGR"), fed("LNUMPRE"), fed("LNUMPED"), fed("LNUMALB"), fed("LCOMPEDP"), fed("LCOMPEDC"),
    fed("LCOMALBC"), from("LCOMALBP", "LCOMFACPRO"), fed("LCOMFACC"), fed("LCOMFACP"), fed("LCOMPREP"),
    fed("LCOMPREF"), fed("LMETER"), fed("NCOSTEPROM"), from("NCOSTESTRUCT", "NCOSTE"), fed("NRECFINANC"),
    fed("LCTRLUB"), fed("CLITUB1"), fed("NPOSUB1"), fed("CLITUB2"), fed("NPOSUB2"), fed("CLITUB3"),
    fed("NPOSUB3"), fed("LCMPRECLI"), fed("LCMPEDCLI"), fed("LCMALBCLI"), fed("LCMFACCLI"), fed("LCMPEDPRO"),
    fed("LCMALBPRO"), fed("CALMACEN"), fed("CSERIE"), fed("NTIPOIVA"), fed("LRECARGO"), fed("LRECFACPRO"),
    fed("CFAMSERV"), fed("CPROVCONT"), fed("CPAGOCONT"), fed("LCAJAUNICA"), fed("CCAJAUNICA"),
    fed("CCTACLI"), fed("CCTAPRO"), fed("CVENCLI"), fed("CABONOS"), fed("CVENCALLE"), fed("CCTAVENS"),
    fed("CANTCLI"), fed("CANTCLINIC"), fed("CGRPSERV"), fed("CCTAIRPF"), fed("CSUBPORTES"), fed("CSUBCTACLI"),
    fed("CSUBCTAACL"), fed("CSCTAANNIC"), fed("CSCTASUPL"), fed("CSCTAPV"), fed("CSCTADPP"), fed("CSCDPPNIC"),
    fed("CSCTARFIN"), fed("CCLAVEPASO"), fed("LACTCONMOD"), fed("LACTCONMOP"), fed("CORDENANTE"),
    fed("CENTIDAD"), fed("CAGENCIA"), fed("LSERIEREC"), fed("LGRAFCLI"), fed("LMULAGEN"), fed("LGENEASI"),
    fed("PGCADAPNIC"), fed("LASIENUNIC"), fed("LIVAINCL"), fed("LNUMPEDP"), fed("LNUMALBP"), fed("LDTOPP"),
    fed("LDTOESP"), fed("LRECFINANC"), fed("LUNIDADES"), fed("CLITERAL1"), fed("CLITERAL2"), fed("LVENTAA"),
    fed("LVENTAF"), fed("LVENTAALBB"), fed("LVENTAORDB"), fed("LIVA"), fed("CGRPCONT"), fed("CLITPROP1"),
    fed("CLITPROP2"), fed("LINCPORT"), fed("CSCTACOMPC"), fed("CSCTADEVC"), fed("CSPORTESC"), fed("CSCTAIRPFC"),
    fed("CSCTARFINC"), fed("CSCTADPPC"), fed("CSCDPPCNIC"), fed("CCTACPRAS"), fed("CCTADEVC"), fed("CCTACPRASS"),
    fed("CGRPCPRASS"), fed("CSCTAFRECV"), fed("CSCTAFRECC"), fed("CCONTRASP"), fed("LCVENBAJCO"), fed("LCODBAR"),
    fed("NPORCBENMI"), fed("CCODDIVEMP"), fed("LDUALEMP"), fed("CCODGRU_EC"), fed("CPAGO_EC"), fed("NDTO_EC"),
    fed("NCOPFAC_EC"), fed("NIVA_EC"), fed("LREQ_EC"), fed("CCODDEF_EC"), fed("CSERDEF_EC"), fed("CPAGO_EP"),
    fed("NIVA_EP"), fed("CCODDEF_EP"), fed("CSERDEF_EP"), fed("CCTAREM_EC"), fed("CCODPRO_EC"), fed("CCODPRO_EP"),
    fed("LACTCONPR"), fed("SEGINGGAS"),
    // Computed by LCLAVES (after the fields above).
    computed("LOPENCONTA"), computed("LDATOSCONTA"), computed("NPROPERTY"),
    // Set by the products, never by LCLAVES.
    set("CNOMEMPRESA"), set("CCODEMPRESA"), set("LBASCULA"), set("LCAJON"), set("LTICKETS"), set("LVISOR"),
    set("NNIVEL"), set("ASTEMPRESA"), set("ASTTICKETS"),
    // Filled by LEERPARAMINI from PARAM.INI.
    set("APARAMS"),
    newer("CPATHINTERNET"), newer("CLOGOEMPRESA"), newer("LLOGOTRANSP"), newer("LLOGOADJUST"),
};
// clang-format on

// The slots by accessor name in capitals; an absent name is unset.
std::map<std::string, Value, std::less<>>& slots() {
  static std::map<std::string, Value, std::less<>> s;
  return s;
}
Value& astClaves() {
  static Value v;
  return v;
}

Value slot(std::string_view name) {
  const auto it = slots().find(base::upper(name));
  return it == slots().end() ? Value() : it->second;
}
// Stores and answers the value held before.
Value exchange(std::string_view name, Value value) {
  Value& held = slots()[base::upper(name)];
  Value old = std::move(held);
  held = std::move(value);
  return old;
}

std::string trimmedTextOf(const Value& v) { return v.isText() ? base::allTrim(v.text()) : std::string(); }

// The slots LCLAVES fills that have no row of their own in the table.
constexpr std::array<std::string_view, 7> kRuleSlots{"CRUTACONTA", "CDRIVERDREMTAL", "CINDEXDREMTAL", "CDNICIF",
                                                     "NDESGLOSE", "NTIPOIRPF_A", "NTIPOIRPF_B"};

// Forgets what a load of Claves set; what the products set (company name, devices, flags) stays.
void clearCache() {
  for (const SettingDef& def : kSettings)
    if (def.loaded) slots().erase(std::string(def.name));
  for (std::string_view name : kRuleSlots) slots().erase(std::string(name));
  astClaves() = Value();
  setPersonalizacion(nullptr);
  CCODEMP("");
  CCODEMP2("");
  resetMasks();
}

int countOf(const Value& v) { return static_cast<int>(v.numberOr(0)); }

void loadFrom(dbf::WorkArea& area, const std::string& alias) {
  auto field = [&area](std::string_view name) {
    Value v;
    (void)area.fieldGet(name, v);
    return v;
  };
  clearCache();
  // The masks store the counts of the company; the masks answered here are of no use yet.
  (void)CMASCANT(countOf(field("NENTCANT")), countOf(field("NDECCANT")));
  (void)CMASCOMP(countOf(field("NENTCOMP")), countOf(field("NDECCOMP")));
  (void)CMASPREC("", countOf(field("NENTPRECIO")), countOf(field("NDECPRECIO")));
  (void)CMASRES("", countOf(field("NENTRES")), countOf(field("NDECRES")));
  (void)CMASPORC(false, countOf(field("NDECPORC")));
  (void)CMASCANTT(countOf(field("NENCANTTIC")), countOf(field("NDECANTTIC")));
  (void)CMASPRECT("", countOf(field("NENPRECTIC")), countOf(field("NDEPRECTIC")), countOf(field("NDEPRECTEU")));
  (void)CMASREST("", countOf(field("NENRESTIC")), countOf(field("NDERESTIC")));
  for (const SettingDef& def : kSettings)
    if (!def.field.empty()) exchange(def.name, field(def.field));
  CCODEMP(field("CCODEMP").textOr(""));
  CCODEMP2(field("CCODEMP2").textOr(""));
  (void)CRUTACONTA(field("CPATHCONTA").textOr(""));
  (void)NTIPOIRPF("A", field("NIRPFA").numberOr(0));
  (void)NTIPOIRPF("B", field("NIRPFB").numberOr(0));
  const double desglose = field("NDESGLOSE").numberOr(0);
  exchange("LOPENCONTA", Value(desglose != 0));
  exchange("LDATOSCONTA", Value(true));
  (void)NDESGLOSE(desglose == 0 || field("NTIPENLACE").numberOr(0) == 2 ? field("NDESGLOTIC").numberOr(0)
                                                                         : desglose);
  (void)CDNICIF(field("CDNICIF").textOr(""));
  (void)CDRIVERDREMTAL(field("CDRIVERC").textOr(""));
  (void)CINDEXDREMTAL(field("CINDEXC").textOr(""));
  exchange("NPROPERTY", Value(field("NPROPERTY").numberOr(0) - 1));
  setPersonalizacion(CPersonalizacion::New(alias));
  base::Array record;
  for (int i = 1; i <= area.fieldCount(); ++i) record.push_back(area.fieldGet(i));
  astClaves() = Value::makeArray(std::move(record));
}

}  // namespace

std::span<const SettingDef> settingDefinitions() { return kSettings; }

const SettingDef* findSetting(std::string_view name) {
  const std::string key = base::upper(name);
  for (const SettingDef& def : kSettings)
    if (def.name == key) return &def;
  return nullptr;
}

Value setting(std::string_view name) { return slot(name); }

Value setting(std::string_view name, const Value& value) {
  const SettingDef* def = findSetting(name);
  if (!def) return Value();
  if (value.isNil()) return slot(name);
  if (def->form == SettingForm::NewValue) {
    exchange(def->name, value);
    return def->name == "CPATHINTERNET" && value.isText() ? Value(base::allTrim(value.text())) : value;
  }
  return exchange(def->name, value);
}

std::string settingText(std::string_view name, std::string_view fallback) { return slot(name).textOr(fallback); }
double settingNumber(std::string_view name, double fallback) { return slot(name).numberOr(fallback); }
bool settingLogical(std::string_view name, bool fallback) { return slot(name).logicalOr(fallback); }

bool withCompanyClaves(const std::function<void(dbf::WorkArea&, const std::string&)>& use) {
  const int selected = dbf::currentAreaNumber();
  std::string alias;
  VIEWBEGIN(true);
  const std::string folder = CPATHDBF();
  VIEWADD("Claves", &alias, {}, {}, false, false, folder.empty() ? std::string_view(".\\") : folder);
  const int view = NOPENVIEW();
  dbf::WorkArea* area = view > 0 ? dbf::areaOf(alias) : nullptr;
  if (area) use(*area, alias);
  if (view > 0) RESTOREVIEW(view);
  (void)dbf::selectArea(selected);
  return area != nullptr;
}

bool LCLAVES() {
  const bool loaded = withCompanyClaves([](dbf::WorkArea& area, const std::string& alias) { loadFrom(area, alias); });
  if (!loaded) clearCache();
  return loaded;
}

bool COPIAFT() {
  const bool ok = LCLAVES();
  (void)CARGADIVEMP();
  return ok;
}

std::string CRUTACONTA() { return trimmedTextOf(slot("CRUTACONTA")); }
std::string CRUTACONTA(std::string_view path) { return trimmedTextOf(exchange("CRUTACONTA", Value(path))); }

std::string CPATHCONTA() {
  std::string path = CRUTACONTA();
  if (!LNEWCONTA()) return path;
  // A path kept without its final separator would glue "EMP" onto the folder's last name. A bare
  // drive ("C:") names that drive's current folder, so "EMP" follows it as it is.
  if (!path.empty() && path.back() != ':') path = os::withFinalSeparator(path);
  return path + "EMP\\";
}

namespace {
std::string driverOf(const Value& v) {
  const std::string d = trimmedTextOf(v);
  return base::upper(d) == "DBFNTX" ? d : std::string("ADS");
}
}  // namespace

std::string CDRIVERDREMTAL() { return driverOf(slot("CDRIVERDREMTAL")); }
std::string CDRIVERDREMTAL(std::string_view driver) { return driverOf(exchange("CDRIVERDREMTAL", Value(driver))); }
std::string CINDEXDREMTAL() { return trimmedTextOf(slot("CINDEXDREMTAL")); }
std::string CINDEXDREMTAL(std::string_view index) { return trimmedTextOf(exchange("CINDEXDREMTAL", Value(index))); }

std::string CDNICIF() { return slot("CDNICIF").textOr(""); }
std::string CDNICIF(std::string_view taxId) {
  const std::string id = base::allTrim(base::left(base::allTrim(taxId), 9));
  return exchange("CDNICIF", Value(base::padL(id, 9, '0'))).textOr("");
}

double NDESGLOSE() { return slot("NDESGLOSE").numberOr(0); }
double NDESGLOSE(double digits) { return exchange("NDESGLOSE", Value(digits)).numberOr(0); }

namespace {
std::string_view irpfSlot(std::string_view type) {
  return base::at(type, "AC") > 0 || type.empty() ? "NTIPOIRPF_A" : "NTIPOIRPF_B";
}
std::string_view mpagoSlot(std::string_view kind) {
  if (kind == "19") return "LMPAGO_19";
  if (kind == "28") return "LMPAGO_28";
  if (kind == "37") return "LMPAGO_37";
  return {};
}
std::optional<bool> optionalLogical(const Value& v) {
  return v.isLogical() ? std::optional<bool>(v.logical()) : std::nullopt;
}
}  // namespace

double NTIPOIRPF(std::string_view type) { return slot(irpfSlot(type)).numberOr(0); }
double NTIPOIRPF(std::string_view type, double rate) { return exchange(irpfSlot(type), Value(rate)).numberOr(0); }

std::optional<bool> LMPAGO(std::string_view kind) {
  const std::string_view s = mpagoSlot(kind);
  return s.empty() ? std::nullopt : optionalLogical(slot(s));
}
std::optional<bool> LMPAGO(std::string_view kind, bool value) {
  const std::string_view s = mpagoSlot(kind);
  return s.empty() ? std::nullopt : optionalLogical(exchange(s, Value(value)));
}

bool LORGANIZA() { return slot("LORGANIZA").logicalOr(false); }
bool LORGANIZA(bool on) { return exchange("LORGANIZA", Value(on)).logicalOr(false); }
bool LUPGRADE2011() { return slot("LUPGRADE2011").logicalOr(false); }
bool LUPGRADE2011(bool on) { return exchange("LUPGRADE2011", Value(on)).logicalOr(false); }

std::string CPICSUBC() {
  const int digits = static_cast<int>(NDESGLOSE());
  return digits == 0 ? std::string() : "999" + base::replicate("!", digits - 3);
}

std::string QZNOMCONTA() { return "Dremtal"; }

Value ASTCLAVES() { return astClaves(); }

namespace {
Value elementOf(std::string_view name, std::size_t position) {
  const Value held = slot(name);
  return held.isArray() && held.array()->size() >= position ? (*held.array())[position - 1] : Value();
}
}  // namespace

Value ASTEMPRESA() { return slot("ASTEMPRESA"); }
Value ASTEMPRESA(const Value& record) { return setting("ASTEMPRESA", record); }
Value ASTTICKETS() { return slot("ASTTICKETS"); }
Value ASTTICKETS(const Value& record) { return setting("ASTTICKETS", record); }

double NNIVEL() { return slot("NNIVEL").numberOr(0); }
Value LPUNTOVERDE() { return elementOf("ASTEMPRESA", 39); }
Value ASTTICKE37() { return elementOf("ASTTICKETS", 37); }
Value ASTTICKE38() { return elementOf("ASTTICKETS", 38); }

void resetCompanySettings() {
  slots().clear();
  astClaves() = Value();
  setPersonalizacion(nullptr);
  resetMasks();
  resetCurrencies();
  resetFlags();
}

}  // namespace frame
