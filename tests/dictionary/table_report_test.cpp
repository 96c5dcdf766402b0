// The quick report of a table: the plain browse's print button previews every field of the table in
// a column, with the report's title, its date and time header and a page number at each page's foot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/date.h"
#include "base/registry.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "dictionary/plain_browse.h"
#include "dictionary/table_report.h"
#include "dictionary_test_support.h"
#include "gui/modal.h"
#include "os/clock.h"
#include "output/page_file.h"
#include "output/printer.h"

namespace {

using base::Value;
using dictionary::testing::DictionaryTest;
using Strings = std::vector<std::string>;

// Fixture that turns printing into text a test can compare. Each preview call hands its page files
// to textsOf, which fills pages, so an assertion reads strings in drawing order instead of a
// picture.
class TableReportTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // The page files go to TEMP: the test's own folder.
    const char* temp = std::getenv("TEMP");
    // Kept apart from the saved text so that TearDown can tell an unset TEMP from an empty one and
    // unset it again.
    hadTemp_ = temp != nullptr;
    // Copied before setenv runs, because the pointer from getenv may no longer hold the old value
    // after it.
    if (temp) savedTemp_ = temp;
    ::setenv("TEMP", folder.path().c_str(), 1);
    output::resetPrinterState();
    output::setNoSystemPrinters(true);
    output::PrinterDevice device;
    // 800 by 600 pixels at 100 dpi gives a page of 8 by 6 inches, small enough for 60 rows to need
    // more than one page.
    device.pixels = gui::Size{800, 600};
    device.physical = gui::Size{800, 600};
    device.dpiX = device.dpiY = 100;
    output::setVirtualPrinterDevice(device);
    // The files are read inside the handler, while the printer object is at hand. Pages are
    // appended, so a second preview in one test would add to the first.
    output::setPreviewHandler([this](output::TPrinter& prn) {
      for (const std::string& file : prn.pageFiles()) pages.push_back(textsOf(file));
    });
  }
  void TearDown() override {
    (void)dbf::closeAllAreas();
    // The handler captures this, so it must go before the fixture object does.
    output::setPreviewHandler({});
    output::resetPrinterState();
    if (hadTemp_) ::setenv("TEMP", savedTemp_.c_str(), 1);
    else ::unsetenv("TEMP");
    DictionaryTest::TearDown();
  }

  // A CLIENTES table of n rows, open and selected, on its last record.
  void openClients(int n) {
    const std::vector<dbf::FieldSpec> fields = {
        {"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 20, 0}, {"SALDO", 'N', 8, 2}, {"ACTIVO", 'L', 1, 0}};
    ASSERT_TRUE(dbf::createTable(path("CLIENTES.dbf"), fields));
    ASSERT_TRUE(dbf::useTable(path("CLIENTES.dbf"), {}));
    dbf::WorkArea* area = dbf::currentArea();
    // Row i can be worked out from its number: row 3 is 000003, Cliente 3, 31.50 and true. Row 1
    // has accented letters instead, to check their conversion on the page.
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(area->append());
      ASSERT_TRUE(area->fieldPut("CODIGO", Value(base::padL(std::to_string(i), 6, '0'))));
      ASSERT_TRUE(area->fieldPut("NOMBRE", Value(i == 1 ? std::string("Peña Ibáñez") : "Cliente " + std::to_string(i))));
      ASSERT_TRUE(area->fieldPut("SALDO", Value(i * 10.5)));
      ASSERT_TRUE(area->fieldPut("ACTIVO", Value(i % 2 == 1)));
    }
    ASSERT_TRUE(area->commit());
  }

  // The texts drawn on a recorded page, in drawing order (blank ones left out).
  static Strings textsOf(const std::string& pageFile) {
    Strings out;
    const std::optional<output::PageData> page = output::readPageFile(pageFile);
    // An unreadable file still counts as a page, and its marker text makes the comparisons fail
    // visibly.
    if (!page) return {"unreadable"};
    const std::string dump = output::dumpPage(*page);
    std::size_t start = 0;
    while (start < dump.size()) {
      std::size_t end = dump.find('\n', start);
      if (end == std::string::npos) end = dump.size();
      const std::string line = dump.substr(start, end - start);
      const std::size_t open = line.find('"');
      // Takes what lies between the first quote and the line's last character. For a line reading
      // text 5 "AB", open is 7 and the size 11, so two characters are taken from position 8. An
      // empty pair of quotes has size open + 2 and is skipped.
      if (line.rfind("text ", 0) == 0 && open != std::string::npos && line.size() > open + 2)
        out.push_back(line.substr(open + 1, line.size() - open - 2));
      start = end + 1;
    }
    return out;
  }
  static bool has(const Strings& texts, const std::string& utf8) {
    // Compares the whole trimmed text, so column padding does not matter but a mere part of a cell
    // does not match.
    return std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return base::allTrim(t) == utf8; }) !=
           texts.end();
  }

  std::vector<Strings> pages;

 private:
  std::string savedTemp_;
  bool hadTemp_ = false;
};

