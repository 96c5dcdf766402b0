// The font chooser answered through the modal seam, and the font files installed for the user.
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/kit/font_chooser.h"
#include "controls/kit/font_files.h"
#include "controls_test_support.h"
#include "fixtures/tables.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "os/file.h"

namespace {

using namespace controls;
using base::Value;

// These tests call the font chooser and answer its dialog from a handler that runs while the call
// is still waiting. The handler is installed first, checks what the dialog shows, types or
// selects, and presses button 1 to confirm or 2 to cancel; the test then inspects the returned
// array and the colour passed in. The chooser is reached directly and by name, with a long and a
// short array form. A second fixture points the user's data folder at a temporary one and takes a
// font file through installing, adding and removing.
class FontChooserTest : public ::testing::Test {
 protected:
  void SetUp() override { controls::test_support::resetKit(); }
  void TearDown() override { controls::test_support::resetKit(); }
};

// Fourteen elements: the height comes first, the weight is at index 4, underline is at 6 and the
// face name is last. The answer adds a fifteenth that tells whether the choice was confirmed.
Value initialFont() {
  return Value::makeArray({Value(-12), Value(0), Value(0), Value(0), Value(0), Value(false), Value(false), Value(false),
                           Value(0), Value(0), Value(0), Value(0), Value(0), Value("Arial")});
}

// The reference points into the value, so callers keep the answer in a named local for as long as
// they read its elements.
const base::Array& elements(const Value& v) { return *v.array(); }

TEST_F(FontChooserTest, AConfirmedChoiceAnswersTheFontArray) {
  std::string title;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    title = run.title();
    EXPECT_EQ(run.controlText(kFontFace), "Arial");
    // The dialog shows the size without its sign: a height of -12 appears as 12, and the 20 typed
    // below comes back as -20.
    EXPECT_EQ(run.controlText(kFontSize), "12");
    EXPECT_TRUE(run.typeText(kFontSize, "20"));
    EXPECT_TRUE(run.check(kFontBold, true));
    EXPECT_TRUE(run.check(kFontUnderline, true));
    EXPECT_TRUE(run.pressButton(1));
  });
  gui::Color colour = 255;
  const Value chosen = CHOOSEFONT(initialFont(), &colour);
  EXPECT_EQ(title, "Fuente");
  const base::Array& a = elements(chosen);
  // Asserted, not merely expected, because the lines below index up to 14.
  ASSERT_EQ(a.size(), 15u);
  EXPECT_EQ(a[0].number(), -20);
  // Ticking bold turns the weight of 0 into 700.
  EXPECT_EQ(a[4].number(), 700);
  EXPECT_FALSE(a[5].logical());
  EXPECT_TRUE(a[6].logical());
  EXPECT_FALSE(a[7].logical());
  EXPECT_EQ(a[13].text(), "Arial");
  EXPECT_TRUE(a[14].logical());
  // Without effects the colour passed in must come back as it was.
  EXPECT_EQ(colour, 255u);
}

TEST_F(FontChooserTest, WithEffectsTheColourIsChosenToo) {
  std::vector<std::string> offered;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    // The list is copied out here, because the control is reached through the run and the checks
    // come after the dialog has been answered.
    offered = run.control(kFontColour)->items();
    // The incoming colour is looked up in the list and shown by its name.
    EXPECT_EQ(run.controlText(kFontColour), "Azul marino");
    EXPECT_TRUE(run.select(kFontColour, 10));  // "Rojo"
    EXPECT_TRUE(run.pressButton(1));
  });
  gui::Color colour = gui::rgb(0, 0, 128);
  const Value chosen = CHOOSEFONTH(initialFont(), &colour, true);
  EXPECT_TRUE(elements(chosen)[14].logical());
  // The confirmed colour is written back through the pointer.
  EXPECT_EQ(colour, gui::rgb(255, 0, 0));
  ASSERT_EQ(offered.size(), 16u);
  EXPECT_EQ(offered.front(), "Negro");
  EXPECT_EQ(offered.back(), "Blanco");
}

