// The restore's choice of a catalogue in the open-file dialog (contract in restore.h).
#include "backup/restore.h"

#include "backup/copy_dialog.h"
#include "backup/data/product.h"
#include "backup/data/removable_drive.h"
#include "base/text.h"
#include "frame/config_paths.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/library.h"
#include "services/file_dialogs.h"

namespace backup {

std::string fileDialogMissingText() {
  return std::string("No se encuentra el componente de selección de ficheros (") + kFileDialogComponent +
         ") junto al programa." + "\n\r" + "No es posible localizar el catálogo de copia.";
}

bool TC_CSELORIGEN(CopySession& session, std::string& origin, std::string* file) {
  const char letter = productLetter(session.product);
  const std::string filter = std::string("Catálogos de copia |") + "QZ" + letter + "*.CAT";
  // The disk drive stands for the removable medium mounted now (removable_drive.h).
  (void)mapDiskDrives();
  std::string start = frame::CGETCONFIGPATH(kCatalogueKey);
  if (start.empty()) start = kComputerRoot;
  // Without a start folder that exists the open-file dialog is the maker's component's; when that
  // is not beside the program the dialog answers as if cancelled, so the user is told instead of
  // seeing nothing happen.
  if (!os::folderExists(base::allTrim(start)) && !os::Library::load(kFileDialogComponent)) {
    messageBoxes().tell(stopMessage(fileDialogMissingText()));
    return false;
  }
  const std::string chosen = onDiskDrive(services::CGETFILEEX(filter, kCatalogueTitle, 1, start));
  if (chosen.empty() || !os::fileExists(chosen)) return false;
  frame::SETCONFIGPATH(kCatalogueKey, frame::folderOf(chosen));
  if (file != nullptr) *file = chosen;
  return loadCatalogue(session, chosen, origin);
}

}  // namespace backup
