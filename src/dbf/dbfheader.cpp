// Reading and writing the DBF header and field descriptors (format notes in dbfheader.h).
//
// Sections: (1) the fixed header, (2) field descriptors, (3) sizes against the file, (4) writing.
#include "dbf/dbfheader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "dbf/byteorder_p.h"

namespace dbf {

using detail::readLe16;
using detail::readLe32;
using detail::writeLe16;
using detail::writeLe32;

namespace {

std::string hexByte(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFFu);
  return buf;
}

bool isKnownVersion(std::uint8_t v) {
  switch (v) {
    case kVersionFoxBase: case kVersionDbase3: case kVersionVisualFoxPro: case kVersionVfpAutoinc:
    case kVersionVfpVarchar: case kVersionDbase4Sql: case kVersionDbase4SqlSystem:
    case kVersionDbase3Memo: case kVersionDbase4Memo: case kVersionDbase4SqlMemo:
    case kVersionFoxPro2Memo: case kVersionFoxBaseOld:
      return true;
    default:
      return false;
  }
}

bool isVisualFoxPro(std::uint8_t v) {
  return v == kVersionVisualFoxPro || v == kVersionVfpAutoinc || v == kVersionVfpVarchar;
}

}  // namespace

// =============================================================================================
// (1) The fixed header
//
// The first 32 bytes of every table; integers little-endian.
//
//   OFFSET  SIZE  MEANING
//   0       1     version (TableVersion): 0x03 no memo, 0xF5 FoxPro 2 with memo, 0x30 Visual FoxPro
//   1       3     date of last update: year - 1900, month, day
//   4       4     record count
//   8       2     header length = file position of record 1
//   10      2     record length, the deleted-flag byte included
//   12      16    reserved (dBASE IV: transaction and encryption flags); zero when we write
//   28      1     table flags (TableFlag): 0x01 production .cdx, 0x02 memo (Visual FoxPro)
//   29      1     code page mark (CodePageMark): 0x03 Windows-1252
//   30      2     reserved, zero
//
// Worked examples (these are rows of the header tests):
//   03 6F 03 01 | 02 00 00 00 | 61 00 | 1F 00 ...  version 0x03, updated 1 March 2011 (0x6F = 111),
//                                                   2 records, header 97 bytes, records of 31 bytes
//   F5 7C 0C 1F | 10 27 00 00 | 81 00 | C8 00 ...  FoxPro 2 with memo, updated 31 December 2024,
//                                                   10000 records, header 129 bytes, records of 200
// =============================================================================================

void encodeUpdateDate(base::Date date, char out[3]) {
  if (date.isEmpty()) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  const int year = std::clamp(base::yearOf(date) - 1900, 0, 255);
  out[0] = static_cast<char>(year);
  out[1] = static_cast<char>(base::monthOf(date));
  out[2] = static_cast<char>(base::dayOf(date));
}

base::Date decodeUpdateDate(const char in[3]) {
  const auto* u = reinterpret_cast<const unsigned char*>(in);
  return base::makeDate(1900 + u[0], u[1], u[2]);
}

namespace {

TableHeader decodeFixedHeader(const char* p) {
  TableHeader h;
  h.version = static_cast<std::uint8_t>(p[0]);
  h.lastUpdate = decodeUpdateDate(p + 1);
  h.recordCount = readLe32(p + 4);
  h.headerLength = readLe16(p + 8);
  h.recordLength = readLe16(p + 10);
  h.flags = static_cast<std::uint8_t>(p[28]);
  h.codePage = static_cast<std::uint8_t>(p[29]);
  return h;
}

}  // namespace

std::string encodeFixedHeader(const TableHeader& header) {
  std::string out(kHeaderSize, '\0');
  out[0] = static_cast<char>(header.version);
  encodeUpdateDate(header.lastUpdate, out.data() + 1);
  writeLe32(out.data() + 4, header.recordCount);
  writeLe16(out.data() + 8, header.headerLength);
  writeLe16(out.data() + 10, header.recordLength);
  out[28] = static_cast<char>(header.flags);
  out[29] = static_cast<char>(header.codePage);
  return out;
}

