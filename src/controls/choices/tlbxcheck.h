// TLbxCheck: a list box whose entries carry a check box. A click on an entry's check box (its first
// 20 pixels) or the space bar ticks or unticks the current entry; SwapUp and SwapDown move the
// current entry with its tick. The list is owner-drawn with one item height for every entry.
//
// Once the window exists the tick of each entry lives in the list's own item data (1 ticked, 0
// not), read and written with the list box messages; entries added before it exists keep their
// ticks in aChecks until it is created.
//
// Like the system's list box, a vertical scroll bar shows at the right edge while there are more
// entries than rows; it and the mouse wheel scroll the entries without changing the current one.
// (A list box shows a horizontal bar only when told a width wider than itself, which this one
// never is.)
//
// Also here: the owner-draw record (GETDRAWITEMSTRUCT), an entry's rectangle by message
// (LBXITEMRECT), the classic frame controls (DRAWFRAMECONTROL) and the control's test window
// (XMAIN).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/geometry.h"

class QScrollBar;

namespace gui {
class CustomControl;
class DeviceContext;
}  // namespace gui

namespace controls {

// The list box messages the check list answers (the window system's numbers).
enum ListBoxMessage : unsigned {
  LB_SETCURSEL = 0x0186,
  LB_GETCURSEL = 0x0188,
  LB_GETCOUNT = 0x018B,
  LB_GETITEMRECT = 0x0198,  // wParam the entry (from 0), lParam a gui::Rect* to fill
  LB_GETITEMDATA = 0x0199,
  LB_SETITEMDATA = 0x019A,
  LB_SETITEMHEIGHT = 0x01A0,
  LB_GETITEMHEIGHT = 0x01A1,
};
inline constexpr gui::LResult LB_ERR = -1;

// Owner-draw item states and actions.
inline constexpr unsigned ODS_SELECTED = 0x1;
inline constexpr unsigned ODS_FOCUS = 0x10;
inline constexpr unsigned ODA_DRAWENTIRE = 0x1;
inline constexpr unsigned ODT_LISTBOX = 2;

// The owner-draw record the list hands its painter (DRAWITEMSTRUCT).
struct DrawItemStruct {
  unsigned ctlType = ODT_LISTBOX;
  int ctlId = 0;
  int itemId = -1;  // from 0; -1 for an empty list
  unsigned itemAction = ODA_DRAWENTIRE;
  unsigned itemState = 0;
  int hwndItem = 0;
  gui::DeviceContext* hDC = nullptr;
  gui::Rect rcItem;
  std::intptr_t itemData = 0;
};

// GETDRAWITEMSTRUCT: the record as a list of 12: control type, control id, item id, item action,
// item state, item window, device context, item top, item left, item bottom, item right, item data.
std::array<std::intptr_t, 12> GETDRAWITEMSTRUCT(const DrawItemStruct& dis);

// LBXITEMRECT: the rectangle of entry n (from 1) of the list box window; an empty rectangle when
// there is no such window or entry.
gui::Rect LBXITEMRECT(int hWnd, int n);

// DrawFrameControl's types and states used by the system.
inline constexpr unsigned DFC_BUTTON = 4;
inline constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
inline constexpr unsigned DFCS_CHECKED = 0x0400;
inline constexpr unsigned DFCS_FLAT = 0x4000;
// DRAWFRAMECONTROL: the classic check box of a button frame control, 3-D (a sunken edge) or flat
// (a frame in the shadow colour), white inside, with the tick when checked. Other types are not
// drawn and answer false.
bool DRAWFRAMECONTROL(gui::DeviceContext& dc, const gui::Rect& rect, unsigned nType, unsigned nState);

class TLbxCheck : public TOwnerDrawn {
 public:
  std::string className() const override { return "TLBXCHECK"; }

  static constexpr int kCheckZone = 20;  // a click this close to an entry's left edge ticks it
  static constexpr int kTextLeft = 25;

  std::vector<std::string> aItems;
  std::vector<bool> aChecks;  // ticks of entries added before the window exists
  int nHItem = 22;

  // At (top, left), width x height pixels. Without a parent the window is made by Create.
  static std::shared_ptr<TLbxCheck> New(int nTop, int nLeft, int nWidth, int nHeight, TWindow* oWnd,
                                        int nItemHeight = 22);
  // Makes the window in the parent (when New had none): every entry goes in with its tick.
  void Create(TWindow& oWnd);
  // Puts the entries into the window with their ticks and makes the first one current.
  void Default();

  void AddItem(std::string_view cText, bool lCheck = false);
  // Inserts after entry nPos (0: at the top).
  void InsertItem(std::string_view cText, int nPos, bool lCheck = false);
  // Adds at position nPos (from 0; -1: the end) and makes the new entry current.
  void Add(std::string_view cText, int nPos = -1, bool lCheck = false);
  void SetCheck(int n, bool lCheck);
  // Whether entry n (default: the current one) is ticked.
  bool lChecked(int n = 0) const;
  void SetHeightItem(int nHeight);
  gui::Rect GetItemRect(int n) const;
  // {trimmed text, tick} of every entry in list order.
  std::vector<std::pair<std::string, bool>> aSaveInfo() const;
  void SwapUp();
  void SwapDown();
  // The kit's delete of the current entry.
  void Del();

  void Paint(gui::DeviceContext& dc);
  void DrawItem(const DrawItemStruct& dis);
  void PaintCheck(gui::DeviceContext& dc, const gui::Rect& rc, int n);
  // A release on an entry's tick zone ticks it (the window's own handling follows).
  void LButtonUp(int nRow, int nCol) override;
  void LButtonDown(int nRow, int nCol) override;
  void KeyDown(int nKey);
  // The scroll bar follows the new size (the window's own handling follows).
  void ReSize(int nWidth, int nHeight) override;
  gui::Bitmap render() override;

  // The current entry (from 1), 0 for none; the number of entries in the window.
  int nAt() const { return cur_ + 1; }
  int Len() const { return static_cast<int>(texts_.size()); }
  // Makes entry n (from 1) current, as a click on it does.
  void Select(int n);
  // The first entry shown (from 1), the rows the window shows, and the vertical scroll bar (nullptr
  // before the window exists; hidden while every entry fits).
  int nTopItem() const { return top_ + 1; }
  int nVisibleRows() const;
  QScrollBar* vScrollBar() const;
  // Scrolls so that entry n (from 1) is the first shown, as far as the entries go.
  void SetTopItem(int n);

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  bool created() const { return widget() != nullptr; }
  void wire(gui::CustomControl* widget);
  void makeVisible();
  void changed();
  void repaint();
  // Shows, hides and sets the scroll bar after the entries, the sizes or the first one shown changed.
  void syncScrollBar();
  // Where the entries end on the right: before the scroll bar when it shows.
  int itemsRight() const;

  // The list box's own entries: texts and item data, the current entry and the first shown.
  std::vector<std::string> texts_;
  std::vector<std::intptr_t> data_;
  int cur_ = -1;
  int top_ = 0;
  gui::Rect bounds_;  // New's rectangle, kept until the window is made
  QScrollBar* vScroll_ = nullptr;  // a child of the window, ends with it
};

// XMAIN: the control's test window: a check list of seven entries and a menu to change the item
// height, move the current entry up or down and delete it; a left click appends the time
// unticked, a right click inserts it ticked after the first entry. Answers the window (shown
// maximised).
std::shared_ptr<TWindow> XMAIN();

}  // namespace controls
