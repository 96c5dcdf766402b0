// TMeter over the meter control.
#include "controls/labels/tmeter.h"

#include <cmath>

#include "gui/control_widgets.h"

namespace controls {

// Keeps an amount, a total and a text and shows them on a gui::MeterWidget. Set, SetTotal, SetText
// and Refresh all end in Set, which stores the amount, hands it to bSetGet and passes the progress
// and the text to the bar; Refresh first reads the amount from bSetGet. The bar's text is built by
// meterText.
std::string meterText(double nActual, double nTotal, std::string_view cText, bool lPercentage) {
  std::string out(cText);
  if (lPercentage) {
    // 1 of 3 gives 33.3, shown as 33%; 5 of 4 gives 125, held at 100. Testing the total first
    // avoids a division by zero.
    int percent = nTotal > 0 ? static_cast<int>(std::clamp(std::floor(nActual * 100.0 / nTotal), 0.0, 100.0)) : 0;
    if (!out.empty()) out += ' ';
    out += std::to_string(percent) + "%";
  }
  return out;
}

std::shared_ptr<TMeter> TMeter::New(int nRow, int nCol, SetGet bSetGet, double total, TWindow& oWnd, int nWidth,
                                    int nHeight, bool lPixels, std::string_view text, bool lNoPercentage) {
  auto m = std::make_shared<TMeter>();
  m->bSetGet = std::move(bSetGet);
  m->nTotal = total;
  m->cText = std::string(text);
  m->lPercentage = !lNoPercentage;
  auto* meter = new gui::MeterWidget(oWnd.widget(), -1, 0);
  meter->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, nHeight);
  m->placeNew(oWnd, meter);
  // Comes after placeNew and the total, since Set reaches the bar through widget() and scales by
  // nTotal.
  m->Refresh();
  oWnd.AddControl(m);
  return m;
}

std::shared_ptr<TMeter> TMeter::ReDefine(int nId, SetGet bSetGet, double total, TWindow& oDlg, bool lNoPercentage) {
  auto m = std::make_shared<TMeter>();
  m->bindResource(oDlg, nId, {gui::ControlKind::Meter}, "METER");
  m->bSetGet = std::move(bSetGet);
  m->nTotal = total;
  m->lPercentage = !lNoPercentage;
  m->Refresh();
  oDlg.AddControl(m);
  return m;
}

void TMeter::Set(double actual) {
  nActual = actual;
  bSetGet.set(base::Value(actual));
  if (auto* meter = dynamic_cast<gui::MeterWidget*>(widget())) {
    meter->setProgress(nActual, nTotal);
    meter->setText(shownText());
  }
}

void TMeter::SetTotal(double total) {
  nTotal = total;
  Set(nActual);
}

void TMeter::SetText(std::string_view text) {
  cText = std::string(text);
  Set(nActual);
}

void TMeter::Refresh(bool) {
  // An answer that is no number keeps the present amount.
  if (bSetGet) nActual = bSetGet.get().numberOr(nActual);
  Set(nActual);
}

void TMeter::applyLook() {
  TControl::applyLook();
  if (auto* meter = dynamic_cast<gui::MeterWidget*>(widget())) meter->setBarColors(nClrBar, nClrBText);
}

}  // namespace controls
