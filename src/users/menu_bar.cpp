// The menu bar from the menu table (contract in menu_bar.h).
//
//   1. Module state: the arrays, the product slot, the loaded map
//   2. The user's map
//   3. The fixed window and help menus
//   4. Building the bar (OMAKEMENU)
//   5. Questions on options (CACCESOMENU, LCHKMENU, ...)
#include "users/menu_bar.h"

#include <array>
#include <optional>

#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/utilities.h"
#include "os/file.h"
#include "users/access_rules.h"
#include "users/menu_accelerators.h"
#include "users/menu_manager.h"
#include "users/window_menu.h"

namespace users {

// ---------------------------------------------------------------------------------------------
// 1. Module state
// ---------------------------------------------------------------------------------------------

namespace {

// Builds the menu bar from the menu table and then answers questions about its options. A build
// walks the records in order, lets the menu manager and the user's access map decide what is shown
// and enabled, and leaves in g_slots a slot for each accepted option; the questions find an option
// there by name and read its level, item or action. The slots, the bar, the loaded map and the
// product slot are shared state of the module, so the answers belong to the latest build. A new
// login needs forgetUserMap before building again, since the map outlives the bar.
struct Slot {
  // Null for entries with no menu item of their own, such as separators and records of kind 9, so
  // readers test it before use.
  std::shared_ptr<controls::TMenuItem> item;
  std::string name;
  std::string level;  // "" for an empty slot
  std::string action;
  std::string image;
};

std::array<Slot, kMenuSlots> g_slots;
// Prompts of the popups placed directly on the bar, after translation and in table order.
std::vector<std::string> g_ppals;
std::shared_ptr<controls::TMenu> g_menu;
// Empty until a map is read. A failed read leaves it empty, so the next build tries again; a
// successful one is reused until forgetUserMap or resetMenuBar.
std::optional<std::string> g_map;
bool g_mapRefused = false;  // the bar was built for a user whose map could not be loaded
int g_productSlot = 1;
// Slot of the last option asked through LCHKMENU, 0 when that option was not found.
int g_currentOption = 0;
std::string g_docFile = "Documen.pdf";

void clearArrays() {
  g_slots = {};
  g_ppals.clear();
}

// Slot numbers are 1-based and the array 0-based: slot 6 is g_slots[5]. Numbers outside
// 1..kMenuSlots give null, which lets callers pass 0 for "not found" without a check of their own.
Slot* slotAt(int n) {
  if (n < 1 || n > static_cast<int>(kMenuSlots)) return nullptr;
  return &g_slots[static_cast<std::size_t>(n - 1)];
}

// The first slot whose NAME is cName, in any case; 0 when none.
int findSlot(std::string_view cName) {
  const std::string key = base::upper(base::allTrim(cName));
  // Separators and fixed items may be stored with a blank name; without this test a blank question
  // would match the first of them.
  if (key.empty()) return 0;
  for (std::size_t i = 0; i < g_slots.size(); ++i)
    if (!g_slots[i].level.empty() && base::upper(base::allTrim(g_slots[i].name)) == key) return static_cast<int>(i) + 1;
  return 0;
}

bool nameKnown(std::string_view cName) { return findSlot(cName) != 0; }

// ---------------------------------------------------------------------------------------------
// 2. The user's map
// ---------------------------------------------------------------------------------------------

std::optional<std::string> readUserMap() {
  // Gives the map of the current user for the active product slot. The result is empty when the
  // table is missing or cannot be opened, when no record has the user's code, or when the map
  // field cannot be read; build then shows an empty bar.
  const std::string path = frame::CPATHSTART() + "Usuarios";
  if (!os::fileExists(path + ".dbf")) return std::nullopt;
  // The caller's work area is remembered because opening the user table changes the current one;
  // it is selected again on the way out.
  const int previous = dbf::currentAreaNumber();
  std::optional<std::string> map;
  if (frame::LNETUSE(path, false, 1, "_MnuUser")) {
    dbf::WorkArea* area = dbf::currentArea();
    const std::string code = base::allTrim(frame::CCODUSER());
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
      base::Value c;
      (void)area->fieldGet("cCodigo", c);
      if (base::upper(base::allTrim(c.textOr(""))) != base::upper(code)) continue;
      base::Value m;
      if (area->fieldGet(accessField(), m)) map = expandMap(m.textOr(""));
      // The first record with the code decides, even when its map field could not be read; later
      // ones are not looked at.
      break;
    }
    (void)dbf::closeArea(area->number());
  }
  (void)dbf::selectArea(previous);
  return map;
}

// ---------------------------------------------------------------------------------------------
// 3. The fixed window and help menus
// ---------------------------------------------------------------------------------------------

int g_nextFixedSlot = 0;

// Gives a fixed item the next slot, with full level whatever the user's map says. The counter
// holds the last slot used and is raised first: from 40, the first item goes to slot 41. A null
// item uses no number, and an item past the last slot stays in the menu without being recorded.
void storeFixed(const std::shared_ptr<controls::TMenuItem>& item, std::string_view name) {
  if (!item) return;
  if (Slot* s = slotAt(++g_nextFixedSlot)) {
    s->item = item;
    s->name = std::string(name);
    s->level = "2";
  }
}

// Runs a routine of another layer by name, when the program carries it.
void runNamed(std::string_view function) { (void)base::tryCallFunction(function, {}); }

// The action is optional: items that only head a popup are made without one.
controls::MenuItemDef fixedItem(const char* prompt, const char* msg, std::function<void(controls::TMenuItem&)> act = {}) {
  controls::MenuItemDef def;
  def.cPrompt = prompt;
  def.cMsg = msg;
  def.bAction = std::move(act);
  return def;
}

// MOSAICO07 on the main window, when there is one.
void tileWindows(bool lMosaico, bool lHorizontal) {
  if (controls::TMdiFrame* frame = controls::GETWNDFRAME()) (void)controls::MOSAICO07(*frame, lMosaico, lHorizontal);
}

void addWindowMenu() {
  // The item goes in before MENUBEGIN, so that the popup opened next hangs from it. MENUEND at the
  // end of the routine balances that MENUBEGIN; an early return between them would leave the popup
  // open.
  storeFixed(controls::MENUADDITEM(fixedItem("&Ventana", "")), "Ventana");
  controls::MENUBEGIN();
  if (frame::callHook("LLOOK07").logicalOr(false)) {
    // The shell's tiling of the document windows and the tab strip's "close all".
    storeFixed(controls::MENUADDITEM(fixedItem("Mosaico vertical", "Organizar las ventanas verticalmente",
                                               [](controls::TMenuItem&) { tileWindows(true, false); })),
               "");
    storeFixed(controls::MENUADDITEM(fixedItem("Mosaico horizontal", "Organizar las ventanas horizontalmente",
                                               [](controls::TMenuItem&) { tileWindows(true, true); })),
               "");
    // Uses the same routine as the two tilings, told apart by lMosaico being false.
    storeFixed(controls::MENUADDITEM(fixedItem("Maximizar", "Maximizar las ventanas",
                                               [](controls::TMenuItem&) { tileWindows(false, true); })),
               "");
    storeFixed(controls::MENUADDITEM(fixedItem("Cerrar todas", "Cerrar todas las ventanas abiertas",
                                               [](controls::TMenuItem&) { runNamed("CERRARTODASWND"); })),
               "Cerrar todas");
  } else {
    // The main frame's own window commands; "Cerrar todas" ends the listing windows too.
    auto command = [](WindowCommand c) { return [c](controls::TMenuItem&) { (void)runWindowCommand(c); }; };
    // These items carry a blank name, so findSlot cannot reach them; they are still found by slot
    // number.
    storeFixed(controls::MENUADDITEM(fixedItem("Mosaico vertical", "Organizar las ventanas verticalmente",
                                               command(WindowCommand::TileVertical))),
               "");
    storeFixed(controls::MENUADDITEM(fixedItem("Mosaico horizontal", "Organizar las ventanas horizontalmente",
                                               command(WindowCommand::TileHorizontal))),
               "");
    storeFixed(controls::MENUADDITEM(fixedItem("Cascada", "Organizar las ventanas en cascada", command(WindowCommand::Cascade))), "");
    storeFixed(controls::MENUADDITEM(fixedItem("Siguiente ventana", "Mostrar la siguiente ventana", command(WindowCommand::Next))), "");
    storeFixed(controls::MENUADDITEM(fixedItem("Ordenar iconos", "Ordenar las ventanas minimizadas",
                                               command(WindowCommand::ArrangeIcons))),
               "");
    storeFixed(controls::MENUADDITEM(fixedItem("Minimizar todas", "Minimizar las ventanas abiertas",
                                               command(WindowCommand::IconizeAll))),
               "");
    // The bar is asked for at the moment of the click, not captured here: this menu is still being
    // built and g_menu is not set yet.
    storeFixed(controls::MENUADDITEM(fixedItem("Cerrar todas", "Cerrar todas las ventanas abiertas",
                                               [](controls::TMenuItem&) { (void)WLCLOSEALLLISTINGWINDOWS(OGETMENU()); })),
               "Cerrar todas");
  }
  (void)controls::MENUEND();
}

void addHelpMenu() {
  GestorMenus& manager = GETGESTORMENU();
  storeFixed(controls::MENUADDITEM(fixedItem("A&yuda", "Para obtener ayuda, pulse F1")), "Ayuda");
  controls::MENUBEGIN();
  storeFixed(controls::MENUADDITEM(fixedItem("Contenido...", "", [](controls::TMenuItem&) { runNamed("HELPINDEX"); })), "");
  storeFixed(controls::MENUADDITEM(fixedItem("Buscar...", "", [](controls::TMenuItem&) { runNamed("HELPSEARCH"); })), "");
  (void)controls::MENUADDITEM();
  storeFixed(controls::MENUADDITEM(fixedItem("Documentación adicional", "", [](controls::TMenuItem&) { runNamed("DOCADICIONAL"); })), "");
  // Both entries depend on the catalogue alone, not on the user's map. The popup that holds them
  // is created only when at least one is present, so it is never empty.
  const bool visit = manager.CheckAccesoAction("ExclusivoClientes.Visitar");
  const bool data = manager.CheckAccesoAction("ExclusivoClientes.DatosAcceso");
  if (visit || data) {
    storeFixed(controls::MENUADDITEM(fixedItem("Exclusivo Clientes", "")), "");
    controls::MENUBEGIN();
    if (visit)
      storeFixed(controls::MENUADDITEM(fixedItem("Visitar", "", [](controls::TMenuItem&) { runNamed("CURLVISITAR"); })),
                 "ExclusivoClientes.Visitar");
    if (data)
      storeFixed(controls::MENUADDITEM(fixedItem("Datos de acceso...", "", [](controls::TMenuItem&) { runNamed("SHOWDATADIALOG"); })),
                 "ExclusivoClientes.DatosAcceso");
    (void)controls::MENUEND();
  }
  // The maker's services open in the dashboard program; the shell registers the routines that reach it.
  storeFixed(controls::MENUADDITEM(fixedItem("Zarn Responde", "", [](controls::TMenuItem&) { runNamed("ZARNRESPONDE"); })), "");
  storeFixed(controls::MENUADDITEM(fixedItem("Zarn Sugerencias", "", [](controls::TMenuItem&) { runNamed("ZARNSUGERENCIAS"); })), "");
  (void)controls::MENUADDITEM();
  storeFixed(controls::MENUADDITEM(fixedItem("Aviso de copias de seguridad", "", [](controls::TMenuItem&) { runNamed("DLGCOPIAS"); })), "");
  (void)controls::MENUADDITEM();
  storeFixed(controls::MENUADDITEM(fixedItem("Puesta en marcha", "", [](controls::TMenuItem&) {
                                   base::Value force[] = {base::Value(true)};
                                   (void)base::tryCallFunction("PUESTAENMARCHA", base::Args(force, 1));
                                 })),
             "");
  (void)controls::MENUADDITEM();
  // The update entry is left out only when the routine exists and answers true. When the program
  // does not carry it, or it gives no logical value, the entry is shown.
  const std::optional<base::Value> updated = base::tryCallFunction("LACTUALIZADO", {});
  if (!updated || !updated->logicalOr(false))
    storeFixed(controls::MENUADDITEM(fixedItem("Proceso de actualización", "", [](controls::TMenuItem&) { runNamed("LANZAACTUALIZACION"); })), "");
  storeFixed(controls::MENUADDITEM(fixedItem("Acerca de...", "", [](controls::TMenuItem&) { runNamed("ACERCADE"); })), "");
  (void)controls::MENUEND();
}

// ---------------------------------------------------------------------------------------------
// 4. Building the bar
// ---------------------------------------------------------------------------------------------

std::shared_ptr<controls::TMenu> emptyMenu() {
  // A begin and end with nothing between them: failed builds return a bar without items instead of
  // null, so callers can activate it as usual.
  controls::MENUBEGIN();
  return controls::MENUEND();
}

// The three readers accept menu tables that lack a column: fieldPos 0 gives a blank text, zero or
// false, so an older or shorter table still builds. A field of another type gives the same
// default.
std::string textField(dbf::WorkArea& area, std::string_view name) {
  if (area.fieldPos(name) == 0) return "";
  base::Value v;
  (void)area.fieldGet(name, v);
  return v.isText() ? base::trim(v.text()) : std::string();
}
double numberField(dbf::WorkArea& area, std::string_view name) {
  if (area.fieldPos(name) == 0) return 0;
  base::Value v;
  (void)area.fieldGet(name, v);
  return v.numberOr(0);
}
bool logicalField(dbf::WorkArea& area, std::string_view name) {
  if (area.fieldPos(name) == 0) return false;
  base::Value v;
  (void)area.fieldGet(name, v);
  return v.logicalOr(false);
}

// Runs the accepted calls of an item in order.
std::function<void(controls::TMenuItem&)> callsOf(std::vector<std::string> calls) {
  // The texts are moved into the closure because it runs on a click, long after the record and the
  // table are gone. Results are discarded, so a call that returns false does not stop the next
  // one.
  return [calls = std::move(calls)](controls::TMenuItem&) {
    for (const std::string& call : calls) (void)expr::evaluate(call, expr::defaultHost(), expr::Trust::Action);
  };
}

// Does the work behind OMAKEMENU and RELOADMENU. The old slots and bar are dropped first, so every
// early return leaves empty arrays and, in g_menu, an empty bar. Each return after the table is
// asked for also restores the caller's work area.
std::shared_ptr<controls::TMenu> build(bool lWindowMenu, bool lHelpMenu, std::string_view cTable) {
  clearArrays();
  g_menu.reset();
  std::string table = std::string(base::allTrim(cTable));
  // A blank or missing table falls back to the standard one; the bar is empty only when that one
  // is missing too.
  if (table.empty() || !os::fileExists(frame::CPATHSTART() + table + ".Dbf")) table = "Menu";
  const std::string path = frame::CPATHSTART() + table;
  if (!os::fileExists(path + ".Dbf")) return g_menu = emptyMenu();

  if (!g_map) g_map = readUserMap();
  // Kept apart from g_map so that CACCESOOPTION can answer "0" instead of "2" for options outside
  // the bar when the user has no map.
  g_mapRefused = !g_map;
  if (!g_map) return g_menu = emptyMenu();
  const std::string map = *g_map;

  // Taken after readUserMap, which opens and closes an area of its own and returns to this one.
  const int previous = dbf::currentAreaNumber();
  if (!frame::LNETUSE(path, false, 1, "MenuTree")) {
    (void)dbf::selectArea(previous);
    return g_menu = emptyMenu();
  }
  // Order 0 is the natural record order. Popups are opened and closed by the sequence of records,
  // so an index order would scramble the tree.
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(0);
  GestorMenus& manager = GETGESTORMENU();

  controls::MENUBEGIN();
  // Counts the table's popups still open. The bar's own MENUBEGIN is not included, so 0 means the
  // next item goes directly on the bar.
  int open = 0;
  int lastSlot = 0;
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    // The name is translated before it is checked, so the catalogue lookup and the slot both use
    // the translated text.
    const std::string name = frame::TRADUCE(textField(*area, "NAME"));
    const std::string action = textField(*area, "ACTION");
    std::vector<std::string> accepted;
    // A refused record leaves no trace: no item, no slot and no change to lastSlot. Records with a
    // blank action always pass.
    if (!manager.CheckAccesoItemMenu(name, action, &accepted)) continue;
    const auto recno = static_cast<int>(area->recNo());
    // Ties the slot to the record, not to the position shown: record 5 fills slot 6 and takes its
    // level from the map at 5. Records skipped before it do not shift it.
    const int slot = recno + 1;
    // Highest slot taken so far; the fixed menus continue after it. Records of other kinds count
    // here too, even when they store nothing.
    lastSlot = std::max(lastSlot, slot);
    const char level = mapLevel(map, static_cast<std::size_t>(recno));
    const auto kind = static_cast<int>(numberField(*area, "TIPOMENU"));
    auto store = [&](const std::shared_ptr<controls::TMenuItem>& item) {
      if (Slot* s = slotAt(slot)) {
        s->item = item;
        s->name = name;
        s->level = std::string(1, level);
        s->action = action;
        s->image = textField(*area, "DISK");
      }
    };
    controls::MenuItemDef def;
    def.cPrompt = frame::TRADUCE(textField(*area, "ITEM"));
    def.cMsg = frame::TRADUCE(textField(*area, "MSG"));
    def.cBmpFile = textField(*area, "DISK");
    def.nVKey = static_cast<int>(numberField(*area, "ACELERA1"));
    def.nKeyState = static_cast<int>(numberField(*area, "ACELERA2"));
    def.nHelpId = static_cast<int>(numberField(*area, "NHELP"));
    // Only "0" disables; "1" and "2" both leave the item enabled, and the difference between them
    // is left to whoever asks for the level.
    def.lActive = level != '0';
    switch (kind) {
      case 0: {
        store(controls::MENUADDITEM(def));
        // Tested before open is raised, so that only popups hanging from the bar are listed and
        // nested ones are not.
        if (open == 0) g_ppals.push_back(def.cPrompt);
        controls::MENUBEGIN();
        ++open;
        break;
      }
      case 1: {
        def.lChecked = logicalField(*area, "MARK");
        // INHABILITA disables the item for everybody, while the slot keeps the level of the map.
        // CACCESOMENU may therefore answer "2" for an item that LCHKMENU refuses because it is not
        // active.
        def.lActive = level != '0' && !logicalField(*area, "INHABILITA");
        def.bAction = callsOf(accepted);
        store(controls::MENUADDITEM(def));
        break;
      }
      case 9:
        // Shown only in the access-map tree; its level is asked like any option's.
        store(nullptr);
        break;
      case 2:
        (void)controls::MENUADDITEM();
        // A name that already has a slot is not stored again, and this record's slot stays empty.
        // A blank name is never known, so unnamed separators are stored.
        if (!nameKnown(name)) store(nullptr);
        break;
      case 3:
        // An end record with no popup open is ignored; closing here would end the bar itself while
        // records remain.
        if (open > 0) {
          (void)controls::MENUEND();
          --open;
        }
        if (!nameKnown(name)) store(nullptr);
        break;
      default:
        break;
    }
    // Records of kind 4 and 5 only mark where the window and help menus go, and count only when
    // the caller asked for them.
    if (kind == 4 && lWindowMenu) {
      // Hands the slot count to storeFixed and takes it back afterwards, so that a help menu added
      // later continues after the window items.
      g_nextFixedSlot = lastSlot;
      addWindowMenu();
      lastSlot = g_nextFixedSlot;
      // Leaves the record loop, not just the block: with no help menu wanted, the window menu is
      // the last one and later records are not read.
      if (!lHelpMenu) break;
    }
    if (kind == 5 && lHelpMenu) {
      g_nextFixedSlot = lastSlot;
      addHelpMenu();
      lastSlot = g_nextFixedSlot;
    }
  }
  (void)dbf::closeArea(area->number());
  (void)dbf::selectArea(previous);
  // Copied because the loop below counts open down; the message needs the original number.
  const int leftOpen = open;
  while (open-- > 0) (void)controls::MENUEND();
  // Closes the bar's own MENUBEGIN, once the popups left open have been closed, and yields the
  // finished bar.
  g_menu = controls::MENUEND();
  // Called on each build that gets this far; it takes effect once and then works on whatever bar
  // g_menu holds.
  installMenuAccelerators();
  // The message waits until the tables are closed and the bar is complete, so that nothing is half
  // built while it is on screen. The bar is returned all the same.
  if (leftOpen > 0)
    frame::MsgStop(base::Value("Se han quedado abiertos: " + std::to_string(leftOpen) + " menus"),
                   base::Value("Error en construcción de Menus"));
  return g_menu;
}

}  // namespace

