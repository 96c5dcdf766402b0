// Work areas: aliases and selection, navigation with SET DELETED and filters, field access by name and
// position, and the expression host over the areas.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "dbf/areahost.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"

namespace {

using dbf::UseOptions;
using fixtures::TempFolder;

// Exercises the work-area engine against small real tables in a temporary folder, from opening and
// selecting areas to evaluating expressions over them. The engine and the settings are shared by
// the whole process, so the fixture resets them before a test and resets the engine again after
// it; area numbers therefore start from 1. The fixture's table is closed when a test begins, and
// tests open it through useTable, often twice under different aliases to have two independent
// record pointers on one file. Navigation is table-driven, and the last test measures memory in a
// forked child.
class WorkAreaTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    // Five clients; 2 and 4 deleted.
    ASSERT_TRUE(fixtures::makeTable(folder.file("Clientes.dbf"),
                                    {{"cCodigo", 'C', 4, 0}, {"cNombre", 'C', 10, 0}, {"nSaldo", 'N', 8, 2}},
                                    {{base::Value("0001"), base::Value("Ana"), base::Value(10)},
                                     {base::Value("0002"), base::Value("Bernardo"), base::Value(20), base::Value(true)},
                                     {base::Value("0003"), base::Value("Carmen"), base::Value(30)},
                                     {base::Value("0004"), base::Value("Diego"), base::Value(40), base::Value(true)},
                                     {base::Value("0005"), base::Value("Elena"), base::Value(50)}}));
  }
  void TearDown() override { dbf::resetEngine(); }

  std::string path(std::string_view name) { return folder.file(name); }
  TempFolder folder;
};

TEST_F(WorkAreaTest, UseSelectsANewAreaUnderTheFileName) {
  ASSERT_TRUE(dbf::useTable(path("Clientes")));  // ".dbf" added
  EXPECT_EQ(dbf::currentAreaNumber(), 1);
  dbf::WorkArea* a = dbf::currentArea();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->alias(), "CLIENTES");
  EXPECT_EQ(a->recNo(), 1u);
  EXPECT_FALSE(a->eof());
  EXPECT_EQ(a->lastRec(), 5u);

  // The same file again under another alias, in the next area.
  ASSERT_TRUE(dbf::useTable(path("Clientes.dbf"), UseOptions{"CLI2"}));
  // A successful open makes the new area current, so the second open moves the selection from 1 to
  // 2 with no select call.
  EXPECT_EQ(dbf::currentAreaNumber(), 2);
  EXPECT_EQ(dbf::areaNumberOf("cli2"), 2);
  EXPECT_EQ(dbf::areaNumberOf("Clientes"), 1);
  EXPECT_EQ(dbf::areaNumberOf("NADA"), 0);

  // The alias in use elsewhere is refused; the current area does not change.
  EXPECT_FALSE(dbf::useTable(path("Clientes.dbf")));
  EXPECT_EQ(dbf::lastOpenError().kind, dbf::OpenFailureKind::AliasInUse);
  EXPECT_EQ(dbf::currentAreaNumber(), 2);

  // Aliases are matched without regard to case. A failed select leaves the current area as it was,
  // which the next two checks rely on.
  ASSERT_TRUE(dbf::selectAlias("clientes"));
  EXPECT_EQ(dbf::currentAreaNumber(), 1);
  EXPECT_FALSE(dbf::selectAlias("nada"));
  EXPECT_EQ(dbf::currentAreaNumber(), 1);
  // Zero asks for a free area: 1 and 2 are taken, so 3 becomes current. It holds no table yet,
  // hence the null current area.
  ASSERT_TRUE(dbf::selectArea(0));
  EXPECT_EQ(dbf::currentAreaNumber(), 3);
  EXPECT_EQ(dbf::currentArea(), nullptr);
  EXPECT_FALSE(dbf::selectArea(dbf::kMaxAreas + 1));

  // Closes an area that is not the current one. Its alias is forgotten and its number becomes the
  // lowest free one again, although 2 is still in use.
  EXPECT_TRUE(dbf::closeArea(1));
  EXPECT_EQ(dbf::areaNumberOf("CLIENTES"), 0);
  EXPECT_EQ(dbf::freeAreaNumber(), 1);
}

