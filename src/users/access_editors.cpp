// The access editors (contract in access_editors.h).
#include "users/access_editors.h"

#include <memory>
#include <vector>

#include "base/text.h"
#include "controls/browse/tlinklist.h"
#include "controls/browse/tree_builder.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "gui/bitmap.h"
#include "users/access_rules.h"
#include "users/access_trees.h"
#include "users/admin_help.h"
#include "users/list_access.h"

namespace users {

namespace {

// Small stand-ins of the editors' pictures, registered once under their resource names.
void registerPictures() {
  // BmpEnable stands for the whole set: the pictures are registered together, so finding it skips
  // them all, and opening a second editor registers nothing twice.
  if (gui::findResourceBitmap("BmpEnable")) return;
  const std::pair<const char*, gui::Color> pictures[] = {
      {"BmpEnable", gui::rgb(0, 160, 0)},   {"BmpReadOnly", gui::rgb(230, 180, 0)}, {"BmpDisable", gui::rgb(210, 0, 0)},
      {"BmpClose", gui::rgb(200, 160, 60)}, {"BmpOpen", gui::rgb(240, 200, 90)},    {"TI_Cerrado", gui::rgb(200, 160, 60)},
      {"TI_Abierto", gui::rgb(240, 200, 90)}};
  for (const auto& [name, colour] : pictures) gui::registerResourceBitmap(name, gui::Bitmap(12, 12, colour));
}

// The tree of a node list, every branch open; each item carries its node's code.
std::shared_ptr<controls::TLinkList> buildTree(const std::vector<AccessNode>& nodes) {
  // level counts the TREEBEGIN calls still open, starting at 1 for the root. Depths 1, 2, 2, 1
  // open one branch before the second node and close it before the fourth; the loop after the
  // nodes then closes what remains, so each TREEBEGIN gets its TREEEND.
  auto root = controls::TREEBEGIN();
  int level = 1;
  for (const AccessNode& n : nodes) {
    while (level > n.depth) {
      controls::TREEEND();
      --level;
    }
    while (level < n.depth) {
      controls::TREEBEGIN();
      ++level;
    }
    // A leaf has a single picture; a branch takes the open one first and the closed one second.
    auto item = n.leaf ? controls::TREEITEM_(n.text, n.bitmap) : controls::TREEITEM_(n.text, n.openBitmap, n.bitmap);
    // Cargo is the only link from a drawn row back to its node: selectedCode reads it when a
    // button is pressed.
    if (item) item->Cargo = base::Value(n.code);
  }
  while (level-- > 0) controls::TREEEND();
  root->OpenAll();
  return root;
}

// The report tree's items carry the node's level before its code ("3R01").
std::vector<AccessNode> withLevelInCode(std::vector<AccessNode> nodes) {
  // The code is taken apart again in USRINFORMES, which reads exactly one character as the level,
  // so levels must stay within 0 to 9. The list is received by value, so the caller's nodes keep
  // their plain codes.
  for (AccessNode& n : nodes) n.code = std::to_string(n.level) + n.code;
  return nodes;
}

// Shows a new tree in the browse, on the same row.
void showTree(controls::TWBrowse& browse, const std::vector<AccessNode>& nodes) {
  // The position is read before the tree is replaced and restored by row number, not by code. It
  // lands on the same node when the new tree shows the same rows in the same order.
  const long row = browse.nAt();
  browse.SetTree(buildTree(nodes));
  if (row > 0) browse.GoToRow(row);
  browse.Refresh();
}

// Empty when the browse has no current item or the item carries no text; the marking actions rely
// on that to detect a missing selection.
std::string selectedCode(controls::TWBrowse& browse) {
  auto item = browse.currentTreeItem();
  return item ? item->Cargo.textOr("") : std::string();
}

// Gives an empty text when the alias is not open, stands at end of file or lacks the field,
// because v then keeps no value and textOr falls back.
std::string fieldText(std::string_view alias, std::string_view name) {
  dbf::WorkArea* area = dbf::areaOf(alias);
  base::Value v;
  if (area && !area->eof() && area->fieldPos(name) != 0) (void)area->fieldGet(name, v);
  return base::trim(v.textOr(""));
}

std::shared_ptr<controls::TFont> titleFont(int height) { return controls::TFont::New("Arial", 0, height, false, true); }

}  // namespace

// ---- The access map ---------------------------------------------------------------------------------

bool MAPUSER(const AdminTables& tables, MapOwnerKind mode, std::string_view cMenuTable, controls::TWindow* owner) {
  // The two tables name their fields differently, so the mode picks the alias and the field names
  // together; a new kind of owner needs all three choices.
  const std::string alias = mode == MapOwnerKind::User ? tables.users : tables.groups;
  const std::string code = fieldText(alias, mode == MapOwnerKind::User ? "cCodigo" : "CODIGO");
  const std::string name = fieldText(alias, mode == MapOwnerKind::User ? "cNombre" : "DESCRIPC");
  // An empty code also covers a closed table or one at end of file, so nothing below runs without
  // a real row.
  if (code.empty()) return false;
  if (auto refusal = mode == MapOwnerKind::User ? mayEditUserMap(code) : mayEditGroupMap(code)) {
    frame::MsgStop(base::Value(refusal->text), base::Value(refusal->title));
    return false;
  }
  registerPictures();
  // The menu records are read once, while refresh reads the map from the table's row each time;
  // the tree therefore shows what the row holds after a change, not a copy in memory.
  const std::vector<MenuRecord> records = readMenuRecords(cMenuTable);
  auto dlg = controls::TDialog::Resource(kMapDialog, owner);
  auto title = controls::TSay::ReDefine(101, name, *dlg, {}, gui::rgb(0, 0, 128));
  title->SetFont(titleFont(28));
  auto browse = controls::TWBrowse::ReDefine(100, nullptr, {"Arbol desglose de opciones de Menú"}, {400}, *dlg);
  auto refresh = [&] { showTree(*browse, OGETMENUTREE(records, rowMap(alias))); };
  refresh();
  // Set by the first change that succeeds and never cleared, even if a later press restores the
  // old level. Changes go to the row at each press, so leaving through the cancel button does not
  // undo them.
  bool changed = false;
  auto one = [&](char level) {
    const std::string selected = selectedCode(*browse);
    // std::stoul throws on text without a number, so an empty selection must leave here. The
    // nodes' codes must be numeric: "12" becomes position 12 of the map.
    if (selected.empty()) return;
    if (setRowMapLevel(alias, static_cast<std::size_t>(std::stoul(selected)), level)) changed = true;
    refresh();
  };
  auto all = [&](char level) {
    if (setRowMapAll(alias, level)) changed = true;
    refresh();
  };
  // These actions hold references to locals of this function, so the dialog must have ended before
  // it returns. Buttons 110, 125 and 120 set the selected option to 2, 1 and 0; 130, 135 and 140
  // do the same for the whole map.
  controls::TButton::ReDefine(110, [&] { one('2'); }, *dlg);
  controls::TButton::ReDefine(125, [&] { one('1'); }, *dlg);
  controls::TButton::ReDefine(120, [&] { one('0'); }, *dlg);
  controls::TButton::ReDefine(130, [&] { all('2'); }, *dlg);
  controls::TButton::ReDefine(135, [&] { all('1'); }, *dlg);
  controls::TButton::ReDefine(140, [&] { all('0'); }, *dlg);
  controls::TButton::ReDefine(710, [&] { browse->SelFont(); }, *dlg);
  // The plain pointer keeps the button's action from owning the dialog that contains it; dlg
  // itself keeps the dialog alive until this function ends.
  controls::TButton::ReDefine(520, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(540, [raw = dlg.get()] { showAdminHelp(*raw); }, *dlg, {}, {}, {}, true);
  (void)dlg->Activate(true);
  // Offered only after a group's map really changed. Neither the answer nor the result of the copy
  // alters the return value, which speaks of the group's own map.
  if (changed && mode == MapOwnerKind::Group &&
      frame::MsgYesNo(base::Value("Ha cambiado el mapa de accesos de un grupo de usuarios.\n\r¿ Desea reflejar estos "
                                  "cambios en el mapa de accesos de los usuarios pertenecientes a este grupo ?"),
                      base::Value(" Información")))
    (void)copyGroupToMembers(tables, code, false, false);
  return changed;
}

// ---- The listing rights -----------------------------------------------------------------------------

bool USRLISTADOS(const AdminTables& tables, std::string_view cTable, std::string_view cTitle, controls::TWindow* owner) {
  const std::string user = fieldText(tables.users, "cCodigo");
  if (isSupervisorCode(user)) {
    frame::MsgStop(base::Value("El Supervisor no es configurable"), base::Value(" Acceso denegado"));
    return false;
  }
  // An explicitly blank name gets the same table as an omitted argument.
  const std::string table = base::isBlank(cTable) ? std::string("Listados") : base::allTrim(cTable);
  const int previous = dbf::currentAreaNumber();
  if (!frame::LNETUSE(frame::CPATHSTART() + table, true, 1, "_UsrList")) {
    (void)dbf::selectArea(previous);
    return true;
  }
  const std::string alias = "_UsrList";
  // The marks change this list alone and the table is written when button 510 is pressed, so
  // cancelling discards them. The rows are read once because marking does not alter them.
  std::vector<ListingRight> rights = listingWorkingList(alias, user);
  const std::vector<ListingRow> rows = visibleListingRows(alias);
  bool saved = false;
  if (rights.empty()) {
    frame::MsgStop(base::Value("No existen listados."), base::Value(" Atención"));
  } else {
    registerPictures();
    auto dlg = controls::TDialog::Resource(kListingsDialog, owner, cTitle);
    auto title = controls::TSay::ReDefine(101, std::string(cTitle), *dlg, {}, gui::rgb(0, 0, 128));
    title->SetFont(titleFont(16));
    auto browse = controls::TWBrowse::ReDefine(100, nullptr, {"Arbol desglose de listados"}, {400}, *dlg);
    auto refresh = [&] { showTree(*browse, LS_OGETMENUTREE(rows, rights)); };
    refresh();
    // With every set, the selection is ignored. Otherwise codes are compared without regard to
    // case, so a selected "a12" marks the right "A12", and a node whose code belongs to no right
    // changes nothing. Only '2' and '0' are used here, without the '1' of the other two editors.
    auto mark = [&](char value, bool every) {
      const std::string selected = selectedCode(*browse);
      for (ListingRight& r : rights)
        if (every || (!selected.empty() && base::upper(r.code) == base::upper(selected))) r.value = value;
      refresh();
    };
    controls::TButton::ReDefine(400, [&] { mark('2', true); }, *dlg);
    controls::TButton::ReDefine(401, [&] { mark('0', true); }, *dlg);
    controls::TButton::ReDefine(402, [&] { mark('2', false); }, *dlg);
    controls::TButton::ReDefine(403, [&] { mark('0', false); }, *dlg);
    controls::TButton::ReDefine(710, [&] { browse->SelFont(); }, *dlg);
    controls::TButton::ReDefine(510, [&, raw = dlg.get()] {
      // After a refusal the marks are still in rights, so pressing the button again retries with
      // the same values.
      saved = LS_FILLACCESO(alias, user, rights);
      // A list that could not take the user keeps the dialog open: nothing was lost silently.
      if (saved) raw->End(510);
    }, *dlg);
    controls::TButton::ReDefine(520, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
    controls::TButton::ReDefine(540, [raw = dlg.get()] { showAdminHelp(*raw); }, *dlg, {}, {}, {}, true);
    (void)dlg->Activate(true);
  }
  // Reached with or without a dialog, so the table is also closed when there were no listings. The
  // area current on entry is selected only after the close.
  if (int n = dbf::areaNumberOf(alias)) (void)dbf::closeArea(n);
  (void)dbf::selectArea(previous);
  return saved;
}

// ---- The report levels -----------------------------------------------------------------------------

bool USRINFORMES(const AdminTables& tables, controls::TWindow* owner) {
  const std::string user = fieldText(tables.users, "cCodigo");
  if (isSupervisorCode(user)) {
    frame::MsgStop(base::Value("El Supervisor no es configurable"), base::Value(" Acceso denegado"));
    return false;
  }
  // reportWorkingList and TI_OGETMENUTREE are not handed the user's code, so it has to be set
  // before either is called.
  setEditedReportUser(user);
  const int previous = dbf::currentAreaNumber();
  const std::string folder = frame::CPATHINFORME();
  // Runs parallel to files: 0 is the reports, 1 the categories and 2 the subcategories. The calls
  // below pick the aliases by these positions, so both lists must keep the same order.
  std::vector<std::string> aliases = {"_UsrInf", "_UsrCat", "_UsrSub"};
  const char* files[] = {"Informes", "Categor", "SubCat"};
  bool open = true;
  // Stops at the first table that fails: if Categor cannot be opened, SubCat is not tried, and
  // closeAll finds only _UsrInf to close.
  for (std::size_t i = 0; i < 3 && open; ++i) open = frame::LNETUSE(folder + files[i], true, 1, aliases[i]);
  auto closeAll = [&] {
    for (const std::string& a : aliases)
      if (int n = dbf::areaNumberOf(a)) (void)dbf::closeArea(n);
    (void)dbf::selectArea(previous);
  };
  if (!open) {
    closeAll();
    return true;
  }
  std::vector<ReportEntry> entries = reportWorkingList(aliases[0]);
  // tree gives the plain codes that TI_SETACCESS works with, and nodes the prefixed ones for the
  // browse. Both are built anew from entries at each call, so a redraw reflects the latest marks.
  auto tree = [&] { return TI_OGETMENUTREE(aliases[0], aliases[1], aliases[2], entries); };
  auto nodes = [&] { return withLevelInCode(tree()); };
  bool saved = false;
  if (nodes().empty()) {
    frame::MsgStop(base::Value("No existen categorías."), base::Value(" Atención"));
  } else {
    registerPictures();
    auto dlg = controls::TDialog::Resource(kReportsDialog, owner);
    auto title = controls::TSay::ReDefine(101, std::string("Listados e informes"), *dlg, {}, gui::rgb(0, 0, 128));
    title->SetFont(titleFont(16));
    auto browse = controls::TWBrowse::ReDefine(100, nullptr, {"Arbol desglose de listados e informes"}, {400}, *dlg);
    auto refresh = [&] { showTree(*browse, nodes()); };
    refresh();
    auto mark = [&](ReportMarkKind kind, char level) {
      const std::string selected = selectedCode(*browse);
      // A usable code has the level digit and at least one more character; this also covers an
      // empty selection.
      if (selected.size() < 2) return;
      AccessNode node;
      // Undoes withLevelInCode: "3R01" gives level 3 and code "R01".
      node.level = selected[0] - '0';
      node.code = selected.substr(1);
      (void)TI_SETACCESS(entries, tree(), node, kind, level);
      refresh();
    };
    // Three buttons for each scope, in the order 2, 1, 0: button 404, for example, sets level 1
    // for the selected group.
    const std::pair<int, std::pair<ReportMarkKind, char>> buttons[] = {
        {400, {ReportMarkKind::Every, '2'}},  {401, {ReportMarkKind::Every, '1'}},  {402, {ReportMarkKind::Every, '0'}},
        {403, {ReportMarkKind::Group, '2'}},  {404, {ReportMarkKind::Group, '1'}},  {405, {ReportMarkKind::Group, '0'}},
        {406, {ReportMarkKind::Report, '2'}}, {407, {ReportMarkKind::Report, '1'}}, {408, {ReportMarkKind::Report, '0'}}};
    // The pair is copied so that each button keeps its own scope and level; mark is shared by
    // reference and outlives the dialog's run.
    for (const auto& [id, what] : buttons) controls::TButton::ReDefine(id, [&mark, what] { mark(what.first, what.second); }, *dlg);
    controls::TButton::ReDefine(710, [&] { browse->SelFont(); }, *dlg);
    controls::TButton::ReDefine(510, [&, raw = dlg.get()] {
      std::vector<ReportRight> levels;
      // Every entry is passed on, changed or not, so the writing receives the user's complete set
      // of levels.
      for (const ReportEntry& e : entries) levels.push_back({e.code, e.level});
      saved = TI_FILLACCESO(aliases[0], user, levels);
      // A list that could not take the user keeps the dialog open: nothing was lost silently.
      if (saved) raw->End(510);
    }, *dlg);
    controls::TButton::ReDefine(520, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
    controls::TButton::ReDefine(540, [raw = dlg.get()] { showAdminHelp(*raw); }, *dlg, {}, {}, {}, true);
    (void)dlg->Activate(true);
  }
  // Must come after the dialog has ended, since each redraw and mark reads the three tables
  // through tree.
  closeAll();
  return saved;
}

}  // namespace users
