// The state of an open index file: compound header, tag list, page allocation and the free-page
// list, writing of changes with their change counters, and re-reading after another program's
// changes.
//
// Sections: opening and loading; pages and the free list; tags; changes and sharing.
//
// Writing changes (flush), in this order: the dirty nodes of every tag's tree, then the header of
// each tag that changed with its counter bumped, then the directory's nodes, then the pages freed
// since the last write (each holding the offset of the next free page), then the compound header
// with the file's counter bumped, the head of the free list and the directory's root. So a crash
// between two writes never leaves the directory naming a tag whose header is not written, nor a
// header overwritten while the directory still names it. A reader that takes the lock afterwards compares
// the file's counter with the one it knows (refresh) and re-reads what changed.
#include <algorithm>
#include <cstring>

#include "dbf/cdx_tree_p.h"

namespace dbf::cdx {

namespace {


std::uint32_t normalizedFree(std::uint32_t head) { return head == 0 ? kNoPage : head; }

std::string trimName(std::string_view key) {
  std::size_t n = key.size();
  while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == '\0')) --n;
  return std::string(key.substr(0, n));
}

}  // namespace

std::string directoryKey(std::string_view upperName) {
  std::string key(upperName.substr(0, kTagNameLength));
  key.resize(kTagNameLength, ' ');
  return key;
}

// =============================================================================================
// Opening and loading
// =============================================================================================

IndexCore::IndexCore(std::unique_ptr<PageStore> store, std::string fileName, std::string winPath,
                     os::ShareMode share, os::AccessMode access)
    : store_(std::move(store)),
      fileName_(std::move(fileName)),
      winPath_(std::move(winPath)),
      share_(share),
      access_(access) {}

void IndexCore::initializeEmpty() {
  dropWindow();
  compound_ = TagHeader{};
  compound_.keyLength = kTagNameLength;
  compound_.options = kOptionCompact | kOptionCompound | kOptionStructure;
  compound_.keyType = KeyType::Character;
  compound_.ownMark = true;
  fileEnd_ = kHeaderSize;
  freeHead_ = kNoPage;
  pendingFree_.clear();
  tags_.clear();
  directory_ = std::make_shared<TagTree>(*this, "", 0, compound_, true);
  directory_->build(nullptr, nullptr, 0);
  compoundChanged_ = true;
  flush();
}

void IndexCore::load() {
  dropWindow();
  const auto size = store_->size();
  if (!size) ioFault("size");
  if (*size > 0xFFFFFFFFULL) damagedHeader("file larger than 4 GB");
  fileEnd_ = static_cast<std::uint32_t>(*size / kPageSize * kPageSize);
  if (fileEnd_ < kHeaderSize + kPageSize)
    damagedHeader("file of " + std::to_string(*size) + " bytes is too short for a compound index");
  // Nothing is known of the file yet: its header, directory and tag headers come through the window,
  // which holds the whole of a file of up to kLargestWindow bytes after one read.
  if (fileEnd_ <= kLargestWindow) {
    window_.resize(fileEnd_);
    windowStart_ = 0;
    ++windowReads_;
    const auto n = store_->read(0, window_.data(), fileEnd_);
    if (!n) {
      window_.clear();
      ioFault("read compound header");
    }
    window_.resize(*n);  // shorter than the size said: what lies past it is reported as read
    windowToEnd_ = *n == *size;
  }
  readCompound(compound_, false);
  freeHead_ = normalizedFree(compound_.freeList);
  directory_ = std::make_shared<TagTree>(*this, "", 0, compound_, true);
  reloadTags(true, true);
}

void IndexCore::readCompound(TagHeader& out, bool fresh) {
  char buffer[kHeaderSize];
  if (fresh)
    readFresh(0, buffer, kHeaderSize, "compound header");
  else
    readBytes(0, buffer, kHeaderSize, "compound header");
  std::string why;
  if (!readTagHeader(buffer, out, why)) damagedHeader(why);
  if ((out.options & kOptionCompound) == 0)
    damagedHeader("not a compound index (options " + std::to_string(out.options) + ")");
  if (out.keyLength != kTagNameLength)
    damagedHeader("tag names of " + std::to_string(out.keyLength) + " bytes");
  if (!isNodeOffset(out.root, fileEnd_)) damagedHeader("directory root outside the file");
  const std::uint32_t head = normalizedFree(out.freeList);
  if (head != kNoPage && !isNodeOffset(head, fileEnd_)) damagedHeader("free-page list head outside the file");
}

std::vector<std::pair<std::string, std::uint32_t>> IndexCore::readDirectoryEntries() {
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  const std::size_t bound = static_cast<std::size_t>(fileEnd_ / kHeaderSize);  // a header takes two pages
  Path path;
  if (!directory_->first(path)) return entries;
  do {
    const Node& leaf = directory_->leafOf(path);
    const int i = path.back().index;
    entries.emplace_back(trimName(leaf.key(i)), leaf.recnos[i]);
    if (entries.size() > bound) directory_->damaged(path.back().page, "more tags than the file can hold");
  } while (directory_->next(path));
  return entries;
}

