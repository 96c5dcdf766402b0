// Filling the outlook bar and keeping the user's order of its groups (contract in outlook_load.h).
#include "shell/navigation/outlook_load.h"

#include <algorithm>

#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/looks.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/file.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/outlook_options.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"
#include "shell/navigation/vmenu_load.h"
#include "users/menu_bar.h"

namespace shell {

namespace {

// Upper end of the slot scan in groupAllowed, which counts from 1 and steps over slots without a
// name.
constexpr int kMenuSlots = 512;
// The fields ensureUserOptions carries into a user's table. The new table takes the whole
// structure of the source, so a field missing from this list exists there but isn't filled by the
// copy.
const char* const kCopiedFields[] = {"CODOPT", "OPTION", "IMGGREAT", "IMGSMALL", "NHELP", "ACTION", "LVISIBLE", "ORDEN"};

// A field the table lacks, or one that doesn't hold text, reads as empty, so tables with fewer
// fields can still be loaded.
std::string textOf(dbf::WorkArea& area, std::string_view name) {
  if (area.fieldPos(name) == 0) return "";
  base::Value v;
  (void)area.fieldGet(name, v);
  return v.isText() ? v.text() : std::string();
}

// The key under which two call texts are the same call: upper case, without blanks.
std::string callKey(std::string_view call) {
  // "Abrir( 1 )" and "ABRIR(1)" both become "ABRIR(1)". Only the space is dropped, also inside
  // quoted arguments.
  std::string key;
  for (char c : base::upper(call))
    if (c != ' ') key += c;
  return key;
}

// Restores the selected work area when it goes out of scope.
struct KeepArea {
  // Records the area at construction, so it must be declared before openQuietly selects another
  // one.
  int previous = dbf::currentAreaNumber();
  ~KeepArea() { (void)dbf::selectArea(previous); }
};

// Opens a table in a new area without the messages of the framework's opening routine; nullptr when
// it cannot be opened.
dbf::WorkArea* openQuietly(const std::string& path, bool exclusive, const std::string& alias) {
  (void)dbf::selectArea(dbf::freeAreaNumber());
  // A free area is selected first, so the caller's open table is left alone. On failure that free
  // area stays selected, which is why the callers hold a KeepArea.
  if (!dbf::useTable(path, dbf::UseOptions{alias, exclusive})) return nullptr;
  return dbf::currentArea();
}

// Ignores outer blanks but not case, unlike TOutlookBar::SetOption.
bool sameCaption(std::string_view a, std::string_view b) { return base::allTrim(a) == base::allTrim(b); }

void setPanelTitle(const std::string& caption) {
  if (TVMenu* title = OLEFTTITLE()) {
    title->SetText(groupTitle(caption));
    title->Refresh();
  }
}

// Passes the caption on as given; only the title above the menu goes through groupTitle.
void setPanelCaption(const std::string& caption) {
  if (TPanelC* panel = OPANELLEFT()) {
    panel->cCaption(caption);
    panel->Refresh();
  }
}

}  // namespace

// Gives a path without extension, so a file test must add ".dbf". For the user code "001" the name
// ends in "MenOpt001".
std::string userOptionsTable() { return frame::CPATHSTART() + "MenOpt" + base::allTrim(frame::CCODUSER()); }

// Finds the menu slot whose action is the same call and asks for access by that slot's name. The
// first match decides, and only the answer "0" refuses; an action that matches no slot is allowed.
bool groupAllowed(std::string_view action) {
  const std::string key = callKey(action);
  // ".T." is what a row with a blank action carries after readOptionRows, so such groups pass
  // without a search.
  if (key.empty() || key == ".T." || key == "ACCIONVISIBLESINACCESO()") return true;
  for (int n = 1; n <= kMenuSlots; ++n) {
    const std::string name = users::CGETMNUNAME(n);
    if (name.empty() || callKey(users::CGETMNUACTION(n)) != key) continue;
    // The option's name goes to the access question as a value.
    return users::CACCESOMENU(name) != "0";
  }
  return true;
}

// Makes sure the user has an own copy of the options table. An existing copy is left as it is,
// which preserves the user's order and hidden groups, but also means later changes to the source
// don't reach it. The source must exist even then.
bool ensureUserOptions(std::string_view cOptionsTable) {
  const std::string source = frame::CPATHSTART() + std::string(base::allTrim(cOptionsTable));
  if (base::allTrim(cOptionsTable).empty() || !os::fileExists(source + ".Dbf")) {
    frame::MsgStop(base::Value("No existe la tabla de opciones de menu"));
    return false;
  }
  const std::string target = userOptionsTable();
  if (os::fileExists(target + ".dbf")) return true;
  KeepArea keep;
  dbf::WorkArea* from = openQuietly(source, false, "VAccesos");
  if (!from) {
    frame::MsgStop(base::Value("No se pudo abrir el fichero " + source), base::Value("Atención"));
    return false;
  }
  // The copy is made whole under a temporary name and only then takes the user's name.
  const std::string temp = frame::CPATHSTART() + "~MenOpt" + base::allTrim(frame::CCODUSER());
  bool ok = dbf::createTable(temp + ".dbf", from->structure());
  dbf::WorkArea* to = ok ? openQuietly(temp, true, "AccesUsr") : nullptr;
  ok = to != nullptr;
  if (ok) {
    // Stops at the first failed append or write; a field absent from either table is skipped and
    // is no failure.
    for ((void)from->goTop(); ok && !from->eof(); (void)from->skip(1)) {
      ok = to->append();
      for (const char* field : kCopiedFields) {
        if (!ok) break;
        if (from->fieldPos(field) == 0 || to->fieldPos(field) == 0) continue;
        ok = to->fieldPut(field, from->fieldGet(from->fieldPos(field)));
      }
    }
    // The copy is committed and closed before the rename below, which needs the file free.
    ok = ok && to->commit();
    (void)dbf::closeArea(to->number());
  }
  (void)dbf::closeArea(from->number());
  // The last step: until it succeeds no file has the user's name, so the existence test above
  // can't take a half-filled copy for a good one. On failure the temporary table is erased.
  ok = ok && dbf::renameTable(temp + ".dbf", target + ".dbf");
  if (!ok) {
    (void)dbf::eraseTable(temp + ".dbf");
    frame::MsgStop(base::Value("No se pudo acceder al fichero " + target + ".dbf"));
    return false;
  }
  return true;
}

// No value means the table could not be opened; an empty list means it has no rows. Rows come in
// table order, and sorting by ORDEN is left to the callers.
std::optional<std::vector<MenuOptionRow>> readOptionRows(std::string_view tablePath) {
  KeepArea keep;
  dbf::WorkArea* area = openQuietly(std::string(tablePath), false, "VAccesos");
  if (!area) return std::nullopt;
  std::vector<MenuOptionRow> rows;
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    MenuOptionRow r;
    r.codOpt = base::allTrim(textOf(*area, "CODOPT"));
    // Kept with its blanks, unlike the other texts; sameCaption trims when rows are looked up by
    // it.
    r.caption = textOf(*area, "OPTION");
    r.imgGreat = base::allTrim(textOf(*area, "IMGGREAT"));
    r.imgSmall = base::allTrim(textOf(*area, "IMGSMALL"));
    r.action = base::allTrim(textOf(*area, "ACTION"));
    // A blank action becomes an expression that can be evaluated on a click and does nothing.
    if (r.action.empty()) r.action = ".t.";
    base::Value v;
    // Without the field the row keeps its default visibility; a value that is not logical counts
    // as hidden.
    if (area->fieldPos("LVISIBLE") != 0 && area->fieldGet("LVISIBLE", v)) r.visible = v.logicalOr(false);
    if (area->fieldPos("ORDEN") != 0 && area->fieldGet("ORDEN", v)) r.order = static_cast<int>(v.numberOr(0));
    rows.push_back(std::move(r));
  }
  (void)dbf::closeArea(area->number());
  return rows;
}

