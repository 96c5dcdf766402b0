// Helpers of the conversion steps' tests: a destination and an origin written by the installation
// builder, the destination company folder made from the templates, origin tables written by field
// name, and the rows of a converted table read back as texts.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "os/directory.h"
#include "os/file.h"
#include "update2011/configuration_step.h"
#include "update2011/release_flags.h"
#include "update_test_support.h"

namespace update2011::testing {

using namespace update;

using Fields = std::map<std::string, base::Value>;

class ConversionStepTest : public UpdateTest {
 protected:
  // Writes both installations, the destination company DBF01 from the templates, and sets the
  // run's origin, generation and release flags as the program does before the companies.
  void prepare(const fixtures::OriginPlan& plan, int generation) {
    base::settings().deleted = true;
    (void)os::removeTree(destination());
    (void)os::removeTree(origin());
    ASSERT_TRUE(copyOfBuilt("destination", destination(), [](const std::string& root) {
      return fixtures::buildDestination(root, {});
    }));
    const std::optional<std::string> key = keyOf(plan);
    if (key) {
      ASSERT_TRUE(copyOfBuilt(*key, origin(), [&plan](const std::string& root) { return fixtures::buildOrigin(root, plan); }));
    } else {
      ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
    }
    ASSERT_TRUE(os::makeFolders(destination() + "/DBF01"));
    for (const os::DirectoryEntry& e : os::directory(destination() + "/DBF/*.*")) {
      ASSERT_TRUE(os::copyFile(destination() + "/DBF/" + e.name, destination() + "/DBF01/" + e.name, true));
    }
    RunState& run = runSetUp();
    run.originGeneration = generation;
    run.originTpv = plan.kind == fixtures::OriginKind::PointOfSale;
    useRoots();
    setReleaseFlags();
  }
  // The installations the builder writes are built once per suite, each plan in a folder of its own,
  // and every test that asks for one gets a fresh copy of the builder's bytes: the steps change only
  // the copy, so each test still starts from what the builder wrote.
  static void SetUpTestSuite() { builtInstallations() = std::make_unique<Built>(); }
  static void TearDownTestSuite() { builtInstallations().reset(); }

  struct Built {
    fixtures::TempFolder folder;
    std::map<std::string, std::string> roots;  // by plan key
  };
  static std::unique_ptr<Built>& builtInstallations() {
    static std::unique_ptr<Built> built;
    return built;
  }
  // A key for the plans the suites use: the kind, the release and the switches. Plans with files,
  // tables or a volume of their own are built for their test alone (nullopt).
  static std::optional<std::string> keyOf(const fixtures::OriginPlan& plan) {
    const fixtures::Volume volume;
    if (!plan.bcoFiles.empty() || !plan.bchFiles.empty() || !plan.extraTables.empty() || !plan.olderImages.empty() ||
        plan.volume.clients != volume.clients || plan.volume.articles != volume.articles ||
        plan.volume.documents != volume.documents || plan.volume.linesPerDocument != volume.linesPerDocument ||
        plan.volume.seed != volume.seed) {
      return std::nullopt;
    }
    std::string key = "origin|" + std::to_string(static_cast<int>(plan.kind)) + "|" + plan.version + "|" +
                      plan.versionTable + "|" + plan.menuTable + "|" + plan.dosRelease + "|" +
                      std::to_string(plan.withVerGes) + std::to_string(plan.withConfig) +
                      std::to_string(static_cast<int>(plan.indexForm)) + std::to_string(plan.singleSeries);
    for (const fixtures::CompanyPlan& c : plan.companies) key += "|" + c.code + "," + c.name + "," + c.nif;
    return key;
  }
  // Copies the installation built for the key into root, building it first when the suite has not.
  template <typename Build>
  static bool copyOfBuilt(const std::string& key, const std::string& root, Build build) {
    std::unique_ptr<Built>& built = builtInstallations();
    if (!built) return build(root);  // outside a suite of these fixtures
    auto it = built->roots.find(key);
    if (it == built->roots.end()) {
      const std::string folder = built->folder.file("I" + std::to_string(built->roots.size()));
      if (!build(folder)) return false;
      it = built->roots.emplace(key, folder).first;
    }
    std::error_code error;
    std::filesystem::copy(it->second, root, std::filesystem::copy_options::recursive, error);
    return !error;
  }

  static fixtures::OriginPlan windows9(const std::string& version) {
    fixtures::OriginPlan plan = fixtures::originOf(fixtures::OriginKind::Windows9);
    plan.version = version;
    return plan;
  }

  std::string company() const { return destination() + "\\DBF01\\"; }
  std::string common() const { return destination() + "\\DBF\\"; }
  std::string originCompany() const {
    const int g = runState().originGeneration;
    if (g == kGenerationWindowsMenu) return origin() + "\\DBF01\\";
    if (g == kGenerationWindows) return origin() + "\\DBF\\";
    return origin() + "\\";
  }

  // A table of the builder's catalogue written into a folder with rows given by field name.
  static void writeRows(const std::string& folder, const std::string& name, const std::vector<Fields>& rows,
                        bool oem = false) {
    fixtures::TablePlan table;
    for (const fixtures::TablePlan& t : fixtures::tableCatalogue()) {
      if (base::upper(t.name) == base::upper(name)) table = t;
    }
    ASSERT_FALSE(table.name.empty()) << name << " is not in the catalogue";
    for (const Fields& row : rows) {
      std::vector<base::Value> values(table.fields.size());
      for (const auto& [field, value] : row) {
        bool known = false;
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
          if (base::upper(table.fields[i].name) == base::upper(field)) {
            values[i] = value;
            known = true;
          }
        }
        ASSERT_TRUE(known) << name << " has no field " << field;
      }
      table.rows.push_back(values);
    }
    ASSERT_TRUE(fixtures::writeTable(folder, table, oem));
  }

  // The fields of every visible record of a table, in natural order, as trimmed texts (numbers
  // without trailing decimals, logicals as T or F, dates as yyyymmdd).
  static std::vector<std::map<std::string, std::string>> rows(const std::string& path, const std::vector<std::string>& fields) {
    std::vector<std::map<std::string, std::string>> all;
    EXPECT_TRUE(dbf::useTable(path, dbf::UseOptions{"LEIDA", false, true}));
    dbf::WorkArea* area = dbf::areaOf("LEIDA");
    if (area == nullptr) return all;
    (void)area->setOrderNumber(0);
    for (area->goTop(); !area->eof(); area->skip()) {
      std::map<std::string, std::string> row;
      for (const std::string& name : fields) row[name] = asText(*area, name);
      all.push_back(row);
    }
    dbf::closeArea(area->number());
    return all;
  }
  static std::string asText(dbf::WorkArea& area, const std::string& name) {
    base::Value v;
    if (!area.fieldGet(name, v)) return "(no field)";
    if (v.isText()) return base::allTrim(v.text());
    if (v.isLogical()) return v.logical() ? "T" : "F";
    if (v.isNumber()) {
      std::string s = base::allTrim(base::str(v.number(), 20, 6));
      while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) s.pop_back();
      return s;
    }
    return "?";
  }
  // The record of a table whose field has the value (trimmed), or an empty map.
  static std::map<std::string, std::string> rowWhere(const std::string& path, const std::string& key, const std::string& value,
                                                     const std::vector<std::string>& fields) {
    std::vector<std::string> all = fields;
    all.push_back(key);
    for (const auto& row : rows(path, all)) {
      if (row.at(key) == value) return row;
    }
    return {};
  }
};

}  // namespace update2011::testing
