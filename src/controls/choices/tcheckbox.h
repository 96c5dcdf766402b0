// TCheckBox: a check box bound to a logical variable.
#pragma once

#include <memory>
#include <string_view>

#include "controls/kit/tcontrol.h"

namespace controls {

class TCheckBox : public TControl {
 public:
  std::string className() const override { return "TCHECKBOX"; }

  SetGet bSetGet;

  static std::shared_ptr<TCheckBox> New(int nRow, int nCol, std::string_view cCaption, SetGet bSetGet, TWindow& oWnd,
                                        int nWidth, int nHeight, Action bChange = {}, bool lPixels = false);
  static std::shared_ptr<TCheckBox> ReDefine(int nId, SetGet bSetGet, TWindow& oDlg, Action bChange = {},
                                             Condition bWhen = {}, Condition bValid = {});

  bool lChecked() const;
  void SetCheck(bool lOn);
  void Click();
  void Refresh(bool lErase = true) override;

 private:
  void wire();
};

}  // namespace controls
