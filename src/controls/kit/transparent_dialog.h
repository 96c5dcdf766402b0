// TDialogTransp and TSayTransp: a dialog and a label that leave their background alone, so that
// what lies behind them (a tooltip's gradient, a picture) shows through.
//
// TDialogTransp erases nothing and draws its static texts transparent on a hollow brush; its
// start-up is the dialog's own (fonts, colours, controls), then bInitEx, then it shows. It lives
// inside another window (a tooltip hosts one).
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"

class QWidget;

namespace controls {

class TDialogTransp : public TDialog {
 public:
  std::string className() const override { return "TDIALOGTRANSP"; }

  // Runs after the start-up; a false answer leaves the focus where it was.
  std::function<bool(TDialogTransp&)> bInitEx;

  // The dialog of that resource inside `parent`, owned by oOwner, not shown yet. A missing resource
  // is a run-time error.
  static std::shared_ptr<TDialogTransp> Child(std::string_view cResName, TWindow& oOwner, QWidget* parent);

  // The start-up (not modal): the dialog's data applied, its labels made transparent, bInitEx, then
  // shown. The focus goes to the first control that takes it unless bInitEx answered false.
  // Answers bInitEx's answer (true without one).
  bool Start();

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
};

class TSayTransp : public TSay {
 public:
  std::string className() const override { return "TSAYTRANSP"; }

  // REDEFINE SAY ... ID nId OF oDlg, as a label that does not erase its background.
  static std::shared_ptr<TSayTransp> ReDefine(int nId, TWindow& oDlg, TextSource bText = {},
                                              gui::Color nClrText = gui::kNoColor);

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
};

}  // namespace controls