void IndexCore::reloadTags(bool dropAll, bool newDirectory) {
  // A directory just made from the header has nothing cached: dropping it would drop the window too,
  // which holds what load has just read.
  if (!newDirectory) directory_->resetHeader(compound_, true);
  auto entries = readDirectoryEntries();
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<std::shared_ptr<TagTree>> fresh;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [name, offset] = entries[i];
    const std::string what = "tag " + name + ", page " + std::to_string(offset / kPageSize);
    if (offset % kPageSize != 0 || offset < kHeaderSize ||
        static_cast<std::uint64_t>(offset) + kHeaderSize > fileEnd_)
      damagedHeader(what + ": header offset outside the file");
    if (i > 0 && entries[i - 1].second == offset) damagedHeader(what + ": two tags share one header");
    if (name.empty()) damagedHeader(what + ": tag without a name");
    char buffer[kHeaderSize];
    // The headers lie where each tag was made, all over a large file: copied from its view (which
    // the directory's walk has made), not read a window for each.
    readBytesOf(offset, buffer, kHeaderSize, true, [&]() -> const std::string& { return what; });
    TagHeader header;
    std::string why;
    if (!readTagHeader(buffer, header, why)) damagedHeader(what + ": " + why);
    std::shared_ptr<TagTree> tree;
    for (const auto& old : tags_)
      if (old->headerOffset() == offset && old->name() == name && old->alive()) tree = old;
    if (tree)
      tree->resetHeader(header, dropAll);
    else
      tree = std::make_shared<TagTree>(*this, name, offset, header, false);
    fresh.push_back(tree);
  }
  for (const auto& old : tags_)
    if (std::find(fresh.begin(), fresh.end(), old) == fresh.end()) old->kill();
  tags_ = std::move(fresh);
}

// =============================================================================================
// Pages and the free list
//
// Free page (512 bytes), one link of the list whose head is at offset 4 of the compound header:
//   OFFSET SIZE MEANING
//      0     4  offset of the next free page; -1 at the end (0 too, as other engines write it)
//      4   508  0
// Pages freed by a change are linked in memory (pendingFree_) and written by the next flush. Tag
// headers are never taken from the list (convention 1 of cdx_format_p.h); their pages go onto it
// when the tag is deleted, for later nodes.
// =============================================================================================

void IndexCore::ioFault(const std::string& what) const {
  throw Fault{
      Failure{FailureKind::Io, fileName_ + ": " + what + ": " + store_->failure(), store_->failureCode()}};
}

void IndexCore::damagedHeader(const std::string& what) const {
  throw Fault{Failure{FailureKind::Damaged, fileName_ + ": " + what, 0}};
}

void IndexCore::readFresh(std::uint32_t offset, char* out, std::size_t size, const std::string& what) {
  if (static_cast<std::uint64_t>(offset) + size > fileEnd_)
    damagedHeader(what + ": past the end of the file");
  const auto n = store_->read(offset, out, size);
  if (!n) ioFault("read " + what);
  if (*n < size) damagedHeader(what + ": past the end of the file");
}

// What is read is named (what()) only when the read fails: a walk reads a page for every leaf.
template <class What>
void IndexCore::readBytesOf(std::uint32_t offset, char* out, std::size_t size, bool mayView, What what) {
  if (static_cast<std::uint64_t>(offset) + size > fileEnd_)
    damagedHeader(what() + ": past the end of the file");
  // A walk along the leaves of a large file copies them from a view of it (it would otherwise ask the
  // system for every run of pages); a small file is one read, and a view of it would cost more to
  // make. Searches and changes read through the window (readPage says when not): the pages a view
  // shows count as the process's memory, and an update that reads its tags all over would seem to
  // hold its whole file.
  if (mayView && fileEnd_ > kLargestWindow && store_->copyFromView(offset, out, size)) return;
  const auto inWindow = [&] {
    return !window_.empty() && offset >= windowStart_ &&
           static_cast<std::uint64_t>(offset) + size <= windowStart_ + static_cast<std::uint64_t>(window_.size());
  };
  if (inWindow()) {
    windowUsed_ = true;
  } else {
    // A read just past the window (a walk along leaves written in order) doubles the next one, up
    // to kLargestWindow; any other read starts again from kWindowSize.
    const std::uint64_t windowEnd = static_cast<std::uint64_t>(windowStart_) + window_.size();
    const bool following = !window_.empty() && offset >= windowEnd && offset < windowEnd + kWindowSize;
    // Changes that land all over a large file (keys taken at random places) read a page here and a
    // page there, and the neighbours a window brings are never asked: after kIdleWindows windows
    // in a row that served no second read, a read takes its own bytes alone (the system copies an
    // eighth of the bytes). A read near the last one, or just past it, brings the windows back.
    if (!window_.empty()) {
      const bool near = following || offset / kWindowSize == windowStart_ / kWindowSize;
      idleWindows_ = windowUsed_ || near ? 0 : idleWindows_ + 1;
    }
    windowUsed_ = false;
    const bool alone = !following && idleWindows_ >= kIdleWindows && fileEnd_ > kLargestWindow;
    const std::uint64_t span =
        following ? std::min<std::uint64_t>(std::max<std::uint64_t>(window_.size(), kWindowSize) * 2, kLargestWindow)
                  : kWindowSize;
    const std::uint32_t start = fileEnd_ <= kWholeFileWindow ? 0
                                : alone                       ? offset
                                                              : offset / kWindowSize * kWindowSize;
    const std::uint32_t end = fileEnd_ <= kWholeFileWindow
                                  ? fileEnd_
                                  : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                        static_cast<std::uint64_t>(start) + (alone ? size : span), fileEnd_));
    if (static_cast<std::uint64_t>(offset) + size > end) return readFresh(offset, out, size, what());
    window_.resize(end - start);
    windowStart_ = start;
    ++windowReads_;
    const auto n = store_->read(start, window_.data(), window_.size());
    if (!n) {
      window_.clear();
      ioFault("read " + what());
    }
    window_.resize(*n);  // a file shorter than we knew: what lies past it is reported below
    windowToEnd_ = *n < end - start;  // a short read ends where the file does
    if (!inWindow()) {
      window_.clear();
      damagedHeader(what() + ": past the end of the file");
    }
  }
  std::memcpy(out, window_.data() + (offset - windowStart_), size);
}

