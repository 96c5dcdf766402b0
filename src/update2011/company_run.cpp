// The per-company run of the data update (see company_run.h).
#include "update2011/company_run.h"

#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/company_files.h"
#include "frame/company_settings.h"
#include "frame/currency.h"
#include "frame/folders.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/record_copy.h"
#include "frame/startup_settings.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/ini.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/process.h"
#include "os/save_file.h"
#include "os/sync_batch.h"
#include "os/winpath.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update/run/company_folder.h"
#include "update/run/company_run.h"
#include "update/run/company_workers.h"
#include "update/run/progress_dialog.h"
#include "update2011/check_version.h"
#include "update2011/codepage_conversion.h"
#include "update2011/rectifying_links.h"
#include "update2011/release_flags.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Value;

bool isDos() {
  const int g = runState().originGeneration;
  return g >= kGenerationDos41 && g <= kGenerationDos6;
}

// A conversion step of a later part of the update, when the program carries it.
void step(const char* name, std::initializer_list<std::string> args) {
  std::vector<Value> values;
  for (const std::string& a : args) values.emplace_back(a);
  (void)base::tryCallFunction(name, values);
}

dbf::WorkArea* empresa() { return dbf::areaOf("Empresa"); }

std::string fieldText(dbf::WorkArea& area, std::string_view field) {
  Value v;
  return area.fieldGet(field, v) && v.isText() ? v.text() : std::string();
}

// Logo and images: the logo keeps its original path and takes its copy in the company's documents.
void logoAndImages() {
  dbf::WorkArea* area = update::companyRecord();
  if (area == nullptr) return;
  const std::string logo = fieldText(*area, "cImgLogo2");
  std::string copied, original = logo;
  if (base::upper(base::allTrim(logo)) == "LOGOFAC.BMP") {
    copied = frame::CFILE2RELPATHCONRUTAREL(os::joinPath(runState().destinationFolder + "\\EXE", "LOGOFAC.BMP"), Value("EM"));
    original = ".\\LOGOFAC.BMP";
  } else if (!base::allTrim(logo).empty()) {
    copied = frame::CFILE2RELPATHCONRUTAREL(base::allTrim(logo), Value("EM"));
  }
  // The original path is kept whether or not the copy is made; without a copy (no document folder,
  // no file) the logo keeps its own path rather than be lost.
  update::CompanyFields fields = {{"cImagenOri", Value(original)}};
  if (!copied.empty()) fields.emplace_back("cImgLogo2", Value(copied));
  update::companyTurn().putCompanyFields(fields, false);
}

void writeDefaults(const std::string& code, bool always) {
  dbf::WorkArea* area = update::companyRecord();
  if (area == nullptr) return;
  const std::string folderCode = companyFolderName(code).substr(3);
  update::CompanyFields fields = {{"cUrl", Value("/DBF" + folderCode + "/WWW/EMPRESA.HTM?" + folderCode)},
                                  {"cUrlFtp", Value(kFtpServer)},
                                  {"cFtpDir", Value("vordal")}};
  if (base::allTrim(fieldText(*area, "cPlantilla")).empty()) fields.emplace_back("cPlantilla", Value("GENERAL"));
  if (base::allTrim(fieldText(*area, "cCodGrup")).empty()) fields.emplace_back("cCodGrup", Value("0001"));
  if (always || !releaseFlag("LVERGRPCOMP")) fields.emplace_back("cClave", Value(companyKey()));
  if (always || !releaseFlag("LVERCONFTAC")) {
    fields.emplace_back("nTactilArt", Value(1.0));
    fields.emplace_back("nTactilFam", Value(1.0));
  }
  update::companyTurn().putCompanyFields(fields, true);
}

// The masks and decimals of every currency of the origin company.
void originCurrencies(const std::string& originCompany) {
  if (!os::fileExists(os::joinPath(originCompany, "Divisas.dbf"))) return;
  if (!frame::openForReading(os::joinPath(originCompany, "Divisas"), "DivisasOri")) return;
  dbf::WorkArea* divisas = dbf::currentArea();
  (void)divisas->setOrderNumber(0);
  for (divisas->goTop(); !divisas->eof(); divisas->skip()) (void)frame::MASCARAS("DivisasOri");
  dbf::closeArea(divisas->number());
}

