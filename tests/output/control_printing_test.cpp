// The controls' printing: a browse's printed listing and a multi-line field's notes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "base/codepage.h"
#include "base/date.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_report.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/edits/notes_print.h"
#include "controls/edits/tmultiget.h"
#include "controls/kit/twindow.h"
#include "controls/kit/window_print.h"
#include "os/clock.h"
#include "output/control_printing.h"
#include "output/page_file.h"
#include "output/tdtreport.h"
#include "output_test_support.h"

namespace output {
namespace {

// Sends browse listings, notes and a window's picture to a virtual printer with a small device and
// checks what was recorded on its pages. A listing reaches the preview handler set in SetUp, which
// keeps each page as text for texts() and drawn(). Tests that make their own TPrinter read its
// page files directly, before calling End(). The printer device, the handlers and the window
// printer are set through free functions outside the fixture, so TearDown takes the handlers and
// the window printer out again.
class ControlPrintingTest : public testing::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    setVirtualPrinterDevice(smallDevice());
    // The pages are copied as text inside the handler, so a test can look at them after Report()
    // returns without depending on how long the printer keeps its page files.
    setPreviewHandler([this](TPrinter& prn) {
      for (const std::string& file : prn.pageFiles()) dumps.push_back(dumpOf(file));
      document = prn.cDocument;
    });
    window = controls::TWindow::New(0, 0, 200, 300, "Movimientos de caja");
    // Starts each test with no window printer; the hard copy test counts on this when it expects
    // the first HardCopy() to fail.
    controls::setWindowPrinter(nullptr);
  }
  void TearDown() override {
    controls::setWindowPrinter(nullptr);
    // The preview handler holds this fixture's pointer, so it has to be gone before the fixture is
    // destroyed.
    setPreviewHandler({});
    // A test's paper handler may refer to one of its locals, as the sheet counter does, and that
    // local no longer exists by now.
    setVirtualPaper({});
    controls::resetBrowseBitmaps();
    OutputTest::TearDown();
  }

  // Every text drawn on the recorded pages, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> all;
    for (const std::string& dump : dumps)
      for (const std::string& line : linesOf(dump, "text")) {
        const size_t quote = line.find('"');
        // Takes what lies between the first quote and the closing one: for text 0,8 "Caja" the
        // quote is at 9 and the size is 15, so 15 - 9 - 2 = 4 characters remain. Dumps are UTF-8
        // while the literals in these tests are in the ANSI code page, hence the conversion.
        all.push_back(base::utf8ToAnsi(line.substr(quote + 1, line.size() - quote - 2)));
      }
    return all;
  }
  // Matches a whole drawn text, not a part of one, so a footer or heading must be given complete,
  // down to its double spaces.
  bool drawn(const std::string& text) const {
    // texts() builds a new vector on each call; one local copy keeps begin() and end() in the same
    // vector.
    const std::vector<std::string> all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  // Filled by the preview handler only; it stays empty in tests that drive a TPrinter themselves.
  std::vector<std::string> dumps;
  std::string document;
  std::shared_ptr<controls::TWindow> window;
};

TEST_F(ControlPrintingTest, ABrowseListingHasTheOwnersTitleTheDateAndTimeAndAPageFooter) {
  // Fixes the time of day, so the heading can be compared with a literal 09:30:05; the date is
  // formatted through the same base functions instead, whatever format is set.
  os::ManualClock clock(os::LocalDateTime{2012, 3, 15, 9, 30, 5});
  auto rows = std::make_shared<controls::ArraySource>(
      std::vector<std::vector<std::string>>{{"0001", "Caja"}, {"0002", "Banco"}});
  auto browse = controls::TWBrowse::New(0, 0, 300, 200, rows, {"Código", "Cuenta"}, {60, 200}, *window, true);
  // No title is passed, so the listing has to take the one SetUp gave the window.
  ASSERT_TRUE(browse->Report());
  EXPECT_EQ(document, "Impresión");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(drawn("Movimientos de caja"));
  EXPECT_TRUE(drawn("Fecha: " + base::dToC(base::today()) + ", Hora: 09:30:05"));
  EXPECT_TRUE(drawn("Zarn QZ - Página  1"));
  for (const char* t : {"Código", "Cuenta", "0001", "Caja", "0002", "Banco"}) EXPECT_TRUE(drawn(t)) << t;
}

TEST_F(ControlPrintingTest, ABitmapCellPrintsABlankAndTheBrowseKeepsItsRow) {
  base::Value data = base::Value::makeArray(
      {base::Value::makeArray({controls::descriptorValue(controls::XLOADBITMAP("BMPVERDE")), base::Value("Activa")}),
       base::Value::makeArray({controls::descriptorValue(controls::XLOADBITMAP("BMPROJO")), base::Value("Baja")})});
  auto browse = controls::TWBrowse::New(0, 0, 300, 200, controls::ArraySource::fromValue(data), {"E.", "Estado"},
                                        {20, 100}, *window, true);
  // Starts away from the first row: a report that rewound the browse and left it at the top would
  // go unnoticed from row 1.
  browse->GoToRow(2);
  ASSERT_TRUE(browse->Report("Estados"));
  EXPECT_TRUE(drawn("Estados"));
  EXPECT_TRUE(drawn("Activa"));
  EXPECT_TRUE(drawn("Baja"));
  EXPECT_FALSE(drawn("BMPVERDE"));
  EXPECT_FALSE(drawn("BMPROJO"));
  EXPECT_EQ(browse->nAt(), 2);
}

