// The font object of the listing engine (contract in tfont2.h).
#include "listings/tfont2.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "controls/kit/font_chooser.h"
#include "gui/device_context.h"
#include "gui/system_metrics.h"
#include "listings/font_units.h"
#include "listings/printer_table.h"

namespace listings {

namespace {

// One flag shared by all fonts: noteFontFitFailure sets it from either way of fitting, and it
// stays set until ERRORFONTS reads it.
bool& fitFailed() {
  static bool failed = false;
  return failed;
}

// Steps after which a measure that no longer changes stops the fit; and a bound on the walk.
constexpr int kStuckSteps = 5;
// Bounds the loop in FontAncho even when the width keeps changing without reaching the goal.
constexpr int kMostSteps = 200;

// The target as a face name writes it: "17", "16.67".
std::string pitchText(double cpi) {
  // The tolerance lets a computed 17 print as "17". Other values get two decimals with trailing
  // zeros cut: 16.5 goes from "16.50" to "16.5".
  if (std::abs(cpi - std::round(cpi)) < 1e-9) return std::to_string(static_cast<long>(std::lround(cpi)));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", cpi);
  std::string s = buffer;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // Rounding can leave a bare point: 16.999 prints as "17.00", loses its zeros and then this
  // point.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// The face with its first run of digits (and a decimal part) replaced by the target's.
std::string faceOfPitch(const std::string& face, double cpi) {
  // The cast matters because isdigit is undefined for negative values, which accented letters in a
  // face name can give where char is signed.
  std::size_t start = 0;
  while (start < face.size() && !std::isdigit(static_cast<unsigned char>(face[start]))) ++start;
  if (start == face.size()) return face;
  std::size_t end = start;
  while (end < face.size() && (std::isdigit(static_cast<unsigned char>(face[end])) || face[end] == '.')) ++end;
  // "Courier 17cpi" at 16.67 becomes "Courier 16.67cpi"; a face without digits was returned
  // unchanged above.
  return face.substr(0, start) + pitchText(cpi) + face.substr(end);
}

}  // namespace

// Reading clears the flag, so a second call answers false until another fit fails. Callers must
// keep the answer if they need it twice.
bool ERRORFONTS() {
  const bool failed = fitFailed();
  fitFailed() = false;
  return failed;
}

void noteFontFitFailure() { fitFailed() = true; }

// Sources are tried in order and the first that works wins: the printer table, the user's choice,
// a source font, then the plain parameters. `made` stops the later ones. The pitch fit comes last
// and applies to whichever font resulted.
TFont2 TFont2::New(const Params& p, const FontDevice& device, bool* chosen) {
  TFont2 f;
  f.device_ = device;
  if (chosen) *chosen = false;
  f.cFaceName = p.cFaceName;
  f.nWidth = p.nWidth;
  f.nHeight = p.nHeight;
  f.nWeight = p.nWeight > 0 ? p.nWeight : 400;
  f.lItalic = p.lItalic;
  f.lUnderline = p.lUnderline;
  f.lStrikeOut = p.lStrikeOut;
  f.nOutPrecision = p.nOutPrecision;
  f.nPitchAndFamily = p.nPitchAndFamily;
  f.nCharSet = p.nCharSet;
  f.nEscapement = p.nEscapement;
  f.nOrientation = p.nOrientation;
  f.nClipPrecision = p.nClipPrecision;
  f.nQuality = p.nQuality;
  f.nPointSize = p.nPointSize;

  bool made = false;
  // A font set of the printer table: the height in twips on this device.
  if (p.nPrinter == 1 || p.nPrinter == 2) {
    const std::vector<base::Value> set = LEEFONTDATOS(p.nFontSet, p.nPrinter);
    // A record with fewer than 14 elements is passed over, and the next source gets its turn.
    if (set.size() >= 14) {
      const int twips = static_cast<int>(set[0].numberOr(0));
      f.Redefine(set, device);
      // Redefine takes the record's height as it stands, so the twips are converted afterwards,
      // keeping their sign, and the font is built again. The point size is replaced too, at 20
      // twips a point: -240 gives 12.
      f.nHeight = twips < 0 ? -TWPIX(-twips, device.dpiY) : TWPIX(twips, device.dpiY);
      f.nPointSize = static_cast<int>(std::lround(std::abs(twips) / 20.0));
      f.create();
      made = true;
    }
  }
  // The user's choice: the chooser works in pixels of the screen.
  if (!made && p.lAskUser) {
    // A height in device pixels is scaled to the screen so that the chooser opens at the same
    // physical size. Without a height, the points are used, or 12, as a negative height.
    const int screenHeight = p.nHeight != 0 ? static_cast<int>(std::lround(p.nHeight * gui::kScreenDpi / double(device.dpiY)))
                                            : -gui::mulDiv(p.nPointSize > 0 ? p.nPointSize : 12, gui::kScreenDpi, 72);
    using base::Value;
    // The positions are fixed: height at 0, weight and styles at 4 to 7, face at 13, and at 14 a
    // flag that must come back true for the choice to count.
    const Value initial = Value::makeArray({Value(screenHeight), Value(0), Value(0), Value(0), Value(f.nWeight),
                                            Value(f.lItalic), Value(f.lUnderline), Value(f.lStrikeOut),
                                            Value(f.nCharSet), Value(0), Value(0), Value(0),
                                            Value(f.nPitchAndFamily), Value(f.cFaceName), Value(false)});
    const Value answer = controls::CHOOSEFONT(initial);
    if (answer.isArray() && answer.array() && answer.array()->size() >= 15 && (*answer.array())[14].isLogical() &&
        (*answer.array())[14].logical()) {
      const base::Array& a = *answer.array();
      if (a[13].isText() && !base::allTrim(a[13].text()).empty()) f.cFaceName = base::allTrim(a[13].text());
      const int h = static_cast<int>(a[0].numberOr(screenHeight));
      // The reverse of the scaling above, from screen pixels back to the device's resolution.
      f.nHeight = static_cast<int>(std::lround(h * double(device.dpiY) / gui::kScreenDpi));
      f.nWeight = static_cast<int>(a[4].numberOr(400));
      f.lItalic = a[5].isLogical() && a[5].logical();
      f.lUnderline = a[6].isLogical() && a[6].logical();
      f.lStrikeOut = a[7].isLogical() && a[7].logical();
      f.nPointSize = static_cast<int>(std::lround(std::abs(f.nHeight) * 72.0 / device.dpiY));
      f.create();
      made = true;
      if (chosen) *chosen = true;
    }
  }
  // Also reached when the chooser was shown but its choice did not count.
  if (!made && p.oSource) {
    f.Redefine(GETLFFONT(*p.oSource), device);
    made = true;
  }
  if (!made) {
    // A point size takes precedence over a given height: 12 points at 600 dpi become -100.
    // Negative means the height of the characters without internal leading, the Windows
    // convention.
    if (f.nPointSize > 0) f.nHeight = -static_cast<int>(std::lround(f.nPointSize * device.dpiY / 72.0));
    f.create();
  }
  // With no points given, they are worked out from the font really obtained, since FontAncho
  // starts its steps from this size.
  if (f.nPointSize <= 0 && f.hFont) {
    const gui::TextMetrics& m = f.hFont->metrics();
    f.nPointSize = static_cast<int>(std::lround((m.height - m.internalLeading) * 72.0 / device.dpiY));
  }

  if (p.nCharsPerInch > 0) {
    // A face that carries its pitch in the name is changed by name; any other is resized until its
    // average width fits.
    const std::string upper = base::upper(f.cFaceName);
    if (upper.find("CPI") != std::string::npos || upper.find("PITCH") != std::string::npos)
      (void)f.FontName(p.nCharsPerInch);
    else
      (void)f.FontAncho(p.nCharsPerInch);
  }
  return f;
}

void TFont2::Redefine(const std::vector<base::Value>& record, const FontDevice& device) {
  device_ = device;
  const gui::LogFont lf = logFontOfRecord(record);
  // An empty face in the record keeps the one already set.
  if (!lf.face.empty()) cFaceName = base::allTrim(lf.face);
  nHeight = lf.height;
  nWidth = lf.width;
  nEscapement = lf.escapement;
  nOrientation = record.size() >= 4 ? static_cast<int>(record[3].numberOr(0)) : 0;
  nWeight = lf.weight > 0 ? lf.weight : 400;
  lItalic = lf.italic;
  lUnderline = lf.underline;
  lStrikeOut = lf.strikeOut;
  // A shorter record leaves these five fields as they were, so no element is read past its end.
  if (record.size() >= 14) {
    nCharSet = static_cast<int>(record[8].numberOr(0));
    nOutPrecision = static_cast<int>(record[9].numberOr(0));
    nClipPrecision = static_cast<int>(record[10].numberOr(0));
    nQuality = static_cast<int>(record[11].numberOr(0));
    nPitchAndFamily = static_cast<int>(record[12].numberOr(0));
  }
  create();
  const gui::TextMetrics& m = hFont->metrics();
  // Measured after create(), because the metrics belong to the new font.
  nPointSize = static_cast<int>(std::lround((m.height - m.internalLeading) * 72.0 / device.dpiY));
}

// Builds the font and its metrics from the current fields. A changed field has no effect until
// this runs, so each method that alters size, face or weight calls it afterwards.
void TFont2::create() {
  gui::LogFont lf;
  lf.face = cFaceName;
  lf.height = nHeight;
  lf.width = nWidth;
  lf.weight = nWeight;
  lf.bold = nWeight >= 700;
  lf.italic = lItalic;
  lf.underline = lUnderline;
  lf.strikeOut = lStrikeOut;
  lf.escapement = nEscapement;
  hFont = gui::Font(lf);
  aTextMet = GETTM(*hFont, device_);
}

void TFont2::Release() {
  hFont.reset();
  aTextMet.clear();
}

void TFont2::Activate(gui::DeviceContext& dc) {
  if (!hFont) return;
  // The font selected before is kept so that DeActivate can put it back into the context.
  hFontOld = dc.selectFont(*hFont);
  ++nCount;
}

void TFont2::DeActivate(gui::DeviceContext& dc) {
  // A call without a matching Activate does nothing.
  if (!hFontOld || nCount <= 0) return;
  (void)dc.selectFont(*hFontOld);
  --nCount;
  if (nCount == 0) hFontOld.reset();
}

void TFont2::SetWeight(int weight) {
  // Zero or less means normal weight, 400, as in New and Redefine.
  nWeight = weight > 0 ? weight : 400;
  create();
}

double TFont2::charsPerInch() const {
  if (!hFont || device_.dpiX <= 0) return 0;
  const int average = hFont->metrics().aveCharWidth;
  if (average <= 0) return 0;
  // At 600 dpi an average width of 50 pixels is 120 twips, and 1440 / 120 gives 12 characters to
  // the inch. The guards above keep both divisions from a zero divisor.
  const double twips = average * 1440.0 / device_.dpiX;
  return 1440.0 / twips;
}

int TFont2::heightTwips() const {
  if (!hFont) return 0;
  const gui::TextMetrics& m = hFont->metrics();
  // The leading is left out and the sign turned, so the result is a character height, like the
  // negative heights used elsewhere.
  return -PIXTW(m.height - m.internalLeading, device_.dpiY);
}

bool TFont2::FontName(double cpi) {
  std::string face = faceOfPitch(cFaceName, cpi);
  // A pitch of 17 may exist only under the name 16.67, so that face is tried before giving up.
  if (!faceKnown(face) && std::abs(cpi - 17) < 1e-9) face = faceOfPitch(cFaceName, 16.67);
  if (!faceKnown(face)) {
    noteFontFitFailure();
    return false;
  }
  // The name changes only once the face is known, so a failed call leaves the current font as it
  // was.
  cFaceName = face;
  create();
  return true;
}

bool TFont2::FontAncho(double target) {
  if (!hFont) create();
  if (target <= 0 || device_.dpiX <= 0) return false;
  // A device draws whole pixels: the target is its width rounded to them.
  const int goal = std::max(1, static_cast<int>(std::lround(device_.dpiX / target)));
  int width = hFont->metrics().aveCharWidth;
  int direction = 0;
  int stuck = 0;
  int points = nPointSize > 0 ? nPointSize : 12;
  for (int step = 0; step < kMostSteps && width != goal; ++step) {
    // Too wide (too few characters to the inch) takes a smaller size; too narrow a larger one.
    const int way = width > goal ? -1 : 1;
    // Once the needed direction turns round, no whole point size gives the goal, and going on
    // would swing between two sizes.
    if (direction != 0 && way != direction) break;  // the target was passed
    direction = way;
    points += way;
    if (points < 1) break;
    nPointSize = points;
    nHeight = -static_cast<int>(std::lround(points * device_.dpiY / 72.0));
    create();
    const int now = hFont->metrics().aveCharWidth;
    // Neighbouring sizes can share one pixel width, so a few unchanged steps are allowed; the
    // sixth in a row ends the search.
    stuck = now == width ? stuck + 1 : 0;
    width = now;
    if (stuck > kStuckSteps) break;
  }
  if (width == goal) return true;
  // The font keeps the last size tried, which may be only near the target; the flag lets the
  // caller find out through ERRORFONTS.
  noteFontFitFailure();
  return false;
}

}  // namespace listings