void IndexCore::readBytes(std::uint32_t offset, char* out, std::size_t size, const std::string& what) {
  readBytesOf(offset, out, size, false, [&]() -> const std::string& { return what; });
}

bool IndexCore::readPage(std::uint32_t page, char* out, bool walking) {
  // Only a file larger than the largest window keeps the pages it reads: a smaller one is read
  // whole anyway. Any file may hold parked pages, which are newer than the file.
  const bool keeps = fileEnd_ > kLargestWindow;
  if (!keptSlot_.empty()) {
    if (const std::uint32_t slot = keptSlot_.find(page); slot != SlotOfPage::kNone) {
      std::memcpy(out, keptSlotBytes(slot), kPageSize);
      return slotChecked_[slot] != 0;
    }
  }
  // A file larger than the pages it may keep is read from its view for searches and changes too:
  // keys taken at random places miss the kept pages for a share of the reads that grows with the
  // file, and each miss would be a call to the system (five million appends with four tags cost
  // a tenth more each that way). The view's pages are those the system holds of the file anyway;
  // the memory the index asks for stays within its bounds.
  readBytesOf(page, out, kPageSize, walking || viewsPages(), [page] { return "page " + std::to_string(page / kPageSize); });
  // A walk passes each leaf once: it would push out the rest.
  if (keeps && !walking && keepsReads_) keepPage(page, out);
  return false;
}

const char* IndexCore::keptPage(std::uint32_t page) const {
  const std::uint32_t slot = keptSlot_.find(page);
  return slot == SlotOfPage::kNone ? nullptr : keptSlotBytes(slot);
}

// The ring of kept pages, the oldest replaced first. A slot holding a parked page is passed over:
// parked pages leave a sixteenth of the slots free at least (parkPage writes them before), so the
// search passes some sixteen slots at worst, a byte looked at for each.
std::size_t IndexCore::takeSlot() {
  if (keptLimit_ == 0) return static_cast<std::size_t>(-1);
  for (std::size_t tries = 0; tries < keptLimit_; ++tries) {
    if (nextSlot_ >= keptLimit_) nextSlot_ = 0;  // the bound reached: round again, the oldest first
    const std::size_t slot = nextSlot_++;
    if (slot == slotPage_.size()) {
      if (slot / kKeptChunkPages == keptChunks_.size())
        keptChunks_.push_back(std::make_unique_for_overwrite<char[]>(kKeptChunkPages * kPageSize));
      slotPage_.push_back(kNoPage);
      slotDirty_.push_back(0);
      slotChecked_.push_back(0);
    }
    if (slotDirty_[slot]) continue;
    if (slotPage_[slot] != kNoPage) keptSlot_.erase(slotPage_[slot]);
    slotPage_[slot] = kNoPage;
    slotChecked_[slot] = 0;
    return slot;
  }
  return static_cast<std::size_t>(-1);
}

void IndexCore::keepPage(std::uint32_t page, const char* bytes) {
  const std::size_t slot = takeSlot();
  if (slot == static_cast<std::size_t>(-1)) return;
  slotPage_[slot] = page;
  keptSlot_.set(page, static_cast<std::uint32_t>(slot));
  std::memcpy(keptSlotBytes(slot), bytes, kPageSize);
}

void IndexCore::parkPage(std::uint32_t page, const char* image) {
  std::size_t slot;
  if (const std::uint32_t kept = keptSlot_.find(page); kept != SlotOfPage::kNone) {
    slot = kept;
  } else {
    if (parkedFull()) writeParkedPages();
    slot = takeSlot();
    if (slot == static_cast<std::size_t>(-1)) {  // no room to park (a bound of 0): written at once
      write(page, std::string_view(image, kPageSize), "write at offset " + std::to_string(page));
      return;
    }
    slotPage_[slot] = page;
    keptSlot_.set(page, static_cast<std::uint32_t>(slot));
  }
  std::memcpy(keptSlotBytes(slot), image, kPageSize);
  slotChecked_[slot] = 1;
  if (!slotDirty_[slot]) {
    slotDirty_[slot] = 1;
    ++parkedPages_;
  }
}

