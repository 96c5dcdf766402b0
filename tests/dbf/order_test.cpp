// Index orders of a work area within one process: orders by number and name, the key order of each
// key type (accents and Ñ by the collation), FOR conditions with SET DELETED, unique and descending
// tags, seeks, scopes, key positions, and the keys following appends, replaces, deletes, recalls,
// zap and pack.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/registry.h"
#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/key.h"
#include "dbf/openerror.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "index_agreement.h"

namespace {

using base::Value;
using Recnos = std::vector<std::uint32_t>;

Value day(int y, int m, int d) { return Value(base::makeDate(y, m, d)); }

// Six clients; record 4 is deleted.
//   #  cCodigo  cNombre    nSaldo  dAlta       lActivo
//   1  0001     Zapata       10    2011-03-01  .T.
//   2  0002     Ñoño         -5    2010-01-15  .F.
//   3  0003     Nuñez         0    (empty)     .T.
//   4  0004     Álvarez   250.5    2011-03-01  .F.   deleted
//   5  0005     alba          7    2009-12-31  .T.
//   6  0006     Ortega     -100    2012-06-30  .F.
class OrderTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    ASSERT_TRUE(fixtures::makeTable(
        path(), {{"cCodigo", 'C', 4, 0}, {"cNombre", 'C', 12, 0}, {"nSaldo", 'N', 8, 2}, {"dAlta", 'D', 8, 0}, {"lActivo", 'L', 1, 0}},
        {{Value("0001"), Value("Zapata"), Value(10), day(2011, 3, 1), Value(true)},
         {Value("0002"), Value("Ñoño"), Value(-5), day(2010, 1, 15), Value(false)},
         {Value("0003"), Value("Nuñez"), Value(0), Value(), Value(true)},
         {Value("0004"), Value("Álvarez"), Value(250.5), day(2011, 3, 1), Value(false), Value(true)},
         {Value("0005"), Value("alba"), Value(7), day(2009, 12, 31), Value(true)},
         {Value("0006"), Value("Ortega"), Value(-100), day(2012, 6, 30), Value(false)}}));
  }
  void TearDown() override { dbf::resetEngine(); }

  std::string path() const { return folder.file("Clientes.dbf"); }
  dbf::WorkArea& use(bool exclusive = true) {
    EXPECT_TRUE(dbf::useTable(path(), dbf::UseOptions{"", exclusive})) << dbf::lastOpenError().message;
    return *dbf::currentArea();
  }

  fixtures::TempFolder folder;
};

Recnos walk(dbf::WorkArea& a) {
  Recnos r;
  for (bool on = a.goTop(); on && !a.eof(); on = a.skip()) r.push_back(a.recNo());
  return r;
}

Recnos walkBack(dbf::WorkArea& a) {
  Recnos r;
  if (!a.goBottom()) return r;
  do r.push_back(a.recNo());
  while (a.skip(-1));
  std::reverse(r.begin(), r.end());
  return r;
}

// The order a tag should give, worked out from the records themselves: the records its FOR keeps,
// by key and then record number, all reversed for a descending tag.
Recnos modelOrder(dbf::WorkArea& a, const std::string& keyExpr, const std::string& forExpr, bool descending) {
  auto key = expr::Expression::compile(keyExpr);
  auto condition = forExpr.empty() ? nullptr : expr::Expression::compile(forExpr);
  struct Entry {
    std::string key;
    std::uint32_t recno;
  };
  std::vector<Entry> entries;
  dbf::KeyType type = dbf::KeyType::Character;
  for (std::uint32_t r = 1; r <= a.lastRec(); ++r) {
    EXPECT_TRUE(a.goTo(r));
    if (condition && !condition->eval().logical()) continue;
    const Value& v = key->eval();
    type = dbf::keyTypeOf(v);
    std::string bytes;
    EXPECT_TRUE(dbf::makeKey(v, type, dbf::naturalKeyLength(v), bytes));
    entries.push_back({bytes, r});
  }
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) {
    return dbf::compareKeys(dbf::keyOrderOf(type, keyExpr), x.key, y.key) < 0;
  });
  Recnos out;
  for (const Entry& e : entries) out.push_back(e.recno);
  if (descending) std::reverse(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------------------------------------

TEST_F(OrderTest, OrdersAreNumberedInCreationOrderAndFoundByNameInAnyCase) {
  dbf::WorkArea& a = use();
  EXPECT_EQ(a.orderCount(), 0);
  EXPECT_FALSE(a.setOrderNumber(1));
  ASSERT_TRUE(a.createTag("Codigo", "cCodigo"));
  ASSERT_TRUE(a.createTag("nombre", "Upper(cNombre)", ".NOT. DELETED()"));
  ASSERT_TRUE(a.createTag("Saldo", "nSaldo", {}, false, true));
  EXPECT_EQ(a.orderCount(), 3);
  EXPECT_EQ(a.orderNumber(), 3);  // the tag just created is the order
  EXPECT_EQ(a.recNo(), 4u);       // at its top: the greatest balance first
  const auto orders = a.orders();
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[1].name, "NOMBRE");
  EXPECT_EQ(orders[1].key, "Upper(cNombre)");
  EXPECT_EQ(orders[1].forExpr, ".NOT. DELETED()");
  EXPECT_TRUE(orders[2].descending);
  EXPECT_EQ(a.orderNumberOf("NoMbRe"), 2);
  EXPECT_EQ(a.orderNumberOf("nada"), 0);

  ASSERT_TRUE(a.setOrderName("codigo"));
  EXPECT_EQ(a.orderNumber(), 1);
  EXPECT_FALSE(a.setOrderNumber(4));
  EXPECT_FALSE(a.setOrderName("nada"));
  EXPECT_EQ(a.orderNumber(), 1);  // unchanged by the refusals
  ASSERT_TRUE(a.setOrderNumber(0));
  EXPECT_EQ(a.orderNumber(), 0);
  EXPECT_EQ(walk(a), (Recnos{1, 2, 3, 4, 5, 6}));

  // The tags and the production flag are there for the next open.
  ASSERT_TRUE(dbf::closeAllAreas());
  EXPECT_EQ(fixtures::readBytes(path())[28] & dbf::kFlagProductionIndex, dbf::kFlagProductionIndex);
  dbf::WorkArea& again = use(false);
  EXPECT_EQ(again.orderCount(), 3);
  EXPECT_EQ(again.orderNumber(), 0);  // USE leaves the natural order
  ASSERT_TRUE(again.setOrderNumber(2));
  EXPECT_EQ(walk(again), (Recnos{5, 3, 2, 6, 1}));
}

