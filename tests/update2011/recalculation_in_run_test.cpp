// The per-company run of upgrade2011 reaches the bulk recalculation of document totals for the
// origins whose release needs it, and only for those.
#include <string>
#include <vector>

#include "base/registry.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "update2011/program.h"
#include "update_test_support.h"

namespace update2011 {
namespace {

using base::Value;

class RecalculationInTheRunTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    // No upgrade2012 beside the program.
    os::setProgramFolder(path("programa"));
    ASSERT_TRUE(os::makeFolders(path("programa")));
  }
  // The company folders the run recalculated, for an origin of the release given.
  std::vector<std::string> recalculatedFor(const char* release) {
    fixtures::OriginPlan plan;
    plan.version = release;
    plan.companies = {{"01", "PRIMERA", ""}};
    EXPECT_TRUE(fixtures::buildOrigin(origin(), plan));
    EXPECT_TRUE(fixtures::buildDestination(destination(), {}));
    std::vector<std::string> folders;
    base::registerFunction("RECALCULARDOCUMENTOSUPGRADE2011", base::Effects::None, [&](base::Args a) {
      folders.push_back(a.empty() ? std::string() : a[0].textOr(""));
      return Value();
    });
    auto handler = acceptAll();
    EXPECT_EQ(upgrade2011Main({origin(), destination() + "\\EXE", "2"}), kExitDone);
    return folders;
  }
};

TEST_F(RecalculationInTheRunTest, AnOriginBefore2011R03HasItsDocumentTotalsRecalculated) {
  const std::vector<std::string> folders = recalculatedFor("2010 R01");
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(folders[0].ends_with("DBF01\\")) << folders[0];
}

TEST_F(RecalculationInTheRunTest, AnOriginOf2011R03KeepsItsTotals) {
  EXPECT_TRUE(recalculatedFor("2011 R03").empty());
}

}  // namespace
}  // namespace update2011
