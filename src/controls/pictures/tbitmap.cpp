// TBitmap over the bitmap control.
#include "controls/pictures/tbitmap.h"

#include "base/text.h"
#include "controls/pictures/bitmap_cache.h"
#include "gui/control_widgets.h"
#include "os/file.h"

namespace controls {

namespace {
// Null when the control has no widget or one of another class, which the callers that test it
// treat as nothing to update.
gui::BitmapWidget* pictureOf(const TBitmap& b) { return dynamic_cast<gui::BitmapWidget*>(b.widget()); }
// bitmap() returns a reference, so its empty answer needs an object that outlives the call.
const gui::Bitmap kNoBitmap;
}  // namespace

std::shared_ptr<TBitmap> TBitmap::New(int nTop, int nLeft, int nWidth, int nHeight, std::string_view cResName,
                                      std::string_view cBmpFile, TWindow& oWnd, bool lStretch, bool lPixels) {
  auto b = std::make_shared<TBitmap>();
  b->lStretch = lStretch;
  auto* picture = new gui::BitmapWidget(oWnd.widget(), -1, lStretch ? gui::CS_STRETCH : 0u);
  picture->setGeometry(colToPixels(nLeft, lPixels), rowToPixels(nTop, lPixels), nWidth, nHeight);
  // The widget is attached before LoadBitmap, because SetBmp reaches it through widget().
  b->placeNew(oWnd, picture);
  // The handler is looked up at the click, so a bLClicked set later still works. The raw pointer
  // keeps the callback from holding the control alive.
  picture->onClick = [raw = b.get()] {
    if (raw->bLClicked) raw->bLClicked(0, 0, 0);
  };
  b->LoadBitmap(cResName, cBmpFile);
  oWnd.AddControl(b);
  return b;
}

TBitmap::~TBitmap() { Destroy(); }

// Gives back this control's one use of the cached bitmap. Clearing the handle makes a repeated
// call, such as the destructor's, release nothing.
void TBitmap::Destroy() {
  if (hBitmap != 0) DelBmp(hBitmap);
  hBitmap = 0;
}

std::shared_ptr<TBitmap> TBitmap::ReDefine(int nId, std::string_view cResName, std::string_view cBmpFile, TWindow& oDlg,
                                           Action bClick, bool lTransparent) {
  auto b = std::make_shared<TBitmap>();
  b->bindResource(oDlg, nId, {gui::ControlKind::Bitmap}, "BITMAP");
  b->lTransparent = lTransparent;
  if (lTransparent) {
    // The dialog background pictures are named L1 to L22.
    static constexpr std::string_view kBackgrounds = "L1L2L3L4L5L6L7L8L9L10L11L12L13L14L15L16L17L18L19L20L21L22";
    const std::string upper = base::upper(cResName);
    // The empty test is needed because a search for an empty text succeeds at position 0. The name
    // is upper-cased first, so "l7" matches too.
    b->lFondo(!upper.empty() && kBackgrounds.find(upper) != std::string_view::npos);
    if (auto* picture = pictureOf(*b)) picture->setTransparent(true);
  }
  auto* picture = pictureOf(*b);
  if (bClick) b->bLClicked = [bClick](int, int, unsigned) { bClick(); };
  picture->onClick = [raw = b.get()] {
    if (raw->bLClicked) raw->bLClicked(0, 0, 0);
  };
  // With both names empty the load is skipped, since LoadBitmap would set an empty picture on the
  // widget.
  if (!cResName.empty() || !cBmpFile.empty()) b->LoadBitmap(cResName, cBmpFile);
  oDlg.AddControl(b);
  return b;
}

// The resource name is tried first, and the file only when that gave no handle. If both fail the
// widget is emptied and the answer is false.
bool TBitmap::LoadBitmap(std::string_view resName, std::string_view bmpFile) {
  cResName = std::string(resName);
  cBmpFile = std::string(bmpFile);
  Destroy();
  if (!resName.empty()) hBitmap = RegBmp(base::Value(resName));
  if (hBitmap == 0 && !bmpFile.empty()) hBitmap = RegBmp(base::Value(bmpFile));
  const gui::Bitmap* found = cachedBitmap(hBitmap);
  SetBmp(found ? *found : gui::Bitmap());
  return found != nullptr;
}

// An argument left out falls back to the stored name, and a resource name wins over a file. With
// "LOGO" stored, passing only a file therefore loads "LOGO" again; an empty resource text selects
// the file. The answer tells that a source was chosen, not that it loaded.
bool TBitmap::LoadImage(std::optional<std::string> resName, std::optional<std::string> bmpFile) {
  const std::string res = resName.value_or(cResName);
  const std::string file = bmpFile.value_or(cBmpFile);
  Destroy();
  bool used = false;
  if (!res.empty()) {
    hBitmap = RegBmp(base::Value(res));
    cResName = res;
    cBmpFile.clear();
    used = true;
  } else if (!file.empty() && os::fileExists(file)) {
    hBitmap = RegBmp(base::Value(file));
    cBmpFile = file;
    cResName.clear();
    used = true;
  }
  const gui::Bitmap* found = cachedBitmap(hBitmap);
  SetBmp(found ? *found : gui::Bitmap());
  return used;
}

void TBitmap::SetBmp(const gui::Bitmap& bmp) {
  if (auto* picture = pictureOf(*this)) picture->setBitmap(bmp);
}

const gui::Bitmap& TBitmap::bitmap() const {
  auto* picture = pictureOf(*this);
  return picture ? picture->bitmap() : kNoBitmap;
}

std::optional<gui::LResult> TBitmap::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  // A file that was missing at creation is picked up at a later paint. The attempt repeats at each
  // paint while the handle is 0 and ends once one is held; the message goes on to TControl either
  // way.
  if (nMsg == gui::WM_PAINT && hBitmap == 0 && !cBmpFile.empty() && os::fileExists(cBmpFile)) {
    hBitmap = RegBmp(base::Value(cBmpFile));
    if (const gui::Bitmap* found = cachedBitmap(hBitmap)) SetBmp(*found);
  }
  return TControl::HandleEvent(nMsg, nWParam, nLParam);
}

// Passes the flags to the widget again, so values set after its creation take effect.
void TBitmap::Initiate() {
  TControl::Initiate();
  if (auto* picture = pictureOf(*this)) {
    picture->setStretch(lStretch);
    picture->setTransparent(lTransparent);
  }
}

}  // namespace controls
