// The carousel's pictures (contract in cover_pictures.h).
#include "shell/navigation/cover_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/kit/twindow.h"
#include "gui/device_context.h"
#include "gui/screenshot.h"
#include "gui/window_rects.h"

namespace shell {

namespace {

constexpr double kPi = 3.14159265;

// (background x (255 - weight) + picture x weight) / 256 on each channel.
gui::Color blend(gui::Color picture, gui::Color back, int weight) {
  const auto mix = [weight](int p, int b) { return (b * (255 - weight) + p * weight) / 256; };
  return gui::rgb(mix(gui::redOf(picture), gui::redOf(back)), mix(gui::greenOf(picture), gui::greenOf(back)),
                  mix(gui::blueOf(picture), gui::blueOf(back)));
}

// True when the window is there and has a size: something on screen to draw.
bool hasPicture(const QWidget* w) {
  if (!w) return false;
  const gui::Rect place = gui::childRect(*w);
  return place.width() >= 1 && place.height() >= 1;
}

}  // namespace

double CALCPOINT(double nWidth, double nAngle) {
  if (nAngle >= 90) return 0;
  return nWidth / (90.0 / (90.0 - nAngle)) * std::tan(nAngle * kPi / 180.0);
}

int risePixels(double nWidth, double nAngle) { return static_cast<int>(std::lround(CALCPOINT(nWidth, nAngle))); }

bool PrintWindow(const controls::TWindow& oWnd, gui::DeviceContext& dc, unsigned nFlags) {
  QWidget* w = oWnd.widget();
  if (!hasPicture(w)) return false;
  gui::printWindow(*w, dc, (nFlags & PW_CLIENTONLY) == 0);
  return true;
}

gui::Bitmap WNDCAPTURE(const controls::TWindow& oWnd) {
  QWidget* w = oWnd.widget();
  if (!hasPicture(w)) return {};
  const gui::Rect place = gui::childRect(*w);
  gui::Bitmap picture(place.width(), place.height(), 0);
  {
    gui::DeviceContext dc(picture);
    if (!PrintWindow(oWnd, dc, PW_CLIENTONLY)) return {};
  }
  return picture;
}

bool PlgBlt(gui::DeviceContext& dc, const std::array<gui::Point, 3>& aPoints, const gui::Bitmap& hBmp) {
  return dc.plgBlt(aPoints, hBmp);
}

DispBuffer FWDISPBEGIN(const controls::TWindow& oWnd, gui::DeviceContext& hDC) {
  DispBuffer d;
  d.oWnd = &oWnd;
  d.hDC = &hDC;
  d.hBmp = std::make_unique<gui::Bitmap>(std::max(1, oWnd.nWidth()), std::max(1, oWnd.nHeight()), 0);
  d.hMemDC = std::make_unique<gui::DeviceContext>(*d.hBmp);
  return d;
}

gui::DeviceContext* FWDISPEND(DispBuffer& aDisp) {
  if (!aDisp.hDC) return nullptr;
  aDisp.hMemDC.reset();  // the picture is finished before it is copied
  if (aDisp.hBmp) aDisp.hDC->drawBitmap(*aDisp.hBmp, 0, 0);
  aDisp.hBmp.reset();
  gui::DeviceContext* dc = aDisp.hDC;
  aDisp.hDC = nullptr;
  return dc;
}

gui::Bitmap RESIZEBMP(const gui::Bitmap& hBmp, int nWidth, int nHeight) {
  nWidth = std::max(1, nWidth);
  nHeight = std::max(1, nHeight);
  if (hBmp.isNull()) return gui::Bitmap(nWidth, nHeight, 0);
  return hBmp.resized(nWidth, nHeight);
}

gui::Bitmap DUPLICATEBITMAP(const gui::Bitmap& hBmp) {
  if (hBmp.isNull()) return gui::Bitmap(1, 1, 0);
  return hBmp;  // bitmaps are values: a change to either copy leaves the other as it was
}

gui::Bitmap BMPPER(const gui::Bitmap& hBmp, bool lRight, bool lShade, int nAngle, gui::Color nClrBack) {
  const gui::Bitmap src = hBmp.opaqueCopy();
  const int width = src.width();
  const int height = src.height();
  nAngle = std::clamp(nAngle, 1, 89);
  const int skewed = std::max(1, width * (90 - nAngle) / 90);
  const int rise = static_cast<int>(std::lround(std::tan(nAngle * kPi / 180.0) * skewed));
  const gui::Color back = nClrBack & 0xFFFFFF;
  gui::Bitmap out = gui::Bitmap::opaque(skewed, height + rise, back);
  {
    // The rectangle mapped onto a parallelogram: the near edge full height at the bottom, the far
    // edge raised by the rise.
    gui::DeviceContext dc(out);
    if (lRight)  // far edge on the left, raised
      (void)PlgBlt(dc, {gui::Point{0, 0}, gui::Point{skewed, rise}, gui::Point{0, height}}, src);
    else  // far edge on the right
      (void)PlgBlt(dc, {gui::Point{0, rise}, gui::Point{skewed, 0}, gui::Point{0, rise + height}}, src);
  }
  if (nAngle <= 1) return out;
  const int far = skewed / 5;
  std::vector<int> weights(static_cast<std::size_t>(skewed));
  for (int x = 0; x < skewed; ++x) {
    // Distance from the far edge: on the left with lRight.
    const int fromFar = lRight ? x : skewed - 1 - x;
    int weight = fromFar <= far || skewed - 1 <= far ? 0 : 255 * (fromFar - far) / (skewed - 1 - far);
    if (!lShade) weight = 255 - weight;
    if (nAngle != 45) weight = 255 - (255 - weight) * nAngle / 45;
    weights[static_cast<std::size_t>(x)] = std::clamp(weight, 0, 255);
  }
  out.changePixels(
      [&](int x, int, gui::Color pixel) { return blend(pixel, back, weights[static_cast<std::size_t>(x)]); });
  return out;
}

gui::Bitmap reflexPicture(const gui::Bitmap& hBmp, int nAlpha, gui::Color nClrBack, double nFactor) {
  if (nFactor <= 0) nFactor = 0.25;
  nAlpha = std::clamp(nAlpha, 0, 255);
  gui::Bitmap img = hBmp.opaqueCopy().flippedVertically();
  const int height = img.height();
  const gui::Color back = nClrBack & 0xFFFFFF;
  // Row 0 lies next to the cover. The last height x factor rows, at the far end, stay background;
  // above them the picture's weight rises linearly up to nAlpha at the row next to the cover.
  const int background = std::clamp(static_cast<int>(height * nFactor), 0, height);
  const int visible = height - background;
  std::vector<int> weights(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int rowWeight = y >= visible || visible <= 0 ? 0 : 255 * (visible - y) / visible;
    weights[static_cast<std::size_t>(y)] = nAlpha * rowWeight / 255;
  }
  img.changePixels(
      [&](int, int y, gui::Color pixel) { return blend(pixel, back, weights[static_cast<std::size_t>(y)]); });
  return img;
}

void DRAWREFLEX(gui::DeviceContext& dc, const gui::Bitmap& hBmp, int nRow, int nCol, int nAlpha,
                gui::Color nClrBack, double nFactor) {
  dc.drawBitmap(reflexPicture(hBmp, nAlpha, nClrBack, nFactor), nCol, nRow);
}

}  // namespace shell
