// The small controls: the link label's click and colours, the product line's colours and shared
// baseline, the transparent label, the coloured line, the image strip, and resources written to
// temporary files in a folder private to the run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/product_colour.h"
#include "controls/kit/resource_file.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/labels/thline.h"
#include "controls/labels/tproductline.h"
#include "controls/labels/tsaytranspex.h"
#include "controls/labels/turllink.h"
#include "controls/pictures/tc5imglist.h"
#include "controls/registration.h"
#include "controls_test_support.h"
#include "fixtures/tables.h"
#include "gui/device_context.h"
#include "gui/dialog_template.h"
#include "gui/reset.h"
#include "gui/text_layout.h"
#include "gui/window.h"
#include "os/path.h"

namespace {

using namespace controls;

constexpr gui::Color kMagenta = 0xFF00FF;
// Colours hold red in the lowest byte, so 0x0000FF is red and 16711680 (0xFF0000), used for the
// links below, is blue.
constexpr gui::Color kLineRed = 0x0000FF;

// Draws a centred red square on magenta, the colour the strip leaves out when drawing. With size
// 16 and inner 8 the square runs from 4 up to 12 on both axes.
gui::Bitmap square(int size, int inner) {
  gui::Bitmap bmp(size, size, kMagenta);
  gui::DeviceContext dc(bmp);
  dc.fillSolidRect({(size - inner) / 2, (size - inner) / 2, (size + inner) / 2, (size + inner) / 2}, kLineRed);
  return bmp;
}

class SmallControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    owner = TWindow::New(0, 0, 300, 400, "Acerca de");
  }
  // The opener is cleared first because the tests install lambdas that refer to their own locals.
  void TearDown() override {
    setUrlOpener(nullptr);
    owner.reset();
    controls::test_support::resetKit();
  }
  // The default point (1, 1) lies just inside the control, enough for messages whose exact
  // position does not matter.
  static gui::LResult send(TWindow& w, unsigned msg, int x = 1, int y = 1) {
    return static_cast<gui::Window*>(w.widget())->send(msg, 0, gui::makeLParam(x, y));
  }
  std::shared_ptr<TWindow> owner;
};

// ---- The link ----