char* IndexCore::keptPageToChange(std::uint32_t page, bool& checked) {
  std::uint32_t slot = keptSlot_.find(page);
  if (slot == SlotOfPage::kNone) {
    if (fileEnd_ <= kLargestWindow) return nullptr;  // such a file keeps no pages it reads
    char bytes[kPageSize];
    (void)readPage(page, bytes, false);
    slot = keptSlot_.find(page);
    if (slot == SlotOfPage::kNone) return nullptr;
  }
  checked = slotChecked_[slot] != 0;
  return keptSlotBytes(slot);
}

void IndexCore::parkChanged(std::uint32_t page) {
  const std::uint32_t slot = keptSlot_.find(page);
  assert(slot != SlotOfPage::kNone);
  slotChecked_[slot] = 1;
  if (slotDirty_[slot]) return;
  // Parked pages leave a sixteenth of the kept ones at least (takeSlot passes over them).
  if (parkedFull()) writeParkedPages();
  slotDirty_[slot] = 1;
  ++parkedPages_;
}

// Parked pages in file order; they stay kept, clean. Pages changed all over a large file lie a few
// pages apart, and a write for each would cost a call for every page: a write takes the bytes
// between two parked pages along when they are known. A kept page that is not parked is the file's
// own bytes (kept as read, or as a write left it), so it joins its neighbours for nothing; bytes not
// kept are read first, in one call for a span of at least kLeastJoinedRuns runs, which saves calls
// from the third on. Either way what reaches the file is what it held, but for the parked pages.
void IndexCore::writeParkedPages() {
  if (parkedPages_ == 0) return;
  std::vector<std::pair<std::uint32_t, std::size_t>> parked;  // page, slot
  parked.reserve(parkedPages_);
  for (std::size_t slot = 0; slot < slotDirty_.size(); ++slot)
    if (slotDirty_[slot]) parked.emplace_back(slotPage_[slot], slot);
  std::sort(parked.begin(), parked.end());
  const auto keptBetween = [&](std::uint32_t from, std::uint32_t to) {  // every page in [from, to) kept
    for (std::uint32_t page = from; page < to; page += kPageSize)
      if (keptSlot_.find(page) == SlotOfPage::kNone) return false;
    return true;
  };
  // Runs: parked pages joined through kept pages between them; each is written from kept bytes.
  // They are found as the writes go (a span's runs at most are held at once).
  struct Run {
    std::size_t first, end;  // indices into parked
  };
  const auto runFrom = [&](std::size_t k) {
    std::size_t end = k + 1;
    while (end < parked.size() && parked[end].first - parked[end - 1].first <= kJoinGap * kPageSize + kPageSize &&
           parked[end].first - parked[k].first < kMostJoined &&
           keptBetween(parked[end - 1].first + kPageSize, parked[end].first))
      ++end;
    return Run{k, end};
  };
  const auto runStart = [&](const Run& r) { return parked[r.first].first; };
  const auto runEnd = [&](const Run& r) { return parked[r.end - 1].first + static_cast<std::uint32_t>(kPageSize); };
  // Copies the kept bytes of [from, to) (parked or not) into out.
  const auto copyKept = [&](std::uint32_t from, std::uint32_t to, char* out) {
    for (std::uint32_t page = from; page < to; page += kPageSize, out += kPageSize)
      std::memcpy(out, keptSlotBytes(keptSlot_.find(page)), kPageSize);
  };
  const auto written = [&](const Run& r) {
    for (std::size_t j = r.first; j < r.end; ++j) slotDirty_[parked[j].second] = 0;
    parkedPages_ -= r.end - r.first;
  };
  std::vector<Run> runs;  // those of one span
  std::string span;
  for (std::size_t k = 0; k < parked.size();) {
    runs.assign(1, runFrom(k));
    while (runs.back().end < parked.size()) {
      const Run next = runFrom(runs.back().end);
      if (runStart(next) - runEnd(runs.back()) > kJoinGap * kPageSize || runEnd(next) - runStart(runs[0]) > kMostJoined)
        break;
      runs.push_back(next);
    }
    k = runs.back().end;
    const std::uint32_t from = runStart(runs[0]);
    const std::uint32_t to = runEnd(runs.back());
    bool read = false;
    if (runs.size() >= kLeastJoinedRuns) {
      // A span that reaches past the file's end (pages allocated since, not written yet) holds
      // zeros there: the file would show the same in the gaps once the runs past them were written
      // one by one, and each of those pages is written by the flush that ends the group, as when
      // they were holes. Only a failed read is written run by run, as the bytes between are not known.
      span.resize(to - from);
      std::optional<std::size_t> n;
      if (viewsPages() && store_->copyFromView(from, span.data(), span.size()))
        n = span.size();
      else
        n = store_->read(from, span.data(), span.size());
      read = n.has_value();
      if (read && *n < span.size()) std::memset(span.data() + *n, 0, span.size() - *n);
    }
    if (read) {
      for (const Run& r : runs) copyKept(runStart(r), runEnd(r), span.data() + (runStart(r) - from));
      write(from, span, "write at offset " + std::to_string(from), false);
      for (const Run& r : runs) written(r);
    } else {
      for (const Run& r : runs) {
        span.resize(runEnd(r) - runStart(r));
        copyKept(runStart(r), runEnd(r), span.data());
        write(runStart(r), span, "write at offset " + std::to_string(runStart(r)), false);
        written(r);
      }
    }
  }
}

