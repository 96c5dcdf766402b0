/*
 * Records what a QPainter draws as a stream of bytes, keeps that stream in a page file and plays
 * or lists it later. RecordingEngine writes each state change and drawing call as one operation
 * byte followed by its values; PageRecorder's device owns the bytes and hands them out as a
 * PageData. Files wrap the same bytes in a small header. For output, walk() reads an operation
 * byte and lets a visitor, Player or Dumper, read the values. The engine and both visitors must
 * therefore agree on the values of each operation and their order, since the stream holds no
 * lengths to skip by.
 */
#include "output/page_file.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>

#include <cmath>
#include <cstdio>

#include "base/codepage.h"
#include "os/path.h"
#include "os/save_file.h"

namespace output {

namespace {

// The file starts with these six characters, without the closing zero (hence sizeof - 1 below),
// then one version byte, then the QDataStream part.
constexpr char kMagic[] = "ZSPAGE";
// readPageFile refuses any other number, so a change to the header, to the Op numbers or to the
// values of an operation needs a new one here.
constexpr quint8 kVersion = 1;
// Qt's own types (pens, fonts, paths, images) are stored in a form that depends on the stream
// version. It is fixed for recording, writing and reading alike, so a page does not depend on the
// default of the Qt in use.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// The recorded calls. State changes first, drawing calls from 20 on.
enum Op : quint8 {
  // These numbers are stored in the page files: kPen to kOpacity are 1 to 12, kRects to
  // kTiledImage 20 to 28. Add new ones at the end of a group; inserting or reordering would make
  // existing files read as other calls.
  kPen = 1,
  kBrush,
  kBrushOrigin,
  kFont,
  kBackground,
  kTransform,
  kClipEnabled,
  kClipRegion,
  kClipPath,
  kHints,
  kComposition,
  kOpacity,
  kRects = 20,
  kLines,
  kEllipse,
  kPath,
  kPolygon,
  kPoints,
  kImage,
  kText,
  kTiledImage,
};

// Answers the stream it was given, so that setting the version and the first << can stand in one
// expression.
QDataStream& stream(QDataStream& s) {
  s.setVersion(kStreamVersion);
  return s;
}

}  // namespace

// ---- Recording ----------------------------------------------------------------------------------

class RecordingEngine : public QPaintEngine {
 public:
  // AllFeatures tells QPainter that nothing needs emulating, so transforms, clips, brushes and
  // text arrive as they were asked for instead of broken down into simpler shapes. The calls array
  // belongs to the caller and must outlive the engine.
  explicit RecordingEngine(QByteArray& calls) : QPaintEngine(AllFeatures), calls_(calls) {}

  bool begin(QPaintDevice*) override {
    buffer_.setBuffer(&calls_);
    // Append keeps what is already recorded: a second painter on the same device continues the
    // page.
    buffer_.open(QIODevice::Append);
    out_.setDevice(&buffer_);
    out_.setVersion(kStreamVersion);
    return true;
  }
  bool end() override {
    // The stream lets go of the buffer before it is closed; begin() connects both again.
    out_.setDevice(nullptr);
    buffer_.close();
    return true;
  }
  Type type() const override { return QPaintEngine::User; }

