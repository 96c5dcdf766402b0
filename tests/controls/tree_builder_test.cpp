// The tree builder: levels hung under their items, the pictures of items (a table of cases), the
// shared picture cache, and a browse showing the result in tree mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/tree_builder.h"
#include "controls/browse/twbrowse.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/reset.h"
#include "gui/screenshot.h"

namespace {

using namespace controls;

// Checks a builder that keeps the level being filled as shared state: TREEBEGIN opens a level,
// TREEITEM_ adds to the innermost one, and TREEEND closes it and hangs it under the last item of
// the level above. Begins and ends must therefore balance, and the outermost end also empties the
// picture cache. Most tests read the finished links, counts and picture names; the last two hand
// the tree to a browse and read pixels from its rows.
constexpr gui::Color kOpenRed = 0x0000FF;
constexpr gui::Color kClosedBlue = 0xFF0000;
constexpr gui::Color kGreen = 0x00FF00;

class TreeBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    char pattern[] = "/tmp/treebuilderXXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array and
    // not a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Each file is one solid colour, so a single pixel is enough to tell which of them was loaded.
    ASSERT_TRUE(gui::saveBitmapFile(gui::Bitmap(4, 4, kOpenRed), dir_ + "/abre.bmp"));
    ASSERT_TRUE(gui::saveBitmapFile(gui::Bitmap(4, 4, kClosedBlue), dir_ + "/cierra.bmp"));
  }
  void TearDown() override {
    controls::test_support::resetKit();
    std::filesystem::remove_all(dir_);
  }
  // A file name of the test folder, or "" for none.
  std::string file(const char* name) const { return *name ? dir_ + "/" + name : std::string(); }

  std::string dir_;
};

// What a picture is, for comparing: "" for none, the resource name, or the file's colour.
std::string nameOf(const TreePictureRef& pic) {
  if (!pic) return "";
  // A picture with a descriptor is known by its resource name, so no pixel is needed; the colours
  // below are for pictures read from files.
  if (pic->descriptor) return pic->descriptor->cName;
  if (pic->bitmap.pixel(0, 0) == kOpenRed) return "abre.bmp";
  if (pic->bitmap.pixel(0, 0) == kClosedBlue) return "cierra.bmp";
  // An unexpected picture gets a name that no case expects, so it cannot pass for "none".
  return "?";
}

// One row of the table: the four names given to the item, then the two pictures expected. An empty
// string means no name given, or no picture shown.
struct PictureCase {
  const char* name;
  const char* resOpen;
  const char* resClose;
  const char* fileOpen;  // in the test folder
  const char* fileClose;
  const char* open;      // what the item shows
  const char* close;
};

class ItemPictures : public TreeBuilderTest, public ::testing::WithParamInterface<PictureCase> {};

