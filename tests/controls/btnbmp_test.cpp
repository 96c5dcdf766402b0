// Bitmap buttons: the four painters rendered with chosen pixels, the hot letters of the predefined
// captions, clicks, the picture atlas (a generated picture loaded once for many buttons, a missing
// one logged once) and the favourites mirror.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QCoreApplication>
#include <QMouseEvent>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tdialog.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_strip.h"
#include "controls/menus/tmenu.h"
#include "controls/picture_caches.h"
#include "controls/pictures/button_atlas.h"
#include "controls/pictures/glossy.h"
#include "controls_test_support.h"
#include "gui/control_widgets.h"
#include "gui/dialog_template.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/sound.h"
#include "gui/system_metrics.h"
#include "gui/window.h"

namespace {

using namespace controls;

// Colours keep red in their lowest byte, so 0x0000FF is red and the 0x00FF00 used as a pane
// further down is green. Magenta reads the same either way round.
constexpr gui::Color kRed = 0x0000FF;
constexpr gui::Color kMagenta = 0xFF00FF;

// A 16 x 16 picture: magenta (its mask colour, the top-left pixel) around a red 8 x 8 square.
gui::Bitmap redSquare() {
  gui::Bitmap bmp(16, 16, kMagenta);
  gui::DeviceContext dc(bmp);
  // The rectangle is {top, left, bottom, right} with the last two left out, so rows and columns 4
  // to 11 turn red. The pixel positions checked in the tests are this square shifted by wherever
  // the painter puts the picture.
  dc.fillSolidRect({4, 4, 12, 12}, kRed);
  return bmp;
}

BtnBmpDef btnDef(const char* res, const char* tip, const char* msg = "", const char* body = "") {
  BtnBmpDef def;
  def.cResName1 = res;
  def.cToolTip = tip;
  def.cMsg = msg;
  def.cToolTipEx = body;
  return def;
}

class ClassicUser : public Appearance {
 public:
  bool classicLook() const override { return true; }
};

class BtnBmpTest : public ::testing::Test {
 protected:
  // The tests check absolute numbers, such as one atlas load or entry number 1, so the atlas must
  // be empty and the kit reset before each one. The owner window is created last, on top of that
  // clean state.
  void SetUp() override {
    controls::test_support::resetKit();
    // Another test's registration may have left the right-hand panel's factory installed.
    setRightPanelFactory(nullptr);
    controls::test_support::resetKit();
    DELBMPBTN();
    setLayoutScreen(0, 0);
    // The log callback holds a pointer to this fixture's own vector, which is why TearDown has to
    // remove the callback before the fixture is destroyed.
    std::vector<std::string>* sink = &logged;
    setPictureLog([sink](const std::string& line) { sink->push_back(line); });
    gui::registerResourceBitmap("CUADRO", redSquare());
    owner = TWindow::New(0, 0, 300, 400, "Clientes");
  }
  void TearDown() override {
    setPictureLog(nullptr);
    setLayoutScreen(0, 0);
    DELBMPBTN();
    controls::test_support::resetKit();
  }
  // The look is switched by registering the function that answers for it. Tests call this first,
  // before they create the bars and buttons whose layout or painting depends on it.
  void look07(bool on) {
    base::registerFunction("LLOOK07", base::Effects::None, [on](base::Args) { return base::Value(on); });
  }
  std::vector<std::string> logged;
  std::shared_ptr<TWindow> owner;
};

// The whole caption has to match: "Salir ya" stays as it is although it begins with a predefined
// word. Surrounding blanks are dropped and case is ignored, as " añadir " shows; a caption already
// marked is not marked twice, and the letter need not be the first one ("Co&nsulta").
TEST(HotLetters, PredefinedCaptionsGetTheirLetter) {
  const struct {
    const char* in;
    const char* out;
  } rows[] = {{"Salir", "&Salir"},         {"&Salir", "&Salir"},       {"Borrar", "Borrar"},
              {" añadir ", "&añadir"},     {"Consulta", "Co&nsulta"},  {"Imprimir", "&Imprimir"},
              {"Zoom", "&Zoom"},           {"Modificar", "&Modificar"}, {"Localizar", "&Localizar"},
              {"Fuentes", "&Fuentes"},     {"Eliminar", "&Eliminar"},  {"Salir ya", "Salir ya"}};
  for (const auto& r : rows) EXPECT_EQ(hotLetterCaption(r.in), r.out) << r.in;
}

TEST_F(BtnBmpTest, ClassicPainterCentresThePictureMaskedAndRaisesTheFrame) {
  auto b = TBtnBmp::New(0, 0, 30, 30, "CUADRO", "", {}, *owner);
  b->nClrPane(0x00FF00);
  const gui::Bitmap img = b->render();
  // A 16-pixel picture centred in 30 starts at 7, so its red square covers 11 to 18 and pixel (8,
  // 8) falls on the picture's magenta margin.
  EXPECT_EQ(img.pixel(15, 15), kRed);                     // the picture, centred
  EXPECT_EQ(img.pixel(8, 8), gui::Color{0x00FF00});       // its magenta left out: the pane shows
  EXPECT_EQ(img.pixel(1, 1), gui::getSysColor(gui::COLOR_BTNHIGHLIGHT));  // raised frame
  b->lPressed = true;
  // Pressed, the red square covers 12 to 19. Both points tell the states apart: unpressed, 19
  // would be margin and 11 would be red.
  EXPECT_EQ(b->render().pixel(19, 19), kRed);  // one pixel down and right
  EXPECT_EQ(b->render().pixel(11, 11), gui::Color{0x00FF00});
}

TEST_F(BtnBmpTest, SideStylePainterDrawsTheFramesThePictureAtTheLeftAndShortensTheText) {
  owner->nClrPane(0x123456);
  auto b = TBtnBmp::New(0, 0, 120, 24, "CUADRO", "", {}, *owner, "Una descripción muy larga para este botón");
  // Line style 0 selects the side-style painter; it is set after New and before the first render.
  b->nLineStyle = 0;
  const gui::Bitmap img = b->render();
  EXPECT_EQ(img.pixel(0, 0), gui::Color{0});          // black frame from (0, 0)
  EXPECT_EQ(img.pixel(1, 1), gui::Color{0xFFFFFF});   // white frame from (1, 1)
  // The 16-pixel picture leaves 3 pixels on each side of the 22-pixel square, so (11, 11) is well
  // inside the red part.
  EXPECT_EQ(img.pixel(11, 11), kRed);                 // picture in the left square (22 x 22)
  EXPECT_EQ(img.pixel(60, 3), gui::Color{0x123456});  // the owner's pane
  EXPECT_EQ(b->cCaption(), b->cToolTip());                // the tooltip became the caption
  const std::string shortened = b->AdjText(b->cCaption());
  // At least four bytes means the three dots follow some remaining text. The size counts bytes,
  // not letters, which matters for accented captions.
  EXPECT_GE(shortened.size(), 4u);
  EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
  EXPECT_EQ(b->AdjText("Sí"), "Sí");
}

// Two buttons that differ only in the ampersand are rendered and compared pixel by pixel. A
// painted "&" would shift the letters and make many rows differ, whereas an underline changes a
// single row.
TEST_F(BtnBmpTest, SideStylePainterUnderlinesTheHotLetterInsteadOfShowingTheAmpersand) {
  owner->nClrPane(0xFFFFFF);
  // (Not a predefined caption: "Añadir" alone would get its "&" too.)
  auto hot = TBtnBmp::New(0, 0, 120, 24, "", "", {}, *owner, "&Grabar");
  auto plain = TBtnBmp::New(0, 30, 120, 24, "", "", {}, *owner, "Grabar");
  hot->nLineStyle = plain->nLineStyle = 0;
  const gui::Bitmap a = hot->render(), b = plain->render();
  // The same letters in the same places, and one row more under the "G": its underline.
  std::vector<int> rows;
  int inked = 0;
  for (int y = 0; y < a.height(); ++y) {
    int differing = 0;
    // Each comparison adds 1 when the pixels differ, so the sum is the number of differing pixels
    // in this row.
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    if (differing) rows.push_back(y);
    inked += differing;
  }
  ASSERT_EQ(rows.size(), 1u);
  // Between 3 and 11 pixels is about the width of one letter. The bounds are loose because the
  // exact width depends on the font.
  EXPECT_GT(inked, 2);
  EXPECT_LT(inked, 12);
  for (int x = 0; x < 28; ++x) EXPECT_EQ(a.pixel(x, rows[0]), b.pixel(x, rows[0])) << x;  // under the text only
}

TEST_F(BtnBmpTest, Look2007PainterOnADocumentTopBarOfAWideScreen) {
  look07(true);
  // Fixes the screen size that the layout works with, so the bar and button sizes below do not
  // depend on the display of the machine running the test.
  setLayoutScreen(1280, 1024);
  auto child = TWindow::New(0, 0, 400, 800, "Clientes");
  auto bar = TBar::New(*child, 29, 29, false, "LEFT");
  // These flags and the resulting button size are asserted, not just expected, because every pixel
  // position below relies on them.
  ASSERT_TRUE(bar->lSuperior);
  ASSERT_TRUE(bar->lCaptionBtns);
  EXPECT_EQ(bar->nHeight(), 80);
  auto b = TBtnBmp::NewBar(btnDef("CUADRO", "Salir"), *bar);
  EXPECT_EQ(b->cToolTip(), "&Salir");
  ASSERT_EQ(b->width(), 48);
  ASSERT_EQ(b->height(), 45);
  const gui::Bitmap img = b->render();
  // Picture at row 8, centred: the red square from row 12 to 19, columns 20 to 27.
  EXPECT_EQ(img.pixel(23, 12), kRed);
  // Row 11 is the last margin row of the picture (8 + 3). Together with the red at row 12 it fixes
  // the vertical position to the exact pixel.
  EXPECT_NE(img.pixel(23, 11), kRed);
  // The border: the grey frame of a document window's top bar.
  EXPECT_EQ(img.pixel(0, 0), gui::Color{12632256});
  // The caption in black between rows 25 and 43.
  bool black = false;
  // Any black pixel in the area is enough, since the shapes of the letters depend on the font.
  for (int y = 25; y < 43; ++y)
    for (int x = 4; x < 46; ++x) black = black || img.pixel(x, y) == 0;
  EXPECT_TRUE(black);
  // Row 44 is the last of the 45 rows: neither the caption nor its underline may reach it.
  for (int x = 0; x < 48; ++x) EXPECT_NE(img.pixel(x, 44), gui::Color{0}) << x;
}

TEST_F(BtnBmpTest, Look2007PainterOffTheTopBarUsesTheGradientBackground) {
  look07(true);
  auto b = TBtnBmp::New(0, 0, 30, 40, "", "", {}, *owner);
  b->lBorder = false;  // the hover frame only while the mouse is over
  auto bar = std::make_shared<TBar>();
  bar->nMode = kBarTop;
  bar->nLineStyle = -1;
  // The button keeps a plain pointer to a bar that this test owns, so the link is cleared at the
  // end, before the bar is destroyed.
  b->oBar = bar.get();
  const ShellColours c = shellColours();
  gui::Bitmap img = b->render();
  EXPECT_EQ(img.pixel(5, 0), c.accP1);  // 20 bands of 2 rows from nClrAccP1 towards nClrAccP2
  // Rows 38 and 39 form the 20th band and row 37 belongs to the 19th, hence one equal pair and one
  // different pair.
  EXPECT_EQ(img.pixel(5, 39), img.pixel(5, 38));
  EXPECT_NE(img.pixel(5, 39), img.pixel(5, 37));
  // The last band only has to come close to the end colour, so a difference of up to 7 in red is
  // accepted.
  EXPECT_LT(std::abs(gui::redOf(img.pixel(5, 39)) - gui::redOf(c.accP2)), 8);
  b->lMOver = true;
  img = b->render();
  EXPECT_EQ(img.pixel(5, 0), gui::Color{13629183});  // the hover gradient
  b->oBar = nullptr;
}

TEST_F(BtnBmpTest, BlackLookPainterFillsTheFaceAndDrawsTheGlossyButton) {
  look07(true);
  // The black look is set in addition to the 2007 look. Without the mouse over it the button shows
  // only the flat face; lMOver brings the glossy drawing.
  setBlackLookFlag(true);
  auto bar = std::make_shared<TBar>();
  bar->nMode = kBarTop;
  bar->lSuperior = true;
  auto b = TBtnBmp::New(0, 0, 40, 45, "", "", {}, *owner);
  b->oBar = bar.get();
  b->lBorder = false;
  EXPECT_EQ(b->render().pixel(20, 20), gui::Color{6118749});
  b->lMOver = true;
  const gui::Bitmap img = b->render();
  // The button is 45 rows high, so its middle is row 22 (45 / 2 rounded down).
  EXPECT_EQ(img.pixel(20, 22), gui::Color{4337181});     // the highlighted lower half starts at the middle
  EXPECT_EQ(img.pixel(20, 0), gui::Color{6052956});      // the outer outline
  b->oBar = nullptr;
}

TEST_F(BtnBmpTest, GlossyButtonColours) {
  gui::Bitmap bmp(40, 20, 0xFFFFFF);
  {
    gui::DeviceContext dc(bmp);
    // Given as {top, left, bottom, right}, this is a button 40 wide and 20 high. The checks read
    // column 20, far from the corners, and row 10 is where the lower half begins.
    BOTON(dc, {0, 0, 20, 40}, false);
  }
  EXPECT_EQ(bmp.pixel(20, 10), gui::Color{3026478});  // the lower half starts at the middle
  EXPECT_EQ(bmp.pixel(20, 1), gui::Color{0});        // inset 1: black
  EXPECT_EQ(bmp.pixel(20, 2), gui::Color{10329501}); // inset 2
}

TEST_F(BtnBmpTest, ClickRefusedByWhenBeepsAndAClickDuringTheActionIsIgnored) {
  int runs = 0;
  // Declared before it is assigned because the action captures it by reference and clicks the same
  // button. If that inner click were not ignored, the action would call itself without end.
  std::shared_ptr<TBtnBmp> b;
  b = TBtnBmp::New(0, 0, 20, 20, "", "", [&] {
    ++runs;
    b->Click();  // a second click while the action runs
  }, *owner);
  b->Click();
  EXPECT_EQ(runs, 1);
  std::vector<unsigned> beeps;
  // The hook collects the beeps in a local vector, so the previous hook is put back before the
  // test ends.
  auto old = gui::setSoundHook([&](unsigned s) { beeps.push_back(s); });
  b->bWhen = [] { return false; };
  // The action has finished by now, so this click is not ignored as a repeat: bWhen refuses it,
  // which gives one beep and leaves the run count at 1.
  b->Click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(beeps.size(), 1u);
  gui::setSoundHook(old);
}

// A press and a release of the left button at (x, y) of the button's window, as the window system
// delivers them; nullptr skips that one.
void pressAndRelease(QWidget* button, const QPointF* press, const QPointF* release) {
  if (press) {
    // The button state is the one after the event: left held for the press, none held for the
    // release. sendEvent delivers at once, so the event may live on the stack.
    QMouseEvent e(QEvent::MouseButtonPress, *press, *press, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &e);
  }
  if (release) {
    QMouseEvent e(QEvent::MouseButtonRelease, *release, *release, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &e);
  }
}

TEST_F(BtnBmpTest, OnlyAPressAndAReleaseBothOnTheButtonRunItsAction) {
  int runs = 0;
  auto b = TBtnBmp::New(0, 0, 20, 20, "CUADRO", "", [&] { ++runs; }, *owner);
  const QPointF inside(10, 10), outside(25, 10);
  const struct {
    const char* name;
    const QPointF* press;
    const QPointF* release;
    int runs;
  } rows[] = {{"press and release inside", &inside, &inside, 1},
              {"released outside", &inside, &outside, 0},
              {"a release without a press", nullptr, &inside, 0}};
  // The same button goes through all the rows, so lPressed must be false after each one. The last
  // row also shows that the press released outside left nothing behind.
  for (const auto& r : rows) {
    runs = 0;
    pressAndRelease(b->widget(), r.press, r.release);
    EXPECT_EQ(runs, r.runs) << r.name;
    EXPECT_FALSE(b->lPressed) << r.name;
  }
}

TEST_F(BtnBmpTest, AtlasLoadsAGeneratedPictureOnceForManyButtons) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mdi_atlas_test";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "cliente.bmp").string();
  ASSERT_TRUE(gui::saveBitmapFile(redSquare(), file));
  std::vector<std::shared_ptr<TBtnBmp>> buttons;
  for (int i = 0; i < 12; ++i) {
    buttons.push_back(TBtnBmp::New(0, 30 * i, 30, 30, "", file, {}, *owner));
    EXPECT_EQ(buttons.back()->render().pixel(15, 15), kRed);
  }
  // Twelve buttons with the same file share one atlas entry. Asking for the file again returns
  // that entry's number, counted from 1, without another load.
  EXPECT_EQ(atlasLoads(), 1);
  EXPECT_EQ(GETACBTNS().size(), 1u);
  EXPECT_EQ(LOADBMP(file), 1);
  // The picture sits in the first cell of the first strip, from column 1.
  EXPECT_EQ(GETHBMPBTN().front().pixel(1 + 6, 6), kRed);
  // Column 40 lies in the second cell, which starts at column 33 and is still blank white.
  EXPECT_EQ(GETHBMPBTN().front().pixel(40, 6), gui::Color{0xFFFFFF});
  // The no-cache form loads again each time.
  EXPECT_FALSE(LOADBMPNOCACHE(file).isNull());
  // The load outside the cache is counted as well, so the counter goes from 1 to 2.
  EXPECT_EQ(atlasLoads(), 2);
  std::filesystem::remove_all(dir);
}

