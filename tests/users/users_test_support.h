// Helpers of the users layer's tests: the frame's clean-state fixture with the users routines
// registered, the start folder in a private folder, a fixed today and clock, and readers of the
// users and log tables that go around the engine's work areas; a user row as the administration writes
// it and a log-in, for the shell's tests too.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/clock.h"
#include "users/menu_bar.h"
#include "users/registration.h"

namespace users::testing {

inline base::Date g_today = base::makeDate(2011, 6, 15);
inline base::Date fixedToday() { return g_today; }

class UsersTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    users::resetForTests();
    users::registerUsersFunctions();
    base::settings().deleted = true;
    base::settings().dateFormat = "dd-mm-yy";
    base::settings().epoch = 1920;
    frame::CPATHSTART(dir());
    g_today = base::makeDate(2011, 6, 15);
    base::setTodayProvider(&fixedToday);
  }
  void TearDown() override {
    base::setTodayProvider(nullptr);
    users::resetForTests();
    FrameTest::TearDown();
  }

  // Every record of a table as {field name (capitals) -> value}, deleted ones left out.
  std::vector<std::map<std::string, base::Value>> rows(const std::string& file) {
    std::vector<std::map<std::string, base::Value>> out;
    auto table = dbf::Table::open(path(file), dbf::OpenOptions{false, true});
    if (!table) return out;
    const auto fields = table->structure();
    for (std::uint32_t r = 1; r <= table->recordCount(); ++r) {
      if (!table->go(r) || table->isDeleted()) continue;
      std::map<std::string, base::Value> row;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        base::Value v;
        table->fieldValue(static_cast<int>(i), v);
        std::string name = fields[i].name;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        row[name] = v;
      }
      out.push_back(std::move(row));
    }
    return out;
  }
  // The record of a user by code (empty map when missing).
  std::map<std::string, base::Value> user(const std::string& code) {
    for (auto& row : rows("Usuarios.dbf"))
      if (row["CCODIGO"].textOr("") == code) return row;
    return {};
  }
  // The tags of a table's index as "NAME|key|condition", in order.
  std::vector<std::string> tags(const std::string& table) {
    std::vector<std::string> out;
    const int previous = dbf::currentAreaNumber();
    if (!dbf::useTable(path(table), dbf::UseOptions{"TAGREADER", false, true})) return out;
    for (const auto& o : dbf::currentArea()->orders()) out.push_back(o.name + "|" + o.key + "|" + o.forExpr);
    (void)dbf::closeCurrentArea();
    (void)dbf::selectArea(previous);
    return out;
  }
};

// A row of the Usuarios table at `table`: code, name, access map, group "001".
inline void addUserRow(const std::string& table, const std::string& code, const std::string& name,
                       const std::string& map) {
  ASSERT_TRUE(dbf::useTable(table, dbf::UseOptions{"", true}));
  dbf::WorkArea* a = dbf::currentArea();
  ASSERT_TRUE(a->append());
  ASSERT_TRUE(a->fieldPut("cCodigo", base::Value(code)));
  ASSERT_TRUE(a->fieldPut("cNombre", base::Value(name)));
  ASSERT_TRUE(a->fieldPut("Accesos1", base::Value(map)));
  ASSERT_TRUE(a->fieldPut("Grupo", base::Value("001")));
  (void)dbf::closeCurrentArea();
}

// The user `code` logs in: the access map read again and the menus made for it.
inline void logIn(const char* code) {
  frame::CCODUSER(code);
  users::forgetUserMap();
  (void)users::OMENUINIT();
}

}  // namespace users::testing
