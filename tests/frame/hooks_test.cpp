// Tests of the application hooks: the framework's defaults, a program's answer in place of a default
// (registered before or after the framework), nil answers, and the answer tables of the programs.
#include "base/registry.h"
#include "controls/clauses.h"
#include "frame/frame_test_support.h"
#include "frame/hooks.h"
#include "frame/program_hooks.h"
#include "frame/views.h"

namespace {

using base::Value;

class HooksTest : public frame::testing::FrameTest {};

Value call(const char* name, std::vector<Value> args = {}) { return frame::callHook(name, args); }

TEST_F(HooksTest, EveryHookAProgramDoesNotSupplyAnswersTheFrameworksDefault) {
  EXPECT_TRUE(call("OWND").isNil());
  EXPECT_EQ(call("INDEXEXT").text(), ".cdx");
  EXPECT_EQ(call("__PRODUCT").text(), "");
  EXPECT_EQ(call("__NPRODUCT").number(), 0);
  EXPECT_FALSE(call("LLOOK07").logical());
  EXPECT_TRUE(call("WL_AWLIST").array()->empty());
  EXPECT_TRUE(call("QZ_ACONFIG").isNil());
  EXPECT_TRUE(call("AINDEXCHAIN").isNil());
  EXPECT_FALSE(call("_INIDEBUG").logical());
  EXPECT_TRUE(call("GETDLGNAMES").array()->empty());
  for (const char* name : {"TENGOACCESOALISTADO", "TENGOACCESOAINFORME", "TENGOACCESOACATEGORIAGRAFICO"})
    EXPECT_TRUE(call(name, {Value("001")}).logical()) << name;
  EXPECT_TRUE(call("TI_COMPARE", {Value("abc  "), Value("ABC")}).logical());
  // Hooks only the full products carry: nothing answers, and the call answers nil.
  for (const char* name : frame::kFullProductHooks) EXPECT_TRUE(call(name).isNil()) << name;
  EXPECT_TRUE(frame::AINDEXCHAIN().empty());
  EXPECT_FALSE(frame::INIDEBUG_());
}

TEST_F(HooksTest, AProgramsAnswerWinsWhetherRegisteredBeforeOrAfterTheFramework) {
  // After: the framework registered its defaults in SetUp.
  base::registerFunction("APPMAINEXENAME", [](base::Args) { return Value("Mine.exe"); });
  EXPECT_EQ(frame::APPMAINEXENAME(), "Mine.exe");
  // Before: a fresh registry where the program answers first, then the framework registers.
  base::resetRegistry();
  base::registerFunction("INDEXEXT", [](base::Args) { return Value(".CDX"); });
  frame::registerFrameFunctions();
  EXPECT_EQ(frame::INDEXEXT(), ".CDX");
  EXPECT_EQ(frame::APPMAINEXENAME(), "");
}

TEST_F(HooksTest, AnAnswerOfAnotherTypeFallsBackToTheDefault) {
  base::registerFunction("INDEXEXT", [](base::Args) { return Value(); });
  base::registerFunction("_INIDEBUG", [](base::Args) { return Value("yes"); });
  base::registerFunction("AINDEXCHAIN", [](base::Args) { return Value(3); });
  EXPECT_EQ(frame::INDEXEXT(), ".cdx");
  EXPECT_FALSE(frame::INIDEBUG_());
  EXPECT_TRUE(frame::AINDEXCHAIN().empty());
  base::registerFunction("QZ_ACONFIG", [](base::Args) { return Value("lPriority"); });
  EXPECT_TRUE(frame::QZ_ACONFIG().empty());
  base::registerFunction("QZ_ACONFIG", [](base::Args) {
    base::Array good, bad;
    for (Value v : {Value("nLevel"), Value("N"), Value(3), Value(0)}) good.push_back(v);
    for (Value v : {Value("cBad"), Value("C")}) bad.push_back(v);
    base::Array rows;
    rows.push_back(Value::makeArray(std::move(bad)));
    rows.push_back(Value::makeArray(std::move(good)));
    return Value::makeArray(std::move(rows));
  });
  ASSERT_EQ(frame::QZ_ACONFIG().size(), 1u);
  EXPECT_EQ(frame::QZ_ACONFIG()[0].name, "nLevel");
}

TEST_F(HooksTest, KeysCompareTrimmedAndUpperCasedAcrossTypes) {
  struct Row {
    Value a, b;
    bool equal;
  };
  const Row rows[] = {
      {Value("abc  "), Value("ABC"), true}, {Value(" 5"), Value(5), true},  {Value(5), Value("5"), true},
      {Value(5), Value("6"), false},        {Value("ab"), Value("abc"), false}, {Value(true), Value(true), true},
      {Value(true), Value(false), false},   {Value("x"), Value(), false},
  };
  for (const Row& r : rows) EXPECT_EQ(frame::TI_COMPARE(r.a, r.b), r.equal) << controls::textOfValue(r.a);
}

TEST_F(HooksTest, Upgrade2011AnswersItsValuesAndNothingWhereItHasNone) {
  frame::registerUpgrade2011Hooks();
  EXPECT_EQ(frame::INDEXEXT(), ".CDX");
  EXPECT_EQ(frame::DBSETDRIVER(), "DBFCDX");
  EXPECT_EQ(call("__PRODUCT").text(), "DREMTAL");
  EXPECT_EQ(frame::APPMAINEXENAME(), "DREMTALW.EXE");
  EXPECT_TRUE(call("LLOOK07").logical());
  EXPECT_TRUE(call("LTPV").logical());
  for (const char* name : {"OWND", "AINDEXCHAIN", "QZ_ACONFIG", "WL_AWLIST", "LSWLOGO", "DICTREINDE"})
    EXPECT_TRUE(call(name).isNil()) << name;
  EXPECT_FALSE(frame::INIDEBUG_());
  EXPECT_TRUE(call("TI_COMPARE", {Value(5), Value("5")}).logical());
}

TEST_F(HooksTest, Upgrade2012AnswersItsConfigurationFieldsAndIndexCatalogue) {
  frame::registerUpgrade2012Hooks();
  EXPECT_FALSE(call("LLOOK07").logical());
  EXPECT_TRUE(call("WL_AWLIST").isNil());
  const std::vector<frame::ConfigFieldDef> fields = frame::QZ_ACONFIG();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].name, "lPriority");
  EXPECT_EQ(fields[1].name, "RUTAAEB");
  EXPECT_EQ(fields[1].type, "C");
  EXPECT_EQ(fields[1].length, 70);
  EXPECT_EQ(fields[2].name, "lModTickC");

  const std::vector<std::string> catalogue = frame::AINDEXCHAIN();
  ASSERT_EQ(catalogue.size(), 161u);
  EXPECT_EQ(catalogue.front(), "Ivas     , cTipoIva , cDetIva");
  EXPECT_EQ(catalogue[17],
            "Articulo , cRef     , cDetalle, cFamRef, cFamDet, cFamTacR, cFamDesT, cFamRefT, cCodeBar, cEntAlm, "
            "cEntAlm2, cFamilia");
  EXPECT_EQ(catalogue.back().substr(0, 6), "NacIso");
  // The framework's index lookup reads it.
  EXPECT_EQ(frame::CALLINDEX("ivas"), (std::vector<std::string>{"cTipoIva", "cDetIva"}));
  EXPECT_TRUE(frame::CALLINDEX("NoSuchTable").empty());
}

TEST_F(HooksTest, VaultcopyKeepsItsProductNumberAndNeverHoldsAPrinter) {
  frame::registerVaultcopyHooks();
  EXPECT_EQ(call("__PRODUCT").text(), "");
  EXPECT_EQ(call("__PRODUCT", {Value(3)}).text(), "NOM");
  EXPECT_EQ(call("__PRODUCT").text(), "NOM");
  EXPECT_EQ(call("__PRODUCT", {Value(1)}).text(), "CON");
  EXPECT_EQ(call("__NPRODUCT").number(), -1);
  EXPECT_EQ(frame::APPMAINEXENAME(), "vaultcopy.Exe");
  EXPECT_TRUE(call("IMPRESORA", {Value("printer")}).isNil());
  EXPECT_TRUE(call("IMPRESORA").isNil());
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
