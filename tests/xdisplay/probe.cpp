// The open-error box of a run, as the screen shows it.
//
// The program does what upgrade2011 does when a table of the run is missing: the progress dialog
// DLGINS runs its step from its start callback, and the step opens a table through LNETUSE, which
// raises the open-error box ("Atención") in a modal run nested in that step.
//
//   xdisplay_probe reference <folder> <png>
//       On the offscreen platform: the box is answered through the modal seam, after its client
//       area, as the kit draws it, is saved to <png>.
//   xdisplay_probe screen <folder> <png> <capture-folder>
//       On an X display, with nobody answering: the box really shows. Once it is on the screen the
//       program reads the screen twice, from the X server (the root window's image) and with the X
//       screen dump (xwd -root), cuts the box's client area out of each and compares it with <png>.
//       Then it presses the box's button and the run ends.
//
// <folder> is where the missing table is looked for (it is part of the box's text, so both runs
// must name the same one). Exit code: 0 when every capture matches, 1 when one does not, 2 for a
// wrong call or platform, 3 when the box never showed.
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "dictionary/registration.h"
#include "expr/expression.h"
#include "frame/netuse.h"
#include "frame/registration.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/qt_text.h"
#include "gui/screenshot.h"
#include "services/registration.h"
#include "update/run/progress_dialog.h"
#include "update2011/program.h"
#include "users/registration.h"

namespace {

constexpr const char* kBoxTitle = "Atención";
constexpr int kWatchIntervalMs = 25;
constexpr int kSettleTicks = 8;          // ticks the box is left to paint once the server shows it
constexpr int kGiveUpMs = 20000;         // the box never showed
// A pixel differs when one of its channels is off by more than this; the capture matches when at
// most this share of the box's pixels differ (text anti-aliasing may differ by a shade).
constexpr int kChannelTolerance = 48;
constexpr double kDifferingShare = 0.02;

void registerAll() {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  services::registerServicesFunctions();
  dictionary::registerDictionaryFunctions();
  users::registerUsersFunctions();
  update2011::registerUpdate2011Functions();
}

// The run: the progress dialog's step opens the missing table, the box shows, the step ends the dialog.
void runWithMissingTable(const std::string& folder) {
  update::ProgressTexts texts{"Proceso de actualización 2011", folder, true, folder};
  update::runProgressDialog(texts, [&folder](update::ProgressDialog& dialog) {
    std::string table = folder;
    if (!table.empty() && table.back() != '/' && table.back() != '\\') table += '/';
    if (frame::LNETUSE(table + "Grp_vent")) std::fprintf(stderr, "probe: the table was not expected to open\n");
    dialog.oDlg->End(gui::IDOK);
  });
}

// ---- Reading an X screen dump (XWD, TrueColor) ------------------------------------------------

std::uint32_t card32(const QByteArray& bytes, int offset) {
  auto b = [&bytes, offset](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

int shiftOf(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

QImage readXwd(const QString& path, std::string& why) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    why = "cannot read " + path.toStdString();
    return {};
  }
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 100) {
    why = "not a screen dump";
    return {};
  }
  const std::uint32_t headerSize = card32(bytes, 0), format = card32(bytes, 8), width = card32(bytes, 16),
                      height = card32(bytes, 20), byteOrder = card32(bytes, 28), bitsPerPixel = card32(bytes, 44),
                      bytesPerLine = card32(bytes, 48), visualClass = card32(bytes, 52), redMask = card32(bytes, 56),
                      greenMask = card32(bytes, 60), blueMask = card32(bytes, 64), colours = card32(bytes, 76);
  const int pixelBytes = bitsPerPixel > 24 || bytesPerLine >= width * 4 ? 4 : 3;
  const qint64 data = static_cast<qint64>(headerSize) + 12 * static_cast<qint64>(colours);
  if (format != 2 || (visualClass != 4 && visualClass != 5) || width == 0 || height == 0 ||
      data + static_cast<qint64>(bytesPerLine) * height > bytes.size()) {
    why = "a screen dump this probe cannot read (format " + std::to_string(format) + ", visual class " +
          std::to_string(visualClass) + ")";
    return {};
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  const int redShift = shiftOf(redMask), greenShift = shiftOf(greenMask), blueShift = shiftOf(blueMask);
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(bytes.constData() + data + static_cast<qint64>(y) * bytesPerLine);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * pixelBytes;
      std::uint32_t v = 0;
      for (int i = 0; i < pixelBytes; ++i) {
        const int at = byteOrder == 0 ? pixelBytes - 1 - i : i;  // 0: least significant byte first
        v = (v << 8) | p[at];
      }
      out[x] = qRgb(static_cast<int>((v & redMask) >> redShift), static_cast<int>((v & greenMask) >> greenShift),
                    static_cast<int>((v & blueMask) >> blueShift));
    }
  }
  return image;
}

// ---- Comparing a capture with the box as the kit draws it -------------------------------------

struct Comparison {
  double differing = 1.0;  // share of pixels off by more than the tolerance
  double black = 1.0;      // share of pure black pixels
};