struct OrderCase {
  const char* id;
  const char* key;
  const char* forExpr;
  bool unique;
  bool descending;
  bool setDeleted;
  Recnos expected;
};

class KeyOrderTest : public OrderTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(KeyOrderTest, WalksForwardAndBackInKeyOrder) {
  const OrderCase& c = GetParam();
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("T", c.key, c.forExpr, c.unique, c.descending)) << a.table().lastFailure().message;
  base::settings().deleted = c.setDeleted;
  EXPECT_EQ(walk(a), c.expected);
  EXPECT_EQ(walkBack(a), c.expected);
  if (!c.unique) {
    base::settings().deleted = false;
    Recnos model = modelOrder(a, c.key, c.forExpr, c.descending);
    base::settings().deleted = c.setDeleted;
    if (c.setDeleted) std::erase(model, 4u);
    EXPECT_EQ(model, c.expected) << "the case's expectation disagrees with the model";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyOrderTest,
    testing::Values(
        // Accented letters weigh as their base letter; Ñ is a letter between N and O.
        OrderCase{"UpperName", "Upper(cNombre)", "", false, false, false, {5, 4, 3, 2, 6, 1}},
        // Case decides only between equal letters: Á (an upper A) before a.
        OrderCase{"Name", "cNombre", "", false, false, false, {4, 5, 3, 2, 6, 1}},
        OrderCase{"NameDescending", "Upper(cNombre)", "", false, true, false, {1, 6, 2, 3, 4, 5}},
        OrderCase{"NegativesFirst", "nSaldo", "", false, false, false, {6, 2, 3, 5, 1, 4}},
        OrderCase{"EmptyDateFirstEqualDatesByRecord", "dAlta", "", false, false, false, {3, 5, 2, 1, 4, 6}},
        OrderCase{"DescendingReversesEqualKeysToo", "dAlta", "", false, true, false, {6, 4, 1, 2, 5, 3}},
        OrderCase{"LogicalFalseFirst", "lActivo", "", false, false, false, {2, 4, 6, 1, 3, 5}},
        OrderCase{"UniqueKeepsTheFirstRecordOfAKey", "lActivo", "", true, false, false, {2, 1}},
        OrderCase{"TextExpression", "cCodigo + DToS(dAlta)", "", false, true, false, {6, 5, 4, 3, 2, 1}},
        // Descend() of a date's text: newest first, equal dates by record, the empty date last; after
        // a leading part, newest first within each value of it.
        OrderCase{"DescendDateText", "Descend(DToS(dAlta))", "", false, false, false, {6, 1, 4, 2, 5, 3}},
        OrderCase{"PartThenDescendDateText", "IIf(lActivo, \"T\", \"F\") + Descend(DToS(dAlta))", "", false,
                  false, false, {6, 4, 2, 1, 5, 3}},
        OrderCase{"DescendDateTextOfADescendingTag", "Descend(DToS(dAlta))", "", false, true, false,
                  {3, 5, 2, 4, 1, 6}},
        OrderCase{"DescendDate", "Descend(dAlta)", "", false, false, false, {6, 1, 4, 2, 5, 3}},
        OrderCase{"DescendNumber", "Descend(nSaldo)", "", false, false, false, {4, 1, 5, 3, 2, 6}},
        // Deleted records: in a tag without FOR, hidden by SET DELETED; a ".NOT. DELETED()" tag
        // leaves them out whatever SET DELETED says.
        OrderCase{"DeletedShownWithoutSetDeleted", "nSaldo", "", false, false, false, {6, 2, 3, 5, 1, 4}},
        OrderCase{"DeletedHiddenBySetDeleted", "nSaldo", "", false, false, true, {6, 2, 3, 5, 1}},
        OrderCase{"NotDeletedTag", "Upper(cNombre)", ".NOT. DELETED()", false, false, false, {5, 3, 2, 6, 1}},
        OrderCase{"NotDeletedTagAnySpelling", "Upper(cNombre)", "!deleted( )", false, false, false, {5, 3, 2, 6, 1}},
        OrderCase{"ForCondition", "Upper(cNombre)", "nSaldo > 0", false, false, false, {5, 4, 1}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.id); });

