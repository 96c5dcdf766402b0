// The DBF header reader: worked examples, one annotated valid table, and a table of corruptions of it.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "base/date.h"
#include "dbf/dbfheader.h"

namespace {

using dbf::FieldSpec;
using dbf::readTableLayout;

std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// One valid table, every header byte labelled: fields CNOMBRE C10 and NIMPORTE N8,2, three records.
std::string annotatedTable() {
  std::string t;
  t += bytesOf({0x03});                    // 0: version, FoxPro without memo
  t += bytesOf({0x6F, 0x03, 0x01});        // 1-3: updated 2011-03-01 (111 = 2011 - 1900)
  t += bytesOf({0x03, 0x00, 0x00, 0x00});  // 4-7: 3 records
  t += bytesOf({0x61, 0x00});              // 8-9: header length 97 = 32 + 2 x 32 + 1
  t += bytesOf({0x13, 0x00});              // 10-11: record length 19 = 1 + 10 + 8
  t += std::string(16, '\0');              // 12-27: reserved
  t += bytesOf({0x00});                    // 28: flags: no production index
  t += bytesOf({0x03});                    // 29: code page Windows-1252
  t += std::string(2, '\0');               // 30-31: reserved
  // 32: field 1
  t += std::string("CNOMBRE\0\0\0\0", 11);  // 32-42: name
  t += "C";                                  // 43: type
  t += bytesOf({0x01, 0x00, 0x00, 0x00});    // 44-47: offset 1 in the record
  t += bytesOf({0x0A, 0x00});                // 48: length 10, 49: decimals 0
  t += std::string(14, '\0');                // 50-63
  // 64: field 2
  t += std::string("NIMPORTE\0\0\0", 11);    // 64-74: name
  t += "N";                                  // 75: type
  t += bytesOf({0x0B, 0x00, 0x00, 0x00});    // 76-79: offset 11
  t += bytesOf({0x08, 0x02});                // 80: length 8, 81: 2 decimals
  t += std::string(14, '\0');                // 82-95
  t += "\x0D";                               // 96: terminator
  // 97: records of 19 bytes: deleted flag, CNOMBRE, NIMPORTE
  t += " Ana          12.50";
  t += "*Bernardo     -3.00";
  t += " Carmen        0.00";
  t += "\x1A";                               // 154: end of file
  return t;
}

TEST(DbfHeaderTest, AnnotatedTableReadsAsLabelled) {
  const std::string t = annotatedTable();
  ASSERT_EQ(t.size(), 155u);
  std::string fatal;
  const auto layout = readTableLayout(t, static_cast<std::int64_t>(t.size()), &fatal);
  ASSERT_TRUE(layout) << fatal;
  EXPECT_EQ(layout->header.version, 0x03);
  EXPECT_EQ(layout->header.lastUpdate, base::makeDate(2011, 3, 1));
  EXPECT_EQ(layout->header.recordCount, 3u);
  EXPECT_EQ(layout->header.headerLength, 97);
  EXPECT_EQ(layout->header.recordLength, 19);
  EXPECT_EQ(layout->header.codePage, 0x03);
  ASSERT_EQ(layout->fields.size(), 2u);
  EXPECT_EQ(layout->fields[0].name, "CNOMBRE");
  EXPECT_EQ(layout->fields[0].type, 'C');
  EXPECT_EQ(layout->fields[0].offset, 1);
  EXPECT_EQ(layout->fields[0].length, 10);
  EXPECT_EQ(layout->fields[1].name, "NIMPORTE");
  EXPECT_EQ(layout->fields[1].offset, 11);
  EXPECT_EQ(layout->fields[1].decimals, 2);
  EXPECT_EQ(layout->usableRecords, 3u);
  EXPECT_TRUE(layout->problems.empty()) << layout->problems.front();
}

struct Corruption {
  const char* what;
  std::int64_t offset;      // byte changed, or -1 for none
  int value;                // its new value
  std::int64_t sizeChange;  // bytes cut from the end of the file (negative) or 0
  const char* expected;     // a part of the fatal message or of one problem; "" = no problem
  bool fatal;
  std::uint32_t usable;     // records usable (when not fatal)
};

const Corruption kCorruptions[] = {
    {"unknown version", 0, 0x99, 0, "version byte 0x99 is not a known table version", false, 3},
    {"count above the records", 4, 0x05, 0, "the header counts 5 records, the file holds 3", false, 3},
    {"count below the records", 4, 0x02, 0, "19 bytes after the last record", false, 2},
    {"header length inside descriptors", 8, 0x40, 0, "header length 64 ends inside the field descriptors", false, 3},
    {"record length too short", 10, 0x05, 0, "the fields need records of 19 bytes, the header gives 5", true, 0},
    {"record length too long", 10, 0x14, 0, "the fields use 19 bytes of records of 20", false, 3},
    {"terminator lost", 96, 0x00, 0, "no field terminator (0x0D) after 2 field descriptors", false, 3},
    {"unknown field type", 43, 'X', 0, "field 1 (CNOMBRE): unknown type 0x58, read as raw bytes", false, 3},
    {"date of wrong width", 43, 'D', 0, "field 1 (CNOMBRE): type D of width 10 is not a valid width", false, 3},
    {"field longer than the record", 48, 0x0B, 0, "the fields need records of 20 bytes", true, 0},
    {"empty field name", 32, 0x00, 0, "field 1 (): empty name", false, 3},
    {"no end-of-file byte", -1, 0, -1, "no end-of-file byte (0x1A) after the last record", false, 3},
    {"last record cut", -1, 0, -6, "the header counts 3 records, the file holds 2 and 14 bytes of another", false, 3},
    {"two records cut", -1, 0, -30, "the file holds 1 and 9 bytes of another", false, 2},
    {"header only", -1, 0, -58, "the header counts 3 records, the file holds 0", false, 0},
    {"shorter than a header", -1, 0, -135, "the file holds 20 bytes, a table header needs 32", true, 0},
    {"no fields", 32, 0x0D, 0, "the header declares no fields", true, 0},
};

class DbfHeaderCorruption : public testing::TestWithParam<Corruption> {};

TEST_P(DbfHeaderCorruption, IsReportedAndNeverLosesRecords) {
  const Corruption& c = GetParam();
  std::string t = annotatedTable();
  if (c.offset >= 0) t[static_cast<std::size_t>(c.offset)] = static_cast<char>(c.value);
  t.resize(static_cast<std::size_t>(static_cast<std::int64_t>(t.size()) + c.sizeChange));
  std::string fatal;
  const auto layout = readTableLayout(t, static_cast<std::int64_t>(t.size()), &fatal);
  if (c.fatal) {
    ASSERT_FALSE(layout);
    EXPECT_NE(fatal.find(c.expected), std::string::npos) << fatal;
    return;
  }
  ASSERT_TRUE(layout) << fatal;
  EXPECT_EQ(layout->usableRecords, c.usable);
  if (*c.expected == '\0') {
    EXPECT_TRUE(layout->problems.empty());
    return;
  }
  bool seen = false;
  std::string all;
  for (const std::string& p : layout->problems) {
    seen = seen || p.find(c.expected) != std::string::npos;
    all += p + "\n";
  }
  EXPECT_TRUE(seen) << "problems:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Rows, DbfHeaderCorruption, testing::ValuesIn(kCorruptions),
                         [](const testing::TestParamInfo<Corruption>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(DbfHeaderTest, RepeatedFieldNameIsReportedAgainstItsFirstField) {
  // The second field renamed to the first one's name in other case: names compare without case.
  std::string t = annotatedTable();
  const std::string name("cNoMbRe\0\0\0\0", 11);
  for (std::size_t i = 0; i < name.size(); ++i) t[64 + i] = name[i];
  std::string fatal;
  const auto layout = readTableLayout(t, static_cast<std::int64_t>(t.size()), &fatal);
  ASSERT_TRUE(layout) << fatal;
  ASSERT_EQ(layout->problems.size(), 1u);
  EXPECT_NE(layout->problems.front().find("field 2 (cNoMbRe): name repeats field 1"), std::string::npos)
      << layout->problems.front();
  EXPECT_EQ(layout->usableRecords, 3u);
}

TEST(DbfHeaderTest, EveryRepeatOfANameIsReportedAgainstItsFirstFieldInFieldOrder) {
  // Seven one-byte fields renamed in place; the empty names are no repeats of each other.
  dbf::TableHeader h;
  h.recordLength = 8;
  std::vector<dbf::Field> fields = dbf::layoutFields(
      std::vector<FieldSpec>{{"F1", 'C', 1, 0}, {"F2", 'C', 1, 0}, {"F3", 'C', 1, 0}, {"F4", 'C', 1, 0},
                             {"F5", 'C', 1, 0}, {"F6", 'C', 1, 0}, {"F7", 'C', 1, 0}},
      false);
  std::string bytes = dbf::encodeTableHeader(h, fields);
  const char* const names[] = {"uno", "", "DOS", "Uno", "", "dos", "UNO"};
  for (std::size_t i = 0; i < 7; ++i) {
    const std::string name = std::string(names[i]) + std::string(11 - std::strlen(names[i]), '\0');
    bytes.replace(32 + 32 * i, 11, name);
  }
  bytes += std::string(8, ' ') + "\x1A";
  bytes[4] = 1;
  std::string fatal;
  const auto layout = readTableLayout(bytes, static_cast<std::int64_t>(bytes.size()), &fatal);
  ASSERT_TRUE(layout) << fatal;
  const std::vector<std::string> expected = {
      "field 2 (): empty name",
      "field 4 (Uno): name repeats field 1",
      "field 5 (): empty name",
      "field 6 (dos): name repeats field 3",
      "field 7 (UNO): name repeats field 1",
  };
  EXPECT_EQ(layout->problems, expected);
}

TEST(DbfHeaderTest, ClipperWideCharacterFieldTakesItsHighByte) {
  // A C field of 300 bytes as Clipper wrote it: length byte 44 (300 & 0xFF), decimals byte 1.
  dbf::TableHeader h;
  h.recordLength = 301;
  std::vector<dbf::Field> fields = dbf::layoutFields(std::vector<FieldSpec>{{"MEMOTEXT", 'C', 44, 0}}, false);
  std::string bytes = dbf::encodeTableHeader(h, fields);
  bytes[32 + 17] = 1;           // high byte of the width
  bytes[10] = static_cast<char>(301 & 0xFF);
  bytes[11] = static_cast<char>(301 >> 8);
  bytes += std::string(301, ' ') + "\x1A";
  bytes[4] = 1;
  std::string fatal;
  const auto layout = readTableLayout(bytes, static_cast<std::int64_t>(bytes.size()), &fatal);
  ASSERT_TRUE(layout) << fatal;
  EXPECT_EQ(layout->fields[0].length, 300);
  EXPECT_EQ(layout->usableRecords, 1u);
}

// Worked examples of the fixed header (dbfheader.cpp, section 1).
struct HeaderExample {
  std::string bytes;
  int version;
  base::Date updated;
  std::uint32_t records;
  int headerLength;
  int recordLength;
};

// A table is opened by reading only kLayoutBytes of its start: the reader must answer exactly what
// it answers from the longest header possible, whatever the descriptors hold.
std::string descriptorsOf(int count, bool terminated, int headerLength) {
  std::string t(32, '\0');
  t[0] = 0x30;  // Visual FoxPro: the backlink follows the terminator
  t[4] = 5;     // five records
  t[8] = static_cast<char>(headerLength & 0xFF);
  t[9] = static_cast<char>(headerLength >> 8);
  const int recordLength = 1 + count;
  t[10] = static_cast<char>(recordLength & 0xFF);
  t[11] = static_cast<char>(recordLength >> 8);
  for (int i = 0; i < count; ++i) {
    std::string d(32, '\0');
    std::string name(1, 'F');
    name += std::to_string(i);
    d.replace(0, name.size(), name);
    d[11] = 'C';
    d[16] = 1;
    t += d;
  }
  if (terminated) t += "\x0D";
  t.resize(65536, 'x');  // a long header's padding, then records
  return t;
}

TEST(DbfHeaderTest, TheLayoutNeedsNoBytePastItsLongestDescriptors) {
  struct Case {
    int fields;
    bool terminated;
    int headerLength;
  };
  for (const Case& c : {Case{2, true, 32 + 2 * 32 + 1 + 263}, Case{255, true, 32 + 255 * 32 + 1 + 263},
                        Case{255, false, 32 + 255 * 32 + 1 + 263}, Case{256, false, 65535},
                        Case{300, true, 65535}, Case{300, false, 40}, Case{100, false, 32 + 50 * 32 + 1}}) {
    SCOPED_TRACE(std::to_string(c.fields) + (c.terminated ? " terminated" : " open"));
    const std::string whole = descriptorsOf(c.fields, c.terminated, c.headerLength);
    const auto size = static_cast<std::int64_t>(whole.size());
    std::string fatalWhole, fatalShort;
    const auto a = readTableLayout(whole, size, &fatalWhole);
    const auto b = readTableLayout(std::string_view(whole).substr(0, dbf::kLayoutBytes), size, &fatalShort);
    ASSERT_EQ(a.has_value(), b.has_value());
    EXPECT_EQ(fatalWhole, fatalShort);
    if (!a) continue;
    EXPECT_EQ(a->fields.size(), b->fields.size());
    EXPECT_EQ(a->problems, b->problems);
    EXPECT_EQ(a->header.headerLength, b->header.headerLength);
    EXPECT_EQ(a->usableRecords, b->usableRecords);
  }
}

TEST(DbfHeaderTest, FixedHeaderWorkedExamples) {
  const HeaderExample rows[] = {
      {bytesOf({0x03, 0x6F, 0x03, 0x01, 0x02, 0x00, 0x00, 0x00, 0x61, 0x00, 0x1F, 0x00}), 0x03,
       base::makeDate(2011, 3, 1), 2, 97, 31},
      {bytesOf({0xF5, 0x7C, 0x0C, 0x1F, 0x10, 0x27, 0x00, 0x00, 0x81, 0x00, 0xC8, 0x00}), 0xF5,
       base::makeDate(2024, 12, 31), 10000, 129, 200},
  };
  for (const HeaderExample& row : rows) {
    std::string fixed = row.bytes + std::string(20, '\0');
    dbf::TableHeader h;
    h.version = static_cast<std::uint8_t>(row.version);
    h.lastUpdate = row.updated;
    h.recordCount = row.records;
    h.headerLength = static_cast<std::uint16_t>(row.headerLength);
    h.recordLength = static_cast<std::uint16_t>(row.recordLength);
    EXPECT_EQ(dbf::encodeFixedHeader(h), fixed);
    EXPECT_EQ(dbf::decodeUpdateDate(fixed.data() + 1), row.updated);
  }
}

TEST(DbfHeaderTest, DescriptorWorkedExample) {
  const std::vector<dbf::Field> fields = dbf::layoutFields(std::vector<FieldSpec>{{"cNombre", 'c', 20, 0}}, false);
  const std::string header = dbf::encodeTableHeader(dbf::TableHeader{}, fields);
  const std::string expected = std::string("CNOMBRE\0\0\0\0", 11) + "C" + bytesOf({0x01, 0, 0, 0, 0x14, 0x00}) +
                               std::string(14, '\0');
  EXPECT_EQ(header.substr(32, 32), expected);
  EXPECT_EQ(header.size(), 65u);
  EXPECT_EQ(header[64], '\x0D');
}

TEST(DbfHeaderTest, VisualFoxProHeaderCarriesTheBacklink) {
  dbf::TableHeader h;
  h.version = dbf::kVersionVisualFoxPro;
  const auto fields = dbf::layoutFields(std::vector<FieldSpec>{{"N", 'I', 0, 0}, {"M", 'M', 0, 0}}, true);
  const std::string header = dbf::encodeTableHeader(h, fields);
  EXPECT_EQ(header.size(), 32u + 64u + 1u + 263u);
  EXPECT_EQ(fields[1].length, 4);
  EXPECT_EQ(fields[1].codec, dbf::FieldCodecKind::MemoBinary);
}

struct StructureRow {
  std::vector<FieldSpec> fields;
  const char* error;  // "" = valid
};

TEST(DbfHeaderTest, StructureChecks) {
  const StructureRow rows[] = {
      {{{"cCodigo", 'C', 10, 0}, {"nImporte", 'N', 12, 2}, {"dFecha", 'D', 0, 0}, {"lBaja", 'L', 0, 0}, {"mNotas", 'M', 0, 0}}, ""},
      {{{"AÑO", 'N', 4, 0}}, ""},
      {{}, "the structure has no fields"},
      {{{"", 'C', 1, 0}}, "field 1: empty name"},
      {{{"NOMBRELARGO", 'C', 1, 0}}, "name longer than 10"},
      {{{"1CAMPO", 'C', 1, 0}}, "starts with a letter"},
      {{{"C-1", 'C', 1, 0}}, "letters, digits and '_' only"},
      {{{"A", 'C', 1, 0}, {"a", 'N', 2, 0}}, "field 2 (A): name repeated"},
      {{{"A", 'C', 0, 0}}, "character width 0 is outside 1..65535"},
      {{{"A", 'C', 65536, 0}}, "character width 65536"},
      {{{"A", 'N', 21, 0}}, "numeric width 21 is outside 1..20"},
      {{{"A", 'N', 4, 3}}, "3 decimals do not fit width 4"},
      {{{"A", 'N', 4, 2}}, ""},
      {{{"A", 'X', 4, 0}}, "unknown type 'X'"},
  };
  for (const StructureRow& row : rows) {
    const std::string error = dbf::checkStructure(row.fields);
    if (*row.error == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
  }
}

}  // namespace
