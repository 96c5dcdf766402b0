// TMultiGetEx: a read-only multi-line edit. Keys that would change the text are swallowed (Esc still
// closes the dialog it is in), and its popup offers only copying the selection and selecting all.
#pragma once

#include <memory>

#include "controls/edits/tmultiget.h"

namespace controls {

class TMultiGetEx : public TMultiGet {
 public:
  std::string className() const override { return "TMULTIGETEX"; }

  static std::shared_ptr<TMultiGetEx> New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth,
                                          int nHeight, bool lPixels = false);
  static std::shared_ptr<TMultiGetEx> ReDefine(int nId, SetGet bSetGet, TWindow& oDlg);

  // Key codes of the window system.
  static constexpr int kInsert = 45;
  static constexpr int kDelete = 46;
  static constexpr int kEscape = 27;

  // KeyChar(): true when the character is swallowed: every one but Esc inside a modal dialog.
  bool KeyChar(int nKey) const;
  // KeyDown(): true when the key is swallowed: Shift+Insert, Ctrl+V, Ctrl+X and Delete.
  static bool KeyDown(int nKey, bool lShift, bool lCtrl);
  // The popup: the multi-line edit's entries with only "&Copiar" (while text is selected) and
  // "Seleccionar to&do" enabled.
  std::unique_ptr<gui::Menu> PopupMenu();
  // Takes the focus and shows the popup 60 pixels above the point.
  void RButtonDown(int nRow, int nCol);

 private:
  void wireReadOnly();
  std::unique_ptr<gui::Menu> popup_;  // the popup while it is shown
};

}  // namespace controls
