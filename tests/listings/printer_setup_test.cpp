// The configuration dialog of the listing destinations driven through the modal seam: printers added
// from the system's list take their roles, the main printer deleted after the question promotes the
// next two, the information page's values saved, and the printer table kept in place.
#include <gtest/gtest.h>

#include <map>

#include "controls/kit/font_chooser.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "listings/printer_setup.h"
#include "listings/printer_table.h"
#include "listings/window_font_table.h"
#include "listings_test_support.h"
#include "os/file.h"

namespace listings {
namespace {

using testing::ListingsTest;

class PrinterSetupTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    resetPrinterSetup();
    setInstalledPrinters([] { return std::vector<std::string>{"Oficina", "Almacén", "Dirección"}; });
  }
  void TearDown() override {
    resetPrinterSetup();
    ListingsTest::TearDown();
  }
  // Adds the installed printer at `index` (1-based) through the adding dialog.
  static void addFromList(gui::ModalRun& run, int index, const char* description) {
    if (run.resourceName() != "20072") return;
    EXPECT_EQ(run.title(), "DATOS NUEVA IMPRESORA");
    EXPECT_FALSE(run.control(550)->isControlEnabled()) << "nothing chosen yet";
    ASSERT_TRUE(run.select(101, index));
    EXPECT_TRUE(run.control(550)->isControlEnabled());
    ASSERT_TRUE(run.typeText(102, description));
    run.press(550);
  }
  static std::vector<std::string> roles() {
    std::vector<std::string> out;
    for (const PrinterRecord& p : readPrinters()) out.push_back(p.cNombre + " " + p.nActiva + " " + std::to_string(p.nCodImpres));
    return out;
  }
};

TEST(PrinterSetupRules, QuestionsAndLinesPerPage) {
  EXPECT_STREQ(deleteQuestion("1"), kDeleteMainText);
  EXPECT_STREQ(deleteQuestion("2"), kDeleteSecondaryText);
  EXPECT_STREQ(deleteQuestion("3"), "¿ Desea Borrar la impresora ?");
  EXPECT_STREQ(deleteQuestion(""), "¿ Desea Borrar la impresora ?");
  PrinterRecord p;
  p.fonts[0].nHeight = -240;  // 12 points: 4.23 mm
  p.nSaltoLmm = 5;
  p.nLineasPie = 4;
  struct Case {
    double page;
    int lines;
  } cases[] = {{297, 54}, {100, 15}, {20, 0}, {4, 0}};
  for (const Case& c : cases) EXPECT_EQ(printerLinesPerPage(p, c.page), c.lines) << c.page;
  p.nSaltoLmm = 0;
  EXPECT_EQ(printerLinesPerPage(p, 297), 0);
  // A new record: the grid printer's fonts, 4 footer lines, the spacing of its normal font.
  const PrinterRecord added = newPrinterRecord("  Oficina ", "Planta baja");
  EXPECT_EQ(added.cNombre, "Oficina");
  EXPECT_EQ(added.cDescri, "Planta baja");
  EXPECT_EQ(added.fonts[0].cFaceName, "Courier New");
  EXPECT_EQ(added.nLineasPie, 4);
  EXPECT_GT(added.nSaltoLmm, 4.0);
  EXPECT_LT(added.nSaltoLmm, 7.0);
}

TEST_F(PrinterSetupTest, AddedPrintersTakeTheirRolesAndDeletingTheMainPromotesTheNext) {
  int step = 0;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20072") {
      addFromList(run, step == 1 ? 1 : step == 2 ? 2 : 3, "Impresora");
      return;
    }
    if (run.kind() == gui::ModalKind::MessageBox) {
      run.pressButton(1);  // "Sí"
      return;
    }
    ASSERT_EQ(run.resourceName(), "20071");
    EXPECT_EQ(run.title(), "Configuración de destinos");
    for (step = 1; step <= 3; ++step) run.press(102);
    // The list shows the three; the first is selected.
    ASSERT_TRUE(run.select(101, 1));
    run.press(103);
    run.press(510);
  });
  EXPECT_TRUE(CONFDESTINO());
  // The question for the main printer was asked under its title.
  bool asked = false;
  for (const auto& s : seen)
    if (s.kind == gui::ModalKind::MessageBox) {
      asked = true;
      EXPECT_EQ(s.title, "Borrar impresora");
      EXPECT_NE(s.text.find("activada como impresora primaria."), std::string::npos) << s.text;
    }
  EXPECT_TRUE(asked);
  // First main (1), second secondary (2), third other (3); the main deleted, the next two promoted.
  EXPECT_EQ(roles(), (std::vector<std::string>{"Almacén 1 2", "Dirección 2 3"}));
}

