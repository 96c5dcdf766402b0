// TQZBrowse: cell navigation, frozen columns and the cell and line editors.
#include "controls/browse/tqzbrowse.h"

#include "base/text.h"
#include "base/transform.h"
#include "controls/browse/table_source.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/tmultiget.h"
#include "controls/kit/notice_box.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/pictures/kit_pictures.h"
#include "dbf/workarea.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/flat_button.h"
#include "gui/key_stroke.h"
#include "gui/messages.h"
#include "gui/modal.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"

namespace controls {

namespace {
// Drives a column browse over a work area: moving the current cell, editing values in pop-up
// dialogs and storing the result. Mouse and key messages arrive in HandleEvent and keyDown; an
// edit then goes from EditCell to lEditCol, which works on a copy in a modal dialog, and on to
// writeFields, which locks, stores and commits the record. lEditLine takes the same path for a
// whole row. The member editor_ is set while such a dialog runs and makes further edits refuse.
// Column numbers start at 1 and 0 means none, so an index into aColumns is the number less one.
void makeFlatLupa(TButton& button, int width, int height);
}  // namespace

// Builds the per-column arrays and the table source from the same column list, so entry i of
// aHeaders, aColSizes and aJustify belongs to aColumns[i]. They are copies made once: a later
// change to a column's width or heading in aColumns does not reach them from here.
std::shared_ptr<TQZBrowse> TQZBrowse::New(int nTop, int nLeft, int nWidth, int nHeight, int nArea,
                                          std::vector<TCColumn> columns, TWindow& oWnd) {
  auto b = std::make_shared<TQZBrowse>();
  b->nArea_ = nArea;
  b->aColumns = std::move(columns);
  std::vector<std::string> fields;
  for (const TCColumn& c : b->aColumns) {
    fields.push_back(c.cField);
    b->aHeaders.push_back(c.cHeading);
    b->aColSizes.push_back(c.nWidth);
    b->aJustify.push_back(c.lRight);
  }
  b->oSource = std::make_shared<TableSource>(nArea, fields);
  auto* control = new gui::CustomControl(oWnd.widget(), gui::ControlKind::Browse, -1, 0);
  // The rectangle takes edges, not sizes, in the order top, left, bottom, right: nTop 10 with
  // nHeight 200 gives a bottom of 210.
  gui::moveWindow(*control, gui::Rect{nTop, nLeft, nTop + nHeight, nLeft + nWidth});
  b->placeNew(oWnd, control);
  b->wire();
  b->nColAct = b->lCellBrw ? 1 : 0;
  oWnd.AddControl(b);
  return b;
}

// ---- The cell editor's field and the line editor's places ----

std::shared_ptr<TGet2> TGet2::New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                  std::string_view cPicture) {
  // The field is built as an ordinary get first; its key handlers are then wrapped so that the
  // ending keys reach bEnter before the usual handling.
  auto g = std::make_shared<TGet2>();
  build(g, nRow, nCol, std::move(bSetGet), oWnd, nWidth, nHeight, cPicture, {}, true);
  if (auto* edit = dynamic_cast<gui::EditWidget*>(g->widget())) {
    auto previous = edit->onKey;
    // Only a fresh press ends the edit: the repeats of the Enter held down that opened the editor
    // reach its field too, and must not accept it (and then open the next edit from the browse).
    edit->onKey = [previous, raw = g.get()](QKeyEvent* e) {
      // A repeat is answered with true as well, so it is swallowed rather than passed to the
      // earlier handler. Without a bEnter the ending keys go to that handler like other keys.
      const gui::KeyStroke key = gui::keyStrokeOf(*e);
      if (endsEdit(key.vk, key.shift) && raw->bEnter) {
        if (!key.repeat) raw->bEnter();
        return true;
      }
      return previous ? previous(e) : false;
    };
    // Tab has a handler of its own. Answering false, for Shift+Tab or when bEnter is empty, leaves
    // the key unhandled here.
    edit->onTabKey = [raw = g.get()](QKeyEvent* e) {
      const gui::KeyStroke key = gui::keyStrokeOf(*e);
      if (!endsEdit(key.vk, key.shift) || !raw->bEnter) return false;
      if (!key.repeat) raw->bEnter();
      return true;
    };
  }
  return g;
}

