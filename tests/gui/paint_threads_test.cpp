// The tall things the kit paints while a program forks workers (the groove of a list's scroll bar,
// a dialog's background picture) are painted on the painting thread alone: no thread is left behind
// by the paint, and the pixels are those of one plain draw.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/dialog_template.h"
#include "gui/scroll_bar.h"

namespace {

// The threads of Qt's pools alive in this process (they are named so), by their ids: a paint must
// add none, while one left idle by an earlier paint may end at any moment on its own.
std::set<std::string> pooledThreads() {
  std::set<std::string> threads;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "Thread (pooled)") threads.insert(entry.path().filename().string());
  }
  return threads;
}

// Whether every thread of now was already there before.
bool noneAdded(const std::set<std::string>& before, const std::set<std::string>& now) {
  return std::includes(before.begin(), before.end(), now.begin(), now.end());
}

// Qt's pool left without threads (a test before this one may have left some idle).
void endPooledThreads() { QThreadPool::globalInstance()->waitForDone(); }

// A region that is not one rectangle, as a repaint under other controls leaves: the whole area but a
// notch on its left.
QRegion notched(int width, int height) { return QRegion(0, 0, width, height) - QRegion(0, 10, 4, 4); }

TEST(PaintThreads, AScrollBarGrooveOfAnyHeightIsPaintedHereAndAsThePlainStyleDrawsIt) {
  gui::ensureApplication();
  const struct {
    const char* name;
    int height;
  } rows[] = {{"short", 60}, {"tall", 400}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    QWidget window;
    QScrollBar* bar = gui::newScrollBar(&window, true, {});
    gui::setScrollRange(bar, 0, 100);
    gui::setScrollSteps(bar, 10, 1);
    gui::setScrollThumb(bar, 40);
    gui::placeScrollBar(bar, 0, 0, 20, r.height);
    QScrollBar plain(Qt::Vertical);
    plain.setRange(0, 100);
    plain.setPageStep(10);
    plain.setSliderPosition(40);
    plain.resize(20, r.height);

    endPooledThreads();
    const std::set<std::string> before = pooledThreads();  // other pools' threads, if a test before left some
    QImage banded(20, r.height, QImage::Format_RGB32);
    banded.fill(Qt::red);
    bar->render(&banded, QPoint(), notched(20, r.height));
    EXPECT_TRUE(noneAdded(before, pooledThreads()));

    QImage expected(20, r.height, QImage::Format_RGB32);
    expected.fill(Qt::red);
    plain.render(&expected, QPoint(), notched(20, r.height));
    EXPECT_TRUE(banded == expected);
  }
}

TEST(PaintThreads, ATallPictureIsPaintedHereWithItsOwnPixels) {
  gui::ensureApplication();
  constexpr int kWidth = 120, kHeight = 300;
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) picture.setPixel(x, y, qRgb(x * 2, y % 256, (x + y) % 256));
  }
  const struct {
    const char* name;
    unsigned style;
  } rows[] = {{"at its size", 0}, {"stretched to the size it has", gui::CS_STRETCH}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    QWidget window;
    gui::BitmapWidget widget(&window, 300, r.style);
    widget.resize(kWidth, kHeight);
    widget.setBitmap(gui::Bitmap(picture));

    endPooledThreads();
    const std::set<std::string> before = pooledThreads();  // other pools' threads, if a test before left some
    QImage shown(kWidth, kHeight, QImage::Format_RGB32);
    shown.fill(Qt::red);
    widget.render(&shown, QPoint(), notched(kWidth, kHeight));
    EXPECT_TRUE(noneAdded(before, pooledThreads()));

    EXPECT_EQ(shown.pixel(2, 12), qRgb(255, 0, 0));  // in the notch: not painted
    bool same = true;
    for (int y = 0; y < kHeight && same; ++y) {
      for (int x = 0; x < kWidth && same; ++x) {
        if (x < 4 && y >= 10 && y < 14) continue;
        same = shown.pixel(x, y) == picture.pixel(x, y);
      }
    }
    EXPECT_TRUE(same);
  }
}

}  // namespace
