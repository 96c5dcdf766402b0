// The colours dialog and its listing-font routines: point sizes and descriptions as tables, a
// listing font chosen (found again or appended, a cancelled chooser changing nothing), a font
// matched to a colour, the default colours, and the dialog itself saving a colour or changing
// nothing on "Cancelar", with the 2007 look hiding the browse look.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/menus/tmenu.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/netuse.h"
#include "frame/table_routines.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "shell/registration.h"
#include "shell/settings/appearance_store.h"
#include "shell/settings/browse_style.h"
#include "shell/settings/colours_dialog.h"
#include "users/menu_bar.h"
#include "users/users_tables.h"
#include "users/users_test_support.h"

namespace {

using base::Value;

// A negative and a positive height of the same size may give different points, since halves are
// kept for negative heights only.
TEST(ColoursSizesTest, PointSizesOfLogicalHeights) {
  struct Case {
    double height;
    int dpi;
    double points;
  };
  // The points are height times 72 over dpi: 16 at 96 gives 12. For 15 the result is 11.25, which
  // becomes 11.5 when the height is negative and 11 when it is positive; -13 gives 9.75 and
  // becomes 10.
  const Case cases[] = {{-16, 96, 12}, {-15, 96, 11.5}, {-13, 96, 10}, {16, 96, 12}, {15, 96, 11}, {0, 96, 0}, {-20, 120, 12}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(shell::NSIZE(c.height, c.dpi), c.points) << c.height << " at " << c.dpi;
}

TEST(ColoursSizesTest, FontDescriptions) {
  EXPECT_EQ(shell::userFontDescription({"Tahoma", -7, -16, true, true}), "Tahoma, 12\n\rNegrita Cursiva");
  // The description shows whole points, so the 11.5 that NSIZE gives for -15 appears as 11. The
  // line break stays even when there is no style to follow it.
  EXPECT_EQ(shell::userFontDescription({"Arial", 0, -15, false, false}), "Arial, 11\n\r");
  // A height of 14 gives 10.5 points, shown as 10 in three places, hence the two spaces. The blank
  // after the face name is trimmed.
  EXPECT_EQ(shell::listingFontLabel({1, "Arial ", true, false, 5, 14, 0}, true), "Arial,  10 Negrita");
  // This font is both bold and italic, but with the last argument false the label names only the
  // italic.
  EXPECT_EQ(shell::listingFontLabel({1, "Arial", true, true, 5, 14, 0}, false), "Arial,  10 Cursiva");
}

TEST(ColoursSizesTest, DefaultColoursKeepAClassicBrowseLook) {
  shell::ColourRow row;
  row.desktop = 1;
  row.titulo = 4;
  row.lineStyle = 0;
  row.clrPane = 1;
  // These are the colours edited next to the row, passed as an array and changed in place; the
  // last one must go from 8 to 0.
  long colours[4] = {5, 6, 7, 8};
  shell::restoreDefaultColours(row, colours);
  EXPECT_EQ(row.enable2, 16777215);
  EXPECT_EQ(row.titulo, 1);
  EXPECT_EQ(colours[3], 0);
  EXPECT_EQ(row.lineStyle, 5);
  EXPECT_EQ(row.clrPane, 15396845);
  // The same call on a classic row must leave the line style at 0, where the first call had put
  // back 5.
  row.classic = true;
  row.lineStyle = 0;
  shell::restoreDefaultColours(row, colours);
  EXPECT_EQ(row.lineStyle, 0);  // the classic look keeps its browse values
  EXPECT_TRUE(row.classic);
}

// The fixture logs in user 00 with his colours loaded, over three listing fonts. SELECTFONT and
// USETCOLORFONT answer with a font number and may append to Fonts.dbf, and COLORES brings the
// fonts, the colour row and the menu together. The accessors, the looks and the colour chooser
// outlive a test, so TearDown puts them back.
class ColoursDialogTest : public users::testing::UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    shell::registerShellFunctions();
    shell::resetAppearanceStore();
    frame::CPATHINFORME(dir());
    frame::CCODUSER("00");
    shell::installAppearanceStore();
    // Fonts 1 and 2 differ only in colour and font 3 in its face, so a search by colour can find a
    // match for the first two but not for the third. The fonts must exist before CARGACOLORES
    // loads the colours.
    makeFonts({{1, "Arial", 0}, {2, "Arial", 255}, {3, "Tahoma", 0}});
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(shell::CARGACOLORES());
  }
  void TearDown() override {
    // The menu goes first, while the users state it was built on is still there.
    menu.reset();
    shell::resetAppearanceStore();
    shell::setColourChooser(nullptr);
    controls::resetLooks();
    UsersTest::TearDown();
  }
  struct FontRow {
    int number;
    const char* face;
    long colour;
  };
  void makeFonts(const std::vector<FontRow>& fonts) {
    std::vector<fixtures::Row> rows;
    for (const FontRow& f : fonts)
      rows.push_back({Value(f.number), Value(f.face), Value(false), Value(false), Value(5), Value(14), Value(f.colour)});
    ASSERT_TRUE(fixtures::makeTable(path("Fonts.dbf"), {{"NFONT", 'N', 3, 0}, {"CFACENAME", 'C', 25, 0}, {"LBOLD", 'L', 1, 0},
                                                       {"LITALIC", 'L', 1, 0}, {"NWIDTH", 'N', 6, 2}, {"NHEIGHT", 'N', 6, 2},
                                                       {"NCOLOR", 'N', 10, 0}},
                                    rows));
  }
  // Rows are counted in the table itself, which tells a font that was found from one that was
  // appended.
  int fontCount() { return static_cast<int>(rows("Fonts.dbf").size()); }
  void makeMenu() {
    // The dialog ticks its own menu item while it is open, so the menu needs an entry named
    // Colores inside a submenu.
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"),
                                    {{"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0}, {"ACTION", 'C', 60, 0}},
                                    {{Value("SistemaSubmenu1"), Value("&Sistema"), Value(0), Value("")},
                                     {Value("Colores"), Value("&Colores"), Value(1), Value("Colores()")},
                                     {Value("SistemaFin"), Value(""), Value(3), Value("")}}));
    // There is no main window in these tests, so OWND answers nil.
    base::registerFunction("OWND", base::Effects::None, [](base::Args) { return Value(); });
    users::forgetUserMap();
    menu = users::OMENUINIT();
    ASSERT_TRUE(menu);
  }
  std::shared_ptr<controls::TMenu> menu;
};

