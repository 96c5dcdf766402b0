// The print preview window driven as a person would: through its bar, menu, keys and commands while
// its modal run is open, the range dialog answered through the modal seam, the pages printed on the
// virtual device, the PDF checked with poppler's tools and the pictures of its page viewers.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStringList>
#include <QWidget>

#include "base/codepage.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls/menus/tmenu.h"
#include "gui/application.h"
#include "gui/messages.h"
#include "gui/modal.h"
#include "gui/sound.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/path.h"
#include "output/page_file.h"
#include "output/page_view.h"
#include "output/preview.h"
#include "output/preview_window.h"
#include "output/printer.h"
#include "output_test_support.h"

namespace output {
namespace {

using testing::OutputTest;

class PreviewWindowTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    resetPreviewState();
    installPreviewWindow();
    setVirtualPrinterDevice(portrait());
    previousSound_ = gui::setSoundHook([this](unsigned) { ++beeps; });
  }
  void TearDown() override {
    gui::setSoundHook(previousSound_);
    resetPreviewState();
    OutputTest::TearDown();
  }

  // 600 x 800 pixels at 100 dpi: a portrait page, which two-page mode takes.
  static PrinterDevice portrait() {
    PrinterDevice d = smallDevice();
    d.pixels = d.physical = gui::Size{600, 800};
    return d;
  }

  // A recorded job of `pages` pages: "Página n" written near the top left, and a black square of 100
  // pixels at rows and columns 400 to 500 of the first page.
  std::unique_ptr<TPrinter> job(int pages) {
    auto prn = TPrinter::New("Ventas", false, true);
    const gui::Font font(gui::LogFont{"Arial", -30});
    for (int n = 1; n <= pages; ++n) {
      prn->StartPage();
      prn->Say(50, 50, "Página " + std::to_string(n), &font);
      if (n == 1) prn->FillRect({400, 400, 500, 500}, gui::Brush::solid(0));
      prn->EndPage();
    }
    return prn;
  }

  // Opens the preview of `prn` and drives it with `drive` while it is open; every other modal run
  // (message boxes, the range dialog) goes to `nested`, by default its first button.
  void preview(TPrinter& prn, const std::function<void(PreviewWindow&)>& drive,
               std::function<void(gui::ModalRun&)> nested = [](gui::ModalRun& run) { run.pressButton(1); },
               bool throughTheJob = false) {
    bool driven = false;
    const bool modal = prn.lPrvModal;
    auto answer = answerWith([&](gui::ModalRun& run) {
      PreviewWindow* w = currentPreviewWindow();
      if (modal && !driven && w && &run.window() == w->window().dialogWindow()) {
        driven = true;
        drive(*w);
        return;
      }
      nested(run);
    });
    if (throughTheJob) prn.Preview();
    else QZ_RPREVIEW(prn);
    if (!modal) {
      // A plain preview returned at once and holds the job: it is driven while open, then closed.
      if (PreviewWindow* w = currentPreviewWindow()) {
        driven = true;
        drive(*w);
        if (PreviewWindow* open = currentPreviewWindow()) open->End();
      }
      gui::runPendingEvents();
    }
    EXPECT_TRUE(driven);
  }

  static std::string pdfTool(const char* tool, const std::string& file) {
    QProcess p;
    QStringList args{QString::fromStdString(os::hostPath(file))};
    if (std::string(tool) == "pdftotext") args << "-";
    p.start(tool, args);
    if (!p.waitForFinished(-1)) return {};
    return p.readAllStandardOutput().toStdString();
  }

  // The value of a field of pdfinfo's answer, trimmed.
  static std::string infoField(const std::string& info, const std::string& field) {
    const std::size_t at = info.find(field);
    if (at == std::string::npos) return {};
    const std::size_t start = at + field.size();
    return base::allTrim(info.substr(start, info.find('\n', start) - start));
  }

  int beeps = 0;

 private:
  std::function<void(unsigned)> previousSound_;
};

// ---- Pages, zoom and two pages --------------------------------------------------------------------

