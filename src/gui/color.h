// Colours as the system writes them: Windows COLORREF values, red in the low byte (0x00BBGGRR).
#pragma once

#include <QColor>

#include <cstdint>

namespace gui {

using Color = std::uint32_t;

// CLR_INVALID: "no colour given", the default of every optional colour argument.
inline constexpr Color kNoColor = 0xFFFFFFFFu;

// RGB(r, g, b) of the Windows API.
constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

inline constexpr Color kWhite = rgb(255, 255, 255);  // 16777215
inline constexpr Color kDarkRed = rgb(128, 0, 0);     // 128
inline constexpr Color kMagenta = rgb(255, 0, 255);   // 16711935, the mask colour of the system's pictures
inline constexpr Color kGrey = rgb(128, 128, 128);    // 8421504
inline constexpr Color kLightGrey = rgb(192, 192, 192);  // 12632256, the light grey stock brush
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

inline QColor toQColor(Color c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
inline Color fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

}  // namespace gui
