// The trees' pictures (contract in tree_pictures.h). White is the trees' transparent colour, so the
// paper of the sheet is drawn a shade off white.
#include "reports/trees/tree_pictures.h"

#include "gui/brush.h"
#include "gui/device_context.h"

namespace reports {

namespace {

// The ground takes the trees' transparent colour, so whatever a drawing leaves untouched shows the
// tree behind it.
constexpr gui::Color kGround = 0xFFFFFF;
constexpr gui::Color kPaper = gui::rgb(250, 250, 250);
constexpr gui::Color kInk = gui::rgb(64, 64, 64);
constexpr gui::Color kFolder = gui::rgb(225, 175, 60);
constexpr gui::Color kFolderLight = gui::rgb(250, 215, 110);
constexpr gui::Color kFolderEdge = gui::rgb(150, 110, 30);
constexpr gui::Color kText = gui::rgb(51, 102, 204);

// Takes x before y, while gui::Rect is filled as top, left, bottom, right: the corners 1, 1, 7, 3
// become Rect{1, 1, 3, 7}.
void box(gui::DeviceContext& dc, int x0, int y0, int x1, int y1, gui::Color colour) {
  dc.fillSolidRect(gui::Rect{y0, x0, y1, x1}, colour);
}
void frame(gui::DeviceContext& dc, int x0, int y0, int x1, int y1, gui::Color colour) {
  dc.frameRect(gui::Rect{y0, x0, y1, x1}, gui::Brush::solid(colour));
}

void closedFolder(gui::DeviceContext& dc) {
  // The tab comes first, then the body, then the edge over the body; the light line at y 4 lies
  // just inside the edge drawn at y 3.
  box(dc, 1, 1, 7, 3, kFolder);
  box(dc, 1, 3, 15, 12, kFolder);
  frame(dc, 1, 3, 15, 12, kFolderEdge);
  box(dc, 2, 4, 14, 5, kFolderLight);
}

void openFolder(gui::DeviceContext& dc) {
  box(dc, 1, 1, 7, 3, kFolder);
  // The body ends at x 13, two less than the closed one, to leave room for the flap that reaches x
  // 15.
  box(dc, 1, 3, 13, 12, kFolder);
  frame(dc, 1, 3, 13, 12, kFolderEdge);
  // The front flap, open towards the viewer.
  const gui::Point flap[] = {{3, 6}, {15, 6}, {13, 12}, {1, 12}};
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kFolderEdge});
  dc.selectBrush(gui::Brush::solid(kFolderLight));
  dc.polygon(flap);
}

void reportSheet(gui::DeviceContext& dc) {
  box(dc, 3, 0, 13, 13, kPaper);
  frame(dc, 3, 0, 13, 13, kInk);
  // Draws four text lines one pixel high, at y 3, 5, 7 and 9.
  for (int y = 3; y < 11; y += 2) box(dc, 5, y, 11, y + 1, kText);
}

}  // namespace

gui::Bitmap reportTreePicture(std::string_view name) {
  void (*draw)(gui::DeviceContext&) = name == kTreeClosedPicture ? closedFolder
                                      : name == kTreeOpenPicture ? openFolder
                                      : name == kTreeReportPicture ? reportSheet
                                                                   : nullptr;
  // An unknown name gives a null bitmap, before any drawing surface is made.
  if (draw == nullptr) return {};
  gui::Bitmap picture(16, 13, kGround);
  {
    // The inner block ends the device context before the picture is returned.
    gui::DeviceContext dc(picture);
    draw(dc);
  }
  return picture;
}

void registerReportTreePictures() {
  // A bitmap already registered under the name is kept, so repeated calls change nothing.
  for (const char* name : {kTreeClosedPicture, kTreeOpenPicture, kTreeReportPicture})
    if (!gui::findResourceBitmap(name)) gui::registerResourceBitmap(name, reportTreePicture(name));
}

}  // namespace reports
