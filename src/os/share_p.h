// Private to os/: the presence probe of routines that erase, rename or replace a file.
#pragma once

#include <string>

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

// True when some OpenFile holds the file open exclusively (a write lock on the presence byte);
// fd may be open read-only.
bool isHeldExclusively(int fd);

}  // namespace os::detail