namespace {

// Writes each {caption, shown} of the list as position i and flag of the first row of that caption,
// each row under its own lock. False when a row could not be locked or written.
bool writeOrder(const std::vector<std::pair<std::string, bool>>& list) {
  KeepArea keep;
  dbf::WorkArea* area = openQuietly(userOptionsTable(), false, "VAccesos");
  if (!area) return false;
  bool ok = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Each entry searches again from the top. A caption the table doesn't have is passed over
    // without an error, but its number is used up: if the second of three is missing, the others
    // get 1 and 3.
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
      if (!sameCaption(textOf(*area, "OPTION"), list[i].first)) continue;
      // A row that can't be locked makes the result false, yet the remaining entries are still
      // written.
      if (!frame::LNETRECLOCK(1)) {
        ok = false;
        break;
      }
      // ok stands last so that the writes are tried even after an earlier failure; in front it
      // would short-circuit them. The commit below is ordered the same way.
      ok = area->fieldPut("ORDEN", base::Value(static_cast<double>(i + 1))) &&
           area->fieldPut("LVISIBLE", base::Value(list[i].second)) && ok;
      (void)area->unlock();
      break;
    }
  }
  ok = area->commit() && ok;
  (void)dbf::closeArea(area->number());
  return ok;
}

}  // namespace

