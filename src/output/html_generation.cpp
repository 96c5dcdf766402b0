// The progress frame of a paged HTML set being written.
#include "output/html_generation.h"

#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "frame/system_routines.h"
#include "gui/modal.h"
#include "output/html_pages.h"

namespace output {

namespace {

controls::TDialog* g_frame = nullptr;

}  // namespace

controls::TDialog* htmlGenerationFrame() { return g_frame; }

bool writePagesShowingProgress(TQZWeb& oWeb) {
  // 200 x 75 pixels in the user's font: the text above, the meter below.
  auto dlg = controls::TDialog::New(0, 0, 75, 200, {}, {}, nullptr, true);
  dlg->SetFont(controls::TFont::FromLogFont(
      gui::LogFont{frame::CFONTNAME(), frame::NFONTVSIZE() ? -frame::NFONTVSIZE() : -11, frame::NFONTHSIZE()}));
  (void)controls::TSay::New(10, 10, controls::TextSource(std::string(kHtmlGenerationText)), *dlg, {}, {},
                                   false, false, false, true, gui::kNoColor, gui::kNoColor, 180, 16);
  double done = 0;
  auto meter = controls::TMeter::New(36, 10, controls::SetGet(done), 100, *dlg, 180, 18, true);
  dlg->modalInfo.kind = gui::ModalKind::Progress;
  bool finished = false;
  dlg->bValid = [&finished] { return finished; };  // the pages are written to the end
  bool written = false, ran = false;
  controls::TMeter* m = meter.get();
  controls::TDialog* raw = dlg.get();
  dlg->bStart = [&] {
    ran = true;
    g_frame = raw;
    written = oWeb.WritePages([m](int pages, int total) {
      m->SetTotal(total > 0 ? total : 1);
      m->Set(pages);
    });
    g_frame = nullptr;
    finished = true;
    raw->End(gui::IDOK);
  };
  dlg->Activate(true);
  g_frame = nullptr;
  if (!ran) written = oWeb.WritePages();
  return written;
}

}  // namespace output
