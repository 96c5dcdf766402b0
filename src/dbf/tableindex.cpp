// The structural index of one open table (contract in tableindex.h).
//
// Sections: (1) opening and closing, (2) tags, (3) upkeep of keys, (4) sharing, (5) tag changes and
// whole builds.
#include "dbf/tableindex.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "os/error.h"
#include "os/file.h"
#include "os/winpath.h"

namespace dbf {

namespace {

bool sameTag(const TagInfo& x, const TagInfo& y) {
  return x.name == y.name && x.keyExpr == y.keyExpr && x.forExpr == y.forExpr && x.keyType == y.keyType &&
         x.keyLength == y.keyLength && x.unique == y.unique && x.descending == y.descending && x.order == y.order;
}

bool sameTags(const std::vector<TagInfo>& a, const std::vector<TagInfo>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameTag(a[i], b[i])) return false;
  return true;
}

// The pairs of a table's records but one: a record just appended, whose keys go into the index
// when it is stored.
class KeysWithout final : public KeyStream {
 public:
  KeysWithout(KeyStream& pairs, std::uint32_t without) : pairs_(pairs), without_(without) {}
  bool next(std::string& key, std::uint32_t& recno) override {
    while (pairs_.next(key, recno))
      if (recno != without_) return true;
    return false;
  }
  std::size_t sizeHint() const override { return pairs_.sizeHint(); }

 private:
  KeyStream& pairs_;
  std::uint32_t without_;
};

// The tag description createTag makes of what it is asked.
TagInfo requestedSpec(std::string_view name, std::string_view keyExpr, std::string_view forExpr, bool unique,
                             bool descending) {
  TagInfo tagSpec;
  tagSpec.name = tagNameKey(name);
  tagSpec.keyExpr = std::string(keyExpr);
  tagSpec.forExpr = std::string(base::allTrim(forExpr));
  tagSpec.keyType = KeyType::Unknown;
  tagSpec.keyLength = 0;
  tagSpec.unique = unique;
  tagSpec.descending = descending;
  return tagSpec;
}

// The keys of one tag taken in a pass over the records, each of the tag's length, held one after
// the other and given back as the stream of its build.
class HeldKeys final : public KeyStream {
 public:
  HeldKeys(std::size_t keyLength, std::size_t expected) : length_(keyLength) {
    bytes_.reserve(keyLength * expected);
    recnos_.reserve(expected);
  }
  void add(const std::string& key, std::uint32_t recno) {
    bytes_ += key;
    recnos_.push_back(recno);
  }
  bool next(std::string& key, std::uint32_t& recno) override {
    if (at_ >= recnos_.size()) return false;
    key.assign(bytes_, at_ * length_, length_);
    recno = recnos_[at_];
    ++at_;
    return true;
  }
  std::size_t sizeHint() const override { return recnos_.size(); }
  // From the first key again, for another tag of the same keys.
  void rewind() { at_ = 0; }
  // Gives its memory back once its tag is built.
  void release() {
    bytes_ = std::string();
    recnos_ = std::vector<std::uint32_t>();
  }

 private:
  std::size_t length_;
  std::string bytes_;
  std::vector<std::uint32_t> recnos_;
  std::size_t at_ = 0;
};

// The most key bytes (with their records) a pass over the records holds for the tags it builds:
// more are left to a build per tag, which keeps within the index's build budget.
constexpr std::size_t kOnePassBytes = std::size_t{16} << 20;

// A key text as its words stand: runs of blanks as one, none at the ends. A text with a string in
// it is left as written, its blanks being part of it.
std::string wordsOf(std::string_view text) {
  if (text.find_first_of("\"'[") != std::string_view::npos) return std::string(text);
  std::string words;
  for (const char c : base::allTrim(text)) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && !words.empty() && words.back() == ' ') continue;
    words += blank ? ' ' : c;
  }
  return words;
}

// Two tags of a list that take the same key of every record (an order and its descending twin):
// the same key and FOR texts, the same key type and length, and a key that reads nothing but the
// record, so that taking it once gives what taking it twice would.
bool sameKeys(const TagKeys& a, const TagKeys& b, Table& table) {
  const TagInfo& x = a.info();
  const TagInfo& y = b.info();
  if (x.keyType != y.keyType || x.keyLength != y.keyLength || !x.forExpr.empty() || !y.forExpr.empty()) return false;
  if (wordsOf(x.keyExpr) != wordsOf(y.keyExpr)) return false;
  return a.recordSpans(table).has_value() && b.recordSpans(table).has_value();
}

bool namesRepeat(const std::vector<TagInfo>& tags) {
  for (std::size_t i = 0; i < tags.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (tagNameKey(tags[i].name) == tagNameKey(tags[j].name)) return true;
  return false;
}

}  // namespace

// =============================================================================================
// (1) Opening and closing
// =============================================================================================

TableIndex::TableIndex(Table& table) : table_(table), host_(table) {}

TableIndex::~TableIndex() {
  if (cdx_) (void)close();
}

bool TableIndex::hasFile() const { return !path_.empty() && os::fileExists(path_); }