// The product slot must be stored before the build, because it names the map field that
// readUserMap reads.
std::shared_ptr<controls::TMenu> OMENUINIT(bool lWindowMenu, bool lHelpMenu, std::string_view cTable, int nSlot) {
  clearArrays();
  (void)QZ_NACCESO(nSlot);
  return OMAKEMENU(lWindowMenu, lHelpMenu, cTable);
}

std::shared_ptr<controls::TMenu> OMAKEMENU(bool lWindowMenu, bool lHelpMenu, std::string_view cTable) {
  return build(lWindowMenu, lHelpMenu, cTable);
}

std::shared_ptr<controls::TMenu> RELOADMENU(bool lWindowMenu, bool lHelpMenu, std::string_view cTable, int nSlot) {
  // Keeps the old bar alive, since build drops g_menu; it may still be on the window until the new
  // one is activated.
  std::shared_ptr<controls::TMenu> old = g_menu;
  // Must come before build, which holds a reference to the manager while it reads the table.
  renewGestorMenu();
  (void)QZ_NACCESO(nSlot);
  std::shared_ptr<controls::TMenu> menu = build(lWindowMenu, lHelpMenu, cTable);
  const base::Value main = frame::callHook("OWND");
  if (main.isObject())
    if (auto window = std::dynamic_pointer_cast<controls::TWindow>(main.object())) menu->Activate(*window);
  // Ended last, when the new bar has already been put on the main window.
  if (old && old != menu) old->End();
  return menu;
}

