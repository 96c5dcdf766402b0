// Masks built from digit counts, the euro/peseta rewrite of a mask, the currency cache and the
// conversions at 166.386 pesetas per euro in euro and peseta companies.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/company_settings.h"
#include "frame/currency.h"
#include "frame/flags.h"
#include "frame/masks.h"
#include "frame_test_support.h"

namespace {

using base::Value;
using frame::testing::FrameTest;

class MasksTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame::resetCompanySettings();
  }
  void TearDown() override {
    frame::resetCompanySettings();
    FrameTest::TearDown();
  }
};

TEST_F(MasksTest, BuildMaskGroupsDigitsFromTheRight) {
  struct Case {
    int integers, decimals;
    bool zeroBlank;
    const char* expected;
  };
  const std::vector<Case> cases{
      {3, 0, false, "@E 999"},          {4, 0, false, "@E 9,999"},
      {6, 2, false, "@E 999,999.99"},   {7, 2, false, "@E 9,999,999.99"},
      {10, 6, false, "@E 9,999,999,999.999999"}, {12, 3, true, "@EZ 999,999,999,999.999"},
      {1, 0, false, "@E 9"},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::buildMask(c.integers, c.decimals, c.zeroBlank), c.expected);
}

TEST_F(MasksTest, MaskAccessorsAnswerTheCountsHeldBefore) {
  EXPECT_EQ(frame::CMASCANT(3, 0), "@E 9,999,999,999.999999");  // nothing held yet
  EXPECT_EQ(frame::CMASCANT(7, 2), "@E 999");
  EXPECT_EQ(frame::CMASCANT(), "@E 9,999,999.99");
  (void)frame::CMASCANT(11, 2);  // out of range: the default
  EXPECT_EQ(frame::CMASCANT(), "@E 9,999,999,999.999999");
  (void)frame::CMASCOMP(2, 4);
  EXPECT_EQ(frame::CMASCOMP(), "@E 9,999,999,999.99999999");
  (void)frame::CMASRES("", 4, 2);  // totals start at 5 integers
  EXPECT_EQ(frame::CMASRES("", {}, {}, true), "@EZ 999,999,999,999.999");
  (void)frame::CMASRES("", 5, 2);
  EXPECT_EQ(frame::CMASRES("", {}, {}, true), "@EZ 99,999.99");
  (void)frame::CMASPORC(false, 2);
  EXPECT_EQ(frame::CMASPORC(), "@E 999.99");
  (void)frame::CMASPREC("", 5, 1);
  EXPECT_EQ(frame::CMASPROM(), "@E 99,999.999");
  EXPECT_EQ(frame::NDECPROM(), 3);
}

TEST_F(MasksTest, PointOfSaleMasks) {
  (void)frame::CMASPRECT("", 9, 2, 3);  // width 9: 6 integer digits
  EXPECT_EQ(frame::CMASPRECT(), "@E 999,999.99");
  EXPECT_EQ(frame::CMASPRECT("IMPEUR"), "@E 99,999.999");  // euro decimals: 5 integer digits
  (void)frame::CMASPRECT("", 4, 2);  // 1 integer digit: out of range
  EXPECT_EQ(frame::CMASPRECT(), "@E 9,999,999,999.999999");
  (void)frame::CMASREST("", 4, 2);  // below 5: no decimals
  EXPECT_EQ(frame::CMASREST(), "@E 9,999");
  (void)frame::CMASREST("", 8, 2);
  EXPECT_EQ(frame::CMASREST("", {}, {}, true), "@EZ 99,999,999.99");
  (void)frame::CMASCANTT(5, 3);
  EXPECT_EQ(frame::CMASCANTT(), "@E 99,999.999");
}

