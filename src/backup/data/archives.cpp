// Making and checking the archives of a backup (contract in archives.h).
#include "backup/data/archives.h"

#include <zip.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "backup/data/backup_run.h"
#include "backup/data/product.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/tablefiles.h"
#include "frame/startup_settings.h"
#include "frame/zip_drive.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/ordered_runner.h"
#include "os/path.h"
#include "os/process.h"
#include "os/save_file.h"
#include "os/sync_batch.h"
#include "outside/zarnzip/zip_archive.h"

namespace backup {

namespace {

// The data folder the start-up chose (the same rule before it ran).
std::string dataFolderOfRun() {
  const std::string start = frame::CPATHSTART();
  return start.empty() ? chooseDataFolder() : start;
}

// The folder of the electronic invoices of a company item, with its final separator.
std::string invoiceFolder(const RunItem& item) { return companyFolder(productNumber(), item.code) + "\\F64\\"; }

}  // namespace

void TC_SETSAY(const StepDisplay& display, StepLabel label, std::optional<std::string> text) {
  if (display.say) display.say(static_cast<int>(label), std::move(text));
}

void hideStepLabels(const StepDisplay& display, StepLabel first) {
  for (int id = static_cast<int>(first); id <= kStepLabelLast; ++id) TC_SETSAY(display, static_cast<StepLabel>(id));
}

std::vector<ListedFile> listPatternFiles(const std::vector<std::string>& patterns) {
  std::vector<ListedFile> files;
  for (const std::string& pattern : patterns) {
    for (const os::DirectoryEntry& entry : os::directory(pattern)) files.push_back({entry.name, entry.size});
  }
  return files;
}

std::vector<std::string> missingFromArchive(std::string_view archive, const std::vector<ListedFile>& files) {
  std::vector<std::string> missing;
  int error = 0;
  const std::string host = os::hostPath(archive);
  zip_t* zip = host.empty() ? nullptr : zarnzip::openArchive(host, ZIP_RDONLY, &error);
  if (zip == nullptr) {
    for (const ListedFile& f : files) missing.push_back(f.name);
    return missing;
  }
  std::map<std::string, std::int64_t> entries;  // upper-case name -> uncompressed size
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || st.name == nullptr) continue;
    entries[base::upper(st.name)] = (st.valid & ZIP_STAT_SIZE) ? static_cast<std::int64_t>(st.size) : -1;
  }
  zip_discard(zip);
  for (const ListedFile& f : files) {
    const auto it = entries.find(base::upper(f.name));
    if (it == entries.end() || it->second != f.size) missing.push_back(f.name);
  }
  return missing;
}

std::optional<std::string> companyFolderFault(int product, std::string_view code, std::string_view name) {
  if (base::allTrim(code).empty()) return "La empresa " + base::rTrim(name) + " no se ha copiado: su código está en blanco.";
  const std::string company = "La empresa " + base::rTrim(code) + " - " + base::rTrim(name) + " no se ha copiado: ";
  const std::string folder = companyFolder(product, code);
  if (!os::folderExists(folder)) return company + "no se encuentra su carpeta " + folder + ".";
  // Read as step 1 reads it: a folder that cannot be read would give an archive without a file.
  // Whether its names can be read is all that is asked, so the pattern is one that hardly a file
  // matches (names of one character): the names are read, but no file is looked at.
  (void)os::directory(folder + "\\?", "D");
  if (os::lastError() != os::ERROR_SUCCESS) return company + "no se puede leer su carpeta " + folder + ".";
  return std::nullopt;
}

std::string SAVESNAMES(std::string_view folder) {
  const std::string f(folder);
  const bool any = !os::directory(f + "*.f64").empty() || !os::directory(f + "*XADES*.XML").empty();
  if (any) {
    static const std::vector<dbf::FieldSpec> structure = {{"LName", 'C', 100, 0}, {"SName", 'C', 12, 0}};
    // Host names are never shortened: every file is listed under its long name, so no record is due.
    (void)dbf::createTable(f + "SNAMES.DBF", std::span<const dbf::FieldSpec>(structure));
  }
  return f + "snames.dbf";
}