bool TableIndex::isShared() const { return !foreign_ && !table_.isExclusive(); }

void TableIndex::open(bool foreign) {
  foreign_ = foreign;
  path_ = table_.companionOf("cdx");
  // A table whose flag names its index opens it straight away, without a look first: one call
  // less on every open. Without the flag only an index file that is there is opened.
  if (!foreign_ && table_.hasProductionIndex()) {
    (void)openFile(true);
    return;
  }
  if (!hasFile()) return;
  if (foreign_)
    (void)openForeign();
  else
    (void)openFile();
}

bool TableIndex::openFile(bool absentIsNone) {
  const os::ShareMode share = table_.isExclusive() ? os::ShareMode::Exclusive : os::ShareMode::Shared;
  const os::AccessMode access = table_.isReadOnly() ? os::AccessMode::ReadOnly : os::AccessMode::ReadWrite;
  auto opened = CdxIndex::open(path_, share, access);
  if (!opened) {
    if (absentIsNone && !hasFile()) return false;  // no index: the owner says what the flag promised
    reportDamage(opened.error());
    return false;
  }
  cdx_.emplace(std::move(*opened));
  damaged_ = false;
  if (!adopt()) return false;
  beginGroup();
  return true;
}

// Contract 5: the directory is all we read of another engine's file. Each tag is described at
// open as a build of it would describe it (its key type settled, its name and order as the index
// in memory gives them); its keys are built when it is first read through.
bool TableIndex::openForeign() {
  auto directory = CdxIndex::readTagDirectory(path_);
  if (!directory) {
    reportDamage(directory.error());
    return false;
  }
  auto memory = CdxIndex::createInMemory();
  if (!memory) {
    reportDamage(memory.error());
    return false;
  }
  cdx_.emplace(std::move(*memory));
  damaged_ = false;
  known_ = *directory;
  // Tags of one name replace each other as they are built: built all at once, the index in memory
  // keeps the last of them.
  if (namesRepeat(known_)) {
    if (!buildAll(known_, BuildKind::InPlace)) return foreignBuildFailed(failure_);
    if (!adopt()) return false;
    beginGroup();
    return true;
  }
  std::vector<TagKeys> described;
  described.reserve(known_.size());
  for (std::size_t i = 0; i < known_.size(); ++i) {
    TagInfo tagSpec = known_[i];
    tagSpec.name = tagNameKey(tagSpec.name);
    tagSpec.order = static_cast<int>(i) + 1;
    std::optional<TagKeys> keys = compileKeys(tagSpec);
    if (!keys) return foreignBuildFailed(failure_);
    if (auto why = tagSpecProblem(keys->info()))
      return foreignBuildFailed(Failure{FailureKind::InvalidArgument, cdx_->fileName() + ": " + *why});
    described.push_back(std::move(*keys));
  }
  takeTags(std::move(described));
  known_.clear();
  for (const TagKeys& keys : tags_) known_.push_back(keys.info());
  memoryOrder_.assign(tags_.size(), 0);
  beginGroup();
  return true;
}

// A foreign index whose tag cannot be built is closed as damaged (contract 4), the cause named
// after the file.
bool TableIndex::foreignBuildFailed(const Failure& cause) {
  reportDamage(Failure{cause.kind, os::fileNameOf(path_) + ": " + cause.message, cause.osCode});
  return false;
}

// Contract 5: tag `order` built from the records as they are stored; a record appended and not
// yet stored is left to its store, which adds its keys.
bool TableIndex::buildForeignTag(int order) {
  if (memoryOrder_.empty() || order < 1 || order > tagCount()) return true;
  const std::size_t i = static_cast<std::size_t>(order - 1);
  if (memoryOrder_[i] != 0) return true;
  TableKeyStream records(table_, tags_[i]);
  KeysWithout pairs(records, table_.recordAwaitingKeys());
  try {
    const CdxStatus made = cdx_->createTag(tags_[i].info(), pairs);
    if (!made) return foreignBuildFailed(made.error());
  } catch (const base::RuntimeError& e) {
    return foreignBuildFailed(Failure{FailureKind::InvalidArgument, e.what()});
  }
  memoryOrder_[i] = cdx_->tagCount();
  return true;
}

// Contract 5: before a change of keys or tags every tag is built, in order, into a new index in
// memory, which is then the index an open building every tag would have made (the tags built
// before are built again: it happens once, to a foreign table opened for writing). withoutRecno:
// the record whose keys the change is about to add.
bool TableIndex::buildEveryForeignTag(std::uint32_t withoutRecno) {
  if (memoryOrder_.empty()) return true;
  bool inOrder = true;
  for (std::size_t i = 0; i < memoryOrder_.size(); ++i) inOrder = inOrder && memoryOrder_[i] == static_cast<int>(i) + 1;
  if (inOrder) {
    memoryOrder_.clear();
    return true;
  }
  auto memory = CdxIndex::createInMemory();
  if (!memory) return foreignBuildFailed(memory.error());
  grouped_ = false;
  (void)cdx_->close();
  cdx_.emplace(std::move(*memory));
  memoryOrder_.clear();
  try {
    for (TagKeys& keys : tags_) {
      TableKeyStream records(table_, keys);
      KeysWithout pairs(records, withoutRecno);
      const CdxStatus made = cdx_->createTag(keys.info(), pairs);
      if (!made) return foreignBuildFailed(made.error());
    }
  } catch (const base::RuntimeError& e) {
    return foreignBuildFailed(Failure{FailureKind::InvalidArgument, e.what()});
  }
  if (!adopt()) return false;
  beginGroup();
  return true;
}