// Two refusals with different codes: a table that does not exist gives 2, and an exclusive open of
// a table already open shared in area 1 gives 32. Both leave area 1 selected.
TEST_F(WorkAreaTest, FailedUseKeepsTheCurrentAreaAndTellsWhy) {
  ASSERT_TRUE(dbf::useTable(path("Clientes")));
  EXPECT_FALSE(dbf::useTable(path("Proveedores")));
  EXPECT_EQ(dbf::lastOpenError().code, 2);
  EXPECT_EQ(dbf::currentAreaNumber(), 1);
  EXPECT_FALSE(dbf::useTable(path("Clientes"), UseOptions{"EXCL", true}));
  EXPECT_EQ(dbf::lastOpenError().code, 32);
}

TEST_F(WorkAreaTest, GenerationChangesWithOpenSelectClose) {
  // The generation is a value to compare for change: code that remembers something about the
  // current area can see from it that the areas moved. Only inequality is checked, so nothing may
  // depend on how far it advances.
  const std::uint64_t g0 = dbf::workAreaGeneration();
  ASSERT_TRUE(dbf::useTable(path("Clientes")));
  const std::uint64_t g1 = dbf::workAreaGeneration();
  EXPECT_NE(g1, g0);
  ASSERT_TRUE(dbf::selectArea(1));
  EXPECT_EQ(dbf::workAreaGeneration(), g1);  // no change of area, no change
  ASSERT_TRUE(dbf::selectArea(2));
  EXPECT_NE(dbf::workAreaGeneration(), g1);
}

// One move and the state expected right after it. n is the distance for "skip" and the record
// number for "goto"; "top" and "bottom" ignore it.
struct Step {
  const char* action;  // "top", "bottom", "skip", "goto"
  long n;
  std::uint32_t recno;
  bool bof;
  bool eof;
};

struct NavigationCase {
  const char* what;
  bool setDeleted;
  const char* filter;  // "" none
  std::vector<Step> steps;
};

// The steps run in sequence on the same area, each starting where the one before left the pointer,
// so inserting or reordering a step changes what the later ones must expect. The results of the
// moves are dropped because the pointer and the two flags are what is compared. An action spelled
// otherwise moves nothing and is checked against the old position.
void runSteps(dbf::WorkArea& a, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const std::string action = s.action;
    if (action == "top") (void)a.goTop();
    if (action == "bottom") (void)a.goBottom();
    if (action == "skip") (void)a.skip(s.n);
    if (action == "goto") (void)a.goTo(static_cast<std::uint32_t>(s.n));
    SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + action + " " + std::to_string(s.n));
    EXPECT_EQ(a.recNo(), s.recno);
    EXPECT_EQ(a.bof(), s.bof);
    EXPECT_EQ(a.eof(), s.eof);
  }
}

