// The fonts of reports and the wait box.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "base/text.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "os/syscall.h"
#include "reports/definitions/fonts.h"
#include "reports/definitions/wait_box.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

// These tests check how a font number is resolved against the Fonts table, how a font is described
// as text, and how the wait box is sized, opened and closed. The fixture builds a fresh dictionary
// and keeps the bytes of the Fonts files while they have no rows, so a test can return to an empty
// table midway. The table tests follow one order: add rows, open the set, call the function with
// the alias of Fonts, end the set, then read the columns back to see what was stored.
class FontsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      if (base::upper(entry.path().stem().string()) == "FONTS")
        emptyFonts_[entry.path().string()] = fixtures::readBytes(entry.path().string());
  }
  // The files of Fonts as the dictionary is made, without rows, by path.
  std::map<std::string, std::string> emptyFonts_;
  void addFont(int n, const char* face, bool bold, bool italic, double w, double h, double colour) {
    addRows("Fonts", {{{"NFONT", Value(n)},
                       {"CFACENAME", Value(face)},
                       {"LBOLD", Value(bold)},
                       {"LITALIC", Value(italic)},
                       {"NWIDTH", Value(w)},
                       {"NHEIGHT", Value(h)},
                       {"NCOLOR", Value(colour)}}});
  }
};

TEST(ReportsFontSize, PointsOfAHeight) {
  // The sign of the height makes no difference: -16 and 16 both give 12 points. Three quarters of
  // the height is exact for 12 and 16, but the expected values move off it in between: 13 gives
  // 10, not 9.75, and 14 gives 10.25, not 10.5.
  struct Row {
    double height, points;
  } rows[] = {{-16, 12}, {16, 12}, {-13, 9.75 + 0.25}, {14, 10.25}, {0, 0}, {-12, 9}};
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(reports::TI_NSIZE(r.height), r.points) << r.height;
}

TEST(ReportsFontSize, SampleText) {
  reports::ReportFont f;
  // The padding of a fixed-width field must not reach the sample. Each style word has its own
  // place after a space, so bold alone leaves a trailing space and italic alone leaves two spaces
  // before "Cursiva".
  f.cFaceName = "Arial                    ";
  f.nHeight = -16;
  f.lBold = true;
  EXPECT_EQ(reports::fontSample(f), "Arial,  12 Negrita ");
  f.lBold = false;
  f.lItalic = true;
  EXPECT_EQ(reports::fontSample(f), "Arial,  12  Cursiva");
}

TEST(ReportsFontSize, PositionInAList) {
  // Positions count from 1, which leaves 0 free to mean that the number is not in the list or the
  // list is empty.
  EXPECT_EQ(reports::TI_NPOSFONT(3, {1, 3, 5}), 2);
  EXPECT_EQ(reports::TI_NPOSFONT(4, {1, 3, 5}), 0);
  EXPECT_EQ(reports::TI_NPOSFONT(1, {}), 0);
}

