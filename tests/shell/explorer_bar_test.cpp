// The in-window dashboard: its eight layouts measured as a table, the least size and a maximised
// panel; the dashboard table's favourites row; the layout read from the configuration table; panels
// filled from their rows (web pages through the factory, routines by name, the unavailable panel),
// the title buttons and their clicks; a panel's entries stacked, painted and hit; the design mode's
// menus; the watermark and the background colours chosen; and the horizontal gradient of 1, 2 and
// 3 columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "controls/web/twebpage.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/productinfo.h"
#include "frame/startup_settings.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/menu.h"
#include "gui/modal.h"
#include "gui/system_metrics.h"
#include "gui/visual_theme.h"
#include "shell/dashboard/dashboard_layout.h"
#include "shell/dashboard/texplorerbar.h"
#include "shell/loopback_page_server.h"
#include "shell/navigation/shell_drawing.h"
#include "shell/settings/browse_style.h"

namespace {

using controls::Placement;
using shell::dashboardLayout;

// The place given to panels that a layout does not use. The four numbers of a Placement are top,
// left, width and height.
constexpr Placement kOff{-10, -10, -10, -10};

// The sizes come from fixed margins: W = 1000 - 30 - 31 = 939 and H = 700 - 32 - 30 - 60 = 578,
// halved without remainder to 469 and 289. A first column is 469 - 7 = 462 wide and a second 469 -
// 8 = 461; rows lose 7 and 8 in the same way.
TEST(DashboardLayoutTest, EightLayoutsMeasured) {
  // Client 1000 x 700: T 32, L 30, W 939, H 578, w 469, h 289.
  struct Case {
    int layout;
    std::vector<Placement> panels;
  };
  // In layout 2 the right-hand panels do not line up: the upper one starts at 30 + 469 + 8 = 507
  // and the lower one at 30 + 469 + 7 = 506. That pixel is part of the expected table, so it must
  // not be evened out.
  const Case cases[] = {
      {1, {{32, 30, 939, 578}, kOff, kOff, kOff}},
      {2, {{32, 30, 462, 282}, {32, 507, 461, 282}, {329, 30, 462, 281}, {329, 506, 461, 281}}},
      {3, {{32, 30, 939, 282}, {329, 30, 939, 281}, kOff, kOff}},
      {4, {{32, 30, 462, 578}, {32, 507, 461, 578}, kOff, kOff}},
      {5, {{32, 30, 462, 282}, {32, 507, 461, 578}, {329, 30, 462, 281}, kOff}},
      {6, {{32, 30, 462, 578}, {32, 507, 461, 282}, {329, 506, 461, 281}, kOff}},
      {7, {{32, 30, 939, 282}, {329, 30, 462, 281}, {329, 506, 461, 281}, kOff}},
      {8, {{32, 30, 462, 282}, {32, 507, 461, 282}, {329, 30, 939, 281}, kOff}},
  };
  for (const Case& c : cases) {
    const auto got = dashboardLayout(c.layout, 4, 1000, 700);
    for (std::size_t i = 0; i < 4; ++i) {
      // Stops before an empty optional is dereferenced on the next line.
      ASSERT_TRUE(got[i].has_value()) << c.layout << " panel " << i + 1;
      EXPECT_EQ(*got[i], c.panels[i]) << "layout " << c.layout << " panel " << i + 1;
    }
  }
}

// The least size passes through the same margins: 294 - 61 = 233 wide and 226 - 122 = 104 high. An
// empty optional is not the same as kOff: empty says the panel is not to be moved, kOff sends it
// out of view.
TEST(DashboardLayoutTest, LeastSizeMaximisedPanelAndTooFewPanels) {
  // A small client counts as 294 x 226: W 233, H 104.
  EXPECT_EQ(*dashboardLayout(1, 4, 100, 50)[0], (Placement{32, 30, 233, 104}));
  // A maximised panel alone fills the area; the others are left where they are.
  const auto max = dashboardLayout(2, 4, 1000, 700, 3);
  // The maximised panel is counted from 1, so 3 is index 2 here.
  EXPECT_EQ(*max[2], (Placement{32, 30, 939, 578}));
  EXPECT_FALSE(max[0]);
  EXPECT_FALSE(max[1]);
  // Layout 2 needs four panels: with two all are put off view.
  const auto few = dashboardLayout(2, 2, 1000, 700);
  EXPECT_EQ(*few[0], kOff);
  EXPECT_EQ(*few[1], kOff);
  // Only two panels were passed in, so the third entry has no panel to place and stays empty.
  EXPECT_FALSE(few[2]);
  // Numbers on either side of the range 1 to 8 count as a layout of one panel.
  EXPECT_EQ(shell::panelsOfLayout(0), 1);
  EXPECT_EQ(shell::panelsOfLayout(9), 1);
}

// The rectangle is given as top, left, bottom, right, and the gradient fills only its inside,
// leaving a border of one pixel. With one inner column only the first colour is seen; with three
// the middle one is the halfway mix, (200 + 0) / 2 = 100 in red and in blue.
TEST(ShellDrawingTest, HorizontalGradientOfOneTwoAndThreeColumns) {
  const gui::Color red = gui::rgb(200, 0, 0), blue = gui::rgb(0, 0, 200), back = gui::rgb(1, 2, 3);
  struct Case {
    int width;  // the rectangle's; its inner columns are width - 2
    std::vector<gui::Color> columns;
  };
  const Case cases[] = {
      {2, {}},
      {3, {red}},
      {4, {red, blue}},
      {5, {red, gui::rgb(100, 0, 100), blue}},
  };
  for (const Case& c : cases) {
    // Two columns wider than the widest case, so that painting past the right edge would show in
    // the last check of the loop.
    gui::Bitmap bmp(8, 6, back);
    {
      gui::DeviceContext dc(bmp);
      shell::HORIZONTALGRADIENT(dc, {0, 0, 6, c.width}, red, blue);
    }
    EXPECT_EQ(bmp.pixel(0, 2), back) << c.width;
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
      EXPECT_EQ(bmp.pixel(static_cast<int>(i) + 1, 2), c.columns[i]) << c.width << " column " << i;
      EXPECT_EQ(bmp.pixel(static_cast<int>(i) + 1, 0), back);
      EXPECT_EQ(bmp.pixel(static_cast<int>(i) + 1, 5), back);
    }
    // For width 2 there are no inner columns and this looks at column 1, the rectangle's own right
    // border.
    EXPECT_EQ(bmp.pixel(static_cast<int>(c.columns.size()) + 1, 2), back) << c.width;
  }
}

