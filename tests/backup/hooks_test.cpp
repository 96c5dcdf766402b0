// The answers vaultcopy gives to the application hooks.
#include "backup/hooks.h"
#include "backup/registration.h"
#include "base/registry.h"
#include "frame/frame_test_support.h"
#include "frame/hooks.h"

namespace backup {
namespace {

using base::Value;

class HooksTest : public frame::testing::FrameTest {
 protected:
  // The reset runs after the base set-up, so the first __PRODUCT query below finds no product
  // chosen by an earlier test.
  void SetUp() override {
    FrameTest::SetUp();
    resetForTests();
  }
};

Value call(const char* name, std::vector<Value> args = {}) { return frame::callHook(name, args); }

TEST_F(HooksTest, VaultcopyKeepsItsProductNumberAndNeverHoldsAPrinter) {
  registerVaultcopyHooks();
  // With no argument the hook only reads: "" until a product is set. A number stores the product
  // and answers its code, so 3 gives "NOM", the next bare call still gives "NOM", and 1 replaces
  // it with "CON". __NPRODUCT stays at -1 even after that.
  EXPECT_EQ(call("__PRODUCT").text(), "");
  EXPECT_EQ(call("__PRODUCT", {Value(3)}).text(), "NOM");
  EXPECT_EQ(call("__PRODUCT").text(), "NOM");
  EXPECT_EQ(call("__PRODUCT", {Value(1)}).text(), "CON");
  EXPECT_EQ(call("__NPRODUCT").number(), -1);
  EXPECT_EQ(frame::APPMAINEXENAME(), "vaultcopy.Exe");
  EXPECT_TRUE(call("IMPRESORA", {Value("printer")}).isNil());
  EXPECT_TRUE(call("IMPRESORA").isNil());
  // isArray() is tested first, so array() is dereferenced only on an array.
  for (const char* name : {"AINDEXCHAIN", "AGETMENU", "QZ_ACONFIG", "PTS2EUROS", "GETDLGNAMES"})
    EXPECT_TRUE(call(name).isArray() && call(name).array()->empty()) << name;
  for (const char* name : {"OWND", "LSWLOGO", "CCODEMPRESA", "CPATHIMAGES", "CARGARBOTONERA"})
    EXPECT_TRUE(call(name).isNil()) << name;
  EXPECT_TRUE(call("LLOOK07").logical());
  EXPECT_FALSE(call("LLOOK10").logical());
  EXPECT_FALSE(call("LANZAACTUALIZACION").logical());
  EXPECT_FALSE(frame::INIDEBUG_());
}

}  // namespace
}  // namespace backup
