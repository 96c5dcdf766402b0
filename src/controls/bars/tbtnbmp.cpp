// The bitmap button and its painters (contract in tbtnbmp.h).
//
// Sections: creation and data; clicks and mouse; the painters; module functions.
#include "controls/bars/tbtnbmp.h"

#include "controls/kit/control_placement.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"

#include <algorithm>

#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tmsgbar.h"
#include "controls/pictures/button_atlas.h"
#include "controls/pictures/glossy.h"
#include "gui/device_context.h"
#include "gui/screen.h"
#include "gui/sound.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window.h"

namespace controls {

namespace {
// The holder is a function-local static handed out by reference, so setRightPanelFactory can
// assign through it. Until then it is empty, and NEWBAR2010 tests for that before calling it.
RightPanelFactory& rightPanelFactory() {
  static RightPanelFactory f;
  return f;
}

// A one-pixel outline whose corners are (left, top) and (right, bottom), both drawn.
void outline(gui::DeviceContext& dc, int top, int left, int bottom, int right, gui::Color colour) {
  // The far corner is inclusive here while the filled rectangles end before their bottom and
  // right, hence each + 1. An outline to h - 1 and w - 1 therefore reaches the last row and
  // column.
  dc.fillSolidRect({top, left, top + 1, right + 1}, colour);
  dc.fillSolidRect({bottom, left, bottom + 1, right + 1}, colour);
  dc.fillSolidRect({top, left, bottom + 1, left + 1}, colour);
  dc.fillSolidRect({top, right, bottom + 1, right + 1}, colour);
}

// The picture fitted into a box keeping its proportions, never enlarged.
gui::Rect fitInto(const gui::Bitmap& pic, int boxLeft, int boxTop, int boxW, int boxH) {
  int w = pic.width(), h = pic.height();
  if (w > boxW || h > boxH) {
    // The tighter side decides the scale: a 64 x 32 picture in a 25 x 25 box gets 25 / 64, so it
    // becomes 25 x 12 and sits 6 rows down. The floor of 1 keeps a very thin picture from
    // shrinking to nothing. Callers rule out a null picture first, since its size would be the
    // divisor.
    const double scale = std::min(static_cast<double>(boxW) / w, static_cast<double>(boxH) / h);
    w = std::max(1, static_cast<int>(w * scale));
    h = std::max(1, static_cast<int>(h * scale));
  }
  const int x = boxLeft + (boxW - w) / 2;
  const int y = boxTop + (boxH - h) / 2;
  return {y, x, y + h, x + w};
}

// A null window is accepted, and a window without a pane colour of its own gets the system's
// button face.
gui::Color paneOf(const TWindow* w) {
  if (w && w->nClrPane() != gui::kNoColor) return w->nClrPane();
  return gui::getSysColor(gui::COLOR_BTNFACE);
}
}  // namespace

int layoutScreenWidth() { return gui::getSystemMetrics(gui::SM_CXSCREEN); }
int layoutScreenHeight() { return gui::getSystemMetrics(gui::SM_CYSCREEN); }
void setLayoutScreen(int width, int height) { gui::setScreenSize(width, height); }

// ---- Creation and data ---------------------------------------------------------------------------

const TBtnBmp::Predef TBtnBmp::aPredefs[9] = {{"Añadir", 'A'},   {"Modificar", 'M'}, {"Eliminar", 'E'},
                                              {"Zoom", 'Z'},     {"Localizar", 'L'}, {"Consulta", 'N'},
                                              {"Imprimir", 'I'}, {"Fuentes", 'F'},   {"Salir", 'S'}};

// Only a whole-word match counts, whatever its case or outer blanks. "Consulta" has the letter N,
// found at position 2 of the upper-case text, and becomes "Co&nsulta". That position is applied to
// the trimmed text, so upper-casing must not shift the bytes before the letter. Text that matches
// no entry comes back as given, blanks included.
std::string hotLetterCaption(std::string_view cToolTip) {
  const std::string trimmed = base::allTrim(cToolTip);
  // A text that already has its mark is left alone, so running a caption through here twice does
  // not add a second "&".
  if (trimmed.find('&') != std::string::npos) return std::string(cToolTip);
  const std::string upper = base::upper(trimmed);
  for (const TBtnBmp::Predef& p : TBtnBmp::aPredefs) {
    if (upper != base::upper(p.caption)) continue;
    const std::size_t at = upper.find(p.letter);
    if (at == std::string::npos) break;
    return trimmed.substr(0, at) + "&" + trimmed.substr(at);
  }
  return std::string(cToolTip);
}

// The mark goes into the tooltip, not the caption. PaintQZ copies the tooltip into an empty
// caption, and the 2007 and 2010 painters show it under the picture, so the tooltip has to be set
// before this call.
void TBtnBmp::CheckCaption() { cToolTip(hotLetterCaption(cToolTip())); }

// The painters work from the stored size, not the widget's, so both are changed together. The
// stored size also serves a button that has no widget yet.
void TBtnBmp::setSize(int w, int h) {
  nWidth_ = w;
  nHeight_ = h;
  if (widget_) widget_->resize(w, h);
}

std::shared_ptr<TBtnBmp> TBtnBmp::New(int nTop, int nLeft, int nWidth, int nHeight, std::string_view res1,
                                      std::string_view file1, std::function<void()> action, TWindow& oWnd,
                                      std::string_view cToolTip, std::string_view cCaption) {
  // CREABMPBTN is called only while GETHBMPBTN is empty; ReDefine makes the same test, so either
  // way of creating a button can come first.
  if (GETHBMPBTN().empty()) CREABMPBTN();
  auto b = std::make_shared<TBtnBmp>();
  b->oWnd(&oWnd);
  b->bAction = std::move(action);
  b->cToolTip(std::string(cToolTip));
  b->cCaption(std::string(cCaption));
  b->nClrPane(oWnd.nClrPane());
  b->CheckCaption();
  b->LoadBitmaps(res1, file1);
  gui::Window* window = newControlWindow(oWnd, nTop, nLeft, nWidth, nHeight);
  window->setFocusPolicy(Qt::TabFocus);
  window->setMouseTracking(true);  // the hover look and message follow the mouse without a button held
  b->attach(window, true);
  // The window was created with this size, so the numbers are only recorded; setSize would resize
  // it again.
  b->nWidth_ = nWidth;
  b->nHeight_ = nHeight;
  addNumberedControl(oWnd, b);
  return b;
}

std::shared_ptr<TBtnBmp> TBtnBmp::ReDefine(int nId, std::string_view res1, std::string_view file1,
                                           std::function<void()> action, TWindow& oDlg, std::string_view cToolTip,
                                           std::string_view cCaption, std::string_view cMsg) {
  // Numbers above 40000 are brought down before anything uses them: 40012 looks up control 12,
  // while 40000 itself stays as it is.
  if (nId > 40000) nId -= 40000;
  if (GETHBMPBTN().empty()) CREABMPBTN();
  auto b = std::make_shared<TBtnBmp>();
  b->bAction = std::move(action);
  b->cToolTip(std::string(cToolTip));
  b->cCaption(std::string(cCaption));
  b->cMsg(std::string(cMsg));
  b->nClrPane(oDlg.nClrPane());
  // A nonzero style sends Paint to PaintClassic instead of PaintQZ. No bar is set here, so the
  // 2007 and 2010 painters are not chosen for a button left in this state.
  b->nLineStyle = 1;
  b->CheckCaption();
  b->LoadBitmaps(res1, file1);
  gui::DialogWindow* dialog = oDlg.dialogWindow();
  // Without a dialog window the lookup yields null, which takes the else branch; the cast there
  // then yields null too and no press handler is set.
  gui::ControlWidget* found = dialog ? dialog->control(nId) : nullptr;
  if (found && found->kind() == gui::ControlKind::Button) {
    // The resource's push button cannot take the button's painting: a window of the button covers
    // it, taking the mouse and the focus; the resource's button, under it, still clicks the button
    // when it is pressed by its number.
    QWidget* resource = found->widget();
    // The cover is a sibling of the resource's button, so that button's geometry can be used
    // unchanged.
    auto* window = new gui::Window(resource->parentWidget());
    window->setGeometry(resource->geometry());
    window->setFocusPolicy(Qt::TabFocus);
    window->setMouseTracking(true);
    // Taking the focus from the covered button leaves one tab stop instead of two for the same
    // place.
    resource->setFocusPolicy(Qt::NoFocus);
    window->raise();
    // The handler holds the button weakly: the resource's widget does not keep it alive, and a
    // press after the button is gone does nothing.
    if (auto* button = dynamic_cast<gui::ButtonWidget*>(found))
      button->onClick = [weak = std::weak_ptr<TBtnBmp>(b)] {
        if (auto live = weak.lock()) live->Click();
      };
    b->oWnd(&oDlg);
    b->nId = nId;
    b->attach(window, true);
    // Qt leaves a child created under an already visible parent hidden until it is shown. In a
    // dialog not yet visible, the child appears along with it.
    if (oDlg.widget() && oDlg.widget()->isVisible()) window->show();
  } else {
    b->bindResource(oDlg, nId, {gui::ControlKind::Custom, gui::ControlKind::Bitmap}, "BTNBMP");
    if (auto* custom = dynamic_cast<gui::CustomControl*>(found))
      custom->onPress = [weak = std::weak_ptr<TBtnBmp>(b)] {
        if (auto live = weak.lock()) live->Click();
      };
  }
  // No size is passed in, so the painters' size is taken from the widget that the resource placed.
  if (QWidget* w = b->widget()) {
    b->nWidth_ = w->width();
    b->nHeight_ = w->height();
  }
  oDlg.AddControl(b);
  return b;
}

// Only the names are stored; the painters look the picture up through picture() each time, so new
// names show at the next repaint. picture() reads the first pair alone.
void TBtnBmp::LoadBitmaps(std::string_view res1, std::string_view file1, std::string_view res2,
                          std::string_view file2, std::string_view res3, std::string_view file3) {
  cResName1 = res1;
  cBmpFile1 = file1;
  cResName2 = res2;
  cBmpFile2 = file2;
  cResName3 = res3;
  cBmpFile3 = file3;
}

// The resource name wins; the file is tried only when the resource gives no picture and a file
// name exists. The result can still be null, so the painters test it before asking for its size or
// pixels.
const gui::Bitmap& TBtnBmp::picture() const {
  if (!cResName1.empty()) {
    const gui::Bitmap& pic = atlasPicture(cResName1);
    if (!pic.isNull() || cBmpFile1.empty()) return pic;
  }
  return atlasPicture(cBmpFile1);
}

// A missing owner, or one without a widget, counts as enabled, so a button drawn off screen is not
// greyed for lack of a window.
bool TBtnBmp::ownerEnabled() const { return !oWnd() || !oWnd()->widget() || oWnd()->widget()->isEnabled(); }

// The repaint is needed because the painters choose the greyed or normal picture from the enabled
// state; Disable does the same.
void TBtnBmp::Enable() {
  TWindow::Enable();
  Refresh();
}

void TBtnBmp::Disable() {
  TWindow::Disable();
  Refresh();
}

// ---- Clicks and mouse ----------------------------------------------------------------------------

void TBtnBmp::Click() {
  // A refusing bWhen beeps and ends the click before either the action or bChange runs.
  if (bWhen && !bWhen()) {
    gui::messageBeep(0);
    return;
  }
  // An action may run its own event loop, for instance a modal dialog, and a second click could
  // arrive inside it; without this test the action would start again within itself.
  if (running_) return;  // a click during the action is ignored
  running_ = true;
  // The flag is cleared by a destructor, so it is reset even if the action or bChange throws;
  // otherwise the button would ignore every later click.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};
  if (bAction) bAction();
  // bChange runs after the action has returned and still under the flag, so a click made from it
  // is ignored as well.
  if (bChange) bChange();
}

// Pressing and releasing only change the look, which shifts the picture by one pixel; the action
// itself is run by Click.
void TBtnBmp::LButtonDown(int, int) {
  lPressed = true;
  lBtnUp = false;
  Refresh();
}

void TBtnBmp::LButtonUp(int, int) {
  lPressed = false;
  lBtnUp = true;
  Refresh();
}

void TBtnBmp::MouseEnter() {
  // Repeated enter events stop here, so one stay of the mouse gives one repaint and one message.
  if (lMOver) return;
  lMOver = true;
  Refresh();
  showMessage();
}

void TBtnBmp::MouseMove(int nRowAt, int nColAt) {
  nRow = nRowAt;
  nCol = nColAt;
  if (oBar && oBar->oWnd() && !cMsg().empty()) oBar->oWnd()->cMsgInfo(cMsg());
}

void TBtnBmp::MouseLeave() {
  if (lMOver) {
    lMOver = false;
    Refresh();
  }
  // This stands outside the hover test, so a message still showing is taken back even when the
  // hover flag was already cleared.
  hideMessage();
  passOn();
}

void TBtnBmp::showMessage() {
  // A live msgBar_ means this button's message is already up. Going on would save that message as
  // the earlier text, and hideMessage would then put back the wrong one.
  if (cMsg().empty() || !msgBar_.expired()) return;
  // A button of a bar speaks for the bar's window; a button on a window for that window.
  TWindow* owner = oBar ? oBar->oWnd() : oWnd();
  TMsgBar* bar = owner ? owner->msgBar() : nullptr;
  if (!bar) return;
  // The old text must be read before SetMsg replaces it. The bar is kept as a weak reference
  // because it may be destroyed while the mouse is still on the button.
  msgBefore_ = bar->cMsgNow();
  msgBar_ = std::static_pointer_cast<TMsgBar>(bar->shared_from_this());
  bar->SetMsg(cMsg());
}

void TBtnBmp::hideMessage() {
  if (auto bar = msgBar_.lock()) bar->SetMsg(msgBefore_);
  // Letting go of the bar is what allows the next showMessage to work.
  msgBar_.reset();
  msgBefore_.clear();
}

// ---- The painters --------------------------------------------------------------------------------

gui::Bitmap TBtnBmp::render() {
  return renderOffscreen(nWidth_, nHeight_, 0xFFFFFF, [this](gui::DeviceContext& dc) { Paint(dc); });
}

void TBtnBmp::Paint(gui::DeviceContext& dc) {
  const gui::Bitmap& pic = picture();
  nWBmp1 = pic.isNull() ? 0 : pic.width();
  nHBmp1 = pic.isNull() ? 0 : pic.height();
  // The 2007 and 2010 painters serve only buttons of a bar docked at the top. A button on a side
  // or floating bar, or on no bar, is drawn by its line style in whatever look.
  if (currentLook() != LookKind::Classic && oBar && oBar->nMode == kBarTop) {
    if (currentLook() == LookKind::Look2010) PaintBlackLook(dc);
    else PaintLFF(dc);
    return;
  }
  if (nLineStyle == 0) PaintQZ(dc);
  else PaintClassic(dc);
}

void TBtnBmp::drawPicture(gui::DeviceContext& dc, const gui::Bitmap& pic, int x, int y, int w, int h,
                          bool disabled) {
  if (pic.isNull() || w <= 0 || h <= 0) return;
  gui::Bitmap scaled = (w == pic.width() && h == pic.height()) ? pic : gui::Bitmap(pic.image().scaled(w, h));
  // In both branches the top-left pixel of the scaled picture is the transparent colour. A picture
  // needs its background in that corner, and any other pixel of the same colour vanishes too.
  if (disabled) {
    DRAWSTATE(dc, gui::Brush::solid(paneOf(oWnd())), scaled.withColorKey(scaled.pixel(0, 0)), x, y, w, h,
              DSS_DISABLED);
  } else {
    dc.drawTransparentBitmap(scaled, x, y, scaled.pixel(0, 0));
  }
}

std::string TBtnBmp::AdjText(std::string_view cText) {
  gui::Bitmap scratch(1, 1);
  gui::DeviceContext dc(scratch);
  if (oFont()) dc.selectFont(oFont()->font());
  // The 32 pixels cover the 28 columns before the text and a small margin; a popup arrow takes 12
  // more. At width 100 without a popup, text 67 pixels wide is returned whole, while wider text
  // loses characters until it fits in 68 with its dots. The font must be the one PaintQZ selects,
  // or the measure would not match the drawing.
  const int limit = nWidth_ - 32 - (oPopup ? 12 : 0);
  std::string text(cText);
  if (nWidth_ - 32 > dc.textExtent(text).width) return text;
  while (!text.empty() && dc.textExtent(text + "...").width > limit) text.pop_back();
  return text + "...";
}

void TBtnBmp::PaintClassic(gui::DeviceContext& dc) {
  const int w = nWidth_, h = nHeight_;
  const int off = lPressed ? 1 : 0;
  dc.fillSolidRect({0, 0, h, w}, paneOf(this));
  const gui::Bitmap& pic = picture();
  if (!pic.isNull()) {
    // The box is one pixel in from each side, which leaves room for the edge drawn afterwards.
    const gui::Rect r = fitInto(pic, 1, 1, w - 2, h - 2);
    drawPicture(dc, pic, r.left + off, r.top + off, r.width(), r.height(), !IsEnabled() && widget_);
  }
  if (lBorder && lBuffer) dc.drawEdge({0, 0, h, w}, lPressed ? gui::EDGE_SUNKEN : gui::EDGE_RAISED);
  // Unlike PaintQZ, this painter does not borrow the tooltip: without a caption the picture stands
  // alone. The caption is centred over the whole button, picture included, in the button's font or
  // else its owner's.
  if (!cCaption().empty()) {
    if (oFont()) dc.selectFont(oFont()->font());
    else if (oWnd() && oWnd()->oFont()) dc.selectFont(oWnd()->oFont()->font());
    dc.setTextColor(nClrText() == gui::kNoColor ? 0 : nClrText());
    dc.setBkMode(gui::BkMode::Transparent);
    gui::Rect r{off, off, h + off, w + off};
    dc.drawText(cCaption(), r, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
  }
}

void TBtnBmp::PaintQZ(gui::DeviceContext& dc) {
  const int w = nWidth_, h = nHeight_;
  const int off = lPressed ? 1 : 0;
  // The tooltip is stored as the caption, not just drawn, so a tooltip changed after the first
  // painting no longer alters the text shown.
  if (cCaption().empty()) cCaption(cToolTip());
  dc.fillSolidRect({0, 0, h, w}, paneOf(oWnd()));
  if (lBorder) {
    // The white frame lies just inside the black one. Both stop a pixel short so that the pressed
    // shift still fits: at height 29 the black bottom line is row 27, or row 28, the last one,
    // when pressed.
    outline(dc, 1 + off, 1 + off, h - 3 + off, w - 3 + off, 0xFFFFFF);
    outline(dc, 0 + off, 0 + off, h - 2 + off, w - 2 + off, 0);
  }
  const gui::Bitmap& pic = picture();
  if (!pic.isNull()) {
    // The box is a square of the button's height whatever its width, which keeps the picture at
    // the left, before the caption.
    const gui::Rect r = fitInto(pic, 1, 1, h - 2, h - 2);
    drawPicture(dc, pic, r.left + off, r.top + off, r.width(), r.height(), widget_ && !IsEnabled());
  }
  if (oFont()) dc.selectFont(oFont()->font());
  const int fontHeight = dc.textMeasure().lineHeight;
  const bool disabled = widget_ && !IsEnabled();
  dc.setTextColor(disabled ? gui::getSysColor(gui::COLOR_GRAYTEXT) : (nClrText() == gui::kNoColor ? 0 : nClrText()));
  dc.setBkMode(gui::BkMode::Transparent);
  // The caption's hot letter ("&Añadir") is underlined, not shown with its "&".
  const int top = h / 2 - fontHeight / 2 - 2 + off;
  // With height 29 and a 13-pixel font the text starts at row 14 - 6 - 2 = 6 and ends before row
  // 19. The maximum keeps the band from having a negative width on a button narrower than 28.
  gui::Rect band{top, 28, top + fontHeight, std::max(28, w)};
  dc.drawText(AdjText(cCaption()), band, gui::DT_SINGLELINE | gui::DT_LEFT | gui::DT_TOP | gui::DT_NOCLIP);
  if (oPopup && lBorder) {
    // A black line with a white one to its left sets off the popup part, and a small triangle
    // pointing down follows. All of it moves with the pressed shift, like the frame.
    dc.fillSolidRect({2 + off, w - 12 + off, h - 3 + off, w - 11 + off}, 0);
    dc.fillSolidRect({2 + off, w - 13 + off, h - 3 + off, w - 12 + off}, 0xFFFFFF);
    const gui::Point tri[] = {{w - 10 + off, h / 2 - 3 + off}, {w - 6 + off, h / 2 - 3 + off},
                              {w - 8 + off, h / 2 - 1 + off}};
    // Saving and restoring keeps the triangle's brush and pen from staying selected in the
    // caller's device context.
    dc.save();
    dc.selectBrush(gui::Brush::solid(0));
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0});
    dc.polygon(tri);
    dc.restore();
  }
}

