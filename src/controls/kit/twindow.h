// TWindow, the kit's base window class, from which every window, dialog and control derives: its
// data (caption, colours, font, owner, controls, clauses) and its methods (Activate, End, Refresh,
// Show, Hide, Enable, Disable, SetText, SetColor, SetFont, Move, HandleEvent).
//
// Objects are made by the class's New (or ReDefine for a control of a resource dialog) and shared
// (std::shared_ptr): a window keeps its controls alive in aControls; a control points to its owner
// (oWnd), which outlives it. The window on screen (hWnd) is made at once, hidden until Activate.
// Coordinates given without PIXEL count character cells of kCharCellWidth x kCharCellHeight pixels.
//
// The data keep their names: each is read as name() and changed as name(value) (cCaption() and
// cCaption("Clientes")); a setter only stores, as the look takes the colours and the font at the
// next Activate, SetColor or SetFont. The clauses (bInit, bValid, ...) are plain public data of
// WindowClauses, which every window is.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"
#include "controls/kit/clauses.h"
#include "gui/color.h"
#include "gui/messages.h"
#include "gui/widget_handle.h"

namespace gui {
class DeviceContext;
class DialogWindow;
class Window;
}  // namespace gui

namespace controls {

class TBrush;
class TC5Tooltip;
class TControl;
class TFont;
class TMsgBar;

inline constexpr int kCharCellWidth = 8;
inline constexpr int kCharCellHeight = 16;

// The clauses of a window: the code its maker hands it, run at the window's events. The maker sets
// them, may wrap one it finds (keeping the previous to call) and may run one itself, as it may any
// code block it holds; no value of one breaks the window, so they are plain data.
struct WindowClauses {
  Action bInit;                                          // after the window is built, before it shows
  Action bStart;                                         // once, at the first display
  Condition bValid;                                      // may the window end?
  std::function<void(gui::DeviceContext&)> bPainted;     // after the window paints itself
  std::function<void(int nRow, int nCol, unsigned nFlags)> bLClicked;
  std::function<void(int nRow, int nCol, unsigned nFlags)> bRClicked;
  std::function<void(int nRow, int nCol, unsigned nFlags)> bLDblClick;
  std::function<void(int nKey, unsigned nFlags)> bKeyDown;
  // A character typed in the window (WM_CHAR, the character's code): true when it was handled. A
  // character a control leaves unhandled goes on to the window that holds it, whose own bKeyChar
  // sees it next (so a dialog's letters act whichever of its controls has the focus).
  std::function<bool(int nKey)> bKeyChar;
  std::function<void(int nWidth, int nHeight)> bResized;
  Action bGotFocus;
  Action bLostFocus;
};

class TWindow : public base::Object, public WindowClauses, public std::enable_shared_from_this<TWindow> {
 public:
  TWindow() = default;
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;
  std::string className() const override { return "TWINDOW"; }

  // ---- Data ----
  const std::string& cCaption() const { return cCaption_; }
  void cCaption(std::string value) { cCaption_ = std::move(value); }
  gui::Color nClrText() const { return nClrText_; }  // kNoColor: the class's default
  void nClrText(gui::Color value) { nClrText_ = value; }
  gui::Color nClrPane() const { return nClrPane_; }
  void nClrPane(gui::Color value) { nClrPane_ = value; }
  const std::shared_ptr<TFont>& oFont() const { return oFont_; }
  void oFont(std::shared_ptr<TFont> value) { oFont_ = std::move(value); }
  const std::shared_ptr<TBrush>& oBrush() const { return oBrush_; }
  void oBrush(std::shared_ptr<TBrush> value) { oBrush_ = std::move(value); }
  TWindow* oWnd() const { return oWnd_; }  // the owner
  void oWnd(TWindow* value) { oWnd_ = value; }
  // The controls the window holds (and keeps alive), in the order they were added (AddControl).
  const std::vector<std::shared_ptr<TControl>>& aControls() const { return aControls_; }
  const std::string& cToolTip() const { return cToolTip_; }
  void cToolTip(std::string value) { cToolTip_ = std::move(value); }
  const std::string& cMsg() const { return cMsg_; }
  void cMsg(std::string value) { cMsg_ = std::move(value); }
  // The message bar along the window's foot (TMsgBar::New).
  const std::shared_ptr<TMsgBar>& oMsgBar() const { return oMsgBar_; }
  void oMsgBar(std::shared_ptr<TMsgBar> value) { oMsgBar_ = std::move(value); }
  int nHelpId() const { return nHelpId_; }  // the help topic F1 asks for; 0: the owner's
  void nHelpId(int value) { nHelpId_ = value; }

