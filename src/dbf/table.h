// One open DBF table with its memo file: the header and fields, the current record, record
// reads and writes through the page cache, appends, locks, commit, zap and pack.
//
// Module contracts:
//   (1) Opening never throws: Table::open answers nullptr and leaves the reason in lastOpenError().
//       A damaged table whose records can be mapped opens; what is wrong is in problems().
//   (2) The current record is read into a record buffer (after goDeferred, when first asked for). Field writes change the buffer; the record
//       reaches the page cache when the table moves to another record, appends, locks, unlocks,
//       commits or closes (storeRecord: the one place a record's bytes change, with the old image).
//   (3) In a shared table a record is written only while this table holds its lock or the file lock;
//       the append of a new record takes that record's lock. An exclusive table needs no locks.
//   (4) After any lock is taken, cached pages are dropped and the record count and current record
//       are read again, so the changes of other workstations are seen. The page cache is flushed on
//       commit and close, and a shared table's on unlock; commit also syncs the files to disk.
//   (5) Operations that fail answer false and leave lastFailure() (failure.h); the table stays usable
//       unless the failure says it was closed (a pack that could not reopen its file).
//   (6) The structural compound index (.cdx of the same name, tableindex.h) opens with the table in
//       the same share mode and follows every change of a record: storeRecord changes the keys
//       whose value or FOR outcome changed, an append adds the new record's keys when the record is
//       stored or left (a shared append with tags adds the blank record's keys with the record, and
//       the store changes them), zap empties every tag and pack rebuilds them. A damaged index never stops
//       the table from opening: the table opens without orders and problems() says why.
//   (7) Crashes (pendingmark.h): before the first change that can leave the table and its index
//       disagreeing on disk (a record stored or appended in an exclusive table with tags, zap, pack,
//       a tag change) the mark of an unfinished change is written beside the table; except while
//       the index is one an exclusive table began without a name (the first tag of a table that
//       had no index: TableIndex::startUnnamed), which takes its name at a flush, once the records
//       are written, with the production flag set after it: a crash before leaves no index; it goes once
//       both files are written (an exclusive table: at commit and close; a tag change under the
//       file lock: when it ends). An open that finds the mark (not read-only; shared: under the
//       file lock) removes the temporaries left, builds the index again from the records, says so
//       in problems() and erases the mark. A read-only open leaves every file as it is and opens
//       without orders. A shared record change whose keys change writes a record mark, the keys and
//       the record's bytes under the exclusive index lock, and erases the mark before the lock goes;
//       a shared append adds the blank record's keys the same way with the record. An open that finds
//       a record mark puts that record's keys in step (under the index lock), and so does a holder
//       that finds one when it comes to write its own (the mark's writer is gone): the repair is
//       checked, and every tag is built again from the records when it fails or leaves the index
//       broken.
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"
#include "dbf/dbfheader.h"
#include "dbf/failure.h"
#include "dbf/fieldcodec.h"
#include "dbf/memo.h"
#include "dbf/pagecache.h"
#include "dbf/tablelock.h"
#include "os/share.h"