TEST_F(PreviewWindowTest, TheBarTheMenuAndTheKeysMoveThroughThePages) {
  auto prn = job(3);
  preview(*prn, [&](PreviewWindow& w) {
    EXPECT_EQ(w.window().GetText(), "Ventas");
    EXPECT_EQ(w.counterText(), "Página 1 / 3");
    EXPECT_EQ(w.mainViewerPage(), 1);
    w.button(PreviewButtonKind::Next)->Click();
    EXPECT_EQ(w.counterText(), "Página 2 / 3");
    EXPECT_EQ(w.mainViewerPage(), 2);
    w.CHECKKEY(gui::VK_END);
    EXPECT_EQ(w.mainViewerPage(), 3);
    EXPECT_EQ(beeps, 0);
    w.button(PreviewButtonKind::Next)->Click();  // already on the last page
    EXPECT_EQ(beeps, 1);
    w.CHECKKEY(gui::VK_PRIOR);
    EXPECT_EQ(w.mainViewerPage(), 2);
    ASSERT_NE(w.menu().FindPrompt("&Primera"), nullptr);
    w.menu().FindPrompt("&Primera")->Click();
    EXPECT_EQ(w.counterText(), "Página 1 / 3");
    w.CHECKKEY(gui::VK_HOME);
    EXPECT_EQ(beeps, 2);
  });
}

TEST_F(PreviewWindowTest, TheButtonsAndMenuCarryTheirTexts) {
  auto prn = job(2);
  preview(*prn, [&](PreviewWindow& w) {
    struct Row {
      PreviewButtonKind kind;
      const char* tooltip;
      const char* message;
    } rows[] = {{PreviewButtonKind::First, "Primera", "Ir a la primera página"},
                {PreviewButtonKind::Last, "Última", "Ir a la última página"},
                {PreviewButtonKind::Zoom, "Zoom", "Ampliar la página"},
                {PreviewButtonKind::TwoPages, "Dos páginas", "Ver dos páginas a la vez"},
                {PreviewButtonKind::Pdf, "Exportar a PDF", "Exportar a PDF"},
                {PreviewButtonKind::Exit, "Salir", "Cerrar la vista previa"}};
    for (const Row& r : rows) {
      SCOPED_TRACE(r.tooltip);
      ASSERT_NE(w.button(r.kind), nullptr);
      // The kit may mark a hot letter in a tooltip of its predefined captions ("&Salir").
      EXPECT_EQ(previewToolTip(w.button(r.kind)->cToolTip()), r.tooltip);
      EXPECT_EQ(w.button(r.kind)->cMsg(), r.message);
    }
    // The bar offers PDF to every job; the file menu to invoice jobs only.
    EXPECT_EQ(w.menu().FindPrompt("Exportar a PDF"), nullptr);
    EXPECT_TRUE(w.menu().FindPrompt("&Zoom")->lActive);
    EXPECT_FALSE(w.menu().FindPrompt("&Reducir")->lActive);
    ASSERT_NE(w.menu().FindPrompt("&Factor"), nullptr);
    EXPECT_TRUE(w.menu().FindPrompt("&1")->lChecked);
    EXPECT_EQ(w.menu().FindPrompt("&7")->cMsg, "Factor 7");
  });
}

TEST_F(PreviewWindowTest, TwoPagesShowTheNextPageAndNothingBesideTheLast) {
  auto prn = job(3);
  preview(*prn, [&](PreviewWindow& w) {
    EXPECT_FALSE(w.isSecondViewerVisible());
    w.button(PreviewButtonKind::TwoPages)->Click();
    EXPECT_TRUE(w.model().isTwoPages());
    EXPECT_TRUE(w.isSecondViewerVisible());
    EXPECT_EQ(w.secondViewerPage(), 2);
    EXPECT_EQ(w.button(PreviewButtonKind::TwoPages)->cToolTip(), "Una página");
    EXPECT_TRUE(w.menu().FindPrompt("&Una página")->lActive);
    EXPECT_FALSE(w.menu().FindPrompt("&Dos páginas")->lActive);
    // The two viewers stand side by side, the second moved right by half the window.
    const gui::Rect a = w.viewerRect(1), b = w.viewerRect(2);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(b.left - a.left, w.window().nWidth() / 2);
    w.BOTTOMPAGE();
    EXPECT_EQ(w.secondViewerPage(), 0);
    // The empty viewer shows no page: no white anywhere in it.
    const QImage empty = w.viewerPicture(2);
    EXPECT_NE(empty.pixelColor(empty.width() / 2, empty.height() / 2), QColor(Qt::white));
    w.SETORG2(10, 10);  // nothing to zoom into
    EXPECT_FALSE(w.model().isZoomed());
    w.PREVPAGE();
    w.SETORG2(10, 10);  // zooms into page 3, which becomes the current page
    EXPECT_TRUE(w.model().isZoomed());
    EXPECT_FALSE(w.model().isTwoPages());
    EXPECT_EQ(w.mainViewerPage(), 3);
    EXPECT_FALSE(w.isSecondViewerVisible());
  });
}

