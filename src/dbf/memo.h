// The FPT memo file beside a table: memo texts and binary memos in numbered blocks.
//
// The format is FoxPro's ("Memo File Structure (.fpt)"): a 512-byte header, then blocks of a fixed
// size counted from the start of the file. A memo occupies whole consecutive blocks, starting with an
// 8-byte block header. Numbers are big-endian in this file (little-endian in the .dbf).
//
// A memo rewritten with data that fits the blocks it occupies is written in place, in one write (a
// crash never leaves half of each text); otherwise it goes to the next free block, which then moves
// on, and the record points there once it is written. Blocks of replaced memos stay unused until
// the memo file is rebuilt (the format keeps no list of free blocks that other programs know). In
// a shared table the append takes the memo header lock (tablelock.h), re-reads the next free block
// from the file and writes the new value before the lock is released.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/failure.h"
#include "dbf/pagecache.h"
#include "os/share.h"

namespace dbf {

inline constexpr std::uint32_t kMemoHeaderSize = 512;
inline constexpr std::uint32_t kDefaultMemoBlockSize = 64;  // what the legacy engine creates
inline constexpr int kMemoBlockHeaderSize = 8;

// Block type word of a memo (offset 0 of its first block).
enum class MemoKind : std::uint32_t {
  Binary = 0,  // picture / binary data
  Text = 1,
  Object = 2,  // OLE object (general field)
};

// The 512 header bytes of a new memo file with the given block size.
std::string encodeMemoHeader(std::uint32_t nextFreeBlock, std::uint32_t blockSize);
// The first block past the header for a block size: 512 / size rounded up (8 for 64-byte blocks).
std::uint32_t firstMemoBlock(std::uint32_t blockSize);

class MemoFile {
 public:
  // Opens the memo file of a table; nullptr with the os error left when it cannot be opened, or with
  // *damage set (os error untouched) when its header cannot be used.
  [[nodiscard]] static std::unique_ptr<MemoFile> open(std::string_view winPath, bool exclusive, bool readOnly,
                                                      std::string* damage);
  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  std::uint32_t blockSize() const { return blockSize_; }
  std::uint32_t nextFreeBlock() const { return nextFree_; }
  // Problems found in the header when it was opened (a block size of 0 ...).
  const std::vector<std::string>& problems() const { return problems_; }

  // Reads the memo starting at block (0 = no memo: empty text). A damaged memo (a block inside the
  // header or outside the file, or a length running past its end) reads empty and sets *problem: the
  // bytes found there are not the memo and are never passed on as it. False when the file cannot be
  // read (lastFailure()).
  [[nodiscard]] bool read(std::uint32_t block, std::string& out, MemoKind* kind, std::string* problem);
  // Writes a memo whose field held oldBlock (0 = none), in place when it fits the old blocks, else
  // at the next free block; *newBlock is where it now starts (0 for empty data: no block is used).
  [[nodiscard]] bool write(std::uint32_t oldBlock, std::string_view data, MemoKind kind, std::uint32_t* newBlock);

  // Writes pending blocks and the header to the file.
  [[nodiscard]] bool flush();
  // Flushes and forgets cached blocks (after a lock on a shared table, before a seek). The file's
  // size, which another holder's appends change, is asked for again only by a read or write of a
  // memo that reaches past the size known (another holder's memo, or an append after another
  // holder's), not here: a seek that reads no memo, and a memo written again where it was, cost no
  // call for it.
  [[nodiscard]] bool dropClean();
  // Empties the memo file: the header alone, next free block back to the first.
  [[nodiscard]] bool zap();
  [[nodiscard]] bool sync();
  [[nodiscard]] bool close();

  // Why the last failed routine failed (failure.h): Io (the memo header lock of an append, which
  // waits, cannot be taken at all), ReadOnly or Limit (a memo too long, the file full).
  const Failure& lastFailure() const { return lastFailure_; }

 private:
  MemoFile() = default;
  // The block header of the memo at block: its kind and length, or *damage (what read() reports).
  bool examine(std::uint32_t block, std::uint64_t* length, MemoKind* kind, std::string* damage);
  bool readNextFreeFromFile(std::uint32_t* next);
  // Asks the file for its size again when dropClean() left it to the next memo read or write.
  bool refreshSizeIfDropped();
  bool writeHeader();
  bool failWith(FailureKind kind, std::string message);

  std::unique_ptr<os::OpenFile> file_;
  std::unique_ptr<PageCache> cache_;
  std::string path_;                  // Windows path as given
  bool exclusive_ = false;
  bool readOnly_ = false;
  std::uint32_t blockSize_ = kDefaultMemoBlockSize;  // bytes per block, from the header
  std::uint32_t nextFree_ = 0;        // next free block as we last knew it
  bool headerDirty_ = false;          // nextFree_ not yet written (exclusive opens write it on flush)
  bool sizeDropped_ = false;          // the cached size may be older than the file's (dropClean)
  std::vector<std::string> problems_;
  Failure lastFailure_;
};

}  // namespace dbf
