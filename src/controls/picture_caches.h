// The picture caches of the controls as one: each is kept by its own folder, and freeing them all
// reaches across the folders, so it stands above them.
#pragma once

namespace controls {

// XRESALLFREE: frees the picture caches of the controls: the button atlas (DELBMPBTN), the browse
// strip (DELBMPBRW), the menu strip (DELBMPMNU) and the combo boxes' (DELBMPCBX). Pictures already
// taken by controls stay theirs; the next button, browse or menu loads its pictures anew.
void XRESALLFREE();

}  // namespace controls
