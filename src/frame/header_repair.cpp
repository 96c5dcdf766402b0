// Byte-level repair of a table's header and end (contract and layout in header_repair.h).
#include "frame/header_repair.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/byte_order.h"
#include "os/file.h"
#include "os/share.h"

namespace frame {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;

}  // namespace

base::Value TableRepair::toArray() const {
  return base::Value::makeArray({base::Value(rewritten), base::Value(static_cast<double>(records)),
                                 base::Value(static_cast<double>(recordLength)),
                                 base::Value(static_cast<double>(expectedSize)),
                                 base::Value(static_cast<double>(fileSize))});
}

TableRepair REWRITETABLEINFO(std::string_view cFile) {
  TableRepair r;
  if (!os::fileExists(cFile)) return r;
  std::optional<os::OpenFile> file = os::OpenFile::open(cFile, os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
  if (!file) return r;
  const std::optional<std::int64_t> size = file->size();
  if (!size) return r;
  r.fileSize = *size;

  std::string header(kHeaderSize, '\0');
  const std::optional<std::size_t> got = file->readAt(0, header.data(), header.size());
  if (!got || *got < static_cast<std::size_t>(kHeaderSize)) {
    (void)file->close();
    return r;
  }
  r.records = static_cast<std::uint32_t>(base::readLittleEndian(header, 4, 4));
  const std::int64_t headerLength = static_cast<std::uint32_t>(base::readLittleEndian(header, 8, 2));
  r.recordLength = static_cast<std::uint32_t>(base::readLittleEndian(header, 10, 2));
  r.expectedSize = headerLength + r.records * r.recordLength;
  r.recordsKept = r.records;

  // The descriptors lie before the first record; a sane header length bounds the walk.
  const std::int64_t walkEnd = headerLength > kHeaderSize ? std::min(headerLength, r.fileSize) : r.fileSize;
  for (std::int64_t offset = kHeaderSize; offset + kDescriptorSize <= walkEnd; offset += kDescriptorSize) {
    std::string d(kDescriptorSize, '\0');
    const std::optional<std::size_t> n = file->readAt(offset, d.data(), d.size());
    if (!n || *n == 0 || d[0] == kTerminator) break;
    if (*n < static_cast<std::size_t>(kDescriptorSize)) break;
    d[18] = d[19] = '\0';
    for (int i = 24; i < kDescriptorSize; ++i) d[static_cast<std::size_t>(i)] = '\0';
    if (!file->writeAt(offset, d)) {
      r.rewritten = false;
      break;
    }
    r.rewritten = true;
  }

  // The size the file is given. A damaged header may announce far more records than the file holds
  // (a million records on a file of three): extending the file to that would make a huge file of
  // nothing, which the backup would then carry. The header is brought down to the records that are
  // really there instead, a last partial record counted as one (its bytes are kept and the record
  // completed), so the file never grows by more than one record. A header length past the end of the
  // file or a record length of 0 tells nothing about where the records lie: the size is left alone.
  std::int64_t target = r.expectedSize;
  if (r.fileSize < r.expectedSize) {
    if (headerLength < kHeaderSize + 1 || headerLength > r.fileSize || r.recordLength <= 0) target = r.fileSize;
    else {
      const std::int64_t data = r.fileSize - headerLength;
      std::int64_t held = data / r.recordLength;
      const std::int64_t partial = data % r.recordLength;
      char last = 0;
      if (partial == 1) (void)file->readAt(r.fileSize - 1, &last, 1);
      if (partial > 1 || (partial == 1 && last != kEndOfFile)) ++held;  // a lone 0x1A is the end byte
      if (held < r.records) {
        std::string count;
        base::appendLittleEndian(count, static_cast<std::uint64_t>(held), 4);
        if (!file->writeAt(4, count)) {
          (void)file->close();
          return r;
        }
        r.recordsKept = held;
      }
      target = headerLength + held * r.recordLength;
    }
  }
  if (r.fileSize != target && target >= 0) {
    if (file->truncate(target)) (void)file->writeAt(target, std::string(1, kEndOfFile));
  }
  (void)file->close();
  return r;
}

}  // namespace frame
