// One open table (contracts in table.h).
//
// Sections: (1) opening and closing, (2) the current record, (3) appending, (4) locks,
// (5) flushing, zap and pack.
#include "dbf/table.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "base/date.h"
#include "base/error.h"
#include "base/text.h"
#include "dbf/byteorder_p.h"
#include "dbf/openerror.h"
#include "dbf/openerror_p.h"
#include "dbf/pendingmark.h"
#include "dbf/tablefiles.h"
#include "dbf/tableindex.h"
#include "os/error.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/winpath.h"

namespace dbf {

namespace {

constexpr std::size_t kMaxProblems = 200;  // a badly damaged file must not grow the list forever

}  // namespace

// =============================================================================================
// (1) Opening and closing
// =============================================================================================

Table::Table() = default;

std::unique_ptr<Table> Table::open(std::string_view path, OpenOptions options) {
  // The table's files are looked up one after the other: its data file, memo, index and marks.
  // One reading of the folders' change notices serves them all.
  const os::LookupScope lookups;
  std::optional<os::OpenFile> file = os::OpenFile::open(
      path, options.readOnly ? os::AccessMode::ReadOnly : os::AccessMode::ReadWrite,
      options.exclusive ? os::ShareMode::Exclusive : os::ShareMode::Shared);
  if (!file) {
    detail::setOpenErrorFromOs(path, "open");
    return nullptr;
  }
  std::unique_ptr<Table> table(new Table());
  table->path_ = std::string(path);
  table->name_ = os::fileNameOf(path);
  table->options_ = options;
  table->index_ = std::make_unique<TableIndex>(*table);
  table->file_ = std::make_unique<os::OpenFile>(std::move(*file));

  // The size the open just saw: asking again would answer the same a moment later.
  const std::int64_t size = table->file_->sizeAtOpen();
  // Only the bytes the layout is read from: a table is opened often, and its header may be followed
  // by tens of kilobytes of records that reading the longest header possible would copy each time.
  // A table held alone that fits in one page of the cache is read whole instead: its first record is
  // read at once below, and its records mostly after, so the one read serves them all (nobody else
  // changes it meanwhile). Read into room that is not cleared first: the read fills what is used.
  const bool wholeAtOnce = options.exclusive && size <= static_cast<std::int64_t>(PageCache::kDefaultPageSize);
  const std::size_t want = static_cast<std::size_t>(wholeAtOnce ? size : std::min<std::int64_t>(size, kLayoutBytes));
  const std::unique_ptr<char[]> headBytes = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(want, 1));
  const std::optional<std::size_t> got = table->file_->readAt(0, headBytes.get(), want);
  if (!got) {
    detail::setOpenErrorFromOs(path, "read header");
    return nullptr;
  }
  const std::string_view head(headBytes.get(), std::min(*got, want));
  std::string fatal;
  std::optional<TableLayout> layout = readTableLayout(head, size, &fatal);
  if (!layout) {
    detail::setOpenError(OpenFailureKind::Damaged, path, fatal);
    return nullptr;
  }
  table->header_ = layout->header;
  table->header_.recordCount = layout->usableRecords;
  table->fields_ = std::move(layout->fields);
  for (std::string& p : layout->problems) table->addProblem(std::move(p));
  std::size_t slots = 4;
  while (slots < 2 * table->fields_.size()) slots *= 2;
  table->nameSlots_.assign(slots, {FieldNameKey{}, -1});
  for (std::size_t i = 0; i < table->fields_.size(); ++i) {
    assert(table->fields_[i].name.size() <= kFieldNameKeyBytes);  // descriptors hold 11 bytes of name
    const FieldNameKey key = fieldNameKey(table->fields_[i].name);
    std::size_t at = nameSlotOf(key, slots);
    while (table->nameSlots_[at].second >= 0 && table->nameSlots_[at].first != key) at = (at + 1) & (slots - 1);
    if (table->nameSlots_[at].second < 0) table->nameSlots_[at] = {key, static_cast<int>(i)};  // a repeat keeps the first
  }

