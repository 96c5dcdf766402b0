// Files and folders by their Windows path texts: existence, size, time, copy, rename, erase,
// folders, attributes.
//
// Every routine maps its paths with hostPath() (path.h), answers success as a bool or an optional
// and leaves the Windows-style code of a failure in lastError() (error.h), 0 after a success.
// Routines that erase, rename or replace a file refuse with 32 while a program of ours holds the
// file open through OpenFile (share.h), as Windows refused while another program had it open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"

namespace os {

// True for a file (anything but a folder) at the path; false for folders and missing paths.
[[nodiscard]] bool fileExists(std::string_view winPath);
// The host path of the file fileExists() would find, in one mapping of the path; nullopt otherwise.
[[nodiscard]] std::optional<std::string> existingFileHostPath(std::string_view winPath);
[[nodiscard]] bool folderExists(std::string_view winPath);

[[nodiscard]] std::optional<std::int64_t> fileSize(std::string_view winPath);

struct FileTime {
  base::Date date;              // modification day, local time
  std::string time;             // modification time "hh:mm:ss", local time
  std::int64_t unixSeconds = 0; // modification time, seconds since 1970-01-01 UTC
};
[[nodiscard]] std::optional<FileTime> fileTime(std::string_view winPath);

// A file as it stood when asked: which file the path named, its size and its last changes. Two equal
// stamps of a path mean its file was not changed in between, unless the first was taken within a tick
// of the file system's clock of the file's last change (settled false), when a change made just
// after could carry the same times.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool settled = false;
  bool sameFileAs(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
  }
};
[[nodiscard]] std::optional<FileStamp> fileStamp(std::string_view winPath);

// CopyFile: the copy keeps the source's modification time and permissions. It is written to a
// temporary in the target's folder and renamed over the target, so a failure never leaves a half
// copied target. Fails with 80 when the target exists and overwrite is false, with 32 when the
// source is open exclusively or the target is open at all through OpenFile. Where a KeptCopies lives
// (kept_descriptors.h), a new file is left open for the work that opens it next, as held by it.
[[nodiscard]] bool copyFile(std::string_view from, std::string_view to, bool overwrite);

// MoveFile: renames a file or a folder; fails with 183 when the target exists (a change of case
// only, "emp.dbf" → "EMP.DBF", is a rename of the file itself), with 32 while the file is open
// through OpenFile. Across file systems a file is copied and then erased (a folder fails with 17).
// A folder is renamed even while files inside it are open, which Windows refused.
[[nodiscard]] bool renameFile(std::string_view from, std::string_view to);

// Puts a file in the place of another in one step (rename over it, in the same file system): whoever
// looks at `to` finds the file it had or the new one, never neither, as a crash leaves it too. A missing
// `to` is simply made. Fails with 2 when `from` is missing, 5 when either is a folder, 17 across file
// systems, 32 while either file is open through OpenFile.
[[nodiscard]] bool replaceFile(std::string_view from, std::string_view to);

// The first symbolic link on the way from the folder `root` to `winPath`: each component of the
// path's host path below root's, the last one included, looked at without being followed (lstat).
// root and the folders above it are not looked at (an installation may be reached through a link);
// a path that is not below root is looked at from the host root. Answers the link as a Windows text,
// root's text followed by the components below it ("..\DBF02"), or nullopt when no component is a
// link: a component that does not exist ends the look, for nothing below it exists either.
[[nodiscard]] std::optional<std::string> linkOnTheWay(std::string_view root, std::string_view winPath);

// renameFile for a regular file moved inside the tree of the folder `root`: each folder from root
// down to either path is opened without following a symbolic link, and the file is renamed relative
// to the two folders opened, so a link put in the way after the paths were looked at is refused
// (1921), never followed. Fails with 5 when either path is not below root or `from` is not a
// regular file (a link is moved by no one here), 183 when `to` exists, 32 while `from` is open
// through OpenFile. Across file systems the file is copied by its path and erased, as renameFile does.
[[nodiscard]] bool renameBelow(std::string_view root, std::string_view from, std::string_view to);

// The bytes that may still be written in the file system that holds the path (a file or a folder),
// as an unprivileged user may use them; nullopt when it cannot be told (error left).
[[nodiscard]] std::optional<std::int64_t> freeBytes(std::string_view winPath);

// DeleteFile: fails with 2/3 when missing, 5 for a folder or a read-only file, 32 while open.
[[nodiscard]] bool eraseFile(std::string_view winPath);

// Small files a writer keeps beside an open file while a change is under way (the table engine's
// marks of an unfinished change), named by the open file's host path (OpenFile::hostPath()) and
// the mark's own file name: no look-up of the path and no presence lock, since only the holder of
// the lock that guards the change touches them, and a change made for every record of a table
// cannot pay more. createFileBeside writes data whole into a new file (fails with 80 when one is
// there: it is another writer's), writeFileBeside into a new or emptied one; eraseFileBeside erases
// it (a missing one is a success). A new file that cannot be written whole is erased again; an
// emptied one keeps what was written of it (what it held may have been another writer's).
[[nodiscard]] bool createFileBeside(const std::string& besideHostPath, std::string_view name, std::string_view data);
[[nodiscard]] bool writeFileBeside(const std::string& besideHostPath, std::string_view name, std::string_view data);
[[nodiscard]] bool eraseFileBeside(const std::string& besideHostPath, std::string_view name);

// CreateDirectory: fails with 183 when it exists, 3 when its parent is missing.
[[nodiscard]] bool makeFolder(std::string_view winPath);
// Creates the folder and every missing folder above it; an existing folder is a success.
[[nodiscard]] bool makeFolders(std::string_view winPath);
// RemoveDirectory: fails with 145 when not empty, 267 for a file, 32 for the current folder.
[[nodiscard]] bool removeFolder(std::string_view winPath);
// Removes a folder with everything in it, never through a shell and never following a symbolic
// link out of the tree (a link is removed, not what it names), never crossing into another file
// system. Refuses (5) the empty path, "/", the user's home folder and every drive root of the drive
// table, and (32) the current folder. Files held open through OpenFile are left in place and the
// routine answers false with 32 after removing everything else.
[[nodiscard]] bool removeTree(std::string_view winPath);

// File attributes as Windows numbered them.
enum FileAttribute : std::uint32_t {
  kAttributeReadOnly = 0x01,   // no write permission for the owner
  kAttributeHidden = 0x02,     // host name starts with '.'
  kAttributeSystem = 0x04,     // never set here
  kAttributeDirectory = 0x10,
  kAttributeArchive = 0x20,    // every file (the host keeps no archive flag)
};
[[nodiscard]] std::optional<std::uint32_t> fileAttributes(std::string_view winPath);
// Letters of Directory() for attributes, in the order R H S A D.
std::string attributeLetters(std::uint32_t attributes);
// Sets (removes every write permission) or clears (gives back the owner's, and the group's and
// others' the umask allows) the read-only attribute.
[[nodiscard]] bool setReadOnly(std::string_view winPath, bool readOnly);

}  // namespace os
