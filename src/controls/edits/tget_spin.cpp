// TGet: the spinner's date and number scrolling, the caret of a click and the file chooser.
#include "controls/edits/tget.h"

#include <algorithm>

#include "base/date.h"
#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/edits/edits_p.h"
#include "controls/edits/get_rules.h"
#include "gui/common_dialogs.h"
#include "gui/sound.h"

namespace controls {

namespace {
using detail::editOf;
}  // namespace

void TGet::LButtonUp(int nClicked) {
  // The control's click position is corrected against the buffer, and show() then moves the
  // visible caret there.
  editor_.setPos(clickCaret(editor_.buffer(), nClicked));
  show();
}

bool TGet::SelFile(std::string_view cMask, std::string_view cTitle) {
  const base::Value current = VarGet();
  std::string mask(cMask);
  if (mask.empty()) mask = base::allTrim(current.textOr(""));
  if (mask.empty()) mask = "*.*";
  const std::string title = cTitle.empty() ? std::string("Por favor, seleccione un fichero") : std::string(cTitle);
  const std::string chosen = gui::chooseOpenFile(title, mask, {});
  // An empty name means no file was chosen; the variable is untouched and bChange does not run.
  if (chosen.empty()) return false;
  // A text field keeps its width when the name is shorter.
  const size_t width = current.isText() ? current.text().size() : 0;
  // An 8-character name in a 20-character text is stored with 12 trailing blanks; a longer name is
  // stored whole.
  SetValue(base::Value(chosen.size() < width ? base::padR(chosen, width) : chosen));
  if (bChange) bChange();
  return true;
}

// Just the bound in the direction of travel is checked, so a value already beyond one limit can
// still step back. Reaching the limit is allowed: with bMax at 10, 10 passes and 11 beeps. An
// unset clause, an empty date or a limit of another kind sets no bound.
bool TGet::withinBounds(const base::Value& value, int nStep) const {
  const auto& bound = nStep > 0 ? bMax : bMin;
  if (!bound) return true;
  const base::Value limit = bound();
  bool outside = false;
  if (value.isDate() && limit.isDate() && !limit.date().isEmpty())
    outside = nStep > 0 ? value.date() > limit.date() : value.date() < limit.date();
  else if (value.isNumber() && limit.isNumber())
    outside = nStep > 0 ? value.number() > limit.number() : value.number() < limit.number();
  if (outside) gui::messageBeep(gui::MB_OK);
  return !outside;
}

// Text fields have nothing to step, so they ignore the spinner.
void TGet::Spin(int nStep) {
  if (lReadOnly) return;
  if (editor_.type() == 'D') ScrollDate(nStep);
  else if (editor_.type() == 'N') ScrollNumber(nStep);
}

void TGet::ScrollDate(int nStep) {
  // What has been typed is stored first, so the step starts from the date on screen.
  Assign();
  const base::Value current = VarGet();
  if (!current.isDate() || current.date().isEmpty()) return;
  const int caret = editor_.pos();
  const char part = datePartAt(base::settings().dateFormat, caret);
  const base::Date moved = scrollDate(current.date(), part, nStep);
  if (withinBounds(base::Value(moved), nStep)) {
    VarPut(base::Value(moved));
    editor_.setValue(VarGet());
    if (bChange) bChange();
  }
  const DatePartSelection sel = datePartSelection(part, static_cast<int>(editor_.buffer().size()));
  editor_.setPos(sel.nCaret);
  show();
  // Selected after show(), whose caret placement would otherwise come last. This also happens when
  // a bound stopped the move, so the same part stays marked for the next step.
  if (gui::EditField edit = editOf(*this)) edit.setSelection(sel.nStart, sel.nEnd);
}

void TGet::ScrollNumber(int nStep) {
  Assign();
  const base::Value current = VarGet();
  if (!current.isNumber()) return;
  const int caret = editor_.pos();
  // The "@E" picture shows a decimal comma, so the point is searched for as the buffer displays
  // it.
  const bool european = cPicture.find("@E") != std::string::npos;
  const size_t point = editor_.buffer().find(european ? ',' : '.');
  const int decimalPos = point == std::string::npos ? -1 : static_cast<int>(point);
  // The sum is read as the decimals shown, so 0.1 steps never leave 1.2000000000000002 behind.
  const int decimals = decimalPos < 0 ? 0 : static_cast<int>(editor_.buffer().size()) - decimalPos - 1;
  const base::Value moved(
      base::roundHalfAway(current.number() + scrollNumberAmount(caret, decimalPos, nStep), std::max(decimals, 0)));
  if (!withinBounds(moved, nStep)) return;
  VarPut(moved);
  editor_.setValue(VarGet());
  // Reloading the value may move the position; restoring it keeps repeated steps on the same
  // decimal.
  editor_.setPos(caret);
  show();
  if (bChange) bChange();
}

}  // namespace controls
