// The restore without windows: the catalogue, the restore list, the copies of step 1 and the checked
// unpacking of step 2 (contract in restore.h).
//
// Map:
//   1. restore list, folders, texts
//   2. the catalogue: loading and checking
//   3. step 1: the archives into the temporary folder
//   4. archive entries
//   5. step 2: units, private unpacking, moves with their way back, company records
//   6. the run without windows
#include "backup/data/restore.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "backup/data/catalogue_format.h"
#include "backup/data/destination_set.h"
#include "backup/data/disk_copy.h"
#include "backup/data/new_files_log.h"
#include "backup/data/product.h"
#include "backup/data/record_fields.h"
#include "backup/data/removable_drive.h"
#include "backup/data/restore_journal.h"
#include "backup/data/session.h"
#include "base/date.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/config_paths.h"
#include "frame/netuse.h"
#include "frame/views.h"
#include "frame/zip_drive.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/ordered_runner.h"
#include "os/path.h"
#include "os/process.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/winpath.h"
#include "outside/zarnzip/zip_archive.h"

namespace backup {

using catalogue::Field;

namespace {

using base::Value;
using detail::companyField;
using detail::fieldLogical;
using detail::fieldNumber;
using detail::fieldText;

// A company code as the field stores it, trailing blanks included: they are part of the company's
// folder ("2 " lives in DBF20).
std::string storedCode(dbf::WorkArea& area, std::string_view name) {
  const int pos = area.fieldPos(name);
  return pos > 0 ? area.fieldGet(pos).textOr("") : std::string();
}

// Two codes name one company when they are equal but for blanks at the end (tables may keep the code
// field at other widths); a leading blank is part of the code (" 2" and "2" are two companies).
bool sameCompanyCode(std::string_view a, std::string_view b) { return base::rTrim(a) == base::rTrim(b); }

// The folder that holds every place a restore writes: the program folder's parent, with the data,
// company, report and temporary folders (accounting keeps them inside the program folder itself).
// The folders above it are the customer's business, links or not.
constexpr const char* kInstallationFolder = "..";

// Notes the symbolic link on the way to a place the restore writes, once each: a company folder, a
// file or a folder on the way replaced by a link would take the restored files wherever it points.
void noteLinkOnTheWay(const std::string& place, std::vector<std::string>& links) {
  if (const std::optional<std::string> link = os::linkOnTheWay(kInstallationFolder, place))
    if (std::find(links.begin(), links.end(), *link) == links.end()) links.push_back(*link);
}

}  // namespace

// ==== 1. Restore list, folders, texts =====================================================================

RestoreRun& restoreRun() {
  static RestoreRun run;
  return run;
}

void resetRestoreRun() { restoreRun() = RestoreRun{}; }

bool isRestored(const RestoreRun& run, const RestoreEntry& entry) { return run.full || entry.selected; }

std::string extractionFolder(int product, const std::string& dataFolder, const RestoreEntry& entry) {
  if (entry.code.empty()) {
    if (entry.type == kMasterFiles) {
      return os::withoutFinalSeparators(dataFolder);
    }
    if (entry.type == kReportDefinitions) return productReportFolder(product);
    if (entry.type == kImages) return "..\\DBF\\BMP";
  }
  const std::string folder = companyFolder(product, entry.code);
  switch (entry.type) {
    case kFilingSignatures: return folder + "\\TELEMA\\FIRMA";
    case kFilingProcesses: return folder + "\\TELEMA\\PROCESO";
    case kImages: return folder + "\\BMP";
    case kImagesFolder: return folder + "\\IMAGES";
    case kElectronicInvoices: return folder + "\\F64";
    case kAttachedFiles: return folder + "\\FILES";
    default: return folder;
  }
}

std::string olderCatalogueText(int product) {
  return "Esta copia de seguridad está realizada con una versión anterior de " + productDisplayName(product) + ". " +
         "No es posible recuperar esta copia de seguridad.";
}

std::string otherVersionText(int product, const VersionRecord& installation, const std::string& version,
                             const std::string& versionDate, const std::string& release) {
  return "La copia que desea recuperar está realizada con una versión de " + productDisplayName(product) +
         " distinta " + "a la versión actual." + "\n\r" + "No es posible recuperar esta Copia de Seguridad." +
         "\n\r\n\r" + "Versión actual .............: " + base::allTrim(installation.text(kVersionTextField)) +
         " de " + installation.text(kVersionDateField) + "\n\r" + "Versión de la copia .....: " +
         base::allTrim(version) + " de " + versionDate + "\n\r" + "Release actual ...........: " + releaseNumber() +
         "\n\r" + "Release de la copia ...: " + release;
}

std::string fullRestoreQuestion() {
  return std::string("Atención, información importante\n\r\n\r") + "La copia que va a recuperar es una copia " +
         "de un programa completo. Si continúa, se eliminarán " + "todos los datos de su programa. Todas las empresas " +
         "y todos sus datos serán eliminados y no podrá acceder a ellos.\n\r" + "¿ Desea recuperar esta copia completa ?";
}

std::string missingArchiveText(int disk) {
  return "No se ha encontrado el fichero que se intentaba copiar.Asegúrese de que el disco nº " + std::to_string(disk) +
         " está en la unidad, y " +
         "pulse Sí para reintentar, o pulse No para cancelar la recuperación de esta empresa.";
}

std::string missingPartText(int disk) {
  return std::string("No se ha encontrado el fichero que se intentaba copiar") + "Asegúrese de que el disco nº " +
         std::to_string(disk) + " está en la unidad, y " +
         "pulse 'SI' para reintentar, o pulse 'NO' para cancelar la recuperación de esta empresa";
}

std::string restoreErrorText(const std::vector<std::string>& failures) {
  std::string text = kRestoreErrorText;
  for (const std::string& line : failures) text += "\n\r" + line;
  return text;
}

std::string noRoomToRestoreText(std::int64_t needed, std::int64_t free) {
  return "No hay espacio suficiente en el disco para recuperar los datos: se necesitan " +
         base::allTrim(kilobytesText(needed)) + " Kb. y hay " + base::allTrim(kilobytesText(std::max<std::int64_t>(free, 0))) +
         " Kb. disponibles. No se ha modificado ninguna empresa.";
}

std::string linkInTheWayText(std::string_view link) {
  return std::string(link) + " es un enlace simbólico: la recuperación no escribe a través de enlaces";
}

std::string companyRecordFault(std::string_view code) {
  return "La empresa " + std::string(code) + ": " + kCompanyRecordText;
}

std::string overwriteQuestion(std::string_view code) {
  return "La empresa " + std::string(code) + " ya existe en el programa" + "\n\r" +
         "¿ Desea sobreescribir sus datos con los contenidos en la copia de seguridad ?";
}

// ==== 2. The catalogue: loading and checking ===========================================================

bool isSafeCompanyCode(std::string_view code) {
  for (char c : code) {
    const auto u = static_cast<unsigned char>(c);
    const bool ascii = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    // Letters of the Windows-1252 upper half (Ñ, Á ...) are names too; separators, dots, colons and
    // control characters never are.
    if (!ascii && c != ' ' && u < 0xC0) return false;
  }
  return true;
}

namespace {

// The work tables of the restore page, emptied.
void emptyRestoreTables(CopySession& session) {
  for (const std::string& alias : {session.restoreCompaniesAlias, session.restoreItemsAlias}) {
    dbf::WorkArea* area = dbf::areaOf(alias);
    if (area == nullptr) continue;
    (void)area->zap();
    (void)area->goTop();
  }
}

// One record of a loaded catalogue that can be restored safely: a known type, disks in order, a
// size, a company code that names a folder (none for the whole-installation items).
bool isSoundRecord(dbf::WorkArea& area, const std::string& codeField) {
  const double type = fieldNumber(area, Field::ItemType, -1);
  const double first = fieldNumber(area, Field::FirstDisk, 0);
  const double last = fieldNumber(area, Field::LastDisk, 0);
  const double bytes = fieldNumber(area, Field::Bytes, 0);
  if (type < kCompanyData || type > kAttachedFiles || type != static_cast<int>(type)) return false;
  if (first < 1 || last < first || bytes <= 0) return false;
  const std::string code = base::allTrim(fieldText(area, codeField));
  if (!isSafeCompanyCode(code)) return false;
  const int t = static_cast<int>(type);
  const bool whole = t == kMasterFiles || t == kReportDefinitions;
  if (whole) return code.empty();
  return !code.empty() || t == kImages;
}

struct Mark {
  std::string word, date, version, release;
};

Mark splitMark(const std::string& mark) {
  const std::vector<std::string> parts = ASPLIT(mark, "&");
  Mark m;
  if (!parts.empty()) m.word = parts[0];
  if (parts.size() > 1) m.date = parts[1];
  if (parts.size() > 2) m.version = parts[2];
  if (parts.size() > 3) m.release = parts[3];
  return m;
}

// Whether a record's version mark and compatibility mark are the installation's. The three texts
// are compared whole: a catalogue of version "2012 R10" is not one of "2012 R1". The check fails
// closed: a version table without the fields it reads (a version text third, the compatibility mark
// eighth, as the backup writes them), without a record, or whose version reads blank proves nothing,
// and neither does a catalogue without its compatibility field or with a blank version; blanks
// compared with blanks would let a backup of any version roll the installation back.
bool matchesInstallation(int product, const VersionRecord& version, dbf::WorkArea& area) {
  if (!hasVersionFields(version) || area.fieldPos(version.fields[kCompatibleField - 1].name) <= 0) return false;
  const Mark m = splitMark(fieldText(area, Field::VersionMark));
  const std::string installed = base::allTrim(version.text(kVersionTextField));
  const std::string copied = base::allTrim(m.version);
  if (installed.empty() || copied.empty() || productWord(product).empty()) return false;
  const std::string compatibleField = version.fields[kCompatibleField - 1].name;
  return base::upper(base::allTrim(m.word)) == base::upper(productWord(product)) && copied == installed &&
         base::upper(base::allTrim(fieldText(area, compatibleField))) ==
             base::upper(base::allTrim(version.text(kCompatibleField)));
}

}  // namespace

namespace {

bool loadInto(CopySession& session, std::string_view file, std::string& origin, Conversation& talk) {
  const int product = session.product;
  const std::string chosen(file);
  origin.clear();
  emptyRestoreTables(session);
  auto refuse = [&](const std::string& text, const char* title) {
    if (!text.empty()) talk.tell({MessageKind::Stop, text, title});
    emptyRestoreTables(session);
    return false;
  };
  if (base::upper(os::extensionOf(chosen)) != "CAT") return refuse(kUnknownCatalogueText, "Atención");

  // A backup killed while it switched the folder to its new set is finished first: the catalogue
  // then describes the archives beside it.
  (void)settleDestination(frame::folderOf(chosen).empty() ? std::string(".\\") : frame::folderOf(chosen), product);
  // The catalogue is read from a copy, so a floppy or a share can go away meanwhile.
  const std::string copy = session.dataFolder + "QZDAT.DBF";
  if (!os::copyFile(chosen, copy, true) ||
      !dbf::useTable(session.dataFolder + "QZDAT", dbf::UseOptions{"QZDAT", true})) {
    return refuse(kCatalogueReadText, "Atención");
  }
  dbf::WorkArea* source = dbf::areaOf("QZDAT");
  dbf::WorkArea* companies = dbf::areaOf(session.restoreCompaniesAlias);
  dbf::WorkArea* items = dbf::areaOf(session.restoreItemsAlias);
  const bool hasMark = source != nullptr && source->fieldPos(catalogue::name(Field::VersionMark)) > 0;
  bool copied = source != nullptr && companies != nullptr && items != nullptr &&
                source->fieldPos(catalogue::name(Field::ItemType)) > 0;
  for (copied && source->goTop(); copied && !source->eof(); (void)source->skip(1)) {
    if (source->deleted()) continue;
    dbf::WorkArea* target = fieldNumber(*source, Field::ItemType, 0) > 2 ? items : companies;
    if (!target->append()) {
      copied = false;
      break;
    }
    // A record not stored whole would offer an item the catalogue does not describe: the catalogue
    // is then unreadable here.
    for (int i = 1; copied && i <= target->fieldCount(); ++i) {
      const int at = source->fieldPos(target->fieldName(i));
      if (at > 0) copied = target->fieldPut(i, source->fieldGet(at));
    }
    copied = target->unlock() && copied;
  }
  if (source != nullptr) dbf::closeArea(source->number());
  (void)dbf::eraseTable(session.dataFolder + "QZDAT");
  if (!copied) return refuse(kCatalogueReadText, "Atención");
  if (!hasMark) return refuse(olderCatalogueText(product), " Atención");

  // Every record must be the installation's and restorable; the first one that is not decides the
  // message.
  const std::string codeField = companyField(session, 1);
  for (dbf::WorkArea* area : {companies, items}) {
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
      if (!matchesInstallation(product, session.version, *area)) {
        const Mark m = splitMark(fieldText(*area, Field::VersionMark));
        return refuse(otherVersionText(product, session.version, m.version, m.date, m.release), " Proceso cancelado");
      }
    }
  }
  bool sound = companies->lastRec() > 0;
  for (dbf::WorkArea* area : {companies, items}) {
    for ((void)area->goTop(); sound && !area->eof(); (void)area->skip(1)) sound = isSoundRecord(*area, codeField);
  }
  if (!sound) return refuse(kCatalogueReadText, "Atención");

