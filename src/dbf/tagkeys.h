// The keys of one tag: its key and FOR expressions compiled once and evaluated against record images
// of the table (through RecordKeyHost), turned into key bytes by key.h; and the stream of
// (key, record number) pairs of every record of a table, from which a tag is built in one pass.
//
// Rules:
//   (1) A record has a key in the tag when the tag has no FOR condition or the condition is .T. for
//       it; deleted records are no exception (only a FOR such as ".NOT. DELETED()" leaves them out).
//   (2) The FOR condition ".NOT. DELETED()" (any case and spacing, or "!DELETED()") is recognised
//       and answered from the deleted flag itself: the framework puts it on every tag it builds.
//   (3) A key or FOR expression that fails on a record (an unknown routine, a value of the wrong
//       type for the tag) is the run-time error that describes it; keyOf throws it, and so does the
//       stream, which is what CdxIndex::createTag expects of a stream that cannot go on.
//   (4) The same tags are opened again and again (every company's copy of a table, each open and
//       each tag made): the compiled form of a key and FOR text pair is kept, the last
//       kCompiledFormsKept used in the thread, and shared by every tag with those texts. A compiled
//       expression binds no table (its names bind to fields as each RecordKeyHost first evaluates
//       it) and routines bind to the registry as it is when they run, so the one form serves tables
//       of any layout. Its evaluation keeps state (the answer, its operands' slots) and is not shared
//       between threads; evaluated from inside itself it runs a fresh copy (expression.h). A forked
//       worker keeps forms of its own, from none: it compiles again what its parent had kept.
//   (5) A key of the few forms tags are mostly made of (keyform.h) is made straight from the record
//       image, without evaluating the expression: the same bytes, a fraction of the work. Any
//       record the form does not answer is evaluated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/cdx.h"
#include "dbf/keyform.h"
#include "dbf/keyhost.h"

namespace expr {
class Expression;
}

namespace dbf {

class Table;

inline constexpr std::size_t kCompiledFormsKept = 1024;

// A span of a record image: the deleted flag {0, 1}, or a field's bytes.
struct ImageSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

class TagKeys {
 public:
  // Compiles the expressions of a tag; nullopt with *why when one does not compile, or calls a
  // routine registered with effects. Texts compiled before in this thread are not parsed again
  // (rule 4).
  static std::optional<TagKeys> compile(const TagInfo& info, std::string* why, bool* refused = nullptr);
  // How many compiled key and FOR texts are kept for the compiles that follow (rule 4).
  static std::size_t compiledFormsKept();
  // Whether the compiled form of the tag's key and FOR texts is kept (asking is not a use of it).
  static bool keepsCompiledForm(const TagInfo& info);

  const TagInfo& info() const { return info_; }
  // The FOR condition is ".NOT. DELETED()" (rule 2).
  bool excludesDeleted() const { return notDeleted_; }
  bool hasCondition() const { return notDeleted_ || condition_ != nullptr; }

  // The key of the record host stands on, into out; false (out untouched) when the FOR condition
  // leaves the record out. Throws base::RuntimeError on a failing expression (rule 3).
  bool keyOf(RecordKeyHost& host, std::string& out);
  // The key whatever the FOR condition says (where a record without a key would stand).
  void keyIgnoringCondition(RecordKeyHost& host, std::string& out);
  // The FOR outcome alone.
  bool included(RecordKeyHost& host);

  // The spans of table's record images that the key and FOR condition read: two images equal on
  // them give the same key and the same FOR outcome. nullopt when the expressions may read more
  // than that (expr::Expression::recordReads), or name a memo field (whose text the image does not
  // hold) or a name the table has no field for (which fails as it is evaluated).
  std::optional<std::vector<ImageSpan>> recordSpans(Table& table) const;

  // The type and length a new tag takes from the value of its compiled key: evaluated on the blank
  // record, or on the current record when that gives an empty text (a key such as Trim(cNombre)).
  // Settles info().keyType and info().keyLength; nullopt, or the reason it cannot be a key. A tag
  // whose type is already known keeps it (a character tag keeps its length). *readCurrent, when
  // given, tells whether the current record was evaluated.
  std::optional<std::string> settleKeyType(Table& table, bool* readCurrent = nullptr);

  // The same compiled keys under the description the index file gives the tag (its order, its
  // settled length): a tag just built is taken into the index's list without compiling it again.
  // The description must have the same key and FOR texts.
  TagKeys describedAs(const TagInfo& info) const;

 private:
  TagKeys() = default;
  static std::optional<TagKeys> compileForm(const TagInfo& info, std::string* why);
  bool refusesRoutines(std::string* why) const;

  TagInfo info_;
  std::shared_ptr<expr::Expression> key_;
  std::shared_ptr<expr::Expression> condition_;  // nullptr without a FOR or for rule 2
  bool notDeleted_ = false;
  // The key's form when it is one keyform.h answers (rule 5), bound to the fields of the host it
  // was last asked on.
  std::shared_ptr<const KeyForm> form_;
  BoundKeyForm boundForm_;
  std::uint64_t formHost_ = 0;  // the generation of that host; 0 for none
};

// The pairs of every record 1..RecCount() of a table for one tag, read without moving the current
// record. A record that cannot be read is a run-time error (EG_READ), as a failing key is.
class TableKeyStream final : public KeyStream {
 public:
  // The table is read as a whole scan while the stream lasts (Table::beginWholeScan).
  TableKeyStream(Table& table, TagKeys& keys);
  ~TableKeyStream() override;
  TableKeyStream(const TableKeyStream&) = delete;
  TableKeyStream& operator=(const TableKeyStream&) = delete;
  bool next(std::string& key, std::uint32_t& recno) override;
  std::size_t sizeHint() const override { return count_; }

 private:
  Table& table_;
  TagKeys& keys_;
  RecordKeyHost host_;
  std::uint32_t count_;
  std::uint32_t next_ = 1;
  std::string image_;
};

}  // namespace dbf