void TBtnBmp::CreateFondo() {
  const ShellColours c = shellColours();
  // The background is kept between paintings, with at least one pixel each way for a button of no
  // size. PaintLFF makes it again only when it is null or the size differs, so after a change of
  // the shell's colours hFondo has to be emptied for them to show.
  hFondo = gui::Bitmap(std::max(1, nWidth_), std::max(1, nHeight_));
  gui::DeviceContext dc(hFondo);
  if (LSPEED()) VGRADIENTFILL(dc, {0, 0, nHeight_, nWidth_}, c.accP1, c.accP2, 20);
  else dc.fillSolidRect({0, 0, nHeight_, nWidth_}, COLORMEDIO(c.accP1, c.accP2));
}

namespace {
// Where the 2007 painters put the picture: centred; row 8 on a document window's top bar of a wide
// screen; row 1 when the caption band would not fit under it; never above row 1.
int pictureRow(const TBtnBmp& b, const gui::Bitmap& pic) {
  const int h = b.height();
  int row = (h - pic.height()) / 2;
  if (b.oBar && b.oBar->lSuperior) {
    if (layoutScreenWidth() > 1024) row = 8;
    // The caption needs 18 rows and a 2-row gap. On a 45-high button with the picture at row 8, a
    // 17-high picture adds up to exactly 45 and stays there, while an 18-high one moves to row 1.
    if (b.oBar->lCaptionBtns && pic.height() + 2 + 18 + row > h) row = 1;
  }
  // A picture taller than its button would start above it: 32 rows in 25 give -3, which becomes 1.
  return std::max(1, row);
}
}  // namespace

