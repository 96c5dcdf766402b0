// The disk drives on removable media (contract in removable_drive.h).
#include "backup/data/removable_drive.h"

#include "backup/data/disk_copy.h"
#include "base/codepage.h"
#include "base/text.h"
#include "frame/config_paths.h"
#include "frame/netuse.h"
#include "os/mounts.h"
#include "os/path.h"
#include "os/winpath.h"

namespace backup {

namespace {

RemovableMediaSource& source() {
  static RemovableMediaSource s;
  return s;
}

// The source is called anew for each lookup, so its answer may change between two disks.
RemovableMediaPlaces places() {
  if (source()) return source()();
  return {std::string(os::kMountTable), os::removableMediaRoots()};
}

// A lone "/" is kept, since stripping it would leave an empty path.
std::string withoutFinalSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Rule (2): the first mount point directly in one of the roots.
std::optional<std::string> firstMountedMedium(const RemovableMediaPlaces& where) {
  if (where.mountTable.empty() || where.roots.empty()) return std::nullopt;
  for (const std::string& point : os::mountPoints(where.mountTable)) {
    const std::string folder = withoutFinalSlashes(point);
    const std::size_t slash = folder.rfind('/');
    // A mount point such as "/" or "/mnt" has no named parent folder to compare with a root.
    if (slash == std::string::npos || slash == 0) continue;
    // Only the immediate parent counts: with the root "/media/ana", "/media/ana/STICK" is taken
    // and "/media/ana/STICK/sub" is not.
    const std::string parent = folder.substr(0, slash);
    for (const std::string& root : where.roots)
      if (withoutFinalSlashes(root) == parent) return folder;
  }
  return std::nullopt;
}

}  // namespace

void setRemovableMediaSource(RemovableMediaSource s) { source() = std::move(s); }

std::optional<std::string> removableMedium() {
  // Rule (1). A disk drive named there would stand for itself.
  const std::string setting = base::allTrim(frame::CGETCONFIGPATH(kRemovableMediumKey, frame::kModeClave));
  if (!setting.empty() && !isFloppyDestination(setting)) {
    // A setting that gives no host path falls through to the mount table instead of ending the
    // search.
    const std::string host = os::hostPath(setting);
    if (!host.empty()) return host;
  }
  return firstMountedMedium(places());
}

bool mapDiskDrives() {
  const std::optional<std::string> medium = removableMedium();
  // Both letters get the same folder, and the empty text unmaps them, so a medium taken away does
  // not leave an old mapping behind.
  for (char drive : {'A', 'B'}) os::setDrive(drive, medium.value_or(std::string()));
  return medium.has_value();
}

std::string destinationLabelText(std::string_view destination) {
  if (!isFloppyDestination(destination)) return std::string(destination);
  // The medium as the person sees it in the desktop's file manager: its host path.
  const std::optional<std::string> medium = removableMedium();
  return std::string(destination) + " (" +
         (medium ? "unidad extraíble " + base::utf8ToAnsi(*medium) : std::string("no hay ninguna unidad extraíble")) +
         ")";
}

std::string onDiskDrive(std::string_view file) {
  const std::string folder = frame::folderOf(file);
  // The drive must already be mapped, by mapDiskDrives, for a file to be renamed onto it;
  // otherwise the name comes back unchanged.
  if (folder.empty() || isFloppyDestination(folder) || !os::driveFolder('A')) return std::string(file);
  // The file must lie directly in the medium's folder. With A: on "/media/ana/STICK", a catalogue
  // there becomes "A:\QZF.CAT", but one in a subfolder keeps its path. B: needs no test, as
  // mapDiskDrives gives it the same folder.
  if (!os::samePlace(os::withoutFinalSeparators(folder), "A:\\")) return std::string(file);
  return "A:\\" + frame::fileNameOf(file);
}

std::string noRemovableMediumText() {
  return std::string("No hay ninguna unidad extraíble disponible para la copia en disquetes.") + "\n\r" +
         "Conecte una memoria USB o una tarjeta de memoria y repita el proceso, o indique la carpeta de la "
         "unidad con la clave \"" + kRemovableMediumKey + "\" de la configuración de rutas.";
}

}  // namespace backup
