// The process-wide bitmap cache with use counts.
#include "controls/pictures/bitmap_cache.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/clauses.h"
#include "controls/pictures/kit_pictures.h"

namespace controls {

namespace {

// Loads a picture once per key and shares it by handle, counting its users. RegBmp finds the entry
// by key or loads it; DelBmp gives back one use and drops the entry with the last one. Handles
// count up from 1 and are not reused until resetBitmapCache starts over, so a dropped handle finds
// nothing. A handle of 0 means that there is no picture.
struct Entry {
  base::Value key;   // a number or a text
  int handle = 0;
  int uses = 0;
  gui::Bitmap bitmap;
};

struct Cache {
  std::vector<Entry> entries;
  int nextHandle = 1;
  int loads = 0;
};

Cache& cache() {
  static Cache c;
  return c;
}

// Texts match regardless of case. A number and a text never match, so 5 and "5" make two entries,
// although keyText writes both alike.
bool sameKey(const base::Value& a, const base::Value& b) {
  if (a.isNumber() && b.isNumber()) return a.number() == b.number();
  if (a.isText() && b.isText()) return a.text().size() == b.text().size() && base::upper(a.text()) == base::upper(b.text());
  return false;
}

std::string keyText(const base::Value& key) {
  if (key.isNumber()) return std::to_string(static_cast<long long>(std::llround(key.number())));
  return key.textOr("");
}

std::optional<gui::Bitmap> load(const base::Value& key) {
  registerKitPictures();
  if (key.isNumber()) return gui::findResourceBitmap(keyText(key));
  const std::string& name = key.text();
  // A dot anywhere in the name marks a file, and a file that does not load is not looked for among
  // the resources.
  if (name.find('.') != std::string::npos) return gui::loadBitmapFile(name);
  return gui::findResourceBitmap(name);
}

std::vector<Entry>::iterator byHandle(int handle) {
  auto& e = cache().entries;
  return std::find_if(e.begin(), e.end(), [handle](const Entry& x) { return x.handle == handle; });
}

}  // namespace

int RegBmp(const base::Value& key) {
  if (!key.isNumber() && (!key.isText() || base::allTrim(key.text()).empty())) return 0;
  for (Entry& e : cache().entries)
    if (sameKey(e.key, key)) {
      ++e.uses;
      return e.handle;
    }
  std::optional<gui::Bitmap> bitmap = load(key);
  // A failed load leaves no entry, so the next call with this key tries again.
  if (!bitmap || bitmap->isNull()) return 0;
  ++cache().loads;
  Entry e{key, cache().nextHandle++, 1, std::move(*bitmap)};
  cache().entries.push_back(std::move(e));
  return cache().entries.back().handle;
}

int DelBmp(int handle) {
  auto it = byHandle(handle);
  if (it == cache().entries.end()) return handle;
  // With two uses the first call lowers the count to 1, and the second erases the entry and its
  // bitmap.
  if (it->uses <= 1) cache().entries.erase(it);
  else --it->uses;
  return handle;
}

const gui::Bitmap* cachedBitmap(int handle) {
  auto it = byHandle(handle);
  // Points into the entries vector: adding or erasing an entry can invalidate it, so it should be
  // fetched again by handle and not kept.
  return it == cache().entries.end() ? nullptr : &it->bitmap;
}

int PBMPWIDTH(int handle) {
  const gui::Bitmap* b = cachedBitmap(handle);
  return b ? b->width() : 0;
}

int PBMPHEIGHT(int handle) {
  const gui::Bitmap* b = cachedBitmap(handle);
  return b ? b->height() : 0;
}

std::vector<std::string> cachedBitmapKeys() {
  std::vector<std::string> keys;
  for (const Entry& e : cache().entries) keys.push_back(keyText(e.key));
  return keys;
}

int bitmapCacheUses(const base::Value& key) {
  for (const Entry& e : cache().entries)
    if (sameKey(e.key, key)) return e.uses;
  return 0;
}

int bitmapCacheLoads() { return cache().loads; }

void LENBMPS() {
  // Loops over a copy of the keys, so the cache may change while a message is showing without
  // upsetting the loop.
  for (const std::string& key : cachedBitmapKeys()) {
    base::Value text{key};
    (void)base::tryCallFunction("MSGINFO", std::span<base::Value>(&text, 1));
  }
}

void resetBitmapCache() { cache() = Cache{}; }

}  // namespace controls
