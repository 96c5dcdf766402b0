// TURLLink: a label that works as a link: blue and underlined, a hand over it, a click opens its
// address (or runs its action) and the link shows in the visited colour from then on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tsay.h"

namespace controls {

class TFont;

// OCREATEFONTUNDERLINE(oFont): an underlined copy of the font (of the program font when none).
std::shared_ptr<TFont> OCREATEFONTUNDERLINE(const std::shared_ptr<TFont>& oFont = {});

// How a link opens its address: the desktop's opener with the address as its one argument. Tests
// install their own (nullptr: the opener again). The opener answers whether it started.
void setUrlOpener(std::function<bool(const std::string& cURL)> opener);

class TURLLink : public TSay {
 public:
  std::string className() const override { return "TURLLINK"; }

  std::string cURL;
  gui::Color nClrInit = 16711680;   // the normal colour now (blue, the visited colour once clicked)
  gui::Color nClrOver = 255;
  gui::Color nClrVisit = 8388736;
  std::function<base::Value(TURLLink&)> bAction;

  static std::shared_ptr<TURLLink> New(int nRow, int nCol, TWindow& oWnd, bool lPixel = false, bool lDesign = false,
                                       std::shared_ptr<TFont> oFont = {}, std::string_view cMsg = {},
                                       std::string_view cURL = {}, std::string_view cToolTip = {},
                                       gui::Color nClrInit = 16711680, gui::Color nClrOver = 255,
                                       gui::Color nClrVisit = 8388736,
                                       std::function<base::Value(TURLLink&)> bAction = {}, bool lTransparent = false);
  static std::shared_ptr<TURLLink> ReDefine(int nId, TWindow& oWnd, std::shared_ptr<TFont> oFont = {},
                                            std::string_view cMsg = {}, std::string_view cURL = {},
                                            std::string_view cToolTip = {}, gui::Color nClrInit = 16711680,
                                            gui::Color nClrOver = 255, gui::Color nClrVisit = 8388736,
                                            std::function<base::Value(TURLLink&)> bAction = {},
                                            bool lTransparent = false);

  // A click: the visited colour becomes the normal one; the action's answer, or whether the
  // address was opened.
  base::Value LButtonDown(int nRow, int nCol, unsigned nFlags);
  // Back to the normal colour when the text shows another one.
  void MouseLeave();
  void Refresh(bool lErase = true) override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

  // The colour the text shows in now.
  gui::Color shownColour() const { return nClrText(); }

 private:
  void setup(TWindow& oWnd, std::shared_ptr<TFont> oFont, std::string_view cMsg, std::string_view cURL,
             std::string_view cToolTip, gui::Color init, gui::Color over, gui::Color visit,
             std::function<base::Value(TURLLink&)> action);
};

}  // namespace controls