bool TGet2::endsEdit(int nKey, bool lShift) {
  // Shift+Tab goes back through the dialog instead.
  return nKey == gui::VK_UP || nKey == gui::VK_DOWN || (nKey == gui::VK_TAB && !lShift) || nKey == gui::VK_RETURN;
}

// Derives the editor's font from the browse's. A height of 0 counts as 11 and is then raised to
// 14, a height of -9 also becomes 14, and -20 stays 20. The result is stored negative, which in a
// LOGFONT means character height rather than cell height.
gui::LogFont cellEditorFont(const gui::LogFont& browseFont) {
  gui::LogFont lf = browseFont;
  const int height = browseFont.height == 0 ? 11 : std::abs(browseFont.height);
  lf.height = -std::max(14, height);
  // A width of 0 lets the system choose the width that suits the new height; the old width would
  // distort the enlarged face.
  lf.width = 0;
  // Bold counts either by the flag or by a weight of 600 and up; such fonts keep their weight.
  if (!lf.bold && lf.weight < 600) {
    lf.bold = false;
    lf.weight = 500;
  }
  return lf;
}

// Stops at the shorter of the two lists. A null control, or one with no widget, still uses up its
// width, so the controls after it stay over their own columns: with widths 80 and 50 and nLeft 0,
// the second spans 80 to 130 whether or not the first exists.
void SETNEWPOS(const std::vector<TControl*>& aControls, const std::vector<int>& aWidths, int nHeight, int nLeft) {
  int x = nLeft;
  for (size_t i = 0; i < aControls.size() && i < aWidths.size(); ++i) {
    if (aControls[i] && aControls[i]->widget())
      gui::moveWindow(*aControls[i]->widget(), gui::Rect{0, x, nHeight, x + aWidths[i]});
    x += aWidths[i];
  }
}

// ---- Navigation ----

std::vector<int> TQZBrowse::shownColumns() const {
  // Lists the frozen columns, then the scrolled ones from nColPos to the last. With 6 columns,
  // nFreeze 2 and nColPos 4 the result is 1, 2, 4, 5, 6. It does not stop at the window's right
  // edge, so a listed column may lie outside it.
  std::vector<int> shown;
  const int count = static_cast<int>(aColumns.size());
  for (int c = 1; c <= std::min(nFreeze, count); ++c) shown.push_back(c);
  // Starting no earlier than nFreeze + 1 keeps a frozen column from being listed twice while
  // nColPos is still within the frozen ones.
  for (int c = std::max(nColPos, nFreeze + 1); c <= count; ++c) shown.push_back(c);
  return shown;
}

// Values a picture cannot format (nil, arrays, blocks, objects) come back unchanged, as does any
// value when the column number is out of range or the picture is empty.
base::Value TQZBrowse::shownValue(int nCol, base::Value value) const {
  if (nCol < 1 || nCol > static_cast<int>(aColumns.size())) return value;
  const std::string& picture = aColumns[static_cast<size_t>(nCol - 1)].cPicture;
  if (picture.empty() || value.isNil() || value.isArray() || value.isBlock() || value.isObject()) return value;
  return base::Value(base::transform(value, picture));
}

