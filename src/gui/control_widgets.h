// The child controls of dialogs: labels, edits, buttons, check boxes, radio buttons, group boxes,
// combo and list boxes, meters, bitmaps, folders and painted controls, each known by its number.
//
// Every control is a Qt widget with the ControlWidget interface on top. The interface has two sides:
//   - what the program does (setText, setItems ...), used by the control classes of controls/;
//   - what a person does (typeText, press, select, check), used by the modal seam (modal.h) so that
//     a test or an unattended run answers a dialog the way a person would: typing into a field
//     first asks to move the focus there (the field that had it may refuse, its valid clause
//     failing), and pressing a button asks the same before the click.
// The classes above attach their behaviour through the hook members (onClick, onChange, onKey ...),
// set once after creation.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/dialog_template.h"
#include "gui/font.h"
#include "gui/window.h"

class QKeyEvent;

namespace gui {

class DialogWindow;
class DeviceContext;

class ControlWidget {
 public:
  ControlWidget(ControlKind kind, int id, unsigned style) : kind_(kind), id_(id), style_(style) {}
  virtual ~ControlWidget();

  ControlKind kind() const { return kind_; }
  int id() const { return id_; }
  void setId(int id) { id_ = id; }
  unsigned controlStyle() const { return style_; }
  // Styles a control takes after it was made (an owner-drawn combo box).
  void addControlStyle(unsigned style) { style_ |= style; }
  virtual QWidget* widget() = 0;
  const QWidget* widget() const { return const_cast<ControlWidget*>(this)->widget(); }

  // ---- What the program does ----
  virtual std::string text() const = 0;  // what the control shows (Windows-1252)
  virtual void setText(std::string_view text) = 0;
  void setControlFont(const Font& font);
  const Font& controlFont() const { return font_; }

  // ---- What a person does (each answers false when the control cannot take it) ----
  // Replaces the content as if typed; edits and editable combo boxes.
  virtual bool typeText(std::string_view text);
  // A click: buttons, check boxes, radio buttons.
  virtual bool press();
  // Chooses item `index` (1-based): list and combo boxes, folders, browses.
  virtual bool select(int index);
  virtual int selection() const { return 0; }
  virtual std::vector<std::string> items() const { return {}; }
  virtual bool isChecked() const { return false; }
  bool isControlEnabled() const { return widget()->isEnabled(); }
  bool isControlVisible() const { return !widget()->isHidden(); }
  // Moves the focus here if the hook allows it (the control that had it may refuse).
  bool requestFocus();

  // Asked before the focus moves here through requestFocus(); false keeps the focus where it is.
  std::function<bool()> onFocusRequest;
  // The window that owns the control (a dialog or a folder page); set when it is added.
  DialogWindow* owner = nullptr;

 protected:
  bool acceptsPerson() const { return isControlEnabled() && isControlVisible(); }

 private:
  ControlKind kind_;
  int id_;
  unsigned style_;
  Font font_;
};

// ---- Painted controls: a Window with the control interface ----

class PaintedControl : public Window, public ControlWidget {
 public:
  PaintedControl(QWidget* parent, ControlKind kind, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override { return text_; }
  void setText(std::string_view text) override;
  // Colours: kNoColor = the default of the class.
  void setColors(Color text, Color pane);
  Color textColor() const { return textColor_; }
  Color paneColor() const { return paneColor_; }

 protected:
  std::string text_;
  Color textColor_ = kNoColor;
  Color paneColor_ = kNoColor;
};

// A static text (SS_LEFT and its sisters): word-wrapped unless NOWRAP, "&" marks an underlined
// letter unless NOPREFIX, transparent unless it has a pane colour.
class LabelWidget : public PaintedControl {
 public:
  LabelWidget(QWidget* parent, int id, unsigned style);
  // The DrawText flags the label paints with.
  unsigned drawTextFlags() const;

 protected:
  void paintContents(DeviceContext& dc) override;
};

class GroupBoxWidget : public PaintedControl {
 public:
  GroupBoxWidget(QWidget* parent, int id, unsigned style);

 protected:
  void paintContents(DeviceContext& dc) override;
};

// The kit's meter: a bar of `value` out of `total`, a text centred on it drawn in the text colour
// over the pane and in the bar-text colour over the bar.
class MeterWidget : public PaintedControl {
 public:
  MeterWidget(QWidget* parent, int id, unsigned style);
  void setProgress(double value, double total);
  void setBarColors(Color bar, Color barText);
  double value() const { return value_; }
  double total() const { return total_; }

 protected:
  void paintContents(DeviceContext& dc) override;

