// Helpers of the os/ tests: private temporary folders, files written and read straight on the host
// (not through the code under test), and a fixture that starts each test from a clean os/ state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace os::testing {

// A folder made with mkdtemp under /tmp, removed with everything in it on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative (relative in UTF-8, '/' separated).
  std::string operator/(std::string_view relative) const;

 private:
  std::string path_;
};

void writeHostFile(const std::string& path, std::string_view content);
std::string readHostFile(const std::string& path);
bool hostExists(const std::string& path);
void makeHostFolder(const std::string& path);
// Names in a host folder (without "." and ".."), sorted.
std::vector<std::string> hostEntries(const std::string& folder);
// The running test program (for starting it again as a child).
std::string selfPath();

// Resets the os/ layer before and after each test and brings the current folder back.
class OsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempFolder temp;

 private:
  std::string savedCurrentFolder_;
};

}  // namespace os::testing
