// What a browse's printed listing and a multi-line field's notes print, worked out without a
// printer; the combo box's colours and its tab-scroller mode.
#include <gtest/gtest.h>

#include "gui/system_icons.h"

#include "base/registry.h"
#include "base/settings.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_report.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/notes_print.h"
#include "controls/edits/tmultiget.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/device_context.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"

namespace {

using namespace controls;

// The two printers are hooks shared by the whole process, and tests install lambdas that capture
// their own local variables by reference. Emptying the hooks before and after each test keeps a
// later one from calling into variables that are gone, and gives every test a start with no
// printer.
class BrowseListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    setBrowseListingPrinter({});
    setNotesPrinter({});
  }
  void TearDown() override {
    setBrowseListingPrinter({});
    setNotesPrinter({});
    controls::test_support::resetKit();
  }
};

TEST_F(BrowseListingTest, TheTextsOfTheListing) {
  EXPECT_EQ(browseListingHeader("15-03-12", "09:30:05"), "Fecha: 15-03-12, Hora: 09:30:05");
  // The page number is padded on the left to three places, so 1 prints after two blanks and 123
  // directly follows the word.
  EXPECT_EQ(browseListingFooter(1), "Zarn QZ - Página  1");
  EXPECT_EQ(browseListingFooter(123), "Zarn QZ - Página123");
  // A bitmap cell prints as one blank, unlike an empty text, which stays empty.
  EXPECT_EQ(browseListingCell(descriptorValue(XLOADBITMAP("BMPVERDE"))), " ");
  EXPECT_EQ(browseListingCell(base::Value("Caja")), "Caja");
  EXPECT_EQ(browseListingCell(base::Value(std::string())), "");
}

// The size is the whole-number quotient of column width and letter width: 200 / 7 gives 28. A
// width of zero or less counts as 80 pixels, hence 80 / 8 = 10. The result is never below 1, as
// with 5 / 8, and a letter width of 0 also gives 1.
TEST_F(BrowseListingTest, AColumnIsAsManyLettersBAsFitItsWidth) {
  struct Case {
    int pixels, letter, size;
  } cases[] = {{60, 8, 7}, {0, 8, 10}, {-5, 8, 10}, {5, 8, 1}, {100, 0, 1}, {200, 7, 28}};
  for (const Case& c : cases) EXPECT_EQ(browseListingSize(c.pixels, c.letter), c.size) << c.pixels << " " << c.letter;
}

TEST_F(BrowseListingTest, TheListingTakesTheOwnersTitleAndABlankTitleForColumnsWithoutHeader) {
  auto window = TWindow::New(0, 0, 200, 300, "Cuentas");
  // The row has three cells, but the browse gets two headers and one width. The third column
  // therefore lists an empty title, and the second and third take the 80 pixel default.
  auto rows = std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{{"0001", "Caja", "S"}});
  auto browse = TWBrowse::New(0, 0, 300, 200, rows, {"Código", "Cuenta"}, {60}, *window, true);
  const BrowseListing l = browseListing(*browse, {}, true);
  EXPECT_EQ(l.cDocument, "Impresión");
  EXPECT_EQ(l.cTitle, "Cuentas");
  EXPECT_EQ(l.aTitles, (std::vector<std::string>{"Código", "Cuenta", ""}));
  // Measuring the letter in the browse's own font keeps the expected sizes right whatever font the
  // machine supplies.
  const int letter = browse->browseFont().textWidth("B");
  EXPECT_EQ(l.aSizes, (std::vector<int>{60 / letter, 80 / letter, 80 / letter}));
  // The rest of the header varies with the date and time, so only its beginning is compared; rfind
  // from position 0 answers 0 only if the text starts with it.
  EXPECT_EQ(l.cHeader.rfind("Fecha: ", 0), 0u);
  EXPECT_EQ(browseListing(*browse, "Saldos", false).cTitle, "Saldos");
}

TEST_F(BrowseListingTest, ABrowsePrintsThroughThePrinterAndComesBackToItsRow) {
  auto window = TWindow::New(0, 0, 200, 300, "Cuentas");
  auto rows = std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{{"1"}, {"2"}, {"3"}});
  auto browse = TWBrowse::New(0, 0, 300, 200, rows, {"N"}, {40}, *window, true);
  EXPECT_FALSE(browse->Report());  // no printer installed: nothing printed
  browse->GoToRow(2);
  std::vector<std::string> walked;
  // The printer walks the browse's own source and leaves it on row 3. Report has to restore the
  // position, which the final nAt check of row 2 proves.
  setBrowseListingPrinter([&](TWBrowse& b, const BrowseListing& l) {
    EXPECT_EQ(l.cTitle, "Cuentas");
    for (long r = 1; r <= b.oSource->rowCount(); ++r) {
      b.oSource->goToRow(r);
      walked.push_back(b.oSource->cellText(1));
    }
    return true;
  });
  EXPECT_TRUE(browse->Report());
  EXPECT_EQ(walked, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(browse->nAt(), 2);
}