TEST_F(PreviewWindowTest, OnePageOrWidePagesRefuseTwoPages) {
  struct Case {
    const char* id;
    int pages;
    bool wide;
  } cases[] = {{"one page", 1, false}, {"landscape", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    setVirtualPrinterDevice(c.wide ? smallDevice() : portrait());
    auto prn = job(c.pages);
    beeps = 0;
    preview(*prn, [&](PreviewWindow& w) {
      w.TWOPAGES();
      EXPECT_EQ(beeps, 1);
      EXPECT_FALSE(w.model().isTwoPages());
      EXPECT_FALSE(w.isSecondViewerVisible());
    });
  }
}

TEST_F(PreviewWindowTest, ZoomScrollsThePageAndTheFactorWidensTheRange) {
  auto prn = job(2);  // 600 x 800 pixels
  preview(*prn, [&](PreviewWindow& w) {
    const int narrow = w.viewerRect(1).right - w.viewerRect(1).left;
    w.button(PreviewButtonKind::Zoom)->Click();
    EXPECT_TRUE(w.model().isZoomed());
    EXPECT_GT(w.viewerRect(1).right - w.viewerRect(1).left, narrow);
    EXPECT_EQ(w.button(PreviewButtonKind::Zoom)->cToolTip(), "Reducir");
    EXPECT_EQ(w.button(PreviewButtonKind::Zoom)->cMsg(), "Ver la página entera");
    EXPECT_FALSE(w.menu().FindPrompt("&Zoom")->lActive);
    EXPECT_TRUE(w.menu().FindPrompt("&Reducir")->lActive);
    // Range 1 .. 20: a step is 800 / 20 = 40 rows, 600 / 20 = 30 columns.
    w.CHECKKEY(gui::VK_DOWN);
    EXPECT_EQ(w.origin(), QPoint(0, 40));
    w.CHECKKEY(gui::VK_NEXT);  // a tenth of the range: 2 steps
    EXPECT_EQ(w.origin(), QPoint(0, 120));
    w.CHECKKEY(gui::VK_RIGHT);
    EXPECT_EQ(w.origin(), QPoint(30, 120));
    w.CHECKKEY(gui::VK_END);
    EXPECT_EQ(w.origin(), QPoint(480, 640));
    w.CHECKKEY(gui::VK_HOME);
    EXPECT_EQ(w.origin(), QPoint(0, 0));
    // Factor 4 while zoomed: range 1 .. 80, a step of 10 rows.
    w.SETFACTOR(4);
    EXPECT_TRUE(w.menu().FindPrompt("&4")->lChecked);
    EXPECT_FALSE(w.menu().FindPrompt("&1")->lChecked);
    EXPECT_EQ(w.model().scrollMax(), 80);
    w.VSCROLL(1);
    EXPECT_EQ(w.origin(), QPoint(0, 10));
    w.VSCROLL(0, false, 81);  // past the end: kept within the range
    EXPECT_EQ(w.vScrollPos(), 80);
    // A double click on a zoomed page zooms out.
    w.SETORG1(5, 5);
    EXPECT_FALSE(w.model().isZoomed());
    EXPECT_EQ(w.origin(), QPoint(0, 0));
  });
}

TEST_F(PreviewWindowTest, ADoubleClickZoomsInWhereItWas) {
  auto prn = job(2);
  preview(*prn, [&](PreviewWindow& w) {
    const gui::Rect r = w.viewerRect(1);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // At the bottom right: positions 20 - 9 = 11 (just under, 10) on both bars.
    w.SETORG1(height - 1, width - 1);
    EXPECT_TRUE(w.model().isZoomed());
    EXPECT_EQ(w.hScrollPos(), 10);
    EXPECT_EQ(w.vScrollPos(), 10);
    EXPECT_EQ(w.origin(), QPoint(30 * 9, 40 * 9));
    w.SETORG1(0, 0);
    // At the top left nothing is scrolled.
    w.SETORG1(0, 0);
    EXPECT_TRUE(w.model().isZoomed());
    EXPECT_EQ(w.origin(), QPoint(0, 0));
  });
}

TEST_F(PreviewWindowTest, AnotherFactorFromTheComboZoomsIn) {
  auto prn = job(2);
  preview(*prn, [&](PreviewWindow& w) {
    w.menu().FindPrompt("&4")->Click();
    EXPECT_TRUE(w.model().isZoomed());
    EXPECT_EQ(w.model().factor(), 4);
    EXPECT_EQ(w.model().scrollMax(), 80);
  });
}

TEST_F(PreviewWindowTest, TheScrollBarsShowWhileZoomedAndScrollThePage) {
  auto prn = job(2);  // 600 x 800 pixels
  preview(*prn, [&](PreviewWindow& w) {
    QScrollBar* v = w.scrollBar(true);
    QScrollBar* h = w.scrollBar(false);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    // Range 0 at the start: no bars, and the pages have the whole window.
    EXPECT_TRUE(v->isHidden());
    EXPECT_TRUE(h->isHidden());
    EXPECT_EQ(v->maximum(), 0);
    w.ZOOM();
    EXPECT_FALSE(v->isHidden());
    EXPECT_FALSE(h->isHidden());
    EXPECT_EQ(v->minimum(), 1);
    EXPECT_EQ(v->maximum(), 20);
    // The bars stand at the window's edges, beside the page, not over it.
    EXPECT_LE(w.viewerRect(1).right, v->geometry().left());
    EXPECT_EQ(v->geometry().right(), w.window().widget()->width() - 1);
    EXPECT_LE(w.viewerRect(1).bottom, h->geometry().top());
    // An arrow: one step of 40 rows; the page area: a tenth of the range, two steps more.
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w.origin(), QPoint(0, 40));
    EXPECT_EQ(v->value(), 2);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w.origin(), QPoint(0, 120));
    EXPECT_EQ(v->value(), 4);
    v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w.origin(), QPoint(0, 80));
    // The thumb dragged to position 5: four steps of 30 columns.
    h->setSliderPosition(5);
    EXPECT_EQ(w.origin(), QPoint(120, 80));
    EXPECT_EQ(w.hScrollPos(), 5);
    // Keys move the thumbs with the page.
    w.CHECKKEY(gui::VK_HOME);
    EXPECT_EQ(v->value(), 1);
    EXPECT_EQ(h->value(), 1);
    w.CHECKKEY(gui::VK_DOWN);
    EXPECT_EQ(v->value(), 2);
    // A wider factor widens the bars' range.
    w.SETFACTOR(3);
    EXPECT_EQ(v->maximum(), 60);
    EXPECT_EQ(h->maximum(), 60);
    w.ZOOM();
    EXPECT_TRUE(v->isHidden());
    EXPECT_TRUE(h->isHidden());
    EXPECT_EQ(h->maximum(), 0);
  });
}

