// The output layer's tests start from the frame's clean state, with the print folder (TEMP) and the
// user's runtime folder (XDG_RUNTIME_DIR) in the test's private folder, no printer on the system, user "00" and the layer's module state reset.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/frame_test_support.h"
#include "frame/users_state.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "output/registration.h"

namespace output::testing {

class OutputTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    const char* temp = std::getenv("TEMP");
    if (temp) savedTemp_ = temp;
    hadTemp_ = temp != nullptr;
    ::setenv("TEMP", folder.path().c_str(), 1);
    // The user's runtime folder (the printer's flag file) in the test's folder too.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime) savedRuntime_ = runtime;
    hadRuntime_ = runtime != nullptr;
    runtimeFolder = folder.path() + "/run";
    (void)::mkdir(runtimeFolder.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    output::resetPrinterState();
    output::setNoSystemPrinters(true);
    output::registerOutputFunctions();
    frame::CCODUSER("00");
  }
  void TearDown() override {
    output::resetPrinterState();
    frame::resetUsersState();
    if (hadTemp_) ::setenv("TEMP", savedTemp_.c_str(), 1);
    else ::unsetenv("TEMP");
    if (hadRuntime_) ::setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    FrameTest::TearDown();
  }

  // A small virtual device keeps replayed images small: 800 x 600 pixels at 100 dpi.
  static output::PrinterDevice smallDevice(int offsetX = 0, int offsetY = 0) {
    output::PrinterDevice d;
    d.pixels = gui::Size{800, 600};
    d.physical = gui::Size{800 + 2 * offsetX, 600 + 2 * offsetY};
    d.dpiX = d.dpiY = 100;
    d.offsetX = offsetX;
    d.offsetY = offsetY;
    return d;
  }

  // The lines of a dump that start with `kind` ("text", "image" ...).
  static std::vector<std::string> linesOf(const std::string& dump, std::string_view kind) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < dump.size()) {
      size_t end = dump.find('\n', start);
      if (end == std::string::npos) end = dump.size();
      const std::string line = dump.substr(start, end - start);
      if (line.rfind(std::string(kind) + " ", 0) == 0) lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }

  static std::string dumpOf(const std::string& pageFile) {
    const std::optional<output::PageData> page = output::readPageFile(pageFile);
    return page ? output::dumpPage(*page) : std::string("unreadable");
  }

  std::string runtimeFolder;  // the user's runtime folder, private to the test

 private:
  std::string savedTemp_;
  bool hadTemp_ = false;
  std::string savedRuntime_;
  bool hadRuntime_ = false;
};

}  // namespace output::testing
