// LNETUSE and the messages of a failed open (contract in netuse.h).
#include "frame/netuse.h"

#include "base/text.h"
#include "dbf/openerror.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/table_routines.h"
#include "frame/write_failure.h"
#include "os/clock.h"
#include "os/error.h"
#include "os/file.h"
#include "os/share.h"
#include "os/path.h"
#include "os/winpath.h"

namespace frame {

namespace {

// "CLIENTES" -> "Clientes".
std::string capitalised(std::string_view name) {
  std::string s = base::lower(name);
  if (!s.empty()) s[0] = base::upperChar(s[0]);
  return s;
}

// The folder an open message names: the path's own, else the current folder.
std::string messageFolder(std::string_view path) {
  const std::string folder = folderOf(path);
  return folder.empty() ? os::withFinalSeparator(os::currentDirectory()) : folder;
}

void showOpenFailure(int code, std::string_view cFile, bool forWriting) {
  const std::string name = capitalised(fileNameOf(withoutExtension(cFile)));
  const std::string folder = messageFolder(cFile);
  // A disk that refused to be written (full, read-only, the file's permissions): the cause, as every
  // write failure says it, whatever code the open was given. Asking to close programs would not mend it.
  const int err = dbf::lastOpenError().sysErrno;
  const WriteFailureKind cause = writeFailureKindOf(err);
  const bool permissions = code == 5 && (cause == WriteFailureKind::NoPermission || cause == WriteFailureKind::ReadOnlyDisk);
  if (cause == WriteFailureKind::NoSpace || (permissions && forWriting)) {
    const base::Value text(writeFailureText(err, folder, name + ".dbf"));
    if (writeFailureTitle(err) == "Acceso denegado") {
      MsgAlert(text, "Acceso denegado");
    } else {
      MsgStop(text, "Atención");
    }
    return;
  }
  if (permissions) {
    MsgAlert("No tiene permiso para leer el fichero " + name + ".dbf." + "\n\r" +
                 "Compruebe los permisos del fichero en el directorio :" + "\n\r" + folder,
             "Acceso denegado");
    return;
  }
  switch (code) {
    case 2:
      MsgStop("No se ha encontrado el fichero que se intentaba abrir :" + name + ".dbf." + "\n\r" +
                  "Compruebe que este fichero exista en el directorio :" + "\n\r" + folder,
              "Atención");
      break;
    case 3: MsgStop(folderNotFoundText(folder), "Atención"); break;
    case 4: MsgStop(kTooManyFilesText, "Atención"); break;
    case 5:
    case 32:
      MsgAlert(exclusiveAccessText(cFile), "Acceso denegado");
      break;
    default: SEGUNDOS(1); break;
  }
}

}  // namespace

std::string exclusiveAccessText(std::string_view cFile) {
  return "Es necesario tener acceso exclusivo al fichero " + capitalised(fileNameOf(withoutExtension(cFile))) +
         ".dbf. Revise los procesos abiertos";
}

std::string folderNotFoundText(std::string_view folder) {
  return "El directorio :" + std::string(folder) + " no existe o no es accesible." + "\n\r" +
         "Compruebe los directorios de la aplicación";
}

bool refuseUnusableFolder(std::string_view folder) {
  if (os::hostPathFits(folder)) return false;
  MsgStop(folderNotFoundText(os::withFinalSeparator(base::allTrim(folder))), "Atención");
  return true;
}

// Table names differ from os/'s plain split in two ways: a drive-relative name ("C:Clientes") has the
// drive as its folder, and a name that is all extension (".dbf") keeps it.
namespace {
bool isDriveRelative(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && os::folderOf(path).empty();
}
}  // namespace

std::string folderOf(std::string_view path) {
  return isDriveRelative(path) ? std::string(path.substr(0, 2)) : os::folderOf(path);
}

std::string fileNameOf(std::string_view path) {
  return isDriveRelative(path) ? std::string(path.substr(2)) : os::fileNameOf(path);
}

std::string withoutExtension(std::string_view path) {
  const std::string name = fileNameOf(path);
  return folderOf(path) + (name.rfind('.') == 0 ? name : os::withoutExtension(name));
}

std::string indexFileOf(std::string_view tablePath) {
  return withoutExtension(base::trim(tablePath)) + INDEXEXT();
}

namespace {

// Whether the index file of a table just opened is there (folder and name of cFile, INDEXEXT()). For
// the engine's own extension the open has just looked for that very file: its orders are there
// exactly when the file is and could be read, and an index without orders selects nothing anyway,
// so the answer is the area's, without a look-up of the file again.
bool hasIndexFile(const dbf::WorkArea& area, std::string_view cFile) {
  const std::string extension = INDEXEXT();
  if (base::lower(extension) == ".cdx") return area.orderCount() > 0;
  return os::fileExists(withoutExtension(base::trim(cFile)) + extension);
}

bool openTable(std::string_view cFile, const dbf::UseOptions& options, double nSeconds, int nOrder) {
  if (nSeconds < 0) return false;
  {
    // The table, its memo, its index and its marks are looked up several times each by one open.
    const os::LookupScope lookups;
    if (dbf::useTable(cFile, options)) {
      if (dbf::WorkArea* area = dbf::currentArea(); area != nullptr && hasIndexFile(*area, cFile)) {
        (void)area->setOrderNumber(nOrder);
      }
      return true;
    }
  }
  // An index that would run a program or touch a file is no damage to repair quietly: the user is
  // told which table, tag and routine, and the table stays closed.
  if (const dbf::OpenError& refused = dbf::lastOpenError(); refused.kind == dbf::OpenFailureKind::RefusedIndex) {
    const std::string name = capitalised(fileNameOf(withoutExtension(cFile)));
    MsgStop("No se ha abierto el fichero " + name + ".dbf: su fichero de índices llama a una función que un índice" +
                " no puede ejecutar." + "\n\r" + refused.message + "\n\r" +
                "Regenere los índices del fichero desde un origen de confianza.",
            "Atención");
    NERRORCODE(0);
    return false;
  }
  // Only the handler's decision stores a code; an engine refusal (a damaged header, an alias in use)
  // leaves none, which the switch treats as "any other code".
  const int code = noteOpenFailure() == ErrorDecisionKind::Absorbed ? NERRORCODE() : 0;
  showOpenFailure(code, cFile, !options.readOnly);
  NERRORCODE(0);
  return false;
}

}  // namespace

bool LNETUSE(std::string_view cFile, bool lExclusive, double nSeconds, std::string_view cAlias, bool lNewArea,
             int nOrder) {
  dbf::UseOptions options;
  options.alias = std::string(cAlias);
  options.exclusive = lExclusive;
  options.newArea = lNewArea;
  return openTable(cFile, options, nSeconds, nOrder);
}

bool openForReading(std::string_view cFile, std::string_view cAlias) {
  dbf::UseOptions options;
  options.alias = std::string(cAlias);
  options.readOnly = true;
  // The installation being read must not be in use: held alone, its pages are read once, not
  // record by record as a table other programs may be changing.
  options.exclusive = true;
  // Another installation's indexes were written by another engine: their tag lists are read and
  // the tags built in memory, so every seek into these tables finds what the records hold.
  options.foreignIndex = true;
  return openTable(cFile, options, 1, 1);
}

bool waitForTable(std::string_view cFile, double nSeconds) {
  constexpr std::int64_t kStepMs = 500;
  constexpr double kStepSeconds = 0.5;
  const std::string file = dbf::tableFilePath(base::trim(cFile));
  while (true) {
    if (os::OpenFile::open(file, os::AccessMode::ReadOnly, os::ShareMode::Exclusive)) return true;
    const int code = os::lastError();
    if (code != os::ERROR_SHARING_VIOLATION && code != os::ERROR_LOCK_VIOLATION) return true;
    if (nSeconds <= 0) return false;
    os::sleepMs(kStepMs);
    nSeconds -= kStepSeconds;
  }
}

bool openOwnForReading(std::string_view cFile, std::string_view cAlias) {
  dbf::UseOptions options;
  options.alias = std::string(cAlias);
  options.exclusive = true;
  options.readOnly = true;
  return openTable(cFile, options, 1, 1);
}

}  // namespace frame