void TQZBrowse::HiliteCell(int nCol) {
  const int count = static_cast<int>(aColumns.size());
  // With no columns the clamp below would have an upper bound under its lower one, which
  // std::clamp does not allow.
  if (count == 0) return;
  nCell = std::clamp(nCol, 1, count);
  nColAct = lCellBrw ? nCell : 0;
  // Keep the cell in the window: the first visible column follows it; frozen cells always show.
  if (nCell > nFreeze) {
    // A cell left of the scrolled part becomes the first scrolled column itself.
    if (nCell < nColPos) nColPos = nCell;
    const int clientWidth = nClientWidth();
    // Adds the widths of the shown columns up to and including the cell. With no frozen columns,
    // widths of 80, a client width of 200 and cell 4, starting at column 1 needs 320, at 2 needs
    // 240 and at 3 needs 160, so nColPos ends at 3. The loop also ends when nColPos reaches the
    // cell, so a column wider than the window is shown from its left edge.
    auto fits = [&] {
      int used = 0;
      for (int c : shownColumns()) {
        used += aColumns[static_cast<size_t>(c - 1)].nWidth;
        if (c == nCell) return used <= clientWidth;
      }
      return false;
    };
    while (nColPos < nCell && !fits()) ++nColPos;
  }
  if (widget()) gui::invalidateWindow(*widget());
  // Runs on each call that gets this far, even when the cell number did not change.
  if (bChange) bChange();
}

void TQZBrowse::GoLeft() {
  if (!lCellBrw) return TWBrowse::GoLeft();
  // From the right the cell never moves into the frozen columns.
  const int lowest = nCell > nFreeze ? nFreeze + 1 : 1;
  // With nFreeze 2, cell 3 stays where it is, while cell 2 can still go to 1.
  if (nCell > lowest) HiliteCell(nCell - 1);
}

// Unlike GoLeft this may cross the frozen border: from cell 2 with nFreeze 2 it goes to 3, and
// HiliteCell scrolls back to column 3 if the view had moved past it. On the last column nothing
// happens.
void TQZBrowse::GoRight() {
  if (!lCellBrw) return TWBrowse::GoRight();
  if (nCell < static_cast<int>(aColumns.size())) HiliteCell(nCell + 1);
}

// Finds the current row's cell in client coordinates by adding up the widths of the shown columns
// before it. With nAt() 7, topRow_ 5 and rows of 18, the top lies 36 below the header. A column
// that is scrolled out gives an empty rectangle.
gui::Rect TQZBrowse::cellRect(int nCol) const {
  int left = kEdge;
  for (int c : shownColumns()) {
    const int width = aColumns[static_cast<size_t>(c - 1)].nWidth;
    if (c == nCol) {
      const int top = kEdge + nHeaderHeight() + static_cast<int>(nAt() - topRow_) * nHRow();
      return gui::Rect{top, left, top + nHRow(), left + width};
    }
    left += width;
  }
  return {};
}

// ---- Editing ----

bool TQZBrowse::lEditCol(int nCol, base::Value& value) {
  if (nCol < 1 || nCol > static_cast<int>(aColumns.size())) return false;
  const TCColumn& column = aColumns[static_cast<size_t>(nCol - 1)];
  // The column's own settings and the browse's editor colours become the CellEdit; the other
  // overload does the work.
  return lEditCol(nCol, value,
                  CellEdit{column.cPicture, column.bValid, nClrEditFore, nClrEditBack, column.cMsg, column.cError});
}

