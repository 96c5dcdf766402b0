// TWebPage over the embedded web host (contract in twebpage.h).
#include "controls/web/twebpage.h"

#include "gui/control_widgets.h"

namespace controls {

std::shared_ptr<TWebPage> TWebPage::New(int nTop, int nLeft, int nWidth, int nHeight, TWindow* oWnd,
                                        std::string_view cUrl, unsigned nStyle) {
  lRegistered = true;
  auto p = std::make_shared<TWebPage>();
  p->cUrl = std::string(cUrl);
  p->nStyle = nStyle;
  p->bounds_ = gui::Rect{nTop, nLeft, nTop + nHeight, nLeft + nWidth};
  if (oWnd != nullptr && oWnd->widget() != nullptr) p->Create(*oWnd);
  return p;
}

std::shared_ptr<TWebPage> TWebPage::ReDefine(int nId, TWindow& oWnd, std::string_view cUrl) {
  lRegistered = true;
  auto p = std::make_shared<TWebPage>();
  p->bindResource(oWnd, nId, {gui::ControlKind::Custom, gui::ControlKind::Bitmap, gui::ControlKind::Label},
                  "WEBPAGE");
  p->cUrl = std::string(cUrl);
  oWnd.AddControl(p);
  return p;
}

void TWebPage::Create(TWindow& oWnd) {
  if (widget() != nullptr) return;
  auto* place = new gui::CustomControl(oWnd.widget(), gui::ControlKind::Custom, -1, 0);
  place->setGeometry(bounds_.left, bounds_.top, bounds_.width(), bounds_.height());
  placeNew(oWnd, place);
  if ((nStyle & kWsVisible) == 0) place->hide();
  embed();
  oWnd.AddControl(std::static_pointer_cast<TControl>(shared_from_this()));
}

void TWebPage::Initiate() {
  TControl::Initiate();
  embed();
}

void TWebPage::embed() {
  auto* place = dynamic_cast<gui::Window*>(widget());
  if (place == nullptr || hWeb_ != 0) return;
  // The control's own text and painting would show through the page's border: the page covers it.
  if (auto* c = controlWidget()) c->setText("");
  hWeb_ = INCRUSTA_WEB(place->handle(), cUrl, 0, 0, place->width(), place->height(), kWebHostStyle);
  if (WebHost* h = host()) h->fillParent();
}

std::shared_ptr<TWebPage> WEBPAGE(int nTop, int nLeft, int nWidth, int nHeight, TWindow& oWnd, std::string_view cUrl) {
  return TWebPage::New(nTop, nLeft, nWidth, nHeight, &oWnd, cUrl);
}

}  // namespace controls
