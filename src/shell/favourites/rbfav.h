// The favourites bar of the 2010 look (TRbFav): a grey strip along the top of the main window that
// holds, left to right, the fixed items its creator inserts (the window chooser and the group of
// mirrored buttons) and the user's own favourites: files dropped on it, opened with their program
// on a click, and named actions. The user's items are kept in the user's favourites-bar table
// (favourites_store.h) and written back when the bar is destroyed.
//
// Items are tall ("vertical": picture above text, 60 wide) or short ("horizontal": picture left of
// the text, a third of the bar high, three to a column). The bar scrolls by items: nFirst is the
// first one shown, 20 pixels from the left edge; scrolling right from the head of a column of short
// items goes to the head of the next column.
//
// Which items are the user's: every item that is neither a fixed item (numbered by the creator) nor
// a group nor inside a group. They are saved whatever their position, so a bar whose creator did not
// insert its fixed items (yet) never drops the first two favourites.
#pragma once

#include <cstdint>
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

namespace controls {
class TGet;
class TMenu;
}

namespace shell {

class TRbFav;
struct TFavItem;

class TRbFavItem {
 public:
  TRbFav* oWnd = nullptr;
  std::string cImage;
  std::string cText;
  std::string cAction;
  std::function<void(TRbFavItem&)> bAction;
  gui::Rect aCoors;            // inside a group: relative to the group's top-left corner
  bool lEsIcono = false;
  gui::Bitmap hIcon, hSmlIcon;  // the file type's pictures of an icon item (32 and 16 pixels)
  std::string cComputerName;
  bool lGroup = false;
  std::int64_t nDateTime = 0;
  int nID = 0;
  int nIDBtn = 0;
  TRbFavItem* oParent = nullptr;
  bool lHorizontal = false;
  std::string cFileName;
  std::vector<std::shared_ptr<TRbFavItem>> aItems;
  std::string cGroupName;
  bool lEnable = true;
  std::string cToolTip, cToolTipEx, cFoot;
  int nItem = 0;

  static int GetNewId();
  static void resetIds();

  int nTop() const { return aCoors.top; }
  int nLeft() const { return aCoors.left; }
  int nBottom() const { return aCoors.bottom; }
  int nRight() const { return aCoors.right; }
  int nWidth() const { return aCoors.width(); }
  int nHeight() const { return aCoors.height(); }
  // The rectangle in the bar's coordinates.
  gui::Rect barRect() const;
  bool isFixed() const { return nItem != 0 || lGroup; }

  gui::Size GetSize(int barHeight) const;
  bool IsOver(int nRow, int nCol) const;
  // On a group: nothing on its caption strip (the bottom 18 pixels), else its first enabled item
  // under the point, else the group itself.
  TRbFavItem* oGetOver(int nRow, int nCol);
  // A group's items laid out inside it.
  void layoutGroupItems();
  std::shared_ptr<TRbFavItem> AddItem(std::string_view cText, std::string_view cImage = {},
                                      std::string_view cAction = {});
  void Enable();
  void Disable();
  TRbFavItem* oLastItem() const { return aItems.empty() ? nullptr : aItems.back().get(); }
  // nDeleteItem (position) on a group: removes that item; the bar lays out and repaints.
  void nDeleteItem(int nPos);
  // EditGroupName: the group's caption edited in place on the bar's parent (see TRbFav::EditPie).
  void EditGroupName();
};

class TRbFav : public controls::TOwnerDrawn {
 public:
  std::string className() const override { return "TRBFAV"; }

  std::vector<std::shared_ptr<TRbFavItem>> aItems;
  int nRow = -1, nCol = -1;
  int nFirst = 1;
  int nMargenLeft = 30;
  TRbFavItem* oOldOver = nullptr;
  TRbFavItem* oOver = nullptr;
  bool lPressed = false;
  gui::Rect aBtnLeft{-10, -10, -10, -10};
  gui::Rect aBtnRight{-10, -10, -10, -10};
  bool lOverLeft = false, lOverRight = false;
  bool lMenu = false;
  std::string cPie;
  std::shared_ptr<gui::Font> oFont;
  std::shared_ptr<controls::TGet> oGet;  // the field of the in-place edit, while one is open
  std::shared_ptr<controls::TWindow> oCombo;  // the desktop button "Escritorio" (ShowPopup)
  // Opens a file item (default: the desktop's program for it); answers the shell's code.
  std::function<int(const std::string&)> bOpenFile;
  // The open-with choice for a file whose type has no program (default OPENAS).
  std::function<bool(const std::string&)> bOpenAs;

