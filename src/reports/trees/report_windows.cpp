// The report tree and list windows of TInforme, and the entries that open them.
//
// Sections: helpers; the report tree (ActivateArbol, TreeAction); the list window (Activate); the
// entries (INFORMES, INFDIRECTO, INFGRAFICOS).
#include "reports/trees/report_windows.h"

#include <algorithm>

#include "base/text.h"
#include "controls/bars/bar_keys.h"
#include "controls/browse/tqztreeview.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls/menus/menu_look.h"
#include "dbf/workarea.h"
#include "dictionary/categories.h"
#include "dictionary/reindex.h"
#include "dictionary/tbrwdataqz.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "gui/bitmap.h"
#include "gui/tree_view.h"
#include "os/path.h"
#include "reports/definitions/category_dialogs.h"
#include "reports/definitions/common.h"
#include "reports/definitions/pickers.h"
#include "reports/definitions/report_definitions.h"
#include "reports/definitions/restore.h"
#include "reports/definitions/tinforme.h"
#include "reports/definitions/wait_box.h"
#include "reports/designer/designer_columns_dialog.h"
#include "reports/print/direct_listing.h"
#include "reports/print/header_model_dialogs.h"
#include "reports/print/report_print.h"
#include "reports/run/report_run.h"
#include "reports/trees/listings_tree.h"
#include "reports/trees/tree_pictures.h"

namespace reports {

// =============================================================================================
// Helpers
// =============================================================================================

namespace {

using dictionary::SetTable;
using dictionary::TDictQZ;


// A picture of the tree's image list: 16 x 13, white transparent; an empty one when the program has
// no such bitmap.
gui::Bitmap treePicture(const char* name) {
  // Registering on every call is harmless, because names that already have a bitmap are skipped.
  // It has to come before the lookup, or the first tree opened would find none of the drawn
  // pictures.
  registerReportTreePictures();
  auto bitmap = gui::findResourceBitmap(name);
  // The blank has the size of the real pictures and still takes a place in the image list, so the
  // positions of the pictures after it do not shift.
  if (!bitmap) return gui::Bitmap(16, 13, 0xFFFFFF);
  return bitmap->withColorKey(0xFFFFFF);
}

}  // namespace

// Finds the report's row to learn the user's level and the kind of report, then refuses or runs
// it. Once lRunning is set, every way out passes through EndPreviewReport, which gives the window
// back. The result says whether something was printed, not whether the user was allowed to run it.
bool TInforme::RunGenInforme(const std::string& cCode) {
  // The user's level on the report and whether it is a direct listing, from its row.
  char level = '0';
  bool direct = false;
  if (dbf::WorkArea* a = dbf::areaOf(alias(SetTable::Informes))) {
    // The list window browses this same work area, so the search must put the record pointer back
    // or the user's selected row would move.
    const std::uint32_t keep = a->recNo();
    // Both sides are trimmed and put in upper case, so "ab1 " finds a row holding "AB1".
    const std::string code = base::upper(base::allTrim(cCode));
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1))
      if (!a->deleted() && base::upper(base::allTrim(a->fieldGet(a->fieldPos("INFORME")).textOr({}))) == code) {
        // reportLevel receives only the alias, so it has to be called while the area still stands
        // on the matching row, before the goTo below.
        level = reportLevel(alias(SetTable::Informes));
        direct = a->fieldGet(a->fieldPos("DIRECTO")).logicalOr(false);
        break;
      }
    (void)a->goTo(keep);
  }
  // A code that matched no live row also ends here, since level keeps its starting '0'.
  if (level == '0') {
    frame::MsgStop(base::Value(kRunDeniedText), base::Value("Acceso denegado."));
    return false;
  }
  // One run at a time: the tree and the list keep their handlers while a report runs, so a second
  // request is turned away before any window is disabled.
  if (lRunning) {
    frame::MsgStop(base::Value("¡ Hay un informe en ejecución, por favor, espere a que finalize.!"),
                   base::Value("Atención."));
    return false;
  }
  lRunning = true;
  // The preview hides the window the report was run from while it is open: the tree, else the list.
  controls::TWindow* from = lTree ? oMainTree.get() : nullptr;
  // With lTree false, or with no tree dialog, the list's window is taken; from stays null when
  // neither is there, and the run then has no window to hide.
  if (!from && oBrw) from = oBrw->oWnd.get();
  if (from) from->Disable();
  // A direct listing is printed by its own engine from the lines its initial function makes.
  const bool printed = direct ? RunDirectInforme(cCode)
                              : RunAndPrintInforme(cCode, dictionary::dictionaryClassData().cTempPath, from);
  // The preview is modal here: the printing has ended, whether or not anything was printed.
  EndPreviewReport();
  return printed;
}