TEST_F(FontsTest, ADefaultFontIsAddedAsNumberOneInAnEmptyTable) {
  auto dict = openSet();
  const std::string fonts = alias(SetTable::Fonts);
  EXPECT_EQ(reports::TI_SELECFONT(fonts), 1);
  dict->End();
  EXPECT_EQ(column("Fonts", "NFONT"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(column("Fonts", "CFACENAME"), (std::vector<std::string>{"Arial"}));
  EXPECT_EQ(column("Fonts", "NHEIGHT"), (std::vector<std::string>{"14"}));
}

TEST_F(FontsTest, AMissingNumberReadsAsOneAndShowsItsSample) {
  addFont(1, "Tahoma", true, false, 0, -16, 255);
  auto dict = openSet();
  auto dlg = controls::TDialog::New(0, 0, 10, 40, "Prueba");
  auto say = controls::TSay::New(1, 1, controls::TextSource(""), *dlg);
  // Number 7 has no row, so the answer falls back to font 1 and the say shows that font's sample;
  // the row count below proves that nothing was added for 7.
  EXPECT_EQ(reports::TI_SELECFONT(alias(SetTable::Fonts), 7, say.get()), 1);
  EXPECT_EQ(say->GetText(), "Tahoma,  12 Negrita ");
  dict->End();
  EXPECT_EQ(column("Fonts", "NFONT").size(), 1u);
}

TEST_F(FontsTest, ChoosingAnExistingFontTakesItsNumber) {
  addFont(1, "Arial", false, false, 0, -13, 0);
  addFont(2, "Tahoma", true, false, 0, -16, 255);
  auto dict = openSet();
  reports::setFontChooser([](const reports::ReportFont&) {
    reports::ReportFont f;
    // The choice differs from row 2 in the case of the name and in the sign of the height, 16
    // against -16. It must still match that row, giving 2 and no third row.
    f.cFaceName = "tahoma";
    f.lBold = true;
    f.nHeight = 16;  // the same absolute height
    f.nColor = 255;
    return std::optional<reports::ReportFont>(f);
  });
  EXPECT_EQ(reports::TI_SELECFONT(alias(SetTable::Fonts), 1, nullptr, true), 2);
  dict->End();
  EXPECT_EQ(column("Fonts", "NFONT").size(), 2u);
}

TEST_F(FontsTest, ChoosingANewFontAppendsItAfterTheHighest) {
  addFont(1, "Arial", false, false, 0, -13, 0);
  addFont(5, "Tahoma", true, false, 0, -16, 255);
  auto dict = openSet();
  reports::setFontChooser([](const reports::ReportFont& start) {
    reports::ReportFont f = start;
    f.lItalic = true;
    return std::optional<reports::ReportFont>(f);
  });
  // The italic copy of font 1 matches no row, so it is appended as 5 + 1 = 6; the gap at 2 to 4 is
  // not filled.
  EXPECT_EQ(reports::TI_SELECFONT(alias(SetTable::Fonts), 1, nullptr, true), 6);
  // A cancelled dialog keeps the font it started from, which exists.
  reports::setFontChooser([](const reports::ReportFont&) { return std::optional<reports::ReportFont>(); });
  EXPECT_EQ(reports::TI_SELECFONT(alias(SetTable::Fonts), 5, nullptr, true), 5);
  dict->End();
  EXPECT_EQ(column("Fonts", "NFONT"), (std::vector<std::string>{"1", "5", "6"}));
  EXPECT_EQ(column("Fonts", "LITALIC"), (std::vector<std::string>{"F", "F", "T"}));
}

// A new font the table does not take (a full disk) is no font: the number given back is the one the
// caller had, never a number without its row, and the message says why.
TEST_F(FontsTest, ANewFontTheTableRefusesKeepsTheFontTheCallerHad) {
  struct Case {
    const char* what;
    bool withFonts;  // fonts 1 and 5 in the table; else none
    // Passed in as the current number and expected back unchanged, even when it is 0 and no such
    // font exists.
    int given;
    bool choose;
  };
  const Case cases[] = {
      {"a new font chosen", true, 5, true},
      {"the default font of an empty table", false, 0, false},
  };
  for (const Case& c : cases) {
    // Puts the table back to no rows, so that the second case does not inherit fonts 1 and 5 from
    // the first. It runs while no set is open.
    for (const auto& [file, bytes] : emptyFonts_) fixtures::writeBytes(file, bytes);
    if (c.withFonts) {
      addFont(1, "Arial", false, false, 0, -13, 0);
      addFont(5, "Tahoma", true, false, 0, -16, 255);
    }
    const auto before = column("Fonts", "NFONT");
    auto dict = openSet();
    reports::setFontChooser([](const reports::ReportFont& start) {
      reports::ReportFont f = start;
      f.lItalic = true;
      return std::optional<reports::ReportFont>(f);
    });
    // Messages pile up across the cases, and the check below expects exactly one for each.
    seen.clear();
    // Starts at a value that neither case expects, so it cannot pass for an answer.
    int number = -1;
    {
      auto answer = acceptAll();
      // ENOSPC is the error of a full disk. The failure is set only after the rows are in and the
      // set is open, and it is lifted before the set ends, so it covers just the call under test.
      os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
      number = reports::TI_SELECFONT(alias(SetTable::Fonts), c.given, nullptr, c.choose);
      os::resetSyscalls();
    }
    dict->End();
    EXPECT_EQ(number, c.given) << c.what;
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].text, "No se ha podido guardar la fuente elegida en la tabla de fuentes.") << c.what;
    EXPECT_EQ(column("Fonts", "NFONT"), before) << c.what;
  }
}

