// The work of the zip program: packing files into an archive and unpacking one into a folder, kept
// apart from its command line so the unpacking can be driven on archives in memory.
//
// Paths are the system's Windows texts, mapped by os/. Entries are stored under their file names
// only; with a password they are encrypted with AES-256. The archive is written to a temporary file
// and renamed over the old one when complete (libzip's zip_close), so a failed run leaves the old
// archive whole.
//
// Unpacking checks every entry before it writes anything: an entry must land strictly inside the
// folder once its name is mapped the way every file routine maps it (both separators, "." and "..",
// trailing blanks and dots dropped, case-insensitive matching of what exists), must not pass through
// a symbolic link, and must not itself be a symbolic link. An archive with any such entry unpacks
// nothing, so the folder is left as it was.
#pragma once

#include <zip.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnzip {

// zip_open of the archive at a host path, for any thread: libzip 1.7 fills two tables of its own at
// its first open, without a lock, and an open for writing that found them half filled on another
// thread took its archive as read-only, so a pack made beside others failed ("Read-only archive").
// The first call fills them alone, before it opens anything.
zip_t* openArchive(const std::string& hostPath, int flags, int* error);

// Packs every file that the patterns name (each a file or a wildcard pattern in its last component)
// into the archive in one pass, in the order of the patterns, replacing entries of the same name; an
// empty password packs without encryption. Each file is read once, when the archive is written, so
// memory does not grow with the files. 0 when everything was packed, 1 otherwise (a pattern that
// matches nothing, a file that cannot be read, an archive that cannot be written): the old archive is
// then left as it was.
int packFiles(const std::string& archive, const std::vector<std::string>& patterns, const std::string& password);
// The same for one pattern.
int packFiles(const std::string& archive, const std::string& files, const std::string& password);

// Unpacks every entry of an open archive into the Windows folder (created when missing). The archive
// stays open: the caller closes it. 0 when every entry was unpacked, 1 otherwise.
int unpackArchive(zip_t* archive, const std::string& folder, const std::string& password);
// The same for the archive at a Windows path.
int unpackFile(const std::string& archive, const std::string& folder, const std::string& password);

// How the unpacking of one entry ended.
enum class EntryResult {
  Written,     // the file (or the folder of a folder entry) is there
  Refused,     // the entry is a symbolic link, or its name would not land strictly inside the folder
  Damaged,     // the entry cannot be read: a damaged archive or a wrong password
  NotWritten,  // the file or its folders could not be written
};

// Unpacks the entry at index of an open archive as the file `name` inside the Windows folder, under
// the rules of unpackArchive for that one entry (the name is the caller's: it may differ from the
// entry's own).
EntryResult unpackEntryTo(zip_t* archive, zip_uint64_t index, const std::string& folder, std::string_view name);

// Whether an entry name stays strictly inside whatever folder it is unpacked into, by its text alone:
// not from a root or a drive, no component of dots and blanks only but "." and "..", never climbing
// above the folder and ending below it.
bool isEntryNameInside(std::string_view name);

// The host path an entry named name unpacks to inside the Windows folder, when it lands strictly
// inside the folder's host path hostFolder and passes through no symbolic link; nullopt otherwise.
std::optional<std::string> entryHostPath(const std::string& hostFolder, const std::string& folder,
                                         std::string_view name);

}  // namespace zarnzip
