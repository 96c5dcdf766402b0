// Lock state of one open table over OFD range locks (layout and transitions in tablelock.h).
#include "dbf/tablelock.h"

#include <algorithm>
#include <cassert>

#include "os/clock.h"
#include "os/error.h"

namespace dbf {

// Keeps a list of locked records and three flags in step with the byte ranges held on the file, so
// questions about locks are answered from memory. A lock is noted only once its range is taken,
// and a request that replaces record locks gives those up first. Under an exclusive open each lock
// or unlock request answers true before the file is touched.
LockStateKind TableLocks::state() const {
  if (fileLocked_) return LockStateKind::File;
  return records_.empty() ? LockStateKind::None : LockStateKind::Records;
}

bool TableLocks::isRecordLocked(std::uint32_t recno) const {
  return std::find(records_.begin(), records_.end(), recno) != records_.end();
}

bool TableLocks::covers(std::uint32_t recno) const {
  return exclusive_ || fileLocked_ || isRecordLocked(recno);
}

bool TableLocks::releaseRecords() {
  bool ok = true;
  // The unlock stands left of && so that a failed one does not skip the rest.
  for (std::uint32_t r : records_) ok = file_->unlockRange(recordLockOffset(r), 1) && ok;
  records_.clear();
  return ok;
}

bool TableLocks::lockRecord(std::uint32_t recno, bool keepOthers) {
  if (exclusive_ || fileLocked_) return true;  // File state: the record is covered
  assert(file_ != nullptr);
  // Record 0 would map to the header byte; 0x3FFFFFFD maps to 0x40000001, the first byte of the
  // file range, and a higher number would fall below it.
  if (recno == 0 || recno > kMaxLockableRecord) return false;
  if (isRecordLocked(recno)) {
    if (!keepOthers) {
      // Records S -> {n}: keep n, release the rest.
      for (std::uint32_t r : records_) {
        if (r != recno) (void)file_->unlockRange(recordLockOffset(r), 1);
      }
      records_.assign(1, recno);
    }
    return true;
  }
  // The old locks are not taken back if the new one is refused: the state is then None.
  if (!keepOthers) (void)releaseRecords();  // Records S -> {n}
  if (!file_->lockRange(recordLockOffset(recno), 1, true)) return false;
  records_.push_back(recno);
  assert(state() == LockStateKind::Records);
  return true;
}

bool TableLocks::unlockRecord(std::uint32_t recno) {
  if (exclusive_ || fileLocked_) return true;
  auto it = std::find(records_.begin(), records_.end(), recno);
  if (it == records_.end()) return true;
  // Forgotten before the unlock, so the record no longer counts as covered even when that fails.
  records_.erase(it);
  return file_->unlockRange(recordLockOffset(recno), 1);
}

bool TableLocks::lockFile() {
  if (exclusive_ || fileLocked_) return true;
  assert(file_ != nullptr);
  (void)releaseRecords();  // Records S -> File releases S first, as FLock() did
  if (!file_->lockRange(kFileLockOffset, kFileLockLength, true)) return false;
  fileLocked_ = true;
  assert(state() == LockStateKind::File);
  return true;
}

bool TableLocks::unlockAll() {
  if (exclusive_) return true;
  bool ok = releaseRecords();
  if (fileLocked_) {
    ok = file_->unlockRange(kFileLockOffset, kFileLockLength) && ok;
    fileLocked_ = false;
  }
  assert(state() == LockStateKind::None);
  return ok;
}

bool TableLocks::lockHeader() {
  if (exclusive_) return true;
  assert(!headerLocked_);
  // The bounded wait of tablelock.h: tries until the byte comes free or the deadline passes.
  const std::int64_t deadline = os::ticks() + kHeaderLockWaitMs;
  std::int64_t pause = 1;
  while (!file_->lockRange(kLockBase, 1, true)) {
    if (os::lastError() != os::ERROR_LOCK_VIOLATION) return false;  // not another holder: no wait helps
    const std::int64_t left = deadline - os::ticks();
    if (left <= 0) return false;
    // Sleeps run 1, 2, 4, 8, 8 ms; with 3 ms left a pause of 8 is cut to 3, and one last try
    // follows.
    os::sleepMs(std::min(pause, left));
    pause = std::min(pause * 2, kHeaderLockPollMaxMs);
  }
  headerLocked_ = true;
  return true;
}

bool TableLocks::unlockHeader() {
  if (exclusive_ || !headerLocked_) return true;
  headerLocked_ = false;
  return file_->unlockRange(kLockBase, 1);
}

bool TableLocks::lockIndex(bool exclusive) {
  if (exclusive_) return true;
  assert(!indexLocked_);
  // Unlike the header lock, this wait has no deadline here.
  if (!file_->lockRange(kIndexLockOffset, 1, exclusive, true)) return false;
  indexLocked_ = true;
  return true;
}

bool TableLocks::unlockIndex() {
  if (exclusive_ || !indexLocked_) return true;
  indexLocked_ = false;
  return file_->unlockRange(kIndexLockOffset, 1);
}

}  // namespace dbf
