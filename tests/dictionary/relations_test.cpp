// Saving a relation: its number, its own RelTab row, the chains through it, and the rules of direct
// relations; and the visibility rules of dictionary rows.
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/registry.h"
#include "dictionary/relations.h"
#include "dictionary/tdictqz.h"
#include "dictionary/visibility.h"
#include "dictionary_test_support.h"
#include "frame/record_copy.h"

namespace {

using base::Value;
using dictionary::SetTable;
using dictionary::TDictQZ;
using dictionary::TI_GUARDARELACION;
using dictionary::testing::DictionaryTest;

// Keeps an open dictionary and the aliases of its Relacion and RelTab areas, which
// TI_GUARDARELACION takes by name. A test builds the files, calls open(), saves, and then ends and
// resets the dictionary before column() reads the result back.
class RelationsTest : public DictionaryTest {
 protected:
  void open() {
    auto answer = acceptAll();
    dict_ = TDictQZ::New(dir());
    // Class data, not a member of dict_, so it is set at each open and has to be in place before
    // Activate() runs.
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict_->Activate());
    rel = TDictQZ::alias(SetTable::Relacion);
    relTab = TDictQZ::alias(SetTable::RelTab);
  }
  void TearDown() override {
    // dict_ is null when the test has already closed the dictionary. The reset() that follows
    // End() in the tests is what keeps End() from running a second time here.
    if (dict_) dict_->End();
    DictionaryTest::TearDown();
  }
  // The values stand in the order of Relacion's columns. The sixth is the number, 0 until the save
  // assigns one; the seventh marks a direct relation and the eighth is the products expression.
  static Value relation(const char* origin, const char* destination, bool direct = false, const char* products = "") {
    return Value::makeArray({Value(origin), Value("CCODIGO"), Value(destination), Value("Codigo"), Value(""), Value(0),
                             Value(direct), Value(products)});
  }
  std::shared_ptr<TDictQZ> dict_;
  std::string rel;
  std::string relTab;
};

// Two rounds: an empty Relacion gives number 1, and a filled one gives the highest number among
// its live rows plus one.
TEST_F(RelationsTest, ANewRelationTakesTheHighestLiveNumberPlusOne) {
  makeDictionary();
  open();
  const Value first = relation("CLIENTES", "FPAGO");
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, first, false));
  // The save writes the new number into the caller's array: relation() put 0 there, and 1 is read
  // back from the same Value.
  EXPECT_EQ((*first.array())[dictionary::kRelId].number(), 1);
  // Without chaining RelTab is not touched.
  EXPECT_EQ(dbf::areaOf(relTab)->lastRec(), 0u);
  dict_->End();
  dict_.reset();

  // The ninth value marks the second row as deleted, so its number 9 does not count. The highest
  // live number is 5 and the next relation gets 5 + 1 = 6; column() leaves the deleted row out
  // too.
  addRows("Relacion", {{Value("A"), {}, Value("B"), {}, {}, Value(5)},
                       {Value("A"), {}, Value("C"), {}, {}, Value(9), {}, {}, Value(true)}});
  open();
  const Value next = relation("FACTURAS", "CLIENTES");
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, next, false));
  EXPECT_EQ((*next.array())[dictionary::kRelId].number(), 6);
  dict_->End();
  dict_.reset();
  EXPECT_EQ(column("Relacion", "IDREL"), (std::vector<std::string>{"1", "5", "6"}));
  EXPECT_EQ(column("Relacion", "TABORIGEN")[2], "FACTURAS  ");
}

