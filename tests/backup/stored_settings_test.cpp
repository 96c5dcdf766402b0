// vaultcopy's own accessors and its listing engine's, which read a setting without an argument and
// change it with one: a stored text that gives them a value is refused, naming the routine, and the
// setting stays as it was; the program still changes it, and a stored text still reads it.
#include <memory>
#include <string>

#include "backup/program/registration.h"
#include "backup/registration.h"
#include "base/error.h"
#include "base/registry.h"
#include "controls/kit/twindow.h"
#include "expr/expression.h"
#include "frame/frame_test_support.h"
#include "listings/engine.h"
#include "listings/listing_headers.h"
#include "listings/viewer_return.h"

namespace backup {
namespace {

using base::Value;

class VaultcopyStoredSettingsTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    resetLayers();
    base::resetRegistry();
    registerVaultcopyProgram();
    // A viewer waiting for its listing, which WL_ISRUNNING(.F.) lets go.
    viewer_ = controls::TWindow::New(0, 0, 300, 400, "Visor");
    listings::WL_ISRUNNING(viewer_);
  }
  void TearDown() override {
    listings::WL_ISRUNNING(nullptr);
    resetLayers();
    FrameTest::TearDown();
  }
  static void resetLayers() {
    resetForTests();
    listings::resetListingState();
    listings::resetListingHeaders();
  }

  // The run-time error evaluating text as a stored text ends in; genCode 0 when it answered.
  static base::RuntimeError storedFault(const std::string& text) {
    try {
      (void)expr::evaluate(text);
    } catch (const base::RuntimeError& e) {
      return e;
    }
    return base::RuntimeError();
  }

  std::shared_ptr<controls::TWindow> viewer_;
};

TEST_F(VaultcopyStoredSettingsTest, AStoredTextReadsASettingButMayNotChangeItWhileTheProgramDoes) {
  struct Case {
    const char* routine;  // the routine the refusal names
    const char* set;      // the call that gives it a value
    const char* read;     // what the setting reads afterwards
  };
  const Case cases[] = {
      {"__PRODUCT", "__PRODUCT(3)", "__PRODUCT()"},
      {"NDESTINOLISTADO", "NDESTINOLISTADO(4)", "NDESTINOLISTADO()"},
      {"NMARGENIMP", "NMARGENIMP(12)", "NMARGENIMP()"},
      {"CACTIVO", "CACTIVO('M01')", "CACTIVO()"},
      {"ADATOSCABECERA", "ADATOSCABECERA({{1, 'Empresa', 'ZARN'}})", "LEN(ADATOSCABECERA())"},
      {"WL_ISRUNNING", "WL_ISRUNNING(.F.)", "WL_ISRUNNING()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const Value before = expr::evaluate(c.read);
    const base::RuntimeError fault = storedFault(c.set);
    EXPECT_EQ(fault.genCode, base::EG_UNSUPPORTED);
    EXPECT_EQ(fault.operation, c.routine);
    EXPECT_EQ(fault.description, "Routine not allowed in stored data");
    EXPECT_TRUE(base::exactlyEquals(expr::evaluate(c.read), before));
    (void)expr::evaluate(c.set, expr::defaultHost(), expr::Trust::Action);
    EXPECT_FALSE(base::exactlyEquals(expr::evaluate(c.read), before));
  }
}

}  // namespace
}  // namespace backup
