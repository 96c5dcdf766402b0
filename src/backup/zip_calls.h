// The archive calls of the backup module by handle, as the zip libraries of the products answer them,
// and the two small routines beside them: the start of the maker's online backup and the putting back
// of long names from a folder's names table. The copy and the restore use none of them (they go
// through the zip program's work, zip_in_process.h, and read archives with libzip themselves).
//
// A handle is a number this process gives once: the archive it stands for stays open (reading) or
// is being written until its close call. Every call answers a library error code, whose text
// ZIPGETERROR (run_report.h) gives: 0 when it went well.
//
// Reading: UNZIPOPENFILE opens an archive; UNZIPGETITEM and UNZIPFINDITEM describe an entry (by its
// position from 0, or by its name in any case); UNZIPSETBASEDIR sets the folder that a relative
// target names a file in (the current folder until set); UNZIPITEMTOFILE unpacks an entry into a
// file of that folder under the rules of the zip program's unpacking: a target that would not land
// strictly inside the folder, or would pass through a symbolic link, and an entry that is itself a
// link are refused (kZipArgs), and nothing is written.
// Writing: ZIPCREATEFILE starts an archive (written whole at ZIPCLOSE, replacing any file of that
// name; nothing changes on disk until then), ZIPADDFILE adds a file under an entry name that stays
// inside any folder it is unpacked into (others refused with kZipArgs), ZIPCLOSE writes the archive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backup {

// The libraries' error codes (the texts of ZIPGETERROR, in order).
enum ZipCode : int {
  kZipOk = 0,
  kZipNoFile = 1,      // the file cannot be made or opened
  kZipNoAlloc = 2,     // memory
  kZipWrite = 3,       // writing the file
  kZipNotFound = 4,    // no such entry in the archive
  kZipMore = 5,        // more data to unpack
  kZipCorrupt = 6,     // damaged, or not an archive
  kZipRead = 7,        // reading the file
  kZipArgs = 8,        // a wrong argument (a handle never given, an entry out of range, a hostile name)
  kZipMode = 9,        // a call of the other kind of work (writing on a reading handle or the reverse)
  kZipMemSize = 10,
  kZipFailed = 11,
  kZipEnded = 12,      // the archive was already closed
  kZipMisSize = 13,
  kZipPartial = 14,
  kZipSeek = 15,
  kZipNoChange = 16,
  kZipFlate = 17,
  kZipPassword = 18,   // the entry is encrypted and no password (or a wrong one) was given
};

// An entry as UNZIPGETITEM and UNZIPFINDITEM describe it.
struct ZipItem {
  std::int64_t number = 0;      // its position from 0; for position -1, the count of entries
  std::uint32_t attributes = 0; // the Windows attributes: 0x10 a folder, 0x20 a file, 0x01 read-only
  std::string time;             // modification time, "dd/mm/yyyy  hh:mm"
  std::int64_t packed = 0;      // compressed size
  std::int64_t size = 0;        // uncompressed size
  std::string name;
};

int UNZIPOPENFILE(int& handle, std::string_view archive);
// nullopt for a handle not open for reading, a position out of range or a name not found.
std::optional<ZipItem> UNZIPGETITEM(int handle, std::int64_t index);
std::optional<ZipItem> UNZIPFINDITEM(int handle, std::string_view name);
int UNZIPSETBASEDIR(int handle, std::string_view folder);
int UNZIPITEMTOFILE(int handle, std::string_view target, std::int64_t entry);
int UNZIPCLOSE(int handle);

int ZIPCREATEFILE(int& handle, std::string_view archive);
int ZIPADDFILE(int handle, std::string_view name, std::string_view file);
int ZIPCLOSE(int handle);

// BACKUPONLINE(): starts the maker's online-backup program (kOnlineBackupProgram) without waiting;
// when it is not there, offers to look for it (the folder where it was found is remembered under
// kOnlineBackupKey for the next time).
void BACKUPONLINE();
inline constexpr const char* kOnlineBackupProgram = "C:\\RurevAV\\nimbrelt.exe";
inline constexpr const char* kOnlineBackupKey = "copias.seguridad.nimbrel";

// RESTORESNAMES(folder): gives back their long names to the files of the folder that its names table
// (snames.dbf: LName, SName) lists under a short one, then erases the table. A long name that is not
// a plain file name (a path, "." or ".."), or that another file has already, is not given.
void RESTORESNAMES(std::string_view folder);

// Every handle closed, its archive dropped unwritten (tests).
void resetZipHandles();

}  // namespace backup