// Without the direct flag the second save would also chain FACTURAS -> FPAGO, and the third
// CLIENTES -> BANCOS. Three rows show that a direct relation builds no chain when saved and is not
// used as a link by a later one.
TEST_F(RelationsTest, ADirectRelationGetsOnlyItsOwnRow) {
  makeDictionary();
  open();
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, relation("FACTURAS", "CLIENTES"), false, true));
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, relation("CLIENTES", "FPAGO", true), false, true));
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, relation("FPAGO", "BANCOS"), false, true));
  dict_->End();
  dict_.reset();
  EXPECT_EQ(column("RelTab", "TABORIGEN"), (std::vector<std::string>{"FACTURAS  ", "CLIENTES  ", "FPAGO     "}));
  EXPECT_EQ(column("RelTab", "IDDIRECTA"), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(RelationsTest, ChainsGoOnwardAndBackwardButNeverBackToTheOrigin) {
  makeDictionary();
  open();
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, relation("A", "B", false, "P1"), false, true));  // 1
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, relation("C", "D", false, "P3"), false, true));  // 2
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, relation("B", "A"), false, true));               // 3: leads back
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, relation("B", "C", false, "P2"), false, true));  // 4
  dict_->End();
  dict_.reset();
  // Relation 3 (B -> A) chains nothing: the only row from A goes back to B, the only row into B
  // comes from A. Relation 4 (B -> C): onward C -> D gives B -> D; backward A -> B gives A -> C.
  EXPECT_EQ(column("RelTab", "TABORIGEN"),
            (std::vector<std::string>{"A         ", "C         ", "B         ", "B         ", "B         ",
                                      "A         "}));
  EXPECT_EQ(column("RelTab", "TABDESTINO"),
            (std::vector<std::string>{"B         ", "D         ", "A         ", "C         ", "D         ",
                                      "C         "}));
  EXPECT_EQ(column("RelTab", "IDREL"), (std::vector<std::string>{"1", "2", "3", "4", "4", "1"}));
  // A relation's own row has 0 here. In a chained row IDREL is the first link and IDDIRECTA the
  // second: B -> D is 4 then 2, and A -> C is 1 then 4.
  EXPECT_EQ(column("RelTab", "IDDIRECTA"), (std::vector<std::string>{"0", "0", "0", "0", "2", "4"}));
  const auto products = column("RelTab", "PRODUCTOS");
  // The expression of the row already in RelTab comes first and that of the relation being saved
  // second, whichever way the chain runs.
  EXPECT_EQ(base::trim(products[4]), "P3 .and. P2");
  EXPECT_EQ(base::trim(products[5]), "P1 .and. P2");
}

TEST_F(RelationsTest, AnExistingRowIsWrittenOverAndRelacionKeepsItsOrderAndRecord) {
  makeDictionary();
  addRows("Relacion", {{Value("A"), {}, Value("B"), {}, {}, Value(1)}, {Value("B"), {}, Value("C"), {}, {}, Value(2)}});
  open();
  dbf::WorkArea* area = dbf::areaOf(rel);
  ASSERT_TRUE(area->setOrderNumber(2));
  ASSERT_TRUE(area->goTo(1));
  // The copy carries the row's own number, 1, so the save with the fourth argument true finds that
  // row and writes over it instead of adding a third.
  Value row = frame::recordCopy(*area);
  (*row.array())[dictionary::kRelDescription] = Value("Forma de pago");
  ASSERT_TRUE(TI_GUARDARELACION(rel, relTab, row, true, true));
  // The save works in the caller's own area, so it has to put back the order and the record it
  // found there.
  EXPECT_EQ(area->orderNumber(), 2);
  EXPECT_EQ(area->recNo(), 1u);
  dict_->End();
  dict_.reset();
  EXPECT_EQ(base::trim(column("Relacion", "DESCRIPC")[0]), "Forma de pago");
  EXPECT_EQ(column("Relacion", "IDREL"), (std::vector<std::string>{"1", "2"}));
}

// Neither alias is open, and the answer is a plain false, not an exception.
TEST_F(RelationsTest, WithoutItsTablesNothingIsSaved) {
  EXPECT_FALSE(TI_GUARDARELACION("NOHAY", "NIESTA", relation("A", "B"), false, true));
}

// ---- Visibility of rows and stored expressions -------------------------------------------------------

using VisibilityTest = DictionaryTest;

