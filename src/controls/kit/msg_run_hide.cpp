// SYSWAIT and the hidden message dialogs.
#include "controls/kit/msg_run_hide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "gui/application.h"
#include "os/clock.h"

namespace controls {

void SYSWAIT(double nSeconds) {
  // Written as a negation so that NaN returns at once too, along with zero and negative times.
  if (!(nSeconds > 0)) return;
  const std::int64_t total = std::llround(nSeconds * 1000.0);
  const std::int64_t start = os::ticks();
  for (;;) {
    // Events run before the time is checked, so even a wait that rounds to 0 ms handles the
    // pending ones once. Time spent in their handlers counts towards the wait.
    gui::runPendingEvents();
    const std::int64_t left = total - (os::ticks() - start);
    if (left <= 0) break;
    // Short sleeps keep the windows answering while the time passes.
    os::sleepMs(std::min<std::int64_t>(left, 10));
  }
}

void MSGRUNHIDE(std::string_view cMsg, std::string_view cTitle, std::function<void(TDialog&)> bAction) {
  constexpr int kCharWidth = 8, kHeight = 80;
  // Eight pixels for each character of the longer text, plus eight characters of margin: the
  // default message has 15, so (15 + 8) * 8 = 184, and the label gets 184 - 32 = 152.
  const int width = static_cast<int>(std::max(cMsg.size(), cTitle.size()) + 8) * kCharWidth;
  auto dlg = TDialog::New(kHiddenDialogRow, 0, kHiddenDialogRow + kHeight, width, cTitle, {}, nullptr, true);
  TSay::New(12, 12, TextSource(std::string(cMsg)), *dlg, {}, {}, true, false, false, true, gui::kNoColor,
            gui::kNoColor, width - 32, 20);
  dlg->modalInfo.kind = gui::ModalKind::Progress;
  dlg->modalInfo.text = std::string(cMsg);
  dlg->modalInfo.keepPosition = true;  // off the screen: nobody is to see it
  // The start action is stored in the dialog itself, so it borrows a plain pointer instead of
  // owning its holder.
  TDialog* self = dlg.get();
  dlg->bStart = [self, action = std::move(bAction)] {
    if (action) action(*self);
    else SYSWAIT(1);
    self->End(gui::IDOK);
  };
  dlg->Activate();
}

void MSGWAITHIDE(std::string_view cMsg, std::string_view cTitle, double nSeconds) {
  MSGRUNHIDE(cMsg, cTitle, [nSeconds](TDialog&) { SYSWAIT(nSeconds); });
}

}  // namespace controls
