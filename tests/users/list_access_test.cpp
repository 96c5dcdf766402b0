// Per-user rights on listings and reports: the lists as texts (grant, deny, levels, removal, lists
// that would not fit), the questions over the tables, the editors' saving and the rights that go
// with a deleted user.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/modal.h"
#include "users/list_access.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

// Each row changes one list of two-character codes. "0102" with a grant for "05" gives "010205",
// which still fits the width of 10.
TEST(ListAccess, ListingLists) {
  struct Case {
    const char* id;
    const char* list;
    const char* code;
    bool grant;
    std::size_t width;
    // A text is the whole list expected after the change, while std::nullopt expects the change to
    // be refused.
    std::optional<std::string> result;
  } cases[] = {
      {"grant to an empty list", "", "05", true, 10, "05"},
      {"grant appends", "0102", "05", true, 10, "010205"},
      {"granting twice leaves one entry", "0105", "05", true, 10, "0105"},
      {"deny removes the entry", "010502", "05", false, 10, "0102"},
      {"deny without an entry only removes blanks", "01 02  ", "05", false, 10, "0102"},
      {"codes compare in any case", "0a02", "0A", false, 10, "02"},
      {"a full list refuses a new entry", "0102030405", "06", true, 10, std::nullopt},
      {"a full list takes a grant it holds", "0102030405", "03", true, 10, "0102030405"},
      {"a full list takes a denial", "0102030405", "03", false, 10, "01020405"},
  };
  // The case id goes into the failure message, since every row fails on this same line.
  for (const auto& c : cases) EXPECT_EQ(users::withListingRight(c.list, c.code, c.grant, c.width), c.result) << c.id;

  EXPECT_TRUE(users::listingAllows("01 05", "05"));
  // "10" does occur in "0105", but across the two entries 01 and 05, so a plain substring search
  // would wrongly say yes.
  EXPECT_FALSE(users::listingAllows("0105", "10"));
  // Pairs are read from the start: "1" + "05" of "105" is not the code "05".
  EXPECT_FALSE(users::listingAllows("105", "05"));
}

// Report lists hold three characters per user, the code and then a level: "012051" is user 01 at
// level 2 and user 05 at level 1.
TEST(ListAccess, ReportLists) {
  struct Case {
    const char* id;
    // This is a std::string rather than a pointer because one row builds its 399 characters at run
    // time, and the row must own them.
    std::string list;
    const char* code;
    char level;
    std::optional<std::string> result;
  } cases[] = {
      {"append", "012", "05", '1', "012051"},
      {"replace in place", "012051022", "05", '0', "012050022"},
      {"blanks go", "01 2 05 1", "05", '2', "012052"},
      // 133 entries fill 399 characters; the 134th would pass 400 and is refused.
      {"the 134th user does not fit", std::string(399, 'x'), "ZZ", '2', std::nullopt},
  };
  // Replacing keeps the entry's place, and level 0 is written out, not dropped: "012051022" with
  // 05 set to 0 becomes "012050022".
  for (const auto& c : cases) EXPECT_EQ(users::withReportLevel(c.list, c.code, c.level), c.result) << c.id;

  EXPECT_EQ(users::reportLevelOf("012051", "05"), '1');
  EXPECT_EQ(users::reportLevelOf("012051", "07"), '0');  // never configured: level "0"
  EXPECT_EQ(users::withoutReportUser("012051022", "05"), "012022");
  // Code 01 stands at both ends of the list, and both entries have to go.
  EXPECT_EQ(users::withoutListingUser("010501", "01"), "05");
}

