// The browses' registry of cell bitmaps by name: a cell value that names a bitmap carries a
// descriptor of the registry, and the painter reads the bitmap behind it when it draws the cell.
// The registry lives for the process (resetBrowseBitmaps empties it for tests).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

#include "gui/bitmap.h"

namespace controls {

// What kind of name an entry holds.
enum class BitmapNameKind : int {
  File = 10,        // a bitmap file (the name holds a ".")
  ResourceId = 11,  // a numeric resource id
  ResourceName = 12,
};

// A bitmap descriptor, the array {entry index, width, height, name, kind} of the system. Width and
// height stay 0: the bitmap is measured when drawn.
struct BitmapDescriptor {
  int nIndex = 0;  // 1-based entry of the registry
  int nWidth = 0;
  int nHeight = 0;
  std::string cName;
  BitmapNameKind nKind = BitmapNameKind::ResourceName;

  friend bool operator==(const BitmapDescriptor&, const BitmapDescriptor&) = default;
};

// The descriptor of a name, adding the name to the registry on first use.
BitmapDescriptor XLOADBITMAP(std::string_view cName);
// The entry index of a name (exact match of the text), 0 when the name is not registered.
int LOADBMPBRW(std::string_view cName);
// The count of registered names.
int browseBitmapCount();

// The bitmap a descriptor stands for: a file read through os/, or a resource bitmap. nullopt when it
// cannot be read (the cell stays empty).
std::optional<gui::Bitmap> browseBitmap(const BitmapDescriptor& descriptor);

// The descriptor as the system's array value, and back: nullopt for a value that is not the
// array {number, number, number, text, 10 | 11 | 12}.
base::Value descriptorValue(const BitmapDescriptor& descriptor);
std::optional<BitmapDescriptor> descriptorOf(const base::Value& value);

// The picture a browse cell draws for a descriptor. A name with no picture behind it (no resource
// of that name, no such file) draws nothing and is logged once per name through the log sink.
std::optional<gui::Bitmap> cellBitmap(const BitmapDescriptor& descriptor);
// Where the "not found" lines go (stderr until one is set; an empty function goes back to it).
void setBrowseBitmapLog(std::function<void(std::string_view)> sink);

// The shared browse strip: a module value of its own beside the registry. Nothing builds it (cells
// read their bitmaps by name instead), so it stays empty; these routines answer for it as it is.
inline constexpr const char* kBrowseStripFile = "c:\\temp\\browses.bmp";
// CREABMPSBRW: true while the strip still has to be built (always: it builds nothing).
bool CREABMPSBRW();
// GETBMPBRW: the strip, nullopt while there is none.
const std::optional<gui::Bitmap>& GETBMPBRW();
// DELBMPBRW: deletes the strip when there is one.
void DELBMPBRW();
// PINTABRWS: writes the strip to c:\temp\browses.bmp; with no strip (or when the file cannot be
// written) tells the user "No se pudo crear el bitmap" and answers false.
bool PINTABRWS();

// Empties the registry, the names logged and the strip.
void resetBrowseBitmaps();

}  // namespace controls
