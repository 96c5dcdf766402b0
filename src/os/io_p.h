// Private to os/: small helpers on host paths and descriptors shared by the modules of this folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace os::detail {

// "/a/b/c" → "/a/b"; "/a" → "/"; "name" → ".".
std::string parentFolder(const std::string& hostPath);
// "/a/b/c" → "c".
std::string lastComponent(const std::string& hostPath);
std::string joinPath(const std::string& folder, std::string_view name);

bool isFolder(const std::string& hostPath);
// True for the file systems of a local disk (ext4, xfs, btrfs, tmpfs, f2fs, overlay), given statfs's
// f_type: their change notices are complete and a sync of the whole file system reaches the disk.
bool isLocalFileSystemType(unsigned long type);
bool sameFile(const struct stat& a, const struct stat& b);

// The process's file creation mask, read without changing it.
mode_t processUmask();

// fsync of a folder after a rename in it. Failures are ignored: some file systems refuse fsync on
// folders, and by then the rename has happened (SQLite's unixSync reasons the same way).
// Inside a SyncBatch the sync is noted for the batch's flush instead; syncFolderNow always syncs.
void syncFolder(const std::string& hostFolder);
void syncFolderNow(const std::string& hostFolder);

// Inside a SyncBatch: notes that the file (or folder) is to be synced at the batch's flush and
// answers true, and the caller makes no sync of its own; outside one answers false.
bool deferFileSync(const std::string& hostPath);
bool deferFolderSync(const std::string& hostFolder);

// Creates a new private file ".~<name>.<random>" beside target, through the syscall table, and
// answers its descriptor (O_RDWR, O_CLOEXEC) and path; leaves the error and answers -1 on failure.
int createTempBeside(const std::string& targetHost, std::string& tempHost);

// A new file without a name in target's folder (O_TMPFILE), opened O_RDWR | O_CLOEXEC with mode
// (less the umask), through the syscall table; named whole by linkUnnamed, it never shows half
// written and a crash leaves nothing. Answers its descriptor; kNoUnnamedFiles (no error left) when
// the file system makes no files without a name, so the caller goes the temporary's way; -1 with the
// error left on any other failure (3 when the folder is missing).
constexpr int kNoUnnamedFiles = -2;
int createUnnamedBeside(const std::string& targetHost, mode_t mode);
// Links an unnamed file at hostPath, through the syscall table; answers 0 or the errno (EEXIST when
// the name is taken: an existing file is never replaced). Leaves no error.
int linkUnnamed(int fd, const std::string& hostPath);
// linkUnnamed remembers a kernel that refuses to link by the descriptor; the syscall table's reset
// (resetSyscalls) forgets it with the table it learned it from.
void forgetLinkByDescriptorRefusal();
// Gives an unnamed file a temporary name ".~<name>.<random>" beside target, for a caller that must
// replace a file that appeared meanwhile through a rename; answers false with the error left.
bool linkUnnamedAsTemp(int fd, const std::string& targetHost, std::string& tempHost);

// The whole content of a host file; nullopt (error left) when it cannot be read.
std::optional<std::string> readHostFile(const std::string& hostPath);

// Removes a file while cleaning up after a failure: straight to the system, never through the
// syscall table, so a test that makes unlink fail does not leave our own temporaries behind.
void removeQuietly(const std::string& hostPath);

}  // namespace os::detail