// Undoes what RunGenInforme did to the calling window. It works out the window again by the same
// rule, tree first and then list, so lTree and oMainTree must not change between the two calls.
void TInforme::EndPreviewReport() {
  controls::TWindow* from = lTree ? oMainTree.get() : nullptr;
  if (!from && oBrw) from = oBrw->oWnd.get();
  if (from) {
    // The order matters: a window that is hidden or disabled cannot take the focus, so SetFocus
    // comes last.
    from->Show();
    from->Enable();
    from->SetFocus();
  }
  lRunning = false;
  // A run may leave the process in another directory; the remembered one is restored when there is
  // one.
  if (!cCurDir.empty()) (void)os::setCurrentDirectory(cCurDir);
}

namespace {

// Add, modify and delete on a category or subcategory node edit the categories: the node's row is
// made current first.
bool categoryAction(TreeActionKind action, const TreeNode& node) {
  using dictionary::ModelActionKind;
  // Whatever is neither Add nor Modify becomes Delete here, so the action must have been checked
  // against the node's level first. TreeAction does that with treeActionApplies.
  const ModelActionKind nAction = action == TreeActionKind::Add      ? ModelActionKind::Add
                                  : action == TreeActionKind::Modify ? ModelActionKind::Modify
                                                                     : ModelActionKind::Delete;
  if (node.nLevel == 1) {
    // Modify and Delete work on the current row, so a key that is no longer found stops the
    // action. Add needs no row.
    if (nAction != ModelActionKind::Add && !dictionary::seekCategory(node.cKey)) return false;
    return MngCategorias(nAction);
  }
  // The key of a subcategory node is the five characters of its category followed by its own code:
  // "00012003" gives category "00012" and code "003". A key of five characters or fewer gives an
  // empty code.
  const std::string category = node.cKey.substr(0, 5);
  const std::string code = node.cKey.size() > 5 ? node.cKey.substr(5) : std::string();
  if (nAction != ModelActionKind::Add && !dictionary::seekSubcategory(category, code)) return false;
  return MngSubCat(nAction);
}

// Positions in the image list that ActivateArbol hands to the tree; the order of the pictures
// there must stay closed, open, report.
enum TreeImage { kClosedImage = 0, kOpenImage = 1, kReportImage = 2 };

// The nodes as items of the tree: each item's cargo is its node's position in the list.
void fillTree(controls::TQZTreeView& tree, const std::vector<TreeNode>& nodes) {
  // Items are kept by node position so that a child can find its parent's item. This needs parents
  // to come before their children in the list.
  std::vector<std::shared_ptr<controls::TTVItemQZ>> items(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TreeNode& n = nodes[i];
    const int image = n.nLevel == 3 ? kReportImage : kClosedImage;
    const int selected = n.nLevel == 3 ? kReportImage : kOpenImage;
    // A parent position that is negative, or not before the node itself, puts the node at the
    // root. With parents -1, 0 and 1, node 0 is a root, node 1 hangs from it and node 2 from node
    // 1.
    std::shared_ptr<controls::TTVItemQZ> parent =
        n.nParent >= 0 && static_cast<std::size_t>(n.nParent) < i ? items[static_cast<std::size_t>(n.nParent)] : nullptr;
    items[i] = parent ? parent->Add(n.cText, image, image, selected) : tree.Add(n.cText, image, image, selected);
    // The position is only meaningful for the list the tree was filled from, so the list and the
    // items must be replaced together, as build does in ActivateArbol.
    items[i]->Cargo = base::Value(static_cast<double>(i));
  }
}

// Gives -1 when nothing is selected or the item carries no number; TreeAction refuses that value
// in its range check.
int selectedNode(const controls::TQZTreeView& tree) {
  auto item = tree.GetSelected();
  return item && item->Cargo.isNumber() ? static_cast<int>(item->Cargo.number()) : -1;
}

}  // namespace