  // The end-of-file byte, when the file has one more byte than its records.
  const std::int64_t expected =
      table->header_.headerLength + static_cast<std::int64_t>(layout->header.recordCount) * table->header_.recordLength;
  if (size == expected + 1) {
    // Already read with the layout when the file is that small.
    char end = 0;
    const bool read = expected < static_cast<std::int64_t>(head.size())
                          ? (end = head[static_cast<std::size_t>(expected)], true)
                          : table->file_->readAt(expected, &end, 1).value_or(0) == 1;
    if (read && end != kEndOfFile) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(end));
      table->addProblem(std::string("the byte after the last record is ") + hex + ", not the end-of-file byte 0x1A");
    }
  }

  table->cache_ = std::make_unique<PageCache>(table->file_.get(), PageCache::KnownSize{size});
  if (wholeAtOnce) table->cache_->seed(head);
  // Records are copied from a view of the file, shared or not: the view shows the file as the
  // system holds it now, others' writes included, as a read would (pagecache.h, contract (7)).
  table->cache_->setReadsThrough(!options.exclusive);
  table->cache_->setReadsMapped(true);
  // Held alone, nobody else writes it: ranges written near each other go back together (contract (11)).
  table->cache_->setSoleWriter(options.exclusive);
  table->locks_ = TableLocks(table->file_.get(), options.exclusive);
  table->blankRecord_.assign(table->header_.recordLength, ' ');
  table->aheadTo_ = table->header_.recordLength;
  for (const Field& f : table->fields_) blankField(f, table->blankRecord_.data() + f.offset);

  if (table->hasMemoFields()) {
    table->memoPath_ = table->companionOf("fpt");
    std::string damage;
    table->memo_ = MemoFile::open(table->memoPath_, options.exclusive, options.readOnly, &damage);
    if (!table->memo_) {
      const int code = os::lastError();
      if (damage.empty() && (code == os::ERROR_SHARING_VIOLATION || code == os::ERROR_TOO_MANY_OPEN_FILES)) {
        // The memo file is held exclusively elsewhere: the table is not ours to open either.
        detail::setOpenErrorFromOs(table->memoPath_, "open memo");
        return nullptr;
      }
      table->addProblem(damage.empty()
                            ? "memo file " + os::fileNameOf(table->memoPath_) + " cannot be opened (" +
                                  os::lastSystemError().message() + "); memo fields read empty"
                            : damage + "; memo fields read empty");
    } else {
      for (const std::string& p : table->memo_->problems()) table->addProblem(p);
    }
  }

  table->record_ = table->blankRecord_;
  table->hostPath_ = table->file_->hostPath();
  const std::string recordMark = table->companionOf("pnr");
  const std::string pendingMark = table->companionOf("pnd");
  table->recordMarkName_ = os::fileNameOf(recordMark);
  table->pendingMarkName_ = os::fileNameOf(pendingMark);
  table->openIndex(recordMark, pendingMark);
  if (const Failure* refused = table->index_->refusal()) {
    detail::setOpenError(OpenFailureKind::RefusedIndex, path, refused->message);
    return nullptr;
  }
  // The count was read with the header just now: an empty table is not asked for it again.
  if (table->header_.recordCount == 0 || !table->go(1)) table->positionPhantom();
  table->failure_ = {};
  clearOpenError();
  return table;
}

std::string Table::companionOf(std::string_view ext) const {
  // The file opened is the table's own when the path names it with its extension: its host path is
  // then the on-disk name companionPath would look up again.
  // (tableFilePath answers the path as it stands exactly when it has an extension.)
  if (file_ && os::hasExtensionDot(base::rTrimmed(path_))) return companionPathBeside(path_, file_->hostPath(), ext);
  return companionPath(path_, ext);
}

Table::~Table() {
  if (file_) (void)close();
}

bool Table::close() {
  if (!file_) return true;
  if (!cache_) {  // an open that gave up half way: nothing was written
    file_.reset();
    return true;
  }
  bool ok = flush();
  if (index_ && !index_->close()) ok = indexFailure(index_->lastFailure()) && ok;
  ok = locks_.unlockAll() && ok;
  if (memo_) {
    ok = memo_->close() && ok;
    memo_.reset();
  }
  // Its view of the file holds the file's locks: it goes first, or stays with the descriptor when the
  // close keeps that for the next open of the table (os/read_mapping.h, contract (6)).
  if (file_->isExclusive()) cache_->parkView();
  cache_.reset();
  ok = file_->close() && ok;
  file_.reset();
  locks_.attach(nullptr);
  if (ok) clearPending();  // contract (7): both files are written
  return ok;
}

void Table::addProblem(std::string text) {
  if (problems_.size() >= kMaxProblems) return;
  std::string line = name_ + ": " + text;
  if (std::find(problems_.begin(), problems_.end(), line) == problems_.end()) problems_.push_back(std::move(line));
}

bool Table::fail(FailureKind kind, std::string message) { return fail(Failure{kind, std::move(message)}); }

bool Table::fail(Failure failure) {
  failure.message = name_ + ": " + failure.message;
  failure_ = std::move(failure);
  return false;
}

bool Table::failIo(std::string what) {
  std::string detail;
  if (cache_ && cache_->firstFailure()) {
    detail = cache_->firstFailure()->message();
  } else if (memo_ && memo_->lastFailure().kind != FailureKind::None) {
    detail = memo_->lastFailure().message;
  } else {
    detail = os::lastSystemError().message();
  }
  return fail(FailureKind::Io, what + ": " + detail);
}

std::size_t Table::nameSlotOf(const FieldNameKey& key, std::size_t slots) {
  const std::uint64_t mixed = (key.head ^ (key.tail * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL;
  return static_cast<std::size_t>(mixed >> 32) & (slots - 1);
}

int Table::fieldIndex(std::string_view name) const {
  const std::string_view wanted = base::allTrimmed(name);
  if (wanted.size() > kFieldNameKeyBytes || nameSlots_.empty()) return -1;  // longer than any field's name
  const FieldNameKey key = fieldNameKey(wanted);
  const std::size_t mask = nameSlots_.size() - 1;
  for (std::size_t at = nameSlotOf(key, nameSlots_.size()); nameSlots_[at].second >= 0; at = (at + 1) & mask) {
    if (nameSlots_[at].first == key) return nameSlots_[at].second;
  }
  return -1;
}

std::vector<FieldSpec> Table::structure() const {
  std::vector<FieldSpec> specs;
  specs.reserve(fields_.size());
  for (const Field& f : fields_) specs.push_back({f.name, f.type, f.length, f.decimals});
  return specs;
}

bool Table::hasMemoFields() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.isMemo(); });
}

// =============================================================================================
// (2) The current record
// =============================================================================================

bool Table::refreshRecordCount() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.exclusive) return true;  // nobody else changes the count
  char count[4];
  const std::optional<std::size_t> got = file_->readAt(4, count, sizeof count);
  if (!got || *got != sizeof count) return failIo("cannot read the record count");
  // The count we hold, whole in the file as we knew it: nobody appended since, and nobody cuts a
  // shared table, so the size we know still holds every record (one call less at every lock).
  if (detail::readLe32(count) == header_.recordCount) return true;
  if (!cache_->refreshSize()) return failIo("cannot read the file size");
  TableHeader stored = header_;
  stored.recordCount = detail::readLe32(count);
  header_.recordCount = usableRecordCount(stored, cache_->size(), nullptr);
  return true;
}