TEST_F(TableReportTest, ThePlainBrowsePrintsTheTableWithTitleDateAndPageNumber) {
  // Fixes the time that the header is expected to show.
  os::ManualClock clock({2026, 12, 15, 10, 30, 5});
  openClients(3);
  // The handler must be in place before TI_BROWSE runs. It prints and then closes the browse,
  // leaving runs with other titles alone.
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.title() != "Browse") return;
    EXPECT_TRUE(run.pressButton(2));  // "&Imprimir"
    run.close();
  });
  dictionary::TI_BROWSE();
  ASSERT_EQ(pages.size(), 1u);
  const Strings& t = pages[0];
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[0], "Report: CLIENTES");
  EXPECT_EQ(t[1], "Fecha: " + base::dToC(base::today()) + ", Hora: 10:30:05");
  // Title and date line take positions 0 and 1, so the four column headers follow from position 2.
  EXPECT_EQ(Strings(t.begin() + 2, t.begin() + 6), (Strings{"CODIGO", "NOMBRE", "SALDO", "ACTIVO"}));
  EXPECT_TRUE(has(t, "000001"));
  EXPECT_TRUE(has(t, base::ansiToUtf8("Peña Ibáñez")));
  EXPECT_TRUE(has(t, "Cliente 3")) << ::testing::PrintToString(t);
  EXPECT_TRUE(has(t, ".T."));
  EXPECT_TRUE(has(t, "31.50"));
  EXPECT_TRUE(has(t, "21.00"));
  EXPECT_EQ(t.back(), base::ansiToUtf8("Página:   1"));
  // Afterwards the table is on its first record.
  EXPECT_EQ(dbf::currentArea()->recNo(), 1u);
}

TEST_F(TableReportTest, EachPageCarriesItsOwnNumber) {
  openClients(60);
  ASSERT_TRUE(dictionary::TI_REPORT("clientes"));
  ASSERT_GE(pages.size(), 2u);
  // Pages are numbered from 1 while the index starts at 0. The footer is the last text drawn on
  // each page.
  for (std::size_t i = 0; i < pages.size(); ++i)
    EXPECT_EQ(pages[i].back(), base::ansiToUtf8(dictionary::quickReportFooter(static_cast<int>(i + 1))));
  // The number is padded to three places after the colon and a space, so 2 and 123 end in the same
  // column.
  EXPECT_EQ(dictionary::quickReportFooter(2), "Página:   2");
  EXPECT_EQ(dictionary::quickReportFooter(123), "Página: 123");
  // Every record printed once, in order.
  Strings codes;
  // Picks out the codes by shape: six characters, a leading zero and no decimal point. The header
  // CODIGO and the amount 630.00 are also six long, but neither starts with a zero.
  for (const Strings& page : pages)
    for (const std::string& text : page)
      if (text.size() == 6 && text[0] == '0' && text.find('.') == std::string::npos) codes.push_back(text);
  ASSERT_EQ(codes.size(), 60u);
  EXPECT_EQ(codes.front(), "000001");
  EXPECT_EQ(codes.back(), "000060");
}

TEST_F(TableReportTest, WithoutATableNothingIsPrinted) {
  (void)dbf::selectArea(0);
  // Three ways to have no table: nothing open in the current area, a name that matches no open
  // table, and a call through the function registry without arguments.
  EXPECT_FALSE(dictionary::TI_REPORT());
  EXPECT_FALSE(dictionary::TI_REPORT("NADA"));
  std::vector<Value> none;
  EXPECT_FALSE(base::callFunction("TI_REPORT", none).logical());
  EXPECT_TRUE(pages.empty());
}

}  // namespace
