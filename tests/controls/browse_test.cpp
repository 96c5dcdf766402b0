// The browse as the system paints it: row colours that stay with their rows while the view
// scrolls, the two line painters in each look, the user's colours, cell bitmaps by name, the frozen
// image of a disabled browse and the wheel's column zone.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_colours.h"
#include "controls/browse/browse_painters.h"
#include "controls/browse/twbrowse.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/ttimer.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/device_context.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "gui/window.h"

namespace {

using namespace controls;
using base::Value;

class ClassicAppearance : public Appearance {
 public:
  bool classicLook() const override { return true; }
};

class UserColours : public Appearance {
 public:
  BrowseAppearance browseAppearance() const override {
    BrowseAppearance a;
    a.nClrPRow1 = gui::rgb(255, 0, 0);
    a.nClrPRow2 = gui::rgb(0, 0, 255);
    a.nClrBackFocus = gui::rgb(0, 255, 0);
    a.nHLine = 3;
    return a;
  }
};

class BrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
  }
  void TearDown() override {
    setBrowseBitmapLog({});
    controls::test_support::resetKit();
  }
  static void look07(bool on) {
    base::registerFunction("LLOOK07", base::Effects::None, [on](base::Args) { return Value(on); });
  }
  // A browse of `rows` numbered rows in a window, 200 x 150 pixels.
  std::shared_ptr<TWBrowse> browseOf(int rows, std::shared_ptr<TWindow>& wnd) {
    std::vector<std::vector<std::string>> data;
    for (int i = 1; i <= rows; ++i) data.push_back({std::to_string(i), "fila " + std::to_string(i)});
    wnd = TWindow::New(0, 0, 260, 200, "Lista");
    return TWBrowse::New(0, 0, 200, 150, std::make_shared<ArraySource>(data), {"N", "Texto"}, {40, 140}, *wnd, true);
  }
  static QImage render(TWBrowse& b) {
    QImage image(b.nWidth(), b.nHeight(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      gui::DeviceContext dc(&image);
      b.Paint(dc);
    }
    return image;
  }
  // The colour in the middle of data row `row` (1-based on screen), a few pixels into column 2.
  static gui::Color rowPixel(const QImage& image, TWBrowse& b, int row) {
    const int y = TWBrowse::kEdge + b.nHeaderHeight() + (row - 1) * b.nHRow() + b.nHRow() / 2;
    return gui::fromQColor(image.pixelColor(TWBrowse::kEdge + 40 + 120, y));
  }
};

// ---- The pattern of row kinds ----

TEST_F(BrowseTest, ThePatternOfRowKindsTurnsWithTheView) {
  EXPECT_EQ(resetColorPattern().substr(0, 5), "21212");
  EXPECT_EQ(resetColorPattern().size(), 100u);
  EXPECT_EQ(resizeColorPattern(3), "1212121");
  std::string p = "1212";
  scrollPatternDown(p);
  EXPECT_EQ(p, "2121");
  scrollPatternUp(p);
  EXPECT_EQ(p, "1212");
  EXPECT_EQ(rowKind("12", 2), '2');
  EXPECT_EQ(rowKind("12", 9), '2');  // beyond the pattern
  EXPECT_EQ(rowKind("12", 1), '1');
}

TEST_F(BrowseTest, RowColoursStayWithTheirRowsWhileScrolling) {
  setAppearance(std::make_unique<UserColours>());
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(30, wnd);
  const int visible = b->nRowCount();
  ASSERT_GT(visible, 3);
  b->GoToRow(visible);  // the last visible row: the next move down scrolls
  QImage before = render(*b);
  // Row 2 of the data is on screen row 2; its pane colour:
  const gui::Color row2 = rowPixel(before, *b, 2);
  const gui::Color row3 = rowPixel(before, *b, 3);
  EXPECT_NE(row2, row3);
  EXPECT_TRUE(row2 == gui::rgb(255, 0, 0) || row2 == gui::rgb(0, 0, 255));
  b->GoDown();
  ASSERT_EQ(b->nTopRow(), 2);
  QImage after = render(*b);
  // Data row 2 is now on screen row 1, data row 3 on screen row 2: same colours as before.
  EXPECT_EQ(rowPixel(after, *b, 1), row2);
  EXPECT_EQ(rowPixel(after, *b, 2), row3);
  b->GoUp();
  for (int i = 0; i < visible; ++i) b->GoUp();
  ASSERT_EQ(b->nTopRow(), 1);
  QImage back = render(*b);
  EXPECT_EQ(rowPixel(back, *b, 2), row2);
  wnd->End();
}