  (void)companies->goTop();
  (void)items->goTop();
  std::string folder = frame::folderOf(chosen);
  origin = os::withFinalSeparator(folder.empty() ? std::string(".\\") : folder);
  return true;
}

}  // namespace

Outcome loadCatalogue(CopySession& session, std::string_view file, std::string& origin, Conversation& to) {
  Transcript talk(to);
  const bool ok = loadInto(session, file, origin, talk);
  return {ok, talk.said()};
}

void buildRestoreList(CopySession& session, std::string_view origin) {
  RestoreRun& run = restoreRun();
  run = RestoreRun{};
  run.origin = std::string(origin);
  dbf::WorkArea* companies = dbf::areaOf(session.restoreCompaniesAlias);
  dbf::WorkArea* items = dbf::areaOf(session.restoreItemsAlias);
  if (companies == nullptr) return;
  const std::string codeField = companyField(session, 1);
  const std::string nameField = companyField(session, companyNameField(session.product));
  auto entryOf = [&](dbf::WorkArea& a) {
    RestoreEntry e;
    const std::string code = storedCode(a, codeField);
    e.code = base::allTrim(code).empty() ? std::string() : code;
    e.type = static_cast<int>(fieldNumber(a, Field::ItemType));
    e.archive = archiveName(session.product, e.code, e.type);
    // A catalogue of older backups names the archive of a code with blanks by the code without them.
    const std::string older = olderArchiveName(session.product, e.code, e.type);
    if (older != e.archive && !os::fileExists(run.origin + e.archive) && os::fileExists(run.origin + older))
      e.archive = older;
    e.bytes = static_cast<std::int64_t>(fieldNumber(a, Field::Bytes));
    e.firstDisk = static_cast<int>(fieldNumber(a, Field::FirstDisk, 1));
    e.lastDisk = static_cast<int>(fieldNumber(a, Field::LastDisk, 1));
    e.selected = fieldLogical(a, Field::Selected);
    e.destination = fieldText(a, Field::Destination);
    e.name = fieldText(a, nameField);
    return e;
  };
  std::vector<bool> taken;  // each item record joins the list once, after the first record of its code
  if (items != nullptr) taken.assign(items->lastRec() + 1, false);
  for ((void)companies->goTop(); !companies->eof(); (void)companies->skip(1)) {
    const RestoreEntry entry = entryOf(*companies);
    run.entries.push_back(entry);
    if (entry.type == kMasterFiles && entry.selected) run.full = true;
    if (items == nullptr || !entry.selected) continue;
    for ((void)items->goTop(); !items->eof(); (void)items->skip(1)) {
      const std::uint32_t recno = items->recNo();
      if (recno < taken.size() && !taken[recno] && sameCompanyCode(storedCode(*items, codeField), entry.code)) {
        taken[recno] = true;
        run.entries.push_back(entryOf(*items));
      }
    }
  }
}

