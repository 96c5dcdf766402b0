// TDialogTransp and TSayTransp.
#include "controls/kit/transparent_dialog.h"

#include "base/error.h"
#include "controls/kit/looks.h"
#include "gui/application.h"
#include "gui/brush.h"
#include "gui/control_widgets.h"
#include "gui/dialog_template.h"
#include "gui/dialog_window.h"
#include "gui/window_tree.h"

namespace controls {

// Builds a dialog and a label that let what lies behind them show through: both answer
// WM_ERASEBKGND themselves and pass other messages to their base class. A dialog takes two steps:
// Child creates it hidden from a template, then Start applies its data and shows it, so a caller
// can set bInitEx in between.
std::shared_ptr<TDialogTransp> TDialogTransp::Child(std::string_view cResName, TWindow& oOwner, QWidget* parent) {
  gui::ensureApplication();
  const gui::DialogTemplate* t = gui::findDialogTemplate(cResName);
  if (!t) throw base::RuntimeError(base::EG_CREATE, "GUI", 3, "Dialog resource not found", std::string(cResName));
  auto d = std::make_shared<TDialogTransp>();
  d->oWnd(&oOwner);
  d->cResName = std::string(cResName);
  d->cOResName = d->cResName;
  d->lModal = false;
  d->lClassic(LCLASSIC());
  d->nClrText(0);
  auto* window = gui::DialogWindow::fromTemplate(*t, parent, true);
  window->setBackground(gui::Brush::hollow());
  window->hide();
  // Not owned: the destructor of TWindow only takes its handler off this widget and does not
  // delete it.
  d->attach(window, false);
  d->wireStockButtons();
  return d;
}

bool TDialogTransp::Start() {
  gui::DialogWindow* window = dialogWindow();
  if (!window) return false;
  ended_ = false;
  Initiate();
  // Every static text lies on whatever is behind the dialog.
  for (gui::ControlWidget* c : window->controls())
    if (auto* label = dynamic_cast<gui::LabelWidget*>(c)) label->setColors(nClrText(), gui::kNoColor);
  // Set again after Initiate, so that the hollow brush wins over a background the start-up may
  // have given the window.
  window->setBackground(gui::Brush::hollow());
  const bool focus = bInitEx ? bInitEx(*this) : true;
  window->show();
  if (focus) {
    // The order of aControls decides; when no control can take the focus, it stays where it was.
    for (const auto& c : aControls()) {
      QWidget* w = c->widget();
      if (w && gui::canTakeFocus(*w)) {
        gui::setFocus(*w);
        break;
      }
    }
  }
  return focus;
}

std::optional<gui::LResult> TDialogTransp::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (nMsg == gui::WM_ERASEBKGND) return 1;  // nothing erased: the owner's painting shows through
  return TDialog::HandleEvent(nMsg, nWParam, nLParam);
}

std::shared_ptr<TSayTransp> TSayTransp::ReDefine(int nId, TWindow& oDlg, TextSource bText, gui::Color nClrText) {
  auto s = std::make_shared<TSayTransp>();
  s->bindResource(oDlg, nId, {gui::ControlKind::Label, gui::ControlKind::GroupBox}, "SAY");
  // Needs bindResource first: without a given text, the caption read here becomes the text that
  // Refresh shows.
  s->bText = bText.isGiven() ? std::move(bText) : TextSource(s->cCaption());
  s->nClrText(nClrText);
  s->lTransparente = true;
  s->Refresh();
  oDlg.AddControl(s);
  return s;
}

std::optional<gui::LResult> TSayTransp::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (nMsg == gui::WM_ERASEBKGND) return 1;  // the background is left as it is
  return TSay::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