TEST_F(FontChooserTest, AColourOutsideTheListIsKeptAndCancellingChangesNoColour) {
  // This colour matches none of the listed ones, so a chooser that fell back to the nearest entry
  // would change it.
  gui::Color colour = gui::rgb(12, 34, 56);
  {
    // Each handler lives in its own block, so it's gone before the next one is installed.
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      EXPECT_EQ(run.controlText(kFontColour), "Personalizado");
      // Confirming with the list untouched must hand back the exact colour.
      EXPECT_TRUE(run.pressButton(1));
    });
    (void)CHOOSEFONTH(initialFont(), &colour, true);
  }
  EXPECT_EQ(colour, gui::rgb(12, 34, 56));
  {
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      // Something is selected before cancelling; otherwise a chooser that wrote the colour at once
      // would pass unnoticed.
      EXPECT_TRUE(run.select(kFontColour, 1));
      EXPECT_TRUE(run.pressButton(2));
    });
    (void)CHOOSEFONTH(initialFont(), &colour, true);
  }
  EXPECT_EQ(colour, gui::rgb(12, 34, 56));
  {
    // Without effects there is no colour to choose.
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      EXPECT_EQ(run.control(kFontColour), nullptr);
      EXPECT_TRUE(run.pressButton(1));
    });
    (void)CHOOSEFONT(initialFont(), &colour);
  }
  EXPECT_EQ(colour, gui::rgb(12, 34, 56));
}

TEST_F(FontChooserTest, CancellingAnswersZerosOrTheInitialFont) {
  // One handler answers both calls below. It types a size before cancelling, so a 30 that leaked
  // into either answer would show.
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_TRUE(run.typeText(kFontSize, "30"));
    EXPECT_TRUE(run.pressButton(2));
  });
  // With no initial font, cancelling still answers a full array, of zeros, false values and an
  // empty face, so a caller can index it without checking.
  const Value noneFont = CHOOSEFONT(Value());
  const base::Array& none = elements(noneFont);
  ASSERT_EQ(none.size(), 15u);
  for (size_t i : {0u, 1u, 4u, 8u, 12u}) EXPECT_EQ(none[i].number(), 0) << i;
  EXPECT_FALSE(none[5].logical());
  EXPECT_EQ(none[13].text(), "");
  EXPECT_FALSE(none[14].logical());

  const Value keptFont = CHOOSEFONT(initialFont());
  const base::Array& kept = elements(keptFont);
  EXPECT_EQ(kept[0].number(), -12);
  EXPECT_EQ(kept[4].number(), 400);  // a weight of 0 counts as normal
  EXPECT_EQ(kept[13].text(), "Arial");
  // The last element alone tells a cancelled choice from a confirmed one, since the rest is a
  // usable font either way.
  EXPECT_FALSE(kept[14].logical());
}

// ---- By name: the kit's array and the short form of the report and chart choices ----

Value shortFont() { return Value::makeArray({Value("Arial"), Value(14), Value(5), Value(true), Value(false)}); }

TEST_F(FontChooserTest, ByNameBothFormsAreAnsweredInTheFormTheyCameIn) {
  // answerSize is the length of the form passed in plus one for the confirmed flag where that was
  // absent: 14 becomes 15 and 5 becomes 6.
  struct Case {
    const char* name;
    Value font;
    bool confirm;
    size_t answerSize;
  };
  const Case cases[] = {
      {"kit form confirmed", initialFont(), true, 15},
      {"kit form cancelled", initialFont(), false, 15},
      {"short form confirmed", shortFont(), true, 6},
      {"short form cancelled", shortFont(), false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      EXPECT_EQ(run.controlText(kFontFace), "Arial");
      EXPECT_TRUE(run.typeText(kFontSize, "20"));
      EXPECT_TRUE(run.pressButton(c.confirm ? 1 : 2));
    });
    // The second argument is the slot for the colour.
    Value args[] = {c.font, Value(0.0)};
    const Value answer = chooseFontByName(base::Args(args, 2));
    const base::Array& a = elements(answer);
    ASSERT_EQ(a.size(), c.answerSize);
    if (c.answerSize == 15) {
      // The long form keeps its negative height, so 20 comes back as -20; cancelling leaves the
      // original -12.
      EXPECT_EQ(a[0].number(), c.confirm ? -20 : -12);
      EXPECT_EQ(a[13].text(), "Arial");
      EXPECT_EQ(a[14].logical(), c.confirm);
    } else {
      EXPECT_EQ(a[0].text(), "Arial");
      EXPECT_EQ(a[1].number(), c.confirm ? 20 : 14);  // a positive height stays positive
      // The third element has no part in the dialog here and must pass through untouched.
      EXPECT_EQ(a[2].number(), 5);
      EXPECT_TRUE(a[3].logical());  // bold kept
      EXPECT_FALSE(a[4].logical());
      EXPECT_EQ(a[5].logical(), c.confirm);
    }
  }
}