void conversionSteps(const std::string& destinationCompany, const std::string& originCompany) {
  const RunState& run = runState();
  step("TABLAS", {destinationCompany, originCompany, run.destinationFolder, run.originFolder});
  step("MAESTROS", {destinationCompany, originCompany});
  step("PROCESOS", {destinationCompany, originCompany});
  step("PROCESOS2", {destinationCompany, originCompany});
}

void companyLoop() {
  const RunState& run = runState();
  update::forEachCompanyAside([&run](update::CompanyTurn& turn) {
    const std::string& code = turn.code();
    const std::string destinationCompany = os::withFinalSeparator(os::joinPath(run.destinationFolder, companyFolderName(code)));
    const std::string originCompany = os::withFinalSeparator(os::joinPath(run.originFolder, companyFolderName(code)));
    (void)COPIAEMP(code);
    // The next company's folder is copied by helpers meanwhile; its COPIAEMP takes what still holds.
    update::startCopiesAhead(update::nextCompanyCode());

    // The meters' refresh of the companies browse has moved Empresa: the company's own record.
    if (update::companyRecord() == nullptr) return false;
    (void)frame::ASTEMPRESA(frame::ACAMPOSLEE());
    // The company's folder as a full path: this program does not live in the installation's EXE.
    (void)frame::CPATHDBF(destinationCompany);
    step("CPATHGESTDOC", {destinationCompany + "Images\\"});
    (void)frame::LCLAVES();
    originCurrencies(originCompany);

    conversionSteps(destinationCompany, originCompany);
    if (!releaseFlag("LVER2012")) {
      logoAndImages();
      step("PROCESOSRUTAS", {destinationCompany, code});
    }
    if (!releaseFlag("LVER2011R03")) step("RECALCULARDOCUMENTOSUPGRADE2011", {destinationCompany});
    if (!releaseFlag("LVERCONFIG")) (void)DIR2ANSI(destinationCompany);
    if (empresa() == nullptr) return false;
    writeDefaults(code, false);
    if (releaseFlag("LVER2001R01R02")) (void)PARCHE2005R01(destinationCompany);
    return true;
  },
  // A point-of-sale origin's employees become agents picked by their place among the employees of
  // every company converted before: those companies are converted one after another.
  LORIGENTPV() ? 0 : update::companyWorkers());
}

void singleCompany() {
  const RunState& run = runState();
  const std::string code = kSingleCompanyCode;
  update::showCompany(code, code + " - " + kSingleCompanyName);
  // The one company is Empresa's first record.
  std::uint32_t recno = 0;
  if (dbf::WorkArea* area = empresa()) {
    (void)area->setOrderNumber(1);
    if (area->goTop()) recno = area->recNo();
  }
  (void)update::runCompanyHere(code, recno, [&](update::CompanyTurn&) {
    (void)COPIAEMP(code);
    const std::string destinationCompany = run.destinationFolder + "\\DBF01\\";
    const std::string originCompany = isDos() ? run.originFolder + "\\" : run.originFolder + "\\DBF\\";
    conversionSteps(destinationCompany, originCompany);
    logoAndImages();
    step("PROCESOSRUTAS", {destinationCompany, code});
    (void)DIR2ANSI(destinationCompany);
    writeDefaults(code, true);
    return true;
  });
}

// The origin folder recorded in the destination's version table, and Correcto.txt.
void endRecords() {
  const RunState& run = runState();
  static constexpr const char* kVersionTables[] = {"VersionP", "VerTpvP", "VersionE", "Version", "VerTpvE", "VersionB"};
  const std::string dbf = run.destinationFolder + "\\DBF\\";
  std::string table = dbf + "VersionB";
  bool found = false;
  for (const char* name : kVersionTables) {
    if (os::fileExists(dbf + name + ".Dbf")) {
      table = dbf + name;
      found = true;
      break;
    }
  }
  const bool opened = frame::LNETUSE(table, true, 2, "Version");
  // A version table that is there and cannot be opened (another program holds it) would go without
  // the origin's folder under a success: only a destination without one goes on.
  if (!opened && found) update::conversionFailed(base::EG_OPEN, "Open error", table, "the version table cannot be opened");
  if (opened) {
    dbf::WorkArea* version = dbf::currentArea();
    const std::string origin = os::withFinalSeparator(run.originFolder);
    version->goTop();
    if (!version->eof()) update::storedOrFailed(version->fieldPut("CPATHACT", Value(origin)), *version);
    update::storedOrFailed(version->commit(), *version);
    dbf::closeArea(version->number());
  }
  // The mark says the destination is whole: one that cannot be written makes the run a failure.
  const std::string mark = run.destinationFolder + "\\Exe\\Correcto.txt";
  std::optional<os::SaveFile> done = os::SaveFile::open(mark);
  if (!done || !done->commit())
    update::conversionFailed(base::EG_WRITE, "Write error", mark, os::lastSystemError().message());
}

}  // namespace

