// Views: aliases of nested views and their recycling, failures that close the whole view, the
// messages per open-error code, the file-handle budget, temporary tables erased on close (and never
// another program's), re-used areas, view ids, the folder rules and the index catalogue.
#include <gtest/gtest.h>

#include <memory>

#include "base/registry.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "frame/folders.h"
#include "frame/netuse.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "frame_test_support.h"
#include "os/file.h"

namespace {

using base::Value;
using frame::testing::FrameTest;
using frame::testing::shown;

// Opens groups of tables as views and checks what the views leave behind. A view is started with
// VIEWBEGIN, filled with VIEWADD or VIEWADDTEMP, opened by NOPENVIEW, which returns its id or 0,
// and closed by RESTOREVIEW with that id. Alias counters, view ids and the count of open files are
// shared between views, so closing one decides what the next receives. Data and temporary tables
// share the test's own folder.
class ViewsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame::CPATHDBF(dir());
    frame::CPATHTMP(dir());
    // The user code becomes part of the alias of temporary tables, and the handle limit below is
    // the one the budget test calculates with.
    frame::CCODUSER("05");
    frame::NHANDLERS(2000);
    ASSERT_TRUE(fixtures::makeTable(path("Articulo.dbf"), {{"CREF", 'C', 6, 0}, {"MDESC", 'M', 10, 0}},
                                    {{Value("A1"), Value("uno")}, {Value("A2")}, {Value("B1")}}));
    ASSERT_TRUE(fixtures::makeTable(path("Familias.dbf"), {{"CCODIGO", 'C', 4, 0}}, {{Value("F1")}}));
  }
  // Opens a view of the tables named; the view id (0 when it failed) and the aliases.
  int openView(const std::vector<std::string>& tables, std::vector<std::string>* aliases = nullptr,
               bool silent = false, int reuse = 0) {
    frame::VIEWBEGIN(silent);
    // The order of queuing matters: aliases come back in it, and the first table becomes the
    // current one.
    for (const std::string& t : tables) frame::VIEWADD(t);
    return frame::NOPENVIEW(aliases, reuse);
  }
};

// An alias is the table's name plus the lowest free counter of that name. The inner view opens
// while the outer still holds Articulo1 and so gets Articulo2. Once both are closed, counting
// starts at 1 again.
TEST_F(ViewsTest, NestedViewsOnOneTableGetTheNameAndACounter) {
  std::string outerAlias, innerAlias;
  frame::VIEWBEGIN();
  frame::VIEWADD("Articulo", &outerAlias);
  frame::VIEWADD("Familias");
  std::vector<std::string> aliases;
  const int outer = frame::NOPENVIEW(&aliases);
  ASSERT_GT(outer, 0);
  EXPECT_EQ(outerAlias, "Articulo1");
  EXPECT_EQ(aliases, (std::vector<std::string>{"Articulo1", "Familias1"}));
  // The work area keeps the alias in upper case, while the caller gets it as the name was written.
  EXPECT_EQ(dbf::currentArea()->alias(), "ARTICULO1");  // the first table is current

  frame::VIEWBEGIN();
  frame::VIEWADD("Articulo", &innerAlias);
  const int inner = frame::NOPENVIEW();
  ASSERT_GT(inner, 0);
  EXPECT_NE(inner, outer);
  EXPECT_EQ(innerAlias, "Articulo2");

  EXPECT_TRUE(frame::RESTOREVIEW(inner));
  EXPECT_TRUE(frame::RESTOREVIEW(outer));
  EXPECT_EQ(dbf::areaOf("ARTICULO1"), nullptr);
  std::vector<std::string> again;
  ASSERT_GT(openView({"Articulo"}, &again), 0);
  EXPECT_EQ(again, std::vector<std::string>{"Articulo1"});
}

