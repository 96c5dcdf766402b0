// The printer object: recorded pages, their files and folders, replay, measures and the print commands.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>

#include "base/codepage.h"
#include "base/registry.h"
#include "gui/modal.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/winpath.h"
#include "output/pdf.h"
#include "output_test_support.h"

namespace output {
namespace {

using testing::OutputTest;

// Exercises the printer object against a virtual device, without real paper. A test usually fixes
// the device, makes a job, draws between StartPage and EndPage, and then inspects the page file
// that was recorded, either as the text lines of its dump or replayed onto an image and sampled by
// pixel. Device, current folder and runtime folder are process-wide state, so a test sets them
// before it makes the job that depends on them. Page files exist until End, so whatever is needed
// from them is read or copied first. Printer calls take the row first, while dumps and images put
// the column first.
gui::Font arial(int height) { return gui::Font(gui::LogFont{"Arial", -height}); }

// Builds the line a dump is expected to hold for one Say. The dump gives the baseline, not the top
// of the text, so the font's ascent is added to the row. Column comes first here, the reverse of
// Say: Say(10, 20, ...) is matched by textLine(20, 10, ...).
std::string textLine(int col, int row, const gui::Font& font, const std::string& utf8) {
  return "text " + std::to_string(col) + "," + std::to_string(row + font.metrics().ascent) + " \"" + utf8 + "\"";
}

// The page played on white paper at its own size.
QImage render(const PageData& page) {
  // One image pixel per page pixel, so a test can sample at the coordinates it drew with, swapped
  // to column, row.
  QImage image(QSize(page.pixels.width, page.pixels.height), QImage::Format_RGB32);
  // A new QImage has undefined contents; without the fill, places the page leaves undrawn could
  // not be compared with white.
  image.fill(Qt::white);
  QPainter p(&image);
  playPage(p, page);
  return image;
}

TEST_F(OutputTest, WithNoPrinterTheVirtualA4DeviceOf600DotsStandsIn) {
  std::unique_ptr<TPrinter> prn = TPrinter::New("Listado", false, true);
  EXPECT_TRUE(prn->device().isVirtual());
  EXPECT_EQ(prn->nLogPixelX(), 600);
  EXPECT_EQ(prn->nLogPixelY(), 600);
  // The pixel sizes are the millimetres at 600 dots, rounded: 210 / 25.4 * 600 = 4960.6 gives
  // 4961, and 297 / 25.4 * 600 = 7015.7 gives 7016.
  EXPECT_EQ(prn->nHorzRes(), 4961);
  EXPECT_EQ(prn->nVertRes(), 7016);
  EXPECT_EQ(prn->nHorzSize(), 210);
  EXPECT_EQ(prn->nVertSize(), 297);
  EXPECT_EQ(prn->GetOrientation(), 1);
  EXPECT_EQ(prn->GetModel(), "");
  // The third argument of New asks for a recorded job, and lMeta reflects it.
  EXPECT_TRUE(prn->lMeta);

  EXPECT_TRUE(seen.empty()) << "a recorded job needs no printer";

  // A job that is not recorded would go to paper: without a printer it says so, once, and draws
  // nothing (the dialog's own no-printer message is the same one).
  auto answer = acceptAll();
  // Both values of the second argument must lead to the same single message, and the drawing calls
  // on a job without a device context must pass without effect or further messages.
  for (const bool user : {false, true}) {
    SCOPED_TRACE(user);
    seen.clear();
    std::unique_ptr<TPrinter> direct = TPrinter::New("Directo", user);
    EXPECT_FALSE(direct->hasDC());
    direct->StartPage();
    direct->Say(100, 100, "Hola", nullptr);
    direct->EndPage();
    direct->End();
    EXPECT_TRUE(direct->pageFiles().empty());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "¡No hay ninguna impresora instalada!\r\nPor favor, salga de la aplicación e instale una impresora");
  }
  // With paper to print on (the tests' virtual paper) the virtual device prints.
  int sheets = 0;
  // The handler refers to the local counter, so it has to be taken away again before this test
  // returns.
  setVirtualPaper([&sheets](const QImage&) { ++sheets; });
  seen.clear();
  EXPECT_TRUE(TPrinter::New("Directo")->hasDC());
  EXPECT_TRUE(seen.empty());
  setVirtualPaper({});
}

TEST_F(OutputTest, PagesAreRecordedAsPageFilesInTheJobsOwnFolderAndDumpTheirCalls) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Informe", false, true);
  const gui::Font font = arial(20);
  prn->StartPage();
  prn->Say(10, 20, "Información", &font);
  // The last argument, 1, aligns to the right inside the width of 300: the field runs from column
  // 20 to 320, so the text starts at 320 less its own width.
  prn->Say(40, 20, "Derecha", &font, 300, std::nullopt, gui::BkMode::Transparent, 1);
  prn->EndPage();
  prn->StartPage();
  prn->Say(10, 20, "Segunda", &font);
  prn->EndPage();