// =============================================================================================
// (2) Field descriptors
//
// 32 bytes each from offset 32, ended by the terminator byte 0x0D:
//
//   OFFSET  SIZE  MEANING
//   0       11    field name, ASCII upper case, NUL-padded (10 characters at most)
//   11      1     type letter: C N F D L M I B Y T G P ...
//   12      4     offset of the field in the record (FoxPro); other writers leave garbage, so the
//                 reader computes offsets itself from the lengths
//   16      1     length in bytes (a character field wider than 255 keeps the high byte in 17, as
//                 Clipper wrote it; taken so only when the record length agrees)
//   17      1     decimals (N, F, B)
//   18      1     field flags (Visual FoxPro): 0x01 system, 0x02 nullable, 0x04 binary
//   19      4     next autoincrement value (Visual FoxPro)
//   23      1     autoincrement step
//   24      8     reserved
//
// Worked example:
//   43 4E 4F 4D 42 52 45 00 00 00 00 | 43 | 01 00 00 00 | 14 | 00 | 00 ...
//   = field "CNOMBRE", type C, at record offset 1, 20 bytes, no decimals
// =============================================================================================

FieldCodecKind codecFor(char type, int length) {
  switch (type) {
    case 'C': return FieldCodecKind::Text;
    case 'N': case 'F': return FieldCodecKind::Numeric;
    case 'D': return length == 8 ? FieldCodecKind::Date : FieldCodecKind::Raw;
    case 'L': return length == 1 ? FieldCodecKind::Logical : FieldCodecKind::Raw;
    case 'M': case 'G': case 'P':
      if (length == 10) return FieldCodecKind::MemoAscii;
      if (length == 4) return FieldCodecKind::MemoBinary;
      return FieldCodecKind::Raw;
    case 'I': return length == 4 ? FieldCodecKind::Integer : FieldCodecKind::Raw;
    case 'B':
      if (length == 8) return FieldCodecKind::Double;
      if (length == 10) return FieldCodecKind::MemoAscii;
      return FieldCodecKind::Raw;
    case 'Y': return length == 8 ? FieldCodecKind::Currency : FieldCodecKind::Raw;
    case 'T': return length == 8 ? FieldCodecKind::DateTime : FieldCodecKind::Raw;
    default: return FieldCodecKind::Raw;
  }
}

FieldNameKey fieldNameKey(std::string_view name) {
  char bytes[16] = {};
  const std::size_t length = std::min(name.size(), kFieldNameKeyBytes);
  base::upperInto(name.substr(0, length), bytes);
  bytes[15] = static_cast<char>(name.size());
  FieldNameKey key;
  std::memcpy(&key.head, bytes, 8);
  std::memcpy(&key.tail, bytes + 8, 8);
  return key;
}

namespace {

bool isKnownType(char t) {
  return std::string_view("CNFDLMGPIBYTV0Q@+OW").find(t) != std::string_view::npos;
}

Field decodeDescriptor(const char* p) {
  Field f;
  std::size_t n = 0;
  while (n < 11 && p[n] != '\0') ++n;
  f.name = base::rTrimmed(std::string_view(p, n));
  f.type = p[11];
  f.length = static_cast<unsigned char>(p[16]);
  f.decimals = static_cast<unsigned char>(p[17]);
  f.flags = static_cast<std::uint8_t>(p[18]);
  return f;
}

std::string fieldLabel(std::size_t index, const Field& f) {
  return "field " + std::to_string(index + 1) + " (" + f.name + ")";
}

}  // namespace

// =============================================================================================
// (3) Sizes against the file
//
// Invariants the reader establishes for a layout it answers:
//   (1) fields is not empty and every field lies inside the record: 1 + sum(lengths) <= recordLength;
//   (2) headerLength is past the terminator of the descriptors it read;
//   (3) usableRecords <= recordCount, and records 1..usableRecords start inside the file;
//   (4) only the last usable record may run past the end of the file (lastRecordTruncated).
// =============================================================================================

