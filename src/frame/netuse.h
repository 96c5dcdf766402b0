// LNETUSE: the one routine through which the framework opens a table, and the messages of a failed
// open by its open-error code.
//
// Every open is made once: a failure leaves the open-error code (NERRORCODE, errorcode.h), shows the
// message of that code, clears the code and answers .F.; the caller decides what to do next.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// Opens cFile (a path without extension) under cAlias (default: the file name) in a new work area
// (lNewArea) or in the current one, shared unless lExclusive. On success, when the table's index file
// exists (folder and name of cFile, extension INDEXEXT()), order nOrder is selected. A negative
// nSeconds tries nothing and answers .F.; any other value opens once (callers that want to wait for a
// table loop themselves).
// On failure, by open-error code:
//   2       MsgStop "Atención": "No se ha encontrado el fichero que se intentaba abrir :" + Name + ".dbf."
//           + "\n\r" + "Compruebe que este fichero exista en el directorio :" + "\n\r" + folder
//   3       MsgStop "Atención": "El directorio :" + folder + " no existe o no es accesible." + "\n\r" +
//           "Compruebe los directorios de la aplicación"
//   4       MsgStop "Atención": the too-many-files text (kTooManyFilesText)
//   5, 32   MsgAlert "Acceso denegado": "Es necesario tener acceso exclusivo al fichero " + Name +
//           ".dbf. Revise los procesos abiertos"; but when the file's permissions refused it (5 with
//           EACCES, EPERM or EROFS: a read-only file or file system), an open for writing shows the
//           write failure of that cause (write_failure.h, file Name + ".dbf"), an open for reading
//           MsgAlert "Acceso denegado": "No tiene permiso para leer el fichero " + Name + ".dbf." +
//           "\n\r" + "Compruebe los permisos del fichero en el directorio :" + "\n\r" + folder
//   other   no message; a busy wait of one second (SEGUNDOS(1))
// Whatever the code, an open that met a full disk (ENOSPC, EDQUOT) shows the write failure of a full
// disk (write_failure.h).
// Name is the file name without folder and extension, its first letter in capitals and the rest in
// small letters; folder is the file's folder with its final separator (the current folder when the
// path names none). Then NERRORCODE(0) and .F.
[[nodiscard]] bool LNETUSE(std::string_view cFile, bool lExclusive = false, double nSeconds = 1,
                           std::string_view cAlias = {}, bool lNewArea = true, int nOrder = 1);

// LNETUSE for reading only, exclusively (the installation must not be in use: a table another
// program holds fails with the messages above), in a new work area: the tables of another
// installation, which an update reads and must never change. Their index files are taken as another engine's (the tags
// listed in the file are built in memory and the file is never written). The same messages on
// failure.
[[nodiscard]] bool openForReading(std::string_view cFile, std::string_view cAlias = {});

// LNETUSE for reading only, exclusively, in a new work area: a table of the installation being
// updated that a step only reads. Its own index is used as it stands (nothing is built in memory)
// and no write reaches its files. The same messages on failure.
[[nodiscard]] bool openOwnForReading(std::string_view cFile, std::string_view cAlias = {});

// Whether the table at cFile (a path with or without ".dbf") can be held alone: true at once when no
// other program holds it open, or when it is not there or cannot be read (the open says why). One held
// is tried again every half second, as the lock routines retry (LNETRECLOCK), until nSeconds have
// passed on the clock of os/: a table another program holds for a moment (a look, a copy) is let go
// meanwhile. False when it is still held then. Nothing is shown and nothing is kept open.
[[nodiscard]] bool waitForTable(std::string_view cFile, double nSeconds);

// The message of an open refused because another program holds the table (open-error codes 5 and
// 32): "Es necesario tener acceso exclusivo al fichero " + Name + ".dbf. Revise los procesos abiertos".
std::string exclusiveAccessText(std::string_view cFile);

// The message of an open whose folder is not there (open-error code 3): "El directorio :" + folder +
// " no existe o no es accesible." + "\n\r" + "Compruebe los directorios de la aplicación".
std::string folderNotFoundText(std::string_view folder);

// A folder a program was given (on its command line, or chosen) that the system cannot name: a name in
// it longer than 255 bytes, or a path longer than the system takes (os::hostPathFits). Every open in
// it would fail with a code that shows nothing, so it is refused at once: MsgStop "Atención" with
// folderNotFoundText of the folder (with its final separator), and true. False, and nothing shown,
// for a folder that may be used.
[[nodiscard]] bool refuseUnusableFolder(std::string_view folder);

// The message of too many open files, shared by the openers and the view layer.
inline constexpr const char* kTooManyFilesText =
    "Ha superado el máximo número de ficheros abiertos.\n\rDebe cerrar algún proceso activo\n\r o "
    "reconfigurar el parámetro FILES del CONFIG.SYS";

// ---- Path pieces the openers' messages and index look-ups use ----------------------------------

// The folder of a path with its final separator ("..\DBF01\" of "..\DBF01\Clientes"); "" when none.
std::string folderOf(std::string_view path);
// The file name without folder ("Clientes.dbf" of "..\DBF01\Clientes.dbf").
std::string fileNameOf(std::string_view path);
// The path without the extension of its file name.
std::string withoutExtension(std::string_view path);
// The index file of a table: its folder and name with INDEXEXT().
std::string indexFileOf(std::string_view tablePath);

}  // namespace frame
