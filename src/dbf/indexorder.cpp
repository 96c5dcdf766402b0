// The order of one index tag (contract in indexorder.h).
#include "dbf/indexorder.h"

#include "base/error.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"

namespace dbf {

IndexOrder::IndexOrder(TableIndex& index, std::string tagName)
    : index_(index), tag_(base::upper(base::allTrimmed(tagName))) {}

int IndexOrder::orderNumber() const { return index_.orderOf(tag_); }

const TagKeys* IndexOrder::keys() const {
  const int order = orderNumber();
  return order == 0 ? nullptr : &index_.tag(order);
}

// Rule 5: the tag is found again by name whenever the index's tags may have changed.
bool IndexOrder::bind() {
  if (generation_ == index_.generation()) return order_ != 0 && cursor_.has_value();
  cursor_.reset();
  stamp_ = ~std::uint64_t{0};  // no cursor stands anywhere yet (nextInLeaf)
  generation_ = index_.generation();
  order_ = index_.isOpen() ? index_.orderOf(tag_) : 0;
  if (order_ == 0) return false;
  info_ = index_.tag(order_).info();
  keyOrder_ = keyOrderOf(info_.keyType, info_.keyExpr);
  CdxResult<CdxCursor> made = index_.cursor(order_);
  if (!made) {
    if (index_.isOpen()) index_.reportDamage(made.error().message);
    order_ = 0;
    return false;
  }
  cursor_.emplace(std::move(*made));
  return true;
}

// Runs a cursor operation; false when the tag is gone or went while it ran (the caller then takes
// the natural order). A cursor closed under us is taken again; a damaged page of a shared index is
// read again once (rule 6) before the index is closed as damaged.
template <class Operation>
bool IndexOrder::attempt(Table& table, Operation operation) {
  for (int round = 0; round < 3; ++round) {
    trouble_.reset();
    if (!bind()) break;
    operation(*cursor_);
    if (!trouble_) {
      if (generation_ != index_.generation()) break;
      stamp_ = table.changeStamp();
      return true;
    }
    if (trouble_->kind == FailureKind::Closed || (round == 0 && index_.isShared() && index_.reread())) {
      generation_ = 0;  // take the cursor again
      continue;
    }
    break;
  }
  stamp_ = ~std::uint64_t{0};  // where the cursor stands is not known to be current
  if (trouble_) index_.reportDamage(trouble_->message);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Keys and scopes
// ---------------------------------------------------------------------------------------------

bool IndexOrder::probeOf(const base::Value& value, std::string& out) const {
  if (!const_cast<IndexOrder*>(this)->bind()) return false;
  if (info_.keyType == KeyType::Character) {
    if (!value.isText()) return false;
    out.assign(std::string_view(value.text()).substr(0, static_cast<std::size_t>(info_.keyLength)));
    return true;
  }
  return makeKey(value, info_.keyType, info_.keyLength, out);
}

int IndexOrder::compareBound(std::string_view key, const std::string& bound) const {
  if (info_.keyType == KeyType::Character && bound.size() < key.size()) return comparePrefix(keyOrder_, key, bound);
  return compareKeys(keyOrder_, key, bound);
}

bool IndexOrder::inScope(std::string_view key) const {
  return (!top_ || compareBound(key, *top_) >= 0) && (!bottom_ || compareBound(key, *bottom_) <= 0);
}

// Before the first key of the scope in the order's direction.
bool IndexOrder::beforeScope(std::string_view key) const {
  if (descending()) return bottom_ && compareBound(key, *bottom_) > 0;
  return top_ && compareBound(key, *top_) < 0;
}

bool IndexOrder::descending() const { return info_.descending; }

void IndexOrder::setScope(std::optional<std::string> top, std::optional<std::string> bottom) {
  top_ = std::move(top);
  bottom_ = std::move(bottom);
  scoped_ = top_.has_value() || bottom_.has_value();
}

bool IndexOrder::standsOnMatch(std::string_view probe) const {
  if (!cursor_ || !cursor_->isPositioned()) return false;
  const std::string_view key = cursor_->key();
  if (info_.keyType == KeyType::Character && probe.size() < key.size())
    return comparePrefix(keyOrder_, key, probe) == 0;
  return compareKeys(keyOrder_, key, probe) == 0;
}

// ---------------------------------------------------------------------------------------------
// Positioning
// ---------------------------------------------------------------------------------------------

// Rule 2: the cursor on the record's own pair (Exact), or on the pair that follows where the record
// would stand (Following; Eof when nothing follows).
//
// Rule 7: when the cursor already stands on this record number but the index has it under another
// key, the record we hold may be older than the index (a page cached before another program
// changed the record): the record is read again from the file. When the two still disagree (a
// change in flight elsewhere, or damage), the move goes on from where the index has the record:
// seeking the stale key instead would go back to an earlier key and reach the record again, and a
// walk would never end.
//
// A cursor this order left on the record, with nothing changed in the table since (its change
// stamp), already stands on the record's own pair: the key comes from there, and the record is
// neither read nor its key evaluated again (a walk in key order reads no record it does not show).
IndexOrder::SyncKind IndexOrder::syncTo(Table& table, std::uint32_t recno, CdxCursor& c) {
  if (c.isPositioned() && c.recno() == recno && stamp_ == table.changeStamp()) return SyncKind::Exact;
  std::string_view image;
  if (!table.isPhantom() && table.recNo() == recno) {
    image = table.recordBytes();
  } else {
    if (!table.readRecordBytes(recno, image_)) return SyncKind::Failed;
    image = image_;
  }
  bool hasKey = false;
  const auto keyFor = [&](std::string_view bytes) {
    hasKey = index_.keyOf(order_, bytes, recno, key_);
    if (!hasKey) index_.keyIgnoringCondition(order_, bytes, recno, key_);
  };
  try {
    keyFor(image);
    if (c.isPositioned() && c.recno() == recno) {
      if (hasKey && c.key() == key_) return SyncKind::Exact;
      // Rule 7: the index has the record under another key than the bytes we hold.
      if (!table.rereadRecordBytes(recno, image_)) return SyncKind::Failed;
      keyFor(image_);
      if (hasKey && c.key() == key_) return SyncKind::Exact;
      if (hasKey) {
        const CdxCursor before = c;
        const CursorState state = c.gotoEntry(key_, recno);
        if (state == CursorState::Positioned) return SyncKind::Exact;
        if (state == CursorState::Damaged) {
          damaged(c);
          return SyncKind::Failed;
        }
        c = before;
      }
      return SyncKind::Exact;  // on from where the index has the record
    }
    if (hasKey) {
      const CursorState state = c.gotoEntry(key_, recno);
      if (state == CursorState::Positioned) return SyncKind::Exact;
      if (state == CursorState::Damaged) {
        damaged(c);
        return SyncKind::Failed;
      }
    }
  } catch (const base::RuntimeError&) {
    return SyncKind::Failed;
  }
  const SeekResult at = c.seek(key_, SeekOptions{true, false});
  if (at.state == CursorState::Damaged) {
    damaged(c);
    return SyncKind::Failed;
  }
  return SyncKind::Following;
}

// The record the cursor stands on, when it is inside the scope.
std::uint32_t IndexOrder::answer(CdxCursor& c, CursorState state) {
  if (state == CursorState::Damaged) damaged(c);
  if (state != CursorState::Positioned || (hasScope() && !inScope(c.key()))) return 0;
  return c.recno();
}

// A walk whose records are read (a field, SET DELETED or a filter looks at each) visits them
// scattered over the file: the records further on in the leaf are asked for now, so the processor
// brings them in while the records before them are looked at, instead of waiting for each in turn;
// near a leaf's end, in the leaf that follows. They are asked for kBurst at a time, every kBurst
// steps, kDistance to kDistance + kBurst - 1 steps ahead: asked for together, the processor looks
// up where they lie and fetches them side by side, where one at a time each waited for the one
// before. A burst stays small because the processor keeps only so many fetches going at once (a
// shared walk asks for whole records, three or four lines each): a larger one stalls the walk
// until the first of its lines arrive, where a small one is taken in while the walk goes on. A
// step that does not go on from the record the last one stopped on (a walk's start, a walk that
// moved elsewhere or did not read for a while) asks for every record up to that distance.
void IndexOrder::askAhead(const Table& table, CdxCursor& c, int direction) {
  constexpr int kBurst = 4;
  constexpr int kDistance = 8;
  if (!table.walkReadsRecords()) return;
  // The table still stands on the record this step left.
  const bool goesOn = aheadAt_ != 0 && table.recNo() == aheadAt_;
  aheadAt_ = c.recno();
  if (!goesOn) {
    for (int k = 1; k < kDistance + kBurst; ++k) table.prefetchRecord(c.recnoAhead(direction * k, true));
    aheadTurn_ = 0;
    return;
  }
  if (++aheadTurn_ < kBurst) return;
  aheadTurn_ = 0;
  for (int k = kDistance; k < kDistance + kBurst; ++k) table.prefetchRecord(c.recnoAhead(direction * k, true));
}

CursorState IndexOrder::toStart(CdxCursor& c) {
  const std::optional<std::string>& bound = descending() ? bottom_ : top_;
  if (!bound) return c.first();
  return c.seek(*bound, SeekOptions{true, false}).state;
}

CursorState IndexOrder::toEnd(CdxCursor& c) {
  const std::optional<std::string>& bound = descending() ? top_ : bottom_;
  if (!bound) return c.last();
  const SeekResult at = c.seek(*bound, SeekOptions{true, true});
  if (at.found) return at.state;
  if (at.state == CursorState::Positioned) return c.prev();  // on the first key past the bound
  if (at.state == CursorState::Eof) return c.last();        // nothing past the bound
  return at.state;
}

// Each move stores the current record's change first (rule 3) and falls back on the natural order
// while the tag is gone (rule 5).
std::uint32_t IndexOrder::first(Table& table) {
  (void)table.storeRecord();
  std::uint32_t r = 0;
  if (attempt(table, [&](CdxCursor& c) { r = answer(c, toStart(c)); })) return r;
  return natural_.first(table);
}

std::uint32_t IndexOrder::last(Table& table) {
  (void)table.storeRecord();
  std::uint32_t r = 0;
  if (attempt(table, [&](CdxCursor& c) { r = answer(c, toEnd(c)); })) return r;
  return natural_.last(table);
}

std::uint32_t IndexOrder::next(Table& table, std::uint32_t recno) {
  (void)table.storeRecord();
  // Most steps of a walk: the cursor this order left on the record, nothing changed in the table
  // or the index since, no scope, and the next pair in the same leaf. The step is taken there
  // without the record's key or the checks of a move from anywhere; anything else (a leaf's end,
  // a change, a record met again) goes the long way below, from where the cursor then stands.
  if (cursor_ && order_ != 0 && generation_ == index_.generation() && stamp_ == table.changeStamp() &&
      !top_ && !bottom_) {
    CdxCursor& c = *cursor_;
    if (c.isPositioned() && c.recno() == recno && (c.nextInLeaf() || c.nextAcrossLeaf()) && c.recno() != recno) {
      askAhead(table, c, 1);
      return c.recno();
    }
  }
  std::uint32_t r = 0;
  const bool ran = attempt(table, [&](CdxCursor& c) {
    const SyncKind sync = syncTo(table, recno, c);
    r = sync == SyncKind::Failed ? 0 : answer(c, sync == SyncKind::Exact ? c.next() : c.state());
    // Rule 7: a step that comes back to the record it started from moves on once more.
    if (r == recno) r = answer(c, c.next());
    if (r != 0) askAhead(table, c, 1);
  });
  return ran ? r : natural_.next(table, recno);
}

std::uint32_t IndexOrder::previous(Table& table, std::uint32_t recno) {
  (void)table.storeRecord();
  // A walk backwards: the same short ways as next()'s.
  if (cursor_ && order_ != 0 && generation_ == index_.generation() && stamp_ == table.changeStamp() &&
      !top_ && !bottom_) {
    CdxCursor& c = *cursor_;
    if (c.isPositioned() && c.recno() == recno && (c.prevInLeaf() || c.prevAcrossLeaf()) && c.recno() != recno) {
      askAhead(table, c, -1);
      return c.recno();
    }
  }
  std::uint32_t r = 0;
  const bool ran = attempt(table, [&](CdxCursor& c) {
    r = syncTo(table, recno, c) == SyncKind::Failed ? 0 : answer(c, c.prev());
    if (r == recno) r = answer(c, c.prev());
    if (r != 0) askAhead(table, c, -1);
  });
  return ran ? r : natural_.previous(table, recno);
}

IndexOrder::Hit IndexOrder::seek(Table& table, std::string_view probe, bool soft, bool last) {
  (void)table.storeRecord();
  Hit hit;
  const bool ran = attempt(table, [&](CdxCursor& c) {
    hit = {};
    const SeekResult at = c.seek(probe, SeekOptions{soft, last});
    if (at.state == CursorState::Damaged) return damaged(c);
    if (at.state != CursorState::Positioned) return;
    if (inScope(c.key())) {
      hit = {c.recno(), at.found};
    } else if (soft && beforeScope(c.key())) {  // short of the scope: a soft seek stops on its first key
      hit = {answer(c, toStart(c)), false};
    }
  });
  return ran ? hit : Hit{};
}

// ---------------------------------------------------------------------------------------------
// Key positions
// ---------------------------------------------------------------------------------------------

std::uint64_t IndexOrder::keyNo(Table& table, std::uint32_t recno) {
  (void)table.storeRecord();
  std::uint64_t n = 0;
  const bool ran = attempt(table, [&](CdxCursor& c) {
    n = 0;
    if (syncTo(table, recno, c) != SyncKind::Exact || !inScope(c.key())) return;
    const CdxResult<std::uint64_t> at = c.keyNo();
    if (!at) return damaged(c);
    if (!hasScope()) {
      n = *at;
      return;
    }
    CdxCursor start = c;
    if (toStart(start) != CursorState::Positioned) return;
    const CdxResult<std::uint64_t> from = start.keyNo();
    if (from && *at >= *from) n = *at - *from + 1;
  });
  return ran ? n : 0;
}

std::uint64_t IndexOrder::keyCount(Table& table) {
  (void)table.storeRecord();
  std::uint64_t n = 0;
  const bool ran = attempt(table, [&](CdxCursor& c) {
    n = 0;
    if (!hasScope()) {
      const CdxResult<std::uint64_t> count = c.keyCount();
      if (!count) return damaged(c);
      n = *count;
      return;
    }
    CdxCursor start = c;
    CdxCursor end = c;
    if (toStart(start) != CursorState::Positioned || toEnd(end) != CursorState::Positioned) return;
    if (!inScope(start.key()) || !inScope(end.key())) return;
    const CdxResult<std::uint64_t> from = start.keyNo();
    const CdxResult<std::uint64_t> to = end.keyNo();
    if (from && to && *to >= *from) n = *to - *from + 1;
  });
  return ran ? n : 0;
}

}  // namespace dbf
