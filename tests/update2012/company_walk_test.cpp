// upgrade2012's walk over the companies, side by side in workers: what it leaves, what the program
// writes for the companies, and what a walk stopped by a company leaves of the folders after it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "os/file.h"
#include "os/path.h"
#include "update/conversion/progress.h"
#include "update/run/company_workers.h"
#include "update2012/program.h"
#include "update2012/updater.h"

namespace update2012 {
namespace {

using base::Value;

// Two of a user's browse layouts are those of the purchase documents the release drops; the third
// stays.
fixtures::TablePlan browseLayouts() {
  fixtures::TablePlan table{"CnfLbx00.dbf", {{"cTitWndLB", 'C', 66}, {"nCol1", 'N', 4}}, {}};
  table.rows = {{Value("Detalle de pedidos a proveedores 1"), Value(10.0)},
                {Value("Detalle de facturas de clientes 1"), Value(20.0)},
                {Value("Detalle de Albaranes de Proveedores 1"), Value(30.0)}};
  table.tags = {{"cTitWndLB", "cTitWndLB"}};
  return table;
}

class CompanyWalkTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    registerUpdate2012Functions();
  }
  void TearDown() override {
    update::setCompanyWorkers(0);
    FrameTest::TearDown();
  }
  // An installation as the product delivers it, with five companies in their folders but the first,
  // whose folder is gone, and a user's browse layouts. The program runs the first company itself and
  // every other one in a worker.
  std::string install(const std::string& name) {
    const std::string root = path(name);
    fixtures::DestinationPlan plan;
    plan.companyFolders = true;
    plan.companies = {{"01", "SIN CARPETA", ""}, {"02", "SEGUNDA", ""}, {" 3", "TERCERA", ""}, {"04", "CUARTA", ""},
                      {"05", "QUINTA", ""}};
    plan.extraTables.push_back(browseLayouts());
    EXPECT_TRUE(fixtures::buildDestination(root, plan));
    EXPECT_TRUE(os::removeTree(root + "/DBF01"));
    return root;
  }
  // Every file below root and its bytes.
  static std::map<std::string, std::string> files(const std::string& root) {
    std::map<std::string, std::string> all;
    const std::filesystem::path top(os::hostPath(root));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
      if (entry.is_regular_file()) all[entry.path().lexically_relative(top).string()] = fixtures::readBytes(entry.path().string());
    }
    return all;
  }
  // Whether each record of a table is marked deleted, in record order.
  std::vector<bool> deletedMarks(const std::string& table) {
    std::vector<bool> marks;
    EXPECT_TRUE(dbf::useTable(table, dbf::UseOptions{"M", false, true}));
    dbf::WorkArea* area = dbf::areaOf("M");
    if (area == nullptr) return marks;
    for (std::uint32_t r = 1; r <= area->lastRec(); ++r) {
      EXPECT_TRUE(area->goTo(r));
      marks.push_back(area->deleted());
    }
    dbf::closeArea(area->number());
    return marks;
  }
};

// The companies updated by workers leave the installation as one company after another leaves it,
// byte for byte. What they share is written by the program: the company without its folder leaves
// Empresa, and the user's purchase layouts go (a worker may not write the common folder).
TEST_F(CompanyWalkTest, CompaniesUpdatedInWorkersLeaveWhatOneAfterAnotherLeaves) {
  const std::string alone = install("ALONE"), aside = install("ASIDE");
  ASSERT_EQ(files(alone), files(aside));
  auto handler = acceptAll();
  update::setCompanyWorkers(update::kNoCompanyWorkers);
  EXPECT_EQ(upgrade2012Main({alone + "\\EXE", "/V"}), kExitDone);
  update::setCompanyWorkers(3);
  EXPECT_EQ(upgrade2012Main({aside + "\\EXE", "/V"}), kExitDone);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "Actualización Completada");

  EXPECT_EQ(deletedMarks(aside + "/DBF/Empresa"), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(deletedMarks(aside + "/DBF/CnfLbx00"), (std::vector<bool>{true, false, true}));
  const std::map<std::string, std::string> one = files(alone), side = files(aside);
  ASSERT_EQ(one.size(), side.size());
  for (const auto& [name, bytes] : one) {
    const auto other = side.find(name);
    ASSERT_NE(other, side.end()) << name;
    EXPECT_TRUE(other->second == bytes) << name;
  }
}

