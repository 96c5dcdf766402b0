// LEDITLINE, the in-place editor of a browse's current row: a small modal popup laid over the row,
// one field per column in the browse's widths (the caller's builder makes them), labels above them
// when headers are given, and a button "&A" that accepts when every field's valid holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/value.h"

namespace controls {
class TControl;
class TDialog;
class TFont;
class TWBrowse;
}  // namespace controls

namespace shell {

// Where the editor puts itself and its controls; rows and columns in pixels, the dialog's on the
// screen, the rest inside the dialog.
struct EditLineLayout {
  int top = 0, left = 0, width = 0, height = 0;  // the dialog
  int fieldsTop = 0;       // 1 without headers, the headers' font height + 5 with them
  int fieldHeight = 0;     // the row height + 8
  int labelHeight = 0;     // the headers' font height (0 without headers)
  std::vector<int> columns;  // x of each column's label and field: the widths before it, + 2 each
  int buttonLeft = 0;      // the sum of the widths + 13
  int buttonWidth = 20;
};

// The layout for a row at (nRowTop, nRowLeft) on the screen, nRowHeight high, with those column
// widths. nHeaderFont 0: no headers; nCaption 0: no caption (else the caption's height). With lAbove
// the dialog is raised by its height - 4, over the rows above.
EditLineLayout editLineLayout(const std::vector<int>& aWidths, int nRowTop, int nRowLeft, int nRowHeight,
                              int nHeaderFont, int nCaption, bool lAbove);

// The builder: with the dialog, one slot per value to fill with the edit controls it makes, and the
// fields' font. It binds the controls to the values itself.
using EditLineBuilder = std::function<void(controls::TDialog& oDlg, std::vector<std::shared_ptr<controls::TControl>>& aGets,
                                           const std::shared_ptr<controls::TFont>& oFont)>;

// LEDITLINE (browse, values, builder, second builder (used when there is no first), caption, when,
// valid, headers, top (0: the current row's own), above): false at once when bWhen fails; true when
// "&A" accepted (every control valid and the dialog's bValid), false when closed otherwise.
bool LEDITLINE(controls::TWBrowse& oBrw, std::vector<base::Value>& aValues, EditLineBuilder bCtrls,
               EditLineBuilder bCtrls2 = {}, const std::string& cCaption = {}, std::function<bool()> bWhen = {},
               std::function<bool()> bValid = {}, const std::vector<std::string>& aHeaders = {}, int nTop = 0,
               bool lAbove = false);

}  // namespace shell