// ---------------------------------------------------------------------------------------------
// 5. Questions on options
// ---------------------------------------------------------------------------------------------

std::string CACCESOMENU(std::string_view cName, bool lFromMenu) {
  (void)lFromMenu;
  return CACCESOOPTION(cName);
}

// The action text comes from the catalogue and the level from the bar, so an option can have one
// without the other. Fixed items answer "2", and a table option answers its character in the map.
std::string CACCESOOPTION(std::string_view cName, std::string* cAction, bool* lVisible) {
  (void)GETGESTORMENU().CheckAccesoAction(cName, cAction);
  const int slot = findSlot(cName);
  if (lVisible) *lVisible = slot != 0;
  // An option the bar does not hold is not barred by the map: where it is opened from elsewhere,
  // that place decides. A user whose map could not be loaded has no option at all.
  if (slot == 0) return g_mapRefused ? "0" : "2";
  return g_slots[static_cast<std::size_t>(slot - 1)].level;
}

// Finds the slot, then refuses in order: not in the bar, already ticked, or barred by level or by
// a disabled item. Only an option that passes all three returns true.
bool LCHKMENU(std::string_view cName, int* nSlot, controls::TWindow* oWindow) {
  const int slot = findSlot(cName);
  if (nSlot) *nSlot = slot;
  // Recorded before the checks, so NGETCURRENTMNUOPTION also tells which option was refused.
  g_currentOption = slot;
  if (slot == 0) {
    frame::MsgAlert(base::Value("No se ha localizado la opción " + std::string(cName) +
                                " en las opciones válidas de menú."),
                    base::Value(kOptionNotFoundTitle));
    return false;
  }
  const Slot& s = g_slots[static_cast<std::size_t>(slot - 1)];
  // A ticked option is already open: the window passed in is ended and the answer is false, with
  // no message.
  if (s.item && s.item->lChecked) {
    if (oWindow) (void)oWindow->End();
    return false;
  }
  // Both tests are needed: an entry without an item has only its level, and an item disabled by
  // the table may have a level other than "0".
  if (s.level == "0" || (s.item && !s.item->lActive)) {
    frame::MsgInfo(base::Value("Opción no accesible para el usuario " + frame::CUSUARIO() + "." + "\n\r" +
                               "Consulte su mapa de accesos"),
                   base::Value("Atención"));
    return false;
  }
  return true;
}