namespace dbf {

class TableIndex;
struct RecordMark;
enum class MarkWriteKind;

// The state of a table's current record (contract (2)): where the buffer stands against the page
// cache and whether its keys are still to be added. Each transition is made by one function of
// table.cpp, which asserts it (the ones not listed are impossible):
//
//   from              to                by
//   Phantom, Clean    Clean             readRecord      (go, afterLock, tableRewritten)
//   Phantom, Clean    Phantom           positionPhantom (go past the end, afterLock, tableRewritten)
//   Phantom, Clean    Appended          recordAppended  (an append whose keys wait for the store)
//   Phantom, Clean    Clean             recordAppended  (a shared append that added its keys)
//   Clean             Changed           markChanged     (the first write to a field)
//   Appended          AppendedChanged   markChanged
//   Appended          Clean             storeRecord     (keys added, the bytes unchanged)
//   AppendedChanged   Changed           storeRecord     (keys added, the bytes not yet written)
//   Changed           Clean             storeRecord, updateIndex (the bytes written)
//   AppendedChanged   Appended          updateIndex     (a shared change wrote the bytes with its keys)
//   any change        Clean             dropRecordChange (zap; a store on a closed table)
//
// An unstored change never leaves the record by any other way: every move to another record, an
// append, a lock or a flush stores it first, and a failed store keeps it (and the record) current.
enum class RecordState {
  Phantom,          // past the last record: the blank buffer of EOF(); never changed
  Clean,            // on record recNo(): the buffer holds what the page cache holds
  Changed,          // on record recNo(): the buffer was changed; original_ holds the bytes before
  Appended,         // a record just appended, its bytes blank and stored, its keys not yet added
  AppendedChanged,  // the same, changed since: keys and bytes are both still to be stored
};

// One tag of a list made together (Table::createTagsInOnePass, WorkArea::createTags): what createTag
// takes.
struct TagRequest {
  std::string_view name = {};
  std::string_view keyExpr = {};
  std::string_view forExpr = {};
  bool unique = false;
  bool descending = false;
};

// How many tags of a list were made, and whether the making stopped on a failure (lastFailure()).
struct TagsMade {
  std::size_t count = 0;
  bool failed = false;
};

struct OpenOptions {
  bool exclusive = false;  // no other holder; no locks needed; zap and pack allowed
  bool readOnly = false;   // every write is refused
  // The .cdx was written by another engine (an origin installation): only its tag directory is
  // read, and its tags are built in memory by our own evaluator for the life of the open, so seeks
  // follow our collation whatever wrote the file. The file itself is never written, and changes
  // other programs make to the table meanwhile are not in these orders (meant for reading origins).
  bool foreignIndex = false;
};

class Table {
 public:
  // Opens the file at a Windows path (with its extension); nullptr with lastOpenError() on failure.
  [[nodiscard]] static std::unique_ptr<Table> open(std::string_view path, OpenOptions options = {});
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Flushes, releases the locks and closes the files; false when a pending write failed.
  [[nodiscard]] bool close();
  bool isOpen() const { return file_ != nullptr; }

  // ---- identity and structure -------------------------------------------------------------------
  const std::string& path() const { return path_; }        // as given to open
  const std::string& memoPath() const { return memoPath_; }  // empty when the table has no memo fields
  // The companion file with extension ext ("fpt", "cdx") beside the file this table opened.
  std::string companionOf(std::string_view ext) const;
  bool isExclusive() const { return options_.exclusive; }
  bool isReadOnly() const { return options_.readOnly; }
  // From now on every write is refused, as in a table opened read-only: a copy of the process (a
  // worker forked from it) reads the tables its parent holds and must never write them.
  void refuseWrites() { options_.readOnly = true; }
  const TableHeader& header() const { return header_; }
  const std::vector<Field>& fields() const { return fields_; }
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const Field& field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
  // 0-based position of a field by name (case-insensitive, blanks around ignored); -1 when none.
  int fieldIndex(std::string_view name) const;
  std::vector<FieldSpec> structure() const;
  bool hasMemoFields() const;
  bool hasMemoFile() const { return memo_ != nullptr; }
  bool hasProductionIndex() const { return (header_.flags & kFlagProductionIndex) != 0; }
  // Sets or clears the production-index flag (byte 28); needs the table exclusive or file-locked.
  [[nodiscard]] bool setProductionIndex(bool on);

  // Damage found while opening or reading, each naming the file ("Clientes.dbf: ...").
  const std::vector<std::string>& problems() const { return problems_; }
  // Adds one (the table's name is put in front; a repeated text is kept once).
  void addProblem(std::string text);

  // ---- records ----------------------------------------------------------------------------------
  // The record count as last read (LastRec()); in a shared table refreshRecordCount() asks the file.
  std::uint32_t recordCount() const { return header_.recordCount; }
  [[nodiscard]] bool refreshRecordCount();
  // Drops cached pages and reads the count again (a shared table; an exclusive one keeps its cache).
  [[nodiscard]] bool refresh();
  // What a seek of a shared table needs to see others' changes: cached record pages are dropped
  // (the records it lands on are read from the file) and the index catches up only when its change
  // counter on disk moved. The count is read again when a record past it is asked for (go).
  [[nodiscard]] bool refreshForSeek();

