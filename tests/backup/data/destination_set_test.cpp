// The switch of a backup's set in its destination folder: the new set takes the earlier one's place
// whole, and what a killed run left is finished or cleared by the next reader of the folder.
#include "backup/data/destination_set.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "data_test_support.h"
#include "os/file.h"

namespace backup {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class DestinationSetTest : public data_testing::InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    dest = root + "/COPIAS";
    ASSERT_TRUE(os::makeFolders(dest));
    write(dest, {{"QZ_F_01.DAT", "archivo antiguo"}, {"QZF.CAT", "catálogo antiguo"}});
  }
  static void write(const std::string& folder, const Files& files) {
    for (const auto& [name, bytes] : files) fixtures::writeBytes(folder + "/" + name, bytes);
  }
  // Every file and folder of the destination, hidden ones included, by name.
  Files everything() const {
    Files files;
    for (const auto& e : fs::directory_iterator(dest))
      files[e.path().filename().string()] = e.is_directory() ? "<carpeta>" : fixtures::readBytes(e.path().string());
    return files;
  }
  std::string dest;
};

const Files kOldSet = {{"QZ_F_01.DAT", "archivo antiguo"}, {"QZF.CAT", "catálogo antiguo"}};
const Files kNewSet = {{"QZ_F_01.DAT", "archivo nuevo"}, {"QZF.CAT", "catálogo nuevo"}};

TEST_F(DestinationSetTest, AWholeNewSetTakesThePlaceOfTheEarlierOne) {
  const std::string staging = beginStaging(dest, kInvoicing);
  ASSERT_EQ(staging, dest + "\\.~QZF.NUEVA\\");
  write(root + "/COPIAS/.~QZF.NUEVA", kNewSet);
  EXPECT_EQ(everything().at(".~QZF.NUEVA"), "<carpeta>");
  ASSERT_TRUE(switchStagedSet(dest, kInvoicing, {"QZ_F_01.DAT", "QZF.CAT"}));
  EXPECT_EQ(everything(), kNewSet);
}

TEST_F(DestinationSetTest, ARunThatDoesNotSwitchLeavesTheEarlierSet) {
  ASSERT_FALSE(beginStaging(dest, kInvoicing).empty());
  write(root + "/COPIAS/.~QZF.NUEVA", {{"QZ_F_01.DAT", "archivo nuevo"}});
  // A name that was never staged: nothing moves.
  EXPECT_FALSE(switchStagedSet(dest, kInvoicing, {"QZ_F_01.DAT", "QZF.CAT"}));
  dropStaging(dest, kInvoicing);
  EXPECT_EQ(everything(), kOldSet);
}

// What a killed run left, as the next reader of the folder finds it.
TEST_F(DestinationSetTest, TheNextReaderSettlesWhatAKilledRunLeft) {
  const struct {
    const char* id;
    Files inPlace;
    Files staged;
    const char* journal;  // nullptr: the run was killed before it wrote one
    Files after;
  } cases[] = {
      {"killed while staging", kOldSet, {{"QZ_F_01.DAT", "archivo nuevo"}}, nullptr, kOldSet},
      {"killed after the journal", kOldSet, kNewSet, "QZCAMBIO 1\r\nQZ_F_01.DAT\r\nQZF.CAT\r\n", kNewSet},
      {"killed after the first rename", {{"QZ_F_01.DAT", "archivo nuevo"}, {"QZF.CAT", "catálogo antiguo"}},
       {{"QZF.CAT", "catálogo nuevo"}}, "QZCAMBIO 1\r\nQZ_F_01.DAT\r\nQZF.CAT\r\n", kNewSet},
      {"a journal that names a path", kOldSet, kNewSet, "QZCAMBIO 1\r\n..\\QZ_F_01.DAT\r\n", kOldSet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    write(dest, c.inPlace);
    ASSERT_TRUE(os::makeFolders(dest + "/.~QZF.NUEVA"));
    write(dest + "/.~QZF.NUEVA", c.staged);
    if (c.journal) fixtures::writeBytes(dest + "/.~QZF.CAMBIO", c.journal);
    EXPECT_TRUE(settleDestination(dest, kInvoicing));
    EXPECT_EQ(everything(), c.after);
  }
}

}  // namespace
}  // namespace backup
