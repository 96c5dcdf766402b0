// TVMenu, the explorer-style vertical menu of the left panel, and TVItem, one of its entries: group
// headings, clickable items with an image, separator lines and spacers, stacked one under the other
// below an optional title band. The same class serves as the panel's title bar (a title and no
// entries) with its pin button.
//
// Layout: the first entry goes at row 0, or just below the title; each following one below the
// previous one, a hidden entry (a closed item's sub-item) at the same row as the previous one. An
// entry is as high as the largest of its text, the menu's minimum item height and its image, unless
// its height is fixed (separators 1, spacers 5).
//
// Clicks: a click runs the entry's action when its enabling condition holds; headings, separators,
// disabled entries, the 16 leftmost pixels and points outside the entries do nothing; while an
// action runs further clicks are ignored.
//
// Sections: words of the alignment, hover and selection styles; TVItem; TVMenu; pin images.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/geometry.h"
#include "gui/messages.h"

namespace controls {
class TDialog;
class TMenu;
}  // namespace controls

namespace shell {

class TVMenu;


// ---- Words of the styles -------------------------------------------------------------------------

// Text alignment words and their drawing flags: "CENTER" 37, "RIGHT" 38, "MULTILINE" 20, else 36.
unsigned textAlignFlags(std::string_view word);
// Hover styles (nTipoSel): "UNDERLINE" 1, "INSET" 2, "SOLID" 3, "XBOX" 4, "SOLIDUNDERLINE" 5,
// "BUMP" 6, "ETCHED" 7, "RAISED" 8, else 0.
int hoverStyleOf(std::string_view word);
// Selection modes (nModeSel): "NONE" 0, "LFILLED" 2, "RFILLED" 3, "FILLED" 4, "LFOLDER" 5,
// "RFOLDER" 6, else 1.
int selectionModeOf(std::string_view word);
// Separator words: "SEPARADOR" 1, "LINE" 2, "INSET" 3, "DOTDOT" 4, else 0.
int separatorOf(std::string_view word);
// Image alignment words: "IMAGECENTER" 1, "IMAGERIGHT" 2, else 0.
int imageAlignOf(std::string_view word);

// ---- TVItem --------------------------------------------------------------------------------------

// What an entry is made with (TVItem New's arguments that the system passes; the rest keep their
// defaults).
struct TVItemDef {
  std::string cCaption;
  std::string cImage;                      // file (with ".") or resource picture; empty: none
  bool lGroup = false;                     // a heading
  gui::Color nClrText = gui::kNoColor;     // kNoColor: the menu's
  gui::Color nClrPane = gui::kNoColor;     // kNoColor: the menu's background
  gui::Color nClrPane2 = gui::kNoColor;    // a second background: a gradient
  std::string cTextAlign;                  // alignment word; empty: the menu's
  std::string cImageAlign;
  std::optional<int> nFixHeight;           // none: computed
  int nLString = 0;                        // text left; 0: the menu's left margin
  std::string cSeparator;                  // separator word
  bool lUnder = false;                     // underlined
  int nLeftImg = 0;
  bool lVGrad = false;
  bool lMirGrad = false;
  std::function<void(class TVItem&)> bAction;  // none: nothing to run
  std::string cToolTip;
  gui::Color nColorSep = 0;
  int nTString = 0;                        // text top offset
  std::function<bool(class TVItem&)> bWhen;   // enabling condition; none: always enabled
  std::string cWhen;                       // the condition as the system shows it (for the inspector)
  bool lOpen = false;
  bool lNoHilite = false;
  std::shared_ptr<controls::TMenu> oPopup;  // a popup menu: shown instead of running an action
  bool lLPopup = false;                     // its arrow at the left
  gui::Color nClrPSel = gui::kNoColor;      // hover background (the menu's when none)
  gui::Color nClrTSel = gui::kNoColor;      // hover text
  int nSteps = 50;
  bool lIcon = false;                       // the picture is an icon
  std::string cSmallImage;
};

class TVItem {
 public:
  TVMenu* oParent = nullptr;        // the menu
  TVItem* oItemParent = nullptr;    // the entry this is a sub-item of
  std::vector<std::shared_ptr<TVItem>> aItems;  // sub-items
  int aPosTop = 0, aPosLeft = 0;    // aPos
  int aSizeWidth = 0, aSizeHeight = 0;  // aSize
  std::function<void(TVItem&)> bAction;
  std::function<bool(TVItem&)> bWhen;
  std::string cWhen;
  std::string cCaption, cToolTip, cImage;
  gui::Bitmap hBmp;                 // the entry's own picture
  bool lDisable = false;
  bool lFixHeight = false;
  bool lGroup = false;
  bool lSetBold = false;
  bool lUnder = false;
  bool lVGrad = false;
  bool lMirGrad = false;
  bool lOpen = false;
  bool lVisible = true;
  bool lNoHilite = false;
  bool lLPopup = false;
  bool lIcon = false;
  int nSteps = 50;
  std::string cSmallImage;
  std::shared_ptr<controls::TMenu> oPopup;
  std::shared_ptr<controls::TDialog> oDlgChild;  // a child dialog shown at the entry's row
  bool lDlgAct = false;
  gui::Color nClrPSel = gui::kNoColor, nClrTSel = gui::kNoColor;
  gui::Color nClrPane = gui::kNoColor, nClrPane2 = gui::kNoColor, nClrText = gui::kNoColor;
  gui::Color nColorSep = 0;
  int nImage = -1;                  // position in the menu's picture list; -1: none
  int nImgAlign = 0;
  int nLString = 0;
  int nLeftImg = 0;
  int nSeparator = 0;
  int nTString = 0;
  unsigned nTextAlign = 0;          // 0: the menu's
  int nItemId = 0;

