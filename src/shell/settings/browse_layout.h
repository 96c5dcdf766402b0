// A browse of a window whose layout is being restored: it takes the columns, font and text colour
// saved for it (matched by creation order after its window or dialog) and the user's browse look:
// line style, the background by LCOLORBRW and the colours of LoadLook.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/bars/tbar.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/tfont.h"
#include "gui/color.h"
#include "gui/geometry.h"

namespace shell {

// CONFBRWNEW: the browse constructor's arguments; `aColSizes` is filled in place with the saved
// widths (only as many as it has; a column saved as 0 keeps the width given). The saved font takes
// the place of `oFont` and the saved text colour the place of `nClrFore`. With `lExtended` the
// browse is the extended one (TWBrowseEx).
std::shared_ptr<controls::TWBrowse> CONFBRWNEW(int nRow, int nCol, int nWidth, int nHeight,
                                               std::shared_ptr<controls::BrowseSource> oSource,
                                               std::vector<std::string> aHeaders, std::vector<int>& aColSizes,
                                               controls::TWindow& oWnd, bool lPixels = false,
                                               std::shared_ptr<controls::TFont> oFont = {},
                                               gui::Color nClrFore = gui::kNoColor, bool lExtended = false);

// CONFBRWREDEFINE: the browse of a resource dialog (control `nId`) with the next saved browse of the
// window: `aColSizes` filled in place (a column saved as 0 keeps its width), the saved font in
// place of `oFont` and the saved text colour in place of
// `nClrFore`; then the user's line style, the background by LCOLORBRW and the user's look.
std::shared_ptr<controls::TWBrowse> CONFBRWREDEFINE(int nId, std::shared_ptr<controls::BrowseSource> oSource,
                                                    std::vector<std::string> aHeaders, std::vector<int>& aColSizes,
                                                    controls::TWindow& oDlg, std::shared_ptr<controls::TFont> oFont = {},
                                                    gui::Color nClrFore = gui::kNoColor);

// The margins SETBROWSE leaves around a browse, in pixels.
struct BrowseMargins {
  int top = 0, left = 0, right = 0, bottom = 0;
};
// Where SETBROWSE puts a browse in a client rectangle {0, 0, height, width} beside a button bar of
// that mode (1 top, 2 left, 3 right, 4 bottom, 5 floating; 0 for no bar) and button size. The
// sides the bar does not touch lose their margins; the bar's side loses the bar as well.
gui::Rect browseRectBesideBar(const gui::Rect& client, int nBarMode, int nBtnWidth, int nBtnHeight,
                              const BrowseMargins& margins);

// SETBROWSE: fits the browse to the window's client area less the button bar (none: the whole
// area) and the margins.
void SETBROWSE(controls::TWindow& oWnd, controls::TWBrowse& oBrw, const controls::TBar* oBar = nullptr,
               const BrowseMargins& margins = {});

// SELFON: the browse's font chooser, then the focus to the browse.
void SELFON(controls::TWBrowse& oBrw);

}  // namespace shell
