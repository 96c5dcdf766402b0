// The tree builder's levels, default pictures and picture cache.
#include "controls/browse/tree_builder.h"

#include <string>
#include <utility>
#include <vector>

#include "base/text.h"

namespace controls {

namespace {

struct Builder {
  std::vector<std::shared_ptr<TLinkList>> levels;  // the stack of open levels, outermost first
  int level = 0;
  TreePictureRef defaultOpen;
  TreePictureRef defaultClose;
  std::vector<std::pair<std::string, TreePictureRef>> cache;  // {upper-case name, picture}
};

Builder& builder() {
  static Builder b;
  return b;
}

enum class Source { Resource, File };

// The picture of a name: from the cache, or loaded and cached under its name. A file that cannot be
// read gives none and is not cached (a later item may find it).
TreePictureRef picture(std::string_view name, Source source) {
  Builder& b = builder();
  const std::string key = base::upper(name);
  for (const auto& [cached, pic] : b.cache)
    if (cached == key) return pic;
  auto pic = std::make_shared<TreePicture>();
  if (source == Source::Resource) {
    pic->descriptor = XLOADBITMAP(name);
  } else {
    auto bitmap = gui::loadBitmapFile(name);
    if (!bitmap) return nullptr;
    pic->bitmap = std::move(*bitmap);
  }
  b.cache.emplace_back(key, pic);
  return pic;
}

}  // namespace

std::shared_ptr<TLinkList> TREEBEGIN(std::string_view cBmpOpen, std::string_view cBmpClose) {
  Builder& b = builder();
  auto list = TLinkList::New();
  if (!cBmpOpen.empty()) b.defaultOpen = picture(cBmpOpen, Source::Resource);
  if (!cBmpClose.empty()) b.defaultClose = picture(cBmpClose, Source::Resource);
  b.levels.push_back(list);
  ++b.level;
  return list;
}

std::shared_ptr<TTreeItem> TREEITEM_(std::string_view cPrompt, std::string_view cResOpen, std::string_view cResClose,
                                     std::string_view cBmpOpen, std::string_view cBmpClose, bool lOpened) {
  Builder& b = builder();
  if (b.levels.empty()) return nullptr;
  TreePictureRef open, close;
  if (!cResOpen.empty()) open = close = picture(cResOpen, Source::Resource);
  if (!cResClose.empty()) close = picture(cResClose, Source::Resource);
  if (!cBmpOpen.empty())
    if (auto pic = picture(cBmpOpen, Source::File)) open = close = pic;
  if (!cBmpClose.empty())
    if (auto pic = picture(cBmpClose, Source::File)) close = pic;
  return b.levels.back()->Add(std::string(cPrompt), b.level, open, close, lOpened);
}

void TREEEND() {
  Builder& b = builder();
  if (b.levels.empty()) return;
  if (b.levels.size() == 1) {
    b.levels.clear();
    b.cache.clear();
    b.level = 0;
    return;
  }
  auto ended = b.levels.back();
  b.levels.pop_back();
  --b.level;
  if (!ended->oFirst) return;  // no items: no empty subtree
  auto parent = b.levels.back()->oLast;
  if (!parent) return;         // nothing to hang it under
  if (!parent->hBmpOpen) parent->hBmpOpen = b.defaultOpen;
  if (!parent->hBmpClose) parent->hBmpClose = b.defaultClose;
  parent->SetTree(ended);
}

int treeLevel() { return builder().level; }
int treePictureCount() { return static_cast<int>(builder().cache.size()); }

void resetTreeBuilder() { builder() = Builder{}; }

}  // namespace controls
