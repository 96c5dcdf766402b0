// The colour dialog and its grid of basic colours.
#include "output/colour_chooser.h"

#include <memory>

#include "base/registry.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "gui/brush.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "gui/system_metrics.h"

namespace output {

namespace {

// Takes the table's 0xRRGGBB notation apart, so the colours can be written red first whatever
// order gui::rgb packs them in: 0xFF8040 becomes rgb(255, 128, 64).
constexpr gui::Color rgbOf(unsigned hex) { return gui::rgb((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF); }

// A cell and its gap make a step of 24 by 20 pixels. Widget size, painting and hit testing all
// derive from these, so 8 columns and 6 rows take 192 by 120 pixels.
constexpr int kCellWidth = 20, kCellHeight = 16, kCellGap = 4, kPerRow = 8;

// The grid of basic colours: cell n (from 0) at row n / 8, column n mod 8; the chosen one framed.
class ColourGrid : public controls::TControl {
 public:
  std::string className() const override { return "TCOLOURGRID"; }
  int chosen = 0;  // from 1; 0 none
  std::function<void(gui::Color)> onChoose;

  static std::shared_ptr<ColourGrid> New(int top, int left, controls::TWindow& owner) {
    auto g = std::make_shared<ColourGrid>();
    auto* w = new gui::CustomControl(owner.widget(), gui::ControlKind::ListBox, kColourGrid, 0);
    w->setGeometry(left, top, kPerRow * (kCellWidth + kCellGap), 6 * (kCellHeight + kCellGap));
    w->setFocusPolicy(Qt::StrongFocus);
    g->placeNew(owner, w);
    // The widget's callbacks hold a plain pointer and add no ownership, so they must not run once
    // the grid is gone.
    ColourGrid* self = g.get();
    // One entry per cell in table order, its text the colour number in decimal, so entry n of the
    // list is the n that choose takes.
    w->onItems = [] {
      std::vector<std::string> names;
      for (gui::Color c : basicColours()) names.push_back(std::to_string(c));
      return names;
    };
    w->onSelection = [self] { return self->chosen; };
    w->onSelect = [self](int n) { self->choose(n); };
    owner.AddControl(std::static_pointer_cast<controls::TControl>(g));
    return g;
  }

  // Common path of mouse clicks and list selection. A number outside 1 to 48 is ignored and leaves
  // the choice as it was; otherwise chosen is set before onChoose runs, and the repaint moves the
  // frame.
  void choose(int n) {
    if (n < 1 || n > static_cast<int>(basicColours().size())) return;
    chosen = n;
    if (onChoose) onChoose(basicColours()[static_cast<size_t>(n - 1)]);
    TWindow::Refresh();
  }

  std::optional<gui::LResult> HandleEvent(unsigned msg, gui::WParam wParam, gui::LParam lParam) override {
    // Answered as done because paint fills the whole background itself.
    if (msg == gui::WM_ERASEBKGND) return 1;
    if (msg == gui::WM_PAINT) {
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(wParam)) paint(*dc);
      return 0;
    }
    if (msg == gui::WM_LBUTTONDOWN) {
      // Each cell owns its whole 24 by 20 step, gap included: a click at x 50, y 30 gives row 1,
      // column 2, hence entry 11. The bounds test below keeps a click right of column 8 from
      // counting as a cell of the next row.
      const int row = gui::hiWord(lParam) / (kCellHeight + kCellGap), col = gui::loWord(lParam) / (kCellWidth + kCellGap);
      if (row < 6 && col < kPerRow) choose(row * kPerRow + col + 1);
      return 0;
    }
    return TControl::HandleEvent(msg, wParam, lParam);
  }

 private:
  void paint(gui::DeviceContext& dc) {
    dc.fillSolidRect(gui::Rect{0, 0, nHeight(), nWidth()}, gui::getSysColor(gui::COLOR_BTNFACE));
    for (int i = 0; i < static_cast<int>(basicColours().size()); ++i) {
      // Half the gap lies before each cell, so cell 9 (row 1, column 1) starts at top 22, left 26.
      // The chosen frame reaches 2 pixels out on every side, just filling that half gap, so cells
      // painted later do not cover it.
      const int top = (i / kPerRow) * (kCellHeight + kCellGap) + kCellGap / 2;
      const int left = (i % kPerRow) * (kCellWidth + kCellGap) + kCellGap / 2;
      const gui::Rect cell{top, left, top + kCellHeight, left + kCellWidth};
      dc.fillSolidRect(cell, basicColours()[static_cast<size_t>(i)]);
      dc.drawEdge(cell, gui::EDGE_SUNKEN, gui::BF_RECT);
      if (i + 1 == chosen)
        dc.frameRect(gui::Rect{top - 2, left - 2, top + kCellHeight + 2, left + kCellWidth + 2}, gui::Brush::solid(0));
    }
  }
};

template <typename C>
void numbered(C& control, int id) {
  if (gui::ControlWidget* w = control.controlWidget()) w->setId(id);
  control.nId = id;
}

// A value that is not a number becomes -1 and so fails the range test.
bool part(const base::Value& v) {
  const double n = v.numberOr(-1);
  return n >= 0 && n <= 255;
}

}  // namespace

const std::array<gui::Color, 48>& basicColours() {
  // Built once, on the first call. The position is the cell's place in the grid, so reordering
  // entries changes what each entry number chooses.
  static const std::array<gui::Color, 48> colours = {
      rgbOf(0xFF8080), rgbOf(0xFFFF80), rgbOf(0x80FF80), rgbOf(0x00FF80), rgbOf(0x80FFFF), rgbOf(0x0080FF),
      rgbOf(0xFF80C0), rgbOf(0xFF80FF), rgbOf(0xFF0000), rgbOf(0xFFFF00), rgbOf(0x80FF00), rgbOf(0x00FF40),
      rgbOf(0x00FFFF), rgbOf(0x0080C0), rgbOf(0x8080C0), rgbOf(0xFF00FF), rgbOf(0x804040), rgbOf(0xFF8040),
      rgbOf(0x00FF00), rgbOf(0x008080), rgbOf(0x004080), rgbOf(0x8080FF), rgbOf(0x800040), rgbOf(0xFF0080),
      rgbOf(0x800000), rgbOf(0xFF8000), rgbOf(0x008000), rgbOf(0x008040), rgbOf(0x0000FF), rgbOf(0x0000A0),
      rgbOf(0x800080), rgbOf(0x8000FF), rgbOf(0x400000), rgbOf(0x804000), rgbOf(0x004000), rgbOf(0x004040),
      rgbOf(0x000080), rgbOf(0x000040), rgbOf(0x400040), rgbOf(0x400080), rgbOf(0x000000), rgbOf(0x808000),
      rgbOf(0x808040), rgbOf(0x808080), rgbOf(0x408080), rgbOf(0xC0C0C0), rgbOf(0x400040), rgbOf(0xFFFFFF)};
  return colours;
}

std::optional<gui::Color> chooseColour(gui::Color start) {
  // The three parts are the dialog's working state: the edits, the grid and the sample all read or
  // write these locals by reference, so the dialog's closures are valid only while this function
  // runs.
  double red = gui::redOf(start), green = gui::greenOf(start), blue = gui::blueOf(start);
  auto dlg = controls::TDialog::New(0, 0, 300, 340, "Color", {}, nullptr, true);
  dlg->lResize16 = false;
  controls::TSay::New(8, 10, controls::TextSource("Colores básicos:"), *dlg, {}, {}, false, false, false, true,
                      gui::kNoColor, gui::kNoColor, 190, 16);
  auto grid = ColourGrid::New(26, 10, *dlg);
  // No early exit, so the last match wins: 0x400040 stands at entries 39 and 47, and 47 is framed.
  // A start colour outside the table leaves no cell framed.
  for (size_t i = 0; i < basicColours().size(); ++i)
    if (basicColours()[i] == start) grid->chosen = static_cast<int>(i) + 1;
  auto sample = controls::TSay::New(26, 220, controls::TextSource(""), *dlg, {}, {}, false, false, true, true,
                                    gui::kNoColor, start, 90, 60);
  sample->lBackColor = true;
  controls::TSay::New(92, 220, controls::TextSource("Color|Sólido"), *dlg, {}, {}, false, false, false, true,
                      gui::kNoColor, gui::kNoColor, 90, 16);
  struct PartRow {
    const char* caption;
    double* value;
    int id;
  } rows[] = {{"Rojo:", &red, kColourRed}, {"Verde:", &green, kColourGreen}, {"Azul:", &blue, kColourBlue}};
  std::vector<std::shared_ptr<controls::TGet>> gets;
  int y = 156;
  for (const PartRow& r : rows) {
    controls::TSay::New(y + 2, 10, controls::TextSource(r.caption), *dlg, {}, {}, false, false, false, true,
                        gui::kNoColor, gui::kNoColor, 50, 16);
    // The check captures the pointer to the part by value, not the loop's row, because it runs
    // long after the loop has ended.
    auto get = controls::TGet::New(y, 62, controls::SetGet(*r.value), *dlg, 50, 20, "999",
                                   [raw = r.value] { return *raw >= 0 && *raw <= 255; }, true);
    numbered(*get, r.id);
    gets.push_back(get);
    y += 24;
  }
  // Repaints the sample from the current parts, cutting off any decimals; it serves both typing in
  // an edit and choosing a cell.
  auto shown = [&] {
    const gui::Color now = gui::rgb(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
    sample->SetColor(gui::kNoColor, now);
    sample->Refresh();
  };
  for (auto& get : gets) get->bChange = shown;
  // The parts are set first, then the edits are refreshed to show them, then the sample: entry 11
  // (0x80FF00) puts 128, 255 and 0 in the edits.
  grid->onChoose = [&](gui::Color c) {
    red = gui::redOf(c);
    green = gui::greenOf(c);
    blue = gui::blueOf(c);
    for (auto& get : gets) get->Refresh();
    shown();
  };
  // Set only by "Aceptar", so every other way of closing the dialog ends in nullopt.
  bool accepted = false;
  controls::TButton::New(214, 150, "Aceptar", *dlg,
                         [&accepted, raw = dlg.get()] {
                           accepted = true;
                           raw->End(gui::IDOK);
                         },
                         80, 24, {}, true, true);
  controls::TButton::New(214, 236, "Cancelar", *dlg, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, 80, 24, {},
                         false, true, true);
  dlg->modalInfo.defaultButton = 2;  // nobody to answer: nothing changes
  dlg->Activate(true);
  if (!accepted) return std::nullopt;
  // The edits are assigned before the parts are read, and the range is tested again here rather
  // than relying on the edits' own checks. A part out of range answers nullopt, just like
  // cancelling.
  for (auto& get : gets) get->Assign();
  if (!part(base::Value(red)) || !part(base::Value(green)) || !part(base::Value(blue))) return std::nullopt;
  return gui::rgb(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
}

void registerColourChooser() {
  // The first registration stays, so a layer with its own CHOOSECOLOR must register it before this
  // call.
  if (base::isFunction("CHOOSECOLOR")) return;
  base::registerFunction("CHOOSECOLOR", base::Effects::ShowsWindows, [](base::Args a) {
    // Without an argument, or with one that is not a number, the dialog starts from 0, black.
    const gui::Color start = a.empty() ? 0 : static_cast<gui::Color>(a[0].numberOr(0));
    const std::optional<gui::Color> chosen = chooseColour(start);
    // A caller cannot tell cancelling from accepting the start colour unchanged, since both answer
    // the same number.
    return base::Value(static_cast<double>(chosen.value_or(start)));
  });
}

}  // namespace output