TEST_F(BtnBmpTest, The21stEntryStartsASecondStrip) {
  CREABMPBTN();
  // Entries are numbered in the order they are first loaded, and a strip holds 20 of them, so
  // these fill the first strip exactly.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(LOADBMP(i), i);
  EXPECT_EQ(GETHBMPBTN().size(), 1u);
  EXPECT_EQ(LOADBMP(21), 21);
  EXPECT_EQ(GETHBMPBTN().size(), 2u);
  // Entry 22 is the second of strip 2 (22 - 20). Cells are 32 columns apart and the first starts
  // at column 1, so this one starts at 33, and 6 more lands in the red square.
  EXPECT_EQ(LOADBMP("CUADRO"), 22);  // slot 2 of strip 2, from column 33
  EXPECT_EQ(GETHBMPBTN()[1].pixel(33 + 6, 6), kRed);
}

TEST_F(BtnBmpTest, XresAllFreeEmptiesTheButtonAndMenuCaches) {
  CREABMPBTN();
  EXPECT_EQ(LOADBMP("CUADRO"), 1);
  // The menu strip is built and checked first; otherwise finding it empty after XRESALLFREE would
  // prove nothing.
  ensureMenuStrip();
  ASSERT_FALSE(menuStrip().strip.isNull());
  auto b = TBtnBmp::New(0, 0, 30, 30, "CUADRO", "", {}, *owner);
  XRESALLFREE();
  EXPECT_TRUE(GETHBMPBTN().empty());
  EXPECT_EQ(atlasEntry(1), nullptr);
  EXPECT_TRUE(menuStrip().strip.isNull());
  EXPECT_EQ(b->render().pixel(15, 15), kRed);  // a button keeps the picture it took
  EXPECT_EQ(LOADBMP("CUADRO"), 1);             // and the next one loads it anew
}

