// The compound index engine: a .cdx file of tags, each an ordered set of (key, record number)
// pairs, in the FoxPro compact compound format (the layout is documented in cdx_format.cpp).
//
// The engine knows keys and record numbers only, never tables: the caller evaluates key expressions
// and FOR conditions (makeKey of key.h turns a value into key bytes) and tells the engine which
// records have which keys. Tags are named by their order (1 = the first tag created) in the hot
// routines, as xBase names orders; orderOf() finds the order of a name.
//
// Contracts of this module:
//   - Every routine that can fail answers a CdxResult; nothing throws. A damaged index answers an
//     error of kind Damaged whose message names the file, the tag and the page ("CLIENTES.CDX: tag
//     CODIGO, page 12: 40 keys in a leaf of at most 37"); the caller rebuilds the index then.
//   - Changes are written through at the end of each changing routine, unless an update is open
//     (beginUpdate ... endUpdate), which writes them once at its end. Each write of changes bumps
//     the change counters (file and tag).
//   - Sharing: the table's lock protocol decides who may write and when anyone may read. The engine
//     caches pages; after taking a lock the caller calls refresh(), which compares the change
//     counter of the file with the one it knows and drops what it cached when another program
//     changed the index. invalidate() drops everything unconditionally. A change of a shared index
//     (the first of an update group) catches up the same way by itself before it writes, so a
//     writer never builds on a stale free list or end of file.
//   - A KeyStream may throw base::RuntimeError (a key expression that fails): createTag reads the
//     whole stream before it touches the file, so the index is left as it was.
//   - Descending tags reverse every traversal: first is the greatest key, next goes down.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "dbf/failure.h"
#include "dbf/key.h"
#include "os/share.h"

namespace dbf {

// ---------------------------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------------------------

// A failure (failure.h) of the index answers one of Io (osCode holds the Windows-style code),
// Damaged, NoSuchTag, InvalidArgument, ReadOnly, UnknownKeyType or Closed; its message names the
// file (and tag and page when known).
template <class T>
class [[nodiscard]] CdxResult {
 public:
  CdxResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  CdxResult(Failure error) : v_(std::in_place_index<1>, std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Failure& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] CdxResult<void> {
 public:
  CdxResult() = default;
  CdxResult(Failure error) : error_(std::move(error)) {}
  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const Failure& error() const { return *error_; }

 private:
  std::optional<Failure> error_;
};

using CdxStatus = CdxResult<void>;

// ---------------------------------------------------------------------------------------------
// Tags
// ---------------------------------------------------------------------------------------------

struct TagSpec {
  std::string name;     // 1..10 characters (letters, digits, '_'); stored in upper case
  std::string keyExpr;  // key expression text, stored as given
  std::string forExpr;  // FOR condition text; empty for none. Stored, never evaluated here
  KeyType keyType = KeyType::Character;
  int keyLength = 0;    // character keys 1..240; 0 takes 8 for N and D, 1 for L
  bool unique = false;  // only the first record of each key value is kept
  bool descending = false;
};

// Tag names, the one rule for the engine and every caller: a name is stored and looked up without
// the blanks around it and with its ASCII letters in upper case ("  codigo " -> "CODIGO"), the form
// of the tag directory's keys.
std::string tagNameKey(std::string_view name);
// Why createTag would refuse a tag description, as createTag words it: a name that is not 1 to 10
// letters, digits or '_' starting with a letter or '_' ("tag name \"1MAL\": ..."), a key type or
// length it cannot hold, expressions longer than a tag header holds. nullopt when it takes it. A
// caller checks a tag with it before it creates anything for the tag.
std::optional<std::string> tagSpecProblem(const TagSpec& tagSpec);

struct TagInfo : TagSpec {
  int order = 0;  // 1-based position in creation order
};

// The (key, record number) pairs a tag is built from, in any order. A character key shorter than
// the tag's length is padded with blanks; other keys must have their type's length.
class KeyStream {
 public:
  virtual ~KeyStream() = default;
  // The next pair; false at the end.
  virtual bool next(std::string& key, std::uint32_t& recno) = 0;
  // How many pairs to expect, 0 when unknown (only to size buffers).
  virtual std::size_t sizeHint() const { return 0; }
};

// A stream over pairs held in memory.
class VectorKeyStream final : public KeyStream {
 public:
  explicit VectorKeyStream(std::vector<std::pair<std::string, std::uint32_t>> entries)
      : entries_(std::move(entries)) {}
  bool next(std::string& key, std::uint32_t& recno) override;
  std::size_t sizeHint() const override { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, std::uint32_t>> entries_;
  std::size_t at_ = 0;
};

// One tag of a whole-file build: its description and its pairs.
struct TagBuild {
  TagSpec tagSpec;
  KeyStream* keys = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------------------------

enum class CursorState {
  Positioned,  // on a key
  Bof,         // before the first key (a prev past the first, or an empty tag)
  Eof,         // after the last key (a next past the last, a seek that found nothing)
  Damaged,     // the index is damaged, closed or the tag was deleted: error() tells
};

struct SeekOptions {
  bool soft = false;  // not found: stay on the next key in the tag's order instead of Eof
  bool last = false;  // found: the last of the equal keys instead of the first
};

struct SeekResult {
  CursorState state = CursorState::Eof;
  bool found = false;
};

namespace cdx {
class IndexCore;
class TagTree;
struct LeafImage;
struct Node;
}  // namespace cdx

class CdxCursor {
 public:
  CdxCursor(CdxCursor&&) noexcept;
  CdxCursor& operator=(CdxCursor&&) noexcept;
  CdxCursor(const CdxCursor&);
  CdxCursor& operator=(const CdxCursor&);
  ~CdxCursor();