// ==== 3. Step 1: the archives into the temporary folder ================================================

namespace {

enum class BlockCopy { Done, ReadError, WriteError };

// Appends the whole of `from` to `to` at `at`, in blocks, each written block read back and compared.
BlockCopy appendChecked(os::OpenFile& from, os::OpenFile& to, std::int64_t at, std::int64_t& written) {
  written = 0;
  const std::int64_t size = from.size().value_or(-1);
  if (size < 0) return BlockCopy::ReadError;
  std::string block(static_cast<std::size_t>(kBlockSize), '\0');
  std::string back(static_cast<std::size_t>(kBlockSize), '\0');
  while (written < size) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, size - written));
    const std::optional<std::size_t> read = from.readAt(written, block.data(), want);
    if (!read || *read != want) return BlockCopy::ReadError;
    const std::string_view data(block.data(), want);
    if (!to.writeAt(at + written, data)) return BlockCopy::WriteError;
    const std::optional<std::size_t> again = to.readAt(at + written, back.data(), want);
    if (!again || *again != want || std::string_view(back.data(), want) != data) return BlockCopy::WriteError;
    written += static_cast<std::int64_t>(want);
    os::runPendingEvents();
  }
  return BlockCopy::Done;
}

// A copy left by an earlier run goes first and the copy is made as a new file, which is never opened
// through a link put at its name meanwhile.
std::optional<os::OpenFile> createTarget(const std::string& path) {
  if (os::fileExists(path) && !os::eraseFile(path)) return std::nullopt;
  return os::OpenFile::open(path, os::AccessMode::ReadWrite, os::ShareMode::Exclusive, os::CreateKind::CreateNew);
}

std::optional<os::OpenFile> openSource(const std::string& path) {
  return os::OpenFile::open(path, os::AccessMode::ReadOnly, os::ShareMode::Shared);
}

}  // namespace