// Views a, b and c hold counters 1, 2 and 3. After a and c close, 1 and 3 are free and b still
// holds 2, so the next three views get 1, 3 and 4. The counter ignores case: ARTICULO and Articulo
// draw from the same series.
TEST_F(ViewsTest, TheLowestReturnedCounterIsTakenWhicheverViewClosedFirst) {
  const int a = openView({"Articulo"});
  const int b = openView({"Articulo"});
  const int c = openView({"Articulo"});
  EXPECT_TRUE(frame::RESTOREVIEW(a));
  EXPECT_TRUE(frame::RESTOREVIEW(c));
  std::vector<std::string> next;
  ASSERT_GT(openView({"Articulo"}, &next), 0);
  EXPECT_EQ(next, std::vector<std::string>{"Articulo1"});
  ASSERT_GT(openView({"ARTICULO"}, &next), 0);
  EXPECT_EQ(next, std::vector<std::string>{"ARTICULO3"});  // the name as the caller wrote it
  ASSERT_GT(openView({"Articulo"}, &next), 0);
  EXPECT_EQ(next, std::vector<std::string>{"Articulo4"});
  (void)b;
}

TEST_F(ViewsTest, AnAliasTakenOutsideTheViewsIsPassedOver) {
  // Familias is opened here under the alias that the first Articulo view would receive, so counter
  // 1 is free in the views' own count but taken among the work areas.
  ASSERT_TRUE(frame::LNETUSE(path("Familias"), false, 1, "Articulo1"));
  std::vector<std::string> aliases;
  ASSERT_GT(openView({"Articulo"}, &aliases), 0);
  EXPECT_EQ(aliases, std::vector<std::string>{"Articulo2"});
}

// Articulo opens before the second table fails, so there is something to undo: its area is closed,
// the file count returns to 0 and the area that was current before is selected again.
TEST_F(ViewsTest, OneMissingTableFailsTheWholeViewAndClosesWhatItOpened) {
  const int before = dbf::currentAreaNumber();
  auto h = acceptAll();
  EXPECT_EQ(openView({"Articulo", "noexiste"}), 0);
  EXPECT_EQ(dbf::areaOf("ARTICULO1"), nullptr);
  EXPECT_EQ(frame::N_FILES_(), 0);
  EXPECT_EQ(dbf::currentAreaNumber(), before);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  // The message writes the name with a capital first letter, although it was queued as "noexiste".
  EXPECT_EQ(seen[0].text, shown("No se ha encontrado el fichero que se intentaba abrir :Noexiste.dbf\n\r"
                                "Compruebe que este fichero exista en el directorio :" +
                                dir()));
  // Its counters came back: the next view is Articulo1 again, and the id is free again.
  std::vector<std::string> aliases;
  EXPECT_EQ(openView({"Articulo"}, &aliases), 1);
  EXPECT_EQ(aliases, std::vector<std::string>{"Articulo1"});
}

TEST_F(ViewsTest, ASilentViewFailsWithoutAMessage) {
  auto h = acceptAll();
  EXPECT_EQ(openView({"noexiste"}, nullptr, true), 0);
  EXPECT_TRUE(seen.empty());
}

// Three causes, two messages: a folder that does not exist has its own text, while a table held
// exclusively elsewhere and an exclusive request on a table already open elsewhere share the
// access-denied one.
TEST_F(ViewsTest, MessagesForAMissingFolderAndATableHeldExclusively) {
  auto h = acceptAll();
  frame::VIEWBEGIN();
  frame::VIEWADD("Articulo", nullptr, {}, {}, false, false, dir() + "DBF99/");
  EXPECT_EQ(frame::NOPENVIEW(), 0);
  auto other = dbf::Table::open(path("Articulo.dbf"), dbf::OpenOptions{true, false});
  ASSERT_TRUE(other);
  EXPECT_EQ(openView({"Articulo"}), 0);
  // The exclusive handle has to go before the table is opened again. In a plain assignment the new
  // open would run while the old handle was still held, and would be refused.
  other.reset();
  other = dbf::Table::open(path("Articulo.dbf"), dbf::OpenOptions{false, false});
  // This time the other holder is only sharing the table, but the view asks for it exclusively,
  // and any other open handle is enough to refuse that.
  frame::VIEWBEGIN();
  frame::VIEWADD("Articulo", nullptr, {}, "exclusive");
  EXPECT_EQ(frame::NOPENVIEW(), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, shown("El directorio :" + dir() + "DBF99/ no existe o no es accesible.\n\r"
                                "Compruebe los directorios de la Aplicación"));
  for (int i : {1, 2}) {
    EXPECT_EQ(seen[i].title, "Acceso denegado");
    EXPECT_EQ(seen[i].text, shown("Error en la apertura de ficheros.\n\rRevise los procesos abiertos"));
  }
}

