// The rich tooltip: measuring, painting, showing over a window.
#include "controls/kit/tc5tooltip.h"

#include <algorithm>
#include <span>

#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/transparent_dialog.h"
#include "gui/application.h"
#include "gui/brush.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/system_metrics.h"
#include "gui/window.h"
#include "os/file.h"
#include "os/share.h"

namespace controls {

namespace {

std::shared_ptr<TFont> verdana(bool bold) { return TFont::New("Verdana", 0, -11, false, bold); }

// Returns a reference, not a copy: to the TFont's own font, valid while that TFont lives, or to
// the static fallback when the pointer is null. The font fields are public, so a caller may have
// cleared them.
const gui::Font& fontOf(const std::shared_ptr<TFont>& f) {
  static const gui::Font fallback;
  return f ? f->font() : fallback;
}

// The three colours of the background and border: the grey set in the black look.
struct Colours {
  gui::Color top, bottom, border;
};

// The tooltip shown. Never destroyed at exit: its window must not outlive the window system's end.
std::shared_ptr<TC5Tooltip>& current() {
  static auto* tip = new std::shared_ptr<TC5Tooltip>();
  return *tip;
}

}  // namespace

// A resource of that name hides a file of the same name. Nothing is cached here, so the painters
// look their pictures up again each time they run.
std::optional<gui::Bitmap> tooltipPicture(std::string_view name) {
  if (base::isBlank(name)) return std::nullopt;
  const std::string trimmed = base::allTrim(name);
  if (auto b = gui::findResourceBitmap(trimmed)) return b;
  if (auto b = gui::loadBitmapFile(trimmed)) return b;
  return std::nullopt;
}

void LINE(gui::DeviceContext& dc, int y, int xFrom, int, int xTo, gui::Color colour, int width) {
  // A width below 1 is raised to 1. The pen found in the context is put back at the end, so
  // callers need not save it.
  const gui::Pen previous = dc.selectPen(gui::Pen{gui::PenStyle::Solid, std::max(1, width), colour});
  dc.moveTo(xFrom, y);
  dc.lineTo(xTo, y);
  dc.selectPen(previous);
}

// ============================================================================================
// The window
// ============================================================================================

TC5Tooltip::~TC5Tooltip() = default;

// Builds the window hidden and hands it to the tooltip before Default, which sets its mask through
// widget(). A pane2 of kNoColor takes the pane colour, which makes the gradient a flat fill.
std::shared_ptr<TC5Tooltip> TC5Tooltip::New(int top, int left, int width, int height, TWindow* owner, bool design,
                                            gui::Color pane, gui::Color pane2, gui::Color text, int wRadio,
                                            int hRadio) {
  auto t = std::make_shared<TC5Tooltip>();
  t->oWnd(owner);
  t->lDisenio = design;
  t->nClrPane(pane);
  t->nClrPane2 = pane2 == gui::kNoColor ? pane : pane2;
  t->nClrText(text);
  t->nWRadio = wRadio;
  t->nHRadio = hRadio;
  t->oFontHdr = verdana(true);
  t->oFontHdr2 = verdana(false);
  t->oFontBody = verdana(false);
  t->oFontPie = verdana(true);
  t->cCaption("Undefined");
  auto* window = new gui::Window(owner ? owner->widget() : nullptr,
                                 Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  // Showing the tooltip must not activate it, or the window the user is typing in would lose the
  // keyboard.
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->setBackground(gui::Brush::hollow());
  window->setTitle(t->cCaption());
  window->setGeometry(left, top, std::max(1, width), std::max(1, height));
  window->hide();
  t->attach(window, true);
  t->Default();
  return t;
}

void TC5Tooltip::Default() {
  // The rectangle is {top, left, bottom, right}, hence height before width. The region comes from
  // the size at this moment, so Show and ShowToolTip call Default again after they have sized the
  // window.
  hRgn = gui::Region::roundRect(gui::Rect{0, 0, nHeight(), nWidth()}, nWRadio, nHRadio);
  if (auto* w = widget()) w->setMask(hRgn.qregion());
}

void TC5Tooltip::ReSize() {
  Default();
  Refresh(false);
}

void TC5Tooltip::SetSize(int width, int height) {
  Move(nTop(), nLeft(), width, height);
  Refresh(false);
}

// Works in two ways: with cResName it builds the dialog, fits the tooltip around it and moves it;
// without, it moves only if a coordinate was given. A coordinate left out keeps its present value.
bool TC5Tooltip::Show(std::optional<int> top, std::optional<int> left) {
  int y = top.value_or(nTop());
  const int x = left.value_or(nLeft());
  if (!cResName.empty() && widget()) {
    // A dialog left from an earlier showing is ended first, as oDlg is about to be overwritten.
    if (oDlg) oDlg->End();
    // Its texts lie on the tooltip's gradient.
    auto dlg = TDialogTransp::Child(cResName, *this, widget());
    oDlg = dlg;
    // The callback sees the dialog before it is started. On false the dialog is ended and dropped,
    // and the tooltip itself is neither moved nor shown by this call.
    if (bRedefine && !bRedefine(*oDlg)) {
      oDlg->End();
      oDlg.reset();
      if (oWnd() && oWnd()->widget()) oWnd()->widget()->setFocus();
      return false;
    }
    // Set before Start so that it is in place when the dialog starts up: bold static texts, and
    // the dialog at 1, 1 inside the tooltip.
    dlg->bInitEx = [](TDialogTransp& d) {
      STATICSTOBOLD(d);
      d.Move(1, 1);
      return true;
    };
    dlg->Start();
    // Read after Start. A dialog 200 wide and 100 high gives a tooltip of 203 by 103, which leaves
    // 1 pixel at the top and left and 2 at the bottom and right.
    const int height = oDlg->nHeight() + 3, width = oDlg->nWidth() + 3;
    const int screenHeight = gui::getSystemMetrics(gui::SM_CYSCREEN);
    // On a screen 1080 high, y 1000 with height 103 would end at 1103, past 1050, so y becomes
    // 947. Only the vertical place is adjusted; x stays as given.
    if (y + height > screenHeight - 30) y = screenHeight - 30 - height;
    Move(y, x, width, height);
    Default();
  } else if (top || left) {
    Move(y, x);
  }
  TWindow::Show();
  return true;
}

void TC5Tooltip::Hide() {
  if (oDlg) {
    // The pointer is moved out first, which leaves oDlg null. Ending the dialog and running
    // pending events can lead back into Hide, and a second pass then finds no dialog to end.
    auto dlg = std::move(oDlg);
    dlg->End();
    (void)base::tryCallFunction("SACARDEMAIN", {});
    gui::runPendingEvents();
  }
  TWindow::Hide();
}

void STATICSTOBOLD(TDialog& dlg) {
  gui::DialogWindow* window = dlg.dialogWindow();
  if (!window) return;
  const std::shared_ptr<TFont> bold = programFont(true);
  // 65535 is -1 read as an unsigned 16-bit number, so both forms of the id are accepted. Controls
  // with other ids keep their font.
  for (gui::ControlWidget* c : window->controls())
    if (c->id() == -1 || c->id() == 65535) {
      c->setControlFont(bold->font());
      c->widget()->update();
    }
}

// ============================================================================================
// Measuring
// ============================================================================================

std::optional<gui::Bitmap> TC5Tooltip::leftPicture() {
  // The callback is asked only when cBmpLeft is blank or does not load. GetSize and PaintBody both
  // come through here, so it may run several times for one showing and should answer the same
  // picture each time.
  if (auto b = tooltipPicture(cBmpLeft)) return b;
  if (bBmpLeft) return bBmpLeft(*this);
  return std::nullopt;
}

// GetSize and PaintBody share this box, so text wraps in painting just as it was measured. For
// width 227 and a picture 32 wide the column ends at 56 and the text runs from 76 to 217. Without
// a picture lLeft still reserves a third of the width: 75, with text from 95.
TC5Tooltip::BodyBox TC5Tooltip::bodyBox(int width, int pictureWidth, bool hasPicture) const {
  BodyBox b;
  b.columnRight = hasPicture ? 12 + pictureWidth + 12 : (lLeft ? width / 3 : 0);
  b.textLeft = b.columnRight + 20;
  b.textRight = width - 10;
  return b;
}

// Measured in the header font because PaintBody draws the labels in it; the values use the body
// font. An empty table gives 0.
int TC5Tooltip::widestLabel() const {
  int w = 0;
  for (const auto& [label, value] : aTabla) w = std::max(w, fontOf(oFontHdr).textWidth(label));
  return w;
}

int TC5Tooltip::widestValue() const {
  int w = 0;
  for (const auto& [label, value] : aTabla) w = std::max(w, fontOf(oFontBody).textWidth(value));
  return w;
}

// Settles the width first, since the height of wrapped text depends on it. The fixed size counts
// only when both numbers are positive; one alone is ignored.
gui::Size TC5Tooltip::GetSize() {
  if (nFixWidth > 0 && nFixHeight > 0) return {nFixWidth, nFixHeight};
  int w = kMaxBodyWidth, h = 0, headerWidth = 0, footWidth = 0;
  if (lHeader()) {
    h += kHeaderHeight + 6;
    headerWidth = fontOf(oFontHdr).textWidth(cHeader) + 16;
  }
  const std::optional<gui::Bitmap> picture = leftPicture();
  const int pw = picture ? picture->width() : 0;
  const int ph = picture ? picture->height() : 0;
  if (picture) w += 14 + pw;
  const std::string body = base::allTrim(cBody);
  const bool bodyOnly = !lHeader() && !lFoot();
  if (bodyOnly) {
    const int textWidth = fontOf(oFontBody).textWidth(body);
    // A text 100 wide without a picture gives 139, and its box, 20 to 129, holds it on one line.
    // With a picture 32 wide the sum is 184, but the text starts at 76 and needs 186, so the next
    // step raises it.
    w = 13 + (picture ? pw + 13 : 0) + textWidth + 26;
    // The painter's text box starts past the picture's column; a line that fits the width above
    // must fit that box too, or a one-line text would wrap.
    if (picture) w = std::max(w, bodyBox(w, pw, true).textLeft + textWidth + 10);
  }
  if (lFoot()) {
    h += kFootHeight;
    footWidth = fontOf(oFontPie).textWidth(cFoot) + 22;
  }
  w = std::max({w, headerWidth, footWidth});
  // The limit holds for a tooltip with neither header nor foot: a text 400 wide is cut back to 227
  // and wraps. It comes before the table is measured, so table rows may still widen the tooltip
  // past it.
  if (bodyOnly) w = std::min(w, kMaxBodyWidth);
  if (!aTabla.empty()) {
    h += kRowHeight * static_cast<int>(aTabla.size());
    // Labels and values must fit side by side.
    w = std::max(w, widestLabel() + 20 + widestValue() + 10);
  } else if (!body.empty()) {
    // Measured in the very box the body is painted in, so no line is cut off at the bottom.
    const BodyBox box = bodyBox(w, pw, picture.has_value());
    // PaintBody insets the text box by 3 pixels at top and bottom; the 8 covers those 6 and leaves
    // 2 spare.
    h += wrappedHeight(fontOf(oFontBody), body, box.textLeft, box.textRight) + 8;
  }
  // The picture is painted 5 pixels below the body's top: the tooltip holds it whole, with as much
  // room below it, between the header and the foot.
  if (picture) h = std::max(h, (lHeader() ? kHeaderHeight : 0) + 5 + ph + 5 + (lFoot() ? kFootHeight : 0));
  return {w, h};
}

// ============================================================================================
// Painting
// ============================================================================================

gui::Bitmap TC5Tooltip::render() {
  // At least one pixel each way, so the offscreen bitmap is never asked for with an empty size.
  const int w = std::max(1, nWidth()), h = std::max(1, nHeight());
  return renderOffscreen(w, h, 0, [this, w, h](gui::DeviceContext& mem) {
    const bool black = LBLACKLOOK();
    // The black look overrides the tooltip's own pane and border colours. Otherwise a pane of
    // kNoColor is painted white.
    const Colours c = black ? Colours{15132390, 12040119, 14474460}
                            : Colours{nClrPane() == gui::kNoColor ? gui::Color{gui::kWhite} : nClrPane(), nClrPane2,
                                      nClrBorder};
    mem.gradientFill(gui::Rect{-1, 0, h - 1, w - 1}, c.top, c.bottom, true);
    const gui::Rect rc{0, 0, h, w};
    // The callback replaces the sections only; the gradient beneath and the border on top are
    // still drawn here.
    if (bOwnerDraw) {
      bOwnerDraw(mem);
    } else {
      // The order matters: PaintBody takes its top from aHeader and its bottom from aFoot, which
      // the two calls before it set for the current size.
      PaintHdr(mem, rc);
      PaintFoot(mem, rc);
      PaintBody(mem, rc);
    }
    // Same rounded shape and radii as the mask set by Default, so the border follows the window's
    // visible edge. Drawn last, it lies over whatever the sections painted.
    mem.frameRegion(gui::Region::roundRect(rc, nWRadio, nHRadio), gui::Brush::solid(c.border), 1, 1);
  });
}

void TC5Tooltip::Paint(gui::DeviceContext& dc) { dc.drawBitmap(render(), 0, 0); }

void TC5Tooltip::PaintHdr(gui::DeviceContext& dc, const gui::Rect& rc) {
  if (!lHeader()) {
    // An empty header still sets aHeader, with no height, so that the body starts at the very top.
    aHeader = gui::Rect{rc.top, rc.left, rc.top, rc.right};
    return;
  }
  aHeader = gui::Rect{rc.top, rc.left, rc.top + kHeaderHeight, rc.right};
  int pw = 0;
  if (auto picture = tooltipPicture(cBmpHeader)) {
    pw = picture->width();
    // Centred in the header but never above 5: a picture 10 high starts at 7, while one 16 high
    // would start at 4 and is held at 5.
    const int y = std::max(5, aHeader.top + (kHeaderHeight - picture->height()) / 2);
    // The picture's top left pixel gives the transparent colour, so a picture needs its background
    // colour in that corner.
    dc.drawTransparentBitmap(*picture, 5, y, picture->pixel(0, 0));
  }
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(nClrTextHeader != gui::kNoColor ? nClrTextHeader : nClrText());
  const gui::Font previous = dc.selectFont(fontOf(oFontHdr));
  // The picture ends at 5 + pw, which leaves 5 pixels before the text. PaintFoot uses the same
  // spacing.
  gui::Rect text{aHeader.top, 10 + pw, aHeader.bottom, aHeader.right - 10};
  dc.drawText(cHeader, text, gui::DT_SINGLELINE | gui::DT_VCENTER);
  dc.selectFont(previous);
}

void TC5Tooltip::PaintHdr2(gui::DeviceContext& dc, const gui::Rect& rc) {
  if (!lHeader()) return;
  // Hangs from aHeader.bottom, so PaintHdr must have run for the same size. Without lSplitHdr the
  // strip has no height, and the lines below then sit right under the header.
  aHeader2 = gui::Rect{aHeader.bottom, rc.left, aHeader.bottom + (lSplitHdr ? kHeaderHeight : 0), rc.right};
  if (lLineHeader) {
    LINE(dc, aHeader2.bottom, rc.left + 5, 0, rc.right - 5, nClrSepara1);
    LINE(dc, aHeader2.bottom + 1, rc.left + 5, 0, rc.right - 5, nClrSepara2);
  }
  // cHeader2 starts out as 255 spaces, so a test for an empty string would not be enough.
  if (lSplitHdr && !base::isBlank(cHeader2)) {
    dc.setBkMode(gui::BkMode::Transparent);
    dc.setTextColor(nClrTextHeader != gui::kNoColor ? nClrTextHeader : nClrText());
    const gui::Font previous = dc.selectFont(fontOf(oFontHdr2));
    gui::Rect text{aHeader2.top, 20, aHeader2.bottom, aHeader2.right - 2};
    dc.drawText(base::trim(cHeader2), text, gui::DT_WORDBREAK);
    dc.selectFont(previous);
  }
}

void TC5Tooltip::PaintFoot(gui::DeviceContext& dc, const gui::Rect& rc) {
  if (lFoot()) {
    aFoot = gui::Rect{rc.bottom - kFootHeight, rc.left, rc.bottom, rc.right};
    int pw = 0;
    if (auto picture = tooltipPicture(cBmpFoot)) {
      pw = picture->width();
      // Centred in the 30 pixels of the foot: a picture 16 high starts 7 below its top.
      const int y = aFoot.top + (kFootHeight - picture->height()) / 2;
      dc.drawTransparentBitmap(*picture, 5, y, picture->pixel(0, 0));
    }
    dc.setBkMode(gui::BkMode::Transparent);
    dc.setTextColor(nClrTextFoot != gui::kNoColor ? nClrTextFoot : nClrText());
    const gui::Font previous = dc.selectFont(fontOf(oFontPie));
    gui::Rect text{aFoot.top, 10 + pw, aFoot.bottom, aFoot.right};
    dc.drawText(cFoot, text, gui::DT_SINGLELINE | gui::DT_VCENTER);
    dc.selectFont(previous);
  } else {
    // A foot without text gets no height at the bottom edge, which lets the body reach down to it.
    aFoot = gui::Rect{rc.bottom, rc.left, rc.bottom, rc.right};
  }
  // Two lines one pixel apart, in separate colours, give the engraved look. With no foot aFoot.top
  // equals rc.bottom, so when render calls this both fall below the bitmap and do not show.
  LINE(dc, aFoot.top, rc.left + 5, 0, rc.right - 5, nClrSepara1);
  LINE(dc, aFoot.top + 1, rc.left + 5, 0, rc.right - 5, nClrSepara2);
}

void TC5Tooltip::PaintBody(gui::DeviceContext& dc, const gui::Rect& rc) {
  // Whatever lies between header and foot. A table, when there is one, takes the place of both the
  // text and the left picture.
  aBody = gui::Rect{aHeader.bottom, rc.left, aFoot.top, rc.right};
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(nClrText());
  if (aTabla.empty()) {
    std::optional<gui::Bitmap> picture = leftPicture();
    const BodyBox box = bodyBox(rc.width(), picture ? picture->width() : 0, picture.has_value());
    aLeft = gui::Rect{aBody.top, rc.left, aBody.bottom, box.columnRight};
    aRight = gui::Rect{aBody.top + 3, box.textLeft, aBody.bottom - 3, box.textRight};
    const gui::Font previous = dc.selectFont(fontOf(oFontBody));
    gui::Rect text = aRight;
    dc.drawText(base::allTrim(cBody), text, gui::DT_WORDBREAK | (lRightAlignBody ? gui::DT_RIGHT : gui::DT_LEFT));
    dc.selectFont(previous);
    // The offsets 12 and 5 are the ones bodyBox and GetSize reckon with; change them together.
    if (picture) dc.drawTransparentBitmap(*picture, 12, aBody.top + 5, picture->pixel(0, 0));
    return;
  }
  // Measured once over the whole table, so the values of all rows start in one column.
  const int labels = widestLabel(), values = widestValue();
  int top = aBody.top;
  for (const auto& [label, value] : aTabla) {
    gui::Rect l{top, 10, top + kRowHeight, 10 + labels};
    const gui::Font previous = dc.selectFont(fontOf(oFontHdr));
    dc.drawText(label, l, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_LEFT);
    dc.selectFont(fontOf(oFontBody));
    gui::Rect v{top, labels + 20, top + kRowHeight, labels + 20 + values};
    dc.drawText(value, v, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_LEFT);
    dc.selectFont(previous);
    top += kRowHeight;
  }
}

// ============================================================================================
// Layout files
// ============================================================================================

namespace {

// Answers nullopt when the file cannot be opened, sized or read; an empty file gives an empty
// string instead.
std::optional<std::string> readWhole(std::string_view file) {
  auto f = os::OpenFile::open(file, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!f) return std::nullopt;
  const std::optional<std::int64_t> size = f->size();
  if (!size) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(*size), '\0');
  const std::optional<std::size_t> got = f->readAt(0, bytes.data(), bytes.size());
  if (!got) return std::nullopt;
  // A read may bring fewer bytes than the size promised; without this cut the rest would stay as
  // zero bytes.
  bytes.resize(*got);
  (void)f->close();
  return bytes;
}

// The layout files mark a line break with these three bytes.
std::string lineBreaks(std::string text) {
  static const std::string marker = "\xE2\x95\x9A";
  // The search goes on after the two bytes just put in, so the inserted line break is not scanned
  // again.
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 2))
    text.replace(at, marker.size(), "\r\n");
  return text;
}