TEST_F(SmallControlsTest, ALinkWithoutActionOpensItsAddressAndShowsVisitedAfterTheMouseLeaves) {
  std::vector<std::string> opened;
  setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto link = TURLLink::New(2, 3, *owner, false, false, {}, {}, "https://www.zarn.es");
  // New takes the row before the column, both in character cells, so 2 and 3 give a top of 2 cell
  // heights and a left of 3 cell widths.
  EXPECT_EQ(link->nLeft(), 3 * kCharCellWidth);
  EXPECT_EQ(link->nTop(), 2 * kCharCellHeight);
  EXPECT_EQ(link->GetText(), "https://www.zarn.es");
  EXPECT_TRUE(link->oFont()->font().logFont().underline);
  EXPECT_EQ(link->shownColour(), 16711680u);
  send(*link, gui::WM_LBUTTONDOWN);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.zarn.es"}));
  // The click stores the visited colour in nClrInit at once, but the colour shown only takes it up
  // when the mouse leaves.
  EXPECT_EQ(link->nClrInit, 8388736u);
  EXPECT_EQ(link->shownColour(), 16711680u);  // still blue until the mouse leaves
  send(*link, gui::WM_MOUSELEAVE);
  EXPECT_EQ(link->shownColour(), 8388736u);
  // A second click changes nothing further.
  send(*link, gui::WM_LBUTTONDOWN);
  send(*link, gui::WM_MOUSELEAVE);
  EXPECT_EQ(link->shownColour(), 8388736u);
  EXPECT_EQ(link->nClrInit, 8388736u);
  // The colours stay as they were, yet the address is opened again on each click.
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(SmallControlsTest, ALinkWithAnActionRunsItInsteadOfOpening) {
  bool opened = false;
  setUrlOpener([&](const std::string&) { return opened = true; });
  auto link = TURLLink::New(0, 0, *owner, true, false, {}, {}, "Licencia", {}, 16711680, 255, 8388736,
                            [](TURLLink& l) { return base::Value(l.cURL + " vista"); });
  // The action's result becomes the answer of the click. No separate address is given, so cURL
  // holds the label's text and the answer is "Licencia" plus " vista".
  EXPECT_EQ(link->LButtonDown(1, 1, 0).text(), "Licencia vista");
  EXPECT_FALSE(opened);
}

TEST_F(SmallControlsTest, AnAddressThatLooksLikeAnOptionIsNotHandedToTheOpener) {
  // This test installs no opener, so the false answer has to come from the kit itself.
  auto link = TURLLink::New(0, 0, *owner, true, false, {}, {}, "--help");
  EXPECT_FALSE(link->LButtonDown(1, 1, 0).logical());
}

// ---- The product line ----

TEST_F(SmallControlsTest, ProductColoursByTheWordsOfTheName) {
  // The rows cover a word at the start, in the middle and joined to other letters, in either case.
  // A name with no known word and an empty name both get 6915072.
  struct Case {
    const char* name;
    gui::Color colour;
  } cases[] = {{"Dremtal Contabilidad", 2433483}, {"zs olvarin", 11351296}, {"QUISSET", 2541567},
               {"Gestión MARROWEN 2012", 2772239}, {"nardis", 7733415},     {"PivelPlus", 7733415},
               {"Otro producto", 6915072},        {"", 6915072}};
  for (const Case& c : cases) EXPECT_EQ(NCLRTEXTPRODUCT(c.name), c.colour) << c.name;
  registerControlsFunctions();
  std::vector<base::Value> args{base::Value("marrowen")};
  // A result that is not a number would become 0 here and fail the comparison.
  EXPECT_EQ(base::callFunction("NCLRTEXTPRODUCT", args).numberOr(0), 2772239);
}

TEST_F(SmallControlsTest, TheProductAndItsLineShareOneBaseline) {
  auto big = TFont::New("Arial", 0, -24, false, true);
  auto small = TFont::New("Arial", 0, -12);
  const gui::Color colour = NCLRTEXTPRODUCT("Marrowen");
  auto line = TProductLine::New(10, 10, 300, 40, *owner, "Marrowen", "Gestión 2012", big, small, colour);
  const BaseText p = BASETEXT(big->font()), l = BASETEXT(small->font());
  const gui::Point at = line->linePosition();
  // The line starts after the product's name and one space, both measured in the larger font.
  EXPECT_EQ(at.x, big->font().textWidth("Marrowen "));
  // A text's baseline lies at its height less its descent. With heights of 30 and 15 and descents
  // of 6 and 3, the baselines would be 24 and 12, so the smaller text would start 12 lower.
  EXPECT_EQ(at.y, (p.height - p.descent) - (l.height - l.descent));
  EXPECT_EQ(at.y + l.height - l.descent, p.height - p.descent);  // the same baseline
  gui::Bitmap bmp(300, 40, 0xFFFFFF);
  {
    gui::DeviceContext dc(bmp);
    line->Paint(dc);
  }
  int productInk = 0, lineInk = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 300; ++x) {
      // Ink left of the line's start belongs to the product and the rest to the line. Only the
      // exact colour counts, so blended edge pixels are left out and the limits below can stay
      // low.
      if (bmp.pixel(x, y) == colour) (x < at.x ? productInk : lineInk)++;
      EXPECT_FALSE(y >= p.height && bmp.pixel(x, y) != 0xFFFFFF) << x << "," << y;  // nothing below the texts
    }
  EXPECT_GT(productInk, 30);
  EXPECT_GT(lineInk, 10);
}

// ---- Labels and lines of a resource dialog ----

