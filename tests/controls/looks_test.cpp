// The look flags and what windows and dialogs decide from them: the look of each user setting,
// product and screen, dialog backgrounds per look, the widening of resource dialogs, per-product
// substitution, the Esc lock, launcher messages, the black look and the object inspector.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/choices/object_viewer.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/themes.h"
#include "controls/kit/tsay.h"
#include "controls/registration.h"
#include "controls/tabs/tfolder.h"
#include "controls_test_support.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"

namespace {

using namespace controls;

// Each test puts the kit into a known state, through functions registered by name, an installed
// Appearance or a direct setter, then reads the decision back from the flag functions or from real
// dialogs and windows. LooksTest clears the kit and the three hooks (Ctrl reader, launcher router,
// black-look store) before and after each of its tests, and loads the two dialog templates that
// the resource tests open. The decisions that depend on several inputs at once are written as
// tables of named rows, run as parameterised tests. State has to be in place before a dialog is
// created or initiated, because the later checks read what the dialog took from it.
constexpr gui::Color kWhite = 0xFFFFFF;

// Stands in for the user's colour record with a single answer, the classic choice; the other
// answers are inherited from Appearance. setAppearance receives it in a unique_ptr, so the kit
// owns it afterwards.
class UserAppearance : public Appearance {
 public:
  explicit UserAppearance(bool classic) : classic_(classic) {}
  bool classicLook() const override { return classic_; }

 private:
  bool classic_;
};

// ANCHO carries a label without a usable id (-1), a label that can be redefined (100) and an edit
// whose geometry is measured (101). OTRO serves as substitute and as folder page. Their titles
// differ, so a caption tells which template was really loaded.
const char* kLooksTemplates =
    "DIALOG ANCHO 200 100\n"
    "  TITLE \"Ancho\"\n"
    "  LABEL      -1  10  10  60 10 \"Sin número:\"\n"
    "  LABEL     100  10  30  60 10 \"Con fondo:\"\n"
    "  EDIT      101  80  10  60 12\n"
    "  BUTTON      1  80  70  50 14 \"Aceptar\"\n"
    "END\n"
    "DIALOG OTRO 120 60\n"
    "  TITLE \"Otro\"\n"
    "END\n";

class LooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    setCtrlKeyReader(nullptr);
    setLauncherRouter(nullptr);
    setBlackLookStore(nullptr);
    // A non-empty answer fails the assertion, and a fatal failure in SetUp keeps the test body
    // from running, so no test works with half the templates.
    ASSERT_TRUE(gui::registerDialogTemplates(kLooksTemplates, "test").empty());
  }
  // The hooks are cleared again here because the router and the store capture locals of a test
  // body by reference; left installed, they would point at variables that no longer exist.
  void TearDown() override {
    controls::test_support::resetKit();
    setCtrlKeyReader(nullptr);
    setLauncherRouter(nullptr);
    setBlackLookStore(nullptr);
  }
  // Answers LLOOK07 the way a program does, by registering the function under its name. Tests that
  // skip this call get the default, which is no 2007 look.
  static void program(bool look07) {
    base::registerFunction("LLOOK07", base::Effects::None, [look07](base::Args) { return base::Value(look07); });
  }
};

// ---- Where each flag is decided ----

struct LookRow {
  const char* name;
  bool userClassic;  // the user's colour record
  bool look07;       // the program's hook (upgrade2011, vaultcopy: true; upgrade2012: false)
  bool blackLook;    // the main window's black look
  // Handed straight to screenWidthClass; the real screen is not changed.
  int screenWidth;
  LookKind look;
  // Width class, 1 for the widest. The rows pin both edges: 1024 gives 1 while 1000 gives 2, and
  // 800 gives 2 while 700 gives 3.
  int nres;
  // The table is written before the system face colour can be asked for, so 1 marks it and the
  // test swaps in the real value. kNoColor means that the dialog keeps no colour at all.
  gui::Color plainDialog;   // a dialog without a colour of its own
  gui::Color folderPage;    // a page of a folder, themes on
};

