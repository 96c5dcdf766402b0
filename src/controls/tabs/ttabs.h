// TTabs: the strip of tabs of dialogs and browse windows: a row of captions, one selected, and an
// action run with the number of the tab a person chooses. It paints in two looks: the user's
// colours with rounded tabs (line style 0) or sheet-style trapezoid tabs (line style 1, the classic
// look). Tabs that do not fit scroll with a small scroller (TQZScrllBar) at the strip's right end.
// In the 2007 look a window with a button bar shows a combo box on the bar instead of the strip.
//
// Fonts: the selected tab is drawn in oFont, the program font in bold, the others in oFont2, the
// same font without bold; the widths are measured in oFont, so every caption fits its tab whether
// it is selected or not. New and ReDefine follow this one rule.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/font.h"

namespace gui {
class DeviceContext;
class CustomControl;
}  // namespace gui

namespace controls {

class TComboBox;
class TFont;

// The kit's scroll bar as the strip uses it: two arrow buttons side by side (or one above the
// other when vertical); the first runs bGoUp, the second bGoDown.
class TQZScrllBar : public TControl {
 public:
  std::string className() const override { return "TQZSCRLLBAR"; }

  int nMin = 0, nMax = 0;
  bool lVertical = false;
  std::function<void()> bGoUp, bGoDown, bPageUp, bPageDown;
  std::function<void(int)> bPos;

  static std::shared_ptr<TQZScrllBar> New(int nRow, int nCol, int nMin, int nMax, int nPageStep, bool lVertical,
                                          TWindow& oWnd, int nWidth, int nHeight, std::function<void()> bUpAction,
                                          std::function<void()> bDownAction, std::function<void()> bPgUp = {},
                                          std::function<void()> bPgDown = {}, std::function<void(int)> bPos = {},
                                          bool lPixel = true);
  // Places the scroller in a widget of its owner's (the strip paints its own children).
  static std::shared_ptr<TQZScrllBar> NewIn(QWidget* parent, TWindow& oWnd, int nWidth, int nHeight, bool lVertical,
                                            std::function<void()> bUpAction, std::function<void()> bDownAction);
  // A click at (row, col): the first half runs bGoUp, the second bGoDown.
  void LButtonDown(int nRow, int nCol);
  void Paint(gui::DeviceContext& dc);
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
};

class TTabs : public TOwnerDrawn {
 public:
  std::string className() const override { return "TTABS"; }

  static constexpr gui::Color kPane = 13292503;  // RGB 215, 211, 202
  static constexpr int kTabHeight = 18;
  static constexpr int kScrollerWidth = 32;

  std::vector<std::string> aPrompts;
  std::vector<int> aSizes;
  int nOption = 1;
  int nxOption = 1;  // the combo box's value in the 2007 look
  std::function<void(int nOption)> bAction;
  int nLineStyle = 0;
  std::shared_ptr<TFont> oFont2;
  std::shared_ptr<TQZScrllBar> oBtns;
  int nFirst = 1;
  int nMargen = 4;
  bool lBottom = false;
  std::shared_ptr<TComboBox> oCombo;

  // @ nTop, nLeft TABS ... PROMPTS ... ACTION ... OF oWnd OPTION nOption SIZE nWidth, nHeight
  // [PIXEL]: rows of 15 and columns of 6 pixels unless in pixels.
  static std::shared_ptr<TTabs> New(int nTop, int nLeft, std::vector<std::string> aPrompts,
                                    std::function<void(int)> bAction, TWindow& oWnd, int nOption = 1,
                                    int nWidth = 200, int nHeight = 20, bool lPixels = false,
                                    gui::Color nClrFore = 0, gui::Color nClrBack = kPane);
  // The tabs of a resource dialog's control of that number (a CUSTOM control).
  static std::shared_ptr<TTabs> ReDefine(int nId, std::vector<std::string> aPrompts, std::function<void(int)> bAction,
                                         TWindow& oWnd, int nOption = 1, gui::Color nClrFore = 0,
                                         gui::Color nClrBack = kPane);

  // Measures the tabs and shows the scroller when they do not fit.
  void Default();
  // The strip at that size, measured again (also when its window was sized).
  void ReSize(int nWidth, int nHeight) override;
  void Initiate() override;
  // The picture, unless the combo box of the 2007 look shows the tabs.
  void Paint(gui::DeviceContext& dc);
  void Display(gui::DeviceContext& dc) override { Paint(dc); }
  void PaintQZ(gui::DeviceContext& dc);
  void PaintClassic(gui::DeviceContext& dc);
  gui::Bitmap render() override;
  // A click at (row, col) of the strip.
  void LButtonDown(int nRow, int nCol) override;
  // Selects tab n (from 1) and runs the action; nothing when it is already selected.
  void SetOption(int n);
  // The tab whose hot letter is c (any case); 0 when none.
  int GetHotPos(char c) const;
  // The keyboard menu command (61696) with a hot letter selects its tab; true when a tab has the
  // letter (it is then the selected one).
  bool SysCommand(int nType, char c) override;
  void AddItem(std::string_view cItem);
  // Removes tab n (default the selected one) and selects the one before it (at least 1).
  void DelItem(int n = 0);
  void SetTabs(std::vector<std::string> aPrompts, int nOption = 1);
  // The design-time caption editor: the captions one per line in the dialog "Edit prompts"; on
  // "&Ok" each trimmed line becomes a tab and the first is selected. Answers whether it was
  // accepted.
  bool EditPrompts();
  // The editor of one of the strip's data for a designer: EditPrompts for "aPrompts" (any case);
  // nothing for any other name.
  std::function<bool()> Inspect(std::string_view cData);
  // In the 2007 look: the combo box on the owner's button bar takes the strip's place. Answers
  // whether a bar was found.
  bool NewTab();
  // The selected tab (through the combo box when there is one).
  int option() const;
  bool scrollerShown() const;

 private:
  void setup(std::vector<std::string> prompts, std::function<void(int)> action, int option, gui::Color fore,
             gui::Color back);
  void wire(gui::CustomControl* widget);
  const gui::Font& boldFont() const;
  const gui::Font& normalFont() const;
  void repaint();
};

// The captions of the caption editor's text: one per line, trimmed; the empty line after a last
// line break is not a caption.
std::vector<std::string> promptsFromLines(std::string_view cText);

// TGroup: a group box whose caption may follow a value (bGet answers it at every refresh).
class TGroup : public TControl {
 public:
  std::string className() const override { return "TGROUP"; }

  std::function<std::string()> bGet;

  // Rows of 14 and columns of 7 pixels unless in pixels.
  static std::shared_ptr<TGroup> New(int nTop, int nLeft, int nBottom, int nRight, std::string_view cCaption,
                                     TWindow& oWnd, gui::Color nClrText = gui::kNoColor,
                                     gui::Color nClrPane = gui::kNoColor, bool lPixel = false, bool lDesign = false);
  static std::shared_ptr<TGroup> ReDefine(int nId, std::string_view cCaption, TWindow& oDlg,
                                          gui::Color nClrText = gui::kNoColor, gui::Color nClrPane = gui::kNoColor);
  std::string cToChar() const { return cCaption(); }
  // Takes the caption from the window when none was given.
  void Initiate() override;
  void Refresh(bool lErase = true) override;
};

}  // namespace controls
