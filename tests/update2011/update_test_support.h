// Helpers of the update's tests: the frame's clean-state fixture with the update's routines
// registered and its run state reset, the stand-ins found in the build's bin folder, and an origin
// and a destination written by the installation builder.
#pragma once

#include "fixtures/installation.h"
#include "frame/frame_test_support.h"
#include "os/library.h"
#include "update/conversion/run_state.h"
#include "update2011/program.h"

namespace update2011::testing {

using namespace update;

class UpdateTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    update2011::registerUpdate2011Functions();
    update::resetRunState();
    update2011::setCompanyRun({});
    os::setLibraryFolder(ZS_BIN_DIR);
  }
  void TearDown() override {
    update2011::setCompanyRun({});
    update::resetRunState();
    FrameTest::TearDown();
  }

  std::string origin() const { return path("ORIGEN"); }
  std::string destination() const { return path("DESTINO"); }

  // A host folder as the programs show and store it once it came in on their command line: on drive
  // C:, which maps the host root, with the Windows separator ("/tmp/x" is "C:\tmp\x").
  static std::string systemText(std::string hostPath) {
    for (char& c : hostPath) {
      if (c == '/') c = '\\';
    }
    return "C:" + hostPath;
  }

  // Sets the run's two roots as the program does before LCHECKVER.
  void useRoots() {
    update::runSetUp().originFolder = origin();
    update::runSetUp().destinationFolder = destination();
  }
};

}  // namespace update2011::testing