void IndexCore::setKeptPageLimit(std::size_t pages) {
  dropKeptPages();
  keptSlot_.clear();
  keptLimit_ = pages;
  slotPage_.clear();
  slotPage_.shrink_to_fit();
  slotDirty_.clear();
  slotDirty_.shrink_to_fit();
  slotChecked_.clear();
  slotChecked_.shrink_to_fit();
  keptChunks_.clear();
}

void IndexCore::markChecked(std::uint32_t page) {
  if (const std::uint32_t slot = keptSlot_.find(page); slot != SlotOfPage::kNone) slotChecked_[slot] = 1;
}

void IndexCore::forgetSlot(std::size_t slot) {
  slotChecked_[slot] = 0;
  if (slotDirty_[slot]) {
    slotDirty_[slot] = 0;
    --parkedPages_;
  }
  slotPage_[slot] = kNoPage;
}

void IndexCore::forgetKeptPages(std::uint64_t offset, std::size_t size) {
  if (keptSlot_.empty()) return;
  for (std::uint64_t page = offset / kPageSize * kPageSize; page < offset + size; page += kPageSize) {
    const std::uint32_t slot = keptSlot_.find(static_cast<std::uint32_t>(page));
    if (slot == SlotOfPage::kNone) continue;
    forgetSlot(slot);
    keptSlot_.erase(static_cast<std::uint32_t>(page));
  }
}

// Parked pages go too: only a discard of the changes, or a caller that has just flushed, drops them.
void IndexCore::dropKeptPages() {
  if (keptSlot_.empty()) return;
  for (std::uint32_t& page : slotPage_) {  // the pages kept, not the whole file's worth
    if (page != kNoPage) keptSlot_.erase(page);
    page = kNoPage;
  }
  std::fill(slotDirty_.begin(), slotDirty_.end(), std::uint8_t{0});
  parkedPages_ = 0;
  nextSlot_ = 0;  // the chunks made stay, for the next pages
}

void IndexCore::write(std::uint64_t offset, std::string_view data, const std::string& what, bool forget) {
  if (forget) forgetKeptPages(offset, data.size());
  if (!store_->write(offset, data)) {
    window_.clear();
    ioFault(what);
  }
  // What was written is what the file holds now: the window takes it where it covers those bytes, or
  // ends where they begin (pages added at the end of a file read whole), up to the largest window,
  // so that a read of a page just written (the first key of a tag just built) makes no call.
  // A window that ends where the file did takes pages written past that end too: the file reads as
  // zeros in between (pages allocated and not written yet, as a tag's header before its tree's).
  const std::uint64_t windowEnd = static_cast<std::uint64_t>(windowStart_) + window_.size();
  if (!window_.empty() && offset >= windowStart_ && (offset <= windowEnd || windowToEnd_) &&
      offset + data.size() <= static_cast<std::uint64_t>(windowStart_) + kLargestWindow) {
    window_.grow(static_cast<std::size_t>(offset + data.size() - windowStart_));
    if (offset > windowEnd) std::memset(window_.data() + (windowEnd - windowStart_), 0, offset - windowEnd);
    std::memcpy(window_.data() + (offset - windowStart_), data.data(), data.size());
  } else {
    window_.clear();
  }
}

std::uint32_t IndexCore::allocatePage() {
  if (freeHead_ != kNoPage) {
    const std::uint32_t page = freeHead_;
    std::uint32_t next;
    if (auto it = pendingFree_.find(page); it != pendingFree_.end()) {
      next = it->second;
      pendingFree_.erase(it);
    } else {
      if (!isNodeOffset(page, fileEnd_)) damagedHeader("free-page list: page outside the file");
      char buffer[4];
      readBytes(page, buffer, 4, "free page " + std::to_string(page / kPageSize));
      next = normalizedFree(getLe32(buffer));
    }
    if (next != kNoPage && (!isNodeOffset(next, fileEnd_) || next == page))
      damagedHeader("free-page list: page " + std::to_string(page / kPageSize) + " points outside the file");
    freeHead_ = next;
    compoundChanged_ = true;
    forgetKeptPages(page, kPageSize);  // what it held before it was freed is no node of ours now
    return page;
  }
  if (fileEnd_ > 0xFFFFFFFFU - kPageSize)
    throw Fault{Failure{FailureKind::InvalidArgument, fileName_ + ": index file full (4 GB)", 0}};
  const std::uint32_t page = fileEnd_;
  fileEnd_ += kPageSize;
  return page;
}

std::uint32_t IndexCore::allocateHeader() {
  if (fileEnd_ > 0xFFFFFFFFU - kHeaderSize)
    throw Fault{Failure{FailureKind::InvalidArgument, fileName_ + ": index file full (4 GB)", 0}};
  const std::uint32_t offset = fileEnd_;
  fileEnd_ += kHeaderSize;
  return offset;
}

