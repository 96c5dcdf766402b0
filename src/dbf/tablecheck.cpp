// Checking a table's files before use (see tablecheck.h).
//
// Each file is opened once and read in a few large reads: the table's header, then (for a table
// with memo fields) its records, a batch at a time, and of the memo file its header and the block
// headers of the memos a batch of records points at, in the order they lie in the file. A memo file
// small enough is read whole with its header. Messages are made only for what is found wrong.
//
// Sections: the table · the memo file · the look
#include "dbf/tablecheck.h"

#include <algorithm>
#include <vector>

#include "dbf/byteorder_p.h"
#include "dbf/dbfheader.h"
#include "dbf/fieldcodec.h"
#include "dbf/memo.h"
#include "dbf/memo_p.h"
#include "dbf/tablefiles.h"
#include "os/error.h"
#include "os/file.h"
#include "os/share.h"

namespace dbf {
namespace {

// The most bytes one read asks for: records of a batch, or a run of memo block headers. Every buffer
// of the look is at most this big, whatever the files' headers claim.
constexpr std::size_t kReadBytes = 256 * 1024;
// Memo block headers this close to the run before them are read with it: copying the bytes between
// costs less than a call of their own.
constexpr std::int64_t kJoinGap = 16 * 1024;

// The name for messages: unlike os::fileNameOf, a drive-relative "A:CLIENTES.DBF" gives "CLIENTES.DBF".
std::string fileNameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// ---------------------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------------------

// A field that cannot be read as what it claims to be: records read through it come out wrong.
std::optional<std::string> badField(const TableLayout& layout) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const Field& f = layout.fields[i];
    const auto label = [&] { return "field " + std::to_string(i + 1) + " (" + f.name + ")"; };
    if (f.name.empty()) return label() + " has no name";
    if (f.length == 0) return label() + " has width 0";
    if (f.codec == FieldCodecKind::Raw && (f.type == 'C' || f.type == 'N' || f.type == 'D' || f.type == 'L' ||
                                          f.type == 'M' || f.type == 'F')) {
      return label() + " of type " + std::string(1, f.type) + " has the invalid width " + std::to_string(f.length);
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// The memo file
// ---------------------------------------------------------------------------------------------------

// A memo a record of a batch points at: its first block, and its place in record order (the record's
// place in the batch times the memo fields, plus the field's place among them).
struct MemoUse {
  std::uint32_t block;
  std::uint32_t order;
};

// What makes the memo at a place unreadable as stored.
struct MemoFault {
  std::uint32_t order;
  std::string text;
};

// The memo file as the look reads it. Its size is the one seen at the open, asked again only when a
// memo seems to lie past it: another program may append memos while we look, as MemoFile allows.
class MemoLook {
 public:
  MemoLook(os::OpenFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {
    size_ = file_.sizeAtOpen();
  }

  // Reads the header (with it, the whole file when it is small); *damage when it is short, and
  // false with the os error left when the file cannot be read.
  bool readHeader(std::string* damage) {
    const std::int64_t wanted = size_ <= static_cast<std::int64_t>(kReadBytes) ? size_ : kMemoHeaderSize;
    window_.resize(static_cast<std::size_t>(std::max<std::int64_t>(wanted, kMemoBlockHeaderSize)));
    const std::optional<std::size_t> got = file_.readAt(0, window_.data(), window_.size());
    if (!got) return false;
    window_.resize(*got);
    windowStart_ = 0;
    if (*got < static_cast<std::size_t>(kMemoBlockHeaderSize)) {
      *damage = detail::memoHeaderCutText(size_);
      return true;
    }
    header_ = detail::readMemoHeader(window_.data(), size_);
    return true;
  }

  const detail::MemoHeader& header() const { return header_; }
  std::int64_t size() const { return size_; }

  // The memo of uses that comes first in record order and cannot be read as stored (in the words
  // MemoFile::read sets its problem with); nullopt when every one can. Sorts uses.
  std::optional<MemoFault> firstDamaged(std::vector<MemoUse>& uses);

 private:
  std::int64_t offsetOf(std::uint32_t block) const { return static_cast<std::int64_t>(block) * header_.blockSize; }
  bool inWindow(std::int64_t offset) const {
    return offset >= windowStart_ &&
           offset + kMemoBlockHeaderSize <= windowStart_ + static_cast<std::int64_t>(window_.size());
  }
  // Reads the block headers of uses [i, ...) that lie close together, from uses[i]'s on, into the
  // window; false with the os error left when the read fails.
  bool readRun(const std::vector<MemoUse>& uses, std::size_t i);

  os::OpenFile file_;
  std::string path_;                // Windows path, for the messages of failed reads
  std::int64_t size_ = 0;           // the file's size as last asked
  detail::MemoHeader header_;       // as read by readHeader
  std::string window_;              // bytes of the file read last, at most kReadBytes
  std::int64_t windowStart_ = 0;    // the file offset of window_[0]
};

bool MemoLook::readRun(const std::vector<MemoUse>& uses, std::size_t i) {
  const std::int64_t start = offsetOf(uses[i].block);
  std::int64_t end = start + kMemoBlockHeaderSize;
  for (std::size_t j = i + 1; j < uses.size(); ++j) {
    const std::int64_t next = offsetOf(uses[j].block) + kMemoBlockHeaderSize;
    if (next > size_ || next - start > static_cast<std::int64_t>(kReadBytes) ||
        next - kMemoBlockHeaderSize - end > kJoinGap)
      break;
    end = std::max(end, next);
  }
  window_.resize(static_cast<std::size_t>(end - start));
  const std::optional<std::size_t> got = file_.readAt(start, window_.data(), window_.size());
  if (!got) {
    window_.clear();
    return false;
  }
  window_.resize(*got);  // short when the file was cut meanwhile: those past it are judged below
  windowStart_ = start;
  return true;
}

std::optional<MemoFault> MemoLook::firstDamaged(std::vector<MemoUse>& uses) {
  // In the order of the file, so that the block headers are read in runs.
  std::sort(uses.begin(), uses.end(),
            [](const MemoUse& a, const MemoUse& b) { return a.block != b.block ? a.block < b.block : a.order < b.order; });
  std::optional<MemoFault> first;
  const auto found = [&first](std::uint32_t order, const auto& text) {
    if (!first || order < first->order) first = MemoFault{order, text()};
  };
  // Memos whose block header is not wholly in the file, or whose length runs past its end, at the
  // size known: judged once the size has been asked again (length is the one its header declares).
  struct Suspect {
    std::uint32_t order;
    std::uint32_t block;
    bool headerRead;
    std::uint64_t length;
  };
  std::vector<Suspect> suspects;
  const std::uint32_t firstBlock = firstMemoBlock(header_.blockSize);
  for (std::size_t i = 0; i < uses.size(); ++i) {
    const MemoUse& use = uses[i];
    if (first && use.order > first->order) continue;
    if (use.block < firstBlock) {
      found(use.order, [&] { return detail::memoInHeaderText(use.block); });
      continue;
    }
    const std::int64_t offset = offsetOf(use.block);
    if (offset + kMemoBlockHeaderSize > size_) {
      suspects.push_back({use.order, use.block, false, 0});
      continue;
    }
    if (!inWindow(offset) && !readRun(uses, i)) {
      found(use.order, [&] { return path_ + ": cannot read memo block " + std::to_string(use.block); });
      continue;
    }
    if (!inWindow(offset)) {
      suspects.push_back({use.order, use.block, false, 0});
      continue;
    }
    const std::uint64_t length = detail::readBe32(window_.data() + (offset - windowStart_) + 4);
    if (length > static_cast<std::uint64_t>(size_ - offset - kMemoBlockHeaderSize)) {
      suspects.push_back({use.order, use.block, true, length});
    }
  }
  if (suspects.empty()) return first;
  std::sort(suspects.begin(), suspects.end(), [](const Suspect& a, const Suspect& b) { return a.order < b.order; });
  if (first && suspects.front().order > first->order) return first;

  // The file may have grown since its size was taken: what lies past the old end is read now.
  const std::optional<std::int64_t> now = file_.size();
  if (!now) {
    found(suspects.front().order, [&] { return path_ + ": cannot read the memo file size"; });
    return first;
  }
  size_ = *now;
  for (const Suspect& s : suspects) {
    if (first && s.order > first->order) break;
    const std::int64_t offset = offsetOf(s.block);
    std::uint64_t length = s.length;
    if (!s.headerRead || offset + kMemoBlockHeaderSize > size_) {
      // Its block header is read as the file holds it now (one cut meanwhile may hold none of it).
      char head[kMemoBlockHeaderSize];
      std::optional<std::size_t> got = std::size_t{0};
      if (offset + kMemoBlockHeaderSize <= size_) got = file_.readAt(offset, head, sizeof head);
      if (!got) {
        found(s.order, [&] { return path_ + ": cannot read memo block " + std::to_string(s.block); });
        break;
      }
      if (*got < sizeof head) {
        found(s.order, [&] { return detail::memoPastEndText(s.block, size_, header_.blockSize); });
        break;
      }
      length = detail::readBe32(head + 4);
    }
    const std::uint64_t available = static_cast<std::uint64_t>(size_ - offset - kMemoBlockHeaderSize);
    if (length > available) {
      found(s.order, [&] { return detail::memoTooLongText(s.block, length, available); });
      break;
    }
  }
  return first;
}

// ---------------------------------------------------------------------------------------------------
// The look
// ---------------------------------------------------------------------------------------------------

// The first memo of a record that cannot be read as stored: its pointer is not a block number, points
// into the memo header or past the end of the file, or its length runs past the end ("record 2, field
// MNOTAS: memo at block 40 claims 2147483648 bytes, ..."). Records marked deleted are not looked at:
// nobody reads them as data. Only the block headers are read, a batch of records at a time; the first
// damage in record order is the one told, as a look at one memo after another would find.
std::optional<std::string> damagedMemo(os::OpenFile& file, const TableLayout& layout, MemoLook& memo) {
  const TableHeader& h = layout.header;
  if (h.recordLength == 0 || layout.usableRecords == 0) return std::nullopt;
  std::vector<const Field*> memos;
  for (const Field& f : layout.fields) {
    if (f.isMemo()) memos.push_back(&f);
  }
  const auto fieldCount = static_cast<std::uint32_t>(memos.size());
  const std::uint32_t perRead = std::max<std::uint32_t>(1, kReadBytes / h.recordLength);
  std::string records;
  std::vector<MemoUse> uses;
  for (std::uint32_t first = 1; first <= layout.usableRecords; first += perRead) {
    const std::uint32_t count = std::min(perRead, layout.usableRecords - first + 1);
    records.resize(static_cast<std::size_t>(count) * h.recordLength);
    const std::int64_t offset = h.headerLength + static_cast<std::int64_t>(first - 1) * h.recordLength;
    const std::optional<std::size_t> got = file.readAt(offset, records.data(), records.size());
    if (!got || *got < records.size()) return "record " + std::to_string(first) + " cannot be read";
    uses.clear();
    std::optional<MemoFault> fault;
    for (std::uint32_t i = 0; i < count && !fault; ++i) {
      const char* record = records.data() + static_cast<std::size_t>(i) * h.recordLength;
      if (record[0] == kRecordDeleted) continue;
      for (std::uint32_t k = 0; k < fieldCount; ++k) {
        const Field& f = *memos[k];
        bool valid = true;
        const std::uint32_t block = decodeMemoBlock(f, record + f.offset, &valid);
        if (!valid) {
          // Nothing after it in record order can be the first damage.
          fault = MemoFault{i * fieldCount + k, "memo pointer \"" +
                                                    std::string(record + f.offset, static_cast<std::size_t>(f.length)) +
                                                    "\" is not a block number"};
          break;
        }
        if (block != 0) uses.push_back({block, i * fieldCount + k});
      }
    }
    if (std::optional<MemoFault> damaged = memo.firstDamaged(uses); damaged && (!fault || damaged->order < fault->order))
      fault = std::move(damaged);
    if (fault) {
      return "record " + std::to_string(first + fault->order / fieldCount) + ", field " +
             memos[fault->order % fieldCount]->name + ": " + fault->text;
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

namespace {

std::optional<std::string> damageThrough(std::string_view path, os::ShareMode share, bool* heldElsewhere) {
  const std::string dbfPath = tableFilePath(path);
  const auto name = [&dbfPath] { return fileNameOf(dbfPath); };
  std::optional<os::OpenFile> file = os::OpenFile::open(dbfPath, os::AccessMode::ReadOnly, share);
  if (!file && heldElsewhere != nullptr &&
      (os::lastError() == os::ERROR_SHARING_VIOLATION || os::lastError() == os::ERROR_LOCK_VIOLATION)) {
    *heldElsewhere = true;
    return std::nullopt;
  }
  if (!file) return name() + ": cannot be opened (" + os::lastSystemError().message() + ")";
  const std::int64_t size = file->sizeAtOpen();
  std::string why;
  const std::optional<TableLayout> layout = readLayout(*file, &why);
  if (!layout) return name() + ": " + why;
  const TableHeader& h = layout->header;
  if (layout->usableRecords < h.recordCount || layout->lastRecordTruncated) {
    const std::int64_t available = std::max<std::int64_t>(size - h.headerLength, 0);
    return name() + ": the header counts " + std::to_string(h.recordCount) + " records, the file holds " +
           std::to_string(h.recordLength == 0 ? 0 : available / h.recordLength);
  }
  if (std::optional<std::string> field = badField(*layout)) return name() + ": " + *field;

  const bool hasMemo = std::any_of(layout->fields.begin(), layout->fields.end(), [](const Field& f) { return f.isMemo(); });
  if (!hasMemo) return std::nullopt;
  const std::string memoPath = companionPath(dbfPath, "fpt");
  const auto memoName = [&memoPath] { return fileNameOf(memoPath); };
  // The memo file is opened once, and its size is the one the open saw: a missing one is told by
  // the open's own error rather than by a look-up before it.
  std::optional<os::OpenFile> memoFile = os::OpenFile::open(memoPath, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!memoFile) {
    if (os::lastError() == os::ERROR_FILE_NOT_FOUND || os::lastError() == os::ERROR_PATH_NOT_FOUND) {
      return name() + ": its memo file " + memoName() + " is missing";
    }
    return memoName() + ": cannot be opened (" + os::lastSystemError().message() + ")";
  }
  MemoLook memo(std::move(*memoFile), memoPath);
  std::string damage;
  if (!memo.readHeader(&damage)) return memoName() + ": cannot be opened (" + os::lastSystemError().message() + ")";
  if (!damage.empty()) return memoName() + ": " + damage;
  if (!memo.header().problems.empty()) return memoName() + ": " + memo.header().problems.front();
  // The blocks in use end where the next free block starts; a file that does not reach into the last
  // of them was cut short, and the memos stored there would read short or empty. (Engines differ in
  // whether they pad the last block, so only its first byte is required.)
  const std::uint32_t nextFree = memo.header().nextFree;
  const std::uint32_t blockSize = memo.header().blockSize;
  const std::int64_t usedUpTo = (static_cast<std::int64_t>(nextFree) - 1) * blockSize;
  if (nextFree > firstMemoBlock(blockSize) && memo.size() <= usedUpTo) {
    return memoName() + ": the header's next free block " + std::to_string(nextFree) + " of " +
           std::to_string(blockSize) + " bytes lies past the end of the file (" + std::to_string(memo.size()) +
           " bytes)";
  }
  if (std::optional<std::string> memoDamage = damagedMemo(*file, *layout, memo)) return name() + ": " + *memoDamage;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> damageOf(std::string_view path) { return damageThrough(path, os::ShareMode::Shared, nullptr); }

std::optional<std::string> damageOfUnheld(std::string_view path, bool* heldElsewhere) {
  *heldElsewhere = false;
  return damageThrough(path, os::ShareMode::Exclusive, heldElsewhere);
}

}  // namespace dbf