CdxResult<CdxCursor> TableIndex::cursor(int order) {
  if (!cdx_) return Failure{FailureKind::Closed, os::fileNameOf(path_) + ": the index is not open"};
  if (memoryOrder_.empty()) return cdx_->cursor(order);
  if (!buildForeignTag(order)) return failure_;
  return cdx_->cursor(order >= 1 && order <= tagCount() ? memoryOrder_[static_cast<std::size_t>(order - 1)] : 0);
}

bool TableIndex::close() {
  if (!cdx_) return true;
  grouped_ = false;
  const CdxStatus closed = cdx_->close();
  cdx_.reset();
  tags_.clear();
  memoryOrder_.clear();
  ++generation_;
  if (!closed) return fail(closed.error());
  return true;
}

void TableIndex::beginGroup() {
  if (!cdx_ || grouped_ || isShared() || (table_.isReadOnly() && !foreign_)) return;
  cdx_->beginUpdate();
  grouped_ = true;
}

bool TableIndex::endGroup() {
  if (!grouped_) return true;
  grouped_ = false;
  const CdxStatus ended = cdx_->endUpdate();
  return ended || fail(ended.error());
}

// Contract 8: closed, as for damage, but never rebuilt from the tags it refused.
void TableIndex::refuse(Failure cause) {
  failure_ = cause;
  refusal_ = std::move(cause);
  if (cdx_) {
    grouped_ = false;
    (void)cdx_->close();
    cdx_.reset();
  }
  tags_.clear();
  memoryOrder_.clear();
  ++generation_;
}

void TableIndex::reportDamage(std::string reason) { reportDamage(Failure{FailureKind::Damaged, std::move(reason)}); }

void TableIndex::reportDamage(Failure cause) {
  cause.message += "; the table goes on without its index orders until the index is rebuilt";
  failure_ = std::move(cause);
  table_.addProblem(failure_.message);
  if (cdx_) {
    grouped_ = false;
    (void)cdx_->close();
    cdx_.reset();
  }
  tags_.clear();
  memoryOrder_.clear();
  damaged_ = true;
  ++generation_;
}

bool TableIndex::fail(Failure failure) {
  failure_ = std::move(failure);
  return false;
}

bool TableIndex::fail(FailureKind kind, std::string message, int osCode) {
  return fail(Failure{kind, std::move(message), osCode});
}

bool TableIndex::failToErase() {
  return fail(FailureKind::Io, os::fileNameOf(path_) + ": cannot erase: " + os::lastSystemError().message(),
              os::lastError());
}

// =============================================================================================
// (2) Tags
// =============================================================================================

// Takes the tag list of the open index and compiles every tag's keys; the tags just built (made)
// bring theirs, compiled for the build.
bool TableIndex::adopt(const std::vector<TagKeys>* made) {
  known_ = cdx_->tags();
  std::vector<TagKeys> fresh;
  fresh.reserve(known_.size());
  for (const TagInfo& info : known_) {
    if (info.keyType == KeyType::Unknown) {
      reportDamage(Failure{FailureKind::UnknownKeyType,
                           cdx_->fileName() + ": tag " + info.name +
                               " was written by another engine (open the table in the foreign-index mode, or reindex it)"});
      return false;
    }
    // A tag held already as it stands (the others, when one is made) keeps its compiled keys.
    const std::size_t at = fresh.size();
    if (at < tags_.size() && sameTag(tags_[at].info(), info)) {
      fresh.push_back(tags_[at]);
      continue;
    }
    if (made) {
      const auto built = std::find_if(made->begin(), made->end(), [&](const TagKeys& keys) {
        return keys.info().name == info.name && keys.info().keyExpr == info.keyExpr && keys.info().forExpr == info.forExpr;
      });
      if (built != made->end()) {
        fresh.push_back(built->describedAs(info));
        continue;
      }
    }
    std::string why;
    bool refused = false;
    std::optional<TagKeys> keys = TagKeys::compile(info, &why, &refused);
    if (refused) {
      refuse(Failure{FailureKind::InvalidArgument, cdx_->fileName() + ": " + why});
      return false;
    }
    if (!keys) {
      reportDamage(Failure{FailureKind::InvalidArgument, cdx_->fileName() + ": " + why});
      return false;
    }
    fresh.push_back(std::move(*keys));
  }
  takeTags(std::move(fresh));
  return true;
}