// The colour of band n is the first colour plus n steps in 8.8 fixed point, cut down to a whole
// number. The last band stops one step short of the second colour, which is therefore not reached
// unless rounding hides it.
TEST(ShellDrawingTest, DegradasoBands) {
  const gui::Color black = gui::rgb(0, 0, 0), white = gui::rgb(255, 255, 255);
  {
    // 400 high: 150 bands of 2 pixels, the last from row 298 to the bottom.
    gui::Bitmap bmp(4, 400, gui::rgb(9, 9, 9));
    {
      gui::DeviceContext dc(bmp);
      shell::DEGRADASO(dc, {0, 0, 400, 4}, black, white, true);
    }
    // 65280 / 150 is 435.2, cut to 435. Band 1 gives 435 / 256 = 1 and band 2 gives 870 / 256 = 3,
    // so the grey rises by 1 or 2 from band to band.
    const int step = 255 * 256 / 150;  // 435 in 8.8: 1.7 a band
    EXPECT_EQ(bmp.pixel(2, 0), black);
    EXPECT_EQ(bmp.pixel(2, 1), black);
    EXPECT_EQ(bmp.pixel(2, 2), gui::rgb(step / 256, step / 256, step / 256));
    EXPECT_EQ(bmp.pixel(2, 4), gui::rgb(2 * step / 256, 2 * step / 256, 2 * step / 256));
    // 149 * 435 = 64815, and 64815 / 256 = 253: the bottom band is 253 and not the 255 of white.
    // It takes the rows left over as well, 298 to 399, because 150 bands of 2 rows cover only 300.
    const int last = 149 * step / 256;
    EXPECT_EQ(bmp.pixel(2, 297), gui::rgb(148 * step / 256, 148 * step / 256, 148 * step / 256));
    EXPECT_EQ(bmp.pixel(2, 298), gui::rgb(last, last, last));
    EXPECT_EQ(bmp.pixel(2, 399), gui::rgb(last, last, last));
  }
  {
    // Left to right, downwards: a width of 3 gives 3 bands of one column.
    gui::Bitmap bmp(3, 2, gui::rgb(9, 9, 9));
    {
      gui::DeviceContext dc(bmp);
      // The step is -30 / 3 = -10 in red, giving 30, 20 and 10 from left to right; black would be
      // the fourth band.
      shell::DEGRADASO(dc, {0, 0, 2, 3}, gui::rgb(30, 0, 0), gui::rgb(0, 0, 0), false);
    }
    EXPECT_EQ(bmp.pixel(0, 1), gui::rgb(30, 0, 0));
    EXPECT_EQ(bmp.pixel(1, 1), gui::rgb(20, 0, 0));
    EXPECT_EQ(bmp.pixel(2, 1), gui::rgb(10, 0, 0));
  }
  {
    // One pixel: one band in the first colour.
    gui::Bitmap bmp(1, 1, gui::rgb(9, 9, 9));
    {
      gui::DeviceContext dc(bmp);
      shell::DEGRADASO(dc, {0, 0, 1, 1}, gui::rgb(1, 2, 3), white, true);
    }
    EXPECT_EQ(bmp.pixel(0, 0), gui::rgb(1, 2, 3));
  }
}

// The platform number is needed as well as the version: 4.0 is "NT" with platform 2 and "95" with
// platform 1. A combination outside the table, such as 6.1, gives an empty name and no error.
TEST(ShellDrawingTest, WindowsVersionNames) {
  struct Case {
    int major, minor, platform;
    const char* name;
  };
  const Case cases[] = {{6, 0, 2, "Vista"}, {5, 2, 2, "Server 2003"}, {5, 1, 2, "XP"}, {5, 0, 2, "2000"},
                        {4, 0, 2, "NT"},    {4, 90, 1, "ME"},           {4, 10, 1, "98"}, {4, 0, 1, "95"},
                        {6, 1, 2, ""},      {3, 0, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(shell::CWINVERSIONEX(c.major, c.minor, c.platform), c.name);
}

// ---- The dashboard on a window -------------------------------------------------------------------------

class ExplorerBarTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::settings().deleted = true;
    controls::resetLooks();
    shell::resetExplorerBar();
    frame::CPATHSTART(dir());
    // Reads level through this at each call, so a test can change the access level after the bar
    // has been created and see the next load behave differently.
    base::registerFunction("CACCESOMENU", base::Effects::None, [this](base::Args) { return base::Value(level); });
    host = controls::TWindow::New(0, 0, 700, 1000, "Escritorio");
  }
  // A test's bar is a local that keeps to the host it was given, so it is gone by the time the
  // host is released here.
  void TearDown() override {
    host.reset();
    shell::resetExplorerBar();
    FrameTest::TearDown();
  }
  // Writes the dashboard's table from scratch, so a second call in the same test starts again from
  // the given rows. ITEM is the five-character key by which the configuration names a row.
  void makeDashboard(const std::vector<fixtures::Row>& rows) {
    ASSERT_TRUE(fixtures::makeTable(dir() + "dashbrd.dbf",
                                    {{"ITEM", 'C', 5, 0}, {"MSG", 'C', 40, 0}, {"ACTION", 'C', 120, 0},
                                     {"EDITABLE", 'L', 1, 0}},
                                    rows));
  }
  // Writes one configuration row. There are keys for panels 2 to 4 only, because panel 1 is the
  // information or favourites panel and is not chosen in this table.
  void makeConfig(double layout, const std::string& k2, const std::string& k3, const std::string& k4) {
    ASSERT_TRUE(fixtures::makeTable(dir() + "confdsh.dbf",
                                    {{"NESTILO", 'N', 2, 0}, {"CUSUARIO", 'C', 2, 0}, {"PANEL2", 'C', 5, 0},
                                     {"PANEL3", 'C', 5, 0}, {"PANEL4", 'C', 5, 0}},
                                    {{base::Value(layout), base::Value("07"), base::Value(k2), base::Value(k3),
                                      base::Value(k4)}}));
  }
  // Reads the table back from the file as "key|title|action", opening it in a free work area and
  // closing it again so that the test leaves no area behind.
  std::vector<std::string> items() {
    std::vector<std::string> out;
    (void)dbf::selectArea(dbf::freeAreaNumber());
    // EXPECT and not ASSERT: a fatal assertion can only be used in a function that returns void.
    EXPECT_TRUE(dbf::useTable(dir() + "dashbrd.dbf"));
    dbf::WorkArea* a = dbf::currentArea();
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
      base::Value item, msg, action;
      (void)a->fieldGet("ITEM", item);
      (void)a->fieldGet("MSG", msg);
      (void)a->fieldGet("ACTION", action);
      // Character fields come back padded to their full width, so each one is trimmed before it is
      // compared.
      out.push_back(base::allTrim(item.text()) + "|" + base::allTrim(msg.text()) + "|" +
                    base::allTrim(action.text()));
    }
    (void)dbf::closeArea(a->number());
    return out;
  }
  std::string level = "2";
  std::shared_ptr<controls::TWindow> host;
};

