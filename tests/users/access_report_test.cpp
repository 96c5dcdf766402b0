// The access-log report: the dialog's defaults and refusals, the rows listed for each order and kind
// of event (never the first-access markers), the layout handed to the lister, and the map tables'
// indexes rebuilt or left alone when a table is held elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/date.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "gui/modal.h"
#include "users/access_log.h"
#include "users/access_report.h"
#include "users/map_indexes.h"
#include "users/users_tables.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::AccessReportKind;
using users::AccessReportOrder;
using users::testing::UsersTest;

// The tests write dates as day numbers of June 2011: day(10) shows as "20110610" in the listed
// rows and as "10-06-11" in the subtitle.
base::Date day(int d) { return base::makeDate(2011, 6, d); }

// SetUp leaves two areas open, USR on the three users and LOG on six events, and the tests pass
// these aliases to the report routines. The lister reopens the report's table by its path and
// copies what it finds into `layout` and `listed` for the checks.
class AccessReportTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    // The user code goes into the private table's name: "01" here gives the TUsr01.dbf that
    // RowsForEachOrderAndKind expects.
    frame::CCODUSER("01");
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"USR", true}));
    dbf::WorkArea* a = dbf::currentArea();
    // Each literal packs a two-character code and a name: "03Carlos" splits into "03" and
    // "Carlos". A code of another length would shift both fields.
    for (const char* u : {"01Ana", "02Bea", "03Carlos"}) {
      ASSERT_TRUE(a->append());
      ASSERT_TRUE(a->fieldPut("cCodigo", Value(std::string(u, 2))));
      ASSERT_TRUE(a->fieldPut("cNombre", Value(std::string(u + 2))));
    }
    // Events out of date order in the file; flag 4 is the first-access marker.
    std::vector<fixtures::Row> log = {
        ev("03", "Carlos", "09:00:00", day(12), "Acceso correcto", 1),
        ev("01", "Ana", "08:00:00", day(10), users::kFirstAccessMarker, 4),
        ev("01", "Ana", "08:00:01", day(10), "Acceso correcto", 1),
        ev("02", "Bea", "10:00:00", day(11), "Acc. incorrecto", 2),
        ev("01", "Ana", "11:00:00", day(11), "Acceso cancelado por el usuario..", 3),
        ev("02", "Bea", "12:00:00", day(13), "Acceso correcto", 1),
    };
    ASSERT_TRUE(fixtures::makeTable(path("IncAcc.dbf"), users::incAccStructure(), log));
    ASSERT_TRUE(dbf::useTable(path("IncAcc"), dbf::UseOptions{"LOG", true}));
  }
  // The values carry no field names, so they must stand in the column order of incAccStructure().
  // The Windows user, machine and company are the same in each row; only the other columns tell
  // the events apart.
  static fixtures::Row ev(const char* code, const char* name, const char* hour, base::Date d, const char* why, int flag) {
    return {Value(code), Value(name), Value("pepe"), Value("PC1"), Value(hour), Value(d), Value(why), Value(flag), Value("001")};
  }
  // The lister records the layout and the listed rows as "code date hour".
  void installLister() {
    // The lambda keeps a pointer to the fixture, so it may be called only while this test's object
    // is alive.
    users::setAccessReportLister([this](const users::AccessReportLayout& l) {
      layout = l;
      listed.clear();
      auto t = dbf::Table::open(l.table, dbf::OpenOptions{false, true});
      if (!t) return false;
      // Record numbers run from 1 up to and including recordCount(). Records are fetched by
      // number, so the order found is the order in which the report wrote them.
      for (std::uint32_t r = 1; r <= t->recordCount(); ++r) {
        if (!t->go(r)) return false;
        Value c, d, h;
        t->fieldValue(t->fieldIndex("CODIGO"), c);
        t->fieldValue(t->fieldIndex("FECHA"), d);
        t->fieldValue(t->fieldIndex("HORA"), h);
        listed.push_back(c.text() + " " + base::dToS(d.date()) + " " + h.text());
      }
      return true;
    });
  }
  users::AccessReportLayout layout;
  std::vector<std::string> listed;
};

// The log starts with user 03 on the 12th, so the first and last record would give wrong limits.
// The defaults must be the lowest and highest values, 01 to 03 and the 10th to the 13th.
TEST_F(AccessReportTest, DefaultsAreTheFirstAndLastUserAndDateOfTheLog) {
  const users::AccessReportRequest r = users::accessReportDefaults("LOG");
  EXPECT_EQ(r.userFrom, "01");
  EXPECT_EQ(r.userTo, "03");
  EXPECT_EQ(r.dateFrom, day(10));
  EXPECT_EQ(r.dateTo, day(13));
  // Read without the open area too, from the start folder.
  (void)dbf::closeArea(dbf::areaNumberOf("LOG"));
  EXPECT_EQ(users::accessReportDefaults("").dateTo, day(13));
}