// ---------------------------------------------------------------------------------------------

struct SeekCase {
  const char* id;
  const char* tag;
  Value key;
  bool soft;
  bool last;
  bool setDeleted;
  bool found;
  std::uint32_t recno;  // 0: EOF
};

class SeekTest : public OrderTest, public testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, LandsWhereTheKeySays) {
  const SeekCase& c = GetParam();
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a.createTag("SALDO", "nSaldo"));
  ASSERT_TRUE(a.createTag("ALTA", "dAlta"));
  ASSERT_TRUE(a.createTag("ACTIVO", "lActivo"));
  ASSERT_TRUE(a.createTag("VIVOS", "Upper(cNombre)", ".NOT. DELETED()"));
  ASSERT_TRUE(a.setOrderName(c.tag));
  base::settings().deleted = c.setDeleted;
  EXPECT_EQ(a.seek(c.key, c.soft, c.last), c.found);
  EXPECT_EQ(a.found(), c.found);
  EXPECT_EQ(a.eof(), c.recno == 0);
  EXPECT_EQ(a.recNo(), c.recno == 0 ? 7u : c.recno);
}

INSTANTIATE_TEST_SUITE_P(
    Seeks, SeekTest,
    testing::Values(
        SeekCase{"ShorterTextMatchesAPrefix", "NOMBRE", Value("ALBA"), false, false, false, true, 5},
        SeekCase{"PrefixMatchesAccentedKeys", "NOMBRE", Value("ALV"), false, false, false, true, 4},
        SeekCase{"AccentedPrefixToo", "NOMBRE", Value("ÁLV"), false, false, false, true, 4},
        SeekCase{"NDoesNotMatchEnye", "NOMBRE", Value("N"), false, false, false, true, 3},
        SeekCase{"EnyeMatchesEnye", "NOMBRE", Value("Ñ"), false, false, false, true, 2},
        SeekCase{"WholeKey", "NOMBRE", Value("ORTEGA      "), false, false, false, true, 6},
        SeekCase{"KeyLongerThanTheTagIsCut", "NOMBRE", Value("ORTEGA        XYZ"), false, false, false, true, 6},
        SeekCase{"NotFoundGivesEof", "NOMBRE", Value("P"), false, false, false, false, 0},
        SeekCase{"SoftStopsOnTheNextKey", "NOMBRE", Value("P"), true, false, false, false, 1},
        SeekCase{"SoftPastTheLastKeyGivesEof", "NOMBRE", Value("ZZ"), true, false, false, false, 0},
        SeekCase{"DeletedMatchHiddenIsNotFound", "NOMBRE", Value("ALV"), false, false, true, false, 0},
        SeekCase{"DeletedMatchHiddenSoftGoesOn", "NOMBRE", Value("ALV"), true, false, true, false, 3},
        SeekCase{"NotDeletedTagHasNoKeyForIt", "VIVOS", Value("ALV"), true, false, false, false, 3},
        SeekCase{"Number", "SALDO", Value(-5), false, false, false, true, 2},
        SeekCase{"NumberSoft", "SALDO", Value(8), true, false, false, false, 1},
        SeekCase{"NumberNotFound", "SALDO", Value(8), false, false, false, false, 0},
        SeekCase{"FirstOfEqualDates", "ALTA", day(2011, 3, 1), false, false, false, true, 1},
        SeekCase{"LastOfEqualDates", "ALTA", day(2011, 3, 1), false, true, false, true, 4},
        SeekCase{"LastVisibleOfEqualDates", "ALTA", day(2011, 3, 1), false, true, true, true, 1},
        SeekCase{"EmptyDate", "ALTA", Value(base::Date{}), false, false, false, true, 3},
        SeekCase{"Logical", "ACTIVO", Value(true), false, false, false, true, 1},
        SeekCase{"LastLogical", "ACTIVO", Value(true), false, true, false, true, 5},
        SeekCase{"WrongTypeFindsNothing", "NOMBRE", Value(5), true, false, false, false, 0}),
    [](const testing::TestParamInfo<SeekCase>& info) { return std::string(info.param.id); });

