// Company settings: the accessors loaded from a Claves table, two companies loaded in turn (nothing of
// the first survives, also after a failed load), the alias "Claves" already in use, the accessors with
// rules of their own and the access by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/registry.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/company_settings.h"
#include "frame/currency.h"
#include "frame/startup_settings.h"
#include "frame/folders.h"
#include "frame/masks.h"
#include "frame_test_support.h"
#include <filesystem>

namespace {

using base::Value;
using frame::testing::FrameTest;

const std::vector<dbf::FieldSpec> kClavesFields{
    {"CTITLIS", 'C', 20, 0},   {"CSERIE", 'C', 2, 0},     {"NTIPOIVA", 'N', 1, 0},   {"CCODDIVEMP", 'C', 3, 0},
    {"LDUALEMP", 'L', 1, 0},   {"NENTCANT", 'N', 2, 0},   {"NDECCANT", 'N', 1, 0},   {"CDNICIF", 'C', 12, 0},
    {"NIRPFA", 'N', 5, 2},     {"NIRPFB", 'N', 5, 2},     {"NDESGLOSE", 'N', 2, 0},  {"NDESGLOTIC", 'N', 2, 0},
    {"NTIPENLACE", 'N', 1, 0}, {"CPATHCONTA", 'C', 30, 0}, {"CDRIVERC", 'C', 8, 0},  {"CINDEXC", 'C', 8, 0},
    {"NPROPERTY", 'N', 2, 0},  {"CCODEMP", 'C', 5, 0},    {"LCTRLBAMIN", 'L', 1, 0}, {"NCOSTE", 'N', 1, 0},
};

// A company: its Claves record in a folder of its own.
struct Company {
  std::string folder;
  fixtures::Row record;
};

class CompanySettingsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame::resetCompanySettings();
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "A"));
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "B"));
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "NONE"));
    ASSERT_TRUE(fixtures::makeTable(path("A/Claves.dbf"), kClavesFields, {companyA}));
    ASSERT_TRUE(fixtures::makeTable(path("B/Claves.dbf"), kClavesFields, {companyB}));
  }
  void TearDown() override {
    frame::resetCompanySettings();
    FrameTest::TearDown();
  }
  bool load(std::string_view sub) {
    frame::CPATHDBF(dir() + std::string(sub) + "/");
    return frame::LCLAVES();
  }

  fixtures::Row companyA{Value("Empresa A"), Value("A1"), Value(2), Value("EUR"), Value(true), Value(7), Value(2),
                         Value("  B123  "), Value(15.0), Value(7.0), Value(8), Value(0), Value(0),
                         Value("C:\\CONTA"), Value("DBFNTX"), Value("CDX"), Value(3), Value("00001"), Value(true),
                         Value(1)};
  fixtures::Row companyB{Value("Empresa B"), Value("B2"), Value(1), Value("PTS"), Value(false), Value(4), Value(0),
                         Value("X1234567890"), Value(0.0), Value(2.0), Value(0), Value(6), Value(0),
                         Value(""), Value(""), Value(""), Value(1), Value("00002")};
};

TEST_F(CompanySettingsTest, AccessorsReadTheirFieldsOrTheirRule) {
  ASSERT_TRUE(load("A"));
  struct Case {
    const char* accessor;
    Value expected;
  };
  const std::vector<Case> cases{
      {"CTITLIS", Value("Empresa A           ")},
      {"CSERIE", Value("A1")},
      {"NTIPOIVA", Value(2)},
      {"CCODDIVEMP", Value("EUR")},
      {"LDUALEMP", Value(true)},
      {"NDECCANT", Value(2)},
      {"LCTRLBAJMIN", Value(true)},     // from LCTRLBAMIN
      {"NCOSTESTRUCT", Value(1)},       // from NCOSTE
      {"NPROPERTY", Value(2)},          // the field minus 1
      {"LOPENCONTA", Value(true)},      // NDESGLOSE not 0
      {"LDATOSCONTA", Value(true)},
      {"NDESGLOSE", Value(8)},
      {"CDNICIF", Value("00000B123")},  // trimmed, zero-padded to 9
      {"CRUTACONTA", Value("C:\\CONTA")},
      {"CDRIVERDREMTAL", Value("DBFNTX")},
      {"CINDEXDREMTAL", Value("CDX")},
      {"CCODEMP", Value("00001")},
      {"CLOCALIDAD", Value()},           // not a field of this table: unset
  };
  for (const Case& c : cases) {
    const Value got = base::callFunction(c.accessor);
    EXPECT_TRUE(base::exactlyEquals(got, c.expected)) << c.accessor;
  }
  EXPECT_EQ(frame::NTIPOIRPF("C"), 15.0);
  EXPECT_EQ(frame::NTIPOIRPF(""), 15.0);
  EXPECT_EQ(frame::NTIPOIRPF("B"), 7.0);
  EXPECT_EQ(frame::CMASCANT(), "@E 9,999,999.99");
  EXPECT_EQ(frame::CPICSUBC(), "999!!!!!");
  EXPECT_EQ(frame::CSERIE(), "A1");
}

