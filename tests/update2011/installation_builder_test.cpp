// The installation builder the update's tests stand on: the same description gives the same files,
// and an origin of a year carries the release probes of that year and of no later one.
#include "fixtures/installation.h"

#include <gtest/gtest.h>

#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "fixtures/tables.h"
#include "os/file.h"

namespace fixtures {
namespace {

bool hasField(const std::string& table, const char* field) {
  std::unique_ptr<dbf::Table> open = dbf::Table::open(table, dbf::OpenOptions{false, true});
  return open && open->fieldIndex(field) >= 0;
}

TEST(InstallationBuilder, TheSameSeedWritesTheSameData) {
  TempFolder temp;
  OriginPlan plan;
  plan.volume.clients = 50;
  plan.volume.documents = 20;
  ASSERT_TRUE(buildOrigin(temp.file("A"), plan));
  ASSERT_TRUE(buildOrigin(temp.file("B"), plan));
  plan.volume.seed = 2;
  ASSERT_TRUE(buildOrigin(temp.file("C"), plan));
  // Record bytes only: the header carries the day the file was written.
  auto records = [&](const char* root) {
    const std::string bytes = readBytes(temp.file(root) + "/DBF01/FacCliL.dbf");
    return bytes.substr(bytes.size() / 2);
  };
  EXPECT_EQ(records("A"), records("B"));
  EXPECT_NE(records("A"), records("C"));
}

TEST(InstallationBuilder, OriginsCarryTheProbesOfTheirRelease) {
  struct Row {
    const char* version;
    bool portales, nacIso, ivaDeduc, l340, totFac, pdf, traceability, goodsAbroad;
  } rows[] = {
      {"2005 R01", false, false, false, false, false, false, false, false},
      {"2005 R02", false, false, false, false, false, false, false, false},
      {"2005 R03", false, false, false, false, false, false, true, false},
      {"2007 R02", true, false, false, false, false, true, true, false},
      {"2009 R01", true, true, true, false, false, true, true, false},
      {"2010 R01", true, true, true, true, false, true, true, false},
      {"2011 R01", true, true, true, true, false, true, true, true},
      {"2011 R03", true, true, true, true, true, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version);
    TempFolder temp;
    OriginPlan plan;
    plan.version = row.version;
    ASSERT_TRUE(buildOrigin(temp.path(), plan));
    const std::string dbf = temp.path() + "/DBF/";
    EXPECT_EQ(os::fileExists(dbf + "Portales.Dbf"), row.portales);
    EXPECT_EQ(os::fileExists(dbf + "NacIso.Dbf"), row.nacIso);
    EXPECT_EQ(hasField(dbf + "FacProT.dbf", "NIVADEDUC"), row.ivaDeduc);
    EXPECT_EQ(hasField(dbf + "TempDia.dbf", "L340"), row.l340);
    EXPECT_EQ(hasField(dbf + "Claves.dbf", "LASIVA2010"), row.l340);
    EXPECT_EQ(hasField(dbf + "FacCliT.dbf", "NTOTFAC"), row.totFac);
    EXPECT_EQ(hasField(dbf + "FacCliT.dbf", "LBIENESEXT"), row.goodsAbroad);
    EXPECT_EQ(os::fileExists(dbf + "mtrtraza.dbf"), row.traceability);
    EXPECT_EQ(os::fileExists(temp.path() + "/EXE/zarnPdf.dll"), row.pdf);
  }
}

}  // namespace
}  // namespace fixtures

namespace fixtures {
namespace {

// The origin's index files as the products' engine left them: named exactly as their table, without
// any mark of ours, so our engine reads only their tag lists; our own form on request.
TEST(InstallationBuilder, OriginIndexesCarryNoMarkOfOurs) {
  for (const IndexForm form : {IndexForm::Foreign, IndexForm::Ours}) {
    SCOPED_TRACE(form == IndexForm::Foreign ? "foreign" : "ours");
    TempFolder temp;
    OriginPlan plan;
    plan.indexForm = form;
    ASSERT_TRUE(buildOrigin(temp.path(), plan));
    for (const char* file : {"/DBF01/Clientes.cdx", "/DBF01/FacProL.cdx", "/DBF01/Recibos.cdx", "/DBF/Empresa.cdx"}) {
      const std::string bytes = readBytes(temp.path() + file);
      ASSERT_FALSE(bytes.empty()) << file;
      EXPECT_EQ(bytes.find("ZSX1") == std::string::npos, form == IndexForm::Foreign) << file;
    }
    dbf::OpenOptions options{false, true};
    options.foreignIndex = form == IndexForm::Foreign;
    std::unique_ptr<dbf::Table> lines = dbf::Table::open(temp.path() + "/DBF01/FacProL.dbf", options);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->index().tagCount(), 2) << (lines->problems().empty() ? "" : lines->problems().front());
    EXPECT_EQ(lines->index().orderOf("NFACPRL2"), 2);
  }
}

}  // namespace
}  // namespace fixtures
