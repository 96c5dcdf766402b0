// The listing viewer driven through its window: the screen destination opens it; the header, the
// records that fit and the footer; scrolling by line, page, start and end with the events each move
// raises; one group per screen with "Siguiente" and "Anterior"; a window too small for a record; the
// double click; closing; and the print button's re-run, which runs the end callback once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include <filesystem>

#include "base/registry.h"
#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/looks.h"
#include "controls/kit/ttimer.h"
#include "controls/mdi/tmdi.h"
#include "gui/bitmap.h"
#include "gui/common_dialogs.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "gui/system_metrics.h"
#include "listings/listing_pictures.h"
#include "listings/window_font_table.h"
#include "listings_test_support.h"
#include "os/path.h"

namespace listings {
namespace {

using testing::ListingsTest;

// The function keys have consecutive codes, so F12 lies eleven after F1.
constexpr int kF12 = gui::VK_F1 + 11;

// Shares a request whose callback writes the screen and also logs the events, so tests can check
// both what is shown and what was raised to get there.
class ViewerTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    openClients();
  }
  // Header of two lines, one line per record, a footer line counting the records painted since the
  // header, less those that left the screen.
  ListingRequest request() {
    // The lambdas write to members of the fixture, so the viewer must be closed before it goes.
    ListingRequest r;
    r.title = "CLIENTES";
    r.footerLines = 1;
    r.accept = [] { return field("CODIGO").text() != "0003"; };
    r.end = [this] { ++ends; };
    r.callback = [this](int event, int& line, int& flag) {
      // The header and footer events belong to no record, so they are logged without a code.
      const std::string code = event == kViewHeader || event == kViewFooter || event == kViewFooterEnd
                                   ? std::string()
                                   : base::trim(field("CODIGO").text());
      // Entries read "event:code", and a group total adds its flag: "5:0001", "8", "14:0002/0".
      events.push_back(std::to_string(event) + (code.empty() ? "" : ":" + code) +
                       (event == kViewGroupTotals ? "/" + std::to_string(flag) : ""));
      switch (event) {
        case kViewHeader:
          painted = 0;  // a full paint counts again
          SAYLISTADO(0, 0, base::Value("CLIENTES"));
          SAYLISTADO(1, 0, base::Value("Código Nombre"));
          // Tells the viewer how many lines the header took; the records start below them.
          line = 2;
          break;
        case kViewRecord:
          ++painted;
          // Line -1 stands for the line of the record being painted, so the callback need not know
          // where it falls.
          SAYLISTADO(-1, 0, field("CODIGO"));
          SAYLISTADO(-1, 5, base::Value(base::trim(field("NOMBRE").text())));
          break;
        case kViewLeft:
          --painted;
          break;
        case kViewFooter:
          // Here line comes from the viewer: it is where the footer begins.
          SAYLISTADO(line, 0, base::Value("Pie " + std::to_string(painted)));
          break;
        default:
          break;
      }
    };
    return r;
  }
  // Goes through the window as a real key press would, so the window's handling of keys is tested
  // as well.
  void key(TWList& v, int k) { v.window()->dialogWindow()->send(gui::WM_KEYDOWN, static_cast<gui::WParam>(k)); }
  void press(TWList& v, std::size_t button) {
    ASSERT_LT(button, v.window()->aBtnSTT.size());
    ASSERT_TRUE(v.window()->aBtnSTT[button]);
    v.window()->aBtnSTT[button]->Click();
  }
  // Shapes the viewer to a number of text lines and repaints it.
  static void shape(TWList& v, int lines) {
    // Sets the lines and a width of 60 columns without touching the widget's size; the paint after
    // it fills the new shape.
    v.Ajustes(lines, 60);
    v.PintaTodo();
  }
  static std::vector<std::string> screen(const TWList& v) { return v.visibleLines(); }

  std::vector<std::string> events;
  int painted = 0;
  int ends = 0;
};

// The question about the destination is answered with control 413, which opens the viewer.
// SELLISTAR returns while the viewer is still open.
TEST_F(ViewerTest, TheScreenDestinationOpensTheViewer) {
  auto handler = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      EXPECT_TRUE(run.control(413)->isControlEnabled());
      run.press(413);
    }
  });
  EXPECT_EQ(SELLISTAR(request()), ListingOutcome::Listed);
  TWList* v = WLIST();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->title(), "CLIENTES");
  EXPECT_EQ(v->window()->cCaption(), "CLIENTES");
  EXPECT_TRUE(v->window()->IsVisible());
  EXPECT_EQ(ends, 0) << "the listing ends when the viewer closes";
  // The listing engine is free again while the viewer stays on screen, so another listing could be
  // started.
  EXPECT_FALSE(busy());
  // Without groups per screen: no "Siguiente" or "Anterior"; the others are there.
  const auto& b = v->window()->aBtnSTT;
  // Buttons keep fixed places in the vector and a missing one leaves its place empty, so the
  // indexes hold in any mix: 0 next, 1 previous, 2 font, 3 close, 5 help, 6 print.
  EXPECT_FALSE(b[0]);
  EXPECT_FALSE(b[1]);
  for (std::size_t i : {2u, 3u, 4u, 6u}) EXPECT_TRUE(b[i]) << i;
  EXPECT_FALSE(b[5]) << "no help callback";
  EXPECT_EQ(b[3]->GetText(), "[C]errar");
  EXPECT_EQ(b[3]->cToolTip(), "Cerrar Listado");
  press(*v, 3);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(WLIST(), nullptr);
}