class LookDecisions : public LooksTest, public ::testing::WithParamInterface<LookRow> {};

TEST_P(LookDecisions, FlagsAndBackgrounds) {
  const LookRow& r = GetParam();
  program(r.look07);
  setAppearance(std::make_unique<UserAppearance>(r.userClassic));
  // Sets the flag alone, without a window or the store that SetBlackLook involves.
  setBlackLookFlag(r.blackLook);
  const gui::Color face = gui::getSysColor(gui::COLOR_BTNFACE);
  EXPECT_EQ(LLOOK07(), r.look07);
  EXPECT_EQ(LCLASSIC(), r.userClassic);
  // The flag is reported as set even when the classic look wins. In UserClassicWinsOverBlack it is
  // true here, yet currentLook answers Classic on the next line.
  EXPECT_EQ(LBLACKLOOK(), r.blackLook);
  EXPECT_EQ(currentLook(), r.look);
  EXPECT_EQ(screenWidthClass(r.screenWidth), r.nres);
  EXPECT_TRUE(LSPEED());
  EXPECT_FALSE(LDIRECTMODE());
  auto dlg = TDialog::New(0, 0, 100, 200, "Prueba", {}, nullptr, true);
  EXPECT_EQ(dlg->lClassic(), r.userClassic);
  EXPECT_EQ(dlg->nClrPane(), r.plainDialog == 1 ? face : r.plainDialog);
  // The two true arguments are themes on and inside a folder. Without a given colour that yields
  // white in the newer looks and kNoColor in the classic one.
  EXPECT_EQ(dialogPaneColour(gui::kNoColor, r.userClassic, true, true), r.folderPage == 1 ? face : r.folderPage);
}

// 1 stands for the system face colour.
INSTANTIATE_TEST_SUITE_P(
    Looks, LookDecisions,
    testing::Values(LookRow{"Upgrade2011Default", false, true, false, 1024, LookKind::Look2007, 1, 1, kWhite},
                    LookRow{"VaultcopyBlackLook", false, true, true, 1280, LookKind::Look2010, 1, 1, kWhite},
                    LookRow{"Upgrade2012HasNo2007Look", false, false, false, 1024, LookKind::Classic, 1, 1, kWhite},
                    LookRow{"UserClassic", true, true, false, 800, LookKind::Classic, 2, gui::kNoColor,
                            gui::kNoColor},
                    LookRow{"UserClassicWinsOverBlack", true, true, true, 640, LookKind::Classic, 3, gui::kNoColor,
                            gui::kNoColor},
                    LookRow{"ScreenOf1000IsMiddle", false, true, false, 1000, LookKind::Look2007, 2, 1, kWhite},
                    LookRow{"ScreenOf700IsSmall", false, true, false, 700, LookKind::Look2007, 3, 1, kWhite}),
    [](const testing::TestParamInfo<LookRow>& info) { return std::string(info.param.name); });

// LLOOK10 is true when no program answers it, the opposite default to LLOOK07, so a program that
// does not want the 2010 look must register a false answer.
TEST_F(LooksTest, AProgramThatAnswersTheTwentyTenFlagItselfIsHeard) {
  EXPECT_TRUE(LLOOK10());
  base::registerFunction("LLOOK10", base::Effects::None, [](base::Args) { return base::Value(false); });  // vaultcopy's answer
  EXPECT_FALSE(LLOOK10());
  EXPECT_FALSE(LLOOK07());  // nothing registered: no 2007 look
}

struct PaneRow {
  const char* name;
  gui::Color given;
  bool classic, themed, inFolder;
  gui::Color expected;  // 1: the system face colour
};

class DialogPanes : public ::testing::TestWithParam<PaneRow> {};

