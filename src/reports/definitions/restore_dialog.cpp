// The restore dialog of factory reports (RestauraInf) and the tree's restore command (RESTOREINF):
// the tree of the factory reports over the live categories, and the restore of the one chosen.
#include "reports/definitions/restore.h"

#include "controls/browse/tqztreeview.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "dictionary/tdictqz.h"
#include "gui/bitmap.h"
#include "reports/definitions/report_definitions.h"
#include "reports/definitions/tinforme.h"
#include "reports/definitions/wait_box.h"

namespace reports {

namespace {

// A missing resource gives a plain white 16 by 13 picture, so the image list keeps its three
// entries and the indexes used for the nodes stay right.
gui::Bitmap picture(const char* name) {
  auto bitmap = gui::findResourceBitmap(name);
  if (!bitmap) return gui::Bitmap(16, 13, 0xFFFFFF);
  return bitmap->withColorKey(0xFFFFFF);
}

}  // namespace

// Opens the tables, shows the tree until the user leaves, then closes them. True means that the
// dialog was shown, not that a report was restored.
bool RestauraInf(dictionary::TDictQZ& oDict) {
  using dictionary::SetTable;
  using dictionary::TDictQZ;
  std::optional<FactoryTables> factory = openForRestore(oDict);
  if (!factory) return false;
  auto dlg = controls::TDialog::Resource("20147", nullptr, "Restauración");
  controls::TDialog* d = dlg.get();
  auto tree = controls::TQZTreeView::ReDefine(100, *dlg);
  tree->SetImageList({picture("TRI_CERRADO"), picture("TRI_ABIERTO"), picture("TRI_INFORME")});
  std::vector<std::shared_ptr<controls::TButton>> others;
  for (int id : {412, 413, 414, 415, 416, 418, 400}) others.push_back(controls::TButton::ReDefine(id, {}, *dlg));
  // Filled in bInit and read by restore; each tree item carries its index in this list.
  std::vector<TreeNode> nodes;
  auto restore = [&] {
    auto item = tree->GetSelected();
    // An item without a numeric Cargo, or no selection, gives -1 and fails the range check below,
    // as a category node fails the level check.
    const int at = item && item->Cargo.isNumber() ? static_cast<int>(item->Cargo.number()) : -1;
    if (at < 0 || at >= static_cast<int>(nodes.size()) || nodes[static_cast<std::size_t>(at)].nLevel != 3) {
      tree->Refresh();
      return;
    }
    (void)RecuperaInf(nodes[static_cast<std::size_t>(at)].cKey, *factory);
    // The tree lists factory rows, which a restore only reads, so it is not rebuilt.
    tree->SetFocus();
  };
  controls::TButton::ReDefine(410, restore, *dlg, {}, {}, "Restaura informe original");
  controls::TButton::ReDefine(411, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, "Salir", true);
  tree->bLDblClick = [&](int, int, unsigned) { restore(); };
  // Answers true for the keys it acts on and false for the others.
  tree->bKeyChar = [&, d](int nKey) {
    switch (secondTreeKeyAction(nKey)) {
      case SecondTreeActionKind::Run: restore(); return true;
      case SecondTreeActionKind::Close: d->End(gui::IDCANCEL); return true;
      default: return false;
    }
  };
  dlg->bInit = [&] {
    nodes = buildReportTree(factory->aliases[0], TDictQZ::alias(SetTable::Categor), TDictQZ::alias(SetTable::SubCat));
    // items runs parallel to nodes. A parent must come before its children: a report at index 1
    // with nParent 0 is added under items[0].
    std::vector<std::shared_ptr<controls::TTVItemQZ>> items(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const TreeNode& n = nodes[i];
      const int image = n.nLevel == 3 ? 2 : 0;
      auto parent = n.nParent >= 0 ? items[static_cast<std::size_t>(n.nParent)] : nullptr;
      items[i] = parent ? parent->Add(n.cText, image, image, n.nLevel == 3 ? 2 : 1)
                        : tree->Add(n.cText, image, image, 1);
      items[i]->Cargo = base::Value(static_cast<double>(i));
    }
    tree->Expand();
    for (const auto& b : others) b->Hide();
  };
  dlg->Activate(true);
  // Waits for the dialog to end, because restore uses the factory tables and the live set while it
  // is open.
  closeFactoryTables(*factory);
  oDict.End();
  return true;
}

bool RESTOREINF(std::string_view cFolder) {
  // Checked first, so no report object is created for a user who is refused.
  if (!restoreAllowed()) return false;
  auto informe = TInforme::New(cFolder);
  const bool shown = RestauraInf(*informe);
  informe->End();
  return shown;
}

}  // namespace reports