// With five records the position past the end is 6, and skipping forward from there stays at 6.
// Skipping back too far stops at the first visible record with bof set: from 5, skip -10 gives 1,
// and skip 0 keeps the flag. Hidden records are not counted by skip: with 2 and 4 hidden, skip -2
// from 5 passes 3 and lands on 1. A goto does reach a hidden record, and a goto out of range, or a
// filter that hides everything, gives 6 with both flags set.
TEST_F(WorkAreaTest, NavigationRules) {
  const NavigationCase cases[] = {
      {"natural order, deleted shown", false, "",
       {{"top", 0, 1, false, false}, {"skip", 1, 2, false, false}, {"skip", 3, 5, false, false},
        {"skip", 1, 6, false, true}, {"skip", 1, 6, false, true}, {"skip", -1, 5, false, false},
        {"skip", -10, 1, true, false}, {"skip", 0, 1, true, false}, {"bottom", 0, 5, false, false},
        {"goto", 3, 3, false, false}, {"goto", 9, 6, true, true}, {"goto", 0, 6, true, true}}},
      {"SET DELETED ON hides 2 and 4", true, "",
       {{"top", 0, 1, false, false}, {"skip", 1, 3, false, false}, {"skip", 1, 5, false, false},
        {"skip", 1, 6, false, true}, {"skip", -1, 5, false, false}, {"skip", -2, 1, false, false},
        {"skip", -1, 1, true, false}, {"goto", 2, 2, false, false}, {"skip", 1, 3, false, false}}},
      {"filter on the balance", false, "nSaldo >= 30",
       {{"top", 0, 3, false, false}, {"skip", 1, 4, false, false}, {"skip", -5, 3, true, false},
        {"bottom", 0, 5, false, false}, {"skip", 1, 6, false, true}}},
      {"filter and SET DELETED", true, "nSaldo >= 30",
       {{"top", 0, 3, false, false}, {"skip", 1, 5, false, false}, {"skip", 1, 6, false, true},
        {"skip", -1, 5, false, false}}},
      {"filter hiding everything", false, "nSaldo > 1000",
       {{"top", 0, 6, true, true}, {"bottom", 0, 6, true, true}, {"skip", -1, 6, true, true}}},
  };
  for (const NavigationCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reopens the table in a clean engine, so no filter or position carries over. The
    // deleted setting is assigned in every case for the same reason.
    dbf::resetEngine();
    base::settings().deleted = c.setDeleted;
    ASSERT_TRUE(dbf::useTable(path("Clientes")));
    dbf::WorkArea& a = *dbf::currentArea();
    // An empty filter text means the area gets no filter at all, not a filter that is compiled
    // from nothing.
    if (*c.filter) a.setFilter(expr::Expression::compile(c.filter));
    runSteps(a, c.steps);
  }
}

// Both areas have a field cCodigo, so the test can tell whose is read: B stands on record 1, with
// '0001', and a filter reading B would never match '0003'. Moving A must evaluate its filter with
// A current and then restore the selection.
TEST_F(WorkAreaTest, FilterOfAnotherAreaRunsWithItsOwnFields) {
  ASSERT_TRUE(dbf::useTable(path("Clientes"), UseOptions{"A"}));
  ASSERT_TRUE(dbf::useTable(path("Clientes"), UseOptions{"B"}));
  dbf::WorkArea& a = *dbf::areaOf("A");
  a.setFilter(expr::Expression::compile("cCodigo == '0003'"));
  ASSERT_TRUE(dbf::selectAlias("B"));
  ASSERT_TRUE(a.goTop());
  EXPECT_EQ(a.recNo(), 3u);
  EXPECT_EQ(dbf::currentAreaNumber(), 2);  // B is current again
}

TEST_F(WorkAreaTest, EmptyTableIsBofAndEof) {
  ASSERT_TRUE(fixtures::makeTable(path("Vacia.dbf"), {{"C", 'C', 1, 0}}));
  ASSERT_TRUE(dbf::useTable(path("Vacia")));
  dbf::WorkArea& a = *dbf::currentArea();
  EXPECT_TRUE(a.bof());
  EXPECT_TRUE(a.eof());
  // The pointer rests one past the last record, which is 1 when there are none. Here bof and eof
  // are both true from the open on.
  EXPECT_EQ(a.recNo(), 1u);
  EXPECT_EQ(a.lastRec(), 0u);
  EXPECT_FALSE(a.skip(1));
  EXPECT_TRUE(a.eof());
}