  ASSERT_EQ(prn->pageFiles().size(), 2u);
  // Page numbers start at 1 and are padded to four digits.
  EXPECT_EQ(os::fileNameOf(prn->pageFiles()[0]), "tmp0001.emf");
  EXPECT_EQ(os::fileNameOf(prn->pageFiles()[1]), "tmp0002.emf");
  // The folder is the job's own, made inside the print folder.
  EXPECT_TRUE(os::samePlace(os::folderOf(prn->folder()), folder.path()));
  EXPECT_TRUE(os::fileExists(prn->pageFiles()[0]));

  const std::string first = dumpOf(prn->pageFiles()[0]);
  // The first line of a dump is the page header: size in pixels, resolution and the job's title.
  EXPECT_EQ(first.substr(0, first.find('\n')), "page 800x600 dpi 100x100 \"Informe\"");
  // Dumped text is UTF-8, so the accented literal is converted before comparing; the plain ASCII
  // one reads the same in both encodings.
  EXPECT_EQ(linesOf(first, "text"),
            (std::vector<std::string>{textLine(20, 10, font, base::ansiToUtf8("Información")),
                                      textLine(20 + 300 - font.textWidth("Derecha"), 40, font, "Derecha")}));
  EXPECT_EQ(linesOf(dumpOf(prn->pageFiles()[1]), "text"),
            (std::vector<std::string>{textLine(20, 10, font, "Segunda")}));

  // End erases the pages and the job's folder.
  const std::vector<std::string> files = prn->pageFiles();
  // Taken before End, since the checks below need the names of things that End removes.
  const std::string jobFolder = prn->folder();
  prn->End();
  for (const std::string& file : files) EXPECT_FALSE(os::fileExists(file));
  EXPECT_FALSE(os::folderExists(jobFolder));
}

TEST_F(OutputTest, TwoJobsAtOnceKeepTheirPagesApart) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> a = TPrinter::New("A", false, true);
  std::unique_ptr<TPrinter> b = TPrinter::New("B", false, true);
  const gui::Font font = arial(20);
  // The two jobs are interleaved on purpose: both pages are open at once, so a page or folder
  // shared between jobs would mix their text.
  a->StartPage();
  b->StartPage();
  a->Say(0, 0, "Trabajo A", &font);
  b->Say(0, 0, "Trabajo B", &font);
  a->EndPage();
  b->EndPage();
  ASSERT_EQ(a->pageFiles().size(), 1u);
  ASSERT_EQ(b->pageFiles().size(), 1u);
  // Both pages are tmp0001.emf, each in its own job's folder.
  EXPECT_EQ(os::fileNameOf(a->pageFiles()[0]), os::fileNameOf(b->pageFiles()[0]));
  EXPECT_NE(a->folder(), b->folder());
  const std::string bPage = b->pageFiles()[0];
  // Ending the first job must erase its own folder and leave the second job's page readable.
  a->End();
  ASSERT_TRUE(os::fileExists(bPage));
  EXPECT_EQ(linesOf(dumpOf(bPage), "text"), (std::vector<std::string>{textLine(0, 0, font, "Trabajo B")}));
  b->End();
}

