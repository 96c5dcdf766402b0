// The visual-theme calls of the window classes by their own names, answered through Qt's style
// (gui/visual_theme.h). Without themes, or for a class Qt's style cannot draw, they answer as on a
// machine without visual styles: not themed, handle 0, no colour.
#pragma once

#include <optional>
#include <string_view>

#include "gui/device_context.h"
#include "gui/visual_theme.h"

namespace controls {

inline bool ISAPPTHEMED() { return gui::themesActive(); }
inline bool ISTHEMEACTIVE() { return gui::themesActive(); }
inline int OPENTHEMEDATA(QWidget* window, std::string_view classList) { return gui::openTheme(window, classList); }
inline int CLOSETHEMEDATA(int theme) { return theme == 0 ? 0 : gui::closeTheme(theme); }
inline bool DRAWTHEMEBACKGROUND(int theme, gui::DeviceContext& dc, int part, int state, const gui::Rect& rect) {
  return gui::drawThemeBackground(theme, dc, part, state, rect);
}
inline std::optional<gui::Color> GETTHEMECOLOR(int theme, int part, int state, int property = 204) {
  return gui::themeColor(theme, part, state, property);
}

// The folder module's names of the same calls.
inline bool C5_ISAPPTHEMED() { return ISAPPTHEMED(); }
inline bool C5_ISTHEMEACTIVE() { return ISTHEMEACTIVE(); }
inline int C5_OPENTHEMEDATA(QWidget* window, std::string_view className) { return OPENTHEMEDATA(window, className); }
inline int C5_CLOSETHEMEDATA(int theme) { return CLOSETHEMEDATA(theme); }
inline bool C5_DRAWTHEMEBACKGROUND(int theme, gui::DeviceContext& dc, int part, int state, const gui::Rect& rect) {
  return DRAWTHEMEBACKGROUND(theme, dc, part, state, rect);
}
inline bool C5_DRAWTHEMETEXT(int theme, gui::DeviceContext& dc, int part, int state, std::string_view text,
                             unsigned flags, const gui::Rect& rect) {
  return gui::drawThemeText(theme, dc, part, state, text, flags, rect);
}

}  // namespace controls
