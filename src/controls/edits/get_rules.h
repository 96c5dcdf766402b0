// The rules of the system's edit fields that do not need a window: reading a pasted number, the
// date and number scrolling of the spinner and the Inc / Dec keys, and the context menu of the
// multi-line field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace controls {

// The pasted text a number field reads: when its first "," comes after its first "." (or it has a
// comma and no dot) the dots go and the commas become decimal points (1.234,56 -> 1234.56);
// otherwise the commas go (1,234.56 -> 1234.56).
std::string pastedNumberText(std::string_view pasted);

// LASTDAY: the last day of the date's month.
base::Date LASTDAY(base::Date date);

// What part of a date text the caret is in: 'd', 'm' or 'y', from the date format in force
// ("dd-mm-yy"); at a separator, the part before it.
char datePartAt(std::string_view dateFormat, int caret);
// ScrollDate: the date moved by one step of the part under the caret. Days move the date; months
// wrap into the next or previous year; a day the new month or year lacks (31 January up a month,
// 29 February up a year) becomes that month's last day.
base::Date scrollDate(base::Date date, char part, int step);
// ScrollNumber: the amount a number moves by: in the decimals one unit of the decimal place under
// the caret, elsewhere the step. decimalPos is the 0-based position of the decimal point (-1: none).
double scrollNumberAmount(int caret, int decimalPos, int step);

// Where a click leaves the caret (0-based): after the "(" of a field that shows only "( )", at the
// start of a field that shows nothing, an empty date (" / /", " - -") or "0"; otherwise where the
// person clicked.
int clickCaret(std::string_view shown, int clicked);

// The characters selected again after a date part scrolled (0-based, end excluded) and the caret:
// the day 0 to 2, the month 3 to 5 (caret 5), the year from 6 to the end of the text.
struct DatePartSelection {
  int nStart = 0;
  int nEnd = 0;
  int nCaret = 0;
  friend bool operator==(const DatePartSelection&, const DatePartSelection&) = default;
};
DatePartSelection datePartSelection(char part, int textLength);

// The multi-line field's context menu, in order; separators have an empty prompt.
struct ContextItem {
  std::string cPrompt;
  bool lEnabled = false;
};
std::vector<ContextItem> multiGetMenu(bool canUndo, bool hasSelection, bool readOnly, bool clipboardHasText);

}  // namespace controls
