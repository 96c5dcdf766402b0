// The report engine's tree view: items and children by handle, selection, texts, deletion and
// hit tests, in code and bound to a resource dialog.
#include <gtest/gtest.h>

#include "controls/browse/tqztreeview.h"
#include "controls/kit/tdialog.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/dialog_window.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// Checks a tree view from its two sides: the item objects that Add returns, with their prompts,
// pictures and children, and the widget behind treeWidget(), which knows the same items by handle.
// The fixture gives each of its tests an empty tree in a new window, and the last test binds a
// tree to a dialog template instead. Handles join the two sides, so a test adds items first, acts
// on the tree or an item, and then asks whether both sides agree.
class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::ensureApplication();
    wnd_ = TWindow::New(0, 0, 300, 300, "Informes");
    tree_ = TQZTreeView::New(0, 0, *wnd_, gui::kNoColor, gui::kNoColor, true, false, 250, 250);
  }
  // The window is ended while the tree is still held; both pointers are then dropped before the
  // kit is reset, so the fixture holds no control across the reset.
  void TearDown() override {
    wnd_->End();
    tree_.reset();
    wnd_.reset();
    controls::test_support::resetKit();
  }
  std::shared_ptr<TWindow> wnd_;
  std::shared_ptr<TQZTreeView> tree_;
};

TEST_F(TreeViewTest, ItemsKeepTheirHandlesPromptsAndPictures) {
  auto sales = tree_->Add("Ventas", 1);
  // The numbers are the picture, the second picture and the selected one; -1 holds the second
  // one's place so that the third can be given.
  auto invoices = sales->Add("Facturas", 2, -1, 3);
  auto purchases = tree_->Add("Compras", 1, 4, 5);
  EXPECT_EQ(sales->nImage2, 1);          // defaults to the picture
  EXPECT_EQ(sales->nImageSelected, 1);
  EXPECT_EQ(invoices->nImageSelected, 3);
  EXPECT_EQ(purchases->nImage2, 4);
  // aItems holds direct children only: two on the tree, one under "Ventas", while the widget's
  // list below names all three.
  ASSERT_EQ(tree_->aItems.size(), 2u);
  EXPECT_EQ(sales->aItems.size(), 1u);
  gui::TreeViewWidget* w = tree_->treeWidget();
  EXPECT_EQ(w->items(), (std::vector<std::string>{"Ventas", "Facturas", "Compras"}));
  EXPECT_EQ(w->parentItem(invoices->hItem), sales->hItem);
  EXPECT_EQ(tree_->GetItem(invoices->hItem), invoices);  // children are searched too
  // A handle that belongs to no item answers null, so callers have to test the result before using
  // it.
  EXPECT_EQ(tree_->GetItem(0), nullptr);
  EXPECT_EQ(tree_->GetItem(9999), nullptr);
}

TEST_F(TreeViewTest, SelectionAnswersTheItemAndItsTextAndRunsTheChangeClause) {
  auto sales = tree_->Add("Ventas");
  auto invoices = sales->Add("Facturas", 0, -1, 1);
  int changes = 0;
  tree_->bChanged = [&] { ++changes; };
  EXPECT_EQ(tree_->GetSelected(), nullptr);  // nothing is selected until something selects
  tree_->Select(*invoices);
  EXPECT_EQ(tree_->GetSelected(), invoices);
  EXPECT_EQ(tree_->GetSelText(), "Facturas");
  EXPECT_EQ(tree_->treeWidget()->shownImage(invoices->hItem), 1);  // its selected picture
  // Only a lower bound: how often one selection runs the clause is left open.
  EXPECT_GE(changes, 1);
  // A person choosing the first item.
  EXPECT_TRUE(tree_->treeWidget()->select(1));
  EXPECT_EQ(tree_->GetSelected(), sales);
  // "Facturas" has picture 0 and selected picture 1, so losing the selection must bring 0 back.
  EXPECT_EQ(tree_->treeWidget()->shownImage(invoices->hItem), 0);
}

TEST_F(TreeViewTest, SetItemTextChangesTheControlAndThePrompt) {
  auto item = tree_->Add("Ventas");
  item->SetItemText("Ventas por cliente");
  // The text is held twice, in the item and in the widget; a change to one alone would leave them
  // disagreeing.
  EXPECT_EQ(item->cPrompt, "Ventas por cliente");
  EXPECT_EQ(tree_->treeWidget()->itemText(item->hItem), "Ventas por cliente");
}