TEST_F(BtnBmpTest, ReDefinedButtonsPaintInTheResourcesPlaceAndAreClickedThroughIt) {
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG BOTONES 120 60\n"
                                           "  BUTTON 110   5  5 30 20 \"\"\n"
                                           "  CUSTOM 120  50  5 30 20\n"
                                           "  BUTTON   2  60 40 50 14 \"Cerrar\"\n"
                                           "END\n",
                                           "btnbmp")
                  .empty());
  auto dlg = TDialog::Resource("BOTONES");
  // The control's place is read before ReDefine so that it can be compared with the button that
  // takes it over.
  const QRect place = dlg->dialogWindow()->control(110)->widget()->geometry();
  // One action adds 1 and the other 10, so a total of 11 means each ran exactly once; two runs of
  // the same one would give 2 or 20.
  int clicks = 0;
  auto a = TBtnBmp::ReDefine(40110, "CUADRO", "", [&] { ++clicks; }, *dlg, "Salir");
  auto b = TBtnBmp::ReDefine(120, "CUADRO", "", [&] { clicks += 10; }, *dlg);
  EXPECT_EQ(a->nId, 110);  // the number above 40000 is the control's plus 40000
  EXPECT_EQ(a->widget()->geometry(), place);
  EXPECT_EQ(a->cToolTip(), "&Salir");
  EXPECT_EQ(a->nLineStyle, 1);
  // The template's sizes are turned into pixels by the dialog, so the test looks at the button's
  // middle instead of a fixed position.
  EXPECT_EQ(a->render().pixel(a->nWidth() / 2, a->nHeight() / 2), kRed);
  EXPECT_EQ(b->render().pixel(b->nWidth() / 2, b->nHeight() / 2), kRed);
  // Activate runs the dialog modally, so the presses have to come from a handler installed
  // beforehand, which also closes the dialog to let Activate return.
  gui::ScopedModalHandler handler([](gui::ModalRun& run) {
    EXPECT_TRUE(run.press(110));
    EXPECT_TRUE(run.press(120));
    run.close();
  });
  (void)dlg->Activate();
  EXPECT_EQ(clicks, 11);
}