// =============================================================================================
// The report tree
// =============================================================================================

bool TInforme::AddFromNode(TreeAddKind kind, const TreeNode& node) {
  switch (kind) {
    case TreeAddKind::Report: return MngInformes(false);
    case TreeAddKind::Subcategory:
      // The first five characters are the category in both kinds of key, so the new subcategory
      // gets the right category whether the menu was opened on a category or on one of its
      // subcategories.
      return MngSubCat(dictionary::ModelActionKind::Add,
                       node.cKey.substr(0, std::min<std::size_t>(node.cKey.size(), 5)));
    case TreeAddKind::Category: return MngCategorias(dictionary::ModelActionKind::Add);
    default: return false;
  }
}

// The result tells the caller whether the tree must be built again, not whether the action
// succeeded. Headers and Restore concern no node in particular, so they are settled before the
// selection is checked.
bool TInforme::TreeAction(TreeActionKind action, const std::vector<TreeNode>& aNodes, int nSelected,
                          char cMenuLevel) {
  switch (action) {
    case TreeActionKind::None:
    case TreeActionKind::Close: return false;
    case TreeActionKind::Headers:
      if (cMenuLevel == '2') (void)CabInformes();
      return false;
    case TreeActionKind::Restore: {
      if (!restoreAllowed()) return false;
      // The tree lets its set go, so that the restore may have Informes alone; it takes it back after.
      const std::string folder = dictionary::dictionaryClassData().cPath;
      // The view is given back before RESTOREINF runs, and nEntorno is zeroed so that the number
      // of a view already restored is not used again.
      if (nEntorno != 0) (void)frame::RESTOREVIEW(nEntorno);
      nEntorno = 0;
      (void)RESTOREINF(folder);
      (void)TDictQZ::Activate("I");
      // True whatever the restore answered: the tables were closed and opened again, so the tree
      // has to be read afresh.
      return true;
    }
    default: break;
  }
  if (nSelected < 0 || nSelected >= static_cast<int>(aNodes.size())) return false;
  const TreeNode& node = aNodes[static_cast<std::size_t>(nSelected)];
  if (!treeActionApplies(action, node.nLevel)) return false;
  // Running is the one node action open to a user without level '2'. The check is repeated here
  // because keys and double clicks reach this method without passing through a button's enabled
  // state.
  const bool editing = action != TreeActionKind::Run;
  if (editing && cMenuLevel != '2') return false;
  // Levels other than 3 are category or subcategory nodes; from here on the node is a report and
  // cKey is its code.
  if (node.nLevel != 3) return categoryAction(action, node);
  switch (action) {
    // Editing columns or running a report adds and removes no node, so both answer false and spare
    // a rebuild. The remaining actions let DoInforme decide.
    case TreeActionKind::Columns: (void)Columnas(node.cKey); return false;
    case TreeActionKind::Run: (void)RunGenInforme(node.cKey); return false;
    default: return DoInforme(action, aNodes, nSelected, cMenuLevel);
  }
}

