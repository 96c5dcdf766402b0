// Keys made straight from record images give the evaluator's bytes: every key text of the table
// below against every record image (blank, deleted, accented, too wide for its Str, damaged), and
// whole tags built from them against tags built from evaluated keys.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "base/registry.h"
#include "dbf/cdx.h"
#include "dbf/key.h"
#include "dbf/keyform.h"
#include "dbf/keyhost.h"
#include "dbf/table.h"
#include "dbf/tagkeys.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "fresh_engine.h"

namespace {

using base::Value;
using dbf::KeyType;

// A field's position in this list is the number Patch uses for it: nNum is 2, nImp 3, nBig 4, dFec
// 5 and lSi 6. Moving a field or changing its width means rewriting rows() and kPatches, whose
// texts are exactly as wide as the fields they overwrite.
const std::vector<dbf::FieldSpec> kFields = {{"cCod", 'C', 6, 0},  {"cNom", 'C', 12, 0}, {"nNum", 'N', 9, 0},
                                             {"nImp", 'N', 12, 2}, {"nBig", 'N', 15, 0}, {"dFec", 'D', 8, 0},
                                             {"lSi", 'L', 1, 0}};

// Values stand in the order of kFields. A value beyond the seven fields marks the record as
// deleted, as in the third row. Some numbers fill their field to the last place, such as 999999999
// in the nine places of nNum, so that a narrower Str cannot hold them.
std::vector<fixtures::Row> rows() {
  return {
      {Value("A1"), Value("Pérez"), Value(12), Value(3.5), Value(7), Value(base::sToD("20000101")), Value(true)},
      {},  // every field blank
      {Value("ñandú"), Value("señor ÁÉÍ ß"), Value(-5), Value(-0.25), Value(12345678901LL), Value(), Value(false),
       Value(true)},  // deleted
      {Value("zz"), Value("müller œ"), Value(999999999), Value(1234567.89), Value(-1), Value(base::sToD("20261231")),
       Value(true)},
  };
}

// Field bytes other programs leave behind, written over the first record's image.
struct Patch {
  int field;
  // Must be exactly as long as the field: it replaces that many bytes of the image, so another
  // length would shift the fields after it.
  const char* bytes;
};
// Each inner list makes one more image, starting again from the undamaged first record. Between
// them they hold leading zeros, a plus sign, an exponent, asterisks, minus zero, digits at the
// left of the field, an impossible date (20230230) and the logical bytes y, t and ?.
const std::vector<std::vector<Patch>> kPatches = {
    {{2, "000000012"}, {5, "20230230"}, {6, "y"}},
    {{2, "   1.5e3 "}, {3, "   -000000.5"}, {5, "   2023 "}, {6, "?"}},
    {{2, "*********"}, {3, "          -0"}, {5, "2023X101"}, {6, "t"}},
    {{2, "+12      "}, {3, "  1234567890"}, {4, "-99999999999999"}},
    {{2, "-12345678"}, {4, "999999999999999"}},
    {{2, "   0     "}, {4, "      -00000001"}},
    {{2, "        0"}, {4, " 10000000000000"}},
};

// One tag to try, with what is expected of it on every image. The length need not match the
// expression: cCod is six wide and is tried at 3, where the key is cut, and at 10, where it is
// padded with blanks.
struct Case {
  const char* keyExpr;
  KeyType type;
  int length;
  bool formAnswers;  // made from the image, not evaluated
  bool fails;        // a run-time error either way
};

// Cases that fail have formAnswers false as well, since a form that answered would hide the
// run-time error. Near misses mark the edge of what a form covers: one ! before lSi is made from
// the image but !! is not, and Str( nNum, 9 ) is but Str( nNum, 9.0 ) is not.
const Case kCases[] = {
    {"cCod", KeyType::Character, 6, true, false},
    {"CCOD", KeyType::Character, 3, true, false},
    {"cCod", KeyType::Character, 10, true, false},
    {"Upper( cNom )", KeyType::Character, 12, true, false},
    {"cCod+Upper(cNom)", KeyType::Character, 18, true, false},
    {"cCod  + Upper( cNom ) ", KeyType::Character, 20, true, false},
    {"Str( nNum, 9 )", KeyType::Character, 9, true, false},
    {"Str( nNum, 12 )", KeyType::Character, 12, true, false},
    {"Str( nNum, 2 )", KeyType::Character, 2, true, false},
    {"Str( nNum, 1 )", KeyType::Character, 1, true, false},
    {"Str( nNum, 9, 0 )", KeyType::Character, 9, true, false},
    {"Str( nNum, 11, 1 )", KeyType::Character, 11, true, false},
    {"Str( nBig, 15 )", KeyType::Character, 15, true, false},
    {"Str( nBig, 3 )", KeyType::Character, 3, true, false},
    {"cCod + Str( nBig, 9 )", KeyType::Character, 15, true, false},
    {"Str(nImp, 12, 2)", KeyType::Character, 12, true, false},
    {"Str(nImp, 5, 3)", KeyType::Character, 5, true, false},
    {"Str(nImp, 4)", KeyType::Character, 4, true, false},
    {"Str(nImp)", KeyType::Character, 10, true, false},
    {"Str(nNum, 0)", KeyType::Character, 10, true, false},
    {"str( nBig, 17, 6 )", KeyType::Character, 17, true, false},
    {"DToS( dFec )", KeyType::Character, 8, true, false},
    {"cCod + DToS(dFec) + Str(nNum,4)", KeyType::Character, 18, true, false},
    {"IIf( lSi, \"1\", \"0\" ) + cCod", KeyType::Character, 7, true, false},
    {"If(lSi,'T','F')", KeyType::Character, 1, true, false},
    {"IIf( ! lSi, \"0\", \"1\" ) + cCod", KeyType::Character, 7, true, false},
    {"IIf(!lSi,'a','b')", KeyType::Character, 1, true, false},
    {"IIf( !! lSi, \"0\", \"1\" )", KeyType::Character, 1, false, false},
    {"IIf( lSi != lSi, \"0\", \"1\" )", KeyType::Character, 1, false, false},
    {"IIf( ! cCod, \"0\", \"1\" )", KeyType::Character, 1, false, true},
    {"nNum", KeyType::Numeric, 8, true, false},
    {"nImp", KeyType::Numeric, 8, true, false},
    {"nBig", KeyType::Numeric, 8, true, false},
    {"dFec", KeyType::Date, 8, true, false},
    {"lSi", KeyType::Logical, 1, true, false},
    {"Descend( DToS( dFec ) )", KeyType::Character, 8, false, false},
    {"Str( 9999999999.999999 - nImp, 17, 6 ) + cCod", KeyType::Character, 23, false, false},
    {"Trim( cCod ) + cNom", KeyType::Character, 18, false, false},
    {"(cCod + cNom)", KeyType::Character, 18, false, false},
    {"Str( nNum, 9.0 )", KeyType::Character, 9, false, false},
    {"nNum", KeyType::Character, 8, false, true},
    {"cCod", KeyType::Numeric, 8, false, true},
    {"Upper( nNum )", KeyType::Character, 9, false, true},
    {"cCod + nNum", KeyType::Character, 9, false, true},
    {"DToS( cCod )", KeyType::Character, 8, false, true},
    {"cNoSuch + cCod", KeyType::Character, 8, false, true},
};

// Every tag can be called T, since each is compiled alone and built in an index of its own.
dbf::TagInfo infoOf(const Case& c) {
  dbf::TagInfo info;
  info.name = "T";
  info.keyExpr = c.keyExpr;
  info.keyType = c.type;
  info.keyLength = c.length;
  return info;
}

// The key as the evaluator makes it, or nullopt when it fails.
std::optional<std::string> evaluatedKey(const Case& c, dbf::RecordKeyHost& host) {
  std::shared_ptr<expr::Expression> e = expr::Expression::compile(c.keyExpr);
  if (!e) return std::nullopt;
  base::Value v;
  if (!e->tryEval(host, v)) return std::nullopt;
  std::string key;
  // A value of the wrong type for the tag fails only here: nNum evaluates well, but a Character
  // tag refuses a number.
  if (!dbf::makeKey(v, c.type, c.length, key)) return std::nullopt;
  return key;
}

// Gives each test an open table of four records and eleven images in memory: 0 to 3 are the
// records as stored, 4 to 10 are copies of image 0 with one list of kPatches applied. The patched
// images are never written to the table, so a test that reads records does not meet them.
class KeyFormBytesTest : public dbftest::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    ASSERT_TRUE(fixtures::makeTable(folder.file("formas.dbf"), kFields, rows()));
    table = dbf::Table::open(folder.file("formas.dbf"), dbf::OpenOptions{true, false});
    ASSERT_TRUE(table);
    // Record numbers start at 1, so record r becomes images[r - 1].
    for (std::uint32_t r = 1; r <= table->recordCount(); ++r) {
      std::string image;
      ASSERT_TRUE(table->readRecordBytes(r, image));
      images.push_back(image);
    }
    for (const std::vector<Patch>& patches : kPatches) {
      std::string image = images[0];
      for (const Patch& p : patches) {
        const dbf::Field& f = table->field(p.field);
        image.replace(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.length), p.bytes);
      }
      images.push_back(image);
    }
  }
  void TearDown() override {
    // TearDown runs even when an assertion stopped SetUp before the table was open. The table is
    // closed and released before the base class tears down.
    if (table) (void)table->close();
    table.reset();
    FreshEngineTest::TearDown();
  }

  fixtures::TempFolder folder;
  std::unique_ptr<dbf::Table> table;
  std::vector<std::string> images;
};