  CursorState first();
  CursorState last();
  // From Bof, next goes to the first key; from Eof, prev goes to the last.
  CursorState next();
  CursorState prev();

  // Seek. A key of the tag's length matches equal keys (collateCompare for character tags); a
  // shorter character key matches the keys whose first bytes have the same collation weights
  // ("ALV" finds "ÁLVAREZ"). Not found: Eof, or with soft the next key in the tag's order.
  SeekResult seek(std::string_view key, SeekOptions options = {});
  // Positions on exactly this pair; Eof when the tag does not hold it.
  CursorState gotoEntry(std::string_view key, std::uint32_t recno);
  // Positions on the n-th key in the tag's order (1-based); Eof past the last.
  CursorState gotoKeyNo(std::uint64_t n);

  CursorState state() const { return state_; }
  bool isPositioned() const { return state_ == CursorState::Positioned; }
  // The current key (the tag's length) and record number; empty and 0 when not positioned.
  std::string_view key() const {
    if (keyInImage_) expandKey();
    return key_;
  }
  std::uint32_t recno() const { return recno_; }
  // The record number of the pair `steps` further on in the tag's order (negative: back), when
  // the leaf the cursor stands on holds it and the tree is as the cursor last saw it; 0 otherwise.
  // With nextLeaf, a pair past the leaf's end is looked for in the neighbouring leaf its sibling
  // pointer names, decoded now when it is not yet (the step there would decode it anyway); a fault
  // meeting it answers 0 and leaves the cursor as it was. A walk uses it to ask early for the
  // records it will visit: the answer is a hint, never a position.
  std::uint32_t recnoAhead(int steps, bool nextLeaf = false);
  // The next step in the tag's order when it stays inside the leaf the cursor stands on and the
  // tree is as the cursor last saw it (most steps of a walk); false, with the cursor where it was,
  // when the step must be taken by next(). prevInLeaf: the same backwards, for prev().
  bool nextInLeaf() { return stepAlong(true); }
  bool prevInLeaf() { return stepAlong(false); }
  // A walk's step, inline: when the cursor stands on recno in its leaf's image and the tree is as
  // it was then, it moves to the next pair of that leaf (forwardInTag) or the one before and answers
  // its record number. 0, the cursor where it was, when the step must be taken another way: the
  // leaf's edge, a change, or a pair of the same record (damage: the general step moves on past it).
  std::uint32_t walkStep(std::uint32_t recno, bool forwardInTag) {
    if (!imageIsLeaf_ || recno_ != recno || pathVersion_ != *treeVersion_) return 0;  // a dead tree moved on too
    const int i = imageIndex_ + (forwardInTag ? nextStep_ : -nextStep_);
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(imageCount_)) return 0;
    const std::uint32_t r = imageRecnos_[i];
    if (r == recno) return 0;
    imageIndex_ = i;
    path_.back().index = i;
    keyInImage_ = true;
    recno_ = r;
    return r;
  }

  // The next step in the tag's order when it goes from the leaf's edge to the neighbouring leaf of
  // the same parent, with the tree as the cursor last saw it (a walk's leaf crossing); false, with
  // the cursor where it was, when the step must be taken by next() (which also reports any damage
  // met on the way). prevAcrossLeaf: the same backwards, for prev().
  bool nextAcrossLeaf() { return crossLeaf(true); }
  bool prevAcrossLeaf() { return crossLeaf(false); }

  // Position of the current key in the tag's order (1-based; 0 when not positioned) and number of
  // keys: for scroll bars. The first call after a change walks the leaves once.
  CdxResult<std::uint64_t> keyNo();
  CdxResult<std::uint64_t> keyCount();

  // The error behind a Damaged state.
  const Failure& error() const { return error_; }