bool LFREEMENU() {
  for (const Slot& s : g_slots) {
    if (s.item && s.item->lChecked) {
      frame::MsgStop(base::Value("Esta opción es de trabajo único en el programa.\n\rCierre todas las opciones y vuelva a ejecutar"),
                     base::Value("Opción exclusiva, acceso denegado"));
      return false;
    }
  }
  return true;
}

bool CHECKACCESOACCION(std::string_view cName, std::string* cAction, bool* lEnabled) {
  std::string action;
  const bool known = GETGESTORMENU().CheckAccesoAction(cName, &action);
  // The bar is consulted only when the caller asks for lEnabled. The result still tells just
  // whether the catalogue knows the name: an option with level "0" returns true, keeps its action
  // text and sets lEnabled to false.
  if (lEnabled) {
    const int slot = findSlot(cName);
    *lEnabled = slot != 0 && g_slots[static_cast<std::size_t>(slot - 1)].level != "0";
    if (slot == 0) action.clear();
  }
  if (cAction) *cAction = action;
  return known;
}

bool SETMNUOPEN(std::string_view cName, bool lOpen) {
  const int slot = findSlot(cName);
  if (slot == 0) return false;
  // An entry without an item has nothing to tick, yet the answer is still true because the bar
  // holds the name.
  if (auto& item = g_slots[static_cast<std::size_t>(slot - 1)].item) item->SetCheck(lOpen);
  return true;
}