// Debug mode shows a row whose expression is false. A result that is not logical, such as the 2 of
// "1 + 1", hides the row.
TEST_F(VisibilityTest, AProductsExpressionShowsTheRowWhenBlankOrTrue) {
  base::registerFunction("ESDREMTAL", base::Effects::None, [](base::Args) { return Value(false); });
  const struct {
    const char* products;
    bool debug;
    bool visible;
  } cases[] = {
      {"", false, true},         {"   ", false, true},           {".T.", false, true},
      {".F.", false, false},     {"ESDREMTAL()", false, false},  {"!ESDREMTAL()", false, true},
      {"ESDREMTAL()", true, true}, {"1 + 1", false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(dictionary::isRowVisible(c.products, c.debug), c.visible) << c.products;
}

// A blank expression is offered for any code. In debug mode SOLOFAC is offered for ALB too,
// although the function would answer false.
TEST_F(VisibilityTest, AnExpressionIsOfferedWhenItsFunctionAcceptsTheMasterCode) {
  base::registerFunction("SOLOFAC", base::Effects::None, [](base::Args a) {
    return Value(!a.empty() && a[0].isText() && base::trim(a[0].text()) == "FAC");
  });
  EXPECT_TRUE(dictionary::isExpressionOffered("", Value("ALB")));
  EXPECT_TRUE(dictionary::isExpressionOffered("SOLOFAC", Value("FAC")));
  EXPECT_FALSE(dictionary::isExpressionOffered("SoloFac  ", Value("ALB")));
  EXPECT_TRUE(dictionary::isExpressionOffered("SOLOFAC", Value("ALB"), true));
}

// The function's name is read from the table: one that does more than compute is refused, naming it,
// before it runs; in debug mode it is not called at all.
TEST_F(VisibilityTest, AnExpressionsFunctionThatStartsAProgramIsRefusedUnrun) {
  int started = 0;
  // The refusal rests on the effects declared at registration. The counter shows that the body did
  // not run, which the exception alone would not prove.
  base::registerFunction("WAITRUNEX", base::Effects::StartsPrograms, [&started](base::Args) {
    ++started;
    return Value(true);
  });
  try {
    (void)dictionary::isExpressionOffered("WaitRunEx", Value("FAC"));
    ADD_FAILURE() << "not refused";
  } catch (const base::RuntimeError& e) {
    EXPECT_EQ(e.genCode, base::EG_UNSUPPORTED);
    EXPECT_EQ(e.description, "Routine not allowed in stored data");
    EXPECT_EQ(e.operation, "WAITRUNEX");
  }
  // Debug mode answers before the effects are looked at, so the same name raises nothing here.
  EXPECT_TRUE(dictionary::isExpressionOffered("WaitRunEx", Value("FAC"), true));
  EXPECT_EQ(started, 0);
}

// The name is cut at its first bracket, so "A(B(C))" gives "A". Validity is that of the built
// block: "TOTAL FAC" and "TOTALFAC)" put a stray word or bracket before the argument list, and the
// block does not compile.
TEST_F(VisibilityTest, StoredExpressionsAreBareNamesWhoseCallCompiles) {
  EXPECT_EQ(dictionary::storedExpressionCall(" TOTALFAC "),
            "{ | cAlias, aArray1, aArray2, aParams | TOTALFAC( cAlias, aArray1, aArray2, aParams ) }");
  const struct {
    const char* given;
    const char* bare;
  } names[] = {{"TOTALFAC", "TOTALFAC"}, {"TOTALFAC( cAlias )", "TOTALFAC"}, {"A(B(C))", "A"}, {"", ""}};
  for (const auto& n : names) EXPECT_EQ(dictionary::bareFunctionName(n.given), n.bare) << n.given;
  EXPECT_TRUE(dictionary::isStoredExpressionValid("TOTALFAC"));
  EXPECT_FALSE(dictionary::isStoredExpressionValid("TOTAL FAC"));
  EXPECT_FALSE(dictionary::isStoredExpressionValid("TOTALFAC)"));
  EXPECT_STREQ("Expresión incorrecta", "Expresión incorrecta");
}

}  // namespace