TEST_F(BrowseTest, AfterAResizeTheFirstRowIsOfKindOneAfterGoTopOfKindTwo) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(5, wnd);
  b->ReSize();
  EXPECT_EQ(rowKind(b->cColor, 1), '1');
  EXPECT_EQ(b->GetPColor(1).pane, 16777215u);
  b->GoTop();
  EXPECT_EQ(rowKind(b->cColor, 1), '2');
  EXPECT_EQ(b->GetPColor(1).pane, 15396845u);
  wnd->End();
}

TEST_F(BrowseTest, GetPColorFollowsTheSwitches) {
  BrowseColours c;
  c.cColor = "12";
  c.nClrPRow1 = 1, c.nClrPRow2 = 2, c.nClrTRow1 = 3, c.nClrTRow2 = 4;
  c.nXClrPane = 5, c.nxClrText = 6;
  struct Case {
    bool alter;
    int style;
    int row;
    gui::Color text, pane;
  } cases[] = {
      {true, 5, 1, 3, 1},
      {true, 5, 2, 4, 2},
      {true, 5, 7, 4, 2},
      {false, 5, 1, 6, 5},
      {false, 3, 1, 0, gui::getSysColor(gui::COLOR_BTNFACE)},
  };
  for (const Case& k : cases) {
    c.lAlterClr = k.alter;
    c.nLineStyle = k.style;
    EXPECT_EQ(c.GetPColor(k.row).text, k.text) << k.row;
    EXPECT_EQ(c.GetPColor(k.row).pane, k.pane) << k.row;
  }
  c.nLineStyle = 3;
  EXPECT_EQ(c.nClrLine(), gui::getSysColor(gui::COLOR_BTNSHADOW));
  c.nLineStyle = 5;
  c.nxClrLine = 77;
  EXPECT_EQ(c.nClrLine(), 77u);
}

TEST_F(BrowseTest, LoadLookTakesTheUsersValuesOrTheClassicOnes) {
  BrowseColours c;
  c.LoadLook();
  EXPECT_EQ(c.nLineStyle, 5);
  EXPECT_EQ(c.nClrBackFocus, 8750724u);
  EXPECT_EQ(c.nXClrPane, 15396845u);
  EXPECT_TRUE(c.lAlterClr);
  EXPECT_EQ(c.nHLine, 5);
  setAppearance(std::make_unique<ClassicAppearance>());
  c.LoadLook();
  EXPECT_EQ(c.nLineStyle, 3);
  EXPECT_FALSE(c.lAlterClr);
  EXPECT_EQ(c.nHLine, 0);
  EXPECT_EQ(c.nClrBackFocus, gui::getSysColor(gui::COLOR_ACTIVECAPTION));
  EXPECT_EQ(c.nXClrPane, gui::getSysColor(gui::COLOR_BTNFACE));
}

// ---- The painters in each look ----

