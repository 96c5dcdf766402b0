// Face mapping, LOGFONT heights and GDI text metrics over Qt fonts.
#include "gui/font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QWidget>
#include <QtEndian>

#include <cmath>
#include <mutex>
#include <unordered_map>
#include <map>
#include <tuple>

#include "base/text.h"
#include "gui/application.h"
#include "gui/qt_text.h"
#include "gui/system_metrics.h"

namespace gui {

struct Font::Data {
  LogFont lf;
  QFont qfont;
  TextMetrics metrics;
  // Widths already measured: a meter or a list paints the same few texts again and again, and each
  // measure shapes the text anew. Bounded; a font may be measured from more than one thread.
  mutable std::mutex widthsMutex;
  mutable std::unordered_map<std::string, int> widths;
};

namespace {

bool familyInstalled(const QString& family) { return QFontDatabase::hasFamily(family); }

// The Windows metrics of a scalable face: usWinAscent, usWinDescent and xAvgCharWidth of its OS/2
// table, hhea's line gap and ascent/descent, in font units.
struct FaceMetrics {
  double unitsPerEm = 0;
  int winAscent = 0;
  int winDescent = 0;
  int avgCharWidth = 0;
  int hheaAscent = 0;
  int hheaDescent = 0;
  int lineGap = 0;
};

bool readFaceMetrics(const QFont& font, FaceMetrics& out) {
  QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid() || raw.unitsPerEm() < 16) return false;  // bitmap faces carry no outline metrics
  QByteArray os2 = raw.fontTable("OS/2");
  if (os2.size() < 78) return false;
  const auto* p = reinterpret_cast<const uchar*>(os2.constData());
  out.unitsPerEm = raw.unitsPerEm();
  out.avgCharWidth = qFromBigEndian<qint16>(p + 2);
  out.winAscent = qFromBigEndian<quint16>(p + 74);
  out.winDescent = qFromBigEndian<quint16>(p + 76);
  QByteArray hhea = raw.fontTable("hhea");
  if (hhea.size() >= 10) {
    const auto* h = reinterpret_cast<const uchar*>(hhea.constData());
    out.hheaAscent = qFromBigEndian<qint16>(h + 4);
    out.hheaDescent = qFromBigEndian<qint16>(h + 6);
    out.lineGap = qFromBigEndian<qint16>(h + 8);
  }
  return out.winAscent + out.winDescent > 0;
}

QFont makeQFont(const QString& family, int emPixels, const LogFont& lf) {
  QFont f(family);
  f.setPixelSize(std::max(1, emPixels));
  int weight = lf.weight > 0 ? lf.weight : (lf.bold ? 700 : 400);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  f.setItalic(lf.italic);
  f.setUnderline(lf.underline);
  f.setStrikeOut(lf.strikeOut);
  f.setKerning(false);
  // Whole-pixel advances, as GDI had them; Wine's Tahoma Bold spaces its letters unevenly that way.
  const bool wineTahomaBold = family == QLatin1String("Tahoma") && weight >= 600;
  f.setHintingPreference(wineTahomaBold ? QFont::PreferDefaultHinting : QFont::PreferFullHinting);
  return f;
}

constexpr const char* kBaseUnitSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::shared_ptr<const Font::Data> buildFont(const LogFont& lf) {
  ensureApplication();
  auto data = std::make_shared<Font::Data>();
  data->lf = lf;
  int lfHeight = lf.height == 0 ? kDefaultGuiFontHeight : lf.height;

  // The em size: a negative height is the em itself; a positive one is the cell, which the face's
  // Windows ascent and descent divide.
  int em = std::abs(lfHeight);
  QString family = hostFaceName(lf.face, em);
  FaceMetrics fm;
  bool scalable = readFaceMetrics(makeQFont(family, 100, lf), fm);
  if (lfHeight > 0) {
    if (scalable) {
      em = static_cast<int>(std::lround(lfHeight * fm.unitsPerEm / (fm.winAscent + fm.winDescent)));
    } else {
      QFontMetricsF probe(makeQFont(family, 100, lf));
      em = static_cast<int>(std::lround(lfHeight * 100.0 / (probe.ascent() + probe.descent())));
    }
    QString again = hostFaceName(lf.face, em);
    if (again != family) {
      family = again;
      scalable = readFaceMetrics(makeQFont(family, 100, lf), fm);
    }
  }
  QFont qf = makeQFont(family, em, lf);

  TextMetrics& m = data->metrics;
  QFontMetrics qm(qf);
  if (scalable) {
    double scale = em / fm.unitsPerEm;
    m.ascent = static_cast<int>(std::lround(fm.winAscent * scale));
    m.descent = static_cast<int>(std::lround(fm.winDescent * scale));
    m.aveCharWidth = static_cast<int>(std::lround(fm.avgCharWidth * scale));
    int hheaLine = fm.hheaAscent - fm.hheaDescent + fm.lineGap;
    m.externalLeading = std::max(0, static_cast<int>(std::lround((hheaLine - fm.winAscent - fm.winDescent) * scale)));
  } else {
    m.ascent = qm.ascent();
    m.descent = qm.descent();
    m.aveCharWidth = static_cast<int>(std::lround(qm.horizontalAdvance(QLatin1String(kBaseUnitSample)) / 52.0));
    m.externalLeading = std::max(0, qm.leading());
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - em);
  m.maxCharWidth = qm.maxWidth();

  // lfWidth: GDI scales the glyphs so that the average character is that wide.
  if (lf.width > 0 && m.aveCharWidth > 0 && lf.width != m.aveCharWidth) {
    int stretch = std::clamp(lf.width * 100 / m.aveCharWidth, 1, 4000);
    qf.setStretch(stretch);
    m.aveCharWidth = lf.width;
    m.maxCharWidth = QFontMetrics(qf).maxWidth();
  }
  data->qfont = qf;
  return data;
}

using CacheKey = std::tuple<std::string, int, int, bool, bool, bool, bool, int, int>;

std::map<CacheKey, std::shared_ptr<const Font::Data>>& fontCache() {
  static std::map<CacheKey, std::shared_ptr<const Font::Data>> cache;
  return cache;
}

}  // namespace

