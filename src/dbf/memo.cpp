// The FPT memo file (contract in memo.h).
#include "dbf/memo.h"

#include <algorithm>

#include "dbf/byteorder_p.h"
#include "dbf/memo_p.h"
#include "dbf/tablelock.h"
#include "os/error.h"

namespace dbf {

using detail::readBe16;
using detail::readBe32;
using detail::writeBe16;
using detail::writeBe32;

// =============================================================================================
// The memo file header (block 0 .. 511), big-endian:
//
//   OFFSET  SIZE  MEANING
//   0       4     next free block: where the next appended memo starts
//   4       2     unused
//   6       2     block size in bytes (64 unless the table was made with another SET BLOCKSIZE)
//   8       504   unused, zeros
//
// A memo, at file offset block x block size:
//
//   OFFSET  SIZE  MEANING
//   0       4     type: 0 binary (picture), 1 text, 2 object
//   4       4     length of the data in bytes
//   8       n     the data; the rest of its last block is unused
//
// Worked examples (rows of the memo tests):
//   00 00 00 08 | 00 00 | 00 40                 next free block 8, blocks of 64 bytes: an empty file
//   at 512: 00 00 00 01 | 00 00 00 05 | "Hola!" block 8: the text "Hola!", one block (8 + 5 <= 64)
//   a text of 120 bytes takes (8 + 120) / 64 = 2 blocks; the next free block moves from 8 to 10
// =============================================================================================

std::uint32_t firstMemoBlock(std::uint32_t blockSize) {
  return blockSize == 0 ? 0 : (kMemoHeaderSize + blockSize - 1) / blockSize;
}

std::string encodeMemoHeader(std::uint32_t nextFreeBlock, std::uint32_t blockSize) {
  std::string out(kMemoHeaderSize, '\0');
  writeBe32(out.data(), nextFreeBlock);
  writeBe16(out.data() + 6, static_cast<std::uint16_t>(blockSize));
  return out;
}

namespace {

// Memo reads are scattered: smaller pages than the table's.
constexpr std::size_t kMemoPageSize = 16 * 1024;

std::uint64_t blocksFor(std::uint64_t dataLength, std::uint32_t blockSize) {
  return (kMemoBlockHeaderSize + dataLength + blockSize - 1) / blockSize;
}

}  // namespace

namespace detail {

MemoHeader readMemoHeader(const char* head, std::int64_t fileSize) {
  MemoHeader header;
  header.blockSize = readBe16(head + 6);
  if (header.blockSize == 0) {
    header.problems.push_back("memo block size 0 in the memo header; taken as 64");
    header.blockSize = kDefaultMemoBlockSize;
  }
  header.nextFree = readBe32(head);
  const std::uint32_t first = firstMemoBlock(header.blockSize);
  const std::uint64_t endBlock = (static_cast<std::uint64_t>(fileSize) + header.blockSize - 1) / header.blockSize;
  if (header.nextFree < first) {
    header.problems.push_back("next free memo block " + std::to_string(header.nextFree) +
                              " lies inside the memo header; new memos go after the end of the file");
    header.nextFree = static_cast<std::uint32_t>(std::max<std::uint64_t>(endBlock, first));
    header.nextFreeMoved = true;
  } else if (header.nextFree < endBlock) {
    header.problems.push_back("next free memo block " + std::to_string(header.nextFree) +
                              " lies inside the memo file of " + std::to_string(endBlock) +
                              " blocks; new memos go after the end of the file");
    header.nextFree = static_cast<std::uint32_t>(std::min<std::uint64_t>(endBlock, 0xFFFFFFFFu));
    header.nextFreeMoved = true;
  }
  return header;
}

std::string memoHeaderCutText(std::int64_t fileSize) {
  return "the memo file holds " + std::to_string(fileSize) + " bytes, its header needs 512";
}

std::string memoInHeaderText(std::uint32_t block) {
  return "memo pointer " + std::to_string(block) + " points into the memo header";
}

std::string memoPastEndText(std::uint32_t block, std::int64_t fileSize, std::uint32_t blockSize) {
  return "memo pointer " + std::to_string(block) + " is beyond the end of the memo file (" +
         std::to_string(fileSize / blockSize) + " blocks)";
}

std::string memoTooLongText(std::uint32_t block, std::uint64_t length, std::uint64_t available) {
  return "memo at block " + std::to_string(block) + " claims " + std::to_string(length) +
         " bytes, the memo file holds " + std::to_string(available) + " after it";
}

}  // namespace detail

std::unique_ptr<MemoFile> MemoFile::open(std::string_view winPath, bool exclusive, bool readOnly,
                                         std::string* damage) {
  std::optional<os::OpenFile> file =
      os::OpenFile::open(winPath, readOnly ? os::AccessMode::ReadOnly : os::AccessMode::ReadWrite,
                         exclusive ? os::ShareMode::Exclusive : os::ShareMode::Shared);
  if (!file) return nullptr;
  std::unique_ptr<MemoFile> memo(new MemoFile());
  memo->path_ = std::string(winPath);
  memo->exclusive_ = exclusive;
  memo->readOnly_ = readOnly;
  memo->file_ = std::make_unique<os::OpenFile>(std::move(*file));
  memo->cache_ = std::make_unique<PageCache>(memo->file_.get(), PageCache::KnownSize{memo->file_->sizeAtOpen()},
                                             kMemoPageSize, 64);
  // Memos are read from a view of the file as records are (pagecache.h, contract (7)): a shared
  // write looks at the old memo's block header after every lock, which would otherwise cost a
  // read of its own each time.
  memo->cache_->setReadsMapped(true);
  memo->cache_->setSoleWriter(exclusive);

  char head[8];
  std::size_t got = 0;
  if (!memo->cache_->read(0, head, sizeof head, &got)) return nullptr;
  if (got < sizeof head) {
    if (damage) *damage = detail::memoHeaderCutText(memo->cache_->size());
    return nullptr;
  }
  detail::MemoHeader header = detail::readMemoHeader(head, memo->cache_->size());
  memo->blockSize_ = header.blockSize;
  memo->nextFree_ = header.nextFree;
  memo->problems_ = std::move(header.problems);
  memo->headerDirty_ = header.nextFreeMoved && !readOnly && exclusive;
  return memo;
}

MemoFile::~MemoFile() {
  if (file_) (void)close();
}

bool MemoFile::failWith(FailureKind kind, std::string message) {
  lastFailure_ = Failure{kind, path_ + ": " + std::move(message)};
  return false;
}

bool MemoFile::refreshSizeIfDropped() {
  if (!sizeDropped_) return true;
  if (!cache_->refreshSize()) return failWith(FailureKind::Io, "cannot read the memo file size");
  sizeDropped_ = false;
  return true;
}

// The file's size as we last knew it serves every memo that lies inside it: only one that reaches
// past it (another holder's append since) asks the file again.
bool MemoFile::examine(std::uint32_t block, std::uint64_t* length, MemoKind* kind, std::string* damage) {
  if (block < firstMemoBlock(blockSize_)) {
    *damage = detail::memoInHeaderText(block);
    return true;
  }
  const std::int64_t offset = static_cast<std::int64_t>(block) * blockSize_;
  if (offset + kMemoBlockHeaderSize > cache_->size() && !exclusive_) {
    if (!cache_->refreshSize()) return failWith(FailureKind::Io, "cannot read the memo file size");
    sizeDropped_ = false;
  }
  char head[kMemoBlockHeaderSize];
  std::size_t got = 0;
  if (!cache_->read(offset, head, sizeof head, &got)) return failWith(FailureKind::Io, "cannot read memo block " + std::to_string(block));
  if (got < sizeof head) {
    *damage = detail::memoPastEndText(block, cache_->size(), blockSize_);
    return true;
  }
  if (kind) *kind = static_cast<MemoKind>(readBe32(head));
  *length = readBe32(head + 4);
  if (*length > static_cast<std::uint64_t>(cache_->size() - offset - kMemoBlockHeaderSize) && !exclusive_) {
    if (!cache_->refreshSize()) return failWith(FailureKind::Io, "cannot read the memo file size");
    sizeDropped_ = false;
  }
  const std::uint64_t available = static_cast<std::uint64_t>(cache_->size() - offset - kMemoBlockHeaderSize);
  if (*length > available) {
    *damage = detail::memoTooLongText(block, *length, available);
  }
  return true;
}

bool MemoFile::read(std::uint32_t block, std::string& out, MemoKind* kind, std::string* problem) {
  out.clear();
  if (kind) *kind = MemoKind::Text;
  if (block == 0) return true;
  std::uint64_t length = 0;
  std::string damage;
  if (!examine(block, &length, kind, &damage)) return false;
  if (!damage.empty()) {
    // The bytes after a damaged block header are another memo's, padding or nothing: none of them
    // is this memo, so none is passed on as it.
    if (problem) *problem = std::move(damage);
    return true;
  }
  out.resize(static_cast<std::size_t>(length));
  std::size_t got = 0;
  if (!cache_->read(static_cast<std::int64_t>(block) * blockSize_ + kMemoBlockHeaderSize, out.data(), out.size(), &got)) {
    out.clear();
    return failWith(FailureKind::Io, "cannot read memo block " + std::to_string(block));
  }
  out.resize(got);
  return true;
}

bool MemoFile::readNextFreeFromFile(std::uint32_t* next) {
  // What the file holds now, not a page cached before: the cached bytes are forgotten and read
  // again, from the file's view when there is one (no call: the view shows another holder's
  // writes as a read would), else from the file.
  char head[4];
  std::size_t got = 0;
  if (!cache_->forget(0, sizeof head) || !cache_->read(0, head, sizeof head, &got) || got < sizeof head)
    return failWith(FailureKind::Io, "cannot read the memo header");
  *next = std::max(readBe32(head), firstMemoBlock(blockSize_));
  return true;
}

bool MemoFile::writeHeader() {
  char head[4];
  writeBe32(head, nextFree_);
  if (!cache_->write(0, std::string_view(head, 4))) return failWith(FailureKind::Io, "cannot write the memo header");
  headerDirty_ = false;
  return true;
}

bool MemoFile::write(std::uint32_t oldBlock, std::string_view data, MemoKind kind, std::uint32_t* newBlock) {
  *newBlock = 0;
  if (readOnly_) return failWith(FailureKind::ReadOnly, "the memo file is open read-only");
  if (data.empty()) return true;
  if (data.size() > 0x7FFFFFF0u) return failWith(FailureKind::Limit, "a memo of " + std::to_string(data.size()) + " bytes is too long");

  std::string block(kMemoBlockHeaderSize, '\0');
  writeBe32(block.data(), static_cast<std::uint32_t>(kind));
  writeBe32(block.data() + 4, static_cast<std::uint32_t>(data.size()));
  block.append(data);
  const std::uint64_t need = blocksFor(data.size(), blockSize_);

  // In place: the old memo's blocks hold the new data.
  if (oldBlock >= firstMemoBlock(blockSize_)) {
    const std::int64_t offset = static_cast<std::int64_t>(oldBlock) * blockSize_;
    char head[kMemoBlockHeaderSize];
    std::size_t got = 0;
    // The old blocks are read as the file holds them now: past the size we knew (another holder's
    // append), after asking the file for it again.
    bool headRead = cache_->read(offset, head, sizeof head, &got);
    if (headRead && got < sizeof head && sizeDropped_) {
      if (!refreshSizeIfDropped()) return false;
      headRead = cache_->read(offset, head, sizeof head, &got);
    }
    if (headRead && got == sizeof head) {
      const std::uint64_t oldLength = readBe32(head + 4);
      // The old blocks are ours only when they all lie below the next free block: a damaged length
      // that runs past it would overwrite memos of other records.
      const std::uint64_t oldEnd = static_cast<std::uint64_t>(oldBlock) + blocksFor(oldLength, blockSize_);
      bool sane = oldEnd <= nextFree_;
      if (!sane && !exclusive_) {
        // A memo another holder wrote since our last look at the header lies past the next free
        // block we know: the file's own says whether its blocks are in use (one small read).
        std::uint32_t next = 0;
        if (readNextFreeFromFile(&next)) {
          nextFree_ = std::max(nextFree_, next);
          sane = oldEnd <= nextFree_;
        }
      }
      // The new text (its block header with it) goes over the old one in one write, so that a crash
      // leaves the old text or the new one, never the head of one over the tail of the other: through
      // the cache when it lies in one page of it (written in one call), else straight to the file,
      // the cached pages it covers flushed and forgotten first. A text that would reach past the end
      // of the file (the old one's last block not written whole) goes to new blocks instead, and the
      // record is switched to them when it is written, the old text whole until then.
      const std::uint64_t last = static_cast<std::uint64_t>(offset) + block.size() - 1;
      const bool onePage = static_cast<std::uint64_t>(offset) / kMemoPageSize == last / kMemoPageSize;
      if (!onePage && static_cast<std::int64_t>(last) >= cache_->size() && !refreshSizeIfDropped()) return false;
      const bool inFile = static_cast<std::int64_t>(last) < cache_->size();
      if (sane && (onePage || inFile) && need <= blocksFor(oldLength, blockSize_)) {
        const bool written = onePage ? cache_->write(offset, block)
                                     : cache_->forget(offset, block.size()) && file_->writeAt(offset, block);
        if (!written) return failWith(FailureKind::Io, "cannot write memo block " + std::to_string(oldBlock));
        *newBlock = oldBlock;
        return true;
      }
    }
  }

  // Appended at the next free block, under the memo header lock when others share the file. The
  // lock waits, as the index lock does: another writer holds it only for the few calls that take
  // its blocks and move the header, and a writer that dies lets it go with its descriptor. Giving
  // up at once would refuse a memo whose record the caller holds locked, for a moment's overlap.
  if (!exclusive_) {
    if (!file_->lockRange(kLockBase, 1, true, true))
      return failWith(FailureKind::Io, "cannot lock the memo header: " + os::lastSystemError().message());
    if (!readNextFreeFromFile(&nextFree_)) {
      (void)file_->unlockRange(kLockBase, 1);
      return false;
    }
    // Another holder's memos reach up to the next free block: the cache must know the file holds
    // them (a page past the end it knew would read as zeros), so it asks for the size when they
    // reach past it. Our own appends alone never do.
    if (static_cast<std::int64_t>(nextFree_) * blockSize_ > cache_->size()) {
      if (!cache_->refreshSize()) {
        (void)file_->unlockRange(kLockBase, 1);
        return failWith(FailureKind::Io, "cannot read the memo file size");
      }
      sizeDropped_ = false;
    }
  }
  const std::uint64_t start = nextFree_;
  if (start + need > 0xFFFFFFFFull || (start + need) * blockSize_ > 0x7FFFFFFFull * 2) {
    if (!exclusive_) (void)file_->unlockRange(kLockBase, 1);
    return failWith(FailureKind::Limit, "the memo file is full");
  }
  block.resize(static_cast<std::size_t>(need * blockSize_), '\0');
  bool ok = cache_->write(static_cast<std::int64_t>(start * blockSize_), block);
  nextFree_ = static_cast<std::uint32_t>(start + need);
  ok = ok && writeHeader();
  if (!exclusive_) {
    // Others must see the block and the moved header before they can allocate again.
    ok = ok && cache_->flush();
    (void)file_->unlockRange(kLockBase, 1);
  } else {
    headerDirty_ = true;
  }
  if (!ok) return failWith(FailureKind::Io, "cannot append a memo at block " + std::to_string(start));
  *newBlock = static_cast<std::uint32_t>(start);
  return true;
}

bool MemoFile::flush() {
  if (readOnly_) return true;
  if (headerDirty_ && !writeHeader()) return false;
  if (!cache_->flush()) return failWith(FailureKind::Io, "cannot write the memo file");
  return true;
}

bool MemoFile::dropClean() {
  if (!flush()) return false;
  if (!cache_->dropPages()) return false;
  sizeDropped_ = !exclusive_;
  return true;
}

bool MemoFile::zap() {
  if (readOnly_) return failWith(FailureKind::ReadOnly, "the memo file is open read-only");
  nextFree_ = firstMemoBlock(blockSize_);
  // A memo file that holds its header alone has nothing to cut: the header goes with its next writes.
  if (cache_->size() == kMemoHeaderSize) {
    headerDirty_ = true;
    return true;
  }
  if (!cache_->truncate(kMemoHeaderSize)) return failWith(FailureKind::Io, "cannot empty the memo file");
  if (!writeHeader() || !cache_->flush()) return failWith(FailureKind::Io, "cannot write the memo header");
  return true;
}

bool MemoFile::sync() {
  if (!flush()) return false;
  return readOnly_ || file_->sync() || failWith(FailureKind::Io, "cannot sync the memo file");
}

bool MemoFile::close() {
  if (!file_) return true;
  const bool flushed = flush();
  cache_->dropView();  // it holds the file's locks: it goes first
  const bool closed = file_->close();
  file_.reset();
  return flushed && closed;
}

}  // namespace dbf
