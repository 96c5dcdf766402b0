// What the restore's tests share: a stored zip archive written by hand, and the fixture of two
// installations, the first backed up and the second restored into (restore_test.cpp,
// restore_safety_test.cpp).
#pragma once

#include "backup/restore.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include "backup/copy_dialog.h"
#include "backup/data/destination_set.h"
#include "backup/data/removable_drive.h"
#include "backup/data/restore_journal.h"
#include "backup/disk_copy.h"
#include "backup/program.h"
#include "backup/restore_page.h"
#include "backup/run_report.h"
#include "backup/zip_in_process.h"
#include "backup_test_support.h"
#include "dbf/table.h"
#include "frame/startup_settings.h"
#include "gui/common_dialogs.h"
#include "gui/dialog_window.h"
#include "os/directory.h"
#include "os/library.h"
#include "os/path.h"

namespace backup {
namespace {

using frame::testing::shown;
using testing::BackupTest;
using testing::field;
namespace fs = std::filesystem;

// ---- A stored zip archive written by hand, for entries the zip program never makes ----------------

std::uint32_t crc32Of(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, central;
  for (const auto& [name, data] : entries) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = crc32Of(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    put32(out, 0x04034b50u);
    put16(out, 20); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0x21);
    put32(out, crc); put32(out, size); put32(out, size);
    put16(out, static_cast<std::uint32_t>(name.size())); put16(out, 0);
    out += name + data;
    put32(central, 0x02014b50u);
    put16(central, 20); put16(central, 20); put16(central, 0); put16(central, 0); put16(central, 0); put16(central, 0x21);
    put32(central, crc); put32(central, size); put32(central, size);
    put16(central, static_cast<std::uint32_t>(name.size()));
    put16(central, 0); put16(central, 0); put16(central, 0); put16(central, 0);
    put32(central, 0); put32(central, offset);
    central += name;
  }
  const auto at = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50u);
  put16(out, 0); put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size())); put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size())); put32(out, at);
  put16(out, 0);
  return out;
}

// Every file below a folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = fixtures::readBytes(e.path().string());
  return files;
}

// The tables and files of an installation's data and report folders, the per-user work tables of the
// backup dialog and the remembered folders (which choosing a catalogue writes) aside: what a refused or
// empty restore must leave exactly as it was.
std::map<std::string, std::string> installationFiles(const std::string& root) {
  std::map<std::string, std::string> files;
  for (auto& [name, bytes] : filesBelow(root)) {
    const std::string base = base::upper(fs::path(name).filename().string());
    bool workTable = name.rfind("EXE/", 0) == 0;
    for (const char* prefix : {"CATAL", "TCEMPR", "TREMPR", "TRTELE", "QZDAT", "CNFPATHS"})
      workTable = workTable || base.rfind(prefix, 0) == 0;
    if (!workTable) files[name] = std::move(bytes);
  }
  return files;
}

// The electronic-invoice archive carries the names table the copy wrote for it; the restore brings
// it back beside the invoices.
std::map<std::string, std::string> withoutNamesTable(std::map<std::string, std::string> files) {
  EXPECT_EQ(files.erase("F64/SNAMES.DBF"), 1u);
  return files;
}

class RestoreTest : public BackupTest {
 protected:
  // A full unattended backup of the first installation into DEST.
  void backUp() {
    startFrame(true);
    dest = folder.path() + "/DEST";
    setCommandLineFolder(dest);
    auto handler = acceptAll();
    ASSERT_TRUE(COPIASEG(kInvoicing, "Copias de seguridad "));
    catalogue = dest + "/QZF.CAT";
    ASSERT_TRUE(os::fileExists(catalogue));
    seen.clear();
    setUnattended(false);
    resetBackupRun();
  }

  // A second installation, made current: the data folder "..\DBF\" is now its own.
  void enterSecond(const std::string& name, const std::string& version = "2012 R01", const std::string& compatible = "A1",
                   std::vector<fixtures::CompanyPlan> companies = {{"09", "EMPRESA NUEVE", "B9"}}) {
    enterSecondWithVersion(name, testing::versionTable(version, compatible), std::move(companies));
  }

  // The same with the version table given.
  void enterSecondWithVersion(const std::string& name, const fixtures::TablePlan& version,
                              std::vector<fixtures::CompanyPlan> companies = {{"09", "EMPRESA NUEVE", "B9"}}) {
    second = folder.path() + "/" + name;
    fixtures::DestinationPlan plan;
    plan.companies = std::move(companies);
    plan.extraTables = {version};
    ASSERT_TRUE(fixtures::buildDestination(second, plan));
    os::setProgramFolder(second + "/EXE");
    ASSERT_EQ(::chdir((second + "/EXE").c_str()), 0);
    frame::SETCONFIGPATH(kCatalogueKey, os::systemPath(dest));
  }

  // Opens the dialog, chooses the catalogue on the restore page, lets `onPage` act on the page and
  // presses "Aceptar" when it is enabled. Message boxes go to `box` (true when it answered) or get
  // their first button; the step dialog gets "Aceptar" twice.
  bool restoreThroughPage(const std::string& cat, std::function<void(gui::DialogWindow&)> onPage = {},
                          std::function<bool(gui::ModalRun&)> box = {}) {
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == kMainDialog) {
        ASSERT_TRUE(run.select(kFolder, 2));
        auto* folderWidget = dynamic_cast<gui::FolderWidget*>(run.control(kFolder));
        ASSERT_NE(folderWidget, nullptr);
        gui::DialogWindow& page = *folderWidget->page(2);
        pageEnabledBefore = page.control(kAccept)->isControlEnabled();
        ASSERT_TRUE(page.control(kOriginButton)->press());
        for (int id = 90; id <= 94; ++id) pageLabels[id] = page.control(id)->text();
        if (onPage) onPage(page);
        if (page.control(kAccept)->isControlEnabled()) {
          ASSERT_TRUE(page.control(kAccept)->press());
        } else {
          run.close();
        }
      } else if (run.title() == kCatalogueTitle) {
        ASSERT_TRUE(run.typeText(gui::kPathEdit, os::systemPath(cat)));
        ASSERT_TRUE(run.press(gui::IDOK));
      } else if (run.resourceName() == kStepDialog) {
        EXPECT_EQ(run.title(), " Recuperando datos...");
        ASSERT_TRUE(run.press(kAccept));
        EXPECT_EQ(run.controlText(kAccept), "&Finalizar");
        ASSERT_TRUE(run.press(kAccept));
      } else if (!box || !box(run)) {
        run.pressButton(1);
      }
    });
    return COPIASEG(kInvoicing, kDialogTitle);
  }

  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& s : seen) {
      if (s.kind == gui::ModalKind::MessageBox) texts.push_back(s.text);
    }
    return texts;
  }

  // Changes one catalogue record (by archive type and code, blanks and all) through the table engine.
  void editCatalogue(int type, const std::string& code, const char* name, const base::Value& value) {
    ASSERT_TRUE(dbf::useTable(catalogue, dbf::UseOptions{"CATED", true}));
    dbf::WorkArea* a = dbf::areaOf("CATED");
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
      if (field(*a, "TIPODAT").numberOr(-1) == type && base::rTrim(a->fieldGet(13).textOr("")) == base::rTrim(code)) {
        ASSERT_TRUE(a->fieldPut(name, value));
      }
    }
    dbf::closeArea(a->number());
  }

  std::string dest, catalogue, second;
  bool pageEnabledBefore = true;
  std::map<int, std::string> pageLabels;
};


}  // namespace
}  // namespace backup