TEST_F(ColoursDialogTest, ALabelShowsTheListingFontAndAMissingNumberFallsBackToFontOne) {
  auto owner = controls::TDialog::New(0, 0, 100, 200, "Fuentes", {}, nullptr, true);
  auto label = controls::TSay::New(1, 1, controls::TextSource("x"), *owner, {}, {}, false, false, false, true);
  // Without the third argument no chooser opens: the font is looked up and its text and colour are
  // put on the label.
  EXPECT_EQ(shell::SELECTFONT(2, label.get()), 2);
  EXPECT_EQ(label->GetText(), "Arial,  10");
  EXPECT_EQ(label->nClrText(), 255u);
  // Number 9 has no row, so the answer is 1 and the table does not grow.
  EXPECT_EQ(shell::SELECTFONT(9, label.get()), 1);
  EXPECT_EQ(fontCount(), 3);
}

TEST_F(ColoursDialogTest, AChosenFontIsFoundAgainOrAppendedAndACancelChangesNothing) {
  struct Case {
    const char* what;
    int start;
    const char* size;  // typed into the chooser; nullptr cancels
    bool bold;
    int answer;
    int fonts;
    int colour = 0;  // entry of the chooser's colours to pick (from 1); 0 keeps the font's
  };
  // The cases share one table and depend on their order. Size 20 appends font 4, the next case
  // finds that same row, bold appends 5, and the cancel returns its starting number 2 with five
  // fonts still there.
  const std::vector<Case> cases = {
      {"the same font", 3, "14", false, 3, 3},
      {"bigger: a new font", 3, "20", false, 4, 4},
      {"that one again: found", 3, "20", false, 4, 4},
      {"bold: another new one", 1, "14", true, 5, 5},
      {"cancelled", 2, nullptr, false, 2, 5},
      {"another colour: a new font", 3, "14", false, 6, 6, 2},
  };
  for (const Case& c : cases) {
    gui::ScopedModalHandler chooser([&](gui::ModalRun& run) {
      // A cancel must leave the handler at once, before anything is typed or ticked.
      if (!c.size) {
        run.pressButton(2);
        return;
      }
      EXPECT_TRUE(run.typeText(controls::kFontSize, c.size));
      EXPECT_TRUE(run.check(controls::kFontBold, c.bold));
      if (c.colour) {
        EXPECT_TRUE(run.select(controls::kFontColour, c.colour));
      }
      EXPECT_TRUE(run.pressButton(1));
    });
    // The third argument opens the chooser, and a null label is allowed when only the number is
    // wanted.
    EXPECT_EQ(shell::SELECTFONT(c.start, nullptr, true), c.answer) << c.what;
    EXPECT_EQ(fontCount(), c.fonts) << c.what;
  }
  // Font 5 was made from font 1 and font 6 from font 3, so each must keep the face it started from
  // besides the changed property.
  const auto added = shell::readListingFont(5);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->face, "Arial");
  EXPECT_TRUE(added->bold);
  const auto coloured = shell::readListingFont(6);
  ASSERT_TRUE(coloured);
  EXPECT_EQ(coloured->face, "Tahoma");
  // The chooser counts its colours from 1 and the vector from 0, so entry 2 is element 1.
  EXPECT_EQ(coloured->colour, static_cast<long>(controls::fontColours()[1].nColour));
}

