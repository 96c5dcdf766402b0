// TBarButtons: the buttons of a bar in the order they were made, a view that owns none of them.
//
// A bar's controls (TWindow::aControls) are what keep its buttons alive; this view only remembers
// the order in which the buttons were made. An entry whose button has gone from the bar's controls
// (erased by whoever rebuilt the bar, or ended and released) is dropped at the next look, so the view
// never hands out a button the bar no longer has, nor one that no longer exists: each entry is a weak
// reference, and a button counts only while the bar's controls still hold it.
//
// Every look (size, an element, a walk) answers the bar as it stands at that moment; a walk over the
// view must not erase buttons from the bar on the way.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace controls {

class TBtnBmp;
class TControl;

class TBarButtons {
 public:
  using const_iterator = std::vector<TBtnBmp*>::const_iterator;
  using const_reverse_iterator = std::vector<TBtnBmp*>::const_reverse_iterator;

  // The view over the controls that own the buttons (the bar's aControls, which outlive the view).
  explicit TBarButtons(const std::vector<std::shared_ptr<TControl>>& owners) : owners_(owners) {}
  TBarButtons(const TBarButtons&) = delete;
  TBarButtons& operator=(const TBarButtons&) = delete;

  // A button just made, after the ones before it; the bar's controls are to hold it.
  void add(const std::shared_ptr<TBtnBmp>& button);

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  TBtnBmp* operator[](std::size_t i) const;
  TBtnBmp* front() const;
  TBtnBmp* back() const;
  const_iterator begin() const;
  const_iterator end() const;
  const_reverse_iterator rbegin() const;
  const_reverse_iterator rend() const;

 private:
  // Drops the entries whose button is no longer among the owners.
  void prune() const;

  const std::vector<std::shared_ptr<TControl>>& owners_;
  mutable std::vector<std::weak_ptr<TBtnBmp>> entries_;  // in the order the buttons were made
  mutable std::vector<TBtnBmp*> buttons_;                 // the same buttons, as handed out
};

}  // namespace controls
