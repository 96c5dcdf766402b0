// The printer object's page routines, mapping modes, sheet settings and the job-wide choices
// (default printer for the program, flag-file user, call-stack log).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <type_traits>

#include "base/call_stack.h"
#include "base/registry.h"
#include "fixtures/tables.h"
#include "gui/brush.h"
#include "gui/messages.h"
#include "gui/modal.h"
#include "gui/window.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/winpath.h"
#include "output/metafile.h"
#include "output/printer_dialog.h"
#include "output_test_support.h"

namespace output {
namespace {

using testing::OutputTest;

// Both names must stay one and the same type, so that a pointer to either can be used as the
// other; a difference stops the build.
static_assert(std::is_same_v<_TPrinter, TPrinter>);

// A new QImage has undefined pixels, so the fill has to come before any drawing or any test for
// white.
QImage whitePaper(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// These two compare the exact colour. A blended pixel at an edge is neither black nor white, which
// is why the tests probe a few pixels away from the edges.
bool isBlack(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); }
bool isWhite(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); }

// The page file of the job's last page played on white paper.
QImage lastPageImage(TPrinter& prn) {
  // The job needs at least one finished page, since back() on an empty list is undefined.
  const std::optional<PageData> page = readPageFile(prn.pageFiles().back());
  // An unreadable page gives a null image, whose pixels are neither black nor white, so checks of
  // both kinds fail.
  if (!page) return {};
  QImage image = whitePaper(QSize(page->pixels.width, page->pixels.height));
  QPainter p(&image);
  playPage(p, *page);
  return image;
}

// Goes through the table of functions by name, with the argument wrapped as a Value, so it also
// proves that the function is registered there.
base::Value call(std::string_view name, std::string_view arg) {
  std::vector<base::Value> args{base::Value(std::string(arg))};
  return base::callFunction(name, args);
}

const gui::Brush kBlack = gui::Brush::solid(0);

// ---- Metafile routines -----------------------------------------------------------------------------

TEST_F(OutputTest, AMetafileContextRecordsAPageThatPlaysAtItsSizeOrStretched) {
  auto guard = answerWith({});
  const PrinterDevice device = smallDevice();
  const std::string file = path("pagina.emf");
  std::unique_ptr<MetaFileDC> hDC = CREATEENHMETAFILE(device, file, "Documento");
  ASSERT_TRUE(hDC);
  hDC->dc().fillRect(gui::Rect{10, 20, 30, 40}, kBlack);  // rows 10..29, columns 20..39
  // The context is handed over by move: hDC is empty from here on, and only the returned handle
  // stands for the page.
  MetaFile hMeta = CLOSEENHMETAFILE(std::move(hDC));
  ASSERT_TRUE(hMeta);
  EXPECT_TRUE(os::fileExists(file));
  EXPECT_EQ(hMeta->description, "Documento");

  MetaFile read = GETENHMETAFILE(file);
  ASSERT_TRUE(read);
  QImage own = whitePaper(QSize(800, 600));
  {
    // The inner block ends the context before the pixels of the image are read.
    gui::DeviceContext dc(&own);
    EXPECT_TRUE(PLAYEMF(dc, read));
  }
  EXPECT_TRUE(isBlack(own, 25, 15));
  EXPECT_TRUE(isWhite(own, 45, 15));

  // On a printer the page is stretched over the whole device: twice the size, twice the place.
  QImage twice = whitePaper(QSize(1600, 1200));
  {
    gui::DeviceContext dc(&twice);
    EXPECT_TRUE(PLAYENHMETAFILE(dc, read, nullptr, true));
    // Over a window's client area a window is needed.
    EXPECT_FALSE(PLAYENHMETAFILE(dc, read, nullptr, false));
  }
  // Doubled, columns 20..39 become 40..79 and rows 10..29 become 20..59. Pixel (78, 58) is black
  // only if the page was stretched, and column 82 lies just past the edge.
  EXPECT_TRUE(isBlack(twice, 50, 30));
  EXPECT_TRUE(isBlack(twice, 78, 58));
  EXPECT_TRUE(isWhite(twice, 82, 30));

  // Over a window the page fills its client area: half the size, half the place.
  gui::Window window;
  window.resize(400, 300);
  QImage half = whitePaper(QSize(400, 300));
  {
    gui::DeviceContext dc(&half);
    EXPECT_TRUE(PLAYENHMETAFILE(dc, read, &window, false));
  }
  // Halved, the square covers columns 10..19 and rows 5..14, so (12, 7) is inside and (22, 7) is
  // outside.
  EXPECT_TRUE(isBlack(half, 12, 7));
  EXPECT_TRUE(isWhite(half, 22, 7));

  // Freeing a handle leaves the file.
  EXPECT_TRUE(DELETEENHMETAFILE(hMeta));
  // The handle is taken by reference and emptied, so the caller cannot go on using a freed page.
  EXPECT_FALSE(hMeta);
  DELETEEMF(read);
  EXPECT_FALSE(read);
  EXPECT_TRUE(os::fileExists(file));
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(GETENHMETAFILE(path("no_hay.emf")));
}

TEST_F(OutputTest, AMetafileThatCannotBeMadeOrAHandleThatIsNoneSaySo) {
  auto guard = answerWith({});
  const std::string file = path("no_existe") + "/pagina.emf";
  // The folder is missing, so the file cannot be made: the result is empty and one message, titled
  // with the file's path, gives error 3.
  EXPECT_FALSE(CREATEENHMETAFILE(smallDevice(), file, "Documento"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Error (3) creating enhanced metafile");
  EXPECT_EQ(seen[0].title, file);

  MetaFile none;
  EXPECT_FALSE(DELETEENHMETAFILE(none));
  ASSERT_EQ(seen.size(), 2u);
  // Only the first line is compared; what follows the line break is left open.
  EXPECT_EQ(seen[1].text.substr(0, seen[1].text.find('\n')), "Error (6) deleting enhanced metafile");
  EXPECT_FALSE(CLOSEENHMETAFILE(nullptr));
}

TEST_F(OutputTest, ImportWmfPlaysAnotherPageFileOverThePage) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> source = TPrinter::New("Origen", false, true);
  source->StartPage();
  // Both jobs use the same small device, so the square must land at the same pixels, 100..199 on
  // each axis, once it is imported.
  source->FillRect(gui::Rect{100, 100, 200, 200}, kBlack);
  source->EndPage();

  std::unique_ptr<TPrinter> prn = TPrinter::New("Destino", false, true);
  EXPECT_FALSE(prn->ImportWMF(source->pageFiles()[0]));  // no page yet
  prn->StartPage();
  EXPECT_TRUE(prn->ImportWMF(source->pageFiles()[0]));
  // A failed import must leave the page as it was: the square imported before it is still looked
  // for below.
  EXPECT_FALSE(prn->ImportWMF(path("no_hay.emf")));
  prn->EndPage();
  const QImage image = lastPageImage(*prn);
  EXPECT_TRUE(isBlack(image, 150, 150));
  EXPECT_TRUE(isWhite(image, 250, 150));
  // Raw printer data needs a printer: the virtual device takes none.
  EXPECT_FALSE(prn->ImportRAW(source->pageFiles()[0]));
}

// ---- Mapping modes -----------------------------------------------------------------------------------

struct ModeCase {
  // The name labels failures and also becomes the suffix of the test's name, so it must be unique
  // and hold only letters, digits or underscores.
  const char* name;
  void (TPrinter::*set)();
  gui::Rect logical;   // {top, left, bottom, right} in the mode's units
  gui::Rect device;    // where it lands on the page, pixels (100 dpi)
};

class MappingModes : public OutputTest, public ::testing::WithParamInterface<ModeCase> {};

// For a device square of 100..200 the probes are (102, 102) and (197, 197) inside, (97, 97) and
// (203, 203) outside. The margin of two or three pixels absorbs rounding, while a wrong scale or a
// flipped axis still fails.
TEST_P(MappingModes, DrawInTheModesUnitsWithRowsCountedUpwards) {
  const ModeCase& c = GetParam();
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Modos", false, true);
  prn->StartPage();
  (prn.get()->*c.set)();
  prn->FillRect(c.logical, kBlack);
  prn->EndPage();
  const QImage image = lastPageImage(*prn);
  EXPECT_TRUE(isBlack(image, c.device.left + 2, c.device.top + 2)) << c.name;
  EXPECT_TRUE(isBlack(image, c.device.right - 3, c.device.bottom - 3)) << c.name;
  EXPECT_TRUE(isWhite(image, c.device.left - 3, c.device.top - 3)) << c.name;
  EXPECT_TRUE(isWhite(image, c.device.right + 3, c.device.bottom + 3)) << c.name;
}

// At 100 dpi: 254 tenths of a millimetre, 2540 hundredths, 100 hundredths of an inch, 1000 thousandths
// and 1440 twips are 100 pixels.
INSTANTIATE_TEST_SUITE_P(
    Printer, MappingModes,
    ::testing::Values(ModeCase{"pixels", &TPrinter::SetPixelMode, {100, 100, 200, 200}, {100, 100, 200, 200}},
                      ModeCase{"lometric", &TPrinter::SetLoMetricMode, {-254, 254, -508, 508}, {100, 100, 200, 200}},
                      ModeCase{"himetric", &TPrinter::SetHiMetricMode, {-2540, 2540, -5080, 5080}, {100, 100, 200, 200}},
                      ModeCase{"loinch", &TPrinter::SetLoInchMode, {-100, 200, -200, 300}, {100, 200, 200, 300}},
                      ModeCase{"hiinch", &TPrinter::SetHiInchMode, {-1000, 2000, -2000, 3000}, {100, 200, 200, 300}},
                      ModeCase{"twips", &TPrinter::SetTwipsMode, {-1440, 1440, -2880, 2880}, {100, 100, 200, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three squares on one page, each drawn under another mode, show that a change of mode affects
// only what is drawn after it.
TEST_F(OutputTest, WindowAndViewportExtentsScaleTheFreeModesOnly) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Extensiones", false, true);
  prn->StartPage();
  // In pixel mode the extents are ignored.
  prn->SetWindowExt(100, 100);
  prn->SetViewPortExt(400, 200);
  prn->FillRect(gui::Rect{10, 10, 20, 20}, kBlack);
  // Anisotropic: x four times, y twice.
  prn->SetAnisotropicMode();
  // Scales are viewport over window: 400/100 is 4 across and 200/100 is 2 down. Columns 100..110
  // thus land on 400..440 and rows 100..110 on 200..220.
  prn->SetWindowExt(100, 100);
  prn->SetViewPortExt(400, 200);
  prn->FillRect(gui::Rect{100, 100, 110, 110}, kBlack);  // x 400..440, y 200..220
  // Isotropic: the smaller scale on both axes.
  prn->SetIsotropicMode();
  // The extents set for the anisotropic mode still hold here. The smaller scale, 2, serves both
  // axes, so 200..210 becomes 400..420.
  prn->FillRect(gui::Rect{200, 200, 210, 210}, kBlack);  // x and y 400..420
  prn->EndPage();
  const QImage image = lastPageImage(*prn);
  EXPECT_TRUE(isBlack(image, 15, 15));
  // Had pixel mode obeyed the extents, the first square would cover columns 40..80 and rows
  // 20..40, and this pixel would be black.
  EXPECT_TRUE(isWhite(image, 45, 25));
  EXPECT_TRUE(isBlack(image, 435, 215));
  EXPECT_TRUE(isWhite(image, 445, 215));
  EXPECT_TRUE(isBlack(image, 415, 415));
  EXPECT_TRUE(isWhite(image, 425, 415));
  EXPECT_EQ(prn->mapMode(), MapModeKind::Isotropic);
}

TEST_F(OutputTest, AModeHoldsForThePagesThatFollowAndTextStaysUpright) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Texto", false, true);
  const gui::Font font(gui::LogFont{"Arial", -60});  // 60 tenths of a millimetre in this mode
  // The mode is set before any page is open, so StartPage has to apply it to the new page.
  prn->SetLoMetricMode();
  prn->StartPage();
  // Rows count upwards in this mode, so a place below the top edge is negative: -254 tenths of a
  // millimetre is one inch down, row 100 at 100 dpi.
  prn->Say(-254, 254, "HHHH", &font);
  prn->EndPage();
  const QImage image = lastPageImage(*prn);
  // The text starts at row 100 and lies below it (about 24 pixels high), not mirrored above it.
  int inkBelow = 0, inkAbove = 0;
  // Looks at 30 rows on each side of the starting row. Letters have smoothed edges, so any pixel
  // darker than mid-grey counts as ink instead of exact black.
  for (int y = 70; y < 130; ++y)
    for (int x = 100; x < 200; ++x)
      if (image.pixelColor(x, y).lightness() < 128) (y >= 100 ? inkBelow : inkAbove) += 1;
  EXPECT_GT(inkBelow, 50);
  EXPECT_EQ(inkAbove, 0);
}

// ---- Sheet settings ----------------------------------------------------------------------------------

TEST_F(OutputTest, PaperSizeAndSourceByTheirWindowsNumbers) {
  std::unique_ptr<TPrinter> prn = TPrinter::New("Papel", false, true);
  EXPECT_TRUE(prn->SetPage(11));  // A5: 148 x 210 mm at 600 dpi
  // No device is set in this test, so the default one answers: 148 / 25.4 * 600 rounds to 3496 and
  // 210 / 25.4 * 600 to 4961.
  EXPECT_EQ(prn->nHorzRes(), 3496);
  EXPECT_EQ(prn->nVertRes(), 4961);
  EXPECT_FALSE(prn->SetPage(0));
  EXPECT_FALSE(prn->SetPage(9999));
  // A refused paper number leaves the A5 sheet in force.
  EXPECT_EQ(prn->nHorzRes(), 3496);
  prn->SetLandscape();
  // The size is given as for an upright sheet. Landscape swaps it, so 100 x 200 mm reads back as
  // 200 wide and 100 high.
  EXPECT_TRUE(prn->SetSize(1000, 2000));  // 100 x 200 mm, landscape kept
  EXPECT_EQ(prn->GetOrientation(), 2);
  EXPECT_EQ(prn->nHorzSize(), 200);
  EXPECT_EQ(prn->nVertSize(), 100);
  EXPECT_FALSE(prn->SetSize(0, 100));

  EXPECT_TRUE(prn->SetBin(4));
  EXPECT_EQ(prn->bin(), 4);
  // A refused tray number keeps the tray chosen before, here 4.
  EXPECT_FALSE(prn->SetBin(12));
  EXPECT_EQ(prn->bin(), 4);
  EXPECT_FALSE(prn->isDraft());
  prn->DraftMode();
  EXPECT_TRUE(prn->isDraft());
  prn->DraftMode(false);
  EXPECT_FALSE(prn->isDraft());
}

TEST_F(OutputTest, OffsetsOfThePrintableAreaAreReadPerAxis) {
  // The two offsets differ so that swapped axes would be noticed.
  setVirtualPrinterDevice(smallDevice(12, 34));
  std::unique_ptr<TPrinter> prn = TPrinter::New("Margenes", false, true);
  EXPECT_EQ(prn->nXOffset(), 12);
  EXPECT_EQ(prn->nYOffset(), 34);
  // Resetting the device context must not lose the offset.
  prn->ResetDC();
  EXPECT_EQ(prn->nXOffset(), 12);
}

// ---- Job-wide choices ----------------------------------------------------------------------------------

TEST_F(OutputTest, ThePrinterChosenByNameIsTheProgramsAndNeverTheSystemsDefault) {
  // No printer of the system has that name: nothing is chosen.
  EXPECT_FALSE(SETPRINTDEFAULT("Impresora de otro"));
  EXPECT_EQ(jobDefaultPrinter(), "");
  // An empty name is accepted even though no printer is chosen, unlike a name that is not found.
  EXPECT_TRUE(SETPRINTDEFAULT(""));
  // Called by name, the refusal must come back as a logical false and not as an empty value.
  const base::Value answer = call("SETPRINTDEFAULT", "Nadie");
  EXPECT_TRUE(answer.isLogical() && !answer.logical());
}

// The two digits in the file's name are the user code, 00 until one is set. The name is asked for
// afresh after each change, so an earlier answer must not be kept.
TEST_F(OutputTest, TheFlagFileTakesTheUserCodeTheLoginKept) {
  EXPECT_EQ(os::fileNameOf(flagFileName()), "~Flag00.flg");
  (void)call("SETUSER", "07");
  EXPECT_EQ(os::fileNameOf(flagFileName()), "~Flag07.flg");
  // The login's next user takes over.
  frame::CCODUSER("05");
  EXPECT_EQ(os::fileNameOf(flagFileName()), "~Flag05.flg");
}

TEST_F(OutputTest, PrintStackAppendsTheRoutinesBeingRunToTheDebugLog) {
  // The log goes to the current directory under a fixed name, so the test moves to its own folder
  // before writing and reads it from there.
  ASSERT_TRUE(os::setCurrentDirectory(folder.path()));
  // Routines left on the stack would appear in the log, so it starts out empty.
  base::resetCallStack();
  {
    ::base::ScopedRoutine outer("INFORME", 10);
    ::base::ScopedRoutine inner("IMPRIME", 20);
    PRINTSTACK();
  }
  (void)base::callFunction("PRINTSTACK");
  EXPECT_EQ(fixtures::readBytes(path("Debug2.log")), "INFORME(10)\r\n IMPRIME(20)\r\nPRINTSTACK(0)\r\n");
  base::resetCallStack();
}

// ---- The printer dialog ------------------------------------------------------------------------------

TEST_F(OutputTest, ThePrinterDialogOffersThePrintersWithTheCurrentOneSelected) {
  const std::vector<std::string> printers = {"Oficina", "Almacen"};
  std::string shownFirst;
  auto guard = answerWith([&](gui::ModalRun& run) {
    // The label is read before the selection changes, so it shows the printer the dialog opened
    // with.
    shownFirst = run.controlText(kPrinterLabel);
    // Entries count from 1, so this picks `Oficina`. It differs from the current printer, which
    // proves that the answer comes from the list.
    run.select(kPrinterList, 1);
    run.press(gui::IDOK);
  });
  EXPECT_EQ(choosePrinter("Imprimir", printers, "Almacen"), "Oficina");
  EXPECT_EQ(shownFirst, "Almacen");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Imprimir");
  // Nothing to choose: no dialog.
  EXPECT_FALSE(choosePrinter("Imprimir", {}, ""));
  // The count is unchanged, so the empty list was answered without showing a dialog.
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(OutputTest, ThePrinterDialogCancelledOrWithoutASelectionAnswersNothing) {
  const std::vector<std::string> printers = {"Oficina", "Almacen"};
  {
    auto guard = answerWith([](gui::ModalRun& run) { run.press(gui::IDCANCEL); });
    EXPECT_FALSE(choosePrinter("Imprimir", printers, "Almacen"));
  }
  {
    // Accepting with nothing selected keeps the dialog open.
    bool stayed = false;
    auto guard = answerWith([&](gui::ModalRun& run) {
      run.press(gui::IDOK);
      // Noted before the cancel below, which is what finally closes the dialog.
      stayed = run.isOpen();
      run.press(gui::IDCANCEL);
    });
    // `Otra` is not among the printers, so the dialog opens with nothing selected.
    EXPECT_FALSE(choosePrinter("Imprimir", printers, "Otra"));
    EXPECT_TRUE(stayed);
  }
}

TEST_F(OutputTest, AJobWhoseUserCancelsThePrinterDialogDrawsNothing) {
  setSystemPrinters(std::vector<std::string>{"Oficina", "Almacen"});
  setVirtualPrinterDevice(smallDevice());
  {
    bool flagged = false;
    auto guard = answerWith([&](gui::ModalRun& run) {
      // The flag file must exist while the dialog is open and be gone once New returns, even when
      // the user cancels.
      flagged = FLAGFILE();
      run.press(gui::IDCANCEL);
    });
    std::unique_ptr<TPrinter> prn = TPrinter::New("Cancelado", true, true);
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(FLAGFILE());
    // A cancelled job is still a usable object: the calls below do nothing instead of failing, and
    // the orientation answers 1.
    EXPECT_FALSE(prn->hasDC());
    EXPECT_EQ(prn->GetOrientation(), 1);
    prn->StartPage();
    EXPECT_EQ(prn->hDCOut(), nullptr);
    prn->Say(10, 10, "Nada");
    prn->EndPage();
    // StartPage and EndPage leave no page file behind when there is no device.
    EXPECT_TRUE(prn->pageFiles().empty());
    prn->End();
  }
  {
    auto guard = answerWith([](gui::ModalRun& run) {
      // Entry 2 is `Almacen`. With the same calls as above, accepting gives the job a device and
      // its one page file.
      run.select(kPrinterList, 2);
      run.press(gui::IDOK);
    });
    std::unique_ptr<TPrinter> prn = TPrinter::New("Elegido", true, true);
    EXPECT_TRUE(prn->hasDC());
    prn->StartPage();
    prn->Say(10, 10, "Algo");
    prn->EndPage();
    EXPECT_EQ(prn->pageFiles().size(), 1u);
    prn->End();
  }
}

// No printers are listed in this test. The request for the dialog therefore ends in a single
// message, and the job goes on with the virtual device, still able to write its page.
TEST_F(OutputTest, AskingForAPrinterWithNoneInstalledSaysSoAndTheVirtualDeviceStandsIn) {
  auto guard = answerWith({});
  std::unique_ptr<TPrinter> prn = TPrinter::New("Sin impresoras", true, true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text,
            "¡No hay ninguna impresora instalada!\r\nPor favor, salga de la aplicación e instale una impresora");
  EXPECT_TRUE(prn->hasDC());
  EXPECT_TRUE(prn->device().isVirtual());
  prn->StartPage();
  prn->EndPage();
  EXPECT_EQ(prn->pageFiles().size(), 1u);
  prn->End();
}

TEST_F(OutputTest, APrinterModelThatIsNotFoundOpensThePrinterDialogAndAFoundOneDoesNot) {
  setSystemPrinters(std::vector<std::string>{"Oficina", "Almacen"});
  setVirtualPaper([](const QImage&) {});  // the printers named print on the virtual device's paper
  auto guard = answerWith([](gui::ModalRun& run) { run.press(gui::IDCANCEL); });
  // A number picks a printer by its place in the list, counted from 1.
  ASSERT_NE(_PRINTBEGIN("Informe", false, false, base::Value(1)), nullptr);
  _PRINTEND();
  // A text finds its printer from a part of the name and in any letter case: `ofi` finds
  // `Oficina`.
  ASSERT_NE(_PRINTBEGIN("Informe", false, false, base::Value(std::string("ofi"))), nullptr);
  _PRINTEND();
  EXPECT_TRUE(seen.empty());
  // A name that matches nothing and the numbers on either side of the valid 1..2 each open the
  // dialog, hence three dialogs in all.
  for (const base::Value& model : {base::Value(std::string("Laser")), base::Value(0), base::Value(3)}) {
    TPrinter* prn = _PRINTBEGIN("Informe", false, false, model);
    ASSERT_NE(prn, nullptr);
    // Cancelling still gives a printer object, only one without a device, so _PRINTEND is called
    // for it as for any other job.
    EXPECT_FALSE(prn->hasDC());
    _PRINTEND();
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, "Imprimir");
}

TEST_F(OutputTest, TheSetupChoiceIsTheProgramsDefaultPrinter) {
  setSystemPrinters(std::vector<std::string>{"Oficina", "Almacen"});
  // Until the program chooses one, its default is the first printer of the system's list.
  EXPECT_EQ(jobDefaultPrinter(), "Oficina");
  EXPECT_TRUE(SETPRINTDEFAULT("Almacen"));
  EXPECT_EQ(jobDefaultPrinter(), "Almacen");
  // A name that is not in the list is refused, and the earlier choice stays.
  EXPECT_FALSE(SETPRINTDEFAULT("Otra"));
  EXPECT_EQ(jobDefaultPrinter(), "Almacen");
  std::string selected;
  bool flagged = false;
  auto guard = answerWith([&](gui::ModalRun& run) {
    // The flag file marks the time spent with the printer system.
    flagged = FLAGFILE();
    // Read before selecting, this shows that the dialog starts from the program's choice,
    // `Almacen`, and not from the first printer.
    selected = run.controlText(kPrinterLabel);
    run.select(kPrinterList, 1);
    run.press(gui::IDOK);
  });
  EXPECT_EQ(printerSetup(), "Oficina");
  EXPECT_EQ(selected, "Almacen");
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(FLAGFILE());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Configurar impresora");
  // The choice made in the dialog outlasts it: it replaces `Almacen` as the program's default.
  EXPECT_EQ(jobDefaultPrinter(), "Oficina");
}

}  // namespace
}  // namespace output