 private:
  double value_ = 0;
  double total_ = 100;
  Color barColor_ = kNoColor;
  Color barTextColor_ = kNoColor;
};

class BitmapWidget : public PaintedControl {
 public:
  BitmapWidget(QWidget* parent, int id, unsigned style);
  void setBitmap(const Bitmap& bitmap);
  const Bitmap& bitmap() const { return bitmap_; }
  void setStretch(bool on);
  void setTransparent(bool on);
  bool press() override;
  std::function<void()> onClick;

 protected:
  void paintContents(DeviceContext& dc) override;

 private:
  Bitmap bitmap_;
  bool stretch_ = false;
  bool transparent_ = false;
};

// A control painted by the class above (browses and other owner-drawn controls): the hooks answer
// what a person sees and does.
class CustomControl : public PaintedControl {
 public:
  CustomControl(QWidget* parent, ControlKind kind, int id, unsigned style);
  bool select(int index) override { return acceptsPerson() && onSelect ? (onSelect(index), true) : false; }
  int selection() const override { return onSelection ? onSelection() : 0; }
  std::vector<std::string> items() const override { return onItems ? onItems() : std::vector<std::string>{}; }
  bool press() override { return acceptsPerson() && onPress ? (onPress(), true) : false; }

  std::function<void(int)> onSelect;
  std::function<int()> onSelection;
  std::function<std::vector<std::string>()> onItems;
  std::function<void()> onPress;
};

// ---- Qt's own widgets with the control interface ----

// The character a password edit shows for each of its characters (a small bullet, or "*" when the
// edit's font has none).
QChar passwordCharacter(const QWidget& edit);

class EditWidget : public QLineEdit, public ControlWidget {
 public:
  EditWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;
  void setText(std::string_view text) override;
  bool typeText(std::string_view text) override;
  // EM_LIMITTEXT: the edit takes at most that many characters.
  void setTextLimit(int characters) { setMaxLength(characters); }

  // The class above edits the field itself (pictures): a key it answers true for is consumed.
  std::function<bool(QKeyEvent*)> onKey;
  // Tab and Shift+Tab move the focus before any key handler sees them; a field that takes them
  // itself answers true here.
  std::function<bool(QKeyEvent*)> onTabKey;
  // typeText goes here when set (else the text replaces the content).
  std::function<void(std::string_view)> onType;
  std::function<void()> onFocusIn;
  std::function<void()> onFocusOut;
  std::function<void()> onEdited;  // the content changed by a person
  // A class that keeps its own edit buffer takes every other way text comes in, so the line never
  // changes behind it: text dropped at a caret position, and the text an input method commits (its
  // pre-edit text is only shown).
  std::function<void(std::string_view, int)> onDrop;
  std::function<void(std::string_view)> onCommit;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 public:
  std::function<void(int)> onClickAt;  // caret position of a click
};

// A multi-line edit; its text has CR LF line ends, as Windows edit controls give it.
class MultiEditWidget : public QPlainTextEdit, public ControlWidget {
 public:
  MultiEditWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;
  void setText(std::string_view text) override;
  bool typeText(std::string_view text) override;
  std::function<void()> onEdited;
  std::function<void()> onFocusIn;
  std::function<void()> onFocusOut;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool settingText_ = false;
};

// A push button. With MULTILINE its caption breaks into lines at blanks where it is wider than the
// room the button leaves for it (again whenever the button changes size); text() is the caption
// as it was given.
class ButtonWidget : public QPushButton, public ControlWidget {
 public:
  ButtonWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;
  void setText(std::string_view text) override;
  bool press() override;
  std::function<void()> onClick;
  // Shown as a link: its caption alone, underlined, in `colour`, a hand over it (a press is a click
  // all the same).
  void setLink(Color colour);
  bool isLink() const { return link_ != kNoColor; }
  // Made plain (setPlainPushButton): never its dialog's default button.
  bool isPlain() const { return plain_; }
  void setPlain(bool on) { plain_ = on; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void showCaption();
  QString caption_;
  Color link_ = kNoColor;
  bool plain_ = false;
};

class CheckBoxWidget : public QCheckBox, public ControlWidget {
 public:
  CheckBoxWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;
  void setText(std::string_view text) override;
  bool press() override;
  bool isChecked() const override { return QCheckBox::isChecked(); }
  std::function<void()> onClick;
};

// Radio buttons are not exclusive by themselves: the owner dialog unchecks the others of the group
// (a run of radio buttons in creation order, a GROUP style starting a new one), as Windows does.
class RadioWidget : public QRadioButton, public ControlWidget {
 public:
  RadioWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;
  void setText(std::string_view text) override;
  bool press() override;
  bool isChecked() const override { return QRadioButton::isChecked(); }
  std::function<void()> onClick;
};

class ComboBoxWidget : public QComboBox, public ControlWidget {
 public:
  ComboBoxWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;
  void setText(std::string_view text) override;
  void setItems(const std::vector<std::string>& items);
  bool typeText(std::string_view text) override;
  bool select(int index) override;
  int selection() const override { return currentIndex() + 1; }
  std::vector<std::string> items() const override;
  std::function<void(int)> onChange;  // a person chose item n (1-based)

