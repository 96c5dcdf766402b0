// TFont over gui::Font.
#include "controls/kit/tfont.h"

#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/text_layout.h"

namespace controls {

// Builds font objects and measures wrapped text. New packs its arguments into a LOGFONT record,
// ignoring the from-user flag and the orientation, and FromLogFont fills the object from it, so
// both ways set the same fields.
std::shared_ptr<TFont> TFont::New(std::string_view cFaceName, int nWidth, int nHeight, bool, bool lBold,
                                  int nEscapement, int, int nWeight, bool lItalic, bool lUnderline, bool lStrikeOut) {
  return FromLogFont(gui::LogFont{std::string(cFaceName), nHeight, nWidth, lBold, lItalic, lUnderline, lStrikeOut,
                                nEscapement, nWeight});
}

std::shared_ptr<TFont> TFont::FromLogFont(const gui::LogFont& lf) {
  auto f = std::make_shared<TFont>();
  f->cFaceName = lf.face;
  f->nWidth = lf.width;
  f->nHeight = lf.height;
  // A weight of 700 sets lBold even when the record's bold flag is false; nWeight keeps the
  // record's number.
  f->lBold = lf.bold || lf.weight >= 600;
  f->lItalic = lf.italic;
  f->lUnderline = lf.underline;
  f->lStrikeOut = lf.strikeOut;
  f->nEscapement = lf.escapement;
  f->nWeight = lf.weight;
  f->font_ = gui::Font(lf);
  return f;
}

int wrappedHeight(const gui::Font& font, std::string_view text, int left, int right) {
  // One pixel is enough, because DT_CALCRECT measures without drawing.
  gui::Bitmap scratch(1, 1);
  gui::DeviceContext dc(scratch);
  dc.selectFont(font);
  gui::Rect r{0, left, 0, right};
  return dc.drawText(text, r, gui::DT_WORDBREAK | gui::DT_CALCRECT);
}

}  // namespace controls
