// Cursors over a tag: first, last, next, prev, seeks, key numbers, in the tag's order (descending
// tags walk their ascending tree backwards).
//
// A cursor keeps its path from the root and the (key, record) it stands on. When the tree changed
// since the path was taken (an insertion, a deletion, a refresh after another program's change),
// the cursor finds its pair again by value before it moves; when the pair is gone it stands on the
// pair that followed it, which is where a next step lands anyway.
#include <cstring>

#include "dbf/cdx.h"
#include "dbf/cdx_tree_p.h"

namespace dbf {

using cdx::Fault;
using cdx::Path;
using cdx::Probe;

CdxCursor::CdxCursor(std::shared_ptr<cdx::IndexCore> core, std::shared_ptr<cdx::TagTree> tree)
    : core_(std::move(core)), tree_(std::move(tree)) {
  treeVersion_ = &tree_->versionCounter();
  treeAlive_ = &tree_->aliveFlag();
}
CdxCursor::CdxCursor(CdxCursor&&) noexcept = default;
CdxCursor& CdxCursor::operator=(CdxCursor&&) noexcept = default;
CdxCursor::CdxCursor(const CdxCursor&) = default;
CdxCursor& CdxCursor::operator=(const CdxCursor&) = default;
CdxCursor::~CdxCursor() = default;

CursorState CdxCursor::fail(Failure error) {
  error_ = std::move(error);
  state_ = CursorState::Damaged;
  path_.clear();
  key_.clear();
  keyInImage_ = false;
  imageIsLeaf_ = false;
  image_.reset();
  recno_ = 0;
  return state_;
}

// The cursor stands on key i of leaf: a leaf read from its page lends the page, whose key is read
// out only when asked for; a changed leaf (no page) gives its key now.
void CdxCursor::holdKey(const cdx::Node& leaf, int i) {
  if (leaf.image && leaf.leaf) {
    if (image_ != leaf.image) {
      image_ = leaf.image;
      imageRecnos_ = image_->recnos;
      imageCount_ = image_->count;
    }
    imageIndex_ = i;
    keyInImage_ = true;
    imageIsLeaf_ = true;
    nextStep_ = tree_->descending() ? -1 : 1;
    return;
  }
  image_.reset();
  keyInImage_ = false;
  imageIsLeaf_ = false;
  const std::string_view key = leaf.key(i);
  key_.resize(key.size());  // the same size every step: a plain copy
  std::memcpy(key_.data(), key.data(), key.size());
}

void CdxCursor::expandKey() const {
  cdx::leafKeyAt(*image_, image_->keyLength, image_->pad, imageIndex_, key_);
  keyInImage_ = false;
}

bool CdxCursor::usable() {
  if (!core_ || !core_->isOpen() || !tree_ || !tree_->alive()) {
    fail(Failure{FailureKind::Closed, "index closed or tag deleted", 0});
    return false;
  }
  return true;
}

namespace {

// The cursor's path is stored as plain levels; these move it to and from the tree's form.
template <class Levels>
Path treePath(const Levels& levels) {
  Path path;
  for (const auto& l : levels) path.push_back({l.page, l.index});
  return path;
}

template <class Levels>
void storePath(const Path& path, Levels& levels) {
  levels.clear();
  for (const auto& l : path) levels.push_back({l.page, l.index});
}

}  // namespace

CursorState CdxCursor::settle(bool positioned, CursorState otherwise) {
  if (positioned) {
    const Path path = treePath(path_);
    const cdx::Node& leaf = tree_->leafOf(path);
    const int i = path.back().index;
    holdKey(leaf, i);
    recno_ = leaf.recnos[i];
    pathVersion_ = tree_->version();
    state_ = CursorState::Positioned;
  } else {
    path_.clear();
    key_.clear();
    keyInImage_ = false;
    imageIsLeaf_ = false;
    image_.reset();
    recno_ = 0;
    state_ = otherwise;
  }
  return state_;
}

// A step to the neighbouring pair of the same leaf, when nothing changed since the cursor stood
// where it is and the leaf is still decoded: most steps of a walk, which then need neither the path
// taken apart nor the caches looked at. False when the step must go the long way (leaf edge, a
// change of the tree, a closed index), with nothing changed.
bool CdxCursor::stepInLeaf(bool forward) {
  if (imageIsLeaf_ && pathVersion_ == tree_->version() && core_->isOpen() && tree_->alive()) {
    const int i = imageIndex_ + (forward ? 1 : -1);
    if (i < 0 || i >= image_->count) return false;
    path_.back().index = i;
    imageIndex_ = i;
    keyInImage_ = true;
    recno_ = image_->recnos[i];
    return true;
  }
  if (!core_ || !core_->isOpen() || !tree_ || !tree_->alive() || path_.empty() ||
      pathVersion_ != tree_->version() || tree_->keyType() == KeyType::Unknown)
    return false;
  const cdx::Node* leaf = tree_->cachedNode(path_.back().page);
  if (leaf == nullptr || !leaf->leaf) return false;
  const int i = path_.back().index + (forward ? 1 : -1);
  if (i < 0 || i >= leaf->count()) return false;
  path_.back().index = i;
  holdKey(*leaf, i);
  recno_ = leaf->recnos[static_cast<std::size_t>(i)];
  return true;
}

bool CdxCursor::descendingTree() const { return tree_->descending(); }

// The general step (next(), prev()) takes the path apart and walks it up and down again. A walk
// leaving a leaf climbs only as far as the first node that has a neighbouring child in its
// direction (mostly the leaf's parent), and goes down that child's edge to the leaf level; a leaf it
// finds nowhere decoded is read into a page of the cursor's own and only its record numbers decoded
// (a walk needs no node of it: the tree reads the leaf again should anything ask for its keys). The
// levels it passes must be what the path says they are (interior nodes with children, a leaf with
// pairs at the leaf level); anything else (the tag's edge, a change, a damaged page) is left to the
// general step, which also says what is wrong.
bool CdxCursor::crossLeaf(bool forwardInTag) {
  if (!imageIsLeaf_ || pathVersion_ != tree_->version() || !tree_->alive() || path_.size() < 2) return false;
  const int step = forwardInTag ? nextStep_ : -nextStep_;  // through the tree
  const int edge = imageIndex_ + step;
  if (edge >= 0 && edge < imageCount_) return false;  // not at the edge: a step inside the leaf
  try {
    core_->trimCaches();
    const int depth = static_cast<int>(path_.size());
    // The lowest level whose node has a child next to the one the path went through.
    int level = depth - 2;
    int j = 0;
    std::uint32_t page = cdx::kNoPage;
    for (;; --level) {
      if (level < 0) return false;  // the tag's edge
      const cdx::Node& n = tree_->node(path_[level].page, true);
      if (n.leaf || path_[level].index >= n.count()) return false;
      j = path_[level].index + step;
      if (j >= 0 && j < n.count()) {
        page = n.children[static_cast<std::size_t>(j)];
        break;
      }
    }
    Level way[cdx::kMaxDepth];
    int ways = 0;
    for (int below = level + 1; below < depth - 1; ++below) {  // interior levels down to the leaf's parent
      const cdx::Node& n = tree_->node(page, true);
      if (n.leaf || n.count() == 0) return false;
      const int k = step > 0 ? 0 : n.count() - 1;
      way[ways++] = Level{page, k};
      page = n.children[static_cast<std::size_t>(k)];
    }
    std::uint32_t left = cdx::kNoPage;
    std::uint32_t right = cdx::kNoPage;
    int at = 0;
    if (const cdx::Node* known = tree_->cachedNode(page)) {
      if (!known->leaf || known->count() == 0) return false;  // damage: next() says so
      at = step > 0 ? 0 : known->count() - 1;
      tree_->leftLeaf(path_.back().page);
      holdKey(*known, at);
      recno_ = known->recnos[static_cast<std::size_t>(at)];
      left = known->left;
      right = known->right;
    } else if (enterWalkLeaf(page, step, left, right)) {
      at = imageIndex_;
      recno_ = imageRecnos_[at];
    } else {
      return false;
    }
    path_[level].index = j;
    for (int k = 0; k < ways; ++k) path_[level + 1 + k] = way[k];
    path_.back() = Level{page, at};
    // The walk will most likely cross next into the leaf after this one: its page is asked for now.
    core_->prefetchPage(step > 0 ? right : left);
    return true;
  } catch (const cdx::Fault&) {
    return false;
  }
}

// The leaf at page, in no node, read into the page image the cursor keeps for the walk (the one it
// reads into every time, unless another holder still shares it) and its record numbers decoded;
// kept for the tree's version, so that the look ahead of a walk (recnoAhead) and its step into that
// leaf read it once. False when the page is not a sound leaf (nothing kept); throws Fault when it
// cannot be read.
bool CdxCursor::readWalkLeaf(std::uint32_t page) {
  if (walkImagePage_ == page && walkImageVersion_ == tree_->version() && walkImage_ && walkImage_.use_count() == 1)
    return true;
  walkImagePage_ = cdx::kNoPage;
  if (!walkImage_ || walkImage_.use_count() != 1) walkImage_ = std::make_shared<cdx::LeafImage>();
  core_->readPage(page, walkImage_->bytes, true);
  std::string why;
  if (!cdx::decodeWalkLeaf(walkImage_->bytes, page, tree_->keyLength(), tree_->pad(), core_->pageLimit(), *walkImage_,
                           walkLeft_, walkRight_, why) ||
      walkImage_->count == 0)
    return false;  // damage: the step there reads the page again and says so
  walkImagePage_ = page;
  walkImageVersion_ = tree_->version();
  return true;
}

// The cursor stands on the leaf at page, read by readWalkLeaf, at its first pair in the direction of
// step. False, with the cursor as it was, when the page is not a sound leaf.
bool CdxCursor::enterWalkLeaf(std::uint32_t page, int step, std::uint32_t& left, std::uint32_t& right) {
  if (!readWalkLeaf(page)) return false;
  left = walkLeft_;
  right = walkRight_;
  tree_->leftLeaf(path_.back().page);
  // The image left behind is the next one read into, when nothing else holds it.
  std::shared_ptr<const cdx::LeafImage> old = std::move(image_);
  image_ = std::move(walkImage_);
  walkImagePage_ = cdx::kNoPage;
  if (old && old.use_count() == 1) walkImage_ = std::const_pointer_cast<cdx::LeafImage>(std::move(old));
  imageRecnos_ = image_->recnos;
  imageCount_ = image_->count;
  imageIndex_ = step > 0 ? 0 : imageCount_ - 1;
  keyInImage_ = true;
  imageIsLeaf_ = true;
  nextStep_ = tree_->descending() ? -1 : 1;
  return true;
}

std::uint32_t CdxCursor::recnoAhead(int steps, bool nextLeaf) {
  int i = 0;
  int count = 0;
  std::uint32_t left = cdx::kNoPage;
  std::uint32_t right = cdx::kNoPage;
  if (imageIsLeaf_ && pathVersion_ == *treeVersion_ && *treeAlive_) {
    // Inside the leaf the cursor steps along (most asks of a walk): its page's record numbers; past
    // it, the neighbour its page names.
    i = imageIndex_ + nextStep_ * steps;
    if (i >= 0 && i < imageCount_) return imageRecnos_[i];
    if (!nextLeaf) return 0;
    count = imageCount_;
    left = cdx::getLe32(image_->bytes + 4);
    right = cdx::getLe32(image_->bytes + 8);
  } else {
    if (state_ != CursorState::Positioned || !core_ || !core_->isOpen() || !tree_ || !tree_->alive() ||
        path_.empty() || pathVersion_ != tree_->version() || tree_->keyType() == KeyType::Unknown)
      return 0;
    const cdx::Node* leaf = tree_->cachedNode(path_.back().page);
    if (leaf == nullptr || !leaf->leaf) return 0;
    i = path_.back().index + (tree_->descending() ? -steps : steps);
    if (i >= 0 && i < leaf->count()) return leaf->recnos[static_cast<std::size_t>(i)];
    if (!nextLeaf) return 0;
    count = leaf->count();
    left = leaf->left;
    right = leaf->right;
  }
  const std::uint32_t page = i < 0 ? left : right;
  if (page == cdx::kNoPage) return 0;
  // The neighbour as the tree holds it, or else read for the walk (which then steps into it).
  const std::uint32_t* recnos = nullptr;
  int neighbourCount = 0;
  if (const cdx::Node* neighbour = tree_->cachedNode(page)) {
    if (!neighbour->leaf) return 0;
    recnos = neighbour->recnos.data();
    neighbourCount = neighbour->count();
  } else {
    try {
      if (!readWalkLeaf(page)) return 0;  // the step there says what is wrong, if it goes there
    } catch (const cdx::Fault&) {
      return 0;
    }
    recnos = walkImage_->recnos;
    neighbourCount = walkImage_->count;
  }
  i = i < 0 ? neighbourCount + i : i - count;
  if (i < 0 || i >= neighbourCount) return 0;
  return recnos[i];
}

// Finds the current pair again after a change of the tree. True when the pair itself is there;
// false with path_ on the following pair, or empty when nothing follows.
bool CdxCursor::resync() {
  if (pathVersion_ == tree_->version() && !path_.empty()) return true;
  Path path;
  const std::string_view current = key();
  imageIsLeaf_ = false;  // the path is taken again: the image may no longer be its leaf
  const Probe probe{current, false, false, true, recno_};
  const bool any = tree_->seek(probe, path);
  storePath(path, path_);
  pathVersion_ = tree_->version();
  if (!any) return false;
  const cdx::Node& leaf = tree_->leafOf(path);
  const int i = path.back().index;
  return leaf.recnos[i] == recno_ && tree_->compare(leaf.key(i), current) == 0;
}

// Runs a move, turning a fault into the Damaged state.
template <class F>
CursorState CdxCursor::guard(F&& body) {
  if (!usable()) return state_;
  if (tree_->keyType() == KeyType::Unknown)
    return fail(Failure{
        FailureKind::UnknownKeyType,
        core_->fileName() + ": tag " + tree_->name() + ": written by another engine; rebuild it", 0});
  try {
    core_->trimCaches();
    return body();
  } catch (const Fault& fault) {
    return fail(fault.error);
  }
}

CursorState CdxCursor::first() {
  return guard([&]() -> CursorState {
    Path path;
    const bool ok = tree_->descending() ? tree_->last(path) : tree_->first(path);
    storePath(path, path_);
    return settle(ok, CursorState::Eof);
  });
}

CursorState CdxCursor::last() {
  return guard([&]() -> CursorState {
    Path path;
    const bool ok = tree_->descending() ? tree_->first(path) : tree_->last(path);
    storePath(path, path_);
    return settle(ok, CursorState::Eof);
  });
}

CursorState CdxCursor::next() {
  if (state_ == CursorState::Bof) return first();
  if (state_ != CursorState::Positioned) return state_;
  if (tree_ && stepInLeaf(!tree_->descending())) return state_;
  return guard([&]() -> CursorState {
    const bool exact = resync();
    Path path = treePath(path_);
    bool ok;
    if (!tree_->descending())
      ok = exact ? tree_->next(path) : !path.empty();
    else
      ok = path.empty() ? tree_->last(path) : tree_->prev(path);
    storePath(path, path_);
    return settle(ok, CursorState::Eof);
  });
}

CursorState CdxCursor::prev() {
  if (state_ == CursorState::Eof) return last();
  if (state_ != CursorState::Positioned) return state_;
  if (tree_ && stepInLeaf(tree_->descending())) return state_;
  return guard([&]() -> CursorState {
    const bool exact = resync();
    Path path = treePath(path_);
    bool ok;
    if (!tree_->descending())
      ok = path.empty() ? tree_->last(path) : tree_->prev(path);
    else
      ok = exact ? tree_->next(path) : !path.empty();
    storePath(path, path_);
    return settle(ok, CursorState::Bof);
  });
}

SeekResult CdxCursor::seek(std::string_view key, SeekOptions options) {
  bool found = false;
  const CursorState state = guard([&]() -> CursorState {
    const std::size_t length = static_cast<std::size_t>(tree_->keyLength());
    if (key.size() > length) key = key.substr(0, length);
    const bool partial = key.size() < length;
    const Probe lower{key, partial};
    const Probe upper{key, partial, true};
    Path at;
    const bool any = tree_->seek(lower, at);
    found = any && tree_->matches(tree_->leafOf(at).key(at.back().index), lower);
    const bool descending = tree_->descending();
    Path pos;
    bool ok = false;
    if (found) {
      if (descending != options.last) {  // the tree's last pair of the run of equal keys
        ok = tree_->seek(upper, pos) ? tree_->prev(pos) : tree_->last(pos);
      } else {
        pos = at;
        ok = true;
      }
    } else if (options.soft) {
      if (!descending) {
        pos = at;
        ok = any;
      } else if (any) {
        pos = at;
        ok = tree_->prev(pos);
      } else {
        ok = tree_->last(pos);
      }
    }
    storePath(pos, path_);
    return settle(ok, CursorState::Eof);
  });
  return SeekResult{state, found && state == CursorState::Positioned};
}

CursorState CdxCursor::gotoEntry(std::string_view key, std::uint32_t recno) {
  return guard([&]() -> CursorState {
    std::string padded(key.substr(0, static_cast<std::size_t>(tree_->keyLength())));
    padded.resize(static_cast<std::size_t>(tree_->keyLength()), tree_->pad());
    Path path;
    const Probe probe{padded, false, false, true, recno};
    bool ok = tree_->seek(probe, path);
    if (ok) {
      const cdx::Node& leaf = tree_->leafOf(path);
      const int i = path.back().index;
      ok = leaf.recnos[i] == recno && tree_->compare(leaf.key(i), padded) == 0;
    }
    storePath(path, path_);
    return settle(ok, CursorState::Eof);
  });
}

CursorState CdxCursor::gotoKeyNo(std::uint64_t n) {
  return guard([&]() -> CursorState {
    const auto& index = tree_->leafIndex();
    if (n == 0 || n > index.total) return settle(false, CursorState::Eof);
    const std::uint64_t ascending = tree_->descending() ? index.total - n + 1 : n;
    std::size_t lo = 0;
    std::size_t hi = index.pages.size();
    while (hi - lo > 1) {  // the last leaf with fewer keys before it than the position
      const std::size_t mid = (lo + hi) / 2;
      if (index.before[mid] < ascending)
        lo = mid;
      else
        hi = mid;
    }
    const cdx::Node& leaf = tree_->node(index.pages[lo]);
    const int i = static_cast<int>(ascending - index.before[lo] - 1);
    const std::string key(leaf.key(i));
    const std::uint32_t recno = leaf.recnos[i];
    Path path;
    const Probe probe{key, false, false, true, recno};
    const bool ok = tree_->seek(probe, path);
    storePath(path, path_);
    return settle(ok, CursorState::Eof);
  });
}

CdxResult<std::uint64_t> CdxCursor::keyNo() {
  if (state_ != CursorState::Positioned) return std::uint64_t{0};
  std::uint64_t result = 0;
  const CursorState state = guard([&]() -> CursorState {
    resync();
    if (path_.empty()) return state_;
    const auto& index = tree_->leafIndex();
    const auto it = index.at.find(path_.back().page);
    if (it == index.at.end()) return state_;
    const std::uint64_t ascending =
        index.before[it->second] + static_cast<std::uint64_t>(path_.back().index) + 1;
    result = tree_->descending() ? index.total - ascending + 1 : ascending;
    return state_;
  });
  if (state == CursorState::Damaged) return error_;
  return result;
}

CdxResult<std::uint64_t> CdxCursor::keyCount() {
  std::uint64_t result = 0;
  const CursorState state = guard([&]() -> CursorState {
    result = tree_->leafIndex().total;
    return state_;
  });
  if (state == CursorState::Damaged) return error_;
  return result;
}

}  // namespace dbf