TEST_P(DialogPanes, BackgroundPerLookThemeAndOwner) {
  const PaneRow& r = GetParam();
  const gui::Color face = gui::getSysColor(gui::COLOR_BTNFACE);
  EXPECT_EQ(dialogPaneColour(r.given, r.classic, r.themed, r.inFolder), r.expected == 1 ? face : r.expected);
}

// The rows give the precedence. A given colour survives, except in the non-classic folder without
// themes: rgb(0, 0, 128) stays in the themed folder and turns into the face colour in the unthemed
// one. With no colour given, the non-classic look uses white for a themed folder page and the face
// colour elsewhere, while the classic look passes kNoColor through.
INSTANTIATE_TEST_SUITE_P(
    Looks, DialogPanes,
    testing::Values(PaneRow{"GivenColourStays", gui::rgb(0, 0, 128), false, true, false, gui::rgb(0, 0, 128)},
                    PaneRow{"GivenColourInThemedFolder", gui::rgb(0, 0, 128), false, true, true, gui::rgb(0, 0, 128)},
                    PaneRow{"GivenColourInFolderWithoutThemes", gui::rgb(0, 0, 128), false, false, true, 1},
                    PaneRow{"GivenColourInClassicLook", gui::rgb(0, 0, 128), true, false, false, gui::rgb(0, 0, 128)},
                    PaneRow{"NoColourPlain", gui::kNoColor, false, true, false, 1},
                    PaneRow{"NoColourThemedFolderIsWhite", gui::kNoColor, false, true, true, kWhite},
                    PaneRow{"NoColourFolderWithoutThemes", gui::kNoColor, false, false, true, 1},
                    PaneRow{"NoColourClassicIsTheKitsDefault", gui::kNoColor, true, true, true, gui::kNoColor}),
    [](const testing::TestParamInfo<PaneRow>& info) { return std::string(info.param.name); });

TEST_F(LooksTest, FolderPagesAreWhiteUnderThemesAndFaceColouredWithout) {
  for (bool themed : {true, false}) {
    SCOPED_TRACE(themed);
    // Themes are switched before the folder is made, since its page is created from OTRO along
    // with it and its background is checked without any further step.
    gui::setThemesAvailable(themed);
    EXPECT_EQ(ISAPPTHEMED(), themed);
    auto dlg = TDialog::New(0, 0, 200, 300, "Carpeta", {}, nullptr, true);
    auto folder = TFolder::New(5, 5, {"Uno"}, {"OTRO"}, *dlg, 1, 250, 150, true);
    EXPECT_EQ(folder->aDialogs[0]->nClrPane(), themed ? kWhite : gui::getSysColor(gui::COLOR_BTNFACE));
  }
}

// ---- Widening of resource dialogs ----

TEST_F(LooksTest, AResourceDialogIsWidenedOnceWithItsControls) {
  auto plain = TDialog::Resource("ANCHO");
  // The switch has to be cleared before Initiate, which is where the widening happens.
  plain->lResize16 = false;
  auto wide = TDialog::Resource("ANCHO");
  // Both dialogs come from the same template, so the sizes of the one that is not widened, taken
  // before Initiate, are the baseline for the other.
  const int width = plain->widget()->width();
  const QRect edit = plain->dialogWindow()->control(101)->widget()->geometry();
  plain->Initiate();
  wide->Initiate();
  EXPECT_EQ(plain->widget()->width(), width);
  EXPECT_EQ(wide->widget()->width(), static_cast<int>(width * kResize16));
  const QRect widened = wide->dialogWindow()->control(101)->widget()->geometry();
  // Only the horizontal measures are scaled, left edge and width alike, so controls keep their
  // relative places. The casts cut off the fraction; rounding instead could differ by a pixel.
  EXPECT_EQ(widened.left(), static_cast<int>(edit.left() * kResize16));
  EXPECT_EQ(widened.width(), static_cast<int>(edit.width() * kResize16));
  EXPECT_EQ(widened.top(), edit.top());
  EXPECT_EQ(widened.height(), edit.height());
  // Scaling again would multiply the width by kResize16 twice, so the dialog has to remember that
  // it was already widened.
  wide->Initiate();  // a second activation does not widen again
  EXPECT_EQ(wide->widget()->width(), static_cast<int>(width * kResize16));
}