  // Qt sets a flag for each part of the state that changed, and just those parts are written. The
  // transform goes ahead of the clips because Player sets a clip under the transform in force at
  // that moment. Enumerations are written as qint32, the width the visitors read back.
  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen) out_ << quint8(kPen) << state.pen();
    if (flags & DirtyBrush) out_ << quint8(kBrush) << state.brush();
    if (flags & DirtyBrushOrigin) out_ << quint8(kBrushOrigin) << state.brushOrigin();
    if (flags & DirtyFont) out_ << quint8(kFont) << state.font();
    if (flags & DirtyBackground)
      out_ << quint8(kBackground) << qint32(state.backgroundMode()) << state.backgroundBrush();
    if (flags & DirtyTransform) out_ << quint8(kTransform) << state.transform();
    if (flags & DirtyClipEnabled) out_ << quint8(kClipEnabled) << state.isClipEnabled();
    if (flags & DirtyClipRegion)
      out_ << quint8(kClipRegion) << qint32(state.clipOperation()) << state.clipRegion();
    if (flags & DirtyClipPath) out_ << quint8(kClipPath) << qint32(state.clipOperation()) << state.clipPath();
    if (flags & DirtyHints) out_ << quint8(kHints) << qint32(state.renderHints());
    if (flags & DirtyCompositionMode) out_ << quint8(kComposition) << qint32(state.compositionMode());
    if (flags & DirtyOpacity) out_ << quint8(kOpacity) << state.opacity();
  }

  void drawRects(const QRectF* rects, int count) override {
    out_ << quint8(kRects) << QList<QRectF>(rects, rects + count);
  }
  // Whole-number coordinates are widened to floating point, here and in the other integer
  // overloads, so each shape has one stored form and the visitors need one case for it.
  void drawRects(const QRect* rects, int count) override {
    QList<QRectF> list;
    for (int i = 0; i < count; ++i) list.push_back(QRectF(rects[i]));
    out_ << quint8(kRects) << list;
  }
  void drawLines(const QLineF* lines, int count) override {
    out_ << quint8(kLines) << QList<QLineF>(lines, lines + count);
  }
  void drawLines(const QLine* lines, int count) override {
    QList<QLineF> list;
    for (int i = 0; i < count; ++i) list.push_back(QLineF(lines[i]));
    out_ << quint8(kLines) << list;
  }
  void drawEllipse(const QRectF& rect) override { out_ << quint8(kEllipse) << rect; }
  void drawEllipse(const QRect& rect) override { drawEllipse(QRectF(rect)); }
  void drawPath(const QPainterPath& path) override { out_ << quint8(kPath) << path; }
  void drawPoints(const QPointF* points, int count) override {
    out_ << quint8(kPoints) << QList<QPointF>(points, points + count);
  }
  void drawPoints(const QPoint* points, int count) override {
    QList<QPointF> list;
    for (int i = 0; i < count; ++i) list.push_back(QPointF(points[i]));
    out_ << quint8(kPoints) << list;
  }
  // The mode is stored with the points because it decides whether the shape is an open line or a
  // filled polygon, and by which fill rule.
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    out_ << quint8(kPolygon) << qint32(mode) << QList<QPointF>(points, points + count);
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    QList<QPointF> list;
    for (int i = 0; i < count; ++i) list.push_back(QPointF(points[i]));
    out_ << quint8(kPolygon) << qint32(mode) << list;
  }
  // A pixmap is stored as an image under the same operation as drawImage. The whole image goes
  // into the page even when source picks out a part of it.
  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    out_ << quint8(kImage) << r << pixmap.toImage() << source;
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
    out_ << quint8(kImage) << r << image << source;
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& origin) override {
    out_ << quint8(kTiledImage) << r << pixmap.toImage() << origin;
  }
  // The font travels with the text, so Player can draw the item without relying on an earlier
  // kFont.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    out_ << quint8(kText) << p << item.text() << item.font();
  }

 private:
  QByteArray& calls_;
  QBuffer buffer_;
  QDataStream out_;
};

// The recorder's paint device. The engine appends to its own byte array while the page is painted;
// the page's copy of the calls catches up whenever the page is looked at.
class PageRecorder::Device : public QPaintDevice {
 public:
  // page_ starts with no calls. The engine is given a reference to bytes_, which is why bytes_ is
  // declared ahead of engine_: it is built first and destroyed last.
  Device(gui::Size pixels, int dpiX, int dpiY, std::string description)
      : page_{pixels, dpiX, dpiY, std::move(description), {}}, engine_(std::make_unique<RecordingEngine>(bytes_)) {}
  ~Device() override = default;

  QPaintEngine* paintEngine() const override { return engine_.get(); }

  // Copies just what was recorded since the last look, which works because bytes_ only grows. With
  // 100 bytes in page_.calls and 160 recorded, the 60 bytes from offset 100 are added. A reference
  // taken earlier shows later drawing once page() is called again.
  const PageData& page() const {
    const auto recorded = static_cast<std::size_t>(bytes_.size());
    if (page_.calls.size() < recorded)
      page_.calls.append(bytes_.constData() + page_.calls.size(), recorded - page_.calls.size());
    return page_;
  }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return page_.pixels.width;
      case PdmHeight: return page_.pixels.height;
      // Pixels to millimetres by way of inches: 2480 pixels at 300 dpi are 2480 * 25.4 / 300 =
      // 209.97, rounded to 210. The resolution must not be 0.
      case PdmWidthMM: return static_cast<int>(std::lround(page_.pixels.width * 25.4 / page_.dpiX));
      case PdmHeightMM: return static_cast<int>(std::lround(page_.pixels.height * 25.4 / page_.dpiY));
      case PdmNumColors: return 0x7fffffff;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmPhysicalDpiX: return page_.dpiX;
      case PdmDpiY:
      case PdmPhysicalDpiY: return page_.dpiY;
      case PdmDevicePixelRatio: return 1;
      // Qt expects this metric as the pixel ratio times its fixed scale; the ratio is 1 here, so
      // the scale itself is the answer.
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  // Mutable because page() is const and still has to bring the copy of the calls up to date.
  mutable PageData page_;
  QByteArray bytes_;
  std::unique_ptr<RecordingEngine> engine_;
};

