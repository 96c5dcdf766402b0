// TRPanel: a panel docked at the right edge of a window that lists a button bar's buttons as large
// entries (TBtnBmpRPanel): a picture, a bold caption underlined under the mouse, an optional
// comment below. Pinned open it is nWidthExpand (215) pixels wide; folded it is a 32-pixel strip
// with its title written upwards, which opens as a pop-up on a click.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/bars/tbtnbmp.h"
#include "controls/kit/tcontrol.h"
#include "gui/font.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
class Window;
}  // namespace gui

namespace controls {

class TFont;
class TRPanel;

class TBtnBmpRPanel {
 public:
  TBar* oBar = nullptr;
  TRPanel* oWnd = nullptr;
  std::string cPrompt;
  std::string cResName1, cResName2, cResName3;
  std::string cBmpFile1, cBmpFile2, cBmpFile3;
  std::string cMsg;
  std::function<void()> bAction;
  bool lGroup = false;
  bool lAdjust = false;
  Condition bWhen;
  std::string cToolTip;  // the caption
  bool lPressed = false;
  std::string cComentario;
  int nHeight1 = 0;  // caption height
  int nHeight2 = 0;  // comment height (+ 7), 0 without a comment
  gui::Rect aRect{0, 0, 0, 0};
  bool lEnable = true;
  int nId = 0;
  static inline int nInitID = 20000;

  // An entry of the panel: the panel of the bar's window is made when there is none yet.
  static std::shared_ptr<TBtnBmpRPanel> New(const BtnBmpDef& def, TRPanel& oPanel, std::string_view cComentario = {},
                                            TBar* oBar = nullptr);
  int CalcHeight();
  void Paint(gui::DeviceContext& dc, bool lOver);
  bool IsOver(int nRow, int nCol) const;
  // The when clause: false gives a short tone and false; otherwise the action runs and true.
  bool Click();
  void Enable() { lEnable = true; }
  void Disable() { lEnable = false; }
  void Refresh();
  void CheckCaption();
  void End();
};

class TRPanel : public TControl {
 public:
  std::string className() const override { return "TRPANEL"; }
  ~TRPanel() override;

  static constexpr int kFoldedWidth = 32;
  static constexpr gui::Color kOutline = 13153201;

  std::vector<std::shared_ptr<TBtnBmpRPanel>> aItems;
  bool lClosed = true;
  int nWidthExpand = 215;
  int nFirst = 1;
  int nCaben = 0;
  std::string cTitle = "Más opciones";
  int nMargen = 50, nMargen2 = 9;
  gui::Rect aBtn{0, 0, 0, 0};     // the pin
  gui::Rect aHeader{0, 0, 0, 0};  // the title
  int nOverItem = 0;
  bool lOverPin = false, lOverWnd = false;
  gui::Color nClrPOver = 14483455, nClrPOver2 = 6013175;
  gui::Color nClrCaption = 0, nClrCaption2 = 0;
  std::unique_ptr<gui::Window> oTool;  // the pop-up while the folded panel is shown open
  int nSide = 0;
  int nScrollMax = 0;  // the vertical scroll range's top (0: none)

  static std::shared_ptr<TRPanel> New(TWindow& oWnd, gui::Color nClrText = 0, gui::Color nClrPane = gui::kWhite,
                                      int nSide = 0, std::shared_ptr<TFont> oFont = {}, int nWidthExpand = 215);

  // Paints into a memory bitmap of the panel (or of the pop-up) and copies it.
  void Paint(gui::DeviceContext& dc, bool lPopup = false);
  void PaintPin(gui::DeviceContext& dc);
  void PaintVTitle(gui::DeviceContext& dc);
  void MouseMove(int nRow, int nCol, bool lPopup = false);
  void MouseLeave();
  void LButtonUp(int nRow, int nCol, bool lPopup = false);
  int GetOverItem(int nRow, int nCol) const;
  void Expand();
  void Contract();
  void AEvalWhen();
  // Docks the panel at the right of its window, as high as the window.
  void Resize();
  // Lays the entries out; answers the pop-up's height.
  int Adjust(bool lPopup = false);
  int nHHeader() const;
  void ShowInPopup();
  void ClosePopup();
  // SB_LINEUP 0, SB_LINEDOWN 1, SB_PAGEUP 2, SB_PAGEDOWN 3, SB_THUMBPOSITION 4 (with the position).
  void VScroll(int nCode, int nPos = 0);
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

  // The panel as it shows now (or as the pop-up shows it).
  gui::Bitmap render(bool lPopup = false);
  const gui::Font& panelFont() const;
  int panelWidth(bool lPopup) const { return lPopup ? nWidthExpand : (lClosed ? nWidthExpand : nWidth()); }
  bool popupShown() const { return oTool != nullptr; }

 private:
  void repaint();
  std::shared_ptr<TFont> boldFont_;
};

// The 2010 button factory's right-panel entries (NEWBAR2010 with its right-panel argument): the
// bar's window gets a panel at the first entry and every later one joins it. Answers the panel.
// registerControlsFunctions installs it as the factory.
std::shared_ptr<TControl> newRightPanelEntry(const BtnBmpDef& def, TBar& oBar);

}  // namespace controls