TEST_F(OutputTest, ARecordedPageReplaysOntoAnImageAtAnySize) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Imagen", false, true);
  prn->StartPage();
  // The rectangle is top, left, bottom, right: rows 100 to 200, columns 200 to 400. The right edge
  // is exclusive, so column 400 stays white below.
  prn->FillRect(gui::Rect{100, 200, 200, 400}, gui::Brush::solid(gui::rgb(255, 0, 0)));
  const gui::Pen blue{gui::PenStyle::Solid, 1, gui::rgb(0, 0, 255)};
  // Rows 300 to 400, columns 100 to 300. Unlike the filled rectangle, the box does draw on its
  // right column, 300.
  prn->Box(300, 100, 400, 300, &blue);
  prn->EndPage();
  const std::optional<PageData> page = readPageFile(prn->pageFiles()[0]);
  ASSERT_TRUE(page);

  const QImage full = render(*page);
  EXPECT_EQ(full.pixelColor(300, 150), QColor(255, 0, 0));
  EXPECT_EQ(full.pixelColor(199, 150), QColor(255, 255, 255));
  EXPECT_EQ(full.pixelColor(400, 150), QColor(255, 255, 255));
  // The box's four edges are drawn and its inside is not filled.
  EXPECT_EQ(full.pixelColor(200, 300), QColor(0, 0, 255));
  EXPECT_EQ(full.pixelColor(300, 350), QColor(0, 0, 255));
  EXPECT_EQ(full.pixelColor(100, 350), QColor(0, 0, 255));
  EXPECT_EQ(full.pixelColor(200, 350), QColor(255, 255, 255));

  // Stretched to half its size.
  QImage half(400, 300, QImage::Format_RGB32);
  half.fill(Qt::white);
  {
    // The inner block ends the painter before the image is sampled.
    QPainter p(&half);
    playPage(p, *page, QRectF(0, 0, 400, 300));
  }
  // Half scale maps (150, 75) to page pixel (300, 150), inside the red rectangle, and (90, 75) to
  // (180, 150), left of it.
  EXPECT_EQ(half.pixelColor(150, 75), QColor(255, 0, 0));
  EXPECT_EQ(half.pixelColor(90, 75), QColor(255, 255, 255));
  prn->End();
}

TEST_F(OutputTest, GetPixelReadsThePixelAndLeavesThePageAsItWas) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Pixel", false, true);
  EXPECT_EQ(prn->GetPixel(5, 5), gui::kNoColor);  // outside a page
  prn->StartPage();
  prn->SetPixel(10, 20, gui::rgb(0, 128, 0));
  // Without a colour SetPixel draws black, as the read below confirms.
  prn->SetPixel(11, 20);
  EXPECT_EQ(prn->GetPixel(10, 20), gui::rgb(0, 128, 0));
  EXPECT_EQ(prn->GetPixel(11, 20), gui::rgb(0, 0, 0));
  EXPECT_EQ(prn->GetPixel(12, 20), gui::rgb(255, 255, 255));  // the paper
  prn->EndPage();
  const QImage image = render(*readPageFile(prn->pageFiles()[0]));
  // Reading drew nothing: only the two pixels set are on the page.
  EXPECT_EQ(image.pixelColor(20, 12), QColor(255, 255, 255));
  // Row 10, column 20 on the page is x 20, y 10 on the image.
  EXPECT_EQ(image.pixelColor(20, 10), QColor(0, 128, 0));
  prn->End();
}

