// The chart window's dialogs: chart style, texts, attributes (fonts), series colours, image export.

#include <cmath>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tradmenu.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "frame/config_paths.h"
#include "frame/msgbox.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/image_files.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"
#include "os/save_file.h"
#include "os/winpath.h"
#include "output/chart_geometry.h"
#include "output/chart_keys_p.h"
#include "output/chart_window.h"
#include "output/tlbxcolor.h"

namespace output {

namespace {


// Holds the replaceable font chooser in a function-local static and returns it by reference, so
// the setter can assign through it. While it is empty, PROPGRAF falls back to chooseFontByName().
ChartFontChooser& fontChooser() {
  static ChartFontChooser chooser;
  return chooser;
}

// Works like fontChooser(), with chooseColourByName() as the fallback in COLORESLEYENDAS.
ChartColourChooser& colourChooser() {
  static ChartColourChooser chooser;
  return chooser;
}

// The registry's font dialog ({face, height, width, bold, italic}, colour) -> the same array.
std::optional<gui::LogFont> chooseFontByName(const gui::LogFont& start) {
  // The order face, height, width, bold, italic is the contract with the registered function: the
  // answer is read back by the same positions.
  base::Value args[2] = {base::Value::makeArray({base::Value(start.face), base::Value(static_cast<double>(start.height)),
                                                 base::Value(static_cast<double>(start.width)),
                                                 base::Value(start.bold), base::Value(start.italic)}),
                         base::Value(0.0)};
  const std::optional<base::Value> answer = base::tryCallFunction("CHOOSEFONTH", base::Args(args, 2));
  // A missing function, an answer that is no array and one with fewer than five entries all count
  // as no choice, which the caller treats like a cancel.
  if (!answer || !answer->isArray() || answer->array()->size() < 5) return std::nullopt;
  const base::Array& a = *answer->array();
  // Starting from a copy keeps the fields the array does not carry, such as the escapement. An
  // entry of the wrong type falls back to the starting face, height or width, but bold and italic
  // fall back to false.
  gui::LogFont lf = start;
  lf.face = a[0].textOr(start.face);
  if (lf.face.empty()) return std::nullopt;
  lf.height = static_cast<int>(a[1].numberOr(start.height));
  lf.width = static_cast<int>(a[2].numberOr(start.width));
  lf.bold = a[3].logicalOr(false);
  lf.italic = a[4].logicalOr(false);
  return lf;
}

// The colour crosses the registry as a plain number in both directions. Any answer that is not a
// number means nothing was chosen, and the entry keeps its colour.
std::optional<gui::Color> chooseColourByName(gui::Color start) {
  base::Value args[1] = {base::Value(static_cast<double>(start))};
  const std::optional<base::Value> answer = base::tryCallFunction("CHOOSECOLOR", base::Args(args, 1));
  if (!answer || !answer->isNumber()) return std::nullopt;
  return static_cast<gui::Color>(answer->numberOr(start));
}

// Turns the four screen edges into a size: 499, 546, 685, 926 gives a dialog 186 high and 380
// wide.
std::shared_ptr<controls::TDialog> pixelDialog(int top, int left, int bottom, int right, std::string_view caption) {
  // The rectangles are screen positions; the dialogs are centred, so only their size counts.
  auto dlg = controls::TDialog::New(0, 0, bottom - top, right - left, caption, {}, nullptr, true);
  dlg->lResize16 = false;
  return dlg;
}

// "&Aceptar", "&Cancelar", "A&yuda" at the bottom right; answers whether "&Aceptar" ended the dialog.
struct StockButtons {
  // Only the accept button sets this, so closing the dialog in any other way counts as a cancel.
  bool accepted = false;
};
// The accept action keeps a reference to result, so the caller must hold it until Activate() has
// returned and read it only then. The actions capture the dialog as a raw pointer, so a button
// does not keep its own dialog alive. Columns advance by 86: an 80 pixel button and a gap of 6.
void addStockButtons(controls::TDialog& dlg, StockButtons& result, int row, int col, bool help = true) {
  controls::TButton::New(row, col, "&Aceptar", dlg,
                         [&result, raw = &dlg] {
                           result.accepted = true;
                           raw->End(gui::IDOK);
                         },
                         80, 24, {}, true, true);
  controls::TButton::New(row, col + 86, "&Cancelar", dlg, [raw = &dlg] { raw->End(gui::IDCANCEL); }, 80, 24, {},
                         false, true, true);
  if (help) controls::TButton::New(row, col + 172, "A&yuda", dlg, [] {}, 80, 24, {}, false, true);
}

}  // namespace

// Setting an empty chooser brings the registry function back into use.
void setChartFontChooser(ChartFontChooser chooser) { fontChooser() = std::move(chooser); }
void setChartColourChooser(ChartColourChooser chooser) { colourChooser() = std::move(chooser); }

// ================================================================================ chart style

int chartStyleItem(const TGraph& g) {
  // Items run in pairs per kind, flat first: 3D bars give 3 + 1 = 4. An unknown kind selects item
  // 1 whatever the depth flag says. applyChartStyleItem() is the inverse and must keep the same
  // numbering.
  const int second = g.data.options.l3D ? 1 : 0;
  switch (g.data.options.nType) {
    case kChartPie: return 1 + second;
    case kChartBars: return 3 + second;
    case kChartLines: return 5 + second;
    case kChartAreas: return 7 + second;
    default: return 1;
  }
}

// Splits the item back into kind and depth: item 6 gives (6 - 1) / 2 = 2, the lines, and being
// even it is 3D. A number outside 1 to 8 changes nothing and does not redraw.
void applyChartStyleItem(TGraph& g, int nItem) {
  static const int types[] = {kChartPie, kChartBars, kChartLines, kChartAreas};
  if (nItem < 1 || nItem > 8) return;
  g.data.options.l3D = false;
  g.data.options.nType = types[(nItem - 1) / 2];
  g.data.options.l3D = (nItem % 2) == 0;
  g.Refresh();
}

void TIPOSDEGRAFICOS(TGraph& g) {
  auto dlg = pixelDialog(499, 546, 685, 926, " Barras 2D y 3D");
  dlg->modalInfo.defaultButton = 1;
  // The radio buttons edit this local number; the chart is touched only after the dialog was
  // accepted.
  int option = chartStyleItem(g);
  controls::TSay::New(4, 10, controls::TextSource(" Opciones "), *dlg, {}, {}, false, false, false, true);
  // The captions must stay in the order of chartStyleItem(), since the choice is passed on as a
  // position from 1.
  controls::TRadMenu::New(20, 16, {"Tarta", "Tarta 3D", "Barras", "Barras 3D", "Líneas", "Líneas 3D", "Áreas", "Áreas 3D"},
                          controls::SetGet(option), *dlg, 110, 16, {}, true);
  // Two columns, flat on the left and with depth on the right, a row per kind.
  if (QWidget* w = dlg->widget()) {
    std::vector<QWidget*> radios;
    // Only the radio buttons are collected, because the group caption is a child of the dialog
    // too. The placement below takes them in the order in which they are returned.
    for (gui::ControlWidget* c : gui::descendantControls(*w))
      if (dynamic_cast<gui::RadioWidget*>(c)) radios.push_back(c->widget());
    for (size_t i = 0; i < radios.size() && i < 8; ++i) {
      const int n = static_cast<int>(i);
      // The fourth button, n = 3, goes to column 1 and row 1: x = 16 + 120 = 136, y = 24 + 26 =
      // 50.
      gui::setWindowPosition(*radios[i], {16 + (n % 2) * 120, 24 + (n / 2) * 26});
    }
  }
  StockButtons result;
  // The buttons stand in a column at the right here, so they are created one by one instead of
  // through addStockButtons(), which lays them in a row.
  controls::TButton::New(20, 280, "&Aceptar", *dlg,
                         [&result, raw = dlg.get()] {
                           result.accepted = true;
                           raw->End(gui::IDOK);
                         },
                         80, 24, {}, true, true);
  controls::TButton::New(50, 280, "&Cancelar", *dlg, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, 80, 24, {}, false,
                         true, true);
  controls::TButton::New(80, 280, "A&yuda", *dlg, [] {}, 80, 24, {}, false, true);
  dlg->Activate(true);
  if (result.accepted) applyChartStyleItem(g, option);
}

// ================================================================================ kept for the applications

void TEXTOSEX2(int) {
  auto dlg = pixelDialog(200, 200, 420, 620, " Fuentes");
  int row = 8;
  for (const char* group : {" Aplicar A ", " Familia ", " Estilo "}) {
    controls::TSay::New(row, 10, controls::TextSource(group), *dlg, {}, {}, false, false, true, true, gui::kNoColor,
                        gui::kNoColor, 280, 50);
    // Each box is 50 high, so a step of 58 leaves 8 pixels between groups.
    row += 58;
  }
  controls::TButton::New(20, 310, "A&yuda", *dlg, [raw = dlg.get()] { raw->HelpTopic(); }, 80, 24, {}, false, true);
  dlg->Activate(true);
}

void TEXTOSEX() {
  auto dlg = pixelDialog(200, 200, 380, 560, " Textos");
  int option = 1;
  controls::TRadMenu::New(16, 16, {"Fuentes", "Titulos", "Etiquetas", "Leyendas"}, controls::SetGet(option), *dlg,
                          150, 20, {}, true);
  // The option is captured by reference and read at the click, so the second dialog gets the
  // choice as it stands then. It opens from within this one, which is not ended by the click.
  controls::TButton::New(20, 250, "&Continuar", *dlg, [&option] { TEXTOSEX2(option); }, 90, 24, {}, true, true);
  controls::TButton::New(50, 250, "A&yuda", *dlg, [raw = dlg.get()] { raw->HelpTopic(); }, 90, 24, {}, false, true);
  dlg->Activate(true);
}

void TEXTOS() { TEXTOSEX(); }

void ATRIBUTOSEX() {
  auto dlg = pixelDialog(200, 200, 420, 620, " Atributos");
  controls::TSay::New(8, 10, controls::TextSource(" Opciones "), *dlg, {}, {}, false, false, true, true,
                      gui::kNoColor, gui::kNoColor, 280, 180);
  int row = 20;
  for (const char* caption : {"&Aceptar", "&Cancelar", "A&yuda"}) {
    controls::TButton::New(row, 310, caption, *dlg, [] {}, 80, 24, {}, false, true);
    row += 30;
  }
  dlg->Activate(true);
}

std::shared_ptr<controls::TWindow> PALETA(const TGraph*, int nMode) {
  // The static pointer keeps the window alive after the function returns and limits it to one: a
  // further call ends the window still open before making the next.
  static std::shared_ptr<controls::TWindow> window;
  if (window && !window->isEnded()) window->End();
  // The right edge is worked out for 44 cells, the number of colours requested below; the two must
  // change together.
  window = controls::TWindow::New(100, 100, 300, 100 + kPaletteCellLeft + 44 * kPaletteCellStep + 40,
                                  "Prueba de paleta", nullptr, true);
  const std::vector<gui::Color> colours = aGetPaleta(44, nMode);
  // Each colour is a blank written on that colour: a cell the size of one blank of the window's font.
  window->bPainted = [colours](gui::DeviceContext& dc) {
    // The blank is measured while painting, because the size depends on the font of the context
    // being painted on. The cell is at least one pixel each way, so a zero measure still shows the
    // colour.
    const gui::Size blank = dc.textExtent(" ");
    const int width = std::max(1, blank.width), height = std::max(1, blank.height);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const int left = kPaletteCellLeft + static_cast<int>(i) * kPaletteCellStep;
      dc.fillSolidRect(gui::Rect{kPaletteCellTop, left, kPaletteCellTop + height, left + width}, colours[i]);
    }
  };
  (void)window->Activate(false, true);
  return window;
}