TEST_F(BrowseListingTest, NotesGoSixtyLinesToAPage) {
  struct Case {
    int line, vertRes;
    NotesLinePlace place;
  } cases[] = {{0, 600, {0, 0}}, {1, 600, {0, 10}}, {59, 600, {0, 590}}, {60, 600, {1, 0}}, {121, 6000, {2, 100}}};
  for (const Case& c : cases) EXPECT_EQ(notesLinePlace(c.line, c.vertRes), c.place) << c.line;
  EXPECT_EQ(notesLines("uno\r\ndos"), (std::vector<std::string>{"uno", "dos"}));
  // An empty line in the middle is kept, but a line break at the very end adds no further line.
  EXPECT_EQ(notesLines("uno\r\n\r\ntres\r\n"), (std::vector<std::string>{"uno", "", "tres"}));
  EXPECT_EQ(notesLines("uno\ndos"), (std::vector<std::string>{"uno", "dos"}));
  EXPECT_TRUE(notesLines("").empty());
}

TEST_F(BrowseListingTest, AFieldWithNoPrinterReadySaysSo) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Notas", {}, nullptr, true);
  std::string notes = "uno\r\ndos";
  auto memo = TMultiGet::New(0, 0, notes, *dlg, 150, 60, true);
  std::vector<std::string> boxes;
  std::vector<int> icons;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    boxes.push_back(run.text());
    icons.push_back(run.icon());
    // Pressing a button ends the box, so that Print can return its result.
    run.pressButton(1);
  });
  EXPECT_FALSE(memo->Print());
  // An installed printer that answers NoPrinter leads to the same box and the same false as having
  // none installed, so two boxes are expected in all; the successful print adds no third.
  setNotesPrinter([](const std::vector<std::string>&, const gui::Font&) { return NotesPrintResult::NoPrinter; });
  EXPECT_FALSE(memo->Print());
  std::vector<std::string> printed;
  setNotesPrinter([&](const std::vector<std::string>& lines, const gui::Font&) {
    printed = lines;
    return NotesPrintResult::Printed;
  });
  EXPECT_TRUE(memo->Print());
  EXPECT_EQ(boxes, (std::vector<std::string>{"Impresora no preparada", "Impresora no preparada"}));
  EXPECT_EQ(icons, (std::vector<int>{gui::IDI_HAND, gui::IDI_HAND}));  // a stop box
  EXPECT_EQ(printed, (std::vector<std::string>{"uno", "dos"}));
  dlg->End();
}

TEST_F(BrowseListingTest, AComboPaintsItsTextInItsColoursOnAWhiteBrush) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Elegir", {}, nullptr, true);
  int choice = 1;
  auto plain = TComboBox::New(1, 1, choice, {"Uno", "Dos"}, 150, 100, *dlg, {}, true);
  EXPECT_EQ(plain->nClrText(), gui::getSysColor(gui::COLOR_WINDOWTEXT));
  EXPECT_EQ(plain->nClrPane(), gui::getSysColor(gui::COLOR_WINDOW));
  plain->SetColor(gui::rgb(0, 0, 128), gui::rgb(255, 255, 200));
  gui::Bitmap canvas(10, 10, gui::rgb(0, 0, 0));
  gui::DeviceContext dc(canvas);
  // The brush returned stays white although the pane colour was changed; the chosen colours reach
  // only the text and background of the device context.
  EXPECT_EQ(plain->CtlColor(dc), gui::rgb(255, 255, 255));
  EXPECT_EQ(dc.textColor(), gui::rgb(0, 0, 128));
  EXPECT_EQ(dc.bkColor(), gui::rgb(255, 255, 200));
  dlg->End();
}

TEST_F(BrowseListingTest, ATabScrollerHandsItsChangeCallbackTheNewIndex) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Elegir", {}, nullptr, true);
  int choice = 1;
  auto combo = TComboBox::New(1, 1, choice, {"Uno", "Dos", "Tres"}, 150, 100, *dlg, {}, true);
  int plainRuns = 0;
  std::vector<int> indexes;
  combo->bChange = [&] { ++plainRuns; };
  combo->bChangeIndex = [&](int n) { indexes.push_back(n); };
  combo->Select(2);
  EXPECT_EQ(plainRuns, 1);
  EXPECT_TRUE(indexes.empty());
  // Until Cargo is set, a selection runs bChange alone. Afterwards Select(3) runs bChangeIndex
  // with 3 instead, so plainRuns stays at 1, and the bound variable choice still follows the
  // selection.
  combo->Cargo = base::Value("tab");
  combo->Select(3);
  EXPECT_EQ(plainRuns, 1);
  EXPECT_EQ(indexes, (std::vector<int>{3}));
  EXPECT_EQ(choice, 3);
  dlg->End();
}

}  // namespace
