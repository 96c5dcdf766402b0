// The browse windows of the editor slots (contract in editor_windows_p.h).
#include "dictionary/editor_windows_p.h"

#include <array>
#include <string>
#include <utility>

#include "controls/kit/twindow.h"
#include "dbf/workarea.h"

namespace dictionary::editors {

namespace {

std::array<std::shared_ptr<TBrwDataQZ>, 15>& browses() {
  static std::array<std::shared_ptr<TBrwDataQZ>, 15> b;
  return b;
}

bool validSlot(int nSlot) { return nSlot >= 1 && nSlot <= 15; }

}  // namespace

std::shared_ptr<TBrwDataQZ> openEditorWindow(int nSlot, std::string_view cLayout, SetTable table,
                                             std::string_view cCaption, bool lCentered,
                                             const std::function<void(TBrwDataQZ&)>& configure,
                                             std::function<void()> onClose) {
  if (!validSlot(nSlot)) return nullptr;
  const auto index = static_cast<std::size_t>(nSlot - 1);
  DictionaryClassData& data = dictionaryClassData();
  if (data.alOpen[index] && browses()[index]) {
    browses()[index]->Show();
    return browses()[index];
  }
  const std::string alias = TDictQZ::alias(table);
  if (dbf::areaOf(alias) == nullptr) return nullptr;
  auto brw = TBrwDataQZ::New(cLayout, alias, cCaption, lCentered);
  configure(*brw);
  brw->Activate();
  if (brw->oWnd) {
    // The browse's own close (its slot flag) and then the editor's.
    auto previous = brw->oWnd->bValid;
    brw->oWnd->bValid = [previous, onClose = std::move(onClose)] {
      if (previous && !previous()) return false;
      if (onClose) onClose();
      return true;
    };
  }
  data.aoBrws[index] = brw->oWnd;
  browses()[index] = brw;
  return brw;
}

std::shared_ptr<TBrwDataQZ> editorWindow(int nSlot) {
  if (!validSlot(nSlot)) return nullptr;
  const auto index = static_cast<std::size_t>(nSlot - 1);
  return dictionaryClassData().alOpen[index] ? browses()[index] : nullptr;
}

void refreshEditorWindow(int nSlot) {
  // The window's filter too: the editors move over its table in other orders, which drops it.
  if (auto brw = editorWindow(nSlot)) brw->Refresh();
}

void resetEditorWindows() {
  for (auto& b : browses()) b.reset();
}

}  // namespace dictionary::editors