// ================================================================================ texts

void TEXTOSGRAFICO(TGraph& g) {
  auto dlg = pixelDialog(374, 359, 580, 783, "Textos en el gráfico");
  dlg->modalInfo.defaultButton = 1;
  // The tick boxes work on these copies, so a cancelled dialog leaves the chart's options as they
  // were.
  bool title = g.data.options.lTitle, xVal = g.data.options.lxVal, yVal = g.data.options.lyVal, legends = g.data.options.lLegends,
       values = g.data.options.lViewVal;
  // Ties each caption to its flag. The flag names run across the captions: lxVal is the box for
  // the values on Y, and lyVal the one for the labels on X.
  struct Row {
    const char* caption;
    bool* flag;
  } rows[] = {{"Títulos", &title},
              {"Valores en Y", &xVal},
              {"Etiquetas en X", &yVal},
              {"Leyendas", &legends},
              {"Valores", &values}};
  int row = 12;
  for (const Row& r : rows) {
    controls::TCheckBox::New(row, 20, r.caption, controls::SetGet(*r.flag), *dlg, 180, 18, {}, true);
    row += 24;
  }
  StockButtons result;
  addStockButtons(*dlg, result, 140, 120);
  dlg->Activate(true);
  // Everything below is the commit: all five flags are written before the single Refresh(), so the
  // chart is redrawn once with the complete set.
  if (!result.accepted) return;
  g.data.options.lTitle = title;
  g.data.options.lxVal = xVal;
  g.data.options.lyVal = yVal;
  g.data.options.lLegends = legends;
  g.data.options.lViewVal = values;
  g.Refresh();
}