// The compiled tags of the index, every one built in it (contract 5: openForeign then marks them
// not built), with the scratch of the upkeep sized to them.
void TableIndex::takeTags(std::vector<TagKeys> tags) {
  tags_ = std::move(tags);
  memoryOrder_.clear();
  oldKeys_.resize(tags_.size());
  newKeys_.resize(tags_.size());
  hadKey_.resize(tags_.size());
  hasKey_.resize(tags_.size());
  ++generation_;
}

int TableIndex::orderOf(std::string_view name) const {
  const std::string wanted = tagNameKey(name);
  if (wanted.empty()) return 0;
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (tagNameKey(tags_[i].info().name) == wanted) return static_cast<int>(i) + 1;
  return 0;
}

bool TableIndex::keyOf(int order, std::string_view image, std::uint32_t recno, std::string& key) {
  host_.setRecord(image, recno);
  return tag(order).keyOf(host_, key);
}

void TableIndex::keyIgnoringCondition(int order, std::string_view image, std::uint32_t recno, std::string& key) {
  host_.setRecord(image, recno);
  tag(order).keyIgnoringCondition(host_, key);
}

// =============================================================================================
// (3) Upkeep of keys
// =============================================================================================

bool TableIndex::recordChanged(std::uint32_t recno, std::string_view oldImage, std::string_view newImage,
                               const BeforeWrite& beforeWrite, bool* wrote) {
  return changeKeys(recno, oldImage, newImage, beforeWrite, wrote);
}

bool TableIndex::recordAdded(std::uint32_t recno, std::string_view image, const BeforeWrite& beforeWrite,
                             bool* wrote) {
  return changeKeys(recno, std::nullopt, image, beforeWrite, wrote);
}

bool TableIndex::keepsEveryKey(std::string_view oldImage, std::string_view newImage) {
  if (!cdx_ || !memoryOrder_.empty() || tags_.empty() || oldImage.size() != newImage.size()) return false;
  settleReadSpans();
  for (const auto& spans : readSpans_) {
    if (!spans) return false;
    for (const ImageSpan& span : *spans) {
      if (span.offset + span.length > newImage.size() ||
          std::memcmp(oldImage.data() + span.offset, newImage.data() + span.offset, span.length) != 0)
        return false;
    }
  }
  return true;
}

bool TableIndex::changeKeys(std::uint32_t recno, std::optional<std::string_view> oldImage, std::string_view newImage,
                            const BeforeWrite& beforeWrite, bool* wrote) {
  if (wrote) *wrote = false;
  // An appended record's keys are not in the index yet: a foreign tag built now leaves it out.
  if (!buildEveryForeignTag(oldImage ? 0 : recno)) return false;
  if (!cdx_ || tags_.empty()) return true;
  const std::size_t n = tags_.size();
  // A tag whose key and condition read only spans the change left as they were keeps its key: its
  // expressions are not evaluated (twice) for it.
  keysKept_.assign(n, 0);
  if (oldImage && oldImage->size() == newImage.size()) {
    settleReadSpans();
    for (std::size_t i = 0; i < n; ++i) {
      if (!readSpans_[i]) continue;
      bool same = true;
      for (const ImageSpan& span : *readSpans_[i]) {
        if (span.offset + span.length > newImage.size() ||
            std::memcmp(oldImage->data() + span.offset, newImage.data() + span.offset, span.length) != 0) {
          same = false;
          break;
        }
      }
      keysKept_[i] = same;
    }
  }
  // Every key first: a failing expression leaves the index as it was.
  try {
    for (std::size_t i = 0; i < n; ++i) {
      if (keysKept_[i]) continue;
      host_.setRecord(newImage, recno);
      hasKey_[i] = tags_[i].keyOf(host_, newKeys_[i]);
      hadKey_[i] = false;
      if (oldImage) {
        host_.setRecord(*oldImage, recno);
        hadKey_[i] = tags_[i].keyOf(host_, oldKeys_[i]);
      }
    }
  } catch (const base::RuntimeError& e) {
    return fail(FailureKind::InvalidArgument, cdx_->fileName() + ": record " + std::to_string(recno) + ": " + e.what());
  }
  auto unchanged = [&](std::size_t i) {
    return keysKept_[i] || (hadKey_[i] == hasKey_[i] && (!hadKey_[i] || oldKeys_[i] == newKeys_[i]));
  };
  bool any = false;
  for (std::size_t i = 0; i < n && !any; ++i) any = !unchanged(i);
  if (!any) return true;
  if (beforeWrite && !beforeWrite()) return false;
  if (wrote) *wrote = true;

  if (!grouped_) cdx_->beginUpdate();
  CdxStatus status;
  for (std::size_t i = 0; i < n && status.ok(); ++i) {
    if (unchanged(i)) continue;
    const int order = static_cast<int>(i) + 1;
    // false answers (a pair already gone, a unique key held by another record) are not faults.
    if (hadKey_[i]) {
      if (auto removed = cdx_->deleteKey(order, oldKeys_[i], recno); !removed) status = removed.error();
    }
    if (hasKey_[i] && status.ok()) {
      if (auto added = cdx_->insertKey(order, newKeys_[i], recno); !added) status = added.error();
    }
  }
  if (!grouped_) {
    const CdxStatus ended = cdx_->endUpdate();
    if (status.ok() && !ended.ok()) status = ended.error();
  }
  if (status.ok()) return true;
  // Contract 4: inside a long group the failure dropped earlier records' changes too.
  const Failure error = status.error();
  if (grouped_ || error.kind == FailureKind::Damaged) reportDamage(error);
  return fail(error);
}

