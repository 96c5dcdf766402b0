// The print preview's rules: page moves, two pages and zoom, the counter, the print range, the PDF
// export and one preview at a time.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "base/text.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "os/path.h"
#include "output/preview.h"
#include "output/printer.h"
#include "output_test_support.h"

namespace {

using output::PreviewModel;
using output::testing::OutputTest;

// Checks the preview's rules without its window. PreviewModel, which holds the page, zoom and
// two-page state, is driven step by step and asked for its counter and layout; free functions
// settle print ranges and PDF names. PreviewTest adds recorded jobs for what needs page files:
// EXPORTPDF, and QZ_RPREVIEW with a function in place of the window. Whether a preview is open is
// state kept outside the fixture, so it is reset before and after each test.
class PreviewTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    output::resetPreviewState();
  }
  void TearDown() override {
    output::resetPreviewState();
    OutputTest::TearDown();
  }
  std::unique_ptr<output::TPrinter> job(int pages) {
    auto prn = output::TPrinter::New("Ventas", false, true);
    const gui::Font font(gui::LogFont{"Arial", -100});
    for (int n = 1; n <= pages; ++n) {
      prn->StartPage();
      prn->Say(300, 300, "Página " + std::to_string(n), &font);
      prn->EndPage();
    }
    return prn;
  }
};

// A step of the preview and what it leaves: page, second page, zoom, two pages, beep.
struct Step {
  const char* command;
  int page;
  int second;
  bool zoomed;
  bool two;
  // False when the model refuses the step; the rest of the row is then the state before it.
  bool moved;
};

struct PreviewCase {
  const char* name;
  int pages;
  bool wide;
  std::vector<Step> steps;
};

class PreviewSteps : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewSteps, LeaveThePreviewAsExpected) {
  // One model goes through all the steps, so each row starts from what the row before left.
  PreviewModel m(GetParam().pages, GetParam().wide);
  for (const Step& s : GetParam().steps) {
    const std::string c = s.command;
    // Zoom and SetFactor give no answer here, so their rows expect true.
    bool moved = true;
    if (c == "top") moved = m.TopPage();
    else if (c == "prev") moved = m.PrevPage();
    else if (c == "next") moved = m.NextPage();
    else if (c == "bottom") moved = m.BottomPage();
    else if (c == "two") moved = m.TwoPages();
    else if (c == "zoom") m.Zoom();
    else if (c == "factor3") m.SetFactor(3);
    EXPECT_EQ(m.nPage(), s.page) << c;
    EXPECT_EQ(m.secondPage(), s.second) << c;
    EXPECT_EQ(m.isZoomed(), s.zoomed) << c;
    EXPECT_EQ(m.isTwoPages(), s.two) << c;
    EXPECT_EQ(moved, s.moved) << c;
  }
}