// ================================================================================ attributes

std::string fontDescription(const gui::LogFont& font) {
  // The size as the font dialog shows it: points at the screen's 96 pixels per inch.
  const double points = std::fabs(font.height) * 72.0 / 96.0;
  // The height may be negative, so its size alone counts. A height of -16 gives 16 * 72 / 96 = 12
  // points; 14 gives 10.5, which rounds away from zero to 11.
  return font.face + ", " + std::to_string(static_cast<long>(base::roundHalfAway(points, 0)));
}

// Builds one row per chart font: a caption, a sample label set in that font, and a button that
// changes it. Unlike the dialogs that work on copies, the buttons write straight into the chart's
// options.
void PROPGRAF(TGraph& g) {
  auto dlg = pixelDialog(265, 330, 590, 875, "Atributos del gráfico");
  dlg->modalInfo.defaultButton = 2;
  // Rows follow the order on screen, not the font numbers. The numbers 1 to 8 map to aFont[0] to
  // aFont[7].
  struct Row {
    const char* caption;
    int font;  // chart font, from 1
  } rows[] = {{"Título", 1},      {"Textos eje X", 3}, {"Textos eje Y", 2}, {"Leyendas", 4},
              {"Subtítulos", 5}, {"Título eje X", 7}, {"Título eje Y", 6}, {"Valores", 8}};
  int y = 12;
  for (const Row& r : rows) {
    controls::TSay::New(y, 16, controls::TextSource(r.caption), *dlg, {}, {}, false, false, false, true, gui::kNoColor,
                        gui::kNoColor, 110, 20);
    // The value-axis title turns upwards on the chart; its label shows an upright copy.
    gui::LogFont shown = g.data.options.aFont[static_cast<size_t>(r.font - 1)];
    shown.escapement = 0;
    auto label = controls::TSay::New(y, 130, controls::TextSource(fontDescription(shown)), *dlg, {},
                                     controls::TFont::FromLogFont(shown), false, false, true, true, gui::kNoColor,
                                     gui::kNoColor, 300, 24);
    // The number is copied into the button's action, which runs during Activate(), long after this
    // pass of the loop has ended.
    const int fontNo = r.font;
    controls::TButton::New(y, 440, "...", *dlg,
                           [&g, fontNo, raw = label.get()] {
                             // This is a reference into the chart, so assigning to it below is
                             // what changes the font.
                             gui::LogFont& current = g.data.options.aFont[static_cast<size_t>(fontNo - 1)];
                             const std::optional<gui::LogFont> chosen =
                                 fontChooser() ? fontChooser()(current) : chooseFontByName(current);
                             // A cancelled choice or an empty face leaves the chart's font and the
                             // label as they were, without a redraw.
                             if (!chosen || chosen->face.empty()) return;
                             gui::LogFont next = *chosen;
                             // Escapement counts tenths of a degree, so 898 turns the value-axis
                             // title by 89.8 degrees, almost straight up. It is set again on each
                             // choice because the chooser may return another angle; the other
                             // fonts are always made level.
                             next.escapement = fontNo == 6 ? 898 : 0;
                             current = next;
                             gui::LogFont upright = next;
                             upright.escapement = 0;
                             raw->SetFont(controls::TFont::FromLogFont(upright));
                             raw->SetText(fontDescription(upright));
                             g.Refresh();
                           },
                           30, 22, {}, false, true);
    y += 30;
  }
  // Opens the colour dialog from within this one; that dialog has its own accept and cancel.
  controls::TButton::New(262, 16, "C&olores", *dlg, [&g] { COLORESLEYENDAS(g); }, 80, 24, {}, false, true);
  StockButtons result;
  addStockButtons(*dlg, result, 262, 270);
  // Font changes take effect at once, whichever button closes the dialog.
  dlg->Activate(true);
}