bool TC_RECZIPS(RestoreEntry& entry, Conversation& talk, const StepDisplay& display) {
  RestoreRun& run = restoreRun();
  const std::string temp = temporaryFolder(productNumber());
  if (!os::folderExists(temp) && !os::linkOnTheWay(kInstallationFolder, temp)) (void)os::makeFolders(temp);
  const std::string source = run.origin + entry.archive;
  const std::string target = temp + "\\" + entry.archive;
  // The copy is made in the installation's temporary folder: a link there (the folder or a copy left
  // by an earlier run) would have it written wherever the link points.
  if (const std::optional<std::string> link = os::linkOnTheWay(kInstallationFolder, target)) {
    talk.tell(stopMessage(linkInTheWayText(*link)));
    return false;
  }
  while (!os::fileExists(source)) {
    if (!talk.ask(question(missingArchiveText(entry.firstDisk)))) return false;
    (void)mapDiskDrives();
  }
  if (entry.firstDisk == entry.lastDisk) {
    if (os::fileSize(source).value_or(-1) != entry.bytes) {
      talk.tell({MessageKind::Stop, kSizeMismatchText, "Proceso cancelado"});
      return false;
    }
    std::optional<os::OpenFile> from = openSource(source);
    std::optional<os::OpenFile> to = from ? createTarget(target) : std::nullopt;
    if (!from || !to) {
      talk.tell(stopMessage(kRestoreErrorText));
      return false;
    }
    std::int64_t written = 0;
    const BlockCopy r = appendChecked(*from, *to, 0, written);
    const bool closed = to->sync() && to->close();
    if (r != BlockCopy::Done || !closed) {
      talk.tell(alertMessage(kDiskWriteErrorText));
      (void)os::eraseFile(target);
      return false;
    }
    if (display.meter) display.meter(kFilesMeter, 1, 1);
    return true;
  }

  std::optional<os::OpenFile> to = createTarget(target);
  if (!to) {
    talk.tell(stopMessage(kCreateErrorText));
    return false;
  }
  std::int64_t at = 0;
  bool broken = false;
  for (int disk = entry.firstDisk; disk <= entry.lastDisk && !broken; ++disk) {
    if (disk > entry.firstDisk) {
      talk.tell(infoMessage("Introduzca el disco nº " + std::to_string(disk)));
      (void)mapDiskDrives();
      run.currentDisk = disk;
      bool present = os::fileExists(source);
      while (!present && talk.ask(question(missingPartText(disk)))) {
        (void)mapDiskDrives();
        present = os::fileExists(source);
      }
      if (!present) break;
    }
    std::optional<os::OpenFile> part = openSource(source);
    if (!part) {
      talk.tell(stopMessage(kOpenPartErrorText));
      break;
    }
    std::int64_t written = 0;
    const BlockCopy r = appendChecked(*part, *to, at, written);
    at += written;
    if (r != BlockCopy::Done) {
      talk.tell(alertMessage(kDiskWriteErrorText));
      broken = true;
    }
    if (display.meter) display.meter(kFilesMeter, disk - entry.firstDisk + 1, entry.lastDisk - entry.firstDisk + 1);
  }
  const bool closed = to->sync() && to->close();
  if (broken || !closed) {
    (void)os::eraseFile(target);
    return false;
  }
  if (os::fileSize(target).value_or(-1) != entry.bytes) {
    talk.tell({MessageKind::Stop, kSizeMismatchText, "Proceso cancelado"});
    (void)os::eraseFile(target);
    return false;
  }
  return true;
}

void TC_RECUPERAZIPS(Conversation& talk, const StepDisplay& display) {
  RestoreRun& run = restoreRun();
  if (display.meter) display.meter(kFilesMeter, 0, 1);
  TC_SETSAY(display, StepLabel::StateCaption, std::string("Proceso"));
  TC_SETSAY(display, StepLabel::State, std::string("Recuperando datos"));
  TC_SETSAY(display, StepLabel::FileCaption, std::string("Fichero"));
  TC_SETSAY(display, StepLabel::Progress, std::string("Realizando proceso. Espere unos minutos..."));
  const double total = static_cast<double>(run.entries.size());
  double done = 0;
  for (RestoreEntry& entry : run.entries) {
    if (display.meter) display.meter(kItemsMeter, done++, total);
    if (!isRestored(run, entry)) continue;
    if (entry.firstDisk != run.currentDisk) {
      talk.tell({MessageKind::Info, "Introduzca el disco número " + std::to_string(entry.firstDisk), ""});
      (void)mapDiskDrives();
      run.currentDisk = entry.firstDisk;
    }
    TC_SETSAY(display, StepLabel::File, entry.archive);
    entry.copied = TC_RECZIPS(entry, talk, display);
    if (entry.copied) run.currentDisk = entry.lastDisk;
  }
  hideStepLabels(display, StepLabel::StateCaption);
  TC_SETSAY(display, StepLabel::Explanation,
            std::string("El proceso de copia de ficheros ha finalizado. ") +
                "Ahora el programa recuperará los datos de las empresas.\n\r");
  if (run.full) {
    TC_SETSAY(display, StepLabel::Progress,
              std::string("La copia que se va a recuperar es de un programa completo. ") +
                  "Si finaliza el proceso, todos los datos que hubiera en el " +
                  "programa, serán reemplazados por los contenidos en la copia \n\r");
  } else {
    TC_SETSAY(display, StepLabel::Progress,
              std::string("Si alguna de las empresas que están en el catálogo de copias ") +
                  "no existe en el fichero de empresas, será añadida automáticamente");
  }
  TC_SETSAY(display, StepLabel::State, std::string("Pulse el botón Finalizar para continuar el proceso"));
  if (display.meter) {
    display.meter(kItemsMeter, 0, total);
    display.meter(kFilesMeter, 0, total);
  }
}

void eraseRestoreCopies() {
  // Nothing was copied through a link (TC_RECZIPS): what lies where it points is not ours to erase.
  if (os::linkOnTheWay(kInstallationFolder, temporaryFolder(productNumber()))) return;
  std::vector<std::string> names;
  for (const RestoreEntry& entry : restoreRun().entries) names.push_back(entry.archive);
  eraseTemporaryArchives(names);
}

// ==== 4. Archive entries ==================================================================================

bool staysInsideFolder(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find_first_of("\\/", start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == ".." || part == ".") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::optional<std::vector<ArchiveEntry>> readArchiveEntries(std::string_view archive) {
  const std::string host = os::hostPath(archive);
  int error = 0;
  zip_t* zip = host.empty() ? nullptr : zarnzip::openArchive(host, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip == nullptr) return std::nullopt;
  std::vector<ArchiveEntry> entries;
  bool ok = true;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count && ok; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || st.name == nullptr ||
        !(st.valid & ZIP_STAT_SIZE)) {
      ok = false;
      break;
    }
    ArchiveEntry e;
    e.name = st.name;
    e.size = static_cast<std::int64_t>(st.size);
    e.folder = !e.name.empty() && os::isPathSeparator(e.name.back());
    entries.push_back(std::move(e));
  }
  zip_discard(zip);
  if (!ok) return std::nullopt;
  return entries;
}

