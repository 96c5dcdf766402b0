// Helpers of the dictionary's tests: the clean-state fixture of the frame with the dictionary's own
// state reset, and a report folder holding the 23 dictionary tables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/views.h"

namespace dictionary::testing {

class DictionaryTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    dictionary::resetForTests();
    dictionary::registerDictionaryFunctions();
    frame::NHANDLERS(2000);
  }
  void TearDown() override {
    dictionary::resetForTests();
    FrameTest::TearDown();
  }

  // The empty dictionary tables in the folder, without indexes.
  void makeEmptyTables() {
    for (const DictionaryTable& t : dictionaryTables()) ASSERT_TRUE(dbf::createTable(path(t.name + ".dbf"), t.fields));
  }
  // The dictionary tables with their indexes.
  void makeDictionary() {
    makeEmptyTables();
    auto quiet = acceptAll();
    ASSERT_TRUE(DICTREINDEX(dir(), true));
    seen.clear();
  }
  // Appends rows (values by field position) to a closed dictionary table; a trailing .T. beyond the
  // fields marks the row deleted.
  void addRows(const std::string& table, const std::vector<fixtures::Row>& rows) {
    const int previous = dbf::currentAreaNumber();
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path(table + ".dbf"), options));
    dbf::WorkArea* area = dbf::currentArea();
    for (const fixtures::Row& row : rows) {
      ASSERT_TRUE(area->append());
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (static_cast<int>(i) >= area->fieldCount()) {
          if (row[i].isLogical() && row[i].logical()) {
            ASSERT_TRUE(area->deleteRecord());
          }
          continue;
        }
        if (!row[i].isNil()) {
          ASSERT_TRUE(area->fieldPut(static_cast<int>(i) + 1, row[i])) << table << " field " << i;
        }
      }
    }
    ASSERT_TRUE(dbf::closeArea(area->number()));
    (void)dbf::selectArea(previous);
  }
  // The values of one field of a table's live records, in record order, as texts (numbers through
  // Str(), logicals as "T" or "F").
  std::vector<std::string> column(const std::string& table, const std::string& field) {
    std::vector<std::string> out;
    auto t = dbf::Table::open(path(table + ".dbf"));
    if (!t) return out;
    const int index = t->fieldIndex(field);
    for (std::uint32_t r = 1; r <= t->recordCount(); ++r) {
      if (!t->go(r) || t->isDeleted()) continue;
      base::Value v;
      t->fieldValue(index, v);
      out.push_back(v.isText()     ? v.text()
                    : v.isNumber() ? base::allTrim(base::str(v.number()))
                    : v.isLogical() ? std::string(v.logical() ? "T" : "F")
                                    : std::string());
    }
    (void)t->close();
    return out;
  }
};

}  // namespace dictionary::testing