// One data row of two cells painted alone into a white image of 120 x 40.
struct Painted {
  QImage image;
  int bottom;
};
Painted paintLine(bool look07, int style, gui::Color pane, const std::function<void(BrowseLine&)>& adjust = {}) {
  static const gui::Font font;
  BrowseLine line;
  line.nRow = 1;
  line.aValues = {Value(""), Value("")};
  line.aColSizes = {40, 80};
  line.nClrText = 0;
  line.nClrPane = pane;
  line.font = &font;
  line.nLineStyle = style;
  line.nHLine = 5;
  line.nClrLine = gui::rgb(10, 20, 30);
  line.nClrBackFocus = gui::rgb(0, 255, 0);
  line.nClientWidth = 120;
  line.lNoHead = true;
  if (adjust) adjust(line);
  QImage image(120, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  int bottom;
  {
    gui::DeviceContext dc(&image);
    bottom = wBrwLineEx(dc, line, look07);
  }
  return {image, bottom};
}
gui::Color at(const QImage& image, int x, int y) { return gui::fromQColor(image.pixelColor(x, y)); }

TEST_F(BrowseTest, TheClassicPainterFillsTheRowInItsPaneAndFramesCellsInTheLineColour) {
  const gui::Font font;
  const int h = browseLineHeight(font, 5);
  Painted p = paintLine(false, 5, gui::rgb(200, 100, 50));
  EXPECT_EQ(p.bottom, -1);
  EXPECT_EQ(at(p.image, 20, h / 2), gui::rgb(200, 100, 50));
  EXPECT_EQ(at(p.image, 80, h / 2), gui::rgb(200, 100, 50));
  // Line style 5: the outline of each cell in the line colour, its bottom on the line's bottom.
  EXPECT_EQ(at(p.image, 20, h - 1), gui::rgb(10, 20, 30));
  EXPECT_EQ(at(p.image, 39, h / 2), gui::rgb(10, 20, 30));  // between cell 1 (0 to 39) and cell 2
  // Line style 0: no frame.
  Painted plain = paintLine(false, 0, gui::rgb(200, 100, 50));
  EXPECT_EQ(at(plain.image, 20, h - 1), gui::rgb(200, 100, 50));
}

// A right-aligned heading ends before its cell's raised edge: every letter shows whole, as many
// pixels of the text's colour as the same heading aligned left.
TEST_F(BrowseTest, ARightAlignedHeadingShowsItsLastLetterWhole) {
  const gui::Color red = gui::rgb(255, 0, 0);
  auto inkOf = [&](bool right) {
    Painted p = paintLine(false, 5, gui::rgb(192, 192, 192), [&](BrowseLine& l) {
      l.nRow = 0;
      l.lNoHead = false;
      l.nClrText = red;
      l.aValues = {Value("Febrero"), Value("")};
      l.aColSizes = {60, 60};
      l.aJustify = {right, false};
    });
    int ink = 0;
    int rightmost = -1;
    for (int y = 0; y < p.image.height(); ++y)
      for (int x = 0; x < 60; ++x)
        if (at(p.image, x, y) == red) {
          ++ink;
          rightmost = std::max(rightmost, x);
        }
    return std::pair{ink, rightmost};
  };
  const auto [leftInk, leftEnd] = inkOf(false);
  const auto [rightInk, rightEnd] = inkOf(true);
  EXPECT_GT(leftInk, 20);
  EXPECT_EQ(rightInk, leftInk);
  EXPECT_GT(rightEnd, leftEnd);
  EXPECT_LT(rightEnd, 57);  // the edge holds the cell's last two pixels (57 and 58)
}

TEST_F(BrowseTest, The2007PainterPaintsRowsOnWhiteAndOnlyTheSelectedRowColoured) {
  const gui::Font font;
  const int h = browseLineHeight(font, 5);
  Painted p = paintLine(true, 5, gui::rgb(200, 100, 50));
  EXPECT_EQ(p.bottom, h);
  EXPECT_EQ(at(p.image, 20, h / 2), gui::rgb(255, 255, 255));
  // The dotted frame: the pattern's dark pixels on the cell's edge.
  bool dotted = false;
  for (int x = 0; x < 40; ++x) dotted = dotted || at(p.image, x, 0) == kDotColour;
  EXPECT_TRUE(dotted);
  // With lColorBlocks the row is on its pane colour.
  Painted blocks = paintLine(true, 5, gui::rgb(200, 100, 50), [](BrowseLine& l) { l.lColorBlocks = true; });
  EXPECT_EQ(at(blocks.image, 20, h / 2), gui::rgb(200, 100, 50));
  // The selected row (pane = the focus colour) in the product's colours when focused.
  Painted selected = paintLine(true, 5, gui::rgb(0, 255, 0), [](BrowseLine& l) {
    l.lByProduct = true;
    l.lFocused = true;
    l.nClrTPane2 = gui::rgb(1, 2, 3);
  });
  EXPECT_EQ(at(selected.image, 20, h / 2), gui::rgb(1, 2, 3));
  // The animated painting off: a plain light grey outline.
  Painted outline = paintLine(true, 5, gui::rgb(200, 100, 50), [](BrowseLine& l) { l.lSpeed = false; });
  EXPECT_EQ(at(outline.image, 20, 0), gui::Color{14474460});
}

TEST_F(BrowseTest, TheBlackLookDrawsTheSelectedRowAsAGreyGradientBar) {
  const gui::Font font;
  const int h = browseLineHeight(font, 5);
  Painted p = paintLine(true, 5, gui::rgb(0, 255, 0), [](BrowseLine& l) {
    l.lBlackLook = true;
    l.nClrTextBrowse = gui::rgb(9, 9, 9);
  });
  // The rounded bar's frame at its top, a light grey gradient inside getting darker downwards.
  EXPECT_EQ(at(p.image, 60, 1), gui::Color{12698049});
  const gui::Color upper = at(p.image, 60, 3), lower = at(p.image, 60, h - 2);
  EXPECT_GT(gui::redOf(upper), gui::redOf(lower));
  EXPECT_EQ(gui::redOf(lower), gui::greenOf(lower));
}

TEST_F(BrowseTest, AWholeBrowseInEachLook) {
  std::shared_ptr<TWindow> wnd;
  // Classic look: grey system colours; the selected row of a browse without the focus is mid grey.
  setAppearance(std::make_unique<ClassicAppearance>());
  auto classic = browseOf(3, wnd);
  classic->GoToRow(2);
  QImage c = render(*classic);
  EXPECT_EQ(rowPixel(c, *classic, 1), gui::getSysColor(gui::COLOR_BTNFACE));
  EXPECT_EQ(rowPixel(c, *classic, 2), gui::Color{8421504});
  EXPECT_EQ(classic->nClrBackFocus, gui::getSysColor(gui::COLOR_ACTIVECAPTION));
  wnd->End();

  // 2007 look: rows on white, the selected row without the focus in the product's first title
  // colour, white below the rows.
  setAppearance(nullptr);
  look07(true);
  auto modern = browseOf(3, wnd);
  modern->GoToRow(2);
  QImage m = render(*modern);
  EXPECT_EQ(rowPixel(m, *modern, 1), gui::Color{16777215});
  EXPECT_EQ(rowPixel(m, *modern, 2), appearance().titlePane1());
  EXPECT_EQ(rowPixel(m, *modern, 6), gui::Color{16777215});
  wnd->End();
}

TEST_F(BrowseTest, WithoutAHeaderTheFirstRowIsAtTheTopAndOneMoreRowFits) {
  std::shared_ptr<TWindow> wnd = TWindow::New(0, 0, 260, 200, "Lista");
  auto source = std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{{"a"}, {"b"}});
  auto with = TWBrowse::New(0, 0, 200, 150, source, {"L"}, {100}, *wnd, true);
  auto without = TWBrowse::New(0, 0, 200, 150, source, {}, {100}, *wnd, true);
  EXPECT_TRUE(without->lNoHead);
  EXPECT_EQ(without->nRowCount(), with->nRowCount() + 1);
  EXPECT_EQ(without->nHeaderHeight(), 0);
  wnd->End();
}