int NACCESOMENU(std::string_view cName) { return findSlot(cName); }
// The readers by number give a blank text or null for numbers out of range and for empty slots
// alike.
std::string CGETMNUNAME(int n) { return slotAt(n) ? slotAt(n)->name : std::string(); }
std::string CGETMNUACTION(int n) { return slotAt(n) ? slotAt(n)->action : std::string(); }
std::string CGETMNUIMAGE(int n) { return slotAt(n) ? slotAt(n)->image : std::string(); }
// An unknown name gives slot 0, which is out of range and so yields a blank text.
std::string CGETMNUACTIONBYNAME(std::string_view cName) { return CGETMNUACTION(findSlot(cName)); }
std::shared_ptr<controls::TMenu> OGETMENU() { return g_menu; }
std::shared_ptr<controls::TMenuItem> AGETMENU(int n) { return slotAt(n) ? slotAt(n)->item : nullptr; }

// One entry per slot, empty ones included, so position i matches slot i + 1 and lines up with
// AMNUREADO.
std::vector<std::string> AMNUNAMES() {
  std::vector<std::string> out;
  for (const Slot& s : g_slots) out.push_back(s.name);
  return out;
}
std::vector<std::string> AMNUREADO() {
  std::vector<std::string> out;
  for (const Slot& s : g_slots) out.push_back(s.level);
  return out;
}
std::vector<std::string> AMNUPPALS() { return g_ppals; }
int NGETCURRENTMNUOPTION() { return g_currentOption; }
void NRESETCURRENTMNUOPTION() { g_currentOption = 0; }

