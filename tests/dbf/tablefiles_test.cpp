// Tables as files: create from a structure array, copy a structure, rename, erase and copy a table
// with its companions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/settings.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "fixtures/tables.h"
#include "os/error.h"
#include "os/file.h"

namespace {

using dbf::FieldSpec;

base::Value structureRow(const char* name, const char* type, int len, int dec) {
  return base::Value::makeArray({base::Value(name), base::Value(type), base::Value(len), base::Value(dec)});
}

class TableFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    dbf::clearOpenError();
  }
  fixtures::TempFolder folder;
};

TEST_F(TableFilesTest, PathsOfTablesAndCompanions) {
  EXPECT_EQ(dbf::tableFilePath("C:\\QZ\\DBF01\\Clientes"), "C:\\QZ\\DBF01\\Clientes.dbf");
  EXPECT_EQ(dbf::tableFilePath("C:\\QZ\\DBF01\\Clientes.DBF  "), "C:\\QZ\\DBF01\\Clientes.DBF");
  EXPECT_EQ(dbf::tableFilePath("..\\DBF.01\\Clientes"), "..\\DBF.01\\Clientes.dbf");
  EXPECT_EQ(dbf::companionPath("C:\\X\\EMP.DBF", "fpt"), "C:\\X\\EMP.FPT");
  EXPECT_EQ(dbf::companionPath("C:\\X\\emp.dbf", "CDX"), "C:\\X\\emp.cdx");
  EXPECT_EQ(dbf::companionPath("C:\\X\\Backup.CAT", "fpt"), "C:\\X\\Backup.FPT");
  EXPECT_EQ(dbf::companionPath("C:\\X\\Emp", "fpt"), "C:\\X\\Emp.fpt");
}

TEST_F(TableFilesTest, CreateFromAStructureArray) {
  const base::Value structure = base::Value::makeArray(
      {structureRow("cCodigo", "C", 6, 0), structureRow("nImporte", "N", 12, 2), structureRow("dFecha", "D", 8, 0),
       structureRow("lBaja", "L", 1, 0), structureRow("mNotas", "M", 10, 0)});
  const std::string path = folder.file("Nueva");
  ASSERT_TRUE(dbf::createTable(path, structure)) << dbf::lastOpenError().message;
  EXPECT_TRUE(os::fileExists(folder.file("Nueva.dbf")));
  EXPECT_TRUE(os::fileExists(folder.file("Nueva.fpt")));
  auto t = dbf::Table::open(folder.file("Nueva.dbf"));
  ASSERT_TRUE(t);
  const std::vector<FieldSpec> expected = {{"CCODIGO", 'C', 6, 0}, {"NIMPORTE", 'N', 12, 2}, {"DFECHA", 'D', 8, 0},
                                           {"LBAJA", 'L', 1, 0},   {"MNOTAS", 'M', 10, 0}};
  EXPECT_EQ(t->structure(), expected);
  EXPECT_EQ(t->header().recordLength, 1 + 6 + 12 + 8 + 1 + 10);
  const base::Value back = dbf::structureToValue(t->structure());
  ASSERT_EQ(back.array()->size(), 5u);
  EXPECT_EQ((*(*back.array())[1].array())[0].text(), "NIMPORTE");
  EXPECT_EQ((*(*back.array())[1].array())[3].number(), 2);
}

TEST_F(TableFilesTest, BadStructuresAreRefusedWithTheReason) {
  const struct {
    base::Value structure;
    const char* message;
  } rows[] = {
      {base::Value("x"), "the structure is not an array"},
      {base::Value::makeArray({base::Value(1)}), "element 1 is not {name, type, length, decimals}"},
      {base::Value::makeArray({structureRow("A", "C", 0, 0)}), "character width 0"},
      {base::Value::makeArray({structureRow("A", "Q", 3, 0)}), "unknown type 'Q'"},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(dbf::createTable(folder.file("mala.dbf"), row.structure));
    EXPECT_EQ(dbf::lastOpenError().kind, dbf::OpenFailureKind::BadStructure);
    EXPECT_NE(dbf::lastOpenError().message.find(row.message), std::string::npos) << dbf::lastOpenError().message;
  }
  EXPECT_FALSE(os::fileExists(folder.file("mala.dbf")));
  const std::vector<FieldSpec> integer = {{"N", 'I', 4, 0}};
  EXPECT_FALSE(dbf::createTable(folder.file("fox.dbf"), integer, dbf::CreateOptions{dbf::TableFormat::FoxPro2}));
}

