// The edit buffer of a one-line get: a value shown through its picture and edited key by key, as
// the kit's gets edited (the Clipper way), apart from any window so it can be tested by a table.
//
// The buffer is Transform(value, picture) (base/transform.h). Positions whose template character is
// a mask character take typed characters; the others (separators, the decimal point, literal text)
// are skipped by the caret. Mask characters: texts 9 (digit), # (digit, blank or sign), A (letter),
// N (letter or digit), X (anything), ! (anything, in upper case), L (T/F/Y/N), Y (Y/N); numbers
// 9 # $ * (digits and the sign); dates the digits of the date format; logicals one T/F (or Y/N) place.
// Functions: @! upper case, @E European numbers, @K and every number clear the field when the first
// key typed at the first position is accepted, @R template literals are not part of the value.
// Defaults without a template: a text is all X as long as the value, a number takes the template of
// its Str() (9s and the decimal point), a date that of the date format.
//
// Typing overwrites (insert mode shifts the rest of a text to the right); '.' or ',' in a number goes
// to the decimals after right-aligning what was typed; Backspace and Del take a character out of a
// text and blank it in a number or a date. value() reads the buffer back: a text keeps its length
// (padded when the template is shorter), a number reads its digits around the decimal point with
// blanks as nothing and a '-' anywhere as the sign, a date reads through CToD, a logical its letter.
// An unchanged buffer gives back the value as it came.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace controls {

enum class TypeResult {
  Rejected,  // the template does not take that character there (or the caret is past the end)
  Accepted,
  Filled,    // accepted at the last editable position: the caret is past the end
};

// The number a person means by a typed or pasted text: "1.234,56" and "1,234.56" are both 1234.56.
// The text loses its dots and has its commas turned into decimal points when its first ',' comes
// after its first '.' (or it has a comma and no dot); otherwise it loses its commas. Then Val().
double numberFromTypedText(std::string_view text);

class GetEditor {
 public:
  GetEditor() = default;
  GetEditor(const base::Value& value, std::string_view picture);

  // Starts editing a value again: the buffer, the caret at the first editable place, the clear flag.
  void setValue(const base::Value& value);

  const std::string& buffer() const { return buffer_; }
  int pos() const { return pos_; }
  void setPos(int pos);
  // 'C', 'N', 'D', 'L', or 'U' for a value a get cannot edit.
  char type() const { return type_; }
  bool changed() const { return buffer_ != original_; }
  bool insertMode() const { return insert_; }
  void setInsertMode(bool on) { insert_ = on; }

  void home();
  void end();
  void left();
  void right();
  TypeResult typeChar(char c);
  void backspace();
  void deleteChar();
  void deleteAll();
  // Takes the characters at buffer positions [from, to) out of a text (each run of editable places
  // closes up) or blanks them in a number or a date; the caret goes to `from`.
  void deleteRange(int from, int to);
  void toDecimalPos();
  // True while the next key typed would clear the field first (a fresh number, @K).
  bool clearsOnKey() const { return clear_ && pos_ == firstEditable(); }

  base::Value value() const;
  // False while the buffer holds a date that does not exist.
  bool isValidText() const;

 private:
  bool isEditable(int pos) const;
  int firstEditable() const;
  int lastEditable() const;
  int nextEditable(int pos) const;  // after pos; -1 when none
  int prevEditable(int pos) const;  // before pos; -1 when none
  bool accept(int pos, char c, char& out) const;
  void blankForClear();
  void shiftLeftAt(int pos);
  void shiftRightAt(int pos);

  base::Value value_;
  std::string picture_;
  std::string mask_;       // template, one character per buffer position
  std::string numberPicture_;  // a number's picture with its template (derived when not given)
  std::string buffer_;
  std::string original_;
  char type_ = 'U';
  bool upper_ = false;
  bool clearOnKey_ = false;
  bool raw_ = false;
  int decimalPos_ = -1;
  int pos_ = 0;
  bool clear_ = false;
  bool insert_ = false;
};

}  // namespace controls
