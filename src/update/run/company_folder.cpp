#include "update/run/company_folder.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/registry.h"
#include "base/text.h"
#include "frame/folders.h"
#include "frame/write_failure.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/kept_descriptors.h"
#include "os/ordered_runner.h"
#include "os/path.h"
#include "os/sync_batch.h"
#include "os/winpath.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/progress.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update/conversion/update_routines.h"

namespace update {
namespace {

// Entries of the destination's root that are old company folders (or files named like them).
std::vector<std::string> oldCompanyEntries(std::string_view destination) {
  std::vector<std::string> names;
  for (const os::DirectoryEntry& entry : os::directory(os::joinPath(destination, "*.*"), "D")) {
    const std::string name = base::upper(base::allTrim(entry.name));
    if (name.starts_with("DBF") && name.size() > 4) names.push_back(entry.name);
  }
  return names;
}

void setStepsTotal(double total) {
  CompanyTurn& turn = companyTurn();
  turn.setStepsDone(0);
  turn.stepsProgress().setTotal(total);
  turn.stepsProgress().setValue(0);
}

void eraseMatching(std::string_view folder, std::string_view pattern) {
  for (const std::string& name : os::directoryFileNames(os::joinPath(folder, pattern))) (void)os::eraseFile(os::joinPath(folder, name));
}

// The files of a company folder, copied side by side by a few helper threads while this thread waits
// for each in list order, advances the meter and lets the windows live: the copies are nearly all
// system calls, so several at once end sooner. Each file is still copied whole or not at all; the
// helpers touch nothing but the files they copy, and show nothing.
// Where the process may start no helpers (a company's worker), the runner copies every file on
// the waiting thread, one after another.
// The company's conversion opens nearly every file copied: each copy keeps its new file open for it
// (os/kept_descriptors.h), held by the copies until the company's thread takes them over (handOver);
// those it never opens are closed with the company's kept descriptors, or when the copies go.

class FileCopies {
 public:
  struct Copy {
    std::string from;
    std::string to;
  };

  // stamped: each source's stamp is taken just before it is copied (stamp()).
  explicit FileCopies(std::vector<Copy> copies, bool stamped = false)
      : copies_(std::move(copies)),
        copied_(copies_.size(), 0),
        failures_(copies_.size()),
        stamps_(stamped ? copies_.size() : 0),
        helpers_(copies_.size(), 4, [this](std::size_t i) { copied_[i] = copy(i); },
                 [this](const std::function<void()>& loop) { asHelper(loop); }) {}

  const std::vector<Copy>& copies() const { return copies_; }
  // The source of copy i as it stood before it was copied (once wait(i) has answered); nullopt when
  // not stamped or not found.
  const std::optional<os::FileStamp>& stamp(std::size_t i) const {
    static const std::optional<os::FileStamp> none;
    return i < stamps_.size() ? stamps_[i] : none;
  }

  // Waits for copy i, letting the windows live meanwhile; whether the file was copied.
  bool wait(std::size_t i) {
    helpers_.waitFor(i);
    return copied_[i] != 0;
  }
  // Why copy i failed (once wait(i) has answered false); code 0 when not known.
  const os::SystemError& failure(std::size_t i) const { return failures_[i]; }

  // The files copied, kept open from now on for this thread's company (os::KeptDescriptors): only
  // once the copies have ended (finish).
  void handOver() { kept_.takeOver(); }

  // Joins the helpers and hands the syncs of their copies to this thread's batch (made now when it
  // has none); false when those made now failed.
  bool finish() {
    helpers_.join();
    bool synced = true;
    for (os::NotedSyncs& noted : noted_) synced = os::SyncBatch::adoptNoted(std::move(noted)) && synced;
    noted_.clear();
    return synced;
  }

 private:
  void asHelper(const std::function<void()>& copies) {
    // The helper's copies are synced by the batch of the thread that waits for them, as its own
    // copies would be: the helper's batch only notes them.
    os::SyncBatch batch;
    {
      // Each copy looks its source and its target up: the kept listings answer them without reading
      // the change notices each time (the copies only make files, no folders).
      const os::LookupScope lookups;
      copies();
    }
    os::NotedSyncs noted = os::SyncBatch::takeNoted();
    std::lock_guard lock(mutex_);
    noted_.push_back(std::move(noted));
  }