TEST_F(OrderTest, SeekWithoutAnIndexOrderFindsNothingAndStays) {
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.goTo(3));
  EXPECT_FALSE(a.seek(Value("ALBA"), false));
  EXPECT_FALSE(a.found());
  EXPECT_EQ(a.recNo(), 3u);
}

// A tag whose key calls Descend() on a date's text, as the update writes them: the keys hold the bytes
// every xBase engine computes ((256 - b) mod 256 for each byte), in byte order, so that the tag runs
// newest first and a seek with those bytes, computed by whoever, finds its record.
TEST_F(OrderTest, ADescendDateTagHoldsAndSeeksTheBytesOtherEnginesStore) {
  const std::string marzo2011 = "\xCE\xD0\xCF\xCF\xD0\xCD\xD0\xCF";  // Descend("20110301")
  const std::string enero2011 = "\xCE\xD0\xCF\xCF\xD0\xCF\xD0\xCF";  // Descend("20110101")
  const std::string vacia(8, '\xE0');                                     // Descend("        ")
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("BAJA", "IIf( lActivo, \"T\", \"F\" ) + Descend(DToS( dAlta ) )"));
  ASSERT_TRUE(a.setOrderName("BAJA"));
  EXPECT_EQ(walk(a), (Recnos{6, 4, 2, 1, 5, 3}));
  struct Row {
    std::string key;
    bool soft;
    bool found;
    std::uint32_t recno;
  } rows[] = {
      {"F" + marzo2011, false, true, 4},
      {"T" + marzo2011, false, true, 1},
      {"F", false, true, 6},             // the newest of its part
      {"F" + enero2011, true, false, 2},  // soft: the next older date
      {"F" + enero2011, false, false, 0},
      {"T" + vacia, false, true, 3},
      {"T\xCE", false, true, 1},         // a prefix of the bytes: any date of 2xxx
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(a.seek(Value(r.key), r.soft), r.found);
    EXPECT_EQ(a.recNo(), r.recno == 0 ? 7u : r.recno);
  }
  // The same bytes as Descend() gives them in a seek expression.
  auto probe = expr::Expression::compile("\"F\" + Descend(DToS(dAlta))");
  ASSERT_TRUE(a.goTo(2));
  const Value key = probe->eval();
  EXPECT_EQ(key.text(), "F\xCE\xD0\xCF\xD0\xD0\xCF\xCF\xCB");  // 20100115
  EXPECT_TRUE(a.seek(key, false));
  EXPECT_EQ(a.recNo(), 2u);
  a.setScope(Value("F"), Value("F"));
  EXPECT_EQ(walk(a), (Recnos{6, 4, 2}));
  a.clearScope();

  // Reopened shared, the file holds those bytes in that order: a key seek in the index itself finds
  // them, and its tag header says the tag is ordered by bytes (collation byte 0).
  ASSERT_TRUE(dbf::closeAllAreas());
  const std::string image = fixtures::readBytes(folder.file("Clientes.cdx"));
  const std::size_t pool = image.find("IIf( lActivo");
  ASSERT_NE(pool, std::string::npos);
  const std::size_t header = pool - 512;
  EXPECT_EQ(image.substr(header + 24, 5), "ZSX1C");
  EXPECT_EQ(image[header + 29], '\0');
  dbf::WorkArea& b = use(false);
  dbf::CdxIndex& cdx = b.table().index().cdx();
  auto cursor = cdx.cursor(1);
  ASSERT_TRUE(cursor.ok());
  EXPECT_TRUE(cursor->seek("F" + marzo2011).found);
  EXPECT_EQ(cursor->recno(), 4u);
  EXPECT_EQ(cursor->key(), "F" + marzo2011);
  ASSERT_EQ(cursor->first(), dbf::CursorState::Positioned);
  EXPECT_EQ(cursor->key(), "F\xCE\xD0\xCF\xCE\xD0\xCA\xCD\xD0");  // 20120630
  EXPECT_TRUE(cdx.check().ok());
}

// ---------------------------------------------------------------------------------------------