void TableIndex::settleReadSpans() {
  const unsigned long routines = base::registryGeneration();
  if (readSpansTags_ == generation_ && readSpansRoutines_ == routines && readSpans_.size() == tags_.size()) return;
  readSpans_.clear();
  for (const TagKeys& tag : tags_) readSpans_.push_back(tag.recordSpans(table_));
  readSpansTags_ = generation_;
  readSpansRoutines_ = routines;
}

bool TableIndex::flush() {
  if (!cdx_) return true;
  if (grouped_) {
    const CdxStatus written = cdx_->flush();
    if (!written) {
      reportDamage(written.error());
      return false;
    }
  }
  if (!cdx_->isUnnamed()) return true;
  // The owner wrote the records first: the index appears whole, over records that are all there.
  const CdxStatus named = cdx_->giveName();
  if (!named) return fail(named.error());
  return true;
}

// =============================================================================================
// (4) Sharing
// =============================================================================================

void TableIndex::refresh() {
  if (!isShared()) return;
  if (!cdx_) {
    if (!damaged_ && hasFile()) (void)openFile();  // created by another program since we looked
    return;
  }
  const CdxResult<bool> changed = cdx_->refresh();
  if (!changed) {
    reportDamage(changed.error());
    return;
  }
  if (*changed && !sameTags(cdx_->tags(), known_)) (void)adopt();
}

void TableIndex::refreshLocked() {
  if (!isShared() || (!cdx_ && (damaged_ || !hasFile()))) return;
  if (!locks_ || !locks_->lockIndex(false)) return;
  refresh();
  (void)locks_->unlockIndex();
}

void TableIndex::refreshIfChanged() {
  if (!isShared()) return;
  if (cdx_) {
    const CdxResult<bool> moved = cdx_->changedOnDisk();
    if (moved && !*moved) return;
  }
  refreshLocked();
}

bool TableIndex::rereadLocked() {
  if (!isShared() || !cdx_) return false;
  const CdxStatus read = cdx_->invalidate();
  if (!read) return fail(read.error());
  if (!sameTags(cdx_->tags(), known_))
    return adopt();
  ++generation_;  // cursors are taken again over the pages read now
  return true;
}

bool TableIndex::check() {
  if (!cdx_) return fail(FailureKind::Closed, os::fileNameOf(path_) + ": the index is not open");
  if (!buildEveryForeignTag()) return false;
  const CdxStatus checked = cdx_->check();
  return checked.ok() || fail(checked.error());
}

bool TableIndex::reread() {
  if (!isShared() || !cdx_ || !locks_ || !locks_->lockIndex(false)) return false;
  const CdxStatus read = cdx_->invalidate();
  if (read) {
    if (!sameTags(cdx_->tags(), known_))
      (void)adopt();
    else
      ++generation_;  // cursors are taken again over the pages read now
  }
  (void)locks_->unlockIndex();
  return read.ok() && cdx_.has_value();
}

// =============================================================================================
// (5) Tag changes and whole builds
// =============================================================================================

// Builds the tags of specs from the records: one by one into the open index (a shared file, an
// index in memory), as a whole new image swapped for the open index (CdxIndex::rebuild), or as a
// new file at path_ while nothing has it open (CdxIndex::buildFile).
bool TableIndex::buildAll(const std::vector<TagInfo>& specs, BuildKind kind) {
  std::vector<TagKeys> keys;
  keys.reserve(specs.size());
  for (const TagInfo& tagSpec : specs) {
    std::optional<TagKeys> compiled = compileKeys(tagSpec);
    if (!compiled) return false;
    keys.push_back(std::move(*compiled));
  }
  std::vector<std::unique_ptr<TableKeyStream>> streams;
  for (TagKeys& k : keys) streams.push_back(std::make_unique<TableKeyStream>(table_, k));
  try {
    if (kind == BuildKind::InPlace) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const CdxStatus made = cdx_->createTag(keys[i].info(), *streams[i]);
        if (!made) return fail(made.error());
      }
      return true;
    }
    std::vector<TagBuild> builds;
    for (std::size_t i = 0; i < keys.size(); ++i) builds.push_back(TagBuild{keys[i].info(), streams[i].get()});
    const CdxStatus made = kind == BuildKind::Swap      ? cdx_->rebuild(builds)
                           : kind == BuildKind::Rewrite ? cdx_->rewriteInPlace(builds)
                                                        : CdxIndex::buildFile(path_, builds);
    if (!made) return fail(made.error());
    return true;
  } catch (const base::RuntimeError& e) {
    return fail(FailureKind::InvalidArgument, os::fileNameOf(path_) + ": " + e.what());
  }
}