// ---- Cell bitmaps by name ----

TEST_F(BrowseTest, CellBitmapsAreDrawnByTheirRegisteredName) {
  gui::Bitmap mark(10, 10, gui::rgb(255, 255, 255));
  for (int y = 2; y < 8; ++y)
    for (int x = 2; x < 8; ++x) mark.image().setPixelColor(x, y, QColor(0, 160, 0));
  gui::registerResourceBitmap("BMPSIACT", mark);
  const BitmapDescriptor d = XLOADBITMAP("BMPSIACT");
  EXPECT_EQ(descriptorOf(descriptorValue(d)), d);
  EXPECT_FALSE(descriptorOf(Value("BMPSIACT")));
  Painted p = paintLine(false, 0, gui::rgb(255, 255, 255), [&](BrowseLine& l) { l.aValues[0] = descriptorValue(d); });
  const gui::Font font;
  const int h = browseLineHeight(font, 5);
  // Centred in the 40-pixel cell: the green square around x = 20, its white (key) pixels left out.
  EXPECT_EQ(at(p.image, 20, h / 2), gui::rgb(0, 160, 0));
  EXPECT_EQ(at(p.image, 15, h / 2 - 4), gui::rgb(255, 255, 255));
}

TEST_F(BrowseTest, AnUnregisteredBitmapNameDrawsNothingAndIsLoggedOnce) {
  std::vector<std::string> lines;
  setBrowseBitmapLog([&](std::string_view line) { lines.emplace_back(line); });
  const BitmapDescriptor d = XLOADBITMAP("NOEXISTE");
  for (int i = 0; i < 3; ++i) {
    Painted p = paintLine(false, 0, gui::rgb(200, 100, 50), [&](BrowseLine& l) { l.aValues[0] = descriptorValue(d); });
    EXPECT_EQ(at(p.image, 20, 8), gui::rgb(200, 100, 50));
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("NOEXISTE"), std::string::npos);
  // An array browse shows a descriptor's name as its text.
  auto source = ArraySource::fromValue(Value::makeArray({Value::makeArray({descriptorValue(d), Value("x")})}));
  EXPECT_EQ(source->cellText(1), "NOEXISTE");
  EXPECT_TRUE(descriptorOf(source->cellValue(1)));
}