TEST_F(BtnBmpTest, AMissingPictureDrawsAnEmptyButtonAndIsLoggedOnce) {
  auto a = TBtnBmp::New(0, 0, 30, 30, "NOEXISTE", "", {}, *owner, "", "Ok");
  auto b = TBtnBmp::New(0, 30, 30, 30, "NOEXISTE", "", {}, *owner);
  a->nClrPane(0x00FF00);
  const gui::Bitmap img = a->render();
  EXPECT_EQ(img.pixel(5, 5), gui::Color{0x00FF00});
  (void)b->render();
  (void)a->render();
  // Three renders of two buttons leave a single line: a missing name is remembered, not reported
  // for each button or each painting.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("NOEXISTE"), std::string::npos);
}

TEST_F(BtnBmpTest, MainFrameButtonsAreMirroredInTheFavouritesBar) {
  look07(true);
  auto frame = TMdiFrame::New(1024, 700, "Olvarin");
  auto favourites = TWindow::New(0, 0, 103, 500, "fav", frame.get());
  // The factory and the mirror capture locals of this test by reference, so both are removed at
  // the end. They are set before the bar and its buttons are created, because creating those is
  // what calls them.
  TBar::setFavouritesFactory([&](TWindow&) { return favourites; });
  std::vector<FavouriteMirror> items;
  setFavouritesMirror([&](TWindow& fav, const FavouriteMirror& m) {
    EXPECT_EQ(&fav, favourites.get());
    items.push_back(m);
  });
  auto bar = TBar::New(*frame, 25, 27, true);
  EXPECT_EQ(frame->oFavorBar, favourites);
  TBtnBmp::NewBar(btnDef("CUADRO", "Clientes", "Clientes (Alt-C)", "Fichero"), *bar);
  TBtnBmp::NewBar(btnDef("CUADRO", "Proveedores", "Proveedores"), *bar);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].cBitmap, "CUADRO");
  // The mirror's foot comes from the definition's cMsg, and stays empty for the second button,
  // which has none.
  EXPECT_EQ(items[0].cFoot, "Clientes (Alt-C)");
  EXPECT_EQ(items[0].cToolTipEx, "Fichero");
  EXPECT_EQ(items[1].cFoot, "");
  EXPECT_TRUE(items[1].lHorizontal);
  TBar::setFavouritesFactory(nullptr);
  setFavouritesMirror(nullptr);
}

