// TMeter: a progress bar of an amount out of a total with a text on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tcontrol.h"

namespace controls {

// The text a meter shows: cText, followed (after a blank when cText is not empty) by the whole
// percentage done and "%" when lPercentage; the percentage is truncated and kept within 0..100,
// and a total of 0 or less counts as 0%.
std::string meterText(double nActual, double nTotal, std::string_view cText, bool lPercentage);

class TMeter : public TControl {
 public:
  std::string className() const override { return "TMETER"; }

  SetGet bSetGet;  // the amount done (optional)
  double nActual = 0;
  double nTotal = 100;
  std::string cText;
  bool lPercentage = true;
  gui::Color nClrBar = gui::kNoColor;
  gui::Color nClrBText = gui::kNoColor;

  static std::shared_ptr<TMeter> New(int nRow, int nCol, SetGet bSetGet, double nTotal, TWindow& oWnd, int nWidth,
                                     int nHeight, bool lPixels = false, std::string_view cText = {},
                                     bool lNoPercentage = false);
  static std::shared_ptr<TMeter> ReDefine(int nId, SetGet bSetGet, double nTotal, TWindow& oDlg,
                                          bool lNoPercentage = false);

  void Set(double nActual);
  void SetTotal(double nTotal);
  void SetText(std::string_view cText) override;
  void Refresh(bool lErase = true) override;
  std::string shownText() const { return meterText(nActual, nTotal, cText, lPercentage); }

 protected:
  void applyLook() override;
};

}  // namespace controls
