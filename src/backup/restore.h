// The restore as the windows run it: the catalogue chosen in the open-file dialog, and the logic of
// data/restore.h with what it says and asks shown as message boxes.
#pragma once

#include <string>
#include <string_view>

#include "backup/data/restore.h"
#include "backup/run_messages.h"

namespace backup {

// TC_CSELORIGEN(origin): the open-file dialog, then loadCatalogue. False when nothing was chosen or
// the catalogue was refused; `file` (when given) receives the file chosen. When the dialog would be
// the file-dialog component's and that is missing, says so (fileDialogMissingText) and answers false.
bool TC_CSELORIGEN(CopySession& session, std::string& origin, std::string* file = nullptr);

// TC_DORECUPERA: the run through the step dialog (unattended runs never restore). False when nothing
// was selected, the full-restore warning was declined, the steps were cancelled, or anything was not
// restored.
bool TC_DORECUPERA(CopySession& session, std::string_view origin);

// The logic's routines with their messages shown.
inline bool loadCatalogue(CopySession& session, std::string_view file, std::string& origin) {
  return loadCatalogue(session, file, origin, messageBoxes()).ok;
}
inline bool TC_RECZIPS(RestoreEntry& entry, const StepDisplay& display = {}) {
  return TC_RECZIPS(entry, messageBoxes(), display);
}
inline void TC_RECUPERAZIPS(const StepDisplay& display = {}) { TC_RECUPERAZIPS(messageBoxes(), display); }
inline bool TC_UNZIPEMPRESAS(CopySession& session, const StepDisplay& display = {}) {
  return TC_UNZIPEMPRESAS(session, messageBoxes(), display).ok;
}

// Texts.
inline constexpr const char* kCatalogueKey = "copias.seguridad.catalogo";
inline constexpr const char* kCatalogueTitle = "Localizar catálogos de copia";
// "Origen ..." when the file-dialog component it needs is not beside the program.
inline constexpr const char* kFileDialogComponent = "Quendor.dll";
std::string fileDialogMissingText();

// Controls of the page and of the information dialog.
inline constexpr int kOriginButton = 413;
inline constexpr int kInformationButton = 414;
inline constexpr const char* kInformationDialog = "TC_INFOEMPRESA";

}  // namespace backup