TEST_F(OutputTest, ConversionsTakeTheOffsetOfEachAxisOffAndNeverGoBelowZero) {
  // Resolutions and offsets differ between the axes, so a conversion that mixed them up would give
  // a wrong number.
  PrinterDevice d = smallDevice(30, 70);
  d.dpiX = 600;
  d.dpiY = 300;
  setVirtualPrinterDevice(d);
  std::unique_ptr<TPrinter> prn = TPrinter::New();
  struct Case {
    double row, col;
    int pixRow, pixCol;
  };
  // 1 cm is 118.11 pixels at 300 dpi and 236.22 at 600 dpi.
  for (const Case& c : {Case{1, 2, 118 - 70, 472 - 30}, Case{2, 1, 236 - 70, 236 - 30}, Case{0.1, 0.1, 0, 0}}) {
    // The returned point holds the row in x and the column in y. For row 1, column 2: 118 - 70 =
    // 48 down and 472 - 30 = 442 across. At 0.1 cm both results would be negative (about 12 - 70
    // and 24 - 30), so they stop at 0.
    const gui::Point p = prn->Cmtr2Pix(c.row, c.col);
    EXPECT_EQ(p.x, c.pixRow) << c.row << "," << c.col;
    EXPECT_EQ(p.y, c.pixCol) << c.row << "," << c.col;
  }
  const gui::Point inch = prn->Inch2Pix(1, 1);
  EXPECT_EQ(inch.x, 300 - 70);
  EXPECT_EQ(inch.y, 600 - 30);
  // The way back adds the offset again: 230 + 70 = 300 pixels at 300 dpi is one inch, 25.4 mm.
  const auto [mmRow, mmCol] = prn->Pix2Mmtr(300 - 70, 600 - 30);
  EXPECT_DOUBLE_EQ(mmRow, 25.4);
  EXPECT_DOUBLE_EQ(mmCol, 25.4);
  // A size is a distance, not a position, so no offset comes off: 2 inches at 300 dpi stay 600.
  // Height is the first argument, and a zero stays zero.
  const gui::Size size = prn->SizeInch2Pix(2, 0);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 600);
}

TEST_F(OutputTest, SayImageKeepsTheAspectWhenOneSideIsZero) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Imagen", false, true);
  const gui::Bitmap image(200, 50, gui::rgb(0, 0, 255));
  prn->StartPage();
  // Width precedes height, and the zero side follows from the bitmap's 200x50: width 100 gives
  // height 25, and height 100 gives width 400. With neither given, the bitmap keeps its own size.
  prn->SayImage(10, 20, image, 100, 0);
  prn->SayImage(100, 20, image, 0, 100);
  prn->SayImage(300, 20, image);
  EXPECT_FALSE(prn->SayBitmap(400, 20, "NOEXISTE.BMP"));  // a missing bitmap draws nothing
  prn->EndPage();
  EXPECT_EQ(linesOf(dumpOf(prn->pageFiles()[0]), "image"),
            (std::vector<std::string>{"image 20,10 100x25 from 200x50", "image 20,100 400x100 from 200x50",
                                      "image 20,300 200x50 from 200x50"}));
  prn->End();
}

TEST_F(OutputTest, TheFlagFileLivesInTheUsersRuntimeFolderAndNotInTheCurrentFolder) {
  EXPECT_EQ(os::fileNameOf(flagFileName()), "~Flag00.flg");
  EXPECT_TRUE(os::samePlace(os::folderOf(flagFileName()), runtimeFolder));
  EXPECT_FALSE(FLAGFILE());
  // An empty file is enough, because FLAGFILE tests for presence and not for content.
  ASSERT_TRUE(os::writeFileAtomically(flagFileName(), ""));
  EXPECT_TRUE(base::callFunction("FLAGFILE").logical());
  // QZFLAGC erases the flag; it is called by name through the function registry, as application
  // code would.
  base::callFunction("QZFLAGC");
  EXPECT_FALSE(FLAGFILE());
  // A job leaves no flag file behind, here or in the current folder.
  std::unique_ptr<TPrinter> prn = TPrinter::New("Informe", false, true);
  prn->StartPage();
  prn->EndPage();
  prn->End();
  EXPECT_FALSE(FLAGFILE());
  EXPECT_FALSE(os::fileExists(".\\~Flag00.flg"));
}

