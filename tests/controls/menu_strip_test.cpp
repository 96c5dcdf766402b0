// The menus' shared picture strip: made by the first menu, one cell per picture name, the uses
// counted, deleted whole, written to a file or told when it cannot be.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "base/registry.h"
#include "controls/menus/menu_strip.h"
#include "controls/menus/tmenu.h"
#include "controls/registration.h"
#include "controls_test_support.h"
#include "gui/bitmap.h"
#include "gui/reset.h"
#include "os/path.h"

namespace {

using namespace controls;

// Leaves the clause fields other than cPrompt at their defaults, so an item can only become a
// parent through the calls around it, not through its definition.
MenuItemDef stripPromptItem(const char* prompt) {
  MenuItemDef def;
  def.cPrompt = prompt;
  return def;
}

// Colours are 0x00BBGGRR: the low byte is red, so 0x0000FF is red and 0xFF0000 is blue.
constexpr gui::Color kGrey = 0xC0C0C0;
constexpr gui::Color kRed = 0x0000FF;
constexpr gui::Color kBlue = 0xFF0000;

class MenuStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    // ROJO fills a cell exactly, while AZUL is four pixels too big each way so that the cutting
    // can be seen. NOESTA is never registered, which makes it the missing picture of the first
    // test.
    gui::registerResourceBitmap("ROJO", gui::Bitmap(16, 16, kRed));
    gui::registerResourceBitmap("AZUL", gui::Bitmap(20, 20, kBlue));
  }
  // The strip and the drive table outlive a test, so both are emptied here; otherwise the next
  // test would not start with a null strip.
  void TearDown() override {
    resetMenus();
    os::clearDrives();
    controls::test_support::resetKit();
  }
  // The item belongs to no menu. LoadBmp needs only its cBitmap, and writes the slot it finds into
  // nBitmap.
  std::shared_ptr<TMenuItem> item(const char* bitmap) {
    auto i = std::make_shared<TMenuItem>();
    i->cBitmap = bitmap;
    return i;
  }
};

TEST_F(MenuStripTest, TheFirstMenuMakesTheStripAndEachNameTakesOneCell) {
  EXPECT_TRUE(menuStrip().strip.isNull());
  auto menu = TMenu::New(true);
  ASSERT_EQ(menuStrip().strip.width(), kMenuStripWidth);
  ASSERT_EQ(menuStrip().strip.height(), 16);
  EXPECT_EQ(menuStrip().shared.width(), 16);
  EXPECT_EQ(menuStrip().shared.height(), 1);
  EXPECT_EQ(menuStrip().strip.pixel(100, 8), kGrey);

  auto red = item("ROJO"), blue = item("AZUL"), red2 = item("ROJO"), missing = item("NOESTA"), none = item("");
  // Slots count from 1, and 0 means no picture. The second ROJO gets slot 1 again, the unknown
  // name still takes slot 3, and the empty name takes none.
  EXPECT_EQ(menu->LoadBmp(*red), 1);
  EXPECT_EQ(menu->LoadBmp(*blue), 2);
  EXPECT_EQ(menu->LoadBmp(*red2), 1);
  EXPECT_EQ(menu->LoadBmp(*missing), 3);
  EXPECT_EQ(menu->LoadBmp(*none), 0);
  EXPECT_EQ(red2->nBitmap, 1);
  EXPECT_EQ(menuStrip().names, (std::vector<std::string>{"ROJO", "AZUL", "NOESTA"}));
  // The counts run parallel to names: ROJO was loaded for red and red2, hence 2. The item without
  // a name adds nothing to either list.
  EXPECT_EQ(menuStrip().uses, (std::vector<int>{2, 1, 1}));
  // Slot n's cell starts at n x 16 + 1 and is 16 wide; a bigger picture is cut to the cell.
  const gui::Bitmap& strip = menuStrip().strip;
  EXPECT_EQ(strip.pixel(16, 8), kGrey);
  EXPECT_EQ(strip.pixel(17, 8), kRed);
  EXPECT_EQ(strip.pixel(32, 15), kRed);
  // Slot 2 covers columns 33 to 48. Uncut, the 20 pixel picture would run on to column 52 and turn
  // the pixel at 49 blue.
  EXPECT_EQ(strip.pixel(33, 0), kBlue);
  EXPECT_EQ(strip.pixel(48, 15), kBlue);
  EXPECT_EQ(strip.pixel(49, 8), kGrey);  // the missing picture leaves its cell grey

  // The strip goes although its pictures still have uses counted; the counts do not hold it back.
  DELBMPMNU();
  EXPECT_TRUE(menuStrip().strip.isNull());
  EXPECT_TRUE(menuStrip().names.empty());
}

TEST_F(MenuStripTest, TheStripIsWrittenToTheTemporaryFolderOrTheFailureTold) {
  registerControlsFunctions();
  std::string told;
  // Stands in for the message box: the text lands in told, which is captured by reference and so
  // must outlive every call made in this test.
  base::registerFunction("MSGINFO", base::Effects::None, [&](base::Args a) {
    told = a.empty() ? std::string() : a[0].text();
    return base::Value();
  });
  char pattern[] = "/tmp/menustripXXXXXX";
  // mkdtemp writes the final name over the X characters, so pattern has to be a writable array and
  // root may be read from it only afterwards.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  // Maps drive C to the new folder, so the strip file is written below root and not on a real path
  // of the machine.
  os::setDrive('C', root.string());
  auto menu = TMenu::New(true);
  auto red = item("ROJO");
  menu->LoadBmp(*red);
  // No temp folder on the drive: the user is told.
  EXPECT_FALSE(base::callFunction("PINTAMENUS").logical());
  EXPECT_EQ(told, "No se pudo crear el bitmap");
  // Emptied so that the check after the second call proves that success says nothing.
  told.clear();
  std::filesystem::create_directory(root / "temp");
  EXPECT_TRUE(PINTAMENUS());
  EXPECT_EQ(told, "");
  const std::optional<gui::Bitmap> back = gui::loadBitmapFile(kMenuStripFile);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), kMenuStripWidth);
  // Column 20 lies in slot 1 (17 to 32), which holds ROJO; column 40 lies in slot 2 (33 to 48),
  // which nothing has used.
  EXPECT_EQ(back->pixel(20, 8), kRed);
  EXPECT_EQ(back->pixel(40, 8), kGrey);
  std::filesystem::remove_all(root);
}

// A MENUBEGIN following an item opens that item's submenu, and MENUEND closes the innermost open
// menu. Ayuda therefore joins the outer menu again, and the last MENUEND returns the bar itself.
// The calls must stay balanced.
TEST_F(MenuStripTest, AnItemThatOpensASubMenuWithAPromptIsAParent) {
  MENUBEGIN();
  MENUADDITEM(stripPromptItem("&Ficheros"));
  MENUBEGIN();
  MENUADDITEM(stripPromptItem("&Clientes"));
  MENUEND();
  MENUADDITEM(stripPromptItem("&Ayuda"));
  auto bar = MENUEND();
  EXPECT_TRUE(bar->aItems[0]->lPadre);
  EXPECT_FALSE(bar->aItems[1]->lPadre);
  EXPECT_FALSE(bar->aItems[0]->oSubMenu->aItems[0]->lPadre);
}

}  // namespace
