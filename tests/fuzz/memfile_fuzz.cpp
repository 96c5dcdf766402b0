// libFuzzer target of the saved-variable (.MEM) reader. What decodes must also survive being written
// back and read again: the writer's output is always a file the reader takes.
//
// Input: the bytes of a .MEM file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "update2011/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const update2011::MemFileResult result = update2011::decodeMemFile(fuzz::bytesOf(data, size));
  if (!result.variables) return 0;
  std::vector<std::pair<std::string, base::Value>> variables(result.variables->begin(), result.variables->end());
  const update2011::MemFileResult again = update2011::decodeMemFile(update2011::encodeMemFile(variables));
  if (!again.variables) std::abort();
  return 0;
}