// Runs the edit on local copies and touches `value` only after acceptance, so a cancelled edit
// leaves the caller's value as it was. Enter in the field and the default button share one accept
// routine.
bool TQZBrowse::lEditCol(int nCol, base::Value& value, const CellEdit& how) {
  if (editor_ || nLen() == 0 || nCol < 1 || nCol > static_cast<int>(aColumns.size())) return false;
  const TCColumn& column = aColumns[static_cast<size_t>(nCol - 1)];
  // The memo editor takes over before `how` is used, so its picture, colours and callback play no
  // part for a memo field.
  if (isMemoColumn(column)) return editMemo(column, value);
  const gui::Rect cell = cellRect(nCol);
  const gui::Point origin =
      widget() ? gui::clientToScreen(widget(), gui::Point{cell.left, cell.top}) : gui::Point{};
  // The dialog lies at the cell's screen position and is never smaller than 20 by 14, so a very
  // narrow column still gets a usable field.
  auto dlg = TDialog::New(origin.y, origin.x, origin.y + std::max(cell.height(), 14),
                          origin.x + std::max(cell.width(), 20), {}, {}, this, true);
  // Borderless: the client area is the whole cell.
  if (auto* w = dlg->widget()) {
    gui::setFrameless(*w);
    gui::setWindowSize(*w, std::max(cell.width(), 20), std::max(cell.height(), 14));
  }
  dlg->modalInfo.keepPosition = true;
  const std::shared_ptr<TFont> editFont = TFont::FromLogFont(cellEditorFont(font().logFont()));
  dlg->SetFont(editFont);
  // Set by the accept routine alone. A dialog ended in any other way leaves it false and the edit
  // counts as cancelled.
  bool accepted = false;
  base::Value edited = value;
  std::shared_ptr<TComboBox> combo;
  std::shared_ptr<TGet2> field;
  // Accepting the edit: a value the valid callback refuses keeps the editor open.
  const auto accept = [&] {
    // Moves the typed text into `edited` first; otherwise the valid callback would judge the value
    // from before the typing.
    if (field) field->Assign();
    // The combo's text is turned back into a logical, so the callback sees the same type the cell
    // holds.
    const base::Value candidate = combo ? base::Value(combo->GetText() == "Si") : edited;
    if (how.bValid && !how.bValid(candidate)) {
      if (!how.cError.empty()) noticeBox(how.cError, "Atención");
      return;
    }
    accepted = true;
    dlg->End(gui::IDOK);
  };
  std::string choice = value.logicalOr(false) ? "Si" : "No";
  // The choice depends on the value's type, not on the column's, so a nil value gets the edit
  // field even with lLogicDrop set.
  if (value.isLogical() && lLogicDrop) {
    combo = TComboBox::New(0, 0, choice, {"Si", "No"}, cell.width(), 60, *dlg, {}, true);
    combo->nId = kCellGet;
    combo->SetFont(editFont);
  } else {
    // A picker's magnifier takes the left of the cell, half the cell's height wide.
    const int lupa = column.bChange ? std::max(cell.height(), 14) / 2 : 0;
    auto made = TGet2::New(0, lupa, SetGet(edited), *dlg, cell.width() - lupa, std::max(cell.height(), 14), how.cPicture);
    field = made;
    if (how.nClrFore != gui::kNoColor || how.nClrBack != gui::kNoColor) made->SetColor(how.nClrFore, how.nClrBack);
    made->cMsg(how.cMsg);
    if (column.bChange) {
      // A plain pointer is enough for the button: the outer `field` keeps the object alive until
      // this method returns, after the modal run has ended.
      TGet* field = made.get();
      auto pick = column.bChange;
      const int high = std::max(cell.height(), 14);
      auto button = TButton::New(0, 0, "", *dlg, [pick, field] { pick('+', *field); }, lupa, high, {}, false, true);
      button->nId = kCellLupa;
      makeFlatLupa(*button, lupa, high);
      if (auto* cw = button->controlWidget()) cw->setId(kCellLupa);
    }
    made->nId = kCellGet;
    if (auto* cw = made->controlWidget()) cw->setId(kCellGet);
    made->SetFont(editFont);
    // The accept routine refers to locals of this method, which holds because Activate does not
    // return until the dialog has ended.
    made->bEnter = accept;
  }
  auto acceptButton = TButton::New(0, 0, "", *dlg, accept, 1, 1, {}, true, true);
  // The default button is one pixel small: out of sight, but Enter and the seam reach it.
  if (auto* cw = acceptButton->controlWidget()) cw->setId(kCellAccept);
  // Must stand before Activate: from here to the return other edits are refused, and editor_ is
  // cleared on each way out.
  const OpenEditor open(*this, *dlg);
  dlg->Activate();
  if (!accepted) return false;
  if (combo) value = base::Value(choice == "Si");
  else value = edited;
  return true;
}