QString hostFaceName(std::string_view windowsFace, int emPixels) {
  std::string face = base::upper(base::allTrim(windowsFace));
  const QString sans = QStringLiteral("Liberation Sans");
  if (face.empty()) return sans;
  if (face == "ARIAL" || face == "HELVETICA" || face == "MICROSOFT SANS SERIF" || face == "SEGOE UI" ||
      face == "VERDANA" || face == "SYSTEM")
    return sans;
  if (face == "COURIER NEW" || face == "COURIER" || face == "LUCIDA CONSOLE" || face == "FIXEDSYS")
    return QStringLiteral("Liberation Mono");
  if (face == "TIMES NEW ROMAN" || face == "TIMES") return QStringLiteral("Liberation Serif");
  if (face == "TAHOMA" || face == "MS SHELL DLG 2")
    return familyInstalled(QStringLiteral("Tahoma")) ? QStringLiteral("Tahoma") : sans;
  if (face == "MS SANS SERIF" || face == "MS SHELL DLG") {
    const QString bitmapFace = QStringLiteral("MS Sans Serif");
    return emPixels >= 10 && emPixels <= 12 && familyInstalled(bitmapFace) ? bitmapFace : sans;
  }
  return toQString(base::allTrim(windowsFace));
}

Font::Font() : Font(LogFont{kDefaultGuiFontFace, kDefaultGuiFontHeight}) {}

Font::Font(const LogFont& lf) {
  CacheKey key{base::upper(lf.face), lf.height, lf.width, lf.bold, lf.italic,
               lf.underline, lf.strikeOut, lf.escapement, lf.weight};
  auto& cache = fontCache();
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, buildFont(lf)).first;
  d_ = it->second;
}

const LogFont& Font::logFont() const { return d_->lf; }
const QFont& Font::qfont() const { return d_->qfont; }
const TextMetrics& Font::metrics() const { return d_->metrics; }

int Font::textWidth(std::string_view text) const {
  if (text.empty()) return 0;
  constexpr std::size_t kMostWidthsKept = 4096;
  constexpr std::size_t kLongestTextKept = 64;
  const bool keep = text.size() <= kLongestTextKept;
  if (keep) {
    std::lock_guard lock(d_->widthsMutex);
    if (auto it = d_->widths.find(std::string(text)); it != d_->widths.end()) return it->second;
  }
  const int width = QFontMetrics(d_->qfont).horizontalAdvance(toQString(text));
  if (keep) {
    std::lock_guard lock(d_->widthsMutex);
    if (d_->widths.size() >= kMostWidthsKept) d_->widths.clear();
    d_->widths.emplace(std::string(text), width);
  }
  return width;
}

Size Font::dialogBaseUnits() const {
  int sample = QFontMetrics(d_->qfont).horizontalAdvance(QLatin1String(kBaseUnitSample));
  return Size{(sample / 26 + 1) / 2, metrics().height};
}

Rect dialogUnitsToPixels(const Rect& du, const Font& font) {
  Size base = font.dialogBaseUnits();
  return Rect{mulDiv(du.top, base.height, 8), mulDiv(du.left, base.width, 4),
              mulDiv(du.bottom, base.height, 8), mulDiv(du.right, base.width, 4)};
}

FontMatch matchedFont(const Font& font) {
  const QFontInfo info(font.qfont());
  FontMatch match;
  match.family = fromQString(info.family());
  match.fixedPitch = info.fixedPitch();
  match.scalable = QFontDatabase::isSmoothlyScalable(info.family(), info.styleName());
  return match;
}

bool isFaceInstalled(std::string_view windowsFace) { return QFontDatabase::hasFamily(hostFaceName(windowsFace, 16)); }

std::vector<std::string> installedFontFaces() {
  std::vector<std::string> faces;
  for (const QString& family : QFontDatabase::families()) faces.push_back(fromQString(family));
  return faces;
}

void drawLettersUnshaped(QWidget& widget) {
  QFont font = widget.font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  widget.setFont(font);
}

}  // namespace gui
