// TLbxColor: the list of a chart's series with their colours. Each entry is a pair {name, colour}:
// a swatch of the colour at the left, the name beside it and, on the selected entry, a small
// push button "..." at the right end. That button (a click released on it) or the space bar runs
// bAction with the list and the selected entry's zero-based index; the list then redraws.
//
// Drawing of an entry of height nHItem:
//   swatch  from 4 pixels inside the left and top edges to 5 pixels inside the bottom edge and to
//           nHItem - 5 pixels from the left, filled with the colour and outlined in white;
//   name    on one line, vertically centred, from nHItem + 5 pixels;
//   selected: the entry in the system's highlight colour, the name in the pane colour, the button
//           face nHItem wide and 2 pixels inside the entry at its right end; others: the pane
//           colour with the name in black.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"
#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/geometry.h"

namespace gui {
class CustomControl;
class DeviceContext;
}  // namespace gui

namespace output {

class TLbxColor : public controls::TOwnerDrawn {
 public:
  std::string className() const override { return "TLBXCOLOR"; }

  std::vector<gui::Color> aColors;  // the colours as given to New
  int nHItem = 22;
  std::function<void(TLbxColor&, int)> bAction;  // (list, zero-based index of the selected entry)
  // The list's value: the selected position (a number) or name (a text); written on losing the
  // focus and on every change, read by Default to choose the entry selected first.
  base::Value value;

  // An owner-drawn list at (top, left) of width x height pixels in oWnd, black on white.
  static std::shared_ptr<TLbxColor> New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                        int nHItem, std::vector<std::string> aNames, std::vector<gui::Color> aColors,
                                        std::function<void(TLbxColor&, int)> bAction = {});

  // Pairs each name with its colour and selects the entry whose name (trimmed, any case) or number
  // is the list's value, else the first.
  void Default();

  // Appends (or inserts after position nPos, from 1) a pair and selects it.
  void Add(std::string_view cName, int nPos = 0, gui::Color nColour = 0);
  void AddItem(std::string_view cName, int nPos = 0, gui::Color nColour = 0) { Add(cName, nPos, nColour); }
  void InsertItem(std::string_view cName, int nPos = 0, gui::Color nColour = 0) { Add(cName, nPos, nColour); }
  // Replaces the name and colour of entry nPos (0: the selected one) and redraws it.
  void Modify(std::string_view cName, int nPos = 0, gui::Color nColour = 0);
  // Selects the entry of that name (trimmed, any case); false when none has it.
  bool Set(std::string_view cName);
  void SetItems(std::vector<std::string> aNames, std::vector<gui::Color> aColors);
  void Reset();
  // {trimmed name, colour} of every entry in list order.
  std::vector<std::pair<std::string, gui::Color>> aSaveInfo() const;
  std::string GetSelText() const;
  void SetHeightItem(int nHeight);
  gui::Rect GetItemRect(int n) const;  // entry n from 1
  void LostFocus();
  void Change();

  // The selected entry (from 1), 0 for none; the number of entries.
  int nAt() const { return cur_ + 1; }
  int Len() const { return static_cast<int>(items_.size()); }
  void Select(int n);
  gui::Color colourOf(int n) const;  // entry n from 1

  void Paint(gui::DeviceContext& dc);
  void DrawItem(gui::DeviceContext& dc, const gui::Rect& rcItem, int nItem, bool lSelected);
  void PaintColor(gui::DeviceContext& dc, const gui::Rect& rcItem, gui::Color nColour) const;
  // A press takes the focus and selects the entry under it; a release on an entry's colour square
  // runs the action (the window's own handling follows).
  void LButtonDown(int nRow, int nCol) override;
  void LButtonUp(int nRow, int nCol) override;
  void KeyDown(int nKey);
  gui::Bitmap render() override;

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  void wire(gui::CustomControl* widget);
  void runAction();
  void makeVisible();
  void repaint();

  std::vector<std::string> names_;
  std::vector<std::pair<std::string, gui::Color>> items_;
  int cur_ = -1;
  int top_ = 0;
};

}  // namespace output
