// The appearance store (contract in appearance_store.h).
#include "shell/settings/appearance_store.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/system_routines.h"
#include "frame/users_state.h"
#include "gui/system_metrics.h"
#include "os/file.h"
#include "shell/layout/window_layouts.h"
#include "users/login.h"
#include "users/users_tables.h"

namespace shell {

namespace {

using base::Value;

// The accessors by name, with what each answers while nothing is stored (nil: nothing).
struct Accessor {
  // The key in g_stored and the name the accessor is registered under. It is compared exactly, so
  // a lookup must use the same capitals.
  const char* name;
  Value unloaded;
};
// Built on the first call and shared afterwards. registerAppearanceFunctions walks this list, so a
// row added here also becomes a routine that can be called by name.
const std::vector<Accessor>& accessors() {
  static const std::vector<Accessor> list = {
      {"NCLRDESKTOP", Value()},          {"NCLRENA1", Value()},          {"NCLRENA2", Value()},
      {"NCLRDISA1", Value()},            {"NCLRDISA2", Value()},         {"NCLRSAY", Value()},
      {"NFONTTITULO", Value()},          {"NFONTLINEA", Value()},        {"NFONTSTOTAL", Value()},
      {"NFONTTOTAL", Value()},           {"NCLRTITULO", Value(0)},       {"NCLRLINEA", Value(0)},
      {"NCLRSTOTAL", Value(0)},          {"NCLRTOTAL", Value(0)},        {"NLINESTYLE", Value(5)},
      {"LCOLORBRW", Value(false)},       {"NXCLRLINE", Value(0)},        {"NCLRFHDR", Value(0)},
      {"NCLRBHDR", Value(13292503)},     {"NCLRTEXT", Value(0)},         {"NCLRPANE", Value(15396845)},
      {"NCLRTROW1", Value(0)},           {"NCLRPROW1", Value(16777215)}, {"NCLRTROW2", Value(0)},
      {"NCLRPROW2", Value(15396845)},    {"LALTERCLR", Value(true)},     {"NHLINE", Value(5)},
      {"NCLRBACKFOCUS", Value(8750724)}, {"NCLRFOREFOCUS", Value(16777215)}, {"LCLASSIC", Value(false)}};
  return list;
}

// Values set since the start or the last clearAccessors. A name that is absent here falls back to
// its unloaded answer.
std::map<std::string, Value> g_stored;
// Kept beside the map because a font is a struct and not a single Value; empty until a colour row
// is loaded.
std::optional<UserFont> g_userFont;

// A name that is not in the list gives nil.
Value unloadedOf(std::string_view name) {
  for (const Accessor& a : accessors())
    if (name == a.name) return a.unloaded;
  return Value();
}
// Whatever is stored wins, false and zero included. The lookup uses find, so reading a name does
// not create an entry for it.
Value answer(std::string_view name) {
  auto it = g_stored.find(std::string(name));
  return it != g_stored.end() ? it->second : unloadedOf(name);
}
void store(std::string_view name, Value v) { g_stored[std::string(name)] = std::move(v); }
// Nil becomes 0 here: before anything is loaded, NCLRDESKTOP() gives 0 while the routine called by
// name answers nil.
long num(std::string_view name) { return static_cast<long>(answer(name).numberOr(0)); }
bool flag(std::string_view name) { return answer(name).logicalOr(false); }

std::string inStart(std::string_view name) { return frame::CPATHSTART() + std::string(name); }

// Opens a table shared in a new area for the life of the guard, then closes it and reselects the
// area that was current. Silent when the table is missing.
class OpenTable {
 public:
  // The current area is noted before anything can fail, so the destructor can go back to it even
  // when no table was opened.
  OpenTable(const std::string& path, int order) : previous_(dbf::currentAreaNumber()) {
    if (!os::fileExists(path + ".dbf")) return;
    if (!frame::LNETUSE(path, false, 1, {}, true, order)) return;
    area_ = dbf::currentArea();
  }
  ~OpenTable() {
    // Only an area this guard opened is closed; the former area is selected afterwards in either
    // case.
    if (area_) (void)dbf::closeArea(area_->number());
    (void)dbf::selectArea(previous_);
  }
  // A copy would close the same area a second time.
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;
  // Null when the table is missing or could not be opened, so test it before use.
  dbf::WorkArea* area() const { return area_; }

