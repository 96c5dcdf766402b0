// The DBF file header and field descriptors: reading them from a file's first bytes, checking them
// against the file size, and writing them for a new table.
//
// The format is the FoxPro one the legacy engine writes (Visual FoxPro "Table File Structure", which
// also covers FoxBASE+, dBASE III PLUS and FoxPro 2.x files). Every routine here works on bytes in
// memory: nothing reads a file, so the fuzz target drives the reader directly.
//
// Damage is never fatal when the records can still be mapped: the reader answers what it could read
// and a list of problems, each naming what was found against what was expected. Only a file whose
// records cannot be mapped at all (too short, no fields, fields longer than the record) is refused.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace dbf {

// Version bytes (offset 0) the engine knows.
enum TableVersion : std::uint8_t {
  kVersionFoxBase = 0x02,
  kVersionDbase3 = 0x03,         // FoxBASE+ / dBASE III PLUS / FoxPro 2.x, no memo
  kVersionVisualFoxPro = 0x30,   // Visual FoxPro
  kVersionVfpAutoinc = 0x31,     // Visual FoxPro with autoincrement fields
  kVersionVfpVarchar = 0x32,     // Visual FoxPro with varchar/varbinary fields
  kVersionDbase4Sql = 0x43,
  kVersionDbase4SqlSystem = 0x63,
  kVersionDbase3Memo = 0x83,     // FoxBASE+ / dBASE III PLUS with memo
  kVersionDbase4Memo = 0x8B,
  kVersionDbase4SqlMemo = 0xCB,
  kVersionFoxPro2Memo = 0xF5,    // FoxPro 2.x with memo (.fpt)
  kVersionFoxBaseOld = 0xFB,
};

// Bits of the table flags byte (offset 28).
enum TableFlag : std::uint8_t {
  kFlagProductionIndex = 0x01,  // a structural (production) .cdx of the same name opens with the table
  kFlagHasMemo = 0x02,          // Visual FoxPro: the table has memo fields
  kFlagDatabase = 0x04,         // the file is a database container (.dbc)
};

// Code page marks (offset 29) the system meets.
enum CodePageMark : std::uint8_t {
  kCodePageNone = 0x00,
  kCodePage437 = 0x01,
  kCodePage850 = 0x02,
  kCodePage1252 = 0x03,  // Windows ANSI: what the system writes
};

inline constexpr int kHeaderSize = 32;              // the fixed part of the header
inline constexpr int kDescriptorSize = 32;          // one field descriptor
inline constexpr int kBacklinkSize = 263;           // Visual FoxPro database backlink after the terminator
inline constexpr char kFieldTerminator = 0x0D;      // ends the field descriptors
inline constexpr char kEndOfFile = 0x1A;            // after the last record
inline constexpr char kRecordActive = ' ';          // deleted-flag byte of a live record
inline constexpr char kRecordDeleted = '*';         // deleted-flag byte of a deleted record
inline constexpr int kMaxFields = 255;
inline constexpr int kMaxRecordLength = 65535;
// The most bytes readTableLayout looks at: the fixed header and one descriptor more than a table may
// hold (the reader stops there, terminator or not). A header longer than this (the backlink of a
// Visual FoxPro table, padding) needs no more to be read.
inline constexpr int kLayoutBytes = kHeaderSize + (kMaxFields + 1) * kDescriptorSize;

// How the engine stores and reads a field's bytes; chosen once from the type letter and the length.
enum class FieldCodecKind : std::uint8_t {
  Text,        // C: bytes as they are
  Numeric,     // N, F: ASCII number, right-aligned
  Date,        // D: "yyyymmdd"
  Logical,     // L: 'T', 'F', '?' or blank
  MemoAscii,   // M, G, P of width 10: memo block number as ASCII digits (FoxPro 2)
  MemoBinary,  // M, G, P of width 4: memo block number, 32-bit little-endian (Visual FoxPro)
  Integer,     // I: 32-bit little-endian signed
  Double,      // B (Visual FoxPro): IEEE double, little-endian
  Currency,    // Y: 64-bit little-endian signed, four implied decimals
  DateTime,    // T: Julian day and milliseconds since midnight, 32-bit little-endian each
  Raw,         // anything else (or a fixed-size type of the wrong width): bytes as text, untouched
};