TEST_F(ViewerTest, ScrollingRaisesTheEventsOfTheRecordsThatLeaveAndEnter) {
  TWList* v = WLISTNEW(request());
  // Five lines less two of header and one of footer leave room for two records.
  shape(*v, 5);
  EXPECT_EQ(v->headerLineCount(), 2);
  EXPECT_EQ(v->recordsFitting(), 2);
  EXPECT_EQ(screen(*v), (std::vector<std::string>{"CLIENTES", "Código Nombre", "0001 Ana López", "0002 Bernardo", "Pie 2"}));
  events.clear();
  key(*v, gui::VK_DOWN);
  // A move by one line is not a full paint: 0001 leaves (11), 0004 enters (5), as 0003 is not
  // accepted, and the footer is written again (6 and 8). The header is not called, so the count in
  // the footer goes on: 2 - 1 + 1 = 2.
  EXPECT_EQ(events, (std::vector<std::string>{"11:0001", "5:0004", "6", "8"}));
  EXPECT_EQ(screen(*v),
            (std::vector<std::string>{"CLIENTES", "Código Nombre", "0002 Bernardo", "0004 Dolores; Díaz", "Pie 2"}));
  key(*v, gui::VK_NEXT);
  // Paging does not raise the leaving event, so nothing is taken away from the count: the two from
  // before plus 0005 make 3.
  EXPECT_EQ(screen(*v), (std::vector<std::string>{"CLIENTES", "Código Nombre", "0005 Eugenio \"Queno\"", "", "Pie 3"}));
  EXPECT_FALSE(v->hasMore());
  events.clear();
  key(*v, gui::VK_DOWN);  // nothing below the last record
  EXPECT_TRUE(events.empty());
  key(*v, gui::VK_PRIOR);  // back two accepted records, over the one the condition leaves out
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{2, 4}));
  events.clear();
  key(*v, gui::VK_UP);
  // The mirror of the move down: the lowest record leaves before the new one enters at the top.
  EXPECT_EQ(events, (std::vector<std::string>{"11:0004", "5:0001", "6", "8"}));
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{1, 2}));
  key(*v, gui::VK_END);
  // The end shows a full screen that finishes with the last record, unlike the page move before,
  // which left a blank line.
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{4, 5}));
  key(*v, gui::VK_HOME);
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{1, 2}));
  // The mouse wheel scrolls a line.
  v->window()->dialogWindow()->send(gui::WM_MOUSEWHEEL, static_cast<gui::WParam>(static_cast<std::uint16_t>(-120)) << 16);
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{2, 4}));
}

TEST_F(ViewerTest, LeftAndRightMoveByTheWindowsWidth) {
  // The text starts at column 70, outside a window 60 columns wide, so the first screen looks
  // empty.
  ListingRequest r = request();
  r.callback = [](int event, int&, int&) {
    if (event == kViewRecord) SAYLISTADO(-1, 70, field("CODIGO"));
  };
  TWList* v = WLISTNEW(r);
  v->Ajustes(4, 60);
  v->PintaTodo();
  EXPECT_EQ(screen(*v)[0], "");
  key(*v, gui::VK_RIGHT);
  EXPECT_EQ(v->firstColumn(), 60);
  // Column 70 seen from column 60 leaves ten blanks before the code.
  EXPECT_EQ(screen(*v)[0], "          0001");
  // The longest line ends at column 73, already in view, so the view must not move.
  key(*v, gui::VK_RIGHT);  // nothing further right
  EXPECT_EQ(v->firstColumn(), 60);
  key(*v, gui::VK_LEFT);
  EXPECT_EQ(v->firstColumn(), 0);
}

TEST_F(ViewerTest, TheScrollBarsCountTheRecordsAndTheColumnsByTen) {
  ListingRequest r = request();
  r.callback = [](int event, int&, int&) {
    if (event == kViewRecord) {
      SAYLISTADO(-1, 0, field("CODIGO"));
      SAYLISTADO(-1, 70, field("CODIGO"));
    }
  };
  TWList* v = WLISTNEW(r);
  TWinOwn& w = *v->window();
  // There is no header here, so the three lines are one of footer and two of records.
  shape(*v, 3);
  // Brings the bars up to date with the new shape before their ranges are read.
  w.syncScrollBars();
  QScrollBar* down = w.vScrollBar();
  QScrollBar* across = w.hScrollBar();
  ASSERT_NE(down, nullptr);
  ASSERT_NE(across, nullptr);
  // Four accepted records (the condition leaves one out), two on screen.
  EXPECT_EQ(down->maximum(), 3);
  // A page is the number of records that fit.
  EXPECT_EQ(down->pageStep(), 2);
  EXPECT_EQ(down->value(), 0);
  EXPECT_TRUE(down->isEnabled());
  // 74 characters: eight steps of ten.
  EXPECT_EQ(across->maximum(), 7);
  // The window's 60 columns, counted in steps of ten.
  EXPECT_EQ(across->pageStep(), 6);
  EXPECT_TRUE(across->isEnabled());
  // One action on a bar and the place it must lead to. position matters just for SliderMove;
  // elsewhere it is 0.
  struct Step {
    bool vertical;
    int action;
    int position;
    std::vector<std::uint32_t> records;
    int firstColumn;
  } steps[] = {
      {true, QAbstractSlider::SliderSingleStepAdd, 0, {2, 4}, 0},
      {true, QAbstractSlider::SliderPageStepAdd, 0, {5}, 0},
      {true, QAbstractSlider::SliderToMinimum, 0, {1, 2}, 0},
      {true, QAbstractSlider::SliderMove, 2, {4, 5}, 0},
      {true, QAbstractSlider::SliderSingleStepSub, 0, {2, 4}, 0},
      {false, QAbstractSlider::SliderSingleStepAdd, 0, {2, 4}, 10},
      {false, QAbstractSlider::SliderMove, 7, {2, 4}, 70},
      {false, QAbstractSlider::SliderSingleStepSub, 0, {2, 4}, 60},
      {false, QAbstractSlider::SliderToMinimum, 0, {2, 4}, 0},
  };
  // The steps run in order on the same viewer and each starts where the one before ended, so
  // adding or moving one changes what the later ones expect. A vertical move to 2 means the third
  // accepted record, which is 0004. Horizontally, 7 means column 70.
  for (const Step& s : steps) {
    if (s.vertical) w.VScroll(s.action, s.position);
    else w.HScroll(s.action, s.position);
    EXPECT_EQ(v->recordsOnScreen(), s.records) << s.action;
    EXPECT_EQ(v->firstColumn(), s.firstColumn) << s.action;
  }
  // The bar stands on the first record shown; a key moves it too.
  EXPECT_EQ(down->value(), 1);
  key(*v, gui::VK_DOWN);
  // From 0002, the second accepted record (value 1), down to 0004, the third.
  EXPECT_EQ(down->value(), 2);
  // The bar's own actions reach the viewer.
  down->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{1, 2}));
  // Everything in view: nothing to scroll.
  shape(*v, 20);
  // Room for the four records and, with 100 columns, for the 74 characters.
  v->Ajustes(20, 100);
  v->PintaTodo();
  w.syncScrollBars();
  EXPECT_FALSE(down->isEnabled());
  EXPECT_FALSE(across->isEnabled());
}