void TBtnBmp::PaintLFF(gui::DeviceContext& dc) {
  const int w = nWidth_, h = nHeight_;
  const ShellColours c = shellColours();
  const bool topBar = oBar && oBar->lSuperior;
  // Background.
  if (topBar) {
    dc.fillSolidRect({0, 0, h, w}, paneOf(this));
  } else {
    if (hFondo.isNull() || hFondo.width() != w || hFondo.height() != h) CreateFondo();
    dc.drawBitmap(hFondo, 0, 0);
  }
  // The border.
  if (hasBorderShown()) {
    // On a plain bar the highlight fills the whole button over the background, so it must come
    // before the picture and the text. A document window's bar only gets a thin outline.
    if (topBar) {
      outline(dc, 0, 0, h - 1, w - 1, gui::kLightGrey);
    } else if (LSPEED()) {
      VGRADIENTFILL(dc, {0, 0, h, w}, 13629183, 8374015, 20);
    } else {
      dc.fillSolidRect({0, 0, h, w}, COLORMEDIO(13629183, 8374015));
    }
  }
  const gui::Bitmap& pic = picture();
  // The picture is greyed when either the button or its owner is disabled; a button without a
  // widget depends on the owner alone.
  const bool disabled = (widget_ && !IsEnabled()) || !ownerEnabled();
  int off = 0;
  if (lPressed && lBtnUp) {
    dc.fillSolidRect({2, 2, h - 2, w - 2}, COLORPORCIENTO(c.accP1, c.accP2, 50));
    dc.drawEdge({2, 2, h - 2, w - 2}, gui::EDGE_SUNKEN);
  }
  if (lPressed) off = 1;
  if (!pic.isNull()) {
    const int row = pictureRow(*this, pic);
    drawPicture(dc, pic, (w - pic.width()) / 2 + off, row + off, pic.width(), pic.height(), disabled);
  }
  if (topBar && oBar->lCaptionBtns) {
    const std::string text = !cToolTip().empty() ? cToolTip() : !cCaption().empty() ? cCaption() : " ";
    dc.setTextColor(0);
    dc.setBkMode(gui::BkMode::Transparent);
    gui::Rect band{h - 20, 4, h - 2, w - 2};
    // The band is w - 6 wide. On a 48-pixel button text up to 41 pixels is centred; from 42 on it
    // starts at the left and ends in dots.
    const bool fits = dc.textExtent(text).width < w - 6;
    dc.drawText(text, band, gui::DT_SINGLELINE | gui::DT_VCENTER | (fits ? gui::DT_CENTER : gui::DT_END_ELLIPSIS));
  }
}