// Text that does not start with a number, or one too large for an int such as 3000000000, gives 0
// instead of an exception.
int number(const std::string& field) {
  try {
    return std::stoi(field);
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Splits the file into fields and sets members by position. A cancelled file choice or a read that
// fails answers false without a message; only a missing file is announced.
bool TC5Tooltip::Load(std::string_view cFile) {
  std::string file(cFile);
  if (file.empty()) file = gui::chooseOpenFile("Seleccione fichero", "*.c5t", "");
  if (file.empty()) return false;
  if (!os::fileExists(file)) {
    base::Value text("No se encontró " + file);
    (void)base::tryCallFunction("MSGINFO", std::span<base::Value>(&text, 1));
    return false;
  }
  const std::optional<std::string> bytes = readWhole(file);
  if (!bytes) return false;
  std::vector<std::string> fields;
  std::size_t start = 0;
  // "255|0||5" gives two fields, and the members of later positions keep their values. The <= lets
  // a file that ends in "|" reach an empty last field and stop there. An empty file sets nothing,
  // yet Load answers true.
  while (start <= bytes->size()) {
    const std::size_t bar = bytes->find('|', start);
    std::string field = bytes->substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (field.empty()) break;
    fields.push_back(std::move(field));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  auto flag = [](const std::string& f) { return f == "1"; };
  const int width = nWidth();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i];
    // Positions are counted from 1 and fixed by the file format, so a new field must not shift the
    // others.
    switch (i + 1) {
      case 1: nClrPane(static_cast<gui::Color>(number(f))); break;
      case 2: nClrPane2 = static_cast<gui::Color>(number(f)); break;
      case 3: nClrBorder = static_cast<gui::Color>(number(f)); break;
      // The rectangles stack, each resting on the one before, so the fields must be handled in
      // order. Heights 25, 0, 100 and 30 put the body at 25 to 125 and the foot at 125 to 155.
      case 4: aHeader = gui::Rect{0, 0, number(f), width}; break;
      case 5: aHeader2 = gui::Rect{aHeader.bottom, 0, aHeader.bottom + number(f), width}; break;
      case 6: aBody = gui::Rect{aHeader2.bottom, 0, aHeader2.bottom + number(f), width}; break;
      case 7: aLeft = gui::Rect{aBody.top, 0, aBody.bottom, number(f)}; break;
      case 8: aFoot = gui::Rect{aBody.bottom, 0, aBody.bottom + number(f), width}; break;
      case 9: cHeader = f; break;
      case 10: cHeader2 = lineBreaks(f); break;
      case 11: cBody = lineBreaks(f); break;
      case 12: cFoot = f; break;
      case 13: lSplitHdr = flag(f); break;
      case 14: lLeft = flag(f); break;
      case 16: lLineHeader = flag(f); break;
      case 17: lLineFoot = flag(f); break;
      case 18: lBorder = flag(f); break;
      case 19: cBmpLeft = f; break;
      case 20: cBmpFoot = f; break;
      case 23: lBtnClose = flag(f); break;
      case 24: cBmpHeader = f; break;
      // A width of 0, which is also what unreadable text gives, becomes 318; the height stays as
      // it is.
      case 25: SetSize(number(f) == 0 ? 318 : number(f), nHeight()); break;
      default: break;  // the foot flag, the owner's height and the thumbnail have no place here
    }
  }
  Refresh(false);
  return true;
}

// ============================================================================================
// The tooltip of a window
// ============================================================================================

std::shared_ptr<TC5Tooltip> ShowToolTip(TWindow& oWnd, std::optional<int> row, std::optional<int> col,
                                        std::optional<std::string> cText) {
  // The old tooltip goes away even when the new window turns out to have no text.
  HideToolTip();
  // A cText that is given wins even when empty, and then no tooltip is shown.
  const std::string text = cText ? *cText : oWnd.cToolTip();
  if (text.empty() || !oWnd.widget()) return nullptr;
  // Created at 1 by 1 because the size can only be measured once the texts and pictures are in.
  auto tip = TC5Tooltip::New(0, 0, 1, 1, &oWnd, false, gui::kWhite, appearance().accentColour(), 0, 2, 2);
  tip->cHeader = text;
  tip->cBody = oWnd.cToolTipEx();
  if (!oWnd.cFoot().empty())
    tip->cFoot = oWnd.cFoot();
  else if (oWnd.cMsg().find("Alt") != std::string::npos)
    tip->cFoot = oWnd.cMsg();
  // A plain tooltip shows its text as body: in the body font, wrapped, and sized by the rule for a
  // tooltip without a header.
  if (oWnd.cToolTipEx().empty()) {
    tip->cHeader.clear();
    tip->cBody = text;
  }
  tip->cBmpLeft = oWnd.cBmpLeft();
  tip->cBmpFoot = oWnd.cBmpFoot();
  // Runs after the fields are filled and before GetSize, so what the callback changes is still
  // measured.
  if (oWnd.bToolTip()) oWnd.bToolTip()(oWnd, *tip);
  const gui::Size size = tip->GetSize();
  // Client coordinates become screen ones: a control 30 high at 100, 200 on the screen gets its
  // tooltip at 107, 237.
  const QPoint at = oWnd.widget()->mapToGlobal(QPoint(col.value_or(7), row.value_or(oWnd.nHeight() + 7)));
  int left = at.x();
  const int screenWidth = gui::getSystemMetrics(gui::SM_CXSCREEN);
  // On a screen 1920 wide, a tooltip 227 wide at 1800 would end at 2027; it moves to 1673 and ends
  // at 1900.
  if (left + size.width > screenWidth) left = screenWidth - size.width - 20;
  tip->Move(at.y(), left, size.width, size.height);
  // Must follow Move, since the mask is cut from the new size; the one made in New fits only 1 by
  // 1.
  tip->Default();
  tip->Show();
  // This shared pointer keeps the tooltip alive after the caller drops the answer, until
  // HideToolTip lets it go.
  current() = tip;
  return tip;
}

void HideToolTip() {
  if (auto tip = current()) {
    // Cleared before Hide, which can run pending events: a nested HideToolTip then finds nothing
    // to end. The local pointer keeps the object alive until End is done.
    current().reset();
    tip->Hide();
    tip->End();
  }
}

std::shared_ptr<TC5Tooltip> currentToolTip() { return current(); }

}  // namespace controls