int QZ_NACCESO() { return g_productSlot; }
int QZ_NACCESO(int n) {
  // A number outside 1..4 changes nothing and the slot in force is returned.
  if (n >= 1 && n <= 4) g_productSlot = n;
  return g_productSlot;
}
// With product slot 2 the field is "ACCESOS2".
std::string accessField() { return "ACCESOS" + std::to_string(g_productSlot); }

std::string DOCADICNAME() { return g_docFile; }
std::string DOCADICNAME(std::string_view cFile) {
  g_docFile = std::string(cFile);
  return g_docFile;
}

// Items "Altas", a separator and "Listados" become "&1.- Altas" and "&2.- Listados"; the tenth
// item numbered gets "A". The counter is local, so each sub-menu starts again at 1.
void RENUMERAACCESOSMENU(controls::TMenu& oMenu) {
  static constexpr std::string_view kKeys = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::size_t next = 0;
  for (const auto& item : oMenu.aItems) {
    if (item->lSeparator) continue;
    // An item with an accelerator keeps its prompt and uses up no character; after the 35
    // characters run out, the remaining prompts stay as they are.
    if (item->nVKey == 0 && next < kKeys.size())
      item->SetPrompt("&" + std::string(1, kKeys[next++]) + ".- " + item->cPrompt);
    if (item->oSubMenu) RENUMERAACCESOSMENU(*item->oSubMenu);
  }
}

