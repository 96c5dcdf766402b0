// The 2012 update of one company: PedProT rebuilt from the template and refilled with the carriage VAT
// of the order's period, the general pass, and a refill that fails leaving the company as it was.
#include "update2012/updater.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "base/error.h"
#include "base/text.h"
#include "dbf/killed_child.h"
#include "dbf/workarea.h"
#include "frame/frame_test_support.h"
#include "os/file.h"
#include "os/process.h"
#include "os/syscall.h"
#include "update/conversion/run_state.h"

namespace update2012 {
namespace {

using base::makeDate;
using base::Value;
using fixtures::makeTable;

const std::vector<dbf::FieldSpec> kOldOrders = {{"NNUMPED", 'N', 7}, {"CCODPRO", 'C', 6}, {"DFECPED", 'D', 8},
                                                {"DFECENT", 'D', 8}, {"LCALCULA", 'L', 1}};
std::vector<dbf::FieldSpec> newOrders() {
  std::vector<dbf::FieldSpec> fields = kOldOrders;
  fields.push_back({"NIVAPORTES", 'N', 5, 2});
  return fields;
}

class UpdaterTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::settings().deleted = true;
    update::resetRunState();
    makeInstallation("INST");
  }
  // An installation with the template of the orders and one company whose orders have the old structure.
  void makeInstallation(const std::string& name) {
    root = path(name);
    company = root + "/DBF01/";
    ASSERT_TRUE(os::makeFolders(root + "/DBF"));
    ASSERT_TRUE(os::makeFolders(company));
    ASSERT_TRUE(makeTable(root + "/DBF/PedProT.dbf", newOrders()));
    ASSERT_TRUE(makeTable(company + "Proveedo.dbf", {{"CCODPRO", 'C', 6}, {"NIVAPORTES", 'N', 5, 2}, {"NIVA", 'N', 1}},
                          {{Value("P1"), Value(18.0), Value(0.0)}, {Value("P2"), Value(8.0), Value(2.0)}}));
    index(company + "Proveedo", "Codigo", "CCODPRO");
    ASSERT_TRUE(makeTable(company + "PedProT.dbf", kOldOrders,
                          {{Value(1.0), Value("P1"), Value(makeDate(2010, 6, 30))},
                           {Value(2.0), Value("P1"), Value(makeDate(2010, 7, 1))},
                           {Value(3.0), Value("P2"), Value(makeDate(2010, 5, 5))},
                           {Value(4.0), Value("P9"), Value(makeDate(2010, 5, 5))}}));
  }
  // The company's orders in the new structure: order 1 taken on 1 June 2010, order 2 taken then and
  // received on 2 July, indexed by number.
  void twoOrders() {
    ASSERT_TRUE(dbf::eraseTable(company + "PedProT.dbf"));
    ASSERT_TRUE(makeTable(company + "PedProT.dbf", newOrders(),
                          {{Value(1.0), Value("P1"), Value(base::makeDate(2010, 6, 1))},
                           {Value(2.0), Value("P1"), Value(base::makeDate(2010, 6, 1)), Value(base::makeDate(2010, 7, 2))}}));
    index(company + "PedProT", "Numero", "NNUMPED");
  }

  void index(const std::string& table, const char* tag, const char* key) {
    ASSERT_TRUE(dbf::useTable(table, dbf::UseOptions{"IDX", true}));
    ASSERT_TRUE(dbf::areaOf("IDX")->createTag(tag, key));
    dbf::closeArea(dbf::areaOf("IDX")->number());
  }
  std::vector<double> column(const std::string& table, const char* field) {
    std::vector<double> values;
    EXPECT_TRUE(dbf::useTable(table, dbf::UseOptions{"COL", false, true}));
    dbf::WorkArea* area = dbf::areaOf("COL");
    if (area == nullptr) return values;
    (void)area->setOrderNumber(0);
    for (area->goTop(); !area->eof(); area->skip()) values.push_back(area->fieldGet(area->fieldPos(field)).numberOr(-1));
    dbf::closeArea(area->number());
    return values;
  }
  std::string root, company;
};

TEST(RatesOfPeriod, FollowTheDayTheRatesChanged) {
  const struct {
    double rate;
    base::Date day;
    double expected;
  } rows[] = {
      {18, makeDate(2010, 6, 30), 16}, {16, makeDate(2010, 6, 30), 16}, {8, makeDate(2010, 6, 1), 7},
      {7, makeDate(2010, 7, 1), 8},    {16, makeDate(2010, 7, 1), 18},  {18, makeDate(2011, 1, 1), 18},
      {4, makeDate(2009, 1, 1), 4},    {21, makeDate(2012, 9, 1), 21},  {8, base::Date{}, 7},
  };
  for (const auto& row : rows) EXPECT_EQ(rateOfPeriod(row.rate, row.day), row.expected) << row.rate;
}

