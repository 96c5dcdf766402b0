// Copying the archives and the catalogue to a floppy set or a folder (contract in disk_copy.h).
//
// Map:
//   1. free space, control files, emptying a disk, plain copies
//   2. block copies with read-back
//   3. the floppy set
//   4. the folder
//   5. completing and copying the catalogue
#include "backup/data/disk_copy.h"

#include <algorithm>

#include "backup/data/backup_run.h"
#include "backup/data/catalogue_format.h"
#include "backup/data/destination_set.h"
#include "backup/data/product.h"
#include "backup/data/record_fields.h"
#include "backup/data/removable_drive.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/write_failure.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/share.h"
#include "os/sync_batch.h"
#include "os/winpath.h"

namespace backup {

using catalogue::Field;

namespace {

FreeSpaceProbe& probe() {
  static FreeSpaceProbe p;
  return p;
}

}  // namespace

// ==== 1. Free space, control files, emptying a disk, plain copies ====================================

void setFreeSpaceProbe(FreeSpaceProbe p) { probe() = std::move(p); }

std::int64_t freeSpace(std::string_view drive) {
  if (probe()) {
    if (const std::optional<std::int64_t> free = probe()(drive)) return *free;
  }
  const std::string folder(drive);
  const bool bare = folder.size() == 2 && folder[1] == ':';
  return os::freeBytes(bare ? folder + "\\" : folder).value_or(0);
}

bool isFloppyDestination(std::string_view destination) {
  // Only a drive letter names a floppy drive: a folder whose name happens to start with A or B is a
  // folder like any other.
  if (destination.size() < 2 || destination[1] != ':') return false;
  const char letter = base::upperChar(destination[0]);
  return letter == 'A' || letter == 'B';
}

int disksNeeded(std::int64_t total) { return static_cast<int>(total / kDiskCapacity) + 1; }

bool TC_LCREACONTROL(std::string_view drive, int disk) {
  const std::string file = std::string(drive) + "\\DISCO" + std::to_string(disk) + ".~~~";
  std::optional<os::OpenFile> f =
      os::OpenFile::open(file, os::AccessMode::ReadWrite, os::ShareMode::Exclusive, os::CreateKind::CreateAlways);
  return f.has_value() && f->close();
}

void TC_BORRADISCO(std::string_view folder) {
  const std::string f = os::withFinalSeparator(folder);
  for (const os::DirectoryEntry& entry : os::directory(f + "*.*", "HSD")) {
    const std::string path = f + entry.name;
    if (entry.attributes.find('D') != std::string::npos) {
      TC_BORRADISCO(path);
      (void)os::removeFolder(path);
      continue;
    }
    if (entry.attributes.find('R') != std::string::npos) (void)os::setReadOnly(path, false);
    (void)os::eraseFile(path);
  }
}

std::string DIRECTORYSHORTNAME(std::string_view folder) { return folder.empty() ? std::string() : os::shortPath(folder); }

std::int64_t LZCOPYFILEEX(std::string_view from, std::string_view to) {
  if (!os::copyFile(from, to, true)) return -1;
  return os::fileSize(to).value_or(-1);
}

std::string folderCopyErrorText(const os::SystemError& failure, std::string_view folder, std::string_view file) {
  const int err = frame::writeFailureErrno(failure);
  if (failure.code == 0 || !frame::isDiskRefusal(err)) return kFolderCopyErrorText;
  return std::string(kFolderCopyErrorText) + "\n\r" + frame::writeFailureText(err, folder, file);
}

std::string floppyQuestion(int disks) {
  return std::string("              Información importante                  \n\r\n\r") +
         "Si el espacio disponible en el disco no es suficiente para albergar todos los ficheros de la copia de "
         "seguridad el contenido del disco será eliminado. Necesitará al menos " +
         std::to_string(disks) + " disquete(s) " + "\n\r\n\r" +
         "            Opere con extrema precaución             " + "\n\r\n\r" +
         "          ¿ Confirma el proceso de copia ?           ";
}

std::string noRoomForSetText(std::int64_t needed, std::int64_t free) {
  return "El disco no tiene espacio suficiente para la copia de seguridad: necesita " +
         base::allTrim(kilobytesText(needed)) + " Kb. y dispone de " + base::allTrim(kilobytesText(free)) +
         " Kb. Proceso cancelado";
}

std::string folderQuestion(std::int64_t total) {
  return "El programa está preparado para copiar los datos al directorio destino seleccionado. Necesitará " +
         kilobytesText(total) + " Kb. disponibles en la unidad de destino" + "\n\r\n\r" + "¿ Confirma proceso ?";
}

// ==== 2. Block copies with read-back =================================================================

namespace {

enum class BlockResult { Done, CannotCreate, WriteError };

// Copies up to `limit` bytes of `source` from `offset` into a new file `target`, block by block, each
// block read back and compared. The blocks go to a temporary beside the target, which takes the
// target's name only when every block was checked. `copied` receives the bytes copied.
BlockResult copyBlocks(os::OpenFile& source, std::int64_t offset, std::int64_t sourceSize, std::int64_t room,
                       const std::string& target, std::int64_t& copied) {
  copied = 0;
  const std::string temp = target + ".$$$";
  std::optional<os::OpenFile> out =
      os::OpenFile::open(temp, os::AccessMode::ReadWrite, os::ShareMode::Exclusive, os::CreateKind::CreateAlways);
  if (!out) return BlockResult::CannotCreate;
  std::string block(static_cast<std::size_t>(kBlockSize), '\0');
  std::string back(static_cast<std::size_t>(kBlockSize), '\0');
  BlockResult result = BlockResult::Done;
  while (offset + copied < sourceSize && copied + kBlockSize < room) {
    const std::int64_t want = std::min<std::int64_t>(kBlockSize, sourceSize - offset - copied);
    const std::optional<std::size_t> read = source.readAt(offset + copied, block.data(), static_cast<std::size_t>(want));
    if (!read || static_cast<std::int64_t>(*read) != want) {
      result = BlockResult::WriteError;
      break;
    }
    const std::string_view data(block.data(), static_cast<std::size_t>(want));
    const std::optional<std::size_t> again =
        out->writeAt(copied, data) ? out->readAt(copied, back.data(), static_cast<std::size_t>(want)) : std::nullopt;
    if (!again || *again != static_cast<std::size_t>(want) || std::string_view(back.data(), *again) != data) {
      result = BlockResult::WriteError;
      break;
    }
    copied += want;
    os::runPendingEvents();
  }
  const bool closed = out->sync() && out->close();
  if (result == BlockResult::Done && !closed) result = BlockResult::WriteError;
  if (result == BlockResult::Done && copied == 0) {
    // No room for a block on this disk: no empty part is left to stand for the archive.
    (void)os::eraseFile(temp);
    return result;
  }
  if (result == BlockResult::Done) {
    if (os::fileExists(target)) (void)os::eraseFile(target);
    if (!os::renameFile(temp, target)) result = BlockResult::CannotCreate;
  }
  if (result != BlockResult::Done) {
    (void)os::eraseFile(temp);
    copied = 0;
  }
  return result;
}

// ==== 3. The floppy set ================================================================================

struct DiskPlace {
  int first = 0;  // disk of the first block, 0 while none was written
  int last = 0;   // disk of the last block
  bool reached = false;
};

// Asks for a disk until its control file can be created. The drive stands for the medium mounted once
// the person has answered: another stick is mounted under another name.
void askForDisk(Conversation& to, std::string_view drive, int disk) {
  while (true) {
    to.tell(infoMessage("Introduzca el disco número " + std::to_string(disk)));
    (void)mapDiskDrives();
    if (TC_LCREACONTROL(drive, disk)) return;
    to.tell(stopMessage(kDiskProtectedText));
  }
}

class FloppyCopy {
 public:
  FloppyCopy(std::string drive, std::int64_t reserve, Conversation& to, const StepDisplay& display)
      : drive_(std::move(drive)), reserve_(reserve), to_(to), display_(display) {}