TEST_F(WorkAreaTest, FieldsByNameAndPosition) {
  ASSERT_TRUE(dbf::useTable(path("Clientes")));
  dbf::WorkArea& a = *dbf::currentArea();
  EXPECT_EQ(a.fieldCount(), 3);
  // Positions count from 1, so 0 is free to mean "no such field". The name is matched without case
  // and with the blanks around it ignored.
  EXPECT_EQ(a.fieldPos("cnombre"), 2);
  EXPECT_EQ(a.fieldPos(" CNOMBRE "), 2);
  EXPECT_EQ(a.fieldPos("nada"), 0);
  EXPECT_EQ(a.fieldName(3), "NSALDO");
  // A position outside 1 to 3 is answered with neutral values, an empty name or type 'U', and not
  // with a failure.
  EXPECT_EQ(a.fieldName(4), "");
  EXPECT_EQ(a.fieldType(3), 'N');
  EXPECT_EQ(a.fieldLen(3), 8);
  EXPECT_EQ(a.fieldDec(3), 2);
  EXPECT_EQ(a.fieldType(0), 'U');
  const base::Value structure = a.structure();
  ASSERT_EQ(structure.array()->size(), 3u);
  // The structure is an array of arrays indexed from 0 on the C++ side: [2] is the third field,
  // nSaldo, and [1] its type, after the name.
  EXPECT_EQ((*(*structure.array())[2].array())[1].text(), "N");
  // Character fields come back padded to their width: three letters and seven blanks for a width
  // of 10.
  EXPECT_TRUE(base::exactlyEquals(a.fieldGet(2), base::Value("Ana       ")));
  base::Value v;
  EXPECT_FALSE(a.fieldGet(9, v));
  EXPECT_TRUE(v.isNil());
  // Shared: a write needs the record lock.
  EXPECT_FALSE(a.fieldPut("nSaldo", base::Value(11)));
  ASSERT_TRUE(a.rLock());
  EXPECT_TRUE(a.fieldPut("nSaldo", base::Value(11)));
  ASSERT_TRUE(a.unlock());
  EXPECT_TRUE(base::exactlyEquals(a.fieldGet(3), base::Value(11.0)));
}

// Locks are held per area, not per process: A and B compete for the same file as two programs
// would. One locked record is enough to refuse the other area's file lock too.
TEST_F(WorkAreaTest, TwoAreasOfOneTableContendForLocks) {
  ASSERT_TRUE(dbf::useTable(path("Clientes"), UseOptions{"A"}));
  ASSERT_TRUE(dbf::useTable(path("Clientes"), UseOptions{"B"}));
  dbf::WorkArea& a = *dbf::areaOf("A");
  dbf::WorkArea& b = *dbf::areaOf("B");
  ASSERT_TRUE(a.rLock());  // record 1
  EXPECT_FALSE(b.rLock());
  EXPECT_FALSE(b.fLock());
  ASSERT_TRUE(a.fieldPut("cNombre", base::Value("Ana María")));
  ASSERT_TRUE(a.unlock());
  ASSERT_TRUE(b.rLock());
  EXPECT_EQ(b.fieldGet(2).text(), "Ana María ");  // read again after the lock
  ASSERT_TRUE(b.unlock());
  ASSERT_TRUE(b.fLock());
  EXPECT_FALSE(a.append());  // the file lock covers the new record's lock byte
  EXPECT_FALSE(a.rLock());
  ASSERT_TRUE(b.unlock());
  // The append refused above added nothing, so this one makes record 6, right after the original
  // five.
  EXPECT_TRUE(a.append());
  EXPECT_EQ(a.recNo(), 6u);
}