// Rebuilds the bar from the user's table: settle the table names, write a new order if given, read
// and filter the rows, then refill the bar and load its first group. Each failing return comes
// before bar->Reset(), so a failed load leaves the old groups in place.
bool LOADACCESOS(std::string_view cOptionsTable, std::string_view cActionsTable,
                 const std::vector<std::pair<std::string, bool>>* aOrder, TOutlookBar* bar) {
  if (!bar) {
    if (!controls::LLOOK07() || !OPANELLEFT()) return false;
    bar = OACCESOS();
    if (!bar) return false;
  }
  ShellState& st = shellState();
  // Blank names mean the tables remembered from the last load, which is how HIDESHOWACCESO
  // reloads.
  const std::string options = base::allTrim(cOptionsTable).empty() ? st.optionsTable : std::string(cOptionsTable);
  const std::string actions = base::allTrim(cActionsTable).empty() ? st.actionsTable : std::string(cActionsTable);
  if (!ensureUserOptions(options)) return false;
  // From here on the remembered table is the user's copy, so AGETMENUACCESOS without an argument
  // reads the user's own order.
  st.optionsTable = "MenOpt" + base::allTrim(frame::CCODUSER());
  st.actionsTable = actions;
  // Written before the rows are read, so that they already carry the new positions.
  if (aOrder && !writeOrder(*aOrder)) return false;
  auto rows = readOptionRows(userOptionsTable());
  if (!rows) return false;
  std::vector<MenuOptionRow> kept;
  for (MenuOptionRow& r : *rows) {
    if (!groupAllowed(r.action)) continue;
    // This name marks a group shown without an access check; a click on it evaluates the harmless
    // ".t." instead.
    if (base::upper(r.action) == "ACCIONVISIBLESINACCESO()") r.action = ".t.";
    kept.push_back(std::move(r));
  }
  // A stable sort keeps rows with the same ORDEN in table order.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  bar->Reset();
  for (const MenuOptionRow& r : kept) {
    if (!r.visible) continue;
    // Copies, because the callbacks outlive the local list of rows.
    const std::string action = r.action;
    const std::string group = r.codOpt;
    const std::string caption = r.caption;
    bar->AddItem(
        r.caption, r.imgGreat, r.imgSmall, [action] { (void)expr::evaluate(action, expr::defaultHost(), expr::Trust::Action); },
        [group, actions, caption](int) {
          LOADVMENU(group, actions);
          setPanelTitle(caption);
        });
  }
  bar->bCaption = setPanelCaption;
  // The plain pointer is held by the bar itself, so the callback lives no longer than what it
  // points to.
  bar->bOptions = [bar] { (void)OpcionesPanel(bar); };
  // Reads the table each time the context menu is built, and includes hidden groups, which are not
  // on the bar and could not be offered again otherwise.
  bar->bMenuGroups = [] {
    std::vector<TOutlookBar::MenuGroup> out;
    for (const MenuAccess& a : AGETMENUACCESOS()) out.push_back({a.caption, a.visible, a.imgSmall});
    return out;
  };
  bar->bHideShow = [bar](const std::string& caption, bool show) { (void)HIDESHOWACCESO(caption, show, bar); };
  if (!bar->IsVisible()) bar->Show();
  // Needs the new groups in place, since it trims the bar to their number.
  bar->AdjustToVisibles();
  bar->nOption(bar->nGroups() > 0 ? 1 : 0);
  bar->Refresh();
  // Runs only the first group's load, so filling the bar neither starts an action nor reports a
  // change.
  bar->Click();
  // Also covers a bar left without groups: Click does nothing then, and the empty text clears the
  // old title.
  setPanelTitle(bar->GetText());
  if (TPanelC* panel = OPANELLEFT()) panel->layoutChildren();
  return true;
}