// Five of the six events can appear, since the one with flag 4 is left out. By date, the hour
// settles a tie: on the 11th Bea at 10:00 precedes Ana at 11:00. By user, the date orders the rows
// within a code. The expected rows also tie the kinds to the flags: 1 for successes, 2 for
// failures, 3 for cancellations.
TEST_F(AccessReportTest, RowsForEachOrderAndKind) {
  installLister();
  struct Case {
    AccessReportOrder order;
    AccessReportKind kind;
    std::string from, to;
    // Days of June 2011, with both ends included. Users 02 to 03 and days 11 to 12 keep Bea's
    // event of the 11th and Carlos's of the 12th, and drop Bea's of the 13th.
    int d1, d2;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {AccessReportOrder::ByDate, AccessReportKind::All, "01", "03", 10, 13,
       {"01 20110610 08:00:01", "02 20110611 10:00:00", "01 20110611 11:00:00", "03 20110612 09:00:00", "02 20110613 12:00:00"}},
      {AccessReportOrder::ByUser, AccessReportKind::All, "01", "03", 10, 13,
       {"01 20110610 08:00:01", "01 20110611 11:00:00", "02 20110611 10:00:00", "02 20110613 12:00:00", "03 20110612 09:00:00"}},
      {AccessReportOrder::ByDate, AccessReportKind::Successes, "01", "03", 10, 13,
       {"01 20110610 08:00:01", "03 20110612 09:00:00", "02 20110613 12:00:00"}},
      {AccessReportOrder::ByUser, AccessReportKind::Failures, "01", "03", 10, 13, {"02 20110611 10:00:00"}},
      {AccessReportOrder::ByDate, AccessReportKind::Cancellations, "01", "03", 10, 13, {"01 20110611 11:00:00"}},
      {AccessReportOrder::ByUser, AccessReportKind::All, "02", "03", 11, 12, {"02 20110611 10:00:00", "03 20110612 09:00:00"}},
      // A code typed with quotes is a value, never part of a filter's text.
      {AccessReportOrder::ByDate, AccessReportKind::All, "0\"", "0\"", 10, 13, {}},
  };
  for (const Case& c : cases) {
    users::AccessReportRequest r{c.order, c.kind, c.from, c.to, day(c.d1), day(c.d2)};
    // The placeholder proves that the lister ran. Without it the last case, which expects no rows,
    // would pass even if the lister had not been called.
    listed = {"not listed"};
    // A selection that matches nothing still counts as a success, as the case with the quoted code
    // shows.
    EXPECT_TRUE(users::DOREPORTINCACCESO("LOG", r));
    EXPECT_EQ(listed, c.rows) << c.from << " " << static_cast<int>(c.kind) << " " << static_cast<int>(c.order);
  }
  // The log itself is untouched: the rows went to the user's private table.
  EXPECT_EQ(dbf::areaOf("LOG")->lastRec(), 6u);
  EXPECT_EQ(layout.table, path("TUsr01.dbf"));
}

TEST_F(AccessReportTest, LayoutTitlesAndColumns) {
  users::AccessReportRequest r{AccessReportOrder::ByUser, AccessReportKind::All, "01", "03", day(10), day(13)};
  const users::AccessReportLayout l = users::accessReportLayout(r);
  EXPECT_EQ(l.title, "Informe de Incidencias de Acceso");
  EXPECT_EQ(l.heading, "Informe de Incidencias");
  EXPECT_EQ(l.subtitle, "De usuario 01 a usuario 03. De fecha 10-06-11 a fecha 13-06-11. Ordenado por Usuario");
  r.order = AccessReportOrder::ByDate;
  EXPECT_TRUE(users::accessReportLayout(r).subtitle.ends_with("Ordenado por Fecha"));
  std::vector<std::string> titles;
  std::vector<int> widths;
  for (const auto& c : l.columns) {
    titles.push_back(c.title);
    widths.push_back(c.width);
  }
  // Titles and widths are compared as whole lists, so a column that is added, dropped or moved
  // fails here.
  EXPECT_EQ(titles, (std::vector<std::string>{"Fecha", "Hora", "Usuario", "Incidencia", "Nombre de Máquina",
                                              "Usuario de Windows", "Empresa"}));
  EXPECT_EQ(widths, (std::vector<int>{8, 8, 15, 60, 20, 20, 7}));
  EXPECT_TRUE(l.columns.back().centred);
  EXPECT_TRUE(l.compressed);
}