  bool copy(std::size_t i) {
    try {
      const os::KeptCopies keeping(kept_);
      if (!stamps_.empty()) stamps_[i] = os::fileStamp(copies_[i].from);
      if (os::copyFile(copies_[i].from, copies_[i].to, true)) return true;
      failures_[i] = os::lastSystemError();
      return false;
    } catch (...) {
      return false;
    }
  }

  std::vector<Copy> copies_;
  std::vector<char> copied_;           // per copy, written by the job that makes it
  std::vector<os::SystemError> failures_;  // per copy that failed, the failure os/ left on its thread
  std::vector<std::optional<os::FileStamp>> stamps_;  // per copy when stamped, written by its job
  std::mutex mutex_;
  std::vector<os::NotedSyncs> noted_;  // guarded by mutex_
  os::KeptHandOver kept_;  // the new files, held open until handOver (closed when not taken)
  // Declared last: joined (however the copies are left) before what its jobs use goes.
  os::OrderedRunner helpers_;
};

// What COPIAEMP copies into a company's folder, in the meter's steps: one per template table (with
// its memo file; none for a common table), bitmap and F64 file.
struct CopyPlan {
  std::size_t listed = 0;  // tables, bitmaps and F64 files listed (the meter's steps)
  std::vector<FileCopies::Copy> copies;
  std::vector<std::size_t> stepEnds;  // per meter step: the end of its copies in `copies`
};

// The next company's copies, made by helper threads while the company before it is updated: the
// folder is made and the files copied ahead, and COPIAEMP takes what is still as it would copy it
// now (every source unchanged since it was copied, and the same files to copy), copying the rest
// itself. Nothing else in the run touches a company's folder before its turn.
struct CopiesAhead {
  CopiesAhead(std::string code, std::string company, std::vector<FileCopies::Copy> copies)
      : code(std::move(code)), company(std::move(company)), side(std::move(copies), true) {}
  std::string code;
  std::string company;
  FileCopies side;
};

std::unique_ptr<CopiesAhead>& copiesAhead() {
  static std::unique_ptr<CopiesAhead> ahead;
  return ahead;
}

// Copies ahead that are not taken are let go whole: their helpers joined, their folder removed.
void dropAhead(std::unique_ptr<CopiesAhead> ahead) {
  if (!ahead) return;
  (void)ahead->side.finish();
  (void)os::removeTree(ahead->company);
}

// The folders below a company's for the origin company's pictures.
void makePictureFolders(const std::string& company) {
  (void)os::makeFolder(os::joinPath(company, "BMP"));
  (void)os::makeFolder(os::joinPath(company, "F64"));
}

CopyPlan planCopies(std::string_view code) {
  const RunState& run = runState();
  const std::string templates = run.destinationFolder + "\\DBF";
  const std::string folderName = companyFolderName(code);
  const bool dos = run.originGeneration >= kGenerationDos41 && run.originGeneration <= kGenerationDos6;
  const std::string originCompany = run.originGeneration == kGenerationWindowsMenu ? os::joinPath(run.originFolder, folderName)
                                    : dos                                          ? run.originFolder
                                                                                   : os::joinPath(run.originFolder, "DBF");
  const std::string company = os::joinPath(run.destinationFolder, folderName);
  CopyPlan plan;
  const std::vector<std::string> tables = os::directoryFileNames(os::joinPath(templates, "*.dbf"));
  const std::vector<std::string> bitmaps = os::directoryFileNames(os::joinPath(os::joinPath(originCompany, "BMP"), "*.*"));
  const std::vector<std::string> f64 = os::directoryFileNames(os::joinPath(os::joinPath(originCompany, "F64"), "*.*"));
  plan.listed = tables.size() + bitmaps.size() + f64.size();
  const std::vector<std::string>& common = commonTables();
  // The files each step of the meter copies (none for a common table: it would be erased from the
  // company's below, so making it and erasing it in every company is spared), in the order of
  // one-by-one copies; the helpers copy them side by side.
  {
    // The memo of each template is looked up in the templates' kept listing.
    const os::LookupScope lookups;
    for (const std::string& table : tables) {
      if (std::find(common.begin(), common.end(), base::upper(table)) == common.end()) {
        plan.copies.push_back({os::joinPath(templates, table), os::joinPath(company, table)});
        // A template with memo fields is of no use without its memo file.
        const std::string memo = table.substr(0, table.size() - 3) + (table.back() == 'F' ? "FPT" : "fpt");
        if (os::fileExists(os::joinPath(templates, memo))) {
          plan.copies.push_back({os::joinPath(templates, memo), os::joinPath(company, memo)});
        }
      }
      plan.stepEnds.push_back(plan.copies.size());
    }
  }
  for (const std::string& file : bitmaps) {
    plan.copies.push_back({os::joinPath(os::joinPath(originCompany, "BMP"), file), os::joinPath(os::joinPath(company, "BMP"), file)});
    plan.stepEnds.push_back(plan.copies.size());
  }
  for (const std::string& file : f64) {
    plan.copies.push_back({os::joinPath(os::joinPath(originCompany, "F64"), file), os::joinPath(os::joinPath(company, "F64"), file)});
    plan.stepEnds.push_back(plan.copies.size());
  }
  return plan;
}

// The first copy of a company's folder that the disk refused (full, read-only, without permission):
// the run cannot go on without the company's tables, and a later open would only say they are not
// found. Another failure (no folder to copy into) goes on, as the copies do.
struct DiskRefusal {
  std::optional<os::SystemError> failure;
  std::string file;
  void note(const os::SystemError& failed, const std::string& to) {
    if (failure || !frame::isDiskRefusal(frame::writeFailureErrno(failed))) return;
    failure = failed;
    file = to;
  }
};

// Takes the copies made ahead for the plan: each one whose source is as it was when copied stays,
// every other file of the plan is copied now, in the plan's order, the meter following each file;
// a file copied ahead that the plan no longer has goes. Whether every file of the plan is there.
bool takeAhead(CopiesAhead& ahead, const CopyPlan& plan, DiskRefusal& refused) {
  const std::vector<FileCopies::Copy>& made = ahead.side.copies();
  std::map<std::pair<std::string, std::string>, std::size_t> index;
  for (std::size_t i = 0; i < made.size(); ++i) index.emplace(std::make_pair(made[i].from, made[i].to), i);
  bool ok = true;
  std::vector<char> taken(made.size(), 0);
  std::size_t next = 0;
  for (const std::size_t end : plan.stepEnds) {
    for (; next < end; ++next) {
      const FileCopies::Copy& copy = plan.copies[next];
      bool kept = false;
      if (const auto it = index.find({copy.from, copy.to}); it != index.end()) {
        taken[it->second] = 1;
        const std::optional<os::FileStamp>& before = ahead.side.stamp(it->second);
        if (ahead.side.wait(it->second) && before && before->settled) {
          const std::optional<os::FileStamp> now = os::fileStamp(copy.from);
          kept = now && now->sameFileAs(*before);
        }
      }
      const os::KeptCopies keeping;  // for the company's conversion, as the copies ahead are
      if (!kept && !os::copyFile(copy.from, copy.to, true)) {
        ok = false;
        refused.note(os::lastSystemError(), copy.to);
      }
      LCAMBIAICO();
    }
    SETMTR();
  }
  ok = ahead.side.finish() && ok;
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (taken[i] == 0) (void)os::eraseFile(made[i].to);
  }
  ahead.side.handOver();
  return ok;
}

}  // namespace

