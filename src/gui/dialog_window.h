// Dialog windows: a window holding numbered controls, built from a template or in code, that ends
// with a result.
//
// A dialog from a template gets its font from the template and its controls placed by dialog units
// of that font (Windows' rule); the client area is the template's size. Enter presses the push
// button that has the focus, else the dialog's default button (its DEFBUTTON, else its first push
// button): the dialog keeps that choice itself, however the focus moves between its buttons. Esc
// and the close box send WM_CLOSE, whose default processing ends the dialog with IDCANCEL. Ending
// hides the window and lets a modal run return (modal.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/control_widgets.h"
#include "gui/dialog_template.h"
#include "gui/font.h"
#include "gui/window.h"

namespace gui {

class DialogWindow : public Window {
 public:
  // A top-level dialog (parent = the owner window, or nullptr), or with `child` true a page inside
  // another window (a folder page).
  explicit DialogWindow(QWidget* parent = nullptr, bool child = false);
  ~DialogWindow() override;

  // Builds a dialog from a template: font, client size, caption and every control.
  static DialogWindow* fromTemplate(const DialogTemplate& dialog, QWidget* parent = nullptr, bool child = false);

  // ---- Controls ----
  // Takes a control whose widget is a child of this window; controls keep their creation order.
  void addControl(ControlWidget* control);
  void forgetControl(ControlWidget* control);
  // The control with that number: this window's first, then those of folder pages; nullptr if none.
  ControlWidget* control(int id) const;
  const std::vector<ControlWidget*>& controls() const { return controls_; }
  // Push buttons in creation order.
  std::vector<ControlWidget*> buttons() const;
  // The button Enter presses while no push button has the focus: the first with the default style
  // (DEFBUTTON), else the first push button. A button made plain never is one, and a DEFBUTTON made
  // plain leaves the dialog without a default. nullptr without one.
  ButtonWidget* defaultButton() const;
  // A number for a control made in code: from 100 up, one no control of this window has.
  int newControlId() const;
  // Checks one radio button and unchecks the others of its group.
  void checkRadio(ControlWidget* radio);

  // ---- Font and units ----
  const Font& dialogFont() const { return font_; }
  // Sets the font of the dialog and of every control.
  void setDialogFont(const Font& font);
  Rect unitsToPixels(const Rect& dialogUnits) const { return dialogUnitsToPixels(dialogUnits, font_); }
  void setClientSize(int width, int height) { resize(width, height); }

  // ---- Ending ----
  void end(int result);
  bool isEnded() const { return ended_; }
  int result() const { return result_; }
  // Back to "running" for a new activation.
  void restart();
  // Called once when the dialog is first shown, from the event loop (the kit's start callback).
  std::function<void()> onStart;
  // Called when end() runs.
  std::function<void(int)> onEnd;

  const std::string& resourceName() const { return resourceName_; }
  bool hasCaption() const { return hasCaption_; }
  void setHasCaption(bool on) { hasCaption_ = on; }

 protected:
  // WM_CLOSE ends the dialog with IDCANCEL; Esc sends WM_CLOSE; Enter presses the focused push
  // button, else the default button.
  LResult defaultProcessing(const Message& m) override;
  void showEvent(QShowEvent* e) override;

 private:
  std::vector<ControlWidget*> controls_;
  Font font_;
  bool ended_ = false;
  int result_ = 0;
  bool started_ = false;
  bool hasCaption_ = true;
  std::string resourceName_;
};

}  // namespace gui
