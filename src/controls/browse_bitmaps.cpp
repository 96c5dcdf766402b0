// The browses' registry of cell bitmaps by name.
#include "controls/browse_bitmaps.h"

#include <vector>

namespace controls {

namespace {

struct Entry {
  std::string name;
  BitmapNameKind kind;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> registry;
  return registry;
}

BitmapNameKind kindOf(std::string_view name) {
  if (name.find('.') != std::string_view::npos) return BitmapNameKind::File;
  bool digits = !name.empty();
  for (char c : name) digits = digits && c >= '0' && c <= '9';
  return digits ? BitmapNameKind::ResourceId : BitmapNameKind::ResourceName;
}

}  // namespace

int LOADBMPBRW(std::string_view cName) {
  const auto& list = entries();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == cName) return static_cast<int>(i) + 1;
  return 0;
}

BitmapDescriptor XLOADBITMAP(std::string_view cName) {
  int index = LOADBMPBRW(cName);
  if (index == 0) {
    entries().push_back({std::string(cName), kindOf(cName)});
    index = static_cast<int>(entries().size());
  }
  const Entry& e = entries()[static_cast<size_t>(index) - 1];
  return BitmapDescriptor{index, 0, 0, e.name, e.kind};
}

int browseBitmapCount() { return static_cast<int>(entries().size()); }

std::optional<gui::Bitmap> browseBitmap(const BitmapDescriptor& d) {
  if (d.nKind == BitmapNameKind::File) return gui::loadBitmapFile(d.cName);
  return gui::findResourceBitmap(d.cName);
}

void resetBrowseBitmaps() { entries().clear(); }

}  // namespace controls