TEST_F(ViewerTest, BoldAndColouredTextsKeepTheirLookAndMoveWithTheirLines) {
  ListingRequest r = request();
  // No footer, so both lines of the small window hold records.
  r.footerLines = 0;
  r.callback = [](int event, int&, int&) {
    if (event != kViewRecord) return;
    // Bold stays on until it is switched off, so it covers the code and not the name.
    BOLDACTIVATE();
    SAYLISTADO(-1, 0, field("CODIGO"));
    BOLDDEACTIVATE();
    SayOptions red;
    // Colours keep red in the lowest byte, so 255 is pure red.
    red.textColour = 255;
    SAYLISTADO(-1, 5, base::Value(base::trim(field("NOMBRE").text())), red);
  };
  TWList* v = WLISTNEW(r);
  shape(*v, 2);
  ASSERT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{1, 2}));
  // One stretch for each text with a look of its own: the bold code in columns 0 to 3 and the red
  // name from column 5.
  const auto& runs = v->runsOf(0);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_EQ(runs[0].start, 0u);
  EXPECT_EQ(runs[0].length, 4u);
  EXPECT_FALSE(runs[1].bold);
  EXPECT_EQ(runs[1].colour, 255u);
  EXPECT_EQ(runs[1].length, std::string("Ana López").size());
  // Text written over part of a stretch cuts it.
  SayOptions plain;
  // "zz" covers columns 2 and 3, so the bold stretch shrinks from 4 characters to 2. Plain text
  // adds no stretch of its own, so there are still two.
  v->SayVentana(0, 2, "zz", plain);
  ASSERT_EQ(v->runsOf(0).size(), 2u);
  EXPECT_EQ(v->runsOf(0)[0].length, 2u);
  // Painted: the name in red, the code in the bold font (more ink than the plain one).
  TWinOwn& w = *v->window();
  // Paints the window into a white bitmap, where the pixels can be read without a screen.
  auto paint = [&] {
    gui::Bitmap page(w.nWidth(), w.nHeight(), 0xFFFFFF);
    gui::DeviceContext dc(page);
    w.Paint(dc);
    return page;
  };
  // Counts the pixels that pass the test inside a block of character cells. Lines start below the
  // button bar and columns after a margin of 2 pixels, so these sums must match how Paint places
  // its text.
  auto count = [&](const gui::Bitmap& page, int line, int fromColumn, int toColumn, auto test) {
    int n = 0;
    for (int y = w.barHeight() + line * w.yChar; y < w.barHeight() + (line + 1) * w.yChar; ++y)
      for (int x = 2 + fromColumn * w.xChar; x < 2 + toColumn * w.xChar; ++x) n += test(page.pixel(x, y)) ? 1 : 0;
    return n;
  };
  // Ranges instead of exact colours, so that pixels at the edges of the letters may differ a
  // little.
  auto red = [](gui::Color c) { return gui::redOf(c) > 150 && gui::greenOf(c) < 100 && gui::blueOf(c) < 100; };
  auto ink = [](gui::Color c) { return gui::redOf(c) < 100 && gui::greenOf(c) < 100 && gui::blueOf(c) < 100; };
  gui::Bitmap page = paint();
  EXPECT_GT(count(page, 1, 5, 14, red), 0) << "the name is red";
  // The code before the name must have no red, so the colour does not spill over.
  EXPECT_EQ(count(page, 1, 0, 4, red), 0);
  // "0002" bold against "0001" written plain in the same place of another line.
  v->SayVentana(0, 0, "0002", plain);
  page = paint();
  EXPECT_GT(count(page, 1, 0, 4, ink), count(page, 0, 0, 4, ink)) << "bold takes more ink";
  // A line down: the stretches go up with their texts.
  key(*v, gui::VK_DOWN);
  ASSERT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{2, 4}));
  ASSERT_EQ(v->runsOf(0).size(), 2u);
  EXPECT_EQ(v->runsOf(0)[1].length, std::string("Bernardo").size());
  EXPECT_EQ(v->runsOf(1)[1].length, std::string("Dolores; Díaz").size());
}