// ================================================================================ series colours

void COLORESLEYENDAS(TGraph& g) {
  auto dlg = pixelDialog(265, 330, 590, 675, "Colores de las series");
  dlg->nHelpId(989000006);
  dlg->modalInfo.defaultButton = 1;
  // Names and colours are filled in the order of aSeries. The list edits its own entries, and
  // their positions are what carries the colours back to the series at the end.
  std::vector<std::string> names;
  std::vector<gui::Color> colours;
  for (const auto& s : g.data.aSeries) {
    names.push_back(s.name);
    colours.push_back(s.colour);
  }
  // CAMBIACOLOR: the colour dialog over the entry's colour; a different colour replaces it.
  auto list = TLbxColor::New(30, 80, 200, 200, *dlg, 24, names, colours, [](TLbxColor& l, int index) {
    // The callback's index starts at 0 while the list's own calls count from 1.
    const int n = index + 1;
    const gui::Color now = l.colourOf(n);
    const std::optional<gui::Color> chosen = colourChooser() ? colourChooser()(now) : chooseColourByName(now);
    // The entry's text is passed back unchanged, so only the colour is replaced. A cancel or the
    // same colour leaves the entry alone.
    if (chosen && *chosen != now) l.Modify(l.GetSelText(), n, *chosen);
  });
  StockButtons result;
  addStockButtons(*dlg, result, 262, 20);
  // The action holds a raw pointer; the local shared pointer keeps the list alive through the
  // dialog and until its entries are read below.
  dlg->bInit = [raw = list.get()] { raw->SetFocus(); };
  dlg->Activate(true);
  if (!result.accepted) return;
  const auto info = list->aSaveInfo();
  // Stops at the shorter of the two, so a list of another length cannot be read past its end.
  for (size_t i = 0; i < g.data.aSeries.size() && i < info.size(); ++i) {
    g.data.aSeries[i].colour = info[i].second;
    // The second series list is updated only when it has as many entries as the first, because
    // only then is position i taken to be the same series in both.
    if (i < g.aSTemp.size() && g.aSTemp.size() == g.data.aSeries.size()) g.aSTemp[i].colour = info[i].second;
  }
  g.Refresh();
}

