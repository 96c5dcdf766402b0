// The table's side of its structural index (tableindex.h): opening it with the table, the hooks
// through which every record change reaches the keys, the locks a shared index is written under,
// and the tag operations, which need the table exclusive or file-locked.
//
// Locks of a shared table (tablelock.h): a record change writes the index under the exclusive
// index lock, after reading the index header again so that the change builds on what the other
// holders wrote; taking any table lock, and the refresh of goTop, goBottom and seek, read the
// index header again under the shared index lock. A table opened exclusively, and an index held in
// memory (foreign mode), take no locks.
#include "dbf/pendingmark.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "os/error.h"
#include "os/file.h"
#include "os/winpath.h"

namespace dbf {

// The production flag says a structural index goes with the table. When the file has gone, the
// flag is cleared (CHECKMDX did it by hand) so that the table opens without it from now on. An
// index file that exists is opened whatever the flag says: a table whose flag was lost (copied,
// repaired) still finds its orders.
void Table::openIndex(const std::string& recordMark, const std::string& pendingMark) {
  index_->attachLocks(&locks_);
  index_->open(options_.foreignIndex);
  // The marks' names from the file just opened: each probe then costs one look-up, not two.
  if (os::fileExists(recordMark)) settleRecordMark();
  if (os::fileExists(pendingMark)) settlePending();
  if (index_->isOpen() || index_->hasFile() || !hasProductionIndex()) return;
  addProblem("its production index " + os::fileNameOf(index_->path()) + " is missing; the table opens without it" +
             (options_.readOnly || options_.foreignIndex ? "" : " and its production flag is cleared"));
  if (options_.readOnly || options_.foreignIndex) return;
  // One byte outside every record: written without a lock, as the flag's own routine does.
  const std::uint8_t flags = header_.flags & ~kFlagProductionIndex;
  const char byte = static_cast<char>(flags);
  if (cache_->write(28, std::string_view(&byte, 1)) && cache_->flush()) header_.flags = flags;
}

bool Table::indexFailure(const Failure& cause) {
  return fail(Failure{FailureKind::Index, cause.message, cause.osCode, cause.kind});
}

bool Table::indexLockFailure() {
  return indexFailure(Failure{FailureKind::Io, "cannot lock the index: " + os::lastSystemError().message(), os::lastError()});
}

// Runs a tag operation under the index lock of a shared table.
template <class Operation>
static bool underIndexLock(TableLocks& locks, TableIndex& index, Operation operation) {
  const bool locking = index.isShared();
  if (locking && !locks.lockIndex(true)) return false;
  if (locking) index.refresh();
  const bool ok = operation();
  if (locking) (void)locks.unlockIndex();
  return ok;
}

// ---------------------------------------------------------------------------------------------
// The mark of an unfinished change (contract (7) of table.h, pendingmark.h)
// ---------------------------------------------------------------------------------------------

bool Table::markPending(MarkFor what) {
  if (pendingMarked_ || options_.readOnly || !file_) return true;
  // An index without its name is not on disk: whatever a crash cuts short, the table has no index
  // to disagree with. Whole-file builds (zap, pack, reindex) name it first.
  if (index_->isUnnamed()) return true;
  // Shared record changes are not marked: other holders keep changing the files meanwhile.
  if (!options_.exclusive && !(what == MarkFor::Tags && locks_.isFileLocked())) return true;
  const bool indexed = !options_.foreignIndex && (index_->tagCount() > 0 || index_->isDamaged());
  PendingMark mark;
  if (what == MarkFor::Records) {
    if (!indexed) return true;
  } else if (what == MarkFor::Tags) {
    if (options_.foreignIndex) return true;  // the tags live in memory
  } else if (!indexed) {
    mark.kind = PendingKind::Files;
  }
  if (mark.kind == PendingKind::Index) mark.tags = index_->knownTags();
  if (!writePendingMarkBeside(hostPath_, pendingMarkName_, mark)) {
    const Failure written{FailureKind::Io,
                          "cannot write " + pendingMarkName_ +
                              ", the mark of the change beside the table: " + os::lastSystemError().message(),
                          os::lastError()};
    return what == MarkFor::Tags ? indexFailure(written) : fail(written);
  }
  pendingMarked_ = true;
  return true;
}

void Table::clearPending() {
  // Called by close after the file is closed: the mark goes from beside the path it was opened by.
  if (pendingMarked_ && erasePendingMarkBeside(hostPath_, pendingMarkName_)) pendingMarked_ = false;
}

// An earlier change was cut short (a crash) and left its mark: the temporaries it left go, and the
// index, which may not agree with the records, is built again from them. A read-only open changes
// nothing and goes without orders; a shared open does it under the file lock, or leaves it to a
// later open while another holder is at work.
void Table::settlePending() {
  const std::string markName = os::fileNameOf(pendingMarkPath(path_));
  std::optional<PendingMark> mark = readPendingMark(path_);
  if (!mark) return;
  if (options_.foreignIndex) return;  // orders built in memory from the records; a normal open settles it
  if (options_.readOnly) {
    // Under another holder's file lock the mark may be that holder's tag change in progress.
    bool stale = options_.exclusive;
    if (!stale && locks_.lockFile()) {
      stale = hasPendingMark(path_);
      (void)locks_.unlockAll();
    }
    if (stale && mark->kind == PendingKind::Index && (index_->isOpen() || index_->hasFile()))
      index_->reportDamage("an interrupted change left " + markName +
                           ": the index may not agree with the records; open the table for writing to rebuild it");
    return;
  }
  const bool locking = !options_.exclusive;
  if (locking && !locks_.lockFile()) {
    addProblem("an interrupted change may have left the index out of step with the records (" + markName +
               "); another user holds locks, so an open that can lock the table will build it again");
    return;
  }
  mark = readPendingMark(path_);  // another holder may have settled it before our lock
  if (mark) {
    removeLeftTemporaries(path_);
    bool settled = true;
    if (mark->kind == PendingKind::Index) {
      settled = underIndexLock(locks_, *index_, [&] { return index_->recover(mark->tags); });
      if (settled) {
        addProblem("an interrupted change left the index out of step with the records (" + markName +
                   "); it was built again from the records");
      } else {
        index_->reportDamage("an interrupted change left the index out of step with the records (" + markName +
                             ") and it could not be built again: " + index_->lastFailure().message);
      }
    }
    if (settled) (void)erasePendingMark(path_);
  }
  if (locking) (void)locks_.unlockAll();
}

// A shared change of one record was cut short between its keys and its bytes (pendingmark.h,
// rule 5): under the exclusive index lock the record loses the pairs of both images and gets the
// pair of its bytes as the file holds them.
void Table::settleRecordMark() {
  const std::string markName = os::fileNameOf(recordMarkPath(path_));
  if (options_.foreignIndex) return;
  if (options_.readOnly) {
    // A live mark is another holder's change in progress: it is gone once its index lock is.
    bool stale = true;
    if (index_->isShared()) {
      if (!locks_.lockIndex(false)) return;
      stale = hasRecordMark(path_);
      (void)locks_.unlockIndex();
    }
    if (stale && index_->isOpen())
      index_->reportDamage("an interrupted change of a record left " + markName +
                           ": the index may not agree with the records; open the table for writing to repair it");
    return;
  }
  const bool shared = index_->isShared();
  if (shared && !locks_.lockIndex(true)) return;
  if (shared) index_->refresh();
  (void)settleLeftRecordMark();
  if (shared) (void)locks_.unlockIndex();
}

// The record mark found by a holder of the exclusive index lock (or of the table exclusive) is not
// of a change in progress (pendingmark.h, rule 6): its writer died, or gave up after a failure,
// somewhere between the mark and its erasure, and may have left pages of the index half written.
// Nothing is built on them before the mark is settled: a shared index is read again whole from the
// file, the record's keys are put in step with the record and the whole index is checked. A repair
// that fails, or leaves the index broken, gives way to a build of every tag from the records (the
// road of the .pnd mark). Answers false, the mark kept and the index closed as damaged, when
// neither works.
bool Table::settleLeftRecordMark() {
  std::optional<RecordMark> mark = readRecordMark(path_);
  if (!mark) return true;
  const std::string markName = os::fileNameOf(recordMarkPath(path_));
  if (!index_->isOpen()) {
    // No index to put in step (none, or closed for damage that problems() already tells).
    if (!eraseRecordMark(path_)) return false;
    addProblem("an interrupted change of a record left " + markName + "; the table has no index open to repair");
    return true;
  }
  // What another writer left is read from the file: pages, records and their count.
  bool fresh = true;
  if (index_->isShared()) fresh = index_->rereadLocked() && cache_->dropClean() && refreshRecordCount();
  bool settled = false;
  std::string what;
  if (fresh && mark->recno != 0) {
    std::vector<std::string_view> images{mark->newImage};
    if (mark->oldImage) images.push_back(*mark->oldImage);
    std::string current;
    const bool exists = mark->recno <= header_.recordCount && readRecordBytes(mark->recno, current);
    settled = index_->repairRecord(mark->recno, images, exists ? std::optional<std::string_view>(current) : std::nullopt) &&
              index_->check();
    what = "the keys of record " + std::to_string(mark->recno) + " were put in step with it";
  }
  if (!settled) {
    if (mark->recno != 0) what = "the keys of record " + std::to_string(mark->recno) + " could not be put in step (" +
                                 index_->lastFailure().message + ")";
    if (!index_->isOpen() || !index_->recover(index_->knownTags())) {
      index_->reportDamage("an interrupted change of a record left " + markName +
                           " and the index could not be put in step: " + index_->lastFailure().message);
      return false;
    }
    what += mark->recno != 0 ? "; the index was built again from the records" : "the index was built again from the records";
  }
  (void)eraseRecordMark(path_);
  addProblem("an interrupted change of a record left " + markName + "; " + what);
  return true;
}

MarkWriteKind Table::createOwnRecordMark(const RecordMark& mark) {
  return createRecordMarkBeside(hostPath_, recordMarkName_, mark);
}

bool Table::eraseOwnRecordMark() { return eraseRecordMarkBeside(hostPath_, recordMarkName_); }

bool Table::finishTagChange(bool ok) {
  // A shared table's tag change is whole now: its mark goes (an exclusive one keeps it to commit).
  if (options_.exclusive || !pendingMarked_) return ok;
  const Failure kept = failure_;
  const bool flushed = flush();
  if (flushed) clearPending();
  if (!ok) failure_ = kept;
  return ok && flushed;
}

// Called by storeRecord with the record's old image in original_ (unless it was just appended) and
// the new one in record_.
bool Table::updateIndex() {
  if (const Failure* refused = index_->refusal()) return indexFailure(*refused);  // tableindex.h, contract 8
  if (index_->tagCount() == 0 && !index_->isShared()) return true;
  // A shared change that leaves every key as it was (a memo written elsewhere, a field no tag
  // reads) needs neither the index nor its lock: the record is written as a table without tags
  // writes it. The tags are those of the index as it was read when our lock was taken: nobody
  // creates or deletes one while we hold a lock (that takes the file lock, or the table alone).
  if (index_->isShared() && index_->isOpen() && !areKeysPending() && isRecordChanged() &&
      index_->keepsEveryKey(original_, record_))
    return true;
  const bool locking = index_->isShared() && (index_->isOpen() || index_->hasFile());
  if (locking) {
    if (!locks_.lockIndex(true)) return indexLockFailure();
    index_->refresh();
    if (const Failure* refused = index_->refusal()) {
      (void)locks_.unlockIndex();
      return indexFailure(*refused);
    }
  }
  // A shared change of keys is marked (pendingmark.h, rule 5): the record mark is written before
  // the keys, and the record's bytes are written with them, under the same index lock, before the
  // mark goes. A crash in between leaves the mark for the next open to repair the record's keys.
  bool marked = false;
  bool markFailed = false;
  bool markLeft = false;  // another change's mark was there (pendingmark.h, rule 6)
  TableIndex::BeforeWrite mark;
  if (locking && !options_.readOnly) {
    mark = [&] {
      RecordMark record;
      record.recno = recno_;
      if (!areKeysPending()) record.oldImage = original_;
      record.newImage = record_;
      const MarkWriteKind written = createOwnRecordMark(record);
      markLeft = written == MarkWriteKind::Exists;
      marked = written == MarkWriteKind::Written;
      markFailed = written == MarkWriteKind::Failed;
      if (markFailed)
        (void)fail(Failure{FailureKind::Io,
                           "cannot write " + recordMarkName_ + ": " + os::lastSystemError().message(),
                           os::lastError()});
      return marked;
    };
  }
  auto changeKeys = [&] {
    return areKeysPending() ? index_->recordAdded(recno_, record_, mark)
                            : index_->recordChanged(recno_, original_, record_, mark);
  };
  bool ok = changeKeys();
  // The left mark is settled before anything of ours is built on what its change left; then the
  // keys are worked out again, over the index as it is now.
  if (!ok && markLeft && settleLeftRecordMark()) ok = changeKeys();
  if (!ok && markLeft) {
    (void)indexFailure(Failure{FailureKind::Damaged,
                               "an interrupted change left " + recordMarkName_ +
                                   " and it could not be settled: " + index_->lastFailure().message});
    markFailed = true;  // the failure is said
  }
  if (!ok && !markFailed) (void)indexFailure(index_->lastFailure());
  if (ok && marked) {
    if (isRecordChanged()) {
      if (!cache_->write(recordOffset(recno_), record_) || !cache_->flush()) {
        ok = failIo("cannot write record " + std::to_string(recno_));
      } else {
        moveTo(state_ == RecordState::AppendedChanged ? RecordState::Appended : RecordState::Clean);
        touchUpdateDate();
      }
    }
  }
  // A change that failed after its mark keeps it: the next open puts the record's keys in step.
  if (ok && marked) (void)eraseOwnRecordMark();
  if (locking) (void)locks_.unlockIndex();
  return ok;
}

bool Table::flushIndex() {
  if (!index_) return true;
  const bool naming = index_->isUnnamed();
  if (!index_->flush()) return indexFailure(index_->lastFailure());
  // The flag only once the index is there: a crash in between leaves an index the flag does not
  // name, which an open finds all the same.
  if (naming && !index_->isUnnamed() && !hasProductionIndex()) return setProductionIndex(true);
  return true;
}

void Table::refreshIndex() { index_->refreshLocked(); }

bool Table::checkTagChange(bool creating) {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.readOnly) return fail(FailureKind::ReadOnly, "the table is open read-only");
  if (!options_.exclusive && !locks_.isFileLocked()) {
    return fail(FailureKind::NeedsExclusive, "index tags change only with the table exclusive or locked");
  }
  if (!storeRecord()) return false;
  // The first tag of an exclusive table without an index: built where a crash leaves nothing.
  if (creating && options_.exclusive && !index_->isOpen() && !index_->isDamaged() && !index_->isForeign() &&
      !index_->hasFile() && index_->startUnnamed())
    return true;
  // A whole-file build writes the file by its name: an unnamed index takes it first, after the records.
  if (!creating && index_->isUnnamed() && !flush()) return false;
  return markPending(MarkFor::Tags);
}

