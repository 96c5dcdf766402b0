// A browse of a window whose layout is being restored: it takes the columns, font and text colour
// saved for it (matched by creation order) and the user's browse look.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/browse_source.h"
#include "controls/twbrowse.h"

namespace shell {

// CONFBRWNEW: the browse constructor's arguments; `aColSizes` is filled in place with the saved widths
// (only as many as it has; a column saved as 0 keeps the width given), and the browse gets the saved font and the user's line style.
std::shared_ptr<controls::TWBrowse> CONFBRWNEW(int nRow, int nCol, int nWidth, int nHeight,
                                               std::shared_ptr<controls::BrowseSource> oSource,
                                               std::vector<std::string> aHeaders, std::vector<int>& aColSizes,
                                               controls::TWindow& oWnd, bool lPixels = false);

}  // namespace shell
