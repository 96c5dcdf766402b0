// Private to the dictionary editors: the browse windows of the editor slots, opened once and shown
// again while open, kept alive by this module until the slot opens again or the layer is reset.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "dictionary/tbrwdataqz.h"

namespace dictionary::editors {

// Opens the browse window of slot nSlot (the position of layout cLayout) over `table`, with the
// caption; `configure` sets its actions and extra buttons before it is built; `onClose` runs when
// the window closes. When the slot is open already, its window only takes the focus. Answers the
// window's browse object (nullptr when the table is not open).
std::shared_ptr<TBrwDataQZ> openEditorWindow(int nSlot, std::string_view cLayout, SetTable table,
                                             std::string_view cCaption, bool lCentered,
                                             const std::function<void(TBrwDataQZ&)>& configure,
                                             std::function<void()> onClose = {});
// The open browse object of a slot (nullptr when none).
std::shared_ptr<TBrwDataQZ> editorWindow(int nSlot);
// Repaints the browse of a slot when it is open, its filter set again.
void refreshEditorWindow(int nSlot);
// Lets every kept browse object go (tests).
void resetEditorWindows();

}  // namespace dictionary::editors
