// The append of a whole record image: a writer of many rows (a report's result table) assembles each
// record once and hands it over, instead of writing field by field through the codec.
#include <algorithm>
#include <cstring>

#include "dbf/table.h"
#include "dbf/tableindex.h"

namespace dbf {

namespace {

// The image as the table stores it: memo fields keep the blank record's bytes.
void withoutMemos(const std::vector<Field>& fields, std::string_view image, std::string_view blank, char* out) {
  std::memcpy(out, image.data(), image.size());
  for (const Field& f : fields)
    if (f.isMemo()) std::memcpy(out + f.offset, blank.data() + f.offset, static_cast<std::size_t>(f.length));
}

}  // namespace

bool Table::appendRecord(std::string_view image, bool keepLocks) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (image.size() != header_.recordLength || image.empty()) {
    return fail(FailureKind::DataType, "a record of " + std::to_string(image.size()) + " bytes does not fit records of " +
                                           std::to_string(header_.recordLength));
  }
  if (image[0] != kRecordActive && image[0] != kRecordDeleted) {
    return fail(FailureKind::DataType, "the record's deleted flag is neither blank nor \"*\"");
  }
  if (options_.exclusive && !options_.readOnly) {
    // The exclusive append of appendBlank, writing the image where it writes the blank record: the
    // bytes reach the cache once, and the keys wait for the store as for any append.
    if (!storeRecord()) return false;
    touchUpdateDate();
    const std::uint32_t recno = header_.recordCount + 1;
    if (recno > kMaxLockableRecord) return fail(FailureKind::Limit, "the table holds the most records it can");
    if (!markPending(MarkFor::Records)) return false;
    thread_local std::string bytes;
    bytes.resize(image.size() + 1);
    withoutMemos(fields_, image, blankRecord_, bytes.data());
    bytes.back() = kEndOfFile;
    if (!cache_->write(recordOffset(recno), bytes)) return failIo("cannot append record " + std::to_string(recno));
    header_.recordCount = recno;
    headerDirty_ = true;
    recordAppended(recno, true);
    // The record's bytes are stored: the buffer takes them unchanged (Appended, its keys to come).
    record_.assign(bytes.data(), image.size());
    return true;
  }
  if (!appendBlank(keepLocks)) return false;
  // The blank record is in place and locked; its bytes become the image's through the record's
  // state like any field write, so the store adds the record's keys once, from its final bytes.
  markChanged();
  withoutMemos(fields_, image, blankRecord_, record_.data());
  return true;
}

bool Table::appendRecords(std::size_t count, const std::function<const char*(std::size_t)>& imageAt) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  const std::size_t length = header_.recordLength;
  // Keys are added as each record is stored: a table with an index (its own or another's) takes the
  // records one by one.
  const bool keyed = index_->isOpen() || index_->tagCount() > 0 || index_->isDamaged() || options_.foreignIndex;
  if (!options_.exclusive || options_.readOnly || keyed || length == 0) {
    for (std::size_t i = 0; i < count; ++i) {
      const char* image = imageAt(i);
      if (image == nullptr) return fail(FailureKind::DataType, "a record to append is missing");
      if (!appendRecord(std::string_view(image, length))) return false;
    }
    return true;
  }
  if (count == 0) return true;
  if (!storeRecord()) return false;
  if (count > kMaxLockableRecord - header_.recordCount) return fail(FailureKind::Limit, "the table holds the most records it can");
  if (!markPending(MarkFor::Records)) return false;
  touchUpdateDate();
  // Records go to the cache in runs of about 256 KB; the end-of-file mark follows the last one only.
  const std::size_t perRun = std::max<std::size_t>(1, (std::size_t{256} << 10) / length);
  thread_local std::string run;
  run.resize(perRun * length + 1);
  std::uint32_t stored = header_.recordCount;  // the last record already in the cache
  std::size_t inRun = 0;
  auto writeRun = [&](bool last) {
    if (inRun == 0 && !last) return true;
    if (last) run[inRun * length] = kEndOfFile;
    if (!cache_->write(recordOffset(stored + 1), std::string_view(run.data(), inRun * length + (last ? 1 : 0)))) return false;
    stored += static_cast<std::uint32_t>(inRun);
    inRun = 0;
    return true;
  };
  // The header counts what reached the cache, and the last of it becomes the current record.
  auto settle = [&](std::size_t lastInRun) {
    if (stored == header_.recordCount) return;
    header_.recordCount = stored;
    headerDirty_ = true;
    recordAppended(stored, false);
    std::memcpy(record_.data(), run.data() + lastInRun * length, length);
  };
  // A run the cache refused: the header still counts what it took before.
  auto writeFailed = [&] {
    if (stored != header_.recordCount) {
      header_.recordCount = stored;
      headerDirty_ = true;
    }
    return failIo("cannot append record " + std::to_string(stored + 1));
  };
  bool memos = false;
  for (const Field& f : fields_) memos = memos || f.isMemo();
  for (std::size_t i = 0; i < count; ++i) {
    const char* image = imageAt(i);
    if (image == nullptr || (image[0] != kRecordActive && image[0] != kRecordDeleted)) {
      // The last record reached: the end of this run, or else of the run before it (still in place).
      const std::size_t lastInRun = inRun > 0 ? inRun - 1 : perRun - 1;
      if (!writeRun(true)) return writeFailed();
      settle(lastInRun);
      return fail(FailureKind::DataType, image == nullptr ? "a record to append is missing"
                                                          : "the record's deleted flag is neither blank nor \"*\"");
    }
    char* out = run.data() + inRun * length;
    if (memos) {
      withoutMemos(fields_, std::string_view(image, length), blankRecord_, out);
    } else {
      std::memcpy(out, image, length);
    }
    if (++inRun == perRun && i + 1 < count && !writeRun(false)) return writeFailed();
  }
  const std::size_t lastInRun = inRun - 1;
  if (!writeRun(true)) return writeFailed();
  settle(lastInRun);
  return true;
}

}  // namespace dbf
