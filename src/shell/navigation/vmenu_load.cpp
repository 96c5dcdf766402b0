// Filling the vertical menu from the menu-actions table (contract in vmenu_load.h).
#include "shell/navigation/vmenu_load.h"

#include "base/text.h"
#include "controls/kit/shell_colours.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "os/file.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"
#include "users/menu_bar.h"

namespace shell {

namespace {

// Turns the rows of one option group in a menu-actions table into the entries of the vertical
// menu. LOADVMENU remembers the table's name, has readVMenuEntries read and filter the rows into
// plain structs, and hands those to vmenuItems, which makes the TVItem objects. Each clickable
// item keeps a copy of its struct and asks entryEnabled again when its condition is tested. The
// field helpers answer a neutral value for a column the table lacks, so tables with fewer columns
// can still be read.
std::string textField(dbf::WorkArea& area, std::string_view name) {
  if (area.fieldPos(name) == 0) return "";
  base::Value v;
  (void)area.fieldGet(name, v);
  return v.isText() ? base::allTrim(v.text()) : std::string();
}

// A missing column, a nil or a value that is no number gives -1, which matches no row type, so
// readVMenuEntries drops such a row.
int numberField(dbf::WorkArea& area, std::string_view name) {
  if (area.fieldPos(name) == 0) return -1;
  base::Value v;
  (void)area.fieldGet(name, v);
  return v.isNil() ? -1 : static_cast<int>(v.numberOr(-1));
}

bool vmenuLogical(dbf::WorkArea& area, std::string_view name) {
  if (area.fieldPos(name) == 0) return false;
  base::Value v;
  (void)area.fieldGet(name, v);
  return v.logicalOr(false);
}

}  // namespace

std::vector<VMenuEntry> readVMenuEntries(std::string_view cGroup, std::string_view cTable) {
  std::vector<VMenuEntry> out;
  std::string table(base::allTrim(cTable));
  if (table.empty() || !os::fileExists(frame::CPATHSTART() + table + ".Dbf")) table = kDefaultActionsTable;
  // Noted before the open, because opening the table changes the current area.
  const int previous = dbf::currentAreaNumber();
  if (!frame::LNETUSE(frame::CPATHSTART() + table, false, 1, "VMenu")) {
    (void)dbf::selectArea(previous);
    return out;
  }
  dbf::WorkArea* area = dbf::currentArea();
  const std::string group(base::allTrim(cGroup));
  const bool hasDisableField = area->fieldPos("INHABILITA") != 0;
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    // A blank group matches the rows with a blank CODOPT; in a table without that column every row
    // counts as blank.
    if (textField(*area, "CODOPT") != group) continue;
    VMenuEntry e;
    e.action = textField(*area, "ACTION");
    if (e.action.empty()) e.action = ".t.";
    const std::string name = textField(*area, "NAME");
    const std::string access = textField(*area, "ACCESO");
    e.name = !name.empty() ? name : access;
    // A row with neither NAME nor ACCESO skips the access check and keeps the default level '2',
    // so an unnamed heading or separator is listed for every user.
    if (!e.name.empty()) {
      std::string catalogued;
      bool shown = false;
      // Only the first character counts; an empty answer gives the null character, which
      // entryEnabled treats as not allowed.
      e.level = users::CACCESOOPTION(e.name, &catalogued, &shown).c_str()[0];
      if (!shown) continue;
      // The action that comes back with the level wins over the row's own ACTION.
      if (!catalogued.empty()) e.action = catalogued;
    }
    e.asksAtClick = access.empty() && !name.empty();
    e.caption = textField(*area, "ITEM");
    e.image = textField(*area, "IMAGEN");
    e.alwaysDisabled = hasDisableField && vmenuLogical(*area, "INHABILITA");
    switch (numberField(*area, "TIPOITEM")) {
      case 0: e.kind = VMenuEntry::Kind::Heading; break;
      case 1: e.kind = VMenuEntry::Kind::Item; break;
      case 2: e.kind = VMenuEntry::Kind::Separator; break;
      case 3: e.kind = VMenuEntry::Kind::Spacer; break;
      // This continues the row loop, not the switch, so a row of an unknown type is left out and
      // the next one is read.
      default: continue;
    }
    out.push_back(std::move(e));
  }
  (void)dbf::closeArea(area->number());
  (void)dbf::selectArea(previous);
  return out;
}

bool entryEnabled(const VMenuEntry& e) {
  if (e.alwaysDisabled) return false;
  // The option's name is passed as a value, never pasted into an expression, so a name with a quote
  // in it can neither break the check nor run anything.
  if (e.asksAtClick) return users::CACCESOMENU(e.name, false) != "0";
  // The level was read when the menu was filled, so a later change of rights reaches these entries
  // only when the menu is loaded again.
  return e.level == '2';
}

std::vector<std::shared_ptr<TVItem>> vmenuItems(const std::vector<VMenuEntry>& entries) {
  const controls::ShellColours colours = controls::shellColours();
  std::vector<std::shared_ptr<TVItem>> items;
  for (const VMenuEntry& e : entries) {
    TVItemDef d;
    switch (e.kind) {
      case VMenuEntry::Kind::Heading:
        d.cCaption = e.caption;
        d.lGroup = true;
        d.nClrPane = colours.group;
        d.lNoHilite = true;
        break;
      case VMenuEntry::Kind::Item: {
        d.cCaption = e.caption;
        if (!e.image.empty()) {
          d.cImage = e.image;
          d.nLString = 20;
          d.nLeftImg = 16;
        } else {
          d.nLString = 42;
        }
        // The condition as text, following the same three cases as entryEnabled: an entry of level
        // '1' gives '1' == '2', which is false.
        d.cWhen = e.alwaysDisabled ? std::string(".F.")
                  : e.asksAtClick  ? "CACCESOMENU(\"" + e.name + "\", .F.) != \"0\""
                                   : "'" + std::string(1, e.level) + "' == '2' ";
        // The entry is captured by value, because the items outlive the vector they were made
        // from.
        d.bWhen = [e](TVItem&) { return entryEnabled(e); };
        const std::string action = e.action;
        d.bAction = [action](TVItem&) { (void)expr::evaluate(action, expr::defaultHost(), expr::Trust::Action); };
        break;
      }
      case VMenuEntry::Kind::Separator:
        d.cCaption = " ";
        d.nFixHeight = 1;
        d.nClrPane = colours.sep;
        d.nClrText = 0;
        d.nLString = 20;
        break;
      case VMenuEntry::Kind::Spacer:
        d.cCaption = " ";
        d.nFixHeight = 5;
        d.nLString = 20;
        break;
    }
    auto item = TVItem::New(d);
    // INHABILITA marks only clickable items as disabled; a heading with the flag set is shown like
    // the others.
    item->lDisable = e.kind == VMenuEntry::Kind::Item && e.alwaysDisabled;
    items.push_back(std::move(item));
  }
  return items;
}

void LOADVMENU(std::string_view cGroup, std::string_view cTable, TVMenu* menu) {
  // Stored as given, even when the default table ends up being read or there is no menu to fill.
  shellState().actionsTable = std::string(cTable);
  if (!menu) menu = OVMENU();
  const auto entries = readVMenuEntries(cGroup, cTable);
  if (!menu) return;
  // A table that could not be opened gives an empty list here, so the former entries do not stay.
  menu->SetItems(vmenuItems(entries));
  if (TPanelC* panel = OPANELLEFT())
    if (panel->oClient) panel->oClient->Refresh();
}

}  // namespace shell