// Pins the factor through its truncated result: 349 needs a product from 349 up to but not
// including 350, so kResize16 lies between about 1.1633 and 1.1667.
TEST_F(LooksTest, ThreeHundredPixelsBecomeThreeHundredAndFortyNine) {
  EXPECT_EQ(static_cast<int>(300 * kResize16), 349);
}

// Sizes passed to New are final; only dialogs opened through Resource go through the widening.
TEST_F(LooksTest, ADialogBuiltInCodeIsNeverWidened) {
  auto dlg = TDialog::New(0, 0, 200, 300, "Código", {}, nullptr, true);
  const int width = dlg->widget()->width();
  dlg->Initiate();
  EXPECT_EQ(dlg->widget()->width(), width);
}

// ---- Per-product substitution ----

struct SubstitutionRow {
  const char* name;
  const char* product;
  const char* asked;
  const char* expected;
};

class Substitution : public LooksTest, public ::testing::WithParamInterface<SubstitutionRow> {};

TEST_P(Substitution, OnlyTheNamedProductsReplaceTheirDialogs) {
  const SubstitutionRow& r = GetParam();
  // The product name is copied into the lambda, so the registered function does not depend on the
  // row's pointer.
  base::registerFunction("__PRODUCT", base::Effects::None, [p = std::string(r.product)](base::Args) { return base::Value(p); });
  base::registerFunction("GETDLGNAMES", base::Effects::None, [](base::Args) {
    // Each inner array is a pair of asked name and replacement. Names match without regard to case
    // and the first matching pair wins: "ANCHO" meets "ancho" first and gives OTRO, never reaching
    // NUNCA.
    return base::Value::makeArray({base::Value::makeArray({base::Value("ancho"), base::Value("OTRO")}),
                                   base::Value::makeArray({base::Value("ANCHO"), base::Value("NUNCA")})});
  });
  EXPECT_EQ(substitutedResourceName(r.asked), r.expected);
}