// Asks the table's field type, so an empty memo is recognised too. Without a work area the answer
// is false.
bool TQZBrowse::isMemoColumn(const TCColumn& column) const {
  dbf::WorkArea* area = dbf::areaAt(nArea_);
  return area && area->fieldType(area->fieldPos(column.cField)) == 'M';
}

// Edits the text in a larger dialog with its own buttons. A value that is not text starts as an
// empty string, and `value` is replaced only after the accept button was used.
bool TQZBrowse::editMemo(const TCColumn& column, base::Value& value) {
  auto dlg = TDialog::New(0, 0, 260, 420, "Editar: " + column.cHeading, {}, this, true);
  base::Value text(value.textOr(""));
  auto memo = TMultiGet::New(8, 8, SetGet(text), *dlg, 396, 190, true);
  memo->nId = kMemoEdit;
  if (auto* cw = memo->controlWidget()) cw->setId(kMemoEdit);
  bool accepted = false;
  auto ok = TButton::New(206, 220, "&Aceptar", *dlg, [&] {
    accepted = true;
    dlg->End(gui::IDOK);
  }, 90, 26, {}, true, true);
  if (auto* cw = ok->controlWidget()) cw->setId(gui::IDOK);
  auto cancel = TButton::New(206, 314, "&Cancelar", *dlg, [&] { dlg->End(gui::IDCANCEL); }, 90, 26, {}, false, true, true);
  if (auto* cw = cancel->controlWidget()) cw->setId(gui::IDCANCEL);
  const OpenEditor open(*this, *dlg);
  dlg->Activate();
  if (!accepted) return false;
  // The new text is read from the control after the run, not from the local variable it was bound
  // to.
  value = base::Value(memo->cText());
  return true;
}

// Stores the given column and value pairs in the browse's current row. The steps depend on their
// order: move to the row, lock its record, store, commit, unlock. It refuses when the work area is
// gone, the source is not a TableSource or the row cannot be reached.
bool TQZBrowse::writeFields(const std::vector<std::pair<int, base::Value>>& values) {
  dbf::WorkArea* area = dbf::areaAt(nArea_);
  if (!area) return false;
  auto* table = dynamic_cast<TableSource*>(oSource.get());
  // The work area may stand on another record by now, so it is moved to the browse's row before
  // the record number is taken for the lock.
  if (!table || !oSource->goToRow(nAt())) return false;
  const std::uint32_t recno = area->recNo();
  if (!area->rLock(recno)) {
    noticeBox("Registro en uso", "Reintente");
    return false;
  }
  bool ok = true;
  // The store stands left of the &&, so one refused field does not keep the following ones from
  // being tried; ok only remembers that something failed.
  for (const auto& [col, v] : values) ok = area->fieldPut(aColumns[static_cast<size_t>(col - 1)].cField, v) && ok;
  // The commit is likewise tried even after a refused field, and the lock is released whatever the
  // outcome.
  ok = area->commit() && ok;
  (void)area->unlock();
  return ok;
}

// A code outside 1 to 4 leaves the cell where it is. Moves to the side follow the rules of GoLeft
// and GoRight, including the stop at the frozen columns.
void TQZBrowse::moveAfterEdit(int nEditMove) {
  switch (nEditMove) {
    case 1: GoRight(); break;
    case 2: GoDown(); break;
    case 3: GoLeft(); break;
    case 4: GoUp(); break;
    default: break;
  }
}

