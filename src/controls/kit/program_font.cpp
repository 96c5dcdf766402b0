// The program's font from the frame's named routines.
#include "controls/kit/program_font.h"

#include <cmath>

#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/tfont.h"
#include "gui/system_metrics.h"

namespace controls {

std::shared_ptr<TFont> programFont(bool bold, int height, double scale) {
  std::string face = gui::kDefaultGuiFontFace;
  int width = 0, h = gui::kDefaultGuiFontHeight;
  // A missing routine, an answer that is not text or a blank one keeps the default face.
  if (auto v = base::tryCallFunction("CFONTNAME", {}); v && v->isText() && !base::allTrim(v->text()).empty())
    face = base::allTrim(v->text());
  // NFONTVSIZE gives the width, where 0 is accepted; NFONTHSIZE gives the height, where 0 keeps
  // the default.
  if (auto v = base::tryCallFunction("NFONTVSIZE", {}); v && v->isNumber()) width = static_cast<int>(v->number());
  if (auto v = base::tryCallFunction("NFONTHSIZE", {}); v && v->isNumber() && v->number() != 0)
    h = static_cast<int>(v->number());
  if (height != 0) h = height;
  // Scaling comes last, so it also applies to the caller's height, and the sign survives: -12 at
  // 1.5 gives -18.
  h = static_cast<int>(std::lround(h * scale));
  return TFont::New(face, width, h, false, bold);
}

}  // namespace controls
