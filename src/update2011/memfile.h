// Saved-variable files of the DOS releases (".MEM", the SAVE TO / RESTORE FROM format): the release
// marker `Ver_Ges.Mem` and the VAT-type file read during the conversion.
//
// The file is a run of entries, each a 32-byte header and its data, ended by a 0x1A byte or the end
// of the file:
//   bytes 0..10   name, upper case, NUL-padded (10 characters at most)
//   byte  11      type letter with the high bit set: 'C'|0x80 text, 'N'|0x80 number,
//                 'D'|0x80 date, 'L'|0x80 logical
//   bytes 12..15  unused
//   byte  16, 17  text: the data length (NUL included) as a 16-bit little-endian number;
//                 number: display width and decimals
//   bytes 18..31  unused
// Data: text as its bytes and a NUL; numbers as 8-byte little-endian doubles; dates as a double
// holding the day number (0 for the empty date); logicals as one byte (0 or 1).
//
// The variables are answered as a private map: restoring them never touches the program's own state.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace update2011 {

// Variables by upper-case name.
using MemVariables = std::map<std::string, base::Value, std::less<>>;

struct MemFileResult {
  std::optional<MemVariables> variables;  // nullopt when the file is missing or damaged
  std::string problem;                    // why, when variables is nullopt
};

// Decodes the bytes of a saved-variable file. A header or data that runs past the end, an unknown
// type or a text without room for its length is damage: nothing is answered for a damaged file.
MemFileResult decodeMemFile(std::string_view bytes);
// Reads and decodes the file at a Windows path (through os/).
MemFileResult readMemFile(std::string_view winPath);

// The bytes of a saved-variable file holding the variables in the order given (names are cut to 10
// characters and upper-cased; texts longer than 65534 bytes are cut). Values other than text,
// number, date and logical are left out, as SAVE TO leaves them out.
std::string encodeMemFile(const std::vector<std::pair<std::string, base::Value>>& variables);

}  // namespace update2011