// A panel's routine is read from the dashboard's table: one that does more than compute is refused
// unrun and its panel shows as not available; one that computes gives the panel its window.
TEST_F(ExplorerBarTest, APanelRoutineThatStartsAProgramIsNotRun) {
  makeDashboard({{base::Value("00001"), base::Value("Lanza"), base::Value("WaitRunEx()"), base::Value(false)},
                 {base::Value("00002"), base::Value("Calcula"), base::Value("PanelCalculado()"), base::Value(false)}});
  // Key "00001" goes to panel 2 and "00002" to panel 3, which are indexes 1 and 2 of aItems; index
  // 0 is panel 1.
  makeConfig(2, "00001", "00002", "");
  int started = 0;
  // Names are matched without regard to case, "WaitRunEx()" finding "WAITRUNEX". The routine would
  // return a usable window, so it is the declared effect alone that keeps it from running.
  base::registerFunction("WAITRUNEX", base::Effects::StartsPrograms, [&](base::Args) {
    ++started;
    return base::Value(std::static_pointer_cast<base::Object>(shell::PANELVACIO(*host)));
  });
  base::registerFunction("PANELCALCULADO", base::Effects::None, [&](base::Args) {
    return base::Value(std::static_pointer_cast<base::Object>(shell::PANELVACIO(*host)));
  });
  // The bar takes its width before its height, 1000 by 700, the client for which the layout table
  // was measured.
  auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host);
  ASSERT_GE(bar->aItems.size(), 3u);
  // The counter shows that the routine was refused before the call, not that its result was thrown
  // away afterwards.
  EXPECT_EQ(started, 0);
  EXPECT_EQ(bar->aItems[1]->cTitle, "Panel no disponible");
  EXPECT_EQ(bar->aItems[2]->cTitle, "Calcula");
}

// The favourites row is found in spite of the blanks and capitals around its old title, and a
// renamed row keeps its key. Otherwise a row is added with the next key after the last one.
TEST_F(ExplorerBarTest, TheFavouritesRowIsRenamedOrAppended) {
  makeDashboard({{base::Value("00001"), base::Value("Ventas"), base::Value("http://a/ventas.htm"), base::Value(false)},
                 {base::Value("00004"), base::Value(" FAVORITOS "), base::Value("Favoritos()"), base::Value(false)}});
  ASSERT_TRUE(shell::ensureFavouritesRow(dir() + "dashbrd.dbf"));
  EXPECT_EQ(items(), (std::vector<std::string>{"00001|Ventas|http://a/ventas.htm",
                                               "00004|Favoritos de usuario|Favoritos()"}));
  ASSERT_TRUE(shell::ensureFavouritesRow(dir() + "dashbrd.dbf"));  // nothing more the second time
  EXPECT_EQ(items().size(), 2u);

  // The next key follows the number in the last row, 9 + 1 = 10, and is padded with zeros to five
  // characters.
  makeDashboard({{base::Value("00001"), base::Value("Ventas"), base::Value("x.htm"), base::Value(false)},
                 {base::Value("00009"), base::Value("Agenda"), base::Value("Agenda()"), base::Value(false)}});
  ASSERT_TRUE(shell::ensureFavouritesRow(dir() + "dashbrd.dbf"));
  EXPECT_EQ(items().back(), "00010|Favoritos de usuario|Favoritos()");

  // An empty table has no last key to follow, so numbering starts at 1.
  makeDashboard({});
  ASSERT_TRUE(shell::ensureFavouritesRow(dir() + "dashbrd.dbf"));
  EXPECT_EQ(items(), std::vector<std::string>{"00001|Favoritos de usuario|Favoritos()"});
  // A table that is not there is reported as false.
  EXPECT_FALSE(shell::ensureFavouritesRow(dir() + "falta.dbf"));
}

// 0 and 9 lie just outside the range and fall back to 1, while 5 shows that a valid number is
// kept. The keys are read either way, and aKeys[0] belongs to panel 2.
TEST_F(ExplorerBarTest, TheLayoutOutsideOneToEightIsOne) {
  for (double layout : {0.0, 9.0, 5.0}) {
    makeConfig(layout, "00001", "00002", "00003");
    const shell::DashboardConfig cfg = shell::readDashboardConfig(dir() + "confdsh.dbf");
    EXPECT_EQ(cfg.nLayout, layout == 5.0 ? 5 : 1) << layout;
    EXPECT_EQ(cfg.aKeys[0], "00001");
    EXPECT_EQ(cfg.aKeys[2], "00003");
  }
  // No file at all gives the same layout as a number out of range.
  EXPECT_EQ(shell::readDashboardConfig(dir() + "nada.dbf").nLayout, 1);
}

TEST_F(ExplorerBarTest, WithoutAFactoryWebPanelsArePagesOfTheWebHost) {
  makeDashboard({{base::Value("00001"), base::Value("Ventas"), base::Value("http://a/ventas.htm"), base::Value(false)}});
  makeConfig(2, "00001", "", "");
  // Every address counts as reachable, which makes the panels ask for their real pages and not for
  // the offline one.
  shell::setInternetTest([](const std::string&) { return true; });
  host->Show();
  auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host);
  ASSERT_GE(bar->aItems.size(), 2u);
  const shell::TPanelBar& panel = *bar->aItems[1];
  EXPECT_EQ(panel.cTitle, "Ventas");
  auto page = std::dynamic_pointer_cast<controls::TWebPage>(panel.oChild);
  ASSERT_TRUE(page);
  // cUrl is what the page was asked for; the host's address, checked below, is what the web
  // control was really sent to.
  EXPECT_EQ(page->cUrl, "http://a/ventas.htm");
  ASSERT_TRUE(page->host());
  EXPECT_EQ(page->host()->address(), "http://a/ventas.htm");
  // The panel places the page below its title, over the panel's width.
  EXPECT_EQ(page->nTop(), panel.aRect.top + 26 + 1);
  EXPECT_GT(page->nWidth(), 100);
  EXPECT_EQ(page->host()->width(), page->nWidth());
  // The information panel is a page too.
  EXPECT_TRUE(std::dynamic_pointer_cast<controls::TWebPage>(bar->aItems[0]->oChild));
}

