// The dialog controls over Qt widgets and painted windows.
#include "gui/control_widgets.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QIcon>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/qt_text.h"
#include "gui/system_metrics.h"

namespace gui {

namespace {

std::vector<std::string> splitItems(std::string_view text) {
  // Empty text means no items at all, whereas "A|B" gives two.
  if (text.empty()) return {};
  return base::splitText(text, "|");
}

// kNoColor is resolved here while painting, so a control without a colour of its own follows the
// system colour of that moment.
Color orSys(Color c, int sysIndex) { return c == kNoColor ? getSysColor(sysIndex) : c; }

}  // namespace

// ===========================================================================================
// ControlWidget
// ===========================================================================================

ControlWidget::~ControlWidget() {
  // Takes the control off its dialog's books, or the dialog would keep a dangling pointer. The
  // derived part is already destroyed at this point, so the pointer can only serve to identify the
  // control; virtual calls no longer reach the derived class.
  if (owner) owner->forgetControl(this);
}

void ControlWidget::setControlFont(const Font& font) {
  // Kept beside Qt's copy because the controls that paint through a DeviceContext select this
  // Font, while Qt's own widgets use the QFont. For a multi-line button the change of font also
  // leads to a new line breaking, through changeEvent.
  font_ = font;
  widget()->setFont(font.qfont());
  widget()->update();
}

// The defaults refuse: a control that does not override an action answers false, meaning that
// nothing was done.
bool ControlWidget::typeText(std::string_view) { return false; }
bool ControlWidget::press() { return false; }
bool ControlWidget::select(int) { return false; }

// Gives the onFocusRequest handler a veto; typeText, press and select give up when it refuses. A
// widget that takes no focus still answers true, since nothing stands against the action itself.
bool ControlWidget::requestFocus() {
  if (onFocusRequest && !onFocusRequest()) return false;
  if (widget()->focusPolicy() != Qt::NoFocus) widget()->setFocus(Qt::OtherFocusReason);
  return true;
}

// ===========================================================================================
// Painted controls
// ===========================================================================================

PaintedControl::PaintedControl(QWidget* parent, ControlKind kind, int id, unsigned style)
    : Window(parent), ControlWidget(kind, id, style) {
  // Hollow and without focus is the starting point for labels, frames and pictures. CustomControl
  // sets its own focus policy afterwards.
  setBackground(Brush::hollow());
  setFocusPolicy(Qt::NoFocus);
}

void PaintedControl::setText(std::string_view text) {
  text_ = std::string(text);
  update();
}

void PaintedControl::setColors(Color text, Color pane) {
  textColor_ = text;
  paneColor_ = pane;
  // Without a pane colour the background goes back to hollow, which also undoes a solid colour set
  // earlier.
  setBackground(pane == kNoColor ? Brush::hollow() : Brush::solid(pane));
  update();
}

LabelWidget::LabelWidget(QWidget* parent, int id, unsigned style)
    : PaintedControl(parent, ControlKind::Label, id, style) {}

unsigned LabelWidget::drawTextFlags() const {
  unsigned flags = DT_EXPANDTABS;
  // DT_VCENTER works only together with DT_SINGLELINE, so vertical centring rules out word
  // wrapping, whatever CS_NOWRAP says.
  if (controlStyle() & CS_VCENTER) flags |= DT_SINGLELINE | DT_VCENTER;
  else if (!(controlStyle() & CS_NOWRAP)) flags |= DT_WORDBREAK;
  if (controlStyle() & CS_CENTER) flags |= DT_CENTER;
  else if (controlStyle() & CS_RIGHT) flags |= DT_RIGHT;
  if (controlStyle() & CS_NOPREFIX) flags |= DT_NOPREFIX;
  return flags;
}

void LabelWidget::paintContents(DeviceContext& dc) {
  // Rect is written top, left, bottom, right, so the height comes before the width.
  Rect r{0, 0, height(), width()};
  if (controlStyle() & CS_FRAME) dc.drawEdge(r, EDGE_ETCHED);
  if (controlStyle() & CS_SUNKEN) {
    dc.drawEdge(r, BDR_SUNKENOUTER);
    // Each border drawn takes one pixel off every side, which keeps the text clear of it: a label
    // 420 wide and 16 high goes from {0, 0, 16, 420} to {1, 1, 15, 419}. With CS_BORDER as well,
    // the second frame lies inside the first.
    r = Rect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
  }
  if (controlStyle() & CS_BORDER) {
    dc.frameRect(r, Brush::solid(0));
    r = Rect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
  }
  if (text_.empty()) return;
  dc.selectFont(controlFont());
  dc.setBkMode(BkMode::Transparent);
  // A disabled label is grey even when it has a text colour of its own.
  dc.setTextColor(isControlEnabled() ? orSys(textColor_, COLOR_WINDOWTEXT) : getSysColor(COLOR_GRAYTEXT));
  dc.drawText(text_, r, drawTextFlags());
}

GroupBoxWidget::GroupBoxWidget(QWidget* parent, int id, unsigned style)
    : PaintedControl(parent, ControlKind::GroupBox, id, style) {}

void GroupBoxWidget::paintContents(DeviceContext& dc) {
  const int textHeight = controlFont().height();
  // The frame starts half a text height down, so its top line runs through the middle of the
  // title: 8 pixels down for a height of 16.
  dc.drawEdge(Rect{textHeight / 2, 0, height(), width()}, EDGE_ETCHED);
  if (text_.empty()) return;
  dc.selectFont(controlFont());
  Rect r{0, 8, textHeight, width() - 8};
  Rect measure = r;
  // DT_CALCRECT draws nothing and stores the measured extent in the rectangle. It works on a copy
  // because r is still needed for drawing the title.
  dc.drawText(text_, measure, DT_SINGLELINE | DT_CALCRECT);
  // The patch behind the title has to match what surrounds it: the pane colour if one is set, else
  // the parent window's brush, else the button face when the parent is hollow or no Window.
  Color pane = paneColor_;
  if (pane == kNoColor) {
    auto* parentWindow = dynamic_cast<Window*>(parentWidget());
    pane = parentWindow && !parentWindow->background().isHollow() ? parentWindow->background().color()
                                                                    : getSysColor(COLOR_BTNFACE);
  }
  // Wipes out the frame line behind the title, so it must come after drawEdge and before the text.
  // The patch leaves 2 pixels at each end: a title 50 wide runs from 8 to 58 and the patch from 6
  // to 60, but never past the frame's right side.
  dc.fillSolidRect(Rect{0, 6, textHeight, std::min(width() - 2, measure.right + 2)}, pane);
  dc.setBkMode(BkMode::Transparent);
  dc.setTextColor(isControlEnabled() ? orSys(textColor_, COLOR_WINDOWTEXT) : getSysColor(COLOR_GRAYTEXT));
  dc.drawText(text_, r, DT_SINGLELINE);
}

MeterWidget::MeterWidget(QWidget* parent, int id, unsigned style)
    : PaintedControl(parent, ControlKind::Meter, id, style) {}

void MeterWidget::setProgress(double value, double total) {
  value_ = value;
  total_ = total;
  update();
}

void MeterWidget::setBarColors(Color bar, Color barText) {
  barColor_ = bar;
  barTextColor_ = barText;
  update();
}

void MeterWidget::paintContents(DeviceContext& dc) {
  Rect r{0, 0, height(), width()};
  dc.drawEdge(r, BDR_SUNKENOUTER);
  Rect inner{1, 1, height() - 1, width() - 1};
  // Nothing is left to fill when the control is no more than 2 pixels wide or high.
  if (inner.isEmpty()) return;
  // A total of zero or less shows an empty bar and avoids the division; values outside the range
  // are held at empty or full.
  double fraction = total_ > 0 ? std::clamp(value_ / total_, 0.0, 1.0) : 0.0;
  // A control 202 wide has 200 pixels inside. With 30 of 120 the fraction is 0.25, the bar gets 50
  // pixels and barRight is 51.
  int barRight = inner.left + static_cast<int>(inner.width() * fraction);
  Rect bar{inner.top, inner.left, inner.bottom, barRight};
  Rect rest{inner.top, barRight, inner.bottom, inner.right};
  dc.fillSolidRect(bar, orSys(barColor_, COLOR_HIGHLIGHT));
  dc.fillSolidRect(rest, orSys(paneColor_, COLOR_WINDOW));
  if (text_.empty()) return;
  dc.selectFont(controlFont());
  dc.setBkMode(BkMode::Transparent);
  const unsigned flags = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;
  // The whole text is drawn twice in the same place, clipped first to the bar and then to the
  // rest, so a letter that straddles the bar's end changes colour exactly there.
  for (int part = 0; part < 2; ++part) {
    const Rect& clip = part == 0 ? bar : rest;
    if (clip.isEmpty()) continue;
    // Each pass needs its own saved state. Without restore, the second clip would be intersected
    // with the first, and as the two do not overlap nothing would be drawn.
    dc.save();
    dc.intersectClipRect(clip);
    dc.setTextColor(part == 0 ? orSys(barTextColor_, COLOR_HIGHLIGHTTEXT) : orSys(textColor_, COLOR_WINDOWTEXT));
    Rect t = inner;
    dc.drawText(text_, t, flags);
    dc.restore();
  }
}

BitmapWidget::BitmapWidget(QWidget* parent, int id, unsigned style)
    : PaintedControl(parent, ControlKind::Bitmap, id, style) {
  // The style gives only the starting values; setStretch and setTransparent change these flags
  // later without touching the style.
  stretch_ = style & CS_STRETCH;
  transparent_ = style & CS_TRANSPARENT;
}

void BitmapWidget::setBitmap(const Bitmap& bitmap) {
  bitmap_ = bitmap;
  update();
}

void BitmapWidget::setStretch(bool on) {
  stretch_ = on;
  update();
}

void BitmapWidget::setTransparent(bool on) {
  transparent_ = on;
  update();
}

// The rows of a picture drawn at a time. Qt's raster engine spreads a draw of more than 95 rows
// under a clip that is not one rectangle (the region a repaint of the controls above the picture
// leaves) over the threads of its global pool, which then stay alive for half a minute: in a program
// that forks workers, every page it writes after a fork would then also cost a stop of the processors
// those threads ran on. Drawn in bands of a few rows, the same pixels are drawn on this thread.
constexpr int kBandRows = 16;

void BitmapWidget::paintContents(DeviceContext& dc) {
  Rect all{0, 0, height(), width()};
  if (!bitmap_.isNull()) {
    // The top left pixel names the colour to leave out, so every pixel of that colour turns
    // transparent, inside the picture too. bitmap_ itself is not changed, and the null test above
    // ensures that there is a pixel to read.
    const Bitmap shown = transparent_ ? bitmap_.withColorKey(bitmap_.pixel(0, 0)) : bitmap_;
    if (stretch_ && (shown.width() != width() || shown.height() != height())) {
      dc.stretchBitmap(shown, all);
    } else {
      // Drawn where it stands, at its own size (a stretch to the size it has already is that too).
      for (int top = 0; top < shown.height(); top += kBandRows) {
        // Source and target are the same rectangle, so the bands join without scaling: a picture
        // 40 high is drawn as rows 0 to 16, 16 to 32 and 32 to 40.
        const Rect band{top, 0, std::min(top + kBandRows, shown.height()), shown.width()};
        dc.drawBitmapPart(shown, band, band);
      }
    }
  }
  if (controlStyle() & CS_BORDER) dc.frameRect(all, Brush::solid(0));
}

bool BitmapWidget::press() {
  // A picture without an onClick handler is not something to press and answers false. Unlike the
  // buttons, it does not ask for the focus.
  if (!acceptsPerson() || !onClick) return false;
  onClick();
  return true;
}

CustomControl::CustomControl(QWidget* parent, ControlKind kind, int id, unsigned style)
    : PaintedControl(parent, kind, id, style) {
  // Replaces the NoFocus set by PaintedControl. With CS_NOTAB the control can still be focused by
  // a click but is left out of the tab order.
  setFocusPolicy(style & CS_NOTAB ? Qt::ClickFocus : Qt::StrongFocus);
}

// ===========================================================================================
// Qt's widgets
// ===========================================================================================

namespace {

// The character a password edit shows for each character of its text: the small bullet when the
// edit's font has it, else an asterisk, as narrow as the kit's own. Qt's choice, the large circle
// (drawn from a fallback font when the edit's has none), is about twice as wide: a password padded
// to its field's width ran past the field's right edge and its last bullets were cut.
class PasswordCharacterStyle : public QProxyStyle {
 public:
  // Builds on a style named like the application's. Passing the application's style object itself
  // would hand its ownership to the proxy.
  PasswordCharacterStyle() : QProxyStyle(QApplication::style() ? QApplication::style()->name() : QString()) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) {
      // The font decides between bullet and asterisk, so two edits with different fonts can show
      // different characters. Without a widget the application's font is asked.
      const QFontMetrics metrics(widget ? widget->font() : QApplication::font());
      return metrics.inFontUcs4(kSmallBullet) ? static_cast<int>(kSmallBullet) : '*';
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  static constexpr char32_t kSmallBullet = 0x2022;
};

// One style is shared by all password edits, which works because QWidget::setStyle does not take
// ownership. It is made at the first call, so its base is the application style of that moment.
QStyle* passwordCharacterStyle() {
  static PasswordCharacterStyle* style = new PasswordCharacterStyle();  // lives as long as the program
  return style;
}

}  // namespace

QChar passwordCharacter(const QWidget& edit) {
  // Asks the style just as a password edit does, so code that measures or draws the masked text
  // gets the same character for the edit's font.
  return QChar(passwordCharacterStyle()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit));
}

