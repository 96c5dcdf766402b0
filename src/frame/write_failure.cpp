// The messages of a failed write by its cause (table in write_failure.h).
#include "frame/write_failure.h"

#include <cerrno>

#include "base/value.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "os/error.h"
#include "os/file.h"
#include "os/path.h"
#include "os/winpath.h"

namespace frame {

WriteFailureKind writeFailureKindOf(int sysErrno) {
  switch (sysErrno) {
    case ENOSPC:
    case EDQUOT: return WriteFailureKind::NoSpace;
    case EACCES:
    case EPERM: return WriteFailureKind::NoPermission;
    case EROFS: return WriteFailureKind::ReadOnlyDisk;
    case ENOENT:
    case ENOTDIR: return WriteFailureKind::FolderMissing;
    default: return WriteFailureKind::Other;
  }
}

bool isDiskRefusal(int sysErrno) {
  const WriteFailureKind kind = writeFailureKindOf(sysErrno);
  return kind == WriteFailureKind::NoSpace || kind == WriteFailureKind::NoPermission ||
         kind == WriteFailureKind::ReadOnlyDisk;
}

int errnoOfCode(int winCode) {
  switch (winCode) {
    case os::ERROR_DISK_FULL: return ENOSPC;
    case os::ERROR_ACCESS_DENIED: return EACCES;
    case os::ERROR_FILE_NOT_FOUND:
    case os::ERROR_PATH_NOT_FOUND: return ENOENT;
    default: return 0;
  }
}

int writeFailureErrno(const os::SystemError& failure) {
  return failure.sysErrno != 0 ? failure.sysErrno : errnoOfCode(failure.code);
}

std::string writeFailureText(int sysErrno, std::string_view folder, std::string_view fileName) {
  const std::string name(fileName);
  const std::string where = folder.empty() ? os::withFinalSeparator(os::currentDirectory()) : std::string(folder);
  switch (writeFailureKindOf(sysErrno)) {
    case WriteFailureKind::NoSpace:
      return "No hay espacio suficiente en el disco para escribir el fichero " + name + "." + "\n\r" +
             "Libere espacio en el disco del directorio :" + "\n\r" + where;
    case WriteFailureKind::NoPermission:
      return "No se puede modificar el fichero " + name + ": es de sólo lectura o no tiene permiso de escritura." +
             "\n\r" + "Compruebe los permisos del fichero en el directorio :" + "\n\r" + where;
    case WriteFailureKind::ReadOnlyDisk:
      return "No se puede modificar el fichero " + name + ": el disco del directorio es de sólo lectura." + "\n\r" +
             "Compruebe el disco del directorio :" + "\n\r" + where;
    case WriteFailureKind::FolderMissing:
      // Only a folder that is not there is said to be missing: the file itself was being written.
      if (!os::folderExists(where)) return folderNotFoundText(where);
      break;
    case WriteFailureKind::Other: break;
  }
  return "No se ha podido escribir el fichero " + name + " (error " + std::to_string(sysErrno) + ")." + "\n\r" +
         "Compruebe el disco del directorio :" + "\n\r" + where;
}

std::string writeFailureText(int sysErrno, std::string_view path) {
  return writeFailureText(sysErrno, os::folderOf(path), os::fileNameOf(path));
}

std::string writeFailureTitle(int sysErrno) {
  const WriteFailureKind kind = writeFailureKindOf(sysErrno);
  return kind == WriteFailureKind::NoPermission || kind == WriteFailureKind::ReadOnlyDisk ? "Acceso denegado"
                                                                                           : "Atención";
}

void showWriteFailure(int sysErrno, std::string_view path) {
  const base::Value text(writeFailureText(sysErrno, path));
  const base::Value title(writeFailureTitle(sysErrno));
  if (title.text() == "Acceso denegado") {
    (void)MsgAlert(text, title);
  } else {
    (void)MsgStop(text, title);
  }
}

}  // namespace frame
