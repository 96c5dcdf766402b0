// The in-place row editor: its layout as a table of cases, and the editor over a browse's row
// answered through the modal seam: accepted, refused by a field's valid, closed, and not opened
// when its when condition fails.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/value.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "frame/frame_test_support.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "shell/edit_line.h"

namespace {

using base::Value;

// Checks the row editor first as pure geometry and then as a modal dialog over a three-row browse.
// The fixture owns the values being edited; its builder binds one TGet to each, so text typed
// inside the modal handler can be read from them after LEDITLINE returns. Since the call blocks
// while the dialog is open, each handler must be in place beforehand and has to leave the dialog
// closed.
TEST(EditLineLayout, TableOfCases) {
  // In these rows the button starts 13 past the summed widths and the editor ends 30 further on:
  // 80 + 120 gives 213 and 243, and no columns gives 13 and 43. Each column after the first starts
  // 2 past the end of the one before it, so 80 leads to 82. The top lies 4 above the row, 200 to
  // 196; placed above, it moves up another 34 to 162, and with a height of 38 it ends at 200,
  // where the row begins.
  struct Row {
    const char* id;
    std::vector<int> widths;
    int rowTop, rowHeight, headerFont, caption;
    bool above;
    int top, width, height, fieldsTop, buttonLeft;
    std::vector<int> columns;
  } rows[] = {
      {"plain", {80, 120}, 200, 18, 0, 0, false, 196, 243, 38, 1, 213, {0, 82}},
      {"headers", {80, 120}, 200, 18, 14, 0, false, 196, 243, 56, 19, 213, {0, 82}},
      {"caption", {50}, 100, 16, 0, 19, false, 96, 93, 54, 1, 63, {0}},
      {"above", {80, 120}, 200, 18, 0, 0, true, 196 - 34, 243, 38, 1, 213, {0, 82}},
      {"no columns", {}, 10, 18, 0, 0, false, 6, 43, 38, 1, 13, {}},
  };
  for (const Row& r : rows) {
    // The left edge, 30, is the same for every case and must come back unchanged.
    const shell::EditLineLayout l =
        shell::editLineLayout(r.widths, r.rowTop, 30, r.rowHeight, r.headerFont, r.caption, r.above);
    EXPECT_EQ(l.top, r.top) << r.id;
    EXPECT_EQ(l.left, 30) << r.id;
    EXPECT_EQ(l.width, r.width) << r.id;
    EXPECT_EQ(l.height, r.height) << r.id;
    EXPECT_EQ(l.fieldsTop, r.fieldsTop) << r.id;
    EXPECT_EQ(l.fieldHeight, r.rowHeight + 8) << r.id;
    EXPECT_EQ(l.buttonLeft, r.buttonLeft) << r.id;
    EXPECT_EQ(l.buttonWidth, 20) << r.id;
    EXPECT_EQ(l.columns, r.columns) << r.id;
  }
}

class EditLineTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    host = controls::TWindow::New(0, 0, 300, 500, "Valores", nullptr, true);
    auto source = std::make_shared<controls::ArraySource>(
        std::vector<std::vector<std::string>>{{"1", "Uno"}, {"2", "Dos"}, {"3", "Tres"}});
    browse = controls::TWBrowse::New(10, 10, 300, 200, source, {"Valor", "Resulta"}, {60, 150}, *host, true);
  }
  void TearDown() override {
    // The browse was created inside the host window, so it is released first.
    browse.reset();
    host.reset();
    FrameTest::TearDown();
  }
  // Two fields bound to the values, the second refusing an empty text when `strict`.
  shell::EditLineBuilder builder(bool strict = false) {
    return [this, strict](controls::TDialog& dlg, std::vector<std::shared_ptr<controls::TControl>>& gets,
                          const std::shared_ptr<controls::TFont>&) {
      // The list arrives with one slot per value already made; the builder fills the slots and
      // does not add to them.
      ASSERT_EQ(gets.size(), values.size());
      for (std::size_t i = 0; i < gets.size(); ++i) {
        auto get = controls::TGet::New(0, 0, controls::SetGet(values[i]), dlg, 10, 10, {}, {}, true);
        // The handlers find the fields by these numbers, 101 and 102, so the widget has to carry
        // the number too.
        get->nId = 101 + static_cast<int>(i);
        if (auto* cw = get->controlWidget()) cw->setId(get->nId);
        // The check reads the bound value and not the widget, and trims it, so a field holding
        // only blanks is refused as well.
        if (strict && i == 1) get->bValid = [this] { return !base::trim(values[1].textOr("")).empty(); };
        gets[i] = get;
      }
    };
  }
  std::shared_ptr<controls::TWindow> host;
  std::shared_ptr<controls::TWBrowse> browse;
  // Padded with blanks like fixed-width fields, which is why the tests trim before comparing.
  std::vector<Value> values{Value("2   "), Value("Dos       ")};
};