TEST_F(TableFilesTest, CreateRefusesATableOpenElsewhere) {
  const std::string path = folder.file("abierta.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 1, 0}}, {{base::Value("x")}}));
  auto t = dbf::Table::open(path);
  EXPECT_FALSE(dbf::createTable(path, std::vector<FieldSpec>{{"D", 'D', 8, 0}}));
  EXPECT_EQ(dbf::lastOpenError().code, 32);
  EXPECT_EQ(t->recordCount(), 1u);
}

TEST_F(TableFilesTest, CopyStructureKeepsFormatAndFields) {
  const std::string path = folder.file("vfp.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"N", 'I', 4, 0}, {"M", 'M', 4, 0}}, {{base::Value(1)}}));
  auto t = dbf::Table::open(path);
  ASSERT_TRUE(dbf::copyStructure(*t, folder.file("copia.dbf")));
  auto copy = dbf::Table::open(folder.file("copia.dbf"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->structure(), t->structure());
  EXPECT_EQ(copy->header().version, 0x30);
  EXPECT_EQ(copy->recordCount(), 0u);
}

TEST_F(TableFilesTest, RenameEraseAndCopyTakeTheCompanions) {
  const std::string path = folder.file("EMP.DBF");
  ASSERT_TRUE(fixtures::makeTable(path, {{"M", 'M', 10, 0}}, {{base::Value("texto")}}));
  fixtures::writeBytes(folder.file("EMP.CDX"), "index");
  ASSERT_TRUE(dbf::copyTable(path, folder.file("COPIA.DBF")));
  EXPECT_TRUE(os::fileExists(folder.file("COPIA.FPT")));
  EXPECT_EQ(fixtures::readBytes(folder.file("COPIA.CDX")), "index");

  ASSERT_TRUE(dbf::renameTable(path, folder.file("NUEVO.DBF")));
  EXPECT_FALSE(os::fileExists(path));
  EXPECT_FALSE(os::fileExists(folder.file("EMP.FPT")));
  EXPECT_TRUE(os::fileExists(folder.file("NUEVO.FPT")));
  EXPECT_TRUE(os::fileExists(folder.file("NUEVO.CDX")));
  {
    auto t = dbf::Table::open(folder.file("NUEVO.DBF"));
    base::Value v;
    t->fieldValue(0, v);
    EXPECT_EQ(v.text(), "texto");
    // Erasing refuses while the table is open.
    EXPECT_FALSE(dbf::eraseTable(folder.file("NUEVO")));
    EXPECT_EQ(os::lastError(), 32);
    EXPECT_TRUE(os::fileExists(folder.file("NUEVO.FPT")));
  }
  ASSERT_TRUE(dbf::eraseTable(folder.file("NUEVO")));
  EXPECT_FALSE(os::fileExists(folder.file("NUEVO.DBF")));
  EXPECT_FALSE(os::fileExists(folder.file("NUEVO.FPT")));
  EXPECT_FALSE(os::fileExists(folder.file("NUEVO.CDX")));
}

TEST_F(TableFilesTest, RenameThatCannotMoveACompanionMovesNothing) {
  const std::string path = folder.file("a.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"M", 'M', 10, 0}}));
  fixtures::writeBytes(folder.file("b.fpt"), "in the way");  // the memo cannot follow
  EXPECT_FALSE(dbf::renameTable(path, folder.file("b.dbf")));
  EXPECT_TRUE(os::fileExists(path));
  EXPECT_TRUE(os::fileExists(folder.file("a.fpt")));
  EXPECT_FALSE(os::fileExists(folder.file("b.dbf")));
}

}  // namespace