EditWidget::EditWidget(QWidget* parent, int id, unsigned style)
    : QLineEdit(parent), ControlWidget(ControlKind::Edit, id, style) {
  setReadOnly(style & CS_READONLY);
  if (style & CS_PASSWORD) {
    setStyle(passwordCharacterStyle());
    setEchoMode(QLineEdit::Password);
  }
  if (style & CS_CENTER) setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  else if (style & CS_RIGHT) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // textEdited reports the person's edits only. The setText call inside this handler therefore
  // does not start it again, and text set by the program does not reach onEdited.
  QObject::connect(this, &QLineEdit::textEdited, [this](const QString&) {
    if (this->controlStyle() & CS_UPPER) {
      // QLineEdit::setText moves the cursor to the end. Without saving and restoring the position,
      // typing in the middle of an upper-case field would jump after every letter.
      int pos = cursorPosition();
      QLineEdit::setText(toQString(base::upper(fromQString(QLineEdit::text()))));
      setCursorPosition(pos);
    }
    if (onEdited) onEdited();
  });
}

std::string EditWidget::text() const { return fromQString(QLineEdit::text()); }

void EditWidget::setText(std::string_view text) { QLineEdit::setText(toQString(text)); }

// Acts for a person typing: refused when the control is not open to one, is read-only or cannot
// get the focus. An onType handler takes over the text completely; otherwise the whole content is
// replaced, and onEdited has to be called here because setText does not emit textEdited.
bool EditWidget::typeText(std::string_view text) {
  if (!acceptsPerson() || isReadOnly() || !requestFocus()) return false;
  if (onType) {
    onType(text);
  } else {
    QLineEdit::setText(toQString(controlStyle() & CS_UPPER ? base::upper(text) : std::string(text)));
    if (onEdited) onEdited();
  }
  return true;
}