bool Table::refresh() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.exclusive) return true;
  if (!storeRecord()) return false;
  ++changeStamp_;
  // The file's size is asked once, with the count just below.
  if (!cache_->dropPages()) return failIo("cannot write pending changes");
  if (memo_ && !memo_->dropClean()) return failIo("cannot write pending memo changes");
  if (!refreshRecordCount()) return false;
  refreshIndex();
  return true;
}

bool Table::refreshForSeek() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.exclusive) return true;
  if (!storeRecord()) return false;
  ++changeStamp_;
  if (!cache_->dropPages()) return failIo("cannot write pending changes");
  if (memo_ && !memo_->dropClean()) return failIo("cannot write pending memo changes");
  index_->refreshIfChanged();
  return true;
}

// ---- Record state (the transitions are listed above RecordState in table.h) ----

namespace {

// Only asserts ask it: a release build keeps the behaviour of the state it is given.
[[maybe_unused]] bool isAllowed(RecordState from, RecordState to) {
  using S = RecordState;
  switch (to) {
    case S::Phantom:
      return from == S::Phantom || from == S::Clean;
    case S::Clean:
      return from != S::AppendedChanged;  // read, or stored (an appended change stores its keys first)
    case S::Changed:
      return from == S::Clean || from == S::AppendedChanged;
    case S::Appended:
      return from == S::Phantom || from == S::Clean || from == S::AppendedChanged;
    case S::AppendedChanged:
      return from == S::Appended;
  }
  return false;
}

}  // namespace

void Table::moveTo(RecordState next) {
  assert(isAllowed(state_, next) && "an unstored change of the current record would be lost");
  state_ = next;
}

void Table::dropRecordChange() { state_ = state_ == RecordState::Phantom ? RecordState::Phantom : RecordState::Clean; }

void Table::positionPhantom() {
  moveTo(RecordState::Phantom);
  recno_ = header_.recordCount + 1;
  record_ = blankRecord_;
  unread_ = false;
}

bool Table::readRecord(std::uint32_t recno) {
  std::size_t got = 0;
  if (!cache_->read(recordOffset(recno), record_.data(), record_.size(), &got)) {
    return failIo("cannot read record " + std::to_string(recno));
  }
  if (got < record_.size()) {
    // The last record was cut short by the end of the file: what is there, then blanks.
    std::memset(record_.data() + got, ' ', record_.size() - got);
    addProblem("record " + std::to_string(recno) + " is cut short by the end of the file");
  }
  // The unstored state of the record read before (there is none: callers stored it) is asserted.
  assert((state_ == RecordState::Phantom || state_ == RecordState::Clean) && "reading over an unstored change");
  moveTo(RecordState::Clean);
  recno_ = recno;
  unread_ = false;
  walkReads_ = true;
  return true;
}

bool Table::loadRecord() {
  if (!unread_) return true;
  return readRecord(recno_);
}

void Table::prefetchRecord(std::uint32_t recno) const {
  if (cache_ && recno >= 1 && recno <= header_.recordCount && aheadTo_ > aheadFrom_) {
    cache_->prefetch(recordOffset(recno) + aheadFrom_, aheadTo_ - aheadFrom_);
  }
}

void Table::readSpan(std::uint32_t from, std::uint32_t to) const {
  // Only the flags and the buffer change: the table is the same table to its callers.
  Table& self = const_cast<Table&>(*this);
  // Bytes read at different times make one record only while nobody else may write it: a table
  // of our own, or a record under our lock. Any other record is read whole when first asked for,
  // so its fields are all of one moment.
  if (!locks_.covers(recno_)) return needRecord();
  if (readTo_ > readFrom_) {  // one span: what was read before is read again with the new bytes
    from = std::min(from, readFrom_);
    to = std::max(to, readTo_);
  } else if (aheadTo_ > aheadFrom_) {  // the first read takes what the walk read of the record before
    from = std::min(from, aheadFrom_);
    to = std::max(to, aheadTo_);
  }
  std::size_t got = 0;
  if (to <= record_.size() &&
      self.cache_->read(recordOffset(recno_) + from, self.record_.data() + from, to - from, &got) && got == to - from) {
    self.readFrom_ = from;
    self.readTo_ = to;
    self.walkReads_ = true;
    return;
  }
  // A record cut short by the end of the file, or a read that failed: the whole record says which.
  needRecord();
}

void Table::needRecord() const {
  // Only the flag and the buffer change: the table is the same table to its callers.
  Table& self = const_cast<Table&>(*this);
  if (self.loadRecord()) return;
  base::RuntimeError error(base::EG_READ, "DBFCDX", 1010, "Read error", "record " + std::to_string(recno_));
  error.osCode = failure_.osCode;
  error.fileName = path_;
  throw error;
}

bool Table::readRecordBytes(std::uint32_t recno, std::string& out) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (recno < 1 || recno > header_.recordCount) return fail(FailureKind::NoRecord, "no record " + std::to_string(recno));
  out.resize(header_.recordLength);
  std::size_t got = 0;
  if (!cache_->read(recordOffset(recno), out.data(), out.size(), &got)) {
    return failIo("cannot read record " + std::to_string(recno));
  }
  if (got < out.size()) std::memset(out.data() + got, ' ', out.size() - got);
  return true;
}