// No lister is installed in this test, so the report has nowhere to send its rows: it must answer
// false and show exactly one box.
TEST_F(AccessReportTest, WithoutAListerTheReportFails) {
  std::vector<std::string> boxes;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { boxes.push_back(run.text()); });
  EXPECT_FALSE(users::DOREPORTINCACCESO("LOG", users::accessReportDefaults("LOG")));
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AccessReportTest, DialogShowsDefaultsAndRefusesUnknownUsersAndBackwardDates) {
  installLister();
  std::vector<std::string> boxes;
  struct Seen {
    std::string from, to, nameFrom, nameTo;
  } seen;
  int step = 0;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    // Message boxes raised by press(1) come back into this same handler while the dialog's own
    // call is still running. The resource name separates the two, and for a box only its text is
    // kept.
    if (run.resourceName() != users::kAccessReportDialog) {
      boxes.push_back(run.text());
      return;
    }
    // Read before anything is typed, so these are the defaults the dialog filled in itself.
    seen = {run.controlText(101), run.controlText(102), run.controlText(88), run.controlText(89)};
    ++step;
    EXPECT_TRUE(run.typeText(101, "09"));
    (void)run.press(1);  // refused: no user 09
    EXPECT_TRUE(run.typeText(101, "02"));
    // The first date still holds its default, 10 June, so the 9th lies before it.
    EXPECT_TRUE(run.typeText(104, "09-06-11"));
    (void)run.press(1);  // refused: the last date before the first
    EXPECT_TRUE(run.typeText(104, "12-06-11"));
    EXPECT_TRUE(run.press(92));
    EXPECT_TRUE(run.press(1));
  });
  EXPECT_TRUE(users::REPORTINCACCESO("USR", "LOG"));
  // The dialog opened once: both refusals left it open for correction instead of closing it and
  // starting again.
  EXPECT_EQ(step, 1);
  EXPECT_EQ(base::trim(seen.from), "01");
  EXPECT_EQ(base::trim(seen.to), "03");
  EXPECT_EQ(base::trim(seen.nameFrom), "Ana");
  EXPECT_EQ(base::trim(seen.nameTo), "Carlos");
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Usuario no existe");
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "La fecha final no puede ser anterior a la inicial."), boxes.end());
  // The accepted limits are users 02 to 03 and 10 to 12 June. Ana falls outside the codes and
  // Bea's second event, on the 13th, outside the dates.
  EXPECT_EQ(listed, (std::vector<std::string>{"02 20110611 10:00:00", "03 20110612 09:00:00"}));
}

TEST_F(AccessReportTest, CancelListsNothing) {
  installLister();
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { (void)run.press(2); });
  listed = {"not listed"};
  EXPECT_FALSE(users::REPORTINCACCESO("USR", "LOG"));
  // The placeholder is still there, so cancelling never reached the lister.
  EXPECT_EQ(listed, std::vector<std::string>{"not listed"});
}

// Both map tables carry the current user's code in their names, so the code set here must match
// the "05" of the files made below.
class MapIndexesTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    frame::CCODUSER("05");
    const std::vector<dbf::FieldSpec> fields = {{"COD", 'C', 10, 0}, {"NOMBRE", 'C', 30, 0}, {"ACCESO", 'C', 1, 0}};
    ASSERT_TRUE(fixtures::makeTable(path("MapaCF05.dbf"), fields, {{Value("A"), Value("Uno"), Value("2")}, {Value("B"), Value("Dos"), Value("1")}}));
    ASSERT_TRUE(fixtures::makeTable(path("MapaCV05.dbf"), fields, {{Value("A"), Value("Uno"), Value("2")}}));
  }
};

TEST_F(MapIndexesTest, TagsAreRebuilt) {
  EXPECT_TRUE(users::NTXMAPAS());
  EXPECT_EQ(tags("MapaCF05.dbf"), (std::vector<std::string>{"COD|Cod|", "NOMBRE|Nombre|"}));
  EXPECT_EQ(tags("MapaCV05.dbf"), (std::vector<std::string>{"COD|Cod|"}));
  // Again over the indexes just made.
  EXPECT_TRUE(users::NTXMAPAS());
  // The count stays at two, so a second run replaces the tags instead of adding to them.
  EXPECT_EQ(tags("MapaCF05.dbf").size(), 2u);
}

TEST_F(MapIndexesTest, AMapHeldElsewhereStopsBothRebuilds) {
  // The first run creates the index file whose bytes are compared later.
  ASSERT_TRUE(users::NTXMAPAS());
  const std::string before = fixtures::readBytes(path("MapaCF05.cdx"));
  // This handle must stay open until the end of the test, as it is what keeps NTXMAPAS from having
  // the second table.
  auto held = dbf::Table::open(path("MapaCV05.dbf"), dbf::OpenOptions{false, false});
  ASSERT_TRUE(held);
  std::vector<std::string> titles;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { titles.push_back(run.title()); });
  EXPECT_FALSE(users::NTXMAPAS());
  EXPECT_EQ(titles.size(), 1u);
  // The first table's index was not dropped while the second could not be had.
  EXPECT_EQ(fixtures::readBytes(path("MapaCF05.cdx")), before);
  // Area number 0 means that the alias is not open: the first table was released again after the
  // failure.
  EXPECT_EQ(dbf::areaNumberOf("MAPACF05"), 0);
}

TEST_F(MapIndexesTest, MissingTableIsAFailure) {
  // SetUp made tables for user 05 only, so under code 06 there is nothing to index.
  frame::CCODUSER("06");
  EXPECT_FALSE(users::NTXMAPAS());
}

}  // namespace
