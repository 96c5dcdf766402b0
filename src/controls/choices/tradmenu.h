// TRadMenu: a group of radio buttons bound to a number variable, the option checked (1-based).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/kit/tcontrol.h"

namespace gui {
class RadioWidget;
}

namespace controls {

class TRadMenu : public TControl {
 public:
  std::string className() const override { return "TRADMENU"; }

  SetGet bSetGet;
  std::vector<std::string> aPrompts;

  // @ nRow, nCol RADIO VAR ITEMS ... OF oWnd SIZE nWidth, nHeight: one button a line, nHeight apart.
  static std::shared_ptr<TRadMenu> New(int nRow, int nCol, std::vector<std::string> aItems, SetGet bSetGet,
                                       TWindow& oWnd, int nWidth, int nHeight, Action bChange = {}, bool lPixels = false);
  // REDEFINE RADIO VAR ID n1, n2, ... OF oDlg
  static std::shared_ptr<TRadMenu> ReDefine(SetGet bSetGet, TWindow& oDlg, std::vector<int> aIds, Action bChange = {},
                                            Condition bWhen = {}, Condition bValid = {});

  int nOption() const;
  void SetOption(int nOption);
  void Refresh(bool lErase = true) override;
  void Enable() override;
  void Disable() override;
  void Initiate() override;

 private:
  void wire();
  void clicked(int option);
  std::vector<gui::RadioWidget*> radios_;
};

}  // namespace controls
