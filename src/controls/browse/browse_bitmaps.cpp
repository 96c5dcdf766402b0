// The browses' registry of cell bitmaps by name.
#include "controls/browse/browse_bitmaps.h"

#include <cstdio>
#include <set>
#include <span>
#include <vector>

#include "base/codepage.h"
#include "base/registry.h"
#include "os/save_file.h"

namespace controls {

namespace {

// Keeps a process-wide list of bitmap names and lets a cell value refer to a picture by name
// instead of holding it. XLOADBITMAP turns a name into a descriptor, descriptorValue and
// descriptorOf carry it to and from the array form a cell holds, and cellBitmap loads the picture
// at drawing time. The list, the names already logged, the log sink and the strip are static
// objects inside accessor functions, made on first use and shared by all callers.
struct Entry {
  std::string name;
  BitmapNameKind kind;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> registry;
  return registry;
}

// A dot anywhere wins over digits: "12.bmp" is a File, "125" a ResourceId, "OK1" a ResourceName.
// The empty name has no digits and counts as a ResourceName.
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
  // Looked up only after the push_back above, which can move the entries and would leave an
  // earlier reference dangling.
  const Entry& e = entries()[static_cast<size_t>(index) - 1];
  return BitmapDescriptor{index, 0, 0, e.name, e.kind};
}

int browseBitmapCount() { return static_cast<int>(entries().size()); }

// Works from name and kind alone and loads on every call; the index plays no part, so a descriptor
// still loads after the registry is emptied.
std::optional<gui::Bitmap> browseBitmap(const BitmapDescriptor& d) {
  if (d.nKind == BitmapNameKind::File) return gui::loadBitmapFile(d.cName);
  return gui::findResourceBitmap(d.cName);
}

namespace {
std::set<std::string>& loggedNames() {
  static std::set<std::string> names;
  return names;
}
std::function<void(std::string_view)>& logSink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}
}  // namespace

base::Value descriptorValue(const BitmapDescriptor& d) {
  return base::Value::makeArray({base::Value(d.nIndex), base::Value(d.nWidth), base::Value(d.nHeight),
                                 base::Value(d.cName), base::Value(static_cast<int>(d.nKind))});
}

std::optional<BitmapDescriptor> descriptorOf(const base::Value& v) {
  if (!v.isArray()) return std::nullopt;
  const base::Array& a = *v.array();
  // The size test comes first because the element tests after it index up to a[4].
  if (a.size() != 5 || !a[0].isNumber() || !a[1].isNumber() || !a[2].isNumber() || !a[3].isText() || !a[4].isNumber())
    return std::nullopt;
  const int kind = static_cast<int>(a[4].number());
  if (kind < 10 || kind > 12) return std::nullopt;
  return BitmapDescriptor{static_cast<int>(a[0].number()), static_cast<int>(a[1].number()),
                          static_cast<int>(a[2].number()), a[3].text(), static_cast<BitmapNameKind>(kind)};
}

std::optional<gui::Bitmap> cellBitmap(const BitmapDescriptor& d) {
  std::optional<gui::Bitmap> bitmap = browseBitmap(d);
  if (bitmap && !bitmap->isNull()) return bitmap;
  // insert reports true only the first time a name goes in, which limits the log to one line per
  // name until resetBrowseBitmaps.
  if (loggedNames().insert(d.cName).second) {
    const std::string line = "browse: no bitmap named \"" + d.cName + "\"; its cells stay empty";
    if (logSink()) logSink()(line);
    else std::fprintf(stderr, "%s\n", base::ansiToUtf8(line).c_str());
  }
  return std::nullopt;
}

void setBrowseBitmapLog(std::function<void(std::string_view)> sink) { logSink() = std::move(sink); }

namespace {
std::optional<gui::Bitmap>& strip() {
  static std::optional<gui::Bitmap> shared;
  return shared;
}
}  // namespace

bool CREABMPSBRW() { return !strip().has_value(); }

const std::optional<gui::Bitmap>& GETBMPBRW() { return strip(); }

void DELBMPBRW() { strip().reset(); }

bool PINTABRWS() {
  bool written = false;
  if (strip() && !strip()->isNull()) {
    // A strip that cannot be encoded leaves written false, so it ends in the same message as a
    // missing strip or a failed write.
    const std::optional<std::string> bytes = gui::encodeBitmap(*strip(), "BMP");
    written = bytes && os::writeFileAtomically(kBrowseStripFile, *bytes);
  }
  if (!written) {
    base::Value text{std::string("No se pudo crear el bitmap")};
    (void)base::tryCallFunction("MSGINFO", std::span<base::Value>(&text, 1));
  }
  return written;
}

// Indexes start again from 1 afterwards, so descriptors made earlier no longer match the list. The
// log sink stays set.
void resetBrowseBitmaps() {
  entries().clear();
  loggedNames().clear();
  strip().reset();
}

}  // namespace controls