// Takes one dashboard from its tables to the screen: rows become panels, painting gives the title
// buttons their places, and clicks at those places maximise, restore and reload. The order
// matters, because a button has no rectangle to click until the bar has been rendered.
TEST_F(ExplorerBarTest, PanelsAreFilledFromTheirRows) {
  makeDashboard({{base::Value("00001"), base::Value("Ventas"), base::Value("http://a/ventas.htm"), base::Value(true)},
                 {base::Value("00002"), base::Value("Agenda"), base::Value("Agenda(1)"), base::Value(false)},
                 {base::Value("00003"), base::Value("Roto"), base::Value("Nadie()"), base::Value(false)}});
  makeConfig(2, "00001", "00002", "00003");
  std::vector<std::string> pages;
  // Notes each address in the order the panels ask for it and hands back a plain placeholder, so
  // no web control is created.
  shell::setWebPanelFactory([&](controls::TWindow& parent, const std::string& url) {
    pages.push_back(url);
    return shell::webPanelPlaceholder(parent, url);
  });
  // Only the sales page can be reached. The information page therefore has to fall back to its
  // offline file while panel 2 opens its own address.
  shell::setInternetTest([](const std::string& url) { return url.find("ventas") != std::string::npos; });
  std::vector<std::string> calls;
  // The key arrives as a number taken from the row, "00002" giving 2. It is neither the panel's
  // position, which is 3, nor the 1 written inside "Agenda(1)".
  shell::registerDashboardPanel("AGENDA", [&](bool lConfig, int key) {
    calls.push_back(std::string(lConfig ? "T" : "F") + std::to_string(key));
    return shell::PANELVACIO(*host);
  });
  auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host);
  ASSERT_EQ(bar->aItems.size(), 4u);
  EXPECT_EQ(bar->nDashStyle, 2);
  EXPECT_EQ(bar->nCurPanels, 4);
  // The loading mark must be down again once all the panels are filled.
  EXPECT_FALSE(shell::LISLOADINGPANEL());
  // Panel 1: the information page, offline here; panel 2 the web row; 3 the routine; 4 a routine
  // nobody registered.
  ASSERT_EQ(pages.size(), 2u);
  // Only the end of the path is compared, because the drive in front of it depends on the machine.
  EXPECT_TRUE(pages[0].ends_with(":\\rurevav\\qzpanel\\noconex.html")) << pages[0];
  EXPECT_EQ(pages[1], "http://a/ventas.htm");
  EXPECT_EQ(calls, std::vector<std::string>{"F2"});
  std::vector<std::string> titles;
  // The broken row loses its own title, "Roto", to the notice that the panel is not available; the
  // rows that load keep theirs.
  for (const auto& p : bar->aItems) titles.push_back(p->cTitle);
  EXPECT_EQ(titles, (std::vector<std::string>{"Información", "Ventas", "Agenda", "Panel no disponible"}));
  // Comes from EDITABLE, which is true only in the first row, and decides below whether a
  // configure button is laid out.
  EXPECT_TRUE(bar->aItems[1]->lConfigurable);
  // The dashboard table gained the favourites row.
  EXPECT_EQ(items().back(), "00004|Favoritos de usuario|Favoritos()");
  // The panels stand where layout 2 puts them, their children below their titles.
  EXPECT_EQ(bar->aItems[1]->aRect, (gui::Rect{32, 507, 314, 968}));
  // The title takes 26 rows and one more is left free, so the child starts at 59. The panel's
  // rectangle above is the placement turned into edges: 32 + 282 = 314 and 507 + 461 = 968.
  EXPECT_EQ(bar->aItems[1]->oChild->nTop(), 32 + 26 + 1);
  // Painting lays out the title buttons: refresh, maximise and, on the configurable one, configure.
  (void)bar->render();
  const shell::TPanelBar& p2 = *bar->aItems[1];
  ASSERT_GT(p2.rcButton.right, p2.rcButton.left);
  ASSERT_GT(p2.rcButtonLeft.right, p2.rcButtonLeft.left);
  ASSERT_GT(p2.rcButtonConfigurable.right, p2.rcButtonConfigurable.left);
  EXPECT_LT(p2.rcButtonLeft.right, p2.rcButton.left);
  // A button that does not apply keeps an empty rectangle, so its right edge stays 0.
  EXPECT_EQ(bar->aItems[0]->rcButtonConfigurable.right, 0);
  // The maximise button shows the panel alone; again restores the layout.
  bar->MouseMove(p2.rcButtonLeft.top + 1, p2.rcButtonLeft.left + 1);
  EXPECT_EQ(bar->nBtnOver, 1);
  EXPECT_EQ(bar->cToolTip(), "Pulse este botón para maximizar el panel");
  bar->LButtonUp(p2.rcButtonLeft.top + 1, p2.rcButtonLeft.left + 1);
  // nMaximizado counts panels from 1, with 0 for none, so 2 stands for aItems[1].
  EXPECT_EQ(bar->nMaximizado, 2);
  // The whole area as edges: 32 + 578 = 610 and 30 + 939 = 969.
  EXPECT_EQ(bar->aItems[1]->aRect, (gui::Rect{32, 30, 610, 969}));
  EXPECT_TRUE(bar->aItems[0]->lHide);
  // Row 100, column 100 lies in the body of the maximised panel, so a double click there restores
  // the layout without going through the button.
  bar->LDblClick(100, 100);
  EXPECT_EQ(bar->nMaximizado, 0);
  EXPECT_FALSE(bar->aItems[0]->lHide);
  // The refresh button reloads the panel.
  (void)bar->render();
  const shell::TPanelBar& p3 = *bar->aItems[2];
  bar->LButtonUp(p3.rcButton.top + 1, p3.rcButton.left + 1);
  // A second call with the same key shows that refreshing runs the routine again and does not
  // reuse the earlier window.
  EXPECT_EQ(calls, (std::vector<std::string>{"F2", "F2"}));
}

// With level "1" the panels exist but stay without title or child. Raising the level does not fill
// them by itself: LoadPanel has to be called, with the panel counted from 1.
TEST_F(ExplorerBarTest, NoPanelsLoadWithoutTheUsersLevelAndNoFavouritesRefresh) {
  makeDashboard({});
  makeConfig(1, "", "", "");
  level = "1";
  auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host);
  EXPECT_EQ(bar->nDashStyle, 1);
  EXPECT_EQ(bar->aItems[0]->oChild, nullptr);
  EXPECT_EQ(bar->aItems[0]->cTitle, "");
  level = "2";
  bar->LoadPanel(1, "00001");
  // The table began empty, so "00001" is the key of the favourites row added to it.
  EXPECT_EQ(bar->aItems[0]->cTitle, "Favoritos de usuario");
  ASSERT_NE(bar->aItems[0]->oChild, nullptr);
  (void)bar->render();
  EXPECT_EQ(bar->aItems[0]->rcButton.right, 0);       // no refresh on the favourites panel
  EXPECT_EQ(bar->aItems[0]->rcButtonLeft.right, 0);   // no maximise with layout 1
}

// ---- Entries, the design mode, the watermark ---------------------------------------------------------

class PanelBarTest : public ExplorerBarTest {
 protected:
  // The chooser is shared by all bars, so one set by a test is removed here before the next test
  // can meet it.
  void TearDown() override {
    shell::setColourChooser(nullptr);
    ExplorerBarTest::TearDown();
  }
  // A bar that loads nothing, with one panel placed at (10, 10), 300 x 200.
  std::shared_ptr<shell::TExplorerBar> simulated() {
    // The last argument makes it a simulated bar, which reads no tables; that is why the panel is
    // added and nCurPanels set by hand.
    auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host, true);
    auto panel = bar->AddPanel("Accesos");
    bar->nCurPanels = 1;
    // Move takes top, left, width and height, so the panel covers columns 10 to 309 and rows 10 to
    // 209.
    panel->Move(10, 10, 300, 200);
    return bar;
  }
  // Lists a menu as its prompts. Positions start at 1 and a separator takes one of them, which
  // matters for the numbers given to trigger.
  static std::vector<std::string> itemsOf(controls::TMenu& m) {
    std::vector<std::string> out;
    for (int i = 1; i <= m.menu().itemCount(); ++i)
      out.push_back(m.menu().itemKind(i) == gui::MenuItemKind::Separator ? "-" : m.menu().itemPrompt(i));
    return out;
  }
  // Counts dark pixels by their red part alone, which is enough for black text on white. The
  // bottom row and right column of the rectangle are left out.
  static int darkPixels(const gui::Bitmap& bmp, const gui::Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (gui::redOf(bmp.pixel(x, y)) < 100) ++n;
    return n;
  }
};

