// TControl: what every control of a window or dialog shares: its number, its when, valid and
// change clauses, and the binding to its window on screen, by number (ReDefine) or made in code
// (New).
//
// Focus and validation follow the kit: the control that has the focus is the dialog's current
// one; before the focus moves to another control (a person typing there, a click, a button press)
// the current one's valid clause runs, and when it fails the focus stays. A control whose when
// clause fails is disabled (TDialog::AEvalWhen, at activation and after every move of the focus).
#pragma once

#include <memory>
#include <string_view>

#include "controls/kit/twindow.h"
#include "gui/dialog_template.h"

namespace gui {
class ControlWidget;
}

namespace controls {

class TDialog;

class TControl : public TWindow {
 public:
  std::string className() const override { return "TCONTROL"; }

  int nId = 0;
  Condition bWhen;
  Action bChange;
  bool lUpdate = false;  // refreshed by the dialog's Update()
  bool lTransparente = false;  // drawn on nothing: the dialog's background shows through
  bool lBackColor = false;     // a label that keeps a background colour of its own

  // The valid clause (a get first stores what was typed).
  virtual bool lValid();
  bool lWhen() { return bWhen ? bWhen() : true; }
  // Applies the data to the window when the dialog starts (fonts, colours, tooltip, state).
  virtual void Initiate();
  // True for controls that never take part in validation (cancel buttons).
  virtual bool skipsValidation() const { return false; }

  // The dialog (or window) that owns the control.
  TWindow* owner() const { return oWnd(); }
  TDialog* dialog() const;
  gui::ControlWidget* controlWidget() const;

 protected:
  // ReDefine: binds the control of number nId of the owner's window (a resource dialog). A missing
  // number, or a control of another kind than `kinds`, is a run-time error: the program and its
  // resources do not match.
  void bindResource(TWindow& owner, int id, std::initializer_list<gui::ControlKind> kinds, std::string_view what);
  // New: places a control made in code in the owner's window, numbered from 100 up as the kit
  // numbered them.
  void placeNew(TWindow& owner, gui::ControlWidget* widget);
  // The focus hooks: asked before the focus moves here, told when it arrived.
  void installFocusHooks();
  // Called when the control received the focus from the window system.
  void gotFocus();
};

// Rows and columns of New to pixels: character cells unless lPixel. Sizes (SIZE) are always pixels.
inline int rowToPixels(int nRow, bool lPixel) { return lPixel ? nRow : nRow * kCharCellHeight; }
inline int colToPixels(int nCol, bool lPixel) { return lPixel ? nCol : nCol * kCharCellWidth; }

}  // namespace controls
