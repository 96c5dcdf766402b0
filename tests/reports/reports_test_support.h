// Helpers of the report engine's tests: the frame's clean-state fixture with the dictionary's and the
// engine's state reset, a report folder holding the dictionary tables, and rows added to them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "dictionary/tdictqz.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/views.h"
#include "reports/registration.h"

namespace reports::testing {

class ReportsTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    dictionary::resetForTests();
    reports::resetForTests();
    dictionary::registerDictionaryFunctions();
    reports::registerReportsFunctions();
    frame::NHANDLERS(2000);
  }
  void TearDown() override {
    reports::resetForTests();
    dictionary::resetForTests();
    FrameTest::TearDown();
  }

  // The dictionary tables with their indexes.
  void makeDictionary() {
    for (const dictionary::DictionaryTable& t : dictionary::dictionaryTables())
      ASSERT_TRUE(dbf::createTable(path(t.name + ".dbf"), t.fields));
    auto quiet = acceptAll();
    ASSERT_TRUE(dictionary::DICTREINDEX(dir(), true));
    seen.clear();
  }
  // Appends rows (values by field name) to a closed table of the folder.
  void addRows(const std::string& table, const std::vector<std::vector<std::pair<std::string, base::Value>>>& rows) {
    const int previous = dbf::currentAreaNumber();
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path(table + ".dbf"), options));
    dbf::WorkArea* area = dbf::currentArea();
    for (const auto& row : rows) {
      ASSERT_TRUE(area->append());
      for (const auto& [name, value] : row) ASSERT_TRUE(area->fieldPut(name, value)) << table << " " << name;
    }
    ASSERT_TRUE(dbf::closeArea(area->number()));
    (void)dbf::selectArea(previous);
  }
  // Opens the dictionary set over the folder (no window) and answers the object.
  std::shared_ptr<dictionary::TDictQZ> openSet() {
    auto quiet = acceptAll();
    auto dict = dictionary::TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    EXPECT_TRUE(dict->Activate());
    seen.clear();
    return dict;
  }
  static std::string alias(dictionary::SetTable t) { return dictionary::TDictQZ::alias(t); }

  // The values of one field of a table's live records, in record order, as trimmed texts (numbers
  // through Str(), logicals "T"/"F").
  std::vector<std::string> column(const std::string& table, const std::string& field) {
    std::vector<std::string> out;
    auto t = dbf::Table::open(path(table + ".dbf"));
    if (!t) return out;
    const int index = t->fieldIndex(field);
    for (std::uint32_t r = 1; r <= t->recordCount(); ++r) {
      if (!t->go(r) || t->isDeleted()) continue;
      base::Value v;
      t->fieldValue(index, v);
      out.push_back(v.isText()      ? base::allTrim(v.text())
                    : v.isNumber()  ? base::allTrim(base::str(v.number()))
                    : v.isLogical() ? std::string(v.logical() ? "T" : "F")
                                    : std::string());
    }
    (void)t->close();
    return out;
  }
};

// A condition row of a report (Condicio): type, order letter, link, column, operator, value, field type.
struct Cond {
  const char* tipo;
  const char* orden;
  int enlace;
  const char* columna;
  int operador;
  const char* valor;
  const char* fldtipo;
};

// The Condicio rows of report VEN for those conditions.
inline std::vector<std::vector<std::pair<std::string, base::Value>>> conditionRows(const std::vector<Cond>& rows) {
  std::vector<std::vector<std::pair<std::string, base::Value>>> out;
  for (const Cond& c : rows)
    out.push_back({{"INFORME", base::Value("VEN")}, {"INFDOC", base::Value("I")}, {"TIPO", base::Value(c.tipo)},
                   {"ORDEN", base::Value(c.orden)}, {"ENLACE", base::Value(c.enlace)}, {"CAMPO", base::Value(c.columna)},
                   {"COLUMNA", base::Value(c.columna)}, {"OPERADOR", base::Value(c.operador)},
                   {"VALOR", base::Value(c.valor)}, {"FLDTIPO", base::Value(c.fldtipo)}});
  return out;
}

// A text line of a page dump ("text X,Y \"...\""): where it was said and the text, up to the line's
// last quote. Any other line (or a place that is not two whole numbers) answers nothing. Read by hand:
// a regular expression here cost each test unit that reads page dumps seconds of compiling.
struct DumpedText {
  int x = 0;
  int y = 0;
  std::string text;
};
inline std::optional<int> dumpWholeNumber(std::string_view line, std::size_t& at) {
  const std::size_t start = at;
  if (at < line.size() && line[at] == '-') ++at;
  const std::size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == digits) return std::nullopt;
  return std::stoi(std::string(line.substr(start, at - start)));
}
inline std::optional<DumpedText> dumpedText(std::string_view line) {
  if (!line.starts_with("text ")) return std::nullopt;
  std::size_t at = 5;
  const std::optional<int> x = dumpWholeNumber(line, at);
  if (!x || at >= line.size() || line[at] != ',') return std::nullopt;
  const std::optional<int> y = dumpWholeNumber(line, ++at);
  if (!y || line.substr(at, 2) != " \"") return std::nullopt;
  at += 2;
  const std::size_t close = line.rfind('"');
  if (close == std::string_view::npos || close < at) return std::nullopt;
  return DumpedText{*x, *y, std::string(line.substr(at, close - at))};
}
// The pixel size of a font line of a page dump ("font \"family\" Npx ..."); nothing for other lines.
inline std::optional<int> dumpedFontPixels(std::string_view line) {
  if (!line.starts_with("font \"")) return std::nullopt;
  for (std::size_t quote = line.rfind('"'); quote != std::string_view::npos && quote > 5; quote = line.rfind('"', quote - 1)) {
    std::size_t at = quote + 2;
    if (line.substr(quote + 1, 1) != " ") continue;
    const std::size_t digits = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    if (at > digits && line.substr(at, 2) == "px") return std::stoi(std::string(line.substr(digits, at - digits)));
  }
  return std::nullopt;
}

}  // namespace reports::testing