TEST_F(UpdaterTest, OrdersAreRebuiltWithTheCarriageVatOfTheirPeriod) {
  auto handler = acceptAll();
  CActualizaR02 updater({"PedProT.dbf"}, "01", root);
  EXPECT_TRUE(updater.HayQueActualizar("PedProT.dbf"));
  EXPECT_TRUE(updater.Actualiza("PedProT.dbf"));
  EXPECT_EQ(column(company + "PedProT", "NNUMPED"), (std::vector<double>{1, 2, 3, 4}));
  // 30 June: 18 → 16; 1 July: 18; a supplier at 8 before July: 7; an unknown supplier: nothing.
  EXPECT_EQ(column(company + "PedProT", "NIVAPORTES"), (std::vector<double>{16, 18, 7, 0}));
  EXPECT_FALSE(os::fileExists(company + "XPedProT.dbf"));
  ASSERT_TRUE(dbf::useTable(company + "PedProT", dbf::UseOptions{"P", true}));
  EXPECT_EQ(dbf::areaOf("P")->orderCount(), 3);
  dbf::closeArea(dbf::areaOf("P")->number());
  // A second run finds nothing to rebuild.
  EXPECT_FALSE(updater.HayQueActualizar("PedProT.dbf"));
  EXPECT_FALSE(updater.Actualiza("PedProT.dbf"));
}

TEST_F(UpdaterTest, ACopyLeftByAnInterruptedRunIsTheOneRefilledFrom) {
  ASSERT_TRUE(dbf::renameTable(company + "PedProT.dbf", company + "XPedProT.dbf"));
  ASSERT_TRUE(makeTable(company + "PedProT.dbf", kOldOrders, {{Value(9.0), Value("P1")}}));  // half-done
  CActualizaR02 updater({"PedProT.dbf"}, "01", root);
  EXPECT_TRUE(updater.Actualiza("PedProT.dbf"));
  EXPECT_EQ(column(company + "PedProT", "NNUMPED"), (std::vector<double>{1, 2, 3, 4}));
}

