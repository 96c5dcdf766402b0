// Index orders of a work area: the tags of the table's structural compound index as orders, SEEK,
// scopes and key positions (contract in workarea.h; the order itself in indexorder.h).
//
// Rules:
//   (1) USE leaves the natural order; an order is chosen by number (1 = first tag created) or by
//       tag name in any case. Creating a tag makes it the order and goes to the top, as INDEX ON did.
//   (2) SEEK lands on the first visible record of the matching keys (the last one for a seek LAST);
//       when none is visible the seek fails, and a soft seek goes on to the next visible record in
//       the order. Not found and not soft: EOF.
//   (3) Scopes belong to the order they were set on; choosing another order drops them.
//   (4) keyNo and keyCount count keys of the order within its scope; when SET DELETED hides records
//       the tag holds (a tag without ".NOT. DELETED()") or a filter is set, they count the visible
//       records by walking the order, which costs a pass over the scope.
#include "base/settings.h"
#include "base/text.h"
#include "dbf/indexorder.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"

namespace dbf {

IndexOrder* WorkArea::indexOrder() const { return dynamic_cast<IndexOrder*>(order_.get()); }

int WorkArea::orderCount() const { return table_->index().tagCount(); }

std::vector<WorkArea::OrderInfo> WorkArea::orders() const {
  std::vector<OrderInfo> out;
  const TableIndex& index = table_->index();
  for (int order = 1; order <= index.tagCount(); ++order) {
    const TagInfo& info = index.tag(order).info();
    out.push_back(OrderInfo{info.name, info.keyExpr, info.forExpr, info.unique, info.descending});
  }
  return out;
}

int WorkArea::orderNumber() const {
  const IndexOrder* order = indexOrder();
  return order ? order->orderNumber() : 0;
}

int WorkArea::orderNumberOf(std::string_view tag) const { return table_->index().orderOf(tag); }

bool WorkArea::setOrderNumber(int n) {
  if (n == 0) {
    setOrder(nullptr);
    return true;
  }
  if (n < 0 || n > orderCount()) return false;
  setOrder(std::make_unique<IndexOrder>(table_->index(), table_->index().tag(n).info().name));
  return true;
}

bool WorkArea::setOrderName(std::string_view tag) {
  if (base::allTrim(tag).empty()) return setOrderNumber(0);
  const int n = orderNumberOf(tag);
  return n != 0 && setOrderNumber(n);
}

// ---------------------------------------------------------------------------------------------
// Seek (rule 2)
// ---------------------------------------------------------------------------------------------

bool WorkArea::seek(const base::Value& key, bool softSeek, bool last) {
  found_ = false;
  IndexOrder* order = indexOrder();
  if (!order || !order->isUsable()) return false;
  (void)table_->refreshForSeek();
  std::string probe;
  const IndexOrder::Hit hit =
      order->probeOf(key, probe) ? order->seek(*table_, probe, softSeek, last) : IndexOrder::Hit{};
  bof_ = false;
  if (hit.recno == 0 || !table_->go(hit.recno)) {
    atEnd();
    return false;
  }
  eof_ = false;
  if (isVisible()) {
    found_ = hit.found;
    return found_;
  }
  std::uint32_t resume = hit.recno;  // where a soft seek looks on for a visible record
  if (hit.found) {
    // The run of matching keys, in the seek's direction, for a visible record.
    std::uint32_t r = hit.recno;
    for (;;) {
      r = last ? order->previous(*table_, r) : order->next(*table_, r);
      if (r == 0 || !order->standsOnMatch(probe) || !table_->go(r)) break;
      if (isVisible()) {
        found_ = true;
        return true;
      }
    }
    if (!softSeek) {
      atEnd();
      return false;
    }
    if (!last) {
      resume = r;  // the first key after the run
    } else {
      (void)table_->go(hit.recno);  // after the run: past the last matching key
      for (resume = order->next(*table_, hit.recno); resume != 0 && order->standsOnMatch(probe);
           resume = order->next(*table_, resume)) {
      }
    }
  }
  if (!settleOnVisible(resume, true)) {
    atEnd();
    return false;
  }
  return false;
}

bool WorkArea::seek(const base::Value& key) { return seek(key, base::settings().softseek, false); }

// ---------------------------------------------------------------------------------------------
// Tags
// ---------------------------------------------------------------------------------------------

bool WorkArea::createTag(std::string_view name, std::string_view keyExpr, std::string_view forExpr, bool unique,
                         bool descending) {
  if (!table_->createTag(name, keyExpr, forExpr, unique, descending)) return false;
  (void)setOrderName(name);
  (void)goTop();
  return true;
}

std::size_t WorkArea::createTags(std::span<const TagRequest> tags) {
  const TagsMade made = table_->createTagsInOnePass(tags);
  if (made.count > 0) {
    (void)setOrderName(tags[made.count - 1].name);
    (void)goTop();
  }
  if (made.failed) return made.count;
  for (std::size_t i = made.count; i < tags.size(); ++i) {
    const TagRequest& tag = tags[i];
    if (!createTag(tag.name, tag.keyExpr, tag.forExpr, tag.unique, tag.descending)) return i;
  }
  return tags.size();
}

bool WorkArea::deleteTag(std::string_view name) {
  if (!table_->deleteTag(name)) return false;
  if (indexOrder() && orderNumber() == 0) setOrder(nullptr);
  return true;
}

bool WorkArea::deleteAllTags() {
  if (!table_->deleteAllTags()) return false;
  setOrder(nullptr);
  return true;
}

bool WorkArea::reindex() {
  if (!table_->reindex()) return false;
  (void)goTop();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Key positions (rule 4) and scopes (rule 3)
// ---------------------------------------------------------------------------------------------

bool WorkArea::hidesKeys(const IndexOrder* order) const {
  if (filter_) return true;
  if (!base::settings().deleted) return false;
  const TagKeys* keys = order ? order->keys() : nullptr;
  return !(keys && keys->excludesDeleted());
}

// Visible records from the top to the current one (upToCurrent), or all of them; the position and
// the flags are put back.
std::uint64_t WorkArea::countVisible(bool upToCurrent) {
  const std::uint32_t saved = table_->recNo();
  const bool savedBof = bof_, savedEof = eof_, savedFound = found_;
  std::uint64_t n = 0;
  bool reached = !upToCurrent;
  if (!upToCurrent || isVisible()) {
    for (bool on = goTop(); on && !eof_; on = skip(1)) {
      ++n;
      if (upToCurrent && table_->recNo() == saved) {
        reached = true;
        break;
      }
    }
  }
  (void)table_->go(saved);
  bof_ = savedBof;
  eof_ = savedEof;
  found_ = savedFound;
  return reached ? n : 0;
}

double WorkArea::keyNo() {
  if (eof_ || table_->isPhantom()) return 0;
  IndexOrder* order = indexOrder();
  if (hidesKeys(order)) return static_cast<double>(countVisible(true));
  return order ? static_cast<double>(order->keyNo(*table_, table_->recNo())) : table_->recNo();
}

double WorkArea::keyCount() {
  IndexOrder* order = indexOrder();
  if (hidesKeys(order)) return static_cast<double>(countVisible(false));
  return order ? static_cast<double>(order->keyCount(*table_)) : lastRec();
}

void WorkArea::setScope(const base::Value& top, const base::Value& bottom) {
  IndexOrder* order = indexOrder();
  if (!order) return;
  std::optional<std::string> low;
  std::optional<std::string> high;
  std::string bytes;
  if (!top.isNil() && order->probeOf(top, bytes)) low = bytes;
  if (!bottom.isNil() && order->probeOf(bottom, bytes)) high = bytes;
  order->setScope(std::move(low), std::move(high));
}

void WorkArea::clearScope() {
  if (IndexOrder* order = indexOrder()) order->setScope(std::nullopt, std::nullopt);
}

}  // namespace dbf
