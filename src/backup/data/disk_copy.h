// Step 2 of a backup: the archives of the temporary folder go to the destination, then the catalogue.
// A destination on drive A: or B: is a set of floppy disks: archives spread over the disks, an
// archive that does not fit cut into parts of the same name on consecutive disks, every 10,000-byte
// block read back and compared. On Linux the drive stands for a removable medium, mapped before the
// road starts and again at each disk asked for (removable_drive.h); without one the road says so and
// asks for no disk. Any other destination is a folder: each archive copied whole (through a temporary,
// then renamed) and its size compared.
//
// The catalogue at the destination describes exactly what reached it: the record of an item whose
// archive was not made, or whose copy failed, is deleted, and when no archive reached the destination
// no catalogue is written at all (a catalogue over archives that are not there, or over older archives
// of the same names, would restore the wrong data). In a folder the new set is written beside the
// earlier one and takes its place only once whole (destination_set.h); a run that failed leaves an
// earlier set as it was. The verdict (the last box, the report's last line, the error level) takes in
// the companies the run had to leave out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/data/archives.h"
#include "backup/data/messages.h"

namespace os {
struct SystemError;
}

namespace backup {

inline constexpr std::int64_t kDiskCapacity = 1'400'000;  // bytes per disk for the count of disks
inline constexpr std::int64_t kBlockSize = 10'000;        // unit of every copy to a disk
inline constexpr std::int64_t kDiskMargin = 5'000;        // kept free beside the reserve

// How the free bytes of a drive ("A:") or of a folder are measured; tests give a floppy (or a disk) of
// their own size. A probe that answers nullopt leaves that path to the file system; an empty function
// puts the file system's answer back for all.
using FreeSpaceProbe = std::function<std::optional<std::int64_t>(std::string_view drive)>;
void setFreeSpaceProbe(FreeSpaceProbe probe);
std::int64_t freeSpace(std::string_view drive);

// A destination that is a floppy set: drive A: or B:.
bool isFloppyDestination(std::string_view destination);
// Disks a total asks for: whole part of total / 1,400,000, plus 1.
int disksNeeded(std::int64_t total);

// TC_LCREACONTROL(drive, disk): creates the empty control file "DISCO" + disk + ".~~~" in the drive's
// root; false when it cannot.
bool TC_LCREACONTROL(std::string_view drive, int disk);
// TC_BORRADISCO(folder): erases everything under the folder (hidden and read-only files included)
// and its subfolders, depth first.
void TC_BORRADISCO(std::string_view folder);
// DIRECTORYSHORTNAME(folder): the folder's short form (long names work everywhere here).
std::string DIRECTORYSHORTNAME(std::string_view folder);
// LZCOPYFILEEX(from, to): copies a file over the target; its size, or -1.
std::int64_t LZCOPYFILEEX(std::string_view from, std::string_view to);

// How step 2 ended, and everything it told and asked, in order. A run that was cancelled (declined,
// or no disk) is no success either.
enum class CopyResult { Done, Failed, Cancelled };
struct CopyOutcome {
  CopyResult result = CopyResult::Done;
  std::vector<Message> said;
  bool failed() const { return result != CopyResult::Done; }
};

// The alias of the catalogue work table while step 2 completes it.
inline constexpr const char* kCatalogueWorkAlias = "CATALOGO";

// TC_COPYZIPS(work table, destination): step 2. catalogueTable is the catalogue work table's path
// without extension; it is used open under kCatalogueWorkAlias when the caller opened it, else opened
// here exclusively (a table that cannot be opened ends the step as a failure). The questions (the disks to insert, "¿ Confirma ...?") are asked of `to` when
// they come up, and every message is told to it as the run goes; the last says how the run ended
// ("Proceso finalizado con éxito" or the failure). An unattended run tells and asks nothing but the
// disks of a floppy set.
CopyOutcome TC_COPYZIPS(std::string_view catalogueTable, std::string_view destination, Conversation& to,
                        const StepDisplay& display = {});

// Texts.
inline constexpr const char* kCopyErrorText =
    "Se ha producido un error durante el proceso de copia de datos. Proceso cancelado";
inline constexpr const char* kDiskRefusedText =
    "El disco que ha introducido puede estar protegido contra escritura o no tener formato. Revise el estado "
    "del disco. Pulse Si para reintentar el proceso, No para cancelar.";
inline constexpr const char* kDiskProtectedText =
    "El disco que ha introducido puede estar protegido contra escritura o no tener formato. Revise el estado "
    "del disco";
inline constexpr const char* kNoRoomText =
    "El espacio disponible en el disco no es suficiente.\n\r¿ Desea eliminar el contenido del disquette ? \n\r( "
    "Pulse no, para cambiar de disco )";
inline constexpr const char* kDiskWriteErrorText = "Se ha producido un error de escritura en el disco";
inline constexpr const char* kDiskCopyErrorText =
    "Se ha producido un error durante el proceso de copia de datos.Compruebe que el disco no está protegido "
    "contra escritura y que está formateado";
inline constexpr const char* kFolderCopyErrorText =
    "Se ha producido un error durante la copia de datos\n\ral directorio seleccionado. Compruebe que tiene "
    "permisos\n\rde escritura en ese directorio y espacio disponible suficiente";
inline constexpr const char* kWrongDiskText = "El disco introducido no es el correcto. Revise el disco";
inline constexpr const char* kSuccessText = "Proceso finalizado con éxito";
inline constexpr const char* kBackupFailedText =
    "Se ha producido algún error durante la copia de seguridad. Proceso no completado";

// The failure of a copy to a folder: kFolderCopyErrorText and, when the disk refused the write (full,
// read-only, without permission), a line with that cause as every program says it
// (frame/write_failure.h), naming file in folder.
std::string folderCopyErrorText(const os::SystemError& failure, std::string_view folder, std::string_view file);

// The question before a copy to disks and before a copy to a folder.
std::string floppyQuestion(int disks);
std::string folderQuestion(std::int64_t total);

// The end of a copy to disks whose disk 1 has no room for the set, neither as it came nor once emptied
// or changed: the bytes the disk needs free and the bytes it has, in Kb.
std::string noRoomForSetText(std::int64_t needed, std::int64_t free);

}  // namespace backup