bool EditWidget::event(QEvent* e) {
  // Tab has to be caught here: QWidget::event uses it to move the focus before keyPressEvent would
  // see it. When onTabKey answers false, Qt's usual handling follows.
  if (e->type() == QEvent::KeyPress && onTabKey) {
    auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && onTabKey(key)) return true;
  }
  return QLineEdit::event(e);
}

void EditWidget::keyPressEvent(QKeyEvent* e) {
  // A handler that answers true has used up the key, and the edit never sees it.
  if (onKey && onKey(e)) return;
  QLineEdit::keyPressEvent(e);
}

// A pop-up of the field's own (its context menu) takes the focus for a while without the field
// being left: the selection and the edit go on.
void EditWidget::focusInEvent(QFocusEvent* e) {
  // Qt goes first, since on a focus by Tab it selects the whole text. A cursor or selection set by
  // onFocusIn is thus the one that stays.
  QLineEdit::focusInEvent(e);
  if (onFocusIn && e->reason() != Qt::PopupFocusReason) onFocusIn();
}

void EditWidget::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (onFocusOut && e->reason() != Qt::PopupFocusReason) onFocusOut();
}

void EditWidget::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  // Called after Qt has handled the release, so the handler gets the final cursor position.
  if (onClickAt) onClickAt(cursorPosition());
}

void EditWidget::dropEvent(QDropEvent* e) {
  if (!onDrop) {
    QLineEdit::dropEvent(e);
    return;
  }
  // Refused here because the base class, which would otherwise check, is bypassed once onDrop is
  // set.
  if (isReadOnly() || !e->mimeData() || !e->mimeData()->hasText()) {
    e->ignore();
    return;
  }
  // Turns the mouse position into a character position, so the handler can insert where the text
  // was dropped and not at the old cursor.
  const int at = cursorPositionAt(e->position().toPoint());
  e->setDropAction(Qt::CopyAction);  // the source keeps its text: nothing leaves another field unseen
  e->accept();
  onDrop(fromQString(e->mimeData()->text()), at);
}