void TBtnBmp::PaintBlackLook(gui::DeviceContext& dc) {
  const int w = nWidth_, h = nHeight_;
  const ShellColours c = shellColours();
  const bool topBar = oBar && oBar->lSuperior;
  dc.fillSolidRect({0, 0, h, w}, 6118749);
  if (hasBorderShown()) {
    if (topBar) BOTON(dc, {0, 0, h, w}, true);
    else dc.gradientFill({0, 0, h, w}, c.tPane1, c.tPane2, true);
  }
  int off = 0;
  if (lPressed) {
    BOTON(dc, {0, 0, h, w}, false);
    off = 1;
  }
  const gui::Bitmap& pic = picture();
  const bool disabled = (widget_ && !IsEnabled()) || !ownerEnabled();
  // Without a picture the caption band starts at row 2 and takes nearly the full height.
  int pictureBottom = 2;
  if (!pic.isNull()) {
    const int row = pictureRow(*this, pic);
    drawPicture(dc, pic, (w - pic.width()) / 2 + off, row + off, pic.width(), pic.height(), disabled);
    // The pressed shift is left out, so the caption stays still while the picture moves. A 32-high
    // picture on a 45-high button with captions sits at row 1, and the text gets rows 33 to 42.
    pictureBottom = row + pic.height();
  }
  if (topBar && oBar->lCaptionBtns) {
    const std::string text = !cToolTip().empty() ? cToolTip() : !cCaption().empty() ? cCaption() : " ";
    dc.setTextColor(LLOOK10() ? 0xFFFFFF : 0);
    dc.setBkMode(gui::BkMode::Transparent);
    const bool fits = dc.textExtent(text).width < w - 6;
    gui::Rect band{pictureBottom, fits ? 2 : 4, h - 2, w - 2};
    dc.drawText(text, band, gui::DT_SINGLELINE | gui::DT_VCENTER | (fits ? gui::DT_CENTER : gui::DT_END_ELLIPSIS));
  }
}