// The table is opened exclusively, so the appends, writes and deletions here need no rLock, unlike
// those on a shared table.
TEST_F(WorkAreaTest, AppendDeleteRecallThroughTheArea) {
  ASSERT_TRUE(dbf::useTable(path("Clientes"), UseOptions{"", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  ASSERT_TRUE(a.append());
  EXPECT_EQ(a.recNo(), 6u);
  EXPECT_EQ(a.lastRec(), 6u);
  ASSERT_TRUE(a.fieldPut("cCodigo", base::Value("0006")));
  ASSERT_TRUE(a.deleteRecord());
  EXPECT_TRUE(a.deleted());
  // The recall has to come before the pack, or record 6 would go with 2 and 4. Six records less
  // two leave four, and the one with code 0006 becomes the last.
  ASSERT_TRUE(a.recall());
  EXPECT_FALSE(a.deleted());
  ASSERT_TRUE(a.pack());  // 2 and 4 go
  EXPECT_EQ(a.lastRec(), 4u);
  ASSERT_TRUE(a.goBottom());
  EXPECT_TRUE(base::exactlyEquals(a.fieldGet(1), base::Value("0006")));
  ASSERT_TRUE(a.zap());
  EXPECT_EQ(a.lastRec(), 0u);
  EXPECT_TRUE(a.eof());
}

TEST_F(WorkAreaTest, HostReadsFieldsOfTheAreas) {
  dbf::startEngine();
  ASSERT_TRUE(dbf::useTable(path("Clientes"), UseOptions{"CLI"}));
  ASSERT_TRUE(dbf::useTable(path("Clientes"), UseOptions{"OTRO"}));
  // Puts the two areas on different records, CLI on 1 and OTRO on 3, so that each expected value
  // shows which area was read: OTRO->(nSaldo * 2) is 30 * 2 = 60, where CLI would give 20.
  ASSERT_TRUE(dbf::areaOf("OTRO")->goTo(3));
  ASSERT_TRUE(dbf::selectAlias("CLI"));

  struct Row {
    const char* expression;
    base::Value expected;
  };
  const Row rows[] = {
      {"cNombre", base::Value("Ana       ")},
      {"CLI->cCodigo + OTRO->cCodigo", base::Value("00010003")},
      {"OTRO->(RecNo())", base::Value(3.0)},
      {"RecNo()", base::Value(1.0)},
      {"OTRO->(nSaldo * 2)", base::Value(60.0)},
      {"Deleted()", base::Value(false)},
      {"Eof()", base::Value(false)},
      {"RecCount()", base::Value(5.0)},
      {"Type('nSaldo')", base::Value("N")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expression);
    const base::Value v = expr::evaluate(row.expression);
    EXPECT_TRUE(base::exactlyEquals(v, row.expected)) << v.typeLetter();
  }
  EXPECT_EQ(dbf::currentAreaNumber(), 1);  // alias->() put CLI back

  // A compiled expression follows the record pointer and the current area.
  auto name = expr::Expression::compile("cNombre");
  ASSERT_TRUE(name);
  // From record 1 to 3. The expression was compiled before the move and is not compiled again, so
  // its field must be looked up in the area at each evaluation.
  ASSERT_TRUE(dbf::currentArea()->skip(2));
  EXPECT_EQ(name->eval().text(), "Carmen    ");
  ASSERT_TRUE(dbf::areaOf("OTRO")->goTo(5));
  ASSERT_TRUE(dbf::selectAlias("OTRO"));
  EXPECT_EQ(name->eval().text(), "Elena     ");
}

TEST_F(WorkAreaTest, HostFieldReadsReuseTheCallersText) {
  dbf::startEngine();
  ASSERT_TRUE(dbf::useTable(path("Clientes")));
  dbf::WorkAreaHost& host = dbf::workAreaHost();
  // The reference is resolved once and stays usable as the record pointer moves; only the read is
  // repeated.
  const expr::FieldRef ref = host.findField("", "cNombre");
  ASSERT_TRUE(ref.isValid());
  base::Value out;
  host.readField(ref, out);
  // The address is kept to compare after the second read. Both names fill the same 10 characters,
  // so the caller's text has room for the second without growing.
  const char* buffer = out.text().data();
  ASSERT_TRUE(dbf::currentArea()->skip(1));
  host.readField(ref, out);
  EXPECT_EQ(out.text(), "Bernardo  ");
  EXPECT_EQ(out.text().data(), buffer);  // same storage: no allocation per read
}

TEST_F(WorkAreaTest, HostWithoutTables) {
  dbf::startEngine();
  // With no table open the host still answers: no field is found, both ends are reported and the
  // record number is 0.
  dbf::WorkAreaHost& host = dbf::workAreaHost();
  EXPECT_FALSE(host.findField("", "X").isValid());
  EXPECT_TRUE(host.eof());
  EXPECT_TRUE(host.bof());
  EXPECT_EQ(host.recNo(), 0);
  base::Value variable(7);
  // The resolver returns the address of the variable, or null for a name it does not know, so the
  // variable must outlive the evaluation. The name is put in upper case first, which lets "nVar"
  // match.
  host.setVariableResolver([&](std::string_view name) { return base::upper(name) == "NVAR" ? &variable : nullptr; });
  EXPECT_TRUE(base::exactlyEquals(expr::evaluate("nVar + 1"), base::Value(8.0)));
}

// The peak memory of a process (KiB).
long peakKiB() {
  // Zeroed so that a failed call reports 0 and not whatever was on the stack. On Linux ru_maxrss
  // is a high-water mark: it does not go down when memory is released, so only a rise between two
  // readings says anything.
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A tag built through a work area, as INDEX ON builds it, over a table just written: what the
// build reads of the table is not kept in memory. The table is several times larger than the
// build's own memory (its pairs of short keys), so a build that held the table's pages shows.
// A child process does it, to have a peak of its own.
TEST_F(WorkAreaTest, ATagBuildThroughAnAreaKeepsLittleOfTheTable) {
  constexpr std::uint32_t kRecords = 300'000;  // 210 bytes each: a table of 63 MB
  // 24576 KiB, against some 61500 KiB of table: a build that kept the pages it read would go well
  // over it.
  constexpr long kMostGrowthKiB = 24 * 1024;
  const std::string file = path("Grande.dbf");
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  // The child leaves only through _exit, with a code of its own for each step that fails. A gtest
  // assertion or a plain return here would let it carry on as a second test runner and remove the
  // folder the parent still uses.
  if (child == 0) {
    ::close(report[0]);
    const std::vector<dbf::FieldSpec> fields = {
        {"CCODIGO", 'C', 10, 0}, {"CNOMBRE", 'C', 40, 0}, {"NNUM", 'N', 9, 0}, {"CNOTAS", 'C', 150, 0}};
    if (!dbf::createTable(file, fields)) ::_exit(2);
    {
      std::unique_ptr<dbf::Table> t = dbf::Table::open(file, dbf::OpenOptions{true, false});
      if (!t) ::_exit(3);
      const base::Value notes("Cliente de prueba: llamar antes de servir el pedido");
      for (std::uint32_t i = 1; i <= kRecords; ++i) {
        // 7919 shares no factor with 300000, so the keys are all different and arrive out of
        // order: 1 gives 7919, 38 gives 922. The largest product, 2375700000, still fits in 32
        // bits.
        if (!t->appendBlank() || !t->setFieldValue(0, base::Value(std::to_string((i * 7919u) % kRecords))) ||
            !t->setFieldValue(1, base::Value("Núñez " + std::to_string(i))) || !t->setFieldValue(3, notes))
          ::_exit(4);
      }
      if (!t->close()) ::_exit(5);
    }
    dbf::startEngine();
    if (!dbf::useTable(file, UseOptions{"GRANDE", true})) ::_exit(6);
    // Taken once the table is written and open, so that the peak of those steps is not charged to
    // the build.
    const long before = peakKiB();
    if (!dbf::areaOf("GRANDE")->createTag("CODIGO", "cCodigo")) ::_exit(7);
    const long growth = peakKiB() - before;
    ::_exit(::write(report[1], &growth, sizeof growth) == sizeof growth ? 0 : 8);
  }
  ::close(report[1]);
  long growth = -1;
  // The parent has closed its own writing end by now; if the child dies without reporting, the
  // read sees the end of the pipe instead of waiting forever.
  const bool told = ::read(report[0], &growth, sizeof growth) == sizeof growth;
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Checked before the report, so that a failure shows which step of the child went wrong.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  ASSERT_TRUE(told);
  EXPECT_LT(growth, kMostGrowthKiB) << "the build of 300000 records grew the process by " << growth << " KiB";
}

}  // namespace
