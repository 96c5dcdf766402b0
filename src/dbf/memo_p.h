// Private to the table engine: what the memo file's reader (memo.cpp) and the look at a table before
// use (tablecheck.cpp) share about a memo file, so that both read its header alike and tell a memo
// that cannot be read as stored in the same words. Layouts in memo.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dbf::detail {

// The first 8 bytes of a memo file of fileSize bytes, taken as an open takes them.
struct MemoHeader {
  std::uint32_t blockSize = 0;        // bytes per block (a 0 in the file taken as 64)
  std::uint32_t nextFree = 0;         // where the next memo goes: past the end of the file when the
                                      // header's own lies inside the header or the file
  bool nextFreeMoved = false;         // nextFree is not the header's own
  std::vector<std::string> problems;  // what was wrong, as MemoFile::problems() lists it
};
MemoHeader readMemoHeader(const char* head, std::int64_t fileSize);
// A memo file too short to hold the 8 bytes of its header that are read.
std::string memoHeaderCutText(std::int64_t fileSize);

// Why the memo at block cannot be read as stored: its pointer lies inside the memo header, its block
// header is not (wholly) in the file, or its length runs past the end of the file.
std::string memoInHeaderText(std::uint32_t block);
std::string memoPastEndText(std::uint32_t block, std::int64_t fileSize, std::uint32_t blockSize);
std::string memoTooLongText(std::uint32_t block, std::uint64_t length, std::uint64_t available);

}  // namespace dbf::detail