// Each image goes three ways: through the form directly, through the compiled TagKeys, and through
// the evaluator, whose bytes are the reference for the other two.
TEST_F(KeyFormBytesTest, EveryKeyOfEveryImageIsTheEvaluatorsBytes) {
  ASSERT_EQ(images.size(), 11u);
  for (const Case& c : kCases) {
    // Compiling has to succeed for the failing cases too: cNoSuch + cCod gives its error only when
    // a key is asked for.
    std::optional<dbf::TagKeys> keys = dbf::TagKeys::compile(infoOf(c), nullptr);
    ASSERT_TRUE(keys) << c.keyExpr;
    std::shared_ptr<const dbf::KeyForm> form = dbf::KeyForm::read(c.keyExpr);
    dbf::BoundKeyForm bound;
    // A text without a form and a form that does not bind to this table both count as not
    // answered; the short circuit keeps a missing form from being dereferenced.
    const bool bindable = form && bound.bind(*form, *table);
    dbf::RecordKeyHost host(*table);
    for (std::size_t i = 0; i < images.size(); ++i) {
      // Patched images get the numbers 5 to 11, past the table's four records; the fields are
      // taken from the image handed over, not from a record of that number.
      host.setRecord(images[i], static_cast<std::uint32_t>(i + 1));
      std::string made;
      const bool answered = bindable && bound.keyOf(images[i], c.type, c.length, made);
      EXPECT_EQ(answered, c.formAnswers) << c.keyExpr << " on image " << i;
      const std::optional<std::string> expected = evaluatedKey(c, host);
      ASSERT_EQ(expected.has_value(), !c.fails) << c.keyExpr << " on image " << i;
      // No case produces this text, so a call that left key untouched would show in the comparison
      // below.
      std::string key = "before";
      if (c.fails) {
        EXPECT_THROW(keys->keyIgnoringCondition(host, key), base::RuntimeError) << c.keyExpr << " on image " << i;
        continue;
      }
      keys->keyIgnoringCondition(host, key);
      EXPECT_EQ(key, *expected) << c.keyExpr << " on image " << i;
      // The form's own bytes are compared separately, because the key from TagKeys does not tell
      // which way it was made.
      if (answered) {
        EXPECT_EQ(made, *expected) << c.keyExpr << " on image " << i;
      }
    }
  }
}