// ================================================================================ image export

// Through the image library, which encodes every format the dialog offers (Qt has no TIFF writer
// here); the bytes replace the file whole through os/, which finds an existing name in any case
// ("x.TIF" over "x.tif" replaces that file) and leaves no temporary behind when anything fails.
bool SAVEBMPTOFILE(const gui::Bitmap& bitmap, std::string_view cFile) {
  // The extension alone picks the encoder. If encoding fails, the write is not attempted and the
  // file on disk stays untouched.
  const std::optional<std::string> bytes = gui::encodeImageFile(bitmap, os::extensionOf(cFile));
  return bytes && os::writeFileAtomically(cFile, *bytes);
}

void FICHEROEX(TGraph& g) {
  // The dialog opens in the folder stored by the last export, or at the computer's root folder
  // when none is stored.
  std::string start = frame::CGETCONFIGPATH(detail::kChartFolderKey);
  if (start.empty()) start = gui::kMyComputerFolder;
  const std::string file = gui::chooseSaveFile("Selecciona fichero",
                                               "Imágenes (*.bmp *.jpg *.png *.tif ) | *.bmp;*.jpg;*.png;*.tif",
                                               start, {});
  if (file.empty()) {
    frame::MsgAlert(base::Value(std::string("Operación cancelada")), base::Value(std::string("Atención")));
    return;
  }
  // The folder is stored before the format check and the save, so it is remembered even when the
  // export then fails.
  frame::SETCONFIGPATH(detail::kChartFolderKey, os::folderOf(file));
  const gui::Bitmap bitmap(g.image());
  const std::string ext = base::lower(os::extensionOf(file));
  // The added space makes the match end at the end of a listed name, so "jp" is not found inside
  // "jpg"; "jpeg" and "tiff" are refused as well. An empty extension is tested first, since a lone
  // space would be found. Lowering the case beforehand lets "TIF" pass.
  if (ext.empty() || std::string("bmp jpg png tif ").find(ext + " ") == std::string::npos) {
    frame::MsgStop(base::Value(std::string("Formato no soportado")), base::Value(std::string("Atención")));
    return;
  }
  if (!SAVEBMPTOFILE(bitmap, file)) {
    frame::MsgStop(base::Value("No se pudo guardar la imagen en " + file), base::Value(std::string("Atención")));
    return;
  }
  frame::MsgInfo(base::Value(std::string("Operación realizada")), base::Value(std::string("Atención")));
}

}  // namespace output
