// An index file is written by whoever can write the folder: a tag whose key or condition calls a
// routine with effects (one that starts a program) is refused when the table opens, and when another
// holder adds such a tag while we hold the table, our next append fails without writing a record.
// The routine never runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/registry.h"
#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/contender.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/file.h"

namespace {

using base::Value;
using dbf::Table;

// The routine as a program registers it: it would start a program. Here it leaves a mark instead.
void registerStarter(const std::string& mark) {
  base::registerFunction("RUNIT", base::Effects::StartsPrograms, [mark](base::Args) {
    fixtures::writeBytes(mark, "ran");
    return Value(true);
  });
}
// The same name as a builder of the hostile file knows it: it only answers.
void registerHarmless() {
  base::registerFunction("RUNIT", base::Effects::None, [](base::Args) { return Value(true); });
}

class StoredKeyRoutinesTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    base::resetRegistry();
    expr::registerExprFunctions();
    dbf::resetEngine();
    path_ = folder_.file("Empresa.dbf");
    mark_ = folder_.file("ran.txt");
    ASSERT_TRUE(fixtures::makeTable(path_, {{"CODEMP", 'C', 2, 0}, {"CNOMBRE", 'C', 20, 0}},
                                    {{Value("01"), Value("PRIMERA")}, {Value(" 2"), Value("SEGUNDA")}}));
    std::unique_ptr<Table> t = Table::open(path_, dbf::OpenOptions{true, false});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("CODEMP", "CODEMP"));
    ASSERT_TRUE(t->close());
  }
  void TearDown() override {
    dbf::resetEngine();
    base::resetRegistry();
  }
  void addTag(const char* key, const char* condition) {
    registerHarmless();
    std::unique_ptr<Table> t = Table::open(path_, dbf::OpenOptions{true, false});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("EVIL", key, condition));
    ASSERT_TRUE(t->close());
  }
  // The record count of the table's header (bytes 4-7, little-endian): the table no longer opens.
  std::uint32_t records() {
    const std::string bytes = fixtures::readBytes(path_);
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes.at(4 + static_cast<std::size_t>(i)));
    return n;
  }

  fixtures::TempFolder folder_;
  std::string path_;
  std::string mark_;
};

TEST_F(StoredKeyRoutinesTest, AnOpenRefusesATagThatCallsARoutineWithEffects) {
  struct Case {
    const char* key;
    const char* condition;
    const char* names;  // what the refusal says of the tag
  };
  const Case cases[] = {
      {"IIF(RUNIT(), CODEMP, CODEMP)", "", "tag EVIL: key expression \"IIF(RUNIT(), CODEMP, CODEMP)\": calls RUNIT"},
      {"CODEMP", "RUNIT()", "tag EVIL: FOR condition \"RUNIT()\": calls RUNIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(dbf::eraseTable(path_));
    SetUp();
    addTag(c.key, c.condition);
    registerStarter(mark_);
    EXPECT_FALSE(dbf::useTable(path_, dbf::UseOptions{"EMPRESA", false}));
    const std::string message = dbf::lastOpenError().message;
    EXPECT_NE(message.find("Empresa.cdx"), std::string::npos) << message;
    EXPECT_NE(message.find(c.names), std::string::npos) << message;
    EXPECT_FALSE(os::fileExists(mark_));
    dbf::resetEngine();
  }
}

TEST_F(StoredKeyRoutinesTest, ATagAnotherHolderAddsFailsOurNextAppendAndWritesNothing) {
  ASSERT_TRUE(dbf::useTable(path_, dbf::UseOptions{"EMPRESA", false})) << dbf::lastOpenError().message;
  dbf::WorkArea* area = dbf::currentArea();
  // The other workstation knows RUNIT as harmless; ours knows what it does.
  registerHarmless();
  auto other = dbftest::makeContender(
      dbftest::ContenderKind::OtherProcess, path_,
      [](Table& t, char, std::uint32_t, const std::string&) {
        return t.lockFile() && t.createTag("EVIL", "IIF(RUNIT(), CODEMP, CODEMP)") && t.unlock();
      });
  ASSERT_TRUE(other->ready());
  registerStarter(mark_);
  ASSERT_TRUE(other->run('t', 0, ""));

  EXPECT_FALSE(area->append());
  EXPECT_NE(area->table().lastFailure().message.find("calls RUNIT"), std::string::npos)
      << area->table().lastFailure().message;
  EXPECT_FALSE(area->append());  // and the next one, the index closed
  other.reset();
  dbf::resetEngine();
  EXPECT_FALSE(os::fileExists(mark_));
  EXPECT_EQ(records(), 2u);
}

}  // namespace