bool Table::readRecordRun(std::uint32_t first, std::uint32_t count, std::string& out) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (first < 1 || count == 0 || first > header_.recordCount || count - 1 > header_.recordCount - first)
    return fail(FailureKind::NoRecord, "no records " + std::to_string(first) + " to " + std::to_string(std::uint64_t{first} + count - 1));
  out.resize(std::size_t{count} * header_.recordLength);
  std::size_t got = 0;
  if (!cache_->read(recordOffset(first), out.data(), out.size(), &got)) {
    return failIo("cannot read records from " + std::to_string(first));
  }
  if (got < out.size()) std::memset(out.data() + got, ' ', out.size() - got);
  return true;
}

void Table::beginWholeScan() {
  if (wholeScans_++ > 0 || !cache_) return;
  cache_->setReadsMapped(false);
  pagesBeforeScan_ = cache_->pageLimit();
  cache_->setPageLimit(std::min(pagesBeforeScan_, kScanPages));
}

void Table::endWholeScan() {
  if (wholeScans_ == 0 || --wholeScans_ > 0 || !cache_) return;
  cache_->setReadsMapped(true);
  if (pagesBeforeScan_ > 0) cache_->setPageLimit(pagesBeforeScan_);
  // The pages the scan kept of a shared table would answer later reads with what the file held
  // then, not what another workstation has written since, as the view shows: they go. A failed
  // write of ours among them stays the cache's failure, which the next flush reports.
  if (!isExclusive()) (void)cache_->dropPages();
}

bool Table::rereadRecordBytes(std::uint32_t recno, std::string& out) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (recno < 1 || recno > header_.recordCount) return fail(FailureKind::NoRecord, "no record " + std::to_string(recno));
  if (!options_.exclusive && !cache_->forget(recordOffset(recno), header_.recordLength)) {
    return failIo("cannot write pending changes");
  }
  if (!readRecordBytes(recno, out)) return false;
  if (state_ == RecordState::Clean && recno_ == recno) {
    record_ = out;
    unread_ = false;
  }
  ++changeStamp_;  // the file may hold other bytes than an order last saw
  return true;
}

bool Table::go(std::uint32_t recno) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (!storeRecord()) return false;
  if (recno >= 1 && recno > header_.recordCount && !options_.exclusive) {
    if (!refreshRecordCount()) return false;  // another workstation may have appended it
  }
  if (recno < 1 || recno > header_.recordCount) {
    positionPhantom();
    return false;
  }
  if (!readRecord(recno)) {
    positionPhantom();
    return false;
  }
  return true;
}

bool Table::goDeferred(std::uint32_t recno) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (!unread_) {
    aheadFrom_ = 0;
    aheadTo_ = header_.recordLength;
  } else if (askedTo_ > askedFrom_) {
    aheadFrom_ = askedFrom_;
    aheadTo_ = askedTo_;
  } else {
    walkReads_ = false;  // the record left was never looked at
  }
  if (!storeRecord()) return false;
  if (recno >= 1 && recno > header_.recordCount && !options_.exclusive) {
    if (!refreshRecordCount()) return false;
  }
  if (recno < 1 || recno > header_.recordCount) {
    positionPhantom();
    return false;
  }
  assert((state_ == RecordState::Phantom || state_ == RecordState::Clean) && "leaving an unstored change");
  moveTo(RecordState::Clean);
  recno_ = recno;
  unread_ = true;
  readFrom_ = readTo_ = 0;
  askedFrom_ = askedTo_ = 0;
  return true;
}

bool Table::readDeleted(bool* deleted) {
  if (unread_) {
    try {
      needBytes(0, 1);
    } catch (const base::RuntimeError&) {
      return false;  // needRecord left the failure
    }
  }
  *deleted = record_[0] == kRecordDeleted;
  return true;
}

std::string_view Table::fieldBytes(int index) const {
  if (unread_) needField(index);
  const Field& f = field(index);
  return std::string_view(record_).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length));
}

void Table::fieldValueIn(std::string_view image, int index, base::Value& out) {
  const Field& f = field(index);
  const char* bytes = image.data() + f.offset;
  if (!f.isMemo()) {
    decodeField(f, bytes, out);
    return;
  }
  bool valid = true;
  const std::uint32_t block = decodeMemoBlock(f, bytes, &valid);
  if (!valid) {
    addProblem("record " + std::to_string(recno_) + ", field " + f.name + ": memo pointer \"" +
               std::string(bytes, static_cast<std::size_t>(f.length)) + "\" is not a block number");
    out.setText({});
    return;
  }
  if (block == 0 || !memo_) {
    out.setText({});
    return;
  }
  std::string problem;
  if (!memo_->read(block, memoScratch_, nullptr, &problem)) memoScratch_.clear();
  if (!problem.empty()) addProblem("record " + std::to_string(recno_) + ", field " + f.name + ": " + problem);
  out.setText(memoScratch_);
}

bool Table::checkWritable() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.readOnly) return fail(FailureKind::ReadOnly, "the table is open read-only");
  if (isPhantom()) return fail(FailureKind::NoRecord, "no current record (end of file)");
  if (!locks_.covers(recno_)) return fail(FailureKind::NotLocked, "record " + std::to_string(recno_) + " is not locked");
  return loadRecord();
}