class ListAccessTables : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    frame::CPATHINFORME(dir());
  }
  // The width is that of ACCESOS. The default of 10 holds exactly five codes, which the test of a
  // full list depends on.
  void makeListings(const std::vector<fixtures::Row>& rows, int width = 10) {
    ASSERT_TRUE(fixtures::makeTable(path("Listados.dbf"),
                                    {{"CODIGO", 'C', 5, 0}, {"NIVEL1", 'C', 20, 0}, {"NIVEL2", 'C', 20, 0},
                                     {"TITULO", 'C', 30, 0}, {"VISIBLE", 'C', 20, 0}, {"ACCESOS", 'C', width, 0}},
                                    rows));
    // Tags are created through the current work area, so the table is opened for that and closed
    // again; each test then opens it under the alias it needs.
    ASSERT_TRUE(dbf::useTable(path("Listados"), dbf::UseOptions{"", true}));
    ASSERT_TRUE(dbf::currentArea()->createTag("Niveles", "Nivel1 + Nivel2 + Codigo"));
    ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "Codigo"));
    (void)dbf::closeCurrentArea();
  }
  void makeReports(const std::vector<fixtures::Row>& rows) {
    // One list runs over ACCESO1 and ACCESO2, 200 characters each. As 200 is 66 entries of three
    // plus two characters, the 67th entry is split between the fields, so they must be joined
    // before they are read.
    ASSERT_TRUE(fixtures::makeTable(path("Informes.dbf"),
                                    {{"INFORME", 'C', 10, 0}, {"CATEGORIA", 'C', 5, 0}, {"SUBCAT", 'C', 5, 0},
                                     {"DESCRIPC", 'C', 30, 0}, {"ACCESO1", 'C', 200, 0}, {"ACCESO2", 'C', 200, 0}},
                                    rows));
  }
  // Rows count from 0 here, whereas goTo counts records from 1. The trim takes off the field's
  // padding, so a check through this helper cannot see trailing blanks.
  std::string fieldOf(const std::string& file, std::size_t row, const std::string& name) {
    return base::trim(rows(file).at(row)[name].textOr(""));
  }
};

TEST_F(ListAccessTables, CaccesoListadoAsksTheRowAndKeepsThePosition) {
  makeListings({{Value("L1"), Value("A"), Value(""), Value("Uno"), Value(""), Value("0105")},
                {Value("L2"), Value("A"), Value(""), Value("Dos"), Value(""), Value("02")}});
  ASSERT_TRUE(dbf::useTable(path("Listados"), dbf::UseOptions{"LST", true}));
  dbf::WorkArea* area = dbf::currentArea();
  // An order and a record other than the first are chosen on purpose, so that the checks after the
  // questions can tell whether both were put back.
  ASSERT_TRUE(area->setOrderNumber(1));
  ASSERT_TRUE(area->goTo(2));
  frame::CCODUSER("05");
  // Without a listing code the question is about the current record. That is L2, whose list holds
  // only 02, so user 05 is refused.
  EXPECT_FALSE(users::CACCESOLISTADO("LST"));
  // With a code the answer comes from that listing's row, although the area still stands on L2.
  EXPECT_TRUE(users::CACCESOLISTADO("LST", "L1", false, true));
  EXPECT_TRUE(users::CACCESOLISTADO("LST", "l1", true, true, "01"));
  // A listing that is not in the table gives a plain no.
  EXPECT_FALSE(users::CACCESOLISTADO("LST", "L9", true, true, "01"));
  EXPECT_EQ(area->recNo(), 2u);
  EXPECT_EQ(area->orderNumber(), 1);
  // The supervisor may run every listing.
  frame::CCODUSER("00");
  // L2 lists only user 02, so this yes cannot come from the list itself.
  EXPECT_TRUE(users::CACCESOLISTADO("LST", "L2", false, true));
  (void)dbf::closeCurrentArea();
}

TEST_F(ListAccessTables, SavingListingRightsRefusesAFullListAndSaysSo) {
  makeListings({{Value("L1"), Value("A"), Value(""), Value("Uno"), Value(""), Value("0102030405")},
                {Value("L2"), Value("A"), Value(""), Value("Dos"), Value(""), Value("01 02")}});
  ASSERT_TRUE(dbf::useTable(path("Listados"), dbf::UseOptions{"LST", true}));
  std::vector<std::string> shown;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { shown.push_back(run.text()); });
  // False means that at least one listing was refused, not that nothing was saved: L2 is still
  // written although L1 comes before it.
  EXPECT_FALSE(users::LS_FILLACCESO("LST", "07", {{"L1", '2'}, {"L2", '2'}}));
  (void)dbf::closeCurrentArea();
  // L1 is full: its list is as it was, and the refusal names it; L2 takes the user.
  EXPECT_EQ(fieldOf("Listados.dbf", 0, "ACCESOS"), "0102030405");
  // Saving also closes the gap in the stored text: "01 02" plus 07 becomes "010207".
  EXPECT_EQ(fieldOf("Listados.dbf", 1, "ACCESOS"), "010207");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("L1"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("no caben más usuarios"), std::string::npos) << shown[0];
}