  // ---- The system's additions to every window ----
  // Body of the rich tooltip; empty: the tooltip text is the body.
  const std::string& cToolTipEx() const { return cToolTipEx_; }
  void cToolTipEx(std::string value) { cToolTipEx_ = std::move(value); }
  const std::string& cBmpLeft() const { return cBmpLeft_; }  // bitmap left of the tooltip body
  void cBmpLeft(std::string value) { cBmpLeft_ = std::move(value); }
  const std::string& cBmpFoot() const { return cBmpFoot_; }  // bitmap in the tooltip foot
  void cBmpFoot(std::string value) { cBmpFoot_ = std::move(value); }
  const std::string& cFoot() const { return cFoot_; }  // foot text of the tooltip
  void cFoot(std::string value) { cFoot_ = std::move(value); }
  // With the tooltip, just before it is sized.
  using ToolTipHook = std::function<void(TWindow&, TC5Tooltip&)>;
  const ToolTipHook& bToolTip() const { return bToolTip_; }
  void bToolTip(ToolTipHook value) { bToolTip_ = std::move(value); }
  // Receives every common-control notification when set; its answer is the notification's.
  using NotifyHook = std::function<gui::LResult(int nIdCtrl, gui::LParam pNMHdr)>;
  const NotifyHook& bNotify() const { return bNotify_; }
  void bNotify(NotifyHook value) { bNotify_ = std::move(value); }
  bool lFondo() const { return lFondo_; }  // the control draws its own background
  void lFondo(bool value) { lFondo_ = value; }
  bool lClassic() const { return lClassic_; }  // created in the classic look
  void lClassic(bool value) { lClassic_ = value; }
  const std::string& cMsgInfo() const { return cMsgInfo_; }  // information text
  void cMsgInfo(std::string value) { cMsgInfo_ = std::move(value); }
  bool lDashBoard() const { return lDashBoard_; }  // a main frame starts and adopts the dashboard program
  void lDashBoard(bool value) { lDashBoard_ = value; }
  bool lFullScreen() const { return lFullScreen_; }  // a main frame in full-screen mode
  void lFullScreen(bool value) { lFullScreen_ = value; }

  // The menu bar as the look paints it: background, pane and text colours of the menu, bar height
  // (0: the height the menu gives it). Stored as given; SetMenuBarInfo and the black look also
  // repaint the window.
  struct MenuBarLook {
    gui::Color barColour = 0xFFFFFF;
    gui::Color paneColour = 0xFFFFFF;
    gui::Color textColour = 0;
    int height = 0;
  };
  const MenuBarLook& menuBarLook() const { return menuBarLook_; }
  void menuBarLook(const MenuBarLook& value) { menuBarLook_ = value; }

  // A top-level window (not a dialog): the rectangle in pixels, or in character cells.
  static std::shared_ptr<TWindow> New(int nTop, int nLeft, int nBottom, int nRight, std::string_view cTitle,
                                      TWindow* oWnd = nullptr, bool lPixels = true);

  // ---- Methods ----
  // Shows the window. A dialog runs modally unless lNoWait (TDialog).
  virtual int Activate(bool lCentered = false, bool lNoWait = false);
  // Ends the window when bValid allows it; answers whether it ended.
  virtual bool End(int nResult = gui::IDCANCEL);
  virtual void Refresh(bool lErase = true);
  virtual void Show();
  virtual void Hide();
  virtual void Enable();
  virtual void Disable();
  virtual void SetText(std::string_view cText);
  virtual std::string GetText() const;
  virtual void SetFocus();
  virtual void SetColor(gui::Color nClrText, gui::Color nClrPane);
  virtual void SetFont(std::shared_ptr<TFont> oFont);
  void Move(int nTop, int nLeft, int nWidth = -1, int nHeight = -1);
  int nTop() const;
  int nLeft() const;
  int nWidth() const;
  int nHeight() const;
  bool IsVisible() const;
  bool IsEnabled() const;
  bool lValid();
  // F1: the help service's topic of the first window with a help id, from this one through its
  // owners; without any, the kit's current topic (the service is reached by its registered name
  // HELPTOPIC). A window with its own key handler (bKeyDown) gets F1 there instead.
  void HelpTopic();
  // The window procedure: answered messages return their result, others the default processing.
  virtual std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam);
  // A system command (WM_SYSCOMMAND) passed on to the window's controls: the keyboard menu (61696)
  // with a hot letter. True when the window took it (a tab strip selecting the tab of the letter).
  virtual bool SysCommand(int nType, char c);

  // The window's rich tooltip, as the tooltip timing shows it when the mouse rests on the window
  // (ShowToolTip of tc5tooltip.h, below the window); a control that places it otherwise overrides it.
  virtual void ShowToolTip();