TEST_F(ViewerTest, TheFooterSitsAtTheBottomWithTheSparePixels) {
  TWList* v = WLISTNEW(request());
  TWinOwn& w = *v->window();
  // The horizontal bar takes height from the text when there is one, so it is added to get the
  // wanted number of lines.
  const int down = w.hScrollBar() ? gui::getSystemMetrics(gui::SM_CYHSCROLL) : 0;
  // Six whole lines and half a line more.
  w.Move(0, 0, 500, w.barHeight() + down + 6 * w.yChar + w.yChar / 2);
  w.AdjClient();
  v->PintaTodo();
  // The half line is not counted as a line; its pixels are what the footer must be moved down by.
  ASSERT_EQ(v->windowLines(), 6);
  // Two lines of header, three records and the footer fill the six.
  EXPECT_EQ(screen(*v)[5], "Pie 3");
  gui::Bitmap page(w.nWidth(), w.nHeight(), 0xFFFFFF);
  {
    // The block ends the drawing before the pixels are read.
    gui::DeviceContext dc(page);
    w.Paint(dc);
  }
  // Counts black pixels within the first five character columns, where "Pie 3" begins.
  auto inkIn = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 2; x < 2 + 5 * w.xChar; ++x) n += page.pixel(x, y) == 0 ? 1 : 0;
    return n;
  };
  // Five whole lines and then the spare half line: the footer hangs from the bottom edge.
  const int footerTop = w.barHeight() + 5 * w.yChar + w.yChar / 2;
  EXPECT_GT(inkIn(footerTop, footerTop + w.yChar), 0) << "the footer is drawn below the spare pixels";
  // The strip searched ends a quarter of a line above the footer, which leaves a margin for
  // letters that reach a little beyond their line.
  EXPECT_EQ(inkIn(w.barHeight() + 5 * w.yChar, footerTop - w.yChar / 4), 0) << "not right after the records";
}

TEST_F(ViewerTest, AWindowTooSmallForARecordStillShowsHeaderAndFooterAndScrollsOneByOne) {
  TWList* v = WLISTNEW(request());
  // Header and footer already use the three lines. One record is still counted as fitting, so that
  // scrolling can move on.
  shape(*v, 3);
  EXPECT_EQ(v->recordsFitting(), 1);
  EXPECT_EQ(screen(*v)[0], "CLIENTES");
  // The footer takes the line the record would have used.
  EXPECT_EQ(screen(*v)[2], "Pie 1");
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{1}));
  key(*v, gui::VK_DOWN);
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{2}));
  key(*v, gui::VK_DOWN);
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{4}));
  // Growing the window shows more records; shrinking it makes the last ones leave (event 11).
  shape(*v, 6);
  // Three records would fit, but 0005 is the last, so the screen stays short and is not filled
  // from above.
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{4, 5}));
  events.clear();
  // Changing the shape is enough to raise the leaving event; no repaint is needed. Four lines
  // leave room for one record, so 0005 goes.
  v->Ajustes(4, 60);
  EXPECT_EQ(events, (std::vector<std::string>{"11:0005"}));
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{4}));
}

// Walks through groups A, B and C and back, checking the events and which of the two buttons is
// enabled at each end.
TEST_F(ViewerTest, OneGroupPerScreenWithNextAndPrevious) {
  ListingRequest r = request();
  r.groupKey = [] { return field("GRUPO"); };
  ViewerOptions o;
  o.ejectOnGroup = true;
  TWList* v = WLISTNEW(r, o);
  shape(*v, 10);
  // Seven lines are free for records, but the group ends after 0002 and the screen stops there.
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{1, 2}));
  ASSERT_TRUE(v->window()->aBtnSTT[0]);
  ASSERT_TRUE(v->window()->aBtnSTT[1]);
  EXPECT_EQ(v->window()->aBtnSTT[0]->GetText(), "[S]iguiente");
  EXPECT_EQ(v->window()->aBtnSTT[1]->cToolTip(), "Retroceder Subtotal");
  EXPECT_FALSE(v->window()->aBtnSTT[1]->IsEnabled()) << "no group before the first";
  EXPECT_TRUE(v->window()->aBtnSTT[0]->IsEnabled());
  events.clear();
  press(*v, 0);
  // The old group closes at its last record (14 with flag 0), the move is announced at the first
  // of the new one (12), and then comes a full paint: header, record and footer.
  EXPECT_EQ(events, (std::vector<std::string>{"14:0002/0", "12:0004", "4", "5:0004", "6", "8"}));
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{4}));
  EXPECT_TRUE(v->window()->aBtnSTT[1]->IsEnabled());
  key(*v, 'S');  // the key runs the button
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{5}));
  events.clear();
  press(*v, 0);  // after the last group
  // After the last group its totals come with flag -1 instead of 0, which lets a callback tell the
  // end from a change of group.
  EXPECT_EQ(events.back().substr(events.back().size() - 3), "/-1");
  EXPECT_FALSE(v->window()->aBtnSTT[0]->IsEnabled());
  EXPECT_FALSE(v->canGoNext());
  events.clear();
  key(*v, 'S');  // a disabled button's key does nothing
  // The key must respect the button's state; otherwise the totals of the last group would be
  // raised again.
  EXPECT_TRUE(events.empty());
  press(*v, 1);
  // Going back has an event of its own, 13, and raises no totals first.
  EXPECT_EQ(events.front(), "13:0004");
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{4}));
  EXPECT_TRUE(v->window()->aBtnSTT[0]->IsEnabled());
  press(*v, 1);
  EXPECT_EQ(v->recordsOnScreen(), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_FALSE(v->window()->aBtnSTT[1]->IsEnabled());
  // Groups already seen stay counted after going back.
  EXPECT_EQ(v->groupsSeen(), 3u);
}