void EditWidget::inputMethodEvent(QInputMethodEvent* e) {
  // Without a handler, or while text is still being composed, Qt does all the work.
  if (!onCommit || e->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(e);
    return;
  }
  const std::string committed = fromQString(e->commitString());
  // The event is passed on without its commit string, so the field updates the composition but
  // does not insert the finished text, which onCommit receives instead; otherwise it could go in
  // twice. Qt runs first, so the handler finds the composition already brought up to date.
  QInputMethodEvent preedit(e->preeditString(), e->attributes());
  QLineEdit::inputMethodEvent(&preedit);
  onCommit(committed);
}

MultiEditWidget::MultiEditWidget(QWidget* parent, int id, unsigned style)
    : QPlainTextEdit(parent), ControlWidget(ControlKind::MultiEdit, id, style) {
  setReadOnly(style & CS_READONLY);
  // Lines wrap at the widget's width unless the style asks for horizontal scrolling, where they
  // have to keep their full length.
  setLineWrapMode(style & CS_HSCROLL ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(style & CS_VSCROLL ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  // Tab moves on to the next control instead of putting a tab into the text.
  setTabChangesFocus(true);
  QObject::connect(this, &QPlainTextEdit::textChanged, [this] {
    // textChanged also fires when the program replaces the text, unlike the single-line edit's
    // textEdited. The flag set by setText filters those changes out.
    if (!settingText_ && onEdited) onEdited();
  });
}

std::string MultiEditWidget::text() const { return fromEditorText(toPlainText()); }

void MultiEditWidget::setText(std::string_view text) {
  settingText_ = true;
  setPlainText(toEditorText(text));
  settingText_ = false;
}

bool MultiEditWidget::typeText(std::string_view text) {
  // The checks are those of the single-line edit, but settingText_ is left alone, so the change
  // counts as the person's.
  if (!acceptsPerson() || isReadOnly() || !requestFocus()) return false;
  setPlainText(toEditorText(text));  // textChanged tells onEdited
  return true;
}

void MultiEditWidget::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  if (onFocusIn) onFocusIn();
}

void MultiEditWidget::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  if (onFocusOut) onFocusOut();
}

ButtonWidget::ButtonWidget(QWidget* parent, int id, unsigned style)
    : QPushButton(parent), ControlWidget(ControlKind::Button, id, style) {
  if (style & CS_DEFAULT) {
    setDefault(true);
    setAutoDefault(true);
  }
  QObject::connect(this, &QPushButton::clicked, [this] {
    if (onClick) onClick();
  });
}

std::string ButtonWidget::text() const {
  // With CS_MULTILINE Qt's text holds the line breaks put in by showCaption, so the unbroken
  // caption is answered instead.
  return fromQString(controlStyle() & CS_MULTILINE ? caption_ : QPushButton::text());
}

void ButtonWidget::setText(std::string_view text) {
  caption_ = toQString(text);
  showCaption();
}

void ButtonWidget::resizeEvent(QResizeEvent* e) {
  QPushButton::resizeEvent(e);
  // The line breaks depend on the width, so a new size needs a new breaking, always starting from
  // caption_.
  if (controlStyle() & CS_MULTILINE) showCaption();
}

void ButtonWidget::changeEvent(QEvent* e) {
  QPushButton::changeEvent(e);
  // Letters of another size wrap elsewhere. showCaption changes only the text, so it causes no
  // further FontChange.
  if (e->type() == QEvent::FontChange && (controlStyle() & CS_MULTILINE)) showCaption();
}

void ButtonWidget::setLink(Color colour) {
  link_ = colour;
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  update();
}

void ButtonWidget::paintEvent(QPaintEvent* e) {
  if (!isLink()) {
    QPushButton::paintEvent(e);
    return;
  }
  QPainter painter(this);
  QFont underlined = font();
  underlined.setUnderline(true);
  painter.setFont(underlined);
  // A disabled link drops its own colour for the palette's disabled text colour.
  painter.setPen(isEnabled() ? toQColor(link_) : palette().color(QPalette::Disabled, QPalette::ButtonText));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
  painter.drawText(rect(), flags, QPushButton::text());
  if (hasFocus()) {
    // The dotted frame is one pixel wider than the text on each side. It is held inside rect()
    // less one pixel at the right and bottom, because drawRect paints one pixel beyond the given
    // width and height.
    QRect around = painter.boundingRect(rect(), flags, QPushButton::text()).adjusted(-1, 0, 1, 0);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(around.intersected(rect().adjusted(0, 0, -1, -1)));
  }
}

void ButtonWidget::showCaption() {
  if (!(controlStyle() & CS_MULTILINE)) {
    QPushButton::setText(caption_);
    return;
  }
  // The room the style leaves inside the frame, less a few pixels on each side as Windows keeps.
  QStyleOptionButton option;
  initStyleOption(&option);
  // Asks the style for the contents area of the button as it stands now, so the result holds only
  // for the current size, font and style.
  const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() - 4;
  const QFontMetrics metrics = fontMetrics();
  auto shownWidth = [&metrics](QString line) {
    // "&" marks the access key and is not drawn, so it must not count as width. The line is taken
    // by value and the caption keeps its mark.
    line.remove(QLatin1Char('&'));
    return metrics.horizontalAdvance(line);
  };
  QStringList lines;
  // Fills each line as far as it goes. With 60 pixels of room, words 40, 25 and 30 wide and spaces
  // of 3, the second word would make 68 and starts a new line; the third makes 58 and joins it. A
  // word wider than the room gets a line of its own, and runs of spaces count as one.
  for (const QString& word : caption_.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (!lines.isEmpty() && shownWidth(lines.back() + QLatin1Char(' ') + word) <= room)
      lines.back() += QLatin1Char(' ') + word;
    else
      lines.push_back(word);
  }
  // A caption that is empty or all spaces yields no lines and is shown as it is.
  QPushButton::setText(lines.isEmpty() ? caption_ : lines.join(QLatin1Char('\n')));
}

