// Making and checking the archives of a backup (contract in archives.h).
#include "backup/archives.h"

#include <zip.h>

#include <map>

#include "backup/backup_run.h"
#include "backup/product.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/tablefiles.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/zip_drive.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/save_file.h"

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

// Without a say callback the text is dropped, so the steps also run with no display attached.
void TC_SETSAY(const StepDisplay& display, int id, std::optional<std::string> text) {
  if (display.say) display.say(id, std::move(text));
}

// Keeps the order of the patterns and bare names without their folder. A file that matches two
// patterns is listed twice.
std::vector<ListedFile> listPatternFiles(const std::vector<std::string>& patterns) {
  std::vector<ListedFile> files;
  for (const std::string& pattern : patterns) {
    for (const os::DirectoryEntry& entry : os::directory(pattern)) files.push_back({entry.name, entry.size});
  }
  return files;
}

// Reads the archive back and answers the listed files that are not in it under the same name,
// ignoring case, and with the same uncompressed size. A file listed with 1200 bytes but packed
// with 1100 is therefore reported, as is one that changed size between listing and packing. If the
// archive cannot be opened, every file is missing.
std::vector<std::string> missingFromArchive(std::string_view archive, const std::vector<ListedFile>& files) {
  std::vector<std::string> missing;
  int error = 0;
  const std::string host = os::hostPath(archive);
  zip_t* zip = host.empty() ? nullptr : zip_open(host.c_str(), ZIP_RDONLY, &error);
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
    // An entry of unknown size gets -1, which no real file size equals, so its file is reported
    // missing. The name is copied into the map because st.name belongs to the archive, which is
    // closed before the comparison.
    entries[base::upper(st.name)] = (st.valid & ZIP_STAT_SIZE) ? static_cast<std::int64_t>(st.size) : -1;
  }
  zip_discard(zip);
  for (const ListedFile& f : files) {
    const auto it = entries.find(base::upper(f.name));
    if (it == entries.end() || it->second != f.size) missing.push_back(f.name);
  }
  return missing;
}

// The folder must end in its separator, since the patterns are appended directly. The path is
// returned even when no invoice file was found and no table made, so the caller has to check that
// the file exists.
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

// Packs one item and checks the result. The answer is true on every path: a failure is told
// through run.zipFailed, and the item's archive, size and made are set only once the check has
// passed. An item with no files gets no archive and is not an error.
bool TC_MAKEZIPFILE(std::size_t index, const StepDisplay& display) {
  BackupRun& run = backupRun();
  if (index >= run.items.size()) return true;
  RunItem& item = run.items[index];
  const int product = productNumber();
  const std::string name = archiveName(product, item.code, item.type);
  const std::vector<std::string> patterns = itemPatterns(product, item.type, item.code, dataFolderOfRun());

  std::string snames;
  if (item.type == kElectronicInvoices) {
    const std::string folder = invoiceFolder(item);
    // Must be asked before SAVESNAMES, after which a table already there could not be told from
    // one just written.
    const bool existed = os::fileExists(folder + "snames.dbf");
    snames = SAVESNAMES(folder);
    if (existed || !os::fileExists(snames)) snames.clear();  // only what we wrote is erased afterwards
  }

  // Listed before packing, so that the finished archive is checked against what was on disk at the
  // start.
  const std::vector<ListedFile> files = listPatternFiles(patterns);
  if (files.empty()) {
    if (!snames.empty()) (void)dbf::eraseTable(snames);
    return true;
  }

  const std::string archive = temporaryFolder(product) + "\\" + name;
  // A leftover of an earlier run would lend its entries to this archive.
  if (os::fileExists(archive)) (void)os::eraseFile(archive);
  // Only a record for newfiles.txt, one line per pattern; the packing itself is done by ZIPFILES_.
  std::string commands;
  const double total = static_cast<double>(patterns.size());
  double done = 0;
  for (const std::string& pattern : patterns) {
    TC_SETSAY(display, 95, pattern);
    if (display.meter) display.meter(kFilesMeter, done, total);
    commands += "zarn.zip.exe -C -F" + archive + " " + pattern + "\r\n";
    // All patterns go into the same archive. The result is ignored because missingFromArchive
    // decides below whether the files arrived.
    if (!os::directory(pattern).empty()) (void)frame::ZIPFILES_(archive, pattern);
    if (display.meter) display.meter(kFilesMeter, ++done, total);
    os::runPendingEvents();
  }
  (void)os::writeFileAtomically(".\\newfiles.txt", commands);

  // One line per missing file, each starting with "ERROR", so a single one fails the item. Zip.Log
  // is written even when there are none, replacing the text of the item before.
  std::string messages;
  for (const std::string& missing : missingFromArchive(archive, files))
    messages += "ERROR: " + name + ": " + missing + " no está en el fichero comprimido\r\n";
  (void)os::writeFileAtomically(".\\Zip.Log", messages);
  if (base::upper(messages).find("ERROR") != std::string::npos) {
    (void)frame::MsgStop(base::Value(kZipErrorText), base::Value("Atención"));
    // Stays set while the remaining items are packed; TC_COMPRIME looks at it once, after the
    // last.
    run.zipFailed = true;
    if (os::fileExists(archive)) (void)os::eraseFile(archive);
    if (!snames.empty()) (void)dbf::eraseTable(snames);
    return true;
  }

  item.archive = name;
  item.size = os::fileSize(archive).value_or(0);
  item.made = true;
  if (!snames.empty()) (void)dbf::eraseTable(snames);
  return true;
}

