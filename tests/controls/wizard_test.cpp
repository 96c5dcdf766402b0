// The wizard: its page flow through the window kit ("&Terminar" on the last page, finishing without
// closing), hidden pages, the caller's fill check, the band's texts, and every size scaled from
// 96 dpi.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/looks.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tfont.h"
#include "gui/device_context.h"
#include "gui/text_layout.h"
#include "controls/tabs/twizzardex.h"
#include "controls_test_support.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"

namespace {

using namespace controls;

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    setLogPixels(0, 0);
  }
  void TearDown() override {
    setLogPixels(0, 0);
    controls::test_support::resetKit();
  }
  // A wizard of `pages` empty pages.
  static std::unique_ptr<TWizzardEx> wizardOf(int pages, std::vector<std::function<bool()>> hide = {}) {
    auto w = TWizzardEx::New("Asistente", 600, 420);
    for (int i = 0; i < pages; ++i)
      w->AddPage(w->oPages->NewPage(), {}, {}, {}, i < static_cast<int>(hide.size()) ? hide[static_cast<size_t>(i)] : nullptr);
    return w;
  }
  static QRect geometryOf(TWindow& w) { return w.widget()->geometry(); }
};

TEST_F(WizardTest, PagesFlowToTerminarWhichFinishesWithoutClosing) {
  auto w = wizardOf(3);
  int finished = 0;
  std::vector<std::vector<std::string>> captions;
  std::vector<int> pages;
  bool stillOpen = false;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    captions.push_back(run.buttons());
    pages.push_back(w->oPages->nOption);
    EXPECT_FALSE(w->aBtns[0]->IsEnabled());  // no page before the first
    run.pressButton(2);
    captions.push_back(run.buttons());
    pages.push_back(w->oPages->nOption);
    EXPECT_TRUE(w->aBtns[0]->IsEnabled());
    run.pressButton(2);
    captions.push_back(run.buttons());
    pages.push_back(w->oPages->nOption);
    run.pressButton(2);  // "&Terminar"
    stillOpen = run.isOpen();
    run.pressButton(1);  // back one page: the caption reads "&Siguiente" again
    captions.push_back(run.buttons());
    run.pressButton(3);
  });
  const int result = w->Activate({}, [&](TWizzardEx& wiz) {
    ++finished;
    EXPECT_EQ(&wiz, w.get());
  });
  EXPECT_EQ(result, gui::IDCANCEL);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(captions.size(), 4u);
  EXPECT_EQ(captions[0], (std::vector<std::string>{"&Anterior", "&Siguiente", "&Cancelar"}));
  EXPECT_EQ(captions[1][1], "&Siguiente");
  EXPECT_EQ(captions[2][1], "&Terminar");
  EXPECT_EQ(captions[3][1], "&Siguiente");
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
}

TEST_F(WizardTest, AnUnfilledCallerDisablesFinishingOnTheLastPageOnly) {
  auto w = wizardOf(2);
  w->cargoIsFillAll = [] { return false; };
  std::vector<bool> enabled;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    enabled.push_back(w->aBtns[1]->IsEnabled());
    run.pressButton(2);
    enabled.push_back(w->aBtns[1]->IsEnabled());
    run.pressButton(3);
  });
  w->Activate();
  EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
}

TEST_F(WizardTest, LayoutAt96And120Dpi) {
  struct Case {
    int dpi;
    double scale;
  } cases[] = {{96, 1.0}, {120, 1.25}};
  for (const Case& c : cases) {
    setLogPixels(c.dpi, c.dpi);
    auto w = wizardOf(2);
    EXPECT_DOUBLE_EQ(w->nDeltaX, c.scale);
    EXPECT_DOUBLE_EQ(w->nDeltaY, c.scale);
    // The dialog's window is the size asked for, scaled; its client area is inside the frame.
    const int W = static_cast<int>(600 * c.scale), H = static_cast<int>(420 * c.scale);
    EXPECT_EQ(w->oDlg->nWidth(), W - 2 * gui::kDialogFrame) << c.dpi;
    EXPECT_EQ(w->oDlg->nHeight(), H - gui::kCaptionHeight - 2 * gui::kDialogFrame) << c.dpi;
    QRect band, pages, b1, b2, b3, rule1, rule2;
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      band = geometryOf(*w->oTopImg);
      pages = geometryOf(*w->oPages);
      b1 = geometryOf(*w->aBtns[0]);
      b2 = geometryOf(*w->aBtns[1]);
      b3 = geometryOf(*w->aBtns[2]);
      rule1 = geometryOf(*w->oSay1);
      rule2 = geometryOf(*w->oSay2);
      run.pressButton(3);
    });
    w->Activate();
    const int cw = W, ch = w->oDlg->nHeight();
    auto s = [&](int n) { return static_cast<int>(n * c.scale); };
    EXPECT_EQ(band, QRect(1, 1, 2000, s(TWizzardEx::kBandHeight))) << c.dpi;
    EXPECT_EQ(rule1, QRect(0, s(TWizzardEx::kBandHeight) + 2, cw + 10, 2)) << c.dpi;
    EXPECT_EQ(pages, QRect(0, s(69), cw, ch - s(115))) << c.dpi;
    EXPECT_EQ(b1, QRect(cw - s(300), ch - s(38), s(90), s(24))) << c.dpi;
    EXPECT_EQ(b2, QRect(cw - s(200), ch - s(38), s(90), s(24))) << c.dpi;
    EXPECT_EQ(b3, QRect(cw - s(100), ch - s(38), s(90), s(24))) << c.dpi;
    EXPECT_EQ(rule2, QRect(0, ch - s(44), cw + 10, 2)) << c.dpi;
    // The buttons have no default-button frame.
    EXPECT_FALSE(static_cast<QPushButton*>(w->aBtns[1]->widget())->isDefault());
  }
}

