// The listings tree and the charts tree (contract in listings_tree.h).
#include "reports/trees/listings_tree.h"

#include <memory>

#include "base/registry.h"
#include "base/text.h"
#include "controls/browse/tqztreeview.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"
#include "dictionary/categories.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/views.h"
#include "gui/bitmap.h"
#include "reports/definitions/common.h"
#include "reports/definitions/restore.h"
#include "reports/definitions/tinforme.h"
#include "reports/trees/tree_pictures.h"
#include "users/menu_bar.h"

namespace reports {

namespace {

// Only a logical false refuses. An answer of any other type admits the item, so a hook that has no
// opinion hides nothing from the tree.
bool isAdmitted(const char* hook, const std::string& code) {
  base::Value arg(code);
  const base::Value answer = frame::callHook(hook, base::Args(&arg, 1));
  return !answer.isLogical() || answer.logical();
}

// Passes a text through the routine registered under the same name; without one, or when its
// answer is not text, the original text is shown.
std::string TRADUCE(const std::string& text) {
  if (!base::isFunction("TRADUCE")) return text;
  base::Value arg(text);
  const base::Value v = base::callFunction("TRADUCE", base::Args(&arg, 1));
  return v.isText() ? v.text() : text;
}

// A field the table lacks, or one that is not text, reads as empty, so callers need no separate
// check for older structures.
std::string trimmedField(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isText() ? base::allTrim(v.text()) : std::string();
}

// The pictures are registered before the lookup. A name not found still gives a blank 16 by 13
// bitmap, so the image list keeps all its places and fillTree's indexes stay right.
gui::Bitmap treePicture(const char* name) {
  registerReportTreePictures();
  auto bitmap = gui::findResourceBitmap(name);
  if (!bitmap) return gui::Bitmap(16, 13, 0xFFFFFF);
  return bitmap->withColorKey(0xFFFFFF);
}

// The second trees' buttons: 410 runs, 411 leaves; the report tree's other buttons are bound here and
// hidden when the dialog opens.
std::vector<std::shared_ptr<controls::TButton>> reportTreeButtons(controls::TDialog& dlg) {
  std::vector<std::shared_ptr<controls::TButton>> buttons;
  for (int id : {412, 413, 414, 415, 416, 418, 400}) buttons.push_back(controls::TButton::ReDefine(id, {}, dlg));
  return buttons;
}
void hideAll(const std::vector<std::shared_ptr<controls::TButton>>& buttons) {
  for (const auto& b : buttons) b->Hide();
}

// Picture indexes follow the order given to SetImageList: a leaf uses 2 in both states, a branch
// uses 0 and turns to 1 when selected.
template <typename Node>
void fillTree(controls::TQZTreeView& tree, const std::vector<Node>& nodes, auto isLeaf) {
  std::vector<std::shared_ptr<controls::TTVItemQZ>> items(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    const int image = isLeaf(n) ? 2 : 0;
    const int selected = isLeaf(n) ? 2 : 1;
    // A parent must stand before its children in nodes, since only items already made can be
    // looked up; a node with nParent -1, or one pointing at itself or further on, goes to the
    // root.
    auto parent = n.nParent >= 0 && static_cast<std::size_t>(n.nParent) < i ? items[static_cast<std::size_t>(n.nParent)]
                                                                            : nullptr;
    items[i] = parent ? parent->Add(n.cText, image, image, selected) : tree.Add(n.cText, image, image, selected);
    // The item carries its position in nodes, which is how selectedNode finds the node again. The
    // vector must therefore keep its order for as long as the tree shows it.
    items[i]->Cargo = base::Value(static_cast<double>(i));
  }
  tree.Expand();
}

// Answers the position stored by fillTree, or -1 when nothing is selected; callers still check it
// against the size of their nodes.
int selectedNode(const controls::TQZTreeView& tree) {
  auto item = tree.GetSelected();
  return item && item->Cargo.isNumber() ? static_cast<int>(item->Cargo.number()) : -1;
}

}  // namespace

// ---- Building -------------------------------------------------------------------------------------

std::vector<ListingNode> buildListingsTree(std::string_view cAlias) {
  std::vector<ListingNode> nodes;
  AreaKeeper keep(cAlias);
  dbf::WorkArea* area = dbf::currentArea();
  if (!keep.isOpen()) return nodes;
  (void)area->setOrderNumber(1);
  if (!area->goTop() || area->eof()) {
    frame::MsgStop(base::Value(kNoListingsText), base::Value("Atención"));
    return nodes;
  }
  // Looked up once; without the field the expression check is skipped for every row.
  const bool hasVisible = area->fieldPos("VISIBLE") > 0;
  std::string category, subcategory;  // current ones, upper case
  int categoryNode = -1, subcategoryNode = -1;
  bool categoryAdmitted = false;
  for (; !area->eof(); (void)area->skip()) {
    if (hasVisible) {
      const std::string visible = trimmedField(*area, "VISIBLE");
      if (!visible.empty()) {
        const base::Value shown = expr::evaluate(visible);
        // Stricter than the hooks: anything but a logical true hides the row. The check comes
        // before the category is looked at, so a category whose rows are all hidden gets no node.
        if (!shown.isLogical() || !shown.logical()) continue;
      }
    }
    const std::string nivel1 = trimmedField(*area, "NIVEL1");
    const std::string nivel2 = trimmedField(*area, "NIVEL2");
    const std::string code = trimmedField(*area, "CODIGO");
    // The comparison ignores case. The second test lets the first row in even when its NIVEL1 is
    // blank and so equals the initial category; it also asks the hook again on each row of a
    // refused category.
    if (base::upper(nivel1) != category || categoryNode < 0) {
      category = base::upper(nivel1);
      // Cleared with the category, so that a subcategory of the same name under the next category
      // gets its own node instead of hanging from the former one.
      subcategory.clear();
      subcategoryNode = -1;
      // A category the application does not admit takes its listings with it: they never hang
      // under the category shown before it.
      categoryAdmitted = isAdmitted("TENGOACCESOACATEGORIALISTADO", nivel1);
      if (categoryAdmitted) {
        categoryNode = static_cast<int>(nodes.size());
        nodes.push_back({TRADUCE(nivel1), {}, 1, -1});
      } else {
        // Still negative, so no listing can take it as a parent position.
        categoryNode = -2;
      }
    }
    if (!categoryAdmitted) continue;
    if (base::upper(nivel2) != subcategory) {
      subcategory = base::upper(nivel2);
      // Reset before the hook is asked: a refused subcategory stays at -1 while its name is
      // remembered, so its later rows are dropped without asking again.
      subcategoryNode = -1;
      if (!nivel2.empty() && isAdmitted("TENGOACCESOASUBCATEGORIALISTADO", nivel2)) {
        subcategoryNode = static_cast<int>(nodes.size());
        nodes.push_back({TRADUCE(nivel2), {}, 2, categoryNode});
      }
    }
    if (!nivel2.empty() && subcategoryNode < 0) continue;  // its subcategory is not admitted
    if (!isAdmitted("TENGOACCESOALISTADO", code)) continue;
    // A listing with a blank NIVEL2 hangs directly from its category, the others from their
    // subcategory.
    nodes.push_back({TRADUCE(trimmedField(*area, "TITULO")), code, 3, subcategoryNode >= 0 ? subcategoryNode : categoryNode});
  }
  return nodes;
}

// ---- Running -------------------------------------------------------------------------------------

bool LHAYLISTADOSENPANTALLA() {
  const base::Value v = frame::callHook("LHAYLISTADOSENPANTALLA");
  return v.isLogical() && v.logical();
}

void M(std::string_view cText, std::string_view cTitle) {
  frame::MsgInfo(base::Value(std::string(cText)), cTitle.empty() ? base::Value() : base::Value(std::string(cTitle)));
}

// The result tells the tree whether to close, not whether the listing ran: a code not found, a
// refusal and an empty FUNCION all answer true. False is kept for a listing still on screen, a
// blank code or a table that is not open.
bool EXECLISTADO(std::string_view cAlias, std::string_view cCode, bool lModeless, bool lCheckWindows) {
  if (lModeless && lCheckWindows && LHAYLISTADOSENPANTALLA()) {
    frame::MsgAlert(base::Value(kCloseListingText), base::Value("Atención"));
    return false;
  }
  const std::string code = base::allTrim(cCode);
  if (code.empty()) return false;
  // Filled inside the block below and used after it, so that the listing's function runs once the
  // area keeper has ended and not while the table is still positioned for the search.
  std::string function;
  bool found = false, allowed = false;
  {
    AreaKeeper keep(cAlias);
    dbf::WorkArea* area = dbf::currentArea();
    if (!keep.isOpen()) return false;
    (void)area->setOrderName("CODIGO");
    found = area->seek(base::Value(code), false);
    if (found) {
      // Access here must be granted: allowed stays false when the routine is not registered or
      // answers anything but a logical true, the opposite of isAdmitted.
      if (base::isFunction("CACCESOLISTADO")) {
        base::Value args[] = {base::Value(area->alias()), base::Value(code), base::Value(false), base::Value(false)};
        const base::Value answer = base::callFunction("CACCESOLISTADO", base::Args(args, 4));
        allowed = answer.isLogical() && answer.logical();
      }
      if (area->fieldPos("FUNCION") > 0) function = trimmedField(*area, "FUNCION");
    }
  }
  if (!found) return true;
  if (!allowed) {
    frame::MsgStop(base::Value(kNoListingAccessText), base::Value(" Atención"));
  } else if (function.empty()) {
    frame::MsgInfo(base::Value("Empty"));
  } else {
    // The listing's own function: what the user chose the listing to run.
    (void)expr::evaluate(function, expr::defaultHost(), expr::Trust::Action);
  }
  return true;
}

ListingKeyKind listingKeyAction(int nKey) {
  if (nKey == 0x0D) return ListingKeyKind::Run;
  // Keeps the cast to char within one byte; special keys outside 1 to 255 do nothing. For example,
  // 106 is "j", becomes "J" and runs.
  if (nKey <= 0 || nKey > 255) return ListingKeyKind::None;
  switch (base::upperChar(static_cast<char>(nKey))) {
    case 'J': return ListingKeyKind::Run;
    case 'S': return ListingKeyKind::Close;
    default: return ListingKeyKind::None;
  }
}

// ---- The listings tree ---------------------------------------------------------------------------

namespace {

// What an open listings tree holds until its dialog closes: the view of its table, its nodes and
// the menu option it ticked. A modeless tree outlives the call that opened it.
struct ListingsTreeState {
  std::string alias;
  // 0 means that no view was opened.
  int view = 0;
  std::string menuName;
  std::vector<ListingNode> nodes;
  // Set by the first closing, so that the later ones do nothing.
  bool closed = false;
};

// The modeless tree on screen; the next one (or a reset) lets the former go.
std::shared_ptr<controls::TDialog>& modelessListingsTree() {
  // Holds the only lasting reference from this code to a modeless dialog; moving from it empties
  // the slot while the caller keeps the dialog alive to end it.
  static std::shared_ptr<controls::TDialog> dialog;
  return dialog;
}

// Closing, whichever way the dialog ends: the option unticked, the tree dialog forgotten, the view
// put back. Once.
void closeListingsTree(ListingsTreeState& state) {
  // A modal tree gets here twice, from bValid and again after Activate returns; without the guard
  // the view would be restored a second time.
  if (state.closed) return;
  state.closed = true;
  (void)users::SETMNUOPEN(state.menuName, false);
  (void)TI_LGRAFICOFROMDICT(true);
  (void)frame::RESTOREVIEW(state.view);
}

}  // namespace

bool ARBOLDELISTADOS(bool lModeless, std::string_view cTable, std::string_view cMenuName, std::string_view cTitle,
                     bool /*lEndObjects*/, bool lCheckWindows) {
  if (dictionary::menuOptionLevel(cMenuName) == "0") {
    frame::MsgStop(base::Value(kNoMenuAccessText), base::Value(kDeniedTitle));
    return true;
  }
  // One modeless tree at a time: the one still open closes first.
  if (std::shared_ptr<controls::TDialog> former = std::move(modelessListingsTree()))
    if (!former->isEnded()) (void)former->End(gui::IDCANCEL);
  // Shared with the dialog's callbacks, because in the modeless case they still need it after this
  // function has returned.
  auto state = std::make_shared<ListingsTreeState>();
  state->menuName = std::string(cMenuName);
  frame::VIEWBEGIN();
  // The alias is handed over by address, so it must live in the shared state and not in a local;
  // the code below reads it once the view is open.
  frame::VIEWADD(cTable, &state->alias, {std::string(cTable)}, {}, false, false, frame::CPATHSTART());
  state->view = frame::NOPENVIEW();
  // Leaves before the menu option is ticked, so there is nothing to undo.
  if (state->view == 0) return true;
  if (dbf::WorkArea* area = dbf::areaOf(state->alias)) (void)area->setOrderNumber(1);

  // The menu option stays ticked while its tree is open.
  (void)users::SETMNUOPEN(cMenuName, true);
  auto dlg = controls::TDialog::Resource("20147", nullptr, cTitle);
  // The callbacks take plain pointers to the dialog and the tree: a shared pointer to the dialog,
  // stored in its own callbacks, would keep it alive for ever.
  controls::TDialog* d = dlg.get();
  dlg->nHelpId(listingsTreeHelpId(cTable));
  auto tree = controls::TQZTreeView::ReDefine(100, *dlg);
  controls::TQZTreeView* t = tree.get();
  tree->SetImageList({treePicture("TRI_CERRADO"), treePicture("TRI_ABIERTO"), treePicture("TRI_INFORME")});
  // Kept by bInit's capture, since the buttons are hidden only when the dialog opens.
  auto others = std::make_shared<std::vector<std::shared_ptr<controls::TButton>>>(reportTreeButtons(*dlg));
  auto run = [state, t, lModeless, lCheckWindows]() {
    const int at = selectedNode(*t);
    // A category or subcategory has no code, so choosing one only refreshes the tree and the
    // dialog stays open.
    if (at < 0 || at >= static_cast<int>(state->nodes.size()) ||
        state->nodes[static_cast<std::size_t>(at)].cCode.empty()) {
      t->Refresh();
      return false;
    }
    return EXECLISTADO(state->alias, state->nodes[static_cast<std::size_t>(at)].cCode, lModeless, lCheckWindows);
  };
  controls::TButton::ReDefine(410, [run, d] {
    // The listing is run first, with the tree's view still open, as EXECLISTADO looks it up
    // through the state's alias; ending the dialog puts that view back.
    if (run()) d->End(gui::IDOK);
  }, *dlg, {}, {}, "E(J)ecutar");
  controls::TButton::ReDefine(411, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, "(S)alir", true);
  tree->bLDblClick = [run, d](int, int, unsigned) {
    if (run()) d->End(gui::IDOK);
  };
  tree->bKeyChar = [run, d](int nKey) {
    switch (listingKeyAction(nKey)) {
      case ListingKeyKind::Run: (void)run(); return true;
      case ListingKeyKind::Close: d->End(gui::IDCANCEL); return true;
      default: return false;
    }
  };
  dlg->bInit = [state, t, others, d] {
    // Built only now and kept in the state, because run later turns the selected item's position
    // into a code through this same vector.
    state->nodes = buildListingsTree(state->alias);
    fillTree(*t, state->nodes, [](const ListingNode& n) { return n.nLevel == 3; });
    hideAll(*others);
    (void)TI_LGRAFICOFROMDICT(false, d);
  };
  // The dialog may end: the tree lets go of what it holds.
  dlg->bValid = [state] {
    closeListingsTree(*state);
    return true;
  };
  if (lModeless) {
    dlg->Activate(true, true);
    // Without this reference the dialog would lose its last owner here when the local pointer
    // goes.
    modelessListingsTree() = dlg;
    return true;
  }
  dlg->Activate(true);
  closeListingsTree(*state);
  return true;
}

// The slot is emptied before End is called, so whatever runs during the closing finds no modeless
// tree recorded.
void forgetModelessListingsTree() {
  if (std::shared_ptr<controls::TDialog> tree = std::move(modelessListingsTree()))
    if (!tree->isEnded()) (void)tree->End(gui::IDCANCEL);
}

int listingsTreeHelpId(std::string_view cTable) {
  // Spaces and case do not matter: " listados " gets the topic of the main table.
  return base::upper(base::allTrim(cTable)) == "LISTADOS" ? kListingsHelpId : kOtherListingsHelpId;
}

// ---- The charts tree -----------------------------------------------------------------------------

bool ArbolGraficos(int /*nMenuPosition*/) {
  using dictionary::SetTable;
  using dictionary::TDictQZ;
  if (dbf::areaOf(TDictQZ::alias(SetTable::Graficos)) == nullptr) return false;
  auto dlg = controls::TDialog::Resource("20147", nullptr, "Gráficos");
  controls::TDialog* d = dlg.get();
  auto tree = controls::TQZTreeView::ReDefine(100, *dlg);
  tree->SetImageList({treePicture("TRI_CERRADO"), treePicture("TRI_ABIERTO"), treePicture("TRI_INFORME")});
  const auto others = reportTreeButtons(*dlg);
  std::vector<dictionary::ChartTreeNode> nodes;
  // Captures the locals by reference, which holds only because this tree is modal: Activate
  // returns after the dialog has ended, while they are still alive.
  auto run = [&]() {
    const int at = selectedNode(*tree);
    // Only chart nodes run; any other node leaves the dialog open.
    if (at < 0 || at >= static_cast<int>(nodes.size()) || !nodes[static_cast<std::size_t>(at)].lChart) {
      tree->Refresh();
      return false;
    }
    const std::string code = nodes[static_cast<std::size_t>(at)].cKey;
    // The chart's function (the application's) draws it; a program that lacks the function says so
    // instead of failing on an unknown name.
    std::string function;
    {
      AreaKeeper keep(TDictQZ::alias(SetTable::Graficos));
      dbf::WorkArea* area = dbf::currentArea();
      // The key is sought in upper case through order 1; if the order or the row is not found,
      // function stays empty.
      if (keep.isOpen() && area->setOrderNumber(1) && area->seek(base::Value(base::upper(code)), false))
        function = base::allTrim(fieldValue("FUNCION").textOr({}));
    }
    // Cuts the call down to its name: "VENTAS(1, 2)" gives "VENTAS", and a text without a
    // parenthesis is taken whole.
    std::string name = function.substr(0, function.find('('));
    name = base::upper(base::allTrim(name));
    // An empty name is not stopped here; DoGrafico gets the code and its answer decides.
    if (!name.empty() && !base::isFunction(name)) {
      frame::MsgInfo(base::Value(kNoChartFunctionText), base::Value("Atención"));
      tree->SetFocus();
      return false;
    }
    // False keeps the tree open with the focus back on it, so that another chart can be chosen.
    const bool ran = DoGrafico(code);
    if (!ran) tree->SetFocus();
    return ran;
  };
  controls::TButton::ReDefine(410, [&, d] {
    if (run()) d->End(gui::IDOK);
  }, *dlg, {}, {}, "E(J)ecutar Gráfico");
  controls::TButton::ReDefine(411, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, "(S)alir", true);
  tree->bLDblClick = [&, d](int, int, unsigned) {
    if (run()) d->End(gui::IDOK);
  };
  tree->bKeyChar = [&, d](int nKey) {
    switch (secondTreeKeyAction(nKey)) {
      case SecondTreeActionKind::Run:
        if (run()) d->End(gui::IDOK);
        return true;
      case SecondTreeActionKind::Close: d->End(gui::IDCANCEL); return true;
      default: return false;
    }
  };
  dlg->bInit = [&, d] {
    // Assigned before fillTree, whose items store positions in this vector.
    nodes = dictionary::buildChartTree();
    fillTree(*tree, nodes, [](const dictionary::ChartTreeNode& n) { return n.lChart; });
    hideAll(others);
    (void)TI_LGRAFICOFROMDICT(false, d);
  };
  dlg->Activate(true);
  (void)TI_LGRAFICOFROMDICT(true);
  return true;
}

}  // namespace reports
