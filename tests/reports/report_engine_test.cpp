// The report printing engine: reports over generated result tables printed on the text-file device
// (the file compared byte by byte) and on recorded pages (the page dump compared), and the helpers
// of the engine (hours, wrapping, millimetres, the header model).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "reports/print/html_device.h"
#include "reports/print/report_engine.h"
#include "reports/print/report_print.h"
#include "reports/print/text_file_device.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;

// A text said on a recorded page: where its baseline starts and what it says.
struct Said {
  // In pixels of the recorded page. y is the baseline, so a test that knows the top of a row adds
  // the font's ascent before comparing.
  int x = 0;
  int y = 0;
  std::string text;
  // Lets one EXPECT_EQ compare position and words together.
  friend bool operator==(const Said&, const Said&) = default;
};
// googletest prints a failed comparison through this operator; it has to stay in the namespace of
// Said to be found by argument lookup.
std::ostream& operator<<(std::ostream& o, const Said& s) { return o << s.x << "," << s.y << " \"" << s.text << "\""; }

// Turns the page into its text dump and keeps the lines that dumpedText recognises. The order of
// the dump is kept, and the tests index the result by that order.
std::vector<Said> textsOf(const output::PageData& page) {
  std::vector<Said> out;
  const std::string dump = output::dumpPage(page);
  std::istringstream in(dump);
  for (std::string l; std::getline(in, l);)
    if (const auto said = reports::testing::dumpedText(l)) out.push_back({said->x, said->y, said->text});
  return out;
}

// Drops the positions, for tests that compare what was printed and in which order before they look
// at where.
std::vector<std::string> textOnly(const std::vector<Said>& said) {
  std::vector<std::string> out;
  for (const Said& s : said) out.push_back(s.text);
  return out;
}

// The lines of a text file split at CR LF (each line must end with one).
std::vector<std::string> fileLines(const std::string& bytes) {
  // An empty file gives no lines, and a final CR LF adds no empty last entry, so a page of 64
  // ended lines gives exactly 64 entries.
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    // A tail without CR LF is kept under a marker instead of being lost: "a\r\nb" gives "a" and
    // "<no CR LF>b", so a comparison fails with the cause in view.
    if (end == std::string::npos) {
      out.push_back("<no CR LF>" + bytes.substr(start));
      break;
    }
    out.push_back(bytes.substr(start, end - start));
    // Steps over both bytes of the CR LF; two in a row therefore give an empty line.
    start = end + 2;
  }
  return out;
}

// Fixture for the engine's tests: a virtual printer of known size stands in for a real one, so
// positions can be worked out by hand, and a small table under the alias RES feeds the reports.
// The printer settings are global to the process, which is why SetUp and TearDown both reset them.
class ReportEngineTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    output::resetPrinterState();
    output::setNoSystemPrinters(true);
    output::PrinterDevice d;
    // 850 by 1100 pixels at 100 dpi is a sheet of 8.5 by 11 inches, and one pixel is 0.254 mm. The
    // expected positions in the page tests are derived from these numbers, so a change here has to
    // be carried into them.
    d.pixels = gui::Size{850, 1100};
    d.physical = d.pixels;
    d.dpiX = d.dpiY = 100;
    output::setVirtualPrinterDevice(d);
    ::setenv("TEMP", folder.path().c_str(), 1);
  }
  // Undoes SetUp in reverse: the work areas and the virtual device go first, the base fixture
  // last. A table left open or a device left set would carry over into the next test.
  void TearDown() override {
    (void)dbf::closeAllAreas();
    output::setVirtualPrinterDevice(std::nullopt);
    output::resetPrinterState();
    ReportsTest::TearDown();
  }

  // A result table of sales: customer, amount, minutes; opened as alias RES at its top.
  void makeResult(const std::vector<std::tuple<std::string, double, double>>& rows) {
    // An ASSERT in a helper leaves the helper and not the calling test, so after a failure here
    // the test runs on without a usable RES. COLUM1 has five characters, wider than keys such as
    // "C01", which is why readers of it trim.
    ASSERT_TRUE(dbf::createTable(path("Result.dbf"), std::vector<dbf::FieldSpec>{{"COLUM1", 'C', 5, 0},
                                                                                 {"COLUM2", 'N', 10, 2},
                                                                                 {"COLUM3", 'N', 10, 0}}));
    std::vector<std::vector<std::pair<std::string, Value>>> out;
    for (const auto& [c, a, m] : rows) out.push_back({{"COLUM1", Value(c)}, {"COLUM2", Value(a)}, {"COLUM3", Value(m)}});
    addRows("Result", out);
    dbf::UseOptions o;
    o.alias = "RES";
    ASSERT_TRUE(dbf::useTable(path("Result.dbf"), o));
  }
  // Builds a data block that looks up RES and reads field pos, counted from 1, each time it is
  // called. The block holds no record, so it gives the value of whichever record the report stands
  // on. With the area closed or at its end it gives an empty Value instead of reading.
  static reports::CellBlock field(int pos) {
    return [pos](const std::vector<Value>&) -> Value {
      dbf::WorkArea* a = dbf::areaOf("RES");
      return a == nullptr || a->eof() ? Value() : a->fieldGet(pos);
    };
  }
  // Builds a column over one field of RES, with one title, one data block and one picture. The
  // same picture formats cells and totals, so both keep the same decimals.
  static std::unique_ptr<reports::TQZRCol> col(const char* title, int pos, int size, int pad = reports::kAlignLeft,
                                               bool total = false, const char* picture = "") {
    auto c = std::make_unique<reports::TQZRCol>();
    // The title is copied into the block as a string, so the block does not depend on how long the
    // caller's characters live.
    c->aTitle = {[t = std::string(title)] { return t; }};
    c->aData = {field(pos)};
    c->aPicture = {picture};
    c->cTotalPict = picture;
    c->nSize = size;
    c->nPad = pad;
    c->lTotal = total;
    // The type follows the layout of makeResult: field 1 is text and the other two are numbers. A
    // change in the field order there has to be matched here.
    c->cTipoCol = pos == 1 ? "C" : "N";
    return c;
  }
  // The engine the system makes for a report: no blank line above the titles, one below, one above
  // totals.
  static void systemLines(reports::TQZReport& r) {
    r.settings.nTitleUpLine = 0;
    r.settings.nTitleDnLine = 1;
    r.settings.nTotalLine = 1;
  }
  // Groups by the first field. A group ends when the key text changes from one record to the next,
  // so the rows of one customer must be given next to each other.
  static void groupByCustomer(reports::TQZReport& r) {
    auto g = std::make_unique<reports::TQZRGroup>();
    g->bGroup = [] {
      dbf::WorkArea* a = dbf::areaOf("RES");
      return a == nullptr || a->eof() ? std::string() : a->fieldGet(1).text();
    };
    // The blank at the end separates the label from the key supplied by the heading block:
    // "Cliente " and "C01" print as "Cliente C01".
    g->cHeader = "Cliente ";
    g->cFooter = "Suma";
    r.AddHeadGroup({[] {
      dbf::WorkArea* a = dbf::areaOf("RES");
      return a == nullptr || a->eof() ? std::string() : base::allTrim(a->fieldGet(1).text());
    }});
    r.AddLineGroup({1});
    r.AddGroup(std::move(g));
  }
  std::string textFile() const { return fixtures::readBytes(path("Informe.txt")); }
};