TEST_F(ListAccessTables, SavingReportLevelsWritesAnEntryForEveryReport) {
  makeReports({{Value("R1"), Value("C1"), Value(""), Value("Uno"), Value("012"), Value("")},
               {Value("R2"), Value("C1"), Value(""), Value("Dos"), Value(""), Value("")}});
  ASSERT_TRUE(dbf::useTable(path("Informes"), dbf::UseOptions{"INF", true}));
  // Only R1 is named in the levels passed. R2 is left out on purpose, to see what is written for a
  // report without a level.
  EXPECT_TRUE(users::TI_FILLACCESO("INF", "05", {{"R1", '1'}}));
  // The calls to CACCESOINFORME below name no user, so the user being edited has to be set before
  // them.
  users::setEditedReportUser("05");
  ASSERT_TRUE(dbf::currentArea()->goTo(1));
  EXPECT_EQ(users::CACCESOINFORME("INF", "", true), "1");
  ASSERT_TRUE(dbf::currentArea()->goTo(2));
  EXPECT_EQ(users::CACCESOINFORME("INF", "", true), "0");
  (void)dbf::closeCurrentArea();
  EXPECT_EQ(fieldOf("Informes.dbf", 0, "ACCESO1"), "012051");
  // A level of 0 gets an entry of its own, although reportLevelOf would also answer 0 for a user
  // without one.
  EXPECT_EQ(fieldOf("Informes.dbf", 1, "ACCESO1"), "050");
}

TEST_F(ListAccessTables, AReportListThatWouldOverflowIsRefusedNotCut) {
  // 133 users fill 399 characters of ACCESO1 + ACCESO2.
  std::string full;
  // The codes run AA, AB and so on up to FC for i = 132 (132 / 26 = 5, 132 % 26 = 2). All 133
  // differ, so none can be taken for another's entry.
  for (int i = 0; i < 133; ++i) full += std::string{static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)} + "2";
  makeReports({{Value("R1"), Value("C1"), Value(""), Value("Uno"), Value(full.substr(0, 200)), Value(full.substr(200))}});
  ASSERT_TRUE(dbf::useTable(path("Informes"), dbf::UseOptions{"INF", true}));
  std::vector<std::string> shown;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { shown.push_back(run.text()); });
  // User 99 is not among the codes, so this would add a 134th entry and need 402 characters where
  // 400 fit.
  EXPECT_FALSE(users::TI_FILLACCESO("INF", "99", {{"R1", '2'}}));
  (void)dbf::closeCurrentArea();
  // ACCESO2 holds 199 characters and one blank of padding, which fieldOf trims, so the joined text
  // can be compared with the original as it is.
  EXPECT_EQ(fieldOf("Informes.dbf", 0, "ACCESO1") + fieldOf("Informes.dbf", 0, "ACCESO2"), full);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("R1"), std::string::npos);
}

TEST_F(ListAccessTables, RightsGoWithTheUser) {
  makeListings({{Value("L1"), Value("A"), Value(""), Value("Uno"), Value(""), Value("010501")}});
  makeReports({{Value("R1"), Value("C1"), Value(""), Value("Uno"), Value("012051"), Value("")}});
  // No table is open at this point. The call gets only the user's code and has to find and open
  // both tables itself.
  EXPECT_TRUE(users::removeUserRights("01"));
  EXPECT_EQ(fieldOf("Listados.dbf", 0, "ACCESOS"), "05");
  EXPECT_EQ(fieldOf("Informes.dbf", 0, "ACCESO1"), "051");
}

TEST_F(ListAccessTables, RightsStayWhenATableIsHeld) {
  makeListings({{Value("L1"), Value("A"), Value(""), Value("Uno"), Value(""), Value("0105")}});
  makeReports({{Value("R1"), Value("C1"), Value(""), Value("Uno"), Value("012"), Value("")}});
  // Another user holds the report table: nothing is removed anywhere.
  ASSERT_TRUE(dbf::useTable(path("Informes"), dbf::UseOptions{"HELD", false}));
  gui::ScopedModalHandler h([](gui::ModalRun&) {});
  EXPECT_FALSE(users::removeUserRights("01"));
  (void)dbf::closeCurrentArea();
  // The listings table was free, yet it is unchanged too: the rights are removed from both tables
  // or from neither.
  EXPECT_EQ(fieldOf("Listados.dbf", 0, "ACCESOS"), "0105");
  EXPECT_EQ(fieldOf("Informes.dbf", 0, "ACCESO1"), "012");
}

}  // namespace
