// The series colours: the list of series with their colours, the colour dialog, and the dialog of
// the chart window that puts them together.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "controls/kit/twindow.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "gui/system_metrics.h"
#include "output/chart_window.h"
#include "output/colour_chooser.h"
#include "output/tgraph.h"
#include "output/tlbxcolor.h"
#include "output_test_support.h"

namespace output {
namespace {

// Checks how a series colour is shown, chosen and stored, from one entry of the list up to the
// dialog over a whole chart. Each test gets a fresh parent window, and teardown also clears the
// colour chooser and the chart window state so that they don't carry over. The list tests send
// window messages and read back pixels, the selection or the list's value. The dialog tests
// install a handler that plays the user while the dialog runs, then compare the recorded dialogs
// and the resulting colours.
class ChartColoursTest : public testing::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    window_ = controls::TWindow::New(0, 0, 300, 300, "Prueba");
  }
  void TearDown() override {
    setChartColourChooser({});
    resetChartWindowState();
    window_.reset();
    OutputTest::TearDown();
  }
  // Names and colours pair up by position. The tests rely on 22 as both the height of an entry and
  // the width of the button at its right end. The list is built on window_, so it can only be made
  // after SetUp.
  std::shared_ptr<TLbxColor> list(std::function<void(TLbxColor&, int)> action = {}) {
    return TLbxColor::New(10, 10, 200, 120, *window_, 22, {"Ventas ", "Compras", "Margen"},
                          {gui::rgb(255, 0, 0), gui::rgb(0, 128, 0), gui::rgb(0, 0, 255)}, std::move(action));
  }
  static gui::Color at(const gui::Bitmap& b, int x, int y) { return gui::fromQColor(b.image().pixelColor(x, y)); }

  std::shared_ptr<controls::TWindow> window_;
};

TEST_F(ChartColoursTest, EachEntryShowsItsSwatchAndTheSelectedOneItsButton) {
  auto l = list();
  ASSERT_EQ(l->Len(), 3);
  EXPECT_EQ(l->nAt(), 1);
  const gui::Bitmap picture = l->render();
  // Entry 1 spans rows 1 to 22; its swatch from (5, 5) to (17, 17), outlined in white.
  EXPECT_EQ(at(picture, 10, 10), gui::rgb(255, 0, 0));
  EXPECT_EQ(at(picture, 5, 10), gui::Color(16777215));
  // Entry 2's swatch, on the pane colour.
  EXPECT_EQ(at(picture, 10, 22 + 10), gui::rgb(0, 128, 0));
  // Row 24 lies in entry 2 and column 20 is just right of its swatch, so this reads the background
  // of an entry that is not selected.
  EXPECT_EQ(at(picture, 20, 22 + 2), gui::Color(16777215));
  // The selected entry is in the highlight colour, with the button face at its right end.
  EXPECT_EQ(at(picture, 25, 2), gui::getSysColor(gui::COLOR_HIGHLIGHT));
  EXPECT_EQ(at(picture, 199 - 22 + 6, 8), gui::getSysColor(gui::COLOR_BTNFACE));
  // Entry 3 is not selected: no button.
  EXPECT_EQ(at(picture, 199 - 22 + 6, 44 + 8), gui::Color(16777215));
}