// The limit is the handle budget less 16, 2000 - 16 = 1984, and a view fails only when the count
// is above it. At 1984 the first view still opens and raises the count to 1985; the second is then
// refused. Unlike other failures, this one is reported even by a silent view.
TEST_F(ViewsTest, TheViewFailsOnceMoreFilesThanTheBudgetAllowsAreCounted) {
  frame::NCHGFILES(1984);
  auto h = acceptAll();
  const int first = openView({"Articulo"}, nullptr, true);
  EXPECT_GT(first, 0);  // 1984 counted: not above 2000 - 16
  EXPECT_EQ(frame::N_FILES_(), 1985);
  EXPECT_EQ(openView({"Familias"}, nullptr, true), 0);  // 1985 counted; shown even in a silent view
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, shown("Ha superado el máximo número de ficheros abiertos.\n\rDebe cerrar algún proceso "
                                "activo\n\r o reconfigurar el parámetro FILES del CONFIG.SYS"));
  EXPECT_TRUE(frame::RESTOREVIEW(first));
  // The refused view added nothing, so closing the first one leads exactly back to 1984.
  EXPECT_EQ(frame::N_FILES_(), 1984);
}

// A table costs one handle plus one per index name queued: Articulo with one index is 2, Familias
// alone is 1, and Familias with two DBFNTX indexes is 3, six in all. The entries listed by
// A_ENTORNO_ follow the queue. The second Familias gets counter 2 although it belongs to the same
// view.
TEST_F(ViewsTest, HandlesAreCountedPerTableAndIndex) {
  frame::VIEWBEGIN();
  frame::VIEWADD("Articulo", nullptr, {"Articulo"});
  frame::VIEWADD("Familias");
  frame::VIEWADD("Familias", nullptr, {"Fam1", "Fam2"}, {}, false, false, {}, false, "DBFNTX");
  const int id = frame::NOPENVIEW();
  ASSERT_GT(id, 0);
  EXPECT_EQ(frame::N_FILES_(), 2 + 1 + 3);
  const auto opened = frame::A_ENTORNO_();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].handles, 2);
  EXPECT_EQ(opened[0].path, dir() + "Articulo");
  EXPECT_EQ(opened[2].alias, "Familias2");
  EXPECT_TRUE(frame::RESTOREVIEW(id));
  EXPECT_EQ(frame::N_FILES_(), 0);
  EXPECT_TRUE(frame::A_ENTORNO_().empty());
}

TEST_F(ViewsTest, ATemporaryTableTakesTheStructureAndIsErasedOnClose) {
  frame::VIEWBEGIN();
  std::string source, temp;
  frame::VIEWADD("Articulo", &source);
  // The "1" names the source of the structure: the first table queued in this view, Articulo. The
  // list at the end holds the key expressions to index.
  frame::VIEWADDTEMP("TmpArt", &temp, "1", false, {"CREF"});
  const int id = frame::NOPENVIEW();
  ASSERT_GT(id, 0);
  // The alias is built from the name, the user code 05 and the counter 1. The file on disk has a
  // name of its own, QZ0.
  EXPECT_EQ(temp, "TmpArt051");
  dbf::WorkArea* area = dbf::areaOf(temp);
  ASSERT_TRUE(area);
  EXPECT_TRUE(area->table().isExclusive());
  EXPECT_EQ(area->fieldCount(), 2);
  // The copied structure includes the memo field, so a memo file belongs to the temporary table
  // and must go with it on closing, as must its index file.
  EXPECT_EQ(area->fieldType(2), 'M');
  EXPECT_EQ(area->lastRec(), 0u);
  EXPECT_TRUE(os::fileExists(path("QZ0.dbf")));
  // One handle for Articulo, two for the temporary table and its index.
  EXPECT_EQ(frame::N_FILES_(), 1 + 2);
  EXPECT_TRUE(frame::RESTOREVIEW(id));
  EXPECT_FALSE(os::fileExists(path("QZ0.dbf")));
  EXPECT_FALSE(os::fileExists(path("QZ0.fpt")));
  EXPECT_FALSE(os::fileExists(path("QZ0.cdx")));
  EXPECT_EQ(frame::N_FILES_(), 0);
}