// ==== 5. Step 2 ===========================================================================================

namespace {

// The Windows text of an entry name below a folder.
std::string below(const std::string& folder, std::string_view name) {
  std::string path = folder + "\\";
  for (char c : name) path += c == '/' ? '\\' : c;
  return os::withoutFinalSeparators(path);
}

std::string parentOf(const std::string& path) { return os::withoutFinalSeparators(os::folderOf(path)); }

// A private folder of this run inside `parent`: created here, so no other run has it.
std::string makePrivateFolder(const std::string& parent) {
  const std::string stem = parent + "\\~RST" + std::to_string(os::currentProcessId()) + "_";
  for (int n = 1; n < 10000; ++n) {
    const std::string folder = stem + std::to_string(n);
    if (os::makeFolder(folder)) return folder;
  }
  return {};
}

// One entry of the list unpacked and checked in its private folder.
struct Unpacked {
  std::size_t entry = 0;                  // index in the restore list
  std::string folder;                     // where it was unpacked
  std::vector<ArchiveEntry> contents;     // what the archive holds
};

// A file moved into place, and where the file it replaced was put.
struct Move {
  std::string target;
  std::string replaced;  // "" when nothing was there
};

// The log line of an unpacked archive. The log is not the restored data: a line that cannot be
// added leaves the log as it was and the restore goes on.
void appendToNewFiles(const std::string& command) {
  const base::Date day = base::today();
  (void)appendNewFilesLine(base::dToC(day) + " " + os::timeText() + ": " + command + "\t\r\n");
}

// The line newfiles.txt keeps for an archive unpacked into folder.
std::string unpackCommand(const std::string& archive, const std::string& folder) {
  return "Zarn.Zip.exe -U -F" + archive + " " + folder + "\\";
}

// Checks the archive's names, unpacks it with the zip program into a private folder and checks that
// every entry came out whole. "" when it did; otherwise what stopped it, naming the archive (and the
// entry) for the error message. `ran` says whether the zip program was run. Touches nothing but the
// archive and the folder, so archives are unpacked side by side by helper threads.
std::string unpackChecked(const std::string& archive, const std::string& name, const std::string& folder,
                          std::vector<ArchiveEntry>& contents, bool& ran) {
  ran = false;
  const std::optional<std::vector<ArchiveEntry>> entries = readArchiveEntries(archive);
  if (!entries || entries->empty()) return name + ": " + kNotAnArchiveText;
  for (const ArchiveEntry& e : *entries)
    if (!staysInsideFolder(e.name)) return name + ": " + kEntryOutsideText + " (" + e.name + ")";
  if (!os::makeFolder(folder)) return name + ": " + kCannotUnpackText;
  ran = true;
  (void)frame::UNZIPFILES_(archive, folder + "\\");
  for (const ArchiveEntry& e : *entries) {
    if (e.folder) continue;
    if (os::fileSize(below(folder, e.name)).value_or(-1) != e.size)
      return name + ": " + kCannotUnpackText + " " + e.name;
  }
  contents = *entries;
  return {};
}

// The archives of step 2, unpacked side by side by helper threads (each into its own private folder,
// touching nothing else) while this thread shows each in turn, writes what was run, and moves each
// unit into place in order once every archive of it is unpacked and checked: what reaches the
// customer's folders, and when, is the same as when archives are unpacked one by one. A unit stops at
// its first failure in list order: no archive after it is unpacked, every one before it is, so the
// failure named is always the same one.
class Unpackers {
 public:
  struct Job {
    std::size_t unit = 0;     // index in the unit order
    std::size_t position = 0; // index among its unit's archives
    std::string archive;      // host-form path of the archive ("" when it was not copied)
    std::string name;         // the archive's name, for messages
    Unpacked result;
    std::string failure;
    bool ran = false;         // the zip program was run for it
  };

  Unpackers(std::vector<Job> jobs, std::size_t units)
      : jobs_(std::move(jobs)), failedAt_(noFailures(units)), helpers_(jobs_.size(), 4, [this](std::size_t i) { unpack(jobs_[i]); }) {}