// ---- Module functions ----------------------------------------------------------------------------

FavouriteMirror favouriteMirrorOf(const TBtnBmp& b) {
  FavouriteMirror m;
  // The resource name comes before the file, the same preference as in picture().
  m.cBitmap = !b.cResName1.empty() ? b.cResName1 : b.cBmpFile1;
  m.bAction = b.bAction;
  m.nId = b.nId;
  m.cToolTip = b.cToolTip();
  m.cToolTipEx = b.cToolTipEx();
  // Only a message containing "Alt", in exactly that case, becomes the foot; otherwise the foot
  // keeps its initial value. The button's bWhen and bChange are not passed on here.
  if (b.cMsg().find("Alt") != std::string::npos) m.cFoot = b.cMsg();
  return m;
}

// The function stays empty until setFavouritesMirror installs one, so a caller has to test it
// before the call.
std::function<void(TWindow&, const FavouriteMirror&)>& favouritesMirror() {
  static std::function<void(TWindow&, const FavouriteMirror&)> f;
  return f;
}

void setFavouritesMirror(std::function<void(TWindow&, const FavouriteMirror&)> mirror) {
  favouritesMirror() = std::move(mirror);
}

namespace {
std::function<void(TWindow&, const FavouriteMirror&)>& favouritesUpdate() {
  static std::function<void(TWindow&, const FavouriteMirror&)> f;
  return f;
}
}  // namespace