// A run killed at any write of the rebuild of the orders (keeping the old table, copying the
// template, refilling it, erasing the copy) leaves what the next run finishes: every order back in
// the company's table with the carriage VAT of its period, and no kept copy.
TEST_F(UpdaterTest, ARunKilledAtAnyWriteIsFinishedByTheNext) {
  auto handler = acceptAll();
  int n = 0;
  for (bool killed = true; killed && !HasFailure();) {
    ++n;
    SCOPED_TRACE(n);
    makeInstallation("KILLED" + std::to_string(n));
    killed = dbftest::runInKilledChild([&](const dbftest::CommitReport&) {
      os::setPendingEventsHook({});  // the child shows nothing
      CActualizaR02 updater({"PedProT.dbf"}, "01", root);
      os::killAtNthChange(n);
      return updater.Actualiza("PedProT.dbf");
    }).first;
    CActualizaR02 next({"PedProT.dbf"}, "01", root);
    EXPECT_EQ(next.Actualiza("PedProT.dbf"), killed);
    EXPECT_EQ(column(company + "PedProT", "NNUMPED"), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(column(company + "PedProT", "NIVAPORTES"), (std::vector<double>{16, 18, 7, 0}));
    EXPECT_FALSE(os::fileExists(company + "XPedProT.dbf"));
  }
  EXPECT_GT(n, 3);  // the rebuild was cut at each of its writes
}

// The kept copy is erased once its records are back; one that cannot be erased stops the run as a
// write error, since a later run would refill the orders from it again.
TEST_F(UpdaterTest, AKeptCopyThatCannotBeErasedIsAWriteError) {
  auto handler = acceptAll();
  os::syscalls().unlink = [](const char* path) {
    if (std::string_view(path).ends_with("XPedProT.dbf")) {
      errno = EACCES;
      return -1;
    }
    return os::defaultSyscalls().unlink(path);
  };
  CActualizaR02 updater({"PedProT.dbf"}, "01", root);
  try {
    (void)updater.Actualiza("PedProT.dbf");
    ADD_FAILURE() << "the run went on";
  } catch (const base::RuntimeError& e) {
    EXPECT_EQ(e.genCode, base::EG_WRITE);
    EXPECT_NE(e.operation.find("XPedProT.dbf"), std::string::npos) << e.operation;
  }
  os::resetSyscalls();
  EXPECT_EQ(column(company + "PedProT", "NNUMPED"), (std::vector<double>{1, 2, 3, 4}));
}

// Whether fd is a file of the company's folder (its name, or one made there without a name yet).
bool inTheCompanyFolder(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t size = ::readlink(link, target, sizeof target - 1);
  return size > 0 && std::string_view(target, static_cast<std::size_t>(size)).find("/DBF01/") != std::string_view::npos;
}

// A template the company's disk has no room for: the disk space is named with the table and its
// folder, the run stops, and the company keeps its old table.
TEST_F(UpdaterTest, ATemplateTheDiskHasNoRoomForNamesTheDiskSpace) {
  auto handler = acceptAll();
  os::syscalls().pwrite = [](int fd, const void* buffer, size_t size, off_t offset) -> ssize_t {
    if (inTheCompanyFolder(fd)) {
      errno = ENOSPC;
      return -1;
    }
    return os::defaultSyscalls().pwrite(fd, buffer, size, offset);
  };
  os::syscalls().copyRange = [](int from, off_t* fromOffset, int to, off_t* toOffset, size_t size) -> ssize_t {
    if (inTheCompanyFolder(to)) {
      errno = ENOSPC;
      return -1;
    }
    return os::defaultSyscalls().copyRange(from, fromOffset, to, toOffset, size);
  };
  CActualizaR02 updater({"PedProT.dbf"}, "01", root);
  EXPECT_THROW((void)updater.Actualiza("PedProT.dbf"), base::RuntimeError);
  os::resetSyscalls();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, frame::testing::shown("No hay espacio suficiente en el disco para escribir el fichero PedProT.dbf.\n\r"
                                                "Libere espacio en el disco del directorio :\n\r" + root + "\\DBF01\\"));
  EXPECT_EQ(column(company + "PedProT", "NNUMPED"), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(UpdaterTest, AFailedRefillPutsTheCompanysTableBack) {
  ASSERT_TRUE(dbf::eraseTable(company + "Proveedo.dbf"));  // the refill needs the suppliers
  auto handler = acceptAll();
  CActualizaR02 updater({"PedProT.dbf"}, "01", root);
  EXPECT_FALSE(updater.Actualiza("PedProT.dbf"));
  EXPECT_EQ(column(company + "PedProT", "NNUMPED"), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_FALSE(os::fileExists(company + "XPedProT.dbf"));
  EXPECT_TRUE(updater.HayQueActualizar("PedProT.dbf"));  // a later run will do it
}

TEST_F(UpdaterTest, GeneralPassFixesBarcodesLineVatSuppliersAndTags) {
  ASSERT_TRUE(makeTable(company + "Articulo.dbf", {{"CREF", 'C', 6}, {"CCODEBAR", 'C', 20}, {"NTIPOCODE", 'N', 1}, {"CTIPOIVA", 'C', 1}},
                        {{Value("A13"), Value("1234567890123"), Value(1.0), Value("2")},
                         {Value("A14"), Value("12345678901234"), Value(1.0), Value("2")},
                         {Value("A18"), Value("123456789012345678"), Value(3.0), Value("2")}}));
  index(company + "Articulo", "Ref", "CREF");
  ASSERT_TRUE(makeTable(company + "Ivas.dbf", {{"CTIPOIVA", 'C', 1}, {"NPORCIVA", 'N', 5, 2}}, {{Value("2"), Value(8.0)}}));
  index(company + "Ivas", "Tipo", "CTIPOIVA");
  ASSERT_TRUE(makeTable(company + "Claves.dbf", {{"cCodigo", 'C', 2}}, {{Value("01")}}));
  twoOrders();
  ASSERT_TRUE(makeTable(company + "PedProL.dbf", {{"NNUMPED", 'N', 7}, {"CREF", 'C', 6}, {"NIVASERV", 'N', 5, 2}},
                        {{Value(1.0), Value("A13"), Value(0.0)}, {Value(2.0), Value("A13"), Value(0.0)},
                         {Value(2.0), Value(""), Value(5.0)}}));
  index(company + "PedProL", "Numero", "NNUMPED");
  ASSERT_TRUE(makeTable(company + "FacCliL.dbf", {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"cRef", 'C', 6}, {"cCodAge", 'C', 3}, {"dFecStock", 'D', 8}}));
  auto handler = acceptAll();  // the tables this company lacks are passed over with their messages
  CActualizaR02 updater({}, "01", root);
  updater.ProcesoGeneral();
  EXPECT_EQ(column(company + "Articulo", "NTIPOCODE"), (std::vector<double>{2, 1, 3}));
  EXPECT_EQ(column(company + "PedProL", "NIVASERV"), (std::vector<double>{7, 8, 5}));
  EXPECT_EQ(column(company + "Proveedo", "NIVA"), (std::vector<double>{1, 2}));
  ASSERT_TRUE(dbf::useTable(company + "FacCliL", dbf::UseOptions{"F", true}));
  const auto orders = dbf::areaOf("F")->orders();
  ASSERT_EQ(orders.size(), 6u);
  EXPECT_EQ(orders[0].key, "cSerie + Str( nNumFac, 9 )");
  EXPECT_TRUE(orders[5].descending);
}

// The delivery-note lines take the VAT of their note's period and then their tags, in one pass over
// tables that two steps share; without the keys table both line steps are passed over, each with its
// message, and the tags are built all the same.
TEST_F(UpdaterTest, DeliveryNoteLinesTakeTheirVatAndThenTheirTags) {
  const struct {
    bool keys;
    std::vector<double> orderLines, noteLines;
    int keysMessages;
  } cases[] = {{true, {7, 8}, {8, 16, 4}, 0}, {false, {0, 0}, {0, 0, 4}, 2}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    makeInstallation("LINES" + std::to_string(++n));
    ASSERT_TRUE(makeTable(company + "Articulo.dbf", {{"CREF", 'C', 6}, {"CCODEBAR", 'C', 20}, {"NTIPOCODE", 'N', 1}, {"CTIPOIVA", 'C', 1}},
                          {{Value("A8"), Value(""), Value(1.0), Value("2")}, {Value("A18"), Value(""), Value(1.0), Value("1")}}));
    index(company + "Articulo", "Ref", "CREF");
    ASSERT_TRUE(makeTable(company + "Ivas.dbf", {{"CTIPOIVA", 'C', 1}, {"NPORCIVA", 'N', 5, 2}},
                          {{Value("1"), Value(18.0)}, {Value("2"), Value(8.0)}}));
    index(company + "Ivas", "Tipo", "CTIPOIVA");
    if (c.keys) {
      ASSERT_TRUE(makeTable(company + "Claves.dbf", {{"cCodigo", 'C', 2}}, {{Value("01")}}));
    }
    twoOrders();
    ASSERT_TRUE(makeTable(company + "PedProL.dbf", {{"NNUMPED", 'N', 7}, {"CREF", 'C', 6}, {"NIVASERV", 'N', 5, 2}},
                          {{Value(1.0), Value("A8"), Value(0.0)}, {Value(2.0), Value("A8"), Value(0.0)}}));
    index(company + "PedProL", "Numero", "NNUMPED");
    ASSERT_TRUE(makeTable(company + "AlbProT.dbf", {{"NNUMALB", 'N', 7}, {"CCODPRO", 'C', 6}, {"DFECALB", 'D', 8}, {"DFECENT", 'D', 8}},
                          {{Value(1.0), Value("P1"), Value(makeDate(2010, 8, 1))}, {Value(2.0), Value("P1"), Value(makeDate(2010, 6, 1))}}));
    index(company + "AlbProT", "Numero", "NNUMALB");
    ASSERT_TRUE(makeTable(company + "AlbProL.dbf",
                          {{"NNUMALB", 'N', 7}, {"CREF", 'C', 6}, {"NIVASERV", 'N', 5, 2}, {"DFECSTOCK", 'D', 8}},
                          {{Value(1.0), Value("A8"), Value(0.0), Value(makeDate(2010, 8, 1))},
                           {Value(2.0), Value("A18"), Value(0.0), Value(makeDate(2010, 6, 1))},
                           {Value(2.0), Value("A0"), Value(4.0), Value(makeDate(2010, 6, 1))}}));
    index(company + "AlbProL", "Numero", "NNUMALB");
    seen.clear();
    auto handler = acceptAll();
    CActualizaR02 updater({}, "01", root);
    updater.ProcesoGeneral();
    EXPECT_EQ(column(company + "PedProL", "NIVASERV"), c.orderLines);
    EXPECT_EQ(column(company + "AlbProL", "NIVASERV"), c.noteLines);
    const auto aboutKeys = std::count_if(seen.begin(), seen.end(), [](const auto& run) {
      return run.text.find("Claves.dbf") != std::string::npos;
    });
    EXPECT_EQ(aboutKeys, c.keysMessages);
    ASSERT_TRUE(dbf::useTable(company + "AlbProL", dbf::UseOptions{"L", true}));
    dbf::WorkArea& lines = *dbf::areaOf("L");
    const auto orders = lines.orders();
    ASSERT_EQ(orders.size(), 5u);
    EXPECT_EQ(orders[3].key, "cRef + DTos( dFecStock )");
    EXPECT_TRUE(orders[4].descending);
    // The descending tag puts the later stock date first.
    ASSERT_TRUE(lines.setOrderNumber(5));
    lines.goTop();
    EXPECT_EQ(lines.fieldGet(lines.fieldPos("NNUMALB")).numberOr(0), 1.0);
    dbf::closeArea(lines.number());
  }
}

}  // namespace
}  // namespace update2012
