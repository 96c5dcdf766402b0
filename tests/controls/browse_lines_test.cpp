// The browse's single-line painters and its smaller members: a line repainted alone keeps the
// colours the whole paint gave it, the selected line in and out of focus, the row position kept on
// screen after a resize, system keys, the line colour's setter and the gradient brush.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_painters.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/registration.h"
#include "controls_test_support.h"
#include "gui/device_context.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"

namespace {

using namespace controls;
using base::Value;

class RedBlueRows : public Appearance {
 public:
  BrowseAppearance browseAppearance() const override {
    BrowseAppearance a;
    a.nClrPRow1 = gui::rgb(255, 0, 0);
    a.nClrPRow2 = gui::rgb(0, 0, 255);
    a.nClrBackFocus = gui::rgb(0, 255, 0);
    return a;
  }
};

class BrowseLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    setAppearance(std::make_unique<RedBlueRows>());
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
  std::shared_ptr<TWBrowse> browseOf(int rows, std::shared_ptr<TWindow>& wnd, int height = 150) {
    std::vector<std::vector<std::string>> data;
    for (int i = 1; i <= rows; ++i) data.push_back({std::to_string(i), "fila " + std::to_string(i)});
    wnd = TWindow::New(0, 0, 260, 260, "Lista");
    return TWBrowse::New(0, 0, 200, height, std::make_shared<ArraySource>(data), {"N", "Texto"}, {40, 140}, *wnd, true);
  }
  // The whole browse as WM_PAINT paints it.
  static QImage render(TWBrowse& b) {
    QImage image(b.nWidth(), b.nHeight(), QImage::Format_RGB32);
    image.fill(Qt::black);
    gui::DeviceContext dc(&image);
    b.Paint(dc);
    return image;
  }
  // A black image of the client area, for the single-line painters.
  static QImage client(TWBrowse& b) {
    QImage image(b.nClientWidth(), b.nClientHeight(), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
  }
  // The colour in the middle of screen row `row`, inside column 2; `edge` is the client's offset.
  static gui::Color at(const QImage& image, TWBrowse& b, int row, int edge) {
    const int y = edge + b.nHeaderHeight() + (row - 1) * b.nHRow() + b.nHRow() / 2;
    return gui::fromQColor(image.pixelColor(edge + 40 + 120, y));
  }
};

TEST_F(BrowseLinesTest, ALineRepaintedAloneKeepsTheColourTheWholePaintGaveIt) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(30, wnd);
  const int visible = b->nRowCount();
  ASSERT_GT(visible, 4);
  // Scroll one row down so the pattern has turned, then repaint rows one by one.
  b->GoToRow(visible);
  b->GoDown();
  ASSERT_EQ(b->nTopRow(), 2);
  const QImage whole = render(*b);
  for (int row = 1; row < visible; ++row) {
    SCOPED_TRACE(row);
    QImage alone = client(*b);
    {
      gui::DeviceContext dc(&alone);
      (void)b->DrawLine(dc, row);
    }
    EXPECT_EQ(at(alone, *b, row, 0), at(whole, *b, row, TWBrowse::kEdge));
    // Nothing is painted on the rows around it.
    if (row > 1) {
      EXPECT_EQ(at(alone, *b, row - 1, 0), gui::rgb(0, 0, 0));
    }
  }
  EXPECT_EQ(b->nAt(), visible + 1);  // the browse stays on its row
  wnd->End();
}

TEST_F(BrowseLinesTest, TheSelectedLineTakesTheFocusColoursOrTheUnfocusedBackground) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(10, wnd);
  b->GoToRow(3);
  ASSERT_EQ(b->nRowPos(), 3);
  QImage image = client(*b);
  {
    gui::DeviceContext dc(&image);
    b->DrawSelect(dc);
  }
  // A window that is not shown has no focus: the unfocused grey.
  EXPECT_EQ(at(image, *b, 3, 0), gui::Color{8421504});
  EXPECT_EQ(at(image, *b, 2, 0), gui::rgb(0, 0, 0));
  wnd->End();
}

TEST_F(BrowseLinesTest, AColumnBrowsesLinesAreNotPaintedByTheRecordBrowse) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(10, wnd);
  b->lTCB = true;
  QImage image = client(*b);
  {
    gui::DeviceContext dc(&image);
    EXPECT_EQ(b->DrawLine(dc, 2), -1);
    b->DrawSelect(dc);
  }
  EXPECT_EQ(at(image, *b, 1, 0), gui::rgb(0, 0, 0));
  EXPECT_EQ(at(image, *b, 2, 0), gui::rgb(0, 0, 0));
  wnd->End();
}

TEST_F(BrowseLinesTest, TheLookOf2007AnswersTheLinesBottom) {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(true); });
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(10, wnd);
  b->GoToRow(1);
  QImage image = client(*b);
  gui::DeviceContext dc(&image);
  EXPECT_EQ(b->DrawLine(dc, 2), 3 * b->nHRow());
}

