// Classifying the origin installation and rebuilding the destination's company table.
#include "update2011/check_version.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/text.h"
#include "dbf/tableappend.h"
#include "dbf/tablecheck.h"
#include "dbf/workarea.h"
#include "frame/company_settings.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/process.h"
#include "os/winpath.h"
#include "update/conversion/run_state.h"
#include "update/run/company_folder.h"
#include "update2011/codepage_conversion.h"
#include "update2011/origin_check.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Value;

// Program files that mark an installation of the invoicing line: in the root, and in EXE\.
constexpr const char* kRootPrograms[] = {"OLVAR0.EXE", "OLVARINW.EXE", "MARROWEN.EXE"};
constexpr const char* kWindowsPrograms[] = {"OLVARIN.EXE", "OLVARINW.EXE", "MARROWEN.EXE", "Forlan.exe",
                                            "Quelbo.exe",  "OLVARINC.EXE", "OLVARINB.EXE"};
constexpr const char* kMenuTables[] = {"MENUWIN.DBF",  "MENUWINP.DBF", "MENUWINE.DBF", "MENUWINB.DBF",
                                       "MENUTPVP.DBF", "MENUTPVE.DBF", "MENU.DBF"};

template <std::size_t N>
bool anyExists(std::string_view folder, const char* const (&names)[N]) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](const char* name) { return os::fileExists(os::joinPath(folder, name)); });
}

bool refuse(const char* text) {
  frame::MsgStop(Value(text), Value("Atención"));
  return false;
}

// An origin that failed its checks: the run ends as failed, the destination untouched.
bool rejectOrigin(const std::string& text) {
  runSetUp().originRejected = true;
  frame::MsgStop(Value(text), Value("Atención"));
  return false;
}

// The files of a folder (no subfolders), as Windows texts of their full paths.
std::vector<std::string> filesOf(std::string_view folder, std::string_view pattern) {
  std::vector<std::string> files;
  for (const os::DirectoryEntry& entry : os::directory(os::joinPath(folder, pattern))) files.push_back(os::joinPath(folder, entry.name));
  return files;
}

// The bank-link files of the origin's BCO and then BCH folders into the destination's BCO; a name
// in both ends as the BCH copy.
void copyBankLinkFiles(std::string_view origin, std::string_view destination) {
  const std::string target = os::joinPath(destination, "BCO");
  for (const char* folder : {"BCO", "BCH"}) {
    const std::vector<os::DirectoryEntry> entries = os::directory(os::joinPath(os::joinPath(origin, folder), "*.*"));
    if (entries.empty()) continue;
    if (!os::folderExists(target)) (void)os::makeFolders(target);
    for (const os::DirectoryEntry& entry : entries) {
      (void)os::copyFile(os::joinPath(os::joinPath(origin, folder), entry.name), os::joinPath(target, entry.name), true);
    }
  }
}

// How often the tables are looked at again after a held one was let go, and how long a held table is
// waited for before it stops the run.
constexpr int kHeldTableLooks = 3;
constexpr double kHeldTableSeconds = 2;

// A table another program holds: waited for a moment; when still held, the open that the run would
// make shows its message (open answers whether it opened after all: the table is let go at once).
// True when the table was let go, and the tables are to be looked at again. A table held again each
// time it was let go (look: how many times it was) stops the run with the message of a held table.
bool heldTableLetGo(const std::string& file, int look, const std::function<bool(const std::string&)>& open) {
  if (look == kHeldTableLooks) {
    frame::MsgAlert(Value(frame::exclusiveAccessText(file)), Value("Acceso denegado"));
    return false;
  }
  if (frame::waitForTable(file, kHeldTableSeconds)) return true;
  if (!open(os::withoutExtension(file))) return false;
  dbf::closeArea(dbf::currentAreaNumber());
  return true;
}

}  // namespace

int dosGeneration(const MemVariables& variables) {
  const auto it = variables.find("VERGES");
  if (it == variables.end() || !it->second.isText()) return 0;
  const std::string release = base::allTrim(it->second.text());
  if (release == "4.1") return kGenerationDos41;
  if (release == "5.1") return kGenerationDos51;
  if (release.starts_with("6.")) return kGenerationDos6;
  return 0;
}

OriginClass classifyOrigin(std::string_view origin) {
  OriginClass result;
  const std::string exe = os::joinPath(origin, "EXE");
  const bool windows = anyExists(exe, kWindowsPrograms);
  if (!windows && !anyExists(origin, kRootPrograms)) {
    result.refusal = OriginRefusal::NoProgram;
    return result;
  }
  if (windows) {
    result.generation = anyExists(os::joinPath(origin, "DBF"), kMenuTables) ? kGenerationWindowsMenu : kGenerationWindows;
    result.tpv = os::fileExists(os::joinPath(exe, "MARROWEN.EXE")) && os::fileExists(os::joinPath(origin, "DBF\\TCLAVES.DBF"));
    return result;
  }
  MemFileResult saved = readMemFile(os::joinPath(origin, "Ver_Ges.Mem"));
  const int generation = saved.variables ? dosGeneration(*saved.variables) : 0;
  if (generation == 0) {
    result.refusal = OriginRefusal::DosRelease;
    return result;
  }
  result.generation = generation;
  result.variables = std::move(*saved.variables);
  return result;
}

