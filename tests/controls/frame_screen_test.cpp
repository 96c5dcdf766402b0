// The main frame measures itself by the screen the kit works on: the size a person can give it and
// the area full screen covers are the screen's, also when a size stands in for the real screen's.
#include <gtest/gtest.h>

#include <QWidget>

#include "base/registry.h"
#include "controls/mdi/tmdi.h"
#include "controls_test_support.h"
#include "gui/screen.h"

namespace {

using namespace controls;

class FrameScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  }
  void TearDown() override {
    gui::setScreenSize(0, 0);
    controls::test_support::resetKit();
  }
};

TEST_F(FrameScreenTest, TheFramesLargestSizeAndFullScreenAreTheScreensSize) {
  const struct {
    int setWidth, setHeight;  // 0, 0: the real screen (tests/offscreen_screen.json: 1024 x 768)
    int width, height;
  } rows[] = {{0, 0, 1024, 768}, {1280, 1024, 1280, 1024}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.width);
    gui::setScreenSize(row.setWidth, row.setHeight);
    auto frame = TMdiFrame::New(900, 650, "Olvarin");
    frame->Activate();
    QWidget* w = frame->widget();
    EXPECT_EQ(w->minimumWidth(), 800);
    EXPECT_EQ(w->minimumHeight(), 600);
    EXPECT_EQ(w->maximumWidth(), row.width);
    EXPECT_EQ(w->maximumHeight(), row.height);
    EXPECT_EQ(frame->FullScreen(), 1);
    // The client rectangle, without the window manager's frame (gone at full screen).
    EXPECT_EQ(w->geometry().left(), 0);
    EXPECT_EQ(w->geometry().top(), 0);
    EXPECT_EQ(w->width(), row.width);
    EXPECT_EQ(w->height(), row.height);
    EXPECT_EQ(frame->FullScreen(), 1);
    EXPECT_EQ(w->width(), 900);
    EXPECT_EQ(w->height(), 650);
    frame.reset();
    controls::test_support::resetKit();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  }
}

}  // namespace