// Follows an entry from its height to its hit box. Heights are known as soon as an entry is added,
// but the box of its text is set only by painting, so every click test has to come after a render.
TEST_F(PanelBarTest, EntriesStackBelowTheTitleAndAreHitWhereTheirTextIsDrawn) {
  auto bar = simulated();
  shell::TPanelBar& panel = *bar->aItems[0];
  EXPECT_EQ(panel.GetHeight(), 127);  // no entries: the least height
  auto first = panel.AddItem("Clientes");
  auto second = panel.AddItem("Una entrada con un texto tan largo que no cabe en una sola línea del panel");
  // Called before the rectangles are looked at below, and its result is the sum of the two
  // entries' heights.
  const int items = panel.GetHeightItems();
  // Title of 26 rows and a gap of 9 below the panel's top: the first entry starts at row 45.
  EXPECT_EQ(first->aRect.top, 10 + 26 + 9);
  EXPECT_EQ(second->aRect.top, first->aRect.bottom);
  EXPECT_GT(second->nHeight(), first->nHeight());  // wrapped on more lines
  EXPECT_EQ(items, first->nHeight() + second->nHeight());
  // The text has 300 - 35 - 9 = 256 columns: 35 are kept on the left for the picture and 9 on the
  // right.
  EXPECT_EQ(first->nHeight(), first->CalcHeight(300 - 35 - 9));
  // The panel grows with its entries, title 26 and margins 20 included, but does not go under 127.
  EXPECT_EQ(panel.GetHeight(), std::max(127, 26 + 20 + items));
  panel.lFixHeight = true;
  // A fixed height ignores the entries: 26 + 127 = 153.
  EXPECT_EQ(panel.GetHeight(), 26 + 127);
  panel.lOpen = false;
  // Folded, only the title remains.
  EXPECT_EQ(panel.GetHeight(), 26);
  panel.lOpen = true;
  panel.lFixHeight = false;

  // Not hit before it is painted; then inside the text's box only.
  EXPECT_FALSE(first->IsOver(first->aRect.top + 2, 10 + 40));
  const gui::Bitmap bmp = bar->render();
  // The hit box is the box of the letters' outline, starting at (or a pixel or two right of) the
  // text's left edge.
  const int middle = (first->rcText.top + first->rcText.bottom) / 2;
  EXPECT_TRUE(first->IsOver(middle, first->rcText.left + 1));
  EXPECT_FALSE(first->IsOver(middle, 10 + 20));   // the picture's column
  EXPECT_FALSE(first->IsOver(middle, 10 + 250));  // past the short text
  EXPECT_GE(first->rcText.left, 10 + 35);
  EXPECT_LE(first->rcText.left, 10 + 37);
  EXPECT_GE(first->rcText.top, first->aRect.top);
  EXPECT_LE(second->rcText.right, 10 + 300 - 9);
  EXPECT_GT(darkPixels(bmp, first->rcText), 0);  // the text in black
  // The entry has no picture, so the columns kept for one stay without dark pixels.
  EXPECT_EQ(darkPixels(bmp, {first->aRect.top, 10 + 2, first->aRect.bottom, 10 + 34}), 0);

  // The mouse over an entry underlines it: its box gains dark pixels.
  bar->MouseMove(first->rcText.top + 2, first->rcText.left + 2);
  // nOver is an index from 0, so 0 is the first entry and -1 means none.
  EXPECT_EQ(panel.nOver, 0);
  // The bar is rendered again each time, because the underline appears only when it is painted.
  const int underlined = darkPixels(bar->render(), first->rcText);
  bar->MouseMove(5, 900);
  EXPECT_EQ(panel.nOver, -1);
  EXPECT_GT(underlined, darkPixels(bar->render(), first->rcText));
}

// 40 - 35 - 9 = -4 columns are left for text. The entry must also lose the hit box of the earlier,
// wider painting, or clicks would go to text that is no longer drawn.
TEST_F(PanelBarTest, ANarrowPanelDrawsNoEntryText) {
  auto bar = simulated();
  shell::TPanelBar& panel = *bar->aItems[0];
  auto item = panel.AddItem("Clientes");
  (void)bar->render();
  ASSERT_TRUE(item->IsOver(item->aRect.top + 2, 10 + 36));
  panel.Move(10, 10, 40, 200);  // 35 + 9 do not leave room for text
  (void)bar->render();
  EXPECT_FALSE(item->IsOver(item->aRect.top + 2, 10 + 36));
}

