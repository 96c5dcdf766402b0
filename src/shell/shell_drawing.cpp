// The dashboard module's drawing and system functions (contract in shell_drawing.h).
#include "shell/shell_drawing.h"

#include <algorithm>
#include <cmath>

#include "controls/tfont.h"
#include "gui/device_context.h"

namespace shell {

namespace {
// One string for the whole process, created empty on first use. setDashboardWinVersion writes it
// and OSYSTEMFONTEX reads it, so the version has to be set before the font is asked for.
std::string& winVersion() {
  static std::string v;
  return v;
}
}  // namespace

void HORIZONTALGRADIENT(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color left, gui::Color right, bool lGamma,
                        double exponent) {
  // The gradient fills the inside of the rectangle and leaves a one-pixel edge on each side. For
  // left 0 and right 100, n is 99 and columns is 98, so x runs from 1 to 98.
  const int n = rect.right - rect.left - 1;
  const int columns = n - 1;  // i = 0 .. n - 2
  if (columns <= 0) return;
  // The weight steps over n - 2 intervals; a single column has none and takes the left colour
  // (dividing by n - 2 there would divide by zero).
  const int intervals = n - 2;
  // Each product is cut to an integer before the sum, so two channels of 255 at r 0.5 give 127 +
  // 127 = 254. With lGamma the sum is then bent by the exponent: 64 with exponent 0.5 becomes 127.
  auto channel = [&](int a, int b, double r) {
    int c = static_cast<int>(a * r) + static_cast<int>(b * (1 - r));
    if (lGamma) c = static_cast<int>(255 * std::pow(c / 255.0, exponent));
    return std::clamp(c, 0, 255);
  };
  for (int i = 0; i < columns; ++i) {
    // r is the weight of the left colour: 1 at the first column, falling evenly to 0 at the last.
    const double r = intervals > 0 ? 1.0 - static_cast<double>(i) / intervals : 1.0;
    const gui::Color c = gui::rgb(channel(gui::redOf(left), gui::redOf(right), r),
                                  channel(gui::greenOf(left), gui::greenOf(right), r),
                                  channel(gui::blueOf(left), gui::blueOf(right), r));
    const int x = rect.left + i + 1;
    dc.fillSolidRect({rect.top + 1, x, rect.bottom - 1, x + 1}, c);
  }
}

std::optional<gui::Bitmap> LOADIMAGEEX(std::string_view cName) {
  if (cName.empty()) return std::nullopt;
  // A resource of that name wins over a file; the name is tried as a file path only when no
  // resource answers.
  if (std::optional<gui::Bitmap> res = gui::findResourceBitmap(cName)) return res;
  return gui::loadBitmapFile(cName);
}

std::string CWINVERSIONEX(int nMajor, int nMinor, int nPlatform) {
  if (nPlatform == 2) {
    if (nMajor == 6 && nMinor == 0) return "Vista";
    if (nMajor == 5 && nMinor == 2) return "Server 2003";
    if (nMajor == 5 && nMinor == 1) return "XP";
    if (nMajor == 5 && nMinor == 0) return "2000";
    // This test comes after the exact pairs and takes majors up to 4 with any minor. Later pairs
    // without a line of their own, such as 6.1, answer an empty string.
    if (nMajor <= 4) return "NT";
    return "";
  }
  if (nPlatform == 1 && nMajor == 4) {
    if (nMinor == 90) return "ME";
    if (nMinor == 10) return "98";
    if (nMinor == 0) return "95";
  }
  return "";
}

std::string CWINVERSIONEX() { return ""; }

void setDashboardWinVersion(std::string_view cVersion) { winVersion() = std::string(cVersion); }

std::shared_ptr<controls::TFont> OSYSTEMFONTEX() {
  // The match is exact, so an unset version or any other name gets the older face.
  const bool modern = winVersion() == "XP" || winVersion() == "Vista";
  return controls::TFont::New(modern ? "Segoe UI" : "Ms Sans Serif", 0, -12);
}

}  // namespace shell