// An open name sets both pictures and a closed name only the closed one; files come after
// resources, and an unreadable file changes nothing. With CARPETA, CERRADA and abre.bmp the item
// first has CARPETA/CERRADA, then the open file replaces both, giving abre.bmp twice.
TEST_P(ItemPictures, LaterNamesOverrideEarlierOnes) {
  const PictureCase& c = GetParam();
  TREEBEGIN();
  auto item = TREEITEM_("Clientes", c.resOpen, c.resClose, file(c.fileOpen), file(c.fileClose));
  TREEEND();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(nameOf(item->hBmpOpen), c.open);
  EXPECT_EQ(nameOf(item->hBmpClose), c.close);
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemPictures,
    ::testing::Values(PictureCase{"none", "", "", "", "", "", ""},
                      PictureCase{"openResourceIsAlsoClosed", "CARPETA", "", "", "", "CARPETA", "CARPETA"},
                      PictureCase{"bothResources", "CARPETA", "CERRADA", "", "", "CARPETA", "CERRADA"},
                      PictureCase{"closedResourceOnly", "", "CERRADA", "", "", "", "CERRADA"},
                      PictureCase{"openFileWinsOverResources", "CARPETA", "CERRADA", "abre.bmp", "", "abre.bmp",
                                  "abre.bmp"},
                      PictureCase{"closedFileWinsOverClosedResource", "CARPETA", "CERRADA", "", "cierra.bmp",
                                  "CARPETA", "cierra.bmp"},
                      PictureCase{"bothFiles", "", "", "abre.bmp", "cierra.bmp", "abre.bmp", "cierra.bmp"},
                      PictureCase{"unreadableFileGivesNothing", "", "", "falta.bmp", "", "", ""},
                      PictureCase{"unreadableFileKeepsTheResource", "CARPETA", "", "falta.bmp", "", "CARPETA",
                                  "CARPETA"}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST_F(TreeBuilderTest, ANestedLevelHangsUnderTheLastItemWithTheDefaultPictures) {
  auto root = TREEBEGIN("ABIERTA", "CERRADA");
  EXPECT_EQ(treeLevel(), 1);
  auto sales = TREEITEM_("Ventas");
  TREEBEGIN();
  EXPECT_EQ(treeLevel(), 2);
  auto invoices = TREEITEM_("Facturas", "HOJA");
  auto notes = TREEITEM_("Albaranes");
  TREEEND();
  EXPECT_EQ(treeLevel(), 1);
  auto purchases = TREEITEM_("Compras", "", "", "", "", true);
  TREEEND();
  EXPECT_EQ(treeLevel(), 0);
  EXPECT_EQ(treePictureCount(), 0);  // the outermost end empties the cache

  EXPECT_EQ(root->oFirst, sales);
  EXPECT_EQ(root->oLast, purchases);
  EXPECT_EQ(sales->nLevel, 1);
  EXPECT_EQ(invoices->nLevel, 2);
  ASSERT_NE(sales->oTree, nullptr);
  EXPECT_EQ(sales->oTree->oFirst, invoices);
  EXPECT_EQ(sales->oTree->oLast, notes);
  // The link back is weak, so an item and its subtree do not keep each other alive.
  EXPECT_EQ(invoices->oPrev.lock(), sales);  // the first item of a subtree points back to its item
  // "Ventas" was added without names; it has the level's default pictures because a subtree was
  // hung under it.
  EXPECT_EQ(nameOf(sales->hBmpOpen), "ABIERTA");
  EXPECT_EQ(nameOf(sales->hBmpClose), "CERRADA");
  EXPECT_EQ(nameOf(invoices->hBmpClose), "HOJA");
  EXPECT_EQ(purchases->oTree, nullptr);
  // The flag given to TREEITEM_ is kept as it is, even for an item without a subtree.
  EXPECT_TRUE(purchases->lOpened);
  // Subtrees count too: "Ventas", "Facturas", "Albaranes" and "Compras".
  EXPECT_EQ(root->nCount(), 4);
}

TEST_F(TreeBuilderTest, ALevelEndedWithoutItemsLeavesNoEmptySubtree) {
  auto root = TREEBEGIN("ABIERTA", "CERRADA");
  auto item = TREEITEM_("Ventas");
  TREEBEGIN();
  // With no item added there is nothing to hang, but the end must still step back to level 1.
  TREEEND();
  EXPECT_EQ(treeLevel(), 1);
  TREEEND();
  EXPECT_EQ(item->oTree, nullptr);
  EXPECT_EQ(item->hBmpOpen, nullptr);  // no subtree, so no default pictures either
  EXPECT_EQ(root->nCount(), 1);
}

TEST_F(TreeBuilderTest, LevelsNamingOnePictureShareIt) {
  TREEBEGIN("ABIERTA", "CERRADA");
  auto first = TREEITEM_("Ventas");
  TREEBEGIN("", "cerrada");  // another case: the same picture
  TREEITEM_("Facturas");
  TREEEND();
  auto second = TREEITEM_("Compras");
  TREEBEGIN("", "CERRADA");
  TREEITEM_("Pedidos");
  TREEEND();
  // Read before the outermost end, which empties the cache. Three levels name pictures, yet only
  // ABIERTA and CERRADA are held.
  EXPECT_EQ(treePictureCount(), 2);
  TREEEND();
  // Two missing pictures would also compare equal, so one must exist before the comparison means
  // anything.
  ASSERT_NE(first->hBmpClose, nullptr);
  EXPECT_EQ(first->hBmpClose, second->hBmpClose);  // one loaded picture
  // The browse's bitmap registry is separate from the cache and keeps its two entries after the
  // tree is finished.
  EXPECT_EQ(browseBitmapCount(), 2);
}

TEST_F(TreeBuilderTest, DefaultPicturesAreKeptAcrossLevelsAndNotRestored) {
  TREEBEGIN("ABIERTA1", "CERRADA1");
  auto a = TREEITEM_("A");
  TREEBEGIN("ABIERTA2", "CERRADA2");
  TREEITEM_("A1");
  TREEEND();
  auto b = TREEITEM_("B");
  TREEBEGIN();
  TREEITEM_("B1");
  TREEEND();
  TREEEND();
  // An item takes the defaults in force when its subtree is hung, so "A" gets those of the level
  // below it and not ABIERTA1 of its own level.
  EXPECT_EQ(nameOf(a->hBmpOpen), "ABIERTA2");
  EXPECT_EQ(nameOf(b->hBmpOpen), "ABIERTA2");  // the inner level's defaults stay
  EXPECT_EQ(nameOf(b->hBmpClose), "CERRADA2");
}

TEST_F(TreeBuilderTest, AnItemWithItsOwnPicturesKeepsThemOverTheLevelDefaults) {
  TREEBEGIN("ABIERTA", "CERRADA");
  // One name fills both pictures, and the later hanging of the subtree does not replace them with
  // the defaults.
  auto item = TREEITEM_("Ventas", "PROPIA");
  TREEBEGIN();
  TREEITEM_("Facturas");
  TREEEND();
  TREEEND();
  EXPECT_EQ(nameOf(item->hBmpOpen), "PROPIA");
  EXPECT_EQ(nameOf(item->hBmpClose), "PROPIA");
}

TEST_F(TreeBuilderTest, AnItemOutsideAnyLevelIsRefused) {
  EXPECT_EQ(TREEITEM_("Suelto"), nullptr);
  // The level must stay at 0 and not drop to -1, or the next TREEBEGIN would start from a wrong
  // depth.
  TREEEND();  // nothing to end: harmless
  EXPECT_EQ(treeLevel(), 0);
}

TEST_F(TreeBuilderTest, TheBitmapRegistryAddsANameOnce) {
  auto a = XLOADBITMAP("BMPVERDE");
  auto b = XLOADBITMAP("BMPROJO");
  auto c = XLOADBITMAP("BMPVERDE");
  auto f = XLOADBITMAP("check.bmp");
  auto n = XLOADBITMAP("1001");
  // The repeated name gives back the first entry. Five loads therefore leave four entries,
  // numbered from 1, which frees 0 to mean "not found" in LOADBMPBRW.
  EXPECT_EQ(a, c);
  EXPECT_EQ(a.nIndex, 1);
  EXPECT_EQ(b.nIndex, 2);
  EXPECT_EQ(a.nWidth, 0);
  EXPECT_EQ(a.nKind, BitmapNameKind::ResourceName);
  // The kind follows the form of the name: one with a file extension, one of digits only, or any
  // other text.
  EXPECT_EQ(f.nKind, BitmapNameKind::File);
  EXPECT_EQ(n.nKind, BitmapNameKind::ResourceId);
  EXPECT_EQ(LOADBMPBRW("BMPROJO"), 2);
  EXPECT_EQ(LOADBMPBRW("bmprojo"), 0);  // exact match of the text
  EXPECT_EQ(browseBitmapCount(), 4);
}

TEST_F(TreeBuilderTest, TheListWalksOpensAndCounts) {
  auto root = TREEBEGIN();
  TREEITEM_("A");
  TREEBEGIN();
  TREEITEM_("A1");
  TREEITEM_("A2");
  TREEEND();
  TREEITEM_("B");
  TREEEND();
  std::string order;
  // An item comes before its subtree, and the subtree before the next item. This runs before
  // OpenAll, so the walk does not depend on levels having been opened.
  root->Eval([&](TTreeItem& item) { order += item.cPrompt + " "; });
  EXPECT_EQ(order, "A A1 A2 B ");
  EXPECT_EQ(root->GetLast()->cPrompt, "B");
  root->OpenAll();
  EXPECT_TRUE(root->oFirst->lOpened);
  EXPECT_FALSE(root->oLast->lOpened);  // no subtree: Open does nothing
  root->End();
  EXPECT_EQ(root->oFirst, nullptr);
}

TEST_F(TreeBuilderTest, ABrowseInTreeModeShowsOpenLevelsWithTheirPictures) {
  gui::ensureApplication();
  gui::registerResourceBitmap("ABIERTA", gui::Bitmap(8, 8, kGreen));
  // Registered before the tree names it. kOpenRed serves as the closed picture in this test and
  // green as the open one.
  gui::registerResourceBitmap("CERRADA", gui::Bitmap(8, 8, kOpenRed));
  auto root = TREEBEGIN("ABIERTA", "CERRADA");
  auto sales = TREEITEM_("Ventas");
  TREEBEGIN();
  TREEITEM_("Facturas");
  TREEEND();
  TREEITEM_("Compras");
  TREEEND();

  auto wnd = TWindow::New(0, 0, 200, 240, "Árbol");
  auto browse = TWBrowse::New(0, 0, 220, 160, nullptr, {}, {}, *wnd, true);
  browse->SetTree(root);
  // nLen counts the rows on view, not the items: "Facturas" is hidden under its closed parent, so
  // 2 of the 3 count.
  EXPECT_EQ(browse->nLen(), 2);
  EXPECT_EQ(browse->currentTreeItem(), sales);
  wnd->Show();
  gui::runPendingEvents();

  // The closed picture of the first row, at the left of the row.
  const int rowHeight = browse->nRowHeight();
  QImage closed = gui::grabWindow(*browse->widget(), false);
  // Qt keeps red in the high byte, so kOpenRed, 0x0000FF, reads back as 0xFF0000; the mask drops
  // the alpha byte.
  EXPECT_EQ(closed.pixelColor(2 + 3 + 2, 2 + rowHeight / 2).rgb() & 0xFFFFFF, 0xFF0000u);

  // Return acts on the current row, here "Ventas", and opens its level.
  EXPECT_EQ(browse->HandleEvent(gui::WM_KEYDOWN, gui::VK_RETURN, 0), gui::LResult(0));
  EXPECT_EQ(browse->nLen(), 3);  // opened: "Facturas" shows under "Ventas"
  browse->GoDown();
  EXPECT_EQ(browse->currentTreeItem()->cPrompt, "Facturas");
  QImage open = gui::grabWindow(*browse->widget(), false);
  EXPECT_EQ(open.pixelColor(2 + 3 + 2, 2 + rowHeight / 2).rgb() & 0xFFFFFF, 0x00FF00u);
  // The second level is indented: its first pixels are the pane, not a picture.
  EXPECT_NE(open.pixelColor(2 + 3 + 2, 2 + rowHeight + rowHeight / 2).rgb() & 0xFFFFFF, 0xFF0000u);

  // ToggleTreeItem works on the current item, which is "Facturas" by now, so the browse first goes
  // back to "Ventas".
  browse->GoTop();
  EXPECT_TRUE(browse->ToggleTreeItem());
  EXPECT_EQ(browse->nLen(), 2);
  browse->GoBottom();
  EXPECT_FALSE(browse->ToggleTreeItem());  // "Compras" has no subtree
  wnd->End();
}

TEST_F(TreeBuilderTest, TheRowsBelowTheItemsOfATreeShowNoPicture) {
  gui::ensureApplication();
  gui::registerResourceBitmap("ABIERTA", gui::Bitmap(8, 8, kGreen));
  gui::registerResourceBitmap("CERRADA", gui::Bitmap(8, 8, kOpenRed));
  auto root = TREEBEGIN("ABIERTA", "CERRADA");
  TREEITEM_("Ventas");
  TREEBEGIN();
  TREEITEM_("Facturas");
  TREEEND();
  TREEEND();
  auto wnd = TWindow::New(0, 0, 200, 240, "Árbol");
  auto browse = TWBrowse::New(0, 0, 220, 160, nullptr, {}, {}, *wnd, true);
  browse->SetTree(root);
  wnd->Show();
  gui::runPendingEvents();
  const int rowHeight = browse->nRowHeight();
  // The loop below reads rows 2 to 4, which must be on view for their pixels to mean anything.
  ASSERT_GE(browse->nRowCount(), 4);
  const QImage shown = gui::grabWindow(*browse->widget(), false);
  // The same column shows the picture on the first row, so its absence further down is not the
  // result of looking in the wrong place.
  EXPECT_EQ(shown.pixelColor(2 + 3 + 2, 2 + rowHeight / 2).rgb() & 0xFFFFFF, 0xFF0000u);  // the item's picture
  // Rows 2 to 4 hold no item: where a picture would go is the row's pane.
  for (int row = 1; row < 4; ++row) {
    const unsigned pixel = shown.pixelColor(2 + 3 + 2, 2 + row * rowHeight + rowHeight / 2).rgb() & 0xFFFFFF;
    // Both colours are ruled out, since an empty row could wrongly repeat either the closed or the
    // open picture.
    EXPECT_NE(pixel, 0xFF0000u) << row;
    EXPECT_NE(pixel, 0x00FF00u) << row;
  }
  wnd->End();
}

}  // namespace