TEST_F(FontsTest, SamplesOfAListOfFonts) {
  auto dlg = controls::TDialog::New(0, 0, 10, 40, "Prueba");
  auto s1 = controls::TSay::New(1, 1, controls::TextSource(""), *dlg);
  auto s2 = controls::TSay::New(2, 1, controls::TextSource(""), *dlg);
  auto s3 = controls::TSay::New(3, 1, controls::TextSource(""), *dlg);
  {
    auto dict = openSet();
    // The first of the two numbers goes to s2 and the second to s3, following the 2 passed after
    // the says.
    reports::TI_SHOWCOLORS(alias(SetTable::Fonts), {1, 2}, {s1.get(), s2.get(), s3.get()}, 2, 1, 2);
    EXPECT_EQ(s2->GetText(), "Arial, 9  ");
    EXPECT_EQ(s3->GetText(), "Arial, 9  ");
    dict->End();
  }
  // Showing samples from an empty table stores no default row, unlike TI_SELECFONT.
  EXPECT_TRUE(column("Fonts", "NFONT").empty());
  addFont(1, "Arial", false, false, 0, -16, 0);
  addFont(2, "Tahoma", false, true, 0, -16, 0);
  auto dict = openSet();
  // Number 9 has no row, so s3 shows the sample of font 1.
  reports::TI_SHOWCOLORS(alias(SetTable::Fonts), {1, 2, 9}, {s1.get(), s2.get(), s3.get()}, 1, 1, 3);
  EXPECT_EQ(s1->GetText(), "Arial,  12  ");
  EXPECT_EQ(s2->GetText(), "Tahoma,  12  Cursiva");
  EXPECT_EQ(s3->GetText(), "Arial,  12  ");
  dict->End();
}

TEST(ReportsWaitBox, LayoutWithAndWithoutTitle) {
  const auto plain = reports::waitBoxLayout("Construyendo", "");
  EXPECT_FALSE(plain.lFramed);
  EXPECT_EQ(plain.nRows, 3);
  // The 12 letters of the text plus 4 give 16 columns.
  EXPECT_EQ(plain.nCols, 16);
  const auto titled = reports::waitBoxLayout("Uno", "Un título largo");
  EXPECT_TRUE(titled.lFramed);
  EXPECT_EQ(titled.nRows, 4);
  // The title is wider than the text, so it sets the width: 15 characters plus 4. The accented
  // letter counts as one column although it takes two bytes in UTF-8.
  EXPECT_EQ(titled.nCols, 19);
}

TEST_F(FontsTest, WaitBoxOpensWithoutWaitingAndCloses) {
  reports::TI_OPENDLGWAIT(reports::kTreeWaitText);
  EXPECT_TRUE(reports::isWaitBoxOpen());
  EXPECT_EQ(reports::waitBoxText(), "Construyendo árbol, espere por favor...");
  // No dialog was recorded, so opening the box returned without needing an answer.
  EXPECT_TRUE(seen.empty());
  reports::TI_CLOSEDLGWAIT();
  EXPECT_FALSE(reports::isWaitBoxOpen());
}

}  // namespace