bool ButtonWidget::press() {
  if (!acceptsPerson() || !requestFocus()) return false;
  // Goes through Qt's click, so the clicked signal and with it onClick run as they do for the
  // mouse.
  click();
  return true;
}

CheckBoxWidget::CheckBoxWidget(QWidget* parent, int id, unsigned style)
    : QCheckBox(parent), ControlWidget(ControlKind::CheckBox, id, style) {
  // clicked comes after the box has changed its state, so onClick finds the new one. A setChecked
  // by the program does not emit it.
  QObject::connect(this, &QCheckBox::clicked, [this] {
    if (onClick) onClick();
  });
}

std::string CheckBoxWidget::text() const { return fromQString(QCheckBox::text()); }
void CheckBoxWidget::setText(std::string_view text) { QCheckBox::setText(toQString(text)); }

bool CheckBoxWidget::press() {
  if (!acceptsPerson() || !requestFocus()) return false;
  click();
  return true;
}

RadioWidget::RadioWidget(QWidget* parent, int id, unsigned style)
    : QRadioButton(parent), ControlWidget(ControlKind::Radio, id, style) {
  // Qt would otherwise treat all radio buttons of one parent as a single group; here the owner
  // settles the group in checkRadio.
  setAutoExclusive(false);
  QObject::connect(this, &QRadioButton::clicked, [this] {
    setChecked(true);  // a click on a checked radio button keeps it checked
    // The owner is told before onClick, so the handler runs after checkRadio has done its work.
    if (owner) owner->checkRadio(this);
    if (onClick) onClick();
  });
}

std::string RadioWidget::text() const { return fromQString(QRadioButton::text()); }
void RadioWidget::setText(std::string_view text) { QRadioButton::setText(toQString(text)); }

bool RadioWidget::press() {
  if (!acceptsPerson() || !requestFocus()) return false;
  click();
  return true;
}

ComboBoxWidget::ComboBoxWidget(QWidget* parent, int id, unsigned style)
    : QComboBox(parent), ControlWidget(ControlKind::ComboBox, id, style) {
  setEditable(style & CS_DROPDOWN);
  // activated reports a person's choice only, not setCurrentIndex; that is why typeText and select
  // call onChange themselves. Qt counts from 0, the handlers from 1.
  QObject::connect(this, &QComboBox::activated, [this](int index) {
    if (onChange) onChange(index + 1);
  });
}

std::string ComboBoxWidget::text() const { return fromQString(currentText()); }

void ComboBoxWidget::setText(std::string_view text) {
  // A text equal to an item chooses that item. Any other text is taken only by an editable box; a
  // fixed list keeps its present choice.
  int at = findText(toQString(text), Qt::MatchExactly);
  if (at >= 0) setCurrentIndex(at);
  else if (isEditable()) setEditText(toQString(text));
}

void ComboBoxWidget::setItems(const std::vector<std::string>& items) {
  clear();
  for (const std::string& item : items) addItem(toQString(item));
  // After sorting, row numbers follow the sorted order and not that of the items passed in.
  if (controlStyle() & CS_SORT) model()->sort(0);
}

bool ComboBoxWidget::typeText(std::string_view text) {
  if (!acceptsPerson() || !requestFocus()) return false;
  int at = findText(toQString(text), Qt::MatchExactly);
  if (at >= 0) {
    setCurrentIndex(at);
    if (onChange) onChange(at + 1);
    return true;
  }
  // Text that is not in the list is refused by a fixed box. An editable one takes it and reports
  // 0, the value that stands for no item.
  if (!isEditable()) return false;
  setEditText(toQString(text));
  if (onChange) onChange(0);
  return true;
}

bool ComboBoxWidget::select(int index) {
  // The range is tested before the focus is asked for, so a wrong index does not move it.
  if (!acceptsPerson() || index < 1 || index > count() || !requestFocus()) return false;
  setCurrentIndex(index - 1);
  if (onChange) onChange(index);
  return true;
}

namespace {

// The dropped list of an owner-drawn combo box: each item painted by the owner, all of one height.
class OwnerDrawDelegate : public QAbstractItemDelegate {
 public:
  // The box is the delegate's parent and deletes it, which setItemDelegate alone would not
  // arrange. box_ therefore stays valid during the delegate's use.
  explicit OwnerDrawDelegate(ComboBoxWidget* box) : QAbstractItemDelegate(box), box_(box) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The owner draws into an image of the row's size, at 0, 0, and the image is then copied to
    // the row. Its handler need not know where the row lies; rows are passed counted from 1.
    const QImage item = box_->drawItemImage(option.rect.size(), index.row() + 1,
                                            (option.state & QStyle::State_Selected) != 0,
                                            (option.state & QStyle::State_HasFocus) != 0);
    painter->drawImage(option.rect.topLeft(), item);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const int high = box_->onMeasureItem ? box_->onMeasureItem() : 0;
    // Without a handler, or when it answers zero or less, a row is the font's height plus 2: 17
    // pixels for a font 15 high.
    return QSize(option.rect.width(), high > 0 ? high : box_->fontMetrics().height() + 2);
  }

 private:
  ComboBoxWidget* box_;
};

}  // namespace

void ComboBoxWidget::setOwnerDraw() {
  addControlStyle(CBS_OWNERDRAWFIXED);
  // The test makes a repeated call keep the delegate it has instead of piling up new ones under
  // the box.
  if (!dynamic_cast<OwnerDrawDelegate*>(itemDelegate())) setItemDelegate(new OwnerDrawDelegate(this));
  update();
}