  // An entry; appended to the menu when one is given, below its last entry.
  static std::shared_ptr<TVItem> New(const TVItemDef& def, TVMenu* menu = nullptr);
  // A sub-item of this entry: visible only while this entry is open.
  std::shared_ptr<TVItem> AddSubItem(const TVItemDef& def);

  int nTop() const { return aPosTop; }
  int nLeft() const;
  int nBottom() const { return nTop() + nHeight(); }
  int nRight() const { return nLeft() + nWidth(); }
  int nHeight() const { return aSizeHeight; }
  int nWidth() const;
  gui::Rect xGetRect() const { return {nTop(), nLeft(), nBottom(), nRight()}; }
  bool isSeparator() const { return nSeparator != 0 || lFixHeight; }

  // Computes the entry's height for the menu's width and font.
  int nCalcSize();
  // Paints the entry at its own origin.
  void Paint(gui::DeviceContext& dc, bool lHovered);
  void PaintSel(gui::DeviceContext& dc, const gui::Rect& rect);
  // PaintFondo: the menu's background picture (MakeFondo) at the entry's row; false without one.
  bool PaintFondo(gui::DeviceContext& dc);
  // ArrowPopup: the small arrow of an entry with a popup menu, 12 pixels from its right edge (from
  // its left edge with lLPopup), pointing outwards, in the colour given.
  void ArrowPopup(gui::DeviceContext& dc, gui::Color nColor);
  bool lOption() const { return false; }
  // SetDialog (resource): a child dialog of the menu on the entry's background; ActDlg shows it,
  // without waiting, at the entry's row. False when the dialog could not be made.
  bool SetDialog(std::string_view cResName);
  void ActDlg();
  void SetBold(bool lOn = true) { lSetBold = lOn; }
  // SetImage: the entry's picture from the menu's list, loaded into it once per name (its width + 6
  // becomes the menu's image margin); another entry given shares that entry's picture. False when
  // the picture does not load (the entry shows none).
  bool SetImage(std::string_view cName);
  bool SetImage(const TVItem& other);
  // EvalWhen: lDisable = not the enabling condition; repaints the menu when it changed unless told
  // not to. Answers lDisable.
  bool EvalWhen(bool lNoRepaint = false);
  void OpenItems();
  void CloseItems();
  // The text's left edge inside the entry.
  int textLeft() const;