TEST_F(ControlPrintingTest, ANarrowBrowseColumnStillPrintsAsWideAsItsCharacters) {
  // 30 columns of 8 widths of "B" each do not fit the page: the listing asks as a too wide report does.
  std::vector<std::string> headers(30, "X");
  auto rows = std::make_shared<controls::ArraySource>(std::vector<std::vector<std::string>>{std::vector<std::string>(30, "1")});
  // Every column is 0 wide on screen, so only the characters of the headers and cells can make the
  // listing too wide.
  auto browse = controls::TWBrowse::New(0, 0, 300, 200, rows, headers, std::vector<int>(30, 0), *window, true);
  // Has to be in place before Report(), which asks its question within the call; button 2
  // declines, and Report() then returns false.
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
  EXPECT_FALSE(browse->Report("Ancho"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Listado demasiado ancho");
}

TEST_F(ControlPrintingTest, NotesPrintSixtyLinesToAPage) {
  std::vector<std::string> lines;
  // 61 lines are one more than a page holds, so the last one must open a second page.
  for (int i = 1; i <= 61; ++i) lines.push_back("Línea " + std::to_string(i));
  std::unique_ptr<TPrinter> prn = TPrinter::New(controls::kNotesDocument, false, true);
  const gui::Font font(gui::LogFont{"ARIAL", -8});
  ASSERT_EQ(printNotesOn(*prn, lines, font), controls::NotesPrintResult::Printed);
  ASSERT_EQ(prn->pageFiles().size(), 2u);
  const std::string first = dumpOf(prn->pageFiles()[0]), second = dumpOf(prn->pageFiles()[1]);
  // 600 pixels high: a line every 10 pixels from the top, at column 0.
  const int ascent = font.metrics().ascent;
  const std::vector<std::string> texts = linesOf(first, "text");
  ASSERT_EQ(texts.size(), 60u);
  EXPECT_EQ(texts[0], "text 0," + std::to_string(ascent) + " \"" + base::ansiToUtf8("Línea 1") + "\"");
  EXPECT_EQ(texts[59], "text 0," + std::to_string(590 + ascent) + " \"" + base::ansiToUtf8("Línea 60") + "\"");
  ASSERT_EQ(linesOf(second, "text").size(), 1u);
  EXPECT_EQ(linesOf(second, "text")[0], "text 0," + std::to_string(ascent) + " \"" + base::ansiToUtf8("Línea 61") + "\"");
  prn->End();
}

TEST_F(ControlPrintingTest, AMultiLineFieldPrintsItsTextWithoutAMessage) {
  base::Value notes("Primera línea\r\nSegunda línea");
  auto memo = controls::TMultiGet::New(0, 0, controls::SetGet(notes), *window, 200, 100, true);
  // Would answer a message if one came up; seen would still record it, and the test ends by
  // requiring seen to be empty.
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  // The virtual device's paper stands for a printer (without one, printing says so).
  int sheets = 0;
  setVirtualPaper([&sheets](const QImage&) { ++sheets; });
  EXPECT_EQ(printNotes({"Una"}, gui::Font(gui::LogFont{"ARIAL", -8})), controls::NotesPrintResult::Printed);
  EXPECT_TRUE(memo->Print());
  EXPECT_TRUE(seen.empty());
}

TEST_F(ControlPrintingTest, AWindowsHardCopyIsItsPictureScaledAtThePagesCorner) {
  // The fill colour has red in its low byte, so 0x0000FF is red, while QColor takes red first and
  // makes the single pixel at 5,5 blue.
  gui::Bitmap picture(10, 10, 0x0000FF);
  picture.image().setPixelColor(5, 5, QColor(0, 0, 255));
  std::unique_ptr<TPrinter> prn = TPrinter::New("Movimientos de caja", false, true);
  ASSERT_TRUE(printWindowPictureOn(*prn, picture, 3));
  ASSERT_EQ(prn->pageFiles().size(), 1u);
  const std::optional<PageData> page = readPageFile(prn->pageFiles()[0]);
  ASSERT_TRUE(page);
  // As large as the printer's page, so page coordinates and sheet pixels are the same.
  QImage sheet(prn->nHorzRes(), prn->nVertRes(), QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  {
    // The inner block ends the painter before the sheet's pixels are read.
    QPainter painter(&sheet);
    playPage(painter, *page);
  }
  EXPECT_EQ(sheet.pixelColor(1, 1), QColor(255, 0, 0));
  // At scale 3 the pixel 5,5 covers 15 to 17 both ways, so 16 is its middle. The whole picture
  // covers 0 to 29: 28 is still red and 32 is bare paper.
  EXPECT_EQ(sheet.pixelColor(16, 16), QColor(0, 0, 255));
  EXPECT_EQ(sheet.pixelColor(28, 1), QColor(255, 0, 0));
  EXPECT_EQ(sheet.pixelColor(32, 1), QColor(255, 255, 255));
  prn->End();
  // A bitmap without a picture is refused with false.
  EXPECT_FALSE(printWindowPicture(gui::Bitmap(), "Nada", 1));
  // Installed for the controls: a window prints itself through it.
  EXPECT_FALSE(window->HardCopy());
  installControlPrinting();
  // The paper handler does nothing with the sheet, but gives the hard copy somewhere to print.
  setVirtualPaper([](const QImage&) {});
  EXPECT_TRUE(window->HardCopy());
}

}  // namespace
}  // namespace output