TEST_F(FontChooserTest, ByNameTheShortFormChoosesTheColourAndHandsItBack) {
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    ASSERT_NE(run.control(kFontColour), nullptr);
    EXPECT_TRUE(run.select(kFontColour, 10));  // "Rojo"
    EXPECT_TRUE(run.pressButton(1));
  });
  Value args[] = {shortFont(), Value(0.0)};
  (void)chooseFontByName(base::Args(args, 2));
  // The colour isn't part of the answer: it's written into the caller's second argument, which is
  // why args is a named array.
  EXPECT_EQ(static_cast<gui::Color>(args[1].number()), gui::rgb(255, 0, 0));
}

TEST_F(FontChooserTest, ByNameTheKitFormOffersTheColourOnlyWithFiveArguments) {
  // Two arguments and five, with the same font both times, so only the count can make the
  // difference.
  for (size_t count : {2u, 5u}) {
    SCOPED_TRACE(count);
    bool offered = false;
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      offered = run.control(kFontColour) != nullptr;
      EXPECT_TRUE(run.pressButton(1));
    });
    // The array holds five values in both rounds; count decides how many of them the call is told
    // about.
    Value args[] = {initialFont(), Value(0.0), Value(), Value(), Value()};
    (void)chooseFontByName(base::Args(args, count));
    EXPECT_EQ(offered, count == 5);
  }
}

TEST_F(FontChooserTest, ByNameWithoutAFontCancellingAnswersZeros) {
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) { EXPECT_TRUE(run.pressButton(2)); });
  // No arguments at all count as the long form, hence 15 elements and not 6.
  const Value answer = chooseFontByName({});
  ASSERT_EQ(elements(answer).size(), 15u);
  EXPECT_EQ(elements(answer)[13].text(), "");
  EXPECT_FALSE(elements(answer)[14].logical());
}

// ---- Font files ----

class FontFilesTest : public ::testing::Test {
 protected:
  // Redirects the user's data folder, so installing and removing never touches the real fonts of
  // whoever runs the tests.
  void SetUp() override {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps an
    // unset variable apart from an empty one, so TearDown can restore either state.
    savedXdg_ = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  }
  void TearDown() override {
    if (savedXdg_) setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  // Stands for the user's data folder; the one below is where the font file to install comes from.
  fixtures::TempFolder data;
  fixtures::TempFolder program;

 private:
  std::optional<std::string> savedXdg_;
};

TEST_F(FontFilesTest, AFontIsInstalledForTheUserAndRemovedAgain) {
  const std::string font = program.file("Barcode.ttf");
  // Any bytes will do: installing is expected to copy the file without checking that it is a font.
  fixtures::writeBytes(font, "not really a font, but bytes to copy");
  EXPECT_EQ(userFontFolder(), data.path() + "/fonts");
  EXPECT_FALSE(isFontInstalled("Barcode.ttf"));
  EXPECT_TRUE(installFont(font));
  EXPECT_TRUE(isFontInstalled("Barcode.ttf"));
  EXPECT_EQ(fixtures::readBytes(data.path() + "/fonts/Barcode.ttf"), "not really a font, but bytes to copy");
  // From here on the bare file name is enough, because the file is looked for in the user's
  // folder. Once it has been removed, the same call answers false.
  EXPECT_TRUE(addFont("Barcode.ttf"));
  EXPECT_TRUE(removeFont("Barcode.ttf"));
  EXPECT_FALSE(isFontInstalled("Barcode.ttf"));
  EXPECT_FALSE(addFont("Barcode.ttf"));
  // A missing file installs nothing and says so.
  EXPECT_FALSE(installFont(program.file("Falta.ttf")));
  EXPECT_FALSE(isFontInstalled("Falta.ttf"));
}

}  // namespace