bool TInforme::ActivateArbol(int nMenuItem) {
  nMnuOption = nMenuItem;
  // Debug mode gives full rights; otherwise the first character of the menu option's level counts,
  // and '2' is the level that allows editing.
  const char level = dictionary::dictionaryClassData().lDebug ? '2' : dictionary::menuOptionLevel("Informes")[0];
  if (!OpenSet()) return false;
  // While this is true, RunGenInforme and EndPreviewReport take the tree dialog as the calling
  // window. It is cleared again once the dialog has closed.
  lTree = true;

  auto dlg = controls::TDialog::Resource("20147", nullptr, "Informes");
  // The handlers end the dialog through this plain pointer, so they do not become further owners
  // of it.
  controls::TDialog* d = dlg.get();
  auto tree = controls::TQZTreeView::ReDefine(kTreeControl, *dlg);
  tree->SetImageList({treePicture("TRI_CERRADO"), treePicture("TRI_ABIERTO"), treePicture("TRI_INFORME")});
  oMainTree = dlg;

  // The lambdas below refer to this list and to the other locals, so the dialog has to be closed
  // before this method returns; the clean-up after Activate relies on the same order.
  std::vector<TreeNode> nodes;
  auto build = [&] {
    tree->DeleteAll();
    TI_OPENDLGWAIT(kBuildingTreeText);
    // The list is replaced right after the old items are deleted, so each new item's cargo matches
    // its node again.
    nodes = buildReportTree(alias(SetTable::Informes), alias(SetTable::Categor), alias(SetTable::SubCat));
    fillTree(*tree, nodes);
    TI_CLOSEDLGWAIT();
  };
  // Add on a category or subcategory node asks what to add in a pop-up below the node; its choice
  // rebuilds the tree when something was added.
  std::shared_ptr<controls::TMenu> addMenu;
  auto showAddMenu = [&](const TreeNode& node) {
    controls::MENUBEGIN(true);
    const auto items = treeAddMenuItems(node.nLevel);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto& [prompt, kind] = items[i];
      controls::MenuItemDef def;
      def.cPrompt = prompt;
      def.lActive = i > 0;  // the first item is the pop-up's title
      // The node and the kind are captured by value: build replaces the list the node came from,
      // and the loop's items are gone by the time the user chooses. An entry of kind None gets no
      // action.
      if (kind != TreeAddKind::None)
        def.bAction = [&, node, kind = kind](controls::TMenuItem&) {
          if (AddFromNode(kind, node)) build();
          tree->SetFocus();
        };
      controls::MENUADDITEM(def);
    }
    // Without a selected item or a tree widget the rectangle keeps its initial value, and the menu
    // is placed by that.
    gui::Rect at;
    if (auto item = tree->GetSelected(); item && tree->treeWidget()) at = tree->treeWidget()->itemRect(item->hItem);
    addMenu = controls::SHOWCONTEXTMENU(controls::MENUEND(), at.bottom, at.left, tree.get());
  };
  // Buttons, keys and the double click all end here, so permission checks, rebuilding and focus
  // are handled once for all of them.
  auto act = [&, d](TreeActionKind action) {
    if (action == TreeActionKind::Close) {
      d->End(gui::IDCANCEL);
      return;
    }
    // Only categories and subcategories get the pop-up. Returning here is right because nothing
    // has been added yet; the menu's own action rebuilds the tree. On a report node Add goes on to
    // TreeAction.
    if (action == TreeActionKind::Add && level == '2') {
      const int at = selectedNode(*tree);
      if (at >= 0 && at < static_cast<int>(nodes.size()) && nodes[static_cast<std::size_t>(at)].nLevel != 3) {
        showAddMenu(nodes[static_cast<std::size_t>(at)]);
        return;
      }
    }
    // TreeAction stands first so that it is always carried out and an lReload set during it is
    // seen in the same test. The flag is cleared before building, so one request causes one
    // rebuild.
    if (TreeAction(action, nodes, selectedNode(*tree), level) || lReload) {
      lReload = false;
      build();
    }
    tree->SetFocus();
  };
  const bool full = level == '2';
  std::vector<std::shared_ptr<controls::TControl>> buttons;  // in the order of their hot letters
  auto button = [&](int id, TreeActionKind action, bool enabled) {
    buttons.push_back(
        controls::TButton::ReDefine(id, [act, action] { act(action); }, *dlg, [enabled] { return enabled; }));
  };
  button(kTreeAdd, TreeActionKind::Add, full);
  button(kTreeModify, TreeActionKind::Modify, full);
  button(kTreeDelete, TreeActionKind::Delete, full);
  button(kTreeColumns, TreeActionKind::Columns, full);
  button(kTreeRun, TreeActionKind::Run, true);
  button(kTreeDuplicate, TreeActionKind::Duplicate, full);
  button(kTreeHeaders, TreeActionKind::Headers, full);
  // Restore depends on the user code and not on the menu level; TreeAction asks restoreAllowed
  // again before touching anything.
  button(kTreeRestore, TreeActionKind::Restore, frame::CCODUSER() == "00");
  buttons.push_back(controls::TButton::ReDefine(kTreeExit, [d] { d->End(gui::IDCANCEL); }, *dlg));
  // A right click on the tree shows the buttons as a context menu.
  tree->bRClicked = [&buttons, t = tree.get()](int nRow, int nCol, unsigned) {
    (void)controls::POPUPMENU(nRow, nCol, t, buttons);
  };
  tree->bKeyChar = [&](int nKey) {
    const TreeActionKind action = NewKeyChar(nKey);
    if (action == TreeActionKind::None) return false;
    act(action);
    return true;
  };
  tree->bLDblClick = [&](int, int, unsigned) { act(TreeActionKind::Run); };
  // The first fill waits for the dialog's initialisation, when the tree control has been attached
  // to it.
  dlg->bInit = build;
  // Keeps the tree open during a run, since EndPreviewReport will want to show and enable it
  // again.
  dlg->bValid = [this] { return !lRunning; };
  dlg->Activate(true);
  // The last pop-up is kept in addMenu after showAddMenu returns, so it is ended here, before the
  // locals its actions refer to disappear.
  if (addMenu) addMenu->End();
  addMenu.reset();

  oMainTree.reset();
  lTree = false;
  End();
  return true;
}