// ---- Disabled state and the wheel ----

TEST_F(BrowseTest, ADisabledBrowseKeepsItsFirstImageUntilActivated) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(10, wnd);
  b->GoToRow(1);
  QImage before = render(*b);
  b->Desactivar();
  ASSERT_TRUE(b->hDesactivado.has_value());
  b->GoToRow(3);
  b->Desactivar();  // twice: the first snapshot stays
  QImage frozen = render(*b);
  EXPECT_EQ(frozen, before);
  b->Activar();
  EXPECT_FALSE(b->hDesactivado.has_value());
  EXPECT_NE(render(*b), before);
  wnd->End();
}

TEST_F(BrowseTest, TheWheelOverTheBottomFifthMovesColumnsElsewhereRows) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(10, wnd);
  b->GoToRow(1);
  const auto wheel = [&](int delta, int y) {
    b->HandleEvent(gui::WM_MOUSEWHEEL, static_cast<gui::WParam>(static_cast<std::uint16_t>(delta)) << 16,
                   gui::makeLParam(50, y));
  };
  wheel(-120, 20);
  EXPECT_EQ(b->nAt(), 2);
  wheel(-120, 140);  // bottom zone: towards the user is the Right key
  EXPECT_EQ(b->nAt(), 2);
  EXPECT_EQ(b->nColPos, 2);
  wheel(120, 140);
  EXPECT_EQ(b->nColPos, 1);
  wheel(120, 20);
  EXPECT_EQ(b->nAt(), 1);
  wnd->End();
}

// ---- The shared strip and the menu key ----

// A browse whose Shift key and focus the test holds.
class ShiftBrowse : public TWBrowse {
 public:
  bool lShift = false;
  bool lFocus = false;
  bool shiftHeld() const override { return lShift; }
  bool hasFocusNow() const override { return lFocus; }
  static std::shared_ptr<ShiftBrowse> Make(TWindow& wnd) {
    auto b = std::make_shared<ShiftBrowse>();
    build(b, 0, 0, 210, 150, std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{{"a"}, {"b"}}),
          {"L"}, {100}, wnd, true, 5, 0);
    return b;
  }
};

TEST_F(BrowseTest, TheSharedStripIsNeverBuiltSoWritingItTellsTheUser) {
  std::vector<std::string> told;
  base::registerFunction("MSGINFO", base::Effects::None, [&](base::Args a) {
    told.push_back(a.empty() ? std::string() : a[0].text());
    return Value();
  });
  EXPECT_TRUE(CREABMPSBRW());
  EXPECT_FALSE(GETBMPBRW().has_value());  // asking builds nothing
  EXPECT_TRUE(CREABMPSBRW());
  DELBMPBRW();  // nothing to delete
  EXPECT_FALSE(PINTABRWS());
  EXPECT_EQ(told, std::vector<std::string>{"No se pudo crear el bitmap"});

  // The menu key runs the right-click callback at a third of the browse; with Shift the strip is
  // written first.
  std::shared_ptr<TWindow> wnd = TWindow::New(0, 0, 260, 200, "Lista");
  auto b = ShiftBrowse::Make(*wnd);
  std::vector<std::pair<int, int>> clicks;
  b->bRClicked = [&](int row, int col, unsigned) { clicks.emplace_back(row, col); };
  told.clear();
  b->HandleEvent(gui::WM_KEYDOWN, 93, 0);
  EXPECT_TRUE(told.empty());
  b->lShift = true;
  b->HandleEvent(gui::WM_KEYDOWN, 93, 0);
  EXPECT_EQ(told, std::vector<std::string>{"No se pudo crear el bitmap"});
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{50, 70}, {50, 70}}));
  wnd->End();
}

