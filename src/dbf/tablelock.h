// Record, file and header locks of a shared table: the byte ranges they take and the state one open
// table holds.
//
// Every lock is an exclusive open-file-description lock (os::OpenFile::lockRange, F_OFD_SETLK) on a
// byte of the .dbf beyond any data, in the region FoxPro used for its locks:
//
//   lock              offset                   length        held
//   ----------------  -----------------------  ------------  -------------------------------------
//   header / append   0x7FFFFFFE               1             inside an append, while it reads the
//                                                            record count and writes the new one
//   record n          0x7FFFFFFE - n           1             RLock (or an append) until unlock
//   file              0x40000001               0x3FFFFFFD    FLock until unlock: every record byte
//   memo header       0x7FFFFFFE of the .fpt   1             while a memo is appended (memo.h); waits
//   index             0x7FFFFFFF               1             exclusive while the .cdx is written, shared
//                                                            while its header is read again (refresh);
//                                                            taken and released inside one call
//
// Why there: a table of 2 GB cannot reach these offsets, so a lock never hides data from a reader
// that ignores locks. The file lock covers the byte of every record number 1 .. 0x3FFFFFFD, so it
// conflicts with any record lock of another holder and the other way round, with one range test.
// An append locks the byte of its new record while it holds the header lock, so a file lock of
// another holder blocks appends too. The header byte is outside the file range: a holder of the file
// lock still appends (it takes the header byte, its own file range covers the new record).
//
// OFD locks belong to the open description: two work areas of one process on the same table are as
// separate as two workstations, and closing an unrelated descriptor drops nothing (classic POSIX
// locks would drop every lock of the process). Record and file locks do not wait: one held
// elsewhere answers false at once, and the caller (the framework's LNETRECLOCK, LNETRECADD and
// FILLOCK) retries every half second for as long as it was told.
//
// The header lock waits its turn, up to kHeaderLockWaitMs. Every append of every holder takes it,
// for the few writes of one append, so on a busy table it is nearly always held by somebody: tried
// only once, a workstation appending among three others was refused thousands of times in a row
// and gave up, while each holder keeps it for milliseconds. The wait polls (try, sleep, try again,
// the sleep doubling from 1 ms up to kHeaderLockPollMaxMs) rather than blocking in F_OFD_SETLKW,
// because a blocking OFD wait has no deadline: a holder stopped inside an append (a debugger, a
// frozen network mount) would hang every other appender for good. Each waiter tries again within a
// few milliseconds of any release, so every writer gets through; after the bound the append gives
// up with the lock conflict the caller retries. The sleeps and the deadline go through os/clock.h,
// so a test runs the whole wait on a clock of its own.
//
// States and transitions of one open table (asserted in tablelock.cpp):
//
//   state            lockRecord(n)                 lockFile()               unlock()
//   ---------------  ----------------------------  -----------------------  ------------
//   None             -> Records {n}                -> File                  None
//   Records S        -> Records S+{n} (keepOthers)  -> File (S released       None
//                       or {n} (S released first)      first; on failure None)
//   File             File (n is covered)           File                     None
//
// The header lock is taken (waiting as above) and released inside one append, in any state, never
// held across calls, so a process never waits for a header lock it holds itself.
// The index lock waits (and so does the memo header lock, for the same reason: memo.cpp): it is held only while index pages are written or the
// index header is read again, so the wait is short, and it serialises the writers of the one .cdx,
// which record locks of different records would not (two users changing records 3 and 7 both
// change pages of the same tags). It sits outside the file range and apart from the header byte, so
// neither a file lock nor an append in progress blocks it.
// An exclusive open takes no lock at all: every request answers true (the presence lock of
// os::OpenFile already keeps every other holder out).
#pragma once

#include <cstdint>
#include <vector>

#include "os/share.h"

namespace dbf {

inline constexpr std::int64_t kLockBase = 0x7FFFFFFE;           // header lock; record n at base - n
inline constexpr std::int64_t kFileLockLength = 0x3FFFFFFD;     // record numbers a lock byte exists for
inline constexpr std::int64_t kFileLockOffset = kLockBase - kFileLockLength;  // 0x40000001
inline constexpr std::uint32_t kMaxLockableRecord = static_cast<std::uint32_t>(kFileLockLength);
inline constexpr std::int64_t kIndexLockOffset = 0x7FFFFFFF;    // after the header byte
inline constexpr std::int64_t kHeaderLockWaitMs = 2000;          // longest wait for the header lock
inline constexpr std::int64_t kHeaderLockPollMaxMs = 8;          // longest sleep between two tries

inline std::int64_t recordLockOffset(std::uint32_t recno) { return kLockBase - static_cast<std::int64_t>(recno); }

enum class LockStateKind { None, Records, File };

class TableLocks {
 public:
  // file may be null for a table that is not open; exclusive opens take no locks.
  TableLocks(os::OpenFile* file, bool exclusive) : file_(file), exclusive_(exclusive) {}

  void attach(os::OpenFile* file) { file_ = file; }

  // RLock: false at once when another holder has the record or the file (os error 33 left).
  [[nodiscard]] bool lockRecord(std::uint32_t recno, bool keepOthers);
  // Releases one record lock (a no-op under the file lock or for a record not locked).
  [[nodiscard]] bool unlockRecord(std::uint32_t recno);
  // FLock: releases the record locks, then takes the file range.
  [[nodiscard]] bool lockFile();
  // Releases every lock of this table.
  [[nodiscard]] bool unlockAll();

  // Waits up to kHeaderLockWaitMs while another holder appends; false (33 left) when it did not
  // come free, false at once on any other failure.
  [[nodiscard]] bool lockHeader();
  [[nodiscard]] bool unlockHeader();

  // The index lock (waits; exclusive to write the index, shared to read its header again).
  [[nodiscard]] bool lockIndex(bool exclusive);
  [[nodiscard]] bool unlockIndex();

  LockStateKind state() const;
  // True when this table may write record n: exclusive, file lock, or a lock on n.
  bool covers(std::uint32_t recno) const;
  bool isFileLocked() const { return fileLocked_; }
  bool isRecordLocked(std::uint32_t recno) const;
  const std::vector<std::uint32_t>& lockedRecords() const { return records_; }
  bool isExclusive() const { return exclusive_; }
  bool holdsHeader() const { return headerLocked_; }

 private:
  bool releaseRecords();

  os::OpenFile* file_;
  bool exclusive_;
  bool fileLocked_ = false;            // the file range is held
  bool headerLocked_ = false;          // the header byte is held (inside an append only)
  bool indexLocked_ = false;           // the index byte is held (inside one index change only)
  std::vector<std::uint32_t> records_; // record numbers locked, in locking order
};

}  // namespace dbf
