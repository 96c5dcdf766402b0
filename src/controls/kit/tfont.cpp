// TFont over gui::Font.
#include "controls/kit/tfont.h"

namespace controls {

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
  f->lBold = lf.bold || lf.weight >= 600;
  f->lItalic = lf.italic;
  f->lUnderline = lf.underline;
  f->lStrikeOut = lf.strikeOut;
  f->nEscapement = lf.escapement;
  f->nWeight = lf.weight;
  f->font_ = gui::Font(lf);
  return f;
}

}  // namespace controls