  // Waits for job i, letting the windows live meanwhile.
  Job& wait(std::size_t i) {
    helpers_.waitFor(i);
    return jobs_[i];
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  static std::vector<std::atomic<std::size_t>> noFailures(std::size_t units) {
    std::vector<std::atomic<std::size_t>> none(units);
    for (auto& f : none) f.store(kNone);
    return none;
  }

  void unpack(Job& job) {
    std::string failure;
    bool ran = false;
    std::vector<ArchiveEntry> contents;
    // Past a failure of its unit, an archive is not unpacked: its unit is not restored.
    if (failedAt_[job.unit].load() > job.position) {
      try {
        failure = job.archive.empty()
                      ? job.name + ": " + kNotCopiedText
                      : unpackChecked(job.archive, job.name, job.result.folder, contents, ran);
      } catch (...) {
        failure = job.name + ": " + kCannotUnpackText;
      }
    }
    if (!failure.empty()) {
      std::size_t at = failedAt_[job.unit].load();
      while (job.position < at && !failedAt_[job.unit].compare_exchange_weak(at, job.position)) {
      }
    }
    job.failure = std::move(failure);
    job.ran = ran;
    job.result.contents = std::move(contents);
  }

  std::vector<Job> jobs_;
  // Per unit: position of its first failure so far (none: past every position).
  std::vector<std::atomic<std::size_t>> failedAt_;
  // Declared last: joined (however the step is left) before the jobs it works on go.
  os::OrderedRunner helpers_;
};

// Puts every moved file back where it came from, in reverse order. A place a link was put on the way
// to meanwhile is left alone: what it points to was never the restore's.
void undoMoves(std::vector<Move>& moves) {
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
    if (!os::linkOnTheWay(kInstallationFolder, it->target) && os::fileExists(it->target))
      (void)os::eraseFile(it->target);
    if (!it->replaced.empty()) (void)os::renameBelow(kInstallationFolder, it->replaced, it->target);
  }
  moves.clear();
}

// Adds to `out` the folders a folder needs that are not there yet, from the top down, once each.
void missingFolders(const std::string& folder, std::vector<std::string>& out) {
  std::vector<std::string> chain;
  std::string f = os::withoutFinalSeparators(folder);
  while (!f.empty() && !os::folderExists(f)) {
    chain.push_back(f);
    const std::string up = parentOf(f);
    if (up == f) break;
    f = up;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
}

// Moves the unpacked files of a unit into their folders; the files they replace are parked in
// `aside`. Every move and every folder made is written to the journal before the first of them, so a
// killed run can be rolled back (restore_journal.h). The folders made are those the archives bring
// (their targets and the folders on the way to their files), no other: a restore leaves no folder the
// backup did not hold. On any failure every move of the unit is undone and the answer names the file
// (or folder) that could not be put in place; "" when every file is in place.
std::string moveIntoPlace(const std::vector<Unpacked>& unit, const std::vector<std::string>& targets,
                          const std::string& aside, RestoreJournal& journal) {
  struct Planned {
    std::string to, parked, from;
  };
  std::vector<std::string> made;  // folders to make, from the top
  std::vector<Planned> plan;
  int n = 0;
  for (std::size_t u = 0; u < unit.size(); ++u) {
    const std::string& target = targets[u];
    missingFolders(target, made);
    for (const ArchiveEntry& e : unit[u].contents) {
      const std::string to = below(target, e.name);
      if (e.folder) {
        missingFolders(to, made);
        continue;
      }
      missingFolders(parentOf(to), made);
      plan.push_back({to, os::fileExists(to) ? aside + "\\" + std::to_string(++n) : std::string(),
                      below(unit[u].folder, e.name)});
    }
  }
  // Looked at again just before the unit moves: a link put in the way while the archives were
  // unpacked stops the unit before its first move.
  std::vector<std::string> links;
  for (const std::string& folder : made) noteLinkOnTheWay(folder, links);
  for (const Planned& p : plan) noteLinkOnTheWay(p.to, links);
  if (!links.empty()) return linkInTheWayText(links.front());
  for (const std::string& folder : made) journal.madeFolder(folder);
  for (const Planned& p : plan) journal.moved(p.to, p.parked, p.from);
  if (!journal.write()) return kCannotReplaceText + std::string(" ") + journal.folder();

  std::vector<Move> moves;
  std::vector<std::string> madeSoFar;
  auto fail = [&](const std::string& path) {
    undoMoves(moves);
    for (auto it = madeSoFar.rbegin(); it != madeSoFar.rend(); ++it) (void)os::removeFolder(*it);
    return kCannotReplaceText + std::string(" ") + path;
  };
  for (const std::string& folder : made) {
    if (!os::makeFolders(folder)) return fail(folder);
    madeSoFar.push_back(folder);
  }
  // Each move opens the folders on its way without following a link: one put there after the look
  // above is refused, and the unit goes back.
  for (const Planned& p : plan) {
    if (!p.parked.empty() && !os::renameBelow(kInstallationFolder, p.to, p.parked)) return fail(p.to);
    if (!os::renameBelow(kInstallationFolder, p.from, p.to)) {
      if (!p.parked.empty()) (void)os::renameBelow(kInstallationFolder, p.parked, p.to);
      return fail(p.to);
    }
    moves.push_back({p.to, p.parked});
  }
  return {};
}

// The company record with this code in the company table (any order), or 0.
std::uint32_t findCompany(dbf::WorkArea& area, const std::string& codeField, std::string_view code) {
  for ((void)area.goTop(); !area.eof(); (void)area.skip(1))
    if (sameCompanyCode(fieldText(area, codeField), code)) return area.recNo();
  return 0;
}

// The folders of the companies the company table of the data folder lists (codes that name a folder).
// nullopt when the table cannot be read: then nobody can tell which folders are a company's.
std::optional<std::vector<std::string>> listedCompanyFolders(int product, const std::string& dataFolder) {
  const int here = dbf::currentAreaNumber();
  if (!dbf::useTable(dataFolder + "Empresa", dbf::UseOptions{"EMPLISTA", false, true})) {
    (void)dbf::selectArea(here);
    return std::nullopt;
  }
  std::vector<std::string> folders;
  dbf::WorkArea* area = dbf::areaOf("EMPLISTA");
  if (area == nullptr) {
    (void)dbf::selectArea(here);
    return std::nullopt;
  }
  const std::string codeField = area->fieldName(1);
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    const std::string code = storedCode(*area, codeField);
    if (!base::allTrim(code).empty() && isSafeCompanyCode(code)) folders.push_back(companyFolder(product, code));
  }
  (void)dbf::closeArea(area->number());
  (void)dbf::selectArea(here);
  return folders;
}

// After a full restore: removes the folder of every company listed before it and not after. The
// restore is done by then (its journal is gone), so a removal cut short leaves only part of a folder
// no company names. A folder that is, or is reached through, a symbolic link is left alone: what it
// points to was never the installation's.
void removeUnlistedCompanyFolders(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  for (const std::string& folder : before) {
    const bool listed = std::any_of(after.begin(), after.end(), [&](const std::string& f) { return os::samePlace(f, folder); });
    if (listed || !os::folderExists(folder) || os::linkOnTheWay(kInstallationFolder, folder)) continue;
    (void)os::removeTree(folder);
  }
}

}  // namespace

bool TC_LCOPIAEMPRESA(std::string_view companyAlias, std::string_view restoreAlias, std::string_view code) {
  dbf::WorkArea* company = dbf::areaOf(companyAlias);
  dbf::WorkArea* restore = dbf::areaOf(restoreAlias);
  if (company == nullptr || restore == nullptr) return true;
  const std::string codeField = company->fieldName(1);
  const std::uint32_t found = findCompany(*company, codeField, code);
  if (found > 0) {
    if (!company->goTo(found) || !company->rLock(found)) return false;
  } else if (!company->append()) {
    return false;
  }
  bool stored = true;
  const std::uint32_t here = restore->recNo();
  for ((void)restore->goTop(); !restore->eof(); (void)restore->skip(1)) {
    if (!sameCompanyCode(fieldText(*restore, codeField), code) ||
        fieldNumber(*restore, Field::ItemType, -1) != kCompanyData)
      continue;
    for (int i = 1; i <= company->fieldCount(); ++i) {
      const int at = restore->fieldPos(company->fieldName(i));
      if (at > 0) stored = company->fieldPut(i, restore->fieldGet(at)) && stored;
    }
    break;
  }
  stored = company->unlock() && stored;
  (void)restore->goTo(here);
  return stored;
}