void Table::markChanged() {
  switch (state_) {
    case RecordState::Clean:
      original_ = record_;
      moveTo(RecordState::Changed);
      break;
    case RecordState::Appended:
      original_ = record_;
      moveTo(RecordState::AppendedChanged);
      break;
    case RecordState::Changed:
    case RecordState::AppendedChanged:
      break;
    case RecordState::Phantom:
      assert(false && "the phantom record is never changed (checkWritable refuses it)");
      break;
  }
}

bool Table::setFieldValue(int index, const base::Value& value) {
  if (index < 0 || index >= fieldCount()) return fail(FailureKind::NoRecord, "no field " + std::to_string(index + 1));
  const Field& f = field(index);
  if (f.isMemo()) {
    if (!value.isText()) return fail(FailureKind::DataType, "field " + f.name + " takes text");
    return setMemo(index, value.text(), f.type == 'M' ? MemoKind::Text : MemoKind::Binary);
  }
  if (!checkWritable()) return false;
  // Encoded aside first: a value of the wrong type leaves the record untouched and unchanged.
  char scratch[512];
  std::string large;
  char* out = scratch;
  if (f.length > static_cast<int>(sizeof scratch)) {
    large.resize(static_cast<std::size_t>(f.length));
    out = large.data();
  }
  std::memcpy(out, record_.data() + f.offset, static_cast<std::size_t>(f.length));
  if (!encodeField(f, value, out)) {
    return fail(FailureKind::DataType, "field " + f.name + " (" + std::string(1, f.type) + ") cannot hold a value of type " +
                                           std::string(1, value.typeLetter()));
  }
  markChanged();
  std::memcpy(record_.data() + f.offset, out, static_cast<std::size_t>(f.length));
  return true;
}

bool Table::setFieldBytes(int index, std::string_view bytes) {
  if (index < 0 || index >= fieldCount()) return fail(FailureKind::NoRecord, "no field " + std::to_string(index + 1));
  const Field& f = field(index);
  const std::size_t width = static_cast<std::size_t>(f.length);
  const bool text = f.codec == FieldCodecKind::Text || f.codec == FieldCodecKind::Raw;
  if (!text && !(f.codec == FieldCodecKind::Numeric && bytes.size() == width)) {
    return fail(FailureKind::DataType, "field " + f.name + " (" + std::string(1, f.type) + ") cannot take " +
                                           std::to_string(bytes.size()) + " stored bytes");
  }
  if (!checkWritable()) return false;
  markChanged();
  const std::size_t copied = std::min(width, bytes.size());
  char* out = record_.data() + f.offset;
  std::memmove(out, bytes.data(), copied);
  std::memset(out + copied, ' ', width - copied);
  return true;
}

bool Table::setMemo(int index, std::string_view data, MemoKind kind) {
  if (index < 0 || index >= fieldCount() || !field(index).isMemo()) {
    return fail(FailureKind::DataType, "field " + std::to_string(index + 1) + " is not a memo field");
  }
  if (!checkWritable()) return false;
  if (!memo_) return fail(FailureKind::NoMemoFile, "memo file " + os::fileNameOf(memoPath_) + " is not open");
  const Field& f = field(index);
  bool valid = true;
  std::uint32_t oldBlock = decodeMemoBlock(f, record_.data() + f.offset, &valid);
  if (!valid) oldBlock = 0;
  std::uint32_t newBlock = 0;
  if (!memo_->write(oldBlock, data, kind, &newBlock)) {
    return fail(memo_->lastFailure().kind, memo_->lastFailure().message);
  }
  if (newBlock != oldBlock || !valid) {
    markChanged();
    encodeMemoBlock(f, newBlock, record_.data() + f.offset);
  }
  return true;
}

bool Table::setDeleted(bool deleted) {
  if (!checkWritable()) return false;
  const char flag = deleted ? kRecordDeleted : kRecordActive;
  if (record_[0] != flag) {
    markChanged();
    record_[0] = flag;
  }
  return true;
}

void Table::touchUpdateDate() {
  if (dateTouched_) return;  // once per flush: stores of a million records ask the clock once
  dateTouched_ = true;
  const base::Date today = base::today();
  if (header_.lastUpdate != today) {
    header_.lastUpdate = today;
    headerDirty_ = true;
  }
}

bool Table::storeChangedRecord() {
  if (!file_) {
    dropRecordChange();
    return true;
  }
  // The one place a record's bytes change: original_ holds the old image, record_ the new one.
  // The keys change first: a record whose keys could not be written stays unstored (and changed).
  ++changeStamp_;
  if (!markPending(MarkFor::Records) || !updateIndex()) return false;
  if (state_ == RecordState::Appended) moveTo(RecordState::Clean);
  if (state_ == RecordState::AppendedChanged) moveTo(RecordState::Changed);
  if (state_ != RecordState::Changed) return true;
  if (!cache_->write(recordOffset(recno_), record_)) return failIo("cannot write record " + std::to_string(recno_));
  moveTo(RecordState::Clean);
  touchUpdateDate();
  return true;
}

// =============================================================================================
// (3) Appending
//
// Shared table, in this order (a failure at any step leaves the count as it was, so no record):
//   1. take the header lock;                      4. write the blank record and the end byte, flush;
//   2. drop cached pages, read the count again;   5. write the new count and date, flush;
//   3. lock the new record's byte;                6. release the header lock.
// Step 1 waits its turn behind the other holders' appends, for a bounded time (tablelock.h); step 3
// does not wait (a file lock held elsewhere keeps it out until its holder lets go).
// With tags, between 3 and 4 the index lock is taken and the record mark written (pendingmark.h);
// after 5 the blank record's keys are added, the mark erased and the index lock released.
// An exclusive table writes the record into the cache and the count on flush.
// =============================================================================================