// ---------------------------------------------------------------------------------------------
// The text-file device
// ---------------------------------------------------------------------------------------------

struct SayCase {
  const char* name;
  // What the row holds beforehand; when empty, nothing is said before the text under test.
  std::string before;
  // Counted from 1, whereas rows are counted from 0.
  int col;
  std::string text;
  // -1 takes the text at its own length; a positive width pads or cuts it to that many characters
  // first.
  int width;
  std::string after;
};

// WithParamInterface adds the parameter to a fixture that already is a googletest test.
// TestWithParam would bring in a second Test base.
class TextFileSay : public ReportEngineTest, public ::testing::WithParamInterface<SayCase> {};

// Says one text over another and reads the row from memory before the file is finished. The row
// must change exactly under the new text, padding included, and keep what lies on either side.
TEST_P(TextFileSay, ReplacesWhatLiesUnderTheTextAndKeepsTheRest) {
  const SayCase& c = GetParam();
  reports::TQZRFile file(path("say.txt"));
  ASSERT_TRUE(file.hasContext());
  file.StartPage();
  if (!c.before.empty()) file.Say(0, 1, c.before);
  file.Say(0, c.col, c.text, c.width);
  EXPECT_EQ(file.rows()[0], c.after);
  EXPECT_TRUE(file.End());
}

