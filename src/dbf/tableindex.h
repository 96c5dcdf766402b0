// The structural compound index of one open table (its .cdx of the same name): the tags with their
// compiled keys, the upkeep of the keys as records change, whole-tag builds from the records, and
// what sharing the file with other programs asks of it.
//
// Contracts:
//   (1) Order n is the n-th tag of the file in creation order; tags are found by name in any case.
//       A record's key in a tag follows tagkeys.h (FOR conditions, deleted records).
//   (2) The owner (Table, tabletags.cpp) decides when: it calls recordChanged / recordAdded before a
//       record's bytes are stored (a shared owner writes the bytes before it releases the index
//       lock, inside the record mark of pendingmark.h), rebuildAll after zap and pack, recover and
//       repairRecord when an open finds the mark of a change a crash cut short, and the tag routines
//       only with the table exclusive or file-locked. It also holds the index lock of a shared table around every
//       routine that writes and around refresh() (tablelock.h), because record locks of different
//       records do not keep two writers of the one index file apart.
//   (3) Writing: a table opened exclusively (or an index in memory) keeps one update group open
//       between flushes, so a run of appends writes each changed page once, at flush(). A shared
//       index writes each record's changes as one group before the index lock is released.
//   (4) Damage: an index that cannot be opened, is found damaged, or could not be kept up to date
//       (a failure inside an open update group loses the group's earlier changes) is closed; the
//       table goes on without orders, the reason is added to the table's problems(), and the tag
//       definitions seen last are kept so that reindex() can build the file again.
//   (5) Foreign mode: the file's tag directory is read (CdxIndex::readTagDirectory), every tag's
//       expressions compiled and its key type settled at open, and each tag built in memory by our
//       evaluator the first time something reads through it (cursor()): a table read only in its
//       natural order builds none. Before anything that changes keys or tags, every tag is built,
//       in order, so that upkeep works on the index an open building them all would have made. A
//       tag that cannot be built closes the index as damaged (contract 4) then. The file on disk is
//       never written again by this open.
//   (6) generation() changes whenever the tags, their order numbers or the file behind them may have
//       changed: cursors taken before must be taken again.
//   (7) An index begun without a name (startUnnamed) is at path() only once flush() gave it its
//       name; closed before, it is gone, as if no tag had been made.
//   (8) Refusal: a tag whose key or FOR condition calls a routine registered with effects (one that
//       would start a program or touch a file, written into the file by whoever can write the
//       folder) is never evaluated: the index is closed as refused, refusal() says which tag and
//       routine, the owner's open fails with it, and so does every write the owner tries after a
//       refresh met such a tag (nothing of the record is written).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/cdx.h"
#include "dbf/keyhost.h"
#include "dbf/tablelock.h"
#include "dbf/tagkeys.h"

namespace dbf {

class Table;
struct TagRequest;
struct TagsMade;

class TableIndex {
 public:
  explicit TableIndex(Table& table);
  ~TableIndex();
  TableIndex(const TableIndex&) = delete;
  TableIndex& operator=(const TableIndex&) = delete;

  // ---- opening and closing ----------------------------------------------------------------------
  // Opens the index when its file exists, in the table's share mode and access (or in memory from its
  // directory when foreign). Problems go to the table's problems().
  void open(bool foreign);
  // Ends the update group and closes the file; false (lastFailure()) when pending changes were lost.
  [[nodiscard]] bool close();
  const std::string& path() const { return path_; }  // Windows path of the .cdx
  bool hasFile() const;                              // the .cdx exists on disk
  bool isOpen() const { return cdx_.has_value(); }
  bool isForeign() const { return foreign_; }
  bool isDamaged() const { return damaged_; }
  // Contract 8: why the index was refused, or nullptr.
  const Failure* refusal() const { return refusal_ ? &*refusal_ : nullptr; }
  // True when the open index file holds the tags last known and not one key in any of them: an
  // index that already says what a build from no records would say.
  bool holdsNoKeys();
  // True when the index file is shared with other programs (locks and refreshes apply).
  bool isShared() const;

  // ---- tags ---------------------------------------------------------------------------------------
  int tagCount() const { return static_cast<int>(tags_.size()); }
  TagKeys& tag(int order) { return tags_[static_cast<std::size_t>(order - 1)]; }
  const TagKeys& tag(int order) const { return tags_[static_cast<std::size_t>(order - 1)]; }
  int orderOf(std::string_view name) const;  // 0 when no tag has the name
  std::uint64_t generation() const { return generation_; }
  // The open index engine. Of a foreign index (contract 5) it holds the tags built so far, in the
  // order they were built: read a tag through cursor().
  CdxIndex& cdx() { return *cdx_; }
  // A cursor on tag `order`, the tag built first when it is a foreign one not built yet; a tag
  // that cannot be built closes the index as damaged (contract 4) and answers why.
  CdxResult<CdxCursor> cursor(int order);

