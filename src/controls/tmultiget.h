// TMultiGet: a multi-line edit of a text variable (memo fields), lines ending in CR LF.
#pragma once

#include <memory>
#include <string_view>

#include "controls/tcontrol.h"

namespace controls {

class TMultiGet : public TControl {
 public:
  std::string className() const override { return "TMULTIGET"; }

  SetGet bSetGet;
  bool lReadOnly = false;

  static std::shared_ptr<TMultiGet> New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                        bool lPixels = false, bool lReadOnly = false);
  static std::shared_ptr<TMultiGet> ReDefine(int nId, SetGet bSetGet, TWindow& oDlg, bool lReadOnly = false,
                                             Condition bValid = {}, Condition bWhen = {});

  base::Value VarGet() const { return bSetGet.get(); }
  void VarPut(const base::Value& v) { bSetGet.set(v); }
  void Refresh(bool lErase = true) override;
  void Initiate() override;
  std::string cText() const;

 private:
  void wire();
};

}  // namespace controls
