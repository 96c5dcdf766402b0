// TButton: a push button with an action. A button without an action runs its dialog's stock
// command (IDOK, IDCANCEL). Before the action, the control that had the focus is validated unless
// the button is a cancel button (lCancel).
#pragma once

#include <memory>
#include <string_view>

#include "controls/kit/tcontrol.h"

namespace controls {

class TButton : public TControl {
 public:
  std::string className() const override { return "TBUTTON"; }

  Action bAction;
  bool lCancel = false;
  bool lDefault = false;

  // @ nRow, nCol BUTTON cCaption OF oWnd ACTION ... SIZE nWidth, nHeight [PIXEL] [DEFAULT] [CANCEL]
  static std::shared_ptr<TButton> New(int nRow, int nCol, std::string_view cCaption, TWindow& oWnd, Action bAction,
                                      int nWidth, int nHeight, std::shared_ptr<TFont> oFont = {}, bool lDefault = false,
                                      bool lPixels = false, bool lCancel = false);
  // REDEFINE BUTTON ID nId OF oDlg ACTION ... [WHEN] [VALID] [PROMPT] [CANCEL]
  static std::shared_ptr<TButton> ReDefine(int nId, Action bAction, TWindow& oDlg, Condition bWhen = {},
                                           Condition bValid = {}, std::string_view cPrompt = {}, bool lCancel = false);

  // A click: validation of the current control, then the action (or the stock command).
  void Click();
  // Shows the button as a link: its caption alone, underlined, in the colour, a hand over it.
  void SetLink(gui::Color nClr);
  bool skipsValidation() const override { return lCancel; }

 private:
  void wire();
};

}  // namespace controls