void IndexCore::releasePage(std::uint32_t page) {
  forgetKeptPages(page, kPageSize);  // a parked image of it must not be written over its link
  pendingFree_[page] = freeHead_;
  freeHead_ = page;
  compoundChanged_ = true;
}

// Writes the images in runs of consecutive pages: one write per run, straight from the batch when
// the run lies in it in order (a bulk build), else gathered first.
void IndexCore::writePages(const PageBatch& pages) {
  const std::size_t n = pages.size();
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return pages.offset(a) < pages.offset(b); });
  std::string gathered;
  for (std::size_t k = 0; k < n;) {
    std::size_t end = k + 1;
    bool inPlace = true;
    while (end < n && pages.offset(order[end]) == pages.offset(order[end - 1]) + kPageSize) {
      inPlace = inPlace && order[end] == order[end - 1] + 1;
      ++end;
    }
    const std::uint32_t start = pages.offset(order[k]);
    std::string_view run;
    if (inPlace) {
      run = std::string_view(pages.image(order[k]), (end - k) * kPageSize);
    } else {
      gathered.clear();
      for (std::size_t j = k; j < end; ++j) gathered.append(pages.image(order[j]), kPageSize);
      run = gathered;
    }
    write(start, run, "write at offset " + std::to_string(start));
    k = end;
  }
}

// =============================================================================================
// Tags
// =============================================================================================

std::shared_ptr<TagTree> IndexCore::tagByOrder(int order) const {
  if (order < 1 || order > static_cast<int>(tags_.size())) return nullptr;
  return tags_[order - 1];
}

std::shared_ptr<TagTree> IndexCore::tagByName(std::string_view name) const {
  const std::string upper = tagNameKey(name);
  for (const auto& tag : tags_)
    if (tag->name() == upper) return tag;
  return nullptr;
}

bool IndexCore::collatedTag(const TagSpec& tagSpec) {
  return tagSpec.keyType == KeyType::Character &&
         keyOrderOf(tagSpec.keyType, tagSpec.keyExpr) == KeyOrder::Collation;
}

void IndexCore::createTag(const TagSpec& tagSpec, SortedPairs& pairs) {
  const std::string name = tagNameKey(tagSpec.name);
  TagHeader header;
  header.keyLength = tagSpec.keyLength;
  header.options = kOptionCompact | kOptionCompound | (tagSpec.unique ? kOptionUnique : 0) |
                   (tagSpec.forExpr.empty() ? 0 : kOptionFor);
  header.ownMark = true;
  header.keyType = tagSpec.keyType;
  header.collation = keyOrderOf(tagSpec.keyType, tagSpec.keyExpr) == KeyOrder::Collation ? kCollationEswin
                                                                                         : kCollationBytes;
  pairs.finish();
  header.descending = tagSpec.descending;
  header.keyExpr = tagSpec.keyExpr;
  header.forExpr = tagSpec.forExpr;

  std::shared_ptr<TagTree> tree = tagByName(name);
  if (tree) {
    // The old pages go to the free list; the header page stays (convention 1).
    const auto held = std::find_if(oldPages_.begin(), oldPages_.end(), [&](const OldPages& old) {
      return old.tree == tree && old.version == tree->version();
    });
    tree->releaseAll(held != oldPages_.end() ? &held->pages : nullptr);
    if (held != oldPages_.end()) oldPages_.erase(held);
    header.counter = tree->header().counter;
    tree->setHeader(header);
  } else {
    const std::uint32_t offset = allocateHeader();
    tree = std::make_shared<TagTree>(*this, name, offset, header, false);
    tree->setHeader(header);
    directory_->insert(directoryKey(name), offset);
    tags_.push_back(tree);
  }
  tree->build(pairs);
}

void IndexCore::holdOldPages(const std::vector<std::string>& names) {
  oldPages_.clear();
  if (fileEnd_ / kPageSize > cacheLimit_) return;
  for (const std::string& name : names) {
    const std::shared_ptr<TagTree> tree = tagByName(name);
    if (!tree || std::any_of(oldPages_.begin(), oldPages_.end(), [&](const OldPages& old) { return old.tree == tree; }))
      continue;
    // A damaged tree is walked again by its build, which frees what it reaches.
    if (std::optional<std::vector<std::uint32_t>> pages = tree->pagesOfTree())
      oldPages_.push_back(OldPages{tree, tree->version(), std::move(*pages)});
  }
}

void IndexCore::deleteTag(const std::string& upperName) {
  std::shared_ptr<TagTree> tree = tagByName(upperName);
  if (!tree) return;
  oldPages_.clear();  // held for builds that were to follow one another with nothing between
  tree->releaseAll();
  if (!directory_->remove(directoryKey(tree->name()), tree->headerOffset()))
    directory_->damaged(kNoPage, "no entry for tag " + tree->name());
  releasePage(tree->headerOffset());
  releasePage(tree->headerOffset() + kPageSize);
  tags_.erase(std::find(tags_.begin(), tags_.end(), tree));
  tree->kill();
}

