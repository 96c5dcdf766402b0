// The get's edit buffer by a table: picture, starting value, keys typed, the buffer shown and the
// value read back.
#include <gtest/gtest.h>

#include "base/date.h"
#include "base/settings.h"
#include "controls/edits/get_editor.h"

namespace {

using base::Value;
using controls::GetEditor;

// Keys: a character types itself; {L} {R} {H} {E} move left, right, home, end; {B} backspace,
// {D} delete, {I} insert mode, {X} clears the field.
void press(GetEditor& e, std::string_view keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    // A brace starts a command only when its partner stands two places on. Any other brace, such
    // as the one in a trailing "{E", is typed into the field as a character.
    if (keys[i] == '{' && i + 2 < keys.size() && keys[i + 2] == '}') {
      switch (keys[i + 1]) {
        case 'L': e.left(); break;
        case 'R': e.right(); break;
        case 'H': e.home(); break;
        case 'E': e.end(); break;
        case 'B': e.backspace(); break;
        case 'D': e.deleteChar(); break;
        // Each {I} flips the mode, so a second one in the same string goes back to overwriting.
        case 'I': e.setInsertMode(!e.insertMode()); break;
        case 'X': e.deleteAll(); break;
      }
      // Together with the loop's own ++i this steps over the three characters of "{X}". Without it
      // the letter and the closing brace would be typed too.
      i += 2;
    } else {
      e.typeChar(keys[i]);
    }
  }
}

struct GetCase {
  // Becomes the test's name suffix through the generator at the end of the table, so it has to be
  // unique and made of letters, digits and underscores, as googletest requires.
  const char* id;
  Value start;
  const char* picture;
  const char* keys;
  // Compared whole, padding included: 123 typed into "999999" must show "123" and three blanks.
  const char* buffer;
  Value value;
};

// The editor reads date format and epoch from the shared settings, so both are fixed before each
// row and put back after it.
class GetTable : public ::testing::TestWithParam<GetCase> {
 protected:
  void SetUp() override {
    base::resetSettings();
    base::settings().dateFormat = "dd-mm-yy";
    // Two-digit years fall in 1920 to 2019: "25" reads as 1925 and "10" as 2010.
    base::settings().epoch = 1920;
  }
  void TearDown() override { base::resetSettings(); }
};

// Each row builds a fresh editor, types its keys, then checks the shown text and the value
// separately, since the two may differ: 1234567 under "999" shows "***" but still reads back as
// 1234567.
TEST_P(GetTable, BufferAndValue) {
  const GetCase& c = GetParam();
  GetEditor e(c.start, c.picture);
  press(e, c.keys);
  EXPECT_EQ(e.buffer(), c.buffer);
  Value v = e.value();
  // The switch reads both values through the accessor for v's kind, so a row whose kinds differ
  // has to stop here.
  ASSERT_EQ(v.kind(), c.value.kind());
  switch (v.kind()) {
    case base::ValueKind::Text: EXPECT_EQ(v.text(), c.value.text()); break;
    case base::ValueKind::Number: EXPECT_DOUBLE_EQ(v.number(), c.value.number()); break;
    case base::ValueKind::Date: EXPECT_EQ(v.date(), c.value.date()); break;
    case base::ValueKind::Logical: EXPECT_EQ(v.logical(), c.value.logical()); break;
    // Kinds without a case of their own are checked by kind alone.
    default: break;
  }
}