bool TQZBrowse::EditCell() {
  if (editor_ || nCell < 1 || nCell > static_cast<int>(aColumns.size()) || nLen() == 0) return false;
  // This reference is used again after the modal edit, so callbacks must not add or remove entries
  // of aColumns in the meantime.
  TCColumn& column = aColumns[static_cast<size_t>(nCell - 1)];
  // A browse with a double-click action of its own does no cell editing here, not even for Enter.
  if (!column.lEdit || bLDblClick || (column.bWhen && !column.bWhen())) return false;
  // Runs before the value is read, so what it changes in the row can show up in the editor. It has
  // already run when the user then cancels.
  if (column.bPrevEdit) column.bPrevEdit();
  base::Value value = oSource->cellValue(nCell);
  if (!lEditCol(nCell, value)) return false;
  if (!writeFields({{nCell, value}})) return false;
  // Reached only after a successful write, and before the move, so the callback still finds the
  // edited cell as the current one.
  if (column.bPostEdit) column.bPostEdit(value);
  moveAfterEdit(column.nEditMove);
  if (widget()) gui::invalidateWindow(*widget());
  return true;
}

namespace {

// A magnifier of the line editor: hidden until its field has the focus, then at the field's right
// end, the field one row height narrower.
void makeFlatLupa(TButton& button, int width, int height) {
  // The kit's pictures have to be registered before the lookup by name. If none is found, a null
  // picture is passed on.
  registerKitPictures();
  const std::optional<gui::Bitmap> picture = gui::findResourceBitmap("Lupa");
  gui::makeFlatPictureButton(button.widget(), picture ? &*picture : nullptr, width, height);
}

}  // namespace

// Computes the field's width from the stored full width, not from its present one, so repeated
// calls do not shrink it further: a width of 80 with a button of 18 gives 62 when on and 80 again
// when off.
void TQZBrowse::LineLupa::show(bool on) const {
  QWidget* f = field->widget();
  QWidget* b = button->widget();
  if (!f || !b) return;
  gui::setWindowSize(*f, on ? width - gui::childRect(*b).width() : width, gui::childRect(*f).height());
  gui::showWindow(*b, on);
}

// Puts a square button against the column's right edge: x 80, width 100 and height 18 place it
// from 162 to 180. The result holds plain pointers and is good only while the dialog's controls
// live.
TQZBrowse::LineLupa TQZBrowse::lineLupa(TDialog& dlg, TGet& field, const TCColumn& column, int x, int id) {
  const int high = std::max(nHRow(), 18);
  auto pick = column.bChange;
  TGet* target = &field;
  auto button = TButton::New(0, x + column.nWidth - high, "", dlg, [pick, target] { pick('+', *target); }, high, high, {},
                             false, true);
  button->nId = id;
  if (auto* cw = button->controlWidget()) cw->setId(id);
  makeFlatLupa(*button, high, high);
  return LineLupa{&field, button.get(), column.nWidth};
}