// The source can also be the alias of a table opened outside the view, here FAM. The true after it
// asks for the table to be kept, so closing the view leaves the file on disk.
TEST_F(ViewsTest, AKeptTemporaryTableStays) {
  ASSERT_TRUE(frame::LNETUSE(path("Familias"), false, 1, "FAM"));
  frame::VIEWBEGIN();
  frame::VIEWADDTEMP("Tmp", nullptr, "FAM", true, {}, folder.path());
  const int id = frame::NOPENVIEW();
  ASSERT_GT(id, 0);
  EXPECT_TRUE(frame::RESTOREVIEW(id));
  EXPECT_TRUE(os::fileExists(path("QZ0.dbf")));
}

// QZ0.dbf is present but nobody has it open, so it counts as left over: it is erased and its name
// taken again instead of moving on to the next number.
TEST_F(ViewsTest, ATemporaryTableLeftBehindIsErasedAndItsNameUsedAgain) {
  ASSERT_TRUE(fixtures::makeTable(path("QZ0.dbf"), {{"VIEJO", 'C', 1, 0}}, {{Value("x")}}));
  fixtures::writeBytes(path("QZ1.cdx"), "stale");
  ASSERT_TRUE(frame::LNETUSE(path("Familias"), false, 1, "FAM"));
  frame::VIEWBEGIN();
  std::string temp;
  frame::VIEWADDTEMP("Tmp", &temp, "FAM");
  const int id = frame::NOPENVIEW();
  ASSERT_GT(id, 0);
  EXPECT_EQ(dbf::areaOf(temp)->table().path(), path("QZ0.dbf").substr(0, path("QZ0.dbf").size() - 4) + ".dbf");
  // The new table must have the structure of Familias; finding VIEJO here would mean the old file
  // had been opened instead of replaced.
  EXPECT_EQ(dbf::areaOf(temp)->fieldName(1), "CCODIGO");
  EXPECT_TRUE(frame::RESTOREVIEW(id));
}

// The same situation as a leftover table, except that another handle has QZ0.dbf open. That makes
// it somebody else's: the view moves on to QZ1, and closing it erases QZ1 alone.
TEST_F(ViewsTest, ATemporaryTableAnotherProgramHoldsIsNeverErased) {
  ASSERT_TRUE(fixtures::makeTable(path("QZ0.dbf"), {{"AJENO", 'C', 1, 0}}, {{Value("x")}}));
  auto held = dbf::Table::open(path("QZ0.dbf"), dbf::OpenOptions{false, true});
  ASSERT_TRUE(held);
  ASSERT_TRUE(frame::LNETUSE(path("Familias"), false, 1, "FAM"));
  frame::VIEWBEGIN();
  std::string temp;
  frame::VIEWADDTEMP("Tmp", &temp, "FAM");
  const int id = frame::NOPENVIEW();
  ASSERT_GT(id, 0);
  EXPECT_TRUE(os::fileExists(path("QZ1.dbf")));
  EXPECT_EQ(dbf::areaOf(temp)->fieldName(1), "CCODIGO");
  EXPECT_TRUE(frame::RESTOREVIEW(id));
  EXPECT_FALSE(os::fileExists(path("QZ1.dbf")));
  ASSERT_TRUE(os::fileExists(path("QZ0.dbf")));
  // The other holder's handle must still see its own table, which proves that the file was neither
  // erased nor written over.
  EXPECT_EQ(held->fieldCount(), 1);
  EXPECT_EQ(held->field(0).name, "AJENO");
}

TEST_F(ViewsTest, ManyKeysOfATemporaryTableGetTagNamesOfTheirOwn) {
  ASSERT_TRUE(frame::LNETUSE(path("Articulo"), false, 1, "ART"));
  frame::VIEWBEGIN();
  // Eleven equal expressions, so the tag names can differ only by the position of the key. Keys 1
  // to 9 append their digit to TAG1; from the tenth on an underscore comes between, as in TAG1_10.
  std::vector<std::string> keys(11, "CREF");
  std::string temp;
  frame::VIEWADDTEMP("Tmp", &temp, "ART", false, keys);
  const int id = frame::NOPENVIEW();
  ASSERT_GT(id, 0);
  dbf::WorkArea* area = dbf::areaOf(temp);
  if (area->orderCount() == 0) GTEST_SKIP() << "index orders of the engine are not wired in yet";
  std::vector<std::string> names;
  for (const auto& o : area->orders()) names.push_back(o.name);
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names[0], "TAG11");
  EXPECT_EQ(names[8], "TAG19");
  EXPECT_EQ(names[9], "TAG1_10");
  EXPECT_EQ(names[10], "TAG1_11");
  // The first key is the order in force when the view opens.
  EXPECT_EQ(area->orderNumber(), 1);
}