TEST_F(PrinterSetupTest, MakingAPrinterMainSwapsTheRoles) {
  std::vector<PrinterRecord> printers;
  for (const char* name : {"Oficina", "Almacén"}) addPrinter(printers, newPrinterRecord(name, ""));
  ASSERT_TRUE(writePrinters(printers));
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20071") {
      run.close();
      return;
    }
    ASSERT_TRUE(run.select(101, 1));
    EXPECT_FALSE(run.control(106)->isControlEnabled()) << "already the main printer";
    EXPECT_TRUE(run.control(107)->isControlEnabled());
    ASSERT_TRUE(run.select(101, 2));
    EXPECT_TRUE(run.control(106)->isControlEnabled());
    run.press(106);
    run.press(510);
  });
  EXPECT_TRUE(CONFDESTINO());
  EXPECT_EQ(roles(), (std::vector<std::string>{"Oficina 2 1", "Almacén 1 2"}));
}

TEST_F(PrinterSetupTest, TheInformationPageShowsTheFontsAndSavesSpacingAndFooter) {
  std::vector<PrinterRecord> printers;
  addPrinter(printers, newPrinterRecord("Oficina", ""));
  ASSERT_TRUE(writePrinters(printers));
  std::map<int, std::string> shown;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::MessageBox) {
      run.pressButton(1);
      return;
    }
    if (run.resourceName() == "20056") {
      for (int id : {101, 201, 202, 203, 211, 213, 221, 223}) shown[id] = run.controlText(id);
      ASSERT_TRUE(run.typeText(301, "5.5"));
      ASSERT_TRUE(run.typeText(302, "2"));
      run.press(510);
      return;
    }
    ASSERT_TRUE(run.select(101, 1));
    run.press(104);
    run.press(510);
  });
  EXPECT_TRUE(CONFDESTINO());
  EXPECT_EQ(shown[101], "Oficina en ");
  EXPECT_EQ(shown[201], "Courier New");
  EXPECT_EQ(shown[202], "Fijo");
  EXPECT_EQ(shown[203], "12.0");
  EXPECT_EQ(shown[213], "7.0");
  EXPECT_EQ(shown[223], "24.0");
  const std::vector<PrinterRecord> after = readPrinters();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_DOUBLE_EQ(after[0].nSaltoLmm, 5.5);
  EXPECT_EQ(after[0].nLineasPie, 2);
}

// The printer's own set-up opens the print system's dialog for it; a printer of the table that the
// system no longer has is said to be out of reach.
TEST_F(PrinterSetupTest, ThePrintersOwnSetUpNeedsAPrinterTheSystemHas) {
  std::vector<PrinterRecord> printers;
  addPrinter(printers, newPrinterRecord("Antigua", ""));
  ASSERT_TRUE(writePrinters(printers));
  std::vector<std::string> said;
  bool enabled = false;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::MessageBox) {
      said.push_back(run.title() + ": " + run.text());
      run.pressButton(1);
      return;
    }
    ASSERT_TRUE(run.select(101, 1));
    enabled = run.control(105)->isControlEnabled();
    run.press(105);
    run.press(510);
  });
  EXPECT_TRUE(CONFDESTINO());
  EXPECT_TRUE(enabled);
  EXPECT_EQ(said, std::vector<std::string>{
                      "ERROR: No se pudo acceder a la impresora.\r\nRevise las impresoras instaladas en Windows"});
}

