// TSay over the label control.
#include "controls/kit/tsay.h"

#include "base/transform.h"
#include "controls/kit/looks.h"
#include "controls/kit/tfont.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"

namespace controls {

SayColours sayColours(bool lRedefine, bool lClassic, std::string_view cOwnerClass, SayColours owner, SayColours given) {
  SayColours c = given;
  if (lRedefine) {
    if (lClassic && c.pane == gui::kNoColor) c.pane = owner.pane;
    return c;
  }
  if (c.text == gui::kNoColor) c.text = owner.text;
  if (lClassic) {
    if (c.pane == gui::kNoColor) c.pane = owner.pane;
  } else if (cOwnerClass != "TDIALOG") {
    c.pane = owner.pane;
  }
  return c;
}

std::shared_ptr<TSay> TSay::New(int nRow, int nCol, TextSource bText, TWindow& oWnd, std::string_view cPicture,
                                std::shared_ptr<TFont> oFont, bool lCentered, bool lRight, bool lBorder, bool lPixels,
                                gui::Color nClrText, gui::Color nClrBack, int nWidth, int nHeight) {
  auto s = std::make_shared<TSay>();
  s->bText = std::move(bText);
  s->cPicture = std::string(cPicture);
  s->oFont(std::move(oFont));
  s->lClassic(LCLASSIC());
  const SayColours colours =
      sayColours(false, s->lClassic(), oWnd.className(), {oWnd.nClrText(), oWnd.nClrPane()}, {nClrText, nClrBack});
  s->nClrText(colours.text);
  s->nClrPane(colours.pane);
  // A text written in the program marks its hot letter with "&", as a dialog's static text does; a
  // text taken from data or built at run time (a file name, a message, a value through code or a
  // picture) is shown as it is, every "&" in it.
  unsigned style = s->bText.isLiteral() && s->cPicture.empty() ? 0u : gui::CS_NOPREFIX;
  if (lCentered) style |= gui::CS_CENTER;
  else if (lRight) style |= gui::CS_RIGHT;
  if (lBorder) style |= gui::CS_BORDER;
  auto* label = new gui::LabelWidget(oWnd.widget(), -1, style);
  std::string text = s->format(s->bText.eval());
  int top = rowToPixels(nRow, lPixels), left = colToPixels(nCol, lPixels);
  const gui::Font& f = s->oFont() ? s->oFont()->font() : (oWnd.dialogWindow() ? oWnd.dialogWindow()->dialogFont() : gui::Font());
  int width = nWidth > 0 ? nWidth : f.textWidth(text) + 2;
  int height = nHeight > 0 ? nHeight : f.height();
  label->setGeometry(left, top, width, height);
  s->placeNew(oWnd, label);
  label->setText(text);
  s->applyLook();
  oWnd.AddControl(s);
  return s;
}

std::shared_ptr<TSay> TSay::ReDefine(int nId, TextSource bText, TWindow& oDlg, std::string_view cPicture,
                                     gui::Color nClrText, gui::Color nClrBack, bool lUpdate, std::shared_ptr<TFont> oFont) {
  auto s = std::make_shared<TSay>();
  s->bindResource(oDlg, nId, {gui::ControlKind::Label, gui::ControlKind::GroupBox}, "SAY");
  s->bText = bText.isGiven() ? std::move(bText) : TextSource(s->cCaption());
  s->cPicture = std::string(cPicture);
  s->lClassic(LCLASSIC());
  const SayColours colours =
      sayColours(true, s->lClassic(), oDlg.className(), {oDlg.nClrText(), oDlg.nClrPane()}, {nClrText, nClrBack});
  s->nClrText(colours.text);
  s->nClrPane(colours.pane);
  s->lUpdate = lUpdate;
  s->oFont(std::move(oFont));
  s->Refresh();
  oDlg.AddControl(s);
  return s;
}

std::shared_ptr<TSay> TSay::ReDefine(int nId, TWindow& oDlg) { return ReDefine(nId, TextSource(), oDlg); }

std::string TSay::format(const base::Value& value) const {
  if (!cPicture.empty() && !value.isNil() && !value.isArray() && !value.isBlock() && !value.isObject())
    return base::transform(value, cPicture);
  return textOfValue(value);
}

void TSay::SetText(std::string_view cText) { SetValue(base::Value(cText)); }

void TSay::SetValue(const base::Value& value) {
  std::string text = format(value);
  cCaption(text);
  auto* c = controlWidget();
  if (!c) return;
  // A label drawn on its owner's background (a gradient, a picture) leaves the former text behind
  // unless the owner repaints the place under it; lFondo labels paint their own background.
  if (QWidget* w = c->widget(); !lFondo() && w && gui::childRect(*w).width() > 0)
    if (QWidget* parent = gui::parentWindow(w)) gui::invalidateRect(*parent, gui::childRect(*w));
  c->setText(text);
}

void TSay::Refresh(bool) { SetValue(bText.eval()); }

}  // namespace controls
