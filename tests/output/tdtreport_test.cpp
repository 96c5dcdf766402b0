// The quick report of a browse, compared by the dump of its recorded pages.
#include <gtest/gtest.h>

#include "base/codepage.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "output/tdtreport.h"
#include "output_test_support.h"

namespace output {
namespace {

// These tests print a browse through printBrowse, or a TDTReport built by hand, on a small virtual
// printer and compare the text dump of the recorded pages. SetUp installs a preview handler that
// turns the printer's page files into dumps and keeps the document name, so a test prints first
// and then reads those two members. The expected positions are worked out from the metrics of the
// same font the report uses. Where a report has to ask or be stopped, a scripted answer or one of
// the report's own hooks presses the button.
class QuickReportTest : public testing::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    setVirtualPrinterDevice(smallDevice());
    // The preview takes the recorded pages: keep their dumps.
    setPreviewHandler([this](TPrinter& prn) {
      // Pages are appended, not replaced, so a test that prints twice has to clear dumps between
      // the runs.
      for (const std::string& file : prn.pageFiles()) dumps.push_back(dumpOf(file));
      document = prn.cDocument;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it is taken out before the fixture goes away; a later
    // preview would otherwise write into a destroyed object.
    setPreviewHandler({});
    OutputTest::TearDown();
  }

  // The window is kept in a member because the browse is created on a reference to it and the test
  // uses the browse after this helper has returned.
  std::shared_ptr<controls::TWBrowse> browseOf(std::vector<std::vector<std::string>> rows) {
    window_ = controls::TWindow::New(0, 0, 200, 300, "Clientes");
    return controls::TWBrowse::New(0, 0, 300, 200, std::make_shared<controls::ArraySource>(std::move(rows)),
                                   {"Código", "Nombre"}, {60, 200}, *window_, true);
  }

  // The text line of the dump for a text drawn with its top-left at (x, row) in the report's font.
  static std::string textLine(const gui::Font& f, int x, int row, const std::string& text) {
    // The dump gives the baseline of a text, not its top, hence the ascent added to the row. The
    // test's strings are in the ANSI code page while the dump is UTF-8, so accented names match
    // only after the conversion.
    return "text " + std::to_string(x) + "," + std::to_string(row + f.metrics().ascent) + " \"" +
           base::ansiToUtf8(text) + "\"";
  }

  // One dump for each recorded page, in page order.
  std::vector<std::string> dumps;
  std::string document;

 private:
  std::shared_ptr<controls::TWindow> window_;
};

TEST_F(QuickReportTest, ABrowsePrintsItsTitleHeadersAndRowsInColumns) {
  auto browse = browseOf({{"000001", "Muñoz García, José"}, {"000002", "Peña Ibáñez, María"}, {"000003", "Añón"}});
  ASSERT_TRUE(printBrowse(*browse, "Listado de clientes"));
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(document, "Listado QZ");
  // ARIAL of 10 points at 100 dots per inch, margins of a fifth of an inch.
  const gui::Font f(gui::LogFont{"ARIAL", -10 * 100 / 72});
  // A fifth of an inch at 100 dots is 20 pixels, taken from both sides of the 800 pixel page,
  // which leaves 760. The font height above is an integer division: -1000 / 72 gives -13.
  const int h = f.height(), left = 20, width = 800 - 40, sep = f.textWidth("B");
  // The second column starts one separator, the width of a "B", after the width of a six-digit
  // code.
  const int codeWidth = f.textWidth("000001");
  std::vector<std::string> expected;
  int row = 20;
  expected.push_back(textLine(f, left + (width - f.textWidth("Listado de clientes")) / 2, row, "Listado de clientes"));
  row += h;  // the title
  row += h;  // one empty header line
  // A quarter of a line separates each rule from the text below it. With h = 16 the upper rule is
  // at 52, the column titles at 56, the lower rule at 72 and the first row at 76.
  row += h / 4;
  expected.push_back(textLine(f, left, row, "Código"));
  expected.push_back(textLine(f, left + codeWidth + sep, row, "Nombre"));
  row += h + h / 4;
  const char* rows[][2] = {{"000001", "Muñoz García, José"}, {"000002", "Peña Ibáñez, María"}, {"000003", "Añón"}};
  for (const auto& r : rows) {
    expected.push_back(textLine(f, left, row, r[0]));
    expected.push_back(textLine(f, left + codeWidth + sep, row, r[1]));
    row += h;
  }
  // Empty texts are left out before comparing, since the expected list holds just the texts that
  // can be seen, in drawing order.
  std::vector<std::string> texts;
  for (const std::string& line : linesOf(dumps[0], "text"))
    if (line.find("\"\"") == std::string::npos) texts.push_back(line);
  EXPECT_EQ(texts, expected);
  // The rules above and below the column titles.
  const std::vector<std::string> rules = linesOf(dumps[0], "points");
  ASSERT_EQ(rules.size(), 2u);
  // Only the start of each rule is compared, its left margin and its height on the page; rfind
  // with position 0 is a test for a prefix.
  EXPECT_EQ(rules[0].rfind("points 20," + std::to_string(20 + 2 * h) + " ", 0), 0u);
  EXPECT_EQ(rules[1].rfind("points 20," + std::to_string(20 + 3 * h + h / 4) + " ", 0), 0u);
}

TEST_F(QuickReportTest, RowsPastThePageGoOnANewPageWithTheTitlesAgain) {
  std::vector<std::vector<std::string>> rows;
  // Sixty rows are more than one page of the small device holds, which the check for at least two
  // dumps confirms.
  for (int i = 1; i <= 60; ++i) rows.push_back({std::to_string(i), "Cliente " + std::to_string(i)});
  auto browse = browseOf(rows);
  ASSERT_TRUE(printBrowse(*browse, "Listado"));
  ASSERT_GE(dumps.size(), 2u);
  for (const std::string& dump : dumps) {
    const std::vector<std::string> texts = linesOf(dump, "text");
    // The quotes are part of the search, so the column title has to be a whole text on the page
    // and not a piece of another one.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& l) { return l.find("\"Nombre\"") != std::string::npos; }));
  }
  // The last row must be on the last page, so no row is lost at the page break.
  EXPECT_NE(dumps.back().find("\"Cliente 60\""), std::string::npos);
}

TEST_F(QuickReportTest, AReportTooWideEvenInLandscapeAsksAndPrintsNothingOnNo) {
  // Two columns of 400 wide letters exceed the page in either orientation, which is what makes the
  // report ask.
  std::string wide(400, 'W');
  auto browse = browseOf({{wide, wide}});
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(2); });  // "&No"
  EXPECT_FALSE(printBrowse(*browse, "Ancho"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Listado demasiado ancho");
  // After the refusal the preview handler has not run at all, so there is not even an empty page.
  EXPECT_TRUE(dumps.empty());
}

TEST_F(QuickReportTest, AReportWiderThanPortraitTurnsToLandscapeWithoutAsking) {
  PrinterDevice portrait = smallDevice();
  // The device is higher than wide, 600 by 800, so turning it gains 200 pixels of width: 560
  // usable ones become 760.
  portrait.pixels = portrait.physical = gui::Size{600, 800};
  setVirtualPrinterDevice(portrait);
  const gui::Font f(gui::LogFont{"ARIAL", -10 * 100 / 72});
  // Two columns wider than the 560 pixels of portrait and narrower than the 760 of landscape.
  std::string text;
  while (f.textWidth(text) < 320) text += 'M';
  // Each text is at least 320 pixels wide, so the two need more than 640: too many for portrait,
  // while landscape still has room.
  auto browse = browseOf({{text, text}});
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  std::unique_ptr<TDTReport> report = TDTReport::New({"Ancho"}, {}, {}, {}, false, true);
  report->AddColumn({{"A"}, 1, ReportAlign::Left});
  report->AddColumn({{"B"}, 2, ReportAlign::Left});
  // Stabilize alone is enough here, because the orientation is already settled when it returns; no
  // page has to be printed.
  ASSERT_TRUE(report->Stabilize(*browse->oSource));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(report->device()->GetOrientation(), 2);
}

// The texts of a page dump in order, without the empty ones, from the first that equals `from`.
std::vector<std::string> textsFrom(const std::vector<std::string>& lines, const std::string& from) {
  std::vector<std::string> texts;
  bool on = false;
  for (const std::string& line : lines) {
    // Lines without a quote carry no text and are skipped.
    const size_t q = line.find('"');
    if (q == std::string::npos) continue;
    // The closing quote is taken to be the last character of the line. For text 20,50 "A" the
    // quote is at 11 and the size is 14, so the length is 14 - 11 - 2 = 1.
    const std::string text = line.substr(q + 1, line.size() - q - 2);
    // The switch is set before the text is stored, so the text that starts the list is part of the
    // result.
    if (text == from) on = true;
    if (on && !text.empty()) texts.push_back(text);
  }
  return texts;
}

TEST_F(QuickReportTest, GroupsBreakWhereTheirKeyChangesWithTheirSumsAndTheReportsSumAtTheEnd) {
  // The keys A, A, B make two groups: 10.50 + 2.25 = 12.75 and 5.00, together 17.75. The row shows
  // "5" as the source has it, while the sums are written with two decimals.
  auto browse = browseOf({{"A", "10.50"}, {"A", "2.25"}, {"B", "5"}});
  struct Case {
    bool summary;
    std::vector<std::string> expected;
  } cases[] = {
      {false, {"Nombre", "A", "10.50", "A", "2.25", "12.75", "Total A", "B", "5", "5.00", "Total B",
               "17.75"}},
      {true, {"Nombre", "12.75", "Total A", "5.00", "Total B", "17.75"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    // The preview handler keeps appending, so the pages of the previous case are dropped first.
    dumps.clear();
    std::unique_ptr<TDTReport> report = TDTReport::New({"Importes"}, {}, {}, {}, false, true);
    report->AddColumn({{"Código"}, 1, ReportAlign::Left});
    // The last argument makes this the summed column; the other column is added without it and
    // gets no total.
    report->AddColumn({{"Nombre"}, 2, ReportAlign::Right, true});
    std::vector<std::string> started, ended;
    controls::BrowseSource& source = *browse->oSource;
    // The group's key is read from the source's current row, and a different key closes one group
    // and opens the next. The source is captured by reference and belongs to the browse, which
    // outlives the report.
    report->AddGroup({[&source] { return source.cellText(1); }, {},
                      [](const std::string& key) { return "Total " + key; }});
    report->bStartGroup = [&started](const std::string& key) { started.push_back(key); };
    report->bEndGroup = [&ended](const std::string& key) { ended.push_back(key); };
    // A summary leaves out the rows and keeps the column titles and the sums, as the second case
    // expects.
    report->lSummary = c.summary;
    ASSERT_TRUE(report->Activate(source));
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(textsFrom(linesOf(dumps[0], "text"), "Nombre"), c.expected);
    // The hooks run once for each group and not for each row, in the summary as well.
    EXPECT_EQ(started, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"A", "B"}));
    // A single rule over the sums of each group, a double one over the report's.
    EXPECT_EQ(linesOf(dumps[0], "points").size(), 2u + 1u + 1u + 2u);
  }
}

TEST_F(QuickReportTest, TheProgressDialogShowsThePageAndItsButtonStopsTheReport) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 1; i <= 60; ++i) rows.push_back({std::to_string(i), "Cliente " + std::to_string(i)});
  auto browse = browseOf(rows);
  std::vector<std::string> pages;
  std::unique_ptr<TDTReport> report = TDTReport::New({"Clientes"}, {}, {}, {}, false, true);
  report->AddColumn({{"Código"}, 1, ReportAlign::Left});
  report->AddColumn({{"Nombre"}, 2, ReportAlign::Left});
  // The hooks reach the report through a plain pointer, which stays valid because they run inside
  // Activate, while the unique_ptr still owns the report.
  TDTReport* raw = report.get();
  int lines = 0;
  // The dialog does its work as it starts, so it is looked at while the report plays.
  std::string title;
  // An ASSERT inside this hook leaves only the hook, not the test; the checks after Activate then
  // fail on the values it did not fill in.
  report->bStartPage = [raw, &pages, &title] {
    ASSERT_TRUE(raw->progress());
    gui::DialogWindow* w = raw->progress()->dialogWindow();
    ASSERT_TRUE(w);
    title = raw->progress()->GetText();
    pages.push_back(w->control(kReportProgressPage)->text());
  };
  report->bStartLine = [raw, &lines] {
    // The button is pressed as the third row starts. That row is still printed and the stop takes
    // effect before the fourth.
    if (++lines == 3) raw->progress()->dialogWindow()->control(kReportProgressCancel)->press();
  };
  // A stopped report answers false although the page begun before the stop reaches the preview.
  EXPECT_FALSE(report->Activate(*browse->oSource));
  EXPECT_EQ(title, "Vista previa");
  EXPECT_EQ(pages, (std::vector<std::string>{"Página 1"}));
  // Stopped after the third row: the pages so far go to the preview, nothing after them.
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_NE(dumps[0].find("\"Cliente 3\""), std::string::npos);
  EXPECT_EQ(dumps[0].find("\"Cliente 4\""), std::string::npos);
}