// =============================================================================================
// The list window
// =============================================================================================

bool TInforme::Activate(int nMenuItem, std::string_view cMode) {
  nMnuOption = nMenuItem;
  // Mode "D" only activates the set of report tables; every other mode goes through OpenSet.
  // Either one failing means no window is made.
  if (cMode == "D") {
    if (!TDictQZ::Activate("I")) return false;
  } else if (!OpenSet()) {
    return false;
  }
  const std::string informes = alias(SetTable::Informes);
  oBrw = dictionary::TBrwDataQZ::New("Informes", informes, "Informes", true);
  oBrw->lPrint = lFromDict;
  // The window's actions reach this object, which outlives it (its owner keeps it, see INFORMES).
  oBrw->bAdd = [this] { (void)MngInformes(false); };
  oBrw->bEdit = [this] {
    if (CanModify()) (void)MngInformes(true);
  };
  oBrw->bDel = [this] { (void)DelInforme(); };
  oBrw->aExtraButtons = {
      {"TI_COLUMNAS", "Columnas de este informe", "Columnas",
       [this] {
         // The work area is looked up at each click and tested for end of file, so an empty list
         // or a closed set does nothing instead of reading a missing row.
         if (dbf::WorkArea* area = dbf::areaOf(alias(SetTable::Informes)))
           if (!area->eof()) (void)Columnas(base::allTrim(area->fieldGet(area->fieldPos("INFORME")).textOr({})));
       }},
      {"TI_RUNINFORME", "Ejecutar informe", "Ejecutar",
       [this] {
         if (dbf::WorkArea* area = dbf::areaOf(alias(SetTable::Informes)))
           if (!area->eof()) (void)RunGenInforme(base::allTrim(area->fieldGet(area->fieldPos("INFORME")).textOr({})));
       }},
      {"PBMPCOP1", "Duplicar informe", "Duplicar", [this] { (void)DuplicateInforme(); }},
  };
  oBrw->Activate();
  if (oBrw->oWnd) {
    // Closing the list ends the object: the set closes with it.
    auto close = oBrw->oWnd->bValid;
    oBrw->oWnd->bValid = [this, close] {
      if (close && !close()) return false;
      End();
      return true;
    };
  }
  return true;
}

