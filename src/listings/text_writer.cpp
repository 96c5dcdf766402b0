// The text listing: values as text and their placement on lines and columns.
#include "listings/text_writer.h"

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "base/transform.h"

namespace listings {

std::string listingText(const base::Value& value, std::string_view picture) {
  // The picture applies to these four types only; any other type ends in the error text even when
  // a picture is given.
  if (!picture.empty() && (value.isText() || value.isNumber() || value.isDate() || value.isLogical()))
    return base::transform(value, picture);
  if (value.isDate()) return base::dToC(value.date());
  if (value.isLogical()) return value.logical() ? "T" : "F";
  if (value.isText()) return value.text();
  if (value.isNumber()) return base::str(value.number());
  return "Error de tipo";
}

// Words are packed greedily and runs of blanks shrink to one. With width 10, "uno dos tres" gives
// "uno dos", because adding "tres" would need 7 + 1 + 4 = 12, and then "tres".
std::vector<std::string> wrapToWidth(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) {
    lines.emplace_back(text);
    return lines;
  }
  const auto w = static_cast<std::size_t>(width);
  std::string current;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    i = end;
    const std::size_t need = current.empty() ? word.size() : current.size() + 1 + word.size();
    if (need <= w) {
      if (!current.empty()) current += ' ';
      current += word;
      continue;
    }
    if (!current.empty()) lines.push_back(std::move(current));
    // A moved-from string has no guaranteed content, so it is emptied before reuse.
    current.clear();
    // A word wider than the column is cut at the column's width; what follows starts a new line.
    if (word.size() > w) word = word.substr(0, w);
    current = std::string(word);
  }
  // An empty or blank text still gives one empty line, so callers can rely on at least one.
  if (!current.empty() || lines.empty()) lines.push_back(current);
  return lines;
}

// For column 20 and length 5, right alignment starts at 16 and ends on 20, and centring starts at
// 18. Right wins when both are set.
int placedColumn(int column, int length, bool right, bool centred) {
  if (right) return column - length + 1;
  if (centred) return column - length / 2;
  return column;
}

void TextListing::place(int line, int column, const std::string& text) {
  std::string out;
  if (line > lastLine_) {
    for (int i = lastLine_; i < line; ++i) out += "\r\n";
    lastColumn_ = 0;
  } else if (line < lastLine_) {
    out += "\r\n\r\n\r\n\r\n";
    lastColumn_ = 0;
  }
  lastLine_ = line;
  // Blanks cover only the gap: after text ending at 10, column 15 adds five. A column already
  // passed, or a negative one from right alignment, adds none.
  if (column > lastColumn_) {
    out += base::space(column - lastColumn_);
    lastColumn_ = column;
  }
  out += text;
  // Counted from the real end of the text, so the next call on this line knows where it stands.
  lastColumn_ += static_cast<int>(text.size());
  if (!out.empty()) wrote_ = true;
  (void)file_.nWrite(base::Value(out));
}

void TextListing::SAYFILE(int line, int column, const base::Value& value, std::string_view picture, bool right,
                          bool centred) {
  // The text is made first because its length decides the starting column.
  const std::string text = listingText(value, picture);
  place(line, placedColumn(column, static_cast<int>(text.size()), right, centred), text);
}

void TextListing::LINEAFILE(int line, int column, int line2, int lastColumn) {
  if (line != line2 || lastColumn < column) return;
  // Both ends are included: columns 5 to 9 give five dashes.
  place(line, column, base::replicate("-", lastColumn - column + 1));
}

bool TextListing::close() { return file_.Close();
}

}  // namespace listings
