// The disk drives of the disk-set road (A: and B:, disk_copy.h) on the removable media of a Linux
// machine: a USB stick or a memory card stands for the disk in the drive.
//
// Which folder the drives stand for:
//   (1) The setting kRemovableMediumKey of the paths table (frame/config_paths.h, the key alone: one
//       row for every user of the installation), when it names a folder. It may be a host path
//       ("/mnt/tarjeta") or a system one ("C:\mnt\tarjeta").
//   (2) Otherwise the first mount point of the mount table (os/mounts.h), in the table's order, that
//       lies directly in one of the folders where the desktop mounts removable media
//       ("/media/<user>/STICK", "/run/media/<user>/STICK", "/media/STICK").
//   (3) Neither: there is no disk drive, and the road says so before it starts (noRemovableMediumText)
//       instead of asking for a disk.
// The drives are mapped again each time the road asks for a disk, so a second stick, which the desktop
// mounts under its own name, is found where it is.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

inline constexpr const char* kRemovableMediumKey = "copias.seguridad.unidadextraible";

// Where removable media are looked for.
struct RemovableMediaPlaces {
  std::string mountTable;          // host path of the mount table
  std::vector<std::string> roots;  // host folders in which the desktop mounts media
};
// The machine's places (the kernel's mount table, os::removableMediaRoots) unless a source is given;
// an empty function puts the machine's back. Tests give their own.
using RemovableMediaSource = std::function<RemovableMediaPlaces()>;
void setRemovableMediaSource(RemovableMediaSource source);

// The host folder the disk drives stand for, by rules (1) and (2); nullopt by rule (3).
std::optional<std::string> removableMedium();

// Maps A: and B: to the medium (os::setDrive); false, both unmapped, when there is none.
bool mapDiskDrives();

// The destination as the copy page shows it: a disk drive followed by the medium it stands for (or by
// the want of one), any other destination as it is.
std::string destinationLabelText(std::string_view destination);

// A file chosen in the folder the disk drive stands for, named on the drive ("A:\QZF.CAT"): the
// restore then looks for the other disks of the set on the drive, wherever the next medium is
// mounted. Any other file as given.
std::string onDiskDrive(std::string_view file);

// Texts.
std::string noRemovableMediumText();

}  // namespace backup
