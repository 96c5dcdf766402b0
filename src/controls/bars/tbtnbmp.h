// TBtnBmp: the bitmap button of button bars and dialogs, with a painter per look (the 2007 look,
// the black 2010 look, the side style with captions, the classic style), predefined Spanish hot
// letters, a gradient background, and a mirror in the main frame's favourites bar.
//
// Pictures are named by the button (a resource name, else a file) and fetched through the button
// picture atlas (button_atlas.h), so each picture is read once for the whole process. A picture
// that does not load leaves the button without one: the frame and the caption are still drawn.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class TMsgBar;

class TBar;
class TMenu;

// What a bar button is made with (the arguments of NewBar).
struct BtnBmpDef {
  std::string cResName1, cResName2, cResName3;  // normal, pressed and disabled pictures (resources)
  std::string cBmpFile1, cBmpFile2, cBmpFile3;  // the same as files
  std::string cMsg;
  std::function<void()> bAction;
  bool lGroup = false;        // starts a group (a separator before it)
  Condition bWhen;
  std::string cToolTip;
  std::string cToolTipEx;     // the tooltip body
  std::string cAction;        // the action as text (the favourites mirror it)
  std::string cCaption;
  bool lBorder = true;
  std::shared_ptr<TMenu> oPopup;  // a menu opened from the button's arrow
};

class TBtnBmp : public TOwnerDrawn {
 public:
  std::string className() const override { return "TBTNBMP"; }

  // ---- Data ----
  std::string cResName1, cResName2, cResName3;
  std::string cBmpFile1, cBmpFile2, cBmpFile3;
  std::function<void()> bAction;
  std::string cAction;
  bool lGroup = false;
  bool lBorder = true;
  bool l97Look = false;     // the kit's hover frame: the border only while the mouse is over
  bool lPressed = false;
  bool lBtnUp = false;      // the mouse button was released over the button
  bool lMOver = false;      // the mouse is over the button
  int nLineStyle = 1;       // 0 the side style with captions, other values the classic style
  int nRow = -1, nCol = -1; // last mouse position over the button
  int nWBmp1 = 16, nHBmp1 = 16, nWBmp2 = 16, nHBmp2 = 16, nWBmp3 = 16, nHBmp3 = 16;
  bool lBuffer = true;      // the pictures are the atlas's
  gui::Bitmap hFondo;       // the gradient background (CreateFondo)
  bool lOcultado = false;   // hidden because it does not fit on its bar
  std::shared_ptr<TMenu> oPopup;
  TBar* oBar = nullptr;     // the bar the button stands on

  // The predefined captions and their hot letters.
  struct Predef {
    const char* caption;
    char letter;
  };
  static const Predef aPredefs[9];

  // A button of a dialog or window at (top, left) of width x height pixels.
  static std::shared_ptr<TBtnBmp> New(int nTop, int nLeft, int nWidth, int nHeight, std::string_view cResName1,
                                      std::string_view cBmpFile1, std::function<void()> bAction, TWindow& oWnd,
                                      std::string_view cToolTip = {}, std::string_view cCaption = {});
  // A button of a bar, placed by the bar.
  static std::shared_ptr<TBtnBmp> NewBar(const BtnBmpDef& def, TBar& oBar);
  // REDEFINE BTNBMP: the button of a dialog resource's control of that number (above 40000 the
  // number less 40000), painted by the button in the control's place; the control's own press
  // (a button of the resource, or a custom control) clicks it. Line style 1, hot letters.
  static std::shared_ptr<TBtnBmp> ReDefine(int nId, std::string_view cResName1, std::string_view cBmpFile1,
                                           std::function<void()> bAction, TWindow& oDlg,
                                           std::string_view cToolTip = {}, std::string_view cCaption = {},
                                           std::string_view cMsg = {});