std::uint32_t usableRecordCount(const TableHeader& header, std::int64_t fileSize, bool* truncated) {
  if (truncated) *truncated = false;
  if (header.recordLength == 0 || fileSize <= header.headerLength) return 0;
  const std::int64_t available = fileSize - header.headerLength;
  const std::int64_t whole = available / header.recordLength;
  if (header.recordCount <= whole) return header.recordCount;
  // A remainder of one byte is the end-of-file byte, not the start of another record.
  const bool partial = available % header.recordLength > 1;
  if (truncated) *truncated = partial;
  return static_cast<std::uint32_t>(whole + (partial ? 1 : 0));
}

std::optional<TableLayout> readTableLayout(std::string_view bytes, std::int64_t fileSize,
                                           std::string* fatal) {
  auto refuse = [&](std::string why) -> std::optional<TableLayout> {
    if (fatal) *fatal = std::move(why);
    return std::nullopt;
  };
  const std::int64_t have = std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), fileSize);
  if (have < kHeaderSize) {
    return refuse("the file holds " + std::to_string(std::max<std::int64_t>(fileSize, 0)) +
                  " bytes, a table header needs 32");
  }

  TableLayout layout;
  layout.header = decodeFixedHeader(bytes.data());
  TableHeader& h = layout.header;
  auto problem = [&](std::string text) { layout.problems.push_back(std::move(text)); };

  if (!isKnownVersion(h.version)) {
    problem("version byte " + hexByte(h.version) + " is not a known table version; read as FoxPro");
  }

  // Descriptors: up to the terminator. The terminator is trusted over a header length that would
  // put records inside the descriptors; without a terminator, the header length bounds them.
  std::int64_t pos = kHeaderSize;
  bool terminated = false;
  // Room for the descriptors the header length has room for (the reader may find fewer or more).
  layout.fields.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(
      (std::min<std::int64_t>(h.headerLength, have) - kHeaderSize) / kDescriptorSize, 1, kMaxFields + 1)));
  while (pos < have && static_cast<int>(layout.fields.size()) <= kMaxFields) {
    const char c = bytes[static_cast<std::size_t>(pos)];
    if (c == kFieldTerminator || c == '\n') {  // some dBASE-era writers end with LF
      terminated = true;
      break;
    }
    if (pos + kDescriptorSize > have) break;
    layout.fields.push_back(decodeDescriptor(bytes.data() + pos));
    pos += kDescriptorSize;
  }
  if (!terminated) {
    const std::int64_t fit = h.headerLength > kHeaderSize ? (h.headerLength - kHeaderSize - 1) / kDescriptorSize : 0;
    if (fit > 0 && static_cast<std::int64_t>(layout.fields.size()) > fit) {
      layout.fields.resize(static_cast<std::size_t>(fit));
      pos = kHeaderSize + fit * kDescriptorSize;
    }
    problem("no field terminator (0x0D) after " + std::to_string(layout.fields.size()) +
            " field descriptors at offset " + std::to_string(pos));
  }
  if (layout.fields.empty()) return refuse("the header declares no fields");
  if (static_cast<int>(layout.fields.size()) > kMaxFields) {
    return refuse("more than " + std::to_string(kMaxFields) + " field descriptors before the terminator");
  }
  const std::int64_t minimumHeader = pos + 1 + (isVisualFoxPro(h.version) ? kBacklinkSize : 0);
  if (h.headerLength < pos + 1) {
    problem("header length " + std::to_string(h.headerLength) + " ends inside the field descriptors;" +
            " records taken to start at " + std::to_string(minimumHeader));
    h.headerLength = static_cast<std::uint16_t>(std::min<std::int64_t>(minimumHeader, 65535));
  }

  // Fields: names, types, widths.
  int sum = 1;
  int sumWide = 1;  // with the Clipper high byte of character widths
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    Field& f = layout.fields[i];
    sum += f.length;
    sumWide += f.length + (f.type == 'C' ? f.decimals * 256 : 0);
  }
  const bool wideCharacters = sum != h.recordLength && sumWide == h.recordLength && sumWide != sum;
  int offset = 1;
  // The field each repeated name repeats (its first field), found by sorting the keys of the names
  // with their field numbers instead of comparing each name with every field before it (tables of a
  // hundred fields are opened often).
  std::vector<std::size_t> repeats(layout.fields.size(), layout.fields.size());
  {
    std::vector<std::pair<FieldNameKey, std::size_t>> names;
    names.reserve(layout.fields.size());
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      if (!layout.fields[i].name.empty()) names.emplace_back(fieldNameKey(layout.fields[i].name), i);
    }
    std::sort(names.begin(), names.end());
    std::size_t first = 0;  // the entry of the smallest field number of the name at hand
    for (std::size_t k = 1; k < names.size(); ++k) {
      if (names[k].first == names[first].first) repeats[names[k].second] = names[first].second;
      else first = k;
    }
  }
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    Field& f = layout.fields[i];
    if (wideCharacters && f.type == 'C') {
      f.length += f.decimals * 256;
      f.decimals = 0;
    }
    f.offset = offset;
    offset += f.length;
    f.codec = codecFor(f.type, f.length);
    if (f.name.empty()) problem(fieldLabel(i, f) + ": empty name");
    if (f.length == 0) problem(fieldLabel(i, f) + ": width 0");
    if (!isKnownType(f.type)) {
      problem(fieldLabel(i, f) + ": unknown type " + hexByte(static_cast<unsigned char>(f.type)) +
              ", read as raw bytes");
    } else if (f.codec == FieldCodecKind::Raw && f.type != 'V' && f.type != 'Q' && f.type != '0' &&
               f.type != '@' && f.type != '+' && f.type != 'O' && f.type != 'W') {
      problem(fieldLabel(i, f) + ": type " + std::string(1, f.type) + " of width " +
              std::to_string(f.length) + " is not a valid width, read as raw bytes");
    }
    if (repeats[i] < layout.fields.size()) {
      problem(fieldLabel(i, f) + ": name repeats field " + std::to_string(repeats[i] + 1));
    }
  }
  if (offset > h.recordLength) {
    return refuse("the fields need records of " + std::to_string(offset) +
                  " bytes, the header gives " + std::to_string(h.recordLength));
  }
  if (offset < h.recordLength) {
    problem("the fields use " + std::to_string(offset) + " bytes of records of " +
            std::to_string(h.recordLength));
  }

  // Records against the file size.
  layout.usableRecords = usableRecordCount(h, fileSize, &layout.lastRecordTruncated);
  const std::int64_t expected =
      static_cast<std::int64_t>(h.headerLength) + static_cast<std::int64_t>(h.recordCount) * h.recordLength;
  if (layout.usableRecords < h.recordCount || layout.lastRecordTruncated) {
    const std::int64_t available = std::max<std::int64_t>(fileSize - h.headerLength, 0);
    problem("the header counts " + std::to_string(h.recordCount) + " records, the file holds " +
            std::to_string(available / h.recordLength) + (layout.lastRecordTruncated
                ? " and " + std::to_string(available % h.recordLength) + " bytes of another (read padded with blanks)"
                : std::string()));
  } else if (fileSize == expected) {
    problem("no end-of-file byte (0x1A) after the last record");
  } else if (fileSize > expected + 1) {
    problem(std::to_string(fileSize - expected - 1) + " bytes after the last record and its end-of-file byte");
  }
  return layout;
}