// ---- Scroll bars ----

TEST_F(BrowseTest, TheScrollBarsFollowTheRowAndTheFirstColumnAndMoveThem) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(10, wnd);
  QScrollBar* v = b->vScrollBar();
  QScrollBar* h = b->hScrollBar();
  ASSERT_TRUE(v && h);
  EXPECT_FALSE(v->isHidden());
  EXPECT_FALSE(h->isHidden());  // two columns, their widths inside the browse: page 0
  // The client area is what the bars leave inside the edge.
  EXPECT_EQ(b->nClientWidth(), 200 - 2 * TWBrowse::kEdge - 16);
  EXPECT_EQ(b->nClientHeight(), 150 - 2 * TWBrowse::kEdge - 16);
  EXPECT_EQ(b->nRowCount(), b->nClientHeight() / b->nHRow() - 1);
  EXPECT_EQ(v->minimum(), 1);
  EXPECT_EQ(v->maximum(), 10);
  EXPECT_EQ(v->pageStep(), std::min(b->nRowCount(), 9));
  EXPECT_EQ(h->maximum(), 2);

  b->GoToRow(4);
  EXPECT_EQ(v->value(), 4);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(b->nAt(), 5);
  EXPECT_EQ(v->value(), 5);
  v->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(b->nAt(), 1);
  v->setSliderPosition(8);  // the thumb dragged
  EXPECT_EQ(b->nAt(), 8);
  EXPECT_EQ(v->value(), 8);
  v->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(b->nAt(), 10);

  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(b->nColPos, 2);
  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // no column past the last
  EXPECT_EQ(b->nColPos, 2);
  EXPECT_EQ(h->value(), 2);
  b->GoLeft();
  EXPECT_EQ(h->value(), 1);

  // RecuperaScrollBar builds the bars again and goes to the top.
  b->RecuperaScrollBar();
  ASSERT_TRUE(b->vScrollBar());
  EXPECT_EQ(b->nAt(), 1);
  EXPECT_EQ(b->vScrollBar()->value(), 1);
  EXPECT_EQ(b->vScrollBar()->maximum(), 10);
  wnd->End();
}

TEST_F(BrowseTest, ABarWhosePageCoversItsRangeIsHidden) {
  std::shared_ptr<TWindow> wnd = TWindow::New(0, 0, 260, 200, "Lista");
  auto source = std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{{"a"}});
  // One row and one column: nothing to scroll, the whole inside is client area.
  auto b = TWBrowse::New(0, 0, 200, 150, source, {"L"}, {100}, *wnd, true);
  EXPECT_TRUE(b->vScrollBar()->isHidden());
  EXPECT_TRUE(b->hScrollBar()->isHidden());
  EXPECT_EQ(b->nClientWidth(), 200 - 2 * TWBrowse::kEdge);
  EXPECT_EQ(b->nClientHeight(), 150 - 2 * TWBrowse::kEdge);
  // A second row shows the vertical bar once the browse is refreshed.
  source->setRows({{"a"}, {"b"}});
  b->Refresh();
  EXPECT_FALSE(b->vScrollBar()->isHidden());
  // Columns wider than twice the browse: a page of two columns out of three hides nothing; wider
  // than three times, the page covers the range.
  auto wide = TWBrowse::New(0, 0, 100, 150, source, {"A", "B", "C"}, {100, 100, 50}, *wnd, true);
  EXPECT_FALSE(wide->hScrollBar()->isHidden());
  EXPECT_EQ(wide->hScrollBar()->pageStep(), 2);
  auto wider = TWBrowse::New(0, 0, 100, 150, source, {"A", "B", "C"}, {100, 100, 100}, *wnd, true);
  EXPECT_TRUE(wider->hScrollBar()->isHidden());
  wnd->End();
}

