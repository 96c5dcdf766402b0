// Back to a clean process state of the gui/ layer, for tests.
#pragma once

namespace gui {

// No modal handler, no sound hook, no dialog templates or resource bitmaps registered at run time,
// and os/'s pending-events hook back in place. Registered window message numbers stay (Windows
// never forgets them either).
void resetForTests();

}  // namespace gui
