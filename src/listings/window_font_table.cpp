// The user's viewer-font table (contract in window_font_table.h).
#include "listings/window_font_table.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "listings/device_fonts.h"
#include "os/file.h"

namespace listings {

namespace {

// The screen's logical inch in pixels, as the viewer's window measures its fonts.
constexpr int kScreenDpi = 96;

// Heights are kept in twips. Of these fields only the five that putFont writes are filled from a
// WindowFont; the others stay as the appended record leaves them.
const std::vector<dbf::FieldSpec>& windowFontStructure() {
  static const std::vector<dbf::FieldSpec> fields = {
      {"CFACENAME1", 'C', 32, 0}, {"NHEIGHT1", 'N', 6, 0},   {"NWEIGHT1", 'N', 6, 0},   {"LITALIC1", 'L', 1, 0},
      {"LUNDERLIN1", 'L', 1, 0},  {"LSTRIKEOU1", 'L', 1, 0}, {"NCHARSET1", 'N', 4, 0},  {"NOUTPRECI1", 'N', 4, 0},
      {"NCLIPPREC1", 'N', 4, 0},  {"NQUALITY1", 'N', 4, 0},  {"NPITCHFAM1", 'N', 4, 0}, {"NPITCHFTM1", 'N', 4, 0}};
  return fields;
}

// Opens the table in a free area for the lifetime of the object; the area current before is
// selected again when it goes.
class OpenWindowFonts {
 public:
  // The free area's number makes the alias differ between areas open at once. When the table
  // cannot be opened area_ stays null, which callers must check through area().
  explicit OpenWindowFonts(bool exclusive) : previous_(dbf::currentAreaNumber()) {
    dbf::UseOptions o;
    o.alias = "ListVen" + std::to_string(dbf::freeAreaNumber());
    o.exclusive = exclusive;
    if (dbf::useTable(windowFontTableName(), o)) area_ = dbf::currentArea();
  }
  ~OpenWindowFonts() {
    if (area_) (void)dbf::closeArea(area_->number());
    (void)dbf::selectArea(previous_);
  }
  // A copy would close the same area a second time.
  OpenWindowFonts(const OpenWindowFonts&) = delete;
  OpenWindowFonts& operator=(const OpenWindowFonts&) = delete;
  dbf::WorkArea* area() { return area_; }

 private:
  int previous_;
  dbf::WorkArea* area_ = nullptr;
};

// Stops at the first field that fails; callers then skip the commit and return false.
bool putFont(dbf::WorkArea& a, const WindowFont& f) {
  return a.fieldPut("CFACENAME1", base::Value(f.cFaceName)) && a.fieldPut("NHEIGHT1", base::Value(f.nHeight)) &&
         a.fieldPut("NWEIGHT1", base::Value(f.nWeight)) && a.fieldPut("LITALIC1", base::Value(f.lItalic)) &&
         a.fieldPut("NPITCHFTM1", base::Value(f.nPitchFtm));
}

}  // namespace

// The path carries no extension: callers add ".dbf" to test for or create the file. A blank user
// code gives "GesVen00".
std::string windowFontTableName() {
  std::string user = base::allTrim(frame::CCODUSUARIO());
  if (user.empty()) user = "00";
  return frame::CPATHSTART() + "GesVen" + user;
}

// Leaves a table with one record holding the default font. The table is closed again on return, so
// the caller can open it in its own mode.
bool CREAVENDBF() {
  if (!dbf::createTable(windowFontTableName() + ".dbf", windowFontStructure())) return false;
  OpenWindowFonts t(true);
  dbf::WorkArea* a = t.area();
  if (!a || !a->append()) return false;
  // CREAFNTVENTANA: Courier New at 12 points, with the pitch flags the screen reports for it.
  WindowFont f;
  f.nPitchFtm = fontPitchAndFamily(gui::Font(screenLogFont(f)));
  return putFont(*a, f) && a->commit();
}

// Falls back to the defaults of WindowFont, as a whole when the table cannot be created, opened or
// read, and field by field when a value is unusable.
WindowFont readWindowFont() {
  WindowFont f;
  if (!os::fileExists(windowFontTableName() + ".dbf") && !CREAVENDBF()) return f;
  OpenWindowFonts t(false);
  dbf::WorkArea* a = t.area();
  if (!a || !a->goTop() || a->eof()) return f;
  base::Value v;
  if (a->fieldGet("CFACENAME1", v) && v.isText() && !base::allTrim(v.text()).empty()) f.cFaceName = base::allTrim(v.text());
  // A zero height counts as not set, while a negative one is valid and kept; the weight must be
  // above zero.
  if (a->fieldGet("NHEIGHT1", v) && v.numberOr(0) != 0) f.nHeight = static_cast<int>(v.numberOr(0));
  if (a->fieldGet("NWEIGHT1", v) && v.numberOr(0) > 0) f.nWeight = static_cast<int>(v.numberOr(0));
  if (a->fieldGet("LITALIC1", v)) f.lItalic = v.logicalOr(false);
  if (a->fieldGet("NPITCHFTM1", v)) f.nPitchFtm = static_cast<int>(v.numberOr(0));
  return f;
}

// Rewrites the first record, so the table goes on holding a single font. The exclusive opening
// means this returns false while the table is open elsewhere.
bool writeWindowFont(const WindowFont& font) {
  if (!os::fileExists(windowFontTableName() + ".dbf") && !CREAVENDBF()) return false;
  OpenWindowFonts t(true);
  dbf::WorkArea* a = t.area();
  if (!a) return false;
  if (!a->goTop()) return false;
  // A table without records gets its first one here.
  if (a->eof() && !a->append()) return false;
  return putFont(*a, font) && a->commit();
}

gui::LogFont screenLogFont(const WindowFont& font) {
  gui::LogFont lf;
  lf.face = font.cFaceName;
  // Twips to pixels, whatever the sign stored: 12 points are 240 twips, 240 * 96 / 1440 = 16,
  // giving -16. Negative asks for a character height, not a cell height.
  lf.height = -static_cast<int>(std::lround(std::abs(font.nHeight) * kScreenDpi / 1440.0));
  // Under half a pixel rounds to 0 (7 twips are 0.47), which a logical font takes as "default
  // size", so the smallest real height is used.
  if (lf.height == 0) lf.height = -1;
  lf.bold = font.nWeight >= 700;
  lf.italic = font.lItalic;
  return lf;
}

// The reverse of screenLogFont, to the nearest pixel of 15 twips: 16 pixels return as -240, but
// 250 twips become 17 pixels and return as -255. Weights come back only as 400 or 700.
WindowFont windowFontOf(const gui::LogFont& lf) {
  WindowFont f;
  f.cFaceName = lf.face.empty() ? std::string("Courier New") : lf.face;
  f.nHeight = -static_cast<int>(std::lround(std::abs(lf.height) * 1440.0 / kScreenDpi));
  f.nWeight = lf.bold ? 700 : 400;
  f.lItalic = lf.italic;
  f.nPitchFtm = fontPitchAndFamily(gui::Font(lf));
  return f;
}

}  // namespace listings
