// The buttons of a bar in the order they were made (contract in tbar_buttons.h).
#include "controls/bars/tbar_buttons.h"

#include <algorithm>
#include <cassert>

#include "controls/bars/tbtnbmp.h"

namespace controls {

void TBarButtons::add(const std::shared_ptr<TBtnBmp>& button) {
  if (!button) return;
  prune();
  entries_.push_back(button);
  buttons_.push_back(button.get());
}

void TBarButtons::prune() const {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // A live button the owners no longer hold is gone from the bar all the same.
    const std::shared_ptr<TBtnBmp> button = entries_[i].lock();
    const bool owned =
        button && std::any_of(owners_.begin(), owners_.end(), [&](const std::shared_ptr<TControl>& control) {
          return control.get() == static_cast<const TControl*>(button.get());
        });
    if (!owned) continue;
    if (kept != i) {
      entries_[kept] = std::move(entries_[i]);
      buttons_[kept] = buttons_[i];
    }
    ++kept;
  }
  // Only a change touches the lists, so a walk over an unchanged bar keeps its place.
  if (kept != entries_.size()) {
    entries_.resize(kept);
    buttons_.resize(kept);
  }
}

std::size_t TBarButtons::size() const {
  prune();
  return buttons_.size();
}

TBtnBmp* TBarButtons::operator[](std::size_t i) const {
  prune();
  assert(i < buttons_.size());
  return buttons_[i];
}

TBtnBmp* TBarButtons::front() const {
  prune();
  assert(!buttons_.empty());
  return buttons_.front();
}

TBtnBmp* TBarButtons::back() const {
  prune();
  assert(!buttons_.empty());
  return buttons_.back();
}

TBarButtons::const_iterator TBarButtons::begin() const {
  prune();
  return buttons_.cbegin();
}

TBarButtons::const_iterator TBarButtons::end() const {
  prune();
  return buttons_.cend();
}

TBarButtons::const_reverse_iterator TBarButtons::rbegin() const {
  prune();
  return buttons_.crbegin();
}

TBarButtons::const_reverse_iterator TBarButtons::rend() const {
  prune();
  return buttons_.crend();
}

}  // namespace controls