// The first three rows hold products that substitute; for the fourth the pairs are ignored. The
// fifth shows that the whole name must match, since ANCHOS comes back unchanged although ANCHO is
// its beginning, and an empty name stays empty.
INSTANTIATE_TEST_SUITE_P(Looks, Substitution,
                         testing::Values(SubstitutionRow{"Olvarin", "OLVARIN", "Ancho", "OTRO"},
                                         SubstitutionRow{"Marrowen", "MARROWEN", "ANCHO", "OTRO"},
                                         SubstitutionRow{"VerPrefix", "VER_CONTA", "ancho", "OTRO"},
                                         SubstitutionRow{"OtherProduct", "DREMTAL", "ANCHO", "ANCHO"},
                                         SubstitutionRow{"LongerNameIsNotEqual", "OLVARIN", "ANCHOS", "ANCHOS"},
                                         SubstitutionRow{"EmptyName", "OLVARIN", "", ""}),
                         [](const testing::TestParamInfo<SubstitutionRow>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LooksTest, ASubstitutedDialogKeepsTheAskedName) {
  base::registerFunction("__PRODUCT", base::Effects::None, [](base::Args) { return base::Value("OLVARIN"); });
  // Registered before TDialog::Resource, because the replacement is already visible in the
  // dialog's names and caption without an Initiate.
  base::registerFunction("GETDLGNAMES", base::Effects::None, [](base::Args) {
    return base::Value::makeArray({base::Value::makeArray({base::Value("ANCHO"), base::Value("OTRO")})});
  });
  auto dlg = TDialog::Resource("ANCHO");
  EXPECT_EQ(dlg->cOResName, "ANCHO");
  EXPECT_EQ(dlg->cResName, "OTRO");
  EXPECT_EQ(dlg->cCaption(), "Otro");
}

// ---- Labels ----

TEST_F(LooksTest, LabelsAreDrawnOnTheDialogsBackground) {
  auto dlg = TDialog::Resource("ANCHO");
  // The dialog's text colour reaches the label that has no control object of its own; the
  // redefined label 100 keeps its own red.
  dlg->nClrText(gui::rgb(0, 0, 128));
  auto own = TSay::ReDefine(100, "Con fondo:", *dlg, {}, gui::rgb(200, 0, 0), gui::rgb(255, 255, 0));
  dlg->Initiate();
  auto* noId = dynamic_cast<gui::LabelWidget*>(dlg->dialogWindow()->control(-1));
  auto* withId = dynamic_cast<gui::LabelWidget*>(dlg->dialogWindow()->control(100));
  ASSERT_NE(noId, nullptr);
  ASSERT_NE(withId, nullptr);
  EXPECT_EQ(noId->paneColor(), gui::kNoColor);
  EXPECT_EQ(noId->textColor(), gui::rgb(0, 0, 128));
  EXPECT_EQ(withId->paneColor(), gui::kNoColor);  // its own yellow does not show
  EXPECT_EQ(withId->textColor(), gui::rgb(200, 0, 0));
  auto again = TDialog::Resource("ANCHO");
  auto kept = TSay::ReDefine(100, "Con fondo:", *again, {}, 0, gui::rgb(255, 255, 0));
  // lBackColor is the opt-in for a label's own background and is set before Initiate. With it the
  // yellow shows, whereas the same yellow on the first dialog is dropped.
  kept->lBackColor = true;
  again->Initiate();
  EXPECT_EQ(dynamic_cast<gui::LabelWidget*>(again->dialogWindow()->control(100))->paneColor(), gui::rgb(255, 255, 0));
}

// ---- Esc ----

TEST_F(LooksTest, EscEndsADialogUnlessLockedOrOwnedByAPlainWindow) {
  auto free = TDialog::New(0, 0, 100, 200, "Libre", {}, nullptr, true);
  // With these arguments Activate returns while the dialog is still open, so the test can send it
  // keys.
  free->Activate(false, true);
  free->dialogWindow()->send(gui::WM_KEYDOWN, gui::VK_ESCAPE);
  EXPECT_TRUE(free->isEnded());

  auto locked = TDialog::New(0, 0, 100, 200, "Bloqueado", {}, nullptr, true);
  // Goes against its name: true makes Esc leave the dialog open.
  locked->lValidEsc = true;
  locked->Activate(false, true);
  locked->dialogWindow()->send(gui::WM_KEYDOWN, gui::VK_ESCAPE);
  EXPECT_FALSE(locked->isEnded());

  auto owner = TWindow::New(0, 0, 300, 300, "Ventana");
  int ownerKeys = 0;
  // Adds the comparison's result, so other keys count as 0 and only Esc raises the total.
  owner->bKeyDown = [&](int key, unsigned) { ownerKeys += key == gui::VK_ESCAPE; };
  // With a plain window as owner, Esc is handed to the owner's bKeyDown and the dialog stays open.
  // An owner that is itself a dialog does not change anything, as the last pair shows.
  auto owned = TDialog::New(0, 0, 100, 200, "De ventana", {}, owner.get(), true);
  owned->Activate(false, true);
  owned->dialogWindow()->send(gui::WM_KEYDOWN, gui::VK_ESCAPE);
  EXPECT_FALSE(owned->isEnded());
  EXPECT_EQ(ownerKeys, 1);

  auto parent = TDialog::New(0, 0, 300, 300, "Padre", {}, nullptr, true);
  auto child = TDialog::New(0, 0, 100, 200, "Hijo", {}, parent.get(), true);
  child->Activate(false, true);
  child->dialogWindow()->send(gui::WM_KEYDOWN, gui::VK_ESCAPE);
  EXPECT_TRUE(child->isEnded());
}

// ---- Launcher messages ----

TEST_F(LooksTest, CopyDataReachesTheLauncherRouterAndIsAnsweredZero) {
  auto dlg = TDialog::New(0, 0, 100, 200, "Aviso", {}, nullptr, true);
  auto wnd = TWindow::New(0, 0, 100, 200, "Ventana");
  EXPECT_EQ(gui::sendCopyData(dlg->hWnd(), 0, 1012, "cierre"), 0);  // no router: nothing happens
  std::vector<std::pair<std::uintptr_t, std::string>> seen;
  // The payload arrives as a string_view; emplace_back builds a std::string from it, so the text
  // outlives the message. The code is passed on unchanged.
  setLauncherRouter([&](std::uintptr_t code, std::string_view payload) { seen.emplace_back(code, payload); });
  EXPECT_EQ(gui::sendCopyData(dlg->hWnd(), 0, 1012, "cierre"), 0);
  EXPECT_EQ(gui::sendCopyData(wnd->hWnd(), 0, 1001, "correo"), 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<std::uintptr_t, std::string>{1012, "cierre"}));
  EXPECT_EQ(seen[1], (std::pair<std::uintptr_t, std::string>{1001, "correo"}));
}