// =============================================================================================
// Changes and sharing
// =============================================================================================

bool IndexCore::hasPendingChanges() const {
  if (compoundChanged_ || parkedPages_ > 0 || !pendingFree_.empty() || directory_->changed() ||
      directory_->hasDirtyNodes())
    return true;
  for (const auto& tag : tags_)
    if (tag->changed() || tag->headerChanged() || tag->hasDirtyNodes()) return true;
  return false;
}

void IndexCore::flush() {
  if (!open_ || !hasPendingChanges()) return;
  if (store_->isReadOnly())
    throw Fault{Failure{FailureKind::ReadOnly, fileName_ + ": opened read-only", 5}};
  // The pages of every tag in file order, written a batch at a time: a long update group that
  // changed many pages holds the images of a batch, not of all of them.
  // Parked pages first: a node read back from one and changed again is among the dirty nodes,
  // written after it.
  writeParkedPages();
  std::vector<std::pair<std::uint32_t, TagTree*>> dirty;
  for (const auto& tag : tags_) tag->listDirty(dirty);
  std::sort(dirty.begin(), dirty.end());
  PageBatch pages;
  for (const auto& [page, tree] : dirty) {
    tree->encodeDirty(page, pages);
    if (pages.size() >= kWriteBatchPages) {
      writePages(pages);
      pages.clear();
    }
  }
  writePages(pages);
  for (const auto& tag : tags_) tag->dirtyWritten();
  for (const auto& tag : tags_) {
    if (!tag->changed() && !tag->headerChanged()) continue;
    tag->bumpCounter();
    std::string image(kHeaderSize, '\0');
    writeTagHeader(tag->header(), image.data());
    write(tag->headerOffset(), image, "write header of tag " + tag->name());
    tag->markHeaderWritten();
    tag->clearChanged();
  }
  // The directory only now: it never names a tag whose header is not written yet. Freed pages
  // (a deleted tag's header among them) are overwritten once the directory no longer names them.
  PageBatch directory;
  directory_->collectDirty(directory);
  writePages(directory);
  PageBatch freed;
  for (const auto& [page, next] : pendingFree_) putLe32(freed.add(page), next);
  writePages(freed);
  pendingFree_.clear();
  ++compound_.counter;
  compound_.root = directory_->header().root;
  compound_.freeList = freeHead_;
  std::string image(kHeaderSize, '\0');
  writeTagHeader(compound_, image.data());
  write(0, image, "write compound header");
  compoundChanged_ = false;
  directory_->markHeaderWritten();
  directory_->clearChanged();
}

// A program that changes a shared index holds the table's lock and should have called refresh()
// when it took it; catching up here as well costs one read and makes a forgotten refresh harmless
// (pages allocated at an end of the file another program has moved, a free list it has used).
// Inside an update group only its first change does it: the lock is held throughout.
void IndexCore::prepareChange() {
  if (isShared() && !hasPendingChanges()) (void)refresh(false);
}

void IndexCore::afterChange() {
  if (!inUpdate()) flush();
}

void IndexCore::discardChanges() {
  dropWindow();
  pendingFree_.clear();
  compoundChanged_ = false;
  directory_->dropCache();
  for (const auto& tag : tags_) tag->dropCache();
  try {
    const auto size = store_->size();
    if (size)
      fileEnd_ =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(*size, 0xFFFFFFFFULL) / kPageSize * kPageSize);
    readCompound(compound_, true);
    freeHead_ = normalizedFree(compound_.freeList);
    reloadTags(true);
  } catch (const Fault&) {
    // The file itself is damaged; the next routine that reads it reports how.
  }
}

// A shared index that a crash left broken is built again while other programs hold it open, so it
// cannot be renamed over: the new image is written over the old file in place. Every change
// counter of the image (the file's and each tag's) is set one past the file's counter on disk,
// which no holder can have seen (a flush bumps the file's counter with every tag's, so no tag's
// counter passes it): each holder's next refresh finds the file changed and every tag it knew
// changed, and drops what it cached. The file never shrinks under a holder that may be reading it:
// the pages past the image's end go onto the free list. The pages first, the compound header last,
// as a flush writes them.
void IndexCore::overwrite(std::string image, const std::vector<std::uint32_t>& tagHeaders) {
  pendingFree_.clear();
  compoundChanged_ = false;
  directory_->kill();
  for (const auto& tag : tags_) tag->kill();
  tags_.clear();
  dropWindow();
  const auto size = store_->size();
  if (!size) ioFault("size");
  std::uint32_t counter = compound_.counter;
  char head[kHeaderSize];
  TagHeader header;
  std::string why;
  if (const auto n = store_->read(0, head, kHeaderSize); n && *n == kHeaderSize && readTagHeader(head, header, why))
    counter = std::max(counter, header.counter);
  ++counter;

  if (image.size() % kPageSize != 0) image.resize((image.size() / kPageSize + 1) * kPageSize, '\0');
  if (!readTagHeader(image.data(), header, why)) damagedHeader("rebuilt image: " + why);
  const std::uint64_t oldEnd = std::min<std::uint64_t>(*size, 0xFFFFFFFFULL) / kPageSize * kPageSize;
  std::uint32_t freeHead = normalizedFree(header.freeList);
  if (oldEnd > image.size()) {
    const std::uint32_t first = static_cast<std::uint32_t>(image.size());
    image.resize(static_cast<std::size_t>(oldEnd), '\0');
    for (std::uint32_t page = first; page < oldEnd; page += kPageSize)
      putLe32(image.data() + page, page + kPageSize < oldEnd ? page + kPageSize : freeHead);
    freeHead = first;
  }
  header.counter = counter;
  header.freeList = freeHead;
  writeTagHeader(header, image.data());
  for (std::uint32_t offset : tagHeaders) {
    if (static_cast<std::uint64_t>(offset) + kHeaderSize > image.size() ||
        !readTagHeader(image.data() + offset, header, why))
      damagedHeader("rebuilt image: tag header at page " + std::to_string(offset / kPageSize));
    header.counter = counter;
    writeTagHeader(header, image.data() + offset);
  }
  write(kHeaderSize, std::string_view(image).substr(kHeaderSize), "write the rebuilt index");
  write(0, std::string_view(image).substr(0, kHeaderSize), "write compound header");
  load();
}

