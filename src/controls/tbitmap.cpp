// TBitmap over the bitmap control.
#include "controls/tbitmap.h"

#include "gui/control_widgets.h"

namespace controls {

namespace {
gui::BitmapWidget* pictureOf(const TBitmap& b) { return dynamic_cast<gui::BitmapWidget*>(b.widget()); }
const gui::Bitmap kNoBitmap;
}  // namespace

std::shared_ptr<TBitmap> TBitmap::New(int nTop, int nLeft, int nWidth, int nHeight, std::string_view cResName,
                                      std::string_view cBmpFile, TWindow& oWnd, bool lStretch, bool lPixels) {
  auto b = std::make_shared<TBitmap>();
  b->lStretch = lStretch;
  auto* picture = new gui::BitmapWidget(oWnd.widget(), -1, lStretch ? gui::CS_STRETCH : 0u);
  picture->setGeometry(colToPixels(nLeft, lPixels), rowToPixels(nTop, lPixels), nWidth, nHeight);
  b->placeNew(oWnd, picture);
  picture->onClick = [raw = b.get()] {
    if (raw->bLClicked) raw->bLClicked(0, 0, 0);
  };
  b->LoadBitmap(cResName, cBmpFile);
  oWnd.AddControl(b);
  return b;
}

std::shared_ptr<TBitmap> TBitmap::ReDefine(int nId, std::string_view cResName, std::string_view cBmpFile, TWindow& oDlg,
                                           Action bClick) {
  auto b = std::make_shared<TBitmap>();
  b->bindResource(oDlg, nId, {gui::ControlKind::Bitmap}, "BITMAP");
  auto* picture = pictureOf(*b);
  if (bClick) b->bLClicked = [bClick](int, int, unsigned) { bClick(); };
  picture->onClick = [raw = b.get()] {
    if (raw->bLClicked) raw->bLClicked(0, 0, 0);
  };
  if (!cResName.empty() || !cBmpFile.empty()) b->LoadBitmap(cResName, cBmpFile);
  oDlg.AddControl(b);
  return b;
}

bool TBitmap::LoadBitmap(std::string_view resName, std::string_view bmpFile) {
  cResName = std::string(resName);
  cBmpFile = std::string(bmpFile);
  std::optional<gui::Bitmap> found;
  if (!resName.empty()) found = gui::findResourceBitmap(resName);
  if (!found && !bmpFile.empty()) found = gui::loadBitmapFile(bmpFile);
  SetBmp(found ? *found : gui::Bitmap());
  return found.has_value();
}

void TBitmap::SetBmp(const gui::Bitmap& bmp) {
  if (auto* picture = pictureOf(*this)) picture->setBitmap(bmp);
}

const gui::Bitmap& TBitmap::bitmap() const {
  auto* picture = pictureOf(*this);
  return picture ? picture->bitmap() : kNoBitmap;
}

void TBitmap::Initiate() {
  TControl::Initiate();
  if (auto* picture = pictureOf(*this)) {
    picture->setStretch(lStretch);
    picture->setTransparent(lTransparent);
  }
}

}  // namespace controls
