// Compiled key and FOR texts kept for the opens that follow: one compiled form serves tables whose
// fields have the same names in other positions, widths and types, each table's keys its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/cdx.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "dbf/tagkeys.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "os/worker.h"
#include "fresh_engine.h"

namespace {

using base::Value;

struct Layout {
  const char* name;
  std::vector<dbf::FieldSpec> fields;
  // The keys of the rows below under "cCodigo + Upper(cNombre)", and which rows pass "nImp > 10".
  std::vector<std::string> keys;
  std::vector<std::uint32_t> passing;
};

// The same three rows, by field name: cCodigo, cNombre, nImp.
struct SameRow {
  const char* codigo;
  const char* nombre;
  double importe;
};
const SameRow kSameRows[] = {{" 2", "Perez", 12.5}, {"10", "alonso", 3.0}, {"3 ", "Garcia", 250.0}};

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> all = {
      {"Narrow", {{"cCodigo", 'C', 3, 0}, {"cNombre", 'C', 8, 0}, {"nImp", 'N', 8, 2}},
       {" 2 PEREZ   ", "10 ALONSO  ", "3  GARCIA  "}, {1, 3}},
      {"Swapped", {{"nImp", 'N', 12, 4}, {"cNombre", 'C', 6, 0}, {"cCodigo", 'C', 5, 0}},
       {" 2   PEREZ ", "10   ALONSO", "3    GARCIA"}, {1, 3}},
      {"Typed", {{"cNombre", 'C', 10, 0}, {"nImp", 'C', 6, 0}, {"cCodigo", 'C', 2, 0}},
       {" 2PEREZ     ", "10ALONSO    ", "3 GARCIA    "}, {}},
  };
  return all;
}

class TagKeyFormsTest : public dbftest::FreshEngineTest {
 protected:
  // Each layout's table in turn, opened alone: the tables' key hosts come and go at the same places.
  void makeTables() {
    for (const Layout& layout : layouts()) {
      std::vector<fixtures::Row> rows;
      for (const SameRow& row : kSameRows) {
        fixtures::Row values;
        for (const dbf::FieldSpec& f : layout.fields) {
          if (f.name == "cCodigo") values.push_back(Value(row.codigo));
          if (f.name == "cNombre") values.push_back(Value(row.nombre));
          if (f.name == "nImp")
            values.push_back(f.type == 'N' ? Value(row.importe) : Value(std::to_string(static_cast<int>(row.importe))));
        }
        rows.push_back(values);
      }
      ASSERT_TRUE(fixtures::makeTable(path(layout), layout.fields, rows)) << layout.name;
    }
  }
  std::string path(const Layout& layout) const { return folder.file(std::string(layout.name) + ".dbf"); }

  // The key of every record in tag `order`, from the index's own evaluation of the record.
  static std::vector<std::string> keysOf(dbf::Table& t, int order) {
    std::vector<std::string> out;
    std::string image;
    std::string key;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
      EXPECT_TRUE(t.readRecordBytes(r, image));
      out.push_back(t.index().keyOf(order, image, r, key) ? key : "(none)");
    }
    return out;
  }

  fixtures::TempFolder folder;
};

TEST_F(TagKeyFormsTest, OneCompiledKeyGivesEachLayoutItsOwnKeys) {
  makeTables();
  for (int round = 0; round < 2; ++round) {  // the second round opens with the forms kept
    for (const Layout& layout : layouts()) {
      SCOPED_TRACE(std::string(layout.name) + ", round " + std::to_string(round));
      ASSERT_TRUE(dbf::useTable(path(layout), {"", true})) << dbf::lastOpenError().message;
      dbf::WorkArea* a = dbf::currentArea();
      if (round == 0) {
        ASSERT_TRUE(a->createTag("CLAVE", "cCodigo + Upper(cNombre)"));
        // "nImp > 10" compares a text with a number in the third table: no such tag there.
        if (std::string(layout.name) != "Typed") {
          ASSERT_TRUE(a->createTag("GRANDES", "cCodigo + Upper(cNombre)", "nImp > 10"));
        } else {
          EXPECT_FALSE(a->createTag("GRANDES", "cCodigo + Upper(cNombre)", "nImp > 10"));
        }
      }
      dbf::Table& t = a->table();
      EXPECT_EQ(keysOf(t, 1), layout.keys);
      if (t.index().tagCount() == 2) {
        std::vector<std::uint32_t> passing;
        std::string image;
        std::string key;
        for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
          ASSERT_TRUE(t.readRecordBytes(r, image));
          if (t.index().keyOf(2, image, r, key)) passing.push_back(r);
        }
        EXPECT_EQ(passing, layout.passing);
      }
      // A seek through the tag built from the records finds each record by its own key.
      ASSERT_TRUE(a->setOrderName("CLAVE"));
      for (std::size_t r = 0; r < layout.keys.size(); ++r) {
        EXPECT_TRUE(a->seek(Value(layout.keys[r]), false)) << layout.keys[r];
        EXPECT_EQ(a->recNo(), r + 1);
      }
      ASSERT_TRUE(dbf::closeAllAreas());
    }
  }
}