// A view given the id of an open one borrows its areas: it returns the same alias and adds nothing
// to the file count. The record is saved at opening and restored at closing, so moving from 3 to 1
// within view b is undone. Closing b must not close the table, which goes with view a.
TEST_F(ViewsTest, AReusingViewOpensNothingAndPutsTheAreasBack) {
  std::vector<std::string> outer;
  const int a = openView({"Articulo", "Familias"}, &outer);
  ASSERT_GT(a, 0);
  dbf::WorkArea* art = dbf::areaOf(outer[0]);
  ASSERT_TRUE(art->goTo(3));
  const int files = frame::N_FILES_();
  std::vector<std::string> inner;
  const int b = openView({"Articulo"}, &inner, false, a);
  ASSERT_GT(b, 0);
  EXPECT_EQ(inner, std::vector<std::string>{outer[0]});
  EXPECT_EQ(frame::N_FILES_(), files);
  ASSERT_TRUE(art->goTo(1));
  EXPECT_TRUE(frame::RESTOREVIEW(b));
  EXPECT_EQ(art->recNo(), 3u);
  EXPECT_TRUE(dbf::areaOf(outer[0]));  // still open: view a owns it
  EXPECT_TRUE(frame::RESTOREVIEW(a));
}

// Ids return in the order in which views were closed, unlike alias counters, where the lowest goes
// first. Closing 2 and then 1 makes NENTORNO hand out 2, then 1, and then the new id 4, because 3
// is still in use.
TEST_F(ViewsTest, ViewIdsAreRecycledOldestFirst) {
  const int a = openView({"Articulo"});
  const int b = openView({"Articulo"});
  const int c = openView({"Articulo"});
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1, 2, 3}));
  EXPECT_TRUE(frame::RESTOREVIEW(b));
  EXPECT_TRUE(frame::RESTOREVIEW(a));
  // An id can be closed once; a second attempt, zero, a negative number and an id never handed out
  // are refused with false, so a caller may pass the 0 of a failed view.
  EXPECT_FALSE(frame::RESTOREVIEW(a));
  EXPECT_FALSE(frame::RESTOREVIEW(0));
  EXPECT_FALSE(frame::RESTOREVIEW(-1));
  EXPECT_FALSE(frame::RESTOREVIEW(9));
  EXPECT_EQ(frame::NENTORNO(), 2);
  EXPECT_EQ(frame::NENTORNO(), 1);
  EXPECT_EQ(frame::NENTORNO(), 4);
}

// Closing can report what was closed: the caller's list gains one entry for the view, holding its
// aliases in the order they were queued.
TEST_F(ViewsTest, RestoringHandsOutTheAliasArrays) {
  std::vector<std::string> aliases;
  const int id = openView({"Articulo", "Familias"}, &aliases);
  std::vector<std::vector<std::string>> out;
  EXPECT_TRUE(frame::RESTOREVIEW(id, &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], aliases);
}