TEST_F(CompanySettingsTest, TheSecondCompanyReplacesEveryValueOfTheFirst) {
  ASSERT_TRUE(load("A"));
  ASSERT_TRUE(load("B"));
  EXPECT_EQ(frame::CSERIE(), "B2");
  EXPECT_EQ(frame::CCODDIVEMP(), "PTS");
  EXPECT_TRUE(frame::setting("LCTRLBAJMIN").isLogical());
  EXPECT_FALSE(frame::settingLogical("LCTRLBAJMIN", true));
  EXPECT_EQ(frame::NDESGLOSE(), 6);  // NDESGLOSE 0: NDESGLOTIC
  EXPECT_FALSE(frame::LOPENCONTA());
  EXPECT_EQ(frame::CDRIVERDREMTAL(), "ADS");
  EXPECT_EQ(frame::CDNICIF(), "X12345678");
  EXPECT_EQ(frame::CCODEMP(), "00002");
  EXPECT_EQ(frame::CMASCANT(), "@E 9,999");
}

TEST_F(CompanySettingsTest, AFailedLoadLeavesNothingOfThePreviousCompany) {
  ASSERT_TRUE(load("A"));
  frame::setting("CNOMEMPRESA", Value("Nombre"));  // set by the product, not by Claves
  EXPECT_FALSE(load("NONE"));
  for (const frame::SettingDef& def : frame::settingDefinitions()) {
    if (def.loaded) {
      EXPECT_TRUE(frame::setting(def.name).isNil()) << def.name;
    }
  }
  EXPECT_EQ(frame::CSERIE(), "");
  EXPECT_EQ(frame::CRUTACONTA(), "");
  EXPECT_EQ(frame::CDNICIF(), "");
  EXPECT_EQ(frame::NTIPOIRPF("A"), 0);
  EXPECT_EQ(frame::CCODEMP(), "");
  EXPECT_TRUE(frame::ASTCLAVES().isNil());
  EXPECT_EQ(frame::CMASCANT(), frame::kDefaultQuantityMask);
  EXPECT_EQ(frame::settingText("CNOMEMPRESA"), "Nombre");
  // A later good load works as the first one.
  ASSERT_TRUE(load("B"));
  EXPECT_EQ(frame::CSERIE(), "B2");
}

TEST_F(CompanySettingsTest, LoadsWhileAnotherTableHoldsTheAliasClaves) {
  dbf::UseOptions options;
  options.alias = "Claves";
  ASSERT_TRUE(dbf::useTable(path("B/Claves.dbf"), options));
  const int selected = dbf::currentAreaNumber();
  ASSERT_TRUE(load("A"));
  EXPECT_EQ(frame::CSERIE(), "A1");
  EXPECT_EQ(dbf::currentAreaNumber(), selected);
  EXPECT_NE(dbf::areaOf("Claves"), nullptr);
}

TEST_F(CompanySettingsTest, AstClavesHoldsTheWholeRecord) {
  ASSERT_TRUE(load("A"));
  const Value rec = frame::ASTCLAVES();
  ASSERT_TRUE(rec.isArray());
  EXPECT_EQ(rec.array()->size(), kClavesFields.size());
  EXPECT_EQ((*rec.array())[1].text(), "A1");
}

TEST_F(CompanySettingsTest, AccessorFormsOldAndNewValue) {
  // Old value answered, the new one stored; an empty value is stored too.
  EXPECT_TRUE(base::callFunction("CSERIE").isNil());
  std::vector<Value> one{Value("S1")};
  EXPECT_TRUE(base::callFunction("CSERIE", one).isNil());
  std::vector<Value> empty{Value("")};
  EXPECT_EQ(base::callFunction("CSERIE", empty).text(), "S1");
  EXPECT_EQ(base::callFunction("CSERIE").text(), "");
  // New value answered; CPATHINTERNET trimmed.
  std::vector<Value> url{Value("  http://x  ")};
  EXPECT_EQ(base::callFunction("CPATHINTERNET", url).text(), "http://x");
  std::vector<Value> logo{Value("logo.bmp")};
  EXPECT_EQ(base::callFunction("CLOGOEMPRESA", logo).text(), "logo.bmp");
  // The user's level starts at 0; record copies give their elements.
  EXPECT_DOUBLE_EQ(base::callFunction("NNIVEL").number(), 0);
  std::vector<Value> level{Value(3)};
  EXPECT_DOUBLE_EQ(base::callFunction("NNIVEL", level).number(), 0);
  EXPECT_DOUBLE_EQ(frame::NNIVEL(), 3);
  EXPECT_TRUE(frame::LPUNTOVERDE().isNil());
  base::Array empresa(49);
  empresa[38] = Value(true);
  frame::setting("ASTEMPRESA", Value::makeArray(std::move(empresa)));
  EXPECT_TRUE(frame::LPUNTOVERDE().logicalOr(false));
  // Unset logicals of the processes read .F.
  EXPECT_FALSE(frame::LORGANIZA());
  EXPECT_FALSE(frame::LUPGRADE2011(true));
  EXPECT_TRUE(frame::LUPGRADE2011());
}

