// The button picture atlas (contract in button_atlas.h).
#include "controls/pictures/button_atlas.h"

#include <cstdio>
#include <set>

#include "controls/drawing/draw_helpers.h"
#include "controls/pictures/kit_pictures.h"

namespace controls {

namespace {
// The state that the functions below share, held in one place by atlas(). Entry number n is index
// n - 1 in entries, and its cell lies in strips[(n - 1) / 20], so the two vectors grow together
// and are cleared together.
struct Atlas {
  std::vector<gui::Bitmap> strips;
  std::vector<AtlasEntry> entries;
  std::set<std::string> reported;  // missing names already written to the log
  int loads = 0;
  std::function<void(const std::string&)> log;
};
// The atlas is built on the first call and lives until the process ends.
Atlas& atlas() {
  static Atlas a;
  return a;
}

// The insertion into the set is also the test: a name already there ends the call before anything
// is written. DELBMPBTN empties the set, after which a name can be reported again.
void reportMissing(const std::string& name) {
  if (!atlas().reported.insert(name).second) return;
  const std::string line = "No se encuentra la imagen del botón: " + name;
  if (atlas().log) atlas().log(line);
  else std::fprintf(stderr, "%s\n", line.c_str());
}

// The counter goes up before the attempt, so failed loads and LOADBMPNOCACHE calls count too.
gui::Bitmap loadPicture(std::string_view name) {
  ++atlas().loads;
  // This must come before the lookup, or the kit's own resource names would not be found on first
  // use.
  registerKitPictures();
  std::optional<gui::Bitmap> picture;
  if (name.find('.') != std::string_view::npos) picture = LOADIMAGE2(name);
  else picture = gui::findResourceBitmap(name);
  if (!picture || picture->isNull()) {
    reportMissing(std::string(name));
    return {};
  }
  return *picture;
}

// The cell's rectangle within its strip. Entry 21 gives slot (20 % 20) + 1 = 1 and left 1; entry 3
// gives slot 3 and left 65.
gui::Rect cellOf(int entry) {
  const int slot = (entry - 1) % kAtlasCellsPerStrip + 1;
  const int left = (slot - 1) * kAtlasCell + 1;
  return {0, left, kAtlasCell, left + kAtlasCell};
}
}  // namespace

bool CREABMPBTN() {
  atlas().strips.emplace_back(kAtlasCell * kAtlasCellsPerStrip, kAtlasCell, 0xFFFFFF);
  return true;
}

// Entry numbers handed out earlier no longer hold after this, as numbering starts again at 1. The
// log set by setPictureLog stays.
void DELBMPBTN() {
  atlas().strips.clear();
  atlas().entries.clear();
  atlas().reported.clear();
  atlas().loads = 0;
}

// A failed load is stored as well, so later calls with that name find the entry and do not try the
// load again. Names are compared exactly, case included.
int LOADBMP(std::string_view name) {
  for (std::size_t i = 0; i < atlas().entries.size(); ++i)
    if (atlas().entries[i].name == name) return static_cast<int>(i) + 1;
  AtlasEntry entry;
  entry.name = std::string(name);
  entry.picture = loadPicture(name);
  if (!entry.picture.isNull()) {
    entry.width = std::min(entry.picture.width(), kAtlasCell);
    entry.height = std::min(entry.picture.height(), kAtlasCell);
  }
  atlas().entries.push_back(std::move(entry));
  // The new entry's number is the new size. Number 21 with one strip gives 21 > 20, so a second
  // strip is made before the drawing below indexes it.
  const int number = static_cast<int>(atlas().entries.size());
  while (number > kAtlasCellsPerStrip * static_cast<int>(atlas().strips.size())) CREABMPBTN();
  const AtlasEntry& added = atlas().entries.back();
  if (!added.picture.isNull()) {
    gui::DeviceContext dc(atlas().strips[static_cast<std::size_t>((number - 1) / kAtlasCellsPerStrip)]);
    const gui::Rect cell = cellOf(number);
    dc.drawBitmap(added.picture, cell.left, 0);
  }
  return number;
}

// The number becomes text, so 101 and "101" share one entry.
int LOADBMP(int resourceId) { return LOADBMP(std::to_string(resourceId)); }

gui::Bitmap LOADBMPNOCACHE(std::string_view name) { return loadPicture(name); }

const AtlasEntry* atlasEntry(int entry) {
  if (entry < 1 || entry > static_cast<int>(atlas().entries.size())) return nullptr;
  return &atlas().entries[static_cast<std::size_t>(entry - 1)];
}

// The reference points into the entries vector: it holds until another new name is loaded or
// DELBMPBTN runs. An empty name makes no entry.
const gui::Bitmap& atlasPicture(std::string_view name) {
  static const gui::Bitmap none;
  if (name.empty()) return none;
  if (atlas().strips.empty()) CREABMPBTN();
  const AtlasEntry* entry = atlasEntry(LOADBMP(name));
  return entry ? entry->picture : none;
}

// The cell is cut, not stretched: a width of 50 still copies 32 columns. An entry whose picture
// did not load paints its white cell.
void PINTABMP(gui::DeviceContext& dc, int entry, int row, int col, int width, int height) {
  if (!atlasEntry(entry)) return;
  gui::Bitmap& strip = atlas().strips[static_cast<std::size_t>((entry - 1) / kAtlasCellsPerStrip)];
  const gui::Rect cell = cellOf(entry);
  const QImage part = strip.image().copy(cell.left, 0, std::min(width, kAtlasCell), std::min(height, kAtlasCell));
  dc.drawBitmap(gui::Bitmap(part), col, row);
}

void PAINTMASK(gui::DeviceContext& dc, int entry, int row, int col, int width, int height) {
  const AtlasEntry* e = atlasEntry(entry);
  if (!e || e->picture.isNull()) return;
  gui::Bitmap scaled(e->picture.image().scaled(width, height));
  // The mask colour is read from the stretched copy, the same pixels that are drawn.
  dc.drawTransparentBitmap(scaled, col, row, scaled.pixel(0, 0));
}

void PDISABLE(gui::DeviceContext& dc, int entry, int row, int col, int width, int height, const gui::Brush& brush) {
  const AtlasEntry* e = atlasEntry(entry);
  if (!e || e->picture.isNull()) return;
  // The masked picture is first laid on white, so the pixels left out reach DRAWSTATE as white.
  // The inner block ends the memory context before the bitmap is used as a source.
  gui::Bitmap white(width, height, 0xFFFFFF);
  {
    gui::DeviceContext mem(white);
    gui::Bitmap scaled(e->picture.image().scaled(width, height));
    mem.drawTransparentBitmap(scaled, 0, 0, scaled.pixel(0, 0));
  }
  DRAWSTATE(dc, brush, white, col, row, width, height, DSS_DISABLED);
}

bool PINTABTNS() {
  bool ok = true;
  for (std::size_t i = 0; i < atlas().strips.size(); ++i)
    ok = gui::saveBitmapFile(atlas().strips[i], "boton" + std::to_string(i + 1) + ".bmp") && ok;
  return ok;
}

const std::vector<gui::Bitmap>& GETHBMPBTN() { return atlas().strips; }
const std::vector<AtlasEntry>& GETACBTNS() { return atlas().entries; }

std::optional<gui::Bitmap> LOADIMAGE2(std::string_view fileName) { return gui::loadBitmapFile(fileName); }

int atlasLoads() { return atlas().loads; }

// An empty function brings back the standard error output.
void setPictureLog(std::function<void(const std::string&)> log) { atlas().log = std::move(log); }

}  // namespace controls