TEST_F(OrderTest, ScopesBoundTheOrderAndItsKeyPositions) {
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  EXPECT_EQ(a.keyCount(), 6);
  ASSERT_TRUE(a.goTo(3));
  EXPECT_EQ(a.keyNo(), 3);  // ALBA ÁLVAREZ NUÑEZ

  a.setScope(Value("ALV"), Value("Ñ"));  // prefixes: Á... to Ñ...
  EXPECT_EQ(walk(a), (Recnos{4, 3, 2}));
  EXPECT_EQ(walkBack(a), (Recnos{4, 3, 2}));
  EXPECT_EQ(a.keyCount(), 3);
  ASSERT_TRUE(a.goTo(2));
  EXPECT_EQ(a.keyNo(), 3);
  EXPECT_TRUE(a.seek(Value("NU"), false));
  EXPECT_FALSE(a.seek(Value("ZAPATA"), false));  // outside the scope
  EXPECT_TRUE(a.eof());
  EXPECT_FALSE(a.seek(Value("A"), true));  // short of the scope: a soft seek stops on its first key
  EXPECT_EQ(a.recNo(), 4u);

  a.setScope(Value(), Value("N"));  // only a bottom
  EXPECT_EQ(walk(a), (Recnos{5, 4, 3}));
  base::settings().deleted = true;  // the tag keeps deleted records: counted by walking
  EXPECT_EQ(a.keyCount(), 2);
  ASSERT_TRUE(a.goTo(3));
  EXPECT_EQ(a.keyNo(), 2);
  EXPECT_EQ(a.recNo(), 3u);  // counting leaves the record where it was
  base::settings().deleted = false;

  ASSERT_TRUE(a.createTag("DESC", "Upper(cNombre)", {}, false, true));
  a.setScope(Value("N"), Value("O"));  // in key order whatever the direction
  EXPECT_EQ(walk(a), (Recnos{6, 2, 3}));
  EXPECT_EQ(a.keyCount(), 3);
  a.clearScope();
  EXPECT_EQ(a.keyCount(), 6);
}

// ---------------------------------------------------------------------------------------------

TEST_F(OrderTest, RecreatingATagReplacesItAndKeepsItsNumber) {
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a.createTag("SALDO", "nSaldo"));
  ASSERT_TRUE(a.createTag("nombre", "cCodigo", {}, false, true));
  EXPECT_EQ(a.orderCount(), 2);
  EXPECT_EQ(a.orderNumberOf("NOMBRE"), 1);
  EXPECT_EQ(a.orderNumber(), 1);
  EXPECT_EQ(a.orders()[0].key, "cCodigo");
  EXPECT_EQ(walk(a), (Recnos{6, 5, 4, 3, 2, 1}));
  ASSERT_TRUE(a.setOrderNumber(2));
  EXPECT_EQ(walk(a), (Recnos{6, 2, 3, 5, 1, 4}));
}

TEST_F(OrderTest, TagsThatCannotBeMadeAreRefused) {
  dbf::WorkArea& a = use();
  EXPECT_FALSE(a.createTag("MAL", "cNombre +"));             // does not compile
  EXPECT_FALSE(a.createTag("MAL", "NoSuchField"));           // no such name
  EXPECT_FALSE(a.createTag("MAL", "{1, 2}"));                // an array is not a key
  EXPECT_FALSE(a.createTag("MAL", "cNombre", "nSaldo"));     // a FOR that is not logical
  EXPECT_FALSE(a.createTag("1MAL", "cNombre"));              // not a tag name
  EXPECT_EQ(a.table().lastFailure().kind, dbf::FailureKind::Index);
  EXPECT_EQ(a.orderCount(), 0);
  ASSERT_TRUE(dbf::closeAllAreas());
  dbf::WorkArea& shared = use(false);
  EXPECT_FALSE(shared.createTag("NOMBRE", "cNombre"));  // shared without a file lock
  EXPECT_EQ(shared.table().lastFailure().kind, dbf::FailureKind::NeedsExclusive);
  ASSERT_TRUE(shared.fLock());
  EXPECT_TRUE(shared.createTag("NOMBRE", "cNombre"));
  EXPECT_EQ(walk(shared), (Recnos{4, 5, 3, 2, 6, 1}));
}

TEST_F(OrderTest, DeletingTagsLeavesTheOthersAndTheLastOneTakesTheFile) {
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a.createTag("SALDO", "nSaldo"));
  ASSERT_TRUE(a.deleteTag("nombre"));
  EXPECT_EQ(a.orderCount(), 1);
  EXPECT_EQ(a.orderNumber(), 1);  // SALDO, now the first order
  EXPECT_FALSE(a.deleteTag("NOMBRE"));
  ASSERT_TRUE(a.deleteTag("SALDO"));
  EXPECT_EQ(a.orderNumber(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.file("Clientes.cdx")));
  EXPECT_FALSE(a.table().hasProductionIndex());
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a.deleteAllTags());
  EXPECT_EQ(a.orderCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.file("Clientes.cdx")));
  EXPECT_EQ(fixtures::readBytes(path())[28] & dbf::kFlagProductionIndex, 0);
  EXPECT_TRUE(a.deleteAllTags());  // nothing to delete is no failure
}

// ---------------------------------------------------------------------------------------------
// Upkeep within one process
// ---------------------------------------------------------------------------------------------

TEST_F(OrderTest, DeleteAndRecallMoveKeysOfNotDeletedTags) {
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("VIVOS", "Upper(cNombre)", ".NOT. DELETED()"));
  EXPECT_EQ(a.keyCount(), 5);
  ASSERT_TRUE(a.goTo(1));
  ASSERT_TRUE(a.deleteRecord());
  EXPECT_EQ(a.keyCount(), 4);
  EXPECT_EQ(walk(a), (Recnos{5, 3, 2, 6}));
  ASSERT_TRUE(a.goTo(4));
  ASSERT_TRUE(a.recall());
  EXPECT_EQ(walk(a), (Recnos{5, 4, 3, 2, 6}));
}

