// Paths and regions of the shell's drawing functions: the outline of a traced text is where its
// letters are, the path records instead of painting, and the region helpers answer as GDI's did.
#include <gtest/gtest.h>


#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/text_layout.h"
#include "shell/loopback_page_server.h"
#include "shell/navigation/shell_drawing.h"

namespace {

TEST(ShellPathsTest, TracedTextGivesTheOutlineOfItsLetters) {
  gui::Bitmap bmp(200, 40, 0xFFFFFF);
  gui::DeviceContext dc(bmp);
  dc.selectFont(gui::Font());
  EXPECT_FALSE(shell::traceText(dc, "Clientes", {0, 10, 40, 200}, gui::DT_SINGLELINE));  // no path open
  EXPECT_FALSE(shell::PATHTOREGION(dc).has_value());
  ASSERT_TRUE(shell::BEGINPATH(dc));
  ASSERT_TRUE(shell::traceText(dc, "Clientes", {0, 10, 40, 200}, gui::DT_SINGLELINE | gui::DT_VCENTER));
  EXPECT_FALSE(shell::PATHTOREGION(dc).has_value());  // still open
  ASSERT_TRUE(shell::ENDPATH(dc));
  const std::optional<gui::Region> region = shell::PATHTOREGION(dc);
  ASSERT_TRUE(region.has_value());
  const gui::Rect box = shell::GETRGNBOX(*region);
  EXPECT_FALSE(box.isEmpty());
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.right, 10 + dc.textExtent("Clientes").width + 2);
  EXPECT_GT(box.top, 0);
  EXPECT_LT(box.bottom, 40);
  EXPECT_TRUE(shell::PTINREGION(shell::GETTEXTRGN(*region), box.top, box.left));
  EXPECT_FALSE(shell::PTINREGION(*region, 0, 5));
  // Tracing painted nothing.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(bmp.pixel(x, y), 0xFFFFFFu);
  EXPECT_FALSE(shell::ENDPATH(dc));  // the path is gone with its region
}

TEST(ShellPathsTest, RectangularRegionsAndClipping) {
  const gui::Region r = shell::C5CREATERECTRGN(2, 3, 10, 20);
  EXPECT_EQ(shell::GETRGNBOX(r), (gui::Rect{2, 3, 10, 20}));
  EXPECT_TRUE(shell::PTINREGION(r, 2, 3));
  EXPECT_FALSE(shell::PTINREGION(r, 10, 3));  // the bottom row is outside
  EXPECT_EQ(shell::GETRGNBOX(gui::Region()), gui::Rect{});

  gui::Bitmap bmp(30, 30, 0xFFFFFF);
  {
    gui::DeviceContext dc(bmp);
    shell::C5SELECTCLIPRGN(dc, &r);
    shell::C5EXCLUDECLIPRECT(dc, 0, 0, 30, 10);
    dc.fillSolidRect({0, 0, 30, 30}, 0);
  }
  EXPECT_EQ(bmp.pixel(5, 5), 0xFFFFFFu);   // taken out of the clipping
  EXPECT_EQ(bmp.pixel(12, 5), 0u);         // inside the region
  EXPECT_EQ(bmp.pixel(25, 5), 0xFFFFFFu);  // outside the region
}

}  // namespace

namespace {

TEST(ShellInternetTest, OwnPagesOpenAndWebAddressesOpenOnlyWhenTheirServerAnswers) {
  std::uint32_t flags = 99;
  const bool on = shell::INTERNETSTATUS(flags);
  EXPECT_EQ(on, flags != 0);
  EXPECT_EQ(shell::LINTERNETCONNECTION(), on);
  EXPECT_TRUE(shell::INTERNETOPENURL("res://panel.htm"));
  EXPECT_TRUE(shell::INTERNETOPENURL("C:\\rurevav\\qzpanel\\noconex.html"));
  EXPECT_FALSE(shell::INTERNETOPENURL(""));
  EXPECT_FALSE(shell::INTERNETOPENURL("ftp://servidor/fichero"));
  EXPECT_FALSE(shell::INTERNETOPENURL("http://"));
  EXPECT_EQ(shell::DUMMY(), 0);

  shelltest::LoopbackPageServer down(false);
  ASSERT_TRUE(down.ok());
  EXPECT_FALSE(shell::INTERNETOPENURL(down.url("/dashboard/default.asp?producto=Olvarin")));
  shelltest::LoopbackPageServer up(true);
  ASSERT_TRUE(up.ok());
  EXPECT_TRUE(shell::INTERNETOPENURL(up.url("/dashboard/default.asp?producto=Olvarin")));
  // Only the headers were asked for, of the page as written.
  EXPECT_EQ(up.request().rfind("HEAD /dashboard/default.asp?producto=Olvarin HTTP/", 0), 0u) << up.request();
}

}  // namespace
