// The table's side of its structural index (tableindex.h): opening it with the table, the hooks
// through which every record change reaches the keys, the locks a shared index is written under,
// and the tag operations, which need the table exclusive or file-locked.
//
// Locks of a shared table (tablelock.h): a record change writes the index under the exclusive
// index lock, after reading the index header again so that the change builds on what the other
// holders wrote; taking any table lock, and the refresh of goTop, goBottom and seek, read the
// index header again under the shared index lock. A table opened exclusively, and an index held in
// memory (foreign mode), take no locks.
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "os/error.h"

namespace dbf {

namespace {

std::string fileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// The production flag says a structural index goes with the table. When the file has gone, the
// flag is cleared (CHECKMDX did it by hand) so that the table opens without it from now on. An
// index file that exists is opened whatever the flag says: a table whose flag was lost (copied,
// repaired) still finds its orders.
void Table::openIndex() {
  index_->attachLocks(&locks_);
  index_->open(options_.foreignIndex);
  if (index_->hasFile() || !hasProductionIndex()) return;
  addProblem("its production index " + fileNameOf(index_->path()) + " is missing; the table opens without it" +
             (options_.readOnly || options_.foreignIndex ? "" : " and its production flag is cleared"));
  if (options_.readOnly || options_.foreignIndex) return;
  // One byte outside every record: written without a lock, as the flag's own routine does.
  const std::uint8_t flags = header_.flags & ~kFlagProductionIndex;
  const char byte = static_cast<char>(flags);
  if (cache_->write(28, std::string_view(&byte, 1)) && cache_->flush()) header_.flags = flags;
}

bool Table::indexFailure(std::string message) { return fail(FailureKind::Index, std::move(message)); }

// Called by storeRecord with the record's old image in original_ (unless it was just appended) and
// the new one in record_.
bool Table::updateIndex() {
  if (index_->tagCount() == 0 && !index_->isShared()) return true;
  const bool locking = index_->isShared() && (index_->isOpen() || index_->hasFile());
  if (locking) {
    if (!locks_.lockIndex(true)) return indexFailure("cannot lock the index: " + os::lastSystemError().message());
    index_->refresh();
  }
  const bool ok = appendPending_ ? index_->recordAdded(recno_, record_)
                                 : index_->recordChanged(recno_, original_, record_);
  if (locking) (void)locks_.unlockIndex();
  return ok || indexFailure(index_->lastError());
}

bool Table::flushIndex() {
  if (!index_ || index_->flush()) return true;
  return indexFailure(index_->lastError());
}

void Table::refreshIndex() { index_->refreshLocked(); }

bool Table::checkTagChange() {
  if (!file_) return fail(FailureKind::Closed, "the table is closed");
  if (options_.readOnly) return fail(FailureKind::ReadOnly, "the table is open read-only");
  if (!options_.exclusive && !locks_.isFileLocked()) {
    return fail(FailureKind::NeedsExclusive, "index tags change only with the table exclusive or locked");
  }
  return storeRecord();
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

bool Table::createTag(std::string_view name, std::string_view keyExpr, std::string_view forExpr, bool unique,
                      bool descending) {
  if (!checkTagChange()) return false;
  if (!underIndexLock(locks_, *index_, [&] { return index_->createTag(name, keyExpr, forExpr, unique, descending); }))
    return indexFailure(index_->lastError());
  if (!index_->isForeign() && !hasProductionIndex()) return setProductionIndex(true);
  return true;
}

bool Table::deleteTag(std::string_view name) {
  if (!checkTagChange()) return false;
  if (!underIndexLock(locks_, *index_, [&] { return index_->deleteTag(name); }))
    return indexFailure(index_->lastError());
  if (!index_->isForeign() && !index_->hasFile() && hasProductionIndex()) return setProductionIndex(false);
  return true;
}

bool Table::deleteAllTags() {
  if (!checkTagChange()) return false;
  if (!underIndexLock(locks_, *index_, [&] { return index_->deleteAll(); })) return indexFailure(index_->lastError());
  if (!index_->isForeign() && !index_->hasFile() && hasProductionIndex()) return setProductionIndex(false);
  return true;
}

bool Table::reindex() {
  if (!checkTagChange()) return false;
  if (!underIndexLock(locks_, *index_, [&] { return index_->reindex(); })) return indexFailure(index_->lastError());
  if (!index_->isForeign() && index_->tagCount() > 0 && !hasProductionIndex()) return setProductionIndex(true);
  return true;
}

}  // namespace dbf
