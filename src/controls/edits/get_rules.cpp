// The edit fields' window-free rules.
#include "controls/edits/get_rules.h"

#include <algorithm>
#include <cmath>

namespace controls {

// Only separators are touched: blanks, signs and letters stay for the caller to deal with.
std::string pastedNumberText(std::string_view pasted) {
  const size_t comma = pasted.find(','), dot = pasted.find('.');
  const bool commaIsDecimal = comma != std::string_view::npos && (dot == std::string_view::npos || comma > dot);
  std::string out;
  for (char c : pasted) {
    if (commaIsDecimal) {
      if (c == '.') continue;
      out += c == ',' ? '.' : c;
    } else if (c != ',') {
      out += c;
    }
  }
  return out;
}

base::Date LASTDAY(base::Date date) { return base::endOfMonth(date); }

char datePartAt(std::string_view format, int caret) {
  auto partOf = [](char c) -> char {
    // Setting this bit lowers ASCII letters, so "DD-MM-YY" works too.
    c = static_cast<char>(c | 0x20);
    return c == 'd' || c == 'm' || c == 'y' ? c : 0;
  };
  if (format.empty()) return 'd';
  // A caret past the end counts as on the last character: 8 in "dd-mm-yy" becomes 7, the year.
  int at = std::clamp(caret, 0, static_cast<int>(format.size()) - 1);
  if (!partOf(format[static_cast<size_t>(at)]) && at > 0) --at;
  const char part = partOf(format[static_cast<size_t>(at)]);
  return part ? part : 'd';
}

base::Date scrollDate(base::Date date, char part, int step) {
  if (part == 'd') return base::addDays(date, step);
  int year = base::yearOf(date), month = base::monthOf(date);
  const int day = base::dayOf(date);
  if (part == 'm') {
    month += step;
    // The wrap sets month 1 or 12 outright, so it fits steps of one month: December plus 1 is 13,
    // then January of the next year.
    if (month > 12) month = 1, ++year;
    if (month < 1) month = 12, --year;
  } else {
    year += step;
  }
  return base::makeDate(year, month, std::min(day, base::daysInMonth(year, month)));
}

double scrollNumberAmount(int caret, int decimalPos, int step) {
  // Only the step's sign counts here. With the point at 5, carets 6 and 7 give 0.1 and caret 8
  // gives 0.01.
  if (decimalPos >= 0 && caret > decimalPos) return 1.0 / std::pow(10.0, std::max(1, caret - decimalPos - 1)) * (step < 0 ? -1 : 1);
  return step;
}

int clickCaret(std::string_view shown, int clicked) {
  std::string marks;
  for (char c : shown)
    if (c != ' ') marks += c;
  if (marks == "()") return 1;
  if (marks.empty() || marks == "//" || marks == "--" || marks == "0") return 0;
  return clicked;
}

DatePartSelection datePartSelection(char part, int textLength) {
  if (part == 'd') return {0, 2, 2};
  if (part == 'm') return {3, 5, 5};
  // The lower limit keeps the end from falling before the start when the text is shorter than 6.
  const int end = std::max(6, textLength);
  return {6, end, end};
}

// Read-only blocks cutting, pasting and deleting, but copying needs only a selection.
std::vector<ContextItem> multiGetMenu(bool canUndo, bool hasSelection, bool readOnly, bool clipboardHasText) {
  return {{"&Deshacer", canUndo},
          {"", false},
          {"Cor&tar", hasSelection && !readOnly},
          {"&Copiar", hasSelection},
          {"&Pegar", clipboardHasText && !readOnly},
          {"&Eliminar", hasSelection && !readOnly},
          {"", false},
          {"Seleccionar to&do", true}};
}

}  // namespace controls