// A program's own Upper replaces the library's: the key follows it, as the evaluator does.
TEST_F(KeyFormBytesTest, AReplacedRoutineIsCalled) {
  // The same compiled keys serve all three steps, so Upper has to be looked up when a key is made,
  // not settled by compile. cCod fills six bytes; propia adds six more, and six blanks pad the key
  // to 18.
  const Case c{"cCod + Upper( cNom )", KeyType::Character, 18, true, false};
  std::optional<dbf::TagKeys> keys = dbf::TagKeys::compile(infoOf(c), nullptr);
  ASSERT_TRUE(keys);
  dbf::RecordKeyHost host(*table);
  host.setRecord(images[0], 1);
  std::string key;
  keys->keyIgnoringCondition(host, key);
  EXPECT_EQ(key, "A1    PÉREZ       ");
  base::registerFunction("UPPER", base::Effects::None, [](base::Args) { return Value("propia"); });
  keys->keyIgnoringCondition(host, key);
  EXPECT_EQ(key, "A1    propia      ");
  // Puts the library's Upper back, and the key returns to its first value without compiling again.
  expr::registerExprFunctions();
  keys->keyIgnoringCondition(host, key);
  EXPECT_EQ(key, "A1    PÉREZ       ");
}

// The evaluator's keys of every record, as a stream.
class EvaluatedStream final : public dbf::KeyStream {
 public:
  // Makes all the keys up front, in record order and not in key order, so the sorting is left to
  // createTag. The deleted third record is included.
  EvaluatedStream(dbf::Table& table, const Case& c) {
    dbf::RecordKeyHost host(table);
    std::string image;
    for (std::uint32_t r = 1; r <= table.recordCount(); ++r) {
      EXPECT_TRUE(table.readRecordBytes(r, image));
      host.setRecord(image, r);
      std::optional<std::string> key = evaluatedKey(c, host);
      EXPECT_TRUE(key) << c.keyExpr;
      if (key) pairs_.emplace_back(std::move(*key), r);
    }
  }
  bool next(std::string& key, std::uint32_t& recno) override {
    // At the end key and recno keep what they held.
    if (at_ == pairs_.size()) return false;
    key = pairs_[at_].first;
    recno = pairs_[at_++].second;
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::uint32_t>> pairs_;
  std::size_t at_ = 0;
};

// Both indexes get the same tag description, so a difference between their images can come only
// from what the two streams deliver. Cases that no form answers are built too; the failing ones
// have no keys to store and are skipped.
TEST_F(KeyFormBytesTest, TagsBuiltFromFormsAreTheEvaluatedTagsByteForByte) {
  for (const Case& c : kCases) {
    if (c.fails) continue;
    std::optional<dbf::TagKeys> keys = dbf::TagKeys::compile(infoOf(c), nullptr);
    ASSERT_TRUE(keys) << c.keyExpr;
    auto fromForms = dbf::CdxIndex::createInMemory();
    auto evaluated = dbf::CdxIndex::createInMemory();
    ASSERT_TRUE(fromForms && evaluated);
    {
      dbf::TableKeyStream stream(*table, *keys);
      ASSERT_TRUE(fromForms->createTag(keys->info(), stream)) << c.keyExpr;
    }
    EvaluatedStream stream(*table, c);
    ASSERT_TRUE(evaluated->createTag(keys->info(), stream)) << c.keyExpr;
    EXPECT_EQ(fromForms->image(), evaluated->image()) << c.keyExpr;
  }
}

}  // namespace
