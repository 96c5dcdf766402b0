// The kit's pictures, drawn with the device context on a transparent ground (or on a key colour for
// the pictures the kit draws keyed).
#include "controls/pictures/kit_pictures.h"

#include <array>
#include <string>

#include "controls/drawing/draw_helpers.h"
#include "controls/kit/appearance.h"
#include "gui/device_context.h"

namespace controls {

namespace {
constexpr gui::Color kKey = gui::kMagenta;  // the key colour of the keyed pictures (magenta)

gui::Bitmap clearPicture(int width, int height) {
  return gui::Bitmap::transparent(width, height);
}

// The column browse's magnifier: a round glass with a blue tint and a dark handle to the lower right.
gui::Bitmap lupa() {
  gui::Bitmap picture = clearPicture(16, 16);
  gui::DeviceContext dc(picture);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 3, gui::rgb(96, 64, 32)});
  dc.moveTo(10, 10);
  dc.lineTo(14, 14);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, gui::rgb(40, 70, 130)});
  dc.selectBrush(gui::Brush::solid(gui::rgb(200, 225, 250)));
  dc.ellipse(gui::Rect{1, 1, 11, 11});
  dc.setPixel(4, 4, 0xFFFFFF);
  dc.setPixel(5, 4, 0xFFFFFF);
  dc.setPixel(4, 5, 0xFFFFFF);
  return picture;
}

// The favourite button of the 2010 look: a gold star with a darker rim.
gui::Bitmap favorito() {
  gui::Bitmap picture = clearPicture(32, 32);
  gui::DeviceContext dc(picture);
  const std::array<gui::Point, 10> star{{{16, 2}, {20, 12}, {30, 12}, {22, 19}, {25, 29},
                                          {16, 23}, {7, 29}, {10, 19}, {2, 12}, {12, 12}}};
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::rgb(176, 120, 0)});
  dc.selectBrush(gui::Brush::solid(gui::rgb(255, 204, 0)));
  dc.polygon(star, gui::FillMode::Winding);
  return picture;
}

// The white arrow of the glossy buttons: a small down-pointing triangle on the key colour.
gui::Bitmap arroww() {
  gui::Bitmap picture(11, 7, kKey);
  gui::DeviceContext dc(picture);
  for (int row = 0; row < 5; ++row) dc.fillSolidRect(gui::Rect{1 + row, 1 + row, 2 + row, 10 - row}, 0xFFFFFF);
  return picture;
}

// The stop sign of the warnings: a red octagon with a white rim and a white bar.
gui::Bitmap bmpStop() {
  gui::Bitmap picture = clearPicture(32, 32);
  gui::DeviceContext dc(picture);
  const std::array<gui::Point, 8> octagon{{{10, 1}, {22, 1}, {31, 10}, {31, 22}, {22, 31}, {10, 31}, {1, 22}, {1, 10}}};
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, 0xFFFFFF});
  dc.selectBrush(gui::Brush::solid(gui::rgb(200, 0, 0)));
  dc.polygon(octagon);
  dc.fillSolidRect(gui::Rect{14, 7, 18, 25}, 0xFFFFFF);
  return picture;
}

// The bomb of the deletion warning: a black ball with a shine, its fuse and a spark.
gui::Bitmap bmpBomba() {
  gui::Bitmap picture = clearPicture(32, 32);
  gui::DeviceContext dc(picture);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0});
  dc.selectBrush(gui::Brush::solid(gui::rgb(40, 40, 40)));
  dc.ellipse(gui::Rect{8, 3, 30, 25});
  dc.fillSolidRect(gui::Rect{5, 17, 9, 22}, gui::rgb(40, 40, 40));
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::rgb(140, 140, 140)});
  dc.selectBrush(gui::Brush::solid(gui::rgb(140, 140, 140)));
  dc.ellipse(gui::Rect{12, 8, 16, 12});
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, gui::rgb(150, 110, 60)});
  dc.moveTo(21, 5);
  dc.lineTo(25, 2);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::rgb(255, 160, 0)});
  dc.selectBrush(gui::Brush::solid(gui::rgb(255, 220, 0)));
  dc.ellipse(gui::Rect{0, 24, 5, 29});  // at the fuse's end
  return picture;
}

// The pin of the right panel: upright (pinned, "BMPPINON") or lying (loose, "BMPPINOFF").
gui::Bitmap pin(bool on) {
  gui::Bitmap picture = clearPicture(16, 16);
  gui::DeviceContext dc(picture);
  const gui::Color dark = gui::rgb(60, 60, 60), head = gui::rgb(220, 40, 40);
  if (on) {
    dc.fillSolidRect(gui::Rect{1, 5, 7, 11}, head);
    dc.fillSolidRect(gui::Rect{7, 3, 9, 13}, dark);
    dc.fillSolidRect(gui::Rect{9, 7, 15, 9}, dark);
  } else {
    dc.fillSolidRect(gui::Rect{5, 9, 11, 15}, head);
    dc.fillSolidRect(gui::Rect{3, 7, 13, 9}, dark);
    dc.fillSolidRect(gui::Rect{7, 1, 9, 7}, dark);
  }
  return picture;
}

// The system's logo of the closing question and the environment box: a rounded square in the
// product's green holding a white ring with a tail; with lPrinter, a white printer in its place (the
// printer notice).
gui::Bitmap logo(bool lPrinter) {
  gui::Bitmap picture = clearPicture(48, 48);
  gui::DeviceContext dc(picture);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kProductColourBase});
  dc.selectBrush(gui::Brush::solid(kProductColourBase));
  dc.roundRect(gui::Rect{0, 0, 48, 48}, 14, 14);
  if (lPrinter) {
    dc.fillSolidRect(gui::Rect{10, 15, 20, 33}, 0xFFFFFF);  // the paper going in
    dc.fillSolidRect(gui::Rect{20, 8, 34, 40}, 0xFFFFFF);   // the body
    dc.fillSolidRect(gui::Rect{25, 14, 29, 34}, kProductColourBase);  // the slot
    dc.fillSolidRect(gui::Rect{34, 15, 40, 33}, 0xFFFFFF);  // the sheet coming out
    return picture;
  }
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 5, 0xFFFFFF});
  dc.selectBrush(gui::Brush::solid(kProductColourBase));
  dc.ellipse(gui::Rect{9, 9, 37, 37});
  dc.moveTo(28, 28);
  dc.lineTo(39, 39);
  return picture;
}

constexpr std::array<std::string_view, 9> kNames{"Lupa",     "FAVORITO",  "ARROWW",      "BMP_STOP",
                                                "BMP_BOMBA", "BMPPINON",  "BMPPINOFF",   "BMP_LOGO_QZ",
                                                "BMP_LOGO_QZ_INIT_PRN"};
}  // namespace

std::span<const std::string_view> kitPictureNames() { return kNames; }

gui::Bitmap kitPicture(std::string_view name) {
  if (name == "Lupa") return lupa();
  if (name == "FAVORITO") return favorito();
  if (name == "ARROWW") return arroww();
  if (name == "BMP_STOP") return bmpStop();
  if (name == "BMP_BOMBA") return bmpBomba();
  if (name == "BMPPINON") return pin(true);
  if (name == "BMPPINOFF") return pin(false);
  if (name == "BMP_LOGO_QZ") return logo(false);
  if (name == "BMP_LOGO_QZ_INIT_PRN") return logo(true);
  return {};
}

void registerKitPictures() {
  for (std::string_view name : kNames)
    if (!gui::findResourceBitmap(name)) gui::registerResourceBitmap(name, kitPicture(name));
}

}  // namespace controls