// Application user codes repeat across the machine's users ("00" for each of them): two system users
// with one code never see each other's flag, and nobody else can plant or erase it.
TEST_F(OutputTest, TwoSystemUsersWithOneUserCodeDoNotShareTheFlagFile) {
  // The second user is simulated by pointing XDG_RUNTIME_DIR at another folder; the process and
  // its user id stay the same.
  const std::string first = runtimeFolder;
  const std::string second = folder.path() + "/run-otro";
  ASSERT_EQ(::mkdir(second.c_str(), 0700), 0);
  const std::string open = folder.path() + "/abierta";
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  // mkdir filters its mode through the umask, so the world-writable, sticky mode has to be set by
  // chmod.
  ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
  ASSERT_TRUE(os::writeFileAtomically(flagFileName(), ""));
  ASSERT_TRUE(FLAGFILE());
  ::setenv("XDG_RUNTIME_DIR", second.c_str(), 1);
  EXPECT_EQ(os::fileNameOf(flagFileName()), "~Flag00.flg");
  EXPECT_FALSE(FLAGFILE()) << "the other user sees this user's flag";
  // Erasing under the second folder must not reach the flag written under the first.
  base::callFunction("QZFLAGC");
  ::setenv("XDG_RUNTIME_DIR", first.c_str(), 1);
  EXPECT_TRUE(FLAGFILE()) << "the other user erased this user's flag";
  // A shared folder everyone may write in is never where the flag goes, whatever the session says.
  for (const std::string& runtime : {first, second, open}) {
    SCOPED_TRACE(runtime);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string flag = flagFileName();
    ASSERT_FALSE(flag.empty());
    EXPECT_FALSE(os::samePlace(os::folderOf(flag), folder.path())) << "the print folder";
    EXPECT_FALSE(os::samePlace(os::folderOf(flag), open));
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder would fail the directory check.
    ASSERT_EQ(::lstat(os::hostPath(os::folderOf(flag)).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    // The mask covers the group and other bits: 0700 leaves 0, whereas 01777 would leave 077.
    EXPECT_EQ(st.st_mode & 077, 0u);
  }
  ::setenv("XDG_RUNTIME_DIR", first.c_str(), 1);
  base::callFunction("QZFLAGC");
  EXPECT_FALSE(FLAGFILE());
}

// The function tries the plain name first and erases a file already there; if that fails it goes
// on to _1, _2 and so on. With the plain name and _1 both read-only, the result is _2.
TEST_F(OutputTest, AFileThatCannotBeErasedMakesTheNextFreeName) {
  const std::string base = os::joinPath(folder.path(), "tmp0001");
  EXPECT_EQ(CALCULANOMBREFILE(base, ".emf"), base + ".emf");
  ASSERT_TRUE(os::writeFileAtomically(base + ".emf", "x"));
  EXPECT_EQ(CALCULANOMBREFILE(base, ".emf"), base + ".emf");  // erased
  EXPECT_FALSE(os::fileExists(base + ".emf"));
  ASSERT_TRUE(os::writeFileAtomically(base + ".emf", "x"));
  ASSERT_TRUE(os::setReadOnly(base + ".emf", true));
  ASSERT_TRUE(os::writeFileAtomically(base + "_1.emf", "x"));
  ASSERT_TRUE(os::setReadOnly(base + "_1.emf", true));
  EXPECT_EQ(CALCULANOMBREFILE(base, ".emf"), base + "_2.emf");
  (void)os::setReadOnly(base + ".emf", false);
  (void)os::setReadOnly(base + "_1.emf", false);
}

TEST_F(OutputTest, EndRestoresTheFolderThatWasCurrentWhenTheJobWasMade) {
  const std::string before = os::currentDirectory();
  ASSERT_TRUE(os::setCurrentDirectory(folder.path()));
  // Read back after the change, so that the comparison at the end uses the form currentDirectory
  // itself returns.
  const std::string made = os::currentDirectory();
  std::unique_ptr<TPrinter> prn = TPrinter::New();
  ASSERT_TRUE(os::makeFolder(os::joinPath(folder.path(), "otra")));
  ASSERT_TRUE(os::setCurrentDirectory(os::joinPath(folder.path(), "otra")));
  prn->End();
  EXPECT_EQ(os::currentDirectory(), made);
  (void)os::setCurrentDirectory(before);
}

TEST_F(OutputTest, ThePrintCommandsRecordAPdfJobAndAnEmptyOneWritesNothing) {
  setVirtualPrinterDevice(smallDevice());
  const std::string pdf = os::joinPath(folder.path(), "vacio.pdf");
  // A job without pages: ending it must not leave a PDF with nothing in it.
  _TOPDF(pdf);
  _PRINTEND();
  EXPECT_FALSE(os::fileExists(pdf));

  const std::string full = os::joinPath(folder.path(), "lleno.pdf");
  TPrinter* prn = _TOPDF(full);
  ASSERT_NE(prn, nullptr);
  _PAGEBEGIN();
  prn->Say(10, 10, "Hola");
  _PAGEEND();
  // Copied while the job is still current; after _PRINTEND there is no current printer.
  const std::vector<std::string> pages = prn->pageFiles();
  _PRINTEND();
  EXPECT_TRUE(os::fileExists(full));
  for (const std::string& page : pages) EXPECT_FALSE(os::fileExists(page));
  EXPECT_EQ(_OPRINTER(), nullptr);
}

TEST_F(OutputTest, ARecordingJobGoesToThePreviewAndEndsAfterIt) {
  setVirtualPrinterDevice(smallDevice());
  int previewed = 0;
  setPreviewHandler([&](TPrinter& job) {
    ++previewed;
    EXPECT_EQ(job.pageFiles().size(), 1u);
    // The preview runs inside _PRINTEND while the page files still exist; they are erased once the
    // handler has returned.
    EXPECT_TRUE(os::fileExists(job.pageFiles()[0]));
  });
  TPrinter* prn = _PRINTBEGIN("Vista", false, true);
  ASSERT_NE(prn, nullptr);
  _PAGEBEGIN();
  _PAGEEND();
  const std::string page = prn->pageFiles()[0];
  _PRINTEND();
  EXPECT_EQ(previewed, 1);
  EXPECT_FALSE(os::fileExists(page));
}

TEST_F(OutputTest, APrinterNamedThatNoPrinterContainsFallsBackToTheDefault) {
  // The printer dialog it opens says that no printer is installed.
  auto guard = answerWith({});
  // A printer can be chosen by number or by part of its name. Zero, a negative number and an
  // unmatched name must each still yield a usable job on the virtual device, and each job is ended
  // before the next begins.
  for (const base::Value& model : {base::Value(0), base::Value(-1), base::Value("LaserJet")}) {
    TPrinter* prn = _PRINTBEGIN("Informe", false, false, model);
    ASSERT_NE(prn, nullptr);
    EXPECT_TRUE(prn->device().isVirtual());
    _PRINTEND();
  }
}

TEST_F(OutputTest, APageFileThatIsNotOursIsRefused) {
  const std::string file = os::joinPath(folder.path(), "otro.emf");
  ASSERT_TRUE(os::writeFileAtomically(file, "not a page"));
  // An unrecognised file and an absent one give the same answer, an empty optional, so callers
  // need a single check.
  EXPECT_FALSE(readPageFile(file));
  EXPECT_FALSE(readPageFile(os::joinPath(folder.path(), "falta.emf")));
}

}  // namespace
}  // namespace output