  std::uint32_t recNo() const { return recno_; }
  // True when positioned past the last record (the blank record of EOF()).
  bool isPhantom() const { return state_ == RecordState::Phantom; }
  // The current record when it was appended and its keys are not in the index yet (they go in
  // when it is stored); 0 otherwise.
  std::uint32_t recordAwaitingKeys() const { return areKeysPending() ? recno_ : 0; }
  RecordState recordState() const { return state_; }
  // Makes record recno current; false (positioned on the phantom record, recCount + 1) when it does not
  // exist. A shared table asks the file for its count before giving up.
  [[nodiscard]] bool go(std::uint32_t recno);
  // The same, leaving the record's bytes unread until something asks for them (a walk that looks
  // at keys only reads no record). False only when the record does not exist. A field or the
  // deleted flag asked for then reads just its own bytes, with those asked for of the record the
  // walk left (and those read before it on this record, so what has been read stays one span): a
  // walk in key order that shows one field of each record brings in from the scattered records
  // only the lines that field lies on. A record that another workstation may write meanwhile (a
  // shared table, the record not under our lock) is read whole instead, so its fields are all of
  // one moment; so is it by anything else that needs the record (its whole image, a write).
  [[nodiscard]] bool goDeferred(std::uint32_t recno);
  // Reads the current record's bytes when a deferred go left them unread; false with lastFailure()
  // when they cannot be read (the table stays on the record). The accessors of the record below read
  // it themselves and raise the run-time error "Read error" when they cannot: a record that cannot
  // be read never shows as blank data.
  [[nodiscard]] bool loadRecord();
  bool isRecordRead() const { return !unread_ || readTo_ > readFrom_; }
  // Whether the last record a deferred go left unread was read after all (a walk whose caller looks
  // at its records): the walk may then ask for the records it will visit ahead of time.
  bool walkReadsRecords() const { return walkReads_; }
  // A hint that record recno will be read soon (reads nothing; see PageCache::prefetch): the bytes
  // of it that the walk read of the record it left, or all of it after a record read whole.
  void prefetchRecord(std::uint32_t recno) const;
  bool isDeleted() const {
    if (unread_) needBytes(0, 1);
    return record_[0] == kRecordDeleted;
  }
  // The same for a walk that must look at the flag (SET DELETED): a record left unread reads what
  // isDeleted reads (the flag alone, or the whole record where its fields must be of one moment),
  // and one that cannot be read answers false with lastFailure(), as go() does, not a run-time error.
  [[nodiscard]] bool readDeleted(bool* deleted);

  // The value of field index of the current record; memo fields read their text.
  void fieldValue(int index, base::Value& out) {
    if (unread_) needField(index);
    fieldValueIn(record_, index, out);
  }
  // The same from any record image of this table (an old image, a record read by readRecordBytes).
  void fieldValueIn(std::string_view image, int index, base::Value& out);
  // The raw bytes of a field of the current record.
  std::string_view fieldBytes(int index) const;
  // The record buffer (deleted flag first), and the image read from the file before the current
  // record's first change (the same as recordBytes() while unchanged).
  std::string_view recordBytes() const {
    if (unread_) needRecord();
    return record_;
  }
  std::string_view originalRecordBytes() const {
    if (unread_) needRecord();
    return isRecordChanged() ? std::string_view(original_) : std::string_view(record_);
  }
  bool isRecordChanged() const { return state_ == RecordState::Changed || state_ == RecordState::AppendedChanged; }
  // A new record's bytes (every field blank).
  std::string_view blankRecordBytes() const { return blankRecord_; }
  // The stored bytes of record recno, read without moving the current record (its unstored change
  // is not in them). False with lastFailure() when it cannot be read or does not exist.
  [[nodiscard]] bool readRecordBytes(std::uint32_t recno, std::string& out);
  // The stored bytes of count records from first on, one after the other, read at once the same way
  // (a reader that goes through many records without making each one current). False with
  // lastFailure() when they cannot be read or are not all records.
  [[nodiscard]] bool readRecordRun(std::uint32_t first, std::uint32_t count, std::string& out);
  // The same read from the file itself, past the cached page another workstation may have changed
  // since (a shared table); the current record, when it is recno and unchanged, takes the bytes too.
  [[nodiscard]] bool rereadRecordBytes(std::uint32_t recno, std::string& out);
  // While at least one scan of every record is open (a tag's build), reads fill the cache's own
  // pages instead of copying from a view of the file: each page a view shows stays in the
  // process's memory for as long as the view lasts, so a scan of a large table through it would
  // hold the whole table (hundreds of MB for millions of records), where the pages of a scan are
  // few and reused. Scans nest; the view is made again by the first read after the last one ends,
  // and a shared table's pages the scans kept are dropped then. The cache holds kScanPages pages
  // while they last: each page is read once, and the cache's usual pages would be megabytes held for
  // nothing beside a build's sort.
  static constexpr std::size_t kScanPages = 4;
  void beginWholeScan();
  void endWholeScan();

