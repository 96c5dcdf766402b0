// The process-wide cache of the bitmaps that bitmap controls show: a picture shown by many controls
// (logos, dialog icons) is loaded once and freed when its last user lets it go.
//
// A key is a resource number, a resource name or a file name (a text holding a "."), as the caller
// gave it. A number and a text are different keys (101 is not "101"); texts match ignoring case.
// Handles are small numbers, never 0 (0 means "no bitmap").
#pragma once

#include <string>
#include <vector>

#include "base/value.h"
#include "gui/bitmap.h"

namespace controls {

// The bitmap of the key, from the cache (one more use) or newly loaded (first use). 0 for an empty
// key or a bitmap that cannot be loaded.
int RegBmp(const base::Value& key);
// Releases one use of the handle; the last use frees the bitmap. A handle not in the cache is left
// alone. Answers the handle.
int DelBmp(int handle);
// The bitmap of a handle; nullptr when the handle is not in the cache.
const gui::Bitmap* cachedBitmap(int handle);
// PBMPWIDTH, PBMPHEIGHT: the size of a cached bitmap, 0 for an unknown handle.
int PBMPWIDTH(int handle);
int PBMPHEIGHT(int handle);

// What the cache holds (LENBMPS shows the keys): its entries' keys, the uses of a key (0 when it is
// not cached) and how many bitmaps were loaded since the last reset.
std::vector<std::string> cachedBitmapKeys();
int bitmapCacheUses(const base::Value& key);
int bitmapCacheLoads();

// LENBMPS: shows each cached key in an information box, one after another.
void LENBMPS();

void resetBitmapCache();

}  // namespace controls
