// The in-place row editor (contract in edit_line.h).
#include "shell/edit_line.h"

#include <algorithm>
#include <numeric>

#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "frame/system_routines.h"
#include "gui/system_metrics.h"
#include "gui/window_rects.h"

namespace shell {

namespace {

// Lays a small modal dialog over one browse row and runs it until the user accepts or leaves.
// LEDITLINE finds the row's place on the screen, editLineLayout turns that into pixel positions by
// plain arithmetic, and the labels, the builder's fields and the accept button are all placed from
// that one result. The values are only counted here; reading and writing them is left to the
// controls the builder makes.
constexpr gui::Color kHeaderColour = 8388608;  // navy

}  // namespace

// Example: widths {100, 50}, row height 16, no headers and no caption give fieldsTop 1, height 16
// + 19 + 1 = 36, width 193, columns 0 and 102, and buttonLeft 163.
EditLineLayout editLineLayout(const std::vector<int>& aWidths, int nRowTop, int nRowLeft, int nRowHeight,
                              int nHeaderFont, int nCaption, bool lAbove) {
  EditLineLayout l;
  const int sum = std::accumulate(aWidths.begin(), aWidths.end(), 0);
  l.fieldsTop = nHeaderFont > 0 ? nHeaderFont + 5 : 1;
  l.labelHeight = nHeaderFont > 0 ? nHeaderFont : 0;
  l.fieldHeight = nRowHeight + 8;
  l.height = nRowHeight + 19 + l.fieldsTop + (nCaption > 0 ? nCaption - 1 : 0);
  l.width = sum + 43;
  l.top = nRowTop - 4;
  l.left = nRowLeft;
  // With the 4 already taken off, top becomes nRowTop - height, so the dialog's bottom edge meets
  // the top of the row.
  if (lAbove) l.top -= l.height - 4;
  int x = 0;
  for (int w : aWidths) {
    l.columns.push_back(x);
    x += w + 2;
  }
  l.buttonLeft = sum + 13;
  return l;
}

bool LEDITLINE(controls::TWBrowse& oBrw, std::vector<base::Value>& aValues, EditLineBuilder bCtrls,
               EditLineBuilder bCtrls2, const std::string& cCaption, std::function<bool()> bWhen,
               std::function<bool()> bValid, const std::vector<std::string>& aHeaders, int nTop, bool lAbove) {
  if (bWhen && !bWhen()) return false;
  // The second builder counts only when the first is empty; with neither, no dialog is made.
  const EditLineBuilder& builder = bCtrls ? bCtrls : bCtrls2;
  if (!builder) return false;

  // The current row on the screen.
  const std::vector<int> widths = oBrw.columnWidths();
  const int rowHeight = oBrw.nHRow();
  // Rows between the first one shown and the current one, never negative: nAt 7 with nTopRow 5
  // gives 2, so with rows 16 high the row starts 32 pixels below the header.
  const long shownRow = std::max(0L, oBrw.nAt() - oBrw.nTopRow());
  int rowTop = nTop > 0 ? nTop : oBrw.nHeaderHeight() + static_cast<int>(shownRow) * rowHeight;
  const gui::Point origin = gui::clientToScreen(oBrw.widget(), {0, rowTop});

  // Fonts: the button's at the program size, the fields' at the browse font's size.
  auto buttonFont = controls::TFont::New("Ms Sans Serif", 0, frame::NFONTHSIZE());
  const gui::LogFont& browseLf = oBrw.browseFont().logFont();
  auto fieldFont = controls::TFont::New("Ms Sans Serif", browseLf.width, browseLf.height, false, browseLf.bold);
  std::shared_ptr<controls::TFont> headerFont;
  int headerHeight = 0;
  if (!aHeaders.empty()) {
    headerFont = fieldFont;
    headerHeight = headerFont->font().height();
  }
  const EditLineLayout l = editLineLayout(widths, origin.y, origin.x, rowHeight, headerHeight,
                                          cCaption.empty() ? 0 : gui::kCaptionHeight, lAbove);

  auto dlg = controls::TDialog::New(l.top, l.left, l.top + l.height, l.left + l.width, cCaption, {}, &oBrw, true);
  if (QWidget* w = dlg->widget()) {
    // Without a caption a popup with only a dialog frame.
    if (cCaption.empty()) gui::setFrameless(*w);
    gui::setWindowSize(*w, l.width, l.height);
  }
  dlg->modalInfo.keepPosition = true;
  if (bValid) dlg->bValid = bValid;

  for (std::size_t i = 0; i < aHeaders.size() && i < l.columns.size(); ++i)
    (void)controls::TSay::New(1, l.columns[i], aHeaders[i].c_str(), *dlg, {}, headerFont, false, false, false,
                              true, kHeaderColour, gui::kNoColor, widths[i], l.labelHeight);

  // Slots the builder leaves null are skipped below, both when placing the fields and when
  // validating them.
  std::vector<std::shared_ptr<controls::TControl>> gets(aValues.size());
  builder(*dlg, gets, fieldFont);

  // Each field in its column, as high as a row and a little more.
  for (std::size_t i = 0; i < gets.size(); ++i)
    if (gets[i] && i < l.columns.size()) gets[i]->Move(l.fieldsTop, l.columns[i], widths[i], l.fieldHeight);

  bool accepted = false;
  controls::TDialog* raw = dlg.get();
  (void)controls::TButton::New(l.fieldsTop, l.buttonLeft, "&A", *dlg, [&accepted, &gets, raw] {
    for (const auto& get : gets)
      if (get && !get->lValid()) return;
    // A refused End leaves accepted false, so only a close that went through counts as accepting.
    if (raw->End(gui::IDOK)) accepted = true;
  }, l.buttonWidth, l.fieldHeight, buttonFont, true, true);
  dlg->Activate();
  return accepted;
}

}  // namespace shell