  // Field writes into the current record (contract (3) applies).
  [[nodiscard]] bool setFieldValue(int index, const base::Value& value);
  // Sets a field to bytes in the form it stores, as another table's field of its kind holds them,
  // without making a value of them (an append from a table copies thousands of fields this way): a
  // character field takes them cut or padded with blanks to its width (what setting the text they
  // read as does); a numeric field takes a text of exactly its width, which the caller has found to
  // be what setting its number would write (isEncodedNumberText). False, the record untouched, for
  // a field of any other kind or a numeric text of another width.
  [[nodiscard]] bool setFieldBytes(int index, std::string_view bytes);
  // Writes the overflow marker into a numeric field (N or F) of the current record: every byte "*",
  // as the engines store a number too wide for its field (numeric_overflow.cpp). False, the record
  // untouched, for any other field. The marker reads as 0; isFieldOverflow tells it from a real 0.
  [[nodiscard]] bool setFieldOverflow(int index);
  bool isFieldOverflow(int index) const;
  [[nodiscard]] bool setMemo(int index, std::string_view data, MemoKind kind = MemoKind::Text);
  [[nodiscard]] bool setDeleted(bool deleted);
  // Writes the current record's change into the page cache. A record without a change (every step
  // of a walk) answers at once, without a call.
  [[nodiscard]] bool storeRecord() {
    return state_ == RecordState::Phantom || state_ == RecordState::Clean || storeChangedRecord();
  }

  // Appends a blank record and makes it current. Shared tables serialise appends through the header
  // lock and lock the new record (releasing the others unless keepLocks). A failure leaves no record.
  [[nodiscard]] bool appendBlank(bool keepLocks = false);
  // Appends a record whose bytes are given whole and makes it current, as appendBlank followed by a
  // write of every field, without going through the field codec: image is a record of this table
  // (recordLength bytes, the deleted flag first), assembled once by a caller that writes many rows.
  // The keys of the new record are added when it is stored, like those of any filled-in append. Memo
  // fields take no bytes from the image (a block number belongs to its own memo file): they start
  // empty and are written with setMemo. False, with no record added, when the image is not a record
  // of this table (its length, or a deleted flag other than blank or "*").
  [[nodiscard]] bool appendRecord(std::string_view image, bool keepLocks = false);
  // Appends count records, the i-th one's bytes given by imageAt(i) (recordLength bytes each, as for
  // appendRecord), and makes the last one current. An exclusive table without tags takes them in one
  // pass: the images are copied into the page cache in large runs, and the header's count changes
  // once; any other table appends them one by one through appendRecord. False at the first image that
  // is not a record of this table (none, or a deleted flag other than blank or "*"): the records
  // before it stay appended.
  [[nodiscard]] bool appendRecords(std::size_t count, const std::function<const char*(std::size_t)>& imageAt);

  // ---- locks (tablelock.h) ----------------------------------------------------------------------
  [[nodiscard]] bool lockRecord(std::uint32_t recno, bool keepOthers = false);
  [[nodiscard]] bool lockFile();
  [[nodiscard]] bool unlockRecord(std::uint32_t recno);
  [[nodiscard]] bool unlock();
  bool isRecordLocked(std::uint32_t recno) const { return locks_.isRecordLocked(recno); }
  bool isFileLocked() const { return locks_.isFileLocked(); }
  // True when this table may write record recno now.
  bool canWrite(std::uint32_t recno) const { return !options_.readOnly && locks_.covers(recno); }
  const std::vector<std::uint32_t>& lockedRecords() const { return locks_.lockedRecords(); }

  // ---- whole table ------------------------------------------------------------------------------
  // Writes every pending change and syncs the files to disk.
  [[nodiscard]] bool commit();
  // Writes every pending change (no sync).
  [[nodiscard]] bool flush();
  // Removes every record (exclusive only); the memo file is emptied too.
  [[nodiscard]] bool zap();
  // Removes the deleted records (exclusive only): the packed table is written beside the original and
  // renamed over it, so a crash leaves either the old or the new table whole. The memo file is left as
  // it is (blocks of removed records stay unused).
  [[nodiscard]] bool pack();

