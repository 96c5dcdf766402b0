// The button picture atlas: every picture a bitmap button names is loaded once and kept for the
// process, however many buttons show it. The atlas keeps strips of 640 x 32 pixels, white when made,
// of twenty 32-pixel cells; entry n (from 1) lies in strip ceil(n / 20), cell ((n - 1) mod 20) + 1,
// whose picture starts at column (cell - 1) x 32 + 1. Beside the cell the entry keeps the picture at
// its own size for the painters.
//
// A picture that cannot be loaded still gets an entry (its cell stays white, its picture empty): the
// button draws without it, and the missing name is written to the picture log once per process.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/device_context.h"

namespace controls {

struct AtlasEntry {
  std::string name;     // the name as the button gave it
  int width = 0;        // min(picture width, 32); 0 when it did not load
  int height = 0;       // min(picture height, 32)
  gui::Bitmap picture;  // the picture at its own size; null when it did not load
};

inline constexpr int kAtlasCell = 32;
inline constexpr int kAtlasCellsPerStrip = 20;

// CREABMPBTN: adds a strip (640 x 32, white). Answers true.
bool CREABMPBTN();
// DELBMPBTN: deletes every strip and entry (XRESALLFREE).
void DELBMPBTN();
// LOADBMP: the entry number (from 1) of a picture: a name with "." is a file (LOADIMAGE2), any
// other a resource bitmap; a number names the resource of that number. The same name (same text,
// same length) answers the same entry.
int LOADBMP(std::string_view name);
int LOADBMP(int resourceId);
// LOADBMP with the no-cache flag: the picture itself, loaded anew and not kept; null when it does
// not load.
gui::Bitmap LOADBMPNOCACHE(std::string_view name);
// The entry of that number; nullptr outside the atlas.
const AtlasEntry* atlasEntry(int entry);
// The picture of a name through the atlas (loaded on first use); null when it does not load.
const gui::Bitmap& atlasPicture(std::string_view name);

// PINTABMP: copies the entry's 32 x 32 cell to (column, row), cut to width x height.
void PINTABMP(gui::DeviceContext& dc, int entry, int row, int col, int width, int height);
// PAINTMASK: the entry's picture stretched to width x height, masked (its top-left colour left out).
void PAINTMASK(gui::DeviceContext& dc, int entry, int row, int col, int width, int height);
// PDISABLE: the same drawn with the disabled state.
void PDISABLE(gui::DeviceContext& dc, int entry, int row, int col, int width, int height, const gui::Brush& brush);
// PINTABTNS / HBMPTOFILE: writes every strip as "boton<n>.bmp" in the current folder; false when a
// strip cannot be written.
[[nodiscard]] bool PINTABTNS();
// GETHBMPBTN, GETACBTNS: the strips and the entries.
const std::vector<gui::Bitmap>& GETHBMPBTN();
const std::vector<AtlasEntry>& GETACBTNS();

// LOADIMAGE2: a picture file read through FreeImage; nullopt when it is missing or unreadable.
std::optional<gui::Bitmap> LOADIMAGE2(std::string_view fileName);

// How many picture files and resources the atlas has loaded (tests check that a name loads once).
int atlasLoads();
// Where a missing picture is reported, once per name; the default writes to the standard error.
void setPictureLog(std::function<void(const std::string& line)> log);

}  // namespace controls