// The menu depends on what the last click selected: the bar, a panel or an entry. It has to be
// built again after each selection, and the commands act on oPanelActive and oItemActive.
TEST_F(PanelBarTest, DesignModeMenusFollowTheSelection) {
  auto bar = simulated();
  // The bar owns this panel and deletes it near the end, so neither the pointer nor the reference
  // entry may be used after that.
  shell::TPanelBar* panel = bar->aItems[0].get();
  bar->lDesignMode = true;
  // Nothing under the mouse: the bar's menu.
  bar->oC5GetActive(500, 900);
  EXPECT_EQ(bar->oPanelActive, nullptr);
  auto menu = bar->DesignMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(itemsOf(*menu), (std::vector<std::string>{"Add Panel", "Backcolor 1", "Backcolor 2", "Select Back Image"}));
  // Triggers by position, counted from 1: "Add Panel".
  ASSERT_TRUE(menu->menu().trigger(1));
  ASSERT_EQ(bar->aItems.size(), 2u);
  EXPECT_EQ(bar->aItems[1]->cTitle, "New panel");
  EXPECT_EQ(bar->oPanelActive, bar->aItems[1].get());  // a new panel is the selected one

  // A panel: its menu; "Add Item" and "Modify Title".
  bar->LButtonDown(20, 100);
  EXPECT_EQ(bar->oPanelActive, panel);
  EXPECT_EQ(bar->oItemActive, nullptr);
  menu = bar->DesignMenu();
  EXPECT_EQ(itemsOf(*menu),
            (std::vector<std::string>{"Select Image", "Modify Title", "Add Item", "-", "Delete Panel"}));
  ASSERT_TRUE(menu->menu().trigger(3));
  ASSERT_EQ(panel->aItems.size(), 1u);
  EXPECT_EQ(panel->aItems[0]->cText, "New item");
  std::vector<std::string> asked;
  // Builds the answer for a text dialog: notes its title, types into the first control that
  // accepts text and accepts with button 1. The test therefore does not depend on the field's
  // number.
  auto typeAndAccept = [&](const char* text) {
    return [&asked, text](gui::ModalRun& run) {
      asked.push_back(run.title());
      for (int id : run.controlIds())
        if (run.typeText(id, text)) break;
      run.pressButton(1);
    };
  };
  {
    // Longer than the old title: not cut to its length.
    gui::ScopedModalHandler h(typeAndAccept("Ventas del mes anterior"));
    ASSERT_TRUE(menu->menu().trigger(2));
  }
  EXPECT_EQ(panel->cTitle, "Ventas del mes anterior");

  // An entry: its menu; "Modify Text".
  (void)bar->render();
  // Valid only after the render above, which sets the rcText that the next click aims at.
  const shell::TItemPanelBar& entry = *panel->aItems[0];
  bar->oC5GetActive(entry.rcText.top + 2, entry.rcText.left + 2);
  EXPECT_EQ(bar->oItemActive, &entry);
  menu = bar->DesignMenu();
  EXPECT_EQ(itemsOf(*menu), (std::vector<std::string>{"Select Image", "Modify Text", "-", "Delete"}));
  {
    gui::ScopedModalHandler h(typeAndAccept("Facturas"));
    ASSERT_TRUE(menu->menu().trigger(2));
  }
  EXPECT_EQ(entry.cText, "Facturas");
  EXPECT_EQ(asked, (std::vector<std::string>{"Title text", "Text item"}));

  // "Delete Panel" asks first; "No" keeps it.
  bar->oC5GetActive(20, 100);
  // Button 2 refuses and button 1 agrees. The refusal must leave both the panel and its selection
  // alone, or the second round would get the bar's menu, which has no fifth position.
  for (int button : {2, 1}) {
    std::vector<std::string> boxes;
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      boxes.push_back(run.title() + "|" + run.text());
      run.pressButton(button);
    });
    menu = bar->DesignMenu();
    // The separator holds position 4, so "Delete Panel" is 5.
    ASSERT_TRUE(menu->menu().trigger(5));
    EXPECT_EQ(boxes, std::vector<std::string>{"Attention|Are you sure to delete the panel?"});
  }
  ASSERT_EQ(bar->aItems.size(), 1u);
  EXPECT_EQ(bar->aItems[0]->cTitle, "New panel");
  // Deleting the selected panel clears the selection and does not pass it on to the one that is
  // left.
  EXPECT_EQ(bar->oPanelActive, nullptr);
}

// The same click at row 20, column 100 selects the panel when lDesignMode is on.
TEST_F(PanelBarTest, NoSelectionOutsideTheDesignMode) {
  auto bar = simulated();
  bar->LButtonDown(20, 100);
  EXPECT_EQ(bar->oPanelActive, nullptr);
}

TEST_F(PanelBarTest, TheWatermarkAndTheBackgroundColoursChosen) {
  auto bar = simulated();
  // With the panel hidden nothing covers the background that the pixel checks look at.
  bar->aItems[0]->Hide();
  const std::string file = dir() + "marca.bmp";
  {
    gui::Bitmap mark(20, 10, gui::rgb(0, 0, 0));
    gui::DeviceContext dc(mark);
    // Top, left, bottom, right: all 10 rows of the first 5 columns get the key colour, and the
    // other 15 columns stay black.
    dc.fillSolidRect({0, 0, 10, 5}, 16711935);  // the first columns are transparent
    ASSERT_TRUE(gui::saveBitmapFile(mark, file));
  }
  std::string answer = file;
  std::vector<std::string> asked;
  // Stands in for the file dialog and returns whatever answer holds at that moment, so changing
  // the variable later changes the next choice.
  base::registerFunction("CGETFILEEX", base::Effects::None, [&](base::Args a) {
    asked.push_back(a[0].textOr("") + "|" + a[1].textOr(""));
    return base::Value(answer);
  });
  bar->SelImage();
  EXPECT_EQ(asked, std::vector<std::string>{"*.bmp|Select a image"});
  EXPECT_EQ(bar->cWaterMark, file);
  // The 20 x 10 mark ends 5 pixels from the right and bottom edges, so it covers columns 975 to
  // 994 and rows 685 to 694.
  gui::Bitmap bmp = bar->render();
  // 5 pixels in from the bottom right: black blended faintly over white, the key left out.
  const gui::Color blended = bmp.pixel(1000 - 5 - 2, 700 - 5 - 2);
  EXPECT_LT(gui::redOf(blended), 255);
  EXPECT_GT(gui::redOf(blended), 150);
  // Column 977 is the mark's column 2, in the key colour, so the white shows through. The point
  // checked next lies in the 5-pixel margin, outside the mark.
  EXPECT_EQ(bmp.pixel(1000 - 5 - 18, 700 - 5 - 2), 16777215u);
  EXPECT_EQ(bmp.pixel(1000 - 2, 700 - 2), 16777215u);
  answer = dir() + "no_existe.bmp";
  bar->SelImage();
  // Choosing a file that does not exist removes the earlier mark.
  EXPECT_EQ(bar->cWaterMark, "");

  shell::setColourChooser([](long) { return std::optional<long>(gui::rgb(10, 20, 30)); });
  bar->SelBackColor1();
  EXPECT_EQ(bar->nClrPane(), gui::rgb(10, 20, 30));
  // A point far from the mark and from the hidden panel, so it shows the plain background.
  EXPECT_EQ(bar->render().pixel(500, 400), gui::rgb(10, 20, 30));
  shell::setColourChooser([](long) { return std::optional<long>(gui::rgb(1, 2, 3)); });
  bar->SelBackColor2();
  EXPECT_EQ(bar->nClrPane2, gui::rgb(1, 2, 3));
  // An empty optional means that no colour was chosen.
  shell::setColourChooser([](long) { return std::optional<long>(); });  // cancelled: unchanged
  bar->SelBackColor1();
  EXPECT_EQ(bar->nClrPane(), gui::rgb(10, 20, 30));
}

}  // namespace

namespace {

class ExplorerBarPartsTest : public PanelBarTest {};

// ReSize2 follows the layout rule with margins of its own and then draws each cell in by 10 on its
// sides. The test sets the style and panel count by hand, since no configuration table is written
// here.
TEST_F(ExplorerBarPartsTest, TheOtherPlacementHasSmallerMarginsAndInsetCells) {
  auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host, true);
  for (int i = 0; i < 4; ++i) (void)bar->AddPanel();
  bar->nCurPanels = 4;
  bar->lSimulacion = false;
  bar->nDashStyle = 2;
  EXPECT_EQ(bar->LoadConfig(), 0);
  // Layout 2 with margins 10 smaller: T 22, L 20, W = 1000 - 20 - 21, H = 700 - 22 - 20 - 60.
  bar->ReSize2();
  // W = 959, H = 598, w = 479 and h = 299. The first panel is therefore {32, 30, 304, 482}, with
  // bottom 22 + 299 - 7 - 10 and right 20 + 479 - 7 - 10.
  const int W = 1000 - 20 - 21, H = 700 - 22 - 20 - 60, w = W / 2, h = H / 2;
  EXPECT_EQ(bar->aItems[0]->aRect, (gui::Rect{22 + 10, 20 + 10, 22 + h - 7 - 10, 20 + w - 7 - 10}));
  EXPECT_EQ(bar->aItems[3]->aRect.top, 22 + h + 8 + 10);
  EXPECT_EQ(bar->aItems[3]->aRect.left, 20 + w + 7 + 10);
  bar->nDashStyle = 1;  // one panel: the others off view
  bar->ReSize2();
  // An unused cell has position -10 and size -10, giving edges of -20. The inset is not applied to
  // it, or the numbers would differ.
  EXPECT_EQ(bar->aItems[1]->aRect, (gui::Rect{-10, -10, -20, -20}));
}