TEST_F(OrderTest, ASkipStartsFromWhereTheChangedRecordNowStands) {
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a.seek(Value("ALBA")));
  ASSERT_TRUE(a.fieldPut("cNombre", Value("Pérez")));  // now between ORTEGA and ZAPATA
  ASSERT_TRUE(a.skip());
  EXPECT_EQ(a.recNo(), 1u);
  ASSERT_TRUE(a.skip(-2));
  EXPECT_EQ(a.recNo(), 6u);

  // An append is placed by the keys it is given before it is left.
  ASSERT_TRUE(a.append());
  ASSERT_TRUE(a.fieldPut("cNombre", Value("Martín")));
  ASSERT_TRUE(a.skip());
  EXPECT_EQ(a.recNo(), 3u);  // NUÑEZ follows MARTÍN
  EXPECT_EQ(walk(a), (Recnos{4, 7, 3, 2, 6, 5, 1}));
}

// A walk over many leaves meets each record once, in key order either way; a record changed on
// the way is left from where its new key puts it.
class LongWalkTest : public OrderTest, public testing::WithParamInterface<bool> {};

TEST_P(LongWalkTest, MeetsEveryRecordOnceAndLeavesAChangedOneFromItsNewPlace) {
  const bool descending = GetParam();
  dbf::WorkArea& a = use();
  std::vector<std::string> names(1);  // by record number
  for (std::uint32_t r = 1; r <= 6; ++r) {
    ASSERT_TRUE(a.goTo(r));
    names.push_back(a.fieldGet(2).text());
  }
  for (int i = 1; i <= 3000; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "N%05d", i * 7919 % 3001);
    ASSERT_TRUE(a.append());
    ASSERT_TRUE(a.fieldPut("cNombre", Value(std::string(name))));
    names.emplace_back(name);
  }
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)", "", false, descending));
  const Recnos model = modelOrder(a, "Upper(cNombre)", "", descending);
  ASSERT_EQ(model.size(), 3006u);
  EXPECT_EQ(walk(a), model);
  EXPECT_EQ(walkBack(a), model);

  // At step k, the record takes a key just after that of the record 500 steps on (in the tag's
  // ascending sense): the walk goes on from there.
  const std::size_t k = 1000;
  ASSERT_TRUE(a.goTop());
  for (std::size_t i = 0; i < k; ++i) ASSERT_TRUE(a.skip());
  ASSERT_EQ(a.recNo(), model[k]);
  std::string moved = names[model[k + 500]];
  moved.resize(6, ' ');
  ASSERT_TRUE(a.fieldPut("cNombre", Value(moved + "Z")));
  Recnos rest;
  while (a.skip()) rest.push_back(a.recNo());
  const Recnos expected(model.begin() + static_cast<long>(descending ? k + 500 : k + 501), model.end());
  EXPECT_EQ(rest, expected);
}

INSTANTIATE_TEST_SUITE_P(Directions, LongWalkTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Descending" : "Ascending");
                         });

// A walk in a tag's order takes a short way when nothing looks at its records (no filter, SET
// DELETED off) and the general one otherwise. Over many leaves, both meet the model's records in
// either direction of the tag; a step of several records lands where as many single steps do;
// records deleted on the way are met, or passed over once SET DELETED is on.
class WalkWaysTest : public OrderTest, public testing::WithParamInterface<bool> {};

TEST_P(WalkWaysTest, MeetTheModelsRecordsWhateverLooksAtThem) {
  const bool descending = GetParam();
  dbf::WorkArea& a = use();
  for (int i = 1; i <= 3000; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "W%05d", i * 7919 % 3001);
    ASSERT_TRUE(a.append());
    ASSERT_TRUE(a.fieldPut("cNombre", Value(std::string(name))));
  }
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)", "", false, descending));
  const Recnos model = modelOrder(a, "Upper(cNombre)", "", descending);
  ASSERT_EQ(model.size(), 3006u);
  for (const long step : {1L, 7L}) {
    SCOPED_TRACE(step);
    Recnos got;
    for (bool on = a.goTop(); on && !a.eof(); on = a.skip(step)) got.push_back(a.recNo());
    Recnos expected;
    for (std::size_t i = 0; i < model.size(); i += static_cast<std::size_t>(step)) expected.push_back(model[i]);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(a.eof());
    EXPECT_FALSE(a.skip());  // at EOF it stays
  }
  // Every tenth record met is deleted on the way; the walk goes on from it.
  Recnos met;
  Recnos deleted{4};  // deleted in the fixture
  int i = 0;
  for (bool on = a.goTop(); on && !a.eof(); on = a.skip()) {
    met.push_back(a.recNo());
    if (++i % 10 == 0 && a.recNo() != 4) {
      ASSERT_TRUE(a.deleteRecord());
      deleted.push_back(a.recNo());
    }
  }
  EXPECT_EQ(met, model);
  // With SET DELETED on (the records looked at) and with a filter, the rest of the model.
  Recnos visible;
  for (const std::uint32_t r : model)
    if (std::find(deleted.begin(), deleted.end(), r) == deleted.end()) visible.push_back(r);
  base::settings().deleted = true;
  EXPECT_EQ(walk(a), visible);
  EXPECT_EQ(walkBack(a), visible);
  base::settings().deleted = false;
  a.setFilter(expr::Expression::compile(".NOT. DELETED()"));
  EXPECT_EQ(walk(a), visible);
  a.setFilter(nullptr);
  EXPECT_EQ(walk(a), model);
}

