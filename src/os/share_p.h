// Private to os/: the presence probe of routines that erase, rename or replace a file.
#pragma once

#include <string>
#include <vector>

namespace os::detail {

// Holds a write lock on the presence byte of a file (see share.h) while an unlink or a rename runs,
// so no OpenFile can open the file in between.
class PresenceProbe {
 public:
  PresenceProbe() = default;
  PresenceProbe(PresenceProbe&& other) noexcept;
  PresenceProbe& operator=(PresenceProbe&& other) noexcept;
  PresenceProbe(const PresenceProbe&) = delete;
  PresenceProbe& operator=(const PresenceProbe&) = delete;
  ~PresenceProbe();

  // True when nobody holds the regular file at hostPath open through OpenFile; the probe then keeps
  // its lock until destroyed. False with error 32 while the file is held. A file that cannot be
  // opened at all (gone, not a regular file) passes: the operation that follows reports it.
  [[nodiscard]] bool acquire(const std::string& hostPath);
  // The same, for an entry of a folder opened as dirFd (removeTree), never following a link.
  [[nodiscard]] bool acquireAt(int dirFd, const char* name, const std::string& hostPathForReport);

 private:
  int fd_ = -1;
};

// From now on (in a worker, for the rest of its life) an exclusive open made only to read a file that
// lies directly in one of `hostFolders` takes the presence byte with a read lock, on the data
// descriptor opened read-only, and every range below it with a read lock: other readers of the same
// run (workers forked from one program) may hold the file beside it; whoever holds it exclusively, or
// holds a range to write, keeps the reader out, and a shared holder that comes meanwhile cannot lock
// anything to write.
void readBesideWorkers(std::vector<std::string> hostFolders);
bool readsBesideWorkers(const std::string& hostPath);
// Takes on fd (open read-only) the read locks of such a reader: the presence byte and every range
// below it. False when someone holds the file exclusively or a range of it to write.
bool holdAsReaderBesideWorkers(int fd);

// From now on an open made read-write may come back read-only (refuseWritesIn of worker.h): an open
// then asks its descriptor's real mode.
void noteWritesMayBeRefused();
bool writesMayBeRefused();
// True when an open of hostPath made read-write succeeds read-only: the refusing open makes it so
// exactly for the files of the folders refused (worker.cpp), and refuses to create or cut them.
bool writesRefusedFor(const std::string& hostPath);

// Takes the presence of the file open read-write as fd with a write lock, as an exclusive OpenFile
// holds it (a copy's new file, before it has a name: kept_descriptors.h); false when refused.
bool holdPresence(int fd);

// True when some OpenFile holds the file open exclusively (a write lock on the presence byte);
// fd may be open read-only.
bool isHeldExclusively(int fd);

// A program being started holds a copy of this process's descriptors from its start until its exec
// drops them, and a lock lives as long as any descriptor of its open file: a close made by one thread
// while another starts a program would leave the file locked a moment longer, and an open that
// follows (of this process or another) would find it in use. Programs are started inside a
// StartingProgram; descriptors that may carry locks are closed through closeLockHolder, which
// waits for the starts under way and lets none begin during the close.
class StartingProgram {
 public:
  StartingProgram();
  ~StartingProgram();
  StartingProgram(const StartingProgram&) = delete;
  StartingProgram& operator=(const StartingProgram&) = delete;
};
// close(fd) as above; through the syscall table (the fault hook) when throughTable.
int closeLockHolder(int fd, bool throughTable);

}  // namespace os::detail
