// The catalogue's format table: the fields a catalogue is made of, as older backups and the restore
// read them, and a catalogue written through the table read back through it.
#include "backup/data/catalogue_format.h"

#include <gtest/gtest.h>

#include "backup/data/backup_run.h"
#include "backup/data/record_fields.h"
#include "base/date.h"
#include "data_test_support.h"
#include "dbf/tablefiles.h"

namespace backup {
namespace {

using catalogue::Field;

// The expected side is written out by hand rather than taken from the catalogue's own table, so a
// change to a name, type or width there fails these tests instead of moving both sides together.
struct Expected {
  const char* name;
  char type;
  int length;
  int decimals;
};

// The catalogue's own fields, in their order: the contract with older backups.
const Expected kHead[] = {{"Discos", 'N', 3, 0},    {"DiscoSt", 'N', 3, 0},  {"DiscoEnd", 'N', 3, 0},
                          {"Autor", 'C', 150, 0},   {"Descrip", 'C', 350, 0}, {"FechaCop", 'D', 8, 0},
                          {"HoraCop", 'C', 8, 0},   {"Bytes", 'N', 10, 0},    {"Completa", 'L', 1, 0},
                          {"Destino", 'C', 150, 0}, {"TipoDat", 'N', 1, 0},   {"TCVersion", 'C', 110, 0}};
// The marks are kept apart from the head because the company's fields stand between the two groups
// in the full structure.
const Expected kMarks[] = {
    {"lCopiar", 'L', 1, 0}, {"lCopIma", 'L', 1, 0}, {"lCopDoc", 'L', 1, 0}, {"lCopFil", 'L', 1, 0}};

const std::vector<dbf::FieldSpec> kCompany = {{"CodEmp", 'C', 2, 0}, {"cNombre", 'C', 40, 0}};
// BYTES repeats the head's Bytes in other capitals and with width 5 instead of 10, so a check of
// the merged structure can tell which of the two was kept.
const std::vector<dbf::FieldSpec> kVersion = {{"FECHA", 'D', 8, 0}, {"VERSION", 'C', 20, 0}, {"BYTES", 'N', 5, 0}};

// The four checks are EXPECTs, so one wrong field reports all its differences and the caller's
// loop goes on to the next field. The expected name is added to the later messages because a bare
// type or width would not tell which field failed.
void expectField(const dbf::FieldSpec& field, const Expected& expected) {
  EXPECT_EQ(field.name, expected.name);
  EXPECT_EQ(field.type, expected.type) << expected.name;
  EXPECT_EQ(field.length, expected.length) << expected.name;
  EXPECT_EQ(field.decimals, expected.decimals) << expected.name;
}

TEST(CatalogueFormat, TheTableHoldsTheCatalogueFieldsInTheirOrder) {
  // The sizes must agree before the loop, since one index walks both arrays and a shorter table
  // would be read past its end.
  ASSERT_EQ(std::size(catalogue::kHeadFields), std::size(kHead));
  for (std::size_t i = 0; i < std::size(kHead); ++i) {
    const catalogue::FieldFormat& f = catalogue::kHeadFields[i];
    // The table's entry is turned into a FieldSpec so that the same helper checks both the table
    // and the built structure.
    expectField({f.name, f.type, f.length, f.decimals}, kHead[i]);
  }
  ASSERT_EQ(std::size(catalogue::kMarkFields), std::size(kMarks));
  for (std::size_t i = 0; i < std::size(kMarks); ++i) {
    const catalogue::FieldFormat& f = catalogue::kMarkFields[i];
    expectField({f.name, f.type, f.length, f.decimals}, kMarks[i]);
  }
  // A field by its name in the enumeration.
  const struct {
    Field field;
    const char* name;
  } named[] = {{Field::Disks, "Discos"},       {Field::FirstDisk, "DiscoSt"},  {Field::LastDisk, "DiscoEnd"},
               {Field::Bytes, "Bytes"},        {Field::ItemType, "TipoDat"},   {Field::VersionMark, "TCVersion"},
               {Field::Destination, "Destino"}, {Field::Selected, "lCopiar"}, {Field::Files, "lCopFil"}};
  for (const auto& n : named) EXPECT_STREQ(catalogue::name(n.field), n.name);
}

TEST(CatalogueFormat, TheStructureIsTheHeadTheCompanyTheMarksAndTheVersion) {
  const std::vector<dbf::FieldSpec> fields = catalogueStructure(kCompany, kVersion);
  // The version's BYTES is a name the head has taken: the head's stays.
  ASSERT_EQ(fields.size(), 12u + 2u + 4u + 2u);
  // This also settles the clash of names: index 7 must still be Bytes with width 10, not the
  // version's width 5.
  for (std::size_t i = 0; i < std::size(kHead); ++i) expectField(fields[i], kHead[i]);
  EXPECT_EQ(fields[12].name, "CodEmp");  // the company code is field 13
  EXPECT_EQ(fields[13].name, "cNombre");
  // The marks begin at index 14, after 12 head fields and 2 company fields, and end at 17.
  for (std::size_t i = 0; i < std::size(kMarks); ++i) expectField(fields[14 + i], kMarks[i]);
  // The version's two remaining fields close up behind the marks, and the dropped BYTES leaves no
  // gap after them.
  EXPECT_EQ(fields[18].name, "FECHA");
  EXPECT_EQ(fields[19].name, "VERSION");
}

class CatalogueRoundTrip : public data_testing::InstallationTest {};

TEST_F(CatalogueRoundTrip, ACatalogueWrittenThroughTheTableReadsBackThroughIt) {
  const std::string path = root + "/QZF01.dbf";
  const std::vector<dbf::FieldSpec> fields = catalogueStructure(kCompany, kVersion);
  ASSERT_TRUE(dbf::createTable(path, std::span<const dbf::FieldSpec>(fields)));
  // The text is 303 characters, more than one length byte can express. If the width of 350 lost
  // its high byte it would become 94, and the closing "fin" would be cut off.
  const std::string comment = std::string(300, 'c') + "fin";
  {
    ASSERT_TRUE(dbf::useTable(path, dbf::UseOptions{"CAT", true}));
    dbf::WorkArea* cat = dbf::areaOf("CAT");
    ASSERT_NE(cat, nullptr);
    ASSERT_TRUE(cat->append());
    // As a backup writes a company's record: every field of the table by its name.
    const struct {
      Field field;
      base::Value value;
    } written[] = {{Field::Disks, 2.0},
                   {Field::FirstDisk, 1.0},
                   {Field::LastDisk, 2.0},
                   {Field::Author, "Usuario ANA"},
                   {Field::Comment, comment},
                   {Field::CopyDate, base::makeDate(2012, 3, 1)},
                   {Field::CopyTime, "10:20:30"},
                   {Field::Bytes, 1234567.0},
                   {Field::Whole, true},
                   {Field::Destination, "C:\\COPIAS\\"},
                   {Field::ItemType, 7.0},
                   {Field::VersionMark, "OLVARIN&01/03/2012&2012 R01&7&0&"},
                   {Field::Selected, true},
                   {Field::Images, false},
                   {Field::Documents, true},
                   {Field::Files, true}};
    // The company code has no entry in this list, so it is put by its plain name after the loop.
    for (const auto& w : written) EXPECT_TRUE(detail::fieldPut(*cat, w.field, w.value)) << catalogue::name(w.field);
    EXPECT_TRUE(cat->fieldPut("CodEmp", base::Value("01")));
    EXPECT_TRUE(cat->unlock());
    // The area is closed before the file is read as raw bytes and before the same alias is opened
    // again.
    ASSERT_TRUE(dbf::closeArea(cat->number()));
  }

  // The field descriptors as Clipper wrote them: names in capitals, and the comment's width of 350
  // with its high byte in the decimals byte.
  const std::string bytes = fixtures::readBytes(path);
  // A 32-byte header comes before the descriptors of 32 bytes each, so the head's twelve end at
  // byte 416. Checking the size first keeps substr from starting past the end, where it would
  // throw.
  ASSERT_GT(bytes.size(), 32u + 32u * std::size(kHead));
  for (std::size_t i = 0; i < std::size(kHead); ++i) {
    const std::string descriptor = bytes.substr(32 + 32 * i, 32);
    // The name is ended by a zero byte, so the comparison stops there and leaves out the rest of
    // the descriptor.
    EXPECT_EQ(descriptor.substr(0, descriptor.find('\0')), base::upper(kHead[i].name));
    EXPECT_EQ(descriptor[11], kHead[i].type) << kHead[i].name;
    // The casts keep bytes above 127 positive: 150 held in a signed char would read as -106. For
    // Descrip the low byte 94 and the high byte 1 give 94 + 256 = 350. Byte 17 counts towards the
    // width for character fields only, because in the other types it holds the decimals.
    const int width = static_cast<unsigned char>(descriptor[16]) +
                      (kHead[i].type == 'C' ? 256 * static_cast<unsigned char>(descriptor[17]) : 0);
    EXPECT_EQ(width, kHead[i].length) << kHead[i].name;
  }

  ASSERT_TRUE(dbf::useTable(path, dbf::UseOptions{"CAT", false, true}));
  dbf::WorkArea* cat = dbf::areaOf("CAT");
  ASSERT_NE(cat, nullptr);
  ASSERT_TRUE(cat->goTop());
  using detail::fieldLogical;
  using detail::fieldNumber;
  using detail::fieldText;
  EXPECT_EQ(fieldNumber(*cat, Field::Disks), 2);
  EXPECT_EQ(fieldNumber(*cat, Field::FirstDisk), 1);
  EXPECT_EQ(fieldNumber(*cat, Field::LastDisk), 2);
  // The field is 150 wide, so equality also requires that the text comes back without the blanks
  // that fill it.
  EXPECT_EQ(fieldText(*cat, Field::Author), "Usuario ANA");
  EXPECT_EQ(fieldText(*cat, Field::Comment), comment);
  // The date is read through its field position, and the empty default makes a value that is not a
  // date fail the comparison.
  EXPECT_EQ(cat->fieldGet(cat->fieldPos(catalogue::name(Field::CopyDate))).dateOr({}), base::makeDate(2012, 3, 1));
  EXPECT_EQ(fieldText(*cat, Field::CopyTime), "10:20:30");
  EXPECT_EQ(fieldNumber(*cat, Field::Bytes), 1234567);
  EXPECT_TRUE(fieldLogical(*cat, Field::Whole));
  EXPECT_EQ(fieldText(*cat, Field::Destination), "C:\\COPIAS\\");
  EXPECT_EQ(fieldNumber(*cat, Field::ItemType), 7);
  EXPECT_EQ(fieldText(*cat, Field::VersionMark), "OLVARIN&01/03/2012&2012 R01&7&0&");
  EXPECT_TRUE(fieldLogical(*cat, Field::Selected));
  // Images is the one mark written false, so reading a neighbouring mark in its place would show.
  EXPECT_FALSE(fieldLogical(*cat, Field::Images));
  EXPECT_TRUE(fieldLogical(*cat, Field::Documents));
  EXPECT_TRUE(fieldLogical(*cat, Field::Files));
  EXPECT_EQ(fieldText(*cat, "CodEmp"), "01");
  // Field positions count from 1, so the company code at index 12 of the structure is field 13
  // here.
  EXPECT_EQ(cat->fieldPos("CodEmp"), 13);
}

}  // namespace
}  // namespace backup
