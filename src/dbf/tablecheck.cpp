// Checking a table's files before use (see tablecheck.h).
#include "dbf/tablecheck.h"

#include <algorithm>

#include "dbf/dbfheader.h"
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

}  // namespace

std::optional<std::string> damageOf(std::string_view path) {
  const std::string dbfPath = tableFilePath(path);
  const std::string name = fileNameOf(dbfPath);
  std::optional<os::OpenFile> file = os::OpenFile::open(dbfPath, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return name + ": cannot be opened (" + os::lastSystemError().message() + ")";
  const std::optional<std::int64_t> size = file->size();
  if (!size) return name + ": its size cannot be read (" + os::lastSystemError().message() + ")";
  std::string head(static_cast<std::size_t>(std::min<std::int64_t>(*size, kLayoutBytes)), '\0');
  const std::optional<std::size_t> got = file->readAt(0, head.data(), head.size());
  if (!got) return name + ": its header cannot be read (" + os::lastSystemError().message() + ")";
  head.resize(*got);
  (void)file->close();

  std::string fatal;
  const std::optional<TableLayout> layout = readTableLayout(head, *size, &fatal);
  if (!layout) return name + ": " + fatal;
  const TableHeader& h = layout->header;
  if (layout->usableRecords < h.recordCount || layout->lastRecordTruncated) {
    const std::int64_t available = std::max<std::int64_t>(*size - h.headerLength, 0);
    return name + ": the header counts " + std::to_string(h.recordCount) + " records, the file holds " +
           std::to_string(h.recordLength == 0 ? 0 : available / h.recordLength);
  }
  if (std::optional<std::string> field = badField(*layout)) return name + ": " + *field;

  const bool hasMemo = std::any_of(layout->fields.begin(), layout->fields.end(), [](const Field& f) { return f.isMemo(); });
  if (!hasMemo) return std::nullopt;
  const std::string memoPath = companionPath(dbfPath, "fpt");
  const std::string memoName = fileNameOf(memoPath);
  if (!os::fileExists(memoPath)) return name + ": its memo file " + memoName + " is missing";
  std::string damage;
  std::unique_ptr<MemoFile> memo = MemoFile::open(memoPath, false, true, &damage);
  if (!memo) {
    return memoName + ": " + (damage.empty() ? "cannot be opened (" + os::lastSystemError().message() + ")" : damage);
  }
  if (!memo->problems().empty()) return memoName + ": " + memo->problems().front();
  // The blocks in use end where the next free block starts; a file that does not reach into the last
  // of them was cut short, and the memos stored there would read short or empty. (Engines differ in
  // whether they pad the last block, so only its first byte is required.)
  std::optional<os::OpenFile> memoFile = os::OpenFile::open(memoPath, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  const std::optional<std::int64_t> memoSize = memoFile ? memoFile->size() : std::nullopt;
  if (!memoSize) return memoName + ": its size cannot be read (" + os::lastSystemError().message() + ")";
  const std::int64_t usedUpTo = (static_cast<std::int64_t>(memo->nextFreeBlock()) - 1) * memo->blockSize();
  if (memo->nextFreeBlock() > firstMemoBlock(memo->blockSize()) && *memoSize <= usedUpTo) {
    return memoName + ": the header's next free block " + std::to_string(memo->nextFreeBlock()) + " of " +
           std::to_string(memo->blockSize()) + " bytes lies past the end of the file (" + std::to_string(*memoSize) +
           " bytes)";
  }
  return std::nullopt;
}

}  // namespace dbf
