// Navigation of a work area: top, bottom, skip and goto over the area's order, showing only visible
// records, with BOF and EOF as xBase keeps them. The one place record movement is decided: an index
// order changes what RecordOrder answers, nothing here.
//
// Rules (as the xBase runtime had them):
//   (1) goTop / goBottom land on the first / last visible record; with none, EOF and BOF are both
//       true and the table stands on its phantom record (RecCount() + 1).
//   (2) skip(n > 0) past the last visible record gives EOF on the phantom record; at EOF it stays.
//   (3) skip(n < 0) before the first visible record gives BOF on the first visible record; from EOF it
//       starts at the last visible record (that is the first step).
//   (4) goTo(n) ignores visibility; a record that does not exist gives EOF and BOF on the phantom.
//   (5) Every movement clears FOUND(). A shared table reads its record count again on goTop and
//       goBottom (changes of others become visible there) and when a skip reaches the last record.
//   (6) Every walk ends: one step visits at most as many records as the table holds.
//   (7) A move reads the records it lands on only as far as SET DELETED or the filter must look at
//       them (SET DELETED alone: the deleted flag); the rest of a record is read when something asks
//       for one of its fields (Table::goDeferred).
#include <algorithm>

#include "base/settings.h"
#include "dbf/indexorderstep.h"
#include "dbf/recordorder.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "expr/expression.h"

namespace dbf {

// ---------------------------------------------------------------------------------------------
// Natural order
// ---------------------------------------------------------------------------------------------

std::uint32_t NaturalOrder::first(Table& table) { return table.recordCount() >= 1 ? 1 : 0; }

std::uint32_t NaturalOrder::last(Table& table) { return table.recordCount(); }

std::uint32_t NaturalOrder::next(Table& table, std::uint32_t recno) {
  if (recno >= table.recordCount() && !table.isExclusive()) (void)table.refreshRecordCount();
  return recno < table.recordCount() ? recno + 1 : 0;
}

std::uint32_t NaturalOrder::previous(Table& table, std::uint32_t recno) {
  if (recno <= 1) return 0;
  return std::min(recno - 1, table.recordCount());
}

// ---------------------------------------------------------------------------------------------
// Visibility
// ---------------------------------------------------------------------------------------------

namespace {

// Makes an area current while its filter runs, and puts the previous one back even when the
// filter raises a run-time error.
class AreaSwitch {
 public:
  explicit AreaSwitch(int area) : previous_(currentAreaNumber()) {
    if (previous_ != area) switched_ = selectArea(area);
  }
  ~AreaSwitch() {
    if (switched_) (void)selectArea(previous_);
  }
  AreaSwitch(const AreaSwitch&) = delete;
  AreaSwitch& operator=(const AreaSwitch&) = delete;

