// The spreadsheet destination's cells and their worksheet.
#include "listings/spreadsheet.h"

#include <algorithm>
#include <map>

#include "base/number.h"
#include "base/text.h"
#include "listings/text_writer.h"
#include "listings/xls.h"

namespace listings {

// A dot is taken as a thousands mark, so without a comma its place decides: "1.234" has three
// characters after the dot and stays text, as "12.50" does with two, while "1.234,56" has a comma
// and skips the test.
bool looksLikeNumber(std::string_view text) {
  if (std::count(text.begin(), text.end(), '-') > 1) return false;
  const bool comma = text.find(',') != std::string_view::npos;
  if (!comma) {
    const auto dot = text.rfind('.');
    if (dot != std::string_view::npos) {
      const auto fromEnd = text.size() - dot - 1;
      if (fromEnd == 1 || fromEnd == 2 || fromEnd == 3 || fromEnd == 5) return false;
      if (std::count(text.begin(), text.end(), '.') > 1) return false;
    }
  }
  bool digit = false;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '.') continue;
    if (c >= '0' && c <= '9') {
      digit = true;
      continue;
    }
    // Signs count only before the first digit: "-5" passes, while "5-" and a date such as "12-05"
    // fail here.
    if ((c == '+' || c == '-') && !digit) continue;
    return false;
  }
  return digit;
}

std::optional<SheetNumber> sheetNumber(std::string_view text) {
  // The limit of 13 counts blanks and dots too. The empty test comes first because the next line
  // reads text[0].
  if (text.empty() || text.size() > 13 || !looksLikeNumber(text)) return std::nullopt;
  // Codes such as "0123" stay text and so keep their leading zero; "0,50" has a comma and goes on
  // as a number.
  if (text[0] == '0' && text.find(',') == std::string_view::npos) return std::nullopt;
  std::string plain;
  for (char c : text)
    if (c != ' ') plain += c;
  // Thousands dots go and the comma becomes the point that val() needs: "1.234,56" turns into
  // "1234.56", whose point at index 4 of 7 characters gives 7 - 4 - 1 = 2 decimals.
  if (plain.find_first_of(",.") != std::string::npos) {
    std::string joined;
    for (char c : plain) {
      if (c == '.') continue;
      joined += c == ',' ? '.' : c;
    }
    plain = joined;
  }
  SheetNumber n;
  const auto point = plain.find('.');
  n.decimals = point == std::string::npos ? 0 : static_cast<int>(plain.size() - point - 1);
  n.value = base::val(plain);
  return n;
}

// No decimals and eight or more both end in the thousands format.
int formatForDecimals(int decimals) {
  if (decimals == 1) return 30;
  if (decimals == 2) return 5;
  if (decimals >= 3 && decimals <= 7) return 22 + decimals;
  return kXlsFormatThousands;
}

void SheetCollector::reset() {
  cells_.clear();
  row_ = 0;
  lastLine_ = -1;
}

void SheetCollector::SAYEXCEL(int line, int column, const base::Value& value, std::string_view picture, bool right,
                              bool centred) {
  if (line != lastLine_) {
    ++row_;
    lastLine_ = line;
  }
  std::string text = base::lTrim(listingText(value, picture));
  char type = value.typeLetter();
  const int length = static_cast<int>(base::trim(text).size());
  // The text decides, not the value's type: a character value "1.234,56" also becomes a number.
  // The test runs before the blank is put into an empty text, and the length has been taken by
  // then, so an empty cell keeps length 0.
  if (sheetNumber(text)) type = 'N';
  if (text.empty()) text.assign(1, ' ');
  ADDCELDA(row_, column, text, type, length, right ? 3 : centred ? 2 : 1);
}

void SheetCollector::ADDCELDA(int row, int column, std::string_view text, char type, int length, int align) {
  cells_.push_back(SheetCell{row, column, std::string(text), type, length, align});
}

bool SheetCollector::write(const std::string& fileName, bool& cut) const {
  // Column positions (up to 500 tracked) become consecutive columns from 1.
  std::map<int, int> columnOf;
  for (const SheetCell& c : cells_) columnOf.emplace(c.column, 0);
  std::map<int, int> widest;
  int next = 0;
  // The map is ordered by position, so cells at 40, 1 and 12 get columns 3, 1 and 2 whatever order
  // they were written in.
  for (auto& [position, column] : columnOf) column = ++next;
  for (const SheetCell& c : cells_) {
    int& w = widest[columnOf[c.column]];
    w = std::max(w, static_cast<int>(c.text.size()));
  }
  TXls sheet(fileName);
  if (!sheet.isValid()) return false;
  for (const auto& [column, width] : widest)
    if (column > 1) sheet.ColWidth(column, column, width + 3);
  for (const SheetCell& c : cells_) {
    const int column = columnOf[c.column];
    if (c.type == 'N') {
      // The cell holds only text, so the number is worked out again here. An 'N' cell whose text
      // does not convert falls through and is written as text.
      if (auto n = sheetNumber(c.text)) {
        sheet.Say(c.row, column, base::Value(n->value), false, false, formatForDecimals(n->decimals), c.align);
        continue;
      }
    }
    sheet.Say(c.row, column, base::Value(c.text), false, false, kXlsFormatGeneral, c.align);
  }
  const bool ok = sheet.End();
  // Asked after End(), when all cells have been handed over. If the sheet could not be created,
  // `cut` keeps the caller's value.
  cut = sheet.wasCut();
  return ok;
}

}  // namespace listings