TEST_F(EditLineTest, AcceptedWithTheFieldsInTheirColumns) {
  // Moves to the second row, the one whose contents the values hold.
  browse->GoDown();
  std::vector<int> fieldLefts;
  std::vector<int> fieldHeights;
  std::string title;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    // Everything read from the dialog is copied out here, because the comparisons below run after
    // it has closed.
    title = run.title();
    EXPECT_EQ(run.buttons(), (std::vector<std::string>{"&A"}));
    for (int id : {101, 102}) {
      QWidget* w = run.control(id) ? run.control(id)->widget() : nullptr;
      ASSERT_NE(w, nullptr);
      fieldLefts.push_back(w->x());
      fieldHeights.push_back(w->height());
    }
    EXPECT_TRUE(run.typeText(101, "7"));
    EXPECT_TRUE(run.typeText(102, "Siete"));
    EXPECT_TRUE(run.pressButton(1));
  });
  EXPECT_TRUE(shell::LEDITLINE(*browse, values, builder(), {}, "Modificar"));
  EXPECT_EQ(title, "Modificar");
  EXPECT_EQ(base::trim(values[0].textOr("")), "7");
  EXPECT_EQ(base::trim(values[1].textOr("")), "Siete");
  // The widths are taken from the browse itself, so the expected position follows its actual
  // columns: the second field starts 2 past the first one's width.
  const std::vector<int> widths = browse->columnWidths();
  EXPECT_EQ(fieldLefts, (std::vector<int>{0, widths[0] + 2}));
  EXPECT_EQ(fieldHeights, (std::vector<int>{browse->nHRow() + 8, browse->nHRow() + 8}));
}

TEST_F(EditLineTest, AFieldThatFailsItsValidKeepsTheEditorOpen) {
  int runs = 0;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    ++runs;
    EXPECT_TRUE(run.typeText(102, ""));
    (void)run.pressButton(1);   // the empty field holds the focus, or "&A" finds it invalid
    EXPECT_TRUE(run.isOpen());  // either way the editor stays open
    // Without this the editor would stay open and LEDITLINE would not return; closing it this way
    // answers false.
    run.close();
  });
  // Here the first builder is left empty and the second one is used, together with the column
  // names; the other tests do the reverse.
  EXPECT_FALSE(shell::LEDITLINE(*browse, values, {}, builder(true), {}, {}, {}, {"Valor", "Resulta"}));
  EXPECT_EQ(runs, 1);
}

TEST_F(EditLineTest, TheDialogsValidAndTheWhenCondition) {
  int runs = 0;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    ++runs;
    EXPECT_TRUE(run.pressButton(1));
    // When the dialog's valid refuses, pressing the button leaves it open, so it has to be closed
    // here for the call to end.
    if (run.isOpen()) run.close();
  });
  // The dialog's valid refuses: closing it then answers false.
  bool allow = false;
  EXPECT_FALSE(shell::LEDITLINE(*browse, values, builder(), {}, {}, {}, [&] { return allow; }));
  // A when condition that fails: no editor at all.
  EXPECT_FALSE(shell::LEDITLINE(*browse, values, builder(), {}, {}, [] { return false; }));
  // Two calls but a single run: the one whose when condition failed never reached the handler.
  EXPECT_EQ(runs, 1);
  allow = true;
  // With the valid now accepting, the same button press closes the editor and the answer is true.
  EXPECT_TRUE(shell::LEDITLINE(*browse, values, builder(), {}, {}, {}, [&] { return allow; }));
}

}  // namespace
