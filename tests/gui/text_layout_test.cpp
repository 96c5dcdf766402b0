// DrawText's rules as a pure layout: breaks, word wrap, prefixes, ellipsis, placement, DT_CALCRECT.
#include <gtest/gtest.h>

#include "gui/text_layout.h"

namespace {

using gui::Rect;

// Every character 10 pixels wide, lines 10 pixels tall: widths are easy to read in the table.
gui::TextMeasure tenPixels() {
  return gui::TextMeasure{[](std::string_view s) { return static_cast<int>(s.size()) * 10; }, 10, 10};
}

struct LayoutCase {
  const char* id;
  const char* text;
  Rect rect;
  unsigned format;
  std::vector<std::string> lines;
  std::vector<int> xs;  // left of each line (empty: not checked)
  int height;
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, LinesPlacesAndHeight) {
  const LayoutCase& c = GetParam();
  gui::TextLayout layout = gui::layoutText(c.text, c.rect, c.format, tenPixels());
  std::vector<std::string> lines;
  std::vector<int> xs;
  for (const gui::TextLine& l : layout.lines) {
    lines.push_back(l.text);
    xs.push_back(l.x);
  }
  EXPECT_EQ(lines, c.lines);
  if (!c.xs.empty()) {
    EXPECT_EQ(xs, c.xs);
  }
  EXPECT_EQ(layout.height, c.height);
}

using namespace gui;

INSTANTIATE_TEST_SUITE_P(
    DrawText, LayoutTable,
    ::testing::Values(
        LayoutCase{"crlf_breaks", "uno\r\ndos", {0, 0, 100, 200}, DT_LEFT, {"uno", "dos"}, {0, 0}, 20},
        LayoutCase{"lone_lf_and_cr_break", "a\nb\rc", {0, 0, 100, 200}, DT_LEFT, {"a", "b", "c"}, {}, 30},
        LayoutCase{"singleline_drops_breaks", "a\r\nb", {0, 0, 100, 200}, DT_SINGLELINE, {"ab"}, {}, 10},
        LayoutCase{"wraps_between_words", "aa bb cc", {0, 0, 100, 40}, DT_WORDBREAK, {"aa", "bb", "cc"}, {}, 30},
        LayoutCase{"two_words_fit", "aa bb cc", {0, 0, 100, 55}, DT_WORDBREAK, {"aa bb", "cc"}, {}, 20},
        LayoutCase{"long_word_stays_whole", "abcdefghij x", {0, 0, 100, 50}, DT_WORDBREAK, {"abcdefghij", "x"}, {}, 20},
        LayoutCase{"blanks_at_break_dropped", "aa    bb", {0, 0, 100, 30}, DT_WORDBREAK, {"aa", "bb"}, {}, 20},
        LayoutCase{"no_wrap_without_flag", "aa bb cc", {0, 0, 100, 30}, DT_LEFT, {"aa bb cc"}, {}, 10},
        LayoutCase{"prefix_removed", "&Aceptar", {0, 0, 100, 200}, DT_LEFT, {"Aceptar"}, {}, 10},
        LayoutCase{"double_ampersand", "P && G", {0, 0, 100, 200}, DT_LEFT, {"P & G"}, {}, 10},
        LayoutCase{"noprefix_keeps_ampersand", "P & G", {0, 0, 100, 200}, DT_NOPREFIX, {"P & G"}, {}, 10},
        LayoutCase{"centre", "abc", {0, 0, 100, 100}, DT_CENTER, {"abc"}, {35}, 10},
        LayoutCase{"right", "abc", {0, 10, 100, 100}, DT_RIGHT, {"abc"}, {70}, 10},
        LayoutCase{"end_ellipsis", "abcdefghij", {0, 0, 10, 60}, DT_SINGLELINE | DT_END_ELLIPSIS, {"abc..."}, {}, 10},
        LayoutCase{"vcenter_height_is_offset", "a", {0, 0, 30, 100}, DT_SINGLELINE | DT_VCENTER, {"a"}, {}, 20},
        LayoutCase{"bottom", "a", {0, 0, 30, 100}, DT_SINGLELINE | DT_BOTTOM, {"a"}, {}, 30},
        LayoutCase{"vcenter_ignored_multiline", "a", {0, 0, 30, 100}, DT_VCENTER, {"a"}, {}, 10},
        LayoutCase{"empty_is_one_line", "", {0, 0, 30, 100}, DT_WORDBREAK, {""}, {}, 10},
        LayoutCase{"expand_tabs", "a\tb", {0, 0, 30, 200}, DT_EXPANDTABS, {"a       b"}, {}, 10}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(TextLayout, CalcRectTakesTheWidestLineAndTheHeightOfTheLines) {
  Rect r{5, 10, 5, 60};  // 50 wide
  gui::TextLayout layout = gui::layoutText("aaaa bb", r, DT_WORDBREAK | DT_CALCRECT, tenPixels());
  EXPECT_EQ(layout.bounds, (Rect{5, 10, 25, 50}));  // "aaaa" / "bb": 2 lines, widest 40
}

TEST(TextLayout, CalcRectWidensForAWordWiderThanTheRectangle) {
  gui::TextLayout layout = gui::layoutText("abcdefgh", Rect{0, 0, 0, 30}, DT_WORDBREAK | DT_CALCRECT, tenPixels());
  EXPECT_EQ(layout.bounds.right, 80);
}

TEST(TextLayout, PrefixMarksTheUnderlinedLetterOnItsLine) {
  gui::TextLayout layout = gui::layoutText("&Reintentar", Rect{0, 0, 10, 200}, DT_LEFT, tenPixels());
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].underline, 0);
  layout = gui::layoutText("P&ymes", Rect{0, 0, 10, 200}, DT_LEFT, tenPixels());
  EXPECT_EQ(layout.lines[0].underline, 1);
  layout = gui::layoutText("P&ymes", Rect{0, 0, 10, 200}, DT_HIDEPREFIX, tenPixels());
  EXPECT_EQ(layout.lines[0].underline, -1);
}

}  // namespace
