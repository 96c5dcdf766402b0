// The dictionary's button pictures (contract in dictionary_pictures.h). Each is drawn with the
// device context on a transparent 16 x 16 ground.
#include "dictionary/dictionary_pictures.h"

#include <array>

#include "controls/pictures/kit_pictures.h"
#include "gui/brush.h"
#include "gui/device_context.h"

namespace dictionary {

namespace {

constexpr gui::Color kInk = gui::rgb(48, 48, 48);
constexpr gui::Color kPaper = gui::rgb(255, 255, 255);
constexpr gui::Color kBlue = gui::rgb(51, 102, 204);
constexpr gui::Color kPaleBlue = gui::rgb(200, 220, 245);
constexpr gui::Color kGreen = gui::rgb(40, 150, 60);
constexpr gui::Color kRed = gui::rgb(200, 40, 40);
constexpr gui::Color kYellow = gui::rgb(240, 200, 60);
constexpr gui::Color kFolder = gui::rgb(225, 175, 60);

// A filled box from (x0, y0) to (x1, y1), both exclusive on the right and bottom.
void box(gui::DeviceContext& dc, int x0, int y0, int x1, int y1, gui::Color colour) {
  dc.fillSolidRect(gui::Rect{y0, x0, y1, x1}, colour);
}
void frame(gui::DeviceContext& dc, int x0, int y0, int x1, int y1, gui::Color colour) {
  dc.frameRect(gui::Rect{y0, x0, y1, x1}, gui::Brush::solid(colour));
}
void pen(gui::DeviceContext& dc, int width, gui::Color colour) { dc.selectPen(gui::Pen{gui::PenStyle::Solid, width, colour}); }
void line(gui::DeviceContext& dc, int x0, int y0, int x1, int y1) {
  dc.moveTo(x0, y0);
  dc.lineTo(x1, y1);
}

// A small table: a blue title row over white cells with grey rules.
void grid(gui::DeviceContext& dc, int x0, int y0, int x1, int y1) {
  box(dc, x0, y0, x1, y1, kPaper);
  box(dc, x0, y0, x1, y0 + 3, kBlue);
  for (int y = y0 + 5; y < y1 - 1; y += 3) box(dc, x0 + 1, y, x1 - 1, y + 1, kPaleBlue);
  for (int x = x0 + 4; x < x1 - 1; x += 4) box(dc, x, y0 + 3, x + 1, y1 - 1, kPaleBlue);
  frame(dc, x0, y0, x1, y1, kInk);
}

// A sheet of paper with a folded corner and lines of text.
void sheet(gui::DeviceContext& dc, int lines) {
  box(dc, 3, 1, 13, 15, kPaper);
  frame(dc, 3, 1, 13, 15, kInk);
  box(dc, 10, 1, 13, 4, kPaleBlue);
  for (int i = 0; i < lines; ++i) box(dc, 5, 5 + 2 * i, 11, 6 + 2 * i, gui::kGrey);
}

void tablas(gui::DeviceContext& dc) { grid(dc, 1, 2, 15, 14); }

// A table with one column picked out.
void campos(gui::DeviceContext& dc) {
  grid(dc, 1, 2, 15, 14);
  box(dc, 5, 5, 9, 13, kYellow);
  frame(dc, 5, 5, 9, 13, kInk);
}

// A list in order: lines of growing length and a red arrow pointing down.
void indices(gui::DeviceContext& dc) {
  for (int i = 0; i < 4; ++i) box(dc, 1, 2 + 3 * i, 5 + 2 * i, 4 + 3 * i, kBlue);
  box(dc, 11, 1, 13, 11, kRed);
  const std::array<gui::Point, 3> head{{{8, 10}, {16, 10}, {12, 15}}};
  pen(dc, 1, kRed);
  dc.selectBrush(gui::Brush::solid(kRed));
  dc.polygon(head);
}

// Two tables joined by a line.
void relacion(gui::DeviceContext& dc) {
  grid(dc, 0, 0, 8, 7);
  grid(dc, 8, 9, 16, 16);
  pen(dc, 1, kRed);
  line(dc, 4, 7, 4, 12);
  line(dc, 4, 12, 8, 12);
}

// A calculation: a green pad with a plus and an equals sign.
void expresion(gui::DeviceContext& dc) {
  pen(dc, 1, gui::rgb(20, 90, 30));
  dc.selectBrush(gui::Brush::solid(kGreen));
  dc.roundRect(gui::Rect{1, 1, 15, 15}, 4, 4);
  box(dc, 3, 5, 8, 6, kPaper);
  box(dc, 5, 3, 6, 8, kPaper);
  box(dc, 9, 8, 14, 9, kPaper);
  box(dc, 9, 11, 14, 12, kPaper);
}

// Three tables one behind the other.
void entornos(gui::DeviceContext& dc) {
  grid(dc, 0, 0, 10, 8);
  grid(dc, 3, 4, 13, 12);
  grid(dc, 6, 8, 16, 16);
}

// A page whose top is a dark band: the header of a report.
void cabeceras(gui::DeviceContext& dc) {
  sheet(dc, 4);
  box(dc, 4, 2, 10, 4, kBlue);
}

void informes(gui::DeviceContext& dc) { sheet(dc, 5); }

// A folder.
void folder(gui::DeviceContext& dc) {
  box(dc, 1, 3, 7, 5, kFolder);
  box(dc, 1, 5, 15, 14, kFolder);
  frame(dc, 1, 5, 15, 14, gui::rgb(150, 110, 30));
  box(dc, 2, 6, 14, 7, kYellow);
}

// A bar chart.
void graficos(gui::DeviceContext& dc) {
  box(dc, 2, 9, 5, 15, kRed);
  box(dc, 6, 4, 9, 15, kBlue);
  box(dc, 10, 7, 13, 15, kGreen);
  box(dc, 1, 15, 15, 16, kInk);
  box(dc, 1, 1, 2, 16, kInk);
}

// A green tick.
void check(gui::DeviceContext& dc) {
  pen(dc, 3, kGreen);
  const std::array<gui::Point, 3> tick{{{2, 8}, {6, 12}, {14, 3}}};
  dc.polyline(tick);
}

// A tree: a trunk with branches to three nodes.
void arbol(gui::DeviceContext& dc) {
  pen(dc, 1, kInk);
  line(dc, 3, 4, 3, 13);
  line(dc, 3, 8, 8, 8);
  line(dc, 3, 13, 8, 13);
  box(dc, 1, 1, 6, 5, kFolder);
  box(dc, 8, 6, 14, 10, kBlue);
  box(dc, 8, 11, 14, 15, kBlue);
}

// Two pages, the front one lower and to the right of the other: a copy of what the window shows.
void pages(gui::DeviceContext& dc, gui::Color frontLines) {
  box(dc, 1, 1, 10, 12, kPaper);
  frame(dc, 1, 1, 10, 12, kInk);
  for (int y = 4; y < 10; y += 2) box(dc, 3, y, 5, y + 1, gui::kGrey);
  box(dc, 6, 4, 15, 15, kPaper);
  frame(dc, 6, 4, 15, 15, kInk);
  for (int y = 7; y < 14; y += 2) box(dc, 8, y, 13, y + 1, frontLines);
}

void duplicar(gui::DeviceContext& dc) { pages(dc, kBlue); }

// Two reports, each with its header band, the copy in front.
void copiarInforme(gui::DeviceContext& dc) {
  pages(dc, gui::kGrey);
  box(dc, 2, 2, 9, 4, kBlue);
  box(dc, 7, 5, 14, 7, kGreen);
}

// A box with a green tick in it: the field may be chosen.
void seleccionar(gui::DeviceContext& dc) {
  box(dc, 1, 1, 15, 15, kPaper);
  frame(dc, 1, 1, 15, 15, kInk);
  pen(dc, 2, kGreen);
  const std::array<gui::Point, 3> tick{{{4, 8}, {7, 11}, {12, 4}}};
  dc.polyline(tick);
}

// A sheet whose body is three blue columns: the columns of a report.
void columnas(gui::DeviceContext& dc) {
  box(dc, 2, 1, 14, 15, kPaper);
  frame(dc, 2, 1, 14, 15, kInk);
  for (int x = 4; x < 12; x += 3) box(dc, x, 3, x + 2, 13, kBlue);
}

// A sheet with a green arrow head over it: run the report.
void ejecutar(gui::DeviceContext& dc) {
  sheet(dc, 5);
  pen(dc, 1, gui::rgb(20, 90, 30));
  dc.selectBrush(gui::Brush::solid(kGreen));
  const std::array<gui::Point, 3> play{{{6, 6}, {14, 10}, {6, 14}}};
  dc.polygon(play);
}

// Information: a blue disc with a white "i" (the debug mode's button of a data browse).
void informacion(gui::DeviceContext& dc) {
  pen(dc, 1, gui::rgb(20, 50, 120));
  dc.selectBrush(gui::Brush::solid(kBlue));
  dc.ellipse(gui::Rect{0, 0, 16, 16});
  box(dc, 7, 3, 9, 5, kPaper);
  box(dc, 7, 6, 9, 13, kPaper);
}

struct Picture {
  std::string_view name;
  void (*draw)(gui::DeviceContext&);
};

constexpr std::array<Picture, 18> kPictures{{{"TD_TABLAS", tablas},
                                             {"TD_CAMPOS", campos},
                                             {"TD_INDICES", indices},
                                             {"TD_RELACION", relacion},
                                             {"TD_EXPRESION", expresion},
                                             {"TD_ENTORNOS", entornos},
                                             {"TD_CABECERAS", cabeceras},
                                             {"TI_INFORMES", informes},
                                             {"TD_CATEGORIAS", folder},
                                             {"TI_GRAFICOS", graficos},
                                             {"TD_CHECK", check},
                                             {"TI_ARBOL", arbol},
                                             {"PBMPDUP1", duplicar},
                                             {"PBMPSEL1", seleccionar},
                                             {"TI_COLUMNAS", columnas},
                                             {"TI_RUNINFORME", ejecutar},
                                             {"PBMPCOP1", copiarInforme},
                                             {"TD_Info", informacion}}};

constexpr std::array<std::string_view, kPictures.size()> namesOf() {
  std::array<std::string_view, kPictures.size()> names{};
  for (std::size_t i = 0; i < kPictures.size(); ++i) names[i] = kPictures[i].name;
  return names;
}
constexpr std::array<std::string_view, kPictures.size()> kNames = namesOf();

}  // namespace

std::span<const std::string_view> dictionaryPictureNames() { return kNames; }

gui::Bitmap dictionaryPicture(std::string_view name) {
  for (const Picture& p : kPictures) {
    if (p.name != name) continue;
    gui::Bitmap picture = gui::Bitmap::transparent(16, 16);
    {
      gui::DeviceContext dc(picture);
      p.draw(dc);
    }
    return picture;
  }
  return {};
}

void registerDictionaryPictures() {
  controls::registerRecordPictures();  // the record buttons' ("PBMPEND1", "PBMPIMP1" ...)
  for (const Picture& p : kPictures)
    if (!gui::findResourceBitmap(p.name)) gui::registerResourceBitmap(p.name, dictionaryPicture(p.name));
}

}  // namespace dictionary