PageRecorder::PageRecorder(gui::Size pixels, int dpiX, int dpiY, std::string description)
    : device_(std::make_unique<Device>(pixels, dpiX, dpiY, std::move(description))) {}

PageRecorder::~PageRecorder() = default;

QPaintDevice* PageRecorder::device() { return device_.get(); }

const PageData& PageRecorder::page() const { return device_->page(); }

// ---- Page files -----------------------------------------------------------------------------------

bool writePageFile(std::string_view winPath, const PageData& page) {
  QByteArray bytes(kMagic, sizeof kMagic - 1);
  bytes.append(char(kVersion));
  {
    // The block ends the stream before the bytes are handed to the file writer.
    QDataStream out(&bytes, QIODevice::Append);
    // The order is the one readPageFile reads in. QByteArray stores its length ahead of its
    // content, so zero bytes inside the calls survive; fromRawData lends the calls without copying
    // them, as page outlives the statement.
    stream(out) << QSize(page.pixels.width, page.pixels.height) << qint32(page.dpiX) << qint32(page.dpiY)
                << QByteArray::fromStdString(page.description)
                << QByteArray::fromRawData(page.calls.data(), static_cast<qsizetype>(page.calls.size()));
  }
  return os::writeFileAtomically(winPath, std::string_view(bytes.constData(), bytes.size()));
}

std::optional<PageData> readPageFile(std::string_view winPath) {
  const std::string host = os::hostPath(winPath);
  if (host.empty()) return std::nullopt;
  QFile file(QString::fromStdString(host));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  const qsizetype head = sizeof kMagic - 1;
  // The length is tested first, so that the version byte may be read: with head = 6 a file needs
  // at least 7 bytes, the characters at 0 to 5 and the version at 6. An empty file fails here.
  if (bytes.size() < head + 1 || !bytes.startsWith(kMagic) || quint8(bytes[head]) != kVersion) return std::nullopt;
  QDataStream in(bytes.mid(head + 1));
  stream(in);
  PageData page;
  qint32 dpiX = 0, dpiY = 0;
  QSize pixels;
  QByteArray description, calls;
  in >> pixels >> dpiX >> dpiY >> description >> calls;
  // A file cut short shows in the stream's status. The size must be positive in both directions
  // because playPage divides by it. The calls themselves are not checked here; walk() finds damage
  // in them while it reads.
  if (in.status() != QDataStream::Ok || dpiX <= 0 || dpiY <= 0 || pixels.isEmpty()) return std::nullopt;
  page.pixels = gui::Size{pixels.width(), pixels.height()};
  page.calls = calls.toStdString();
  page.dpiX = dpiX;
  page.dpiY = dpiY;
  page.description = description.toStdString();
  return page;
}

// ---- Replay and dump -------------------------------------------------------------------------------

namespace {

// Walks the recorded calls, handing each to a visitor; stops at the end or at damaged data.
template <typename Visitor>
void walk(const std::string& calls, Visitor&& visit) {
  // The calls are read in place: fromRawData copies nothing.
  QDataStream in(QByteArray::fromRawData(calls.data(), static_cast<qsizetype>(calls.size())));
  stream(in);
  while (!in.atEnd() && in.status() == QDataStream::Ok) {
    quint8 op = 0;
    in >> op;
    // The visitor must read exactly the values of its operation, also those it has no use for, or
    // the next byte taken as an operation would come from the middle of a value. It answers false
    // to stop the walk.
    if (!visit(Op(op), in) || in.status() != QDataStream::Ok) return;
  }
}

// Repeats the recorded calls on a painter. It changes the painter's state freely, so playPage
// saves that state before and restores it after.
class Player {
 public:
  Player(QPainter& painter, const QTransform& base) : p_(painter), base_(base) {}