TEST_F(QuickReportTest, APrintedReportShowsThePrintingDialogWhoseButtonMayBeDisabled) {
  auto browse = browseOf({{"1", "Uno"}});
  // The two flags are the reverse of those in the tests above, and the dialog's title changes from
  // "Vista previa" to "Imprimiendo" with them.
  std::unique_ptr<TDTReport> report = TDTReport::New({"Clientes"}, {}, {}, {}, true, false);
  report->AddColumn({{"Código"}, 1, ReportAlign::Left});
  report->lNoCancel = true;
  TDTReport* raw = report.get();
  std::string title;
  bool enabled = true;
  // The dialog exists while the report runs, so its title and its button's state are copied out
  // here and checked afterwards.
  report->bStartPage = [raw, &title, &enabled] {
    title = raw->progress()->GetText();
    enabled = raw->progress()->dialogWindow()->control(kReportProgressCancel)->isControlEnabled();
  };
  EXPECT_TRUE(report->Activate(*browse->oSource));
  EXPECT_EQ(title, "Imprimiendo");
  EXPECT_FALSE(enabled);
}

// The words are matched without regard to case, "center" and "centered" both mean the centre, and
// an empty word gives the default passed as the second argument.
TEST_F(QuickReportTest, AlignmentWords) {
  EXPECT_EQ(reportAlign("centered", ReportAlign::Left), ReportAlign::Center);
  EXPECT_EQ(reportAlign("CENTER", ReportAlign::Left), ReportAlign::Center);
  EXPECT_EQ(reportAlign("Right", ReportAlign::Left), ReportAlign::Right);
  EXPECT_EQ(reportAlign("LEFT", ReportAlign::Center), ReportAlign::Left);
  EXPECT_EQ(reportAlign("", ReportAlign::Center), ReportAlign::Center);
}

}  // namespace
}  // namespace output
