// The office services' tests start from the frame's clean state, with the outside stand-ins found in
// the build's bin/ folder, Error.log kept in the test's private folder, and the services' own
// module state reset.
#pragma once

#include "base/text.h"
#include "controls/kit/tdialog.h"
#include "frame/frame_test_support.h"
#include "gui/control_widgets.h"
#include "os/file.h"
#include "os/library.h"
#include "os/path.h"
#include "services/documents.h"
#include "services/error_handler.h"
#include "services/file_dialogs.h"
#include "services/launcher_link.h"
#include "services/mail.h"
#include "services/registration.h"
#include "services/tsayref.h"

namespace services::testing {

class ServicesTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    resetServices();
    os::setLibraryFolder(ZS_BIN_DIR);
    services::registerServicesFunctions();
    services::setErrorLogFolder(folder.path());
  }
  void TearDown() override {
    resetServices();
    FrameTest::TearDown();
  }
  static void resetServices() {
    services::resetErrorHandler();
    services::resetConfigFileName();
    services::setLinkOpener(nullptr);
    services::setWindowsVersionForTests(0, 0);
    services::resetLauncherLink();
    services::resetDocuments();
  }
  // The libraries are looked for in a folder without any: every component is missing.
  void withoutComponents() { os::setLibraryFolder(folder.path()); }
};

}  // namespace services::testing