void startCopiesAhead(const std::optional<std::string>& code) {
  dropAhead(std::move(copiesAhead()));
  if (!code) return;
  static const bool joinedAtExit = [] {
    // Helpers still copying when the program ends (a run-time error ends it anywhere) are waited for
    // before anything they use goes.
    return std::atexit([] {
      if (std::unique_ptr<CopiesAhead>& ahead = copiesAhead()) (void)ahead->side.finish();
    }) == 0;
  }();
  if (!joinedAtExit) return;
  const std::string company = os::joinPath(runState().destinationFolder, companyFolderName(*code));
  // Only a folder that is not there yet: an entry of that name is moved aside in the company's turn.
  if (os::folderExists(company) || os::fileExists(company) || !os::makeFolder(company)) return;
  makePictureFolders(company);
  CopyPlan plan = planCopies(*code);
  copiesAhead() = std::make_unique<CopiesAhead>(*code, company, std::move(plan.copies));
}

void dropCopiesAhead() { dropAhead(std::move(copiesAhead())); }

std::string companyFolderName(std::string_view code) { return "DBF" + frame::companyFolderCode(code); }

const std::vector<std::string>& commonTables() {
  static const std::vector<std::string> tables = [] {
    std::vector<std::string> t = {
        "USUARIOS.DBF", "EMPRESA.DBF",  "PROTECTO.DBF", "COLORES.DBF",  "PALETA.DBF",   "AGENDA.DBF",
        "CALENDAR.DBF", "PLANNING.DBF", "PRINTERS.DBF", "VERSIONP.DBF", "VERSIONE.DBF", "BANDERA.DBF",
        "BOTONES2.DBF", "PLANNWIN.DBF", "CMPCAB.DBF",   "BOTONES1.DBF", "WITEMDOC.DBF", "FMTAGE1.DBF",
        "FMTAGE2.DBF",  "FMTAGE3.DBF",  "FONTS.DBF",    "MENUWINE.DBF", "MENUWINP.DBF", "CONCPLAN.DBF",
        "COLORW.DBF",   "CONCPLAN.DBF", "NACIONES.DBF", "BANCOS.DBF",   "CAJAS.DBF",    "MODCAJAS.DBF",
        "BASCULA.DBF",  "CAJON.DBF",    "TICKETS.DBF",  "VISOR.DBF",    "MTRBCO2.DBF",  "VERTPVE.DBF",
        "VERTPVP.DBF",  "MENUTPVP.DBF", "MENUTPVE.DBF", "CONFIG.DBF",   "FAMDEF.DBF",   "PROPDEF.DBF",
        "PROPDDEF.DBF", "SECTOR.DBF",   "TIENDA.DBF",   "GRPUSER.DBF",  "MTRALM.DBF",   "MTRATP.DBF",
        "MTRBANCO.DBF", "MTRCOSTE.DBF", "MTREMPL.DBF"};
    for (int i = 1; i <= 8; ++i) t.push_back("MTREST" + std::to_string(i) + ".DBF");
    for (const char* name :
         {"MTRORDP.DBF", "MTRGRAF.DBF", "MTRLIQ.DBF",   "MTRLST1.DBF", "MTROBRA.DBF",  "MTRPEDPR.DBF", "MTRPREC.DBF",
          "MTRQUERY.DBF", "MTRRAT.DBF", "MTRRECIA.DBF", "MTRRENT.DBF", "MTRSTOCK.DBF", "MTRSTK.DBF",   "LISTADOS.DBF",
          "MTRCA.DBF",   "MTRCF.DBF",   "MTRCP.DBF",    "MTRDF.DBF",   "MTREA.DBF",    "MTRLA.DBF",    "MTRLF.DBF",
          "MTRLP.DBF",   "MTROF.DBF",   "MTROLF.DBF",   "MTROP.DBF",   "TERMINAL.DBF", "AVISOS.DBF",   "VERSIONB.DBF",
          "MENUWINB.DBF", "MTRTRAZA.DBF", "NACISO.DBF", "MENU.DBF",    "VERSION.DBF"}) {
      t.push_back(name);
    }
    return t;
  }();
  return tables;
}