TEST_F(ViewerTest, DoubleClickGivesTheRecordOfTheLine) {
  std::vector<std::pair<int, std::uint32_t>> clicks;
  ViewerOptions o;
  // Gets the kind of line clicked and a record number.
  o.doubleClick = [&](int kind, std::uint32_t recno) { clicks.emplace_back(kind, recno); };
  TWList* v = WLISTNEW(request(), o);
  shape(*v, 6);
  const int y = v->window()->barHeight();
  const int line = v->window()->yChar;
  // Rows count from the top below the bar. With two lines of header, row 3 is the second record
  // and gives kind 2; row 0 is in the header and gives kind 3 with record 1; row 4 is 0004, as
  // 0003 is not listed. The message packs y in the high word and x in the low one.
  for (int row : {3, 0, 4}) {
    v->window()->dialogWindow()->send(gui::WM_LBUTTONDBLCLK, 0,
                                      static_cast<gui::LParam>((y + row * line + 1) << 16 | 5));
  }
  EXPECT_EQ(clicks, (std::vector<std::pair<int, std::uint32_t>>{{2, 2}, {3, 1}, {2, 4}}));
  clicks.clear();
  v->DobleClick(4 + 1);  // below the last record of a short screen
  v->PaginaDown();
  v->DobleClick(3);
  // A blank line among the records still calls back, with record number 0, so a handler has to be
  // ready for it.
  EXPECT_EQ(clicks.back(), (std::pair<int, std::uint32_t>{2, 0}));
}

TEST_F(ViewerTest, ButtonsFollowTheTitleAndCallbacks) {
  struct Case {
    const char* title;
    bool help;
    bool print;
    std::vector<bool> present;  // buttons 3 to 7
  };
  // The title alone can take buttons away: "LIBRO MAYOR" loses the last three although help and
  // printing are given. In the third case the missing callback and the print option remove one
  // each.
  const Case cases[] = {
      {"CLIENTES", true, true, {true, true, true, true, true}},
      {"LIBRO MAYOR", true, true, {true, true, false, false, false}},
      {"CLIENTES", false, false, {true, true, true, false, false}},
  };
  for (const Case& c : cases) {
    ListingRequest r = request();
    r.title = c.title;
    ViewerOptions o;
    std::string helped;
    if (c.help) o.help = [&](controls::TWindow&, const std::string& title) { helped = title; };
    o.allowPrint = c.print;
    TWList* v = WLISTNEW(r, o);
    // Entry i of the list stands for slot i + 2, as the first two belong to the groups.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(static_cast<bool>(v->window()->aBtnSTT[i + 2]), c.present[i]) << c.title << i;
    if (c.present[3]) {
      // The help button's key is Y, and the callback receives the listing's title.
      key(*v, 'Y');
      EXPECT_EQ(helped, c.title);
    }
    key(*v, gui::VK_ESCAPE);
    EXPECT_EQ(WLIST(), nullptr);
  }
  EXPECT_EQ(ends, 3);
}

TEST_F(ViewerTest, ANewFontRepaintsTheWindowInIt) {
  TWList* v = WLISTNEW(request());
  v->window()->Move(0, 0, 600, 400);
  v->window()->AdjClient();
  // Lines and cell height are kept to compare with after the change: taller letters must leave
  // fewer lines.
  const int lines = v->windowLines();
  const int cell = v->window()->yChar;
  // The viewer's font dialog shows the font and chooses another through the chooser.
  std::vector<std::string> before, after;
  bool marked = false;
  {
    // One handler serves two dialogs. Pressing 111 in the font dialog opens the chooser, which
    // enters this lambda again and falls through to the lines at its end; when it returns, the
    // texts are read a second time.
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == kViewerFontDialog) {
        for (int id : {201, 202, 203}) before.push_back(run.controlText(id));
        marked = run.control(112)->isControlVisible();
        EXPECT_TRUE(run.control(114)->isChecked()) << "fixed pitch only, ticked";
        EXPECT_FALSE(run.control(115)->isChecked());
        run.press(111);
        for (int id : {201, 202, 203}) after.push_back(run.controlText(id));
        run.press(520);
        return;
      }
      run.typeText(102, "30");
      run.press(1);
    });
    // Returns after both dialogs have closed. The block then ends this handler, so the next one
    // does not run on top of it.
    press(*v, 2);
  }
  EXPECT_EQ(before, (std::vector<std::string>{"Courier New", "Fijo", "12"}));
  EXPECT_TRUE(marked) << "Courier New is TrueType";
  EXPECT_EQ(after, (std::vector<std::string>{"Courier New", "Fijo", "22"}));
  EXPECT_GT(v->window()->yChar, cell);
  EXPECT_LT(v->windowLines(), lines);
  // The window has been filled again from the header on, not just redrawn with what it held.
  EXPECT_EQ(screen(*v)[0], "CLIENTES");
  // A cancelled choice keeps the font.
  const int now = v->window()->yChar;
  auto handler = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == kViewerFontDialog) {
      run.press(111);
      run.press(520);
      return;
    }
    // Button 2 cancels the chooser; the font dialog itself is then closed as before, so its
    // closing alone must not change the font.
    run.press(2);
  });
  press(*v, 2);
  EXPECT_EQ(v->window()->yChar, now);
  // The font chosen is the user's: the next viewer opens in it.
  EXPECT_EQ(readWindowFont().nHeight, -30 * 15);
  TWList* next = WLISTNEW(request());
  // The stored height is 15 times the one in use: -450 there is -30 here.
  EXPECT_EQ(next->window()->hFontLw.logFont().height, -30);
}

