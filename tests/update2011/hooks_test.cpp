// The answers upgrade2011 gives to the application hooks.
#include "base/registry.h"
#include "frame/frame_test_support.h"
#include "frame/hooks.h"
#include "update2011/hooks.h"

namespace update2011 {
namespace {

using base::Value;

class HooksTest : public frame::testing::FrameTest {};

Value call(const char* name, std::vector<Value> args = {}) { return frame::callHook(name, args); }

TEST_F(HooksTest, Upgrade2011AnswersItsValuesAndNothingWhereItHasNone) {
  // The answers checked below exist only once this call has put them in place, so it has to come
  // first.
  registerUpgrade2011Hooks();
  EXPECT_EQ(frame::INDEXEXT(), ".CDX");
  EXPECT_EQ(frame::DBSETDRIVER(), "DBFCDX");
  EXPECT_EQ(call("__PRODUCT").text(), "DREMTAL");
  EXPECT_EQ(frame::APPMAINEXENAME(), "DREMTALW.EXE");
  EXPECT_TRUE(call("LLOOK07").logical());
  EXPECT_TRUE(call("LTPV").logical());
  // Each of these hooks must answer nil. The name is streamed into the message because the loop
  // shares one expectation, which would not tell which hook failed.
  for (const char* name : {"OWND", "AINDEXCHAIN", "QZ_ACONFIG", "WL_AWLIST", "LSWLOGO", "DICTREINDE"})
    EXPECT_TRUE(call(name).isNil()) << name;
  EXPECT_FALSE(frame::INIDEBUG_());
  // A number and a text with the same digits count as equal here, so 5 matches "5" across types.
  EXPECT_TRUE(call("TI_COMPARE", {Value(5), Value("5")}).logical());
}

}  // namespace
}  // namespace update2011
