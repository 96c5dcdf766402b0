// The carousel's pictures (contract in cover_pictures.h).
#include "shell/navigation/cover_pictures.h"

#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "controls/kit/twindow.h"
#include "gui/device_context.h"
#include "gui/screenshot.h"

namespace shell {

namespace {

constexpr double kPi = 3.14159265;

QImage rgb32(const gui::Bitmap& b) {
  if (b.isNull()) return QImage(1, 1, QImage::Format_RGB32);
  return b.image().convertToFormat(QImage::Format_RGB32);
}

// (background x (255 - weight) + picture x weight) / 256 on each channel.
QRgb blend(QRgb picture, QRgb back, int weight) {
  const auto mix = [weight](int p, int b) { return (b * (255 - weight) + p * weight) / 256; };
  return qRgb(mix(qRed(picture), qRed(back)), mix(qGreen(picture), qGreen(back)), mix(qBlue(picture), qBlue(back)));
}

}  // namespace

double CALCPOINT(double nWidth, double nAngle) {
  if (nAngle >= 90) return 0;
  return nWidth / (90.0 / (90.0 - nAngle)) * std::tan(nAngle * kPi / 180.0);
}

int risePixels(double nWidth, double nAngle) { return static_cast<int>(std::lround(CALCPOINT(nWidth, nAngle))); }

bool PrintWindow(const controls::TWindow& oWnd, gui::DeviceContext& dc, unsigned nFlags) {
  QWidget* w = oWnd.widget();
  if (!w || w->width() < 1 || w->height() < 1) return false;
  dc.painter().drawImage(0, 0, gui::grabWindow(*w, (nFlags & PW_CLIENTONLY) == 0));
  return true;
}

gui::Bitmap WNDCAPTURE(const controls::TWindow& oWnd) {
  QWidget* w = oWnd.widget();
  if (!w || w->width() < 1 || w->height() < 1) return {};
  gui::Bitmap picture(w->width(), w->height(), 0);
  {
    gui::DeviceContext dc(picture);
    if (!PrintWindow(oWnd, dc, PW_CLIENTONLY)) return {};
  }
  return picture;
}

bool PlgBlt(gui::DeviceContext& dc, const std::array<gui::Point, 3>& aPoints, const gui::Bitmap& hBmp) {
  if (hBmp.isNull() || hBmp.width() < 1 || hBmp.height() < 1) return false;
  const QImage src = rgb32(hBmp);
  const double w = src.width();
  const double h = src.height();
  // (0,0) -> upper-left, (w,0) -> upper-right, (0,h) -> lower-left.
  const auto& [ul, ur, ll] = aPoints;
  const QTransform t((ur.x - ul.x) / w, (ur.y - ul.y) / w, (ll.x - ul.x) / h, (ll.y - ul.y) / h, ul.x, ul.y);
  QPainter& p = dc.painter();
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setTransform(t, true);
  p.drawImage(0, 0, src);
  p.restore();
  return true;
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
  return gui::Bitmap(rgb32(hBmp).scaled(nWidth, nHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

gui::Bitmap DUPLICATEBITMAP(const gui::Bitmap& hBmp) {
  if (hBmp.isNull()) return gui::Bitmap(1, 1, 0);
  return gui::Bitmap(hBmp.image().copy());
}

gui::Bitmap BMPPER(const gui::Bitmap& hBmp, bool lRight, bool lShade, int nAngle, gui::Color nClrBack) {
  const QImage src = rgb32(hBmp);
  const int width = src.width();
  const int height = src.height();
  nAngle = std::clamp(nAngle, 1, 89);
  const int skewed = std::max(1, width * (90 - nAngle) / 90);
  const int rise = static_cast<int>(std::lround(std::tan(nAngle * kPi / 180.0) * skewed));
  QImage out(skewed, height + rise, QImage::Format_RGB32);
  const QRgb back = gui::toQColor(nClrBack).rgb();
  out.fill(back);
  {
    // The rectangle mapped onto a parallelogram: the near edge full height at the bottom, the far
    // edge raised by the rise.
    gui::Bitmap canvas(std::move(out));
    {
      gui::DeviceContext dc(canvas);
      if (lRight)  // far edge on the left, raised
        (void)PlgBlt(dc, {gui::Point{0, 0}, gui::Point{skewed, rise}, gui::Point{0, height}}, gui::Bitmap(src));
      else  // far edge on the right
        (void)PlgBlt(dc, {gui::Point{0, rise}, gui::Point{skewed, 0}, gui::Point{0, rise + height}}, gui::Bitmap(src));
    }
    out = rgb32(canvas);
  }
  if (nAngle <= 1) return gui::Bitmap(std::move(out));
  const int far = skewed / 5;
  for (int x = 0; x < skewed; ++x) {
    // Distance from the far edge: on the left with lRight.
    const int fromFar = lRight ? x : skewed - 1 - x;
    int weight = fromFar <= far || skewed - 1 <= far ? 0 : 255 * (fromFar - far) / (skewed - 1 - far);
    if (!lShade) weight = 255 - weight;
    if (nAngle != 45) weight = 255 - (255 - weight) * nAngle / 45;
    weight = std::clamp(weight, 0, 255);
    for (int y = 0; y < out.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
      line[x] = blend(line[x], back, weight);
    }
  }
  return gui::Bitmap(std::move(out));
}

gui::Bitmap reflexPicture(const gui::Bitmap& hBmp, int nAlpha, gui::Color nClrBack, double nFactor) {
  if (nFactor <= 0) nFactor = 0.25;
  nAlpha = std::clamp(nAlpha, 0, 255);
  QImage img = rgb32(hBmp).mirrored(false, true);
  const int height = img.height();
  const QRgb back = gui::toQColor(nClrBack).rgb();
  // Row 0 lies next to the cover. The last height x factor rows, at the far end, stay background;
  // above them the picture's weight rises linearly up to nAlpha at the row next to the cover.
  const int background = std::clamp(static_cast<int>(height * nFactor), 0, height);
  const int visible = height - background;
  for (int y = 0; y < height; ++y) {
    const int rowWeight = y >= visible || visible <= 0 ? 0 : 255 * (visible - y) / visible;
    const int weight = nAlpha * rowWeight / 255;
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) line[x] = blend(line[x], back, weight);
  }
  return gui::Bitmap(std::move(img));
}

void DRAWREFLEX(gui::DeviceContext& dc, const gui::Bitmap& hBmp, int nRow, int nCol, int nAlpha,
                gui::Color nClrBack, double nFactor) {
  dc.drawBitmap(reflexPicture(hBmp, nAlpha, nClrBack, nFactor), nCol, nRow);
}

}  // namespace shell