namespace output {
namespace {

TEST_F(OutputTest, LandscapeTurnsTheDeviceForTheJobAndEndRestoresIt) {
  setVirtualPrinterDevice(smallDevice(30, 70));
  std::unique_ptr<TPrinter> prn = TPrinter::New("Apaisado", false, true);
  // Set before StartPage, so the page is recorded with the turned size.
  prn->SetLandscape();
  EXPECT_EQ(prn->GetOrientation(), 2);
  EXPECT_EQ(prn->nHorzRes(), 600);
  EXPECT_EQ(prn->nVertRes(), 800);
  EXPECT_TRUE(prn->lModified);
  // The offsets turn with the page: one inch down is 100 pixels less the offset across the width.
  EXPECT_EQ(prn->Inch2Pix(1, 1).x, 100 - 30);
  EXPECT_EQ(prn->Inch2Pix(1, 1).y, 100 - 70);
  prn->StartPage();
  prn->EndPage();
  // The first 25 characters are the header up to the title.
  EXPECT_EQ(dumpOf(prn->pageFiles()[0]).substr(0, 25), "page 600x800 dpi 100x100 ");
  prn->End();
  // End puts back orientation and measures on the same object, which can still be asked for them
  // afterwards.
  EXPECT_EQ(prn->GetOrientation(), 1);
  EXPECT_EQ(prn->nHorzRes(), 800);
  // A new job starts from the device as it is: portrait.
  EXPECT_EQ(TPrinter::New()->GetOrientation(), 1);
}

}  // namespace
}  // namespace output