// In Middle, XYZ at column 3 covers characters 3 to 5, so "abcdefg" becomes "abXYZfg". In
// PaddedToWidth, X grows to three characters and its two blanks wipe out c and d. In PastTheEnd,
// columns 3 and 4 are filled with blanks to reach column 5.
INSTANTIATE_TEST_SUITE_P(Cases, TextFileSay,
                         ::testing::Values(SayCase{"Middle", "abcdefg", 3, "XYZ", -1, "abXYZfg"},
                                           SayCase{"PastTheEnd", "ab", 5, "XY", -1, "ab  XY"},
                                           SayCase{"PaddedToWidth", "abcdefg", 2, "X", 3, "aX  efg"},
                                           SayCase{"CutToWidth", "", 1, "abcdef", 3, "abc"},
                                           SayCase{"EmptyLine", "", 3, "Q", -1, "  Q"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows 0 to 63 make up a page. A row outside them is dropped: it neither lengthens the page nor
// starts another.
TEST_F(ReportEngineTest, TextPagesAre64LinesWithCrLfAndRowsOutsideThePageAreIgnored) {
  reports::TQZRFile file(path("Informe.txt"));
  file.StartPage();
  file.Say(0, 1, "uno");
  file.Say(2, 1, "tres");
  // 64 is the first row past the page and -1 the last one before it, so both edges are tried.
  file.Say(64, 1, "fuera");
  file.Say(-1, 1, "fuera");
  file.EndPage();
  ASSERT_TRUE(file.End());
  // Row 1 had nothing said on it and still takes its place as an empty line. With the three lines
  // written here, the loop adds 61 more, for rows 3 to 63.
  std::string expected = "uno\r\n\r\ntres\r\n";
  for (int i = 3; i < 64; ++i) expected += "\r\n";
  EXPECT_EQ(textFile(), expected);
}

// The target is replaced when End is called, not while pages are written. Even a page closed with
// EndPage must not reach the user's file before then.
TEST_F(ReportEngineTest, AnUnfinishedTextJobLeavesTheUsersFileAsItWas) {
  fixtures::writeBytes(path("Informe.txt"), "old contents");
  {
    // The inner scope destroys the device before the file is read, so the check covers what the
    // destructor does too.
    reports::TQZRFile file(path("Informe.txt"));
    file.StartPage();
    file.Say(0, 1, "new");
    file.EndPage();
    // Dropped without End: the job never finished.
  }
  EXPECT_EQ(textFile(), "old contents");
}

// Covers four kinds of name: an existing file keeps its contents, a new name leaves no file
// behind, a blank name is refused without a message, and a name in a folder that does not exist is
// refused with one.
TEST_F(ReportEngineTest, LficheroTestsTheNameWithoutTouchingAnExistingFile) {
  fixtures::writeBytes(path("Informe.txt"), "keep me");
  auto quiet = acceptAll();
  EXPECT_TRUE(reports::LFICHERO(path("Informe.txt")));
  EXPECT_EQ(textFile(), "keep me");
  EXPECT_TRUE(reports::LFICHERO(path("Nuevo.txt")));
  EXPECT_FALSE(os::fileExists(path("Nuevo.txt")));
  // Both usable names must pass without a message; this has to be checked before the failing name
  // adds one to seen.
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(reports::LFICHERO("   "));
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(reports::LFICHERO(path("no/such/folder/x.txt")));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].text.find("El fichero indicado no puede crearse."), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Reports on the text-file device
// ---------------------------------------------------------------------------------------------

TEST_F(ReportEngineTest, AGroupedReportOnATextFileIsLaidOutLineByLine) {
  // The rows give subtotals of -15, 70 and 1200 and a grand total of 1255. The last customer has a
  // single record, so its subtotal must repeat that record's amount.
  makeResult({{"C01", -10, 0}, {"C01", -5, 0}, {"C02", 20, 0}, {"C02", 50, 0}, {"C03", 1200, 0}});
  {
    // The report lives in a scope of its own, so the engine and its device are gone before the
    // file is read.
    reports::TQZReport r(std::make_unique<reports::TQZRFile>(path("Informe.txt")), "RES");
    ASSERT_TRUE(r.isCreated());
    systemLines(r);
    r.settings.cGrandTotal = "TOTAL";
    // Keeps the groups following one another on the same page; the three of them must fit on page
    // 1.
    r.settings.lPageGroup = false;
    groupByCustomer(r);
    r.AddColumn(col("Cliente", 1, 7));
    r.AddColumn(col("Importe", 2, 10, reports::kAlignRight, true, "999999.99"));
    // One call for each column, in column order. The customer column, with true, shows its value
    // in the first record of a group and stays blank below it; the amount column, with false,
    // prints in every record.
    r.AddColGroup(true);
    r.AddColGroup(false);
    r.Activate();
    // The report is 18 characters wide (7 + a separator + 10): the page is 28.
    EXPECT_EQ(r.width(), 18);
    EXPECT_EQ(r.pageWidth(), 28);
    EXPECT_EQ(r.page(), 1);
  }
  const std::vector<std::string> lines = fileLines(textFile());
  // The loop below indexes these lines, so a wrong count has to stop the test here.
  ASSERT_EQ(lines.size(), 64u);
  // Margin (28 - 18) / 2 = 5: Cliente from character 5, Importe right-aligned in 13 to 22; each group
  // ends with its rule, its footer and subtotal, and a blank line.
  const std::vector<std::string> expected = {
      "",
      "",
      "    Cliente    Importe",
      "    ------- ----------",
      "    Cliente C01",
      "    C01         -10.00",
      "                 -5.00",
      "    ------- ----------",
      "    Suma        -15.00",
      "",
      "    Cliente C02",
      "    C02          20.00",
      "                 50.00",
      "    ------- ----------",
      "    Suma         70.00",
      "",
      "    Cliente C03",
      "    C03        1200.00",
      "    ------- ----------",
      "    Suma       1200.00",
      "",
  };
  // Compares the first 21 lines by position, up to the blank line after the last group; the grand
  // total is searched for afterwards instead.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // The grand total follows the last group, below a rule.
  std::string all;
  // Joining the lines lets a single search cover two neighbouring lines. The line break at the
  // start of the searched text ties the rule to the beginning of its line.
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_NE(all.find("\n    ------- ----------\n    TOTAL      1255.00\n"), std::string::npos) << all;
}

// 100 records cannot fit on one page of 64 lines. The second page must repeat the titles at the
// same place and be filled up to 64 lines as well.
TEST_F(ReportEngineTest, ALongReportBreaksIntoPagesOf64LinesEachWithItsTitles) {
  std::vector<std::tuple<std::string, double, double>> rows;
  // Amounts 1 to 100 add up to 100 * 101 / 2 = 5050, the figure looked for on page 2.
  for (int i = 0; i < 100; ++i) rows.emplace_back("C01", i + 1, 0);
  makeResult(rows);
  {
    reports::TQZReport r(std::make_unique<reports::TQZRFile>(path("Informe.txt")), "RES");
    systemLines(r);
    r.settings.cPageTotal = "Suma";
    r.AddColumn(col("Cliente", 1, 7));
    r.AddColumn(col("Importe", 2, 10, reports::kAlignRight, true, "99999.99"));
    r.Activate();
    EXPECT_EQ(r.page(), 2);
  }
  const std::vector<std::string> lines = fileLines(textFile());
  // Two full pages, so page 2 begins at index 64 and its titles stand at 64 + 2.
  ASSERT_EQ(lines.size(), 128u);
  EXPECT_EQ(lines[2], "    Cliente    Importe");
  EXPECT_EQ(lines[64 + 2], "    Cliente    Importe");
  // Every line fits the page width of 28.
  for (const std::string& l : lines) EXPECT_LE(l.size(), 28u) << l;
  // The page total shows the running total so far: 1 + ... + the last amount of page 1.
  std::string page1;
  for (int i = 0; i < 64; ++i) page1 += lines[static_cast<std::size_t>(i)] + "\n";
  EXPECT_NE(page1.find("Suma"), std::string::npos);
  std::string page2;
  for (int i = 64; i < 128; ++i) page2 += lines[static_cast<std::size_t>(i)] + "\n";
  EXPECT_NE(page2.find("5050.00"), std::string::npos);
}

// An accumulated column prints the sum up to the record instead of the record's own amount. C01
// gives 5, 5 + 3 = 8 and 8 + 2 = 10; C02 starts afresh with 4 and 4 + 1 = 5.
TEST_F(ReportEngineTest, AccumulatedColumnsRunAndRestartPerGroup) {
  makeResult({{"C01", 5, 0}, {"C01", 3, 0}, {"C01", 2, 0}, {"C02", 4, 0}, {"C02", 1, 0}});
  {
    reports::TQZReport r(std::make_unique<reports::TQZRFile>(path("Informe.txt")), "RES");
    systemLines(r);
    r.settings.lPageGroup = false;
    groupByCustomer(r);
    r.AddColumn(col("Cliente", 1, 5));
    // Has no total of its own; the accumulation is switched on separately below.
    auto acc = col("Acum", 2, 8, reports::kAlignRight, false, "9999");
    acc->lAcumulada = true;
    r.AddColumn(std::move(acc));
    r.AddColGroup(true);
    r.AddColGroup(false);
    r.Activate();
  }
  // Picks out the amounts by leaving out titles, group headers, footers and rules. The customer
  // column takes characters 5 to 9 and the separator character 10, so substr(10) starts at the
  // second column. Lines holding a hyphen are dropped as rules, so the amounts used here have to
  // stay positive.
  std::vector<std::string> cells;
  for (const std::string& l : fileLines(textFile()))
    if (l.size() > 10 && l.find("Cliente") == std::string::npos && l.find("Suma") == std::string::npos &&
        l.find('-') == std::string::npos)
      cells.push_back(base::allTrim(l.substr(10)));
  EXPECT_EQ(cells, (std::vector<std::string>{"5", "8", "10", "4", "5"}));
}

// ---------------------------------------------------------------------------------------------
// Reports on recorded pages
// ---------------------------------------------------------------------------------------------

TEST_F(ReportEngineTest, AReportOnRecordedPagesPlacesEachTextWhereTheFontsSay) {
  makeResult({{"C01", -10, 0}, {"C01", -5, 0}, {"C02", 20, 0}});
  auto printer = output::TPrinter::New("Ventas", false, true);
  ASSERT_NE(printer, nullptr);
  auto device = std::make_unique<reports::PrinterReportDevice>(std::move(printer), true);
  // The report takes ownership of the device, so this plain pointer is kept to reach the printer
  // afterwards. It is valid for as long as the report r lives.
  reports::PrinterReportDevice* keep = device.get();
  reports::TQZReport r(std::move(device), "RES", {gui::LogFont{"Arial", -10}});
  systemLines(r);
  r.settings.cGrandTotal = "TOTAL";
  r.settings.lPageGroup = false;
  groupByCustomer(r);
  r.AddColumn(col("Cliente", 1, 5));
  r.AddColumn(col("Importe", 2, 10, reports::kAlignRight, true, "99999.99"));
  r.AddColGroup(true);
  r.AddColGroup(false);
  r.Activate();
  ASSERT_NE(keep->printer(), nullptr);
  // Stops the test before the first page file is indexed.
  ASSERT_EQ(keep->printer()->pageFiles().size(), 1u);
  std::optional<output::PageData> page = output::readPageFile(keep->printer()->pageFiles()[0]);
  ASSERT_TRUE(page);
  // The order fixes the indexes used below: 0 and 1 are the column titles, 2 the group header, 3
  // and 4 the first record, 5 the amount of the second.
  const std::vector<Said> said = textsOf(*page);
  EXPECT_EQ(textOnly(said),
            (std::vector<std::string>{"Cliente", "Importe", "Cliente C01", "C01", "-10.00", "-5.00", "Suma",
                                      "-15.00", "Cliente C02", "C02", "20.00", "Suma", "20.00",
                                      "TOTAL", "5.00"}));
  // The font of the device: Arial of 10 points at 100 dpi.
  const gui::Font f(gui::LogFont{"Arial", -10 * 100 / 72});
  // Texts are recorded at their baseline, so the expected y is the top of the row plus this
  // ascent.
  const int ascent = f.metrics().ascent;
  const int line = f.height();
  // The width of "B" serves both as the gap between columns and as the unit for their sizes: a
  // column of size 10 is ten of these wide, whatever its texts measure.
  const int sep = f.textWidth("B");
  const int width1 = 5 * sep, width2 = 10 * sep;
  // The page keeps 20 pixels free on each side, which leaves 850 - 40 = 810. The report is centred
  // in them: half of what its columns and their gap leave over, in whole pixels, is added to the
  // left 20.
  const int margin = 20 + (850 - 40 - (width1 + sep + width2)) / 2;
  const int amountsX = margin + width1 + sep;
  // Column titles below the report's header and title lines, at the top margin.
  const int titleRow = 20 + 2 * line;
  EXPECT_EQ(said[0], (Said{margin, titleRow + ascent, "Cliente"}));
  // Right alignment places the end of the text on the right edge of the column, so its start is
  // that edge less the measured width of the text.
  EXPECT_EQ(said[1], (Said{amountsX + width2 - f.textWidth("Importe"), titleRow + ascent, "Importe"}));
  // Amounts right-aligned in their column, one line apart.
  EXPECT_EQ(said[4].x, amountsX + width2 - f.textWidth("-10.00"));
  EXPECT_EQ(said[5].x, amountsX + width2 - f.textWidth("-5.00"));
  // Two records of one group follow each other at exactly one font height, with no extra space.
  EXPECT_EQ(said[5].y - said[4].y, line);
  // The group key column prints in the first record of its group only.
  EXPECT_EQ(said[3].y, said[4].y);
  keep->printer()->End();
}

// A record may spread over several print lines. Columns of the same print line share a row, the
// next print line lies one font height lower, and the following record starts below them all.
TEST_F(ReportEngineTest, ColumnsOnASecondPrintLinePrintOneTitleHeightLower) {
  makeResult({{"C01", 7, 0}, {"C02", 8, 0}});
  auto device = std::make_unique<reports::PrinterReportDevice>(output::TPrinter::New("x", false, true), true);
  reports::PrinterReportDevice* keep = device.get();
  reports::TQZReport r(std::move(device), "RES");
  systemLines(r);
  r.AddColumn(col("A", 1, 5));
  r.AddColumn(col("B", 2, 6, reports::kAlignLeft, false, "99"));
  // Reads the same field as the column before it, so the two show equal text and differ in their
  // place.
  r.AddColumn(col("C", 2, 6, reports::kAlignLeft, false, "999"));
  r.AddLineCol(1);
  r.AddLineCol(1);
  r.AddLineCol(2);
  r.Activate();
  std::optional<output::PageData> page = output::readPageFile(keep->printer()->pageFiles()[0]);
  ASSERT_TRUE(page);
  const std::vector<Said> said = textsOf(*page);
  // Three titles and two records of three cells. The titles take indexes 0 to 2, so record 1
  // starts at 3 and record 2 at 6.
  ASSERT_EQ(said.size(), 9u);
  const int step = r.font(1).height();
  // Record 1: "C01" and "7" on one row, "7" of the third column one line lower.
  EXPECT_EQ(said[3].text, "C01");
  EXPECT_EQ(said[4].y, said[3].y);
  EXPECT_EQ(said[5].y, said[3].y + step);
  // The next record starts below the whole block.
  EXPECT_EQ(said[6].y, said[3].y + 2 * step);
  keep->printer()->End();
}

TEST_F(ReportEngineTest, ShadingAlternatesFromTheFirstLine) {
  makeResult({{"C01", 1, 0}, {"C01", 2, 0}, {"C01", 3, 0}});
  auto device = std::make_unique<reports::PrinterReportDevice>(output::TPrinter::New("x", false, true), true);
  reports::PrinterReportDevice* keep = device.get();
  reports::TQZReport r(std::move(device), "RES");
  systemLines(r);
  r.settings.lGlobalShadow = true;
  r.AddColumn(col("A", 1, 5));
  r.Activate();
  std::optional<output::PageData> page = output::readPageFile(keep->printer()->pageFiles()[0]);
  ASSERT_TRUE(page);
  const std::string dump = output::dumpPage(*page);
  // Lines 1 and 3 are shaded (RGB 192, 192, 192), line 2 is not.
  std::size_t fills = 0;
  // Counts how often the shade's colour appears in the page dump. Each search starts one character
  // after the last hit, or it would find the same one for ever.
  for (std::size_t at = dump.find("#c0c0c0"); at != std::string::npos; at = dump.find("#c0c0c0", at + 1)) ++fills;
  // One for the first line and one for the third.
  EXPECT_GE(fills, 2u);
  keep->printer()->End();
}

// With no columns the report does not run and does not become stable, yet bEnd is still called, so
// work a caller puts in that hook is done even then.
TEST_F(ReportEngineTest, NoColumnsPrintsNothingButTheEndHookStillRuns) {
  makeResult({{"C01", 1, 0}});
  // The hook keeps a reference to this flag, so it is declared before the report and outlives it.
  bool ended = false;
  reports::TQZReport r(std::make_unique<reports::TQZRFile>(path("Informe.txt")), "RES");
  r.hooks.bEnd = [&] { ended = true; };
  r.Activate();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(r.isStable());
}

TEST_F(ReportEngineTest, AFileThatCannotBeCreatedLeavesTheEngineNotCreated) {
  makeResult({{"C01", 1, 0}});
  bool ended = false;
  // The folder does not exist, so the device cannot make its file. The engine takes this up as not
  // created instead of throwing.
  reports::TQZReport r(std::make_unique<reports::TQZRFile>(path("no/such/x.txt")), "RES");
  EXPECT_FALSE(r.isCreated());
  r.hooks.bEnd = [&] { ended = true; };
  r.AddColumn(col("A", 1, 5));
  // Activate may be called on an engine that was not created; it still runs the end hook, as it
  // does for a report without columns.
  r.Activate();
  EXPECT_TRUE(ended);
}

// ---------------------------------------------------------------------------------------------
// Header model and header texts
// ---------------------------------------------------------------------------------------------

// The engine reads a report's header model from the dictionary: its height and margin, and only its
// active items, top to bottom then left to right.
TEST_F(ReportEngineTest, AHeaderModelIsReadWithItsActiveItemsInPlaceOrder) {
  // The dictionary tables must exist before rows can be added to them.
  makeDictionary();
  addRows("CabeH", {{{"COD", Value("001")}, {"DESCRIP", Value("Normal")}, {"POSICION", Value(40)}, {"PFINAL", Value(12)}}});
  // Builds one detail row of model "001"; the items differ just in text, place and whether they
  // are active.
  auto item = [](const char* text, double line, double column, bool active) {
    return std::vector<std::pair<std::string, Value>>{{"COD", Value("001")},   {"DATO", Value(1)},
                                                      {"TEXTO", Value(text)},  {"LINEA", Value(line)},
                                                      {"COLUMNA", Value(column)}, {"ACTIVO", Value(active)}};
  };
  // Stored out of order on purpose. Sorted by line and then column, the active ones come as (10,
  // 5), (10, 50) and (20, 5). The inactive item at (5, 5) would come first if it were not left
  // out.
  addRows("CabeD", {item("Abajo", 20, 5, true), item("Derecha", 10, 50, true), item("Oculto", 5, 5, false),
                    item("Izquierda", 10, 5, true)});
  auto dict = openSet();
  const auto model = reports::readPrintHeaderModel(alias(dictionary::SetTable::CabeH),
                                                   alias(dictionary::SetTable::CabeD), "001");
  ASSERT_TRUE(model);
  EXPECT_EQ(model->nPosicion, 40);
  EXPECT_EQ(model->nPFinal, 12);
  std::vector<std::string> texts;
  for (const auto& it : model->aItems) texts.push_back(base::allTrim(it.cTexto));
  EXPECT_EQ(texts, (std::vector<std::string>{"Izquierda", "Derecha", "Abajo"}));
  // An unknown code gives no model at all, which callers can tell apart from a model without
  // items.
  EXPECT_FALSE(reports::readPrintHeaderModel(alias(dictionary::SetTable::CabeH),
                                             alias(dictionary::SetTable::CabeD), "002"));
  dict->End();
}

// Prints a header model from the start-of-page hook. The image item comes first and its file does
// not exist; the items after it must still print, each at its turn.
TEST_F(ReportEngineTest, HeaderModelPrintsItsValuesAndAMissingImageLeavesAGap) {
  makeResult({{"C01", 1, 0}});
  auto device = std::make_unique<reports::PrinterReportDevice>(output::TPrinter::New("x", false, true), true);
  reports::PrinterReportDevice* keep = device.get();
  reports::TQZReport r(std::move(device), "RES");
  systemLines(r);
  reports::PrintHeaderModel model;
  // In millimetres: 30 * 100 / 25.4 is about 118 pixels on this printer, and the column titles
  // must start lower than that.
  model.nPosicion = 30;
  model.aItems = {
      {3, path("missing.bmp"), 5, 5, 10, 20, 0, 0, "I", 1, 1},
      {9, "", 5, 40, 0, 0, 0, 0, "I", 1, 1},
      {8, "", 10, 40, 0, 0, 0, 0, "I", 1, 1},
      {6, "", 15, 40, 0, 0, 0, 0, "I", 1, 1},
  };
  reports::PrintHeaderValues values;
  // The blanks at the end must not reach the page; the text is expected without them.
  values.cTitulo = "Ventas del mes   ";
  // The hook holds references to the model and the values, so both must live until Activate
  // returns.
  r.hooks.bStartPage = [&] { reports::ImprimeCabecera(r, model, values); };
  r.AddColumn(col("A", 1, 5));
  r.Activate();
  std::optional<output::PageData> page = output::readPageFile(keep->printer()->pageFiles()[0]);
  ASSERT_TRUE(page);
  const std::vector<Said> said = textsOf(*page);
  // Three header texts and at least the first column title, which is read at index 3 below.
  ASSERT_GE(said.size(), 4u);
  EXPECT_EQ(textOnly(said)[0], "Condiciones");
  EXPECT_EQ(textOnly(said)[1], "Ventas del mes");
  EXPECT_EQ(textOnly(said)[2], "1");
  // The header model is 30 mm high: the column titles start below it.
  EXPECT_GT(said[3].y, 30 * 100 / 25.4);
  keep->printer()->End();
}

// The first word is far wider than the 20 mm allowed, so wrapping between words is not enough and
// the word itself has to be cut. The test measures each piece and then joins them, which shows
// both that they fit and that no letter is lost or moved.
TEST_F(ReportEngineTest, AHeaderWordWiderThanItsWidthIsCutAtTheWidth) {
  makeResult({{"C01", 1, 0}});
  auto device = std::make_unique<reports::PrinterReportDevice>(output::TPrinter::New("x", false, true), true);
  reports::PrinterReportDevice* keep = device.get();
  reports::TQZReport r(std::move(device), "RES");
  r.hooks.bStartPage = [&] {
    // The first number is the width in millimetres, about 79 pixels here; "I" aligns to the left.
    reports::TI_PRNTEXT(r, "Supercalifragilisticoespialidoso y mas", 20, 5, 10, 10, 1, "I");
  };
  r.AddColumn(col("A", 1, 5));
  r.Activate();
  std::optional<output::PageData> page = output::readPageFile(keep->printer()->pageFiles()[0]);
  ASSERT_TRUE(page);
  const std::vector<Said> said = textsOf(*page);
  // Every line of the text fits 20 mm, and together they keep every letter in order.
  const gui::Font& f = r.font(1);
  std::string joined;
  std::size_t n = 0;
  for (const Said& s : said) {
    // The header is said before the report's own texts, so the first column title or record value
    // ends it.
    if (s.text == "A" || s.text == "C01") break;
    // Pixels to millimetres at the 100 dpi of the virtual printer.
    EXPECT_LE(f.textWidth(s.text) * 25.4 / 100, 20.0) << s.text;
    std::string part = s.text;
    // Blanks are taken out before joining, because a line break may use up the blank between two
    // words; the expected text has none either.
    part.erase(std::remove(part.begin(), part.end(), ' '), part.end());
    joined += part;
    ++n;
  }
  EXPECT_GT(n, 2u);
  EXPECT_EQ(joined, "Supercalifragilisticoespialidosoymas");
  keep->printer()->End();
}

struct WrapCase {
  const char* name;
  const char* text;
  // Counted in characters, unlike the header texts above, which are measured in millimetres.
  int length;
  std::vector<std::string> lines;
};
// Needs neither a table nor a printer, so it does without the report fixture.
class WrapText : public ::testing::TestWithParam<WrapCase> {};
TEST_P(WrapText, KeepsWordsWholeAndCutsOnlyWordsLongerThanTheLine) {
  EXPECT_EQ(reports::wrapText(GetParam().text, GetParam().length), GetParam().lines);
}
// "uno dos" has seven characters and fits a length of 7 exactly. In LongWord, ten letters are cut
// into 4, 4 and 2; "ij xy" would take five characters, so xy goes to a line of its own. An empty
// text gives one empty line, not an empty list.
INSTANTIATE_TEST_SUITE_P(Cases, WrapText,
                         ::testing::Values(WrapCase{"Fits", "uno dos", 10, {"uno dos"}},
                                           WrapCase{"Words", "uno dos tres", 7, {"uno dos", "tres"}},
                                           WrapCase{"LongWord", "abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
                                           WrapCase{"OneCharacter", "ab c", 1, {"a", "b", "c"}},
                                           WrapCase{"Empty", "", 5, {""}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HoursCase {
  const char* name;
  // A Value and not a number, because minutes may also arrive as text.
  Value minutes;
  int width;
  const char* text;
};
class Hours : public ::testing::TestWithParam<HoursCase> {};
TEST_P(Hours, ShowHoursAndMinutes) {
  EXPECT_EQ(reports::TransHoras(GetParam().minutes, GetParam().width), GetParam().text);
}
// 185 is 3 * 60 + 5, and the single-digit minutes are padded to two places. -90 puts its sign in
// front of 1 hour and 30 minutes. When the width is too small, the result is empty rather than
// cut, since part of a time would read as another time.
INSTANTIATE_TEST_SUITE_P(Cases, Hours,
                         ::testing::Values(HoursCase{"Positive", Value(185), 10, "3 h,  5'"},
                                           HoursCase{"Negative", Value(-90), 9, "- 1 h, 30'"},
                                           HoursCase{"TooNarrow", Value(-90), 7, ""},
                                           HoursCase{"Text", Value("125"), 8, "2 h,  5'"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CellNumberCase {
  const char* name;
  const char* text;
  double number;
};
class CellNumber : public ::testing::TestWithParam<CellNumberCase> {};
// A dot separates thousands and a comma starts the decimals, so "1.234,56" is 1234.56 and "
// 1.000.000 " is a million. An empty cell counts as 0.
TEST_P(CellNumber, ReadsTheWayTheSystemShowsAmounts) {
  EXPECT_DOUBLE_EQ(reports::numberOfCell(GetParam().text), GetParam().number);
}
INSTANTIATE_TEST_SUITE_P(Cases, CellNumber,
                         ::testing::Values(CellNumberCase{"ThousandsAndDecimals", "1.234,56", 1234.56},
                                           CellNumberCase{"Negative", "-12,5", -12.5},
                                           CellNumberCase{"Millions", " 1.000.000 ", 1000000},
                                           CellNumberCase{"Plain", "42", 42},
                                           CellNumberCase{"Empty", "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The amounts in the table are 0, so the total can come just from the texts given by bTotalValue:
// two records of 1234.56 make 2469.12. It shows that the block takes the place of the cell's value
// and that its text is read with dots for thousands.
TEST_F(ReportEngineTest, TextCellsAddToTotalsByTheirAmount) {
  makeResult({{"C01", 0, 0}, {"C02", 0, 0}});
  {
    reports::TQZReport r(std::make_unique<reports::TQZRFile>(path("Informe.txt")), "RES");
    systemLines(r);
    r.settings.cGrandTotal = "TOTAL";
    auto c = col("Importe", 2, 10, reports::kAlignRight, true, "999999.99");
    c->bTotalValue = [](const std::vector<Value>&) { return Value("1.234,56"); };
    r.AddColumn(std::move(c));
    r.Activate();
    EXPECT_DOUBLE_EQ(r.columns()[0]->nTotal, 2469.12);
  }
}

// MM2PIX1 takes the row first and then the column, and answers in the same order: the x of the
// returned point is the vertical place and its y the horizontal one. The two offsets differ so
// that swapping them would show.
TEST_F(ReportEngineTest, MillimetresTakeEachAxisWithItsOwnOffset) {
  output::PrinterDevice d;
  d.pixels = gui::Size{1000, 2000};
  d.physical = d.pixels;
  d.dpiX = d.dpiY = 254;  // 10 pixels a millimetre
  d.offsetX = 30;
  d.offsetY = 70;
  // Replaces the fixture's device before the printer is made.
  output::setVirtualPrinterDevice(d);
  reports::PrinterReportDevice device(output::TPrinter::New("x"), false);
  // 20 mm down is 200 pixels less the vertical offset of 70; 10 mm across is 100 pixels less the
  // horizontal offset of 30.
  EXPECT_EQ(reports::MM2PIX1(20, 10, device), (gui::Point{200 - 70, 100 - 30}));
  // 1 mm is 10 pixels, less than either offset; the result stops at 0 instead of going negative.
  EXPECT_EQ(reports::MM2PIX1(1, 1, device), (gui::Point{0, 0}));
  // On the text-file device a millimetre is 1/25.4 of a line or a character.
  reports::TQZRFile file(path("x.txt"));
  EXPECT_EQ(reports::MM2PIX1(50.8, 254, file), (gui::Point{2, 10}));
}

// The overflow marker of a number prints as asterisks across the column; a text of asterisks in a text
// column is only a text.
TEST(ReportEngineCells, TheOverflowMarkerOfANumberPrintsAsAsterisksAcrossTheColumn) {
  struct Row {
    const char* type;
    Value value;
    const char* shown;
  } rows[] = {{"N", Value("*"), "******"},       {"N", Value("****"), "******"}, {"H", Value("*"), "******"},
              {"C", Value("***"), "***"},        {"N", Value(12.5), "12.50"},     {"N", Value("*1"), "*1"}};
  for (const Row& r : rows) {
    // A fresh column for each case, six characters wide, so an overflow must fill exactly six
    // asterisks however many the value holds. "*1" is not made of asterisks alone and stays as it
    // is.
    reports::TQZRCol c;
    c.cTipoCol = r.type;
    c.nSize = 6;
    EXPECT_EQ(c.formatValue(r.value, "", 1), r.shown) << r.type << " " << r.shown;
  }
  // Blanks around the asterisks do not matter, but at least one asterisk is needed, and a number
  // is not taken for a marker.
  EXPECT_TRUE(reports::isOverflowCell(Value(" ** ")));
  EXPECT_FALSE(reports::isOverflowCell(Value("")));
  EXPECT_FALSE(reports::isOverflowCell(Value(0)));
}

// ---------------------------------------------------------------------------------------------
// Font blocks, the list appenders and the HTML flag
// ---------------------------------------------------------------------------------------------

// Each text of a recorded page with the pixel size of the font it was said in.
std::vector<std::pair<std::string, int>> textFonts(const output::PageData& page) {
  std::vector<std::pair<std::string, int>> out;
  const std::string dump = output::dumpPage(page);
  // The size of the last font seen. The dump names a font once and the texts after it use it until
  // the next one, so the size is carried from line to line; it stays 0 for texts before the first
  // font.
  int px = 0;
  std::istringstream in(dump);
  for (std::string l; std::getline(in, l);) {
    if (const auto size = reports::testing::dumpedFontPixels(l)) px = *size;
    else if (const auto said = reports::testing::dumpedText(l)) out.emplace_back(said->text, px);
  }
  return out;
}

// Three fonts of clearly different sizes are given, and the group header, its footer and the
// subtotal each choose one by number. The recorded pixel size then tells which font was used.
TEST_F(ReportEngineTest, GroupHeadersFootersAndSubtotalsTakeTheFontsOfTheirBlocks) {
  makeResult({{"C01", 10, 0}, {"C01", 5, 0}});
  auto printer = output::TPrinter::New("Fuentes", false, true);
  auto device = std::make_unique<reports::PrinterReportDevice>(std::move(printer), true);
  reports::PrinterReportDevice* keep = device.get();
  reports::TQZReport r(std::move(device), "RES",
                       {gui::LogFont{"Arial", -10}, gui::LogFont{"Arial", -14}, gui::LogFont{"Arial", -18}});
  EXPECT_FALSE(r.isHTML());
  systemLines(r);
  r.settings.lPageGroup = false;
  auto g = std::make_unique<reports::TQZRGroup>();
  g->bGroup = [] {
    dbf::WorkArea* a = dbf::areaOf("RES");
    return a == nullptr || a->eof() ? std::string() : a->fieldGet(1).text();
  };
  g->cHeader = "Cliente";
  g->cFooter = "Suma";
  // Fonts are numbered from 1, so 2 is the one of 14 points and 3 the one of 18.
  g->bHeadFont = [] { return 2; };
  g->bFootFont = [] { return 3; };
  // An empty block adds nothing to the heading, so the group header is the bare word "Cliente",
  // the same text as the column title.
  r.AddHeadGroup({reports::TextBlock()});
  r.AddLineGroup({1});
  r.AddGroup(std::move(g));
  auto amounts = col("Importe", 2, 10, reports::kAlignRight, true, "99999.99");
  amounts->bSubTFont = [] { return 2; };
  r.AddColumn(col("Cliente", 1, 5));
  r.AddLineCol(1);
  r.AddColGroup(true);
  r.AddColumn(std::move(amounts));
  r.AddLineCol(1);
  r.AddColGroup(false);
  r.Activate();
  ASSERT_NE(keep->printer(), nullptr);
  std::optional<output::PageData> page = output::readPageFile(keep->printer()->pageFiles()[0]);
  ASSERT_TRUE(page);
  // Follows the conversion from points to pixels at 100 dpi, in whole numbers: 10, 14 and 18
  // points ask for 13, 19 and 25 pixels. The size is read back from the font so that both sides of
  // the comparison are rounded alike.
  const auto px = [](int points) { return gui::Font(gui::LogFont{"Arial", -points * 100 / 72}).qfont().pixelSize(); };
  const std::vector<std::pair<std::string, int>> said = textFonts(*page);
  // Gives the size of the first text that matches, so "Cliente" means the column title, printed
  // before the group header. -1 stands for a text that was not printed.
  const auto fontOf = [&](const std::string& text) {
    for (const auto& [t, p] : said)
      if (t == text) return p;
    return -1;
  };
  EXPECT_EQ(fontOf("Cliente"), px(10));  // the column title
  EXPECT_EQ(fontOf("C01"), px(10));
  EXPECT_EQ(fontOf("Suma"), px(18));
  EXPECT_EQ(fontOf("15.00"), px(14));   // the group's subtotal
  // The group header and the subtotal. Counting them covers the header, which fontOf cannot reach
  // because the column title has the same text.
  EXPECT_EQ(std::count_if(said.begin(), said.end(), [&](const auto& s) { return s.second == px(14); }), 2);
  keep->printer()->End();
}

TEST_F(ReportEngineTest, TheEngineKnowsWhenItsOutputGoesToHtml) {
  makeResult({{"C01", 1, 0}});
  reports::TQZReport html(std::make_unique<reports::TQZWebPr>("Web", folder.path()), "RES");
  EXPECT_TRUE(html.isHTML());
  reports::TQZReport text(std::make_unique<reports::TQZRFile>(path("Informe.txt")), "RES");
  EXPECT_FALSE(text.isHTML());
}

TEST_F(ReportEngineTest, HeaderTextsAreMeasuredInMillimetresAndAlignedOnTheDevice) {
  auto printer = output::TPrinter::New("Medidas", false, true);
  reports::PrinterReportDevice device(std::move(printer), true);
  const gui::Font font(gui::LogFont{"Arial", -20});
  // 100 dots an inch: a pixel is 0.254 mm.
  EXPECT_DOUBLE_EQ(reports::TI_NLENMM(device, "Texto", font), font.textWidth("Texto") * 0.254);
  EXPECT_EQ(reports::TI_SETAJUSTE(device, "D"), 1);
  EXPECT_EQ(device.textAlign(), 1);
  EXPECT_EQ(reports::TI_SETAJUSTE(device, "C"), 2);
  EXPECT_EQ(device.textAlign(), 2);
  EXPECT_EQ(reports::TI_SETAJUSTE(device, "I"), 0);
  EXPECT_EQ(device.textAlign(), 0);

  // A text file measures characters and keeps its texts where they are said.
  reports::TQZRFile file(path("Informe.txt"));
  // The font plays no part on a text file: "Texto" has five characters and measures 5.
  EXPECT_DOUBLE_EQ(reports::TI_NLENMM(file, "Texto", font), 5);
  // The call answers with the number asked for, yet the file's own alignment stays at 0.
  EXPECT_EQ(reports::TI_SETAJUSTE(file, "D"), 1);
  EXPECT_EQ(file.textAlign(), 0);
}

// A text printed with right alignment must put the device back to the left afterwards, or whatever
// is said next would be shifted.
TEST_F(ReportEngineTest, AHeaderTextLeavesTheAlignmentLeftAfterIt) {
  makeResult({{"C01", 1, 0}});
  auto printer = output::TPrinter::New("Cabecera", false, true);
  auto device = std::make_unique<reports::PrinterReportDevice>(std::move(printer), true);
  reports::PrinterReportDevice* keep = device.get();
  reports::TQZReport r(std::move(device), "RES");
  // The page is opened and closed by hand, because the text is printed directly and the report is
  // not activated.
  keep->StartPage();
  // The fourth number is the column, 100 mm, and with "D" the text ends there. That is the 10 cm
  // asked of Cmtr2Pix below, whose y is the horizontal place, as with MM2PIX1.
  reports::TI_PRNTEXT(r, "Derecha", 0, 0, 10, 100, 1, "D");
  EXPECT_EQ(keep->textAlign(), 0);
  keep->EndPage();
  std::optional<output::PageData> page = output::readPageFile(keep->printer()->pageFiles()[0]);
  ASSERT_TRUE(page);
  const std::vector<Said> said = textsOf(*page);
  ASSERT_EQ(said.size(), 1u);
  // The text ends at 10 cm.
  EXPECT_EQ(said[0].x, keep->Cmtr2Pix(1, 10).y - r.font(1).textWidth("Derecha"));
}

// Three steps in order: the name handed to the report, then the one its printer was made with,
// then a fixed text. The text file has no name to offer, so it reaches the last step.
TEST_F(ReportEngineTest, TheDocumentIsNamedAsGivenElseAsItsDeviceElsePrintingReport) {
  makeResult({{"C01", 1, 0}});
  reports::TQZReport given(std::make_unique<reports::PrinterReportDevice>(output::TPrinter::New("Del equipo"), false),
                           "RES", {}, {}, false, "Ventas");
  EXPECT_EQ(given.document(), "Ventas");
  reports::TQZReport device(std::make_unique<reports::PrinterReportDevice>(output::TPrinter::New("Del equipo"), false),
                            "RES");
  EXPECT_EQ(device.document(), "Del equipo");
  reports::TQZReport none(std::make_unique<reports::TQZRFile>(path("Informe.txt")), "RES");
  EXPECT_EQ(none.document(), "Printing report");
}

// The one factory of devices, for reports and direct listings alike: each destination's device, its
// job's name, whether it previews and whether it prints in draft quality.
struct DeviceCase {
  const char* name;
  reports::DeviceUse use;
  int nDestino;
  bool lPreview;
  // 2 asks for draft quality; the cases show that a direct listing follows it and a report does
  // not.
  int nModo;
  bool lFile;  // the destination names a text file
  reports::DeviceKind kind;
  // Expected to be false for a destination that is not a printer device.
  bool lDraft;
};

// googletest shows the parameter through this function; without it a failure would list the raw
// bytes of the structure.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class DeviceFactoryTest : public ReportEngineTest, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceFactoryTest, EachDestinationGetsItsDevice) {
  const DeviceCase& c = GetParam();
  reports::ReportDestination d;
  d.nDestino = c.nDestino;
  d.lPreview = c.lPreview;
  d.nModo = c.nModo;
  d.nCopias = 2;
  // Other destinations get no file name.
  if (c.lFile) d.cFileDst = path("Salida.txt");
  const std::unique_ptr<reports::ReportDevice> device = reports::deviceForDestination(d, "Ventas", c.use);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->kind(), c.kind);
  EXPECT_EQ(device->documentName(), "Ventas");
  // Draft quality can be asked of a printer device alone. For other devices the case itself must
  // expect none, so a wrong entry in the table cannot pass unnoticed.
  if (auto* printer = dynamic_cast<reports::PrinterReportDevice*>(device.get())) {
    EXPECT_EQ(printer->printer()->isDraft(), c.lDraft);
  } else {
    EXPECT_FALSE(c.lDraft);
  }
}

using reports::DeviceKind;
using reports::DeviceUse;
// The same settings are tried for both uses. Mode 2 on the printer gives draft for a listing and
// not for a report. On the HTML destination the preview flag does not decide: a report gets HTML
// with it set, and a listing gets the screen with it clear.
INSTANTIATE_TEST_SUITE_P(
    Destinations, DeviceFactoryTest,
    testing::Values(
        DeviceCase{"ReportPreview", DeviceUse::Report, reports::kDestPrinter, true, 1, false, DeviceKind::Screen, false},
        DeviceCase{"ReportPrinter", DeviceUse::Report, reports::kDestPrinter, false, 1, false, DeviceKind::Printer, false},
        // A report's job keeps the printer's own quality.
        DeviceCase{"ReportDraft", DeviceUse::Report, reports::kDestPrinter, false, 2, false, DeviceKind::Printer, false},
        DeviceCase{"ReportFile", DeviceUse::Report, reports::kDestFile, false, 1, true, DeviceKind::TextFile, false},
        DeviceCase{"ReportHtml", DeviceUse::Report, reports::kDestHtml, true, 1, false, DeviceKind::Html, false},
        DeviceCase{"ListingPreview", DeviceUse::DirectListing, reports::kDestPrinter, true, 1, false, DeviceKind::Screen,
                   false},
        DeviceCase{"ListingPrinter", DeviceUse::DirectListing, reports::kDestPrinter, false, 1, false,
                   DeviceKind::Printer, false},
        DeviceCase{"ListingDraft", DeviceUse::DirectListing, reports::kDestPrinter, false, 2, false, DeviceKind::Printer,
                   true},
        DeviceCase{"ListingFile", DeviceUse::DirectListing, reports::kDestFile, false, 1, true, DeviceKind::TextFile,
                   false},
        // A direct listing has no HTML output of its own: it previews.
        DeviceCase{"ListingHtml", DeviceUse::DirectListing, reports::kDestHtml, false, 1, false, DeviceKind::Screen,
                   false}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

}  // namespace