TEST_F(TagKeyFormsTest, TablesOpenTogetherKeepTheirOwnKeysAsTheyChange) {
  makeTables();
  std::vector<dbf::WorkArea*> areas;
  for (const Layout& layout : layouts()) {
    ASSERT_TRUE(dbf::useTable(path(layout), {"", true})) << dbf::lastOpenError().message;
    areas.push_back(dbf::currentArea());
    ASSERT_TRUE(areas.back()->createTag("CLAVE", "cCodigo + Upper(cNombre)"));
  }
  // Records changed in turn, one table after the other: each index keeps its table's keys.
  for (std::uint32_t r = 1; r <= 3; ++r) {
    for (dbf::WorkArea* a : areas) {
      ASSERT_TRUE(dbf::selectArea(a->number()));
      ASSERT_TRUE(a->goTo(r));
      ASSERT_TRUE(a->fieldPut("cNombre", Value("ruiz")));
      ASSERT_TRUE(a->commit());
    }
  }
  for (std::size_t i = 0; i < areas.size(); ++i) {
    dbf::Table& t = areas[i]->table();
    const std::size_t width = static_cast<std::size_t>(t.field(t.fieldIndex("cCodigo")).length);
    const std::size_t nameWidth = static_cast<std::size_t>(t.field(t.fieldIndex("cNombre")).length);
    std::vector<std::string> want;
    for (const SameRow& row : kSameRows)
      want.push_back((std::string(row.codigo) + "     ").substr(0, width) + ("RUIZ" + std::string(nameWidth - 4, ' ')));
    EXPECT_EQ(keysOf(t, 1), want) << layouts()[i].name;
    EXPECT_TRUE(t.index().check());
  }
}

TEST_F(TagKeyFormsTest, TheCompiledTextsKeptAreBounded) {
  dbf::TagInfo info;
  info.name = "T";
  std::string why;
  for (int i = 0; i < 1100; ++i) {
    info.keyExpr = "Str(" + std::to_string(i) + ")";
    ASSERT_TRUE(dbf::TagKeys::compile(info, &why).has_value()) << why;
  }
  EXPECT_EQ(dbf::TagKeys::compiledFormsKept(), 1024u);
  // A text that does not compile is answered as before, and not kept.
  info.keyExpr = "Str(";
  EXPECT_FALSE(dbf::TagKeys::compile(info, &why).has_value());
  EXPECT_NE(why.find("key expression \"Str(\""), std::string::npos) << why;
  EXPECT_FALSE(dbf::TagKeys::compile(info, &why).has_value());
}

// The forms kept are those used last: a form used again outlives the ones compiled after it but used
// before, whatever the number of uses between.
TEST_F(TagKeyFormsTest, TheFormsKeptAreThoseUsedLast) {
  std::string why;
  const auto form = [](int i) {
    dbf::TagInfo info;
    info.name = "T";
    info.keyExpr = "Str(" + std::to_string(i) + ")";
    return info;
  };
  // Used before the 1024 forms below are kept: less recently than any of them.
  for (int i : {-1, -2, -1}) ASSERT_TRUE(dbf::TagKeys::compile(form(i), &why).has_value()) << why;
  for (int i = 0; i < 1024; ++i) ASSERT_TRUE(dbf::TagKeys::compile(form(i), &why).has_value()) << why;
  // Used again: 0 many times, then 5, then 0 once more.
  for (int round = 0; round < 5000; ++round) ASSERT_TRUE(dbf::TagKeys::compile(form(0), &why).has_value());
  ASSERT_TRUE(dbf::TagKeys::compile(form(5), &why).has_value());
  ASSERT_TRUE(dbf::TagKeys::compile(form(0), &why).has_value());
  // Three new forms put out the three used least recently: 1, 2 and 3 (-2 and -1 went with the 1023rd and 1024th).
  for (int i = 1024; i < 1027; ++i) ASSERT_TRUE(dbf::TagKeys::compile(form(i), &why).has_value()) << why;
  EXPECT_EQ(dbf::TagKeys::compiledFormsKept(), 1024u);
  struct Row {
    int form;
    bool kept;
  };
  for (const Row row : {Row{-2, false}, Row{-1, false}, Row{0, true}, Row{1, false}, Row{2, false}, Row{3, false}, Row{4, true}, Row{5, true},
                        Row{1023, true}, Row{1026, true}}) {
    EXPECT_EQ(dbf::TagKeys::keepsCompiledForm(form(row.form)), row.kept) << row.form;
  }
}

