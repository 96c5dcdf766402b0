// Items, archive names, patterns, the catalogue structure and the version mark of a backup.
#include "backup/data/backup_run.h"

#include <gtest/gtest.h>

#include "backup/data/product.h"
#include "base/date.h"
#include "base/registry.h"
#include "frame/hooks.h"

namespace backup {
namespace {

// The types are compared as ordered lists, so the order in which companyItemTypes adds them counts
// too. The flags depend on the product: documents add 6 and 8 in accounting but nothing in
// invoicing, while images add 5, 6 and 8 in invoicing but nothing in accounting.
TEST(Items, TypesOfACompanyByItsMarks) {
  struct Row {
    int product;
    bool images;
    bool documents;
    std::vector<int> types;
  } rows[] = {{kAccounting, false, false, {0, 3, 4}},       {kAccounting, true, false, {0, 3, 4}},
              {kAccounting, false, true, {0, 3, 4, 6, 8}},  {kInvoicing, false, false, {0, 7}},
              {kInvoicing, false, true, {0, 7}},            {kInvoicing, true, false, {0, 5, 6, 8, 7}},
              {kPayroll, false, false, {0}},                {kPayroll, true, false, {0, 6, 8}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.product) + (r.images ? " images" : "") + (r.documents ? " documents" : ""));
    EXPECT_EQ(companyItemTypes(r.product, r.images, r.documents), r.types);
  }
}

// A blank in the code becomes "0" where it stands, which keeps " 2" (02) and "2 " (20) apart. Type
// 7 drops the underscore before the code and puts 64 after it, so QZ_F0164 has eight characters
// like QZ_F_01A. Type 1 ignores the code: two blanks and an empty code both give QZ_FRAIZ.
TEST(Items, ArchiveNames) {
  struct Row {
    int product;
    const char* code;
    int type;
    const char* name;
  } rows[] = {{kInvoicing, "01", 0, "QZ_F_01.DAT"},    {kInvoicing, "1 ", 0, "QZ_F_10.DAT"},
              {kInvoicing, " 2", 0, "QZ_F_02.DAT"},    {kInvoicing, "2 ", 0, "QZ_F_20.DAT"},
              {kInvoicing, "A ", 0, "QZ_F_A0.DAT"},    {kInvoicing, " 2", 5, "QZ_F_02A.DAT"},
              {kInvoicing, " 2", 7, "QZ_F0264.DAT"},   {kInvoicing, "  ", 1, "QZ_FRAIZ.DAT"},
              {kAccounting, "05", 3, "QZ_C_05A.DAT"},  {kAccounting, "05", 4, "QZ_C_05B.DAT"},
              {kInvoicing, "01", 5, "QZ_F_01A.DAT"},   {kInvoicing, "01", 6, "QZ_F_01C.DAT"},
              {kInvoicing, "01", 7, "QZ_F0164.DAT"},   {kPayroll, "02", 8, "QZ_N_02D.DAT"},
              {kAccounting, "", 1, "QZ_CRAIZ.DAT"},    {kInvoicing, "", 1, "QZ_FRAIZ.DAT"},
              {kPayroll, "", 1, "QZ_NRAIZ.DAT"},       {kAccounting, "", 2, "QZ_CINF.DAT"},
              {kInvoicing, "", 2, "QZ_FINF.DAT"},      {kInvoicing, "", 5, "QZ_F_A.DAT"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.code) + " " + std::to_string(r.type));
    EXPECT_EQ(archiveName(r.product, r.code, r.type), r.name);
  }
}

