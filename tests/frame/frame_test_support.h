// Helpers of the frame's tests: a fixture that starts each test from a clean process state (registry,
// settings, engine, frame, os/ and gui/), a private folder for tables, and a recorder of the modal
// runs (message boxes and dialogs) that answers them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "dbf/areahost.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "frame/msgbox.h"
#include "frame/registration.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "os/reset.h"

namespace frame::testing {

// What a handler saw of one modal run.
struct SeenRun {
  gui::ModalKind kind = gui::ModalKind::Dialog;
  std::string title;
  std::string text;                       // a message box's text, line breaks as shown (CR LF)
  std::vector<std::string> buttons;
  std::string resource;                   // a resource dialog's name ("20048")
  std::map<int, std::string> controls;    // every control's text, by number
};

// The text a message box shows for a message written with "\n\r" line breaks.
inline std::string shown(std::string_view message) { return frame::msgLineBreaks(message); }

// The process as a test starts it: no registrations, settings, tables, frame, os/ or gui/ state.
inline void cleanProcessState() {
  dbf::resetEngine();
  frame::resetForTests();
  os::resetForTests();
  gui::resetForTests();
  base::resetRegistry();
  base::resetSettings();
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) savedFolder_ = cwd;
    // A file the code under test names without a folder (a table in an unset start folder, say)
    // lands in the test's private folder, never in the build folder the tests are run from.
    (void)::chdir(folder.path().c_str());
    cleanState();
    expr::registerExprFunctions();
    frame::registerFrameFunctions();
    dbf::startEngine();
  }
  void TearDown() override {
    cleanState();
    if (!savedFolder_.empty()) (void)::chdir(savedFolder_.c_str());
  }

  // Answers every modal run with `answer` and keeps what it saw in `seen`.
  gui::ScopedModalHandler answerWith(std::function<void(gui::ModalRun&)> answer) {
    return gui::ScopedModalHandler([this, answer](gui::ModalRun& run) {
      SeenRun s{run.kind(), run.title(), run.text(), run.buttons(), run.resourceName(), {}};
      for (int id : run.controlIds()) s.controls[id] = run.controlText(id);
      seen.push_back(s);
      if (answer) answer(run);
    });
  }
  // Presses the first button of every run.
  gui::ScopedModalHandler acceptAll() {
    return answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  }

  std::string path(std::string_view name) const { return folder.file(name); }
  // The folder with a final separator, as the system writes folders.
  std::string dir() const { return folder.path() + "/"; }

  fixtures::TempFolder folder;
  std::vector<SeenRun> seen;

 private:
  static void cleanState() { cleanProcessState(); }
  std::string savedFolder_;
};

}  // namespace frame::testing
