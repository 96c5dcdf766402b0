// The data browse window's print and font buttons: the browse printed through the quick report
// (title, date and time, the browse's titles and rows, the page number) and the browse's font chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/date.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/twindow.h"
#include "dbf/workarea.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary_test_support.h"
#include "gui/modal.h"
#include "os/clock.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "popup_probe.h"

namespace {

using base::Value;
using dictionary::TBrwDataQZ;
using dictionary::testing::DictionaryTest;
using Strings = std::vector<std::string>;

// Checks how the data browse turns into a printed report and how its font is changed. The first
// test covers the text of a single cell; the others open a browse window over a small indexed
// table and press the buttons of its bar with mouse clicks. Printing goes to a virtual printer,
// whose preview handler reads each page file back into the list of texts the tests compare.
// Dialogs are modal, so their answers have to be installed before the click that opens them.
TEST(BrowsePrintCells, ACellPrintsAsTheBrowseShowsIt) {
  struct Case {
    const char* name;
    Value value;
    std::string printed;
  };
  // Only an array of exactly four elements prints one of them, its fourth. Five elements print
  // nothing although there is a fourth, so the length is what decides.
  const std::vector<Case> cases = {
      {"text", Value("Ventas"), "Ventas"},
      {"number", Value(12.5), "12.50"},
      {"array of four: its fourth", Value::makeArray({Value(1), Value(2), Value(3), Value("cuarto")}), "cuarto"},
      {"array of five", Value::makeArray({Value(1), Value(2), Value(3), Value(4), Value(5)}), ""},
      {"array of two", Value::makeArray({Value(1), Value(2)}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dictionary::brwReportCell(c.value), c.printed) << c.name;
}

class BrowsePrintTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // gave. Whether there was one is kept apart, so that TearDown can tell an unset variable from
    // an empty one.
    const char* temp = std::getenv("TEMP");
    hadTemp_ = temp != nullptr;
    if (temp) savedTemp_ = temp;
    ::setenv("TEMP", folder.path().c_str(), 1);
    // The state is cleared first, since it is shared by the process, and the virtual device is set
    // after it so that the reset does not undo it.
    output::resetPrinterState();
    output::setNoSystemPrinters(true);
    output::PrinterDevice device;
    device.pixels = gui::Size{800, 600};
    device.physical = gui::Size{800, 600};
    device.dpiX = device.dpiY = 100;
    output::setVirtualPrinterDevice(device);
    // The pages are read while the printer object is at hand and added to the list, which is not
    // cleared between prints. The handler holds this fixture, so TearDown must remove it.
    output::setPreviewHandler([this](output::TPrinter& prn) {
      for (const std::string& file : prn.pageFiles()) pages.push_back(pageTexts(file));
    });
    const Value structure = Value::makeArray(
        {Value::makeArray({Value("INFORME"), Value("C"), Value(10.0), Value(0.0)}),
         Value::makeArray({Value("CATEGORIA"), Value("C"), Value(10.0), Value(0.0)}),
         Value::makeArray({Value("TABLAMAST"), Value("C"), Value(10.0), Value(0.0)}),
         Value::makeArray({Value("DESCRIPC"), Value("C"), Value(40.0), Value(0.0)})});
    ASSERT_TRUE(dbf::createTable(dir() + "Listas.dbf", structure));
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(dir() + "Listas.dbf", options));
    dbf::WorkArea* area = dbf::currentArea();
    // TABLAMAST is left blank in both rows, and VENTAS is appended before STOCK so that the record
    // order differs from the order of the tag.
    const char* rows[][3] = {{"VENTAS", "CLI", "Ventas por cliente"}, {"STOCK", "ART", "Existencias"}};
    for (const auto& r : rows) {
      ASSERT_TRUE(area->append());
      ASSERT_TRUE(area->fieldPut("INFORME", Value(r[0])));
      ASSERT_TRUE(area->fieldPut("CATEGORIA", Value(r[1])));
      ASSERT_TRUE(area->fieldPut("DESCRIPC", Value(r[2])));
    }
    ASSERT_TRUE(area->createTag("INFORME", "INFORME"));
    (void)area->setOrderNumber(1);
    (void)area->goTop();
  }
  // Areas are closed and the printer state is dropped before the base fixture is torn down, and
  // TEMP gets back its old value or is removed if it had none.
  void TearDown() override {
    (void)dbf::closeAllAreas();
    output::setPreviewHandler({});
    output::resetPrinterState();
    if (hadTemp_) ::setenv("TEMP", savedTemp_.c_str(), 1);
    else ::unsetenv("TEMP");
    DictionaryTest::TearDown();
  }
  // Takes the quoted text out of each dump line that begins with "text ". In a line such as text 1
  // "AB" the quote is at 7 and the size is 11, so 11 - 7 - 2 leaves the 2 characters between the
  // quotes. A page that cannot be read gives the one entry "unreadable", which makes the
  // comparison fail visibly.
  static Strings pageTexts(const std::string& pageFile) {
    Strings out;
    const std::optional<output::PageData> page = output::readPageFile(pageFile);
    if (!page) return {"unreadable"};
    const std::string dump = output::dumpPage(*page);
    for (std::size_t start = 0; start < dump.size();) {
      std::size_t end = dump.find('\n', start);
      if (end == std::string::npos) end = dump.size();
      const std::string line = dump.substr(start, end - start);
      const std::size_t open = line.find('"');
      // The size test skips an empty pair of quotes and keeps the length below from wrapping
      // around. A text of blanks does pass and is added as an empty string.
      if (line.rfind("text ", 0) == 0 && open != std::string::npos && line.size() > open + 2)
        out.push_back(base::allTrim(base::utf8ToAnsi(line.substr(open + 1, line.size() - open - 2))));
      start = end + 1;
    }
    return out;
  }
  // The picture button of the window's bar whose message is that text.
  static QWidget* buttonOf(TBrwDataQZ& b, const std::string& message) {
    // Other controls can share the bar, so both the type and the message must match. Callers have
    // to check for null.
    for (const auto& c : b.aPopupButtons)
      if (auto button = std::dynamic_pointer_cast<controls::TBtnBmp>(c); button && button->cMsg() == message)
        return button->widget();
    return nullptr;
  }
  // A click of the mouse on it, as the user's.
  static void click(QWidget* button) {
    QWidget* top = button->window();
    // The click is sent to the native top-level window, so the centre of the button is first
    // mapped into that window's coordinates.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(top, QPoint(button->width() / 2, button->height() / 2)));
    popup_probe::settle();
  }
  std::string current() {
    // Reads through the alias, so the answer does not depend on which area is current. The field
    // is 10 wide and comes padded, hence the trim.
    Value v;
    (void)dbf::areaOf("LISTAS")->fieldGet("INFORME", v);
    return base::allTrim(v.text());
  }