// =============================================================================================
// (4) Writing
// =============================================================================================

namespace {

bool isNameStart(char c) { return base::isAlphaChar(c) || c == '_'; }
bool isNameChar(char c) { return base::isAlphaChar(c) || base::isDigitChar(c) || c == '_'; }

int fixedWidth(char type, bool visualFoxPro) {
  switch (type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'M': case 'G': case 'P': return visualFoxPro ? 4 : 10;
    case 'I': return 4;
    case 'B': case 'Y': case 'T': return 8;
    default: return 0;
  }
}

}  // namespace

bool needsVisualFoxPro(std::span<const FieldSpec> specs) {
  for (const FieldSpec& s : specs) {
    const char t = base::upperChar(s.type);
    if (t == 'I' || t == 'B' || t == 'Y' || t == 'T') return true;
  }
  return false;
}

std::string checkStructure(std::span<const FieldSpec> specs) {
  if (specs.empty()) return "the structure has no fields";
  if (specs.size() > static_cast<std::size_t>(kMaxFields)) {
    return "the structure has " + std::to_string(specs.size()) + " fields, a table holds " +
           std::to_string(kMaxFields);
  }
  const bool vfp = needsVisualFoxPro(specs);
  long recordLength = 1;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const FieldSpec& s = specs[i];
    const std::string name = base::upper(base::allTrim(s.name));
    const std::string label = "field " + std::to_string(i + 1) + " (" + name + ")";
    if (name.empty()) return "field " + std::to_string(i + 1) + ": empty name";
    if (name.size() > 10) return label + ": name longer than 10 characters";
    if (!isNameStart(name[0])) return label + ": a name starts with a letter";
    for (char c : name) {
      if (!isNameChar(c)) return label + ": a name holds letters, digits and '_' only";
    }
    if (std::find(names.begin(), names.end(), name) != names.end()) return label + ": name repeated";
    names.push_back(name);
    const char t = base::upperChar(s.type);
    int width = s.length;
    switch (t) {
      case 'C':
        if (s.length < 1 || s.length > 65535) {
          return label + ": character width " + std::to_string(s.length) + " is outside 1..65535";
        }
        break;
      case 'N': case 'F':
        if (s.length < 1 || s.length > 20) {
          return label + ": numeric width " + std::to_string(s.length) + " is outside 1..20";
        }
        if (s.decimals < 0 || s.decimals > 15 || (s.decimals > 0 && s.decimals > s.length - 2)) {
          return label + ": " + std::to_string(s.decimals) + " decimals do not fit width " +
                 std::to_string(s.length);
        }
        break;
      case 'D': case 'L': case 'M': case 'G': case 'P': case 'I': case 'B': case 'Y': case 'T':
        width = fixedWidth(t, vfp);
        break;
      default:
        return label + ": unknown type '" + std::string(1, s.type) + "'";
    }
    recordLength += width;
  }
  if (recordLength > kMaxRecordLength) {
    return "records of " + std::to_string(recordLength) + " bytes, a table holds " +
           std::to_string(kMaxRecordLength);
  }
  return {};
}