bool BORRAREMPRESADESTINO(std::string_view destination, std::string_view name) {
  // Only folders go (the products remove them with RMDIR, which leaves files alone): a file of the
  // root such as DBFNOTES.TXT is the customer's.
  const std::string path = os::joinPath(destination, name);
  return os::folderExists(path) && os::removeTree(path);
}

void BORRAREMPRESASDESTINO(std::string_view destination) {
  for (const std::string& name : oldCompanyEntries(destination)) (void)BORRAREMPRESADESTINO(destination, name);
}

void RENOMBRADIRECTORIOSDESTINO(std::string_view destination) {
  std::vector<std::string> listed;
  for (const os::DirectoryEntry& entry : os::directory(os::joinPath(destination, "*.*"), "D")) listed.push_back(base::upper(entry.name));
  for (const std::string& name : oldCompanyEntries(destination)) {
    std::string target = "_" + name;
    while (std::find(listed.begin(), listed.end(), base::upper(target)) != listed.end()) target = "_" + target;
    if (MOVEFILE(os::joinPath(destination, name), os::joinPath(destination, target)) != 0) listed.push_back(base::upper(target));
  }
}

namespace {

// The printer tables and sale forms of the origin's common folder, into the destination's common one.
void commonPrinters(const std::string& originFolder, const std::string& templates) {
  const std::string originDbf = os::joinPath(originFolder, "Dbf");
  for (const std::string& printers : os::directoryFileNames(os::joinPath(originDbf, "GESPRN*.DBF"))) {
    base::Value call[] = {base::Value(os::joinPath(originDbf, printers)), base::Value(templates + "\\")};
    (void)base::tryCallFunction("ACTUALIZAPRINTER", call);
  }
  for (const std::string& file : os::directoryFileNames(os::joinPath(originDbf, "GESVEN*.*"))) {
    (void)os::copyFile(os::joinPath(originDbf, file), os::joinPath(templates, file), true);
  }
}

}  // namespace

