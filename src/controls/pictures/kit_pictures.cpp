// The kit's pictures, drawn with the device context on a transparent ground (or on a key colour for
// the pictures the kit draws keyed).
//
//   1. The kit's windows: magnifier, favourite, arrow, warnings, pins, logos
//   2. The record buttons of the browse windows' bars
//   3. Names and registration
#include "controls/pictures/kit_pictures.h"

#include <array>
#include <string>

#include "controls/drawing/draw_helpers.h"
#include "controls/kit/appearance.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/text_layout.h"

namespace controls {

namespace {
constexpr gui::Color kKey = gui::kMagenta;  // the key colour of the keyed pictures (magenta)

gui::Bitmap clearPicture(int width, int height) {
  return gui::Bitmap::transparent(width, height);
}

// =============================================================================================
// 1. The kit's windows
// =============================================================================================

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

// =============================================================================================
// 2. The record buttons
// =============================================================================================
//
// Drawn on the magenta key, the top-left pixel kept key whatever is drawn over it: the bar buttons
// take that pixel's colour as the one to leave out.

constexpr gui::Color kInk = gui::rgb(40, 40, 40);
constexpr gui::Color kPaper = gui::rgb(255, 255, 255);
constexpr gui::Color kBlue = gui::rgb(51, 102, 204);
constexpr gui::Color kRed = gui::rgb(204, 51, 51);
constexpr gui::Color kGreen = gui::rgb(51, 153, 51);
constexpr gui::Color kYellow = gui::rgb(240, 200, 40);
constexpr gui::Color kWood = gui::rgb(170, 120, 60);

void pen(gui::DeviceContext& dc, int width, gui::Color colour) { dc.selectPen(gui::Pen{gui::PenStyle::Solid, width, colour}); }

// A record: a sheet with a blue title band over lines of text.
void sheet(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{2, 1, 15, 13}, kPaper);
  dc.frameRect(gui::Rect{2, 1, 15, 13}, gui::Brush::solid(kInk));
  dc.fillSolidRect(gui::Rect{3, 2, 6, 12}, kBlue);
  for (int y = 8; y < 14; y += 2) dc.fillSolidRect(gui::Rect{y, 3, y + 1, 11}, gui::rgb(120, 120, 120));
}

// A new record: the sheet with a green plus on its corner.
void addRecord(gui::DeviceContext& dc) {
  sheet(dc);
  dc.fillSolidRect(gui::Rect{9, 12, 16, 15}, kGreen);
  dc.fillSolidRect(gui::Rect{11, 10, 14, 16}, kGreen);
  dc.fillSolidRect(gui::Rect{10, 13, 15, 14}, kPaper);
  dc.fillSolidRect(gui::Rect{12, 11, 13, 15}, kPaper);
}

// A record changed: the sheet with a pencil across its corner.
void modifyRecord(gui::DeviceContext& dc) {
  sheet(dc);
  pen(dc, 3, kYellow);
  const gui::Point body[] = {{7, 14}, {14, 7}};
  dc.polyline(body);
  pen(dc, 1, kInk);
  const gui::Point tip[] = {{5, 15}, {7, 14}};
  dc.polyline(tip);
  dc.fillSolidRect(gui::Rect{5, 14, 7, 16}, kRed);
}

// A record struck out: the sheet under a red cross.
void deleteRecord(gui::DeviceContext& dc) {
  sheet(dc);
  pen(dc, 2, kRed);
  const gui::Point down[] = {{8, 8}, {15, 15}};
  const gui::Point up[] = {{8, 15}, {15, 8}};
  dc.polyline(down);
  dc.polyline(up);
}

// A round glass of that size with its top-left corner at (left, top).
void lens(gui::DeviceContext& dc, int left, int top, int size) {
  dc.selectBrush(gui::Brush::solid(gui::rgb(200, 225, 250)));
  pen(dc, 2, kInk);
  dc.ellipse(gui::Rect{top, left, top + size, left + size});
}

// Zoom: a magnifying glass with a plus in it.
void zoomRecord(gui::DeviceContext& dc) {
  lens(dc, 1, 1, 10);
  pen(dc, 3, kWood);
  const gui::Point handle[] = {{10, 10}, {15, 15}};
  dc.polyline(handle);
  pen(dc, 1, kBlue);
  const gui::Point across[] = {{4, 6}, {9, 6}};
  const gui::Point along[] = {{6, 4}, {6, 9}};
  dc.polyline(across);
  dc.polyline(along);
}

// Search: binoculars, two lenses joined by a bridge.
void findRecord(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{2, 3, 8, 6}, kInk);
  dc.fillSolidRect(gui::Rect{2, 10, 8, 13}, kInk);
  dc.fillSolidRect(gui::Rect{6, 6, 9, 10}, kInk);
  lens(dc, 1, 7, 7);
  lens(dc, 8, 7, 7);
}

