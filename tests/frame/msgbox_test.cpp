// The framework's message boxes through the modal seam: texts, titles, buttons, icons, sounds,
// results, the countdown, and the layout arithmetic through real font metrics.
#include <gtest/gtest.h>

#include <functional>

#include "base/registry.h"
#include "base/settings.h"
#include "frame/msgbox.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/sound.h"
#include "gui/system_icons.h"
#include "gui/system_metrics.h"

namespace {

using base::Value;

// What the handler saw of one box.
struct Seen {
  // The value boxes are not expected to have, so a check for MessageBox passes only if the handler
  // really copied the kind.
  gui::ModalKind kind = gui::ModalKind::Dialog;
  std::string title, text;
  std::vector<std::string> buttons;
  int icon = 0;
  int timeout = 0;
};

// Records what each opened box looked like and which sounds it asked for. gtest builds a new
// fixture for each test, so both lists start empty.
class MsgBoxTest : public ::testing::Test {
 protected:
  // The sound hook captures this fixture, so it may be called only while the test object lives.
  void SetUp() override {
    gui::resetForTests();
    base::resetRegistry();
    base::resetSettings();
    gui::setSoundHook([this](unsigned s) { sounds.push_back(s); });
  }
  void TearDown() override {
    gui::resetForTests();
    base::resetRegistry();
  }
  // Answers every box with `answer` and keeps what it saw.
  gui::ScopedModalHandler answerWith(std::function<void(gui::ModalRun&)> answer) {
    // The lambda copies `answer` but keeps a pointer to the fixture. Callers hold the returned
    // handler in a local of the test body, so it is gone before the fixture is.
    return gui::ScopedModalHandler([this, answer](gui::ModalRun& run) {
      // The snapshot is taken before `answer` runs, so it shows the box as it opened. The values
      // are matched to Seen by position: title and text are both strings, and swapping them would
      // still compile.
      seen.push_back(Seen{run.kind(), run.title(), run.text(), run.buttons(), run.icon(), run.timeoutSeconds()});
      answer(run);
    });
  }
  std::vector<Seen> seen;
  std::vector<unsigned> sounds;
};

// Buttons count from 1, in the order of their captions: 1 on {"&Sí", "&No"} is "&Sí".
auto pressButton(int n) {
  return [n](gui::ModalRun& run) { run.pressButton(n); };
}
// Dismisses the box without choosing a button. The table expects 0 or false for it, according to
// the box.
auto closeBox() {
  return [](gui::ModalRun& run) { run.close(); };
}

// ---- The six boxes, by a table ----

struct BoxCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* id;
  // Deferred because the table is built before any fixture exists; the box must open only once the
  // test has its handler in place.
  std::function<Value()> call;  // the box and its arguments
  std::function<void(gui::ModalRun&)> answer;
  const char* title;
  std::vector<std::string> buttons;
  int icon;
  // Listed apart from the icon because the two do not pair by name: the IDI_HAND rows expect
  // MB_ICONEXCLAMATION, and the IDI_EXCLAMATION rows expect MB_ICONASTERISK.
  unsigned sound;
  // Its kind matters as much as its value: nil for MsgInfo, a number for the stop and alert boxes,
  // a logical for the two-way questions.
  Value result;
};

// MsgBoxTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BoxTable : public MsgBoxTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxTable, TitleButtonsIconSoundAndResult) {
  const BoxCase& c = GetParam();
  auto handler = answerWith(c.answer);
  Value result = c.call();
  // Fatal, because the checks below index seen[0].
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, gui::ModalKind::MessageBox);
  EXPECT_EQ(seen[0].title, c.title);
  EXPECT_EQ(seen[0].text, "Texto");
  EXPECT_EQ(seen[0].buttons, c.buttons);
  EXPECT_EQ(seen[0].icon, c.icon);
  // Comparing the whole list also proves that the box sounded exactly once.
  EXPECT_EQ(sounds, std::vector<unsigned>{c.sound});
  // Fatal, so that the value is read through the accessor of the right kind. For nil the kind is
  // the whole check, and neither branch below runs.
  ASSERT_EQ(result.kind(), c.result.kind());
  if (result.isNumber()) {
    EXPECT_EQ(result.number(), c.result.number());
  } else if (result.isLogical()) {
    EXPECT_EQ(result.logical(), c.result.logical());
  }
}

