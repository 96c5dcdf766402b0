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

// The whole content of a host file; nullopt (error left) when it cannot be read.
std::optional<std::string> readHostFile(const std::string& hostPath);

// Removes a file while cleaning up after a failure: straight to the system, never through the
// syscall table, so a test that makes unlink fail does not leave our own temporaries behind.
void removeQuietly(const std::string& hostPath);

}  // namespace os::detail