TEST_F(ColoursDialogTest, AFontIsMatchedToAColour) {
  struct Case {
    int number;
    long colour;
    int answer;
    int fonts;
  };
  // Font 1 asked for in 255 becomes font 2, the same face in that colour. Font 3 has no match in
  // 65280, so font 4 is appended once and found the second time. The unknown number 9 is left as
  // it is and adds nothing.
  const std::vector<Case> cases = {{1, 255, 2, 3}, {2, 0, 1, 3}, {3, 65280, 4, 4}, {3, 65280, 4, 4}, {9, 255, 9, 4}};
  for (const Case& c : cases) {
    // USETCOLORFONT writes its answer into the number it is given, so it gets a copy and the case
    // stays intact for the messages.
    int number = c.number;
    shell::USETCOLORFONT(number, c.colour);
    EXPECT_EQ(number, c.answer) << c.number << "/" << c.colour;
    EXPECT_EQ(fontCount(), c.fonts) << c.number << "/" << c.colour;
  }
  const auto added = shell::readListingFont(4);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->face, "Tahoma");
  EXPECT_EQ(added->colour, 65280);
}

TEST_F(ColoursDialogTest, SavingWritesTheChosenColourAndCancelChangesNothing) {
  makeMenu();
  // The colour chooser is replaced by one that answers 255 at once, whatever colour it is offered.
  shell::setColourChooser([](long) { return std::optional<long>(255); });
  struct Case {
    int button;
    bool saved;
    long desktop;
  };
  const long before = shell::NCLRDESKTOP();
  // Cancel has to run first: it expects the old desktop colour, which the save then changes to
  // 255.
  for (const Case& c : {Case{501, false, before}, Case{500, true, 255}}) {
    std::vector<std::string> seen;
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      seen.push_back(run.resourceName() + "|" + run.controlText(shell::kColTitleLabel) + "|" +
                     run.controlText(shell::kColUserFontLabel));
      EXPECT_TRUE(run.press(shell::kColDesktop));
      EXPECT_TRUE(run.press(c.button));
    });
    EXPECT_EQ(shell::COLORES(), c.saved) << c.button;
    ASSERT_EQ(seen.size(), 1u);
    // The title label shows listing font 1. The user font's text after the last bar is left open.
    EXPECT_TRUE(seen[0].starts_with("20010|Arial,  10|")) << seen[0];
    EXPECT_EQ(shell::NCLRDESKTOP(), c.desktop) << c.button;
    ASSERT_TRUE(shell::readColourRow("00"));
    // The accessor and the stored row are both checked, since a cancel must leave either one as it
    // was and a save must change both.
    EXPECT_EQ(shell::readColourRow("00")->desktop, c.desktop) << c.button;
    const auto item = users::AGETMENU(users::NACCESOMENU("Colores"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->lChecked);  // unticked again when the dialog closes
  }
}

TEST_F(ColoursDialogTest, TheLook2007HidesTheBrowseLookAndMovesTheRestRight) {
  makeMenu();
  // The pass without the 2007 look comes first because its positions are the reference for the
  // second.
  for (bool look07 : {false, true}) {
    base::registerFunction("LLOOK07", base::Effects::None, [look07](base::Args) { return Value(look07); });
    struct Seen {
      bool browseShown = false;
      int labelX = 0, acceptX = 0;
    } seen;
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      auto widget = [&](int id) { return dynamic_cast<QWidget*>(run.control(id)); };
      ASSERT_TRUE(widget(shell::kColSampleBrowse) && widget(shell::kColSayLabel) && widget(shell::kColSave));
      // In Qt isHidden tells whether the widget itself was hidden, while isVisible would also
      // depend on its parents being shown.
      seen.browseShown = !widget(shell::kColSampleBrowse)->isHidden();
      seen.labelX = widget(shell::kColSayLabel)->x();
      seen.acceptX = widget(shell::kColSave)->x();
      run.press(shell::kColClose);
    });
    (void)shell::COLORES();
    // Static, so the positions measured in the first pass are still there in the second, when seen
    // is a new object.
    static Seen classic;
    if (!look07) {
      classic = seen;
      EXPECT_TRUE(seen.browseShown);
    } else {
      EXPECT_FALSE(seen.browseShown);
      // The label moves 110 to the right, but the save button stays where it was.
      EXPECT_EQ(seen.labelX, classic.labelX + 110);
      EXPECT_EQ(seen.acceptX, classic.acceptX);
    }
  }
}

}  // namespace