QImage ComboBoxWidget::drawItemImage(QSize size, int nItem, bool selected, bool focused) {
  // Starts from white and at least 1 by 1, so an empty field still gives a valid picture; without
  // a handler the picture stays white.
  Bitmap item(std::max(size.width(), 1), std::max(size.height(), 1), rgb(255, 255, 255));
  if (onDrawItem) {
    // The inner block ends the DeviceContext before the image is read, so drawing on it is
    // finished by then.
    DeviceContext dc(item);
    dc.selectFont(controlFont());
    onDrawItem(dc, Rect{0, 0, item.height(), item.width()}, nItem, selected, focused);
  }
  return item.image();
}

void ComboBoxWidget::paintEvent(QPaintEvent* e) {
  // An editable box is left to Qt, since its text belongs to the inner edit field.
  if (!isOwnerDraw() || !onDrawItem || isEditable()) {
    QComboBox::paintEvent(e);
    return;
  }
  // The frame and the arrow as the style draws them, then the chosen item as the owner draws it.
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Emptied so that the style has no item content of its own to draw under the owner's picture.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // With nothing chosen currentIndex is -1, so the handler gets item 0. The focus decides both the
  // selected and the focused look.
  painter.drawImage(field.topLeft(), drawItemImage(field.size(), currentIndex() + 1, hasFocus(), hasFocus()));
}

std::vector<std::string> ComboBoxWidget::items() const {
  std::vector<std::string> out;
  for (int i = 0; i < count(); ++i) out.push_back(fromQString(itemText(i)));
  return out;
}

ListBoxWidget::ListBoxWidget(QWidget* parent, int id, unsigned style)
    : QListWidget(parent), ControlWidget(ControlKind::ListBox, id, style) {
  setSortingEnabled(style & CS_SORT);
  if (style & CS_MULTISEL) setSelectionMode(QAbstractItemView::ExtendedSelection);
  // itemClicked comes from the mouse alone; rows chosen by setText or select do not raise it, so
  // select calls onChange itself and setText stays silent.
  QObject::connect(this, &QListWidget::itemClicked, [this](QListWidgetItem* item) {
    if (onChange) onChange(row(item) + 1);
  });
  QObject::connect(this, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
    if (onDoubleClick) onDoubleClick();
  });
}

std::string ListBoxWidget::text() const {
  QListWidgetItem* item = currentItem();
  return item ? fromQString(item->text()) : std::string();
}

void ListBoxWidget::setText(std::string_view text) {
  auto found = findItems(toQString(text), Qt::MatchExactly);
  // Without an exact match the present row stays chosen.
  if (!found.isEmpty()) setCurrentItem(found.first());
}

void ListBoxWidget::setItems(const std::vector<std::string>& items) {
  clear();
  for (const std::string& item : items) addItem(toQString(item));
}

bool ListBoxWidget::select(int index) {
  // Same order of checks as in the combo box: a row outside 1 to count() is refused before the
  // focus moves.
  if (!acceptsPerson() || index < 1 || index > count() || !requestFocus()) return false;
  setCurrentRow(index - 1);
  if (onChange) onChange(index);
  return true;
}

std::vector<int> ListBoxWidget::selectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) rows.push_back(i + 1);
  // In a single-choice list the current row stands in when nothing is marked as selected. With
  // CS_MULTISEL an empty selection is a real answer and stays empty.
  if (rows.empty() && !(controlStyle() & CS_MULTISEL) && currentRow() >= 0) rows.push_back(currentRow() + 1);
  return rows;
}

std::vector<std::string> ListBoxWidget::items() const {
  std::vector<std::string> out;
  for (int i = 0; i < count(); ++i) out.push_back(fromQString(item(i)->text()));
  return out;
}

namespace {

// The folder a key struck in `widget` turns the pages of: the nearest folder holding the widget,
// else a folder among the controls of the dialog the widget lies in.
FolderWidget* folderAround(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* folder = dynamic_cast<FolderWidget*>(w)) return folder;
    if (auto* dialog = dynamic_cast<DialogWindow*>(w)) {
      for (ControlWidget* c : dialog->controls())
        if (auto* folder = dynamic_cast<FolderWidget*>(c); folder && folder->isVisible()) return folder;
      return nullptr;
    }
  }
  return nullptr;
}

// Ctrl+Tab and Ctrl+Shift+Tab anywhere in a dialog with a folder turn its pages, before the control
// with the focus sees the key (an edit field would take it as a tab).
class FolderKeysWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Answering false lets the event go on to its receiver; true, at the end, swallows it.
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    // Ctrl is required, while Alt or Meta makes it another key combination that is left alone.
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier))) return false;
    int step = 0;
    // Shift with Tab can arrive as Key_Tab with the Shift modifier or as Key_Backtab; both step
    // backwards.
    if (key->key() == Qt::Key_Tab) step = (mods & Qt::ShiftModifier) ? -1 : 1;
    else if (key->key() == Qt::Key_Backtab) step = -1;
    if (step == 0) return false;
    // An application-wide filter also sees events meant for objects that are no widgets, such as
    // windows of the platform layer; those pass through.
    auto* widget = qobject_cast<QWidget*>(watched);
    FolderWidget* folder = widget != nullptr ? folderAround(widget) : nullptr;
    if (folder == nullptr || !folder->isEnabled()) return false;
    (void)folder->stepPage(step);
    return true;
  }
};

void watchFolderKeys() {
  // Kept by the application: a new application (the tests make one again) gets a watch of its own.
  static QPointer<FolderKeysWatch> watch;
  // The watch is a child of the application and dies with it, which resets the QPointer to null.
  // While it lives, further folders do not install a second filter, which would turn two pages for
  // one key.
  if (watch) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  watch = new FolderKeysWatch(app);
  app->installEventFilter(watch);
}

}  // namespace