  // ---- the structural index (tableindex.h, tabletags.cpp) ----------------------------------------
  // Tag changes need the table exclusive or file-locked; each answers false with lastFailure().
  TableIndex& index() { return *index_; }
  const TableIndex& index() const { return *index_; }
  // INDEX ON: creates the tag over every record (the .cdx is created when missing and the
  // production flag set), or replaces the tag of that name, which keeps its order.
  [[nodiscard]] bool createTag(std::string_view name, std::string_view keyExpr, std::string_view forExpr = {},
                               bool unique = false, bool descending = false);
  // The first tags of the list made as createTag would make them one after the other (the same
  // file, byte for byte), with the keys of every tag taken in one pass over the records (a tag of the
  // same keys as one before it takes them from that one): for a table held exclusively, into a new
  // index or its own. Stops before a tag it leaves to createTag (one that would fail, a name given
  // twice, a key type told from a record other than the first tag's, more keys than it holds at
  // once) and answers 0 where it does not apply, making nothing; the
  // caller makes the rest with createTag, which says why a tag fails. A failure of the index file
  // itself stops it with lastFailure().
  [[nodiscard]] TagsMade createTagsInOnePass(std::span<const TagRequest> tags);
  [[nodiscard]] bool deleteTag(std::string_view name);
  // Erases the .cdx and clears the production flag (exclusive); under a file lock every tag is
  // deleted and the empty file stays, since other holders have it open.
  [[nodiscard]] bool deleteAllTags();
  // Rebuilds every tag: exclusive, into a temporary file renamed over the index (a failure leaves
  // the old index as it was); under a file lock, tag by tag in place.
  [[nodiscard]] bool reindex();

  const Failure& lastFailure() const { return failure_; }

  // Changes whenever a record's bytes or keys may differ from what an order last saw of them: a
  // change stored or appended by this table, a lock or refresh that reads others' changes, a zap
  // or pack. An order that stands on a record at the same stamp knows its key without reading it.
  std::uint64_t changeStamp() const { return changeStamp_; }

 private:
  bool storeChangedRecord();  // storeRecord of a record in any other state
  Table();
  bool fail(FailureKind kind, std::string message);
  // The table's name goes in front of the message; the rest of the failure is kept.
  bool fail(Failure failure);
  bool failIo(std::string what);
  bool checkWritable();
  void markChanged();
  // The current record was appended and its keys are not yet in the index.
  bool areKeysPending() const { return state_ == RecordState::Appended || state_ == RecordState::AppendedChanged; }
  // Every change of state_ goes through here (the table above RecordState).
  void moveTo(RecordState next);
  void dropRecordChange();
  void touchUpdateDate();
  std::int64_t recordOffset(std::uint32_t recno) const {
    return header_.headerLength + static_cast<std::int64_t>(recno - 1) * header_.recordLength;
  }
  bool readRecord(std::uint32_t recno);
  // The bytes a deferred go left unread, for the accessors that answer no failure: raises the
  // run-time error when they cannot be read.
  void needRecord() const;
  // The same for bytes [from, to) of the current record only (goDeferred): the span read grows to
  // take them in one read, or the record is read whole when that read cannot be made.
  void needBytes(std::uint32_t from, std::uint32_t to) const {
    askedFrom_ = askedTo_ > askedFrom_ ? std::min(from, askedFrom_) : from;
    askedTo_ = std::max(to, askedTo_);
    if (from < readFrom_ || to > readTo_) readSpan(from, to);
  }
  void needField(int index) const {
    const Field& f = field(index);
    needBytes(static_cast<std::uint32_t>(f.offset), static_cast<std::uint32_t>(f.offset + f.length));
  }
  void readSpan(std::uint32_t from, std::uint32_t to) const;
  void positionPhantom();
  bool writeHeaderFields();
  bool afterLock();
  bool writeAppendedRecord(std::uint32_t recno);
  void recordAppended(std::uint32_t recno, bool keysPending);
  void tableRewritten(bool rebuildIndex = true);
  bool reopenAfterSwap();
  // Index hooks (tabletags.cpp).
  // recordMark and pendingMark: the paths of the table's marks (companionOf "pnr" and "pnd").
  void openIndex(const std::string& recordMark, const std::string& pendingMark);
  bool updateIndex();
  bool flushIndex();
  bool flushForOthers();
  bool flushBeforeLock();
  void refreshIndex();
  // creating: a tag is about to be created, which may begin the index without a name (contract 7).
  bool checkTagChange(bool creating = false);
  // A failure of the index (its own failure, kept as the cause of a failure of kind Index).
  bool indexFailure(const Failure& cause);
  bool indexLockFailure();
  bool finishTagChange(bool ok);
  // Contract (7).
  enum class MarkFor { Records, Tags, Rewrite };
  [[nodiscard]] bool markPending(MarkFor what);
  void clearPending();
  void settlePending();
  void settleRecordMark();
  [[nodiscard]] bool settleLeftRecordMark();
  // This open's own record mark (pendingmark.h, rule 5), written and erased beside the file opened.
  [[nodiscard]] MarkWriteKind createOwnRecordMark(const RecordMark& mark);
  bool eraseOwnRecordMark();

