// TMultiGet over the multi-line edit control.
#include "controls/tmultiget.h"

#include "gui/control_widgets.h"

namespace controls {

namespace {
gui::MultiEditWidget* editOf(const TMultiGet& g) { return dynamic_cast<gui::MultiEditWidget*>(g.widget()); }
}  // namespace

std::shared_ptr<TMultiGet> TMultiGet::New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                          bool lPixels, bool lReadOnly) {
  auto g = std::make_shared<TMultiGet>();
  g->bSetGet = std::move(bSetGet);
  g->lReadOnly = lReadOnly;
  auto* edit = new gui::MultiEditWidget(oWnd.widget(), -1, gui::CS_VSCROLL);
  edit->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, nHeight);
  g->placeNew(oWnd, edit);
  g->wire();
  oWnd.AddControl(g);
  return g;
}

std::shared_ptr<TMultiGet> TMultiGet::ReDefine(int nId, SetGet bSetGet, TWindow& oDlg, bool lReadOnly,
                                               Condition bValid, Condition bWhen) {
  auto g = std::make_shared<TMultiGet>();
  g->bindResource(oDlg, nId, {gui::ControlKind::MultiEdit}, "MULTIGET");
  g->bSetGet = std::move(bSetGet);
  g->lReadOnly = lReadOnly;
  g->bValid = std::move(bValid);
  g->bWhen = std::move(bWhen);
  g->wire();
  oDlg.AddControl(g);
  return g;
}

void TMultiGet::wire() {
  gui::MultiEditWidget* edit = editOf(*this);
  edit->onEdited = [this] {
    VarPut(base::Value(cText()));
    if (bChange) bChange();
  };
  edit->onFocusIn = [this] { gotFocus(); };
  Refresh();
}

void TMultiGet::Initiate() {
  TControl::Initiate();
  if (auto* edit = editOf(*this)) edit->setReadOnly(lReadOnly);
}

void TMultiGet::Refresh(bool) {
  if (auto* edit = editOf(*this)) edit->setText(VarGet().textOr(""));
}

std::string TMultiGet::cText() const {
  auto* edit = editOf(*this);
  return edit ? edit->text() : std::string();
}

}  // namespace controls
