// Tests of the kept folder listings when two threads read one folder at once: each thread sets the
// folder's watch, reads the folder and keeps what it read, and the steps of the two interleave.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/ansi_p.h"
#include "os/folder_listings_p.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostEntries;
using testing::makeHostFolder;
using testing::writeHostFile;

// What a look-up keeps of a folder it has just read: folded 1252 name → host name.
std::vector<detail::ListedName> namesReadFrom(const std::string& folder) {
  std::vector<detail::ListedName> names;
  for (const std::string& name : hostEntries(folder)) {
    names.push_back({detail::foldedAnsi(detail::utf8ToAnsi(name)), name});
  }
  return names;
}

std::optional<std::string> listedAs(const std::string& folder, const char* name) {
  return detail::listedMatch(folder, detail::foldedAnsi(name), name);
}

class FolderListingsTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    bmp = temp / "DBF02/BMP";
    makeHostFolder(temp / "DBF02");
    makeHostFolder(bmp);
    writeHostFile(bmp + "/Foto1.bmp", "x");
  }
  std::string bmp;
};

struct ChangeBetweenReadings {
  const char* id;
  bool made;             // the file is made between the two readings (else erased)
  const char* name;      // host name
  const char* expected;  // what the kept listing answers for it
};

// The first reader read the folder before the change; the second one's watch replaced the first
// one's, taking the notice of the change with it. Whichever keeps its names first, the listing kept
// must be the second one's, read after the change.
TEST_F(FolderListingsTest, AReadingReplacedByAnotherThreadsKeepsNothing) {
  for (const ChangeBetweenReadings& c : {ChangeBetweenReadings{"made", true, "Foto2.bmp", "Foto2.bmp"},
                                         ChangeBetweenReadings{"erased", false, "Foto1.bmp", ""}}) {
    for (const bool firstKeepsFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.id) +
                   (firstKeepsFirst ? ", first reader keeps first" : ", second reader keeps first"));
      detail::forgetListings();
      writeHostFile(bmp + "/Foto1.bmp", "x");
      ::unlink((bmp + "/Foto2.bmp").c_str());

      const detail::ListingReading first = detail::watchFolder(bmp);
      ASSERT_NE(first, 0u);
      auto firstNames = namesReadFrom(bmp);
      if (c.made) writeHostFile(bmp + "/" + c.name, "x");
      else ASSERT_EQ(::unlink((bmp + "/" + c.name).c_str()), 0);
      const detail::ListingReading second = detail::watchFolder(bmp);
      ASSERT_NE(second, 0u);
      auto secondNames = namesReadFrom(bmp);
      if (firstKeepsFirst) {
        detail::keepListing(bmp, first, std::move(firstNames));
        detail::keepListing(bmp, second, std::move(secondNames));
      } else {
        detail::keepListing(bmp, second, std::move(secondNames));
        detail::keepListing(bmp, first, std::move(firstNames));
      }
      EXPECT_EQ(listedAs(bmp, c.name), std::optional<std::string>(c.expected));
      EXPECT_EQ(listedAs(bmp, "FOTO1.BMP"), std::optional<std::string>(c.made ? "Foto1.bmp" : ""));
    }
  }
}

// A reader that could not read the folder gives its reading up; another thread's reading of the same
// folder, begun since, is kept all the same.
TEST_F(FolderListingsTest, AReadingGivenUpLeavesAnotherThreadsReading) {
  const detail::ListingReading first = detail::watchFolder(bmp);
  ASSERT_NE(first, 0u);
  const detail::ListingReading second = detail::watchFolder(bmp);
  ASSERT_NE(second, 0u);
  detail::dropListing(bmp, first);
  detail::keepListing(bmp, second, namesReadFrom(bmp));
  EXPECT_EQ(listedAs(bmp, "foto1.BMP"), std::optional<std::string>("Foto1.bmp"));
  EXPECT_EQ(listedAs(bmp, "Foto9.bmp"), std::optional<std::string>(""));
}


struct ChangeWhileRead {
  const char* id;
  const char* made;    // host name another process makes while the folder is read, or null
  const char* erased;  // host name it erases then, or null
  const char* asked;   // the 1252 name looked up after the listing is kept
  const char* expected;
};

// Another process changes the folder after its names were read and before they are kept: the change
// is not in the names kept, and the next look-up, which reads the notices, answers with it.
TEST_F(FolderListingsTest, AChangeMadeWhileAFolderIsReadIsSeenByTheNextLookUp) {
  for (const ChangeWhileRead& c :
       {ChangeWhileRead{"made", "Foto2.bmp", nullptr, "FOTO2.BMP", "Foto2.bmp"},
        ChangeWhileRead{"erased", nullptr, "Foto1.bmp", "foto1.bmp", ""},
        ChangeWhileRead{"renamed", "Foto3.bmp", "Foto1.bmp", "Foto3.BMP", "Foto3.bmp"}}) {
    SCOPED_TRACE(c.id);
    detail::forgetListings();
    writeHostFile(bmp + "/Foto1.bmp", "x");
    (void)std::remove((bmp + "/Foto2.bmp").c_str());
    (void)std::remove((bmp + "/Foto3.bmp").c_str());
    const detail::ListingReading reading = detail::watchFolder(bmp);
    ASSERT_NE(reading, 0u);
    std::vector<detail::ListedName> names = namesReadFrom(bmp);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.made != nullptr && c.erased != nullptr) {
        ::_exit(::rename((bmp + "/" + c.erased).c_str(), (bmp + "/" + c.made).c_str()) == 0 ? 0 : 1);
      }
      if (c.made != nullptr) writeHostFile(bmp + "/" + c.made, "x");
      if (c.erased != nullptr && ::unlink((bmp + "/" + c.erased).c_str()) != 0) ::_exit(1);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    detail::keepListing(bmp, reading, std::move(names));
    EXPECT_EQ(listedAs(bmp, c.asked), std::optional<std::string>(c.expected));
    if (c.erased != nullptr) {
      EXPECT_EQ(listedAs(bmp, c.erased), std::optional<std::string>(""));
    }
  }
}

}  // namespace
}  // namespace os