TEST_F(BtnBmpTest, DirectModeGivesTheFrameNoFavouritesBar) {
  LDIRECTMODE(true);
  auto frame = TMdiFrame::New(1024, 700, "Olvarin");
  int made = 0;
  // The factory counts its calls; it stays at 0 because direct mode was switched on before the
  // frame and its bar were created.
  TBar::setFavouritesFactory([&](TWindow&) {
    ++made;
    return std::shared_ptr<TWindow>();
  });
  auto bar = TBar::New(*frame);
  EXPECT_EQ(made, 0);
  TBar::setFavouritesFactory(nullptr);
}

TEST_F(BtnBmpTest, RightPanelButtonsComeFromTheShellsFactory) {
  auto bar = TBar::New(*owner);
  // SetUp left no factory installed, so even a request for the right-hand panel yields an ordinary
  // bitmap button.
  EXPECT_EQ(NEWBAR2010(btnDef("", "Salir"), *bar, true)->className(), "TBTNBMP");
  int made = 0;
  setRightPanelFactory([&](const BtnBmpDef&, TBar&) {
    ++made;
    return std::shared_ptr<TControl>();
  });
  (void)NEWBAR2010({}, *bar, true);
  (void)NEWBAR2010({}, *bar, false);
  // Only the call with true reaches the factory, so two calls count as one. The null control it
  // returns is accepted.
  EXPECT_EQ(made, 1);
  setRightPanelFactory(nullptr);
}

}  // namespace