  // The key of a record image in tag `order` (contract of TagKeys::keyOf; throws on a failing key).
  bool keyOf(int order, std::string_view image, std::uint32_t recno, std::string& key);
  void keyIgnoringCondition(int order, std::string_view image, std::uint32_t recno, std::string& key);

  // ---- upkeep (contract 2) ---------------------------------------------------------------------
  // The keys of a record whose bytes change from oldImage to newImage: each tag whose key or FOR
  // outcome changed loses the old pair and gains the new one.
  // beforeWrite, when given, runs once the keys are known to change and before the file is
  // written (the record mark of a shared change); false from it stops the change. *wrote tells
  // whether any key changed.
  using BeforeWrite = std::function<bool()>;
  [[nodiscard]] bool recordChanged(std::uint32_t recno, std::string_view oldImage, std::string_view newImage,
                                   const BeforeWrite& beforeWrite = {}, bool* wrote = nullptr);
  // True when a change from oldImage to newImage leaves every tag's key and FOR outcome as they
  // were, told from the spans of the record the tags read alone (nothing evaluated): the index
  // open, of our own tags only, and every tag reading only such spans.
  bool keepsEveryKey(std::string_view oldImage, std::string_view newImage);
  // The keys of a new record.
  [[nodiscard]] bool recordAdded(std::uint32_t recno, std::string_view image, const BeforeWrite& beforeWrite = {},
                                 bool* wrote = nullptr);
  // Builds every tag again from the records (after zap and pack; exclusive).
  [[nodiscard]] bool rebuildAll();
  // Shared: catches up with other programs' changes (tags created or deleted elsewhere, a .cdx
  // created elsewhere). refresh() expects the index lock held; refreshLocked() takes the shared
  // index lock around it (after a table lock, at goTop, goBottom and seek).
  void refresh();
  void refreshLocked();
  // The same, with the lock and the reading only when the index's change counter on disk moved
  // (a seek of a shared table: one read when nobody changed the index).
  void refreshIfChanged();
  // Shared: drops every cached page and reads the index again under the shared index lock (a
  // reader that met a page being rewritten); false when it cannot.
  [[nodiscard]] bool reread();
  // Shared, under the exclusive index lock held by the caller: drops every cached page and reads
  // the index again, trusting nothing read before (pages another writer may have left half
  // written); false when it cannot be read.
  [[nodiscard]] bool rereadLocked();
  // The table's locks, for the index lock of refreshLocked and reread.
  void attachLocks(TableLocks* locks) { locks_ = locks; }
  // Writes the pending changes of the update group; an index begun by startUnnamed then takes its
  // name (contract 7).
  [[nodiscard]] bool flush();
  // Closes the index as damaged (contract 4) with the reason: lastFailure() is of kind Damaged, or
  // keeps the kind of the failure that damaged it.
  void reportDamage(std::string reason);
  void reportDamage(Failure cause);

  // ---- tag changes (the owner has checked exclusivity and holds the index lock) ------------------
  // Contract 7: a table held exclusively, with no index file nor index open, begins its index as a
  // file with no name (os::OpenFile::createUnnamed), which takes the index's name at the next flush,
  // after the records it was built from are written. A crash before leaves no index at all, so no
  // mark of an unfinished change is needed for the tags built into it, nor for the record changes
  // kept in it. False (nothing changed) where the file system keeps no unnamed files.
  [[nodiscard]] bool startUnnamed();
  bool isUnnamed() const { return cdx_ && cdx_->isUnnamed(); }
  // Drops an unnamed index that holds no tag (a first tag that failed): nothing of it is left.
  void dropIfEmptyUnnamed();
  [[nodiscard]] bool createTag(std::string_view name, std::string_view keyExpr, std::string_view forExpr,
                               bool unique, bool descending);
  // Into an index begun by startUnnamed that holds no tag yet, or the open index of a table held
  // alone: the first tags of the list built as createTag would build them one after the other, their
  // keys taken in one pass over the records
  // (Table::createTagsInOnePass says which tags it leaves). failed: the index file failed
  // (lastFailure()).
  [[nodiscard]] TagsMade createTagsInOnePass(std::span<const TagRequest> tags);
  [[nodiscard]] bool deleteTag(std::string_view name);
  // Exclusive: closes and erases the file. Shared: deletes every tag, the empty file stays.
  [[nodiscard]] bool deleteAll();
  [[nodiscard]] bool reindex();
  // After a crash (contract (7) of table.h): builds the index again from the records, with the tags
  // of the file when it can be read, else with those of the mark; the file goes when neither has any.
  [[nodiscard]] bool recover(const std::vector<TagInfo>& marked);
  // After a crash inside one record's change (the record mark of pendingmark.h): every tag loses
  // the record's pairs of the images given and gains the pair of current (none: the record is not
  // in the file).
  [[nodiscard]] bool repairRecord(std::uint32_t recno, const std::vector<std::string_view>& images,
                                  std::optional<std::string_view> current);
  // Walks the open index as it is on disk (CdxIndex::check); false with the damage found.
  [[nodiscard]] bool check();
  // The tag definitions seen last (contract 4).
  const std::vector<TagInfo>& knownTags() const { return known_; }