  std::string path_;       // Windows path as given
  std::string name_;       // file name, for messages
  std::string memoPath_;   // Windows path of the memo file, empty without memo fields
  std::string hostPath_;         // the file opened, as the system names it (the marks go beside it)
  std::string recordMarkName_;   // file name of the record mark beside the file opened (.pnr)
  std::string pendingMarkName_;  // the same for the mark of an unfinished change (.pnd)
  OpenOptions options_;
  std::unique_ptr<os::OpenFile> file_;
  std::unique_ptr<PageCache> cache_;
  int wholeScans_ = 0;  // beginWholeScan() without its endWholeScan()
  std::size_t pagesBeforeScan_ = 0;  // the cache's page limit before the scans
  std::unique_ptr<MemoFile> memo_;
  TableLocks locks_{nullptr, false};

  TableHeader header_;              // recordCount = usable records
  std::vector<Field> fields_;
  // The fields by name key (dbfheader.h), open-addressed: a power of two of slots, at least twice
  // the fields, each {key, field index} or index -1 when empty. The first field of a name holds its
  // key (a scan of the fields in order finds that one), so a name is found in a probe or two.
  std::vector<std::pair<FieldNameKey, int>> nameSlots_;
  static std::size_t nameSlotOf(const FieldNameKey& key, std::size_t slots);
  std::string blankRecord_;         // a new record's bytes
  std::vector<std::string> problems_;

  std::uint32_t recno_ = 1;         // current record number (recordCount + 1 on the phantom record)
  RecordState state_ = RecordState::Phantom;  // the current record's state (RecordState above)
  std::string record_;              // current record buffer
  bool unread_ = false;             // on record recno_ (Clean), its bytes not read yet (goDeferred)
  bool walkReads_ = false;          // walkReadsRecords()
  // While unread_: the bytes of record_ read so far, [readFrom_, readTo_), and the span of the
  // fields and flag asked for, [askedFrom_, askedTo_) (each empty when none).
  std::uint32_t readFrom_ = 0;
  std::uint32_t readTo_ = 0;
  mutable std::uint32_t askedFrom_ = 0;  // kept by the const accessors, as the buffer is
  mutable std::uint32_t askedTo_ = 0;
  // The span of a record the walk asks for ahead (prefetchRecord), and reads first: what was asked
  // for of the record it left last; the whole record when that was read whole.
  std::uint32_t aheadFrom_ = 0;
  std::uint32_t aheadTo_ = 0;
  std::uint64_t changeStamp_ = 0;   // changeStamp()
  std::string original_;            // its bytes before the first change (valid while isRecordChanged())
  // The header's own state, apart from the record's: set by touchUpdateDate (and the exclusive
  // append, zap), cleared by writeHeaderFields and flush.
  bool headerDirty_ = false;        // exclusive: count or date to write; shared: the date only
  bool dateTouched_ = false;        // the date of last update was checked since the last flush
  std::string memoScratch_;         // memo text of the last memo read
  std::unique_ptr<TableIndex> index_;  // the structural index (never null; without tags when none)
  bool pendingMarked_ = false;      // this open wrote the mark of an unfinished change (contract 7)
  Failure failure_;
};

}  // namespace dbf