  bool operator()(Op op, QDataStream& in) {
    switch (op) {
      case kPen: { QPen pen; in >> pen; p_.setPen(pen); return true; }
      case kBrush: { QBrush brush; in >> brush; p_.setBrush(brush); return true; }
      case kBrushOrigin: { QPointF origin; in >> origin; p_.setBrushOrigin(origin); return true; }
      case kFont: { QFont font; in >> font; p_.setFont(font); return true; }
      case kBackground: {
        qint32 mode = 0;
        QBrush brush;
        in >> mode >> brush;
        p_.setBackgroundMode(Qt::BGMode(mode));
        p_.setBackground(brush);
        return true;
      }
      // The recorded transform replaces the painter's, so the base has to be multiplied in each
      // time or the page would lose its place on the target. The recorded one applies first: with
      // a recorded shift of 10 and a base that doubles, x = 5 becomes 15, then 30.
      case kTransform: { QTransform t; in >> t; p_.setTransform(t * base_); return true; }
      case kClipEnabled: { bool on = false; in >> on; p_.setClipping(on); return true; }
      case kClipRegion: {
        qint32 operation = 0;
        QRegion region;
        in >> operation >> region;
        p_.setClipRegion(region, Qt::ClipOperation(operation));
        return true;
      }
      case kClipPath: {
        qint32 operation = 0;
        QPainterPath path;
        in >> operation >> path;
        p_.setClipPath(path, Qt::ClipOperation(operation));
        return true;
      }
      case kHints: {
        qint32 hints = 0;
        in >> hints;
        // Turning hints on leaves the others as they are, so the low eight bits are cleared first.
        // A recorded value of 1 then leaves antialiasing alone, whatever the target painter had
        // on.
        p_.setRenderHints(QPainter::RenderHints(0xff), false);
        p_.setRenderHints(QPainter::RenderHints(hints), true);
        return true;
      }
      case kComposition: { qint32 mode = 0; in >> mode; p_.setCompositionMode(QPainter::CompositionMode(mode)); return true; }
      case kOpacity: { qreal opacity = 1; in >> opacity; p_.setOpacity(opacity); return true; }
      case kRects: { QList<QRectF> rects; in >> rects; p_.drawRects(rects.constData(), int(rects.size())); return true; }
      case kLines: { QList<QLineF> lines; in >> lines; p_.drawLines(lines.constData(), int(lines.size())); return true; }
      case kEllipse: { QRectF r; in >> r; p_.drawEllipse(r); return true; }
      case kPath: { QPainterPath path; in >> path; p_.drawPath(path); return true; }
      case kPoints: { QList<QPointF> points; in >> points; p_.drawPoints(points.constData(), int(points.size())); return true; }
      case kPolygon: {
        qint32 mode = 0;
        QList<QPointF> points;
        in >> mode >> points;
        const int n = int(points.size());
        switch (QPaintEngine::PolygonDrawMode(mode)) {
          case QPaintEngine::PolylineMode: p_.drawPolyline(points.constData(), n); break;
          case QPaintEngine::WindingMode: p_.drawPolygon(points.constData(), n, Qt::WindingFill); break;
          case QPaintEngine::ConvexMode: p_.drawConvexPolygon(points.constData(), n); break;
          // Odd-even filling is also the answer to a mode number not listed above.
          default: p_.drawPolygon(points.constData(), n, Qt::OddEvenFill); break;
        }
        return true;
      }
      case kImage: {
        QRectF r, source;
        QImage image;
        in >> r >> image >> source;
        p_.drawImage(r, image, source);
        return true;
      }
      case kTiledImage: {
        QRectF r;
        QImage image;
        QPointF origin;
        in >> r >> image >> origin;
        // The tile was stored as an image, and the painter tiles pixmaps, so it is converted back.
        p_.drawTiledPixmap(r, QPixmap::fromImage(image), origin);
        return true;
      }
      case kText: {
        QPointF at;
        QString text;
        QFont font;
        in >> at >> text >> font;
        // Sets the item's own font, which then stays on the painter until the next kFont or kText.
        p_.setFont(font);
        p_.drawText(at, text);
        return true;
      }
    }
    return false;  // an unknown call: the rest cannot be read
  }