  std::vector<Strings> pages;

 private:
  std::string savedTemp_;
  bool hadTemp_ = false;
};

TEST_F(BrowsePrintTest, ThePrintButtonPrintsTheBrowseAndTheBrowseKeepsItsRecord) {
  // Fixes the time the report prints, 10:30:05 in the expected heading, and must exist before the
  // button is pressed.
  os::ManualClock clock({2026, 12, 15, 10, 30, 5});
  auto b = TBrwDataQZ::New("Informes", "LISTAS", "Informes");
  b->Activate();
  ASSERT_NE(b->oBrw, nullptr);
  // VENTAS is last in the tag's order though it is record 1. Starting from the bottom shows that
  // the report begins at the top by itself and then returns.
  b->oBrw->GoBottom();
  ASSERT_EQ(current(), "VENTAS");
  auto quiet = acceptAll();
  auto print = buttonOf(*b, "Imprimir");
  ASSERT_NE(print, nullptr);
  click(print);
  ASSERT_EQ(pages.size(), 1u);
  // Title, date line, the four column titles, the rows in tag order and the page number. Each row
  // has three texts, as its blank TABLAMAST is filtered out below.
  const Strings expected = {"Informes",
                            "Fecha: " + base::dToC(base::today()) + ", Hora: 10:30:05",
                            "Informe",
                            "Categoría",
                            "Tabla maestra",
                            "Descripción",
                            "STOCK",
                            "ART",
                            "Existencias",
                            "VENTAS",
                            "CLI",
                            "Ventas por cliente",
                            "Página:   1"};
  // Drops the blank cells and the texts made only of dashes and underscores, which are ruling and
  // not content.
  Strings shown;
  for (const std::string& t : pages[0])
    if (!t.empty() && t.find_first_not_of("-_") != std::string::npos) shown.push_back(t);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(current(), "VENTAS");  // back on its record
  EXPECT_EQ(b->oBrw->nAt(), 2);
  // The key "I" prints too; nothing says the print is missing.
  EXPECT_TRUE(b->BrowseKeys('i'));
  // The list still holds the page of the click, so the second print makes it two.
  EXPECT_EQ(pages.size(), 2u);
  for (const auto& s : seen) EXPECT_EQ(s.text.find("todavía no está disponible"), std::string::npos) << s.text;
  b->oWnd->End();
}

TEST_F(BrowsePrintTest, TheFontButtonChangesTheBrowsesFont) {
  auto b = TBrwDataQZ::New("Informes", "LISTAS", "Informes");
  b->Activate();
  ASSERT_NE(b->oBrw, nullptr);
  const int before = b->oBrw->browseFont().logFont().height;
  std::string title;
  // Runs inside the click below, while the font dialog is open. The title is recorded to prove
  // that a dialog did appear; without one the checks in here would never run.
  auto answer = answerWith([&](gui::ModalRun& run) {
    title = run.title();
    EXPECT_TRUE(run.typeText(controls::kFontSize, "30"));
    EXPECT_TRUE(run.pressButton(1));
  });
  auto font = buttonOf(*b, "Fuentes");
  ASSERT_NE(font, nullptr);
  click(font);
  EXPECT_FALSE(title.empty());
  EXPECT_NE(b->oBrw->browseFont().logFont().height, before);
  // Font heights may be negative by the Windows convention, where the sign tells how the height is
  // measured, so only the magnitude is compared with the size typed.
  EXPECT_EQ(std::abs(b->oBrw->browseFont().logFont().height), 30);
  b->oWnd->End();
}

}  // namespace
