// TQZBrowse: the system's column browse over a work area: cell-by-cell navigation with frozen
// columns, and in-place editing of a cell or of a whole line, written back to the table under a
// record lock.
//
// The cell editor is a borderless pop-up dialog placed over the cell and run through the modal
// seam: an edit field (kCellGet; kLineGetBase + column in the line editor), or for a logical
// column with lLogicDrop a combo box of "Si" and "No"; a one-pixel default button (kCellAccept)
// accepts the edit, and so do Enter, the arrows Up and Down and Tab in the edit field. A column with
// a picker (bChange) has the magnifier button kCellLupa at the cell's left, half the cell's height
// wide, and its field beside it. A memo field is edited in the memo editor instead, titled "Editar: "
// and the column's heading: kMemoEdit, "Aceptar" (IDOK) and "Cancelar" (IDCANCEL). In the line
// editor a column's magnifier (kLineLupaBase + column) shows at its field's right end while that
// field has the focus.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/browse/twbrowse.h"
#include "controls/edits/tget.h"

namespace controls {

class TButton;
class TDialog;

// A column of the column browse.
struct TCColumn {
  TCColumn(std::string heading, std::string field, std::string picture = {}, int width = 80)
      : cHeading(std::move(heading)), cField(std::move(field)), cPicture(std::move(picture)), nWidth(width) {}

  std::string cHeading;
  std::string cField;          // the field shown and written back
  std::string cPicture;
  int nWidth = 80;             // pixels
  bool lEdit = false;
  bool lRight = false;
  Condition bWhen;             // may the cell be edited now?
  std::function<bool(const base::Value&)> bValid;
  Action bPrevEdit;            // before the edit
  std::function<void(const base::Value&)> bPostEdit;  // after the value was written
  int nEditMove = 0;           // after an edit: 1 right, 2 down, 3 left, 4 up, 0 stay
  std::string cMsg;            // the column's message while it is edited
  std::string cError;          // told when the valid callback refuses the edited value
  // The column's picker: the cell editor shows a magnifier ("Lupa") left of the field that runs it
  // with the key "+" (43) and the field, which the picker may fill.
  std::function<void(int nKey, TGet& oGet)> bChange;
};

// TGet2: the field of the cell editor. Enter, and the arrows Up and Down and Tab with it, end the
// edit: they run bEnter (the editor's acceptance) instead of moving in the field or the dialog.
class TGet2 : public TGet {
 public:
  std::string className() const override { return "TGET2"; }

  Action bEnter;

  static std::shared_ptr<TGet2> New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                    std::string_view cPicture = {});
  // Whether a key (a virtual-key code, Shift held or not) ends the edit as Enter does.
  static bool endsEdit(int nKey, bool lShift = false);
};

// The cell editor's font: the browse font's face with a character height of at least 14 pixels,
// bold kept, weight 500 when not bold.
gui::LogFont cellEditorFont(const gui::LogFont& browseFont);

// SETNEWPOS: places the line editor's controls side by side over the columns: control i at the
// left edge plus the widths of the columns before it, as wide as its column and nHeight high.
void SETNEWPOS(const std::vector<TControl*>& aControls, const std::vector<int>& aWidths, int nHeight, int nLeft = 0);

class TQZBrowse : public TWBrowse {
 public:
  std::string className() const override { return "TQZBROWSE"; }

  static constexpr int kCellGet = 101;
  static constexpr int kCellAccept = 102;
  static constexpr int kLineGetBase = 200;
  static constexpr int kLineAccept = 199;
  static constexpr int kCellLupa = 103;
  static constexpr int kLineLupaBase = 300;  // + column: the line editor's magnifiers
  static constexpr int kMemoEdit = 101;

  std::vector<TCColumn> aColumns;
  int nFreeze = 0;          // columns always shown at the left
  int nCell = 1;            // the current cell's column
  bool lCellBrw = true;     // cell-by-cell navigation
  bool lLogicDrop = false;  // logical columns edit through a "Si" / "No" combo box

