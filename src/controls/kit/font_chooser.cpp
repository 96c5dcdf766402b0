// The font chooser as a kit dialog run through the modal seam.
#include "controls/kit/font_chooser.h"

#include <algorithm>
#include <cstdlib>

#include "base/text.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/font.h"
#include "gui/modal.h"

namespace controls {

namespace {

// Runs a modal dialog for choosing a font and answers the choice as an array. CHOOSEFONTH reads
// the initial array into a ChosenFont, fills the controls from it, runs the dialog and writes the
// user's choices back over the same struct, so fields without a control, such as width or
// character set, pass through. fromArray and toArray must agree on the order of the elements.
// chooseFontByName serves calls by name: it turns the short form into the long one before the
// dialog and back after it, and hands the colour back through its second argument.
constexpr int kFontArrayLength = 15;

struct ChosenFont {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charSet = 0;
  int outPrecision = 0;
  int clipPrecision = 0;
  int quality = 0;
  int pitchAndFamily = 0;
  std::string face;
};

// An element past the end counts as 0, so an array shorter than the full form is accepted.
int numberAt(const base::Array& a, size_t i) { return i < a.size() ? static_cast<int>(a[i].numberOr(0)) : 0; }
bool logicalAt(const base::Array& a, size_t i) { return i < a.size() && a[i].logicalOr(false); }

ChosenFont fromArray(const base::Array& a) {
  ChosenFont f;
  f.height = numberAt(a, 0);
  f.width = numberAt(a, 1);
  f.escapement = numberAt(a, 2);
  f.orientation = numberAt(a, 3);
  f.weight = numberAt(a, 4) == 0 ? 400 : numberAt(a, 4);
  f.italic = logicalAt(a, 5);
  f.underline = logicalAt(a, 6);
  f.strikeOut = logicalAt(a, 7);
  f.charSet = numberAt(a, 8);
  f.outPrecision = numberAt(a, 9);
  f.clipPrecision = numberAt(a, 10);
  f.quality = numberAt(a, 11);
  f.pitchAndFamily = numberAt(a, 12);
  // Index 13 is the last one read. The confirmation at index 14 belongs to an earlier answer and
  // is ignored when such an array is passed in again.
  f.face = a.size() > 13 ? a[13].textOr("") : std::string();
  return f;
}

// The confirmation goes at index 14, where chooseFontByName and kitToShort read it.
base::Value toArray(const ChosenFont& f, bool confirmed) {
  return base::Value::makeArray({base::Value(f.height), base::Value(f.width), base::Value(f.escapement),
                                 base::Value(f.orientation), base::Value(f.weight), base::Value(f.italic),
                                 base::Value(f.underline), base::Value(f.strikeOut), base::Value(f.charSet),
                                 base::Value(f.outPrecision), base::Value(f.clipPrecision), base::Value(f.quality),
                                 base::Value(f.pitchAndFamily), base::Value(f.face), base::Value(confirmed)});
}

std::vector<std::string> installedFaces() { return gui::installedFontFaces(); }

}  // namespace

const std::vector<FontColour>& fontColours() {
  static const std::vector<FontColour> colours = {
      {"Negro", gui::rgb(0, 0, 0)},         {"Granate", gui::rgb(128, 0, 0)},     {"Verde", gui::rgb(0, 128, 0)},
      {"Verde oliva", gui::rgb(128, 128, 0)}, {"Azul marino", gui::rgb(0, 0, 128)}, {"Púrpura", gui::rgb(128, 0, 128)},
      {"Verde azulado", gui::rgb(0, 128, 128)}, {"Gris", gui::rgb(128, 128, 128)}, {"Plateado", gui::rgb(192, 192, 192)},
      {"Rojo", gui::rgb(255, 0, 0)},        {"Verde lima", gui::rgb(0, 255, 0)},  {"Amarillo", gui::rgb(255, 255, 0)},
      {"Azul", gui::rgb(0, 0, 255)},        {"Fucsia", gui::rgb(255, 0, 255)},    {"Aguamarina", gui::rgb(0, 255, 255)},
      {"Blanco", gui::rgb(255, 255, 255)},
  };
  return colours;
}

base::Value CHOOSEFONTH(const base::Value& initial, gui::Color* colour, bool lEffects) {
  // Both tests are needed: a value can be of array kind and still hold no array, and it is
  // dereferenced on the next line.
  const bool given = initial.isArray() && initial.array();
  ChosenFont font = given ? fromArray(*initial.array()) : ChosenFont{};
  // A ChosenFont starts with weight 0. Set to 400 here, a font confirmed without touching the bold
  // box comes back with a regular weight.
  if (!given) font.weight = 400;

  gui::DialogWindow window;
  window.setTitle("Fuente");
  window.setClientSize(320, 170);
  std::vector<std::string> faces = installedFaces();
  // A given face that is not installed is put first in the list. Without that it could not be
  // selected, and confirming the dialog would lose it.
  if (!font.face.empty() && std::find(faces.begin(), faces.end(), font.face) == faces.end()) faces.insert(faces.begin(), font.face);
  auto* label = new gui::LabelWidget(&window, -1, gui::CS_NOPREFIX);
  label->setText("Fuente:");
  label->setGeometry(10, 12, 60, 16);
  window.addControl(label);
  auto* face = new gui::ComboBoxWidget(&window, kFontFace, 0);
  face->setGeometry(80, 10, 230, 22);
  face->setItems(faces);
  for (size_t i = 0; i < faces.size(); ++i)
    if (faces[i] == font.face) face->setCurrentIndex(static_cast<int>(i));
  window.addControl(face);
  auto* sizeLabel = new gui::LabelWidget(&window, -1, gui::CS_NOPREFIX);
  sizeLabel->setText("Tamaño:");
  sizeLabel->setGeometry(10, 42, 60, 16);
  window.addControl(sizeLabel);
  auto* size = new gui::EditWidget(&window, kFontSize, 0);
  size->setGeometry(80, 40, 60, 22);
  // The sign is dropped for display: -16 shows as "16". A height of 0 leaves the box empty, which
  // later reads as no change.
  size->setText(font.height == 0 ? std::string() : std::to_string(std::abs(font.height)));
  window.addControl(size);
  struct Check {
    int id;
    const char* text;
    bool on;
  };
  // From 600 up a weight shows as bold, so 500 starts unticked. The same limit is used after the
  // dialog to see whether the tick changed.
  const Check checks[] = {{kFontBold, "Negrita", font.weight >= 600},
                          {kFontItalic, "Cursiva", font.italic},
                          {kFontUnderline, "Subrayado", font.underline},
                          {kFontStrikeOut, "Tachado", font.strikeOut}};
  // The boxes start at 10, 86, 162 and 238; the last one ends at 313, inside the client width of
  // 320. A fifth would not fit in this row.
  int x = 10;
  for (const Check& c : checks) {
    auto* box = new gui::CheckBoxWidget(&window, c.id, 0);
    box->setText(c.text);
    box->setChecked(c.on);
    box->setGeometry(x, 75, 75, 18);
    window.addControl(box);
    x += 76;
  }
  // With effects the colour is chosen too; a colour that is not one of the list is kept as its own.
  gui::ComboBoxWidget* colourBox = nullptr;
  // Runs parallel to the names in the combo box: the index chosen there picks the colour here, so
  // both lists must grow together.
  std::vector<gui::Color> offered;
  if (lEffects) {
    // With no colour passed the start is 0, which is black and matches the first entry.
    const gui::Color start = colour ? *colour : 0;
    std::vector<std::string> names;
    int at = -1;
    for (const FontColour& c : fontColours()) {
      // The size before the push is the index this colour is about to get.
      if (c.nColour == start) at = static_cast<int>(offered.size());
      names.push_back(c.cName);
      offered.push_back(c.nColour);
    }
    // The starting colour then follows the sixteen fixed ones at index 16, so confirming without
    // touching the list gives it back as it was.
    if (at < 0) {
      at = static_cast<int>(offered.size());
      names.push_back("Personalizado");
      offered.push_back(start);
    }
    auto* colourLabel = new gui::LabelWidget(&window, -1, gui::CS_NOPREFIX);
    colourLabel->setText("Color:");
    colourLabel->setGeometry(10, 102, 60, 16);
    window.addControl(colourLabel);
    colourBox = new gui::ComboBoxWidget(&window, kFontColour, 0);
    colourBox->setGeometry(80, 100, 150, 22);
    colourBox->setItems(names);
    colourBox->setCurrentIndex(at);
    window.addControl(colourBox);
  }
  auto* ok = new gui::ButtonWidget(&window, gui::IDOK, gui::CS_DEFAULT);
  ok->setText("Aceptar");
  ok->setGeometry(130, 130, 85, 26);
  ok->onClick = [&window] { window.end(gui::IDOK); };
  window.addControl(ok);
  auto* cancel = new gui::ButtonWidget(&window, gui::IDCANCEL, 0);
  cancel->setText("Cancelar");
  cancel->setGeometry(225, 130, 85, 26);
  cancel->onClick = [&window] { window.end(gui::IDCANCEL); };
  window.addControl(cancel);

  gui::ModalInfo info;
  info.kind = gui::ModalKind::Dialog;
  gui::runModal(window, info);
  // Any result but IDOK counts as cancelled, not just the one the cancel button sets.
  const bool confirmed = window.result() == gui::IDOK;
  // A fresh struct is used because `font` already has its weight set to 400, and this answer must
  // be all zeros.
  if (!confirmed && !given) return toArray(ChosenFont{}, false);
  // When a given font is cancelled this block is skipped and the font is answered as fromArray
  // read it: a weight of 0 comes back as 400 and short arrays come back filled to 15 elements.
  if (confirmed) {
    font.face = face->text();
    const int pixels = std::atoi(size->text().c_str());
    // A typed size is stored negative: "20" gives -20. Empty text, text without a leading number,
    // 0 and negative sizes keep the old height. A positive initial height turns negative once
    // confirmed, even if the box was not touched.
    if (pixels > 0) font.height = -pixels;
    const bool bold = window.control(kFontBold)->isChecked();
    // The weight changes only when the tick did, which preserves finer weights: 800 left ticked
    // stays 800 and 500 left unticked stays 500, while ticking 500 gives 700 and unticking 800
    // gives 400.
    if (bold != (font.weight >= 600)) font.weight = bold ? 700 : 400;
    font.italic = window.control(kFontItalic)->isChecked();
    font.underline = window.control(kFontUnderline)->isChecked();
    font.strikeOut = window.control(kFontStrikeOut)->isChecked();
    if (colourBox && colour) {
      const int at = colourBox->currentIndex();
      // With no entry selected the index is -1 and the caller's colour is left alone.
      if (at >= 0 && at < static_cast<int>(offered.size())) *colour = offered[static_cast<size_t>(at)];
    }
  }
  return toArray(font, confirmed);
}

base::Value CHOOSEFONT(const base::Value& initial, gui::Color* colour) { return CHOOSEFONTH(initial, colour); }

namespace {

// The short form is told apart by its first element, the face name (the kit's form starts with
// the height).
bool isShortForm(const base::Value& font) {
  // An empty array is not the short form, so it goes to CHOOSEFONTH as it is and counts there as a
  // given font.
  return font.isArray() && font.array() && !font.array()->empty() && (*font.array())[0].isText();
}

// Only five elements are carried over; the others start at zero or false. Bold becomes 700 and
// regular 400, one on each side of the dialog's limit of 600.
base::Value shortToKit(const base::Array& a) {
  ChosenFont f;
  f.face = !a.empty() ? a[0].textOr("") : std::string();
  f.height = numberAt(a, 1);
  f.width = numberAt(a, 2);
  f.weight = logicalAt(a, 3) ? 700 : 400;
  f.italic = logicalAt(a, 4);
  return toArray(f, false);
}

// Takes the given array as well because the dialog's answer has lost the sign of the height. Given
// 12 and 14 typed, the long form holds -14 and this answers 14; given -12, the answer stays -14.
base::Value kitToShort(const base::Array& kit, const base::Array& given) {
  int height = numberAt(kit, 0);
  // A height given as a positive size comes back as one.
  if (numberAt(given, 1) > 0 && height < 0) height = -height;
  // Testing above 400 agrees with the dialog's 600 here, since weights that began in the short
  // form are only ever 400 or 700. Underline and strike-out have no place in this form and are
  // left out.
  return base::Value::makeArray({base::Value(kit.size() > 13 ? kit[13].textOr("") : std::string()), base::Value(height),
                                 base::Value(numberAt(kit, 1)), base::Value(numberAt(kit, 4) > 400),
                                 base::Value(logicalAt(kit, 5)), base::Value(logicalAt(kit, 14))});
}

}  // namespace

base::Value chooseFontByName(base::Args a) {
  const base::Value initial = a.empty() ? base::Value() : a[0];
  const bool shortForm = isShortForm(initial);
  // A second argument that is not a number counts as no colour: a null pointer goes to the dialog
  // and the argument is not written.
  const bool colourGiven = a.size() > 1 && a[1].isNumber();
  gui::Color colour = colourGiven ? static_cast<gui::Color>(a[1].number()) : 0;
  const bool effects = a.size() >= 5 || (shortForm && colourGiven);
  const base::Value chosen =
      CHOOSEFONTH(shortForm ? shortToKit(*initial.array()) : initial, colourGiven ? &colour : nullptr, effects);
  // CHOOSEFONTH builds its answer with toArray on both return paths, so the array and its index 14
  // are there to read.
  const bool confirmed = logicalAt(*chosen.array(), 14);
  // On cancel the argument keeps its value. The colour is widened to double, the type numbers have
  // in a Value.
  if (confirmed && colourGiven) a[1] = base::Value(static_cast<double>(colour));
  return shortForm ? kitToShort(*chosen.array(), *initial.array()) : chosen;
}

}  // namespace controls