bool IndexCore::headerMoved() {
  if (hasPendingChanges()) return true;
  // Only the fields a change moves and those that say the page is still the compound header we
  // read: one small read per shared seek. Anything else wrong is for the locked refresh to say.
  char head[16];
  if (sizeof head > fileEnd_) damagedHeader("compound header: past the end of the file");
  const auto n = store_->readHead(0, head, sizeof head);
  if (!n) ioFault("read compound header");
  if (*n < sizeof head) damagedHeader("compound header: past the end of the file");
  return getBe32(head + 8) != compound_.counter || normalizedFree(getLe32(head + 4)) != freeHead_ ||
         getLe32(head) != compound_.root || static_cast<int>(getLe16(head + 12)) != compound_.keyLength ||
         static_cast<std::uint8_t>(head[14]) != compound_.options ||
         static_cast<std::uint8_t>(head[15]) != compound_.signature;
}

bool IndexCore::refresh(bool force) {
  flush();
  // A header as we last read or wrote it (its counter, free list and root) says no other program
  // wrote the file since, so its size and pages are as we know them too: the look at the header,
  // through the view when there is one, is then all a refresh costs (a shared change refreshes when
  // it takes the lock and again before its first change).
  if (!force && !headerMoved()) return false;
  const auto size = store_->size();
  if (!size) ioFault("size");
  fileEnd_ =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(*size, 0xFFFFFFFFULL) / kPageSize * kPageSize);
  TagHeader header;
  readCompound(header, true);
  const bool same = header.counter == compound_.counter && normalizedFree(header.freeList) == freeHead_ &&
                    header.root == compound_.root;
  if (same && !force) return false;
  dropWindow();
  compound_ = header;
  freeHead_ = normalizedFree(header.freeList);
  reloadTags(force);
  return !same;
}

std::size_t IndexCore::cachedNodes() const {
  std::size_t total = directory_->cachedNodes();
  for (const auto& tag : tags_) total += tag->cachedNodes();
  return total;
}

void IndexCore::trimCaches(bool mayWrite) {
  std::size_t total = cachedNodes();
  if (total <= trimAt_) return;
  // An update group of an exclusive index (or a shared one under its lock) may write what it
  // changed so far: a crash meanwhile is covered by the table's mark of an unfinished change, as at
  // the group's end. Its dirty nodes are parked among the kept pages (parkPage), to be written when
  // parked pages fill half of them or at the flush: they become nodes to forget, and a leaf changed
  // at every few records is written once in a while, not at every trim.
  parking_ = mayWrite && inUpdate() && !store_->isReadOnly();
  struct Parking {
    bool& flag;
    ~Parking() { flag = false; }
  } parking{parking_};
  // The leaves found since the last trim stay (the part of a tag in use now), unless they alone
  // still fill three quarters of the bound. The interior nodes, which stay whatever the bound
  // (trimCache), count towards when a trim starts but not here: a tag of millions of keys, whose
  // interior nodes alone pass the bound, had every leaf forgotten at every trim, those it changes
  // all the time with the rest.
  directory_->trimCache(false);
  for (const auto& tag : tags_) tag->trimCache(false);
  std::size_t leaves = directory_->cachedLeaves();
  for (const auto& tag : tags_) leaves += tag->cachedLeaves();
  if (leaves > cacheLimit_ / 4 * 3) {
    directory_->trimCache();
    for (const auto& tag : tags_) tag->trimCache();
  }
  total = cachedNodes();
  // What stays (dirty nodes of an update that may not write now, interior nodes, leaves in use) is
  // not looked at again before the cache has grown by a quarter of the limit: trimming stays cheap
  // however long it runs.
  trimAt_ = std::max(cacheLimit_, total + cacheLimit_ / 4);
}

void IndexCore::close() {
  if (!open_) return;
  open_ = false;
  dropWindow();
  directory_->kill();
  for (const auto& tag : tags_) tag->kill();
}

}  // namespace dbf::cdx
