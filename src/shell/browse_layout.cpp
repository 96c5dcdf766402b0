// A browse with its saved layout (contract in browse_layout.h).
#include "shell/browse_layout.h"

#include <cmath>

#include "controls/tfont.h"
#include "shell/appearance_store.h"
#include "shell/window_layouts.h"

namespace shell {

std::shared_ptr<controls::TWBrowse> CONFBRWNEW(int nRow, int nCol, int nWidth, int nHeight,
                                               std::shared_ptr<controls::BrowseSource> oSource,
                                               std::vector<std::string> aHeaders, std::vector<int>& aColSizes,
                                               controls::TWindow& oWnd, bool lPixels) {
  const std::optional<BrowseLayout> saved = readNextBrowseLayout(aColSizes.size());
  // A width of 0 was never saved (or could not be kept): the column keeps the width it was given
  // rather than vanish.
  if (saved)
    for (std::size_t i = 0; i < saved->widths.size() && i < aColSizes.size(); ++i)
      if (saved->widths[i] > 0) aColSizes[i] = saved->widths[i];
  auto browse = controls::TWBrowse::New(nRow, nCol, nWidth, nHeight, std::move(oSource), std::move(aHeaders), aColSizes,
                                        oWnd, lPixels);
  if (saved && !saved->font.face.empty()) {
    const LayoutFont& f = saved->font;
    browse->SetFont(controls::TFont::New(f.face, static_cast<int>(std::lround(std::abs(f.width))), std::abs(f.height), false,
                                         f.bold, f.escapement, f.orientation, f.weight, f.italic, f.underline, f.strikeOut));
  }
  browse->nLineStyle = NLINESTYLE();
  return browse;
}

}  // namespace shell
