// TC5Tooltip: the system's rich tooltip. A borderless pop-up with rounded corners and a vertical
// gradient that shows a bold header line, a word-wrapped body (or a table of label and value rows)
// with an optional picture on its left, and an optional foot line with a picture below an engraved
// line. Every window shows its tooltip through it (ShowToolTip below).
//
// The sections are laid out by the painter from the top: header (25 pixels), body, foot (the bottom
// 30 pixels); GetSize answers the size that holds them. Rectangles are {top, left, bottom, right}.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/geometry.h"
#include "gui/region.h"

namespace gui {
class DeviceContext;
class Window;
}  // namespace gui

namespace controls {

class TDialog;
class TFont;

class TC5Tooltip : public TOwnerDrawn {
 public:
  std::string className() const override { return "TC5TOOLTIP"; }
  ~TC5Tooltip() override;

  static constexpr int kMaxBodyWidth = 227;
  static constexpr int kHeaderHeight = 25;
  static constexpr int kFootHeight = 30;
  static constexpr int kRowHeight = 20;

  std::string cHeader;
  std::string cHeader2 = std::string(255, ' ');
  std::string cBody;
  std::string cFoot;
  std::string cBmpHeader, cBmpLeft, cBmpFoot;
  // Answers the picture of the left column when cBmpLeft names none.
  std::function<std::optional<gui::Bitmap>(TC5Tooltip&)> bBmpLeft;
  std::vector<std::pair<std::string, std::string>> aTabla;  // {label, value}
  bool lRightAlignBody = false;
  bool lLeft = false;
  bool lSplitHdr = false, lLineHeader = false;
  // Read from a layout file; the painters do not consult them.
  bool lLineFoot = false, lBorder = true, lBtnClose = false;
  gui::Color nClrPane2 = gui::kWhite;
  gui::Color nClrBorder = 7763574;
  gui::Color nClrSepara1 = 14400669, nClrSepara2 = gui::kWhite;
  gui::Color nClrTextHeader = gui::kNoColor, nClrTextFoot = gui::kNoColor;
  std::shared_ptr<TFont> oFontHdr, oFontHdr2, oFontBody, oFontPie;
  gui::Rect aHeader, aHeader2, aBody, aLeft, aRight, aFoot;
  int nWRadio = 2, nHRadio = 2;
  gui::Region hRgn;
  int nFixWidth = 0, nFixHeight = 0;
  // Paints the contents instead of the sections.
  std::function<void(gui::DeviceContext&)> bOwnerDraw;
  bool lDisenio = false;
  // A dialog of the resources shown instead of the sections: bRedefine sets it up (false cancels
  // the showing); oDlg is the dialog while shown.
  std::string cResName;
  std::function<bool(TDialog&)> bRedefine;
  std::shared_ptr<TDialog> oDlg;

  // A hidden tooltip owned by oWnd (nullptr: a top-level one).
  static std::shared_ptr<TC5Tooltip> New(int nTop, int nLeft, int nWidth, int nHeight, TWindow* oWnd,
                                         bool lDesign = false, gui::Color nClrPane = gui::kWhite,
                                         gui::Color nClrPane2 = gui::kNoColor, gui::Color nClrText = 0,
                                         int nWRadio = 2, int nHRadio = 2);

  bool lHeader() const { return !cHeader.empty(); }
  bool lFoot() const { return !cFoot.empty(); }
  void AddLine(std::string_view cLabel, std::string_view cValue) { aTabla.emplace_back(cLabel, cValue); }

  // {width, height} that holds the sections.
  gui::Size GetSize();
  void SetSize(int nWidth, int nHeight);
  // The window's shape: a rounded rectangle of its size.
  void Default();
  void ReSize();
  using TOwnerDrawn::ReSize;  // a sized window is left to the window's own handling
  // Moves the tooltip (to its own place when not given) and shows it. With cResName the dialog is
  // shown in it, 1 pixel in, and the tooltip takes the dialog's size + 3; near the bottom of the
  // screen it moves up so as to end 30 pixels above it. Answers false when bRedefine cancelled
  // (the focus goes back to the owner).
  bool Show(std::optional<int> nTop, std::optional<int> nLeft);
  void Hide() override;
  void Show() override { Show(std::nullopt, std::nullopt); }

