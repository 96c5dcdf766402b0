// A browse with its saved layout (contract in browse_layout.h).
#include "shell/settings/browse_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "controls/browse/twbrowseex.h"
#include "gui/system_metrics.h"
#include "shell/layout/window_layouts.h"
#include "shell/settings/appearance_store.h"

namespace shell {

namespace {

// What a browse takes from its saved row, read before it is built: the widths go into the sizes
// the constructor is given.
struct SavedBrowse {
  std::shared_ptr<controls::TFont> font;
  gui::Color textColour = gui::kNoColor;
};

SavedBrowse takeSavedBrowse(std::vector<int>& aColSizes, std::shared_ptr<controls::TFont> oFont, gui::Color nClrFore) {
  SavedBrowse out{std::move(oFont), nClrFore};
  const std::optional<BrowseLayout> saved = readNextBrowseLayout(aColSizes.size());
  if (!saved) return out;
  // A width of 0 was never saved (or could not be kept): the column keeps the width it was given
  // rather than vanish.
  for (std::size_t i = 0; i < saved->widths.size() && i < aColSizes.size(); ++i)
    if (saved->widths[i] > 0) aColSizes[i] = saved->widths[i];
  const LayoutFont& f = saved->font;
  if (!f.face.empty())
    out.font = controls::TFont::New(f.face, static_cast<int>(std::lround(std::abs(f.width))), std::abs(f.height), false,
                                    f.bold, f.escapement, f.orientation, f.weight, f.italic, f.underline, f.strikeOut);
  // A browse saved without a text colour of its own (0) keeps the one it is given.
  if (f.colour != 0) out.textColour = static_cast<gui::Color>(f.colour);
  return out;
}

// The user's look on a new browse: the saved font and text colour, the line style, the background
// by LCOLORBRW (button face in the classic look, the window colour otherwise) and LoadLook.
void applyLook(controls::TWBrowse& browse, const SavedBrowse& saved) {
  if (saved.font) browse.SetFont(saved.font);
  browse.nLineStyle = NLINESTYLE();
  browse.SetColor(saved.textColour, gui::getSysColor(LCOLORBRW() ? gui::COLOR_BTNFACE : gui::COLOR_WINDOW));
  browse.LoadLook();
  if (saved.textColour != gui::kNoColor) browse.nxClrText = saved.textColour;
}

}  // namespace

std::shared_ptr<controls::TWBrowse> CONFBRWNEW(int nRow, int nCol, int nWidth, int nHeight,
                                               std::shared_ptr<controls::BrowseSource> oSource,
                                               std::vector<std::string> aHeaders, std::vector<int>& aColSizes,
                                               controls::TWindow& oWnd, bool lPixels, std::shared_ptr<controls::TFont> oFont,
                                               gui::Color nClrFore, bool lExtended) {
  const SavedBrowse saved = takeSavedBrowse(aColSizes, std::move(oFont), nClrFore);
  std::shared_ptr<controls::TWBrowse> browse;
  if (lExtended)
    browse = controls::TWBrowseEx::New(nRow, nCol, nWidth, nHeight, std::move(oSource), std::move(aHeaders), aColSizes, oWnd,
                                       lPixels);
  else
    browse = controls::TWBrowse::New(nRow, nCol, nWidth, nHeight, std::move(oSource), std::move(aHeaders), aColSizes, oWnd,
                                     lPixels);
  applyLook(*browse, saved);
  return browse;
}

std::shared_ptr<controls::TWBrowse> CONFBRWREDEFINE(int nId, std::shared_ptr<controls::BrowseSource> oSource,
                                                    std::vector<std::string> aHeaders, std::vector<int>& aColSizes,
                                                    controls::TWindow& oDlg, std::shared_ptr<controls::TFont> oFont,
                                                    gui::Color nClrFore) {
  const SavedBrowse saved = takeSavedBrowse(aColSizes, std::move(oFont), nClrFore);
  auto browse = controls::TWBrowse::ReDefine(nId, std::move(oSource), std::move(aHeaders), aColSizes, oDlg);
  applyLook(*browse, saved);
  return browse;
}

gui::Rect browseRectBesideBar(const gui::Rect& client, int nBarMode, int nBtnWidth, int nBtnHeight,
                              const BrowseMargins& m) {
  gui::Rect r{client.top + m.top - 1, client.left + m.left - 1, client.bottom - m.bottom, client.right - m.right};
  switch (nBarMode) {
    case controls::kBarTop:
      r.top = client.top + m.top + nBtnHeight;
      r.left = client.left + m.left;
      break;
    case controls::kBarLeft:
      r.left = client.left + m.left + nBtnWidth - 1;
      break;
    case controls::kBarRight:
      r.right = client.right - (m.right + nBtnWidth + 1);
      break;
    case controls::kBarBottom:
      r.bottom = client.bottom - (m.bottom + nBtnHeight + 2);
      break;
    case controls::kBarFloat:
      break;
    default:
      // No bar: the whole client area less the margins.
      r.top = client.top + m.top;
      r.left = client.left + m.left;
      break;
  }
  return r;
}

void SETBROWSE(controls::TWindow& oWnd, controls::TWBrowse& oBrw, const controls::TBar* oBar, const BrowseMargins& margins) {
  const gui::Rect client{0, 0, oWnd.nHeight(), oWnd.nWidth()};
  const gui::Rect r = oBar ? browseRectBesideBar(client, oBar->nMode, oBar->nBtnWidth, oBar->nBtnHeight, margins)
                           : browseRectBesideBar(client, 0, 0, 0, margins);
  oBrw.Move(r.top, r.left, std::max(0, r.width()), std::max(0, r.height()));
}

void SELFON(controls::TWBrowse& oBrw) {
  oBrw.SelFont();
  oBrw.SetFocus();
}

}  // namespace shell
