// The append of a whole record image: a writer of many rows (a report's result table) assembles each
// record once and hands it over, instead of writing field by field through the codec.
#include <cstring>

#include "dbf/table.h"

namespace dbf {

bool Table::appendRecord(std::string_view image, bool keepLocks) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (image.size() != header_.recordLength || image.empty()) {
    return fail(FailureKind::DataType, "a record of " + std::to_string(image.size()) + " bytes does not fit records of " +
                                           std::to_string(header_.recordLength));
  }
  if (image[0] != kRecordActive && image[0] != kRecordDeleted) {
    return fail(FailureKind::DataType, "the record's deleted flag is neither blank nor \"*\"");
  }
  if (!appendBlank(keepLocks)) return false;
  // The blank record is in place (and, in a shared table, locked); its bytes become the image's. The
  // change goes through the record's state like any field write, so the store adds the record's keys
  // once, from its final bytes.
  markChanged();
  std::size_t from = 0;
  for (const Field& f : fields_) {
    if (!f.isMemo()) continue;
    const auto at = static_cast<std::size_t>(f.offset);
    std::memcpy(record_.data() + from, image.data() + from, at - from);
    from = at + static_cast<std::size_t>(f.length);
  }
  std::memcpy(record_.data() + from, image.data() + from, record_.size() - from);
  return true;
}

}  // namespace dbf