// Lays one field per column in a single row, including columns scrolled out of view, and writes
// the editable ones together. The values are edited in a local list, so cancelling changes
// nothing.
bool TQZBrowse::lEditLine() {
  if (editor_ || nLen() == 0) return false;
  const gui::Rect first = cellRect(shownColumns().empty() ? 1 : shownColumns().front());
  const gui::Point origin = widget() ? gui::clientToScreen(widget(), gui::Point{kEdge, first.top}) : gui::Point{};
  int width = 0;
  for (const TCColumn& c : aColumns) width += c.nWidth;
  const int height = std::max(nHRow(), 18) + 30;
  // The extra 40 pixels hold the accept button, which starts 2 past the last field and is 36 wide.
  auto dlg = TDialog::New(origin.y, origin.x, origin.y + height, origin.x + width + 40, {}, {}, this, true);
  if (auto* w = dlg->widget()) {
    gui::setFrameless(*w);
    gui::setWindowSize(*w, width + 40, height);
  }
  dlg->modalInfo.keepPosition = true;
  std::vector<base::Value> values;
  values.reserve(aColumns.size());
  // The list is filled completely before the fields are bound to its elements; growing it later
  // could move the values they refer to.
  for (int c = 1; c <= static_cast<int>(aColumns.size()); ++c) values.push_back(oSource->cellValue(c));
  // Shared, because the dialog's start handler and each field's focus handler keep the same list,
  // which is still being filled when it is created.
  auto lupas = std::make_shared<std::vector<LineLupa>>();
  std::vector<TGet*> fields;
  int x = 0;
  for (size_t i = 0; i < aColumns.size(); ++i) {
    const TCColumn& column = aColumns[i];
    auto get = TGet::New(0, 0, SetGet(values[i]), *dlg, column.nWidth, std::max(nHRow(), 18), column.cPicture, {}, true);
    const int id = kLineGetBase + static_cast<int>(i) + 1;
    get->nId = id;
    if (auto* cw = get->controlWidget()) cw->setId(id);
    // Columns that cannot be edited are shown, not changed.
    if (!column.lEdit) get->bWhen = [] { return false; };
    if (column.bChange) lupas->push_back(lineLupa(*dlg, *get, column, x, kLineLupaBase + static_cast<int>(i) + 1));
    fields.push_back(get.get());
    x += column.nWidth;
  }
  {
    std::vector<TControl*> placed(fields.begin(), fields.end());
    std::vector<int> widths;
    for (const TCColumn& column : aColumns) widths.push_back(column.nWidth);
    SETNEWPOS(placed, widths, std::max(nHRow(), 18));
  }
  // Only the magnifier of the field with the focus shows.
  dlg->bInit = [lupas] {
    for (const LineLupa& l : *lupas) l.show(false);
  };
  for (TGet* field : fields) {
    auto* edit = dynamic_cast<gui::EditWidget*>(field->widget());
    if (!edit || lupas->empty()) continue;
    auto previous = edit->onFocusIn;
    edit->onFocusIn = [previous, lupas, field] {
      if (previous) previous();
      // Visits the whole list, so the magnifier of the field just left is hidden in the same pass.
      // A field without a picker matches none and hides them all.
      for (const LineLupa& other : *lupas) other.show(other.field == field);
    };
  }
  bool accepted = false;
  auto accept = TButton::New(0, x + 2, "&A", *dlg, [&] {
    accepted = LCHKVALID();
    dlg->End(gui::IDOK);
  }, 36, std::max(nHRow(), 18), {}, true, true);
  if (auto* cw = accept->controlWidget()) cw->setId(kLineAccept);
  const OpenEditor open(*this, *dlg);
  dlg->Activate();
  if (!accepted) return false;
  std::vector<std::pair<int, base::Value>> changed;
  for (size_t i = 0; i < aColumns.size(); ++i)
    if (aColumns[i].lEdit) changed.emplace_back(static_cast<int>(i) + 1, values[i]);
  // With no editable column there is nothing to store, so no record is locked.
  if (changed.empty() || !writeFields(changed)) return false;
  if (widget()) gui::invalidateWindow(*widget());
  return true;
}

// ---- Keys and clicks ----

int TQZBrowse::columnAt(int x) const {
  // Widths are counted from inside the edge. Each column owns its left pixel but not its right
  // one: with two columns of 80, offset 79 is in the first and 80 in the second.
  x -= kEdge;
  int left = 0;
  for (int c : shownColumns()) {
    const int width = aColumns[static_cast<size_t>(c - 1)].nWidth;
    if (x >= left && x < left + width) return c;
    left += width;
  }
  return 0;
}

// Tries the tags in turn and takes the first whose key matches and which can be set; if setting
// one fails, the search goes on.
bool TQZBrowse::SetOrderByColumn(int nCol) {
  dbf::WorkArea* area = dbf::areaAt(nArea_);
  if (!area || nCol < 1 || nCol > static_cast<int>(aColumns.size())) return false;
  // The tag whose key is the column's field alone (an alias before it is allowed).
  const std::string field = base::upper(aColumns[static_cast<size_t>(nCol - 1)].cField);
  const std::vector<dbf::WorkArea::OrderInfo> orders = area->orders();
  for (size_t i = 0; i < orders.size(); ++i) {
    std::string key = base::upper(base::allTrim(orders[i].key));
    // Keeps what follows the last arrow, so "CLI->NOMBRE" matches the field NOMBRE. A key that is
    // a longer expression does not match.
    if (const auto arrow = key.rfind("->"); arrow != std::string::npos) key = key.substr(arrow + 2);
    if (key != field || !area->setOrderNumber(static_cast<int>(i) + 1)) continue;
    // The source is refreshed before the browse goes to the top, so that the first row is that of
    // the new order.
    if (auto* table = dynamic_cast<TableSource*>(oSource.get())) table->refresh();
    topRow_ = 1;
    GoTop();
    return true;
  }
  return false;
}