// Stores the flag in the user's table and then reloads the whole bar, which makes its first group
// current again. A caption not found, a failed lock and a failed write all return false without a
// reload.
bool HIDESHOWACCESO(std::string_view cCaption, bool lVisible, TOutlookBar* bar) {
  if (!bar && !controls::LLOOK07()) return false;
  if (!os::fileExists(userOptionsTable() + ".dbf")) {
    frame::MsgStop(base::Value("No existe la tabla de opciones de menu"));
    return false;
  }
  bool written = false;
  {
    // This scope ends before the reload, so the table is closed and the caller's area is back when
    // LOADACCESOS opens it again.
    KeepArea keep;
    dbf::WorkArea* area = openQuietly(userOptionsTable(), false, "VAccesos");
    if (!area) return false;
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
      if (!sameCaption(textOf(*area, "OPTION"), cCaption)) continue;
      if (frame::LNETRECLOCK(1)) {
        written = area->fieldPut("LVISIBLE", base::Value(lVisible)) && area->commit();
        (void)area->unlock();
      }
      break;
    }
    (void)dbf::closeArea(area->number());
  }
  if (!written) return false;
  return LOADACCESOS({}, {}, nullptr, bar);
}

// Lists the groups the user may access, hidden ones included, in ORDEN order. A table that can't
// be opened gives the same empty list as one without rows.
std::vector<MenuAccess> AGETMENUACCESOS(std::string_view cTable) {
  const std::string table = base::allTrim(cTable).empty() ? shellState().optionsTable : std::string(cTable);
  std::vector<MenuAccess> out;
  if (base::allTrim(table).empty()) return out;
  auto rows = readOptionRows(frame::CPATHSTART() + table);
  if (!rows) return out;
  for (const MenuOptionRow& r : *rows)
    if (groupAllowed(r.action)) out.push_back({r.caption, r.visible, r.imgSmall, r.order});
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  return out;
}

// Row order is the original order: the user's table was filled in the order of its source, and
// later changes touch only the ORDEN and LVISIBLE fields. Each group is reported as shown, and
// access is not checked.
std::vector<MenuAccess> GETORIGINALORDEN() {
  std::vector<MenuAccess> out;
  auto rows = readOptionRows(userOptionsTable());
  if (!rows) return out;
  for (const MenuOptionRow& r : *rows) out.push_back({r.caption, true, r.imgSmall, r.order});
  return out;
}

// Null when there is no left panel, or when the control at its foot is not an outlook bar.
TOutlookBar* OACCESOS() {
  TPanelC* panel = OPANELLEFT();
  return panel ? dynamic_cast<TOutlookBar*>(panel->oBottom()) : nullptr;
}

// Selects without loading the group's menu, though bChange is told as SetOption does.
bool OACCESOSOPTION(std::string_view cCaption) {
  TOutlookBar* bar = OACCESOS();
  return bar && bar->SetOption(cCaption);
}

// Swaps an entry with its neighbour; the positions become ORDEN numbers only when the list is
// passed to LOADACCESOS. With A, B, C, moving index 2 up gives A, C, B, while moving it down
// returns false and changes nothing.
bool moveOrderEntry(std::vector<std::pair<std::string, bool>>& list, std::size_t index, bool up) {
  if (index >= list.size()) return false;
  if (up && index == 0) return false;
  if (!up && index + 1 >= list.size()) return false;
  std::swap(list[index], list[up ? index - 1 : index + 1]);
  return true;
}

// Makes the functions callable by name from expressions. Arguments that are missing or not text
// are replaced or refused here, before the functions run.
void registerOutlookFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("ADDITEMS", base::Effects::ShowsWindows, [](Args a) {
    ADDITEMS(!a.empty() && a[0].isText() ? a[0].text() : std::string("Empresa"));
    return Value();
  });
  base::registerFunction("LOADACCESOS", base::Effects::ShowsWindows, [](Args a) {
    // An argument that is missing or not text becomes an empty name, which LOADACCESOS reads as
    // the remembered table.
    return Value(LOADACCESOS(!a.empty() && a[0].isText() ? a[0].text() : std::string(),
                             a.size() > 1 && a[1].isText() ? a[1].text() : std::string()));
  });
  base::registerFunction("HIDESHOWACCESO", base::Effects::ShowsWindows, [](Args a) {
    // Both arguments are required; a second one that is not logical counts as a request to hide.
    if (a.size() < 2 || !a[0].isText()) return Value(false);
    return Value(HIDESHOWACCESO(a[0].text(), a[1].logicalOr(false)));
  });
  base::registerFunction("OACCESOSOPTION", base::Effects::ShowsWindows, [](Args a) {
    return Value(!a.empty() && a[0].isText() && OACCESOSOPTION(a[0].text()));
  });
}

}  // namespace shell