TEST_F(ViewerTest, PrintReRunsTheListingElsewhereAndEndsItOnce) {
  const std::string target = path("clientes.txt");
  int questions = 0;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      // The same dialog is asked twice, first for the listing and then for the print button, and
      // the count tells which answer is due.
      ++questions;
      if (questions == 1) {
        run.press(413);
      } else {
        // The re-run starts from the viewer, so the screen is not offered as its destination.
        EXPECT_FALSE(run.control(413)->isControlEnabled()) << "not the screen again";
        run.press(414);
      }
    } else if (run.title() == " Fichero de listado") {
      run.typeText(gui::kPathEdit, target);
      run.press(1);
    }
  });
  ListingRequest r = request();
  r.callback = [](int event, int&, int&) {
    // The viewer raises its own record event and the re-run to a file raises the detail event;
    // answering both lets the same callback serve the two destinations.
    if (event == kViewRecord || event == kEventDetail) SAYLISTADO(-1, 0, field("CODIGO"));
  };
  ASSERT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  TWList* v = WLIST();
  ASSERT_NE(v, nullptr);
  v->PaginaDown();  // the re-run starts from the listing's first record all the same
  press(*v, 6);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(WLIST(), nullptr);
  // The viewer's closing and the re-run share one end, so the callback must not run for each of
  // them.
  EXPECT_EQ(ends, 1);
  // The accept condition holds in the re-run too, so 0003 is missing, and no line end follows the
  // last line.
  EXPECT_EQ(fixtures::readBytes(target), "0001\r\n0002\r\n0004\r\n0005");
}

TEST_F(ViewerTest, ThePrintButtonRaisesTheRestartAndACancelledQuestionKeepsTheScreen) {
  int questions = 0;
  // Captured by reference, so changing it later changes the answer of the handler already in
  // place.
  bool cancel = true;
  const std::string target = path("otra.txt");
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      ++questions;
      if (questions == 1) {
        run.press(413);
      } else if (cancel) {
        run.press(400);
      } else {
        run.press(414);
      }
    } else if (run.title() == " Fichero de listado") {
      run.typeText(gui::kPathEdit, target);
      run.press(1);
    }
  });
  ListingRequest r = request();
  std::vector<int> engineEvents;
  r.callback = [&](int event, int&, int&) {
    engineEvents.push_back(event);
    if (event == kViewRecord || event == kEventDetail) SAYLISTADO(-1, 0, field("CODIGO"));
  };
  ASSERT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  TWList* v = WLIST();
  ASSERT_NE(v, nullptr);
  press(*v, 6);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(WLIST(), v) << "no choice keeps the listing on screen";
  // A cancelled question is not an end: the listing is still open and may be printed later.
  EXPECT_EQ(ends, 0);
  cancel = false;
  // Drops the events of the first run, so that the front one below is the first of the re-run.
  engineEvents.clear();
  press(*v, 6);
  EXPECT_EQ(WLIST(), nullptr);
  EXPECT_EQ(ends, 1);
  ASSERT_FALSE(engineEvents.empty());
  // The restart comes before any other event, which gives a callback the chance to reset what it
  // gathered for the screen.
  EXPECT_EQ(engineEvents.front(), kEventRestart);
  EXPECT_EQ(fixtures::readBytes(target), "0001\r\n0002\r\n0004\r\n0005");
}

// ---- Where the window lives ----

class ViewerPlaceTest : public ViewerTest {
 protected:
  void TearDown() override {
    // Viewers go before the frame that holds them; the look and the MDI state are shared by the
    // whole program and are put back last.
    closeAllViewers();
    if (frameWindow) (void)frameWindow->End();
    frameWindow.reset();
    controls::setBlackLookFlag(false);
    controls::resetMdi();
    ViewerTest::TearDown();
  }
  void makeFrame(bool look2010) {
    // The look is captured by value because the registered function outlives this call.
    base::registerFunction("LLOOK07", base::Effects::None, [look2010](base::Args) { return base::Value(look2010); });
    frameWindow = controls::TMdiFrame::New(1024, 700, "Marco");
    (void)frameWindow->Activate();
    // The user's black look (the frame's activation reads it: none here).
    controls::setBlackLookFlag(look2010);
    // Stops here if the look did not take, since the viewer chooses where to live by it.
    ASSERT_EQ(controls::currentLook() == controls::LookKind::Look2010, look2010);
  }
  // Compares addresses, so another window with the same title would not count.
  bool inTools(const TWList& v) const {
    for (const auto& t : frameWindow->aTools)
      if (t.get() == v.window()) return true;
    return false;
  }
  std::shared_ptr<controls::TMdiFrame> frameWindow;
};

TEST_F(ViewerPlaceTest, WithoutAMainFrameTheViewerIsAWindowOfItsOwnAndF12LeavesItThere) {
  TWList* v = WLISTNEW(request());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->window()->host(), ViewerHost::Own);
  EXPECT_TRUE(v->window()->widget()->isWindow());
  key(*v, kF12);
  EXPECT_EQ(v->window()->floatingFrame(), nullptr);
  // A window of its own already counts as being out, so F12 has nowhere to move it.
  EXPECT_TRUE(v->window()->lOut);
}