// The one place a tag's expressions are compiled for a build: once, then its key type settled from
// the key's value when the description does not fix it.
std::optional<TagKeys> TableIndex::compileKeys(const TagInfo& tagSpec) {
  std::string why;
  std::optional<TagKeys> keys = TagKeys::compile(tagSpec, &why);
  if (!keys) {
    (void)fail(FailureKind::InvalidArgument, why);
    return std::nullopt;
  }
  if (auto problem = keys->settleKeyType(table_)) {
    (void)fail(FailureKind::InvalidArgument, "tag " + tagSpec.name + ": " + *problem);
    return std::nullopt;
  }
  return keys;
}

bool TableIndex::holdsNoKeys() {
  if (!cdx_ || !cdx_->isOpen() || damaged_ || foreign_ || cdx_->tagCount() != static_cast<int>(known_.size())) {
    return false;
  }
  for (int order = 1; order <= cdx_->tagCount(); ++order) {
    CdxResult<CdxCursor> cursor = cdx_->cursor(order);
    if (!cursor) return false;
    const CursorState state = cursor->first();
    if (state != CursorState::Bof && state != CursorState::Eof) return false;
  }
  return true;
}

bool TableIndex::rebuildAll() {
  if (!cdx_ || tags_.empty()) return true;
  if (!buildEveryForeignTag()) return false;
  if (!endGroup()) {
    reportDamage(failure_);
    return false;
  }
  const bool built = buildAll(known_, BuildKind::Swap);
  if (!built || !cdx_->isOpen()) {
    reportDamage(failure_);
    return false;
  }
  if (!adopt()) return false;
  beginGroup();
  return true;
}

bool TableIndex::createFile() {
  if (foreign_) {
    auto memory = CdxIndex::createInMemory();
    if (!memory) return fail(memory.error());
    cdx_.emplace(std::move(*memory));
  } else {
    auto made = CdxIndex::create(path_);
    if (!made) return fail(made.error());
    if (table_.isExclusive()) {
      cdx_.emplace(std::move(*made));
    } else {
      // Created exclusively; the table's other holders must be able to open it with us.
      if (const CdxStatus closed = made->close(); !closed) return fail(closed.error());
      damaged_ = false;
      return openFile();
    }
  }
  damaged_ = false;
  if (!adopt()) return false;
  beginGroup();
  return true;
}

bool TableIndex::startUnnamed() {
  if (cdx_ || foreign_ || damaged_ || !table_.isExclusive() || table_.isReadOnly()) return false;
  auto made = CdxIndex::createUnnamed(path_);
  if (!made) return false;
  cdx_.emplace(std::move(*made));
  if (!adopt()) return false;
  beginGroup();
  return true;
}

void TableIndex::dropIfEmptyUnnamed() {
  if (!isUnnamed() || cdx_->tagCount() > 0) return;
  grouped_ = false;
  (void)cdx_->close();  // a file without a name goes with its descriptor
  cdx_.reset();
  tags_.clear();
  known_.clear();
  ++generation_;
}

// The file on disk is damaged and closed: a new one with the tags seen last, written beside it and
// renamed over it.
bool TableIndex::rebuildDamaged() {
  if (known_.empty())
    return fail(FailureKind::Damaged,
                os::fileNameOf(path_) + ": the tags of the damaged index cannot be read; create them again");
  if (!buildAll(known_, BuildKind::NewFile)) return false;
  damaged_ = false;
  return openFile();
}

bool TableIndex::createTag(std::string_view name, std::string_view keyExpr, std::string_view forExpr, bool unique,
                           bool descending) {
  const TagInfo tagSpec = requestedSpec(name, keyExpr, forExpr, unique, descending);
  // Everything about the tag is checked before any file is touched (its expressions, its key type,
  // then its description as the index engine will take it): a refused tag leaves no empty index
  // file behind.
  std::optional<TagKeys> keys = compileKeys(tagSpec);
  if (!keys) return false;
  if (auto why = tagSpecProblem(keys->info()))
    return fail(FailureKind::InvalidArgument, os::fileNameOf(path_) + ": " + *why);
  // The FOR condition must answer a logical before anything is written.
  if (keys->hasCondition()) {
    RecordKeyHost probe(table_);
    probe.setRecord(table_.blankRecordBytes(), table_.recordCount() + 1);
    try {
      (void)keys->included(probe);
    } catch (const base::RuntimeError& e) {
      return fail(FailureKind::InvalidArgument, e.what());
    }
  }

  if (!cdx_ && !foreign_ && !damaged_ && hasFile()) (void)openFile();
  if (cdx_ && !buildEveryForeignTag()) return false;
  if (!cdx_) {
    // A damaged file is built again with the tags it had, when they are known; else replaced.
    const bool ready = damaged_ && !known_.empty() && hasFile() && !foreign_ ? rebuildDamaged() : createFile();
    if (!ready) return false;
  }
  TableKeyStream stream(table_, *keys);
  try {
    const CdxStatus made = cdx_->createTag(keys->info(), stream);
    if (!made) return fail(made.error());
  } catch (const base::RuntimeError& e) {
    return fail(FailureKind::InvalidArgument, cdx_->fileName() + ": " + e.what());
  }
  if (grouped_) {
    if (const CdxStatus written = cdx_->flush(); !written) {
      reportDamage(written.error());
      return false;
    }
  }
  const std::vector<TagKeys> made{std::move(*keys)};
  return adopt(&made);
}