// The offset is 0 at the top and negative further down. Position 3 gives 3 * -19 = -57, and each
// call with code 0 adds 20: -37, then -17, then 3, which is held at 0.
TEST_F(ExplorerBarPartsTest, VerticalScrollingMovesTheOffsetButNeverBelowTheTop) {
  auto bar = simulated();
  bar->VScroll(5, 3);
  EXPECT_EQ(bar->nOffsetY, -57);
  EXPECT_EQ(bar->nOldPos, 3);
  bar->VScroll(0);
  EXPECT_EQ(bar->nOffsetY, -37);
  bar->VScroll(0);
  bar->VScroll(0);
  EXPECT_EQ(bar->nOffsetY, 0);
  bar->VScroll(4, 0);
  EXPECT_EQ(bar->nOffsetY, 0);
  bar->VScroll(2);  // a page: nothing
  EXPECT_EQ(bar->nOffsetY, 0);
}

TEST_F(ExplorerBarPartsTest, TheSecondTitlePainterUsesTheSystemColoursWithoutThemes) {
  // Themes are switched for the whole process, so they are put back on at the end of the test.
  gui::setThemesAvailable(false);
  auto bar = simulated();
  shell::TPanelBar& panel = *bar->aItems[0];
  for (bool main : {true, false}) {
    panel.lMain = main;
    // A colour no painter uses, so a pixel that still has it was not painted.
    gui::Bitmap bmp(400, 300, 0x123456);
    {
      gui::DeviceContext dc(bmp);
      panel.PaintTitle1(dc);
    }
    SCOPED_TRACE(main);
    EXPECT_EQ(bmp.pixel(12, 12), gui::getSysColor(main ? 2 : 22));
    EXPECT_EQ(bmp.pixel(5, 5), 0x123456u);  // outside the title
    // The round button at the right edge: white inside.
    const int size = 26 - 8;
    // The disc is 18 wide and centred on column 297, row 23. This pixel, column 292 and row 16, is
    // about 8.6 from the centre, just within the radius of 9.
    EXPECT_NE(bmp.pixel(10 + 300 - 4 - size / 2 - 5, 10 + 4 + 2), gui::getSysColor(main ? 2 : 22));
  }
  gui::setThemesAvailable(true);
}

TEST_F(ExplorerBarPartsTest, WithThemesTheSecondTitlePainterDrawsTheExplorerHeadsInTheColourSet) {
  ASSERT_TRUE(gui::themesActive());
  (void)controls::ACTIVATECOLOR(0x8B4513);
  // Taken after the colour was activated, so the expected gradient ends are read from the same set
  // that the painter uses.
  const controls::TColors& set = controls::colourSet();
  auto bar = simulated();
  shell::TPanelBar& panel = *bar->aItems[0];
  panel.cTitle.clear();  // only the head and its button
  // The title spans columns 10..309, rows 10..35; the button is the disc {14, 288, 32, 306}.
  const int cx = 297, cy = 23;
  // Paints one state on a fresh bitmap, so two results can be compared pixel by pixel without
  // traces of the earlier painting.
  auto paint = [&panel](bool main, bool open) {
    panel.lMain = main;
    panel.lOpen = open;
    gui::Bitmap bmp(400, 300, 0x123456);
    gui::DeviceContext dc(bmp);
    panel.PaintTitle1(dc);
    return bmp;
  };
  // The main panel and the others take different pairs of colours from the set.
  struct Case {
    bool main;
    gui::Color from, to;
  } cases[] = {{true, set.nClrTPane1(), set.nClrTPane2()}, {false, set.nClrAccP1(), set.nClrAccP2()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    const gui::Bitmap open = paint(c.main, true);
    EXPECT_EQ(open.pixel(10, 20), c.from);   // the head's gradient runs left to right
    EXPECT_EQ(open.pixel(309, 20), c.to);
    EXPECT_EQ(open.pixel(5, 5), 0x123456u);  // outside the title
    // Six columns left of the centre is inside the disc but clear of the chevron, so it is white
    // in both states.
    EXPECT_EQ(open.pixel(cx - 6, cy), 16777215u);  // the button's white disc
    // Collapse while open, expand while folded: the chevrons point the other way.
    const gui::Bitmap folded = paint(c.main, false);
    EXPECT_EQ(folded.pixel(cx - 6, cy), 16777215u);
    int differs = 0;
    for (int y = cy - 6; y <= cy + 6; ++y)
      for (int x = cx - 4; x <= cx + 4; ++x) differs += open.pixel(x, y) != folded.pixel(x, y);
    // Only columns 293 to 301 and rows 17 to 29 around the centre are compared, where the chevrons
    // lie.
    EXPECT_GT(differs, 4);
  }
  // The colour set is shared, so the activated colour is taken back here.
  controls::resetShellColours();
}

TEST_F(ExplorerBarPartsTest, AWindowWithoutClientGetsAnEmptyWhiteOne) {
  auto child = controls::TMdiChild::New(0, 0, 200, 300, "Panel");
  ASSERT_TRUE(child);
  EXPECT_FALSE(child->oClient);
  // Returns the window it was given, so the call can be used inside a larger expression.
  EXPECT_EQ(&shell::CLIENTEVACIO(*child), child.get());
  ASSERT_TRUE(child->oClient);
  EXPECT_EQ(child->oClient->className(), "TPANELVACIO");
  auto kept = child->oClient;
  (void)shell::CLIENTEVACIO(*child);  // one that has a client keeps it
  EXPECT_EQ(child->oClient, kept);
}

TEST_F(ExplorerBarPartsTest, ThePanelsChildWindowsAreLeftOutOfThePainting) {
  auto bar = simulated();
  bar->nClrPane(0x102030);
  shell::TPanelBar& panel = *bar->aItems[0];
  const gui::Bitmap without = bar->render();
  // 40 pixels in from the title and the left edge: inside the body that the child will cover, away
  // from the frame.
  const int row = panel.rcTitle().bottom + 40, col = panel.aRect.left + 40;
  EXPECT_EQ(without.pixel(col, row), 16777215u);  // the panel's white body
  panel.oChild = shell::PANELVACIO(*bar);
  panel.oChild->Show();
  const gui::Bitmap with = bar->render();
  // The painter skips the child's area, and the bar's own colour there shows that not even the
  // panel's white body was drawn under it.
  EXPECT_EQ(with.pixel(col, row), 0x102030u);  // left to the child: the bar's own colour
  EXPECT_EQ(with.pixel(panel.aRect.left, row), without.pixel(panel.aRect.left, row));  // the frame still drawn
}

TEST_F(ExplorerBarPartsTest, ADialogPanelRefusesClosingUntilThePanelIsLoadedAgain) {
  makeDashboard({{base::Value("00001"), base::Value("Cifras"), base::Value("Cifras()"), base::Value(false)}});
  // Layout 4 has two panels: the information page and the dialog's panel at index 1.
  makeConfig(4, "00001", "", "");
  std::vector<std::shared_ptr<controls::TDialog>> made;
  shell::registerDashboardPanel("CIFRAS", [&](bool, int) -> std::shared_ptr<controls::TWindow> {
    auto dialog = controls::TDialog::New(0, 0, 100, 200, "Cifras", {}, host.get(), true);
    // A second owner keeps the first dialog alive after the panel has let go of it, so its state
    // can still be asked for below.
    made.push_back(dialog);
    return dialog;
  });
  shell::setInternetTest([](const std::string&) { return false; });  // no outside server from a test
  auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host);
  ASSERT_EQ(made.size(), 1u);
  shell::TPanelBar& panel = *bar->aItems[1];
  EXPECT_EQ(panel.cTitle, "Cifras");
  EXPECT_TRUE(made[0]->IsVisible());
  EXPECT_FALSE(made[0]->End());  // a person's close is refused
  EXPECT_TRUE(made[0]->IsVisible());
  // Takes the panel counted from 1 and the row's key. Loading closes the old dialog although End
  // refused above, and then makes a new one.
  panel.bBtnAction(2, "00001");  // the refresh button loads the panel again
  ASSERT_EQ(made.size(), 2u);
  EXPECT_FALSE(made[0]->IsVisible());
  EXPECT_TRUE(made[1]->IsVisible());
}

