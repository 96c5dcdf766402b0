// CdxIndex: the public routines of the index engine. Each checks its arguments, runs the work of
// IndexCore/TagTree and turns a fault into a CdxResult error (dropping unwritten changes after a
// failed change, so that a half-made change is never written).
//
// Sections: results and arguments; opening; tags; keys and cursors; changes and sharing; whole-file
// builds.
#include <new>

#include "dbf/cdx.h"
#include "dbf/cdx_tree_p.h"
#include "os/error.h"
#include "os/save_file.h"
#include "os/winpath.h"

namespace dbf {

using cdx::Fault;
using cdx::IndexCore;


bool VectorKeyStream::next(std::string& key, std::uint32_t& recno) {
  if (at_ >= entries_.size()) return false;
  key = entries_[at_].first;
  recno = entries_[at_].second;
  ++at_;
  return true;
}

// =============================================================================================
// Results and arguments
// =============================================================================================

namespace {

Failure closedError() { return Failure{FailureKind::Closed, "index not open", 0}; }

// Runs body on an open index; changes says whether it may change the file.
template <class T, class F>
CdxResult<T> run(const std::shared_ptr<IndexCore>& core, bool changes, F&& body) {
  if (!core || !core->isOpen()) return closedError();
  if (changes && core->isReadOnly())
    return Failure{FailureKind::ReadOnly, core->fileName() + ": opened read-only", 5};
  try {
    core->trimCaches(changes);
    if (changes) core->prepareChange();
    if constexpr (std::is_void_v<T>) {
      body();
      return CdxResult<T>();
    } else {
      return CdxResult<T>(body());
    }
  } catch (const Fault& fault) {
    if (changes) core->discardChanges();
    return fault.error;
  } catch (const std::bad_alloc&) {
    if (changes) core->discardChanges();
    return Failure{FailureKind::Io, core->fileName() + ": not enough memory", 8};
  }
}

// The one rule of tag names: why a text cannot name a new tag (it takes 1 to 10 letters, digits or
// '_', not starting with a digit); nullopt when it can.
std::optional<std::string> tagNameProblem(std::string_view name) {
  bool valid = !name.empty() && name.size() <= static_cast<std::size_t>(cdx::kTagNameLength);
  for (std::size_t i = 0; valid && i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    valid = letter || (digit && i > 0);
  }
  if (valid) return std::nullopt;
  return "tag name \"" + std::string(name) + "\": 1 to 10 letters, digits or _, starting with a letter";
}

// The tag description with its key length settled, or the reason it cannot be a tag.
std::optional<std::string> settleSpec(TagSpec& tagSpec) {
  if (auto why = tagNameProblem(tagSpec.name)) return why;
  switch (tagSpec.keyType) {
    case KeyType::Character:
      if (tagSpec.keyLength < 1 || tagSpec.keyLength > kMaxKeyLength)
        return "tag " + tagSpec.name + ": key length " + std::to_string(tagSpec.keyLength) + " out of range 1.." +
               std::to_string(kMaxKeyLength);
      break;
    case KeyType::Numeric:
    case KeyType::Date:
    case KeyType::Logical:
      if (tagSpec.keyLength == 0) tagSpec.keyLength = fixedKeyLength(tagSpec.keyType);
      if (tagSpec.keyLength != fixedKeyLength(tagSpec.keyType))
        return "tag " + tagSpec.name + ": key length " + std::to_string(tagSpec.keyLength) + " for a " +
               static_cast<char>(tagSpec.keyType) + " key";
      break;
    case KeyType::Unknown:
      return "tag " + tagSpec.name + ": unknown key type";
  }
  if (!cdx::expressionsFit(tagSpec.keyExpr, tagSpec.forExpr))
    return "tag " + tagSpec.name + ": key and FOR expressions longer than " +
           std::to_string(cdx::kExpressionPool - 2) + " bytes";
  return std::nullopt;
}

// Gives every pair of a stream to the build, each key at the tag's length.
std::optional<std::string> readPairs(const TagSpec& tagSpec, KeyStream& stream, cdx::SortedPairs& pairs) {
  const std::size_t length = static_cast<std::size_t>(tagSpec.keyLength);
  pairs.reserve(stream.sizeHint());
  std::string key;
  std::string fitted(length, ' ');
  std::uint32_t recno = 0;
  while (stream.next(key, recno)) {
    if (recno == 0) return "tag " + tagSpec.name + ": record number 0";
    if (key.size() == length) {
      pairs.add(key.data(), recno);
    } else if (tagSpec.keyType == KeyType::Character) {
      const std::size_t n = key.size() < length ? key.size() : length;
      fitted.replace(0, n, key, 0, n);
      fitted.replace(n, length - n, length - n, ' ');
      pairs.add(fitted.data(), recno);
    } else {
      return "tag " + tagSpec.name + ": key of " + std::to_string(key.size()) + " bytes for a " +
             static_cast<char>(tagSpec.keyType) + " key of " + std::to_string(length);
    }
  }
  return std::nullopt;
}

TagInfo infoOf(const cdx::TagTree& tree, int order) {
  TagInfo info;
  info.name = tree.name();
  info.keyExpr = tree.header().keyExpr;
  info.forExpr = tree.header().forExpr;
  info.keyType = tree.keyType();
  info.keyLength = tree.keyLength();
  info.unique = tree.unique();
  info.descending = tree.descending();
  info.order = order;
  return info;
}

}  // namespace

std::string tagNameKey(std::string_view name) {
  std::size_t first = 0;
  std::size_t last = name.size();
  while (first < last && name[first] == ' ') ++first;
  while (last > first && name[last - 1] == ' ') --last;
  std::string key(name.substr(first, last - first));
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

std::optional<std::string> tagSpecProblem(const TagSpec& tagSpec) {
  TagSpec settled = tagSpec;
  return settleSpec(settled);
}


// =============================================================================================
// Opening
// =============================================================================================

CdxIndex::CdxIndex(std::shared_ptr<IndexCore> core) : core_(std::move(core)) {}
CdxIndex::CdxIndex(CdxIndex&&) noexcept = default;
CdxIndex& CdxIndex::operator=(CdxIndex&&) noexcept = default;
CdxIndex::~CdxIndex() {
  if (core_ && core_->isOpen()) (void)close();
}

CdxResult<CdxIndex> CdxIndex::start(std::shared_ptr<IndexCore> core, bool empty) {
  try {
    if (empty)
      core->initializeEmpty();
    else
      core->load();
  } catch (const Fault& fault) {
    (void)core->store().close();
    return fault.error;
  }
  return CdxIndex(std::move(core));
}

namespace {

Failure openError(std::string_view winPath, const char* what) {
  return Failure{FailureKind::Io, os::fileNameOf(winPath) + ": " + what + ": " + os::lastSystemError().message(),
                  os::lastError()};
}

}  // namespace

CdxResult<CdxIndex> CdxIndex::create(std::string_view winPath) {
  auto file = os::OpenFile::open(winPath, os::AccessMode::ReadWrite, os::ShareMode::Exclusive,
                                 os::CreateKind::CreateAlways);
  if (!file) return openError(winPath, "cannot create");
  auto core =
      std::make_shared<IndexCore>(std::make_unique<cdx::FileStore>(std::move(*file)), os::fileNameOf(winPath),
                                  std::string(winPath), os::ShareMode::Exclusive, os::AccessMode::ReadWrite);
  return start(std::move(core), true);
}

CdxResult<CdxIndex> CdxIndex::createUnnamed(std::string_view winPath) {
  auto file = os::OpenFile::createUnnamed(winPath);
  if (!file) return openError(winPath, "cannot create");
  auto core =
      std::make_shared<IndexCore>(std::make_unique<cdx::FileStore>(std::move(*file)), os::fileNameOf(winPath),
                                  std::string(winPath), os::ShareMode::Exclusive, os::AccessMode::ReadWrite);
  return start(std::move(core), true);
}

CdxResult<CdxIndex> CdxIndex::open(std::string_view winPath, os::ShareMode share, os::AccessMode access) {
  auto file = os::OpenFile::open(winPath, access, share, os::CreateKind::OpenExisting);
  if (!file) return openError(winPath, "cannot open");
  auto core = std::make_shared<IndexCore>(std::make_unique<cdx::FileStore>(std::move(*file)),
                                          os::fileNameOf(winPath), std::string(winPath), share, access);
  return start(std::move(core), false);
}

CdxResult<CdxIndex> CdxIndex::createInMemory() {
  auto core = std::make_shared<IndexCore>(std::make_unique<cdx::MemoryStore>(), "(memory)", "",
                                          os::ShareMode::Exclusive, os::AccessMode::ReadWrite);
  return start(std::move(core), true);
}

CdxResult<CdxIndex> CdxIndex::openImage(std::string image, bool readOnly) {
  auto core = std::make_shared<IndexCore>(std::make_unique<cdx::MemoryStore>(std::move(image), readOnly),
                                          "(memory)", "", os::ShareMode::Exclusive,
                                          readOnly ? os::AccessMode::ReadOnly : os::AccessMode::ReadWrite);
  return start(std::move(core), false);
}

namespace {

CdxResult<std::vector<TagInfo>> directoryOf(CdxResult<CdxIndex> index) {
  if (!index) return index.error();
  std::vector<TagInfo> tags = index->tags();
  (void)index->close();
  return tags;
}

}  // namespace

CdxResult<std::vector<TagInfo>> CdxIndex::readTagDirectory(std::string_view winPath) {
  return directoryOf(open(winPath, os::ShareMode::Shared, os::AccessMode::ReadOnly));
}

CdxResult<std::vector<TagInfo>> CdxIndex::readTagDirectoryImage(std::string_view image) {
  return directoryOf(openImage(std::string(image), true));
}

bool CdxIndex::isOpen() const { return core_ && core_->isOpen(); }

std::string CdxIndex::fileName() const { return core_ ? core_->fileName() : std::string(); }

// =============================================================================================
// Tags
// =============================================================================================

std::vector<TagInfo> CdxIndex::tags() const {
  std::vector<TagInfo> out;
  if (!isOpen()) return out;
  int order = 0;
  for (const auto& tree : core_->tags()) out.push_back(infoOf(*tree, ++order));
  return out;
}

int CdxIndex::tagCount() const { return isOpen() ? static_cast<int>(core_->tags().size()) : 0; }

int CdxIndex::orderOf(std::string_view name) const {
  if (!isOpen()) return 0;
  const auto tree = core_->tagByName(name);
  if (!tree) return 0;
  const auto& tags = core_->tags();
  for (std::size_t i = 0; i < tags.size(); ++i)
    if (tags[i] == tree) return static_cast<int>(i) + 1;
  return 0;
}

std::optional<TagInfo> CdxIndex::tagByName(std::string_view name) const {
  const int order = orderOf(name);
  if (order == 0) return std::nullopt;
  return infoOf(*core_->tags()[order - 1], order);
}

CdxStatus CdxIndex::createTag(const TagSpec& given, KeyStream& keys) {
  if (!isOpen()) return closedError();
  TagSpec tagSpec = given;
  if (auto why = settleSpec(tagSpec))
    return Failure{FailureKind::InvalidArgument, fileName() + ": " + *why, 0};
  // The pairs are gathered and sorted (their runs written to a scratch file when they are many)
  // before the index is touched: a failure up to there leaves it as it was.
  cdx::SortedPairs pairs(IndexCore::collatedTag(tagSpec), tagSpec.keyLength, tagSpec.unique,
                         core_->buildBudget(), core_->store().hostPath(), fileName());
  try {
    if (auto why = readPairs(tagSpec, keys, pairs))
      return Failure{FailureKind::InvalidArgument, fileName() + ": " + *why, 0};
    pairs.finish();
  } catch (const Fault& fault) {
    return fault.error;
  } catch (const std::bad_alloc&) {
    return Failure{FailureKind::Io, fileName() + ": not enough memory for the keys of tag " + tagSpec.name, 8};
  }
  return run<void>(core_, true, [&] {
    core_->createTag(tagSpec, pairs);
    core_->afterChange();
  });
}

void CdxIndex::expectRebuilt(const std::vector<std::string>& names) {
  if (isOpen()) core_->holdOldPages(names);
}

CdxStatus CdxIndex::deleteTag(std::string_view name) {
  if (!isOpen()) return closedError();
  const auto tree = core_->tagByName(name);
  if (!tree) return Failure{FailureKind::NoSuchTag, fileName() + ": no tag " + std::string(name), 0};
  return run<void>(core_, true, [&] {
    core_->deleteTag(tree->name());
    core_->afterChange();
  });
}

// =============================================================================================
// Keys and cursors
// =============================================================================================

namespace {

// The tree of an order that the engine can use, or why not.
CdxResult<std::shared_ptr<cdx::TagTree>> usableTag(const std::shared_ptr<IndexCore>& core, int order) {
  if (!core || !core->isOpen()) return closedError();
  auto tree = core->tagByOrder(order);
  if (!tree)
    return Failure{FailureKind::NoSuchTag, core->fileName() + ": no order " + std::to_string(order), 0};
  if (tree->keyType() == KeyType::Unknown)
    return Failure{FailureKind::UnknownKeyType,
                    core->fileName() + ": tag " + tree->name() + ": written by another engine; rebuild it",
                    0};
  return tree;
}

// The key at the tag's length: character keys padded or cut, the others as they are.
std::optional<std::string> fitKey(const cdx::TagTree& tree, std::string_view key, std::string& fitted,
                                  std::string_view& out) {
  const std::size_t length = static_cast<std::size_t>(tree.keyLength());
  if (key.size() == length) {
    out = key;
    return std::nullopt;
  }
  if (tree.keyType() != KeyType::Character)
    return "tag " + tree.name() + ": key of " + std::to_string(key.size()) + " bytes, the tag's are " +
           std::to_string(length);
  fitted.assign(key.substr(0, length));
  fitted.resize(length, ' ');
  out = fitted;
  return std::nullopt;
}

template <class Change>
CdxResult<bool> changeKey(const std::shared_ptr<IndexCore>& core, int order, std::string_view key,
                          std::uint32_t recno, Change change) {
  auto tree = usableTag(core, order);
  if (!tree) return tree.error();
  if (recno == 0) return Failure{FailureKind::InvalidArgument, core->fileName() + ": record number 0", 0};
  std::string fitted;
  std::string_view exact;
  if (auto why = fitKey(**tree, key, fitted, exact))
    return Failure{FailureKind::InvalidArgument, core->fileName() + ": " + *why, 0};
  return run<bool>(core, true, [&] {
    if (!(*tree)->alive())  // deleted by another program, as prepareChange found
      throw Fault{Failure{FailureKind::NoSuchTag, core->fileName() + ": no order " + std::to_string(order), 0}};
    const bool done = change(**tree, exact, recno);
    if (done) core->afterChange();
    return done;
  });
}

}  // namespace

CdxResult<bool> CdxIndex::insertKey(int order, std::string_view key, std::uint32_t recno) {
  return changeKey(core_, order, key, recno,
                   [](cdx::TagTree& tree, std::string_view k, std::uint32_t r) { return tree.insert(k, r); });
}

CdxResult<bool> CdxIndex::deleteKey(int order, std::string_view key, std::uint32_t recno) {
  return changeKey(core_, order, key, recno,
                   [](cdx::TagTree& tree, std::string_view k, std::uint32_t r) { return tree.remove(k, r); });
}

CdxResult<CdxCursor> CdxIndex::cursor(int order) {
  auto tree = usableTag(core_, order);
  if (!tree) return tree.error();
  return CdxCursor(core_, *tree);
}

// =============================================================================================
// Changes and sharing
// =============================================================================================

void CdxIndex::beginUpdate() {
  if (isOpen()) core_->beginUpdate();
}

CdxStatus CdxIndex::endUpdate() {
  if (!isOpen()) return closedError();
  if (!core_->endUpdate()) return {};
  return run<void>(core_, true, [&] { core_->flush(); });
}

CdxStatus CdxIndex::flush() {
  if (!isOpen()) return closedError();
  if (core_->isReadOnly()) return {};
  return run<void>(core_, true, [&] { core_->flush(); });
}

bool CdxIndex::isUnnamed() const { return isOpen() && core_->store().isUnnamed(); }

CdxStatus CdxIndex::giveName() {
  if (!isUnnamed()) return {};
  // Every page first: the name is given to a whole index or to none.
  if (CdxStatus written = flush(); !written) return written;
  if (!core_->store().giveName())
    return Failure{FailureKind::Io, fileName() + ": cannot give the new index its name: " + core_->store().failure(),
                    core_->store().failureCode()};
  return {};
}

CdxResult<bool> CdxIndex::refresh() {
  return run<bool>(core_, false, [&] { return core_->refresh(false); });
}

CdxResult<bool> CdxIndex::changedOnDisk() {
  return run<bool>(core_, false, [&] { return core_->headerMoved(); });
}

CdxStatus CdxIndex::invalidate() {
  return run<void>(core_, false, [&] { (void)core_->refresh(true); });
}

CdxStatus CdxIndex::check() {
  return run<void>(core_, false, [&] {
    core_->flush();
    cdx::checkIndex(*core_);
  });
}

std::uint32_t CdxIndex::changeCounter() const { return core_ ? core_->counter() : 0; }

std::size_t CdxIndex::cachedNodes() const { return core_ ? core_->cachedNodes() : 0; }

void CdxIndex::setCacheLimit(std::size_t nodes) {
  if (core_) core_->setCacheLimit(nodes);
}

std::size_t CdxIndex::keptPageBytes() const { return core_ ? core_->keptPageBytes() : 0; }

void CdxIndex::setKeptPageLimit(std::size_t pages) {
  if (core_) core_->setKeptPageLimit(pages);
}

void CdxIndex::setBuildBudget(std::size_t bytes) {
  if (core_) core_->setBuildBudget(bytes);
}

std::string CdxIndex::image() const {
  if (!core_) return {};
  if (auto* memory = dynamic_cast<cdx::MemoryStore*>(&core_->store())) return memory->bytes();
  return {};
}

CdxStatus CdxIndex::close() {
  if (!isOpen()) return {};
  CdxStatus written = core_->isReadOnly() ? CdxStatus() : run<void>(core_, true, [&] { core_->flush(); });
  const bool closed = core_->store().close();
  core_->close();
  if (!written) return written;
  if (!closed)
    return Failure{FailureKind::Io, core_->fileName() + ": close: " + core_->store().failure(),
                    core_->store().failureCode()};
  return {};
}

// =============================================================================================
// Whole-file builds: every tag built into an image in memory, the image written to a temporary
// file of the same folder and renamed over the index (os::SaveFile), so that a failure at any step
// leaves the old index in place.
// =============================================================================================

namespace {

CdxResult<std::string> buildImage(std::vector<TagBuild>& builds) {
  auto index = CdxIndex::createInMemory();
  if (!index) return index.error();
  for (TagBuild& build : builds) {
    if (!build.keys)
      return Failure{FailureKind::InvalidArgument, "tag " + build.tagSpec.name + ": no keys", 0};
    if (auto done = index->createTag(build.tagSpec, *build.keys); !done) return done.error();
  }
  return index->image();
}

CdxStatus writeFileAtomically(std::string_view winPath, const std::string& image) {
  auto file = os::SaveFile::open(winPath);
  if (!file) return openError(winPath, "cannot write a temporary file");
  if (!file->write(image) || !file->commit()) return openError(winPath, "cannot replace the index");
  return {};
}

}  // namespace

CdxStatus CdxIndex::buildFile(std::string_view winPath, std::vector<TagBuild>& builds) {
  auto image = buildImage(builds);
  if (!image) {
    Failure error = image.error();
    error.message = os::fileNameOf(winPath) + ": " + error.message;
    return error;
  }
  return writeFileAtomically(winPath, *image);
}

CdxStatus CdxIndex::rebuild(std::vector<TagBuild>& builds) {
  if (!isOpen()) return closedError();
  if (core_->isReadOnly()) return Failure{FailureKind::ReadOnly, fileName() + ": opened read-only", 5};
  if (core_->isShared())
    return Failure{FailureKind::InvalidArgument,
                    fileName() + ": a rebuild needs the index opened exclusively", 0};
  auto image = buildImage(builds);
  if (!image) {
    Failure error = image.error();
    error.message = fileName() + ": " + error.message;
    return error;
  }
  if (core_->winPath().empty()) {  // an image in memory: replaced in place
    auto fresh = openImage(std::move(*image));
    if (!fresh) return fresh.error();
    (void)close();
    core_ = std::move(fresh->core_);
    return {};
  }
  const std::string winPath = core_->winPath();
  const os::AccessMode access = core_->access();
  if (auto closed = close(); !closed) return closed;
  const CdxStatus written = writeFileAtomically(winPath, *image);
  auto reopened = open(winPath, os::ShareMode::Exclusive, access);  // the new file, or the old one
  if (!reopened) return written ? CdxStatus(reopened.error()) : written;
  core_ = std::move(reopened->core_);
  return written;
}

CdxStatus CdxIndex::rewriteInPlace(std::vector<TagBuild>& builds) {
  if (!isOpen()) return closedError();
  if (core_->isReadOnly()) return Failure{FailureKind::ReadOnly, fileName() + ": opened read-only", 5};
  auto image = buildImage(builds);
  if (!image) {
    Failure error = image.error();
    error.message = fileName() + ": " + error.message;
    return error;
  }
  // Where the image holds its tag headers: read back from the image itself.
  std::vector<std::uint32_t> tagHeaders;
  {
    auto built = openImage(*image, true);
    if (!built) return built.error();
    for (const auto& tag : built->core_->tags()) tagHeaders.push_back(tag->headerOffset());
  }
  return run<void>(core_, false, [&] { core_->overwrite(std::move(*image), tagHeaders); });
}

}  // namespace dbf
