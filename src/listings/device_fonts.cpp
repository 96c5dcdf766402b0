// The device routines of the font classes (contract in device_fonts.h).
#include "listings/device_fonts.h"

#include <cmath>

#include "base/text.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/system_metrics.h"
#include "output/printer.h"

namespace listings {

namespace {

// tmPitchAndFamily bits and families.
constexpr int kVariablePitch = 0x01;
// The low bits are flags and can be combined; the family sits in the high nibble, where just one
// value is set.
constexpr int kVector = 0x02;
constexpr int kTrueType = 0x04;
constexpr int kFamilyRoman = 0x10;
constexpr int kFamilySwiss = 0x20;
constexpr int kFamilyModern = 0x30;

// The character codes of a font of the Windows-1252 set: first, last, default, break.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 255;
constexpr int kDefaultChar = 31;
constexpr int kBreakChar = 32;

}  // namespace

FontDevice screenFontDevice() { return FontDevice{gui::kScreenDpi, gui::kScreenDpi}; }

// The resolution is asked of the virtual printer on each call, so no copy here can go stale.
FontDevice printerFontDevice() {
  const output::PrinterDevice d = output::virtualPrinterDevice();
  return FontDevice{d.dpiX, d.dpiY};
}

// Builds the flags from the face the system matched, not the one requested. A scalable fixed-pitch
// font gives 0x02 | 0x04 | 0x30 = 0x36; a scalable variable one without a serif name gives 0x01 |
// 0x06 | 0x20 = 0x27.
int fontPitchAndFamily(const gui::Font& font) {
  const gui::FontMatch match = gui::matchedFont(font);
  int flags = match.fixedPitch ? 0 : kVariablePitch;
  if (match.scalable) flags |= kVector | kTrueType;
  if (match.fixedPitch) return flags | kFamilyModern;
  const std::string family = base::upper(match.family);
  // A name like "MS Sans Serif" contains SERIF too, so SANS has to rule it out.
  const bool serif = family.find("SERIF") != std::string::npos && family.find("SANS") == std::string::npos;
  return flags | (serif ? kFamilyRoman : kFamilySwiss);
}

bool faceKnown(std::string_view face) {
  if (face.empty()) return false;
  return gui::isFaceInstalled(face);
}

// The order is a contract: the kTm positions in the header index this list, so a value inserted
// midway would shift those after it. The device only fills the two resolution entries; the metrics
// are not rescaled to it.
std::vector<base::Value> GETTM(const gui::Font& font, const FontDevice& device) {
  using base::Value;
  const gui::TextMetrics& m = font.metrics();
  const gui::LogFont& lf = font.logFont();
  // An explicit weight wins over the bold flag; with weight 0, bold gives 700 and otherwise 400.
  const int weight = lf.weight > 0 ? lf.weight : (lf.bold ? 700 : 400);
  return {Value(m.height),           Value(m.ascent),         Value(m.descent),          Value(m.internalLeading),
          Value(m.externalLeading),  Value(m.aveCharWidth),   Value(m.maxCharWidth),     Value(weight),
          Value(lf.italic ? 1 : 0),  Value(lf.underline ? 1 : 0), Value(lf.strikeOut ? 1 : 0), Value(kFirstChar),
          Value(kLastChar),          Value(kDefaultChar),     Value(kBreakChar),         Value(fontPitchAndFamily(font)),
          Value(0),                  Value(0),                Value(device.dpiX),        Value(device.dpiY),
          Value(lf.face)};
}

std::vector<base::Value> GETTM(const gui::DeviceContext* dc, const FontDevice& device) {
  if (dc == nullptr) {
    // Twenty zeros plus the empty face keep the 21-value shape, so reading position kTmFaceName
    // stays in range and finds text.
    std::vector<base::Value> zeros(20, base::Value(0));
    zeros.emplace_back(std::string());
    return zeros;
  }
  return GETTM(dc->font(), device);
}

std::vector<base::Value> GETDIMTEXT(const gui::DeviceContext& dc, std::string_view text) {
  const gui::Size size = dc.textExtent(text);
  return {base::Value(size.width), base::Value(size.height)};
}

std::vector<base::Value> GETLFFONT(const gui::Font& font) {
  using base::Value;
  const gui::LogFont& lf = font.logFont();
  const int weight = lf.weight > 0 ? lf.weight : (lf.bold ? 700 : 400);
  // The escapement is listed twice, the second time as the orientation. The five zeros before the
  // face hold places so that the face lands at index 13, where logFontOfRecord reads it.
  return {Value(lf.height),     Value(lf.width),      Value(lf.escapement), Value(lf.escapement), Value(weight),
          Value(lf.italic),     Value(lf.underline),  Value(lf.strikeOut),  Value(0),             Value(0),
          Value(0),             Value(0),             Value(0),             Value(lf.face)};
}

// Reads back what GETLFFONT lists, except the orientation (index 3) and the entries at 8 to 12,
// which are ignored. Fewer than 14 values give a default LogFont; extra ones do no harm.
gui::LogFont logFontOfRecord(const std::vector<base::Value>& r) {
  gui::LogFont lf;
  if (r.size() < 14) return lf;
  // Style flags may come as logicals or as numbers, where any nonzero number counts as set.
  auto truth = [](const base::Value& v) { return v.isLogical() ? v.logical() : v.numberOr(0) != 0; };
  lf.height = static_cast<int>(r[0].numberOr(0));
  lf.width = static_cast<int>(r[1].numberOr(0));
  lf.escapement = static_cast<int>(r[2].numberOr(0));
  lf.weight = static_cast<int>(r[4].numberOr(0));
  // Bold follows from the weight alone: 700 sets it, 600 does not.
  lf.bold = lf.weight >= 700;
  lf.italic = truth(r[5]);
  lf.underline = truth(r[6]);
  lf.strikeOut = truth(r[7]);
  lf.face = r[13].isText() ? r[13].text() : std::string();
  return lf;
}

gui::Font GETDEFFONT(const FontDevice& device) {
  gui::LogFont lf;
  lf.face = "Courier New";
  // A point is 1/72 inch, so 12 points make -16 at 96 dpi and -100 at 600. In a Windows logical
  // font a negative height measures the characters without their internal leading.
  lf.height = -static_cast<int>(std::lround(12.0 * device.dpiY / 72.0));
  lf.weight = 400;
  return gui::Font(lf);
}

}  // namespace listings