TEST_F(TreeViewTest, DeleteBranchesAndDeleteAllForgetTheItems) {
  auto sales = tree_->Add("Ventas");
  auto invoices = sales->Add("Facturas");
  invoices->Add("Rectificativas");
  tree_->Add("Compras");
  // The selected item lies inside the branch about to go, so the deletion also has to cope with a
  // current selection.
  tree_->Select(*invoices);
  sales->DeleteBranches();
  EXPECT_TRUE(sales->aItems.empty());
  EXPECT_FALSE(tree_->treeWidget()->contains(invoices->hItem));
  // The old handle must be unknown to the lookup as well as to the widget, or it would still lead
  // to a removed item.
  EXPECT_EQ(tree_->GetItem(invoices->hItem), nullptr);
  EXPECT_EQ(tree_->treeWidget()->items(), (std::vector<std::string>{"Ventas", "Compras"}));
  tree_->DeleteAll();
  EXPECT_TRUE(tree_->aItems.empty());
  EXPECT_TRUE(tree_->treeWidget()->items().empty());
  EXPECT_EQ(tree_->GetSelected(), nullptr);
}

TEST_F(TreeViewTest, ExpandOpensEveryTopLevelItem) {
  auto a = tree_->Add("Ventas");
  auto a1 = a->Add("Facturas");
  // "Facturas" needs a child of its own, otherwise its staying closed below would prove nothing.
  a1->Add("Rectificativas");
  auto b = tree_->Add("Compras");
  b->Add("Pedidos");
  tree_->Expand();
  gui::TreeViewWidget* w = tree_->treeWidget();
  EXPECT_TRUE(w->isItemExpanded(a->hItem));
  EXPECT_TRUE(w->isItemExpanded(b->hItem));
  EXPECT_FALSE(w->isItemExpanded(a1->hItem));  // only the top level
}

TEST_F(TreeViewTest, HitTestFindsTheItemUnderAPointAndNothingElsewhere) {
  auto sales = tree_->Add("Ventas");
  auto invoices = sales->Add("Facturas");
  // The child needs a place on screen before it can be hit: its parent is opened, the window shown
  // and the pending events run, and only then is its rectangle read.
  tree_->Expand();
  wnd_->Show();
  gui::runPendingEvents();
  gui::TreeViewWidget* w = tree_->treeWidget();
  const gui::Rect r = w->itemRect(invoices->hItem);
  ASSERT_GT(r.bottom, r.top);
  // HitTest takes the row before the column. In the next call 240 is therefore the height, still
  // inside the 250-pixel control but past its last item.
  EXPECT_EQ(tree_->HitTest((r.top + r.bottom) / 2, r.left + 5), invoices);
  EXPECT_EQ(tree_->HitTest(240, 100), nullptr);   // below every item
  EXPECT_EQ(tree_->HitTest(-5, -5), nullptr);     // outside the control
  EXPECT_EQ(tree_->HitTest(1000, 1000), nullptr);
}

TEST_F(TreeViewTest, SetImageListGivesTheItemsTheirPictures) {
  // The item gets its picture number before any image list exists; the number must still hold once
  // the list arrives.
  auto item = tree_->Add("Ventas", 1);
  tree_->SetImageList({gui::Bitmap(16, 16, 0x0000FF), gui::Bitmap(16, 16, 0x00FF00)});
  EXPECT_EQ(tree_->oImageList.size(), 2u);
  EXPECT_EQ(tree_->treeWidget()->imageList().size(), 2u);
  EXPECT_EQ(tree_->treeWidget()->shownImage(item->hItem), 1);
}

TEST(TreeViewResource, ReDefineTakesThePlaceOfTheTemplateControl) {
  // There is no fixture here, so the test resets the kit itself at both ends.
  controls::test_support::resetKit();
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG ARBOL 200 120\n"
                                           "  CUSTOM    110   5   5 190 90\n"
                                           "  BUTTON      1  75 100  50 14 \"Aceptar\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  auto dlg = TDialog::Resource("ARBOL");
  auto tree = TQZTreeView::ReDefine(110, *dlg);
  ASSERT_NE(tree->treeWidget(), nullptr);
  // The dialog must answer the tree's own widget for 110, the number the template gives its CUSTOM
  // control.
  EXPECT_EQ(dlg->dialogWindow()->control(110), tree->treeWidget());
  tree->Add("Ventas")->Add("Facturas");
  EXPECT_EQ(tree->treeWidget()->items(), (std::vector<std::string>{"Ventas", "Facturas"}));
  controls::test_support::resetKit();
}

}  // namespace