 private:
  QPainter& p_;
  // A copy of the transform at the start of the replay; the painter's own changes with each
  // kTransform.
  QTransform base_;
};

// Values within a millionth of a whole number are written without decimals, the others with two:
// 12.0000001 gives "12" and 2.5 gives "2.50". This keeps rounding noise out of the dump, and
// -0.0000001 gives "0", not "-0.00".
std::string number(qreal v) {
  char buf[32];
  if (std::abs(v - std::round(v)) < 1e-6) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", v);
  }
  return buf;
}
std::string point(const QPointF& p) { return number(p.x()) + "," + number(p.y()); }
// A rectangle reads as corner and size: "10,20 100x50".
std::string rect(const QRectF& r) { return point(r.topLeft()) + " " + number(r.width()) + "x" + number(r.height()); }
// The alpha is added just for colours that are not opaque: "#ff0000" for full red, "#ff0000/128"
// for a half transparent one.
std::string colour(const QColor& c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red(), c.green(), c.blue());
  std::string s = buf;
  if (c.alpha() != 255) s += "/" + std::to_string(c.alpha());
  return s;
}
std::string quoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

// The style is Qt's number: a solid black pen one unit wide gives "#000000 width 1 style 1".
std::string penText(const QPen& pen) {
  if (pen.style() == Qt::NoPen) return "none";
  return colour(pen.color()) + " width " + number(pen.widthF()) + " style " + std::to_string(int(pen.style()));
}
std::string brushText(const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) return "none";
  return colour(brush.color()) + " style " + std::to_string(int(brush.style()));
}
// Attributes are named where they differ from a plain font, as in "Arial" 16px weight 700 italic.
// Qt answers a pixel size of -1 for a font that was sized in points.
std::string fontText(const QFont& font) {
  std::string s = quoted(font.family()) + " " + std::to_string(font.pixelSize()) + "px";
  if (font.weight() != QFont::Normal) s += " weight " + std::to_string(int(font.weight()));
  if (font.italic()) s += " italic";
  if (font.underline()) s += " underline";
  if (font.strikeOut()) s += " strikeout";
  return s;
}

// Turns the calls into text, a line for most of them. It reads the same values as Player, so an
// operation that changes in the engine has to change in both.
class Dumper {
 public:
  explicit Dumper(std::string& out) : out_(out) {}