TEST_F(SmallControlsTest, TransparentLabelAndLineOfAResourceDialog) {
  // Registration answers its errors, so an empty result means success. The dialog must exist
  // before the controls with ids 101 and 102 can be attached to it.
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG ACERCA 200 100\n"
                                           "  LABEL 101 10 10 120 12 \"texto\"\n"
                                           "  LABEL 102 10 40 120 4 \"\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  auto dlg = TDialog::Resource("ACERCA");
  auto say = TSayTranspEx::Redefine(*dlg, 101, "Versión 12.0", 0, {}, true);
  auto line = THLine::Redefine(*dlg, 102, kLineRed);
  // Flags: right-aligned, the given alignment, else word-wrapped.
  EXPECT_EQ(say->drawFlags(), gui::DT_RIGHT);
  say->lRight = false;
  say->nAlign = gui::DT_CENTER;
  EXPECT_EQ(say->drawFlags(), gui::DT_CENTER);
  say->nAlign = 0;
  EXPECT_EQ(say->drawFlags(), gui::DT_WORDBREAK);
  // Set back to true because the painting checks below measure right-aligned text.
  say->lRight = true;
  // Right-aligned text on whatever is behind: its ink ends near the right edge, the rest untouched.
  const int w = say->nWidth(), h = say->nHeight();
  // The green ground is used by neither control, so any pixel that differs from it is ink.
  gui::Bitmap bmp(w, h, 0x00FF00);
  {
    gui::DeviceContext dc(bmp);
    say->Paint(dc);
  }
  // The starting values make a blank picture fail: rightmost would stay at -1, which is below w -
  // 4.
  int rightmost = -1, leftmost = w;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (bmp.pixel(x, y) != 0x00FF00) {
        rightmost = std::max(rightmost, x);
        leftmost = std::min(leftmost, x);
      }
  EXPECT_GE(rightmost, w - 4);
  EXPECT_GT(leftmost, w / 3);
  // The line fills from (1, 1) to the bottom right.
  gui::Bitmap lineBmp(line->nWidth(), line->nHeight(), 0xFFFFFF);
  {
    gui::DeviceContext dc(lineBmp);
    line->Paint(dc);
  }
  // The first row and column stay untouched, while the last pixel of the control is filled.
  EXPECT_EQ(lineBmp.pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(lineBmp.pixel(1, 1), kLineRed);
  EXPECT_EQ(lineBmp.pixel(line->nWidth() - 1, line->nHeight() - 1), kLineRed);
}

// ---- The image strip ----

TEST_F(SmallControlsTest, TheImageStripStoresCellsAndHandsBackTooLargeImages) {
  gui::registerResourceBitmap("CUADRO16", square(16, 8));
  gui::registerResourceBitmap("CUADRO32", square(32, 10));
  gui::registerResourceBitmap("CUADRO40", square(40, 10));
  // Cells are 32 by 32, so the images of 16 and 32 fit and the one of 40 does not.
  TC5ImgList list = TC5ImgList::New(32, 32);
  EXPECT_EQ(list.Add("CUADRO16").index, 1);
  EXPECT_EQ(list.Add("cuadro16").index, 1);  // the same name: the same entry
  EXPECT_EQ(list.Add("CUADRO32").index, 2);
  TC5ImgList::AddResult big = list.Add("CUADRO40");
  // Index 0 means not stored. An image that is too large comes back in rejected, while an unknown
  // name gives 0 with nothing in rejected.
  EXPECT_EQ(big.index, 0);
  ASSERT_TRUE(big.rejected.has_value());
  EXPECT_EQ(big.rejected->width(), 40);
  EXPECT_EQ(list.Add("NOEXISTE").index, 0);
  EXPECT_FALSE(list.Add("NOEXISTE").rejected.has_value());
  EXPECT_EQ(list.GetCount(), 2);
  // Two cells of 32 make 64: the small image takes a whole cell, although nWidth still answers its
  // own 16.
  EXPECT_EQ(list.hBmpMem.width(), 64);
  EXPECT_EQ(list.nWidth(1), 16);
  EXPECT_EQ(list.nHeight(2), 32);
  // Drawn masked: the red square on the background, magenta left out.
  gui::Bitmap bmp(40, 40, 0xFFFFFF);
  {
    gui::DeviceContext dc(bmp);
    // Draw takes the row before the column, while pixel takes x first, so the image's corner is at
    // x 20, y 10. Offset 8 falls inside the red square (4 to 12) and offset 1 in the magenta
    // border.
    list.Draw(dc, 1, 10, 20);
  }
  EXPECT_EQ(bmp.pixel(20 + 8, 10 + 8), kLineRed);
  EXPECT_EQ(bmp.pixel(20 + 1, 10 + 1), 0xFFFFFFu);
  // Disabled: embossed, never the image's own red.
  gui::Bitmap grey(40, 40, 0xFFFFFF);
  {
    gui::DeviceContext dc(grey);
    list.Draw(dc, 1, 10, 20, true);
  }
  EXPECT_NE(grey.pixel(20 + 8, 10 + 8), kLineRed);
  // File: one image, the cell its size.
  EXPECT_EQ(list.File("CUADRO40").index, 1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.nWSize, 40);
  list.End();
  EXPECT_TRUE(list.hBmpMem.isNull());
}

// ---- Resources to temporary files ----

class ResourceFileTest : public ::testing::Test {
 protected:
  // TMPDIR points to the test's own folder, so whatever gets written can be found and counted. The
  // flag tells a variable that was unset from one that was set but empty, which must be restored
  // differently.
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    savedTmp = old ? old : "";
    hadTmp = old != nullptr;
    setenv("TMPDIR", folder.path().c_str(), 1);
    clearRawResources();
  }
  // The private folder is removed while TMPDIR still points at the test's folder; the old value is
  // put back last.
  void TearDown() override {
    removePrivateTempFolder();
    clearRawResources();
    if (hadTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  fixtures::TempFolder folder;
  std::string savedTmp;
  bool hadTmp = false;
};

TEST_F(ResourceFileTest, AResourceIsWrittenToANewFileOfAFolderPrivateToTheRun) {
  registerRawResource(101, "<html>Términos</html>");
  const std::string first = CEXTRACTFILETMP(101, "htm");
  const std::string second = CEXTRACTFILETMP(101, "htm");
  // Must stop the test on failure: on an empty name, size() - 4 would wrap round to a huge
  // position and substr would throw.
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(first.substr(first.size() - 4), ".htm");
  // The names returned are the program's own, so they go through hostPath before the file system
  // sees them.
  EXPECT_EQ(fixtures::readBytes(os::hostPath(first)), "<html>Términos</html>");
  // Inside a folder of its own under the system's temporary folder, readable only by its owner.
  const std::filesystem::path parent = std::filesystem::path(os::hostPath(first)).parent_path();
  EXPECT_EQ(parent.string(), os::hostPath(privateTempFolder()));
  EXPECT_EQ(parent.parent_path().string(), folder.path());
  struct stat st {};
  ASSERT_EQ(stat(parent.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions, 0700: full access for the owner
  // and none for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Without an extension the file keeps the temporary name.
  const std::string plain = CEXTRACTFILETMP(101);
  EXPECT_EQ(plain.substr(plain.size() - 4), ".tmp");
  EXPECT_EQ(std::filesystem::path(os::hostPath(plain)).parent_path(), parent);
}

TEST_F(ResourceFileTest, AMissingResourceAnswersNoFileAndLeavesNothing) {
  EXPECT_EQ(CEXTRACTFILETMP(999, "pdf"), "");
  EXPECT_FALSE(GETRCDATAEX(999).has_value());
  // A failed extraction does not even create the private folder; it appears only once there is
  // something to write.
  EXPECT_TRUE(privateTempFolder().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(ResourceFileTest, TwoRunsNeverShareTheirFolder) {
  registerRawResource(7, "x");
  const std::string a = CEXTRACTFILETMP(7, "txt");
  // The name is kept before the removal, to compare it with the folder that the next extraction
  // makes.
  const std::string folderA = privateTempFolder();
  removePrivateTempFolder();  // as a second run would start
  const std::string b = CEXTRACTFILETMP(7, "txt");
  EXPECT_NE(privateTempFolder(), folderA);
  // The first file went with its folder, while the second lives in the new one.
  EXPECT_FALSE(std::filesystem::exists(os::hostPath(a)));
  EXPECT_TRUE(std::filesystem::exists(os::hostPath(b)));
}

}  // namespace