  // Owner drawing (CBS_OWNERDRAWFIXED): the class above paints each item of the dropped list and
  // the chosen one in the box, into a device context over the item's rectangle (origin at the
  // item's top left); nItem is 1-based, 0 for an empty box. Every item is measureItem() pixels
  // high. Set both, then call setOwnerDraw().
  using DrawItemHook = std::function<void(DeviceContext&, const Rect&, int nItem, bool selected, bool focused)>;
  DrawItemHook onDrawItem;
  std::function<int()> onMeasureItem;
  void setOwnerDraw();
  bool isOwnerDraw() const { return (controlStyle() & CBS_OWNERDRAWFIXED) != 0; }
  // Paints item nItem (1-based, 0 none) as the owner draws it, into an image of `size`.
  QImage drawItemImage(QSize size, int nItem, bool selected, bool focused);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class ListBoxWidget : public QListWidget, public ControlWidget {
 public:
  ListBoxWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;  // the selected item
  void setText(std::string_view text) override;
  void setItems(const std::vector<std::string>& items);
  bool select(int index) override;
  int selection() const override { return currentRow() + 1; }
  std::vector<std::string> items() const override;
  // The selected items (1-based, in list order): with MULTISEL any number, else the chosen one.
  std::vector<int> selectedRows() const;
  std::function<void(int)> onChange;
  std::function<void()> onDoubleClick;
};

// Folder: a strip of tabs over pages; each page is a dialog window of its own. The folder keeps
// the prompts, which tabs may be chosen and where each tab was last drawn; who paints the strip
// (`painter`) draws the tabs and tells their rectangles (setTabRect). A press in the strip chooses
// the tab whose rectangle holds it; a tab with an empty prompt is not drawn and cannot be chosen.
class FolderWidget : public QWidget, public ControlWidget {
 public:
  FolderWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }
  std::string text() const override;  // the current tab's prompt
  void setText(std::string_view) override {}
  // Adds a tab with its page; the folder takes the page as its child and sizes it.
  void addPage(std::string_view prompt, DialogWindow* page);
  // Takes the page out (its window is left to its owner) and its tab.
  void removePage(int index);
  DialogWindow* page(int index) const;  // 1-based
  int pageCount() const { return static_cast<int>(pages_.size()); }
  // A person's choice: only an enabled tab that is shown.
  bool select(int index) override;
  // The program's choice of the current page (no person involved, no checks).
  void setCurrentPage(int index);
  // Ctrl+Tab (step 1) and Ctrl+Shift+Tab (step -1): a person's choice of the next or the previous
  // tab that may be chosen, round the end. False when no other tab may be.
  bool stepPage(int step);
  int selection() const override { return current_ + 1; }
  std::vector<std::string> items() const override { return prompts_; }

  const std::string& prompt(int index) const;  // 1-based
  void setPrompt(int index, std::string_view prompt);
  bool isTabEnabled(int index) const;
  void setTabEnabled(int index, bool enabled);
  int tabHeight() const { return tabHeight_; }
  void setTabHeight(int height);
  // Where the painter drew tab `index` ({0, 0, 0, 0}: not drawn).
  Rect tabRect(int index) const;
  void setTabRect(int index, const Rect& rect);
  // The tab whose rectangle holds the point, 0 for none.
  int tabAt(int x, int y) const;
  // The rectangle of the page area in the folder's coordinates.
  QRect pageArea() const;

  std::function<void(DeviceContext&)> painter;
  // A person chose a tab (1-based); without a hook the page changes at once.
  std::function<void(int)> onTabClicked;
  std::function<void(int)> onChange;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void showPage(int index);
  std::vector<std::string> prompts_;
  std::vector<bool> enabled_;
  std::vector<Rect> rects_;
  std::vector<DialogWindow*> pages_;
  int current_ = 0;
  int tabHeight_ = 22;
};

// A control for a template entry, placed at `pixels` inside `parent`.
ControlWidget* createControlWidget(const ControlTemplate& entry, QWidget* parent, const Rect& pixels);

// BM_SETSTYLE with BS_PUSHBUTTON: a push button without the default-button frame, which Enter
// presses only while it has the focus and which is never its dialog's default button (see
// DialogWindow); nothing for another window.
void setPlainPushButton(QWidget* button);

}  // namespace gui