TEST_F(PreviewWindowTest, TheMagnifierIsThePointerOverTheUnzoomedPages) {
  auto prn = job(3);
  preview(*prn, [&](PreviewWindow& w) {
    for (int viewer : {1, 2}) {
      SCOPED_TRACE(viewer);
      QWidget* page = w.viewerWidget(viewer);
      ASSERT_NE(page, nullptr);
      EXPECT_TRUE(page->testAttribute(Qt::WA_SetCursor));
      EXPECT_EQ(page->cursor().shape(), Qt::BitmapCursor);
      EXPECT_FALSE(page->cursor().pixmap().isNull());
      EXPECT_EQ(page->cursor().hotSpot(), QPoint(12, 12));
    }
    // Zoomed, the page has the plain pointer; zoomed out, the magnifier again.
    w.ZOOM();
    EXPECT_FALSE(w.viewerWidget(1)->testAttribute(Qt::WA_SetCursor));
    w.ZOOM();
    EXPECT_EQ(w.viewerWidget(1)->cursor().shape(), Qt::BitmapCursor);
  });
}

TEST_F(PreviewWindowTest, TheMessageBarTellsWhatTheMouseIsOver) {
  os::ManualClock clock({2026, 3, 9, 10, 15, 30});
  auto prn = job(2);
  preview(*prn, [&](PreviewWindow& w) {
    EXPECT_EQ(w.messageText(), "Vista previa de impresión");
    EXPECT_EQ(w.clockText(), "09-03-2026  10:15:30");
    auto over = [&](PreviewButtonKind kind, QEvent::Type type) {
      QEvent e(type);
      QCoreApplication::sendEvent(w.button(kind)->widget(), &e);
    };
    struct Case {
      PreviewButtonKind kind;
      const char* message;
    } cases[] = {{PreviewButtonKind::Next, "Ir a la página siguiente"},
                 {PreviewButtonKind::Print, "Imprimir las páginas"},
                 {PreviewButtonKind::Exit, "Cerrar la vista previa"}};
    for (const Case& c : cases) {
      over(c.kind, QEvent::Enter);
      EXPECT_EQ(w.messageText(), c.message);
      over(c.kind, QEvent::Leave);
      EXPECT_EQ(w.messageText(), "Vista previa de impresión");
    }
    // The Zoom button tells what it does now.
    w.ZOOM();
    over(PreviewButtonKind::Zoom, QEvent::Enter);
    EXPECT_EQ(w.messageText(), "Ver la página entera");
    over(PreviewButtonKind::Zoom, QEvent::Leave);
    // A menu item's message reaches the window as a status tip.
    QStatusTipEvent tip(QString("Factor 7"));
    QCoreApplication::sendEvent(w.window().widget(), &tip);
    EXPECT_EQ(w.messageText(), "Factor 7");
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(w.window().widget(), &none);
    EXPECT_EQ(w.messageText(), "Vista previa de impresión");
  });
}