// The action receives 1 for entry 2: its index counts from 0, while Select, GetItemRect and nAt
// count from 1.
TEST_F(ChartColoursTest, TheButtonOfTheSelectedEntryOrTheSpaceBarRunsTheAction) {
  std::vector<int> runs;
  auto l = list([&runs](TLbxColor&, int index) { runs.push_back(index); });
  l->Select(2);
  const gui::Rect r = l->GetItemRect(2);
  // The second case is just inside the button's left edge. The third is on the selected entry but
  // left of the button. The fourth has the button's column but lies 5 rows higher, in entry 1,
  // which has no button.
  struct Case {
    int row, col;
    bool runs;
  } cases[] = {{r.top + 5, r.right - 5, true}, {r.top + 5, r.right - 22 + 1, true}, {r.top + 5, 40, false},
               {r.top - 5, r.right - 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    runs.clear();
    (void)l->HandleEvent(gui::WM_LBUTTONUP, 0, gui::makeLParam(c.col, c.row));
    EXPECT_EQ(runs, c.runs ? std::vector<int>{1} : std::vector<int>{});
  }
  runs.clear();
  (void)l->HandleEvent(gui::WM_KEYDOWN, gui::VK_SPACE, 0);
  // The same index as from the button; it also shows that the click on entry 1 in the last case
  // did not move the selection.
  EXPECT_EQ(runs, (std::vector<int>{1}));
}

TEST_F(ChartColoursTest, EntriesAreAddedChangedAndFoundByName) {
  auto l = list();
  // The search ignores case and surrounding spaces, and a match becomes the selection.
  EXPECT_TRUE(l->Set("  compras "));
  EXPECT_EQ(l->nAt(), 2);
  EXPECT_FALSE(l->Set("Otra"));
  // Adding also selects the new entry, so the selection is now Coste at position 2.
  l->Add("Coste", 1, gui::rgb(1, 2, 3));  // after the first entry
  EXPECT_EQ(l->nAt(), 2);
  EXPECT_EQ(l->GetSelText(), "Coste");
  // Position 0 means the selected entry here, so Coste is the one replaced; for Add below, 0 means
  // the end.
  l->Modify("Beneficio", 0, gui::rgb(4, 5, 6));
  l->Add("Final", 0, 7);  // at the end
  // Ventas was given with a trailing space and comes back without it.
  EXPECT_EQ(l->aSaveInfo(), (std::vector<std::pair<std::string, gui::Color>>{{"Ventas", gui::rgb(255, 0, 0)},
                                                                              {"Beneficio", gui::rgb(4, 5, 6)},
                                                                              {"Compras", gui::rgb(0, 128, 0)},
                                                                              {"Margen", gui::rgb(0, 0, 255)},
                                                                              {"Final", 7}}));
  // The value of the list: a text value keeps the name, a number the position.
  l->value = base::Value(std::string());
  // Change writes the selection into the value in the type the value already has. Final is
  // selected because it was added last.
  l->Change();
  EXPECT_EQ(l->value.text(), "Final");
  l->value = base::Value(0.0);
  // Select updates the value by itself, with no call to Change.
  l->Select(1);
  EXPECT_EQ(l->value.numberOr(0), 1);
  l->value = base::Value(std::string("margen"));
  l->Default();  // the entry named by the value is selected first
  EXPECT_EQ(l->nAt(), 3);
  // An empty list reports 0 as its selection, which is never the position of an entry.
  l->Reset();
  EXPECT_EQ(l->Len(), 0);
  EXPECT_EQ(l->nAt(), 0);
}

// ---- The colour dialog ------------------------------------------------------------------------

TEST_F(ChartColoursTest, TheColourDialogAnswersTheColourChosen) {
  struct Case {
    const char* name;
    std::function<void(gui::ModalRun&)> answer;
    gui::Color expected;
  } cases[] = {
      {"typed parts",
       [](gui::ModalRun& run) {
         run.typeText(kColourRed, "10");
         run.typeText(kColourGreen, "20");
         run.typeText(kColourBlue, "30");
         run.pressButton(1);
       },
       gui::rgb(10, 20, 30)},
      {"a basic colour",
       [](gui::ModalRun& run) {
         // Position 9 in the grid is pure red, as the expected colour shows.
         run.select(kColourGrid, 9);
         run.pressButton(1);
       },
       gui::rgb(255, 0, 0)},
      {"cancelled", [](gui::ModalRun& run) { run.pressButton(2); }, gui::rgb(1, 2, 3)},
      {"closed", [](gui::ModalRun& run) { run.close(); }, gui::rgb(1, 2, 3)},
      {"a part out of range keeps the dialog open",
       [](gui::ModalRun& run) {
         run.typeText(kColourRed, "300");
         run.pressButton(1);
         // 300 is above the 255 a colour part can hold, so accepting is refused. The dialog is
         // then still running and has to be cancelled for the call to return.
         EXPECT_TRUE(run.isOpen());
         run.pressButton(2);
       },
       gui::rgb(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    auto handler = answerWith(c.answer);
    // The colour travels as a plain number in both directions. 1, 2, 3 differs from the colours
    // chosen in the accepted cases, so getting it back proves that the argument was returned
    // unchanged.
    base::Value args[1] = {base::Value(static_cast<double>(gui::rgb(1, 2, 3)))};
    const base::Value answer = base::callFunction("CHOOSECOLOR", base::Args(args, 1));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Color");
    EXPECT_EQ(static_cast<gui::Color>(answer.numberOr(-1)), c.expected);
  }
}

// ---- The series colours dialog ----------------------------------------------------------------

TEST_F(ChartColoursTest, TheColoursDialogCopiesTheChosenColoursOnlyWhenAccepted) {
  auto g = TGraph::New(0, 0, *window_, 300, 200);
  g->AddSerie({1}, "A", 255);
  g->AddSerie({2}, "B", 65280);
  // Cancelling has to come first: it leaves the second series at 65280, so the accepting round
  // again finds 255 in the green box. The other way round, that check would meet the 2 typed
  // before.
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    seen.clear();
    // One handler answers both dialogs. Pressing the list entry's button opens the colour dialog,
    // which calls this handler again and finishes before the outer call goes on to its own
    // buttons.
    auto handler = answerWith([accept](gui::ModalRun& run) {
      if (run.title() == "Color") {  // the colour dialog over the second series' colour
        EXPECT_EQ(run.controlText(kColourGreen), "255");
        run.typeText(kColourRed, "1");
        run.typeText(kColourGreen, "2");
        run.typeText(kColourBlue, "3");
        run.pressButton(1);
        return;
      }
      for (int id : run.controlIds())
        if (run.control(id)->kind() == gui::ControlKind::ListBox) {
          EXPECT_EQ(run.control(id)->items(), (std::vector<std::string>{"A", "B"}));
          // The entry must be selected first, because the button belongs to the selected entry.
          run.select(id, 2);
          run.press(id);  // the button of the selected entry
        }
      run.pressButton(accept ? 1 : 2);  // "&Aceptar", "&Cancelar"
    });
    COLORESLEYENDAS(*g);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "Colores de las series");
    EXPECT_EQ(g->data.aSeries[0].colour, 255u);
    // The colour dialog is accepted in both rounds, so in the cancelled one the new colour reached
    // the list but not the chart.
    EXPECT_EQ(g->data.aSeries[1].colour, accept ? gui::rgb(1, 2, 3) : gui::Color(65280));
  }
}

}  // namespace
}  // namespace output