bool LCHECKVER() {
  RunState& run = runSetUp();
  const std::string& origin = run.originFolder;
  const std::string& destination = run.destinationFolder;
  const std::vector<std::string> oldIndexes = filesOf(os::joinPath(destination, "DBF"), "*.cdx");

  run.originGeneration = kGenerationUnknown;
  OriginClass found = classifyOrigin(origin);
  if (found.refusal == OriginRefusal::NoProgram) return refuse(kNoOriginProgramText);
  if (found.refusal == OriginRefusal::DosRelease) return refuse(kDosReleaseRefusedText);
  run.originGeneration = found.generation;
  run.originTpv = found.tpv;

  // The origin's companies are opened, and every origin table read whole, before anything of the
  // destination is touched: a busy, missing or damaged origin table, or a company code that cannot
  // name a folder, leaves the destination as it was.
  const bool fromTable = run.originGeneration == kGenerationWindowsMenu;
  const std::string originEmpresa = os::joinPath(origin, "DBF\\Empresa.dbf");
  if (fromTable && os::fileExists(originEmpresa)) {
    if (std::optional<std::string> problem = dbf::damageOf(originEmpresa)) return rejectOrigin(originFaultText({originEmpresa, *problem}));
  }
  // The origin's tables are held alone while read: the company list is read, and the table let go
  // while every origin table is looked at, then held again for the copy into the destination.
  const std::string originCompanies = os::joinPath(origin, "DBF\\Empresa");
  std::vector<std::string> codes;
  if (fromTable) {
    if (!frame::openForReading(originCompanies, "EmpresaOri")) return false;
    dbf::WorkArea& companies = *dbf::currentArea();
    for (companies.goTop(); !companies.eof(); companies.skip()) {
      Value code;
      (void)companies.fieldGet("CodEmp", code);
      codes.push_back(code.textOr(""));
    }
    dbf::closeArea(companies.number());
  }
  for (const std::string& code : codes) {
    if (!isValidCompanyCode(code)) return rejectOrigin(invalidCompanyCodeText(code));
  }
  for (int look = 0;; ++look) {
    const std::optional<OriginFault> fault = damagedOriginTable(originTableFolders(origin, run.originGeneration, codes));
    if (!fault) break;
    if (!fault->inUse) return rejectOrigin(originFaultText(*fault));
    // A table another program holds (shared or alone): the run holds every origin table alone, and one
    // it could not open would be taken for a table the origin lacks. One held for a moment is waited
    // for; one still held stops the run, the open saying so with its own message.
    if (!heldTableLetGo(fault->file, look, [](const std::string& table) { return frame::openForReading(table, "EnUso"); })) {
      runSetUp().originRejected = true;
      return false;
    }
  }
  // The same for the destination's tables: every one the run opens is held alone, and a write it could
  // not make would leave the destination half converted under a success.
  for (int look = 0;; ++look) {
    const std::optional<std::string> held = heldTable(destinationTableFolders(destination));
    if (!held) break;
    if (!heldTableLetGo(*held, look, [](const std::string& table) { return frame::openOwnForReading(table, "EnUso"); })) {
      return false;
    }
  }
  if (run.originGeneration == kGenerationWindowsMenu || run.originGeneration == kGenerationWindows) {
    std::vector<std::string> companyFolders;
    if (fromTable) {
      for (const std::string& code : codes) companyFolders.push_back(os::joinPath(origin, update::companyFolderName(code)));
    } else {
      companyFolders.push_back(os::joinPath(origin, "DBF"));
    }
    if (std::optional<OriginFault> fault = missingOriginIndex(companyFolders)) return rejectOrigin(missingOriginIndexText(*fault));
  }
  if (fromTable && !frame::openForReading(originCompanies, "EmpresaOri")) return false;
  const int originArea = fromTable ? dbf::currentAreaNumber() : 0;
  auto closeOrigin = [&] {
    if (originArea != 0) dbf::closeArea(originArea);
  };

  frame::LUPGRADE2011(true);
  for (const std::string& index : oldIndexes) (void)os::eraseFile(index);

  if (!frame::LNETUSE(os::joinPath(destination, "DBF\\Empresa"), true, 2, "Empresa")) {
    closeOrigin();
    return false;
  }
  dbf::WorkArea& empresa = *dbf::currentArea();
  const bool rebuilt = empresa.createTag("CodEmp", "CodEmp") && empresa.createTag("cNombre", "Upper( cNombre )") &&
                       empresa.createTag("cNif", "cNif") && empresa.setOrderNumber(1) && empresa.zap();
  bool filled = rebuilt;
  if (rebuilt && fromTable) {
    dbf::AppendOptions options;
    options.progress = [](std::uint32_t) {
      os::runPendingEventsPaced();
      return true;
    };
    const dbf::AppendResult appended = dbf::appendFromByName(empresa.table(), dbf::areaAt(originArea)->table(), options);
    filled = appended.ok;
    if (filled && !os::fileExists(os::joinPath(origin, "DBF\\Config.dbf"))) filled = DBF2ANSI("Empresa");
  } else if (rebuilt) {
    filled = empresa.append() && empresa.fieldPut("CodEmp", Value(kSingleCompanyCode)) &&
             empresa.fieldPut("cNombre", Value(kSingleCompanyName)) && empresa.commit();
  }
  closeOrigin();
  (void)dbf::selectAlias("Empresa");
  if (!filled) {
    frame::MsgStop(Value("No se ha podido reconstruir la tabla de empresas del destino.\n\rProceso cancelado"),
                   Value("Atención"));
    dbf::closeArea(empresa.number());
    return false;
  }
  copyBankLinkFiles(origin, destination);
  empresa.goTop();
  return true;
}

}  // namespace update2011