TagsMade TableIndex::createTagsInOnePass(std::span<const TagRequest> requests) {
  // A new index, or one of the table held alone, its tags replaced or added as createTag does it.
  if (!cdx_ || foreign_ || damaged_ || isShared()) return {};
  if (cdx_->isUnnamed() && cdx_->tagCount() > 0) return {};
  // The tags createTag would make as it is asked, each checked as it checks it; the first it would
  // refuse, or would see otherwise than here, ends the list.
  const std::uint32_t count = table_.recordCount();
  std::vector<TagKeys> keys;
  std::size_t heldBytes = 0;
  for (const TagRequest& request : requests) {
    const TagInfo tagSpec = requestedSpec(request.name, request.keyExpr, request.forExpr, request.unique, request.descending);
    if (std::any_of(keys.begin(), keys.end(), [&](const TagKeys& k) { return k.info().name == tagSpec.name; })) break;
    std::string why;
    std::optional<TagKeys> compiled = TagKeys::compile(tagSpec, &why);
    if (!compiled) break;
    // createTag settles a later tag's type after the tag before it took the current record to its
    // order's top: a key told from the current record is left to it.
    bool readCurrent = false;
    if (compiled->settleKeyType(table_, &readCurrent) || (readCurrent && !keys.empty())) break;
    if (tagSpecProblem(compiled->info())) break;
    if (compiled->hasCondition()) {
      RecordKeyHost probe(table_);
      probe.setRecord(table_.blankRecordBytes(), count + 1);
      try {
        (void)compiled->included(probe);
      } catch (const base::RuntimeError&) {
        break;
      }
    }
    heldBytes += (static_cast<std::size_t>(compiled->info().keyLength) + 4) * count;
    if (heldBytes > kOnePassBytes) break;
    keys.push_back(std::move(*compiled));
  }
  if (keys.empty()) return {};
  // A tag whose keys an earlier tag of the list takes already is given those: keys of[i] hold them.
  std::vector<std::size_t> of(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    of[i] = i;
    for (std::size_t j = 0; j < i; ++j) {
      if (of[j] == j && sameKeys(keys[j], keys[i], table_)) {
        of[i] = j;
        break;
      }
    }
  }

  // One pass: each record read once and its key taken for every tag. A key that fails ends the
  // list at its tag (createTag then fails it as it fails it); the tags before it go on.
  std::vector<HeldKeys> held;
  held.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    held.emplace_back(static_cast<std::size_t>(keys[i].info().keyLength), of[i] == i ? count : 0);
  std::size_t building = keys.size();
  {
    RecordKeyHost host(table_);
    std::string image;
    std::string key;
    table_.beginWholeScan();
    bool read = true;
    for (std::uint32_t recno = 1; recno <= count && building > 0; ++recno) {
      if (!table_.readRecordBytes(recno, image)) {
        read = false;
        break;
      }
      host.setRecord(image, recno);
      for (std::size_t i = 0; i < building; ++i) {
        if (of[i] != i) continue;
        try {
          if (!keys[i].keyOf(host, key)) continue;
          // A key of another length than its tag's: the build of the tag says what it makes of it.
          if (key.size() != static_cast<std::size_t>(keys[i].info().keyLength)) {
            building = i;
            continue;
          }
          held[i].add(key, recno);
        } catch (const base::RuntimeError&) {
          building = i;
        }
      }
    }
    table_.endWholeScan();
    if (!read) return {};  // the first tag's build fails on the record, as it says
  }
  keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(building), keys.end());
  of.resize(keys.size());

  // Built one after the other as createTag builds them, each written out before the next. The old
  // trees of the tags replaced are found first, before the first build writes.
  {
    std::vector<std::string> names;
    names.reserve(keys.size());
    for (const TagKeys& k : keys) names.push_back(k.info().name);
    cdx_->expectRebuilt(names);
  }
  TagsMade made;
  for (; made.count < keys.size(); ++made.count) {
    HeldKeys& given = held[of[made.count]];
    given.rewind();
    const CdxStatus built = cdx_->createTag(keys[made.count].info(), given);
    if (!built) {
      const Failure why = built.error();
      made.failed = true;
      if (adopt(&keys)) (void)fail(why);
      return made;
    }
    if (std::find(of.begin() + static_cast<std::ptrdiff_t>(made.count) + 1, of.end(), of[made.count]) == of.end())
      given.release();
    if (grouped_) {
      if (const CdxStatus written = cdx_->flush(); !written) {
        reportDamage(written.error());
        made.failed = true;
        return made;
      }
    }
  }
  made.failed = !adopt(&keys);
  return made;
}

