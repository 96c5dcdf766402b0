// The get's edit buffer: masks, caret moves, typing, and reading the value back.
#include "controls/edits/get_editor.h"

#include <algorithm>
#include <string_view>

#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"
#include "base/transform.h"

namespace controls {

namespace {

// The value's type decides which template characters are places to type in, so the same letter can
// be a place in a text and literal in a number. Type 'U' has none, which leaves such a field with
// no editable position at all.
bool isMaskChar(char t, char type) {
  switch (type) {
    case 'N': return t == '9' || t == '#' || t == '$' || t == '*';
    case 'D': return t == '9';
    case 'L': return t == 'L' || t == 'Y';
    case 'C': return std::string_view("9#ANXL!Y").find(t) != std::string_view::npos;
    default: return false;
  }
}

}  // namespace

// A lone comma counts as the decimal sign, so "1,234" gives 1.234, while "1,234.56" has its comma
// before the dot and gives 1234.56.
double numberFromTypedText(std::string_view text) {
  size_t comma = text.find(','), dot = text.find('.');
  std::string clean;
  const bool commaIsDecimal = comma != std::string_view::npos && (dot == std::string_view::npos || comma > dot);
  for (char c : text) {
    if (commaIsDecimal && c == '.') continue;
    if (!commaIsDecimal && c == ',') continue;
    clean.push_back(c == ',' ? '.' : c);
  }
  return base::val(base::allTrim(clean));
}

GetEditor::GetEditor(const base::Value& value, std::string_view picture) : picture_(picture) { setValue(value); }

void GetEditor::setValue(const base::Value& value) {
  value_ = value;
  std::string functions, mask;
  if (!picture_.empty() && picture_[0] == '@') {
    size_t space = picture_.find(' ');
    // In "@!R 99-99" the functions are "!R" and the template is "99-99". Without a space
    // everything after '@' is functions, and the template stays empty to be derived below.
    functions = base::upper(picture_.substr(1, space == std::string::npos ? std::string::npos : space - 1));
    if (space != std::string::npos) mask = picture_.substr(space + 1);
  } else {
    mask = picture_;
  }
  upper_ = functions.find('!') != std::string::npos;
  clearOnKey_ = functions.find('K') != std::string::npos;
  raw_ = functions.find('R') != std::string::npos;
  decimalPos_ = -1;

  switch (value.kind()) {
    case base::ValueKind::Text: {
      type_ = 'C';
      const std::string& text = value.text();
      if (mask.empty()) {
        mask_ = std::string(text.size(), upper_ ? '!' : 'X');
        buffer_ = upper_ ? base::upper(text) : text;
      } else {
        mask_ = mask;
        size_t slotCount = mask.size();
        // With @R the literals take no character from the value, so only the mask places count:
        // "99-99" needs 4 characters there, but 5 without @R.
        if (raw_) {
          slotCount = 0;
          for (char t : mask) slotCount += isMaskChar(t, 'C');
        }
        std::string padded = text.size() < slotCount ? base::padR(text, static_cast<std::ptrdiff_t>(slotCount)) : text;
        buffer_ = base::padR(base::transform(base::Value(padded), picture_), static_cast<std::ptrdiff_t>(mask.size()));
      }
      break;
    }
    case base::ValueKind::Number: {
      type_ = 'N';
      std::string pict = picture_;
      if (mask.empty()) {
        // Blanks and a sign in the Str() text become 9 as well, so " 12.50" gives "999.99" and
        // leaves room for a longer number.
        for (char c : base::str(value.number())) mask.push_back(c == '.' ? '.' : '9');
        pict = (functions.empty() ? "" : "@" + functions + " ") + mask;
      }
      mask_ = mask;
      numberPicture_ = pict;
      buffer_ = base::transform(value, pict);
      // Padding on the left keeps the decimals in line with the mask, since the two are read
      // position by position.
      if (buffer_.size() < mask_.size()) buffer_ = base::padL(buffer_, static_cast<std::ptrdiff_t>(mask_.size()));
      // The point is looked up in the mask and not in the buffer, so its position holds whatever
      // decimal sign the picture shows.
      size_t dot = mask_.find('.');
      decimalPos_ = dot == std::string::npos ? -1 : static_cast<int>(dot);
      clearOnKey_ = true;  // a number's field clears on the first key, as the kit's did
      break;
    }
    case base::ValueKind::Date: {
      type_ = 'D';
      // A sample date run through the date format in force shows where its digits fall; 31/12/2000
      // would give "99/99/9999".
      std::string sample = base::dToC(base::makeDate(2000, 12, 31));
      mask_.clear();
      for (char c : sample) mask_.push_back(base::isDigitChar(c) ? '9' : c);
      buffer_ = base::dToC(value.date());
      break;
    }
    case base::ValueKind::Logical: {
      type_ = 'L';
      bool yesNo = mask.find_first_of("Yy") != std::string::npos;
      mask_ = yesNo ? "Y" : "L";
      buffer_ = yesNo ? (value.logical() ? "Y" : "N") : (value.logical() ? "T" : "F");
      break;
    }
    default:
      type_ = 'U';
      mask_.clear();
      buffer_.clear();
      break;
  }
  // Taken after formatting, so changed() compares shown texts: typing a character and then putting
  // the old one back counts as unchanged.
  original_ = buffer_;
  clear_ = clearOnKey_;
  insert_ = false;
  pos_ = firstEditable();
}

// ---- Positions ----

bool GetEditor::isEditable(int pos) const {
  // Checks both lengths because a number's text is padded only when shorter than its mask.
  // Positions outside answer false, which lets the loops below probe one place past the end.
  return pos >= 0 && pos < static_cast<int>(mask_.size()) && pos < static_cast<int>(buffer_.size()) &&
         isMaskChar(mask_[static_cast<size_t>(pos)], type_);
}

// Answers 0 also when nothing is editable, so a caller that writes must still ask isEditable, as
// typeChar does.
int GetEditor::firstEditable() const {
  for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
    if (isEditable(i)) return i;
  return 0;
}

int GetEditor::lastEditable() const {
  for (int i = static_cast<int>(buffer_.size()) - 1; i >= 0; --i)
    if (isEditable(i)) return i;
  return 0;
}

int GetEditor::nextEditable(int pos) const {
  for (int i = pos + 1; i < static_cast<int>(buffer_.size()); ++i)
    if (isEditable(i)) return i;
  return -1;
}

int GetEditor::prevEditable(int pos) const {
  // The caret may stand past the end, so the search starts no further than the buffer's size.
  for (int i = std::min(pos, static_cast<int>(buffer_.size())) - 1; i >= 0; --i)
    if (isEditable(i)) return i;
  return -1;
}

void GetEditor::setPos(int pos) {
  clear_ = false;
  pos = std::clamp(pos, 0, static_cast<int>(buffer_.size()));
  // The position just after the last character is allowed. On a literal the caret moves forward:
  // with "99/99/9999", 2 becomes 3.
  if (pos == static_cast<int>(buffer_.size()) || isEditable(pos)) {
    pos_ = pos;
    return;
  }
  int next = nextEditable(pos);
  pos_ = next >= 0 ? next : static_cast<int>(buffer_.size());
}

void GetEditor::home() {
  clear_ = false;
  pos_ = firstEditable();
}

void GetEditor::end() {
  clear_ = false;
  // In a text the caret goes after the last character that is not blank: "AB" in a field of five
  // gives 2. A full text leaves it on the last place, a blank one on the first.
  if (type_ == 'C') {
    int lastUsed = -1;
    for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
      if (isEditable(i) && buffer_[static_cast<size_t>(i)] != ' ') lastUsed = i;
    int after = lastUsed < 0 ? firstEditable() : nextEditable(lastUsed);
    pos_ = after >= 0 ? after : lastEditable();
  } else {
    pos_ = lastEditable();
  }
}

void GetEditor::left() {
  clear_ = false;
  int p = prevEditable(pos_);
  if (p >= 0) pos_ = p;
}

void GetEditor::right() {
  clear_ = false;
  int n = nextEditable(pos_);
  if (n >= 0) pos_ = n;
}

// ---- Typing ----

bool GetEditor::accept(int pos, char c, char& out) const {
  // Reads the mask without a bounds check, so the caller must have found the position editable
  // first.
  const char t = mask_[static_cast<size_t>(pos)];
  const char u = base::upperChar(c);
  out = c;
  switch (type_) {
    // A sign is taken at any place of a number, because value() looks for it in the whole buffer;
    // a blank only where the template has '#'.
    case 'N': return base::isDigitChar(c) || c == '-' || c == '+' || (c == ' ' && t == '#');
    case 'D': return base::isDigitChar(c);
    case 'L':
      if (t == 'Y') {
        out = u;
        return u == 'Y' || u == 'N';
      }
      out = u;
      return u == 'T' || u == 'F' || u == 'Y' || u == 'N';
    case 'C': break;
    default: return false;
  }
  bool ok = false;
  switch (t) {
    case '9': ok = base::isDigitChar(c); break;
    case '#': ok = base::isDigitChar(c) || c == ' ' || c == '+' || c == '-'; break;
    case 'A': ok = base::isAlphaChar(c); break;
    case 'N': ok = base::isAlphaChar(c) || base::isDigitChar(c); break;
    // The cast keeps characters above 127 from comparing as negative and being refused as control
    // characters.
    case 'X': ok = static_cast<unsigned char>(c) >= ' '; break;
    case '!':
      ok = static_cast<unsigned char>(c) >= ' ';
      out = u;
      break;
    case 'L':
      out = u;
      ok = u == 'T' || u == 'F' || u == 'Y' || u == 'N';
      break;
    case 'Y':
      out = u;
      ok = u == 'Y' || u == 'N';
      break;
    default: break;
  }
  if (ok && upper_) out = base::upperChar(out);
  return ok;
}

void GetEditor::blankForClear() {
  for (int i = 0; i < static_cast<int>(buffer_.size()); ++i) {
    // A number loses its separators and signs too, everything but the decimal point, so "1,234.56"
    // leaves only the point. Other types keep their literals.
    bool keep = type_ != 'N' ? !isEditable(i) : i == decimalPos_;
    if (!keep) buffer_[static_cast<size_t>(i)] = ' ';
  }
}

void GetEditor::shiftLeftAt(int pos) {
  // The run of editable places from pos up to the next literal moves one to the left.
  int i = pos;
  while (isEditable(i)) {
    int n = i + 1;
    // The last place of the run has no editable neighbour and gets a blank: with "AA-AA", taking
    // the first character out of "AB-CD" gives "B -CD".
    buffer_[static_cast<size_t>(i)] = isEditable(n) ? buffer_[static_cast<size_t>(n)] : ' ';
    i = n;
  }
}

void GetEditor::shiftRightAt(int pos) {
  int last = pos;
  while (isEditable(last + 1)) ++last;
  // Goes from the right so that no character is overwritten before it is copied. The run's last
  // character drops out, and the one at pos stays doubled until typeChar writes over it: "ABCD" at
  // 1 becomes "ABBC".
  for (int i = last; i > pos; --i) buffer_[static_cast<size_t>(i)] = buffer_[static_cast<size_t>(i - 1)];
}

TypeResult GetEditor::typeChar(char c) {
  // The decimal sign is a caret move and not a character, so it is handled before the template is
  // asked.
  if (type_ == 'N' && (c == '.' || c == ',')) {
    if (decimalPos_ < 0) return TypeResult::Rejected;
    toDecimalPos();
    return TypeResult::Accepted;
  }
  if (pos_ >= static_cast<int>(buffer_.size()) || !isEditable(pos_)) return TypeResult::Rejected;
  char out = c;
  if (!accept(pos_, c, out)) return TypeResult::Rejected;
  // Clears only after accept() has agreed, so a refused key leaves the old content in place.
  if (clear_ && pos_ == firstEditable()) blankForClear();
  clear_ = false;
  if (insert_ && type_ == 'C') shiftRightAt(pos_);
  buffer_[static_cast<size_t>(pos_)] = out;
  int next = nextEditable(pos_);
  if (next < 0) {
    // From here on typing is rejected until the caret is moved back.
    pos_ = static_cast<int>(buffer_.size());
    return TypeResult::Filled;
  }
  pos_ = next;
  return TypeResult::Accepted;
}

void GetEditor::backspace() {
  clear_ = false;
  int p = prevEditable(pos_);
  if (p < 0) return;
  pos_ = p;
  // A text closes up, while a number or date keeps its other digits in their places.
  if (type_ == 'C') shiftLeftAt(p);
  else buffer_[static_cast<size_t>(p)] = ' ';
}

void GetEditor::deleteChar() {
  clear_ = false;
  if (!isEditable(pos_)) return;
  if (type_ == 'C') shiftLeftAt(pos_);
  else buffer_[static_cast<size_t>(pos_)] = ' ';
}

void GetEditor::deleteAll() {
  blankForClear();
  clear_ = false;
  pos_ = firstEditable();
}

void GetEditor::deleteRange(int from, int to) {
  clear_ = false;
  const int size = static_cast<int>(buffer_.size());
  from = std::clamp(from, 0, size);
  // The lower bound is the clamped `from`, so a reversed range is empty and deletes nothing.
  to = std::clamp(to, from, size);
  // From the right, so each place taken out is still where the range said.
  for (int i = to - 1; i >= from; --i) {
    if (!isEditable(i)) continue;
    if (type_ == 'C') shiftLeftAt(i);
    else buffer_[static_cast<size_t>(i)] = ' ';
  }
  setPos(from);
}

void GetEditor::toDecimalPos() {
  if (type_ != 'N' || decimalPos_ < 0) return;
  clear_ = false;
  // What was typed is right-aligned and the caret goes to the first decimal.
  double typed = value().numberOr(0);
  // With "999.99", typing 12 leaves "12 .  ", which reads as 12 and is rewritten as " 12.00" with
  // the caret at 4. The clear flag is already off, so the decimals typed next do not wipe the
  // whole part.
  buffer_ = base::transform(base::Value(typed), numberPicture_);
  if (buffer_.size() < mask_.size()) buffer_ = base::padL(buffer_, static_cast<std::ptrdiff_t>(mask_.size()));
  int first = nextEditable(decimalPos_);
  pos_ = first >= 0 ? first : static_cast<int>(buffer_.size());
}

// ---- Reading back ----

base::Value GetEditor::value() const {
  // Returning the stored value keeps decimals the template does not show; reading them back from
  // the buffer would lose them.
  if (!changed()) return value_;
  switch (type_) {
    case 'C': {
      std::string s;
      if (raw_) {
        for (int i = 0; i < static_cast<int>(buffer_.size()); ++i)
          if (isEditable(i) || i >= static_cast<int>(mask_.size())) s.push_back(buffer_[static_cast<size_t>(i)]);
      } else {
        s = buffer_;
      }
      size_t length = value_.text().size();
      if (s.size() < length) s = base::padR(s, static_cast<std::ptrdiff_t>(length));
      return base::Value(s);
    }
    case 'N': {
      std::string whole, decimals;
      bool negative = false;
      for (int i = 0; i < static_cast<int>(buffer_.size()); ++i) {
        char c = buffer_[static_cast<size_t>(i)];
        // Tested before the editable check, so a sign or parenthesis standing on a literal
        // position still counts.
        if (c == '-' || c == '(') negative = true;
        if (!isEditable(i)) continue;
        // A blank decimal becomes 0 to hold its place, so "1. 5" reads as 1.05; blanks in the
        // whole part are dropped, so "1 2" reads as 12.
        if (decimalPos_ >= 0 && i > decimalPos_) decimals.push_back(base::isDigitChar(c) ? c : '0');
        else if (base::isDigitChar(c)) whole.push_back(c);
      }
      double n = base::val((whole.empty() ? "0" : whole) + (decimals.empty() ? "" : "." + decimals));
      // The test for zero avoids a negative zero.
      return base::Value(negative && n != 0 ? -n : n);
    }
    case 'D': return base::Value(base::cToD(buffer_));
    case 'L': {
      // A blanked field reads as false.
      char c = buffer_.empty() ? 'F' : base::upperChar(buffer_[0]);
      return base::Value(c == 'T' || c == 'Y' || c == 'S');
    }
    default: return value_;
  }
}

bool GetEditor::isValidText() const {
  if (type_ != 'D') return true;
  bool anyDigit = false;
  for (char c : buffer_) anyDigit = anyDigit || base::isDigitChar(c);
  // An all-blank date passes as the empty date; digits that CToD cannot turn into a date, as in 31
  // February, do not.
  return !anyDigit || !base::cToD(buffer_).isEmpty();
}

}  // namespace controls