  static int GetNewId();
  static void resetIds();
};

// ---- TVMenu --------------------------------------------------------------------------------------

struct TVMenuDef {
  int nTop = 0, nLeft = 0, nWidth = 100, nHeight = 100;
  std::function<void(TVMenu&)> bAction;   // runs for an entry without action nor sub-items
  gui::Color nClrText = 10236160;
  gui::Color nClrPane = 16774127;
  std::shared_ptr<gui::Font> oFont;       // none: the default GUI font
  bool lBorder = true;
  gui::Color nClrBorder = 9934743;
  int nHItem = 0;                         // minimum item height
  std::string cTextAlign;
  std::string cHoverStyle;
  int nLeftMargen = 5;
  gui::Color nClrPOver = gui::kNoColor;   // kNoColor: the background
  gui::Color nClrPOver2 = gui::kNoColor;
  gui::Color nClrTOver = gui::kNoColor;   // kNoColor: the text colour
  std::string cSelectionMode;
  std::function<void(TVMenu&)> bChange;
  int nSpeed = 1;                         // kept / 100
  gui::Color nClrTOver2 = gui::kNoColor;  // second hover text (the text colour when none)
  gui::Color nClrPSel = gui::kNoColor;    // selection background (the background when none)
  gui::Color nClrPSel2 = gui::kNoColor;   // second selection background
  bool lVGradSel = false;                 // the selection's gradient runs downwards
  bool lMGradSel = false;                 // ... and back (mirrored)
  gui::Color nClrPane2 = gui::kNoColor;   // a second background: the background picture's gradient
  std::string cWaterMark;                 // picture at the bottom right of the background picture
  bool lNoClip = false;
};

struct TVTitleDef {
  std::string cText;
  int nHeight = 22;
  std::shared_ptr<gui::Font> oFont;       // none: the menu's
  gui::Color nClrText = gui::kWhite;
  gui::Color nClrPane = 13063965;
  gui::Color nClrPane2 = gui::kNoColor;   // a second colour: a gradient
  bool lVGrad = false;
  bool lMirror = false;
  gui::Bitmap hImage;                     // title picture
  std::string cAlign;
  bool lOpenClose = false;
  int nHBtn = 17;
  bool lRounded = false;
  int nRadius = 2;
  int nLeftText = 0;                      // 0: the picture's width + 5
  int nLeftImg = 0;                       // column of the title picture
  gui::Bitmap hIcon;                      // a title icon: counts 32 x 32
  gui::Bitmap hBmpUp, hBmpDown;           // the open/close button's pictures (open, closed)
};

class TVMenu : public controls::TOwnerDrawn {
 public:
  std::string className() const override { return "TVMENU"; }

  static std::shared_ptr<TVMenu> New(const TVMenuDef& def, controls::TWindow& oWnd);

  // ---- What the menu's state reads as from outside ----
  const std::vector<std::shared_ptr<TVItem>>& items() const { return aItems; }
  int option() const { return nOption; }              // nOption: the current entry (1-based), 0: none
  int overOption() const { return nOverOption; }      // nOverOption: the entry under the mouse, 0: none
  bool isOpened() const { return lOpened; }           // lOpened: not closed to its title
  bool isEvaluating() const { return lEvaluando; }    // lEvaluando: an entry's action is running
  bool isFloating() const { return lFlotando; }       // lFlotando: the left panel floats over the desktop
  bool hasPinButton() const { return lBtnUnLock; }    // lBtnUnLock: the title shows the pin
  bool isOverPin() const { return lOverBtnUnLock; }   // lOverBtnUnLock: the mouse is over the pin
  int hoverStyle() const { return nTipoSel; }         // nTipoSel (hoverStyleOf)
  int minItemHeight() const { return nHItem; }        // nHItem
  int titleHeight() const { return nHTitle; }         // nHTitle: the title band with its picture
  int titleBandHeight() const { return nHTitleAux; }  // nHTitleAux: the band the title is painted in
  unsigned titleAlign() const { return nTAlign; }     // nTAlign (textAlignFlags)
  int titleImageWidth() const { return nWImage; }     // nWImage
  int buttonHeight() const { return nHBtn; }          // nHBtn: the title's button
  int imageMargin() const { return nMargen; }         // nMargen: the entries' text moves right by it
  int attachGap() const { return nDifH; }             // nDifH: the gap kept to the attached menu
  gui::Color borderColour() const { return nClrBorder; }
  const gui::Bitmap& backgroundPicture() const { return hFondo; }  // hFondo (MakeFondo); null: none
  const gui::Bitmap& waterMarkPicture() const { return hWater; }   // hWater (WaterMark)
  int pictureCount() const { return static_cast<int>(aBmps.size()); }

  // ---- What the left panel sets ----
  // The panel floats over the desktop (the border shows in its colour) or is docked.
  void setFloating(bool lOn) { lFlotando = lOn; }
  // The title shows the pin button (while the panel is docked).
  void setPinButton(bool lOn) { lBtnUnLock = lOn; }
  // bLock runs when the pin is pinned again (Lockear), bUnLock when it is pressed (UnLockear).
  void setLockHooks(std::function<void(TVMenu&)> lock, std::function<void(TVMenu&)> unlock) {
    bLock = std::move(lock);
    bUnLock = std::move(unlock);
  }