// In the three-page case "two" shows pages 1 and 2, and "bottom" page 3 with nothing beside it.
// "zoom" then ends two-page mode, "two" ends the zoom, and a last "two" goes back to one page.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewSteps,
    ::testing::Values(
        PreviewCase{"Moves", 3, false,
                    {{"prev", 1, 0, false, false, false},
                     {"next", 2, 0, false, false, true},
                     {"bottom", 3, 0, false, false, true},
                     {"next", 3, 0, false, false, false},
                     {"top", 1, 0, false, false, true},
                     {"top", 1, 0, false, false, false}}},
        PreviewCase{"TwoPagesShowTheNextPageAndNothingOnTheLast", 3, false,
                    {{"two", 1, 2, false, true, true},
                     {"bottom", 3, 0, false, true, true},
                     {"zoom", 3, 0, true, false, true},
                     {"two", 3, 0, false, true, true},
                     {"two", 3, 0, false, false, true}}},
        PreviewCase{"OnePageRefusesTwoPages", 1, false, {{"two", 1, 0, false, false, false}}},
        PreviewCase{"LandscapeRefusesTwoPages", 4, true, {{"two", 1, 0, false, false, false}}},
        PreviewCase{"AnotherFactorZoomsIn", 2, false,
                    {{"factor3", 1, 0, true, false, true}, {"zoom", 1, 0, false, false, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewRules, CounterScrollAndLayout) {
  PreviewModel m(12, false);
  m.NextPage();
  EXPECT_EQ(m.counterText("Página "), "Página 2 / 12");
  EXPECT_EQ(m.scrollMax(), 0);
  m.SetFactor(4);
  // The scroll range is 20 per factor while zoomed, here 4 * 20 = 80, and 0 otherwise; SetFactor
  // has zoomed in by itself.
  EXPECT_EQ(m.scrollMax(), 80);
  m.Zoom();
  // One portrait page: half-width ratio 0.25 of the client width, from row 50 to the height + 28 - 80.
  EXPECT_EQ(m.mainViewer(1000, 700), (gui::Rect{50, 250, 648, 750}));
  EXPECT_EQ(m.secondViewer(1000, 700), gui::Rect{});
  m.TwoPages();
  // Rectangles are top, left, bottom, right. Each page is 400 wide, and the second is the first
  // moved right by half the client width: 50 + 500 = 550. The bottom stays 700 + 28 - 80 = 648.
  EXPECT_EQ(m.mainViewer(1000, 700), (gui::Rect{50, 50, 648, 450}));
  EXPECT_EQ(m.secondViewer(1000, 700), (gui::Rect{50, 550, 648, 950}));
}

TEST(PreviewRules, PrintRanges) {
  using output::PrintRangeKind;
  EXPECT_EQ(output::pagesToPrint(PrintRangeKind::All, 2, 0, 0, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(output::pagesToPrint(PrintRangeKind::Current, 2, 0, 0, 3), (std::vector<int>{2}));
  // The arguments after the kind are the current page, from, to and the number of pages; from and
  // to count for a range only.
  EXPECT_EQ(output::pagesToPrint(PrintRangeKind::Range, 1, 2, 3, 5), (std::vector<int>{2, 3}));
  // A one-page job prints at once.
  EXPECT_EQ(output::pagesToPrint(PrintRangeKind::Range, 1, 3, 2, 1), (std::vector<int>{1}));
  EXPECT_TRUE(output::acceptFrom(2, 3));
  EXPECT_FALSE(output::acceptFrom(0, 3));
  EXPECT_FALSE(output::acceptFrom(4, 3));
  EXPECT_FALSE(output::acceptTo(3, 2, 5));  // range 3 to 2 is refused at "to"
  // acceptTo takes from, to and the number of pages: 6 lies past the last of 5, while 5 itself is
  // accepted below.
  EXPECT_FALSE(output::acceptTo(1, 6, 5));
  EXPECT_TRUE(output::acceptTo(2, 5, 5));
}

TEST(PreviewRules, PdfNames) {
  EXPECT_EQ(output::pdfFileName("informe"), "informe.pdf");
  EXPECT_EQ(output::pdfFileName("informe.pdf"), "informe.pdf");
  // The ending is compared without regard to case and the name is kept as typed; a different
  // ending such as .txt stays and .pdf is added after it.
  EXPECT_EQ(output::pdfFileName("INFORME.PDF"), "INFORME.PDF");
  EXPECT_EQ(output::pdfFileName("informe.txt"), "informe.txt.pdf");
}

TEST_F(PreviewTest, ExportToPdfWritesEveryPageAndAsksBeforeReplacing) {
  auto prn = job(3);
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  // The name comes without its ending, yet the file written is Ventas.pdf.
  ASSERT_TRUE(output::EXPORTPDF(*prn, [&] { return path("Ventas"); }));
  EXPECT_TRUE(os::fileExists(path("Ventas.pdf")));
  QProcess p;
  p.start("pdfinfo", QStringList{QString::fromStdString(os::hostPath(path("Ventas.pdf")))});
  ASSERT_TRUE(p.waitForFinished(-1));
  const std::string info = p.readAllStandardOutput().toStdString();
  const std::size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(base::allTrim(info.substr(at + 6, info.find('\n', at) - at - 6)), "3") << info;
  EXPECT_TRUE(seen.empty());
  // The file exists now: the question comes, and "No" leaves the file as it was.
  fixtures::writeBytes(path("Ventas.pdf"), "old");
  auto no = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
  EXPECT_FALSE(output::EXPORTPDF(*prn, [&] { return path("Ventas.pdf"); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Guardar fichero PDF");
  EXPECT_EQ(fixtures::readBytes(path("Ventas.pdf")), "old");
  prn->End();
}

TEST_F(PreviewTest, ACancelledOrFailedExportSaysSo) {
  auto prn = job(1);
  auto quiet = acceptAll();
  EXPECT_FALSE(output::EXPORTPDF(*prn, [] { return std::string(); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Proceso cancelado");
  // Emptied so that seen[0] below is the message of the second export.
  seen.clear();
  EXPECT_FALSE(output::EXPORTPDF(*prn, [&] { return path("no/such/folder/x.pdf"); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].text.find("No se pudo crear el fichero PDF"), std::string::npos);
  prn->End();
}

TEST_F(PreviewTest, ASecondPreviewIsRefusedAndItsPagesGo) {
  auto first = job(2);
  auto second = job(1);
  // Copied beforehand, as the refused preview deletes the files.
  const std::vector<std::string> secondPages = second->pageFiles();
  ASSERT_EQ(secondPages.size(), 1u);
  auto quiet = acceptAll();
  int shown = 0;
  output::setPreviewWindow([&](output::TPrinter&, PreviewModel& m) {
    ++shown;
    EXPECT_EQ(m.nPages(), 2);
    EXPECT_TRUE(output::isPreviewOpen());
    // Asks for the second preview from inside the first, while that one is open. The function must
    // not run again for it, hence `shown` stays 1 and the page count is that of the first job.
    output::QZ_RPREVIEW(*second);
  });
  output::QZ_RPREVIEW(*first);
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Ya hay una vista previa abierta.");
  EXPECT_FALSE(os::fileExists(secondPages[0]));
  EXPECT_FALSE(output::isPreviewOpen());
}

}  // namespace