bool COPIAEMP(std::string_view code) {
  const RunState& run = runState();
  const std::string templates = run.destinationFolder + "\\DBF";
  const std::string folderName = companyFolderName(code);
  const std::string company = os::joinPath(run.destinationFolder, folderName);
  std::unique_ptr<CopiesAhead> ahead = std::move(copiesAhead());
  if (ahead && (ahead->code != code || ahead->company != company)) dropAhead(std::move(ahead));

  DiskRefusal refused;
  if (!ahead) {
    // An entry of that name is moved aside ("_", "__" ...) until the folder can be made.
    std::string aside = folderName;
    while (!os::makeFolder(company)) {
      const os::SystemError failed = os::lastSystemError();
      if (!os::folderExists(company) && !os::fileExists(company)) {
        refused.note(failed, company);
        break;
      }
      aside = "_" + aside;
      if (!os::folderExists(os::joinPath(run.destinationFolder, aside)) && !os::fileExists(os::joinPath(run.destinationFolder, aside))) {
        if (MOVEFILE(company, os::joinPath(run.destinationFolder, aside)) == 0) break;
      }
    }
    makePictureFolders(company);
  }
  // The printer tables of the origin, rebuilt in the destination's common folder before the templates
  // are listed: the company's folder takes them with the other templates, the first company's too
  // (rebuilt after the copies, they would reach only the companies after it). Every rebuild gives the
  // same tables: the first company of the walk rebuilds them (company_turn.h), and the companies after
  // it copy them as it rebuilt them, leaving them alone while the others copy them too.
  if (companyTurn().convertsCommonTables()) commonPrinters(run.originFolder, templates);
  const CopyPlan plan = planCopies(code);
  setStepsTotal(static_cast<double>(plan.listed + 92 + 100));

  bool ok = os::folderExists(company);
  if (ahead) {
    ok = takeAhead(*ahead, plan, refused) && ok;
  } else {
    FileCopies side(plan.copies);
    {
      // Copied on this thread (where no helper may start), the copies' look-ups are answered by the
      // kept listings as a helper's are (asHelper).
      std::optional<os::LookupScope> lookups;
      if (!os::OrderedRunner::helperThreadsAllowed()) lookups.emplace();
      std::size_t next = 0;
      for (const std::size_t end : plan.stepEnds) {
        for (; next < end; ++next) {
          if (!side.wait(next)) {
            ok = false;
            refused.note(side.failure(next), plan.copies[next].to);
          }
          LCAMBIAICO();
        }
        SETMTR();
      }
    }
    ok = side.finish() && ok;
    side.handOver();
  }
  if (refused.failure) diskWriteFailed(*refused.failure, refused.file);
  const os::LookupScope lookups;  // some ninety common tables looked for in the company's folder
  for (const std::string& table : commonTables()) {
    for (const std::string& found : os::directoryFileNames(os::joinPath(company, table))) {
      (void)os::eraseFile(os::joinPath(company, found));
      const std::string memo = found.substr(0, found.size() - 3) + "fpt";
      if (os::fileExists(os::joinPath(company, memo))) (void)os::eraseFile(os::joinPath(company, memo));
    }
  }
  eraseMatching(company, "CNFBRW*.DBF");
  eraseMatching(company, "CNFLBX*.DBF");
  eraseMatching(company, "MAPA*.DBF");
  return ok;
}

}  // namespace update