// ---- Black look ----

TEST_F(LooksTest, BlackLookSwitchesOnceUnlessForcedAndIsStoredForTheUser) {
  auto frame = TWindow::New(0, 0, 300, 400, "Principal");
  std::vector<bool> stored;
  // Records each call to the store, so the final comparison also proves that the ignored second
  // switch was not stored.
  setBlackLookStore([&](bool on) { stored.push_back(on); });
  EXPECT_TRUE(frame->SetBlackLook(true));
  EXPECT_TRUE(LBLACKLOOK());
  EXPECT_EQ(appearance().colorBase(), kBlackLookColour);
  EXPECT_EQ(frame->menuBarLook().barColour, kBlackLookColour);
  EXPECT_EQ(frame->menuBarLook().height, 32);
  EXPECT_EQ(frame->menuBarLook().textColour, kWhite);
  EXPECT_FALSE(frame->SetBlackLook(true));  // already on: nothing
  EXPECT_TRUE(frame->SetBlackLook(true, true));
  // The result does not say whether something changed: switching off answers false although the
  // flag, the colours and the store all follow. Only the forced repeat above answers true with the
  // look already on.
  EXPECT_FALSE(frame->SetBlackLook(false));
  EXPECT_FALSE(LBLACKLOOK());
  EXPECT_EQ(appearance().colorBase(), kProductColourBase);
  EXPECT_EQ(frame->menuBarLook().barColour, kWhite);
  EXPECT_EQ(frame->menuBarLook().textColour, 0u);
  EXPECT_EQ(stored, (std::vector<bool>{true, true, false}));
}

TEST_F(LooksTest, TheLookMenuDoesNothingWhileAWindowIsBeingActivated) {
  auto frame = TWindow::New(0, 0, 300, 400, "Principal");
  setMainWindow(frame.get());
  // While activation is marked as running, _SETLOOK answers 0 and leaves the look alone. It
  // answers 0 on success too, so the flag has to be read to tell the two apart. Choice 2 turns the
  // black look on, 1 turns it off.
  setActivating(true);
  EXPECT_EQ(_SETLOOK(2), 0);
  EXPECT_FALSE(LBLACKLOOK());
  setActivating(false);
  EXPECT_EQ(_SETLOOK(2), 0);
  EXPECT_TRUE(LBLACKLOOK());
  EXPECT_EQ(_SETLOOK(1), 0);
  EXPECT_FALSE(LBLACKLOOK());
  // The main window was set as a raw pointer, so it is cleared before the frame is destroyed at
  // the end of the test.
  setMainWindow(nullptr);
}