 private:
  int previous_;
  dbf::WorkArea* area_ = nullptr;
};

double field(dbf::WorkArea& a, std::string_view name) { return a.fieldGet(a.fieldPos(name)).numberOr(0); }
bool logicalField(dbf::WorkArea& a, std::string_view name) { return a.fieldGet(a.fieldPos(name)).logicalOr(false); }

// Reads the record the area stands on and does not move it; the caller seeks first. The code keeps
// its padding, unlike the face name.
ColourRow rowFrom(dbf::WorkArea& a) {
  ColourRow r;
  r.code = a.fieldGet(a.fieldPos("cCodigo")).textOr("");
  r.desktop = static_cast<long>(field(a, "DeskTop"));
  r.enable1 = static_cast<long>(field(a, "Enable1"));
  r.enable2 = static_cast<long>(field(a, "Enable2"));
  r.disable1 = static_cast<long>(field(a, "Disable1"));
  r.disable2 = static_cast<long>(field(a, "Disable2"));
  r.say = static_cast<long>(field(a, "Say"));
  r.titulo = static_cast<int>(field(a, "Titulo"));
  r.linea = static_cast<int>(field(a, "Linea"));
  r.stotal = static_cast<int>(field(a, "STotal"));
  r.total = static_cast<int>(field(a, "Total"));
  // MAKEARRAY: the face trimmed, width and height negative.
  r.font.face = base::trim(a.fieldGet(a.fieldPos("cFaceName")).textOr(""));
  // The absolute value comes first, so a stored 12 and a stored -12 both give -12, and a row that
  // was saved and read again does not change sign.
  r.font.width = -std::abs(field(a, "nWidth"));
  r.font.height = -std::abs(static_cast<int>(field(a, "nHeight")));
  r.font.bold = logicalField(a, "lBold");
  r.font.italic = logicalField(a, "lItalic");
  r.lineStyle = static_cast<int>(field(a, "LineStyle"));
  r.colorBrw = logicalField(a, "ColorBrw");
  r.clrLine = static_cast<long>(field(a, "nClrLine"));
  r.clrForeHD = static_cast<long>(field(a, "nClrForeHD"));
  r.clrBackHD = static_cast<long>(field(a, "nClrBackHD"));
  r.clrText = static_cast<long>(field(a, "nClrText"));
  r.clrPane = static_cast<long>(field(a, "nClrPane"));
  r.clrTRow1 = static_cast<long>(field(a, "nClrTRow1"));
  r.clrPRow1 = static_cast<long>(field(a, "nClrPRow1"));
  r.clrTRow2 = static_cast<long>(field(a, "nClrTRow2"));
  r.clrPRow2 = static_cast<long>(field(a, "nClrPRow2"));
  r.alterClr = logicalField(a, "lAlterClr");
  r.hLine = static_cast<int>(field(a, "nHLine"));
  r.clrPFocus = static_cast<long>(field(a, "nClrPFocus"));
  r.clrTFocus = static_cast<long>(field(a, "nClrTFocus"));
  r.classic = logicalField(a, "lClassLook");
  return r;
}

bool seekCode(dbf::WorkArea& a, std::string_view code) {
  (void)a.setOrderNumber(1);
  // The key is two characters wide, so code "7" is sought as "7 ". On success the area stands on
  // the row, which the callers then read, lock or delete.
  return a.seek(Value(base::padR(std::string(code), 2)), false) && a.found();
}

// The appearance the painters read: the classic look from the store, the shell's colour set as
// the defaults keep it.
class StoreAppearance : public controls::Appearance {
 public:
  bool classicLook() const override { return LCLASSIC(); }
  // Every browse's LoadLook reads the user's browse look from the accessors.
  controls::BrowseAppearance browseAppearance() const override {
    // Built anew at each call, so a changed accessor shows the next time a browse loads its look.
    controls::BrowseAppearance b;
    b.nLineStyle = NLINESTYLE();
    // This goes through NCLRPANE(), so browses get the light grey pane while the classic look is
    // on.
    b.nClrPane = static_cast<gui::Color>(NCLRPANE());
    b.nClrText = static_cast<gui::Color>(NCLRTEXT());
    b.nClrForeHead = static_cast<gui::Color>(NCLRFHDR());
    b.nClrBackHead = static_cast<gui::Color>(NCLRBHDR());
    b.nClrBackFocus = static_cast<gui::Color>(NCLRBACKFOCUS());
    b.nClrForeFocus = static_cast<gui::Color>(NCLRFOREFOCUS());
    b.nClrLine = static_cast<gui::Color>(NXCLRLINE());
    b.nClrTRow1 = static_cast<gui::Color>(NCLRTROW1());
    b.nClrPRow1 = static_cast<gui::Color>(NCLRPROW1());
    b.nClrTRow2 = static_cast<gui::Color>(NCLRTROW2());
    b.nClrPRow2 = static_cast<gui::Color>(NCLRPROW2());
    b.lAlterClr = LALTERCLR();
    b.nHLine = NHLINE();
    return b;
  }
};

}  // namespace

// Only builds the row; nothing is stored or written. Fields not set here keep the defaults of
// ColourRow.
ColourRow defaultColourRow(std::string_view code) {
  ColourRow r;
  r.code = std::string(code);
  r.desktop = gui::kLightGrey;
  // System colours are read now and end up in the row as plain numbers, so a later change of the
  // system's colours does not reach a row already saved.
  r.enable1 = static_cast<long>(gui::getSysColor(8));
  r.enable2 = gui::kWhite;
  r.disable1 = static_cast<long>(gui::getSysColor(17));
  r.disable2 = static_cast<long>(gui::getSysColor(15));
  r.say = static_cast<long>(gui::getSysColor(8));
  r.font.face = frame::CFONTNAME();
  r.font.width = frame::NFONTVSIZE();
  r.font.height = frame::NFONTHSIZE();
  r.classic = controls::LCLASSIC();
  return r;
}

long NCLRDESKTOP() { return num("NCLRDESKTOP"); }
long NCLRENA1() { return num("NCLRENA1"); }
long NCLRENA2() { return num("NCLRENA2"); }
long NCLRDISA1() { return num("NCLRDISA1"); }
long NCLRDISA2() { return num("NCLRDISA2"); }
long NCLRSAY() { return num("NCLRSAY"); }
int NFONTTITULO() { return static_cast<int>(num("NFONTTITULO")); }
int NFONTLINEA() { return static_cast<int>(num("NFONTLINEA")); }
int NFONTSTOTAL() { return static_cast<int>(num("NFONTSTOTAL")); }
int NFONTTOTAL() { return static_cast<int>(num("NFONTTOTAL")); }
long NCLRTITULO() { return num("NCLRTITULO"); }
long NCLRLINEA() { return num("NCLRLINEA"); }
long NCLRSTOTAL() { return num("NCLRSTOTAL"); }
long NCLRTOTAL() { return num("NCLRTOTAL"); }
std::optional<UserFont> OUSERFONT() { return g_userFont; }
int NLINESTYLE() { return static_cast<int>(num("NLINESTYLE")); }
// Answers the classic look and not the stored column; storedColorBrw reads the column.
bool LCOLORBRW() { return LCLASSIC(); }
bool storedColorBrw() { return flag("LCOLORBRW"); }
long NXCLRLINE() { return num("NXCLRLINE"); }
long NCLRFHDR() { return num("NCLRFHDR"); }
long NCLRBHDR() { return num("NCLRBHDR"); }
long NCLRTEXT() { return num("NCLRTEXT"); }
// The classic look only covers the stored pane colour, which shows again when that look is
// switched off.
long NCLRPANE() { return LCLASSIC() ? gui::kLightGrey : num("NCLRPANE"); }
long NCLRTROW1() { return num("NCLRTROW1"); }
long NCLRPROW1() { return num("NCLRPROW1"); }
long NCLRTROW2() { return num("NCLRTROW2"); }
long NCLRPROW2() { return num("NCLRPROW2"); }
bool LALTERCLR() { return flag("LALTERCLR"); }
int NHLINE() { return static_cast<int>(num("NHLINE")); }
long NCLRBACKFOCUS() { return num("NCLRBACKFOCUS"); }
long NCLRFOREFOCUS() { return num("NCLRFOREFOCUS"); }
bool LCLASSIC() { return flag("LCLASSIC"); }
// Changes the value in memory only; the table keeps the old one until a row is saved.
void setClassic(bool classic) { store("LCLASSIC", Value(classic)); }

void clearAccessors() {
  g_stored.clear();
  g_userFont.reset();
}

// Gives 0 both when the Fonts table cannot be opened and when it has no such number. The table is
// opened and closed at each call.
long NGETCOLORFONT(int number) {
  OpenTable fonts(frame::CPATHINFORME() + "Fonts", 1);
  dbf::WorkArea* a = fonts.area();
  if (!a) return 0;
  if (!a->seek(Value(number), false) || !a->found()) return 0;
  return static_cast<long>(field(*a, "NCOLOR"));
}

// Sets every accessor in the list, so nothing of a row loaded earlier remains. The font is
// replaced as well.
void loadColourRow(const ColourRow& r) {
  store("NCLRDESKTOP", Value(r.desktop));
  store("NCLRENA1", Value(r.enable1));
  store("NCLRENA2", Value(r.enable2));
  store("NCLRDISA1", Value(r.disable1));
  store("NCLRDISA2", Value(r.disable2));
  store("NCLRSAY", Value(r.say));
  store("NFONTTITULO", Value(r.titulo));
  store("NFONTLINEA", Value(r.linea));
  store("NFONTSTOTAL", Value(r.stotal));
  store("NFONTTOTAL", Value(r.total));
  // The row holds font numbers and not their colours, so these four colours are looked up in the
  // Fonts table at each load.
  store("NCLRTITULO", Value(NGETCOLORFONT(r.titulo)));
  store("NCLRLINEA", Value(NGETCOLORFONT(r.linea)));
  store("NCLRSTOTAL", Value(NGETCOLORFONT(r.stotal)));
  store("NCLRTOTAL", Value(NGETCOLORFONT(r.total)));
  store("NLINESTYLE", Value(r.lineStyle));
  store("LCOLORBRW", Value(r.colorBrw));
  store("NXCLRLINE", Value(r.clrLine));
  store("NCLRFHDR", Value(r.clrForeHD));
  store("NCLRBHDR", Value(r.clrBackHD));
  store("NCLRTEXT", Value(r.clrText));
  store("NCLRPANE", Value(r.clrPane));
  store("NCLRTROW1", Value(r.clrTRow1));
  store("NCLRPROW1", Value(r.clrPRow1));
  store("NCLRTROW2", Value(r.clrTRow2));
  store("NCLRPROW2", Value(r.clrPRow2));
  store("LALTERCLR", Value(r.alterClr));
  store("NHLINE", Value(r.hLine));
  store("NCLRBACKFOCUS", Value(r.clrPFocus));
  store("NCLRFOREFOCUS", Value(r.clrTFocus));
  store("LCLASSIC", Value(r.classic));
  g_userFont = r.font;
}

// The reverse of loadColourRow, for saving what is in memory. The four font colours are left out,
// since loading derives them from the font numbers.
ColourRow currentColourRow(std::string_view code) {
  ColourRow r;
  r.code = std::string(code);
  r.desktop = NCLRDESKTOP();
  r.enable1 = NCLRENA1();
  r.enable2 = NCLRENA2();
  r.disable1 = NCLRDISA1();
  r.disable2 = NCLRDISA2();
  r.say = NCLRSAY();
  r.titulo = NFONTTITULO();
  r.linea = NFONTLINEA();
  r.stotal = NFONTSTOTAL();
  r.total = NFONTTOTAL();
  // Without a loaded font the row keeps the default font of ColourRow.
  if (g_userFont) r.font = *g_userFont;
  r.lineStyle = NLINESTYLE();
  // LCOLORBRW() would put the classic look's flag in this column.
  r.colorBrw = storedColorBrw();
  r.clrLine = NXCLRLINE();
  r.clrForeHD = NCLRFHDR();
  r.clrBackHD = NCLRBHDR();
  r.clrText = NCLRTEXT();
  // Read past NCLRPANE(), which answers light grey under the classic look; saving that would lose
  // the user's own pane colour.
  r.clrPane = num("NCLRPANE");
  r.clrTRow1 = NCLRTROW1();
  r.clrPRow1 = NCLRPROW1();
  r.clrTRow2 = NCLRTROW2();
  r.clrPRow2 = NCLRPROW2();
  r.alterClr = LALTERCLR();
  r.hLine = NHLINE();
  r.clrPFocus = NCLRBACKFOCUS();
  r.clrTFocus = NCLRFOREFOCUS();
  r.classic = LCLASSIC();
  return r;
}

// The row is returned as a copy, because the table is closed again on return. No table and no such
// code both give an empty result.
std::optional<ColourRow> readColourRow(std::string_view code) {
  OpenTable colours(inStart("ColorW"), 1);
  dbf::WorkArea* a = colours.area();
  if (!a || !seekCode(*a, code)) return std::nullopt;
  return rowFrom(*a);
}

// Writes to the record the area stands on, so the caller must have appended it, or found and
// locked it, beforehand.
bool putColourRow(std::string_view colorAlias, const ColourRow& r) {
  dbf::WorkArea* a = dbf::areaOf(colorAlias);
  if (!a) return false;
  bool ok = true;
  // The put stands before ok in the condition, so the remaining fields are still written after one
  // has failed.
  auto put = [&](std::string_view name, const Value& v) { ok = a->fieldPut(name, v) && ok; };
  put("cCodigo", Value(r.code));
  put("DeskTop", Value(r.desktop));
  put("Enable1", Value(r.enable1));
  put("Enable2", Value(r.enable2));
  put("Disable1", Value(r.disable1));
  put("Disable2", Value(r.disable2));
  put("Say", Value(r.say));
  put("Titulo", Value(r.titulo));
  put("Linea", Value(r.linea));
  put("STotal", Value(r.stotal));
  put("Total", Value(r.total));
  put("cFaceName", Value(r.font.face));
  put("nWidth", Value(r.font.width));
  put("nHeight", Value(r.font.height));
  put("lBold", Value(r.font.bold));
  put("lItalic", Value(r.font.italic));
  put("LineStyle", Value(r.lineStyle));
  put("ColorBrw", Value(r.colorBrw));
  put("nClrLine", Value(r.clrLine));
  put("nClrForeHD", Value(r.clrForeHD));
  put("nClrBackHD", Value(r.clrBackHD));
  put("nClrText", Value(r.clrText));
  put("nClrPane", Value(r.clrPane));
  put("nClrTRow1", Value(r.clrTRow1));
  put("nClrPRow1", Value(r.clrPRow1));
  put("nClrTRow2", Value(r.clrTRow2));
  put("nClrPRow2", Value(r.clrPRow2));
  put("lAlterClr", Value(r.alterClr));
  put("nHLine", Value(r.hLine));
  put("nClrPFocus", Value(r.clrPFocus));
  put("nClrTFocus", Value(r.clrTFocus));
  put("lClassLook", Value(r.classic));
  // The commit also runs when a field failed, and the answer is true only if everything worked.
  return a->commit() && ok;
}

bool SAVECOLORS_NEW(std::string_view colorAlias, std::string_view code) {
  dbf::WorkArea* a = dbf::areaOf(colorAlias);
  if (!a || !a->append()) return false;
  const ColourRow row = defaultColourRow(code);
  const bool ok = putColourRow(colorAlias, row);
  (void)a->unlock();
  // The new row takes effect at once only when it belongs to the user logged in. Both codes are
  // trimmed, so "7 " matches "7".
  if (ok && base::trim(std::string(code)) == base::trim(frame::CCODUSER())) loadColourRow(row);
  return ok;
}

bool SAVECOLORS(const ColourRow& row) {
  bool ok = false;
  {
    // The inner block closes this table before RESTAURAFONTS opens it again.
    OpenTable colours(inStart("ColorW"), 1);
    dbf::WorkArea* a = colours.area();
    // A code without a row is not added here: the answer is false, as it is when the lock fails.
    if (a && seekCode(*a, row.code) && a->rLock()) {
      ok = putColourRow(a->alias(), row);
      (void)a->unlock();
    }
  }
  (void)RESTAURAFONTS(row.code);
  return ok;
}

bool DELCOLORES(std::string_view code, std::string_view colorAlias) {
  // Shared by both ways below: finds the row, locks it, deletes and commits. A missing row or a
  // refused lock gives false with nothing changed.
  auto remove = [code](dbf::WorkArea& a) {
    if (!seekCode(a, code) || !a.rLock()) return false;
    bool ok = a.deleteRecord();
    ok = a.commit() && ok;
    (void)a.unlock();
    return ok;
  };
  // With an alias the caller's own open area is used; it stays open, but its record pointer has
  // moved.
  if (!colorAlias.empty()) {
    dbf::WorkArea* a = dbf::areaOf(colorAlias);
    return a && remove(*a);
  }
  OpenTable colours(inStart("ColorW"), 1);
  return colours.area() && remove(*colours.area());
}

bool CARGACOLORES() {
  const std::string code = frame::CCODUSER();
  {
    OpenTable colours(inStart("ColorW"), 1);
    dbf::WorkArea* a = colours.area();
    // Without the table the accessors keep the values they had.
    if (!a) return false;
    // A user without a row gets the default one. SAVECOLORS_NEW also loads it, since the code is
    // that of the user logged in. The table is still open here, as the guard ends only after the
    // call.
    if (!seekCode(*a, code)) return SAVECOLORS_NEW(a->alias(), code);
    // This opens the Fonts table while the colour table is open; the inner guard selects the
    // colour table's area again each time.
    loadColourRow(rowFrom(*a));
  }
  return true;
}

bool RESTAURAFONTS(std::string_view code) {
  // An empty code means the user logged in. Unlike CARGACOLORES, a missing row is not created, and
  // the accessors stay as they are.
  const std::optional<ColourRow> row = readColourRow(code.empty() ? frame::CCODUSER() : std::string(code));
  if (!row) return false;
  loadColourRow(*row);
  return true;
}

void installAppearanceStore() {
  // The controls layer takes ownership of the object, which holds no data of its own and reads the
  // accessors at each call.
  controls::setAppearance(std::make_unique<StoreAppearance>());
  // The third argument is not used; the row is built from the code alone and written through the
  // alias.
  users::setColourRowWriter([](const std::string& code, const std::string& colorAlias, const std::string&) {
    (void)SAVECOLORS_NEW(colorAlias, code);
  });
  // A login loads the user's colours (writing the default row for a user without one).
  users::setUserColoursLoader([] { (void)CARGACOLORES(); });
}

// Undoes installAppearanceStore and also forgets the loaded values, so the accessors give their
// unloaded answers again.
void resetAppearanceStore() {
  clearAccessors();
  controls::setAppearance(nullptr);
  users::setColourRowWriter(nullptr);
  users::setUserColoursLoader(nullptr);
}

void registerAppearanceFunctions() {
  for (const Accessor& acc : accessors()) {
    // Each routine captures its own copy of the name, which tells the one shared body which
    // accessor it serves.
    const std::string name = acc.name;
    // An accessor reads for anyone; a stored text may not change the user's appearance.
    base::registerFunction(name, base::Effects::None, [name](base::Args a) {
      // A value given (nil is none) is stored, false and zero too.
      if (!a.empty() && !a[0].isNil()) {
        // Checked before the store and only when a value is given, so a plain read never meets
        // this check.
        base::refuseChangeFromStoredText(name);
        store(name, a[0]);
      }
      // The same exception as in NCLRPANE(): a value just passed in is stored, yet the classic
      // look's colour is what comes back.
      if (name == "NCLRPANE" && LCLASSIC()) return Value(12632256);
      // A value given to LCOLORBRW is kept for saving, but the answer is still the classic look's
      // flag.
      if (name == "LCOLORBRW") return Value(LCLASSIC());
      return answer(name);
    });
  }
  base::registerFunction("NTXCONFBRW", base::Effects::WritesTables, [](base::Args) { return Value(NTXCONFBRW()); });
  base::registerFunction("DELCONFBRW", base::Effects::WritesTables, [](base::Args a) {
    // No argument, or one that is not text, means the user logged in.
    DELCONFBRW(!a.empty() && a[0].isText() ? a[0].text() : frame::CCODUSER());
    return Value();
  });
  base::registerFunction("CARGACOLORES", base::Effects::ChangesSettings, [](base::Args) { return Value(CARGACOLORES()); });
  base::registerFunction("DELCOLORES", base::Effects::WritesTables, [](base::Args a) {
    const std::string code = !a.empty() && a[0].isText() ? a[0].text() : frame::CCODUSER();
    // Without a second text argument the alias is empty, so DELCOLORES opens the colour table
    // itself.
    return Value(DELCOLORES(code, a.size() > 1 && a[1].isText() ? a[1].text() : std::string()));
  });
  base::registerFunction("RESTAURAFONTS", base::Effects::WritesTables, [](base::Args a) {
    return Value(RESTAURAFONTS(!a.empty() && a[0].isText() ? a[0].text() : std::string()));
  });
  base::registerFunction("NGETCOLORFONT", base::Effects::None, [](base::Args a) {
    // A missing argument and one that is not a number both ask for font 1.
    return Value(NGETCOLORFONT(a.empty() ? 1 : static_cast<int>(a[0].numberOr(1))));
  });
}

}  // namespace shell