namespace {

bool unzipCompanies(CopySession& session, Conversation& talk, const StepDisplay& display) {
  RestoreRun& run = restoreRun();
  const int product = session.product;
  TC_SETSAY(display, StepLabel::StateCaption, std::string("Proceso :"));
  TC_SETSAY(display, StepLabel::State, std::string("Recuperando datos..."));
  TC_SETSAY(display, StepLabel::FileCaption, std::string("Empresa :"));
  TC_SETSAY(display, StepLabel::Progress, std::string("Realizando proceso, espere por favor..."));

  const std::string temp = temporaryFolder(product);
  // A temporary folder replaced by a link would have the archives unpacked, and the files they replace
  // parked, wherever it points: nothing is made there.
  const std::optional<std::string> tempLink = os::linkOnTheWay(kInstallationFolder, temp);
  if (!tempLink && !os::folderExists(temp)) (void)os::makeFolders(temp);
  // The run's private folder, held while the run lasts so that no start takes it for a killed run's.
  const std::string work = tempLink ? std::string() : makePrivateFolder(temp);
  std::optional<os::OpenFile> running;
  if (!work.empty())
    running = os::OpenFile::open(work + "\\" + kRestoreRunningName, os::AccessMode::ReadWrite,
                                 os::ShareMode::Exclusive, os::CreateKind::CreateAlways);
  RestoreJournal journal(work);
  // The company table as it was, kept before anything is written to it: a killed run puts it back.
  bool companyTableKept = run.full;
  if (!run.full && !work.empty() && os::makeFolder(work + "\\emp")) {
    companyTableKept = true;
    const std::string table = session.dataFolder + "Empresa";
    for (const std::string& file : {dbf::tableFilePath(table), frame::indexFileOf(table), table + ".fpt"}) {
      if (!os::fileExists(file)) continue;
      const std::string copy = work + "\\emp\\" + os::fileNameOf(file);
      if (!os::copyFile(file, copy, false)) companyTableKept = false;
      journal.keptCopy(file, copy);
    }
  }

  int view = 0;
  std::string companyAlias, restoreAlias;
  if (!run.full) {
    const std::string index = os::fileExists(frame::indexFileOf(session.dataFolder + "Empresa")) ? "Empresa" : "";
    frame::VIEWBEGIN(true);
    frame::VIEWADD("Empresa", nullptr, index.empty() ? std::vector<std::string>{} : std::vector<std::string>{index},
                   "EXCLUSIVE", false, false, session.dataFolder);
    frame::VIEWADD(restoreCompaniesWorkTable(session.user), nullptr, {}, "EXCLUSIVE", false, false, session.dataFolder);
    std::vector<std::string> aliases;
    view = frame::NOPENVIEW(&aliases);
    if (view == 0 || aliases.size() < 2) {
      talk.tell(stopMessage(kExclusiveCompaniesText));
      eraseRestoreCopies();
      running.reset();
      if (!work.empty()) (void)os::removeTree(work);
      run.restoredAll = false;
      return false;
    }
    companyAlias = aliases[0];
    restoreAlias = aliases[1];
  }

  // Which entries go, and in which unit: everything in a full restore, else one per company (and one
  // per whole-installation item). A company the user does not want overwritten loses its data item
  // only, as asked.
  std::map<std::string, std::vector<std::size_t>> units;
  std::vector<std::string> unitOrder;
  const std::string codeField = companyField(session, 1);
  for (std::size_t i = 0; i < run.entries.size(); ++i) {
    const RestoreEntry& entry = run.entries[i];
    if (!isRestored(run, entry)) continue;
    // Only a company whose archive arrived is worth the question: the unit of one that did not is
    // not restored at all.
    if (!run.full && entry.type == kCompanyData && entry.copied) {
      dbf::WorkArea* company = dbf::areaOf(companyAlias);
      if (company != nullptr && findCompany(*company, company->fieldName(1), entry.code) > 0 &&
          !talk.ask(question(overwriteQuestion(entry.code))))
        continue;
    }
    const std::string key = run.full ? std::string("*") : entry.code.empty() ? "#" + std::to_string(i) : entry.code;
    if (!units.count(key)) unitOrder.push_back(key);
    units[key].push_back(i);
  }

  bool all = !work.empty() && companyTableKept;
  // The companies before a full restore, whose folders it replaces as a whole.
  const std::optional<std::vector<std::string>> foldersBefore =
      run.full ? listedCompanyFolders(product, session.dataFolder) : std::nullopt;
  // What stopped each unit that was not restored, one line each, for the error message.
  std::vector<std::string> failures;
  if (work.empty() && !unitOrder.empty())
    failures.push_back(tempLink ? linkInTheWayText(*tempLink) : kCannotUnpackText + std::string(" ") + temp);
  if (!work.empty() && !companyTableKept) failures.push_back(kCannotUnpackText + std::string(" ") + work);
  // Every archive unpacked beside the files it replaces must fit on the disk, and no place it would
  // be written to may be a symbolic link, before anything is unpacked: a disk filled halfway would stop
  // the run with the installation half written, and a link found halfway would leave it so too.
  if (all) {
    std::int64_t needed = 0;
    std::vector<std::string> links;
    for (const std::string& key : unitOrder)
      for (std::size_t i : units[key]) {
        const RestoreEntry& entry = run.entries[i];
        if (!entry.copied) continue;
        const std::string target = extractionFolder(product, session.dataFolder, entry);
        noteLinkOnTheWay(target, links);
        if (const std::optional<std::vector<ArchiveEntry>> contents = readArchiveEntries(temp + "\\" + entry.archive))
          for (const ArchiveEntry& e : *contents) {
            needed += std::max<std::int64_t>(e.size, 0);
            noteLinkOnTheWay(below(target, e.name), links);
          }
      }
    // The company table gets the records of the companies restored.
    if (!run.full) {
      const std::string table = session.dataFolder + "Empresa";
      for (const std::string& file : {dbf::tableFilePath(table), frame::indexFileOf(table), table + ".fpt"})
        noteLinkOnTheWay(file, links);
    }
    for (const std::string& link : links) failures.push_back(linkInTheWayText(link));
    if (!links.empty()) all = false;
    const std::int64_t free = freeSpace(temp);
    if (needed > free) {
      all = false;
      failures.push_back(noRoomToRestoreText(needed, free));
    }
  }
  // The files meter counts the archives unpacked: those of the units walked, not every entry.
  double total = 0;
  for (const std::string& key : unitOrder) total += static_cast<double>(units[key].size());
  double done = 0;
  // Every archive of every unit, in order, for the helpers; each unit's first job.
  std::vector<Unpackers::Job> jobs;
  std::vector<std::size_t> firstJob;
  if (all) {
    for (std::size_t k = 0; k < unitOrder.size(); ++k) {
      firstJob.push_back(jobs.size());
      const std::vector<std::size_t>& members = units[unitOrder[k]];
      for (std::size_t p = 0; p < members.size(); ++p) {
        const RestoreEntry& entry = run.entries[members[p]];
        Unpackers::Job job;
        job.unit = k;
        job.position = p;
        job.archive = entry.copied ? temp + "\\" + entry.archive : std::string();
        job.name = entry.archive;
        job.result.entry = members[p];
        job.result.folder = work + "\\" + std::to_string(members[p]);
        jobs.push_back(std::move(job));
      }
    }
  }
  {
    // The helpers are joined at the end of this block, before the private folder they write in goes.
    const bool unpacking = all;
    Unpackers unpackers(std::move(jobs), unitOrder.size());
    for (const std::string& key : unitOrder) {
      if (!unpacking) break;
      std::vector<Unpacked> unpacked;
      std::vector<std::string> targets;
      std::string failure;
      std::size_t j = firstJob[static_cast<std::size_t>(&key - unitOrder.data())];
      for (std::size_t i : units[key]) {
        RestoreEntry& entry = run.entries[i];
        TC_SETSAY(display, StepLabel::File, entry.name);
        if (display.meter) display.meter(kFilesMeter, ++done, total);
        os::runPendingEvents();
        Unpackers::Job& job = unpackers.wait(j++);
        if (job.ran) appendToNewFiles(unpackCommand(job.archive, job.result.folder));
        failure = job.failure;
        if (!failure.empty()) break;
        targets.push_back(extractionFolder(product, session.dataFolder, entry));
        unpacked.push_back(std::move(job.result));
      }
      const std::string aside = work + "\\" + "old" + std::to_string(&key - unitOrder.data());
      if (failure.empty() && !os::makeFolder(aside)) failure = kCannotUnpackText + std::string(" ") + aside;
      if (failure.empty()) failure = moveIntoPlace(unpacked, targets, aside, journal);
      if (!failure.empty()) {
        all = false;
        failures.push_back(failure);
        // A full restore is one unit: nothing else is left to try.
        continue;
      }
      if (!run.full) {
        for (const Unpacked& u : unpacked) {
          const RestoreEntry& entry = run.entries[u.entry];
          if (entry.type == kCompanyData && !TC_LCOPIAEMPRESA(companyAlias, restoreAlias, entry.code)) {
            // Its files are back, but the programs would not offer the company: not a success.
            all = false;
            failures.push_back(companyRecordFault(entry.code));
          }
        }
      }
    }
  }
  if (view != 0) (void)frame::RESTOREVIEW(view);
  // The run is done: from here on nothing is rolled back. A journal that cannot go leaves the folder,
  // which the next start would take for a killed run's.
  if (!work.empty() && journal.erase()) {
    running.reset();
    (void)os::removeTree(work);
  }
  if (all && foldersBefore) {
    if (const std::optional<std::vector<std::string>> foldersAfter = listedCompanyFolders(product, session.dataFolder))
      removeUnlistedCompanyFolders(*foldersBefore, *foldersAfter);
  }
  run.restoredAll = all;
  // Everything restored: both meters stand at their end under the message that says so.
  if (all && display.meter) {
    display.meter(kItemsMeter, 1, 1);
    display.meter(kFilesMeter, 1, 1);
  }
  if (all)
    talk.tell(infoMessage(kSuccessText));
  else
    talk.tell(stopMessage(restoreErrorText(failures)));
  return all;
}

}  // namespace

