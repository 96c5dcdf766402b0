// The theme colours a painter may ask for: each property from the style's palette, in the disabled
// group for the disabled state, and nothing for a property the style has no colour for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "controls/kit/themes.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/reset.h"
#include "gui/visual_theme.h"

namespace {

using namespace controls;

TEST(ThemeColour, EachPropertyComesFromItsPaletteRole) {
  controls::test_support::resetKit();
  gui::ensureApplication();
  const int theme = OPENTHEMEDATA(nullptr, "BUTTON");
  ASSERT_NE(theme, 0);
  const QPalette palette = QApplication::palette();
  struct Case {
    int property;
    QPalette::ColorRole role;
  } cases[] = {
      {204, QPalette::ButtonText},  {3803, QPalette::ButtonText}, {3802, QPalette::Button},
      {3801, QPalette::Mid},        {3804, QPalette::Midlight},   {3805, QPalette::Light},
      {3806, QPalette::Dark},       {3807, QPalette::Shadow},     {3808, QPalette::Button},
      {3815, QPalette::Shadow},
  };
  for (const Case& c : cases) {
    for (const auto& [state, group] : {std::pair{gui::TIS_NORMAL, QPalette::Active},
                                       std::pair{gui::TIS_DISABLED, QPalette::Disabled}}) {
      const std::optional<gui::Color> colour = GETTHEMECOLOR(theme, 1, state, c.property);
      ASSERT_TRUE(colour.has_value()) << c.property;
      EXPECT_EQ(*colour, gui::fromQColor(palette.color(group, c.role))) << c.property << " state " << state;
    }
  }
  // Gradient, glow and hint colours: nothing, so the caller takes its own.
  for (int property : {3810, 3816, 3823, 0}) EXPECT_FALSE(GETTHEMECOLOR(theme, 1, 1, property).has_value()) << property;
  EXPECT_EQ(CLOSETHEMEDATA(theme), 0);
  EXPECT_FALSE(GETTHEMECOLOR(theme, 1, 1).has_value());
  controls::test_support::resetKit();
}

}  // namespace