// ---- The extended-information tooltip ----

TEST_F(BrowseTest, TheInformationTooltipWaitsOnTheRowShowsAndHides) {
  std::shared_ptr<TWindow> wnd = TWindow::New(0, 0, 260, 200, "Lista");
  auto b = ShiftBrowse::Make(*wnd);
  int changes = 0;
  b->bChange = [&] { ++changes; };
  // Off by default: no window, no timers; a row change only runs the change callback.
  b->GoToRow(2);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(b->oTooltipEx);

  b->ActivateInfoExt(true);
  ASSERT_TRUE(b->oTooltipEx && b->oTimerToolTip && b->oTimerToolTip2);
  EXPECT_EQ(b->oTimerToolTip->nInterval, 1000);
  EXPECT_EQ(b->oTimerToolTip2->nInterval, 6000);
  EXPECT_NE(gui::findWindow("INFORMACIONEXTENDIDA"), 0);
  // Without the focus a row change starts no wait.
  b->GoToRow(1);
  EXPECT_FALSE(b->oTimerToolTip->lActive());
  b->lFocus = true;
  b->GoToRow(2);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(b->oTimerToolTip->lActive());
  EXPECT_FALSE(b->oTooltipEx->IsVisible());
  // The wait is over: the caller fills it and it shows, waiting to hide.
  int fills = 0;
  b->bTooltipEx = [&](TWBrowse& brw) {
    ++fills;
    static_cast<ShiftBrowse&>(brw).oTooltipEx->cBody = "Fila " + std::to_string(brw.nAt());
  };
  b->ConfigToolTip();
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(b->oTooltipEx->cBody, "Fila 2");
  EXPECT_TRUE(b->oTooltipEx->IsVisible());
  EXPECT_FALSE(b->oTimerToolTip->lActive());
  EXPECT_TRUE(b->oTimerToolTip2->lActive());
  // The next row change hides it and waits again; the end of the wait hides it for good.
  b->GoToRow(1);
  EXPECT_FALSE(b->oTooltipEx->IsVisible());
  EXPECT_FALSE(b->oTimerToolTip2->lActive());
  EXPECT_TRUE(b->oTimerToolTip->lActive());
  b->ConfigToolTip();
  b->FinToolTip();
  EXPECT_FALSE(b->oTooltipEx->IsVisible());
  EXPECT_FALSE(b->oTimerToolTip->lActive());
  EXPECT_FALSE(b->oTimerToolTip2->lActive());
  // Turned off: hidden, and a row change waits for nothing.
  b->ActivateInfoExt(false);
  b->GoToRow(2);
  EXPECT_FALSE(b->oTimerToolTip->lActive());
  // Without the focus the wait's end shows nothing.
  b->SetToolTipEx("", 120, 40);
  EXPECT_TRUE(b->lTooltip);
  EXPECT_EQ(b->oTooltipEx->nFixWidth, 120);
  b->lFocus = false;
  b->ConfigToolTip();
  EXPECT_FALSE(b->oTooltipEx->IsVisible());
  wnd->End();
}

// ---- Filling the owner ----

TEST_F(BrowseTest, AdjClientFillsTheOwnerBesideItsButtonBar) {
  struct Case {
    int mode;
    gui::Rect expected;  // {top, left, bottom, right}
  };
  const gui::Size client{400, 300}, bar{40, 30};
  for (const Case& c : {Case{0, {0, 0, 302, 400}}, Case{kBarTop, {29, 0, 300, 400}}, Case{kBarLeft, {0, 38, 302, 400}},
                        Case{kBarRight, {0, 0, 302, 362}}, Case{kBarBottom, {0, 0, 274, 400}}})
    EXPECT_EQ(adjClientArea(client, c.mode, bar), c.expected) << "mode " << c.mode;

  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(3, wnd);
  wnd->widget()->resize(320, 240);
  b->AdjClient();
  EXPECT_EQ(b->widget()->geometry(), QRect(0, 0, 320, 242));
  EXPECT_EQ(b->nRowCount(), (b->nClientHeight()) / b->nHRow() - 1);
  wnd->End();
}

}  // namespace