// With "@R 99-99" the dash belongs to the display: "1234" shows as 12-34, and typing 56 gives
// 56-34 on screen and "5634" as value. Without @R the dash is part of the value. In insert mode x
// pushes ABCD to the right and the D drops off, because the length is fixed. A template shorter
// than the text shows three places, yet the value is padded back to its six characters. In a
// European picture the typed point acts as the decimal comma, so 12.25 shows as 12,25.
INSTANTIATE_TEST_SUITE_P(
    Pictures, GetTable,
    ::testing::Values(
        GetCase{"text_overwrites", Value("ABCDE"), "", "xy", "xyCDE", Value("xyCDE")},
        GetCase{"text_upper_function", Value("abc  "), "@!", "de", "DEC  ", Value("DEC  ")},
        GetCase{"text_digits_template", Value("     "), "99999", "12a3", "123  ", Value("123  ")},
        GetCase{"text_letters_template", Value("   "), "AAA", "a1b", "ab ", Value("ab ")},
        GetCase{"text_upper_template", Value("    "), "!!XX", "abcd", "ABcd", Value("ABcd")},
        GetCase{"text_literal_skipped", Value("1234"), "@R 99-99", "56", "56-34", Value("5634")},
        GetCase{"text_literal_kept_without_R", Value("12-34"), "99-99", "5678", "56-78", Value("56-78")},
        GetCase{"text_full_refuses_more", Value("AB"), "", "xyz", "xy", Value("xy")},
        GetCase{"text_insert_mode", Value("ABCD"), "", "{I}x", "xABC", Value("xABC")},
        GetCase{"text_delete_pulls_left", Value("ABCD"), "", "{D}", "BCD ", Value("BCD ")},
        GetCase{"text_backspace", Value("ABCD"), "", "{R}{R}{B}", "ACD ", Value("ACD ")},
        GetCase{"text_clear_on_key", Value("ABC"), "@K", "x", "x  ", Value("x  ")},
        GetCase{"text_end_after_last_letter", Value("AB   "), "", "{E}c", "ABc  ", Value("ABc  ")},
        GetCase{"text_short_template_pads_value", Value("abcdef"), "@! XXX", "z", "ZBC", Value("ZBC   ")},
        GetCase{"number_clears_on_first_key", Value(0), "999999", "123", "123   ", Value(123)},
        GetCase{"number_default_template", Value(0), "", "42", "42        ", Value(42)},
        GetCase{"number_european_decimals", Value(0), "@E 999,999.99", "1234,5", "  1.234,50", Value(1234.5)},
        GetCase{"number_point_key_in_european", Value(0), "@E 999,999.99", "12.25", "     12,25", Value(12.25)},
        GetCase{"number_plain_decimals", Value(7.5), "999.99", "3.1", "  3.10", Value(3.1)},
        GetCase{"number_minus", Value(5), "999", "-7", "-7 ", Value(-7)},
        GetCase{"number_moving_keeps_the_rest", Value(123), "999", "{E}{D}", "12 ", Value(12)},
        GetCase{"number_untouched_keeps_value", Value(1234567), "999", "", "***", Value(1234567)},
        GetCase{"date_digits_skip_separators", Value(base::Date{}), "", "311210", "31-12-10", Value(base::makeDate(2010, 12, 31))},
        GetCase{"date_epoch_1920", Value(base::Date{}), "", "010525", "01-05-25", Value(base::makeDate(1925, 5, 1))},
        GetCase{"date_letters_refused", Value(base::Date{}), "", "0a1b0c2d10", "01-02-10", Value(base::makeDate(2010, 2, 1))},
        GetCase{"logical_tf", Value(false), "", "t", "T", Value(true)},
        GetCase{"logical_yes_no", Value(true), "Y", "n", "N", Value(false)},
        GetCase{"logical_refuses_other_letters", Value(false), "", "x", "F", Value(false)}),
    [](const auto& info) { return std::string(info.param.id); });

// A plain TEST has no fixture, so it sets the date format itself and resets the settings at the
// end. The checks between are non-fatal EXPECTs, so a failed one still reaches that reset.
TEST(GetEditor, ANonexistentDateIsNotValidText) {
  base::settings().dateFormat = "dd-mm-yy";
  GetEditor e(Value(base::Date{}), "");
  press(e, "310210");
  // Typing checks places, not the calendar: each digit fits its place, so 31 February gets into
  // the buffer and isValidText is what reports it.
  EXPECT_EQ(e.buffer(), "31-02-10");
  EXPECT_FALSE(e.isValidText());
  press(e, "{X}");
  EXPECT_TRUE(e.isValidText());  // an empty date is a date
  base::resetSettings();
}

// Filled still means the character was stored, but in the last place, so a caller can tell that
// the field is complete. The third key finds no place left and is rejected.
TEST(GetEditor, TypingTheLastPlaceReportsTheFieldFull) {
  GetEditor e(Value("AB"), "");
  EXPECT_EQ(e.typeChar('x'), controls::TypeResult::Accepted);
  EXPECT_EQ(e.typeChar('y'), controls::TypeResult::Filled);
  EXPECT_EQ(e.typeChar('z'), controls::TypeResult::Rejected);
}

TEST(GetEditor, TheCaretSkipsLiterals) {
  GetEditor e(Value("1234"), "@R 99-99");
  // Positions count from zero over the shown text 12-34. Asking for the literal at 2 moves on to
  // the 3 at position 3, and going left from there jumps the dash to position 1.
  e.setPos(2);  // the '-'
  EXPECT_EQ(e.pos(), 3);
  e.left();
  EXPECT_EQ(e.pos(), 1);
}

struct TypedNumber {
  const char* text;
  double number;
};

class TypedNumbers : public ::testing::TestWithParam<TypedNumber> {};

TEST_P(TypedNumbers, ReadAsAPersonWritesThem) {
  EXPECT_DOUBLE_EQ(controls::numberFromTypedText(GetParam().text), GetParam().number);
}

// When both separators occur, the later one is the decimal: "1.234,56" and "1,234.56" are the same
// number. A single comma or point is a decimal, blanks around the digits are ignored and an empty
// text is 0. Repeated points are not taken as thousands: "1.000.000" reads as 1.
INSTANTIATE_TEST_SUITE_P(Texts, TypedNumbers,
                         ::testing::Values(TypedNumber{"1.234,56", 1234.56}, TypedNumber{"1,234.56", 1234.56},
                                           TypedNumber{"12,5", 12.5}, TypedNumber{"1234.5", 1234.5},
                                           TypedNumber{"-3,5", -3.5}, TypedNumber{" 7 ", 7},
                                           TypedNumber{"", 0}, TypedNumber{"1.000.000", 1}));

}  // namespace