// Step 1 of the backup: packs each item in turn into the temporary folder and answers whether step
// 2 may follow. A failed item does not stop the loop, but afterwards it makes the whole step fail
// and its archives be erased.
bool TC_COMPRIME(const StepDisplay& display) {
  BackupRun& run = backupRun();
  const std::string temp = temporaryFolder(productNumber());
  if (!os::folderExists(temp)) (void)os::makeFolders(temp);
  TC_SETSAY(display, 91, std::string("Comprimiendo empresas, espere por favor..."));
  const double total = static_cast<double>(run.items.size());
  for (std::size_t i = 0; i < run.items.size(); ++i) {
    // Shows the items already finished: with 4 items the meter goes through 0, 1, 2 and 3 of 4,
    // and the call after the loop completes it.
    if (display.meter) display.meter(kItemsMeter, static_cast<double>(i), total);
    TC_SETSAY(display, 93, run.items[i].name);
    os::runPendingEvents();
    (void)TC_MAKEZIPFILE(i, display);
  }
  if (display.meter) display.meter(kItemsMeter, total, total);
  if (run.zipFailed) {
    // No step 2 follows a failed step 1: the archives it did make would only lie in the temporary
    // folder, where a later run or a person could take them for a finished backup.
    TC_BORRAFILES(1);
    (void)frame::MsgStop(base::Value(kStepOneFailedText), base::Value("Atención"));
    return false;
  }
  TC_SETSAY(display, 90,
            std::string("El primer paso ha finalizado con éxito.\n\r") +
                "El programa está preparado para copiar los datos " + "a la unidad seleccionada.");
  TC_SETSAY(display, 91,
            std::string("Pulse Finalizar para copiar los ficheros recién creados a la unidad/directorio destino "
                        "seleccionado"));
  // Ids 93 and 95 showed the item and pattern being packed, which no longer apply.
  for (int id = 92; id <= 95; ++id) TC_SETSAY(display, id);
  return true;
}

void eraseTemporaryArchives(const std::vector<std::string>& names) {
  const std::string temp = temporaryFolder(productNumber());
  for (const std::string& name : names) {
    // An empty name is skipped because the path would then be the temporary folder itself.
    if (!name.empty() && os::fileExists(temp + "\\" + name)) (void)os::eraseFile(temp + "\\" + name);
  }
}

// Does nothing unless which is 1. An item with no recorded archive, such as one that failed, is
// looked for under the name archiveName gives it, so a leftover under that name goes too.
void TC_BORRAFILES(int which) {
  if (which != 1) return;
  std::vector<std::string> names;
  for (const RunItem& item : backupRun().items)
    names.push_back(item.archive.empty() ? archiveName(productNumber(), item.code, item.type) : item.archive);
  eraseTemporaryArchives(names);
}

}  // namespace backup