TEST_F(CompanySettingsTest, RulesOfTheTransformingAccessors) {
  EXPECT_EQ(frame::CDRIVERDREMTAL(), "ADS");
  (void)frame::CDNICIF("  1234  ");
  EXPECT_EQ(frame::CDNICIF(), "000001234");
  (void)frame::NTIPOIRPF("C", 19);
  (void)frame::NTIPOIRPF("B", 7);
  EXPECT_EQ(frame::NTIPOIRPF("A"), 19);
  EXPECT_EQ(frame::NTIPOIRPF("B"), 7);
  EXPECT_EQ(frame::NTIPOIRPF("X"), 7);
  EXPECT_FALSE(frame::LMPAGO("19").has_value());
  EXPECT_FALSE(frame::LMPAGO("19", true).has_value());
  EXPECT_EQ(frame::LMPAGO("19"), std::optional<bool>(true));
  EXPECT_FALSE(frame::LMPAGO("99", true).has_value());
  EXPECT_FALSE(frame::LMPAGO("99").has_value());
  (void)frame::NDESGLOSE(8);
  EXPECT_EQ(frame::CPICSUBC(), "999!!!!!");
  (void)frame::NDESGLOSE(0);
  EXPECT_EQ(frame::CPICSUBC(), "");
}

TEST_F(CompanySettingsTest, AccountingPathGetsItsSeparatorBeforeEmp) {
  struct Case {
    const char* stored;
    bool newLayout;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"C:\\CONTA", true, "C:\\CONTA\\EMP\\"},
      {"C:\\CONTA\\ ", true, "C:\\CONTA\\EMP\\"},
      {"", true, "EMP\\"},
      {"C:\\CONTA", false, "C:\\CONTA"},
  };
  for (const Case& c : cases) {
    (void)frame::CRUTACONTA(c.stored);
    frame::LNEWCONTA(c.newLayout);
    EXPECT_EQ(frame::CPATHCONTA(), c.expected) << c.stored;
  }
}

}  // namespace

namespace {

// The currencies of every company: Empresa in the start folder, each company's Claves in "..\DBF" + code.
TEST_F(CompanySettingsTest, CompanyCurrenciesOfEveryCompany) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::create_directory(dir() + "EXE"));
  ASSERT_TRUE(fs::create_directory(dir() + "DBF00001"));
  ASSERT_TRUE(fs::create_directory(dir() + "DBF0 2"));  // never read: the blank becomes "0"
  ASSERT_TRUE(fs::create_directory(dir() + "DBF00002"));
  const std::vector<dbf::FieldSpec> fields{
      {"CCODDIVEMP", 'C', 3, 0}, {"LDUALEMP", 'L', 1, 0}, {"LDOBLECONV", 'L', 1, 0}};
  ASSERT_TRUE(fixtures::makeTable(path("DBF00001/Claves.dbf"), fields, {{Value("EUR"), Value(true), Value(false)}}));
  ASSERT_TRUE(fixtures::makeTable(path("DBF00002/Claves.dbf"), fields, {{Value("PTS"), Value(false), Value(true)}}));
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.dbf"), {{"CCODIGO", 'C', 5, 0}},
                                  {{Value("00001")}, {Value("000 2")}, {Value("00003")}}));
  frame::CPATHSTART(dir());
  ASSERT_EQ(::chdir((dir() + "EXE").c_str()), 0);

  ASSERT_TRUE(frame::CARGADIVEMP());
  const frame::CompanyCurrency first = frame::ADIVEMP("00001");
  EXPECT_EQ(first.currency.textOr(""), "EUR");
  EXPECT_TRUE(first.dual.logicalOr(false));
  const frame::CompanyCurrency second = frame::ADIVEMP("000 2");
  EXPECT_EQ(second.currency.textOr(""), "PTS");
  EXPECT_TRUE(second.doubleConversion.logicalOr(false));
  // A company whose Claves does not open is skipped: three unset values.
  const frame::CompanyCurrency third = frame::ADIVEMP("00003");
  EXPECT_TRUE(third.currency.isNil());
  EXPECT_TRUE(third.dual.isNil());
  EXPECT_TRUE(third.doubleConversion.isNil());
}

}  // namespace