TEST_F(LooksTest, TheLookMenuAndFlagsAreCalledByName) {
  registerControlsFunctions();
  auto frame = TWindow::New(0, 0, 300, 400, "Principal");
  setMainWindow(frame.get());
  // Args takes a pointer and a count, so the value needs a variable that lives through the call.
  base::Value two(2);
  EXPECT_EQ(base::callFunction("_SETLOOK", base::Args(&two, 1)).number(), 0);
  EXPECT_TRUE(base::callFunction("LBLACKLOOK").logical());
  EXPECT_TRUE(base::callFunction("LSPEED").logical());
  EXPECT_FALSE(base::callFunction("LDIRECTMODE").logical());
  EXPECT_EQ(base::callFunction("NRES").number(), 1);  // the 1024-pixel screen
  setMainWindow(nullptr);
}

// The percentage is the share of the second colour: 100 gives that colour, 0 gives the first. The
// accent is thus white with 14 percent of the product's base.
TEST_F(LooksTest, ColourMixAtItsEnds) {
  EXPECT_EQ(COLORPORCIENTO(kWhite, kProductColourBase, 100), kProductColourBase);
  EXPECT_EQ(COLORPORCIENTO(kWhite, kProductColourBase, 0), kWhite);
  EXPECT_EQ(appearance().accentColour(), COLORPORCIENTO(kWhite, kProductColourBase, 14));
}

// ---- Object inspector ----

TEST_F(LooksTest, InspectorOpensOnlyWithCtrlAndListsTheWindowsData) {
  registerControlsFunctions();  // installs the inspector the middle click opens
  auto dlg = TDialog::New(0, 0, 100, 200, "Ficha", {}, nullptr, true);
  const base::Value target{base::ObjectPtr(dlg)};
  const std::vector<std::string> lines = inspectorLines(target);
  ASSERT_FALSE(lines.empty());
  // A line holds the padded data name, a tab, the type letter and the value.
  EXPECT_EQ(lines[0], "cCaption         \tC Ficha");
  int opened = 0;
  std::vector<std::string> listed;
  // Takes the place of the user when the inspector opens modally: it notes the title and the list,
  // then ends the window so that the call which opened it can return.
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    ++opened;
    EXPECT_EQ(run.title(), "TDIALOG");
    // Looks for the list box by kind, so the test does not depend on the control's id.
    for (int id : run.controlIds())
      if (run.control(id)->kind() == gui::ControlKind::ListBox) listed = run.control(id)->items();
    run.window().end(gui::IDCANCEL);
  });
  // Two things must agree before the inspector opens by mouse: the Ctrl flag in the message and
  // the key reader's answer at that moment. The cases try each one alone, then both. A direct
  // OINSPECT also obeys the reader.
  setCtrlKeyReader([] { return false; });
  OINSPECT(target);
  dlg->dialogWindow()->send(gui::WM_MBUTTONDOWN, gui::MK_CONTROL, 0);  // Ctrl no longer held
  EXPECT_EQ(opened, 0);
  setCtrlKeyReader([] { return true; });
  dlg->dialogWindow()->send(gui::WM_MBUTTONDOWN, 0, 0);  // a middle click without Ctrl
  EXPECT_EQ(opened, 0);
  dlg->dialogWindow()->send(gui::WM_MBUTTONDOWN, gui::MK_CONTROL, 0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(listed, lines);
}

TEST_F(LooksTest, InspectorOfAnArrayListsItsElements) {
  const base::Value a = base::Value::makeArray({base::Value("uno"), base::Value(2), base::Value(true)});
  EXPECT_EQ(inspectorLines(a), (std::vector<std::string>{"uno", "2", ".T."}));
  // Positions count from 1, so 2 is the second element, and 4, just past the end of three, gives
  // nil instead of failing.
  EXPECT_EQ(inspectorItem(a, 2).number(), 2);
  EXPECT_TRUE(inspectorItem(a, 4).isNil());
}

}  // namespace