// The keyboard indicators: the lock keys that are lit, in the bar's order; blank where the display
// cannot tell (offscreen here).
TEST_F(PreviewWindowTest, TheMessageBarShowsTheLockKeysThatAreOn) {
  struct Case {
    bool caps, num, scroll;
    const char* text;
  } const cases[] = {{false, false, false, ""},
                     {true, false, false, "Mayús"},
                     {false, true, false, "Num"},
                     {true, true, true, "Mayús  Num  Despl"},
                     {false, true, true, "Num  Despl"}};
  for (const Case& c : cases) {
    gui::KeyboardLocks locks;
    locks.caps = c.caps;
    locks.num = c.num;
    locks.scroll = c.scroll;
    EXPECT_EQ(lockIndicatorsText(locks), c.text);
  }
  EXPECT_EQ(lockIndicatorsText(std::nullopt), "");
  EXPECT_FALSE(gui::keyboardLocks().has_value());
  auto prn = job(1);
  preview(*prn, [&](PreviewWindow& w) { EXPECT_EQ(w.locksText(), ""); });
}

// ---- The pictures of the viewers --------------------------------------------------------------------

TEST_F(PreviewWindowTest, TheMainViewerShowsThePageStretchedWithAShadow) {
  auto prn = job(2);
  preview(*prn, [&](PreviewWindow& w) {
    const QImage pic = w.viewerPicture(1);
    const gui::Rect r = w.viewerRect(1);
    ASSERT_EQ(pic.size(), QSize(r.right - r.left, r.bottom - r.top));
    const double sx = (pic.width() - kPageShadow) / 600.0, sy = (pic.height() - kPageShadow) / 800.0;
    // Inside the black square of the page (page pixels 400 to 500), and beside it on white paper.
    EXPECT_EQ(pic.pixelColor(int(450 * sx), int(450 * sy)), QColor(Qt::black));
    EXPECT_EQ(pic.pixelColor(int(300 * sx), int(450 * sy)), QColor(Qt::white));
    // The shadow below the page's right end.
    EXPECT_EQ(pic.pixelColor(pic.width() - 2, pic.height() - 2), gui::toQColor(kPageShadowColour));
    // Page 2 has no square.
    w.NEXTPAGE();
    const QImage second = w.viewerPicture(1);
    EXPECT_EQ(second.pixelColor(int(450 * sx), int(450 * sy)), QColor(Qt::white));
  });
}

TEST(PageViewPicture, ZoomedShowsThePageFromItsOrigin) {
  PageRecorder recorder(gui::Size{800, 600}, 100, 100, "x");
  {
    QPainter p(recorder.device());
    p.fillRect(QRect(400, 400, 100, 100), Qt::black);
  }
  const PageData& page = recorder.page();
  PageViewLook look;
  look.size = gui::Size{200, 150};
  look.zoomed = true;
  look.factor = 2;  // 400 pixels for the page's 800: a scale of 0.5
  EXPECT_EQ(paintPageView(&page, look).pixelColor(10, 10), QColor(Qt::white));
  look.origin = gui::Point{400, 400};  // the square starts at the viewer's top left
  const QImage zoomed = paintPageView(&page, look);
  EXPECT_EQ(zoomed.pixelColor(10, 10), QColor(Qt::black));
  EXPECT_EQ(zoomed.pixelColor(60, 10), QColor(Qt::white));
  // Without a page the viewer shows its background only.
  look.background = gui::rgb(10, 20, 30);
  EXPECT_EQ(paintPageView(nullptr, look).pixelColor(100, 75), QColor(10, 20, 30));
}

// ---- Printing ------------------------------------------------------------------------------------------