TEST_F(BrowseLinesTest, AfterAResizeTheSelectedRowIsStillOnScreen) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(30, wnd, 240);
  const int tall = b->nRowCount();
  b->GoToRow(tall);
  ASSERT_EQ(b->nRowPos(), tall);
  b->widget()->resize(200, 100);
  b->ReSize();
  ASSERT_LT(b->nRowCount(), tall);
  EXPECT_EQ(b->nRowPos(), b->nRowCount());
  EXPECT_EQ(b->nAt(), tall);
  wnd->End();
}

TEST_F(BrowseLinesTest, ASystemKeyIsOfferedToItsCallbackFirst) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(10, wnd);
  std::vector<int> seen;
  bool take = true;
  b->bSysKeyDown = [&](unsigned nMsg, gui::WParam key, gui::LParam) {
    EXPECT_EQ(nMsg, gui::WM_SYSKEYDOWN);
    seen.push_back(static_cast<int>(key));
    return take;
  };
  EXPECT_EQ(b->HandleEvent(gui::WM_SYSKEYDOWN, gui::VK_DOWN, 0), std::optional<gui::LResult>(1));
  // Alt + Down pressed on the control: the callback takes it, the row stays.
  b->GoToRow(2);
  QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
  QCoreApplication::sendEvent(b->widget(), &altDown);
  EXPECT_EQ(b->nAt(), 2);
  // Not taken: the key goes on as an ordinary press and moves the row.
  take = false;
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
  QCoreApplication::sendEvent(b->widget(), &again);
  EXPECT_EQ(b->nAt(), 3);
  EXPECT_EQ(seen, (std::vector<int>{gui::VK_DOWN, gui::VK_DOWN, gui::VK_DOWN}));
  wnd->End();
}

TEST_F(BrowseLinesTest, TheLineColourIsSetUnlessTheGreyStyleAsksForTheShadow) {
  BrowseColours c;
  c._nClrLine(gui::rgb(10, 20, 30));
  EXPECT_EQ(c.nClrLine(), gui::rgb(10, 20, 30));
  c.nLineStyle = 3;
  EXPECT_EQ(c.nClrLine(), gui::getSysColor(gui::COLOR_BTNSHADOW));
}

TEST_F(BrowseLinesTest, TheGradientBrushRunsFromTopToBottom) {
  TBrushEx brush = TBrushEx::New(3, 20, gui::rgb(255, 255, 255), gui::rgb(188, 188, 188));
  ASSERT_FALSE(brush.hBitmap.isNull());
  EXPECT_EQ(brush.hBitmap.width(), 3);
  EXPECT_EQ(brush.hBitmap.height(), 20);
  EXPECT_FALSE(brush.hBrush.isHollow());
  EXPECT_GT(gui::redOf(brush.hBitmap.pixel(1, 0)), gui::redOf(brush.hBitmap.pixel(1, 19)));
  brush.End();
  EXPECT_TRUE(brush.hBitmap.isNull());
  EXPECT_TRUE(brush.hBrush.isHollow());
  EXPECT_TRUE(TBrushEx::New(0, 0, 0).hBrush.isHollow());
}

TEST_F(BrowseLinesTest, TheFirstFrozenPaintTakesTheImage) {
  std::shared_ptr<TWindow> wnd;
  auto b = browseOf(10, wnd);
  const QImage live = render(*b);
  ASSERT_FALSE(b->hDesactivado.has_value());
  QImage frozen(b->nWidth(), b->nHeight(), QImage::Format_RGB32);
  {
    gui::DeviceContext dc(&frozen);
    b->PaintDesactivado(dc);
  }
  ASSERT_TRUE(b->hDesactivado.has_value());
  EXPECT_EQ(frozen, live);
  wnd->End();
}

TEST_F(BrowseLinesTest, TheRegistryAndStripRoutinesAnswerByName) {
  registerControlsFunctions();
  auto call = [](std::string_view name, std::string_view arg = {}) {
    std::vector<Value> args;
    if (!arg.empty()) args.emplace_back(std::string(arg));
    return base::callFunction(name, base::Args(args));
  };
  EXPECT_EQ(call("LOADBMPBRW", "BMPSIACT").numberOr(-1), 0);
  (void)XLOADBITMAP("BMPNOACT");
  (void)XLOADBITMAP("BMPSIACT");
  EXPECT_EQ(call("LOADBMPBRW", "BMPSIACT").numberOr(-1), 2);
  EXPECT_EQ(call("LOADBMPBRW", "BMPSIAC").numberOr(-1), 0);  // the whole name only
  EXPECT_EQ(call("GETBMPBRW").numberOr(-1), 0);
  EXPECT_TRUE(call("LCHKVALID").logicalOr(false));
  setRightPanelFactory(nullptr);  // the registration set the shell's factory of panel buttons
}

}  // namespace