// Print: a printer with its sheet.
void printRecords(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{1, 4, 6, 12}, kPaper);
  dc.frameRect(gui::Rect{1, 4, 6, 12}, gui::Brush::solid(kInk));
  dc.fillSolidRect(gui::Rect{6, 1, 12, 15}, gui::kGrey);
  dc.frameRect(gui::Rect{6, 1, 12, 15}, gui::Brush::solid(kInk));
  dc.fillSolidRect(gui::Rect{7, 12, 8, 14}, kGreen);
  dc.fillSolidRect(gui::Rect{10, 4, 15, 12}, kPaper);
  dc.frameRect(gui::Rect{10, 4, 15, 12}, gui::Brush::solid(kInk));
}

// Fonts: a large blue "A" beside a small red "a".
void chooseFont(gui::DeviceContext& dc) {
  dc.setBkMode(gui::BkMode::Transparent);
  gui::LogFont big{"Times New Roman", -15};
  big.bold = true;
  dc.selectFont(gui::Font(big));
  dc.setTextColor(kBlue);
  gui::Rect left{0, 0, 16, 10};
  dc.drawText("A", left, gui::DT_SINGLELINE | gui::DT_CENTER | gui::DT_BOTTOM | gui::DT_NOPREFIX);
  gui::LogFont small{"Arial", -10};
  dc.selectFont(gui::Font(small));
  dc.setTextColor(kRed);
  gui::Rect right{0, 8, 16, 16};
  dc.drawText("a", right, gui::DT_SINGLELINE | gui::DT_CENTER | gui::DT_BOTTOM | gui::DT_NOPREFIX);
}

// Leave: a door and a green arrow out of it.
void leave(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{1, 2, 15, 9}, kWood);
  dc.frameRect(gui::Rect{1, 2, 15, 9}, gui::Brush::solid(kInk));
  dc.setPixel(7, 8, kYellow);
  pen(dc, 2, kGreen);
  const gui::Point shaft[] = {{9, 8}, {15, 8}};
  dc.polyline(shaft);
  const gui::Point head[] = {{12, 5}, {15, 8}, {12, 11}};
  dc.polyline(head);
}

struct RecordPicture {
  std::string_view name;
  void (*draw)(gui::DeviceContext&);
};

constexpr std::array<RecordPicture, 8> kRecordPictures{{{"PBmpAdd1", addRecord},
                                                        {"PBmpMod1", modifyRecord},
                                                        {"PBmpDel1", deleteRecord},
                                                        {"PBmpZoo1", zoomRecord},
                                                        {"PBmpFin1", findRecord},
                                                        {"PBmpImp1", printRecords},
                                                        {"PBmpFon1", chooseFont},
                                                        {"PBmpEnd1", leave}}};

gui::Bitmap recordPicture(const RecordPicture& p) {
  gui::Bitmap picture(16, 16, kKey);
  {
    gui::DeviceContext dc(picture);
    p.draw(dc);
    dc.setPixel(0, 0, kKey);
  }
  return picture;
}

// =============================================================================================
// 3. Names and registration
// =============================================================================================

constexpr std::size_t kOwnPictures = 9;
constexpr std::array<std::string_view, kOwnPictures + kRecordPictures.size()> namesOf() {
  std::array<std::string_view, kOwnPictures + kRecordPictures.size()> names{
      "Lupa", "FAVORITO", "ARROWW", "BMP_STOP", "BMP_BOMBA", "BMPPINON", "BMPPINOFF", "BMP_LOGO_QZ",
      "BMP_LOGO_QZ_INIT_PRN"};
  for (std::size_t i = 0; i < kRecordPictures.size(); ++i) names[kOwnPictures + i] = kRecordPictures[i].name;
  return names;
}
constexpr auto kNames = namesOf();
}  // namespace

std::span<const std::string_view> kitPictureNames() { return kNames; }

std::span<const std::string_view> recordPictureNames() {
  return std::span<const std::string_view>(kNames).subspan(kOwnPictures);
}

gui::Bitmap kitPicture(std::string_view name) {
  for (const RecordPicture& p : kRecordPictures)
    if (p.name == name) return recordPicture(p);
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

namespace {
void registerNames(std::span<const std::string_view> names) {
  for (std::string_view name : names)
    if (!gui::findResourceBitmap(name)) gui::registerResourceBitmap(name, kitPicture(name));
}
}  // namespace

void registerKitPictures() { registerNames(std::span<const std::string_view>(kNames).first(kOwnPictures)); }

void registerRecordPictures() { registerNames(recordPictureNames()); }

}  // namespace controls