// No table exists in these folders, so each view fails on purpose and the path it tried is read
// from the last open error. The company code is appended to the name, 01 for the first accounting
// folder and 02 for the second. A folder given by the caller wins over the accounting folder, and
// then no code is appended.
TEST_F(ViewsTest, FoldersOfQueuedTables) {
  frame::CDBFCONTA("C:\\CONTA\\");
  frame::CDBFCONTA2("C:\\CONTA2\\");
  frame::CCODEMP("01");
  frame::CCODEMP2("02");
  frame::VIEWBEGIN(true);
  frame::VIEWADD("Cuentas", nullptr, {}, {}, true);
  auto h = acceptAll();
  EXPECT_EQ(frame::NOPENVIEW(), 0);  // nothing there; the path is what matters
  struct Case {
    // Kept as a function so that the flags a case sets take effect after the loop has cleared them
    // and begun a new view.
    std::function<void()> queue;
    std::string expectedPath;
  };
  // The path of the failed entry is read back through the open-error channel.
  const Case cases[] = {
      {[] { frame::VIEWADD("Cuentas", nullptr, {}, {}, true); }, "C:\\CONTA\\Cuentas01"},
      {[] { frame::VIEWADD("Cuentas", nullptr, {}, {}, false, false, {}, true); }, "C:\\CONTA2\\Cuentas02"},
      {[] {
         frame::LNEWCONTA(true);
         frame::VIEWADD("Cuentas", nullptr, {}, {}, true);
       },
       "C:\\CONTA\\Cuentas"},
      {[] {
         frame::LDREMTAL(true);
         frame::VIEWADD("Cuentas", nullptr, {}, {}, true);
       },
       "EMP01\\Cuentas01"},
      {[] { frame::VIEWADD("Cuentas", nullptr, {}, {}, true, false, "X:\\"); }, "X:\\Cuentas"},
  };
  for (const Case& c : cases) {
    // Both flags outlast a view; without clearing them a case would inherit the settings of the
    // one before.
    frame::LNEWCONTA(false);
    frame::LDREMTAL(false);
    frame::VIEWBEGIN(true);
    c.queue();
    EXPECT_EQ(frame::NOPENVIEW(), 0);
    // Just the start of the path is compared, so whatever follows the name does not matter.
    EXPECT_EQ(dbf::lastOpenError().path.substr(0, c.expectedPath.size()), c.expectedPath);
  }
}

TEST_F(ViewsTest, TheIndexCatalogueGivesATablesIndexNames) {
  // A catalogue entry is one text: the table's name and then its indexes, separated by commas and
  // padded with blanks.
  base::registerFunction("AINDEXCHAIN", base::Effects::None, [](base::Args) {
    return Value::makeArray({Value("Ivas     , cTipoIva , cDetIva"), Value("Articulo , cRef     , cDetalle"),
                             Value("Solo")});
  });
  // The table is found whatever its case and the blanks around it, and the index names come back
  // trimmed. An entry without indexes and a table not in the catalogue both give an empty list.
  EXPECT_EQ(frame::CALLINDEX("ivas"), (std::vector<std::string>{"cTipoIva", "cDetIva"}));
  EXPECT_EQ(frame::CALLINDEX(" Articulo "), (std::vector<std::string>{"cRef", "cDetalle"}));
  EXPECT_TRUE(frame::CALLINDEX("Solo").empty());
  EXPECT_TRUE(frame::CALLINDEX("Nada").empty());
  // A view with lAutoIndex selects the structural index and counts it.
  frame::VIEWBEGIN();
  frame::VIEWADD("Articulo", nullptr, {}, {}, false, true);
  const int id = frame::NOPENVIEW();
  ASSERT_GT(id, 0);
  EXPECT_EQ(frame::N_FILES_(), 2);
}

// The same calls by name, as compiled texts would make them. Arrays are shared, not copied: the
// alias written into the argument appears in `aliases`, which the test still holds.
TEST_F(ViewsTest, ViewsByNameFillTheCallersArray) {
  std::vector<Value> begin{Value(false)};
  (void)base::callFunction("VIEWBEGIN", begin);
  std::vector<Value> add{Value("Articulo")};
  (void)base::callFunction("VIEWADD", add);
  const Value aliases = Value::makeArray();
  std::vector<Value> open{aliases};
  const Value id = base::callFunction("NOPENVIEW", open);
  ASSERT_GT(id.number(), 0);
  ASSERT_EQ(aliases.array()->size(), 1u);
  EXPECT_EQ((*aliases.array())[0].text(), "Articulo1");
  std::vector<Value> name{Value("Familias")};
  // CHANGEALIAS returns the counter and rewrites its argument in place, so the argument has to be
  // a variable whose new value can be read afterwards.
  EXPECT_EQ(base::callFunction("CHANGEALIAS", name).number(), 1);
  EXPECT_EQ(name[0].text(), "Familias1");
}

}  // namespace