bool Table::writeAppendedRecord(std::uint32_t recno) {
  // The blank record and the end-of-file mark after it, assembled in a buffer kept for the next
  // append: an append of many records allocates nothing for each.
  thread_local std::string bytes;
  bytes.assign(blankRecord_);
  bytes.push_back(kEndOfFile);
  return cache_->write(recordOffset(recno), bytes);
}

bool Table::appendBlank(bool keepLocks) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.readOnly) return fail(FailureKind::ReadOnly, "the table is open read-only");
  if (const Failure* refused = index_->refusal()) return indexFailure(*refused);  // tableindex.h, contract 8
  if (!storeRecord()) return false;
  touchUpdateDate();

  if (options_.exclusive) {
    const std::uint32_t recno = header_.recordCount + 1;
    if (recno > kMaxLockableRecord) return fail(FailureKind::Limit, "the table holds the most records it can");
    if (!markPending(MarkFor::Records)) return false;
    if (!writeAppendedRecord(recno)) return failIo("cannot append record " + std::to_string(recno));
    header_.recordCount = recno;
    headerDirty_ = true;
    recordAppended(recno, true);
    return true;
  }

  if (!cache_->flush()) return failIo("cannot write pending changes");
  if (!locks_.lockHeader()) return fail(FailureKind::LockConflict, "another user is appending (header lock held)");
  // Each step that gives up releases what the steps before it took, then leaves its failure.
  auto giveUp = [&](Failure failure) {
    (void)locks_.unlockHeader();
    return fail(std::move(failure));
  };
  // The count is read again with the file's size (refreshRecordCount), so the pages go without it.
  if (!cache_->dropPages() || !refreshRecordCount()) return giveUp({FailureKind::Io, "cannot read the record count"});
  const std::uint32_t recno = header_.recordCount + 1;
  if (recno > kMaxLockableRecord) return giveUp({FailureKind::Limit, "the table holds the most records it can"});
  if (!locks_.lockRecord(recno, keepLocks)) {
    return giveUp({FailureKind::LockConflict, "record " + std::to_string(recno) + " cannot be locked for the append"});
  }
  // With tags, the blank record's keys are added under the index lock with the record itself,
  // inside a record mark (pendingmark.h): a crash leaves no record without its keys.
  const bool keyed = index_->isOpen() && index_->tagCount() > 0;
  if (keyed) {
    if (!locks_.lockIndex(true)) {
      (void)locks_.unlockRecord(recno);
      return giveUp({FailureKind::Index, "cannot lock the index: " + os::lastSystemError().message(), os::lastError(),
                     FailureKind::Io});
    }
    index_->refresh();
    if (const Failure* refused = index_->refusal()) {
      (void)locks_.unlockIndex();
      (void)locks_.unlockRecord(recno);
      return giveUp({FailureKind::Index, refused->message, 0, refused->kind});
    }
    RecordMark mark;
    mark.recno = recno;
    mark.newImage = blankRecord_;
    // A mark already there is a change cut short (pendingmark.h, rule 6): settled before ours.
    MarkWriteKind written = createOwnRecordMark(mark);
    bool settled = true;
    if (written == MarkWriteKind::Exists) {
      settled = settleLeftRecordMark();
      if (settled) written = createOwnRecordMark(mark);
    }
    if (written != MarkWriteKind::Written) {
      Failure failure{FailureKind::Io, "cannot write the record mark: " + os::lastSystemError().message(), os::lastError()};
      if (!settled || written == MarkWriteKind::Exists)
        failure = Failure{FailureKind::Index,
                          "an interrupted change left " + recordMarkName_ +
                              " and it could not be settled: " + index_->lastFailure().message,
                          0, FailureKind::Damaged};
      (void)locks_.unlockIndex();
      (void)locks_.unlockRecord(recno);
      return giveUp(std::move(failure));
    }
  }
  auto stop = [&](Failure failure) {
    if (keyed) (void)locks_.unlockIndex();  // the mark stays: the next open settles the record
    (void)locks_.unlockRecord(recno);
    return giveUp(std::move(failure));
  };
  if (!writeAppendedRecord(recno) || !cache_->flush()) return stop({FailureKind::Io, "cannot append record " + std::to_string(recno)});
  TableHeader stored = header_;
  stored.recordCount = recno;
  const std::string fixed = encodeFixedHeader(stored);
  if (!cache_->write(1, std::string_view(fixed).substr(1, 7)) || !cache_->flush()) {
    return stop({FailureKind::Io, "cannot write the record count"});
  }
  header_.recordCount = recno;
  headerDirty_ = false;
  if (keyed) {
    if (!index_->recordAdded(recno, blankRecord_)) {
      const Failure& cause = index_->lastFailure();
      return stop({FailureKind::Index, cause.message, cause.osCode, cause.kind});
    }
    (void)eraseOwnRecordMark();
    (void)locks_.unlockIndex();
  }
  (void)locks_.unlockHeader();
  recordAppended(recno, !keyed);
  return true;
}

void Table::recordAppended(std::uint32_t recno, bool keysPending) {
  // The one place a record is appended: recno holds the blank record. Its keys are added when the
  // record is stored or left (storeRecord), so that an append filled in at once changes each tag
  // once, with the record's final keys, instead of adding blank keys and moving them.
  assert((state_ == RecordState::Phantom || state_ == RecordState::Clean) && "appending over an unstored change");
  moveTo(keysPending ? RecordState::Appended : RecordState::Clean);
  recno_ = recno;
  record_ = blankRecord_;
  unread_ = false;
  ++changeStamp_;
}

