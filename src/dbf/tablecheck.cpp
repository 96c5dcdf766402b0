// Checking a table's files before use (see tablecheck.h).
#include "dbf/tablecheck.h"

#include <algorithm>
#include <vector>

#include "dbf/dbfheader.h"
#include "dbf/fieldcodec.h"
#include "dbf/memo.h"
#include "dbf/tablefiles.h"
#include "os/error.h"
#include "os/file.h"
#include "os/share.h"

namespace dbf {
namespace {

// The name for messages: unlike os::fileNameOf, a drive-relative "A:CLIENTES.DBF" gives "CLIENTES.DBF".
std::string fileNameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// A field that cannot be read as what it claims to be: records read through it come out wrong.
std::optional<std::string> badField(const TableLayout& layout) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const Field& f = layout.fields[i];
    const std::string label = "field " + std::to_string(i + 1) + " (" + f.name + ")";
    if (f.name.empty()) return label + " has no name";
    if (f.length == 0) return label + " has width 0";
    if (f.codec == FieldCodecKind::Raw && (f.type == 'C' || f.type == 'N' || f.type == 'D' || f.type == 'L' ||
                                          f.type == 'M' || f.type == 'F')) {
      return label + " of type " + std::string(1, f.type) + " has the invalid width " + std::to_string(f.length);
    }
  }
  return std::nullopt;
}

// The first memo of a record that cannot be read as stored: its pointer is not a block number, points
// into the memo header or past the end of the file, or its length runs past the end ("record 2, field
// MNOTAS: memo at block 40 claims 2147483648 bytes, ..."). Records marked deleted are not looked at:
// nobody reads them as data. Only the block headers are read, in record order, through the open the
// header was read by.
std::optional<std::string> damagedMemo(os::OpenFile& file, const TableLayout& layout, MemoFile& memo) {
  const TableHeader& h = layout.header;
  if (h.recordLength == 0 || layout.usableRecords == 0) return std::nullopt;
  std::vector<const Field*> memos;
  for (const Field& f : layout.fields) {
    if (f.isMemo()) memos.push_back(&f);
  }
  const std::uint32_t perRead = std::max<std::uint32_t>(1, (256 * 1024) / h.recordLength);
  std::string records;
  for (std::uint32_t first = 1; first <= layout.usableRecords; first += perRead) {
    const std::uint32_t count = std::min(perRead, layout.usableRecords - first + 1);
    records.resize(static_cast<std::size_t>(count) * h.recordLength);
    const std::int64_t offset = h.headerLength + static_cast<std::int64_t>(first - 1) * h.recordLength;
    const std::optional<std::size_t> got = file.readAt(offset, records.data(), records.size());
    if (!got || *got < records.size()) return "record " + std::to_string(first) + " cannot be read";
    for (std::uint32_t i = 0; i < count; ++i) {
      const char* record = records.data() + static_cast<std::size_t>(i) * h.recordLength;
      if (record[0] == kRecordDeleted) continue;
      const std::string where = "record " + std::to_string(first + i) + ", field ";
      for (const Field* f : memos) {
        bool valid = true;
        const std::uint32_t block = decodeMemoBlock(*f, record + f->offset, &valid);
        if (!valid) {
          return where + f->name + ": memo pointer \"" + std::string(record + f->offset, static_cast<std::size_t>(f->length)) +
                 "\" is not a block number";
        }
        std::string problem;
        if (!memo.check(block, &problem)) return where + f->name + ": " + memo.lastFailure().message;
        if (!problem.empty()) return where + f->name + ": " + problem;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TableLayout> readLayout(os::OpenFile& file, std::string* why) {
  const std::int64_t size = file.sizeAtOpen();
  std::string head(static_cast<std::size_t>(std::min<std::int64_t>(size, kLayoutBytes)), '\0');
  const std::optional<std::size_t> got = file.readAt(0, head.data(), head.size());
  if (!got) {
    *why = "its header cannot be read (" + os::lastSystemError().message() + ")";
    return std::nullopt;
  }
  head.resize(*got);
  return readTableLayout(head, size, why);
}

std::optional<std::string> damageOf(std::string_view path) {
  const std::string dbfPath = tableFilePath(path);
  const std::string name = fileNameOf(dbfPath);
  std::optional<os::OpenFile> file = os::OpenFile::open(dbfPath, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return name + ": cannot be opened (" + os::lastSystemError().message() + ")";
  const std::int64_t size = file->sizeAtOpen();
  std::string why;
  const std::optional<TableLayout> layout = readLayout(*file, &why);
  if (!layout) return name + ": " + why;
  const TableHeader& h = layout->header;
  if (layout->usableRecords < h.recordCount || layout->lastRecordTruncated) {
    const std::int64_t available = std::max<std::int64_t>(size - h.headerLength, 0);
    return name + ": the header counts " + std::to_string(h.recordCount) + " records, the file holds " +
           std::to_string(h.recordLength == 0 ? 0 : available / h.recordLength);
  }
  if (std::optional<std::string> field = badField(*layout)) return name + ": " + *field;

  const bool hasMemo = std::any_of(layout->fields.begin(), layout->fields.end(), [](const Field& f) { return f.isMemo(); });
  if (!hasMemo) return std::nullopt;
  const std::string memoPath = companionPath(dbfPath, "fpt");
  const std::string memoName = fileNameOf(memoPath);
  // The memo file is opened once: a missing one is told by the open's own error rather than by a
  // look-up before it.
  std::string damage;
  std::unique_ptr<MemoFile> memo = MemoFile::open(memoPath, false, true, &damage);
  if (!memo) {
    if (damage.empty() && (os::lastError() == os::ERROR_FILE_NOT_FOUND || os::lastError() == os::ERROR_PATH_NOT_FOUND)) {
      return name + ": its memo file " + memoName + " is missing";
    }
    return memoName + ": " + (damage.empty() ? "cannot be opened (" + os::lastSystemError().message() + ")" : damage);
  }
  if (!memo->problems().empty()) return memoName + ": " + memo->problems().front();
  // The blocks in use end where the next free block starts; a file that does not reach into the last
  // of them was cut short, and the memos stored there would read short or empty. (Engines differ in
  // whether they pad the last block, so only its first byte is required.)
  const std::optional<std::int64_t> memoSize = os::fileSize(memoPath);
  if (!memoSize) return memoName + ": its size cannot be read (" + os::lastSystemError().message() + ")";
  const std::int64_t usedUpTo = (static_cast<std::int64_t>(memo->nextFreeBlock()) - 1) * memo->blockSize();
  if (memo->nextFreeBlock() > firstMemoBlock(memo->blockSize()) && *memoSize <= usedUpTo) {
    return memoName + ": the header's next free block " + std::to_string(memo->nextFreeBlock()) + " of " +
           std::to_string(memo->blockSize()) + " bytes lies past the end of the file (" + std::to_string(*memoSize) +
           " bytes)";
  }
  if (std::optional<std::string> memoDamage = damagedMemo(*file, *layout, *memo)) return name + ": " + *memoDamage;
  return std::nullopt;
}

}  // namespace dbf