// A company whose index cannot take the change the release makes to an article stops the walk with
// that error. The companies after it were being updated in their workers meanwhile: their folders are
// the installation's own and stay, tables and all (a walk into a fresh destination removes what it
// had made of them).
TEST_F(CompanyWalkTest, AWalkStoppedByACompanyKeepsTheFoldersOfTheCompaniesAfterIt) {
  const std::string root = install("STOP");
  {
    ASSERT_TRUE(dbf::useTable(root + "/DBF02/Articulo", dbf::UseOptions{"A", true}));
    // An article whose barcode kind the release changes: its keys are made again, and one of them
    // can only be made of the article as it was.
    dbf::WorkArea& articles = *dbf::areaOf("A");
    ASSERT_TRUE(articles.append());
    ASSERT_TRUE(articles.fieldPut("CREF", Value("A13")) && articles.fieldPut("CCODEBAR", Value("1234567890123")) &&
                articles.fieldPut("NTIPOCODE", Value(1.0)) && articles.commit());
    ASSERT_TRUE(articles.createTag("MIXED", "IIF(NTIPOCODE = 2, 1, CREF)"));
    dbf::closeArea(articles.number());
  }
  const std::map<std::string, std::string> before = files(root);
  auto handler = acceptAll();
  update::setCompanyWorkers(3);
  std::string error;
  try {
    (void)upgrade2012Main({root + "\\EXE", "/V"});
  } catch (const base::RuntimeError& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("tag MIXED: key type mismatch"), std::string::npos) << error;
  for (const auto& s : seen) EXPECT_NE(s.text, "Actualización Completada");
  const std::map<std::string, std::string> after = files(root);
  int kept = 0;
  for (const auto& [name, bytes] : before) {
    if (name.rfind("DBF04", 0) == 0 || name.rfind("DBF05", 0) == 0) {
      EXPECT_TRUE(after.count(name) == 1) << name;
      ++kept;
    }
  }
  EXPECT_GT(kept, 100);
}

// The steps meter shows the company and the table being updated, counted against the tables to do.
TEST_F(CompanyWalkTest, TheStepsMeterShowsTheTableBeingUpdated) {
  struct Recording : update::Progress {
    std::vector<std::string> texts;
    std::vector<double> totals, values;
    void setText(std::string_view text) override { texts.emplace_back(text); }
    void setTotal(double total) override { totals.push_back(total); }
    void setValue(double value) override { values.push_back(value); }
  } companies, steps;
  const std::string root = install("METER");
  // The company's orders lack the carriage VAT of the template: they are refilled.
  ASSERT_TRUE(dbf::eraseTable(root + "/DBF02/PedProT.dbf"));
  ASSERT_TRUE(fixtures::makeTable(root + "/DBF02/PedProT.dbf", {{"NNUMPED", 'N', 7}, {"CCODPRO", 'C', 6}}));
  auto handler = acceptAll();
  update::RunMeters meters(companies, steps);
  CActualizaR02 updater({"PedProT.dbf", "Otra.dbf"}, "02", root, "02 - SEGUNDA");
  updater.Actualizar();
  EXPECT_EQ(steps.totals, (std::vector<double>{2}));
  EXPECT_EQ(steps.texts, (std::vector<std::string>{"02 - SEGUNDA - Actualizando (PedProT.dbf)"}));
  EXPECT_EQ(steps.values, (std::vector<double>{1}));
}

}  // namespace
}  // namespace update2012
