// Helpers of the tests of the backup's room without windows: an installation's program folder made
// the current folder, and a conversation that answers from a script and keeps what it was told.
#pragma once

#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backup/data/backup_run.h"
#include "backup/data/messages.h"
#include "backup/data/product.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "os/file.h"

namespace backup {

// A message as a failed assertion names it.
inline void PrintTo(const Message& message, std::ostream* out) {
  static const char* const kinds[] = {"Stop", "Alert", "Info", "YesNo"};
  *out << kinds[static_cast<int>(message.kind)] << " \"" << message.text << "\" (" << message.title << ")";
}

}  // namespace backup

namespace backup::data_testing {

// A temporary installation (its program folder "EXE" beside the data folders) whose program folder is
// the current folder while the test runs, as the program runs in it.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    previous_ = here;
    root = folder.path();
    ASSERT_TRUE(os::makeFolders(root + "/EXE"));
    ASSERT_EQ(::chdir((root + "/EXE").c_str()), 0);
    resetProductState();
    resetBackupRun();
  }
  void TearDown() override {
    (void)dbf::closeAllAreas();
    resetProductState();
    resetBackupRun();
    ASSERT_EQ(::chdir(previous_.c_str()), 0);
  }

  fixtures::TempFolder folder;
  std::string root;  // host path of the installation

 private:
  std::string previous_;
};

// Answers every question with the next answer of its script ("Sí" once the script is spent) and keeps
// every message, in order.
class ScriptedConversation : public Conversation {
 public:
  explicit ScriptedConversation(std::vector<bool> answers = {}) : answers_(std::move(answers)) {}
  void tell(const Message& message) override { heard.push_back(message); }
  bool ask(const Message& question) override {
    heard.push_back(question);
    if (next_ >= answers_.size()) return true;
    return answers_[next_++];
  }
  std::vector<Message> heard;

 private:
  std::vector<bool> answers_;
  std::size_t next_ = 0;
};

}  // namespace backup::data_testing