  // Steps 1 to 3: the question, disk 1 and room on it. False when the user declined; diskRefused
  // when the run ends before anything reaches a disk (disk 1 refused, or without room for the set).
  bool prepare(std::int64_t total, bool& diskRefused) {
    const int disks = disksNeeded(total);
    if (!to_.ask(question(floppyQuestion(disks)))) return false;
    TC_SETSAY(display_, StepLabel::StateCaption, std::string("Estado"));
    TC_SETSAY(display_, StepLabel::FileCaption, std::string("Fichero"));
    while (true) {
      to_.tell(infoMessage("Introduzca el disco nº 1"));
      (void)mapDiskDrives();
      if (TC_LCREACONTROL(drive_, 1)) break;
      // Nobody changes the disk of an unattended run: "Sí" would ask again for ever.
      if (LCOMANDLINE()) {
        sayFailure(to_, kDiskProtectedText);
        diskRefused = true;
        return true;
      }
      if (!to_.ask(question(kDiskRefusedText))) {
        diskRefused = true;
        return true;
      }
    }
    // The room is measured at most twice: as the disk came, and once more after the person emptied it
    // ("Sí") or changed it ("No"). A medium smaller than the set even when empty (a memory card, not a
    // floppy) would otherwise be asked about, and emptied, for ever; the second refusal ends the run,
    // saying what the set needs. An unattended run never spreads the set over disks: nobody would
    // change them, and each "disk" would empty the one before.
    for (int refusals = 0; freeSpace(drive_) - reserve_ <= total + kDiskMargin;) {
      if (++refusals > 1) {
        sayFailure(to_, noRoomForSetText(total + reserve_ + kDiskMargin, freeSpace(drive_)));
        diskRefused = true;
        return true;
      }
      if (to_.ask(question(kNoRoomText))) {
        TC_SETSAY(display_, StepLabel::State, std::string("Vaciando disquete..."));
        TC_BORRADISCO(drive_ + "\\");
        prepared_ = 1;
        if (disks > 1 && !LCOMANDLINE()) break;
      } else {
        (void)mapDiskDrives();
      }
    }
    prepared_ = 1;
    return true;
  }