  // The black (2010) look of the main window on or off. Nothing happens when it already is so,
  // unless lForce. Switching on hands the black colour to the appearance's colour set and paints the
  // menu bar black, 32 pixels high, with white text; switching off goes back to the product's colours
  // and a white bar with black text (a main frame also swaps its bars, switchBlackLook). The flag is
  // then stored for the user (setBlackLookStore). Answers the flag, or false when nothing had to change.
  bool SetBlackLook(bool lOn = true, bool lForce = false);
  // The menu bar in that colour (3487029 by default) and, when given, that height (the window with
  // a menu bar, the main frame, paints it at once).
  virtual void SetMenuBarInfo(gui::Color nColor = 3487029, int nHeight = 0);
  // HardCopy: the window as it shows on screen printed on a page of its own, each screen pixel
  // nScale printer pixels, through the printer the output layer installs (window_print.h). Print:
  // the same for a window; a control or document window may print itself otherwise. Both answer
  // whether a page was printed.
  bool HardCopy(int nScale = 1);
  virtual bool Print();
  // Its data by name for the object inspector.
  virtual std::vector<std::pair<std::string, base::Value>> inspectData() const;

  // SetMsg: that text on the window's message bar, or on its owner's when it has none (the buttons of
  // a document window speak on the main window's bar); empty: the bar's own prompt. Answers the bar
  // that shows it, nullptr when neither has one.
  TMsgBar* SetMsg(std::string_view cText = {});
  TMsgBar* msgBar() const;

  // The control with that number among aControls; nullptr when none.
  std::shared_ptr<TControl> control(int nId) const;
  void AddControl(std::shared_ptr<TControl> oControl);
  // Drops that control from aControls (which then no longer keeps it alive).
  void removeControl(const TControl* oControl);
  // The handle of the window (hWnd); 0 when it has no window of its own.
  int hWnd() const;
  QWidget* widget() const { return widget_.data(); }
  // The window as it stands among its siblings: the frame the kit draws around the window when it
  // draws one itself (a classic-look document window, whose widget() is then the client area inside
  // it), else widget(). Placement, showing and hiding act on it.
  QWidget* placedWidget() const { return outer_ ? outer_.data() : widget_.data(); }
  gui::DialogWindow* dialogWindow() const;
  bool isEnded() const { return ended_; }

 protected:
  // Takes a window on screen: owned ones are deleted with the object; gui windows get the handler.
  void attach(QWidget* widget, bool owned);
  // Applies the colours, brush and font of the data to the widget.
  virtual void applyLook();
  // The steps of SetBlackLook between the test and the storing: the flag, the colour set and the
  // menu bar's look; a main frame adds its menu, bars and panels.
  virtual void switchBlackLook(bool lOn);

  // A control among aControls at that place (0: the first), or last when the place is past the end.
  void insertControl(std::size_t nPos, std::shared_ptr<TControl> oControl);

  gui::WidgetHandle widget_;  // null once the window is destroyed
  gui::WidgetHandle outer_;   // the frame drawn by the kit around widget_, when there is one (owned with it)
  bool ownsWidget_ = false;
  bool ended_ = false;

 private:
  std::string cCaption_;
  gui::Color nClrText_ = gui::kNoColor;
  gui::Color nClrPane_ = gui::kNoColor;
  std::shared_ptr<TFont> oFont_;
  std::shared_ptr<TBrush> oBrush_;
  TWindow* oWnd_ = nullptr;
  std::vector<std::shared_ptr<TControl>> aControls_;
  std::string cToolTip_;
  std::string cMsg_;
  std::shared_ptr<TMsgBar> oMsgBar_;
  int nHelpId_ = 0;
  std::string cToolTipEx_;
  std::string cBmpLeft_;
  std::string cBmpFoot_;
  std::string cFoot_;
  ToolTipHook bToolTip_;
  NotifyHook bNotify_;
  bool lFondo_ = false;
  bool lClassic_ = false;
  std::string cMsgInfo_;
  bool lDashBoard_ = true;
  bool lFullScreen_ = false;
  MenuBarLook menuBarLook_;
};

// The launcher program's messages: WM_COPYDATA reaching any window or dialog hands its code and
// payload to the router the launcher link installs (1001 mail replies, 1003, 1005 and 1006 run
// replies, 1012 the forced close); the message is answered 0 whatever the router does. Without a
// router nothing happens.
using LauncherRouter = std::function<void(std::uintptr_t nCode, std::string_view cPayload)>;
void setLauncherRouter(LauncherRouter router);

// Where SetBlackLook keeps the user's choice (the users table's LOOK2010); without a store the
// flag lives in memory only.
void setBlackLookStore(std::function<void(bool)> store);

// What Ctrl and the middle button on any window open: the object inspector, which the kit's choices
// build (registerControlsFunctions installs it); without one nothing opens.
void setObjectInspector(std::function<void(const base::Value& target)> inspector);

}  // namespace controls