bool TableIndex::deleteTag(std::string_view name) {
  const std::string key = tagNameKey(name);
  if (!cdx_ || orderOf(key) == 0)
    return fail(FailureKind::NoSuchTag, os::fileNameOf(path_) + ": no tag " + std::string(base::allTrim(name)));
  if (!buildEveryForeignTag()) return false;
  const CdxStatus removed = cdx_->deleteTag(key);
  if (!removed) return fail(removed.error());
  if (grouped_) {
    if (const CdxStatus written = cdx_->flush(); !written) {
      reportDamage(written.error());
      return false;
    }
  }
  if (!adopt()) return false;
  // As INDEX ON's opposite did: the file goes with its last tag, when nobody else has it open.
  if (tags_.empty() && table_.isExclusive() && !foreign_) return deleteAll();
  return true;
}

bool TableIndex::deleteAll() {
  if (foreign_ || table_.isExclusive()) {
    if (cdx_) {
      grouped_ = false;
      (void)cdx_->close();  // its pages go with the file
      cdx_.reset();
    }
    tags_.clear();
    memoryOrder_.clear();
    known_.clear();
    damaged_ = false;
    ++generation_;
    if (!foreign_ && hasFile() && !os::eraseFile(path_)) return failToErase();
    return true;
  }
  if (!cdx_) {
    if (damaged_ && hasFile())
      return fail(FailureKind::NeedsExclusive,
                  os::fileNameOf(path_) + ": the damaged index is open elsewhere; erase it with the table exclusive");
    return true;
  }
  for (int order = tagCount(); order >= 1; --order) {
    const CdxStatus removed = cdx_->deleteTag(tag(order).info().name);
    if (!removed) return fail(removed.error());
  }
  return adopt();
}

bool TableIndex::reindex() {
  if (!cdx_) {
    if (foreign_ || !damaged_) return true;  // no index: nothing to rebuild
    return rebuildDamaged();
  }
  if (tags_.empty()) return true;
  if (!buildEveryForeignTag()) return false;
  if (!isShared()) {
    if (!endGroup()) return false;
    const bool built = buildAll(known_, BuildKind::Swap);
    if (!cdx_->isOpen()) {
      reportDamage(failure_);
      return false;
    }
    const Failure why = failure_;
    if (!adopt()) return false;
    beginGroup();
    return built || fail(why);
  }
  return buildAll(known_, BuildKind::InPlace) && adopt();
}

bool TableIndex::recover(const std::vector<TagInfo>& marked) {
  if (foreign_) return true;
  // A shared file is written again whole, in place: the tag-by-tag build of reindex() would give
  // the pages of trees a crash left broken to the free list, and take pages from a free list the
  // crash may have left naming pages in use.
  if (cdx_ && isShared()) {
    if (known_.empty()) return true;
    if (!buildAll(known_, BuildKind::Rewrite)) return false;
    return adopt();
  }
  if (cdx_) return reindex();
  if (known_.empty()) known_ = marked;
  if (known_.empty()) {
    // Neither the file nor the mark names a tag: the change was the index's first tag.
    damaged_ = false;
    ++generation_;
    if (hasFile() && !os::eraseFile(path_)) return failToErase();
    return true;
  }
  if (!hasFile()) {
    if (!buildAll(known_, BuildKind::NewFile)) return false;
    damaged_ = false;
    return openFile();
  }
  return rebuildDamaged();
}

bool TableIndex::repairRecord(std::uint32_t recno, const std::vector<std::string_view>& images,
                              std::optional<std::string_view> current) {
  if (!buildEveryForeignTag()) return false;
  if (!cdx_ || tags_.empty()) return true;
  if (!grouped_) cdx_->beginUpdate();
  CdxStatus status;
  std::string key;
  try {
    for (int order = 1; order <= tagCount() && status.ok(); ++order) {
      for (std::string_view image : images) {
        host_.setRecord(image, recno);
        if (!tags_[static_cast<std::size_t>(order - 1)].keyOf(host_, key)) continue;
        if (auto removed = cdx_->deleteKey(order, key, recno); !removed) status = removed.error();
      }
      if (current && status.ok()) {
        host_.setRecord(*current, recno);
        if (tags_[static_cast<std::size_t>(order - 1)].keyOf(host_, key)) {
          if (auto added = cdx_->insertKey(order, key, recno); !added) status = added.error();
        }
      }
    }
  } catch (const base::RuntimeError& e) {
    if (!grouped_) (void)cdx_->endUpdate();
    return fail(FailureKind::InvalidArgument, cdx_->fileName() + ": record " + std::to_string(recno) + ": " + e.what());
  }
  if (!grouped_) {
    const CdxStatus ended = cdx_->endUpdate();
    if (status.ok() && !ended.ok()) status = ended.error();
  } else if (status.ok()) {
    const CdxStatus written = cdx_->flush();
    if (!written.ok()) status = written.error();
  }
  return status.ok() || fail(status.error());
}

}  // namespace dbf