FolderWidget::FolderWidget(QWidget* parent, int id, unsigned style)
    : QWidget(parent), ControlWidget(ControlKind::Folder, id, style) {
  setFocusPolicy(Qt::StrongFocus);
  watchFolderKeys();
}

bool FolderWidget::stepPage(int step) {
  const int count = pageCount();
  for (int k = 1; k < count; ++k) {
    // Wraps round at both ends. % keeps the sign in C++, hence the added count: from current_ 0
    // with 4 pages and step -1, -1 becomes 3 and the index is 4. k stays below count, so the
    // current page is not tried again.
    const int index = ((current_ + step * k) % count + count) % count + 1;
    // Disabled pages and those with an empty prompt are stepped over. The first usable one decides
    // the result, even if select then fails.
    if (isTabEnabled(index) && !prompt(index).empty()) return select(index);
  }
  return false;
}

std::string FolderWidget::text() const { return pageCount() > 0 ? prompts_[static_cast<size_t>(current_)] : std::string(); }

void FolderWidget::addPage(std::string_view prompt, DialogWindow* page) {
  // Reparenting hides a widget in Qt, so showPage below has to make the current page visible
  // again.
  page->setParent(this);
  // pages_, prompts_, enabled_ and rects_ are parallel: entry i of each belongs to the same page,
  // so they must grow and shrink together.
  pages_.push_back(page);
  prompts_.emplace_back(prompt);
  enabled_.push_back(true);
  // Empty until a paint stores the tab's place, so a click cannot find the tab before then.
  rects_.push_back(Rect{});
  page->setGeometry(pageArea());
  showPage(current_);
  update();
}

void FolderWidget::removePage(int index) {
  if (index < 1 || index > pageCount()) return;
  const size_t i = static_cast<size_t>(index - 1);
  // The page is hidden and dropped from the lists but not deleted; it remains a child of this
  // widget. Without the hide it would stay on screen, as showPage no longer reaches it.
  pages_[i]->hide();
  pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
  prompts_.erase(prompts_.begin() + static_cast<std::ptrdiff_t>(i));
  enabled_.erase(enabled_.begin() + static_cast<std::ptrdiff_t>(i));
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
  // Keeps current_ a valid index: with the last of three pages removed while shown, 2 becomes 1.
  // With no pages left it is 0, and onChange is not called.
  current_ = std::clamp(current_, 0, std::max(0, pageCount() - 1));
  showPage(current_);
  update();
}

DialogWindow* FolderWidget::page(int index) const {
  return index >= 1 && index <= pageCount() ? pages_[static_cast<size_t>(index - 1)] : nullptr;
}

bool FolderWidget::select(int index) {
  if (!acceptsPerson() || index < 1 || index > pageCount()) return false;
  if (!isTabEnabled(index) || prompt(index).empty()) return false;
  // A handler for tab clicks replaces the switch and decides itself whether to call
  // setCurrentPage.
  if (onTabClicked) onTabClicked(index);
  else setCurrentPage(index);
  // Since the handler may have stayed on the old page, or an onChange may have moved on, success
  // is read from the page now current.
  return selection() == index;
}

// The program's way to turn pages: unlike select, it does not ask whether the tab is enabled or
// has a prompt. Naming the current page does nothing, so a handler that sets the same page again
// does not loop.
void FolderWidget::setCurrentPage(int index) {
  if (index < 1 || index > pageCount() || index - 1 == current_) return;
  current_ = index - 1;
  showPage(current_);
  update();
  if (onChange) onChange(index);
}

const std::string& FolderWidget::prompt(int index) const {
  // The function returns a reference, so a wrong index needs an empty string that outlives the
  // call.
  static const std::string none;
  return index >= 1 && index <= pageCount() ? prompts_[static_cast<size_t>(index - 1)] : none;
}

void FolderWidget::setPrompt(int index, std::string_view prompt) {
  if (index < 1 || index > pageCount()) return;
  prompts_[static_cast<size_t>(index - 1)] = std::string(prompt);
  update();
}

bool FolderWidget::isTabEnabled(int index) const {
  return index >= 1 && index <= pageCount() && enabled_[static_cast<size_t>(index - 1)];
}

void FolderWidget::setTabEnabled(int index, bool enabled) {
  if (index < 1 || index > pageCount()) return;
  enabled_[static_cast<size_t>(index - 1)] = enabled;
  update();
}

void FolderWidget::setTabHeight(int height) {
  // A negative height counts as 0; the pages are then moved at once, as their area starts below
  // the tabs.
  tabHeight_ = std::max(0, height);
  for (DialogWindow* p : pages_) p->setGeometry(pageArea());
  update();
}

Rect FolderWidget::tabRect(int index) const {
  return index >= 1 && index <= pageCount() ? rects_[static_cast<size_t>(index - 1)] : Rect{};
}

void FolderWidget::setTabRect(int index, const Rect& rect) {
  // Called while painting to note where a tab was drawn, so it asks for no repaint, which would go
  // on without end.
  if (index >= 1 && index <= pageCount()) rects_[static_cast<size_t>(index - 1)] = rect;
}

int FolderWidget::tabAt(int x, int y) const {
  if (y > tabHeight_) return 0;
  for (int i = 1; i <= pageCount(); ++i)
    if (!prompt(i).empty() && tabRect(i).contains(x, y)) return i;
  return 0;
}

QRect FolderWidget::pageArea() const {
  // Leaves the frame visible, 1 pixel at the left and 2 at the right and bottom: a folder of 200
  // by 100 with tabs 20 high gives a page at 1, 20 of 197 by 78. Sizes too small end at 0 instead
  // of going negative.
  return QRect(1, tabHeight_, std::max(0, width() - 3), std::max(0, height() - tabHeight_ - 2));
}

