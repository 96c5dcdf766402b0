// The engine's routines called by name, and its dialog templates.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "gui/dialog_template.h"
#include "reports/definitions/common.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;

using RegistrationTest = ReportsTest;

// Args is built from the pointer and length of the by-value vector, whose elements live until
// callFunction returns; with no list given the length is 0.
Value call(const char* name, std::vector<Value> args = {}) {
  return base::callFunction(name, base::Args(args.data(), args.size()));
}

TEST_F(RegistrationTest, RoutinesAnswerByName) {
  const Value texts = call("TI_AAJUSTES");
  ASSERT_TRUE(texts.isArray());
  EXPECT_EQ(texts.array()->at(1).text(), "Centrado");
  EXPECT_EQ(call("TI_ACAJUSTES").array()->at(2).text(), "D");
  EXPECT_EQ(call("TI_UVALTIPO", {Value("C")}).text(), " ");
  EXPECT_EQ(call("TI_NVALTON", {Value("x")}).number(), 0);
  EXPECT_FALSE(call("TI_LVALTOL", {Value(1)}).logical());
  // The sign is dropped and the size is three quarters of the number given: 16 * 3 / 4 = 12.
  EXPECT_DOUBLE_EQ(call("TI_NSIZE", {Value(-16)}).number(), 12);
  // The answer counts from one: 5 is the second element of {1, 5}, so 2.
  EXPECT_EQ(call("TI_NPOSFONT", {Value(5), Value::makeArray({Value(1), Value(5)})}).number(), 2);
  reports::setProfileDeviceSource([] { return std::string("Impresora,,"); });
  EXPECT_TRUE(call("LISANYPRINTER").logical());
  // These names are only looked up and not called, so the loop proves that each is registered and
  // nothing about its result.
  for (const char* name : {"TI_LNOEXISTE", "TI_FILLARRAY", "TI_RECCOPY", "LVALIDCATEGORIA", "TI_SELECFONT",
                           "TI_OPENDLGWAIT", "TI_CLOSEDLGWAIT", "TI_UDBLFINBIN", "UFIND", "TI_UFINDINFORME",
                           "TI_RECUPERAINF", "CABECERA", "ARBOLDELISTADOS", "M", "LHAYLISTADOSENPANTALLA"})
    EXPECT_TRUE(base::isFunction(name)) << name;
  // The framework's comparison stays the program's to replace: the engine does not register over it.
  EXPECT_TRUE(call("TI_COMPARE", {Value("abc  "), Value("ABC")}).logical());
}

TEST(ReportsResources, EveryDialogOfTheEngineIsThere) {
  // EXPECT does not stop the loop, so one run names each missing template.
  for (const char* name : {"20144", "20008", "20145", "20164", "20170", "20150", "20152", "20153", "20154", "20155",
                           "20156", "20161", "20162", "20163", "20166", "20168"})
    EXPECT_NE(gui::findDialogTemplate(name), nullptr) << name;
}

}  // namespace