INSTANTIATE_TEST_SUITE_P(Directions, WalkWaysTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Descending" : "Ascending");
                         });

// Random appends, replaces, deletes and recalls; after each batch every order agrees with the model
// and the index file passes its check.
class UpkeepTest : public OrderTest, public testing::WithParamInterface<bool> {};

TEST_P(UpkeepTest, EveryOrderAgreesWithTheRecordsAfterRandomChanges) {
  const bool exclusive = GetParam();
  dbf::WorkArea& a = use(exclusive);
  if (!exclusive) {
    ASSERT_TRUE(a.fLock());
  }
  ASSERT_TRUE(a.createTag("VIVOS", "Upper(cNombre)", ".NOT. DELETED()"));
  ASSERT_TRUE(a.createTag("SALDO", "nSaldo"));
  ASSERT_TRUE(a.createTag("ALTA", "DToS(dAlta) + cCodigo", {}, false, true));
  ASSERT_TRUE(a.unlock());
  const struct {
    const char* key;
    const char* forExpr;
    bool descending;
  } tags[] = {{"Upper(cNombre)", ".NOT. DELETED()", false}, {"nSaldo", "", false}, {"DToS(dAlta) + cCodigo", "", true}};
  static const char* names[] = {"Ana", "ángel", "Óscar", "Ñuño", "nuria", "Bea", "BEA", "Íñigo", "Zoe", "luis"};
  std::mt19937 rng(7);
  for (int batch = 0; batch < 8; ++batch) {
    for (int step = 0; step < 40; ++step) {
      const unsigned op = rng() % 4;
      if (op == 0 || a.lastRec() == 0) {
        ASSERT_TRUE(a.append()) << a.table().lastFailure().message;
      } else {
        ASSERT_TRUE(a.goTo(1 + rng() % a.lastRec()));
        ASSERT_TRUE(a.rLock());
      }
      switch (op) {
        case 0:
        case 1:
          ASSERT_TRUE(a.fieldPut("cNombre", Value(names[rng() % 10])));
          ASSERT_TRUE(a.fieldPut("nSaldo", Value(static_cast<double>(rng() % 50) - 25)));
          if (rng() % 2) {
            ASSERT_TRUE(a.fieldPut("dAlta", Value(base::makeDate(2010, 1 + rng() % 12, 1 + rng() % 28))));
          }
          break;
        case 2:
          ASSERT_TRUE(a.deleteRecord());
          break;
        default:
          ASSERT_TRUE(a.recall());
          break;
      }
      if (rng() % 3 == 0) {
        ASSERT_TRUE(a.unlock());
      }
    }
    ASSERT_TRUE(a.unlock());
    for (int order = 1; order <= 3; ++order) {
      ASSERT_TRUE(a.setOrderNumber(order));
      const Recnos got = walk(a);
      ASSERT_TRUE(a.setOrderNumber(0));
      EXPECT_EQ(got, modelOrder(a, tags[order - 1].key, tags[order - 1].forExpr, tags[order - 1].descending))
          << "order " << order << " after batch " << batch;
    }
    const dbf::CdxStatus checked = a.table().index().cdx().check();
    EXPECT_TRUE(checked.ok()) << checked.error().message;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, UpkeepTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Exclusive" : "Shared"; });

// A change keeps the keys of the tags whose key and condition read none of what it changed, and
// changes those of the others: the deleted flag counts for DELETED() in a key and for ".NOT.
// DELETED()"; a key with a program's routine is evaluated at every change (what it reads is its own).
TEST_F(OrderTest, AChangeKeepsTheKeysOfTagsThatReadNothingItChanged) {
  int routineCalls = 0;
  base::registerFunction("MICLAVE", base::Effects::None, [&](base::Args args) {
    ++routineCalls;
    return Value(args.empty() ? std::string() : args[0].text());
  });
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a.createTag("VIVOS", "cCodigo", ".NOT. DELETED()"));
  ASSERT_TRUE(a.createTag("BAJA", "IIF(Deleted(), 'B', 'A') + cCodigo"));
  ASSERT_TRUE(a.createTag("PROPIA", "MiClave(cCodigo)"));
  const auto agree = [&](const char* where) {
    ASSERT_TRUE(a.table().flush());
    dbftest::expectTagsMatchRecords(a.table(), where);
    EXPECT_TRUE(a.table().index().cdx().check().ok()) << where;
  };
  ASSERT_TRUE(a.goTo(3));
  routineCalls = 0;
  ASSERT_TRUE(a.fieldPut("nSaldo", Value(99)));  // read by no key
  ASSERT_TRUE(a.goTo(1));
  EXPECT_EQ(routineCalls, 2);  // the program's key, for the old and the new record
  agree("after a change no key reads");
  ASSERT_TRUE(a.fieldPut("cNombre", Value("Abad")));
  ASSERT_TRUE(a.goTo(2));
  agree("after a change of a name");
  ASSERT_TRUE(a.deleteRecord());
  ASSERT_TRUE(a.goTo(1));
  agree("after a delete");
  ASSERT_TRUE(a.setOrderName("BAJA"));
  EXPECT_TRUE(a.seek(Value("B0002")));
  EXPECT_EQ(a.recNo(), 2u);
  ASSERT_TRUE(a.setOrderName("VIVOS"));
  EXPECT_FALSE(a.seek(Value("0002")));
  ASSERT_TRUE(a.setOrderName("NOMBRE"));
  EXPECT_TRUE(a.seek(Value("ABAD")));
  EXPECT_EQ(a.recNo(), 1u);
  ASSERT_TRUE(a.goTo(2));
  ASSERT_TRUE(a.recall());
  ASSERT_TRUE(a.goTo(1));
  agree("after a recall");
}

TEST_F(OrderTest, ZapEmptiesEveryTagAndPackBuildsThemAgain) {
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a.createTag("SALDO", "nSaldo", ".NOT. DELETED()"));
  ASSERT_TRUE(a.goTo(2));
  ASSERT_TRUE(a.deleteRecord());
  ASSERT_TRUE(a.pack());  // 1 3 5 6 become 1 2 3 4 (4 was deleted already)
  EXPECT_EQ(a.lastRec(), 4u);
  ASSERT_TRUE(a.setOrderNumber(1));
  EXPECT_EQ(walk(a), (Recnos{3, 2, 4, 1}));
  ASSERT_TRUE(a.setOrderNumber(2));
  EXPECT_EQ(walk(a), (Recnos{4, 2, 3, 1}));
  EXPECT_TRUE(a.table().index().cdx().check().ok());

  ASSERT_TRUE(a.zap());
  EXPECT_EQ(a.orderCount(), 2);
  EXPECT_EQ(a.keyCount(), 0);
  EXPECT_TRUE(a.eof());
  ASSERT_TRUE(a.append());
  ASSERT_TRUE(a.fieldPut("nSaldo", Value(3)));
  EXPECT_EQ(walk(a), (Recnos{1}));
  EXPECT_EQ(a.keyCount(), 1);
  EXPECT_TRUE(a.seek(Value(3)));
}