  // Step 4 for one archive.
  DiskPlace copy(const RunItem& item, const std::string& tempFolder, bool& failed) {
    DiskPlace place;
    if (display_.meter) display_.meter(kItemsMeter, 0, static_cast<double>(item.size));
    TC_SETSAY(display_, StepLabel::State, "Copiando disquete nº " + std::to_string(disk_));
    TC_SETSAY(display_, StepLabel::File, item.archive);
    std::int64_t room = freeSpace(drive_) - reserve_;
    std::optional<os::OpenFile> source =
        os::OpenFile::open(tempFolder + "\\" + item.archive, os::AccessMode::ReadOnly, os::ShareMode::Exclusive);
    if (!source) {
      to_.tell(stopMessage(kDiskCopyErrorText));
      failed = true;
      return place;
    }
    const std::string target = drive_ + "\\" + item.archive;
    std::int64_t copied = 0;
    if (item.size + kDiskMargin <= room) {
      const BlockResult r = copyBlocks(*source, 0, item.size, item.size + kBlockSize + 1, target, copied);
      if (r != BlockResult::Done) {
        report(r);
        failed = true;
        return place;
      }
      place = {disk_, disk_, true};
      if (display_.meter) display_.meter(kItemsMeter, static_cast<double>(item.size), static_cast<double>(item.size));
      return place;
    }
    // In parts of the same name on consecutive disks.
    std::int64_t offset = 0;
    int parts = 0;
    int refusals = 0;
    while (offset < item.size) {
      if (parts > 0) {
        ++disk_;
        TC_SETSAY(display_, StepLabel::State, "Copiando disquete nº " + std::to_string(disk_));
      }
      const bool fresh = disk_ != prepared_;
      if (fresh) {
        askForDisk(to_, drive_, disk_);
        TC_SETSAY(display_, StepLabel::State, std::string("Vaciando disquete..."));
        TC_BORRADISCO(drive_ + "\\");
        prepared_ = disk_;
        room = freeSpace(drive_) - reserve_;
      }
      const BlockResult r = copyBlocks(*source, offset, item.size, room, target, copied);
      if (r == BlockResult::WriteError) {
        report(r);
        failed = true;
        return {};
      }
      if (r == BlockResult::CannotCreate) {
        to_.tell(stopMessage(kDiskCopyErrorText));
        // The disk is asked for again; after three refusals of one disk the archive is given up.
        if (++refusals >= 3) {
          failed = true;
          return {};
        }
        prepared_ = 0;
        if (parts > 0) --disk_;
        continue;
      }
      refusals = 0;
      if (copied == 0 && fresh) {
        // An emptied disk without room for one block would ask for disks for ever.
        to_.tell(stopMessage(kDiskCopyErrorText));
        failed = true;
        return {};
      }
      if (copied > 0 && place.first == 0) place.first = disk_;
      offset += copied;
      ++parts;
      if (display_.meter) display_.meter(kItemsMeter, static_cast<double>(offset), static_cast<double>(item.size));
    }
    place.last = disk_;
    place.reached = true;
    disk_ = prepared_;
    return place;
  }