TEST_F(MasksTest, FlagNamesGiveTheirResourceNumbers) {
  struct Case {
    const char* name;
    int number;
  };
  const std::vector<Case> cases{{"BAN_PORT", 30001}, {"BAN_ESPA", 30004}, {"BAN_REST", 30052},
                                {"BAN_YUG", 30083},  {"ban_port", 0},     {"BAN_XXX", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(frame::CBA2NBA(c.name), c.number) << c.name;
}

TEST_F(MasksTest, FixedMasks) {
  EXPECT_EQ(frame::CMASIVA(), "@E 99.9");
  EXPECT_EQ(frame::CMASCAMBIO(true), "@EZ 999,999.999999");
  EXPECT_EQ(frame::CMASPV("EUR"), "@E 99999999.99999999");
  EXPECT_EQ(frame::CMASPV("USD"), "@E 9999999999.999999");
  EXPECT_EQ(frame::NDECPV("EUR"), 8);
  EXPECT_EQ(frame::NDECPV("PTS"), 6);
}

TEST_F(MasksTest, EuroMaskRewrite) {
  struct Case {
    const char* mask;
    bool toEuro;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"@E 999,999,999", true, "@E 9,999,999.99"},
      {"@E 9,999,999.99", false, "@E 999,999,999"},
      {"@EZ 99999", true, "@EZ 999.99"},
      {"@E 999.99", false, "@E 99,999"},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::CMASEURO(c.mask, c.toEuro), c.expected) << c.mask;
}

TEST_F(MasksTest, RoundEuroCutsThreeDecimalsFirst) {
  struct Case {
    double amount, expected;
  };
  const std::vector<Case> cases{{1.23499999, 1.23}, {1.2360001, 1.24}, {1.005, 1.01}, {-1.2360001, -1.24}, {0, 0},
                                {100, 100}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(frame::NROUNDEURO(c.amount), c.expected) << c.amount;
}

// A currency table with USD (outside the euro zone), DEM (euro zone), EUR, and XXX (a zero rate).
class CurrencyTest : public MasksTest {
 protected:
  void SetUp() override {
    MasksTest::SetUp();
    ASSERT_TRUE(fixtures::makeTable(
        path("Divisas.dbf"),
        {{"CCODDIV", 'C', 3, 0}, {"NENTPREC", 'N', 2, 0}, {"NDECPREC", 'N', 1, 0}, {"NENTRES", 'N', 2, 0},
         {"NDECRES", 'N', 1, 0}, {"NVALEURO99", 'N', 12, 6}, {"NTASACONV", 'N', 12, 6}, {"LZONAEURO", 'L', 1, 0},
         {"NVALDIV", 'N', 12, 6}},
        {{Value("USD"), Value(6), Value(3), Value(8), Value(2), Value(0.8), Value(0), Value(false), Value(130)},
         {Value("DEM"), Value(6), Value(2), Value(8), Value(2), Value(0), Value(1.95583), Value(true), Value(85)},
         {Value("EUR"), Value(7), Value(2), Value(9), Value(2), Value(1), Value(1), Value(true), Value(166.386)},
         {Value("XXX"), Value(2), Value(2), Value(3), Value(2), Value(0), Value(0), Value(true), Value(0)}}));
    dbf::UseOptions options;
    options.alias = "Div";
    ASSERT_TRUE(dbf::useTable(path("Divisas.dbf"), options));
    dbf::WorkArea* area = dbf::areaOf("Div");
    for (area->goTop(); !area->eof(); area->skip()) ASSERT_TRUE(frame::MASCARAS("Div"));
  }
  void companyIn(const char* currency) { frame::setting("CCODDIVEMP", Value(currency)); }
};

TEST_F(CurrencyTest, CacheHoldsMasksAndRatesInOrderSeen) {
  EXPECT_EQ(frame::ADIVISAS(), (std::vector<std::string>{"USD", "DEM", "EUR", "XXX"}));
  const frame::CurrencyRow* usd = frame::cachedCurrency("USD");
  ASSERT_NE(usd, nullptr);
  EXPECT_EQ(usd->masks[0], "@E 999,999.999");
  EXPECT_EQ(usd->masks[1], "@E 99,999,999.99");
  EXPECT_EQ(usd->masks[2], "@EZ 99,999,999.99");
  EXPECT_EQ(frame::CMASPREC("USD"), "@E 999,999.999");
  EXPECT_EQ(frame::NDECPREC("USD"), 3);
  companyIn("EUR");
  EXPECT_EQ(frame::CMASRES("", {}, {}, true), "@EZ 999,999,999.99");  // the company's EUR from the cache
  EXPECT_EQ(frame::CMASRES("   "), "@E 999,999,999.99");
  EXPECT_EQ(frame::PTS2EUROS().pesetasPerEuro, 166.386);
  // The point-of-sale decimals consult the cache only for a code given.
  frame::setting("NDECPRECT", Value(4));
  EXPECT_EQ(frame::NDECPRECT(), 4);
  EXPECT_EQ(frame::NDECPRECT("USD"), 3);
  std::vector<Value> code{Value("USD")};
  EXPECT_DOUBLE_EQ(base::callFunction("NDECPRECT", code).number(), 3);
  EXPECT_EQ(frame::NDECPRECT(), 4);
}

TEST_F(CurrencyTest, ConversionTable) {
  struct Case {
    const char* company;
    const char* what;
    double got, expected;
  };
  companyIn("EUR");
  const std::vector<Case> euroCompany{
      {"EUR", "NCAMBIOEURO USD", frame::NCAMBIOEURO(100, "USD"), 80},
      {"EUR", "NCAMBIOEURO USD inverse", frame::NCAMBIOEURO(80, "USD", true), 100},
      {"EUR", "NCAMBIOEURO DEM", frame::NCAMBIOEURO(195.583, "DEM"), 100},
      {"EUR", "NCAMBIOEURO DEM inverse", frame::NCAMBIOEURO(100, "DEM", true), 195.583},
      {"EUR", "NCAMBIOEURO zero rate", frame::NCAMBIOEURO(100, "XXX"), 0},
      {"EUR", "NCAMBIOEURO unknown", frame::NCAMBIOEURO(100, "ZZZ"), 0},
      {"EUR", "NCHANGEDIVPTS DEM", frame::NCHANGEDIVPTS(195.583, "DEM"), 100},
      {"EUR", "NCHANGEDIVPTS USD", frame::NCHANGEDIVPTS(100, "USD"), 80},
      {"EUR", "NCHANGEDIVPTS EUR", frame::NCHANGEDIVPTS(12.5, "EUR"), 12.5},
      {"EUR", "NCHANGEDIVPTS EUR inverse", frame::NCHANGEDIVPTS(1, "EUR", 0, true), 166.39},
      {"EUR", "NCHANGEDIVPTS given rate", frame::NCHANGEDIVPTS(10, "DEM", 0, false, 2), 5},
      {"EUR", "NCHANGEDIVPTS zero rate", frame::NCHANGEDIVPTS(10, "XXX"), 0},
      {"EUR", "NDIVIMP mode 2", frame::NDIVIMP(1, 2, "EUR"), 166.39},
      {"EUR", "NDIVIMP mode 3", frame::NDIVIMP(1, 3, "EUR"), 1},
      {"EUR", "NTRANEURO not done", frame::NTRANEURO(false, 7, "USD"), 7},
  };
  companyIn("PTS");
  const std::vector<Case> pesetaCompany{
      {"PTS", "NCHANGEDIVPTS DEM", frame::NCHANGEDIVPTS(1.95583, "DEM"), 166.39},
      {"PTS", "NCHANGEDIVPTS DEM inverse", frame::NCHANGEDIVPTS(195.583, "DEM", 0, true), 100},
      {"PTS", "NCHANGEDIVPTS USD", frame::NCHANGEDIVPTS(1, "USD"), 133.11},
      {"PTS", "NCHANGEDIVPTS PTS", frame::NCHANGEDIVPTS(500, "PTS"), 500},
      {"PTS", "NCHANGEDIVPTS zero rate", frame::NCHANGEDIVPTS(500, "XXX"), 0},
      {"PTS", "NDIVIMP mode 3", frame::NDIVIMP(100, 3, "USD"), 80},
      {"PTS", "NVALDIVPTS", frame::NVALDIVPTS(1), 166.386},
      {"PTS", "NVALDIVPTS inverse", frame::NVALDIVPTS(166.386, true), 1},
      {"PTS", "NVALDIVPTS inverse of 0", frame::NVALDIVPTS(0, true), 0},
  };
  for (const auto* table : {&euroCompany, &pesetaCompany})
    for (const Case& c : *table) EXPECT_NEAR(c.got, c.expected, 1e-9) << c.company << " " << c.what;
}

TEST_F(CurrencyTest, ValueOfTheCurrentCurrencyRecord) {
  dbf::WorkArea* area = dbf::areaOf("Div");
  area->goTop();  // USD
  companyIn("EUR");
  EXPECT_DOUBLE_EQ(frame::NVALDIV("Div"), 0.8);
  companyIn("PTS");
  EXPECT_DOUBLE_EQ(frame::NVALDIV("Div"), 130);
  area->skip(3);  // XXX: zero rate and value
  EXPECT_DOUBLE_EQ(frame::NVALDIV("Div"), 166.386);
  companyIn("EUR");
  EXPECT_DOUBLE_EQ(frame::NVALDIV("Div"), 1);
}

// A euro company values a euro-zone currency at 1 / its rate, rounded to 20 decimals: every digit a
// double holds survives (no rounding to 6 or 10 decimals creeps in).
TEST_F(CurrencyTest, EuroZoneValueKeepsEveryDigit) {
  ASSERT_TRUE(fixtures::makeTable(path("Zona.dbf"),
                                  {{"CCODDIV", 'C', 3, 0}, {"NTASACONV", 'N', 14, 8}, {"LZONAEURO", 'L', 1, 0},
                                   {"NVALEURO", 'N', 12, 6}},
                                  {{Value("DEM"), Value(1.95583), Value(true), Value(0)},
                                   {Value("ITL"), Value(1936.27), Value(true), Value(0)},
                                   {Value("TRI"), Value(3), Value(true), Value(0)},
                                   {Value("CER"), Value(0), Value(true), Value(0)},
                                   {Value("GBP"), Value(0), Value(false), Value(1.15)},
                                   {Value("NUL"), Value(0), Value(false), Value(0)}}));
  dbf::UseOptions options;
  options.alias = "Zona";
  ASSERT_TRUE(dbf::useTable(path("Zona.dbf"), options));
  dbf::WorkArea* area = dbf::areaOf("Zona");
  companyIn("EUR");
  struct Case {
    const char* code;
    double expected;
  };
  // The table has no NVALEURO99: the value outside the euro zone is NVALEURO.
  const std::vector<Case> cases{{"DEM", 1 / 1.95583}, {"ITL", 1 / 1936.27}, {"TRI", 1.0 / 3},
                                {"CER", 1},           {"GBP", 1.15},        {"NUL", 1}};
  area->goTop();
  for (const Case& c : cases) {
    EXPECT_EQ(frame::NVALDIV("Zona"), c.expected) << c.code;  // exactly, not near
    area->skip();
  }
}

// The same choice from given values; the code says, through the cache, whether the euro-zone rule applies.
TEST_F(CurrencyTest, ValueFromGivenFigures) {
  struct Case {
    const char* company;
    double pesetaValue, euroValue;
    const char* code;
    double expected;
  };
  const std::vector<Case> cases{
      {"EUR", 130, 0.8, "USD", 0.8},            // outside the euro zone: the euro value
      {"EUR", 130, 0, "USD", 1},                // 0 becomes 1
      {"EUR", 85, 0.5, "DEM", 1 / 1.95583},     // euro zone: 1 / the cached rate
      {"EUR", 85, 0.5, "XXX", 1},               // euro zone with a zero rate
      {"EUR", 85, 0.7, "ZZZ", 0.7},             // not in the cache: outside the euro zone
      {"PTS", 130, 0.8, "USD", 130},            // a peseta company: the peseta value
      {"PTS", 0, 0.8, "DEM", 166.386},          // 0 becomes the pesetas of a euro
  };
  for (const Case& c : cases) {
    companyIn(c.company);
    EXPECT_EQ(frame::NVALDIVVARS(c.pesetaValue, c.euroValue, c.code), c.expected) << c.company << " " << c.code;
  }
  std::vector<Value> args{Value(85), Value(0.5), Value("DEM")};
  companyIn("EUR");
  EXPECT_DOUBLE_EQ(base::callFunction("NVALDIVVARS", args).number(), 1 / 1.95583);
}

TEST_F(CurrencyTest, CheckOfAGivenExchange) {
  EXPECT_TRUE(frame::LCHECKCAMBIOEU(100, 80.004, "EUR", "USD", 2));
  EXPECT_FALSE(frame::LCHECKCAMBIOEU(100, 80.02, "EUR", "USD", 2));
  EXPECT_TRUE(frame::LCHECKCAMBIOEU(100, 80, "USD", "EUR", 2));
}

TEST_F(CurrencyTest, RoutinesAreCallableByName) {
  std::vector<Value> args{Value(100), Value("USD")};
  EXPECT_DOUBLE_EQ(base::callFunction("NCAMBIOEURO", args).number(), 80);
  std::vector<Value> mask{Value("@E 999,999,999"), Value(true)};
  EXPECT_EQ(base::callFunction("CMASEURO", mask).text(), "@E 9,999,999.99");
  EXPECT_EQ(base::callFunction("ADIVISAS").array()->size(), 4u);
}

}  // namespace