// A zap of a table already empty whose tags hold no keys keeps its index file, which already says
// what a build would write; once the table holds records, a zap builds the tags again, and in both
// cases the tags work afterwards.
TEST_F(OrderTest, ZapOfAnEmptyTableKeepsItsEmptyIndexAndAZapWithRecordsBuildsIt) {
  dbf::WorkArea& a = use();
  ASSERT_TRUE(a.createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a.createTag("SALDO", "nSaldo", ".NOT. DELETED()"));
  const auto indexInode = [&] {
    struct stat st {};
    return ::stat(folder.file("Clientes.cdx").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  ASSERT_TRUE(a.zap());  // six records: the tags are built again, into a new file
  const ino_t built = indexInode();
  ASSERT_NE(built, 0u);
  ASSERT_TRUE(a.zap());  // nothing to take out
  EXPECT_EQ(indexInode(), built) << "the empty index is kept";
  EXPECT_EQ(a.orderCount(), 2);
  EXPECT_EQ(a.keyCount(), 0);
  EXPECT_TRUE(a.table().index().cdx().check().ok());
  for (const double saldo : {3.0, 1.0}) {
    ASSERT_TRUE(a.append());
    ASSERT_TRUE(a.fieldPut("nSaldo", Value(saldo)));
  }
  ASSERT_TRUE(a.setOrderNumber(2));
  EXPECT_EQ(walk(a), (Recnos{2, 1}));
  EXPECT_TRUE(a.seek(Value(3)));
  ASSERT_TRUE(a.zap());  // two records: built again
  EXPECT_NE(indexInode(), built);
  EXPECT_EQ(a.keyCount(), 0);
  EXPECT_TRUE(a.eof());
  EXPECT_FALSE(a.seek(Value(3)));
  EXPECT_TRUE(a.table().index().cdx().check().ok());
}

}  // namespace