  void SetTitle(const TVTitleDef& def);
  bool lTitle() const { return !cTitle.empty() || !hImageTitle.isNull() || !hIconTitle.isNull(); }
  bool lCaption() const { return lTitle(); }
  // lRndSquare / _lRndSquare: the title's rounded top corners.
  bool lRndSquare() const { return lxRndSquare; }
  void lRndSquare(bool lOn) { lxRndSquare = lOn; }
  // MakeFondo: with a second background, a picture of the menu's real height with the gradient of
  // the two backgrounds from the title down (downwards with lVGrad, else across), the watermark at
  // its bottom-right corner; entries paint their rows of it. Without a second background, none.
  void MakeFondo();
  // WaterMark (picture name): loads the watermark; false when it does not load.
  bool WaterMark(std::string_view cName);
  // RefreshSel (old, new): repaints the entries that lost and gained the selection.
  void RefreshSel(int nOld, int nNew);
  void SetText(std::string_view cText) override;
  std::string GetText() const override { return cTitle; }
  void SetItems(std::vector<std::shared_ptr<TVItem>> items);
  void Reset();
  // Places the entries; answers the bottom of the last one.
  int ResizeItems();
  int nGetLastBottom() const;
  // GetOption (row, column): -1 in the title band or below the last entry; the entry's number
  // (counted over all entries) when a clickable one holds the point; 0 otherwise.
  int GetOption(int nRow, int nCol) const;
  gui::Rect GetaBtn() const;
  int nLenaItems() const { return static_cast<int>(aItems.size()); }
  const gui::Font& font() const;

  // Mouse and actions.
  void LButtonDown(int nRow, int nCol) override;
  void LButtonUp(int nRow, int nCol) override;
  void MouseMove(int nRow, int nCol) override;
  // Mouse leave (the mouse went to another window): no entry and no pin hovered any more.
  void MouseLeave() override;
  // Sized: the entries laid out again for the new size.
  void ReSize(int nWidth, int nHeight) override;
  // The point (menu coordinates) is off the menu, so over another window: MouseMove then clears the
  // hover as mouse leave does.
  bool overAnotherWindow(int nRow, int nCol) const;
  // ShowToolTip: the hovered entry's tooltip at (entry top, menu width + 3); nothing for an entry
  // without one.
  void ShowToolTip() override;
  void EvalAction(TVItem& item);
  void Switch();
  // Collapse: closes the menu to its title in four equal steps (no animation timer: the steps are
  // the moves the parent sees).
  void Collapse();
  // SetAttach: `below` is kept under this menu with the gap it has now; AdjustAttach moves it (and
  // whatever is attached to it) back under this menu whenever this menu changes height.
  void SetAttach(TVMenu& below);
  void AdjustAttach();
  // NextItem / PrevItem: the next (previous) clickable entry becomes the current one, cyclically;
  // headings, separators, hidden entries and those whose enabling condition fails are passed by.
  void NextItem();
  void PrevItem();
  // ResetColorsTxt clears every entry's background and ResetColorsPane every entry's text colour
  // (the names are the other way round in the system; the menu's colours show again).
  void ResetColorsTxt();
  void ResetColorsPane();
  // The title's alignment word ("CENTER", "RIGHT", "MULTILINE", else left) and height.
  void SetTitleAlign(std::string_view cAlign);
  void SetHTitle(int nHeight);
  // GetBold / GetUnderline: the given font (the menu's by default) made bold or underlined.
  gui::Font GetBold(const gui::Font* oFont = nullptr) const;
  gui::Font GetUnderline(const gui::Font* oFont = nullptr, bool lUnderline = true) const;
  // Destroy: every entry's popup menu and child dialog ended (its valid clause made to agree), the
  // pictures the menu holds let go.
  void Destroy();
  void Lockear() { if (bLock) bLock(*this); }
  void UnLockear() { if (bUnLock) bUnLock(*this); }

  // Paints the whole menu into a picture of its size (what the screen shows).
  gui::Bitmap render() override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

  // The picture list: a name's position, -1 when absent; loads it when asked to.
  int nGetBmp(std::string_view name) const;
  int loadPicture(std::string_view name);
  // LoadBmp: a name with "." reads a file, another a resource picture; empty gives nothing.
  static std::optional<gui::Bitmap> LoadBmp(std::string_view name);