  static std::shared_ptr<TQZBrowse> New(int nTop, int nLeft, int nWidth, int nHeight, int nArea,
                                        std::vector<TCColumn> aColumns, TWindow& oWnd);

  void GoLeft();
  void GoRight();
  // The column browse paints its own lines (the record browse's are skipped for it): the same
  // painters, in cell style on the selected line.
  int DrawLine(gui::DeviceContext& dc, int nRow = 0) override { return drawLineAt(dc, nRow); }
  void DrawSelect(gui::DeviceContext& dc) override { drawSelectAt(dc); }
  // Makes column n the current cell, scrolling the first visible column to show it.
  void HiliteCell(int nCol);

  // Edits one cell's value in place; true with the new value in `value` when accepted.
  bool lEditCol(int nCol, base::Value& value);
  // The same with the edit's own picture, valid callback, colours (kNoColor: the field's), message
  // and error text: a value the valid callback refuses keeps the editor open (the error text, when
  // there is one, told first), so only a valid value is accepted.
  struct CellEdit {
    std::string cPicture;
    std::function<bool(const base::Value&)> bValid;
    gui::Color nClrFore = gui::kNoColor;
    gui::Color nClrBack = gui::kNoColor;
    std::string cMsg;
    std::string cError;
  };
  bool lEditCol(int nCol, base::Value& value, const CellEdit& how);
  // The colours of the cell editor's field (kNoColor: the field's own).
  gui::Color nClrEditFore = gui::kNoColor, nClrEditBack = gui::kNoColor;
  // Edit of the current cell as Enter or a double click does: before-edit callback, edit, write to
  // the table under a record lock ("Registro en uso" when another user holds it), after-edit
  // callback, then the column's move. False when nothing was written.
  bool EditCell();
  // Edits every editable cell of the current row in one dialog; accepted values are written under
  // one record lock. False when nothing was written.
  bool lEditLine();
  // The order of the table becomes the index tag whose key is column n's field (what a double
  // click on the column's heading asks for); false, the order unchanged, when there is none.
  bool SetOrderByColumn(int nCol);
  // Whether a cell, line or memo editor of this browse is open. One at most is: while it is, an
  // edit asked for (Enter, a double click, the methods above) opens none, and a click, a wheel turn
  // or a fresh key that reaches the browse ends it unaccepted before it acts; the repeats of a key
  // held down are dropped (a held Enter edits once).
  bool isEditing() const { return editor_ != nullptr; }
  // The column shown at x (pixels of the control), 0 for none.
  int columnAt(int x) const;

 protected:
  std::vector<int> shownColumns() const override;

 public:
  // A column with a picture shows its value through it (a number "999,999.99" as "    251.00").
  base::Value shownValue(int nCol, base::Value value) const override;

 protected:
  bool keyDown(int nKey, unsigned nFlags) override;

 public:
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  gui::Rect cellRect(int nCol) const;
  bool writeFields(const std::vector<std::pair<int, base::Value>>& values);
  bool isMemoColumn(const TCColumn& column) const;
  struct LineLupa {
    TGet* field;
    TButton* button;
    int width;  // the field's full width
    void show(bool on) const;
  };
  LineLupa lineLupa(TDialog& dlg, TGet& field, const TCColumn& column, int x, int id);
  bool editMemo(const TCColumn& column, base::Value& value);
  void moveAfterEdit(int nEditMove);
  void closeEditor();
  // Marks the editor open for the length of its modal run.
  class OpenEditor {
   public:
    OpenEditor(TQZBrowse& browse, TDialog& editor);
    ~OpenEditor();
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

   private:
    TQZBrowse& browse_;
  };
  int nArea_ = 0;
  TDialog* editor_ = nullptr;  // the editor open over this browse, while its run lasts
};

// LCHKVALID: the line editor's acceptance check; it answers true at once, without asking the
// fields again.
inline bool LCHKVALID() { return true; }

}  // namespace controls
