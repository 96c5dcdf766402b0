// TComboBox and TListBox: a choice among items bound to a variable. A text variable takes the
// chosen item's text, a number variable its position (1-based); Refresh chooses the item the
// variable names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/kit/tcontrol.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"

namespace controls {

// What the two list controls share.
class TListControl : public TControl {
 public:
  SetGet bSetGet;
  std::vector<std::string> aItems;

  // The chosen item (1-based), 0 for none.
  int nAt() const;
  std::string GetText() const;
  // Chooses item n and stores it in the variable (bChange runs).
  void Select(int nItem);
  // Chooses the item with that text.
  void Set(std::string_view cItem);
  void SetItems(std::vector<std::string> items);
  void Add(std::string_view cItem);
  void Del(int nItem);
  void Reset();
  void Refresh(bool lErase = true) override;

 protected:
  void wireList();
  virtual void changed(int nItem);
  virtual void showItems() = 0;
  virtual void choose(int nItem) = 0;  // shows item n as chosen, without telling anybody
};

// A combo box given a list of bitmaps shows each item's bitmap left of its text. All bitmaps of one
// combo box are stored once in its strip (hCbxBuff): 200 slots of 32 pixels, 25 pixels high, so a
// picture used by many items is loaded once. A bitmap stored beyond the 200th slot falls outside
// the strip and is not shown; one that fails to load still takes a slot and shows nothing.
class TComboBox : public TListControl {
 public:
  std::string className() const override { return "TCOMBOBOX"; }

  static constexpr int kStripSlots = 200;
  static constexpr int kSlotWidth = 32;
  static constexpr int kStripHeight = 25;
  static constexpr int kTextLeft = 36;  // items' text starts here, right of the bitmap

  gui::Bitmap hCbxBuff;                // the strip, made on first use
  std::vector<base::Value> aBmpCbx;    // names or resource numbers in the strip, in slot order
  int nBmpWidth = 0, nBmpHeight = 0;   // the largest bitmap loaded so far
  std::vector<int> aBitmaps;           // the strip slot of each item
  bool lOwnerDraw = false;

  // One bitmap per item: a resource number, a file name (with a ".") or a resource name. The
  // combo box becomes owner-drawn (CBS_OWNERDRAWFIXED): DrawItem paints its items, FillMeasure
  // gives their height.
  void SetBitmaps(const std::vector<base::Value>& bitmaps);
  // The height of every item of an owner-drawn combo box: the tallest bitmap's.
  int FillMeasure() const { return nBmpHeight; }
  // Stores the bitmap in the strip unless it is there already; answers its slot (1-based).
  int LoadBmp(const base::Value& bitmap, int nItem);
  void CreaBuffer();
  // Paints item n (1-based; 0 for an empty combo) into the rectangle, as the owner-drawn list does.
  void DrawItem(gui::DeviceContext& dc, const gui::Rect& rect, int nItem, bool lSelected, bool lFocused);
  // The item's bitmap cut from the strip (empty when it has none or lies outside the strip).
  gui::Bitmap itemBitmap(int nItem) const;
  // nOption: selects item n when given; answers the selected item.
  int nOption(int nItem = 0);

  // A tab strip's scroller has the cargo "tab": its change callback is bChangeIndex, given the
  // new item's number, instead of bChange.
  base::Value Cargo;
  std::function<void(int nIndex)> bChangeIndex;

  // The colours of the control's edit line and list (WM_CTLCOLOR): the text in nClrText on
  // nClrPane; answers the colour of its background brush, white.
  gui::Color CtlColor(gui::DeviceContext& dc) const;
  // The tooltip, shown as if the control ended below its edit line (its text height + 8), not
  // below its dropped list.
  void ShowToolTip();

  // Destroy: the bitmap sizes cleared and the strip deleted (the control then shows no pictures).
  void Destroy();
  ~TComboBox() override;

  static std::shared_ptr<TComboBox> New(int nRow, int nCol, SetGet bSetGet, std::vector<std::string> aItems,
                                        int nWidth, int nHeight, TWindow& oWnd, Action bChange = {},
                                        bool lPixels = false, std::vector<base::Value> aBitmaps = {});
  static std::shared_ptr<TComboBox> ReDefine(int nId, SetGet bSetGet, std::vector<std::string> aItems, TWindow& oDlg,
                                             Action bChange = {}, Condition bValid = {}, Condition bWhen = {},
                                             std::vector<base::Value> aBitmaps = {});

 protected:
  void showItems() override;
  void choose(int nItem) override;
  void changed(int nItem) override;

 private:
  void showBitmaps();
  // A combo box made without colours takes the window colours of the system.
  void defaultColours();
};

// PINTACBXS: writes the strip of the first combo box of the process that made one (and still
// exists) to c:\temp\Comboxs.bmp; with none, or when the file cannot be written, tells the user
// "No se pudo crear el bitmap" and answers false.
inline constexpr const char* kComboStripFile = "c:\\temp\\Comboxs.bmp";
bool PINTACBXS();
// DELBMPCBX: nothing to do (each combo box deletes its own strip when it goes).
inline void DELBMPCBX() {}

class TListBox : public TListControl {
 public:
  std::string className() const override { return "TLISTBOX"; }

  Action bLDblClicked;

  // The selected items (1-based, in list order): several in a MULTISEL list box, else the chosen
  // one; none when nothing is chosen.
  std::vector<int> GetSelItems() const;

  static std::shared_ptr<TListBox> New(int nRow, int nCol, SetGet bSetGet, std::vector<std::string> aItems,
                                       int nWidth, int nHeight, TWindow& oWnd, Action bChange = {},
                                       bool lPixels = false);
  static std::shared_ptr<TListBox> ReDefine(int nId, SetGet bSetGet, std::vector<std::string> aItems, TWindow& oDlg,
                                            Action bChange = {}, Condition bValid = {}, Condition bWhen = {});

 protected:
  void showItems() override;
  void choose(int nItem) override;
};

}  // namespace controls