TEST_F(ExplorerBarPartsTest, WithoutATestTheMachinesConnectionAndTheServersAnswerDecideThePage) {
  // Two servers on this machine, one that answers and one that does not, so the real check can be
  // tried without going outside.
  shelltest::LoopbackPageServer up(true), down(false);
  ASSERT_TRUE(up.ok());
  ASSERT_TRUE(down.ok());
  makeDashboard({{base::Value("00001"), base::Value("Ventas"), base::Value(up.url("/ventas.htm")), base::Value(false)},
                 {base::Value("00002"), base::Value("Roto"), base::Value("http://"), base::Value(false)},
                 {base::Value("00003"), base::Value("Caido"), base::Value(down.url("/caido.htm")), base::Value(false)}});
  makeConfig(4, "00001", "", "");
  shell::setInternetTest(nullptr);
  std::vector<std::string> pages;
  shell::setWebPanelFactory([&](controls::TWindow& parent, const std::string& url) {
    pages.push_back(url);
    return shell::webPanelPlaceholder(parent, url);
  });
  // The maker's information page is not asked for here: no outside server is reached from a test.
  shell::setInternetTest([](const std::string& url) { return url.find("default.asp") == std::string::npos; });
  auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host);
  // From here on the real check decides; the substitute served only while the bar was created and
  // its first two panels were loaded.
  shell::setInternetTest(nullptr);
  bar->LoadPanel(2, "00001");
  // Two addresses came from creating the bar, the information page and panel 2, so the third is
  // the one just loaded.
  ASSERT_EQ(pages.size(), 3u);
  // The outcome depends on the machine that runs the test: without a connection even a server that
  // answers gives the offline page, and both results are accepted.
  if (shell::LINTERNETCONNECTION()) EXPECT_EQ(pages[2], up.url("/ventas.htm"));
  else EXPECT_TRUE(pages[2].ends_with(":\\rurevav\\qzpanel\\noconex.html")) << pages[2];
  bar->LoadPanel(2, "00002");  // an address without host never opens
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_TRUE(pages[3].ends_with(":\\rurevav\\qzpanel\\noconex.html")) << pages[3];
  bar->LoadPanel(2, "00003");  // nobody answers there
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_TRUE(pages[4].ends_with(":\\rurevav\\qzpanel\\noconex.html")) << pages[4];
  shell::setWebPanelFactory(nullptr);
}

// The query is built from the product record: the year is nAnno + 2004, so 7 gives 2011 and 8
// gives 2012, and the release is padded to two digits, 3 giving "03". Without a record, or with
// one that lacks these members, it falls back to 2010 and 01.
TEST_F(ExplorerBarPartsTest, TheInformationPageAsksForTheProductsVersionAndRelease) {
  makeDashboard({});
  makeConfig(1, "", "", "");
  std::vector<std::string> pages;
  shell::setWebPanelFactory([&](controls::TWindow& parent, const std::string& url) {
    pages.push_back(url);
    return shell::webPanelPlaceholder(parent, url);
  });
  shell::setInternetTest([](const std::string&) { return true; });
  struct Case {
    const char* layout;  // "" : no product record
    double year, release;
    const char* query;
  } cases[] = {{"", 0, 0, "&version=2010&revision=01&"},
               {"stProdInfoNume", 7, 3, "&version=2011&revision=03&"},
               {"stProdInfoAlfa", 8, 12, "&version=2012&revision=12&"},
               {"stProdInfo2012", 0, 0, "&version=2010&revision=01&"}};  // a record without year and release
  for (const Case& c : cases) {
    pages.clear();
    // Removes the record of the round before, so the case with no layout really starts without
    // one.
    frame::resetProductInfo();
    if (*c.layout) {
      frame::TExStructPtr info = frame::INITPRODINFO(c.layout, "PRUEBA");
      ASSERT_TRUE(info) << c.layout;
      // One of the layouts has no such member, so the values are set only where they exist.
      if (info->hasMember("nAnno")) {
        info->set("nAnno", base::Value(c.year));
        info->set("nRelease", base::Value(c.release));
      }
    }
    // A new bar in each round, because the information page is asked for while the bar is being
    // created.
    auto bar = shell::TExplorerBar::New(0, 0, 1000, 700, *host);
    ASSERT_FALSE(pages.empty()) << c.layout;
    // rfind with position 0 only looks at the start of the text, so this checks the beginning of
    // the address.
    EXPECT_EQ(pages[0].rfind("http://www.zarn.es/dashboard/default.asp?producto=", 0), 0u) << pages[0];
    EXPECT_NE(pages[0].find(c.query), std::string::npos) << c.layout << ": " << pages[0];
    EXPECT_NE(pages[0].find("&linea=EL&"), std::string::npos) << pages[0];
  }
  frame::resetProductInfo();
  shell::setInternetTest(nullptr);
  shell::setWebPanelFactory(nullptr);
}

}  // namespace