  void Paint(gui::DeviceContext& dc);
  void PaintHdr(gui::DeviceContext& dc, const gui::Rect& rc);
  void PaintHdr2(gui::DeviceContext& dc, const gui::Rect& rc);
  void PaintBody(gui::DeviceContext& dc, const gui::Rect& rc);
  void PaintFoot(gui::DeviceContext& dc, const gui::Rect& rc);
  // The tooltip as it shows now.
  gui::Bitmap render() override;

  // Reads a layout file (".c5t"; without a name the user chooses one): fields separated by "|",
  // read in order up to the first empty one. A missing file is told to the user and nothing is
  // read. Answers whether the file was read.
  bool Load(std::string_view cFile = {});
  // Fills header, body, foot and the pictures' names with one of the built-in samples (1 to 9; any
  // other number gives the sample "Unnamed"), for trying the tooltip's looks out.
  void DatosExamp(int nSample);

  // The left column's picture: by name, else the callback's.
  std::optional<gui::Bitmap> leftPicture();

 private:
  // The body's text box, its left column's right edge and the picture, for a tooltip `width` wide.
  struct BodyBox {
    int columnRight = 0;
    int textLeft = 0;
    int textRight = 0;
  };
  BodyBox bodyBox(int width, int pictureWidth, bool hasPicture) const;
  int widestLabel() const;
  int widestValue() const;
};

// STATICSTOBOLD: every static text of the dialog (control id -1 or 65535) in the program font, bold.
void STATICSTOBOLD(TDialog& oDlg);

// LINE: a horizontal line from (nXFrom, nY) to (nXTo, nY) in a solid pen; the fourth argument is
// not used.
void LINE(gui::DeviceContext& dc, int nY, int nXFrom, int nUnused, int nXTo, gui::Color nColor = 0, int nWidth = 1);

// A picture named as a resource bitmap or a file; nullopt when it does not load.
std::optional<gui::Bitmap> tooltipPicture(std::string_view cName);

// AGETCHILDS: the handles of the window's child windows in their order, all of them or, with a class
// name, those of that class (compared without case). Empty when the window does not exist.
std::vector<int> AGETCHILDS(int hWnd, std::string_view cClass = {});

// LOADIMAGEEX2: the image loader first (a resource bitmap, else a picture file that is not an icon
// file); failing that, an icon: the program's resources hold none here, so it is the icon of an icon
// file of that name. lIcon tells an icon was found, which is all the routine answers by name; a
// picture the loader found is kept in picture but answers false.
struct LoadedImage {
  std::optional<gui::Bitmap> picture;  // what was loaded, picture or icon
  bool lIcon = false;                  // true only when an icon was found
};
LoadedImage LOADIMAGEEX2(std::string_view cName);

// The rich tooltip of a window, shown below it: header the tooltip text and body cToolTipEx (the
// text is the body when there is no cToolTipEx), foot cFoot or else a message that holds "Alt",
// pictures cBmpLeft and cBmpFoot. A tooltip that would pass the screen's right edge ends 20
// pixels before it. nRow and nCol are client coordinates of the window (default: its height + 7
// and 7). Answers the tooltip shown; nullptr when there is no text. One tooltip shows at a time.
std::shared_ptr<TC5Tooltip> ShowToolTip(TWindow& oWnd, std::optional<int> nRow = std::nullopt,
                                        std::optional<int> nCol = std::nullopt,
                                        std::optional<std::string> cText = std::nullopt);
// Ends the tooltip shown, if any.
void HideToolTip();
// The tooltip shown now; nullptr when none.
std::shared_ptr<TC5Tooltip> currentToolTip();

}  // namespace controls