std::string companyKey() {
  const std::string settings = os::runningProgramFolder() + "/upgrade2011.ini";
  return os::iniRead(settings, "Empresa", "Clave", "Hq5Zx:Lp8ô");
}

void ACTUALIZADASHBOARD() {
  const RunState& run = runState();
  const std::string working = "\\EXE\\DashBoard\\UI\\WorkingArea\\";
  if (!os::folderExists(run.originFolder + working)) return;
  (void)os::makeFolders(run.destinationFolder + working);
  for (const os::DirectoryEntry& entry : os::directory(run.originFolder + working + "*.xml")) {
    const std::string name = base::upper(entry.name);
    if ((name.starts_with("OLVARIN.WORKINGAREASHELL") || name.starts_with("MARROWEN.WORKINGAREASHELL")) &&
        !name.ends_with("SHELL.XML")) {
      (void)os::copyFile(run.originFolder + working + entry.name, run.destinationFolder + working + entry.name, true);
    }
  }
  const std::string icons = "\\EXE\\DashBoard\\Iconos\\";
  const std::vector<os::DirectoryEntry> tmp = os::directory(run.originFolder + icons + "*.tmp");
  if (!tmp.empty()) (void)os::makeFolders(run.destinationFolder + icons);
  for (const os::DirectoryEntry& entry : tmp) {
    (void)os::copyFile(run.originFolder + icons + entry.name, run.destinationFolder + icons + entry.name, true);
  }
}

bool ACTUA(ProgressDialog& dialog) {
  const RunState& run = runState();
  // The whole conversion is one batch of writes: until Correcto.txt is written the destination
  // counts as not updated and the run is made again, so its thousands of files are synced to disk
  // once, before that mark, rather than each as it is written.
  os::SyncBatch batch;
  if (dialog.oBrw) dialog.oBrw->Disable();
  setReleaseFlags();
  if (run.originGeneration == kGenerationWindowsMenu) {
    (void)frame::CPATHSTART(run.destinationFolder + "\\DBF\\");
    ACTUALIZADASHBOARD();
    companyLoop();
  } else {
    singleCompany();
  }
  if (dbf::WorkArea* area = empresa()) update::companiesProgress().setValue(area->lastRec());
  os::runPendingEvents();
  if (!batch.flush()) {
    update::conversionFailed(base::EG_WRITE, "Write error", run.destinationFolder, os::lastSystemError().message());
  }
  endRecords();
  return true;
}

void START(ProgressDialog& dialog, bool deleteSwitch) {
  const RunState& run = runState();
  // upgrade2012 stands beside this program and is given the destination's program folder (which is
  // this program's own folder when it runs from the installation). It is started now, held at its
  // door: it loads while the companies are converted and their files made durable, and runs once let
  // go at the end; a run stopped before drops it, and it ends having done nothing.
  const std::vector<std::string> nextArgs = {run.destinationFolder + "\\EXE", "/V"};
  std::optional<os::HeldProgram> next;
  const bool hasNext = os::findProgram("upgrade2012.exe").has_value();
  if (hasNext) next = os::startProgramHeld("upgrade2012.exe", nextArgs);
  // Old company folders are deleted in place, never through a command line.
  if (deleteSwitch) {
    BORRAREMPRESASDESTINO(run.destinationFolder);
  } else {
    RENOMBRADIRECTORIOSDESTINO(run.destinationFolder);
  }
  (void)ACTUA(dialog);
  step("ACTUALIZARINFORMES", {run.destinationFolder, run.originFolder});

  if (hasNext) {
    if (dbf::WorkArea* area = empresa()) dbf::closeArea(area->number());
    if (next && next->letGo()) {
      (void)os::waitForProcess(next->pid(), -1);
    } else {
      if (next) (void)os::waitForProcess(next->pid(), -1);  // it ended before it was let go
      (void)os::startProgram("upgrade2012.exe", nextArgs, true);
    }
  } else {
    frame::MsgInfo(Value(update::kCompletedText));
  }
}

}  // namespace update2011