TEST_F(ViewerPlaceTest, InsideTheMainFrameF12MovesItOutAndBack) {
  makeFrame(false);
  TWList* v = WLISTNEW(request());
  ASSERT_NE(v, nullptr);
  TWinOwn& w = *v->window();
  // In this look the viewer is a tool window inside the client area of the frame, at 90, 30.
  EXPECT_EQ(w.host(), ViewerHost::Main);
  EXPECT_EQ(w.widget()->parentWidget(), frameWindow->oWndClient->widget());
  EXPECT_EQ(w.nLeft(), 90);
  EXPECT_EQ(w.nTop(), 30);
  EXPECT_TRUE(inTools(*v));
  key(*v, kF12);
  // The same viewer window gets a new parent, the floating frame; it is not made again, so the
  // reference w stays good.
  ASSERT_NE(w.floatingFrame(), nullptr);
  EXPECT_TRUE(w.lOut);
  EXPECT_EQ(w.widget()->parentWidget(), w.floatingFrame()->widget());
  EXPECT_TRUE(w.floatingFrame()->widget()->isWindow());
  EXPECT_FALSE(inTools(*v)) << "out of the main frame's tool windows";
  // The listing goes on in the floating frame.
  EXPECT_EQ(screen(*v)[2], "0001 Ana López");
  key(*v, kF12);
  EXPECT_FALSE(w.lOut);
  EXPECT_EQ(w.widget()->parentWidget(), frameWindow->oWndClient->widget());
  // Coming back restores the place it had, not that of the floating frame.
  EXPECT_EQ(w.nLeft(), 90);
  EXPECT_TRUE(inTools(*v));
  // Moving in and out must not pass for closing.
  EXPECT_EQ(ends, 0);
  // Out again, the floating frame's close box closes the listing, once.
  key(*v, kF12);
  ASSERT_NE(w.floatingFrame(), nullptr);
  (void)w.floatingFrame()->End();
  // Ending the floating frame takes its content along, so w and v must not be used from here on.
  EXPECT_EQ(WLIST(), nullptr);
  EXPECT_EQ(ends, 1);
}

TEST_F(ViewerPlaceTest, ShiftOpensItModalOutsideAndMaximisedWhereF12DoesNothing) {
  makeFrame(false);
  int runs = 0;
  // The checks stand inside the handler because a modal viewer exists just while WLISTNEW is
  // running.
  auto handler = answerWith([&](gui::ModalRun& run) {
    ++runs;
    EXPECT_EQ(run.title(), "CLIENTES");
    // WLISTNEW has not returned yet, so the viewer is reached through WLIST.
    TWList* v = WLIST();
    ASSERT_NE(v, nullptr);
    TWinOwn& w = *v->window();
    EXPECT_TRUE(w.lModal);
    EXPECT_EQ(w.host(), ViewerHost::Own);
    EXPECT_TRUE(w.widget()->isWindow());
    EXPECT_EQ(w.nWidth(), gui::getSystemMetrics(gui::SM_CXSCREEN));
    key(*v, kF12);
    EXPECT_EQ(w.floatingFrame(), nullptr);
    EXPECT_EQ(screen(*v)[2], "0001 Ana López");
    EXPECT_EQ(ends, 0);
    // The key of the close button ends the modal run; the listing must still be open up to this
    // point.
    key(*v, 'C');
  });
  ViewerOptions o;
  o.modal = true;
  (void)WLISTNEW(request(), o);
  // The call returns once the viewer has closed.
  EXPECT_EQ(runs, 1);
  // The viewer is closed when the call returns, so its result is dropped and just the counters are
  // read.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(WLIST(), nullptr);
}

TEST_F(ViewerTest, AOneSecondTimerGivesTheWindowTheFocusOnce) {
  TWList* v = WLISTNEW(request());
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->focusTimer());
  EXPECT_EQ(v->focusTimer()->nInterval, 1000);
  EXPECT_TRUE(v->focusTimer()->lActive());
  // Something else takes the focus while the program settles; the second passes.
  QWidget other;
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  other.activateWindow();
  other.setFocus();
  // The timer's action is called directly, which saves the test from waiting a second.
  v->focusTimer()->bAction();
  EXPECT_FALSE(v->focusTimer()->lActive()) << "once";
  QWidget* focused = QApplication::focusWidget();
  // The focus may rest on the viewer or on something inside it, so both are accepted.
  EXPECT_TRUE(focused == v->window()->widget() || (focused && v->window()->widget()->isAncestorOf(focused)));
  // A viewer closed before its second stops its timer.
  TWList* second = WLISTNEW(request());
  ASSERT_NE(second, nullptr);
  // This share keeps the timer alive after its viewer, so that its state can still be read.
  const std::shared_ptr<controls::TTimer> timer = second->focusTimer();
  ASSERT_TRUE(timer);
  (void)second->window()->End();
  // A timer still running would act on a window that has ended.
  EXPECT_FALSE(timer->lActive());
}