bool TQZBrowse::keyDown(int nKey, unsigned nFlags) {
  switch (nKey) {
    case gui::VK_LEFT: GoLeft(); return true;
    case gui::VK_RIGHT: GoRight(); return true;
    case gui::VK_RETURN:
      // The edit opens on the press; the repeats of Enter held down open none after it.
      if (!gui::isKeyRepeat(static_cast<gui::LParam>(nFlags))) EditCell();
      return true;
    default: return TWBrowse::keyDown(nKey, nFlags);
  }
}

// Ties editor_ to a scope: the destructor clears it on every return from the method that opened
// the editor.
TQZBrowse::OpenEditor::OpenEditor(TQZBrowse& browse, TDialog& editor) : browse_(browse) { browse_.editor_ = &editor; }
TQZBrowse::OpenEditor::~OpenEditor() { browse_.editor_ = nullptr; }

// Only asks the dialog to end. editor_ stays set until the modal run has returned to the method
// that started it.
void TQZBrowse::closeEditor() {
  if (editor_) (void)editor_->End(gui::IDCANCEL);
}

std::optional<gui::LResult> TQZBrowse::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (editor_) {
    // The editor is a window of its own over the cell, and the browse under it still takes the
    // mouse and, until the editor has the keyboard, keys. A key held down only repeats: dropped.
    // Anything else moves away from the edited cell, so the editor ends unaccepted first.
    if (nMsg == gui::WM_KEYDOWN && gui::isKeyRepeat(nLParam)) return 0;
    // After closeEditor the message is still handled below, but editor_ is not yet cleared, so an
    // Enter or double click that ends one editor does not open the next in the same step.
    if (nMsg == gui::WM_KEYDOWN || nMsg == gui::WM_LBUTTONDOWN || nMsg == gui::WM_LBUTTONDBLCLK ||
        nMsg == gui::WM_RBUTTONDOWN || nMsg == gui::WM_MBUTTONDOWN || nMsg == gui::WM_MOUSEWHEEL)
      closeEditor();
  }
  if (nMsg == gui::WM_LBUTTONDBLCLK) {
    // On the header the column's order is taken; on a row the cell is edited, unless the caller
    // has a double-click action of its own.
    if (!lNoHead && gui::yOfLParam(nLParam) - kEdge < nHRow()) {
      // A double click beside the columns gives 0 and changes no order, yet the message counts as
      // handled.
      if (const int c = columnAt(gui::xOfLParam(nLParam))) SetOrderByColumn(c);
      return 0;
    }
    if (bLDblClick) return TWBrowse::HandleEvent(nMsg, nWParam, nLParam);
    EditCell();
    return 0;
  }
  // Enter edits the cell (keyDown); every other character goes on to the browse's key clauses.
  if (nMsg == gui::WM_CHAR && nWParam == '\r') return 0;
  if (nMsg == gui::WM_LBUTTONDOWN) {
    // The clicked cell becomes the current one.
    if (const int c = columnAt(gui::xOfLParam(nLParam))) {
      // Set directly rather than through HiliteCell, so a click neither scrolls the columns nor
      // runs bChange at this point. The base class then handles the click with the new cell
      // already in place.
      nCell = c;
      nColAct = lCellBrw ? c : 0;
    }
  }
  return TWBrowse::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
