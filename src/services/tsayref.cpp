// TSayRef over the kit's label.
#include "services/tsayref.h"

#include "controls/kit/tfont.h"
#include "gui/control_widgets.h"
#include "gui/cursors.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "os/process.h"

namespace services {

namespace {

// Shows a label that acts as a link and opens its target through the desktop. New() creates the
// label and ReDefine() binds one from a dialog resource; both then add it to the window. Mouse
// messages reach HandleEvent(), which splits the coordinates and calls the matching method; a
// callback set by the program replaces that method's own behaviour. Without one, releasing the
// left button passes linkTarget() to openLink(), and the other methods just show the hand cursor.
// The opener kept here is shared by all links, and an empty one means that xdg-open is started.
std::function<bool(const std::string&)>& linkOpener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

// Mouse messages pack the row in the high 16 bits and the column in the low 16: 0x0014000A is row
// 20, column 10.
int rowOf(gui::LParam l) { return static_cast<int>((static_cast<std::uint32_t>(l) >> 16) & 0xFFFF); }
int colOf(gui::LParam l) { return static_cast<int>(static_cast<std::uint32_t>(l) & 0xFFFF); }

}  // namespace

bool openLink(const std::string& target) {
  if (linkOpener()) return linkOpener()(target);
  // True means that xdg-open was started, not that the target was shown; the program is not waited
  // for.
  return os::startProgram("xdg-open", {target}, false).has_value();
}

void setLinkOpener(std::function<bool(const std::string&)> opener) { linkOpener() = std::move(opener); }

std::shared_ptr<TSayRef> TSayRef::New(int nRow, int nCol, controls::TextSource bText, controls::TWindow& oWnd,
                                      std::string_view cHRef, bool lMailTo, std::shared_ptr<controls::TFont> oFont,
                                      bool lCentered, bool lRight, bool lPixels, gui::Color nClrText,
                                      gui::Color nClrBack, int nWidth, int nHeight) {
  auto s = std::make_shared<TSayRef>();
  s->cHRef = std::string(cHRef);
  s->lMailTo = lMailTo;
  s->bText = std::move(bText);
  s->oFont(std::move(oFont));
  s->nClrText(nClrText);
  s->nClrPane(nClrBack);
  unsigned style = gui::CS_NOPREFIX;
  // Centring wins when both flags are given.
  if (lCentered) style |= gui::CS_CENTER;
  else if (lRight) style |= gui::CS_RIGHT;
  auto* label = new gui::LabelWidget(oWnd.widget(), -1, style);
  // The text is evaluated before the label is placed because its width may have to be measured
  // from it.
  const std::string text = s->format(s->bText.eval());
  const gui::Font& f =
      s->oFont() ? s->oFont()->font() : (oWnd.dialogWindow() ? oWnd.dialogWindow()->dialogFont() : gui::Font());
  // A width or height of 0 means "fit the text": a text 80 pixels wide gets 82, and the height is
  // that of the font. The control's own font is used, else the dialog's, else the default one.
  label->setGeometry(controls::colToPixels(nCol, lPixels), controls::rowToPixels(nRow, lPixels),
                     nWidth > 0 ? nWidth : f.textWidth(text) + 2, nHeight > 0 ? nHeight : f.height());
  s->placeNew(oWnd, label);
  label->setText(text);
  s->applyLook();
  s->showHand();
  oWnd.AddControl(s);
  return s;
}

std::shared_ptr<TSayRef> TSayRef::ReDefine(int nId, controls::TextSource bText, controls::TWindow& oDlg,
                                           std::string_view cHRef, bool lMailTo, gui::Color nClrText,
                                           gui::Color nClrBack, std::shared_ptr<controls::TFont> oFont) {
  auto s = std::make_shared<TSayRef>();
  // The binding has to come first: the caption read below as the fallback text is that of the
  // bound control.
  s->bindResource(oDlg, nId, {gui::ControlKind::Label}, "SAYREF");
  s->cHRef = std::string(cHRef);
  s->lMailTo = lMailTo;
  s->bText = bText.isGiven() ? std::move(bText) : controls::TextSource(s->cCaption());
  s->nClrText(nClrText);
  s->nClrPane(nClrBack);
  s->oFont(std::move(oFont));
  // Runs after text, colours and font are set, so that the label is redrawn with all of them.
  s->Refresh();
  s->showHand();
  oDlg.AddControl(s);
  return s;
}

std::optional<gui::LResult> TSayRef::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  const int row = rowOf(nLParam), col = colOf(nLParam);
  const auto flags = static_cast<unsigned>(nWParam);
  switch (nMsg) {
    // The mouse messages listed here answer 0 and do not reach TSay; whatever is not listed goes
    // on to it.
    case gui::WM_MOUSEMOVE: MouseMove(row, col, flags); return 0;
    case gui::WM_LBUTTONDOWN: LButtonDown(row, col, flags); return 0;
    case gui::WM_LBUTTONUP: LButtonUp(row, col, flags); return 0;
    case gui::WM_LBUTTONDBLCLK: LDblClick(row, col, flags); return 0;
    case gui::WM_RBUTTONDOWN: RButtonDown(row, col, flags); return 0;
    case gui::WM_RBUTTONUP: RButtonUp(row, col, flags); return 0;
    default: return TSay::HandleEvent(nMsg, nWParam, nLParam);
  }
}

// The kit has no drag mode for labels, so the branch "while being dragged" of each method never
// applies here.
void TSayRef::LButtonDown(int nRow, int nCol, unsigned nFlags) {
  if (bLClicked) bLClicked(nRow, nCol, nFlags);
  else showHand();
}

void TSayRef::LButtonUp(int nRow, int nCol, unsigned nFlags) {
  // A callback takes over completely: the target is not opened unless the callback does so itself.
  // The link acts on release, so a handler on bLClicked alone does not stop it from opening.
  if (bLButtonUp) return bLButtonUp(nRow, nCol, nFlags);
  showHand();
  openLink(linkTarget());
}

void TSayRef::LDblClick(int nRow, int nCol, unsigned nFlags) {
  if (bLDblClick) bLDblClick(nRow, nCol, nFlags);
  else showHand();
}

void TSayRef::RButtonDown(int nRow, int nCol, unsigned nFlags) {
  if (bRClicked) bRClicked(nRow, nCol, nFlags);
  else showHand();
}

void TSayRef::RButtonUp(int nRow, int nCol, unsigned nFlags) {
  if (bRButtonUp) bRButtonUp(nRow, nCol, nFlags);
  else showHand();
}

void TSayRef::MouseMove(int nRow, int nCol, unsigned nFlags) {
  if (bMMoved) bMMoved(nRow, nCol, nFlags);
  else showHand();
}

void TSayRef::showHand() {
  gui::setHandCursor(widget(), true);
}

}  // namespace services
