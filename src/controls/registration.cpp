// Registration of the window classes' named routines.
#include "controls/registration.h"

#include <algorithm>

#include "base/args.h"
#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/bars/trpanel.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/tqzbrowse.h"
#include "controls/choices/object_viewer.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/calendar.h"
#include "controls/edits/tget.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/looks.h"
#include "controls/kit/product_colour.h"
#include "controls/kit/resource_file.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_strip.h"
#include "controls/picture_caches.h"
#include "controls/pictures/bitmap_cache.h"
#include "controls/pictures/button_atlas.h"
#include "controls/tabs/twizzardex.h"

namespace controls {

namespace {
// The flag a call gives to set (a read gives none); a stored text may only read.
std::optional<bool> logicalArg(std::string_view routine, base::Args a) {
  if (!base::args::changes(routine, !a.empty() && a[0].isLogical())) return std::nullopt;
  return a[0].logical();
}
}  // namespace

void registerControlsFunctions() {
  registerShellColoursFunctions();
  using base::Args;
  using base::Value;
  registerTabsFunctions();
  // Bar buttons asked for in the right-hand panel become its entries.
  setRightPanelFactory(newRightPanelEntry);
  // Ctrl and the middle button on any window open the object inspector.
  setObjectInspector(OINSPECT);
  base::registerFunction("_SETLOOK", base::Effects::ChangesSettings, [](Args a) {
    return Value(_SETLOOK(a.empty() ? 0 : static_cast<int>(a[0].numberOr(0))));
  });
  base::registerFunction("LBLACKLOOK", base::Effects::None, [](Args) { return Value(LBLACKLOOK()); });
  base::registerFunction("LSPEED", base::Effects::None, [](Args a) { return Value(LSPEED(logicalArg("LSPEED", a))); });
  base::registerFunction("LDIRECTMODE", base::Effects::None, [](Args a) { return Value(LDIRECTMODE(logicalArg("LDIRECTMODE", a))); });
  base::registerFunction("NRES", base::Effects::None, [](Args) { return Value(NRES()); });
  // The main frame and the button pictures.
  base::registerFunction("CANFULLSCREEN", base::Effects::None, [](Args a) { return Value(CANFULLSCREEN(logicalArg("CANFULLSCREEN", a))); });
  base::registerFunction("LHAYVENTANASINACTIVAS", base::Effects::None, [](Args) { return Value(LHAYVENTANASINACTIVAS()); });
  base::registerFunction("SETDASHBOARDOFF", base::Effects::ChangesSettings, [](Args) {
    SETDASHBOARDOFF();
    return Value();
  });
  base::registerFunction("CREABMPBTN", base::Effects::ShowsWindows, [](Args) { return Value(CREABMPBTN()); });
  base::registerFunction("DELBMPBTN", base::Effects::ShowsWindows, [](Args) {
    DELBMPBTN();
    return Value();
  });
  base::registerFunction("XRESALLFREE", base::Effects::ShowsWindows, [](Args) {
    XRESALLFREE();
    return Value();
  });
  base::registerFunction("RELOADMAINBUTTONBAR", base::Effects::ShowsWindows, [](Args) { return Value(RELOADMAINBUTTONBAR()); });
  base::registerFunction("DELBMPMNU", base::Effects::ShowsWindows, [](Args) {
    DELBMPMNU();
    return Value();
  });
  base::registerFunction("PINTAMENUS", base::Effects::ShowsWindows, [](Args) { return Value(PINTAMENUS()); });
  base::registerFunction("LOADBMP", base::Effects::ShowsWindows, [](Args a) {
    if (a.empty()) return Value(0);
    return Value(a[0].isNumber() ? LOADBMP(static_cast<int>(a[0].numberOr(0))) : LOADBMP(a[0].textOr("")));
  });
  // CHOOSEFONT(font array, colour) is CHOOSEFONTH of the same two arguments; both take the kit's
  // 15-element font array or the short form of the report and chart font choices.
  base::registerFunction("CHOOSEFONT", base::Effects::ShowsWindows, [](Args a) { return chooseFontByName(a.first(std::min<size_t>(a.size(), 2))); });
  base::registerFunction("CHOOSEFONTH", base::Effects::ShowsWindows, [](Args a) { return chooseFontByName(a); });
  // XLOADBITMAP(instance, name): the descriptor of a cell bitmap, the name registered on first use.
  base::registerFunction("XLOADBITMAP", base::Effects::ShowsWindows, [](Args a) {
    return descriptorValue(XLOADBITMAP(a.size() > 1 ? a[1].textOr("") : std::string()));
  });
  // LOADBMPBRW(name): the registry entry of a cell bitmap's name, 0 when it is not registered.
  base::registerFunction("LOADBMPBRW", base::Effects::ShowsWindows, [](Args a) { return Value(LOADBMPBRW(a.empty() ? std::string() : a[0].textOr(""))); });
  // The shared browse strip, which nothing builds: PINTABRWS tells the user there is none and
  // GETBMPBRW answers no bitmap (0).
  base::registerFunction("CREABMPSBRW", base::Effects::ShowsWindows, [](Args) { return Value(CREABMPSBRW()); });
  base::registerFunction("GETBMPBRW", base::Effects::None, [](Args) { return Value(GETBMPBRW() ? 1 : 0); });
  // LCHKVALID: the column browse's line editor accepts at once.
  base::registerFunction("LCHKVALID", base::Effects::None, [](Args) { return Value(LCHKVALID()); });
  base::registerFunction("DELBMPBRW", base::Effects::ShowsWindows, [](Args) {
    DELBMPBRW();
    return Value();
  });
  base::registerFunction("PINTABRWS", base::Effects::ShowsWindows, [](Args) { return Value(PINTABRWS()); });
  base::registerFunction("PINTACBXS", base::Effects::ShowsWindows, [](Args) { return Value(PINTACBXS()); });
  base::registerFunction("DELBMPCBX", base::Effects::ShowsWindows, [](Args) {
    DELBMPCBX();
    return Value();
  });
  base::registerFunction("LENBMPS", base::Effects::None, [](Args) {
    LENBMPS();
    return Value();
  });
  base::registerFunction("QZ_MSGDATE", base::Effects::ShowsWindows, [](Args a) {
    const Value date = a.empty() ? Value() : a[0];
    const std::string title = a.size() > 1 && a[1].isText() ? a[1].text() : std::string();
    TGet* get = a.size() > 2 && a[2].isObject() ? dynamic_cast<TGet*>(a[2].object().get()) : nullptr;
    return QZ_MSGDATE(date, title, get);
  });
  // The small controls' routines: the product colour, resources written to temporary files and the
  // screen's resolution.
  base::registerFunction("NCLRTEXTPRODUCT", base::Effects::None, [](Args a) {
    return Value(static_cast<double>(NCLRTEXTPRODUCT(!a.empty() ? a[0].textOr("") : std::string())));
  });
  base::registerFunction("CEXTRACTFILETMP", base::Effects::TouchesFiles, [](Args a) {
    const int id = a.empty() ? 0 : static_cast<int>(a[0].numberOr(0));
    return Value(CEXTRACTFILETMP(id, a.size() > 1 ? a[1].textOr("") : std::string()));
  });
  base::registerFunction("GETRCDATAEX", base::Effects::None, [](Args a) {
    auto bytes = GETRCDATAEX(a.empty() ? 0 : static_cast<int>(a[0].numberOr(0)));
    return bytes ? Value(*bytes) : Value();
  });
  base::registerFunction("GETTEMPFILENAME", base::Effects::TouchesFiles, [](Args) { return Value(GETTEMPFILENAME()); });
  base::registerFunction("ALOGPIXELS", base::Effects::None, [](Args) {
    const std::vector<int> dpi = ALOGPIXELS();
    return Value::makeArray({Value(static_cast<double>(dpi[0])), Value(static_cast<double>(dpi[1]))});
  });
  base::registerFunction("DDATETOSTRING", base::Effects::None, [](Args a) {
    return Value(DDATETOSTRING(!a.empty() && a[0].isDate() ? a[0].date() : base::Date{}));
  });
  // The tooltip module's window helpers: child windows by class and the picture-or-icon loader.
  base::registerFunction("AGETCHILDS", base::Effects::None, [](Args a) {
    const std::vector<int> found =
        AGETCHILDS(a.empty() ? 0 : static_cast<int>(a[0].numberOr(0)), a.size() > 1 ? a[1].textOr("") : "");
    base::Array handles(found.begin(), found.end());
    return Value::makeArray(std::move(handles));
  });
  base::registerFunction("LOADIMAGEEX2", base::Effects::ShowsWindows, [](Args a) {
    return Value(LOADIMAGEEX2(!a.empty() ? a[0].textOr("") : std::string()).lIcon);
  });
}

}  // namespace controls