// =============================================================================================
// (4) Locks (layout and transitions in tablelock.h)
// =============================================================================================

bool Table::afterLock() {
  // Contract (4): what other workstations wrote before our lock is read again.
  if (options_.exclusive) return true;
  ++changeStamp_;
  // The file's size is asked once, with the count just below. The index is read again only when
  // its header says another program changed it (a change refreshes it under the index lock anyway).
  if (!cache_->dropPages()) return failIo("cannot write pending changes");
  if (memo_ && !memo_->dropClean()) return failIo("cannot write pending memo changes");
  if (!refreshRecordCount()) return false;
  index_->refreshIfChanged();
  if (!isPhantom() && recno_ <= header_.recordCount) return readRecord(recno_);
  positionPhantom();
  return true;
}

// What a lock owes: a shared table writes its pending changes before it takes the lock (afterLock
// then drops the pages they were in). An exclusive table's lock covers nothing new and drops nothing:
// its record reaches the page cache, as contract (2) asks, and the rest waits for the commit or close,
// as an unlock's does (flushForOthers), instead of one write of the record and the header per lock.
bool Table::flushBeforeLock() { return options_.exclusive ? storeRecord() : flush(); }

bool Table::lockRecord(std::uint32_t recno, bool keepOthers) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (!flushBeforeLock()) return false;
  if (!locks_.lockRecord(recno, keepOthers)) {
    return fail(FailureKind::LockConflict, "record " + std::to_string(recno) + " is locked by another user");
  }
  return afterLock();
}

bool Table::lockFile() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (!flushBeforeLock()) return false;
  if (!locks_.lockFile()) return fail(FailureKind::LockConflict, "the table is locked by another user");
  return afterLock();
}

bool Table::unlockRecord(std::uint32_t recno) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  const bool flushed = flushForOthers();
  const bool released = locks_.unlockRecord(recno);
  return flushed && (released || failIo("cannot release the lock of record " + std::to_string(recno)));
}

bool Table::unlock() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  const bool flushed = flushForOthers();
  const bool released = locks_.unlockAll();
  return flushed && (released || failIo("cannot release the locks"));
}

// =============================================================================================
// (5) Flushing, zap and pack
// =============================================================================================

bool Table::writeHeaderFields() {
  if (!headerDirty_ || options_.readOnly) return true;
  const std::string fixed = encodeFixedHeader(header_);
  // A shared table writes only the date: the count belongs to whoever holds the header lock.
  const std::string_view part = options_.exclusive ? std::string_view(fixed).substr(0, 12)
                                                   : std::string_view(fixed).substr(1, 3);
  if (!cache_->write(options_.exclusive ? 0 : 1, part)) return false;
  headerDirty_ = false;
  return true;
}

// What an unlock owes other programs: a shared table's changes are in the file before its locks go,
// for the next holder reads them there. An exclusive table has no other reader: its changes stay in
// the page cache, to be written together at commit or close (a record written and the header's
// count at every unlock of an append made one call each).
bool Table::flushForOthers() { return options_.exclusive ? storeRecord() : flush(); }

bool Table::flush() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (!storeRecord()) return false;
  dateTouched_ = false;
  // Memo blocks first: a record never points at a memo that is not yet in the file.
  if (memo_ && !memo_->flush()) return failIo("cannot write the memo file");
  if (!writeHeaderFields() || !cache_->flush()) return failIo("cannot write the table");
  return flushIndex();
}

bool Table::commit() {
  if (!flush()) return false;
  if (memo_ && !memo_->sync()) return failIo("cannot sync the memo file");
  if (!options_.readOnly && !file_->sync()) return failIo("cannot sync the table");
  if (options_.exclusive) clearPending();  // contract (7): table and index are written
  return true;
}

bool Table::setProductionIndex(bool on) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.readOnly) return fail(FailureKind::ReadOnly, "the table is open read-only");
  if (!options_.exclusive && !locks_.isFileLocked()) {
    return fail(FailureKind::NeedsExclusive, "the index flag changes only with the table exclusive or locked");
  }
  const std::uint8_t flags = on ? (header_.flags | kFlagProductionIndex) : (header_.flags & ~kFlagProductionIndex);
  if (flags == header_.flags) return true;
  header_.flags = flags;
  const char byte = static_cast<char>(flags);
  if (!cache_->write(28, std::string_view(&byte, 1)) || !cache_->flush()) return failIo("cannot write the table flags");
  return true;
}

void Table::tableRewritten(bool rebuildIndex) {
  // The one place zap and pack end: every record number may have changed, so every tag is built
  // again from the records (none after a zap). A failed build leaves the table without orders,
  // with the reason in problems(): the records themselves are already rewritten.
  dropRecordChange();  // pack stored it before; zap dropped it
  ++changeStamp_;
  if (rebuildIndex) (void)index_->rebuildAll();
  positionPhantom();
  if (header_.recordCount > 0) (void)readRecord(1);
}

