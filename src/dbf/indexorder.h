// The order of one index tag, as a work area visits its records: a RecordOrder over a cursor of the
// table's structural index, with the tag's scopes, seeks, and key positions for scroll bars.
//
// Rules:
//   (1) The order answers record numbers only (recordorder.h); navigation decides visibility.
//   (2) Before each move the cursor is put on the current record's (key, record number) pair,
//       computed from the record itself (or, when the cursor stands on that record and the table
//       changed nothing since it stopped there, taken from the cursor): a move works from where the record stands now, after its
//       own change or another program's, not from where the cursor was left. A record that has no
//       key in the tag (its FOR condition is .F.) stands where its key would be.
//   (3) The current record's pending change is stored first, so its keys are in the tag.
//   (4) Scopes bound the keys in key order whatever the tag's direction: top is the lowest key shown,
//       bottom the highest. A text bound shorter than the key bounds by prefix, as a seek matches.
//   (5) The tag is held by name: a tag re-created or moved keeps the order. While the tag is gone
//       (deleted, or its index closed as damaged) the order answers the natural order, so the work
//       area still shows its records; seeks find nothing.
//   (6) A reader of a shared index takes no lock while it moves, so it may read a page another
//       program is rewriting. A damaged page met in a shared index is therefore read again once,
//       with every cached page dropped under the index lock, before the index is declared damaged.
//   (7) Every step moves: a record whose key in the tag is not the one the index has it under (a
//       record page cached before another program changed it, or damage) is read again from the
//       file, and when they still disagree the step goes on from where the index has the record; a
//       step that would answer the record it started from moves once more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"
#include "dbf/cdx.h"
#include "dbf/recordorder.h"

namespace dbf {

class TableIndex;
class TagKeys;

class IndexOrder final : public RecordOrder {
 public:
  IndexOrder(TableIndex& index, std::string tagName);

  std::uint32_t first(Table& table) override;
  std::uint32_t last(Table& table) override;
  std::uint32_t next(Table& table, std::uint32_t recno) override;
  std::uint32_t previous(Table& table, std::uint32_t recno) override;
  std::string name() const override { return tag_; }

  // next() for a walk's step inside a leaf, inline (defined in indexorderstep.h): the cursor this
  // order left on recno, nothing changed in the table or the index since and no scope, moves to the
  // next pair of its leaf. 0 when the step must be taken by next(), which then goes on from where
  // the cursor stands. The table's pending change must have been stored first.
  inline std::uint32_t nextInLeaf(const Table& table, std::uint32_t recno);
  // The same for previous().
  inline std::uint32_t previousInLeaf(const Table& table, std::uint32_t recno);

  // The tag's order number now, 0 when it is gone; its keys (nullptr when gone).
  int orderNumber() const;
  // The tag is there and its cursor can be taken.
  bool isUsable() { return bind(); }
  const TagKeys* keys() const;

  // The bytes a seek or a scope compares with: a text as it is (cut to the key length; shorter is a
  // prefix), a number, date or logical encoded. False when the value's type is not the tag's.
  bool probeOf(const base::Value& value, std::string& out) const;

  struct Hit {
    std::uint32_t recno = 0;  // where the seek stopped, 0 for nowhere (EOF)
    bool found = false;       // it stopped on a matching key
  };
  // SEEK: exact, or by prefix for a shorter text; soft stops on the next key in the order; last
  // takes the last of the matching keys. Inside the scope only.
  Hit seek(Table& table, std::string_view probe, bool soft, bool last);
  // The key the order stands on (after seek, next or previous) matches probe as a seek matches.
  bool standsOnMatch(std::string_view probe) const;

  void setScope(std::optional<std::string> top, std::optional<std::string> bottom);
  bool hasScope() const { return top_.has_value() || bottom_.has_value(); }

  // Position of record recno among the keys of the scope (1-based), 0 when it has none there;
  // and the number of keys in the scope.
  std::uint64_t keyNo(Table& table, std::uint32_t recno);
  std::uint64_t keyCount(Table& table);

 private:
  enum class SyncKind { Exact, Following, Failed };
  bool bind();
  template <class Operation>
  bool attempt(Table& table, Operation operation);
  SyncKind syncTo(Table& table, std::uint32_t recno, CdxCursor& c);
  std::uint32_t answer(CdxCursor& c, CursorState state);
  void askAhead(const Table& table, CdxCursor& c, int direction);
  CursorState toStart(CdxCursor& c);
  CursorState toEnd(CdxCursor& c);
  int compareBound(std::string_view key, const std::string& bound) const;
  bool inScope(std::string_view key) const;
  bool beforeScope(std::string_view key) const;
  bool descending() const;
  void damaged(const CdxCursor& c) { trouble_ = c.error(); }

  TableIndex& index_;
  std::string tag_;                    // tag name, upper case
  std::optional<CdxCursor> cursor_;    // taken at generation_ for order order_
  std::uint64_t generation_ = 0;       // the index's generation order_, info_ and cursor_ belong to
  int order_ = 0;                      // the tag's order number, 0 when it is gone
  TagInfo info_;                       // the tag's definition
  KeyOrder keyOrder_ = KeyOrder::Bytes;  // the order of its keys (keyOrderOf)
  NaturalOrder natural_;               // rule 5
  std::optional<Failure> trouble_;    // what the last cursor operation met (rule 6)
  std::optional<std::string> top_;     // lowest key shown (rule 4)
  std::optional<std::string> bottom_;  // highest key shown
  bool scoped_ = false;                // either bound is set
  std::uint64_t stamp_ = ~std::uint64_t{0};  // the table's change stamp when the cursor last stopped
  std::string key_;                    // scratch: the current record's key
  unsigned aheadTurn_ = 0;             // steps since the records ahead were last asked for (askAhead)
  std::uint32_t aheadAt_ = 0;          // the record the step that last asked stopped on
  std::string image_;                  // scratch: a record read for a key
};

}  // namespace dbf