void setFavouritesUpdate(std::function<void(TWindow&, const FavouriteMirror&)> update) {
  favouritesUpdate() = std::move(update);
}

void updateFavouritesFromBar(TWindow& favourites, const TBar& bar) {
  // With no update function installed the bar is not walked at all. Otherwise it is called once
  // per bitmap button, in the order of the bar's controls, and other controls such as combo boxes
  // are skipped.
  if (!favouritesUpdate()) return;
  for (const auto& control : bar.aControls())
    if (const auto* b = dynamic_cast<const TBtnBmp*>(control.get())) favouritesUpdate()(favourites, favouriteMirrorOf(*b));
}

void setRightPanelFactory(RightPanelFactory factory) { rightPanelFactory() = std::move(factory); }

std::shared_ptr<TControl> NEWBAR2010(const BtnBmpDef& def, TBar& oBar, bool lRightPanel) {
  // Both the request and an installed factory are needed; if either is missing, an ordinary bar
  // button is made. What the factory answers is returned as it is.
  if (lRightPanel && rightPanelFactory()) return rightPanelFactory()(def, oBar);
  return TBtnBmp::NewBar(def, oBar);
}

int WNDWIDTH(TWindow& oWnd, int nWidth) {
  // Position and height are read back and passed unchanged, so only the width is altered. The
  // answer is the width asked for, not one measured after the move.
  oWnd.Move(oWnd.nTop(), oWnd.nLeft(), nWidth, oWnd.nHeight());
  return nWidth;
}

}  // namespace controls