 private:
  friend class CdxIndex;
  struct Level {
    std::uint32_t page;
    int index;
  };
  CdxCursor(std::shared_ptr<cdx::IndexCore> core, std::shared_ptr<cdx::TagTree> tree);
  CursorState fail(Failure error);
  template <class F>
  CursorState guard(F&& body);
  CursorState settle(bool positioned, CursorState otherwise);
  bool stepInLeaf(bool forward);
  // One pair on in the tag's order (forwardInTag) or back, inside the leaf: through the image of
  // the leaf inline, or by stepInLeaf.
  bool stepAlong(bool forwardInTag) {
    if (imageIsLeaf_ && pathVersion_ == *treeVersion_ && *treeAlive_) {
      const int i = imageIndex_ + (forwardInTag ? nextStep_ : -nextStep_);
      if (i < 0 || i >= imageCount_) return false;
      imageIndex_ = i;
      path_.back().index = i;
      keyInImage_ = true;
      recno_ = imageRecnos_[i];
      return true;
    }
    return state_ == CursorState::Positioned && tree_ && stepInLeaf(forwardInTag != descendingTree());
  }
  bool crossLeaf(bool forwardInTag);
  bool readWalkLeaf(std::uint32_t page);
  bool enterWalkLeaf(std::uint32_t page, int step, std::uint32_t& left, std::uint32_t& right);
  void holdKey(const cdx::Node& leaf, int i);
  void expandKey() const;
  bool descendingTree() const;
  bool resync();
  bool usable();

  std::shared_ptr<cdx::IndexCore> core_;
  std::shared_ptr<cdx::TagTree> tree_;
  std::vector<Level> path_;        // root to leaf: child index in interior nodes, key index in the leaf
  std::uint64_t pathVersion_ = 0;  // tree version the path was taken at
  // The current key: in key_, or (keyInImage_) still in the leaf page image_ at imageIndex_, read
  // out on first use. The image is the leaf's page as the cursor found it, kept alive by the cursor:
  // a walk copies no key, and the key is there even after the leaf changed or was forgotten.
  mutable std::string key_;
  mutable bool keyInImage_ = false;
  std::shared_ptr<const cdx::LeafImage> image_;
  // The page a walk reads the next leaf into when the tree has no node of it (crossLeaf): the one
  // left behind, reused while nothing else shares it. When it holds a leaf read ahead
  // (readWalkLeaf), walkImagePage_ names it, read at tree version walkImageVersion_, with its
  // sibling pointers.
  std::shared_ptr<cdx::LeafImage> walkImage_;
  std::uint32_t walkImagePage_ = 0xFFFFFFFF;
  std::uint64_t walkImageVersion_ = 0;
  std::uint32_t walkLeft_ = 0xFFFFFFFF;
  std::uint32_t walkRight_ = 0xFFFFFFFF;
  int imageIndex_ = 0;
  // image_ is the leaf of path_'s last level as the tree was at pathVersion_ (imageIndex_ the
  // index there): a step inside it reads the image alone.
  bool imageIsLeaf_ = false;
  // For the step above, inline: the image's record numbers, and the tree's version and life seen
  // through the tree itself (held by tree_; a closed index kills its trees).
  const std::uint32_t* imageRecnos_ = nullptr;
  int imageCount_ = 0;
  int nextStep_ = 1;  // +1 through the tree for the next pair of the tag, -1 for a descending tag
  const std::uint64_t* treeVersion_ = nullptr;
  const bool* treeAlive_ = nullptr;
  std::uint32_t recno_ = 0;
  CursorState state_ = CursorState::Eof;
  Failure error_;
};

// ---------------------------------------------------------------------------------------------
// The index
// ---------------------------------------------------------------------------------------------

class CdxIndex {
 public:
  // Creates (or empties) an index file without tags, opened exclusively for reading and writing.
  static CdxResult<CdxIndex> create(std::string_view winPath);
  // The same as a file with no name yet (os::OpenFile::createUnnamed): nothing is at winPath until
  // giveName(), which puts the index there whole. Fails where the file system has no such files.
  static CdxResult<CdxIndex> createUnnamed(std::string_view winPath);
  // Opens an existing index file.
  static CdxResult<CdxIndex> open(std::string_view winPath, os::ShareMode share,
                                  os::AccessMode access = os::AccessMode::ReadWrite);
  // An index in memory (an image being built, a fixture).
  static CdxResult<CdxIndex> createInMemory();
  static CdxResult<CdxIndex> openImage(std::string image, bool readOnly = false);

  // Foreign indexes: reads only the tag directory (names, key and FOR texts, flags, order) of a file
  // written by another engine, never its trees, whose order we cannot verify. Key types are Unknown
  // unless the file is ours.
  static CdxResult<std::vector<TagInfo>> readTagDirectory(std::string_view winPath);
  static CdxResult<std::vector<TagInfo>> readTagDirectoryImage(std::string_view image);

