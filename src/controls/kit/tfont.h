// TFont: a font object of the kit over gui::Font (face, width, height, bold, escapement ...).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/value.h"
#include "gui/font.h"

namespace controls {

class TFont : public base::Object {
 public:
  std::string className() const override { return "TFONT"; }

  std::string cFaceName;
  int nWidth = 0;
  int nHeight = 0;       // LOGFONT height: negative = character height in pixels
  bool lBold = false;
  bool lItalic = false;
  bool lUnderline = false;
  bool lStrikeOut = false;
  int nEscapement = 0;   // tenths of a degree
  int nWeight = 0;

  // The kit's argument order: face, width, height, from-user, bold, escapement, orientation,
  // weight, italic, underline, strike-out.
  static std::shared_ptr<TFont> New(std::string_view cFaceName, int nWidth, int nHeight, bool lFromUser = false,
                                    bool lBold = false, int nEscapement = 0, int nOrientation = 0, int nWeight = 0,
                                    bool lItalic = false, bool lUnderline = false, bool lStrikeOut = false);
  // The font of a LOGFONT record.
  static std::shared_ptr<TFont> FromLogFont(const gui::LogFont& lf);

  const gui::Font& font() const { return font_; }
  // The font's cell height in pixels (tmHeight).
  int nTextHeight() const { return font_.height(); }
  // Releases the font; the object keeps its data.
  void End() {}

 private:
  gui::Font font_;
};

// The height DrawText gives a word-wrapped text in `font` between the edges `left` and `right`.
int wrappedHeight(const gui::Font& font, std::string_view text, int left, int right);

}  // namespace controls
