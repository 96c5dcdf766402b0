// libFuzzer target of the memo file reader: the header, every memo block a table could point at,
// and a few writes (in place, at the next free block) on what opened.
//
// Input: the bytes of an .fpt file.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "dbf/memo.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::workFolder() + "/m.fpt";
  fuzz::writeFile(path, fuzz::bytesOf(data, size));
  std::string damage;
  std::unique_ptr<dbf::MemoFile> memo = dbf::MemoFile::open(path, true, false, &damage);
  if (!memo) return 0;

  // Every block from the first past the header, as far as the file or the next free block reaches
  // (a table's pointers can name any of them), and a few beyond both.
  const std::uint32_t blockSize = std::max<std::uint32_t>(memo->blockSize(), 1);
  const std::uint32_t first = dbf::firstMemoBlock(blockSize);
  const std::uint32_t inFile = static_cast<std::uint32_t>(size / blockSize);
  const std::uint32_t last = std::min<std::uint32_t>(std::max(inFile, memo->nextFreeBlock()), first + 256);
  std::string out;
  std::string problem;
  dbf::MemoKind kind = dbf::MemoKind::Text;
  for (std::uint32_t block = 0; block <= last + 2; ++block) {
    if (block != 0 && block < first) continue;
    (void)memo->read(block, out, &kind, &problem);
  }
  (void)memo->read(0xFFFFFFFFu, out, &kind, &problem);

  // Writes: a short memo in place of the first, a longer one that moves on, an empty one.
  std::uint32_t at = 0;
  if (memo->write(first, "corto", dbf::MemoKind::Text, &at)) (void)memo->read(at, out, &kind, &problem);
  if (memo->write(at, std::string(3 * std::min<std::uint32_t>(blockSize, 1024) + 5, 'm'), dbf::MemoKind::Binary, &at))
    (void)memo->read(at, out, &kind, &problem);
  (void)memo->write(at, {}, dbf::MemoKind::Text, &at);
  (void)memo->flush();
  (void)memo->close();
  return 0;
}
