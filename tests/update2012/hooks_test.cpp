// The answers upgrade2012 gives to the application hooks, with its index catalogue.
#include "base/registry.h"
#include "frame/frame_test_support.h"
#include "frame/hooks.h"
#include "frame/views.h"
#include "update2012/hooks.h"

namespace update2012 {
namespace {

using base::Value;

class HooksTest : public frame::testing::FrameTest {};

// Goes through the hook's name rather than its function, so the test sees the answer that
// registration put in place.
Value call(const char* name, std::vector<Value> args = {}) { return frame::callHook(name, args); }

TEST_F(HooksTest, Upgrade2012AnswersItsConfigurationFieldsAndIndexCatalogue) {
  registerUpgrade2012Hooks();
  EXPECT_FALSE(call("LLOOK07").logical());
  EXPECT_TRUE(call("WL_AWLIST").isNil());
  const std::vector<frame::ConfigFieldDef> fields = frame::QZ_ACONFIG();
  // Asserted, not expected: a shorter list must end the test before the indexing below reads past
  // its end.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].name, "lPriority");
  EXPECT_EQ(fields[1].name, "RUTAAEB");
  EXPECT_EQ(fields[1].type, "C");
  EXPECT_EQ(fields[1].length, 70);
  EXPECT_EQ(fields[2].name, "lModTickC");

  const std::vector<std::string> catalogue = frame::AINDEXCHAIN();
  ASSERT_EQ(catalogue.size(), 161u);
  // An entry is the table name, then its tags, padded with blanks. The lookup below drops the name
  // and the padding and ignores case: "ivas" gives cTipoIva and cDetIva.
  EXPECT_EQ(catalogue.front(), "Ivas     , cTipoIva , cDetIva");
  EXPECT_EQ(catalogue[17],
            "Articulo , cRef     , cDetalle, cFamRef, cFamDet, cFamTacR, cFamDesT, cFamRefT, cCodeBar, cEntAlm, "
            "cEntAlm2, cFamilia");
  EXPECT_EQ(catalogue.back().substr(0, 6), "NacIso");
  // The framework's index lookup reads it.
  EXPECT_EQ(frame::CALLINDEX("ivas"), (std::vector<std::string>{"cTipoIva", "cDetIva"}));
  // A table missing from the catalogue gives an empty list, not an error.
  EXPECT_TRUE(frame::CALLINDEX("NoSuchTable").empty());
}

}  // namespace
}  // namespace update2012
