// Checking the origin before the run changes anything (see origin_check.h).
#include "update2011/origin_check.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "dbf/tablecheck.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/ordered_runner.h"
#include "os/path.h"
#include "os/winpath.h"
#include "update/conversion/run_state.h"
#include "update/run/company_folder.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;

bool isValidCompanyCode(std::string_view code) {
  if (code.size() != 2) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

std::vector<std::string> originTableFolders(std::string_view origin, int generation,
                                            const std::vector<std::string>& companyCodes) {
  if (generation == kGenerationDos41 || generation == kGenerationDos51 || generation == kGenerationDos6) {
    return {std::string(origin)};
  }
  std::vector<std::string> folders = {os::joinPath(origin, "DBF"), os::joinPath(origin, "INF")};
  if (generation == kGenerationWindowsMenu) {
    for (const std::string& code : companyCodes) {
      const std::string folder = os::joinPath(origin, companyFolderName(code));
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
  }
  return folders;
}

namespace {

bool isHeldElsewhere(int code) { return code == os::ERROR_SHARING_VIOLATION || code == os::ERROR_LOCK_VIOLATION; }

}  // namespace

bool isHeld(const std::string& table) {
  // A look, not an open that is used: the open, the presence lock and the close.
  return os::OpenFile::isHeldElsewhere(table);
}

std::vector<std::string> destinationTableFolders(std::string_view destination) {
  return {os::joinPath(destination, "DBF"), os::joinPath(destination, "INF")};
}

std::optional<std::string> heldTable(const std::vector<std::string>& folders) {
  // The look makes no file: the change notices are read once for the listings and the opens.
  const os::LookupScope lookups;
  for (const std::string& folder : folders) {
    if (!os::folderExists(folder)) continue;
    for (const std::string& name : os::directoryFileNames(os::joinPath(folder, "*.dbf"))) {
      const std::string table = os::joinPath(folder, name);
      if (isHeld(table)) return table;
    }
  }
  return std::nullopt;
}

std::optional<OriginFault> damagedOriginTable(const std::vector<std::string>& folders) {
  std::vector<std::string> tables;
  {
    // The folders are listed once, and the change notices read once for the whole listing.
    const os::LookupScope lookups;
    for (const std::string& folder : folders) {
      if (!os::folderExists(folder)) continue;
      for (const std::string& name : os::directoryFileNames(os::joinPath(folder, "*.dbf"))) {
        tables.push_back(os::joinPath(folder, name));
      }
    }
  }
  // The tables are looked at side by side (each look only reads its own files, and an installation
  // holds thousands of them); the answer is the first damaged table in the order listed, as a look
  // at one table after another would give. A helper takes a run of tables at a time: a look at one
  // table costs a few calls, about what handing a job over and telling its end to the waiting
  // thread costs.
  std::vector<std::optional<std::string>> problems(tables.size());
  std::vector<char> held(tables.size(), 0);
  const auto look = [&](std::size_t i) {
    // The run holds every origin table alone: the table is looked at through the open that tells
    // that no other program has it, one open rather than a look and a probe. Only a table another
    // program has open is looked at as before, through a shared open.
    bool heldElsewhere = false;
    try {
      problems[i] = dbf::damageOfUnheld(tables[i], &heldElsewhere);
    } catch (const std::exception& e) {
      problems[i] = os::fileNameOf(tables[i]) + ": cannot be read (" + e.what() + ")";
    }
    if (!heldElsewhere) return;
    try {
      problems[i] = dbf::damageOf(tables[i]);
    } catch (const std::exception& e) {
      problems[i] = os::fileNameOf(tables[i]) + ": cannot be read (" + e.what() + ")";
    }
    // A file that cannot be opened because another program holds it is not damaged.
    if (problems[i] && !os::OpenFile::open(tables[i], os::AccessMode::ReadOnly, os::ShareMode::Shared)) {
      held[i] = isHeldElsewhere(os::lastError()) ? 1 : 0;
    }
    // A table another program reads beside us reads whole, but the run holds every origin table alone:
    // its open would fail in the middle of the run, and a release test would take the table for one
    // the origin lacks.
    if (!problems[i] && isHeld(tables[i])) {
      problems[i] = os::fileNameOf(tables[i]) + ": another program holds it open";
      held[i] = 1;
    }
  };
  constexpr std::size_t kTablesPerRun = 32;
  const std::size_t runs = (tables.size() + kTablesPerRun - 1) / kTablesPerRun;
  os::OrderedRunner helpers(
      runs, 4,
      [&](std::size_t run) {
        const std::size_t end = std::min(tables.size(), (run + 1) * kTablesPerRun);
        for (std::size_t i = run * kTablesPerRun; i < end; ++i) {
          look(i);
          // The rest of the run can wait: the answer is this table or one listed before it.
          if (problems[i]) break;
        }
      },
      [](const std::function<void()>& looks) {
        // Each table and memo file is looked up by name just after its folder was listed, and the
        // check makes no file: the change notices are read once per helper, not at every look-up.
        const os::LookupScope lookups;
        looks();
      });
  for (std::size_t run = 0; run < runs; ++run) {
    helpers.waitFor(run);
    const std::size_t end = std::min(tables.size(), (run + 1) * kTablesPerRun);
    for (std::size_t i = run * kTablesPerRun; i < end; ++i) {
      if (problems[i]) return OriginFault{tables[i], *problems[i], held[i] != 0};
    }
  }
  return std::nullopt;
}

std::optional<OriginFault> missingOriginIndex(const std::vector<std::string>& companyFolders) {
  // The look makes no file, and the folders were listed by the look at their tables just before:
  // the change notices are read once, not at each of the look-ups of a table, its index and marks.
  const os::LookupScope lookups;
  for (const std::string& folder : companyFolders) {
    const std::string table = os::joinPath(folder, "FacProT.dbf");
    if (!os::fileExists(table)) continue;
    const std::string index = dbf::companionPath(table, "cdx");
    if (!os::fileExists(index)) return OriginFault{table, "its index file " + os::fileNameOf(index) + " is missing"};
    dbf::UseOptions options;
    options.alias = "FacProTIdx";
    options.readOnly = true;
    options.exclusive = true;
    options.foreignIndex = true;
    const int before = dbf::currentAreaNumber();
    if (!dbf::useTable(table, options)) {
      return OriginFault{table, "its index file " + os::fileNameOf(index) + " cannot be read"};
    }
    const bool tagged = dbf::currentArea()->orderCount() > 0;
    dbf::closeArea(dbf::currentAreaNumber());
    (void)dbf::selectArea(before);
    if (!tagged) return OriginFault{table, "its index file " + os::fileNameOf(index) + " holds no tag"};
  }
  return std::nullopt;
}

std::string missingOriginIndexText(const OriginFault& fault) {
  return "Falta el índice de un fichero del origen de actualización:\n\r" + fault.file + "\n\r" + fault.problem +
         "\n\rSin él no se sabe cómo numera sus facturas de proveedores. Regenere los índices del origen antes "
         "de actualizar.\n\rProceso cancelado";
}

std::string originFaultText(const OriginFault& fault) {
  return "Un fichero del origen de actualización está dañado:\n\r" + fault.file + "\n\r" + fault.problem +
         "\n\rRepare o recupere el fichero antes de actualizar.\n\rProceso cancelado";
}

std::string invalidCompanyCodeText(std::string_view code) {
  return "El origen de actualización tiene una empresa con un código no válido: \"" + std::string(code) +
         "\".\n\rUn código de empresa tiene dos caracteres: letras, números o espacios.\n\rProceso cancelado";
}

}  // namespace update2011