const std::vector<std::string> kAceptar{"Aceptar"};
const std::vector<std::string> kSiNo{"&Sí", "&No"};
// The reverse of kSiNo: here button 1 is "&No", so the same press means the opposite answer.
const std::vector<std::string> kNoSi{"&No", "&Sí"};
const std::vector<std::string> kReintentar{"&Reintentar", "Cancelar"};

// The rows also fix the default titles: "Información" for the MsgInfo, MsgStop, MsgAlert and
// MsgYesNo boxes, "Atención" for MSGRETRYCANCEL, MSGNOYES and ALERT_. MSGNOYES answers true for
// "&No", so a caller must not read its result as a yes.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxTable,
    ::testing::Values(
        BoxCase{"info", [] { return frame::MsgInfo("Texto"); }, pressButton(1), "Información", kAceptar,
                gui::IDI_ASTERISK, gui::MB_OK, Value()},
        BoxCase{"info_own_title", [] { return frame::MsgInfo("Texto", "Atención"); }, pressButton(1), "Atención",
                kAceptar, gui::IDI_ASTERISK, gui::MB_OK, Value()},
        BoxCase{"stop_pressed", [] { return Value(frame::MsgStop("Texto", "Acceso denegado")); }, pressButton(1),
                "Acceso denegado", kAceptar, gui::IDI_HAND, gui::MB_ICONEXCLAMATION, Value(1)},
        BoxCase{"stop_closed", [] { return Value(frame::MsgStop("Texto")); }, closeBox(), "Información", kAceptar,
                gui::IDI_HAND, gui::MB_ICONEXCLAMATION, Value(0)},
        BoxCase{"alert_pressed", [] { return Value(frame::MsgAlert("Texto")); }, pressButton(1), "Información",
                kAceptar, gui::IDI_EXCLAMATION, gui::MB_ICONASTERISK, Value(1)},
        BoxCase{"alert_closed", [] { return Value(frame::MsgAlert("Texto")); }, closeBox(), "Información", kAceptar,
                gui::IDI_EXCLAMATION, gui::MB_ICONASTERISK, Value(0)},
        BoxCase{"yesno_yes", [] { return Value(frame::MsgYesNo("Texto")); }, pressButton(1), "Información", kSiNo,
                gui::IDI_QUESTION, gui::MB_ICONQUESTION, Value(true)},
        BoxCase{"yesno_no", [] { return Value(frame::MsgYesNo("Texto")); }, pressButton(2), "Información", kSiNo,
                gui::IDI_QUESTION, gui::MB_ICONQUESTION, Value(false)},
        BoxCase{"yesno_closed", [] { return Value(frame::MsgYesNo("Texto")); }, closeBox(), "Información", kSiNo,
                gui::IDI_QUESTION, gui::MB_ICONQUESTION, Value(false)},
        BoxCase{"retry_retry", [] { return Value(frame::MSGRETRYCANCEL("Texto")); }, pressButton(1), "Atención",
                kReintentar, gui::IDI_QUESTION, gui::MB_ICONQUESTION, Value(true)},
        BoxCase{"retry_cancel", [] { return Value(frame::MSGRETRYCANCEL("Texto")); }, pressButton(2), "Atención",
                kReintentar, gui::IDI_QUESTION, gui::MB_ICONQUESTION, Value(false)},
        BoxCase{"noyes_no_is_true", [] { return Value(frame::MSGNOYES("Texto")); }, pressButton(1), "Atención", kNoSi,
                gui::IDI_QUESTION, gui::MB_ICONQUESTION, Value(true)},
        BoxCase{"noyes_yes_is_false", [] { return Value(frame::MSGNOYES("Texto")); }, pressButton(2), "Atención",
                kNoSi, gui::IDI_QUESTION, gui::MB_ICONQUESTION, Value(false)},
        BoxCase{"alert_three_buttons", [] {
                  // The answer is the one-based position of the pressed caption: "Tres" gives 3.
                  // With captions and no icon number, the question icon is expected.
                  return Value(frame::ALERT_("Texto", Value::makeArray({Value("Uno"), Value("Dos"), Value("Tres")})));
                }, pressButton(3), "Atención", {"Uno", "Dos", "Tres"}, gui::IDI_QUESTION, gui::MB_ICONQUESTION, Value(3)},
        BoxCase{"alert_icon_out_of_range", [] {
                  // Icon number 9 selects no icon of its own and falls back to the stop icon with
                  // its sound; the buttons still answer normally.
                  return Value(frame::ALERT_("Texto", Value::makeArray({Value("A"), Value("B")}), "T", 9));
                }, pressButton(2), "T", {"A", "B"}, gui::IDI_HAND, gui::MB_ICONEXCLAMATION, Value(2)},
        BoxCase{"alert_information_icon", [] {
                  // Icon number 4 gives the same icon and sound as MsgInfo. A single caption
                  // passed in an array answers 1 when pressed, unlike the call without arguments,
                  // which answers 0.
                  return Value(frame::ALERT_("Texto", Value::makeArray({Value("A")}), "T", 4));
                }, pressButton(1), "T", {"A"}, gui::IDI_ASTERISK, gui::MB_OK, Value(1)}),
    [](const auto& info) { return std::string(info.param.id); });