namespace {

// One item's archive in its three stages: prepared (its files listed, a leftover erased), packed (one
// run of the zip program over all its patterns) and finished (checked and recorded). Packing is the
// slow stage and touches nothing but the item's own archive, so several items may be packed at once.
struct ArchiveJob {
  bool pack = false;  // the patterns match files: the archive is made
  std::string name;
  std::string archive;
  std::string snames;  // the names table written for this run, erased when the item is done
  std::vector<std::string> patterns;
  std::vector<bool> matches;  // each pattern matched a file when listed
  std::vector<ListedFile> files;
};

std::unique_ptr<ArchiveJob> prepareArchive(std::size_t index) {
  auto job = std::make_unique<ArchiveJob>();
  BackupRun& run = backupRun();
  RunItem& item = run.items[index];
  const int product = productNumber();
  job->name = archiveName(product, item.code, item.type);
  job->patterns = itemPatterns(product, item.type, item.code, dataFolderOfRun());

  if (item.type == kElectronicInvoices) {
    const std::string folder = invoiceFolder(item);
    const bool existed = os::fileExists(folder + "snames.dbf");
    job->snames = SAVESNAMES(folder);
    if (existed || !os::fileExists(job->snames)) job->snames.clear();  // only what we wrote is erased afterwards
  }

  for (const std::string& pattern : job->patterns) {
    const std::vector<ListedFile> listed = listPatternFiles({pattern});
    job->matches.push_back(!listed.empty());
    job->files.insert(job->files.end(), listed.begin(), listed.end());
  }
  if (job->files.empty()) {
    if (!job->snames.empty()) (void)dbf::eraseTable(job->snames);
    return job;
  }
  job->pack = true;
  job->archive = temporaryFolder(product) + "\\" + job->name;
  // A leftover of an earlier run would lend its entries to this archive.
  if (os::fileExists(job->archive)) (void)os::eraseFile(job->archive);
  return job;
}

// The patterns that matched files, in their order: what the zip program is given.
std::vector<std::string> packedPatterns(const ArchiveJob& job) {
  std::vector<std::string> patterns;
  for (std::size_t k = 0; k < job.patterns.size(); ++k) {
    if (job.matches[k]) patterns.push_back(base::allTrim(job.patterns[k]));
  }
  return patterns;
}

// The archive made by one run of the zip program over every pattern that matched: the program
// starts once, reads each file once and writes the archive once, where a run per pattern would read
// and write again all that the earlier patterns had packed. The entries come in the same order, a
// pattern's files after those of the patterns before it.
// What the program did is judged by the archive it leaves (finishArchive).
void packArchive(const ArchiveJob& job) { (void)frame::ZIPFILES_(job.archive, packedPatterns(job)); }

// What label 95 shows while an archive is packed: the patterns the zip program was given.
std::string packingText(const ArchiveJob& job) {
  std::string text;
  for (const std::string& pattern : packedPatterns(job)) text += (text.empty() ? "" : " ") + pattern;
  return text;
}

// The commands run, the check that the archive holds every listed file, and the item's record.
void finishArchive(std::size_t index, const ArchiveJob& job, Conversation& to) {
  BackupRun& run = backupRun();
  RunItem& item = run.items[index];
  std::string commands;
  for (const std::string& pattern : job.patterns) commands += "zarn.zip.exe -C -F" + job.archive + " " + pattern + "\r\n";
  (void)os::writeFileAtomically(".\\newfiles.txt", commands);

  std::string messages;
  for (const std::string& missing : missingFromArchive(job.archive, job.files))
    messages += "ERROR: " + job.name + ": " + missing + " no está en el fichero comprimido\r\n";
  (void)os::writeFileAtomically(".\\Zip.Log", messages);
  if (base::upper(messages).find("ERROR") != std::string::npos) {
    sayFailure(to, kZipErrorText, job.name);
    run.zipFailed = true;
    if (os::fileExists(job.archive)) (void)os::eraseFile(job.archive);
    if (!job.snames.empty()) (void)dbf::eraseTable(job.snames);
    return;
  }

  item.archive = job.name;
  item.size = os::fileSize(job.archive).value_or(0);
  item.made = true;
  if (!job.snames.empty()) (void)dbf::eraseTable(job.snames);
}

// Shows job i while the packers pack it, letting the windows live until it is done.
void followPacking(ArchiveJob& job, const StepDisplay& display, os::OrderedRunner& packers, std::size_t i) {
  TC_SETSAY(display, StepLabel::File, packingText(job));
  if (display.meter) display.meter(kFilesMeter, 0, 1);
  packers.waitFor(i);
  if (display.meter) display.meter(kFilesMeter, 1, 1);
  os::runPendingEvents();
}

// Two items of one archive (the signatures and the images of a company share a name): each must be
// made, checked and recorded before the next one starts it afresh, as the run list asks.
bool archiveNamesRepeat() {
  std::set<std::string> names;
  const int product = productNumber();
  for (const RunItem& item : backupRun().items) {
    if (!names.insert(base::upper(archiveName(product, item.code, item.type))).second) return true;
  }
  return false;
}

// The end of step 1: the items meter full, and the step's verdict shown.
bool endOfStepOne(Conversation& to, const StepDisplay& display) {
  BackupRun& run = backupRun();
  const double total = static_cast<double>(run.items.size());
  if (display.meter) display.meter(kItemsMeter, total, total);
  if (run.zipFailed) {
    // No step 2 follows a failed step 1: the archives it did make would only lie in the temporary
    // folder, where a later run or a person could take them for a finished backup.
    TC_BORRAFILES(1);
    sayFailure(to, kStepOneFailedText);
    return false;
  }
  // A run that had to leave a company out is no success, and its first step does not say it was.
  const std::string done = run.leftOut.empty() ? "El primer paso ha finalizado con éxito.\n\r"
                                               : "El primer paso ha finalizado, pero la copia no incluye todas "
                                                 "las empresas.\n\r";
  TC_SETSAY(display, StepLabel::Explanation,
            done + "El programa está preparado para copiar los datos " + "a la unidad seleccionada.");
  TC_SETSAY(display, StepLabel::Progress,
            std::string("Pulse Finalizar para copiar los ficheros recién creados a la unidad/directorio destino "
                        "seleccionado"));
  hideStepLabels(display, StepLabel::StateCaption);
  return true;
}

}  // namespace