std::vector<Field> layoutFields(std::span<const FieldSpec> specs, bool visualFoxPro) {
  std::vector<Field> fields;
  fields.reserve(specs.size());
  int offset = 1;
  for (const FieldSpec& s : specs) {
    Field f;
    f.name = base::upper(base::allTrim(s.name));
    f.type = base::upperChar(s.type);
    const int fixed = fixedWidth(f.type, visualFoxPro);
    f.length = fixed ? fixed : s.length;
    f.decimals = (f.type == 'N' || f.type == 'F' || f.type == 'B') ? s.decimals : 0;
    f.offset = offset;
    f.codec = codecFor(f.type, f.length);
    offset += f.length;
    fields.push_back(std::move(f));
  }
  return fields;
}

std::string encodeTableHeader(const TableHeader& header, std::span<const Field> fields) {
  TableHeader h = header;
  int recordLength = 1;
  for (const Field& f : fields) recordLength += f.length;
  const bool vfp = isVisualFoxPro(h.version);
  const std::size_t headerLength = kHeaderSize + fields.size() * kDescriptorSize + 1 + (vfp ? kBacklinkSize : 0);
  h.headerLength = static_cast<std::uint16_t>(headerLength);
  h.recordLength = static_cast<std::uint16_t>(recordLength);

  std::string out = encodeFixedHeader(h);
  out.reserve(headerLength);
  for (const Field& f : fields) {
    char d[kDescriptorSize] = {};
    std::copy_n(f.name.data(), std::min<std::size_t>(f.name.size(), 10), d);
    d[11] = f.type;
    writeLe32(d + 12, static_cast<std::uint32_t>(f.offset));
    d[16] = static_cast<char>(f.length & 0xFF);
    // A character field wider than 255 keeps its high byte where the decimals go, as Clipper did.
    d[17] = static_cast<char>(f.type == 'C' && f.length > 255 ? (f.length >> 8) : f.decimals);
    d[18] = static_cast<char>(f.flags);
    out.append(d, kDescriptorSize);
  }
  out.push_back(kFieldTerminator);
  if (vfp) out.append(kBacklinkSize, '\0');
  return out;
}

}  // namespace dbf