// ---- _ALERT's defaults and the countdown ----

TEST_F(MsgBoxTest, AlertWithoutArgumentsShowsABlankAceptarAndAnswersZero) {
  auto handler = answerWith(pressButton(1));
  EXPECT_EQ(frame::ALERT_(), 0);  // called without buttons: always 0, even when pressed
  ASSERT_EQ(seen.size(), 1u);
  // A single space, not an empty string; a nil passed to MsgStop does show as empty.
  EXPECT_EQ(seen[0].text, " ");
  EXPECT_EQ(seen[0].title, "Atención");
  // The default caption carries an ampersand, which the "Aceptar" of the MsgInfo family does not.
  EXPECT_EQ(seen[0].buttons, std::vector<std::string>{"&Aceptar"});
  EXPECT_EQ(seen[0].icon, gui::IDI_HAND);
}

TEST_F(MsgBoxTest, ANumberOfButtonsIsACountdownThatAnswersZero) {
  // The handler ends the countdown itself, so the test spends no real seconds waiting.
  auto handler = answerWith([](gui::ModalRun& run) { run.timeOut(); });
  // A number in place of the caption array is taken as seconds: 3 sets the timeout to 3 and leaves
  // the one default button.
  EXPECT_EQ(frame::ALERT_("Espere", 3), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].timeout, 3);
  EXPECT_EQ(seen[0].buttons, std::vector<std::string>{"&Aceptar"});
}

TEST_F(MsgBoxTest, PressingBeforeTheCountdownEndsAnswersOne) {
  auto handler = answerWith([](gui::ModalRun& run) {
    run.pressButton(1);
    run.timeOut();  // too late: the box is closed
  });
  // The first answer stands: the press gives 1, and the later timeout does not turn it into 0.
  EXPECT_EQ(frame::ALERT_("Espere", 3), 1);
}

// ---- Texts ----

struct TextCase {
  const char* id;
  Value value;
  const char* shown;
};