bool TC_MAKEZIPFILE(std::size_t index, Conversation& to, const StepDisplay& display) {
  if (index >= backupRun().items.size()) return true;
  const std::unique_ptr<ArchiveJob> job = prepareArchive(index);
  if (!job->pack) return true;
  TC_SETSAY(display, StepLabel::File, packingText(*job));
  if (display.meter) display.meter(kFilesMeter, 0, 1);
  packArchive(*job);
  if (display.meter) display.meter(kFilesMeter, 1, 1);
  os::runPendingEvents();
  finishArchive(index, *job, to);
  return true;
}

bool TC_COMPRIME(Conversation& to, const StepDisplay& display) {
  // The logs each archive replaces and the records beside it are synced once, when the step ends,
  // not each time: nothing made here is a backup until step 2 has copied it and its catalogue.
  os::SyncBatch batch;
  BackupRun& run = backupRun();
  const std::string temp = temporaryFolder(productNumber());
  if (!os::folderExists(temp)) (void)os::makeFolders(temp);
  TC_SETSAY(display, StepLabel::Progress, std::string("Comprimiendo empresas, espere por favor..."));
  const double total = static_cast<double>(run.items.size());
  if (archiveNamesRepeat()) {
    for (std::size_t i = 0; i < run.items.size(); ++i) {
      if (display.meter) display.meter(kItemsMeter, static_cast<double>(i), total);
      TC_SETSAY(display, StepLabel::State, run.items[i].name);
      os::runPendingEvents();
      (void)TC_MAKEZIPFILE(i, to, display);
    }
    return endOfStepOne(to, display);
  }

  // Every item is prepared here, in this thread, in order, and handed to the packers as soon as it is
  // (an item's preparation touches nothing another item packs: its own names table and its own
  // leftover archive); archives are packed at once, one per processor, whether the zip program's work
  // runs in this process or in a run of the program, so a large run keeps every processor busy. This
  // thread shows and finishes each in order as its packing ends, so messages and records come in the
  // same order as when items are made one by one.
  const std::size_t count = run.items.size();
  std::vector<std::unique_ptr<ArchiveJob>> jobs(count);
  // Declared after the jobs: joined (however this function is left) before they go.
  os::OrderedRunner packers(count);
  for (std::size_t i = 0; i < count; ++i) {
    jobs[i] = prepareArchive(i);
    ArchiveJob* job = jobs[i].get();
    (void)packers.add([job] {
      if (!job->pack) return;
      try {
        packArchive(*job);
      } catch (...) {
        // What was not packed is found missing by the check of the archive.
      }
    });
  }

  for (std::size_t i = 0; i < run.items.size(); ++i) {
    if (display.meter) display.meter(kItemsMeter, static_cast<double>(i), total);
    TC_SETSAY(display, StepLabel::State, run.items[i].name);
    os::runPendingEvents();
    if (!jobs[i]->pack) continue;
    followPacking(*jobs[i], display, packers, i);
    finishArchive(i, *jobs[i], to);
  }
  return endOfStepOne(to, display);
}


void eraseTemporaryArchives(const std::vector<std::string>& names) {
  const std::string temp = temporaryFolder(productNumber());
  for (const std::string& name : names) {
    if (!name.empty() && os::fileExists(temp + "\\" + name)) (void)os::eraseFile(temp + "\\" + name);
  }
}

void TC_BORRAFILES(int which) {
  if (which != 1) return;
  std::vector<std::string> names;
  for (const RunItem& item : backupRun().items)
    names.push_back(item.archive.empty() ? archiveName(productNumber(), item.code, item.type) : item.archive);
  eraseTemporaryArchives(names);
}

}  // namespace backup
