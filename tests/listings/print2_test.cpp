// The by-name print routines of the character-grid printer: the printer asked by its role (the
// messages for a role that is not there), the document and its pages, the range of the print dialog,
// and the end of a recording job (to the preview) or of a PDF job (read back with pdftotext).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/registry.h"
#include "listings/print2.h"
#include "listings/printer_setup.h"
#include "listings/printer_table.h"
#include "listings_test_support.h"
#include "os/file.h"
#include "os/path.h"
#include "output/printer.h"
#include "output/registration.h"

namespace listings {
namespace {

using testing::PrinterListingsTest;

// The print routines share one current printer object, so the fixture resets it on both sides of
// each test.
class Print2Test : public PrinterListingsTest {
 protected:
  void SetUp() override {
    PrinterListingsTest::SetUp();
    resetPrint2();
    registerPrint2Functions();
  }
  void TearDown() override {
    resetPrint2();
    // A preview handler set in a test captures that test's local variables by reference, so it
    // must not stay installed once the test body has ended.
    output::setPreviewHandler(nullptr);
    PrinterListingsTest::TearDown();
  }
  static void mainPrinterOnly() {
    std::vector<PrinterRecord> printers;
    addPrinter(printers, newPrinterRecord("Oficina", ""));
    ASSERT_TRUE(writePrinters(printers));
  }
  // Pages of one line each.
  static void printPages(int pages) {
    // A failed ASSERT here leaves only this helper, not the test that called it, whose later
    // checks still run.
    for (int i = 0; i < pages; ++i) {
      ASSERT_GE(PRINT2CP(), 0);
      if (TPrinter2* p = currentPrint2()) p->SayPrinter(0, 0, "Hoja " + std::to_string(i + 1), false, false);
      ASSERT_GE(PRINT2FP(), 0);
    }
  }
};

TEST_F(Print2Test, APrinterThatIsNotThereIsSaidAndTheObjectIsNotReady) {
  mainPrinterOnly();
  // With only a main printer in the table, role 2 has its own message for the missing secondary
  // printer, while 3 and 0 are no roles at all and share another.
  struct Case {
    int role;
    const char* text;
  } cases[] = {{2, kNoSecondaryPrinterText}, {3, kPrinterRoleText}, {0, kPrinterRoleText}};
  for (const Case& c : cases) {
    seen.clear();
    auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
    // The answer is true even though the printer is missing: an object is made, but it is not
    // ready. A caller has to ask Ok(), or notice the -1 that starting a document or a page gives.
    EXPECT_TRUE(PRINT2NEW(false, c.role)) << c.role;
    ASSERT_EQ(seen.size(), 1u) << c.role;
    EXPECT_EQ(seen[0].text, c.text);
    EXPECT_EQ(seen[0].title, "Error de Impresora");
    ASSERT_NE(currentPrint2(), nullptr);
    EXPECT_FALSE(currentPrint2()->Ok());
    EXPECT_EQ(PRINT2CD(), -1);
    EXPECT_EQ(PRINT2CP(), -1);
  }
  // With no printer table entry at all the main printer is missing too.
  ASSERT_TRUE(writePrinters({}));
  seen.clear();
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  (void)PRINT2NEW();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No se pudo seleccionar la impresora principal.");
}

TEST_F(Print2Test, RecordedPagesGoToThePreviewAndMakeThePrinterTheDestination) {
  mainPrinterOnly();
  std::size_t previewed = 0;
  output::setPreviewHandler([&](output::TPrinter& job) { previewed = job.pageFiles().size(); });
  ASSERT_EQ(NDESTINOLISTADO(), kDestNone);
  // In order: no print dialog, role 1 for the main printer, and pages recorded for the preview.
  std::vector<base::Value> args = {base::Value(false), base::Value(1), base::Value(true)};
  ASSERT_TRUE(base::callFunction("PRINT2NEW", args).logical());
  EXPECT_EQ(NDESTINOLISTADO(), kDestPrinter);
  ASSERT_TRUE(currentPrint2()->Ok());
  std::vector<base::Value> title = {base::Value("Saldos")};
  EXPECT_EQ(base::callFunction("PRINT2CD", title).number(), 0);
  printPages(3);
  // The count is read now because _PRINT2END drops the current object, after which currentPrint2()
  // is null.
  EXPECT_EQ(currentPrint2()->pageFiles().size(), 3u);
  (void)base::callFunction("PRINT2FD");
  (void)base::callFunction("_PRINT2END");
  EXPECT_EQ(previewed, 3u);
  EXPECT_EQ(currentPrint2(), nullptr);
}

TEST_F(Print2Test, ThePrintDialogsRangeStartsNoPageAfterItsLast) {
  mainPrinterOnly();
  auto answer = answerWith([](gui::ModalRun& run) {
    // Control 202 switches to a page range, and 203 and 204 take its first and last page.
    ASSERT_TRUE(run.press(202));
    ASSERT_TRUE(run.typeText(203, "1"));
    ASSERT_TRUE(run.typeText(204, "2"));
    run.press(1);
  });
  ASSERT_TRUE(PRINT2NEW(true, 1, true));
  ASSERT_TRUE(currentPrint2()->Ok());
  ASSERT_TRUE(currentPrint2()->aPages);
  // Four pages are asked for with a range of 1 to 2. The calls past the last page still answer 0
  // or more, so the caller's loop needs no knowledge of the range, and nPage ends at 2 instead of
  // 4.
  for (int i = 0; i < 4; ++i) EXPECT_GE(PRINT2CP(), 0);
  EXPECT_EQ(currentPrint2()->nPage, 2);
  // A cancelled dialog makes an object that is not ready.
  auto cancel = answerWith([](gui::ModalRun& run) { run.press(2); });
  EXPECT_TRUE(PRINT2NEW(true, 1));
  EXPECT_FALSE(currentPrint2()->Ok());
}

TEST_F(Print2Test, APdfJobTurnsItsPagesIntoItsFile) {
  mainPrinterOnly();
  const std::string pdf = path("saldos.pdf");
  // The fourth argument asks for a PDF and the fifth names its file; recording for the preview is
  // off.
  ASSERT_TRUE(PRINT2NEW(false, 1, false, true, pdf));
  ASSERT_EQ(PRINT2CD("Saldos"), 0);
  printPages(2);
  PRINT2FD();
  _PRINT2END();
  ASSERT_TRUE(os::fileExists(pdf));
  // The file's existence is checked before the skip, so only the reading back of its text depends
  // on the tool.
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  std::string text;
  if (FILE* f = popen(("pdftotext -enc Latin1 '" + os::hostPath(pdf) + "' - 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    pclose(f);
  }
  EXPECT_NE(text.find("Hoja 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Hoja 2"), std::string::npos) << text;
}

}  // namespace
}  // namespace listings