Comparison compare(const QImage& captured, const QImage& reference) {
  Comparison c;
  if (captured.size() != reference.size() || captured.isNull()) return c;
  const QImage a = captured.convertToFormat(QImage::Format_RGB32);
  const QImage b = reference.convertToFormat(QImage::Format_RGB32);
  qint64 differing = 0, black = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                              std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
      if (d > kChannelTolerance) ++differing;
      if ((ra[x] & 0xffffff) == 0) ++black;
    }
  }
  const double total = static_cast<double>(a.width()) * a.height();
  c.differing = static_cast<double>(differing) / total;
  c.black = static_cast<double>(black) / total;
  return c;
}

bool report(const char* what, const QImage& screen, const QRect& area, const QImage& reference,
            const QString& saveAs) {
  const QImage cut = screen.copy(area);
  cut.save(saveAs, "PNG");
  const Comparison c = compare(cut, reference);
  const bool ok = c.differing <= kDifferingShare && c.black < 0.5;
  std::printf("probe: %-10s box %dx%d at %d,%d: %.2f%% of pixels differ from the box as drawn, %.2f%% black -> %s\n",
              what, area.width(), area.height(), area.x(), area.y(), 100.0 * c.differing, 100.0 * c.black,
              ok ? "shows" : "DOES NOT SHOW");
  return ok;
}

gui::DialogWindow* shownBox() {
  const QString title = gui::toQString(kBoxTitle);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = dynamic_cast<gui::DialogWindow*>(w);
    if (dialog && dialog->isVisible() && dialog->windowTitle() == title && dialog->windowHandle() &&
        dialog->windowHandle()->isExposed())
      return dialog;
  }
  return nullptr;
}

int reference(const std::string& folder, const QString& png) {
  if (gui::hasDisplay()) {
    std::fprintf(stderr, "probe: the reference is drawn offscreen (QT_QPA_PLATFORM=offscreen)\n");
    return 2;
  }
  bool saved = false;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    if (run.kind() != gui::ModalKind::MessageBox) return;
    gui::runPendingEvents();
    saved = gui::grabWindow(run.window(), false).save(png, "PNG");
    run.pressButton(1);
  });
  runWithMissingTable(folder);
  if (!saved) std::fprintf(stderr, "probe: the box did not show or could not be saved\n");
  return saved ? 0 : 3;
}

int screen(const std::string& folder, const QString& png, const QString& captures) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "probe: needs an X display (QT_QPA_PLATFORM=xcb and DISPLAY)\n");
    return 2;
  }
  if (gui::hasModalHandler()) return 2;
  const QImage drawn(png);
  if (drawn.isNull()) {
    std::fprintf(stderr, "probe: no reference picture %s\n", png.toStdString().c_str());
    return 2;
  }
  int result = 3;
  int settled = 0;
  int waited = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    waited += kWatchIntervalMs;
    gui::DialogWindow* box = shownBox();
    if (box == nullptr || ++settled < kSettleTicks) {
      if (waited > kGiveUpMs) {
        std::fprintf(stderr, "probe: the box did not show within %d ms\n", kGiveUpMs);
        std::exit(3);
      }
      return;
    }
    watch.stop();
    const QRect area(box->mapToGlobal(QPoint(0, 0)), box->size());
    // The server's own image of the screen. It is read over the program's connection, so every
    // drawing request made before it has reached the screen by then.
    const QImage server = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    bool ok = report("server", server, area, drawn, captures + "/server.png");
    // The X screen dump, as a person takes a screen picture.
    QProcess xwd;
    const QString dump = captures + "/screen.xwd";
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"), dump});
    if (!xwd.waitForFinished(10000) || xwd.exitStatus() != QProcess::NormalExit || xwd.exitCode() != 0) {
      std::printf("probe: xwd could not take the screen dump (x11-apps installed?)\n");
      ok = false;
    } else {
      std::string why;
      const QImage dumped = readXwd(dump, why);
      if (dumped.isNull()) {
        std::printf("probe: %s\n", why.c_str());
        ok = false;
      } else {
        ok = report("xwd", dumped, area, drawn, captures + "/xwd.png") && ok;
      }
    }
    result = ok ? 0 : 1;
    // Answer the box as a person would, with its button; the step then ends the progress dialog.
    std::vector<gui::ControlWidget*> buttons = box->buttons();
    if (!buttons.empty()) buttons.front()->press();
    else box->send(gui::WM_CLOSE);
  });
  watch.start(kWatchIntervalMs);
  runWithMissingTable(folder);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: xdisplay_probe reference <folder> <png> | screen <folder> <png> <capture-folder>\n");
    return 2;
  }
  gui::ensureApplication();
  registerAll();
  const std::string mode = argv[1];
  const std::string folder = base::utf8ToAnsi(argv[2]);
  const QString png = QString::fromLocal8Bit(argv[3]);
  if (mode == "reference") return reference(folder, png);
  if (mode == "screen" && argc >= 5) return screen(folder, png, QString::fromLocal8Bit(argv[4]));
  std::fprintf(stderr, "probe: unknown mode %s\n", mode.c_str());
  return 2;
}
