// The spreadsheet destination: the cells a listing writes, collected in order, their conversion to
// numbers and the worksheet written from them at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace listings {

// One collected cell.
struct SheetCell {
  int row = 0;          // from 1, one more each time the listing writes on a new line number
  int column = 0;       // the listing's column position
  std::string text;     // the value as text, left-trimmed ("" becomes one blank)
  char type = 'C';      // 'N' for a number, else the value's type letter
  int length = 0;       // length of the trimmed text
  int align = 1;        // 1 left, 2 centre, 3 right
};

// True when a text reads as a number the way the listing writes them (Spanish form "1.234,56"):
// at most one "-"; without "," its last "." is not 1, 2, 3 or 5 characters from the end and there
// are not several "."; ignoring blanks, "," and "." only digits, "+" or "-" only before the first
// digit, and at least one digit.
bool looksLikeNumber(std::string_view text);

// The number of a text that becomes a number, and its decimals: nullopt when it stays text (empty,
// longer than 13, not like a number, or starting with "0" without ",").
struct SheetNumber {
  double value = 0;
  int decimals = 0;
};
std::optional<SheetNumber> sheetNumber(std::string_view text);

// The format index a number gets by its decimals: 1 -> 30, 2 -> 5, 3..7 -> 25..29, none -> 4 ("#,##0").
int formatForDecimals(int decimals);

// The cells of one spreadsheet listing.
class SheetCollector {
 public:
  void reset();
  // SAYEXCEL: a new line number starts a new row; the value (formatted as for the text file) becomes
  // a cell at the column.
  void SAYEXCEL(int line, int column, const base::Value& value, std::string_view picture = {}, bool right = false,
                bool centred = false);
  // ADDCELDA: adds a cell as it is.
  void ADDCELDA(int row, int column, std::string_view text, char type, int length, int align);
  const std::vector<SheetCell>& cells() const { return cells_; }

  // Writes the worksheet: used column positions, sorted, become columns 1, 2 ...; widths the longest
  // text + 3 for every column but the first. Answers false when the file could not be written;
  // `cut` tells whether cells beyond the format's 256 columns and 16384 rows were left out.
  [[nodiscard]] bool write(const std::string& fileName, bool& cut) const;

 private:
  std::vector<SheetCell> cells_;
  int row_ = 0;
  int lastLine_ = -1;
};

}  // namespace listings