TEST_F(PrinterSetupTest, ATableOpenElsewhereIsNotReplacedAndTheRefusalIsSaid) {
  std::vector<PrinterRecord> printers;
  addPrinter(printers, newPrinterRecord("Oficina", ""));
  ASSERT_TRUE(writePrinters(printers));
  // Another window of the program holds the table open.
  dbf::UseOptions o;
  o.alias = "OTRA";
  ASSERT_TRUE(dbf::useTable(printerTableName(), o));
  std::vector<PrinterRecord> more = printers;
  addPrinter(more, newPrinterRecord("Almacén", ""));
  EXPECT_FALSE(writePrinters(more));
  ASSERT_TRUE(dbf::closeArea(dbf::areaOf("OTRA")->number()));
  EXPECT_EQ(roles(), (std::vector<std::string>{"Oficina 1 1"}));
  EXPECT_TRUE(writePrinters(more));
  EXPECT_EQ(roles(), (std::vector<std::string>{"Oficina 1 1", "Almacén 2 2"}));
}

TEST_F(PrinterSetupTest, TheFilePageChoiceIsKeptWhileTheProgramRuns) {
  EXPECT_EQ(fileListingOption(), 2);
  auto answer = answerWith([&](gui::ModalRun& run) {
    // The file page's options share their numbers with the printer page's list: reached by page.
    auto* folder = dynamic_cast<gui::FolderWidget*>(run.control(110));
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->pageCount(), 3);
    gui::ControlWidget* first = folder->page(3)->control(101);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->press());
    run.press(510);
  });
  EXPECT_TRUE(CONFDESTINO(true, 3));
  EXPECT_EQ(fileListingOption(), 1);
}

TEST_F(PrinterSetupTest, ANewViewerFontTableHoldsCourierNewAtTwelvePoints) {
  EXPECT_FALSE(os::fileExists(windowFontTableName() + ".dbf"));
  const WindowFont f = readWindowFont();
  EXPECT_TRUE(os::fileExists(windowFontTableName() + ".dbf")) << "made when missing";
  EXPECT_EQ(f.cFaceName, "Courier New");
  EXPECT_EQ(f.nHeight, -240);
  EXPECT_EQ(screenLogFont(f).height, -16);  // 12 points on a screen of 96 pixels an inch
  dbf::UseOptions o;
  o.alias = "VEN";
  ASSERT_TRUE(dbf::useTable(windowFontTableName(), o));
  EXPECT_EQ(dbf::currentArea()->lastRec(), 1u);
  ASSERT_TRUE(dbf::closeArea(dbf::areaOf("VEN")->number()));
  // Round trip through the table and the screen.
  gui::LogFont lf;
  lf.face = "Liberation Mono";
  lf.height = -20;
  lf.bold = true;
  ASSERT_TRUE(writeWindowFont(windowFontOf(lf)));
  const WindowFont back = readWindowFont();
  EXPECT_EQ(back.cFaceName, "Liberation Mono");
  EXPECT_EQ(back.nHeight, -300);
  EXPECT_EQ(back.nWeight, 700);
  EXPECT_EQ(screenLogFont(back).height, -20);
}

TEST_F(PrinterSetupTest, TheWindowPageChoosesTheViewersFontForTheUser) {
  std::string sizeShown;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20071") {
      auto* folder = dynamic_cast<gui::FolderWidget*>(run.control(110));
      ASSERT_NE(folder, nullptr);
      EXPECT_EQ(folder->page(2)->control(201)->text(), "Courier New");
      EXPECT_EQ(folder->page(2)->control(207)->text(), "12");
      EXPECT_TRUE(folder->page(2)->control(501)->press());
      sizeShown = folder->page(2)->control(207)->text();
      run.press(510);
      return;
    }
    // The font chooser: a character height of 20 pixels.
    ASSERT_TRUE(run.typeText(controls::kFontSize, "20"));
    run.press(gui::IDOK);
  });
  EXPECT_TRUE(CONFDESTINO(true, 2));
  EXPECT_EQ(readWindowFont().nHeight, -300);
  EXPECT_EQ(sizeShown, "15");
}

}  // namespace
}  // namespace listings
