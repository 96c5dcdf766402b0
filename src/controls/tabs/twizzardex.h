// TWizzardEx: a step-by-step dialog: a picture band across the top with a title, a subtitle and a
// page counter, a stack of page dialogs, and the buttons "&Anterior", "&Siguiente" ("&Terminar" on
// the last page) and "&Cancelar", with an etched rule under the band and another above the buttons.
// Every size is given in 96-dpi pixels and scaled by the screen's resolution (ALOGPIXELS).
//
// Also here: the etched-rule label TSepSay, the button restyler BTNFLAT, and TPages, the stack of
// page dialogs the wizard shows one at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class TButton;
class TFont;

// ALOGPIXELS(): {horizontal dpi, vertical dpi} of the screen.
std::vector<int> ALOGPIXELS();
// The resolution ALOGPIXELS answers instead of the screen's (tests); 0, 0: the screen's again.
void setLogPixels(int nX, int nY);

// BTNFLAT: the button keeps only the child, visible and tab-stop styles: no default-button frame.
void BTNFLAT(TButton& oBtn);

// TSepSay: a label with the sunken static edge; with empty text and a height of 1 or 2 pixels it
// shows as an etched horizontal rule. Without pixel coordinates rows are 15 pixels (top = row x 15
// + 2) and columns 6; the default width is 6 x length - 4 and the default height the font's, else
// 15. The background is the given colour, else the parent's pane colour when the parent is a plain
// window, else the system's 3-D face colour.
class TSepSay : public TSay {
 public:
  std::string className() const override { return "TSEPSAY"; }
  static std::shared_ptr<TSepSay> New(int nRow, int nCol, std::string_view cText, TWindow& oWnd,
                                      std::shared_ptr<TFont> oFont = {}, bool lPixels = false,
                                      gui::Color nClrText = gui::kNoColor, gui::Color nClrBack = gui::kNoColor,
                                      int nWidth = 0, int nHeight = 0);
};

// The stack of page dialogs: one shown at a time, numbered from 1 (nOption).
class TPages : public TControl {
 public:
  std::string className() const override { return "TPAGES"; }

  int nOption = 1;
  std::vector<std::shared_ptr<TDialog>> aDialogs;

  static std::shared_ptr<TPages> New(int nTop, int nLeft, int nBottom, int nRight, TWindow& oWnd);
  // A page: an empty child dialog of the stack (a resource dialog when a name is given).
  std::shared_ptr<TDialog> NewPage(std::string_view cResName = {});
  void AddPage(std::shared_ptr<TDialog> oDlg);
  int Len() const { return static_cast<int>(aDialogs.size()); }
  void SetOption(int n);
  void GoNext() { if (nOption < Len()) SetOption(nOption + 1); }
  void GoPrev() { if (nOption > 1) SetOption(nOption - 1); }
  // Every page takes the stack's size.
  void fitPages();
};

class TWizzardEx {
 public:
  std::shared_ptr<TDialog> oDlg;
  std::shared_ptr<TControl> oTopImg;  // the band
  std::shared_ptr<TControl> oLeftImg; // never set
  std::shared_ptr<TSepSay> oSay1, oSay2;
  std::string cTitle;
  gui::Color nColorTexto = 16777215;
  std::shared_ptr<TPages> oPages;
  std::vector<std::shared_ptr<TDialog>> aDialogs;
  int nOption = 1;
  std::function<void(TWizzardEx&)> bInit, bAceptar;
  std::vector<std::function<void(TWizzardEx&)>> abShows;
  std::vector<std::function<bool(TWizzardEx&)>> abNexts, abPrevious, abWhenNexts;
  std::vector<std::function<bool()>> aHide;
  std::vector<std::shared_ptr<TButton>> aBtns;  // 1 previous, 2 next / finish, 3 cancel
  std::string cNameTitle;
  double nDeltaX = 1, nDeltaY = 1;
  // The caller's object: when set, whether the last page may be finished.
  std::function<bool()> cargoIsFillAll;

  // The band picture the wizard uses unless told another (made once, a soft blue gradient).
  static constexpr const char* kBandResource = "WIZZARDBAND";
  static constexpr int kBandHeight = 66;

  static std::unique_ptr<TWizzardEx> New(std::string_view cTitle, int nWidth, int nHeight,
                                         gui::Color nColorTexto = 16777215, std::string_view cNameTitle = {},
                                         std::shared_ptr<TFont> oFont = {},
                                         std::vector<std::shared_ptr<TDialog>> aDialogs = {});
  // Shows the dialog modally, centred; CreaCtrls lays the controls out when it starts.
  int Activate(std::function<void(TWizzardEx&)> bInit = {}, std::function<void(TWizzardEx&)> bAceptar = {});
  void CreaCtrls();
  void PaintTitle(gui::DeviceContext& dc);
  void Add(std::shared_ptr<TDialog> oDlg) { aDialogs.push_back(std::move(oDlg)); }
  void AddPage(std::shared_ptr<TDialog> oDlg, std::function<void(TWizzardEx&)> bShow = {},
               std::function<bool(TWizzardEx&)> bNext = {}, std::function<bool(TWizzardEx&)> bWhenNext = {},
               std::function<bool()> bHide = {}, std::function<bool(TWizzardEx&)> bPrevious = {});
  void GoNext();
  void GoPrev();
  void EnableBtn(int n);
  void DisableBtn(int n);
  int nVisibles() const;
  int OnOk();

  // The band's texts for a page: {title, subtitle}.
  static std::pair<std::string, std::string> bandTexts(int nPage);
  // Where and in which fonts the band draws a page's texts in a band `bandHeight` pixels high: the
  // title bold at 1.45 times the application font on one line, the subtitle in the application
  // font word-wrapped under it. A text that would not fit its rectangle (a long title in a narrow
  // wizard, a subtitle of three lines) takes the largest smaller height that fits.
  struct BandLayout {
    std::shared_ptr<TFont> titleFont, subtitleFont;
    gui::Rect titleRect, subtitleRect;
  };
  BandLayout bandLayout(int nPage, int bandHeight) const;
  // The band's counter text, "(n/N)".
  std::string counterText() const;
  // The scaled size of a number of 96-dpi pixels.
  int sx(double n) const;
  int sy(double n) const;

 private:
  void afterStep();
};

}  // namespace controls
