// The append of a whole record image: a writer of many rows (a report's result table) assembles each
// record once and hands it over, instead of writing field by field through the codec.
#include <cstring>

#include "dbf/table.h"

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

}  // namespace dbf