bool Table::createTag(std::string_view name, std::string_view keyExpr, std::string_view forExpr, bool unique,
                      bool descending) {
  if (!checkTagChange(true)) return false;
  if (!underIndexLock(locks_, *index_, [&] { return index_->createTag(name, keyExpr, forExpr, unique, descending); })) {
    const bool failed = indexFailure(index_->lastFailure());
    index_->dropIfEmptyUnnamed();
    return finishTagChange(failed);
  }
  // An unnamed index gets the flag when it gets its name (flushIndex).
  if (!index_->isForeign() && !index_->isUnnamed() && !hasProductionIndex())
    return finishTagChange(setProductionIndex(true));
  return finishTagChange(true);
}

TagsMade Table::createTagsInOnePass(std::span<const TagRequest> tags) {
  if (tags.empty() || !file_ || !options_.exclusive || options_.readOnly || options_.foreignIndex) return {};
  if (index_->isDamaged() || index_->isForeign()) return {};
  // Into a new index, begun where a crash leaves nothing (contract 7 of tableindex.h), or into the
  // open index of the table, under the mark of the change as createTag puts it: createTag's own
  // first step, which begins the one or writes the other.
  const bool opened = index_->isOpen();
  if (!checkTagChange(true)) return {};
  if (!opened && !index_->isUnnamed()) return {};
  const TagsMade made = index_->createTagsInOnePass(tags);
  if (made.failed) {
    (void)indexFailure(index_->lastFailure());
    index_->dropIfEmptyUnnamed();
    (void)finishTagChange(false);
    return made;
  }
  // The flag createTag sets on a table whose index is on disk without it.
  if (opened && made.count > 0 && !index_->isUnnamed() && !hasProductionIndex() && !setProductionIndex(true)) {
    (void)finishTagChange(false);
    return TagsMade{made.count, true};
  }
  return made;
}

bool Table::deleteTag(std::string_view name) {
  if (!checkTagChange()) return false;
  if (!underIndexLock(locks_, *index_, [&] { return index_->deleteTag(name); }))
    return finishTagChange(indexFailure(index_->lastFailure()));
  if (!index_->isForeign() && !index_->hasFile() && hasProductionIndex()) return finishTagChange(setProductionIndex(false));
  return finishTagChange(true);
}

bool Table::deleteAllTags() {
  if (!checkTagChange()) return false;
  if (!underIndexLock(locks_, *index_, [&] { return index_->deleteAll(); }))
    return finishTagChange(indexFailure(index_->lastFailure()));
  if (!index_->isForeign() && !index_->hasFile() && hasProductionIndex()) return finishTagChange(setProductionIndex(false));
  return finishTagChange(true);
}

bool Table::reindex() {
  if (!checkTagChange()) return false;
  if (!underIndexLock(locks_, *index_, [&] { return index_->reindex(); }))
    return finishTagChange(indexFailure(index_->lastFailure()));
  if (!index_->isForeign() && index_->tagCount() > 0 && !hasProductionIndex()) return finishTagChange(setProductionIndex(true));
  return finishTagChange(true);
}

}  // namespace dbf