  bool operator()(Op op, QDataStream& in) {
    switch (op) {
      case kPen: { QPen pen; in >> pen; line("pen " + penText(pen)); return true; }
      case kBrush: { QBrush brush; in >> brush; line("brush " + brushText(brush)); return true; }
      case kBrushOrigin: { QPointF origin; in >> origin; line("brush-origin " + point(origin)); return true; }
      case kFont: { QFont font; in >> font; line("font " + fontText(font)); return true; }
      case kBackground: {
        qint32 mode = 0;
        QBrush brush;
        in >> mode >> brush;
        line(std::string("background ") + (mode == Qt::OpaqueMode ? "opaque " : "transparent ") + brushText(brush));
        return true;
      }
      case kTransform: {
        QTransform t;
        in >> t;
        // The order is m11 m12 m21 m22 dx dy, so a shift by 10 and 20 reads "transform 1 0 0 1 10
        // 20". The perspective terms are not written.
        line(t.isIdentity() ? std::string("transform identity")
                            : "transform " + number(t.m11()) + " " + number(t.m12()) + " " + number(t.m21()) + " " +
                                  number(t.m22()) + " " + number(t.dx()) + " " + number(t.dy()));
        return true;
      }
      case kClipEnabled: { bool on = false; in >> on; line(on ? "clip on" : "clip off"); return true; }
      case kClipRegion: {
        qint32 operation = 0;
        QRegion region;
        in >> operation >> region;
        std::string s = "clip-region op " + std::to_string(operation);
        // A region may consist of several rectangles; each adds a bracket to the same line, and an
        // empty region leaves the operation number alone.
        for (const QRect& r : region) s += " [" + rect(r) + "]";
        line(s);
        return true;
      }
      case kClipPath: {
        qint32 operation = 0;
        QPainterPath path;
        in >> operation >> path;
        // The path is given by its bounding box, so two clips of different shape but equal extent
        // read the same.
        line("clip-path op " + std::to_string(operation) + " [" + rect(path.boundingRect()) + "]");
        return true;
      }
      case kHints: { qint32 hints = 0; in >> hints; line("hints " + std::to_string(hints)); return true; }
      case kComposition: { qint32 mode = 0; in >> mode; line("composition " + std::to_string(mode)); return true; }
      case kOpacity: { qreal opacity = 1; in >> opacity; line("opacity " + number(opacity)); return true; }
      case kRects: {
        QList<QRectF> rects;
        in >> rects;
        // One line for each rectangle: a call with three gives three lines, the same as three
        // calls with one, and an empty list gives none. Lines are treated likewise.
        for (const QRectF& r : rects) line("rect " + rect(r));
        return true;
      }
      case kLines: {
        QList<QLineF> lines;
        in >> lines;
        for (const QLineF& l : lines) line("line " + point(l.p1()) + " " + point(l.p2()));
        return true;
      }
      case kEllipse: { QRectF r; in >> r; line("ellipse " + rect(r)); return true; }
      case kPath: {
        QPainterPath path;
        in >> path;
        std::string s = "path";
        for (int i = 0; i < path.elementCount(); ++i) {
          const QPainterPath::Element e = path.elementAt(i);
          // Qt keeps a curve as three elements: the first control point, marked C, and two data
          // elements that get no letter. A curve reads " C10,0 20,10 20,20".
          s += e.isMoveTo() ? " M" : e.isLineTo() ? " L" : e.isCurveTo() ? " C" : " ";
          s += point(QPointF(e.x, e.y));
        }
        line(s);
        return true;
      }
      case kPoints: {
        QList<QPointF> points;
        in >> points;
        std::string s = "points";
        for (const QPointF& p : points) s += " " + point(p);
        line(s);
        return true;
      }
      case kPolygon: {
        qint32 mode = 0;
        QList<QPointF> points;
        in >> mode >> points;
        // Both fill rules and the convex mode read "polygon"; the dump does not tell them apart.
        std::string s = mode == QPaintEngine::PolylineMode ? "polyline" : "polygon";
        for (const QPointF& p : points) s += " " + point(p);
        line(s);
        return true;
      }
      case kImage: {
        QRectF r, source;
        QImage image;
        in >> r >> image >> source;
        // The size after "from" is that of the stored image. The source rectangle is read to move
        // the stream on, but not written.
        line("image " + rect(r) + " from " + std::to_string(image.width()) + "x" + std::to_string(image.height()));
        return true;
      }
      case kTiledImage: {
        QRectF r;
        QImage image;
        QPointF origin;
        in >> r >> image >> origin;
        line("tiled-image " + rect(r) + " from " + std::to_string(image.width()) + "x" +
             std::to_string(image.height()));
        return true;
      }
      case kText: {
        QPointF at;
        QString text;
        QFont font;
        in >> at >> text >> font;
        // The font has to be read to reach the next call, though the line shows just the position
        // and the text.
        line("text " + point(at) + " " + quoted(text));
        return true;
      }
    }
    // An unknown number ends the dump with this line, as the length of its values is not known.
    line("damaged call " + std::to_string(int(op)));
    return false;
  }

 private:
  void line(const std::string& s) { out_ += s + "\n"; }
  std::string& out_;
};

}  // namespace

// The transform the painter has on entry becomes the base, so the page starts at the caller's
// origin, one page pixel to one unit. save() and restore() bracket the walk, so the caller's state
// returns even when the calls stop early.
void playPage(QPainter& painter, const PageData& page) {
  painter.save();
  Player player(painter, painter.transform());
  walk(page.calls, player);
  painter.restore();
}

void playPage(QPainter& painter, const PageData& page, const QRectF& target) {
  painter.save();
  // The scale is applied to a point before the shift. With a 300x200 page and a 600x400 target at
  // 100,50, the point 30,20 becomes 60,40 and then 160,90. Width and height scale separately, so
  // the page's proportions can change.
  QTransform stretch = QTransform::fromTranslate(target.x(), target.y());
  stretch.scale(target.width() / page.pixels.width, target.height() / page.pixels.height);
  // The stretch is combined with the painter's transform, so target is in the caller's
  // coordinates. Player must be made after this, because it takes the result as its base.
  painter.setTransform(stretch, true);
  Player player(painter, painter.transform());
  walk(page.calls, player);
  painter.restore();
}

// One heading line with the size, resolution and description, then the calls. The description is
// converted from the ANSI code page to UTF-8, the encoding of the other texts in the dump.
std::string dumpPage(const PageData& page) {
  std::string out = "page " + std::to_string(page.pixels.width) + "x" + std::to_string(page.pixels.height) +
                    " dpi " + std::to_string(page.dpiX) + "x" + std::to_string(page.dpiY) + " " +
                    quoted(QString::fromStdString(base::ansiToUtf8(page.description))) + "\n";
  Dumper dumper(out);
  walk(page.calls, dumper);
  return out;
}

}  // namespace output
