// TTabs over the tab strip of gui/.
#include "controls/ttabs.h"

#include "gui/tab_strip.h"

namespace controls {

std::shared_ptr<TTabs> TTabs::New(int nTop, int nLeft, std::vector<std::string> aPrompts,
                                  std::function<void(int)> bAction, TWindow& oWnd, int nOption, int nWidth,
                                  int nHeight, bool lPixels) {
  auto t = std::make_shared<TTabs>();
  t->aPrompts = std::move(aPrompts);
  t->bAction = std::move(bAction);
  auto* strip = new gui::TabStripWidget(oWnd.widget(), -1, 0);
  strip->setGeometry(colToPixels(nLeft, lPixels), rowToPixels(nTop, lPixels), nWidth, nHeight);
  strip->setItems(t->aPrompts);
  strip->setCurrent(nOption);
  TTabs* self = t.get();
  strip->onChange = [self](int n) {
    if (self->bAction) self->bAction(n);
  };
  t->placeNew(oWnd, strip);
  oWnd.AddControl(t);
  return t;
}

int TTabs::nOption() const {
  auto* strip = dynamic_cast<gui::TabStripWidget*>(widget());
  return strip ? strip->selection() : 0;
}

void TTabs::SetOption(int n) {
  if (auto* strip = dynamic_cast<gui::TabStripWidget*>(widget())) strip->setCurrent(n);
}

}  // namespace controls
