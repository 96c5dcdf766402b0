// A read-only view of an open file mapped into memory: the table engine copies the records of a
// table out of memory, instead of asking the system for each one with a call of its own (a walk in
// key order reads them scattered, a seek reads one wherever it lands).
//
// Contract:
//   (1) The view shows the file's first length() bytes as the file holds them now: our own writes
//       through OpenFile show in it as soon as they are written (the system keeps one copy of a
//       file's pages), and so would another program's.
//   (2) Bytes that another program cuts from the file while the view is made (a program that
//       ignores our locks: ours cut a table only under an exclusive open) cannot be read: copy()
//       answers false with a read error instead of the process dying of the bus error such a read
//       raises.
//   (3) While a test replaces or counts the system's calls (syscall.h), no view is made (map
//       answers nullopt without an error), so the reads go through the calls the test watches.
//   (4) A view of an empty file is never made (nullopt); the caller reads the file instead.
//   (5) A view holds the file's open description, and with it the locks of its OpenFile (share.h),
//       until the view goes: closing the OpenFile alone does not release them. Drop every view of
//       a file before closing it, or park it.
//   (6) A view parked with its descriptor outlives the OpenFile only as long as the descriptor does:
//       the close of the descriptor (share_p.h, closeLockHolder) lets the view go first. A descriptor
//       kept open for the next open of its file (kept_descriptors.h) keeps its view that way, and
//       that open takes it back instead of mapping the file again: the mapping and the faults that
//       fill it are paid once, not at each reopening.
//   (7) A view grown to a longer length of its file (grow) keeps the pages it showed already: a view
//       of a file that an update makes longer and longer is not made again at every step, with the
//       faults that would fill it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "os/share.h"

namespace os {

class ReadMapping {
 public:
  // A view of the first length bytes of file (its size when asked); nullopt when none can be made
  // (contracts (3) and (4), or the system refused).
  [[nodiscard]] static std::optional<ReadMapping> map(const OpenFile& file, std::int64_t length);

  ReadMapping(ReadMapping&& other) noexcept;
  ReadMapping& operator=(ReadMapping&& other) noexcept;
  ReadMapping(const ReadMapping&) = delete;
  ReadMapping& operator=(const ReadMapping&) = delete;
  ~ReadMapping();

  // Contract (3): false while a test replaces or counts the system's calls; a view made before
  // must then not be read, so the test sees every read.
  static bool allowed();

  // Contract (6): keeps the view of file with its descriptor until that descriptor closes, or
  // until take() asks for it (one view per descriptor: an older one goes).
  static void park(const OpenFile& file, ReadMapping view);
  // The view parked with file's descriptor for file's path, when it covers exactly length bytes;
  // nullopt otherwise (a parked view of another length goes).
  [[nodiscard]] static std::optional<ReadMapping> take(const OpenFile& file, std::int64_t length);
  // Lets the view parked with descriptor fd go (before fd is closed).
  static void dropParked(int fd);

  std::int64_t length() const { return length_; }
  // Contract (7): the view shows the first length bytes of its file from now on (length at least
  // its length, at most the file's); false with the view unchanged when the system refused.
  [[nodiscard]] bool grow(std::int64_t length);
  // True when [offset, offset + size) lies inside the view.
  bool covers(std::int64_t offset, std::size_t size) const {
    return offset >= 0 && offset <= length_ && static_cast<std::int64_t>(size) <= length_ - offset;
  }
  // Copies size bytes at offset (covers() must hold) into out; false with the error left when the
  // file no longer holds them (contract (2)).
  [[nodiscard]] bool copy(std::int64_t offset, char* out, std::size_t size) const;
  // Asks the processor to bring size bytes at offset (covers() must hold) into its cache ahead of a
  // copy: reads nothing now, cannot fail, and raises no bus error even where the file was cut.
  void prefetch(std::int64_t offset, std::size_t size) const;

 private:
  ReadMapping() = default;
  ReadMapping(const char* base, std::int64_t length, std::string hostPath);
  void release();

  const char* base_ = nullptr;
  std::int64_t length_ = 0;
  std::string hostPath_;  // for the error report
};

}  // namespace os