class TextTable : public MsgBoxTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextTable, AnyValueBecomesTextWithItsLineBreaks) {
  // Set here and not earlier, since SetUp resets the settings. The date row depends on it: 1 July
  // 2012 shows as "01-07-12".
  base::settings().dateFormat = "dd-mm-yy";
  auto handler = answerWith(pressButton(1));
  frame::MsgStop(GetParam().value);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, GetParam().shown);
}

// In "\n\r\n\r" the middle two characters also look like a CR LF, so pairs have to be taken from
// the left: two breaks come out, with an empty line between them. A text that already has CR LF
// must pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextTable,
    ::testing::Values(TextCase{"semicolon_breaks", Value("uno;dos"), "uno\r\ndos"},
                      TextCase{"lf_cr_breaks", Value("uno\n\rdos\n\r\n\rtres"), "uno\r\ndos\r\n\r\ntres"},
                      TextCase{"cr_lf_stays", Value("uno\r\ndos"), "uno\r\ndos"},
                      TextCase{"nil_is_empty", Value(), ""},
                      TextCase{"number", Value(42), "42"},
                      TextCase{"decimals", Value(2.5), "2.50"},
                      TextCase{"logical", Value(false), ".F."},
                      TextCase{"date", Value(base::makeDate(2012, 7, 1)), "01-07-12"}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_F(MsgBoxTest, TheBoxDrawsTheTextWrappedInItsRectangle) {
  gui::Font font = frame::msgBoxFont();
  // Capturing by reference is sound because the handler runs inside the MsgStop call below, while
  // `font` is still alive.
  auto handler = answerWith([&](gui::ModalRun& run) {
    gui::DialogWindow& w = run.window();
    QImage image = w.grab().toImage();
    // The layout is computed again from the box's own text and captions with the same font, so its
    // coordinates can be used to find pixels in the grabbed image.
    frame::MsgBoxLayout l = frame::FILLDLG(run.text(), run.buttons(), frame::msgBoxMeasure(font, false));
    EXPECT_EQ(w.width(), l.innerWidth);
    EXPECT_EQ(w.height(), l.innerHeight - 8);  // the window's frame is outside the client area
    // Counts pixels with little red inside the text rectangle. A loose minimum shows that text was
    // drawn there without depending on exact glyph shapes.
    int dark = 0;
    for (int y = l.textRect.top; y < l.textRect.bottom; ++y)
      for (int x = l.textRect.left; x < l.textRect.right; ++x) dark += gui::redOf(gui::fromQColor(image.pixelColor(x, y))) < 100;
    EXPECT_GT(dark, 50);
    // The stop icon's red disc at (18, h).
    QColor disc = image.pixelColor(l.icon.x + 16, l.icon.y + 6);
    // Red alone would not do: a white or light grey background is also above 200, but its green
    // would be high too.
    EXPECT_GT(disc.red(), 200);
    EXPECT_LT(disc.green(), 60);
    run.pressButton(1);
  });
  // Long enough to pass the 375-pixel cap, so the drawing is checked with wrapped text.
  frame::MsgStop("Una línea bastante larga que no cabe en trescientos setenta y cinco puntos de ancho y se parte");
}

// ---- Without a handler and without a screen ----

TEST_F(MsgBoxTest, OffscreenWithoutHandlerTheFirstButtonAnswersAndTheBoxIsLogged) {
  testing::internal::CaptureStderr();
  // With no handler the first button answers, here "&Sí", hence true.
  EXPECT_TRUE(frame::MsgYesNo("¿Desea continuar?", "Atención"));
  EXPECT_TRUE(frame::MSGNOYES("¿Borrar?"));  // its first button is "&No", which answers .T.
  // A countdown box answers as if its time had run out: 0, where a press would give 1.
  EXPECT_EQ(frame::ALERT_("Espere", 2), 0);
  std::string log = testing::internal::GetCapturedStderr();
  // The search stops before the accented letter, so it does not depend on how that letter is
  // written to the log.
  EXPECT_NE(log.find("[modal] Atenci"), std::string::npos);
  EXPECT_NE(log.find("Desea continuar"), std::string::npos);
}

// ---- Names in the registry ----

TEST_F(MsgBoxTest, TheBoxesAreCalledByName) {
  frame::registerFrameMsgBoxFunctions();
  // Button 2 serves both calls: it is "&No" for MsgYesNo, giving false, and "B" for _ALERT, giving
  // 2.
  auto handler = answerWith(pressButton(2));
  Value args[] = {Value("¿Seguro?"), Value("Atención")};
  EXPECT_FALSE(base::callFunction("MsgYesNo", args).logical());
  Value alertArgs[] = {Value("x"), Value::makeArray({Value("A"), Value("B")})};
  EXPECT_EQ(base::callFunction("_ALERT", alertArgs).number(), 2);
  // These names are checked only for being registered; what the boxes do is covered by the table
  // above.
  for (const char* name : {"MSGINFO", "MSGSTOP", "MSGALERT", "MSGRETRYCANCEL", "MSGNOYES"})
    EXPECT_TRUE(base::isFunction(name)) << name;
}

TEST_F(MsgBoxTest, TouchScreenModeAndFontSizeComeFromTheRegistry) {
  // With LISTACTIL not registered the answer is false, not a failure.
  EXPECT_FALSE(frame::msgBoxTouchScreen());
  base::registerFunction("LISTACTIL", base::Effects::None, [](base::Args) { return Value(true); });
  // The same question now gives another answer, so the registry is asked on each call and the mode
  // is not remembered.
  EXPECT_TRUE(frame::msgBoxTouchScreen());
  // A negative height follows the Windows LOGFONT convention: it asks for the character height
  // rather than the cell height.
  EXPECT_EQ(frame::msgBoxFont().logFont().height, -11);
  base::registerFunction("NFONTHSIZE", base::Effects::None, [](base::Args) { return Value(-13); });
  EXPECT_EQ(frame::msgBoxFont().logFont().height, -13);
  EXPECT_EQ(frame::msgBoxFont().logFont().face, "Ms Sans Serif");
}

// ---- FILLDLG through the metrics of the dialog font ----

struct LayoutCase {
  const char* id;
  const char* text;
  std::vector<std::string> buttons;
  // Makes each row 21 pixels taller, which moves everything measured in rows.
  bool touch;
};

// Needs no message-box fixture: FILLDLG only computes, and no box is opened.
class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// Works out the expected layout separately from the real font, so the test holds for whatever font
// the machine supplies.
TEST_P(LayoutTable, FollowsTheArithmeticOfTheBox) {
  const LayoutCase& c = GetParam();
  gui::Font font = frame::msgBoxFont();
  frame::MsgBoxLayout l = frame::FILLDLG(c.text, c.buttons, frame::msgBoxMeasure(font, c.touch));

  // With a font height of 13 a row is 16, or 37 in touch mode.
  const int h = font.height() + 3 + (c.touch ? 21 : 0);
  int widest = 0;
  std::string text = c.text;
  size_t start = 0;
  // The last piece is measured before the loop ends, so a text without breaks, even an empty one,
  // is measured once.
  while (true) {
    size_t end = text.find("\r\n", start);
    widest = std::max(widest, font.textWidth(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  // Ten pixels of slack, then the cap: a widest line of 100 gives 110, and 365 or more gives 375.
  const int w = std::min(widest + 10, 375);
  int widestCaption = 0;
  for (const std::string& b : c.buttons) widestCaption = std::max(widestCaption, font.textWidth(b));
  const int b = widestCaption + 40;
  const int n = static_cast<int>(c.buttons.size());
  // The wider of the text and the button row decides. With w = 375 the text needs 495; four
  // buttons of 100 need 50 + 440 + 30 = 520 and win.
  const int W = std::max(70 + w + 50, 50 + (b + 10) * n + 30);

  EXPECT_EQ(l.rowHeight, h);
  EXPECT_EQ(l.textWidth, w);
  EXPECT_EQ(l.buttonWidth, b);
  EXPECT_EQ(l.innerWidth, W);
  EXPECT_EQ(l.windowWidth, W + 8);
  // Three rows, the text, 4 pixels and a button of h + 8. With h = 16 and a text height of 28 that
  // is 48 + 28 + 4 + 24 = 104.
  EXPECT_EQ(l.innerHeight, 3 * h + l.textHeight + 4 + h + 8);
  EXPECT_EQ(l.windowHeight, l.innerHeight + gui::getSystemMetrics(gui::SM_CYCAPTION));
  // Rect is filled as top, left, bottom, right. The extra parentheses keep the macro from
  // splitting the braces at their commas.
  EXPECT_EQ(l.textRect, (gui::Rect{2 * h, 70, 2 * h + l.textHeight, 70 + w}));
  EXPECT_EQ(l.icon, (gui::Point{18, h}));
  ASSERT_EQ(static_cast<int>(l.buttons.size()), n);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const gui::Rect& r = l.buttons[static_cast<size_t>(i)];
    EXPECT_EQ(r.width(), b);
    EXPECT_EQ(r.height(), h + 8);
    // One row of height h stays free beneath the buttons.
    EXPECT_EQ(r.top, l.innerHeight - h - (h + 8));
    // Buttons are placed from the right edge with gaps of 10. For W = 300, b = 100 and two
    // buttons, the right edges are 180 and 290.
    EXPECT_EQ(r.right, W - 10 - (n - 1 - i) * (b + 10));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTable,
    ::testing::Values(LayoutCase{"short_text_one_button", "Hola", {"Aceptar"}, false},
                      LayoutCase{"two_lines", "Primera línea\r\nSegunda", {"&Sí", "&No"}, false},
                      LayoutCase{"buttons_wider_than_text", "x", {"&Reintentar", "Cancelar", "Otro", "Más"}, false},
                      LayoutCase{"long_line_capped", "Una línea muy larga que pasa con mucho de los trescientos setenta y cinco puntos", {"Aceptar"}, false},
                      LayoutCase{"touch_screen", "Hola", {"Aceptar"}, true},
                      LayoutCase{"empty_text", "", {"Aceptar"}, false}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(FillDlg, ALongLineWrapsAndTheBoxGrowsInHeightNotInWidth) {
  gui::Font font = frame::msgBoxFont();
  frame::MsgBoxMeasure m = frame::msgBoxMeasure(font, false);
  frame::MsgBoxLayout one = frame::FILLDLG("Corto", {"Aceptar"}, m);
  std::string longLine;
  for (int i = 0; i < 30; ++i) longLine += "palabra ";
  frame::MsgBoxLayout many = frame::FILLDLG(longLine, {"Aceptar"}, m);
  EXPECT_EQ(many.textWidth, 375);
  EXPECT_EQ(many.innerWidth, 70 + 375 + 50);
  // The text height is a whole number of font lines plus 15, so taking off 15 leaves the wrapped
  // lines: at least three here.
  EXPECT_GE(many.textHeight - 15, 3 * font.height());
  EXPECT_EQ((many.textHeight - 15) % font.height(), 0);
  EXPECT_GT(many.innerHeight, one.innerHeight);
}

TEST(FillDlg, TwoWordsJoinedBySemicolonShowOnTwoLines) {
  gui::Font font = frame::msgBoxFont();
  // The semicolon is turned into a line break before the layout, as FILLDLG is given text with its
  // breaks already in place.
  frame::MsgBoxLayout l = frame::FILLDLG(frame::msgLineBreaks("uno;dos"), {"Aceptar"}, frame::msgBoxMeasure(font, false));
  EXPECT_EQ(l.textHeight, 2 * font.height() + 15);
  EXPECT_EQ(l.textWidth, std::max(font.textWidth("uno"), font.textWidth("dos")) + 10);
}

}  // namespace