  // A click: refused by the when clause with a beep; an action still running ignores it.
  void Click();
  void LoadBitmaps(std::string_view res1, std::string_view file1, std::string_view res2 = {},
                   std::string_view file2 = {}, std::string_view res3 = {}, std::string_view file3 = {});
  // The painter of the look, into the device context (a memory bitmap of the button's size).
  void Paint(gui::DeviceContext& dc);
  void PaintClassic(gui::DeviceContext& dc);
  void PaintQZ(gui::DeviceContext& dc);
  void PaintLFF(gui::DeviceContext& dc);
  void PaintBlackLook(gui::DeviceContext& dc);
  // The button drawn into a bitmap of its size.
  gui::Bitmap render() override;
  // The vertical gradient nClrAccP1 -> nClrAccP2 in 20 steps (the mid colour when LSPEED is off).
  void CreateFondo();
  // The text shortened with "..." to fit the button's width less 32 (less 12 more with a pop-up).
  std::string AdjText(std::string_view cText);
  // Hot letters of the predefined captions ("Salir" -> "&Salir").
  void CheckCaption();
  void Enable() override;
  void Disable() override;
  // The mouse: pressed and released (a click when the release is inside), the hover look and the
  // message on the message bar while the mouse is over the button.
  void LButtonDown(int nRow, int nCol) override;
  void LButtonUp(int nRow, int nCol) override;
  void Clicked() override { Click(); }
  void MouseEnter() override;
  void MouseMove(int nRow, int nCol) override;
  void MouseLeave() override;

  // The picture of the look's painters; null when none loads.
  const gui::Bitmap& picture() const;
  bool hasBorderShown() const { return lBorder || lMOver; }
  int width() const { return nWidth_; }
  int height() const { return nHeight_; }
  void setSize(int w, int h);

 private:
  void drawPicture(gui::DeviceContext& dc, const gui::Bitmap& pic, int x, int y, int w, int h, bool disabled);
  bool ownerEnabled() const;
  // The message on the owner's message bar while the mouse is over the button, and the text it
  // covered, given back when the mouse leaves.
  void showMessage();
  void hideMessage();
  std::weak_ptr<TMsgBar> msgBar_;
  std::string msgBefore_;
  bool running_ = false;
  int nWidth_ = 20;
  int nHeight_ = 20;
};

// The hot-letter form of a tooltip: when its trimmed text equals a predefined caption (in any case)
// and has no "&", the trimmed text with "&" before the first occurrence of the caption's letter;
// otherwise the tooltip as it is.
std::string hotLetterCaption(std::string_view cToolTip);

// NEWBAR2010: with the right-panel flag, a button of the 2010 right panel through the factory the
// shell installs; without the flag, or while no factory is installed, an ordinary bar button.
using RightPanelFactory = std::function<std::shared_ptr<TControl>(const BtnBmpDef&, TBar&)>;
void setRightPanelFactory(RightPanelFactory factory);
std::shared_ptr<TControl> NEWBAR2010(const BtnBmpDef& def, TBar& oBar, bool lRightPanel = false);

// What a button of the main frame's bar adds to the favourites bar's second group: its first
// picture, its action and its id, its tooltip and body, its message as foot when the message names
// an "Alt" key; always horizontal.
struct FavouriteMirror {
  std::string cBitmap;
  std::function<void()> bAction;
  int nId = 0;
  std::string cToolTip;
  std::string cToolTipEx;
  std::string cFoot;
  bool lHorizontal = true;
};
FavouriteMirror favouriteMirrorOf(const TBtnBmp& button);
// The favourites bar's side (the shell): adds the item and lays the bar out again.
void setFavouritesMirror(std::function<void(TWindow& favourites, const FavouriteMirror& item)> mirror);
// The favourites bar's side (the shell): the item of the group whose button id is item.nId takes its
// action, tooltip and body, and its foot when it has one; the bar is laid out and painted again.
void setFavouritesUpdate(std::function<void(TWindow& favourites, const FavouriteMirror& item)> update);
// Every bitmap button of the bar handed to that update by its id (nothing while none is installed).
void updateFavouritesFromBar(TWindow& favourites, const TBar& bar);

// WNDWIDTH: sets a window's width keeping its position; answers the width.
int WNDWIDTH(TWindow& oWnd, int nWidth);

// The screen the bars and buttons lay out for (GetSystemMetrics unless a test sets one).
int layoutScreenWidth();
int layoutScreenHeight();
void setLayoutScreen(int width, int height);  // 0, 0: the system's again

}  // namespace controls