 private:
  int previous_;
  bool switched_ = false;
};

}  // namespace

bool WorkArea::isVisible() {
  if (table_->isPhantom()) return false;
  if (base::settings().deleted && table_->isDeleted()) return false;
  if (!filter_) return true;
  AreaSwitch area(number_);
  const base::Value& v = filter_->eval();
  return !v.isLogical() || v.logical();
}

// ---------------------------------------------------------------------------------------------
// Movement
// ---------------------------------------------------------------------------------------------

bool WorkArea::settleOnVisible(std::uint32_t start, bool forward) {
  std::uint32_t r = start;
  // Rule 6: a sound order reaches each record once, so more steps than records means it goes round
  // (a damaged index or table): the walk ends there instead of running forever.
  std::uint64_t steps = 0;
  const bool looks = filter_ || base::settings().deleted;  // rule 7
  while (r != 0) {
    if (++steps > static_cast<std::uint64_t>(table_->recordCount()) + 1) {
      const std::string name = order_->name();
      table_->addProblem((name.empty() ? std::string("the record order") : "the order " + name) +
                         " goes round; the walk stops at record " + std::to_string(r));
      return false;
    }
    if (!looks) return table_->goDeferred(r);
    if (filter_) {
      if (!table_->go(r)) return false;
      if (isVisible()) return true;
    } else {
      // SET DELETED alone looks at the deleted flag only: the record is read no further than that
      // until something asks for its fields (rule 7).
      bool deleted = false;
      if (!table_->goDeferred(r) || !table_->readDeleted(&deleted)) return false;
      if (!deleted) return true;
    }
    r = forward ? order_->next(*table_, r) : order_->previous(*table_, r);
  }
  return false;
}

void WorkArea::atEnd() {
  (void)table_->go(table_->recordCount() + 1);  // the phantom record
  eof_ = true;
}

bool WorkArea::goTop() {
  found_ = false;
  (void)table_->refresh();
  if (settleOnVisible(order_->first(*table_), true)) {
    bof_ = eof_ = false;
    return true;
  }
  atEnd();
  bof_ = true;
  return false;
}

bool WorkArea::goBottom() {
  found_ = false;
  (void)table_->refresh();
  if (settleOnVisible(order_->last(*table_), false)) {
    bof_ = eof_ = false;
    return true;
  }
  atEnd();
  bof_ = true;
  return false;
}

bool WorkArea::goTo(std::uint32_t recno) {
  found_ = false;
  if (table_->go(recno)) {
    bof_ = eof_ = false;
    return true;
  }
  eof_ = bof_ = true;
  return false;
}

bool WorkArea::skip(long n) {
  found_ = false;
  if (n == 0) {
    if (!table_->isPhantom()) (void)table_->go(table_->recNo());  // re-read the record (SKIP 0)
    return !eof_;
  }
  if (n > 0) {
    if (eof_ || table_->isPhantom()) {
      eof_ = true;
      return false;
    }
    bof_ = false;
    // A walk that looks at no record (no filter, SET DELETED off) takes each step of its order
    // directly and lands on the record without the loop of settleOnVisible, which would take it at
    // once (rules 6 and 7). In natural order the step is the next record number (the count read
    // again from the file, as NaturalOrder::next does, where a shared walk reaches its last one);
    // in a tag's order it is the order's own, mostly inside a leaf (inline).
    if (orderKind_ != OrderKind::Other && !filter_ && !base::settings().deleted) {
      if (orderKind_ == OrderKind::Natural) {
        for (long i = 0; i < n; ++i) {
          const std::uint32_t recno = table_->recNo();
          if (recno >= table_->recordCount() && !table_->isExclusive()) (void)table_->refreshRecordCount();
          if (recno >= table_->recordCount() || !table_->goDeferred(recno + 1)) {
            atEnd();
            return false;
          }
        }
        return true;
      }
      auto& order = static_cast<IndexOrder&>(*order_);
      for (long i = 0; i < n; ++i) {
        (void)table_->storeRecord();  // the order steps from the record as stored
        std::uint32_t r = order.nextInLeaf(*table_, table_->recNo());
        if (r == 0) r = order.next(*table_, table_->recNo());
        if (r == 0 || !table_->goDeferred(r)) {
          atEnd();
          return false;
        }
      }
      return true;
    }
    for (long i = 0; i < n; ++i) {
      if (!settleOnVisible(order_->next(*table_, table_->recNo()), true)) {
        atEnd();
        return false;
      }
    }
    return true;
  }

  long steps = -n;
  if (eof_ || table_->isPhantom()) {
    if (!settleOnVisible(order_->last(*table_), false)) {
      atEnd();
      bof_ = true;
      return false;
    }
    eof_ = false;
    --steps;
  }
  bof_ = false;
  // Backwards as forwards: a walk in a tag's order that looks at no record steps by the order
  // directly (see above); where it finds no record before, it goes as any walk does.
  const bool plain = orderKind_ == OrderKind::Index && !filter_ && !base::settings().deleted;
  for (long i = 0; i < steps; ++i) {
    bool moved;
    if (plain) {
      auto& order = static_cast<IndexOrder&>(*order_);
      (void)table_->storeRecord();  // the order steps from the record as stored
      std::uint32_t r = order.previousInLeaf(*table_, table_->recNo());
      if (r == 0) r = order.previous(*table_, table_->recNo());
      moved = r != 0 && table_->goDeferred(r);
    } else {
      moved = settleOnVisible(order_->previous(*table_, table_->recNo()), false);
    }
    if (!moved) {
      // Before the first visible record: stand on it with BOF set.
      if (!settleOnVisible(order_->first(*table_), true)) {
        atEnd();
      }
      bof_ = true;
      return false;
    }
  }
  return true;
}

}  // namespace dbf
