// Helpers of the shared update layer's tests: the frame's clean-state fixture with the layer's
// routines registered and its run state reset, and the test folder's two installation roots.
#pragma once

#include "frame/frame_test_support.h"
#include "update/conversion/run_state.h"
#include "update/conversion/update_routines.h"
#include "update/documents/recalculation_dialog.h"
#include "update/documents/saved_totals.h"
#include "update/documents/single_recalculation.h"
#include "update/documents/totals.h"
#include "update/documents/valuation.h"

namespace update::testing {

class UpdateTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    registerUpdateRoutines();
    registerValuationFunctions();
    registerDocumentTotalsFunctions();
    registerSavedTotalsFunctions();
    registerSingleRecalculationFunctions();
    registerRecalculationDialogFunctions();
    resetRunState();
  }
  void TearDown() override {
    resetRunState();
    FrameTest::TearDown();
  }

  std::string origin() const { return path("ORIGEN"); }
  std::string destination() const { return path("DESTINO"); }
};

}  // namespace update::testing
