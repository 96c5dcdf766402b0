// The tree builder: builds, level by level, the list of tree items that a browse shows in tree mode
// (the trees of menu options and of listings).
//
//   auto tree = TREEBEGIN("FOLDOPEN", "FOLDCLOSE");
//     TREEITEM_("Ventas");
//     TREEBEGIN();
//       TREEITEM_("Facturas", "", "", "", "", false);
//     TREEEND();            // hangs the level under "Ventas"
//   TREEEND();              // the outermost level: the builder forgets its state
//
// Module state: the stack of open levels, the level number, the default open and closed pictures
// (set by each TREEBEGIN that names them and kept across levels) and a cache of pictures by name,
// looked up without regard to case, so that every level and item naming one picture shares it.
// resetTreeBuilder empties it for tests.
#pragma once

#include <memory>
#include <string_view>

#include "controls/browse/tlinklist.h"

namespace controls {

// Starts a level; the non-empty names become the level's default open and closed pictures
// (resource pictures). Answers the level's list.
std::shared_ptr<TLinkList> TREEBEGIN(std::string_view cBmpOpen = "", std::string_view cBmpClose = "");

// _TREEITEM (the leading underscore is reserved in C++): adds an item to the current level; answers
// it. The pictures are taken in this order, a later one overriding an earlier one: the open resource
// sets both pictures, the closed resource the closed one, the open file both, the closed file the
// closed one. A file that cannot be read gives no picture. Answers nullptr outside TREEBEGIN/TREEEND.
std::shared_ptr<TTreeItem> TREEITEM_(std::string_view cPrompt, std::string_view cResOpen = "",
                                     std::string_view cResClose = "", std::string_view cBmpOpen = "",
                                     std::string_view cBmpClose = "", bool lOpened = false);

// Ends the current level: a nested level with items hangs under the last item of the enclosing
// level (which takes the level's default pictures when it has none); an empty one is dropped. The
// outermost level empties the stack and the picture cache.
void TREEEND();

// The current level number (0 outside any level).
int treeLevel();
// The count of pictures in the cache.
int treePictureCount();
void resetTreeBuilder();

}  // namespace controls
