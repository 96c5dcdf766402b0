// The backup and restore dialog COPIASEG and the backup run it starts: the access and other-users
// checks, the per-user work tables, the copy page (selection, destination, author and comment), the
// catalogue records of a run and the two-step dialog that makes the archives and copies them.
//
// An unattended run ("/SILENCE") shows none of the dialogs: it does what pressing "Aceptar" on a
// full copy and then the step buttons would do, and answers the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/data/backup_run.h"
#include "backup/data/session.h"

namespace controls {
class TSay;
}

namespace backup {

// COPIASEG(product, title): the whole dialog; true when the run that ended it succeeded.
bool COPIASEG(int product, std::string_view title);

// CACCESO(): the current user's access level to the backup option ("0" when the users table cannot be
// opened or the menu table has no record named "COPIASEG").
std::string CACCESO();

// TC_CSELDESTINO(destination, [label], [version]): chooses the destination (ended by "\"); true when
// a folder was chosen. Without a choice the previous destination stays, or "A:\" when there was none;
// the label shows a disk drive with the removable medium it stands for (removable_drive.h). An
// unattended run given a disk drive and no medium for it says so (noRemovableMediumText), sets level
// 4 and answers false.
bool TC_CSELDESTINO(std::string& destination, controls::TSay* label = nullptr, const VersionRecord* version = nullptr);

// The folder an unattended run without "/OUT=" copies to: the program folder + "\Copia\" + version
// + the version record's ninth field (two digits) + "." + n, the first n whose folder does not exist.
std::string unattendedFolder(const VersionRecord& version);

// What the copy page hands to the run.
struct CopyRequest {
  std::string author;       // "Usuario " + user name, padded to 150
  std::string comment;      // kCommentWidth characters
  std::string destination;  // ended by "\"
  bool full = false;        // "Copia completa" ticked
};

// The session of the COPIASEG that is open, nullptr outside one. The restore page, bound by the
// routine "TC_RECUPERAR" (called by name with the page and the main dialog when it is registered),
// works on its work tables and ends the dialog through setDialogResult and the dialog's End.
CopySession* currentSession();

// The result COPIASEG answers; the restore page sets it for the run it starts.
void setDialogResult(bool ok);

// TC_DOCOPIA: the backup run over the companies of the session. Steps run through the step dialog
// when interactive. True only when the run log does not say "PROCESO CANCELADO", every selected company
// could be taken and the copy to the destination did not fail: a company whose folder is missing or
// unreadable (companyFolderFault) is said, logged and left out, the other companies are still copied,
// and the run answers false (error level 3 when unattended).
bool TC_DOCOPIA(CopySession& session, const CopyRequest& request);

// TC_LSELCOM actions on the companies work table: toggle the current company's lCopiar ("Seleccionar"),
// set or clear lCopiar, lCopIma, lCopDoc of every company ("Todas", "Ninguna"), toggle lCopIma
// ("Copiar Imágenes"), toggle lCopDoc, lCopIma and lCopFil together ("Copiar Imágenes y Documentos").
// False when a mark could not be locked or stored.
enum class SelectionKind { Toggle, All, None, ToggleImages, ToggleDocuments };
bool TC_LSELCOM(std::string_view alias, SelectionKind kind);

// MAKEHELPC(): registers the program's help topics with the help service (topic, page, and the title
// "Copias de seguridad" as their mark); answers 0.
int MAKEHELPC();
// The login's topic and page, registered beside MAKEHELPC's by the program.
void addLoginHelpTopic();

// Dialogs and controls.
inline constexpr const char* kMainDialog = "TC_FOLDERCOPIAS";
inline constexpr const char* kCopyPage = "TC_COPIAR";
inline constexpr const char* kRestorePage = "TC_RECUPERAR";
inline constexpr const char* kStepDialog = "TC_ZIPMAIN";
inline constexpr int kFolder = 100;
inline constexpr int kBrowse = 200;
inline constexpr int kAuthor = 100;
inline constexpr int kComment = 101;
inline constexpr int kDestinationLabel = 90;
inline constexpr int kFullCopy = 201;
inline constexpr int kDestinationButton = 413;
inline constexpr int kSelect = 410;
inline constexpr int kSelectAll = 411;
inline constexpr int kSelectNone = 412;
inline constexpr int kCopyImages = 420;
inline constexpr int kCopyImagesAndDocuments = 421;
inline constexpr int kAccept = 400;
inline constexpr int kCancel = 401;
inline constexpr int kHelpButton = 540;
// The help topics of the copy dialog with its copy page, and of the restore page; the program's own
// page, that of the step dialog and of the item information; the login's, the kit's current topic
// while the login runs (its dialogs have no topic of their own).
inline constexpr int kCopyHelpTopic = 999000111;
inline constexpr int kRestoreHelpTopic = 999000112;
inline constexpr int kProgramHelpTopic = 999000110;
inline constexpr int kLoginHelpTopic = 999000113;

// Texts.
inline constexpr const char* kDestinationKey = "copias.seguridad.seldestino";
inline constexpr const char* kComputerRoot = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
inline constexpr const char* kOthersConnectedText = "Opción cancelada.\n\rExisten otros usuarios conectados.";
inline constexpr const char* kNothingSelectedText = "No ha seleccionado ninguna empresa para copiar.\n\rProceso cancelado";
inline constexpr const char* kPartialQuestion =
    "Ha marcado la opción de realizar copia completa\n\rpero no ha seleccionado todas las empresas.\n\rSi realiza "
    "copia completa, se copiarán todas las empresas.\n\r¿ Desea realizar copia completa ?";
std::string noAccessText(std::string_view userName);
// The companies a backup could not take, shown before the archives are made: this heading, then one
// line per company saying why (companyFolderFault).
inline constexpr const char* kLeftOutText = "La copia de seguridad no incluye todas las empresas:";
std::string leftOutText(const std::vector<std::string>& faults);

}  // namespace backup