TEST_F(PreviewWindowTest, TheRangeDialogPrintsTheChosenPagesOnTheVirtualDevice) {
  struct Case {
    const char* id;
    int option;  // control of the radio
    const char* from;
    const char* to;
    std::vector<int> printed;  // the pages' numbers as they reached the paper
  } cases[] = {
      {"all", 103, nullptr, nullptr, {1, 2, 3, 4, 5}},
      {"current", 104, nullptr, nullptr, {2}},
      {"range 2 to 4", 105, "2", "4", {2, 3, 4}},
      {"range 3 to 2 refused", 105, "3", "2", {}},
      {"range past the pages refused", 105, "2", "9", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto prn = job(5);
    std::vector<QImage> paper;
    setVirtualPaper([&](const QImage& sheet) { paper.push_back(sheet); });
    bool dialogSeen = false;
    preview(
        *prn, [&](PreviewWindow& w) { w.NEXTPAGE(), w.PRINTPAGE(); },
        [&](gui::ModalRun& run) {
          if (run.resourceName() != "20101") return run.pressButton(1), void();
          dialogSeen = true;
          EXPECT_EQ(base::allTrim(run.controlText(106)), "1");
          EXPECT_EQ(base::allTrim(run.controlText(107)), "5");
          run.press(c.option);
          if (c.from) run.typeText(106, c.from);
          if (c.to) run.typeText(107, c.to);
          run.press(101);
        });
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(paper.size(), c.printed.size());
    // Page 1 alone has the black square.
    for (std::size_t i = 0; i < paper.size() && i < c.printed.size(); ++i)
      EXPECT_EQ(paper[i].pixelColor(450, 450) == QColor(Qt::black), c.printed[i] == 1) << i;
    setVirtualPaper({});
  }
}

TEST_F(PreviewWindowTest, AOnePageJobPrintsAtOnce) {
  auto prn = job(1);
  int printed = 0;
  setVirtualPaper([&](const QImage& sheet) {
    ++printed;
    EXPECT_EQ(sheet.size(), QSize(600, 800));
    EXPECT_EQ(sheet.pixelColor(450, 450), QColor(Qt::black));
  });
  preview(*prn, [&](PreviewWindow& w) { w.button(PreviewButtonKind::Print)->Click(); });
  EXPECT_EQ(printed, 1);
  for (const auto& s : seen) EXPECT_NE(s.resource, "20101");
}

// Pages shown on the virtual device have no printer to go to: Print says so, whatever the range.
TEST_F(PreviewWindowTest, PrintingWithoutAPrinterIsSaid) {
  for (int pages : {1, 3}) {
    SCOPED_TRACE(pages);
    auto prn = job(pages);
    seen.clear();
    preview(*prn, [&](PreviewWindow& w) { w.button(PreviewButtonKind::Print)->Click(); });
    bool said = false;
    for (const auto& s : seen)
      said = said || s.text == "¡No hay ninguna impresora instalada!\r\nPor favor, salga de la aplicación e instale una impresora";
    EXPECT_TRUE(said);
  }
}

// ---- PDF ---------------------------------------------------------------------------------------------

TEST_F(PreviewWindowTest, AnInvoiceJobExportsItsPagesToPdf) {
  auto prn = job(3);
  prn->lFactura = true;
  std::vector<std::string> asked;
  base::registerFunction("CGETFILEEX", base::Effects::None, [&](base::Args a) {
    for (const auto& v : a) asked.push_back(v.isText() ? v.text() : std::string());
    return base::Value(path("Ventas"));
  });
  bool written = false;
  preview(*prn, [&](PreviewWindow& w) {
    ASSERT_NE(w.button(PreviewButtonKind::Pdf), nullptr);
    EXPECT_EQ(w.button(PreviewButtonKind::Pdf)->cToolTip(), "Exportar a PDF");
    ASSERT_NE(w.menu().FindPrompt("Exportar a PDF"), nullptr);
    written = w.EXPORTPDF();
  });
  ASSERT_TRUE(written);
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Formato PDF|*.PDF");
  EXPECT_EQ(asked[1], "Guardar fichero PDF");
  const std::string info = pdfTool("pdfinfo", path("Ventas.pdf"));
  EXPECT_EQ(infoField(info, "Pages:"), "3") << info;
  // 600 x 800 pixels at 100 dpi: 6 x 8 inches.
  EXPECT_EQ(infoField(info, "Page size:"), "432 x 576 pts") << info;
  const std::string text = pdfTool("pdftotext", path("Ventas.pdf"));
  for (const char* page : {"1", "2", "3"})
    EXPECT_NE(text.find(base::ansiToUtf8(std::string("Página ") + page)), std::string::npos) << text;
}

// A job that prints no invoices (every job of these programs) exports through the bar's button.
TEST_F(PreviewWindowTest, AnyJobExportsItsPagesToPdfFromTheBar) {
  auto prn = job(2);
  ASSERT_FALSE(prn->lFactura);
  base::registerFunction("CGETFILEEX", base::Effects::None, [&](base::Args) { return base::Value(path("Listado")); });
  preview(*prn, [&](PreviewWindow& w) {
    ASSERT_NE(w.button(PreviewButtonKind::Pdf), nullptr);
    w.button(PreviewButtonKind::Pdf)->Click();
  });
  const std::string info = pdfTool("pdfinfo", path("Listado.pdf"));
  EXPECT_EQ(infoField(info, "Pages:"), "2") << info;
}

// ---- One preview at a time and the job's files -------------------------------------------------------

TEST_F(PreviewWindowTest, ASecondPreviewIsRefusedAndItsPagesGoWhileTheFirstStays) {
  auto first = job(2);
  auto second = job(1);
  const std::vector<std::string> firstPages = first->pageFiles(), secondPages = second->pageFiles();
  preview(*first, [&](PreviewWindow& w) {
    QZ_RPREVIEW(*second);
    for (const auto& f : secondPages) EXPECT_FALSE(os::fileExists(f)) << f;
    for (const auto& f : firstPages) EXPECT_TRUE(os::fileExists(f)) << f;
    EXPECT_EQ(currentPreviewWindow(), &w);
    w.NEXTPAGE();
    EXPECT_EQ(w.mainViewerPage(), 2);
  });
  bool refused = false;
  for (const auto& s : seen) refused = refused || s.text == kPreviewOpenText;
  EXPECT_TRUE(refused);
  // Closing the first preview ends its job: its pages and its folder go.
  for (const auto& f : firstPages) EXPECT_FALSE(os::fileExists(f)) << f;
  EXPECT_TRUE(first->pageFiles().empty());
  EXPECT_EQ(currentPreviewWindow(), nullptr);
  EXPECT_FALSE(isPreviewOpen());
}

TEST_F(PreviewWindowTest, AVanishedPageFileShowsAnEmptyPageAndSaysSo) {
  auto prn = job(2);
  const std::vector<std::string> pages = prn->pageFiles();
  preview(*prn, [&](PreviewWindow& w) {
    ASSERT_TRUE(os::eraseFile(pages[1]));
    w.NEXTPAGE();
    const QImage pic = w.viewerPicture(1);
    EXPECT_NE(pic.pixelColor(pic.width() / 2, pic.height() / 2), QColor(Qt::white));
  });
  bool said = false;
  for (const auto& s : seen) said = said || s.text == kPageFileMissingText;
  EXPECT_TRUE(said);
}

TEST_F(PreviewWindowTest, TheExitButtonClosesAndTheRecordedJobPreviewOpensTheWindow) {
  auto prn = job(2);
  const std::vector<std::string> pages = prn->pageFiles();
  bool opened = false;
  preview(*prn, [&](PreviewWindow& w) {
    opened = true;
    w.button(PreviewButtonKind::Exit)->Click();
    EXPECT_TRUE(w.window().isEnded());
  });
  EXPECT_TRUE(opened);
  for (const auto& f : pages) EXPECT_FALSE(os::fileExists(f)) << f;
  // A job's own Preview reaches the same window.
  auto other = job(1);
  bool reached = false;
  const std::vector<std::string> otherPages = other->pageFiles();
  preview(
      *other, [&](PreviewWindow& w) { reached = w.model().nPages() == 1; },
      [](gui::ModalRun& run) { run.pressButton(1); }, true);
  for (const auto& f : otherPages) EXPECT_FALSE(os::fileExists(f)) << f;
  EXPECT_TRUE(reached);
}

TEST_F(PreviewWindowTest, AModalPreviewHidesTheMainWindowAndGivesItBack) {
  auto main = controls::TWindow::New(0, 0, 200, 300, "Principal");
  main->Activate();
  base::registerFunction("OWND", base::Effects::None, [main](base::Args) { return base::Value(base::ObjectPtr(main)); });
  const std::string keep = os::currentDirectory();
  auto prn = job(1);
  prn->lPrvModal = true;
  prn->SetCurDir(dir());
  preview(*prn, [&](PreviewWindow&) {
    EXPECT_FALSE(main->IsVisible());
    EXPECT_FALSE(main->IsEnabled());
  });
  EXPECT_TRUE(main->IsVisible());
  EXPECT_TRUE(main->IsEnabled());
  // The job's remembered folder is current again.
  EXPECT_TRUE(std::filesystem::equivalent(os::hostPath(os::currentDirectory()), folder.path()));
  (void)os::setCurrentDirectory(keep);
  main->End();
}

TEST_F(PreviewWindowTest, AModalPreviewHidesTheCallingReportDialogAndAPlainOneLeavesIt) {
  for (const bool modal : {true, false}) {
    SCOPED_TRACE(modal);
    auto report = controls::TWindow::New(0, 0, 200, 300, "Informe");
    report->Activate();
    auto prn = job(2);
    prn->lPrvModal = modal;
    bool driven = false;
    auto answer = answerWith([&](gui::ModalRun& run) {
      PreviewWindow* w = currentPreviewWindow();
      if (!w || &run.window() != w->window().dialogWindow()) return run.pressButton(1), void();
      driven = true;
      EXPECT_EQ(previewCaller(), report.get());
      EXPECT_FALSE(report->IsVisible());
      EXPECT_FALSE(report->IsEnabled());
      w->End();
    });
    QZ_RPREVIEW(*prn, report.get());
    if (!modal) {
      // The plain preview is open beside the report's dialog, which stays as it was.
      PreviewWindow* w = currentPreviewWindow();
      ASSERT_NE(w, nullptr);
      driven = true;
      EXPECT_TRUE(report->IsVisible());
      EXPECT_TRUE(report->IsEnabled());
      w->End();
      gui::runPendingEvents();
    }
    EXPECT_TRUE(driven);
    EXPECT_EQ(previewCaller(), nullptr);
    // Given back, shown and enabled, when the preview closes.
    EXPECT_TRUE(report->IsVisible());
    EXPECT_TRUE(report->IsEnabled());
    report->End();
  }
}

// A plain preview returns at once with the job handed over: the caller may end its printer, the
// pages stay while the window is open, and go when it closes.
TEST_F(PreviewWindowTest, APlainPreviewReturnsAtOnceAndKeepsThePagesUntilItCloses) {
  auto prn = job(2);
  const std::vector<std::string> pages = prn->pageFiles();
  QZ_RPREVIEW(*prn);
  prn->End();  // what every caller does as soon as the preview returns
  PreviewWindow* w = currentPreviewWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(isPreviewOpen());
  for (const auto& f : pages) EXPECT_TRUE(os::fileExists(f)) << f;
  EXPECT_EQ(w->counterText(), "Página 1 / 2");
  w->NEXTPAGE();
  EXPECT_EQ(w->mainViewerPage(), 2);
  // Another preview meanwhile is refused, and its pages go at once.
  auto other = job(1);
  const std::vector<std::string> otherPages = other->pageFiles();
  QZ_RPREVIEW(*other);
  for (const auto& f : otherPages) EXPECT_FALSE(os::fileExists(f)) << f;
  EXPECT_EQ(currentPreviewWindow(), w);
  w->button(PreviewButtonKind::Exit)->Click();
  for (const auto& f : pages) EXPECT_FALSE(os::fileExists(f)) << f;
  EXPECT_FALSE(isPreviewOpen());
  EXPECT_EQ(currentPreviewWindow(), nullptr);
  gui::runPendingEvents();
  // A new preview opens again.
  auto third = job(1);
  QZ_RPREVIEW(*third);
  ASSERT_NE(currentPreviewWindow(), nullptr);
  currentPreviewWindow()->End();
  gui::runPendingEvents();
  EXPECT_FALSE(isPreviewOpen());
}

TEST(PreviewScrolling, OriginsAndDoubleClickPositions) {
  struct Case {
    int resolution, max, pos, origin;
  } origins[] = {
      {800, 20, 1, 0}, {800, 20, 2, 40}, {800, 20, 20, 760}, {805, 20, 3, 80},  // a step is the whole part
      {600, 60, 61, 600},                                                       // kept within the resolution
      {600, 0, 5, 0},                                                           // no range
  };
  for (const Case& c : origins)
    EXPECT_EQ(scrollOrigin(c.resolution, c.max, c.pos), c.origin) << c.resolution << " " << c.max << " " << c.pos;
  struct Click {
    int offset, extent, factor, pos;
  } clicks[] = {{0, 400, 1, 0}, {200, 400, 1, 1}, {399, 400, 1, 10}, {399, 400, 3, 50}, {50, 400, 1, 0}, {10, 0, 1, 0}};
  for (const Click& c : clicks)
    EXPECT_EQ(clickScrollPosition(c.offset, c.extent, c.factor), c.pos) << c.offset << " " << c.extent;
}

}  // namespace
}  // namespace output