std::string loadedUserMap() { return g_map.value_or(""); }
// The bar on screen and its slots are untouched; only the next build notices.
void forgetUserMap() { g_map.reset(); }

// Returns the module to its starting values. The bar is ended before its pointer is released.
void resetMenuBar() {
  clearArrays();
  if (g_menu) g_menu->End();
  g_menu.reset();
  g_map.reset();
  g_mapRefused = false;
  g_productSlot = 1;
  g_currentOption = 0;
  g_docFile = "Documen.pdf";
  controls::resetMenus();
}

}  // namespace users

namespace users {

// Refuses only when two things hold together: the menu table has a deleted record, and there may
// be maps to spoil. If record 3 of 5 is deleted, a pack turns record 4 into 3 and 5 into 4, so a
// user's level for the old 4 would fall on the old 5.
bool LPACKMENUALLOWED(std::string_view cTable) {
  const std::string start = frame::CPATHSTART();
  const std::string table = start + (base::isBlank(cTable) ? std::string("Menu") : base::allTrim(cTable));
  if (!os::fileExists(table + ".dbf")) return true;
  // Opened as it is on disk, deleted records included, to see whether a pack would move any.
  bool holes = false;
  {
    auto menu = dbf::Table::open(table + ".dbf", dbf::OpenOptions{false, true});
    // A table that cannot be opened cannot be checked, so the answer is no, here without a
    // message.
    if (!menu) return false;
    for (std::uint32_t r = 1; r <= menu->recordCount() && !holes; ++r) holes = menu->go(r) && menu->isDeleted();
  }
  if (!holes) return true;
  bool maps = false;
  for (const char* holder : {"Usuarios", "GrpUser"}) {
    if (!os::fileExists(start + holder + ".dbf")) continue;
    auto t = dbf::Table::open(start + holder + ".dbf", dbf::OpenOptions{false, true});
    // A holder table that exists but cannot be opened counts as having maps. Any record is enough;
    // the map fields themselves are not examined.
    maps = maps || !t || t->recordCount() > 0;
  }
  if (!maps) return true;
  frame::MsgStop(base::Value("No se puede compactar la tabla de menús: los mapas de accesos de los usuarios guardan "
                             "un carácter por registro y cada opción pasaría a tener el acceso de otra."),
                 base::Value("Acceso denegado"));
  return false;
}

}  // namespace users
