// Helpers of the tests that run the whole update over builder-made installations: a fixture that
// builds both installations and runs upgrade2011 over them, and readers of the converted tables.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/path.h"
#include "update/run/company_run.h"
#include "update2011/program.h"
#include "update_test_support.h"

namespace update2011::testing {

using base::Value;

// The values of some fields of every visible record of a table, in natural order.
using Rows = std::vector<std::map<std::string, Value>>;
inline Rows readRows(const std::string& table, std::initializer_list<const char*> fields) {
  Rows rows;
  if (!frame::openForReading(table, "LEIDA")) return rows;
  dbf::WorkArea& area = *dbf::currentArea();
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    std::map<std::string, Value> row;
    for (const char* name : fields) {
      Value v;
      (void)area.fieldGet(name, v);
      row[name] = v;
    }
    rows.push_back(std::move(row));
  }
  dbf::closeArea(area.number());
  return rows;
}

// Every file below a folder with its bytes, by path relative to the folder.
inline std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  const std::filesystem::path root(os::hostPath(folder));
  for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

inline std::string textOf(const Value& v) { return v.isText() ? v.text() : v.isNumber() ? std::to_string(v.number()) : "?"; }

// A key field as text: numbers without decimals, texts trimmed.
inline std::string keyText(const Value& v) {
  if (v.isNumber()) return std::to_string(std::llround(v.number()));
  return base::allTrim(v.textOr("?"));
}

// The visible records of a table grouped by their key fields (joined by "/"), in natural order.
inline std::map<std::string, Rows> grouped(const std::string& table, std::initializer_list<const char*> key,
                                           std::initializer_list<const char*> fields) {
  std::vector<const char*> all(key);
  all.insert(all.end(), fields.begin(), fields.end());
  std::map<std::string, Rows> groups;
  if (!frame::openForReading(table, "LEIDA")) {
    ADD_FAILURE() << "no se abre " << table;
    return groups;
  }
  dbf::WorkArea& area = *dbf::currentArea();
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    std::map<std::string, Value> row;
    for (const char* name : all) {
      Value v;
      EXPECT_TRUE(area.fieldGet(name, v)) << table << " " << name;
      row[name] = v;
    }
    std::string k;
    for (const char* name : key) k += (k.empty() ? "" : "/") + keyText(row[name]);
    groups[k].push_back(std::move(row));
  }
  dbf::closeArea(area.number());
  return groups;
}

inline std::string trimmed(const Value& v) { return base::allTrim(v.textOr("?")); }
inline double numberOf(const Value& v) { return v.numberOr(-99999); }
inline std::string numberKey(double n) { return std::to_string(std::llround(n)); }

class OriginSafetyTest : public UpdateTest {
 protected:
  bool converted() const { return os::fileExists(destination() + "\\EXE\\Correcto.txt"); }
  // A clean process state and no installations, for the next case of a table.
  void restart() {
    TearDown();
    std::filesystem::remove_all(os::hostPath(origin()));
    std::filesystem::remove_all(os::hostPath(destination()));
    SetUp();
    seen.clear();
  }
  int run() { return upgrade2011Main({origin(), destination() + "\\EXE", "2"}); }
  std::string allTexts() const {
    std::string texts;
    for (const auto& s : seen) texts += s.title + ": " + s.text + "\n";
    return texts;
  }
};

class WholeUpdateTest : public OriginSafetyTest {
 protected:
  // Builds both installations and runs the update; every message shown is an error but the last.
  void update(const fixtures::OriginPlan& plan) {
    ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    auto handler = acceptAll();
    ASSERT_EQ(run(), kExitDone) << allTexts();
    ASSERT_TRUE(converted());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().text, "Actualización Completada");
    EXPECT_EQ(seen.size(), 1u) << allTexts();
    dbf::closeAllAreas();
  }
  std::string from(const char* table) const { return origin() + "\\DBF01\\" + table; }
  std::string to(const char* table) const { return destination() + "\\DBF01\\" + table; }
};

}  // namespace update2011::testing
