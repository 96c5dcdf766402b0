// REWRITETABLEINFO: repairs the header and the end of a table file in place, at byte level, without
// opening it through the table engine.
//
// The file is a dBASE table (byte order little-endian):
//
//   OFFSET  SIZE  MEANING (fixed header)
//   4       4     record count
//   8       2     header length: file position of the first record
//   10      2     record length, deleted flag included
//   32      32    first field descriptor; the descriptors follow one another up to a byte 0x0D
//
//   OFFSET  SIZE  MEANING (field descriptor; only the bytes cleared here are listed)
//   18      2     flags / reserved: set to 0
//   24      8     reserved (work area id, SET FIELDS flag, index flag): set to 0
//
// The rest of each descriptor (name, type, length, decimals, offsets 20-23) is left as it is.
// Worked example: header length 97, 3 records of 12 bytes -> expected size 97 + 3 x 12 = 133; a file
// of 134 bytes (ending in 0x1A) is cut to 133 and gets 0x1A again (134 bytes); a file of 133 bytes is
// left at 133 without an end byte; a file of 150 bytes is cut to 133 + the end byte; a file of 127
// bytes (two records and 6 bytes of the third) keeps its header's 3 records and grows to 133 + the end
// byte; a header that claims 1,000,000 records on that 133-byte file is set back to 3 records.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/value.h"

namespace frame {

struct TableRepair {
  bool rewritten = false;          // at least one descriptor was rewritten and the last write succeeded
  std::int64_t records = 0;        // record count of the header (0 when the header could not be read)
  std::int64_t recordLength = 0;   // record length of the header (0 likewise)
  std::int64_t expectedSize = 0;   // header length + records x record length (0 likewise)
  std::int64_t fileSize = -1;      // the file's size before the repair; -1 when it did not open
  std::int64_t recordsKept = 0;    // record count the header holds after the repair (fewer than
                                   // `records` when the file held fewer records than announced)

  // {lRewritten, nRecords, nRecordLength, nExpectedSize, nFileSize}, as data reads it.
  base::Value toArray() const;
};

// REWRITETABLEINFO(): opens the file (only when it exists) exclusively for reading and writing; a file
// that does not open (missing, or open elsewhere) is left untouched (fileSize -1). Reads the 32-byte
// header; walks the descriptors from offset 32, 32 bytes at a time, clearing bytes 18, 19 and 24-31 of
// each and writing it back; the walk ends at the terminator 0x0D, at the end of the file, at the
// header length the file announces (so a missing terminator never lets it write into the records), or
// at a failed write (which clears the flag). When the file's size differs from the expected size, the
// file is cut to it and one end-of-file byte 0x1A written there. A file shorter than announced is never
// extended to a size its header merely claims: the header's record count is brought down to the
// records the file really holds (a last partial record completed and counted), so the file grows by
// less than one record; with a header length past the end of the file it keeps its size.
TableRepair REWRITETABLEINFO(std::string_view cFile);

}  // namespace frame