TEST_F(WizardTest, TheCounterCountsHiddenPagesAndStepsPassOverThem) {
  bool hideThird = true;
  auto w = wizardOf(4, {nullptr, nullptr, [&] { return hideThird; }, nullptr});
  EXPECT_EQ(w->nVisibles(), 3);
  EXPECT_EQ(w->counterText(), "(1/4)");
  int shownLast = 0;
  w->abShows[3] = [&](TWizzardEx&) { ++shownLast; };
  w->GoNext();
  EXPECT_EQ(w->oPages->nOption, 2);
  w->GoNext();  // the third is hidden
  EXPECT_EQ(w->oPages->nOption, 4);
  EXPECT_EQ(w->counterText(), "(4/4)");
  EXPECT_EQ(shownLast, 1);
  w->GoNext();  // nothing after the last: it stays and shows again
  EXPECT_EQ(w->oPages->nOption, 4);
  EXPECT_EQ(shownLast, 2);
  w->GoPrev();
  EXPECT_EQ(w->oPages->nOption, 2);
  // A next callback that refuses keeps the page.
  w->abNexts[1] = [](TWizzardEx&) { return false; };
  w->GoNext();
  EXPECT_EQ(w->oPages->nOption, 2);
  hideThird = false;
  EXPECT_EQ(w->nVisibles(), 4);
}

TEST_F(WizardTest, BandTextsByPage) {
  EXPECT_EQ(TWizzardEx::bandTexts(1).first, "Bienvenido al asistente de la configuración del escritorio Zarn");
  EXPECT_EQ(TWizzardEx::bandTexts(2).first, "Selección de la presentación y permisos de uso");
  EXPECT_NE(TWizzardEx::bandTexts(3).second.find("\r\nPara eliminar un elemento, arrástrelo sobre la papelera."),
            std::string::npos);
  EXPECT_EQ(TWizzardEx::bandTexts(4), (std::pair<std::string, std::string>{}));
}

// Every page's title fits on its line and its subtitle within the lower half of the band, measured
// with the fonts the band draws them in; a wide wizard keeps the title's full size.
TEST_F(WizardTest, TheBandsTextsFitTheirRectangles) {
  for (int width : {560, 600, 1000}) {
    auto w = TWizzardEx::New("Asistente", width, 420);
    for (int page = 1; page <= 3; ++page) {
      const TWizzardEx::BandLayout l = w->bandLayout(page, w->sy(TWizzardEx::kBandHeight));
      const auto [title, subtitle] = TWizzardEx::bandTexts(page);
      gui::Bitmap scratch(1, 1, 0xFFFFFF);
      gui::DeviceContext dc(scratch);
      dc.selectFont(l.titleFont->font());
      gui::Rect titleSize{0, 0, 0, l.titleRect.width()};
      (void)dc.drawText(title, titleSize, gui::DT_SINGLELINE | gui::DT_CALCRECT);
      EXPECT_LE(titleSize.width(), l.titleRect.width()) << width << " page " << page;
      dc.selectFont(l.subtitleFont->font());
      gui::Rect subtitleSize{0, 0, 0, l.subtitleRect.width()};
      (void)dc.drawText(subtitle, subtitleSize, gui::DT_WORDBREAK | gui::DT_CALCRECT);
      EXPECT_LE(subtitleSize.height(), l.subtitleRect.height()) << width << " page " << page;
    }
    if (width == 1000) {
      EXPECT_EQ(w->bandLayout(1, w->sy(TWizzardEx::kBandHeight)).titleFont->font().logFont().height,
                programFont(true, 0, 1.45)->font().logFont().height);
    }
  }
}

TEST_F(WizardTest, TheBandPaintsItsTitleInBlackOverThePicture) {
  auto w = wizardOf(2);
  QImage image;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    image = w->oTopImg->widget()->grab().toImage();
    run.pressButton(3);
  });
  w->Activate();
  ASSERT_FALSE(image.isNull());
  // Left of the texts only the picture shows: white at its top left.
  EXPECT_EQ(gui::fromQColor(image.pixelColor(5, 5)), 0xFFFFFFu);
  // The title, in black, lies between x = 120 and the client's right, above the band's middle.
  int dark = 0;
  for (int y = 10; y < TWizzardEx::kBandHeight / 2 - 3; ++y)
    for (int x = 120; x < 400; ++x)
      if (image.pixelColor(x, y).lightness() < 60) ++dark;
  EXPECT_GT(dark, 50);
  for (int y = 0; y < TWizzardEx::kBandHeight; ++y)
    for (int x = 0; x < 110; ++x) ASSERT_GT(image.pixelColor(x, y).lightness(), 100) << x << "," << y;
}

}  // namespace