  // New (top, left, width, height, parent, text, pane, font, visible): loads the user's items and
  // gets the desktop button "Escritorio" at the foot's left (row height - 22, column 2, 76 x 21),
  // which opens the menu of the outlook bar's groups (ShowPopup).
  static std::shared_ptr<TRbFav> New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                     gui::Color nClrText = gui::kWhite, gui::Color nClrPane = 6118749,
                                     std::shared_ptr<gui::Font> oFont = nullptr, bool lVisible = true);

  int nItems() const { return static_cast<int>(aItems.size()); }
  std::shared_ptr<TRbFavItem> AddItem(std::string_view cText, std::string_view cImage = {}, std::string_view cAction = {},
                                      std::optional<std::int64_t> nDateTime = std::nullopt);
  std::shared_ptr<TRbFavItem> InsertItem(int nPos, std::string_view cText, std::string_view cImage = {},
                                         std::string_view cAction = {}, bool lGroup = false);
  std::shared_ptr<TRbFavItem> AddGroup(std::string_view cName);
  // Appends a file item (a dropped file): vertical, the file's name as caption, its path as tooltip.
  std::shared_ptr<TRbFavItem> AddFile(const std::string& cPath, TRbFavItem* group = nullptr);
  // DropFiles: each file joins the group under the point, else is appended to the bar.
  void DropFiles(const std::vector<std::string>& files, int nRow, int nCol);
  void DeleteItem(const TRbFavItem* item);
  void nDeleteItem(int nPos);
  // DeleteAllItems: after the user's yes, keeps only the fixed items.
  void DeleteAllItems();
  void AlignAll(bool lHorizontal = false);
  void SetOrientacion(TRbFavItem* item, bool lHorizontal = true);
  void GoLeft();
  void GoRight();
  TRbFavItem* oGetOver(int nRow, int nCol);
  void GetCoors();
  void SortByName(bool lDescending = false);
  void SortByAge(bool lAscending);
  // EditPie: the foot text edited in place: a field on the bar's parent over the foot line, holding
  // the text padded to 200 characters; Enter or Esc ends it, and unless Esc ended it the trimmed
  // text becomes the foot.
  void EditPie();
  // AddDragItem (dragged object, row, column): an entry of a favourites list dropped on an item
  // other than the two fixed ones is appended with the entry's text, picture, action and stamp.
  // Answers 0.
  int AddDragItem(const TFavItem& oDrag, int nRow, int nCol);
  bool Load();
  bool Save();
  bool Destroy();
  // End: the main window forgets its favourites bar, then the window ends.
  bool End(int nResult = gui::IDCANCEL) override;

  void LButtonDown(int nRow, int nCol) override;
  void MouseMove(int nRow, int nCol) override;
  // The mouse gone: no item is under it.
  void MouseLeave() override;
  // Sized: the items laid out again (the window's own handling follows).
  void ReSize(int nWidth, int nHeight) override;
  // ShowToolTip: the hovered item's tooltip, body and foot at (item bottom + 10, item right - 8).
  void ShowToolTip() override;
  void LButtonUp(int nRow, int nCol) override;
  // The right button's menu for the point; nullptr over a fixed item or an item inside a group.
  std::shared_ptr<controls::TMenu> RButtonDown(int nRow, int nCol, bool lShow = true);
  // ShowPopup: the desktop button's menu of the outlook bar's groups; choosing one selects it.
  std::shared_ptr<controls::TMenu> ShowPopup(bool lShow = true);

  // aControls: the bar keeps no controls of its own. Asked for them, it answers the controls of the
  // main window's button bar put aside while the favourites bar stands in for it (oBarSec), else
  // none; what is done to the answer does not reach the bar. So the bar can stand as the frame's
  // bar while the real buttons stay reachable. (Code that sees the bar only as a window reads the
  // kit's own list, which stays empty.)
  std::vector<std::shared_ptr<controls::TControl>> aControls() const;
  // AddControl and Adjust do nothing: the bar lays out no controls.
  void AddControl(std::shared_ptr<controls::TControl>) {}
  void Adjust() {}

  gui::Bitmap render() override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  void relayout();
  void paintItem(gui::DeviceContext& dc, TRbFavItem& item, int dx, int dy);
  friend class TRbFavItem;
  // An in-place edit: a field at the rectangle holding the text padded to `width` characters;
  // `apply` receives the trimmed text unless Esc ended it.
  void editInPlace(const gui::Rect& rect, const std::string& text, std::size_t width,
                   std::function<void(const std::string&)> apply);
  int lastEditKey_ = 0;
  bool destroyed_ = false;
};

// BOTON: the two-tone rounded button face of the bar (normal, hot or pressed).
void BOTON(gui::DeviceContext& dc, const gui::Rect& rect, bool lPressed = false, bool lHot = false);
// CFILEEXTEX: the text after the last "." (trimmed), "" without one.
std::string CFILEEXTEX(std::string_view cFile);

}  // namespace shell
