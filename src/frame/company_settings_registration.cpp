// Registration by name of the company settings, the masks and the currency routines, so data can
// call CSERIE(), CMASCANT() or NCAMBIOEURO() as it calls any routine.
#include <optional>

#include "base/registry.h"
#include "frame/company_files.h"
#include "frame/company_settings.h"
#include "frame/currency.h"
#include "frame/flags.h"
#include "frame/masks.h"
#include "frame/personalizacion.h"
#include "frame/registration_p.h"
#include "gui/bitmap.h"

namespace frame {

namespace {

using namespace registering;

// Keeps a missing argument apart from a zero: missing gives nullopt, so the mask function can tell
// that no digit count was passed, while an explicit 0 arrives as 0. A given value that is not a
// number also counts as 0, and decimals are cut, so 2.9 becomes 2.
std::optional<int> count(Args a, std::size_t i) {
  return given(a, i) ? std::optional<int>(static_cast<int>(a[i].numberOr(0))) : std::nullopt;
}
// Three outcomes, not two: nullopt when the argument is missing, else its logical value, with .F.
// for a value of another type. CMASEURO and NTRANEURO receive the missing case as such instead of
// a plain .F.
std::optional<bool> optionalLogicalArg(Args a, std::size_t i) {
  return given(a, i) ? std::optional<bool>(a[i].logicalOr(false)) : std::nullopt;
}
// An unset flag goes back to data as nil, not as .F.; LMPAGO needs this because a kind it does not
// know reads as unset.
Value valueOf(const std::optional<bool>& v) { return v ? Value(*v) : Value(); }

// Builds a new array on each call, so data that alters the array it received does not alter the
// C++ list. An empty list gives an empty array, not nil, and the order of the elements is kept.
template <typename T>
Value arrayOf(const std::vector<T>& items) {
  base::Array out;
  for (const auto& item : items) out.emplace_back(static_cast<T>(item));
  return Value::makeArray(std::move(out));
}

// A flag bitmap as data holds it (the elements of ABBANDERAS called by name).
class BitmapHandle : public base::Object {
 public:
  // Takes the bitmap by value and moves it in, so the handle holds its own gui::Bitmap for as long
  // as data keeps the object.
  explicit BitmapHandle(gui::Bitmap b) : bitmap(std::move(b)) {}
  std::string className() const override { return "BITMAP"; }
  gui::Bitmap bitmap;  // null when the program carries no such resource
};

// The table's accessors are registered first and the functions with rules of their own after them.
// Both kinds follow one pattern: changes() is told the name and whether a value was given, and its
// answer selects the storing call or the reading one.
void registerAccessors() {
  for (const SettingDef& def : settingDefinitions()) {
    // The definition holds a string_view, while the registered function lives on after this loop;
    // it therefore captures its own copy of the name by value.
    const std::string name(def.name);
    reg(name, base::Effects::None, [name](Args a) { return changes(name, given(a, 0)) ? setting(name, a[0]) : setting(name); });
  }
  reg("CRUTACONTA", base::Effects::None, [](Args a) { return Value(changes("CRUTACONTA", given(a, 0)) ? CRUTACONTA(text(a, 0)) : CRUTACONTA()); });
  // Takes no argument from data: the path is worked out at each call from CRUTACONTA() and
  // LNEWCONTA(), so it is changed through those. With LNEWCONTA() true, "C:\CONTA" gives
  // "C:\CONTA\EMP\".
  reg("CPATHCONTA", base::Effects::None, [](Args) { return Value(CPATHCONTA()); });
  reg("CDRIVERDREMTAL", base::Effects::None, [](Args a) { return Value(changes("CDRIVERDREMTAL", given(a, 0)) ? CDRIVERDREMTAL(text(a, 0)) : CDRIVERDREMTAL()); });
  reg("CINDEXDREMTAL", base::Effects::None, [](Args a) { return Value(changes("CINDEXDREMTAL", given(a, 0)) ? CINDEXDREMTAL(text(a, 0)) : CINDEXDREMTAL()); });
  // What is stored may differ from what data passed: "1234567" is kept as "001234567", and a tenth
  // character is dropped.
  reg("CDNICIF", base::Effects::None, [](Args a) { return Value(changes("CDNICIF", given(a, 0)) ? CDNICIF(text(a, 0)) : CDNICIF()); });
  reg("NDESGLOSE", base::Effects::None, [](Args a) { return Value(changes("NDESGLOSE", given(a, 0)) ? NDESGLOSE(number(a, 0)) : NDESGLOSE()); });
  // The type comes first and the rate second, so it is the second argument that decides between
  // storing and reading. NTIPOIRPF("A", 15) stores 15 as the first rate and answers the rate held
  // before; NTIPOIRPF("B") reads the second.
  reg("NTIPOIRPF", base::Effects::None, [](Args a) {
    return Value(changes("NTIPOIRPF", given(a, 1)) ? NTIPOIRPF(text(a, 0), number(a, 1)) : NTIPOIRPF(text(a, 0)));
  });
  // Data passes the flag first and the kind second, the reverse of the C++ function: LMPAGO(.T.,
  // "19") becomes LMPAGO("19", true). To read a flag, the first argument has to be nil, as in
  // LMPAGO(nil, "19").
  reg("LMPAGO", base::Effects::None, [](Args a) {
    return valueOf(changes("LMPAGO", given(a, 0)) ? LMPAGO(text(a, 1), logical(a, 0)) : LMPAGO(text(a, 1)));
  });
  reg("LORGANIZA", base::Effects::None, [](Args a) { return Value(changes("LORGANIZA", given(a, 0)) ? LORGANIZA(logical(a, 0)) : LORGANIZA()); });
  reg("LUPGRADE2011", base::Effects::None, [](Args a) { return Value(changes("LUPGRADE2011", given(a, 0)) ? LUPGRADE2011(logical(a, 0)) : LUPGRADE2011()); });
  // Follows the current NDESGLOSE(): with 8 digits the picture is "999" and five "!", that is
  // "999!!!!!".
  reg("CPICSUBC", base::Effects::None, [](Args) { return Value(CPICSUBC()); });
  reg("QZNOMCONTA", base::Effects::None, [](Args) { return Value(QZNOMCONTA()); });
  reg("ASTCLAVES", base::Effects::None, [](Args) { return ASTCLAVES(); });
  // Both branches answer a number: a nil from the slot is turned into 0 here, matching what
  // NNIVEL() reads before a level is set.
  reg("NNIVEL", base::Effects::None, [](Args a) { return changes("NNIVEL", given(a, 0)) ? setting("NNIVEL", a[0]).numberOr(0) : NNIVEL(); });
  reg("LPUNTOVERDE", base::Effects::None, [](Args) { return LPUNTOVERDE(); });
  reg("ASTTICKE37", base::Effects::None, [](Args) { return ASTTICKE37(); });
  reg("ASTTICKE38", base::Effects::None, [](Args) { return ASTTICKE38(); });
  reg("LCLAVES", base::Effects::ChangesSettings, [](Args) { return Value(LCLAVES()); });
  reg("COPIAFT", base::Effects::ShowsWindows, [](Args) { return Value(COPIAFT()); });
}

// Digit counts pass through count(), which leaves a missing one for the mask function to settle.
// Argument positions differ between routines: CMASPORC has its logical first, CMASRES and CMASREST
// have it last, and CMASPRECT takes three counts where CMASPREC takes two.
void registerMasks() {
  reg("MAKEMASK", base::Effects::None, [](Args a) { return Value(MAKEMASK(text(a, 0), static_cast<int>(number(a, 1, 1)), logical(a, 2))); });
  reg("CMASCANT", base::Effects::None, [](Args a) { return Value(CMASCANT(count(a, 0), count(a, 1))); });
  reg("CMASCOMP", base::Effects::None, [](Args a) { return Value(CMASCOMP(count(a, 0), count(a, 1))); });
  reg("CMASPREC", base::Effects::None, [](Args a) { return Value(CMASPREC(text(a, 0), count(a, 1), count(a, 2))); });
  reg("CMASRES", base::Effects::None, [](Args a) { return Value(CMASRES(text(a, 0), count(a, 1), count(a, 2), logical(a, 3))); });
  reg("CMASPORC", base::Effects::None, [](Args a) { return Value(CMASPORC(logical(a, 0), count(a, 1))); });
  reg("CMASCANTT", base::Effects::None, [](Args a) { return Value(CMASCANTT(count(a, 0), count(a, 1))); });
  reg("CMASPRECT", base::Effects::None, [](Args a) { return Value(CMASPRECT(text(a, 0), count(a, 1), count(a, 2), count(a, 3))); });
  reg("CMASREST", base::Effects::None, [](Args a) { return Value(CMASREST(text(a, 0), count(a, 1), count(a, 2), logical(a, 3))); });
  // These two read a currency code rather than store a value, so they replace the table's accessors.
  reg("NDECPRECT", base::Effects::None, [](Args a) { return Value(NDECPRECT(text(a, 0))); });
  reg("NDECREST", base::Effects::None, [](Args a) { return Value(NDECREST(text(a, 0))); });
  reg("NDECPREC", base::Effects::None, [](Args a) { return Value(NDECPREC(text(a, 0))); });
  reg("NDECRES", base::Effects::None, [](Args a) { return Value(NDECRES(text(a, 0))); });
  reg("CMASIVA", base::Effects::None, [](Args) { return Value(CMASIVA()); });
  reg("CMASCAMBIO", base::Effects::None, [](Args a) { return Value(CMASCAMBIO(logical(a, 0))); });
  reg("CMASPV", base::Effects::None, [](Args a) { return Value(CMASPV(text(a, 0))); });
  reg("NDECPV", base::Effects::None, [](Args a) { return Value(NDECPV(text(a, 0))); });
  reg("CMASPROM", base::Effects::None, [](Args) { return Value(CMASPROM()); });
  reg("NDECPROM", base::Effects::None, [](Args) { return Value(NDECPROM()); });
  reg("CMASEURO", base::Effects::None, [](Args a) { return Value(CMASEURO(text(a, 0), optionalLogicalArg(a, 1))); });
}

// Lists are handed to data as arrays through arrayOf(), and results that are C++ structs as arrays
// read by position.
void registerCurrencies() {
  reg("MASCARAS", base::Effects::None, [](Args a) { return Value(MASCARAS(text(a, 0))); });
  reg("ADIVISAS", base::Effects::None, [](Args) { return arrayOf(ADIVISAS()); });
  reg("AVALEUROS", base::Effects::None, [](Args) { return arrayOf(AVALEUROS()); });
  reg("ATASACONV", base::Effects::None, [](Args) { return arrayOf(ATASACONV()); });
  reg("ALZONAEURO", base::Effects::None, [](Args) { return arrayOf(ALZONAEURO()); });
  reg("AVALDIV", base::Effects::None, [](Args) { return arrayOf(AVALDIV()); });
  reg("LEMPEURO", base::Effects::None, [](Args) { return Value(LEMPEURO()); });
  reg("NROUNDEURO", base::Effects::None, [](Args a) { return Value(NROUNDEURO(number(a, 0))); });
  // The default currency is filled in here: NCAMBIOEURO(100) reaches the C++ function with 100 and
  // "PTS".
  reg("NCAMBIOEURO", base::Effects::None, [](Args a) {
    return Value(NCAMBIOEURO(number(a, 0), given(a, 1) ? text(a, 1) : "PTS", logical(a, 2)));
  });
  // A missing third argument becomes "PTS", but a missing fourth is passed on as nullopt, leaving
  // that choice to NTRANEURO.
  reg("NTRANEURO", base::Effects::None, [](Args a) {
    return Value(NTRANEURO(logical(a, 0), number(a, 1), given(a, 2) ? text(a, 2) : "PTS", optionalLogicalArg(a, 3)));
  });
  reg("NCHANGEDIVPTS", base::Effects::None, [](Args a) {
    return Value(NCHANGEDIVPTS(number(a, 0), text(a, 1), number(a, 2), logical(a, 3), number(a, 4)));
  });
  reg("NDIVIMP", base::Effects::None, [](Args a) {
    return Value(NDIVIMP(number(a, 0), static_cast<int>(number(a, 1)), text(a, 2), number(a, 3)));
  });
  reg("NVALDIVPTS", base::Effects::None, [](Args a) { return Value(NVALDIVPTS(number(a, 0), logical(a, 1))); });
  reg("NVALDIV", base::Effects::None, [](Args a) { return Value(NVALDIV(text(a, 0))); });
  reg("NVALDIVVARS", base::Effects::None, [](Args a) { return Value(NVALDIVVARS(number(a, 0), number(a, 1), text(a, 2))); });
  // Data sees the struct as two elements, the rate first and the mask second; changing their order
  // would break callers that index the array.
  reg("PTS2EUROS", base::Effects::None, [](Args a) {
    const PesetaRate p = PTS2EUROS(text(a, 0));
    return Value::makeArray({Value(p.pesetasPerEuro), Value(p.euroMask)});
  });
  reg("LCHECKCAMBIOEU", base::Effects::ShowsWindows, [](Args a) {
    return Value(LCHECKCAMBIOEU(number(a, 0), number(a, 1), text(a, 2), text(a, 3), static_cast<int>(number(a, 4))));
  });
  reg("CBA2NBA", base::Effects::None, [](Args a) { return Value(CBA2NBA(text(a, 0))); });
  reg("CARGADIVEMP", base::Effects::ChangesSettings, [](Args) { return Value(CARGADIVEMP()); });
  // The position is the only name these elements have for data: currency, then dual, then
  // doubleConversion.
  reg("ADIVEMP", base::Effects::None, [](Args a) {
    const CompanyCurrency c = ADIVEMP(text(a, 0));
    return Value::makeArray({c.currency, c.dual, c.doubleConversion});
  });
}

void registerOthers() {
  reg("CARGABANDERAS", base::Effects::ChangesSettings, [](Args) { return Value(CARGABANDERAS()); });
  // Each call wraps the bitmaps in new handles. A flag with a null bitmap still gets one, so the
  // elements after it keep their positions.
  reg("ABBANDERAS", base::Effects::None, [](Args) {
    base::Array out;
    for (const gui::Bitmap& b : ABBANDERAS()) out.emplace_back(base::ObjectPtr(std::make_shared<BitmapHandle>(b)));
    return Value::makeArray(std::move(out));
  });
  reg("ANBANDERAS", base::Effects::None, [](Args) { return arrayOf(ANBANDERAS()); });
  reg("ARBANDERAS", base::Effects::None, [](Args) { return arrayOf(ARBANDERAS()); });
  // The C++ routine's result, if it has one, is not passed on: data receives nil.
  reg("LEERPARAMINI", base::Effects::ChangesSettings, [](Args) {
    LEERPARAMINI();
    return Value();
  });
  reg("LCALCULOCOSTEPROMEDIOVISIBLE", base::Effects::None, [](Args) { return Value(LCALCULOCOSTEPROMEDIOVISIBLE()); });
  reg("CRUTAAEB", base::Effects::None, [](Args a) { return Value(changes("CRUTAAEB", given(a, 0)) ? CRUTAAEB(text(a, 0)) : CRUTAAEB()); });
  // The second argument is handed over as the raw value, not converted to text, so
  // CFILE2RELPATHCONRUTAREL sees the type data passed.
  reg("CFILE2RELPATHCONRUTAREL", base::Effects::TouchesFiles, [](Args a) { return Value(CFILE2RELPATHCONRUTAREL(text(a, 0), arg(a, 1), text(a, 2))); });
  // A null pointer becomes nil, which lets data test for missing settings instead of receiving an
  // object handle with nothing behind it.
  reg("OPERSONALIZACION", base::Effects::ShowsWindows, [](Args) {
    const CPersonalizacionPtr settings = OPERSONALIZACION();
    return settings ? Value(base::ObjectPtr(settings)) : Value();
  });
  reg("CPERSONALIZACION", base::Effects::None, [](Args a) { return Value(base::ObjectPtr(CPersonalizacion::New(text(a, 0)))); });
}

}  // namespace

// Accessors must be registered before masks: registerMasks registers NDECPRECT and NDECREST again
// to replace the table's versions. In the reverse order those names would treat a currency code as
// a value to store.
void registerCompanySettings() {
  registerAccessors();
  registerMasks();
  registerCurrencies();
  registerOthers();
}

}  // namespace frame