bool Table::zap() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.readOnly) return fail(FailureKind::ReadOnly, "the table is open read-only");
  if (!options_.exclusive) return fail(FailureKind::NeedsExclusive, "zap needs the table open exclusively");
  // The whole-file build after it writes the index by its name: an unnamed one takes it first.
  if (index_->isUnnamed() && !flush()) return false;
  // A table with no records whose tags hold no keys (its tags just made, as a conversion makes them
  // before it empties and fills the table) has the index a build would write: it is kept, and the
  // mark below still asks for a rebuild should the zap be cut short.
  const bool indexAlreadyEmpty = header_.recordCount == 0 && index_->holdsNoKeys();
  // Nor is there anything to cut from a table with no records whose file ends with its header and
  // end byte (a conversion empties every table it refills, most of them fresh copies of an empty
  // template, and an index not yet made holds no keys either): its header and end byte go with the
  // table's next writes, and nothing on disk changes now that a crash could cut short.
  const bool alreadyEmpty = header_.recordCount == 0 && cache_->size() == header_.headerLength + 1 &&
                            (indexAlreadyEmpty || (index_->tagCount() == 0 && !index_->isDamaged()));
  if (!alreadyEmpty && !markPending(MarkFor::Records)) return false;
  dropRecordChange();  // the current record goes with the others
  header_.recordCount = 0;
  touchUpdateDate();
  headerDirty_ = true;
  const char end = kEndOfFile;
  if (alreadyEmpty) {
    if (!cache_->write(header_.headerLength, std::string_view(&end, 1))) return failIo("cannot write the end-of-file byte");
  } else {
    // The count is written (and synced) before the file is cut: a crash in between leaves a table
    // whose header counts 0 records, with old bytes after them that nothing reads.
    if (!writeHeaderFields() || !cache_->flush() || !file_->sync()) return failIo("cannot write the header");
    // The end-of-file byte goes where the records began and the file is cut just after it.
    if (!cache_->write(header_.headerLength, std::string_view(&end, 1)) || !cache_->flush()) {
      return failIo("cannot write the end-of-file byte");
    }
    if (!cache_->truncate(header_.headerLength + 1)) return failIo("cannot cut the table");
  }
  if (memo_ && !memo_->zap()) return failIo("cannot empty the memo file");
  tableRewritten(!indexAlreadyEmpty);
  return true;
}

bool Table::reopenAfterSwap() {
  std::optional<os::OpenFile> file = os::OpenFile::open(path_, os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
  if (!file) {
    detail::setOpenErrorFromOs(path_, "reopen after pack");
    if (memo_) (void)memo_->close();
    memo_.reset();
    cache_.reset();
    file_.reset();
    locks_.attach(nullptr);
    return fail(FailureKind::Closed, "the packed table could not be opened again: " + os::lastSystemError().message());
  }
  *file_ = std::move(*file);
  cache_->attach(file_.get());
  locks_.attach(file_.get());
  return true;
}

bool Table::pack() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.readOnly) return fail(FailureKind::ReadOnly, "the table is open read-only");
  if (!options_.exclusive) return fail(FailureKind::NeedsExclusive, "pack needs the table open exclusively");
  if (!flush()) return false;
  // Contract (7): a crash from here on leaves the mark, so the next open removes the packed copy
  // left beside the table, or builds the index again over the packed records.
  if (!markPending(MarkFor::Rewrite)) return false;

  std::string headerBlock(header_.headerLength, '\0');
  std::size_t got = 0;
  if (!cache_->read(0, headerBlock.data(), headerBlock.size(), &got) || got != headerBlock.size()) {
    return failIo("cannot read the header");
  }
  std::optional<os::SaveFile> out = os::SaveFile::open(path_);
  if (!out) return failIo("cannot create the packed table beside the original");

  // Two passes over the records in runs of up to 1 MB: the first counts what is kept (the header,
  // written first, needs the count), the second writes the kept records.
  const std::size_t recordLength = header_.recordLength;
  const std::uint32_t count = header_.recordCount;
  const std::size_t perRun = std::max<std::size_t>(1, (1u << 20) / recordLength);
  std::string run;
  auto forEachRun = [&](auto&& visit) {
    for (std::uint64_t first = 1; first <= count; first += perRun) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(perRun, count - first + 1));
      run.resize(n * recordLength);
      if (!cache_->read(recordOffset(static_cast<std::uint32_t>(first)), run.data(), run.size(), &got)) return false;
      if (got < run.size()) std::memset(run.data() + got, ' ', run.size() - got);
      if (!visit(n)) return false;
    }
    return true;
  };
  std::uint32_t kept = 0;
  if (!forEachRun([&](std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) kept += run[i * recordLength] != kRecordDeleted;
        return true;
      })) {
    out->discard();
    return failIo("cannot read the records");
  }
  TableHeader packed = header_;
  packed.recordCount = kept;
  packed.lastUpdate = base::today();
  const std::string fixed = encodeFixedHeader(packed);
  std::memcpy(headerBlock.data(), fixed.data(), 12);
  std::string chunk;
  const bool written = out->write(headerBlock) && forEachRun([&](std::size_t n) {
    chunk.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const char* rec = run.data() + i * recordLength;
      if (rec[0] != kRecordDeleted) chunk.append(rec, recordLength);
    }
    return out->write(chunk);
  }) && out->write(std::string_view(&kEndOfFile, 1));
  if (!written) {
    out->discard();
    return failIo("cannot write the packed table");
  }

  // The swap: our own exclusive open would make SaveFile refuse, so the file is closed for the rename
  // and opened again at once. The presence probe of the rename keeps others out while it runs.
  cache_->dropView();  // it holds the file's locks
  if (!file_->close()) {
    out->discard();
    return failIo("cannot close the table for the swap");
  }
  if (!out->commit()) {
    const std::string why = os::lastSystemError().message();
    if (!reopenAfterSwap()) return false;
    return fail(FailureKind::Io, "the packed table could not replace the original (left as it was): " + why);
  }
  if (!reopenAfterSwap()) return false;
  header_.recordCount = kept;
  header_.lastUpdate = packed.lastUpdate;
  headerDirty_ = false;
  tableRewritten();
  return true;
}

}  // namespace dbf
