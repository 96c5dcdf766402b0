// The edit controls as the kit's edit classes drive them, for the layers above gui/: what the edit
// messages gave the system (EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_CANUNDO, EM_UNDO, EM_SETREADONLY,
// WM_GETTEXT / WM_SETTEXT), and what a person does to the field (WM_KEYDOWN, WM_CHAR, WM_CONTEXTMENU,
// focus, clicks, drops) told to the class above through hooks.
//
// An EditField is a view of an edit control (a one-line edit or a multi-line edit of
// control_widgets.h), made when needed and never owning it: a field over any other window, or over
// none, is empty and every call on it does nothing (answering "", false or 0). Texts are Windows-1252;
// a multi-line field gives and takes its lines ending in CR LF. Positions count characters from 0.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "gui/geometry.h"
#include "gui/key_stroke.h"
#include "gui/kit_types.h"

namespace gui {

class ControlWidget;
class EditWidget;
class MultiEditWidget;

// The clipboard and editing command the desktop binds to a key: Ctrl+V and Shift+Insert paste,
// Ctrl+X and Shift+Delete cut, Ctrl+C and Ctrl+Insert copy, Ctrl+Z undoes, Ctrl+A selects all.
enum class EditCommandKind { None, Paste, Cut, Copy, Undo, SelectAll };

// A key pressed in an edit (WM_KEYDOWN) with the character it types (WM_CHAR).
struct EditKey : KeyStroke {
  std::string text;        // what the key types, Windows-1252; "" for none
  EditCommandKind command = EditCommandKind::None;
};

// What the class above did with a key of a one-line field.
enum class EditKeyAnswer {
  Default,   // the edit handles it as it would on its own
  Taken,     // the class above handled it: the edit never sees it
  PassedOn,  // nobody handles it here: it goes on to the window holding the field as an unhandled key
};

class EditField {
 public:
  // The edit control of a window; empty for anything else.
  explicit EditField(QWidget* widget);
  explicit EditField(ControlWidget* control);

  // CreateWindow of an "EDIT" control (ES_MULTILINE with multiLine) inside parent at `place`, with
  // the control styles of dialog_template.h and the number `id` (-1: none).
  static ControlWidget* create(QWidget* parent, const Rect& place, int id, unsigned style, bool multiLine);

  explicit operator bool() const { return line_ != nullptr || multi_ != nullptr; }
  bool isMultiLine() const { return multi_ != nullptr; }
  QWidget* widget() const;
  // The control styles it was made with (CS_READONLY ...).
  unsigned controlStyle() const;

  // ---- What the program does ----
  std::string text() const;
  void setText(std::string_view text);
  // EM_GETSEL: the selected characters [first, second); {0, 0} when none is selected.
  std::pair<int, int> selection() const;
  bool hasSelection() const;
  std::string selectedText() const;
  // EM_SETSEL: selects [from, to) and leaves the caret at `to`.
  void setSelection(int from, int to);
  void selectAll();
  // Where the caret is and where it goes.
  int caret() const;
  void setCaret(int position);
  // EM_REPLACESEL: the text takes the place of the selection (is inserted at the caret without one).
  void replaceSelection(std::string_view text);
  // EM_CANUNDO and EM_UNDO: the edit's own undo of what a person typed.
  bool canUndo() const;
  void undo();
  // EM_SETREADONLY.
  void setReadOnly(bool readOnly);
  bool isReadOnly() const;
  // A read-only multi-line field whose text a person still selects with the keyboard as well as with
  // the mouse (and so copies).
  void setKeyboardSelectable();
  // ES_PASSWORD: the characters show as bullets (one-line fields).
  void setPassword(bool password);
  // WS_BORDER of a one-line field.
  void setBorder(bool border);

  // The focus: whether the field has it, whether it can take it now (enabled, and a control that
  // takes it at all), and the focus a click gives it (no text selected by it).
  bool hasFocus() const;
  bool acceptsFocus() const;
  void takeFocusByClick();

  // ---- What a person does, told through hooks (each replaces the one set before) ----
  // WM_KEYDOWN of a one-line field: every key but Tab and Shift+Tab (which move the focus) before the
  // edit sees it.
  void onKeyDown(std::function<EditKeyAnswer(const EditKey&)> hook);
  // A multi-line field's keys before the edit sees them: keyDown for each key pressed (and for each
  // key the window would take as a shortcut), then keyChar with the character it types (VK_ESCAPE
  // for Esc; Tab, Shift+Tab and keys that type nothing are not characters). Either answers true when
  // it swallows the key.
  void watchKeys(std::function<bool(const EditKey&)> keyDown, std::function<bool(int)> keyChar);
  // Text a person types into the field as a whole (the modal seam's typeText), one-line fields.
  void onType(std::function<void(std::string_view)> hook);
  void onFocusIn(std::function<void()> hook);
  void onFocusOut(std::function<void()> hook);
  // The content changed by a person (for a one-line field, around any key hook).
  void onEdited(std::function<void()> hook);
  // A click released in a one-line field: the caret position it left.
  void onClickAt(std::function<void(int)> hook);
  // Text dropped at a caret position, and the text an input method commits, in a one-line field
  // that keeps its own buffer: the line never changes behind it.
  void onDrop(std::function<void(std::string_view, int)> hook);
  void onCommit(std::function<void(std::string_view)> hook);
  // WM_CONTEXTMENU: the right click (or the menu key) at (x, y) of the field; the edit's own
  // context menu is not shown.
  void onContextMenu(std::function<void(int x, int y)> hook);

 private:
  EditWidget* line_ = nullptr;
  MultiEditWidget* multi_ = nullptr;
};

// GetNextDlgTabItem and SetFocus: the focus moves from the control to the next one of its window
// that takes it with Tab (enabled and shown); nothing when there is none but itself.
void focusNextTabItem(QWidget& control);

}  // namespace gui