  int disks() const { return disk_; }

 private:
  void report(BlockResult r) {
    if (r == BlockResult::WriteError)
      to_.tell(alertMessage(kDiskWriteErrorText));
    else
      to_.tell(stopMessage(kDiskCopyErrorText));
  }

  std::string drive_;
  std::int64_t reserve_;
  Conversation& to_;
  const StepDisplay& display_;
  int disk_ = 1;      // the disk in the drive
  int prepared_ = 0;  // the last disk asked for and emptied
};

// Writes the disk fields of the item's catalogue record; false when they cannot be stored (the
// restore could not find the archive's disks).
bool writeDiskFields(dbf::WorkArea& area, std::uint32_t recno, const DiskPlace& place) {
  if (!area.goTo(recno) || !area.rLock(recno)) return false;
  const bool stored = detail::fieldPut(area, Field::Disks, base::Value(static_cast<double>(place.last))) &&
                      detail::fieldPut(area, Field::FirstDisk, base::Value(static_cast<double>(place.first))) &&
                      detail::fieldPut(area, Field::LastDisk, base::Value(static_cast<double>(place.last)));
  return area.unlock() && stored;
}

}  // namespace

// ==== 4. The folder and the whole step =================================================================

CopyOutcome TC_COPYZIPS(std::string_view catalogueTable, std::string_view destination, Conversation& to,
                        const StepDisplay& display) {
  Transcript talk(to);
  BackupRun& run = backupRun();
  bool failed = false;
  const int product = productNumber();
  const std::string temp = temporaryFolder(product);
  const std::string workFile = dbf::tableFilePath(catalogueTable);
  const std::int64_t reserve = 2 * os::fileSize(workFile).value_or(0) + 10'000;
  const std::string target = DIRECTORYSHORTNAME(destination);

  // The catalogue work table, alone: open already when the caller's opener ran first (it says why a
  // table cannot be opened), else opened here without a word.
  dbf::WorkArea* area = dbf::areaOf(kCatalogueWorkAlias);
  if (area == nullptr && dbf::useTable(catalogueTable, dbf::UseOptions{kCatalogueWorkAlias, true}))
    area = dbf::areaOf(kCatalogueWorkAlias);
  if (area == nullptr) {
    TC_BORRAFILES(1);
    sayFailure(talk, kCopyErrorText);
    if (LCOMANDLINE()) (void)NERRORLEVEL(3);
    return {CopyResult::Failed, talk.said()};
  }
  std::int64_t total = reserve;
  for (const RunItem& item : run.items)
    if (item.made) total += item.size;

  const bool floppy = isFloppyDestination(destination);
  const std::string drive = floppy ? std::string(1, base::upperChar(destination[0])) + ":" : std::string();
  int disks = 1;
  bool cancelled = false;
  // A folder's new set is written beside the earlier one, in the staging folder, and takes its place
  // only when it is whole (destination_set.h).
  std::string staging;
  std::vector<std::string> staged;  // names in the staging folder, in order
  if (floppy) {
    FloppyCopy copy(drive, reserve, talk, display);
    bool refused = false;
    if (!mapDiskDrives()) {
      // No medium stands for the drive: said before the road starts, instead of asking for a disk.
      sayFailure(talk, noRemovableMediumText());
      refused = true;
    } else if (!copy.prepare(total, refused)) {
      // Declined before anything reached a disk: nothing to complete.
      TC_BORRAFILES(1);
      if (area != nullptr) dbf::closeArea(area->number());
      TC_ADDLOG("Proceso Cancelado.");
      return {CopyResult::Cancelled, talk.said()};
    }
    if (refused) {
      failed = true;
    } else {
      for (std::size_t i = 0; i < run.items.size(); ++i) {
        RunItem& item = run.items[i];
        if (!item.made) continue;
        bool itemFailed = false;
        const DiskPlace place = copy.copy(item, temp, itemFailed);
        failed = failed || itemFailed;
        item.reachedDestination = place.reached && !itemFailed;
        (void)os::eraseFile(temp + "\\" + item.archive);
        if (item.reachedDestination && !writeDiskFields(*area, static_cast<std::uint32_t>(i + 1), place)) {
          // Not listed: the catalogue would send the restore to the wrong disks.
          item.reachedDestination = false;
          failed = true;
        }
      }
      disks = copy.disks();
    }
  } else {
    const bool yes = LCOMANDLINE() || talk.ask(question(folderQuestion(total)));
    if (!yes) {
      cancelled = true;
    } else {
      TC_SETSAY(display, StepLabel::State, std::string("Copiando empresas..."));
      TC_SETSAY(display, StepLabel::StateCaption);
      TC_SETSAY(display, StepLabel::FileCaption);
      const double count = static_cast<double>(run.items.size());
      double done = 0;
      staging = beginStaging(target, product);
      // The archives reach the disk together, once, before the catalogue that lists them is copied:
      // the catalogue is what makes the folder a backup, so no archive needs a sync of its own.
      os::SyncBatch batch;
      for (RunItem& item : run.items) {
        if (item.made) {
          TC_SETSAY(display, StepLabel::File, item.archive);
          if (staging.empty() || LZCOPYFILEEX(temp + "\\" + item.archive, staging + item.archive) != item.size) {
            failed = true;
            sayFailure(talk, folderCopyErrorText(os::lastSystemError(), target, item.archive), item.archive);
          } else {
            item.reachedDestination = true;
            staged.push_back(item.archive);
          }
          (void)os::eraseFile(temp + "\\" + item.archive);
        }
        if (display.meter) display.meter(kItemsMeter, ++done, count);
        os::runPendingEvents();
      }
      if (!batch.flush()) {
        // Archives the disk may not keep: none counts as copied, so no catalogue lists them.
        const os::SystemError failure = os::lastSystemError();
        failed = true;
        for (RunItem& item : run.items) item.reachedDestination = false;
        staged.clear();
        sayFailure(talk, folderCopyErrorText(failure, target, os::fileNameOf(failure.path)));
      }
    }
  }
  if (cancelled) {
    TC_BORRAFILES(1);
    failed = true;
    TC_ADDLOG("Proceso Cancelado.");
  }

  // ==== 5. Completing and copying the catalogue =======================================================
  bool anyReached = false;
  // A catalogue not written whole would describe archives as they are not (the restore checks each
  // archive's size against it): it is not copied, and the run fails.
  bool catalogueWritten = area != nullptr;
  for (std::size_t i = 0; area != nullptr && i < run.items.size(); ++i) {
    const RunItem& item = run.items[i];
    const auto recno = static_cast<std::uint32_t>(i + 1);
    if (!area->goTo(recno) || !area->rLock(recno)) {
      catalogueWritten = false;
      continue;
    }
    if (item.reachedDestination && item.size > 0) {
      anyReached = true;
      const base::Value bytes(static_cast<double>(item.size));
      catalogueWritten = detail::fieldPut(*area, Field::Bytes, bytes) && catalogueWritten;
      const base::Value lastDisk(static_cast<double>(disks));
      if (floppy) catalogueWritten = detail::fieldPut(*area, Field::Disks, lastDisk) && catalogueWritten;
    } else {
      catalogueWritten = area->deleteRecord() && catalogueWritten;
    }
    catalogueWritten = area->unlock() && catalogueWritten;
  }
  if (area != nullptr) catalogueWritten = dbf::closeArea(area->number()) && catalogueWritten;
  if (anyReached && !catalogueWritten) {
    anyReached = false;
    failed = true;
    sayFailure(talk, kCopyErrorText);
  }

  const std::string catalogueName = catalogueFileName(product, run);
  if (anyReached && floppy) {
    if (disks > 1) {
      std::string first;
      for (const RunItem& item : run.items)
        if (item.reachedDestination) {
          first = item.archive;
          break;
        }
      while (true) {
        talk.tell(infoMessage("Introduzca el disco número 1"));
        (void)mapDiskDrives();
        if (os::fileExists(drive + "\\" + first)) break;
        talk.tell(stopMessage(kWrongDiskText));
      }
    }
    const std::string catalogue = drive + "\\" + catalogueName;
    const std::int64_t copied = LZCOPYFILEEX(workFile, catalogue);
    run.mailFiles.push_back(catalogue);
    if (copied != os::fileSize(workFile).value_or(-2)) failed = true;
  } else if (anyReached && !staging.empty()) {
    const std::int64_t copied = LZCOPYFILEEX(workFile, staging + catalogueName);
    const os::SystemError failure = os::lastSystemError();
    const bool catalogueCopied = copied == os::fileSize(workFile).value_or(-2);
    if (!catalogueCopied) {
      failed = true;
      sayFailure(talk, folderCopyErrorText(failure, target, catalogueName), catalogueName);
    }
    // The earlier set gives way only to a whole one: a run that failed leaves it as it was. Where the
    // folder holds no set of that name, what did arrive is the best backup there is, and it stays.
    const bool earlierSet = os::fileExists(target + catalogueName);
    if (catalogueCopied && (!failed || !earlierSet)) {
      staged.push_back(catalogueName);
      if (switchStagedSet(target, product, staged)) {
        for (const std::string& name : staged) run.mailFiles.push_back(target + name);
      } else {
        failed = true;
        sayFailure(talk, folderCopyErrorText(os::lastSystemError(), target, catalogueName), catalogueName);
      }
    } else {
      dropStaging(target, product);
    }
  } else {
    if (!staging.empty()) dropStaging(target, product);
    failed = true;
  }
  (void)dbf::eraseTable(catalogueTable);

  // The verdict takes in the companies the run had to leave out: the screen, the report and the
  // exit code say the same.
  failed = failed || !run.leftOut.empty();
  if (!failed) {
    TC_ADDLOG(kSuccessText);
    if (!LCOMANDLINE()) talk.tell(infoMessage(kSuccessText));
  } else {
    // A cancelled run's log ends with what ended it.
    if (!cancelled) {
      sayFailure(talk, kBackupFailedText);
    } else if (!LCOMANDLINE()) {
      talk.tell(stopMessage(kBackupFailedText));
    }
    if (LCOMANDLINE()) (void)NERRORLEVEL(3);
  }
  if (!failed) return {CopyResult::Done, talk.said()};
  return {cancelled ? CopyResult::Cancelled : CopyResult::Failed, talk.said()};
}

}  // namespace backup
