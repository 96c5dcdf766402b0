// What a file that could not be written, created or opened for writing tells the user: its cause, by
// the errno of the failed call, with the file and the folder it concerns. One text per cause, the
// same in every program (the update of 2011, the update of 2012 and the backup), so that a full disk
// is named as a full disk wherever it is met, and a file that is there is never "not found".
//
//   cause           title              text
//   ENOSPC EDQUOT   "Atención"         "No hay espacio suficiente en el disco para escribir el fichero " + file +
//                                      "." + "\n\r" + "Libere espacio en el disco del directorio :" + "\n\r" + folder
//   EACCES EPERM    "Acceso denegado"  "No se puede modificar el fichero " + file + ": es de sólo lectura o no
//                                      tiene permiso de escritura." + "\n\r" + "Compruebe los permisos del
//                                      fichero en el directorio :" + "\n\r" + folder
//   EROFS           "Acceso denegado"  "No se puede modificar el fichero " + file + ": el disco del directorio
//                                      es de sólo lectura." + "\n\r" + "Compruebe el disco del directorio :" +
//                                      "\n\r" + folder
//   ENOENT ENOTDIR  "Atención"         when the folder is not there: folderNotFoundText(folder) (netuse.h);
//                                      else as any other cause
//   any other       "Atención"         "No se ha podido escribir el fichero " + file + " (error " + errno + ")." +
//                                      "\n\r" + "Compruebe el disco del directorio :" + "\n\r" + folder
//
// file is the file's name without its folder; folder is its folder with the final separator.
#pragma once

#include <string>
#include <string_view>

namespace os {
struct SystemError;
}

namespace frame {

enum class WriteFailureKind { NoSpace, NoPermission, ReadOnlyDisk, FolderMissing, Other };

// The cause of a failed write by its errno (ENOENT and ENOTDIR: FolderMissing whether or not the
// folder is there; writeFailureText looks).
WriteFailureKind writeFailureKindOf(int sysErrno);
// Whether the disk refused the write itself: full, read-only or without permission (a missing folder
// or another failure is not the disk's).
bool isDiskRefusal(int sysErrno);

// The errno a failure stands for: its own when the call left one, else the one its Windows-style code
// (os/error.h) stands for (112 ENOSPC, 5 EACCES, 2 and 3 ENOENT); 0 when neither tells.
int writeFailureErrno(const os::SystemError& failure);
int errnoOfCode(int winCode);

// The text and the title of the table above, for the file at path (a Windows or a host path).
std::string writeFailureText(int sysErrno, std::string_view path);
// The same with the file's name and folder given apart (the name as it is to be shown).
std::string writeFailureText(int sysErrno, std::string_view folder, std::string_view fileName);
std::string writeFailureTitle(int sysErrno);

// Shows the box of the failure: MsgAlert for the causes titled "Acceso denegado", else MsgStop.
void showWriteFailure(int sysErrno, std::string_view path);

}  // namespace frame