// Older backups named the archive of a code with blanks by the code without them; the restore looks
// for that name when a catalogue's archive is not found under the name of today.
TEST(Items, OlderArchiveNames) {
  struct Row {
    const char* code;
    int type;
    const char* name;
  } rows[] = {{"01", 0, "QZ_F_01.DAT"}, {" 2", 0, "QZ_F_2.DAT"},  {"2 ", 0, "QZ_F_2.DAT"},
              {" 2", 5, "QZ_F_2A.DAT"}, {" 2", 7, "QZ_F264.DAT"}, {"", 1, "QZ_FRAIZ.DAT"}};
  // Both " 2" and "2 " give QZ_F_2.DAT here, so a name of this older kind does not tell the two
  // codes apart. The brackets in the message make the blanks visible.
  for (const Row& r : rows) EXPECT_EQ(olderArchiveName(kInvoicing, r.code, r.type), r.name) << "[" << r.code << "]";
}

TEST(Items, Patterns) {
  base::resetRegistry();
  // idx is built from what INDEXEXT answers once the defaults are registered, so the three steps
  // must keep this order.
  frame::registerHookDefaults();
  const std::string idx = "*" + frame::INDEXEXT();
  // Every item that takes the tables takes their memo files too.
  const struct {
    int product;
    int type;
    const char* code;
    const char* dataFolder;
    std::vector<std::string> patterns;
  } rows[] = {
      {kInvoicing, 0, "01", "..\\DBF\\", {"..\\DBF01\\*.DBF", "..\\DBF01\\*.FPT", "..\\DBF01\\" + idx, "..\\DBF01\\*.TXT"}},
      {kAccounting, 0, "01", ".\\EMP\\",
       {".\\EMP01\\*.DBF", ".\\EMP01\\*.FPT", ".\\EMP01\\" + idx, ".\\EMP01\\*.TXT", ".\\EMP01\\*.RTF"}},
      {kInvoicing, 1, "", "..\\DBF\\", {"..\\DBF\\*.DBF", "..\\DBF\\*.FPT", "..\\DBF\\" + idx, "..\\DBF\\*.TXT"}},
      {kAccounting, 2, "", ".\\EMP\\", {".\\INF\\*.DBF", ".\\INF\\*.FPT", ".\\INF\\*.TXT", ".\\INF\\" + idx}},
      {kInvoicing, 2, "", "..\\DBF\\", {"..\\INF\\*.DBF", "..\\INF\\*.FPT", "..\\INF\\*.TXT", "..\\INF\\" + idx}},
      {kInvoicing, 5, "", "..\\DBF\\", {"..\\DBF\\BMP\\*.*"}},
      {kAccounting, 3, "01", ".\\EMP\\", {".\\EMP01\\TELEMA\\FIRMA\\*.*"}},
      {kAccounting, 4, "01", ".\\EMP\\", {".\\EMP01\\TELEMA\\PROCESO\\*.*"}},
      {kInvoicing, 7, "01", "..\\DBF\\",
       {"..\\DBF01\\F64\\*.F64", "..\\DBF01\\F64\\*.DBF", "..\\DBF01\\F64\\*.FPT", "..\\DBF01\\F64\\*XADES*.XML"}},
      {kPayroll, 8, "03", "..\\EMP\\", {"..\\EMP03\\FILES\\*.*"}},
  };
  // The code goes in before the folder's closing backslash: "..\DBF\" with "01" gives "..\DBF01\".
  // Type 2 swaps the last folder for its neighbour INF instead. The lists are compared in order,
  // and type 2 has *.TXT before the index files where type 0 has it after them.
  for (const auto& r : rows)
    EXPECT_EQ(itemPatterns(r.product, r.type, r.code, r.dataFolder), r.patterns) << r.product << " " << r.type;
  base::resetRegistry();
}