  // The reset-position message the panel listens to ("WM_RESETPOS").
  static unsigned resetPosMessage();

 private:
  // An entry lays itself out and paints itself with its menu's settings and pictures.
  friend class TVItem;

  // ---- Data ----
  std::vector<std::shared_ptr<TVItem>> aItems;
  std::function<void(TVMenu&)> bAction;
  std::function<void(TVMenu&)> bLock;     // the title's pin pinned again
  std::function<void(TVMenu&)> bUnLock;   // the title's pin pressed
  std::string cTitle;
  gui::Bitmap hImageTitle;
  gui::Bitmap hIconTitle;
  gui::Bitmap hBmpUp, hBmpDown;
  int nLeftTImg = 0;
  int nWImage = 0, nHImage = 0;           // the title picture's size (an icon: 32 x 32)
  bool lBorder = true;
  bool lOpenClose = false;
  bool lOpened = true;
  bool lVGrad = false;
  bool lMirGrad = false;
  bool lxRndSquare = false;
  bool lEvaluando = false;
  bool lBtnUnLock = false;
  bool lOverBtnUnLock = false;
  bool lBloqueada = true;
  bool lFlotando = false;
  gui::Color nClrBorder = 9934743;
  gui::Color nClrPOver = 0, nClrPOver2 = gui::kNoColor, nClrTOver = 0, nClrBox = gui::kNoColor;
  gui::Color nClrPaneT = gui::kNoColor, nClrPT2 = gui::kNoColor, nClrTextT = gui::kWhite;
  int nRealHeight = 0;
  int nFullHeight = 0;
  int nHBtn = 17;
  int nHTitle = 0;
  int nHTitleAux = 0;
  int nHItem = 0;
  int nLeftMargen = 5;
  int nLeftTText = 0;
  int nMargen = 0;            // image margin: the text moves right by it
  int nMargenGroup = 20;
  int nModeSel = 1;
  int nOption = 0;            // the current entry (1-based), 0: none
  int nOverOption = 0;        // the entry under the mouse
  int nRadSqr = 2;
  int nTipoSel = 0;
  unsigned nTextAlign = 36;
  double nSpeed = 0.01;
  int nSteps = 50;
  gui::Color nClrPane2 = gui::kNoColor;   // with it, MakeFondo makes a gradient background picture
  gui::Color nClrPSel = gui::kNoColor, nClrPSel2 = gui::kNoColor, nClrTSel = gui::kNoColor;
  gui::Color nClrPOver2Text = gui::kNoColor;  // the second hover text colour
  bool lVGradSel = false, lMGradSel = false;
  std::string cWaterMark;
  gui::Bitmap hWater;                     // the watermark picture (WaterMark)
  gui::Bitmap hFondo;                     // the background picture (MakeFondo); null: none
  int nWMAlign = 0, nWMLeft = 0, nWMTop = 0;
  std::shared_ptr<gui::Font> oFontTitle;
  std::shared_ptr<gui::Font> oMenuFont;
  // Pictures by name: the menu loads each once.
  std::vector<std::pair<std::string, gui::Bitmap>> aBmps;

  TVMenu* oAttach = nullptr;
  int nDifH = 0;
  unsigned nTAlign = 36;

  void PaintTitle(gui::DeviceContext& dc);
  void repaintNow();
  int entryAt(int nRow, int nCol) const;  // 1-based over aItems; 0 none
};

// ADDITEMS (group name, default "Empresa"): for "Empresa" the vertical menu (OVMENU, or the one
// given) gets the fixed sample of entries: heading "Tareas", line, spacer, "[Item1]" to "[Item10]",
// spacer, line, heading "Buscar", line, spacer, the ten entries again. Any other group: nothing.
void ADDITEMS(std::string_view cGroup = "Empresa", TVMenu* menu = nullptr);

// CREATEFONTBOLD / CREATEFONTUNDERLINE: the font made bold (weight 700) or underlined.
gui::Font CREATEFONTBOLD(const gui::Font& font);
gui::Font CREATEFONTUNDERLINE(const gui::Font& font);

// BMPPINON, BMPPINOFF: the 16 x 15 monochrome pin pictures (pinned, unpinned), black on white.
gui::Bitmap BMPPINON();
gui::Bitmap BMPPINOFF();

}  // namespace shell
