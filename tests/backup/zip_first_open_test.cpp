// The first archives a process opens, opened from two threads at once (as step 1 packs its archives
// side by side): both are written, neither is taken as read-only.
//
// libzip fills two tables of its own at its first open, one after the other, without a lock. Here
// the call that computes the second is answered by this program (it is looked up by name, and the
// program's own definition comes first) and waits there, while another thread opens an archive to
// write. An archive opened before in the same process would have filled the tables for good, so the
// threads run in a process of their own: this program started again for the hidden test below.
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "outside/zarnzip/zip_archive.h"

namespace {

std::atomic<bool> holdSecondTable{false};  // the next computation of the write commands waits
std::atomic<bool> secondTableHeld{false};  // one is waiting
std::atomic<bool> otherThreadDone{false};  // what it waits for, half a second at most

}  // namespace

// As the library computes it: a bit for each command, up to the -1 that ends the list.
extern "C" zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t first, ...) {
  zip_int64_t bits = ZIP_SOURCE_MAKE_COMMAND_BITMASK(first);
  va_list more;
  va_start(more, first);
  for (int command = va_arg(more, int); command >= 0; command = va_arg(more, int))
    bits |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
  va_end(more);
  if (first == ZIP_SOURCE_BEGIN_WRITE && holdSecondTable.exchange(false)) {
    secondTableHeld = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (!otherThreadDone && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return bits;
}

namespace {

// Opens a new archive at a host path, adds one entry and writes it; true when all of it went.
bool writeArchive(const std::string& path, std::string* why) {
  int error = 0;
  zip_t* archive = zarnzip::openArchive(path, ZIP_CREATE, &error);
  if (archive == nullptr) {
    *why = "cannot open (libzip error " + std::to_string(error) + ")";
    return false;
  }
  static const char kData[] = "datos";
  zip_source_t* source = zip_source_buffer(archive, kData, sizeof kData - 1, 0);
  if (source == nullptr || zip_file_add(archive, "datos.txt", source, ZIP_FL_OVERWRITE) < 0) {
    *why = std::string("cannot add: ") + zip_strerror(archive);
    if (source) zip_source_free(source);
    zip_discard(archive);
    return false;
  }
  if (zip_close(archive) != 0) {
    *why = std::string("cannot write: ") + zip_strerror(archive);
    zip_discard(archive);
    return false;
  }
  return true;
}

// Run only by the test after it, in a process of its own.
TEST(ZipFirstOpenTest, DISABLED_TwoThreadsOpenTheFirstArchivesAtOnce) {
  char folder[] = "/tmp/zipfirst.XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  holdSecondTable = true;
  std::string firstWhy, secondWhy;
  bool firstWritten = false, secondWritten = false;
  std::thread first([&] { firstWritten = writeArchive(std::string(folder) + "/A.ZIP", &firstWhy); });
  std::thread second([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!secondTableHeld && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    secondWritten = writeArchive(std::string(folder) + "/B.ZIP", &secondWhy);
    otherThreadDone = true;
  });
  first.join();
  second.join();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  // Not held: this libzip fills its tables otherwise, and the threads were not made to meet there.
  EXPECT_TRUE(secondTableHeld.load());
  EXPECT_TRUE(firstWritten) << firstWhy;
  EXPECT_TRUE(secondWritten) << secondWhy;
}

TEST(ZipFirstOpenTest, TwoThreadsOpeningTheFirstArchivesOfAProcessAtOnceBothWrite) {
  // Without the variables of a sharded run: the one test asked for runs whatever this shard is.
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text(*variable);
    if (!text.starts_with("GTEST_TOTAL_SHARDS=") && !text.starts_with("GTEST_SHARD_INDEX=") &&
        !text.starts_with("GTEST_SHARD_STATUS_FILE="))
      environment.push_back(*variable);
  }
  environment.push_back(nullptr);
  char filter[] = "--gtest_filter=ZipFirstOpenTest.DISABLED_*";
  char disabled[] = "--gtest_also_run_disabled_tests";
  char name[] = "backup_tests";
  char* const arguments[] = {name, filter, disabled, nullptr};
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execve("/proc/self/exe", arguments, environment.data());
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