Outcome TC_UNZIPEMPRESAS(CopySession& session, Conversation& to, const StepDisplay& display) {
  Transcript talk(to);
  const bool all = unzipCompanies(session, talk, display);
  return {all, talk.said()};
}

void toggleRestoreSelection(std::string_view alias) {
  dbf::WorkArea* a = dbf::areaOf(alias);
  if (a == nullptr || a->eof()) return;
  const std::uint32_t here = a->recNo();
  // The browse is read again from the table: a mark that could not be stored is seen as it stands,
  // and the restore goes by the marks stored.
  auto put = [a](std::uint32_t recno, bool on) {
    if (!a->goTo(recno) || !a->rLock(recno)) return;
    (void)detail::fieldPut(*a, Field::Selected, Value(on));
    (void)a->unlock();
  };
  const bool on = !fieldLogical(*a, Field::Selected);
  const bool master = fieldNumber(*a, Field::ItemType, -1) == kMasterFiles;
  put(here, on);
  std::vector<std::uint32_t> records;
  for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) records.push_back(a->recNo());
  if (master && on) {
    for (std::uint32_t r : records) put(r, true);
  } else if (!master) {
    bool before = true;
    for (std::uint32_t r : records) {
      (void)a->goTo(r);
      if (fieldNumber(*a, Field::ItemType, -1) == kMasterFiles) {
        put(r, before);
        break;
      }
      before = before && fieldLogical(*a, Field::Selected);
    }
  }
  (void)a->goTo(here);
}

// ==== 6. The run without windows ===========================================================================

Outcome anythingToRestore() {
  const RestoreRun& run = restoreRun();
  for (const RestoreEntry& entry : run.entries)
    if (isRestored(run, entry)) return {true, {}};
  return {false, {stopMessage(kNothingToRestoreText)}};
}

}  // namespace backup