// Owns the object of the non-modal list, whose buttons hold a plain this. Assigning another object
// releases the previous one unless someone else still holds it.
std::shared_ptr<TInforme>& openReportList() {
  static std::shared_ptr<TInforme> list;
  return list;
}

// =============================================================================================
// Entries
// =============================================================================================

namespace {

std::string folderOr(std::string_view cPath) { return cPath.empty() ? frame::CPATHINFORME() : std::string(cPath); }

// Whether the set's Informes holds a live report of that code.
bool reportExists(const std::string& cAlias, std::string_view cCode) {
  dbf::WorkArea* a = dbf::areaOf(cAlias);
  if (a == nullptr || base::allTrim(cCode).empty()) return false;
  // As in RunGenInforme, the record pointer is put back after the search, and deleted rows do not
  // count.
  const std::uint32_t keep = a->recNo();
  const std::string code = base::upper(base::allTrim(cCode));
  bool found = false;
  for (bool ok = a->goTop(); ok && !a->eof() && !found; ok = a->skip(1))
    found = !a->deleted() && base::upper(base::allTrim(a->fieldGet(a->fieldPos("INFORME")).textOr({}))) == code;
  (void)a->goTo(keep);
  return found;
}

// Every level except "0" lets the user in; what may be edited is decided later, by the window
// itself.
bool menuAllows(std::string_view option) {
  if (dictionary::menuOptionLevel(option) != "0") return true;
  frame::MsgStop(base::Value(kNoMenuAccessText), base::Value(kDeniedTitle));
  return false;
}

}  // namespace

bool INFORMES(std::string_view cPath, std::string_view cInforme, bool lTree, const RunOptions& oCaller) {
  const std::string folder = folderOr(cPath);
  if (base::allTrim(cInforme).empty()) {
    if (!menuAllows("Informes")) return false;
    (void)dictionary::DICTREINDEX(folder, false);
    auto informe = TInforme::New(folder);
    // The tree returns only after it has closed, so the local pointer is enough to keep its object
    // alive.
    if (lTree) return informe->ActivateArbol();
    // The list is not modal: its object lives until the next list takes its place.
    openReportList() = informe;
    return informe->Activate(0);
  }
  auto informe = TInforme::New(folder);
  if (!informe->OpenSet()) return false;
  // An empty answer means no report was chosen; nothing is printed then, but the set opened above
  // is still closed by End.
  const std::optional<std::string> chosen =
      TI_UFINDINFORME(TDictQZ::alias(SetTable::Informes), base::upper(base::allTrim(cInforme)));
  bool printed = false;
  if (chosen) printed = RunAndPrintInforme(*chosen, dictionary::dictionaryClassData().cTempPath, nullptr, oCaller);
  informe->End();
  return printed;
}

bool INFDIRECTO(std::string_view cPath, std::string_view cInforme, int nView, std::string_view cAlias,
                std::string_view cConditions) {
  const std::string folder = folderOr(cPath);
  (void)dictionary::DICTREINDEX(folder, false);
  auto informe = TInforme::New(folder);
  if (!informe->OpenSet()) return false;
  // Checked after OpenSet, because the search needs the table open; from that point each way out
  // has to call End.
  if (!reportExists(TDictQZ::alias(SetTable::Informes), cInforme)) {
    informe->End();
    return false;
  }
  // This path does not use RunGenInforme, so it marks the run itself, and clears the mark before
  // End.
  informe->lRunning = true;
  const bool ran = RunDirectInforme(cInforme, nView, cAlias, cConditions);
  informe->lRunning = false;
  informe->End();
  return ran;
}

bool INFGRAFICOS(std::string_view cPath) {
  // The permission is checked before the indexes are touched, so a refused user causes no work on
  // the folder.
  if (!menuAllows("InfGraficos")) return false;
  const std::string folder = folderOr(cPath);
  (void)dictionary::DICTREINDEX(folder, false);
  auto informe = TInforme::New(folder);
  if (!informe->OpenSet()) return false;
  const bool shown = ArbolGraficos();
  informe->End();
  return shown;
}

}  // namespace reports
