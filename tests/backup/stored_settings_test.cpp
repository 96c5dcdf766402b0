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
#include "fixtures/stored_settings.h"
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


  std::shared_ptr<controls::TWindow> viewer_;
};

TEST_F(VaultcopyStoredSettingsTest, AStoredTextReadsASettingButMayNotChangeItWhileTheProgramDoes) {
  const fixtures::SettingCase cases[] = {
      {"__PRODUCT", "__PRODUCT(3)", "__PRODUCT()"},
      {"NDESTINOLISTADO", "NDESTINOLISTADO(4)", "NDESTINOLISTADO()"},
      {"NMARGENIMP", "NMARGENIMP(12)", "NMARGENIMP()"},
      {"CACTIVO", "CACTIVO('M01')", "CACTIVO()"},
      {"ADATOSCABECERA", "ADATOSCABECERA({{1, 'Empresa', 'ZARN'}})", "LEN(ADATOSCABECERA())"},
      {"WL_ISRUNNING", "WL_ISRUNNING(.F.)", "WL_ISRUNNING()"},
  };
  for (const fixtures::SettingCase& c : cases) fixtures::expectOnlyTheProgramChanges(c);
}

}  // namespace
}  // namespace backup