// In this look the viewer fills an MDI child, and its buttons sit on a bar instead of in the
// window. The test follows it out with F12, back again, and through Esc.
TEST_F(ViewerPlaceTest, InThe2010LookTheViewerIsADocumentWindowWithABar) {
  makeFrame(true);
  TWList* v = WLISTNEW(request());
  ASSERT_NE(v, nullptr);
  TWinOwn& w = *v->window();
  EXPECT_EQ(w.host(), ViewerHost::Mdi);
  controls::TMdiChild* child = w.mdiChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(frameWindow->children(), (std::vector<controls::TMdiChild*>{child}));
  EXPECT_EQ(child->cCaption(), "CLIENTES");
  EXPECT_EQ(child->oClient.get(), &w);
  EXPECT_EQ(w.widget()->parentWidget(), child->widget());
  // The buttons are the bar's, with the pictures' tooltips.
  ASSERT_TRUE(w.oTool);
  // The window's own buttons stay unused; the bar has the same seven places, with the empty ones
  // kept.
  EXPECT_TRUE(w.aBtnSTT.empty());
  ASSERT_EQ(w.aBtnBar.size(), 7u);
  EXPECT_FALSE(w.aBtnBar[0]);
  ASSERT_TRUE(w.aBtnBar[3]);
  EXPECT_EQ(w.aBtnBar[3]->cToolTip(), "Cerrar");
  EXPECT_EQ(w.aBtnBar[3]->cResName1, "PBmpEnd1");
  EXPECT_EQ(w.aBtnBar[6]->cToolTip(), "&Imprimir") << "a predefined caption takes its hot letter";
  // F12 takes it out of the frame (its document window waits hidden) and back.
  key(*v, kF12);
  ASSERT_NE(w.floatingFrame(), nullptr);
  // The document window is hidden and not ended, because the second F12 needs it to put the viewer
  // back.
  EXPECT_FALSE(child->IsVisible());
  key(*v, kF12);
  EXPECT_EQ(w.widget()->parentWidget(), child->widget());
  EXPECT_TRUE(child->IsVisible());
  // Esc on the document window clicks the close button: the listing ends once, the window goes.
  (void)child->KeyChar(gui::VK_ESCAPE);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(WLIST(), nullptr);
  // The child goes with the listing, so the frame is not left with an empty document.
  EXPECT_TRUE(frameWindow->children().empty());
}

TEST_F(ViewerPlaceTest, TheBarsPicturesAreDrawnWhenTheResourcesHoldNone) {
  // Starts from no pictures at all, so whatever is found below was drawn for this viewer.
  gui::clearResourceBitmaps();
  makeFrame(true);
  TWList* v = WLISTNEW(request());
  ASSERT_NE(v, nullptr);
  TWinOwn& w = *v->window();
  for (const auto& button : w.aBtnBar) {
    if (!button) continue;
    EXPECT_TRUE(gui::findResourceBitmap(button->cResName1)) << button->cResName1;
    // The second picture is optional; a button without one has an empty name.
    if (!button->cResName2.empty()) {
      EXPECT_TRUE(gui::findResourceBitmap(button->cResName2)) << button->cResName2;
    }
  }
  // Magenta is the colour the bar treats as see-through, and a corner pixel shows whether a
  // picture uses it as its background.
  constexpr gui::Color key = gui::rgb(255, 0, 255);
  for (std::string_view name : viewerBarPictureNames()) {
    const std::optional<gui::Bitmap> b = gui::findResourceBitmap(name);
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(b->width(), 16) << name;
    EXPECT_EQ(b->height(), 16) << name;
    EXPECT_EQ(b->pixel(0, 0), key) << name << ": the key the bar leaves out";
  }
  // Chosen pixels: the arrows point their own way; a pressed picture is the picture a pixel lower
  // and to the right.
  const gui::Bitmap next = *gui::findResourceBitmap("PROXIMO");
  const gui::Bitmap back = *gui::findResourceBitmap("PREVIO");
  EXPECT_NE(next.pixel(12, 8), key) << "the head of the arrow to the right";
  EXPECT_EQ(next.pixel(3, 3), key);
  // The arrows mirror each other in a picture 16 wide: x = 12 on one matches 15 - 12 = 3 on the
  // other.
  EXPECT_EQ(back.pixel(3, 8), next.pixel(12, 8)) << "the head of the arrow to the left";
  EXPECT_EQ(back.pixel(12, 3), key);
  const gui::Bitmap print = *gui::findResourceBitmap("PBmpImp1");
  const gui::Bitmap pressed = *gui::findResourceBitmap("PBmpImp2");
  // Stops at 14 so that x + 1 and y + 1 stay within the 16 by 16 picture.
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < 15; ++x) EXPECT_EQ(pressed.pixel(x + 1, y + 1), print.pixel(x, y)) << x << "," << y;
}

TEST_F(ViewerPlaceTest, APictureTheResourcesHoldIsKept) {
  makeFrame(true);
  gui::clearResourceBitmaps();
  // A plain square in a colour of its own, easy to tell from a drawn picture.
  const gui::Bitmap own(16, 16, gui::rgb(1, 2, 3));
  gui::registerResourceBitmap("RELOAD", own);
  TWList* v = WLISTNEW(request());
  ASSERT_NE(v, nullptr);
  // Drawing fills in names that are missing and must not replace one that is registered.
  EXPECT_EQ(gui::findResourceBitmap("RELOAD")->pixel(8, 8), gui::rgb(1, 2, 3));
  EXPECT_TRUE(gui::findResourceBitmap("PROXIMO")) << "the others are drawn";
  // The registered pictures are shared by the whole program, so the square is removed for the
  // tests that follow.
  gui::clearResourceBitmaps();
}

TEST_F(ViewerPlaceTest, ClosingTheDocumentWindowClosesTheListingOnce) {
  makeFrame(true);
  TWList* v = WLISTNEW(request());
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->window()->mdiChild(), nullptr);
  (void)v->window()->mdiChild()->End();
  // The viewer and its document window can each start the closing, and the end callback must still
  // run once.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(WLIST(), nullptr);
  EXPECT_TRUE(frameWindow->children().empty());
}

}  // namespace
}  // namespace listings