  // Why the last routine that answered false failed (failure.h): the index engine's failure as it
  // came, or InvalidArgument (a tag or key that cannot be), NoSuchTag, NeedsExclusive, Io.
  const Failure& lastFailure() const { return failure_; }

 private:
  void refuse(Failure cause);  // contract 8
  enum class BuildKind {
    InPlace,  // tag by tag into the open index
    Swap,     // a new image swapped for the open index (CdxIndex::rebuild)
    NewFile,  // a new file written at path_ while nothing has it open (CdxIndex::buildFile)
    Rewrite,  // a new image written over the shared file in place (CdxIndex::rewriteInPlace)
  };
  bool fail(Failure failure);
  bool fail(FailureKind kind, std::string message, int osCode = 0);
  bool failToErase();
  bool adopt(const std::vector<TagKeys>* made = nullptr);
  void takeTags(std::vector<TagKeys> tags);
  void beginGroup();
  bool endGroup();
  // absentIsNone: a file that is not there is no index, not a damaged one.
  bool openFile(bool absentIsNone = false);
  bool openForeign();
  bool buildForeignTag(int order);
  bool buildEveryForeignTag(std::uint32_t withoutRecno = 0);
  bool foreignBuildFailed(const Failure& cause);
  bool createFile();
  bool buildAll(const std::vector<TagInfo>& specs, BuildKind kind);
  std::optional<TagKeys> compileKeys(const TagInfo& tagSpec);
  bool rebuildDamaged();
  bool changeKeys(std::uint32_t recno, std::optional<std::string_view> oldImage, std::string_view newImage,
                  const BeforeWrite& beforeWrite, bool* wrote);

  Table& table_;
  std::string path_;                 // Windows path of the .cdx
  std::optional<CdxIndex> cdx_;      // the open index; nullopt without one (none, damaged, erased)
  std::vector<TagKeys> tags_;        // compiled keys of the open index, element n-1 = order n
  std::vector<TagInfo> known_;       // the tag definitions seen last (kept through damage)
  RecordKeyHost host_;               // evaluates keys of record images of the table
  TableLocks* locks_ = nullptr;      // the table's locks (the index lock)
  bool foreign_ = false;             // contract 5
  // Contract 5, while some foreign tag is not built: per order, the tag's order in the index in
  // memory, 0 while it is not built. Empty when the index holds every tag in order.
  std::vector<int> memoryOrder_;
  bool grouped_ = false;             // an update group stays open between flushes (contract 3)
  bool damaged_ = false;             // closed for damage (contract 4)
  std::optional<Failure> refusal_;   // closed as refused (contract 8)
  std::uint64_t generation_ = 1;     // contract 6
  Failure failure_;                  // lastFailure()
  std::vector<std::string> oldKeys_;  // per tag: scratch keys of recordChanged
  std::vector<std::string> newKeys_;
  std::vector<char> hadKey_;
  std::vector<char> hasKey_;
  // Per tag: the spans of a record its key and FOR condition read (TagKeys::recordSpans), so that a
  // change that leaves them all as they were skips the tag without evaluating its key twice; told
  // for the tags of generation readSpansTags_ and the routines of registry generation
  // readSpansRoutines_.
  void settleReadSpans();
  std::vector<std::optional<std::vector<ImageSpan>>> readSpans_;
  std::uint64_t readSpansTags_ = 0;
  unsigned long readSpansRoutines_ = 0;
  std::vector<char> keysKept_;  // per tag: the change leaves its spans as they were
};

}  // namespace dbf