void FolderWidget::showPage(int index) {
  // Counts from 0 like current_, unlike the public methods. All other pages are hidden in the same
  // pass.
  for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(static_cast<int>(i) == index);
}

void FolderWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  for (DialogWindow* p : pages_) p->setGeometry(pageArea());
}

void FolderWidget::paintEvent(QPaintEvent*) {
  DeviceContext dc(this);
  // A painter of the program's own draws everything. It also has to store the places of its tabs
  // with setTabRect, since tabAt knows no others.
  if (painter) {
    painter(dc);
    return;
  }
  // Without a painter: plain tabs as wide as their prompts over a raised page frame.
  dc.selectFont(controlFont());
  dc.setBkMode(BkMode::Transparent);
  int x = 0;
  for (int i = 1; i <= pageCount(); ++i) {
    if (prompt(i).empty()) {
      // A page without a prompt takes no room, and clearing its rectangle removes the place of an
      // earlier tab.
      setTabRect(i, Rect{});
      continue;
    }
    // The current tab starts at the top and the others 2 pixels lower, so it stands out. A prompt
    // 40 wide makes a tab of 53, and the next one begins at 53.
    Rect r{i - 1 == current_ ? 0 : 2, x, tabHeight_, x + dc.textExtent(prompt(i)).width + 13};
    dc.drawEdge(r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    Rect text = r;
    dc.drawText(prompt(i), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    setTabRect(i, r);
    x = r.right;
  }
  dc.drawEdge(Rect{tabHeight_ - 1, 0, height(), width()}, EDGE_RAISED);
}

void FolderWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint p = e->position().toPoint();
  // A click takes the same way as select, so disabled tabs and onTabClicked are honoured.
  if (int tab = tabAt(p.x(), p.y())) select(tab);
}

// ===========================================================================================
// Controls from template entries
// ===========================================================================================

ControlWidget* createControlWidget(const ControlTemplate& entry, QWidget* parent, const Rect& px) {
  ControlWidget* c = nullptr;
  const unsigned s = entry.style;
  switch (entry.kind) {
    case ControlKind::Label: c = new LabelWidget(parent, entry.id, s); break;
    case ControlKind::Edit: c = new EditWidget(parent, entry.id, s); break;
    case ControlKind::MultiEdit: c = new MultiEditWidget(parent, entry.id, s); break;
    case ControlKind::Button: c = new ButtonWidget(parent, entry.id, s); break;
    case ControlKind::CheckBox: c = new CheckBoxWidget(parent, entry.id, s); break;
    case ControlKind::Radio: c = new RadioWidget(parent, entry.id, s); break;
    case ControlKind::GroupBox: c = new GroupBoxWidget(parent, entry.id, s); break;
    case ControlKind::ComboBox: {
      auto* combo = new ComboBoxWidget(parent, entry.id, s);
      // The template's text is the list of items here, joined by "|"; so it must not be set as the
      // control's text later on.
      combo->setItems(splitItems(entry.text));
      c = combo;
      break;
    }
    case ControlKind::ListBox: {
      auto* list = new ListBoxWidget(parent, entry.id, s);
      list->setItems(splitItems(entry.text));
      c = list;
      break;
    }
    case ControlKind::Meter: c = new MeterWidget(parent, entry.id, s); break;
    case ControlKind::Bitmap: {
      auto* bmp = new BitmapWidget(parent, entry.id, s);
      // The text names a resource. When none is found the control stays without a picture and
      // paints at most its border.
      if (auto found = findResourceBitmap(entry.text)) bmp->setBitmap(*found);
      c = bmp;
      break;
    }
    case ControlKind::Folder: c = new FolderWidget(parent, entry.id, s); break;
    case ControlKind::Browse:
    // Both kinds share one class, and the control keeps the kind it was made from.
    case ControlKind::Custom: c = new CustomControl(parent, entry.kind, entry.id, s); break;
  }
  QWidget* w = c->widget();
  w->setGeometry(toQRect(px));
  if (auto* combo = dynamic_cast<ComboBoxWidget*>(c)) {
    // As in Windows, the template's height holds the dropped list: the box itself is one line tall.
    int boxHeight = combo->sizeHint().height();
    combo->setGeometry(px.left, px.top, px.width(), boxHeight);
    int itemHeight = std::max(1, combo->fontMetrics().height() + 2);
    // With a template height of 120, a box of 22 and rows of 17, the 98 pixels left hold 5 whole
    // rows. A template no taller than the box still shows one row.
    combo->setMaxVisibleItems(std::max(1, (px.height() - boxHeight) / itemHeight));
  }
  // These three kinds have already used the text as items or as a resource name; setText would
  // take it for a choice or a caption.
  if (entry.kind != ControlKind::ComboBox && entry.kind != ControlKind::ListBox && entry.kind != ControlKind::Bitmap)
    c->setText(entry.text);
  if (s & CS_DISABLED) w->setEnabled(false);
  // Only narrows the focus of controls that take it; a label would otherwise start to accept focus
  // by click.
  if (s & CS_NOTAB && w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(Qt::ClickFocus);
  // Set in both cases because Qt leaves a child hidden when it is added to a parent already on
  // screen.
  w->setVisible(!(s & CS_HIDDEN));
  return c;
}

void setPlainPushButton(QWidget* button) {
  // One of the kit's own buttons passes both tests, any other QPushButton only the second, and
  // other widgets are left unchanged.
  if (auto* ours = dynamic_cast<ButtonWidget*>(button)) ours->setPlain(true);
  if (auto* push = dynamic_cast<QPushButton*>(button)) {
    push->setDefault(false);
    // Needed beside setDefault(false), as Qt makes an auto-default button the default one again
    // when it gets the focus.
    push->setAutoDefault(false);
  }
}

}  // namespace gui