TEST(Catalogue, StructurePutsTheCompanyCodeThirteenth) {
  const std::vector<dbf::FieldSpec> company = {{"CodEmp", 'C', 2, 0}, {"cNombre", 'C', 40, 0}};
  const std::vector<dbf::FieldSpec> version = {{"PRODUCTO", 'C', 10, 0}, {"cNombre", 'C', 5, 0}, {"VERSION", 'C', 20, 0}};
  const std::vector<dbf::FieldSpec> s = catalogueStructure(company, version);
  ASSERT_EQ(s.size(), 12u + 2u + 4u + 2u);  // the version's cNombre cannot be a second field of that name
  EXPECT_EQ(s[0].name, "Discos");
  EXPECT_EQ(s[11].name, "TCVersion");
  EXPECT_EQ(s[11].length, 110);
  // Index 12 is the thirteenth field. The dialog tests read a catalogue's code and name by
  // position, 13 and 14 counted from 1, so a field added before these two would break that
  // reading.
  EXPECT_EQ(s[12].name, "CodEmp");
  EXPECT_EQ(s[13].name, "cNombre");
  EXPECT_EQ(s[14].name, "lCopiar");
  EXPECT_EQ(s[17].name, "lCopFil");
  EXPECT_EQ(s[18].name, "PRODUCTO");
  EXPECT_EQ(s[19].name, "VERSION");
}

TEST(Catalogue, VersionMark) {
  VersionRecord v;
  v.fields = {{"PRODUCTO", 'C', 10, 0}, {"FECHAVER", 'D', 8, 0}, {"CVERSION", 'C', 12, 0}};
  v.values = {base::Value("OLVARIN"), base::Value(base::makeDate(2012, 3, 1)), base::Value("  2012 R01")};
  // The version is stripped of its leading blanks and then filled to the field's width: "2012 R01"
  // has 8 characters and CVERSION 12, hence four blanks before the "&". The product is not filled
  // to its 10.
  EXPECT_EQ(versionMark(kInvoicing, v), "OLVARIN&" + base::dToC(base::makeDate(2012, 3, 1)) + "&2012 R01    &1&0&");
}

TEST(Catalogue, FileNameByTheCompaniesLogged) {
  BackupRun run;
  // Two items of the same company: the name follows run.companies, not the number of items, so it
  // still carries the code 01.
  run.items = {{"", 0, "01", "UNO", false, 0, false}, {"", 0, "01", "UNO", false, 7, false}};
  run.companies = 1;
  EXPECT_EQ(catalogueFileName(kInvoicing, run), "QZF01.CAT");
  run.items.push_back({"", 0, "", "Ficheros maestros", false, 1, false});
  EXPECT_EQ(catalogueFileName(kInvoicing, run), "QZF01.CAT");  // a full copy of one company too
  run.companies = 2;
  EXPECT_EQ(catalogueFileName(kAccounting, run), "QZC.CAT");
  // One company whose code holds a blank: the code as its folder and archives carry it.
  run.items = {{"", 0, " 2", "DOS", false, 0, false}};
  run.companies = 1;
  EXPECT_EQ(catalogueFileName(kInvoicing, run), "QZF02.CAT");
}

TEST(Catalogue, KilobytesText) {
  struct Row {
    std::int64_t bytes;
    const char* text;
  } rows[] = {{0, "          0"}, {1023, "          0"}, {1024, "          1"},
              {1024LL * 1234567, "  1.234.567"}, {1024LL * 999, "        999"}, {1024LL * 1000, "      1.000"}};
  // The text is 11 characters wide, set to the right, with a point between groups of three digits.
  // Bytes are cut down to whole kilobytes, not rounded: 1023 gives 0.
  for (const Row& r : rows) EXPECT_EQ(kilobytesText(r.bytes), r.text) << r.bytes;
}

TEST(RunLog, LinesAndCancel) {
  resetBackupRun();
  TC_ADDLOG("uno   ");
  TC_ADDLOG();
  // A line loses its trailing blanks before the line end is added, and a call without text adds an
  // empty line.
  EXPECT_EQ(backupRun().log, "uno\r\n\r\n");
  EXPECT_FALSE(logSaysCancelled());
  TC_ADDLOG("Proceso Cancelado.");
  EXPECT_TRUE(logSaysCancelled());
  // The log belongs to the one run that backupRun() returns, so it is cleared here for the tests
  // that follow.
  resetBackupRun();
}

}  // namespace
}  // namespace backup
