// TComboBox and TListBox: a choice among items bound to a variable. A text variable takes the
// chosen item's text, a number variable its position (1-based); Refresh chooses the item the
// variable names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/tcontrol.h"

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
  void changed(int nItem);
  virtual void showItems() = 0;
  virtual void choose(int nItem) = 0;  // shows item n as chosen, without telling anybody
};

class TComboBox : public TListControl {
 public:
  std::string className() const override { return "TCOMBOBOX"; }

  static std::shared_ptr<TComboBox> New(int nRow, int nCol, SetGet bSetGet, std::vector<std::string> aItems,
                                        int nWidth, int nHeight, TWindow& oWnd, Action bChange = {},
                                        bool lPixels = false);
  static std::shared_ptr<TComboBox> ReDefine(int nId, SetGet bSetGet, std::vector<std::string> aItems, TWindow& oDlg,
                                             Action bChange = {}, Condition bValid = {}, Condition bWhen = {});

 protected:
  void showItems() override;
  void choose(int nItem) override;
};

class TListBox : public TListControl {
 public:
  std::string className() const override { return "TLISTBOX"; }

  Action bLDblClicked;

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