  // Writes a whole new index file with these tags, in this order, into a temporary file of the same
  // folder, and renames it over winPath. A failure leaves the old file as it was. The file must not
  // be open through OpenFile (close the index first, or use rebuild()).
  static CdxStatus buildFile(std::string_view winPath, std::vector<TagBuild>& builds);

  CdxIndex(CdxIndex&&) noexcept;
  CdxIndex& operator=(CdxIndex&&) noexcept;
  ~CdxIndex();

  bool isOpen() const;
  // The file name for messages ("CLIENTES.CDX"), "(memory)" for an image.
  std::string fileName() const;

  // Tags in creation order (order n = element n-1).
  std::vector<TagInfo> tags() const;
  int tagCount() const;
  // The order of a tag by name (case-insensitive), 0 when there is none.
  int orderOf(std::string_view name) const;
  std::optional<TagInfo> tagByName(std::string_view name) const;

  // Builds a tag from all its pairs at once (sorted in memory, written level by level). A tag of
  // the same name is replaced and keeps its order.
  CdxStatus createTag(const TagSpec& tagSpec, KeyStream& keys);
  // The tags of these names are about to be built again by createTag one after the other, nothing
  // else changing the index in between (a table's tags made in one pass): their old trees are
  // walked now, before the first build writes anything, so a small file is read once for all of
  // them rather than again by each build (a write drops what was read). A tree found damaged is
  // walked by its build, as ever. Changes nothing in the file.
  void expectRebuilt(const std::vector<std::string>& names);
  CdxStatus deleteTag(std::string_view name);

  // Maintenance of one key. insertKey answers false when the pair is there already, or when the tag
  // is unique and holds the key for another record; deleteKey answers false when the pair is not
  // there.
  CdxResult<bool> insertKey(int order, std::string_view key, std::uint32_t recno);
  CdxResult<bool> deleteKey(int order, std::string_view key, std::uint32_t recno);

  CdxResult<CdxCursor> cursor(int order);

  // Groups changes: they are written once, by the endUpdate that closes the outermost group.
  void beginUpdate();
  CdxStatus endUpdate();
  // Writes pending changes now.
  CdxStatus flush();
  // An index made by createUnnamed: its pending changes written, the file takes its name.
  bool isUnnamed() const;
  CdxStatus giveName();

  // After taking a lock: true when another program changed the index since we last looked (cached
  // pages dropped, tags re-read).
  CdxResult<bool> refresh();
  // Drops every cached page and re-reads the tags.
  CdxStatus invalidate();
  // Without a lock: true when the file's header says another program changed the index since we
  // last read it (then refresh() under the lock catches up). A writer writes the header after
  // its pages, so false means every change finished elsewhere is already in what we hold.
  CdxResult<bool> changedOnDisk();

  // Walks every tag and the free-page list and verifies structure and order.
  CdxStatus check();

  // Rebuilds the whole file with these tags (as buildFile) on an index opened exclusively, then
  // reopens it. A failed rebuild leaves the old index open and unchanged.
  CdxStatus rebuild(std::vector<TagBuild>& builds);

  // Rebuilds the whole file with these tags (as buildFile) on an index that other programs may hold
  // open: the new image is written over the file in place, with change counters that make every
  // holder drop what it cached at its next refresh. For an index a crash left broken, under the
  // table's exclusive index lock; the old pages and free list are not trusted.
  CdxStatus rewriteInPlace(std::vector<TagBuild>& builds);

  // The file's change counter as last read or written.
  std::uint32_t changeCounter() const;
  // Decoded nodes held now, and the number of decoded leaves past which clean ones are forgotten
  // and an open update group writes its changes back (memory stays bounded while tags are
  // maintained; the interior nodes, a few for every hundred leaves, stay besides).
  std::size_t cachedNodes() const;
  void setCacheLimit(std::size_t nodes);
  // The memory the pages kept as read hold now (it grows with them, up to the bound), and the most
  // pages kept: searches of a large index keep the pages they read besides the decoded nodes.
  std::size_t keptPageBytes() const;
  void setKeptPageLimit(std::size_t pages);
  // The memory a tag build keeps its keys in: past it they are sorted in runs on a temporary file
  // beside the index (in the system's temporary folder for an index in memory) and merged from there.
  void setBuildBudget(std::size_t bytes);
  // The bytes of an index in memory (empty for a file).
  std::string image() const;

  // Writes pending changes and closes the file.
  CdxStatus close();

 private:
  explicit CdxIndex(std::shared_ptr<cdx::IndexCore> core);
  // Makes an empty index in core's store, or loads the one there.
  static CdxResult<CdxIndex> start(std::shared_ptr<cdx::IndexCore> core, bool empty);
  std::shared_ptr<cdx::IndexCore> core_;
};

}  // namespace dbf
