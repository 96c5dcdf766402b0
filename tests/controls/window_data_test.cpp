// A window's data: what a setter stores its reader answers and the object inspector shows; the
// colours and the font wait for the look (Activate, SetColor, SetFont); the controls a window holds
// are added, placed and dropped through the window, which keeps them alive while it holds them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/value.h"
#include "controls/kit/tcontrol.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/brush.h"
#include "gui/window.h"

namespace {

using namespace controls;

// The tests store values in a window and compare what its readers answer, what the inspector lists
// and what the underlying widget paints with. The window attaches a fresh parentless gui::Window,
// so colours can be followed down to its brush, and makes insertControl public for the test of
// held controls. Stored colours reach the brush at Activate or SetColor, so the order of calls
// matters there.
struct DataWindow : TWindow {
  DataWindow() { attach(new gui::Window(nullptr), true); }
  using TWindow::insertControl;
};

class WindowDataTest : public ::testing::Test {
 protected:
  void SetUp() override { controls::test_support::resetKit(); }
  void TearDown() override { controls::test_support::resetKit(); }
};

// A value as the inspector lists it: text as is, numbers whole, logicals .T. / .F.
std::string shown(const base::Value& v) {
  if (v.isText()) return v.text();
  // The cast drops a fraction, so a colour held as a number reads "255" and not "255.000000".
  if (v.isNumber()) return std::to_string(static_cast<long long>(v.number()));
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  return "(other)";
}

// Answers the first entry with that name. The fallback text sets a name the inspector leaves out
// apart from one listed with an empty value.
std::string inspected(const TWindow& w, const std::string& name) {
  for (const auto& [key, value] : w.inspectData())
    if (key == name) return shown(value);
  return "(not shown)";
}

TEST_F(WindowDataTest, WhatASetterStoresItsReaderAnswersAndTheInspectorShows) {
  const struct {
    const char* name;
    std::function<void(TWindow&)> set;
    std::function<base::Value(const TWindow&)> read;
    const char* expected;
  } rows[] = {
      {"cCaption", [](TWindow& w) { w.cCaption("Clientes"); },
       [](const TWindow& w) { return base::Value(w.cCaption()); }, "Clientes"},
      {"nClrText", [](TWindow& w) { w.nClrText(255); },
       [](const TWindow& w) { return base::Value(w.nClrText()); }, "255"},
      {"nClrPane", [](TWindow& w) { w.nClrPane(12632256); },
       [](const TWindow& w) { return base::Value(w.nClrPane()); }, "12632256"},
      {"cToolTip", [](TWindow& w) { w.cToolTip("Buscar"); },
       [](const TWindow& w) { return base::Value(w.cToolTip()); }, "Buscar"},
      {"cMsg", [](TWindow& w) { w.cMsg("Alt+B busca"); },
       [](const TWindow& w) { return base::Value(w.cMsg()); }, "Alt+B busca"},
      {"cMsgInfo", [](TWindow& w) { w.cMsgInfo("Ficha"); },
       [](const TWindow& w) { return base::Value(w.cMsgInfo()); }, "Ficha"},
      {"lClassic", [](TWindow& w) { w.lClassic(true); },
       [](const TWindow& w) { return base::Value(w.lClassic()); }, ".T."},
      {"lFondo", [](TWindow& w) { w.lFondo(true); },
       [](const TWindow& w) { return base::Value(w.lFondo()); }, ".T."},
  };
  for (const auto& row : rows) {
    // A new window for each row, so that one setter's value cannot make another row pass.
    DataWindow w;
    row.set(w);
    EXPECT_EQ(shown(row.read(w)), row.expected) << row.name;
    EXPECT_EQ(inspected(w, row.name), row.expected) << row.name;
  }
}

TEST_F(WindowDataTest, AColourStoredWaitsForTheLook) {
  DataWindow w;
  auto* window = dynamic_cast<gui::Window*>(w.widget());
  ASSERT_NE(window, nullptr);
  // A copy of the brush, to compare with after the colour is stored.
  const gui::Brush before = window->background();
  w.nClrPane(0x00FF00);
  EXPECT_TRUE(window->background() == before);
  w.Activate(false, true);
  EXPECT_TRUE(window->background() == gui::Brush::solid(0x00FF00));
  // SetColor takes the text colour first and the pane second, and repaints the open window's brush
  // without another Activate.
  w.SetColor(0, 0x0000FF);
  EXPECT_TRUE(window->background() == gui::Brush::solid(0x0000FF));
  w.End();
}

TEST_F(WindowDataTest, TheControlsAreAddedPlacedAndDroppedThroughTheWindow) {
  DataWindow w;
  auto first = std::make_shared<TControl>();
  auto second = std::make_shared<TControl>();
  auto third = std::make_shared<TControl>();
  w.AddControl(first);
  w.AddControl(nullptr);  // nothing to hold
  w.AddControl(third);
  // Goes in before the control now at index 1, so first, third becomes first, second, third. The
  // null added above took no place.
  w.insertControl(1, second);
  ASSERT_EQ(w.aControls().size(), 3u);
  EXPECT_EQ(w.aControls()[0], first);
  EXPECT_EQ(w.aControls()[1], second);
  EXPECT_EQ(w.aControls()[2], third);
  auto fourth = std::make_shared<TControl>();
  w.insertControl(99, fourth);  // past the end: last
  EXPECT_EQ(w.aControls().back(), fourth);

  // The weak pointer does not keep the control alive. Once the local pointer is reset the window
  // is its sole owner, so expiry after the removal shows that the window let it go.
  const std::weak_ptr<TControl> watch = second;
  second.reset();
  // The temporary from lock() lives to the end of this statement, so the control still exists
  // throughout the call and is destroyed right after it.
  w.removeControl(watch.lock().get());
  EXPECT_TRUE(watch.expired());
  // Four controls less one; third moves down from index 2 to 1.
  ASSERT_EQ(w.aControls().size(), 3u);
  EXPECT_EQ(w.aControls()[1], third);
}

}  // namespace