// A worker starts with none of the forms its parent kept, and keeps those it compiles itself; the
// parent's stay kept.
TEST_F(TagKeyFormsTest, AWorkerKeepsFormsOfItsOwnFromNone) {
  dbf::TagInfo parents;
  parents.name = "T";
  parents.keyExpr = "Upper(cNombre)";
  std::string why;
  ASSERT_TRUE(dbf::TagKeys::compile(parents, &why).has_value()) << why;
  ASSERT_TRUE(dbf::TagKeys::keepsCompiledForm(parents));
  const std::unique_ptr<os::Worker> worker = os::startWorker([&](os::WorkerChannel&) {
    if (dbf::TagKeys::compiledFormsKept() != 0 || dbf::TagKeys::keepsCompiledForm(parents)) return 10;
    dbf::TagInfo own = parents;
    own.keyExpr = "Lower(cNombre)";
    std::string failure;
    if (!dbf::TagKeys::compile(parents, &failure) || !dbf::TagKeys::compile(own, &failure)) return 20;
    if (dbf::TagKeys::compiledFormsKept() != 2 || !dbf::TagKeys::keepsCompiledForm(own)) return 30;
    return 0;
  });
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->wait(), 0);
  EXPECT_TRUE(dbf::TagKeys::keepsCompiledForm(parents));
}

// A worker forked after the forms were kept works on copies of its own of them: the keys it builds
// are the same, and so they stay after the forms it inherited are put out and compiled again.
TEST_F(TagKeyFormsTest, AWorkerKeepsTheKeysOfTheFormsItInherits) {
  makeTables();
  const Layout& narrow = layouts().front();
  ASSERT_TRUE(dbf::useTable(path(narrow), {"", true})) << dbf::lastOpenError().message;
  ASSERT_TRUE(dbf::currentArea()->createTag("CLAVE", "cCodigo + Upper(cNombre)"));
  ASSERT_TRUE(dbf::currentArea()->createTag("GRANDES", "cCodigo + Upper(cNombre)", "nImp > 10"));
  ASSERT_TRUE(dbf::closeAllAreas());
  const auto keysAndPassing = [&](const Layout& layout, std::vector<std::string>& keys,
                                  std::vector<std::uint32_t>& passing) {
    if (!dbf::useTable(path(layout), {"", true})) return false;
    dbf::Table& t = dbf::currentArea()->table();
    keys = keysOf(t, 1);
    std::string image;
    std::string key;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r)
      if (t.readRecordBytes(r, image) && t.index().keyOf(2, image, r, key)) passing.push_back(r);
    return dbf::closeAllAreas();
  };
  const std::unique_ptr<os::Worker> worker = os::startWorker([&](os::WorkerChannel&) {
    for (int round = 0; round < 2; ++round) {
      std::vector<std::string> keys;
      std::vector<std::uint32_t> passing;
      if (!keysAndPassing(narrow, keys, passing)) return 10 + round;
      if (keys != narrow.keys) return 20 + round;
      if (passing != narrow.passing) return 30 + round;
      // Forms of the worker's own put out every form inherited from the parent.
      dbf::TagInfo info;
      info.name = "T";
      std::string why;
      for (int i = 0; round == 0 && i < 1100; ++i) {
        info.keyExpr = "Str(" + std::to_string(i) + ")";
        if (!dbf::TagKeys::compile(info, &why)) return 40;
      }
    }
    return 0;
  });
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->wait(), 0);
}

}  // namespace