struct Field {
  std::string name;           // upper-case as stored, without the NUL padding
  char type = 'C';            // type letter as stored
  int length = 0;             // bytes in the record
  int decimals = 0;           // decimals of N and F fields
  int offset = 0;             // byte offset in the record (byte 0 is the deleted flag)
  std::uint8_t flags = 0;     // Visual FoxPro field flags (descriptor byte 18)
  FieldCodecKind codec = FieldCodecKind::Raw;

  bool isMemo() const { return codec == FieldCodecKind::MemoAscii || codec == FieldCodecKind::MemoBinary; }
};

// A field as a structure array declares it: {name, type, length, decimals}.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
  friend bool operator==(const FieldSpec&, const FieldSpec&) = default;
};

struct TableHeader {
  std::uint8_t version = kVersionDbase3;  // offset 0
  base::Date lastUpdate;                  // offsets 1-3; empty when the bytes name no day
  std::uint32_t recordCount = 0;          // offsets 4-7, as stored
  std::uint16_t headerLength = 0;         // offsets 8-9: file position of the first record
  std::uint16_t recordLength = 0;         // offsets 10-11: bytes per record, deleted flag included
  std::uint8_t flags = 0;                 // offset 28 (TableFlag)
  std::uint8_t codePage = 0;              // offset 29 (CodePageMark)
};

// A field name upper-cased and packed with its length into two words. A descriptor holds 11 bytes
// of name, so two names of at most kFieldNameKeyBytes have equal keys exactly when their upper-case
// forms are equal; comparing keys is two word comparisons instead of a comparison of texts.
struct FieldNameKey {
  std::uint64_t head = 0;  // bytes 0-7 of the upper-case name, zero past its end
  std::uint64_t tail = 0;  // bytes 8-14, and the length in the last byte
  friend auto operator<=>(const FieldNameKey&, const FieldNameKey&) = default;
};
inline constexpr std::size_t kFieldNameKeyBytes = 15;
// The key of a name of at most kFieldNameKeyBytes bytes (a longer one is cut: its key is not its own).
FieldNameKey fieldNameKey(std::string_view name);

// What the reader made of a file's first bytes.
struct TableLayout {
  TableHeader header;
  std::vector<Field> fields;
  std::uint32_t usableRecords = 0;     // records that can be read: the stored count, cut to the file
  bool lastRecordTruncated = false;    // the last usable record runs past the end of the file
  std::vector<std::string> problems;   // damage found, each line "what was found, what was expected"
};

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

// The codec of a type letter and length (Raw for unknown types and wrong widths of fixed types).
// The width decides between the two memo pointer forms, and between B as a double (width 8, Visual
// FoxPro) and B as a dBASE binary memo (width 10).
FieldCodecKind codecFor(char type, int length);

// Reads the header and field descriptors from `bytes`, the first bytes of a file of `fileSize`
// bytes (at least the header length or kLayoutBytes, whichever is smaller, when the file is that
// long; the reader needs nothing beyond it).
// nullopt with *fatal set when no record could be mapped; otherwise the layout, its problems, and the
// number of records usable given the file size.
std::optional<TableLayout> readTableLayout(std::string_view bytes, std::int64_t fileSize,
                                           std::string* fatal);

// The record count usable for a stored count and a file size, with the truncation flag.
std::uint32_t usableRecordCount(const TableHeader& header, std::int64_t fileSize, bool* truncated);

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

// Checks a structure for a new table; an empty text when valid, else what is wrong with which field
// ("field 3 (NIMPORTE): numeric width 25 is beyond 20").
std::string checkStructure(std::span<const FieldSpec> specs);

// True when the structure needs a Visual FoxPro table (types I, B, Y, T).
bool needsVisualFoxPro(std::span<const FieldSpec> specs);

// The fields of a new table laid out in order (names upper-cased, widths of fixed types set), for
// a FoxPro 2 (memo width 10) or Visual FoxPro (memo width 4) file. The structure must be valid.
std::vector<Field> layoutFields(std::span<const FieldSpec> specs, bool visualFoxPro);

// The complete header block (fixed header, descriptors, terminator and, for Visual FoxPro, the
// empty backlink) of a table; header.headerLength and recordLength are taken from the fields.
std::string encodeTableHeader(const TableHeader& header, std::span<const Field> fields);

// The 32 fixed bytes alone, for rewriting the record count and date of an open table.
std::string encodeFixedHeader(const TableHeader& header);

// Date of last update as stored: year - 1900, month, day (a year past 2155 does not fit and stores
// as 2155, the last one a byte holds).
void encodeUpdateDate(base::Date date, char out[3]);
base::Date decodeUpdateDate(const char in[3]);

}  // namespace dbf
