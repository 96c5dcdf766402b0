// The colours dialog and the listing-font routines (contract in colours_dialog.h).
//
//   1. The listing fonts (Fonts of the report folder)
//   2. Sizes and descriptions
//   3. The dialog (COLORES)
#include "shell/settings/colours_dialog.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/mdi/tmdi.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/system_routines.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "gui/system_metrics.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"
#include "os/file.h"
#include "services/help.h"
#include "shell/settings/browse_style.h"
#include "users/menu_bar.h"

namespace shell {

namespace {

using base::Value;

constexpr int kColoursHelpTopic = 999000005;
// The name under which COLORES asks LCHKMENU and sets and clears the open mark; the calls have to
// agree on it, or the mark set on opening would stay after closing.
constexpr const char* kOption = "Colores";

// ---------------------------------------------------------------------------------------------
// 1. The listing fonts
// ---------------------------------------------------------------------------------------------

// The report folder's Fonts, shared in a new area for the life of the guard, in record order; the
// area that was current comes back. Silent when the table is missing.
class FontsTable {
 public:
  // The current area's number is noted before the open, because LNETUSE makes the new area
  // current. With a missing file or a failed open area_ stays null, and the reading methods then
  // act as on an empty table while append refuses.
  FontsTable() : previous_(dbf::currentAreaNumber()) {
    const std::string path = frame::CPATHINFORME() + "Fonts";
    if (!os::fileExists(path + ".dbf")) return;
    if (frame::LNETUSE(path, false, 1, {}, true, 0)) area_ = dbf::currentArea();
  }
  // Closes the area this guard opened, if any, before selecting the earlier one again. The closing
  // goes by area number, so it does not depend on which area is current by then.
  ~FontsTable() {
    if (area_) (void)dbf::closeArea(area_->number());
    (void)dbf::selectArea(previous_);
  }
  // A copy would hold the same area_, and its destructor would close that area while the other
  // guard still used it.
  FontsTable(const FontsTable&) = delete;
  FontsTable& operator=(const FontsTable&) = delete;
  dbf::WorkArea* area() const { return area_; }

  // Moves the record pointer of the area to the end of the table. The fonts come back as copies,
  // so they stay valid after later appends and after the guard has closed the area.
  std::vector<ListingFont> all() const {
    std::vector<ListingFont> fonts;
    if (!area_) return fonts;
    for ((void)area_->goTop(); !area_->eof(); (void)area_->skip(1)) fonts.push_back(current());
    return fonts;
  }
  // Reads the whole table through all() on each call. If two records carry the same number, the
  // first in record order wins.
  std::optional<ListingFont> find(int number) const {
    for (const ListingFont& f : all())
      if (f.number == number) return f;
    return std::nullopt;
  }
  // Appends `font` with the next number (the highest plus one, 1 in an empty table).
  bool append(ListingFont& font) const {
    // With no table open nothing is written and font.number keeps its value.
    if (!area_) return false;
    // Gaps are not filled: a table holding 1, 2 and 7 gives 8. Starting from 1 covers the empty
    // table.
    int next = 1;
    for (const ListingFont& f : all()) next = std::max(next, f.number + 1);
    if (!area_->append()) return false;
    font.number = next;
    bool ok = true;
    // A field the table lacks is skipped and does not count as a failure; a refused write does.
    // fieldPut stands before && ok so that the remaining fields are still written after one has
    // failed.
    auto put = [&](std::string_view name, const Value& v) {
      if (area_->fieldPos(name) > 0) ok = area_->fieldPut(name, v) && ok;
    };
    put("NFONT", Value(font.number));
    put("CFACENAME", Value(font.face));
    put("LBOLD", Value(font.bold));
    put("LITALIC", Value(font.italic));
    put("NWIDTH", Value(font.width));
    put("NHEIGHT", Value(font.height));
    put("NCOLOR", Value(font.colour));
    // Commit comes first in the expression for the same reason: it has to run even when a field
    // write failed. The result is true when the writes and the commit all succeeded.
    ok = area_->commit() && ok;
    (void)area_->unlock();
    return ok;
  }

 private:
  // Reads the record the area stands on and does not test area_ itself; all() calls it after that
  // test. Values of an unexpected type fall back to 0, an empty face or false.
  ListingFont current() const {
    auto num = [&](std::string_view name) { return area_->fieldGet(area_->fieldPos(name)).numberOr(0); };
    ListingFont f;
    f.number = static_cast<int>(num("NFONT"));
    f.face = base::trim(area_->fieldGet(area_->fieldPos("CFACENAME")).textOr(""));
    f.bold = area_->fieldGet(area_->fieldPos("LBOLD")).logicalOr(false);
    f.italic = area_->fieldGet(area_->fieldPos("LITALIC")).logicalOr(false);
    f.width = num("NWIDTH");
    f.height = num("NHEIGHT");
    f.colour = static_cast<long>(num("NCOLOR"));
    return f;
  }
  int previous_;
  // Null when the table was not opened. The guard closes the area by its number and does not
  // delete the object.
  dbf::WorkArea* area_ = nullptr;
};

// "arial" and "ARIAL" count as one face, so a difference in case does not lead to a second record
// for the same font.
bool sameFace(const std::string& a, const std::string& b) { return base::upper(base::trim(a)) == base::upper(base::trim(b)); }

// The kit's font array of a listing font, for the font chooser.
Value fontArray(const std::string& face, double width, double height, bool bold, bool italic) {
  // The positions matter, because chosenFont reads the answer by the same ones: 0 height, 1 width,
  // 4 weight, 5 italic, 13 face, 14 the confirmation. The last starts as false here and has to
  // come back true for a choice to count.
  return Value::makeArray({Value(height), Value(width), Value(0), Value(0), Value(bold ? 700 : 400), Value(italic),
                           Value(false), Value(false), Value(0), Value(0), Value(0), Value(0), Value(0), Value(face),
                           Value(false)});
}

// The chosen font of the chooser's answer, when the user confirmed one.
struct ChosenFont {
  std::string face;
  double width = 0, height = 0;
  // Kept as a number because the callers draw the bold line differently: SELECTFONT takes anything
  // above 400, the user font needs 700. A weight of 600 is therefore bold for a listing font and
  // not for the user font.
  int weight = 400;
  bool italic = false;
};
std::optional<ChosenFont> chosenFont(const Value& answer) {
  // The size test protects the reads below, which go up to index 14.
  if (!answer.isArray() || answer.array()->size() < 15) return std::nullopt;
  const base::Array& a = *answer.array();
  // An answer without the confirmation is treated as a cancel, whatever else the array holds.
  if (!a[14].logicalOr(false)) return std::nullopt;
  ChosenFont f;
  f.height = a[0].numberOr(0);
  f.width = a[1].numberOr(0);
  f.weight = static_cast<int>(a[4].numberOr(400));
  f.italic = a[5].logicalOr(false);
  f.face = base::trim(a[13].textOr(""));
  // A font without a face could be neither compared nor stored usefully, so it also counts as no
  // choice.
  if (f.face.empty()) return std::nullopt;
  return f;
}

}  // namespace

std::optional<ListingFont> readListingFont(int number) {
  FontsTable fonts;
  // The result is a copy, so it outlives the guard, which closes the table on return.
  return fonts.find(number);
}

int SELECTFONT(int number, controls::TSay* label, bool choose) {
  // One guard serves the whole call: the lookup, the comparison and the append all work on the
  // same open area.
  FontsTable fonts;
  // 1. The font, else font 1, else a new Arial.
  std::optional<ListingFont> found = fonts.find(number);
  if (!found) found = fonts.find(1);
  const bool isNew = !found;
  // The stand-by Arial lives in memory. Without a confirmed choice it is not appended; it just
  // gives the label something to show.
  ListingFont font = found ? *found : ListingFont{0, "Arial", false, false, 5, 14, 0};
  // Has to be read before the chooser overwrites font.bold. When the chooser is not opened both
  // values are the same, so a bold font shows " Negrita".
  const bool replacedWasBold = font.bold;
  // When neither the asked font nor font 1 exists, the caller's number goes back unchanged. When
  // font 1 stood in, the answer is 1, which lets callers repair a number that is no longer in the
  // table.
  int answer = found ? found->number : number;
  // 2-3. The chooser (with the font's colour), then the same font among the table's or a new one.
  if (choose) {
    // Handed over by address so that the chooser can change it; it is copied into the font only
    // after a confirmed choice.
    gui::Color colour = static_cast<gui::Color>(font.colour);
    const std::optional<ChosenFont> chosen =
        chosenFont(controls::CHOOSEFONTH(fontArray(font.face, font.width, font.height, font.bold, font.italic), &colour, true));
    if (chosen) {
      font.face = chosen->face;
      font.bold = chosen->weight > 400;
      font.italic = chosen->italic;
      font.width = chosen->width;
      font.height = chosen->height;
      font.colour = static_cast<long>(colour);
      // Sizes are compared without their sign, so a chosen height of 13 matches a stored -13. The
      // first match in record order is taken and nothing is appended.
      std::optional<ListingFont> same;
      if (!isNew)
        for (const ListingFont& f : fonts.all())
          if (sameFace(f.face, font.face) && f.colour == font.colour && f.bold == font.bold && f.italic == font.italic &&
              std::abs(f.width) == std::abs(font.width) && std::abs(f.height) == std::abs(font.height)) {
            same = f;
            break;
          }
      if (same) {
        // The stored record replaces the chosen values, so the label describes what the table
        // holds under that number.
        font = *same;
        answer = same->number;
      } else if (fonts.append(font)) {
        // append has filled in font.number by now. If it reports a failure, the answer stays the
        // number the call started from.
        answer = font.number;
      }
    }
  }
  // 4. The label.
  if (label) {
    label->SetText(listingFontLabel(font, replacedWasBold));
    label->SetColor(static_cast<gui::Color>(font.colour), gui::kNoColor);
  }
  return answer;
}

void USETCOLORFONT(int& number, long colour) {
  // The number is both input and result. It changes when another record fits or an append
  // succeeds, and otherwise the caller keeps the one it had.
  FontsTable fonts;
  const std::optional<ListingFont> font = fonts.find(number);
  if (!font) return;
  // Face and colour decide here; style and size are not compared. The first match in record order
  // wins, which may be the font itself.
  for (const ListingFont& f : fonts.all())
    if (sameFace(f.face, font->face) && f.colour == colour) {
      number = f.number;
      return;
    }
  // Takes over the face and the new colour; the other members keep the defaults of ListingFont.
  ListingFont added;
  added.face = font->face;
  added.colour = colour;
  if (fonts.append(added)) number = added.number;
}

// ---------------------------------------------------------------------------------------------
// 2. Sizes and descriptions
// ---------------------------------------------------------------------------------------------

double NSIZE(double height, int dpi) {
  // Also prevents a division by zero.
  if (dpi <= 0) dpi = gui::kScreenDpi;
  // A height of -13 at 96 dpi gives 9.75, and the added 0.25 makes it 10; -16 gives exactly 12 and
  // stays. A positive 14 gives -10.5, then -10.25, and comes back as 10.25.
  double p = -height * 72.0 / dpi;
  if (p != std::trunc(p)) p += 0.25;
  return std::abs(p);
}

std::string userFontDescription(const UserFont& font) {
  // The cast cuts the fraction instead of rounding: a height of -14 gives 10.75 points and is
  // shown as 10.
  std::string text = base::trim(font.face) + ", " + std::to_string(static_cast<long>(NSIZE(font.height))) + "\n\r";
  if (font.bold) text += "Negrita ";
  if (font.italic) text += "Cursiva";
  return text;
}

std::string listingFontLabel(const ListingFont& font, bool replacedWasBold) {
  std::string text = base::trim(font.face) + ", " + base::str(NSIZE(font.height), 3, 0);
  if (font.bold && replacedWasBold) text += " Negrita";
  if (font.italic) text += " Cursiva";
  return text;
}

void restoreDefaultColours(ColourRow& row, long fontColours[4]) {
  row.desktop = static_cast<long>(gui::getSysColor(5));
  row.enable1 = static_cast<long>(gui::getSysColor(8));
  row.enable2 = gui::kWhite;
  row.disable1 = static_cast<long>(gui::getSysColor(17));
  row.disable2 = static_cast<long>(gui::getSysColor(15));
  row.say = static_cast<long>(gui::getSysColor(8));
  // All four listings go back to font 1. In the dialog fontNumbers points at these same members,
  // so its next SELECTFONT calls see the change.
  row.titulo = row.linea = row.stotal = row.total = 1;
  // The caller's array must hold four entries, in the order title, line, subtotal, total that
  // BRWCOLORES uses.
  for (int i = 0; i < 4; ++i) fontColours[i] = 0;
  // The screen colours and listing fonts above are reset in either case; a classic row keeps its
  // browse fields as they are.
  if (row.classic) return;
  row.lineStyle = 5;
  row.alterClr = true;
  row.clrLine = 6842472;
  row.clrForeHD = 0;
  row.clrBackHD = 13292503;
  row.clrTFocus = gui::kWhite;
  row.clrPFocus = 8750724;
  row.clrPane = 15396845;
  row.clrText = 0;
  row.clrTRow1 = 0;
  row.clrPRow1 = gui::kWhite;
  row.clrTRow2 = 0;
  row.clrPRow2 = 15396845;
  row.hLine = 5;
  row.classic = false;
}

std::optional<long> pickColour(long current) {
  // A chooser that is set has the last word: when it answers nullopt, CHOOSECOLOR is not asked as
  // well.
  if (hasColourChooser()) return chooseColourThroughSeam(current);
  if (!base::isFunction("CHOOSECOLOR")) return std::nullopt;
  Value arg(current);
  const Value chosen = base::callFunction("CHOOSECOLOR", std::span<Value>(&arg, 1));
  // An answer that is not a number means that no colour was chosen, and the callers then leave
  // theirs alone.
  if (!chosen.isNumber()) return std::nullopt;
  return static_cast<long>(chosen.number());
}

// ---------------------------------------------------------------------------------------------
// 3. The dialog
// ---------------------------------------------------------------------------------------------

namespace {

// The browse look of a working row.
BrowseLook lookOf(const ColourRow& r) {
  BrowseLook l;
  l.lineStyle = r.lineStyle;
  l.alterClr = r.alterClr;
  l.clrForeHD = r.clrForeHD;
  l.clrBackHD = r.clrBackHD;
  l.clrTFocus = r.clrTFocus;
  l.clrPFocus = r.clrPFocus;
  l.clrText = r.clrText;
  l.clrPane = r.clrPane;
  l.clrTRow1 = r.clrTRow1;
  l.clrPRow1 = r.clrPRow1;
  l.clrTRow2 = r.clrTRow2;
  l.clrPRow2 = r.clrPRow2;
  // The row has no separate value for this pair here, so both are filled from the second alternate
  // row. takeLook does not read them back; it copies clrTRow2 and clrPRow2.
  l.clrText2 = r.clrTRow2;
  l.clrPane2 = r.clrPRow2;
  l.hLine = r.hLine;
  l.clrLine = r.clrLine;
  return l;
}

// The counterpart of lookOf: a browse setting added to one has to be added to the other, or it is
// lost on the way through CONFIGBRW. The classic flag is not part of the look, and the caller sets
// it separately.
void takeLook(ColourRow& r, const BrowseLook& l) {
  r.lineStyle = l.lineStyle;
  r.alterClr = l.alterClr;
  r.clrForeHD = l.clrForeHD;
  r.clrBackHD = l.clrBackHD;
  r.clrTFocus = l.clrTFocus;
  r.clrPFocus = l.clrPFocus;
  r.clrText = l.clrText;
  r.clrPane = l.clrPane;
  r.clrTRow1 = l.clrTRow1;
  r.clrPRow1 = l.clrPRow1;
  r.clrTRow2 = l.clrTRow2;
  r.clrPRow2 = l.clrPRow2;
  r.hLine = l.hLine;
  r.clrLine = l.clrLine;
}

gui::Color colour(long c) { return static_cast<gui::Color>(c); }

void applyLook(controls::TWBrowse& b, const ColourRow& r) {
  b.nLineStyle = r.lineStyle;
  b.lAlterClr = r.alterClr;
  b.nClrForeHead = colour(r.clrForeHD);
  b.nClrBackHead = colour(r.clrBackHD);
  b.nClrForeFocus = colour(r.clrTFocus);
  b.nClrBackFocus = colour(r.clrPFocus);
  b.nxClrText = colour(r.clrText);
  b.nXClrPane = colour(r.clrPane);
  b.nClrTRow1 = colour(r.clrTRow1);
  b.nClrPRow1 = colour(r.clrPRow1);
  b.nClrTRow2 = colour(r.clrTRow2);
  b.nClrPRow2 = colour(r.clrPRow2);
  b.nHLine = r.hLine;
  b.nxClrLine = colour(r.clrLine);
  // Called after the assignments so that they cannot overwrite what it sets, and before the
  // refresh so that the redraw shows it.
  if (r.classic) b.lWClassic();
  b.Refresh();
}

std::shared_ptr<controls::TFont> fontOf(const UserFont& f) {
  // The sign of the stored sizes does not matter: a height of 13 or -13 becomes -13, the character
  // height form, and a width of -6.5 is rounded to 7. Bold is passed both as a flag and as weight
  // 700.
  return controls::TFont::New(f.face, static_cast<int>(std::lround(std::abs(f.width))), -std::abs(f.height), false, f.bold,
                              0, 0, f.bold ? 700 : 400, f.italic);
}

// The 2007 look keeps the browse look out of this dialog: its part is hidden and the rest moves
// right, the colour and font groups a little further.
void applyLook07(controls::TDialog& dlg) {
  QWidget* pane = dlg.widget();
  if (!pane) return;
  for (gui::ControlWidget* c : gui::childControls(*pane)) {
    QWidget& w = *c->widget();
    // Controls are recognised by their exact caption, including the leading blank and the & marks,
    // or by their id. A changed caption in the resource would make a control miss its case here.
    const std::string text = c->text();
    if (text == " Estilo de listas" || text == "Configurar" || text == "&Líneas" || c->id() == kColSampleBrowse)
      gui::showWindow(w, false);
    if (text == "&Aceptar" || text == "&Cancelar" || text == "A&yuda") continue;
    // A control at left 20 moves to 130, and one of the two captions named here to 180; the top
    // stays. The three buttons skipped above keep their place.
    const int shift = text == "C&olores" || text == "&Fuentes" ? 160 : 110;
    const gui::Rect place = gui::childRect(w);
    gui::setWindowPosition(w, {place.left + shift, place.top});
  }
}

}  // namespace

bool COLORES() {
  // 1. Missing dictionary indexes of the report folder first.
  (void)base::tryCallFunction("DICTREINDEX", {});
  // 2.
  if (!users::LCHKMENU(kOption) || !users::LFREEMENU()) return false;
  // 3. A copy of the user's row.
  const std::string code = frame::CCODUSER();
  // A user without a stored row starts from the colours now in use.
  ColourRow row = readColourRow(code).value_or(currentColourRow(code));
  // Set again for both sources, so that saving goes to this user's row.
  row.code = code;
  (void)users::SETMNUOPEN(kOption, true);
  const bool saved = BRWCOLORES(row);
  // 6. On closing.
  (void)users::SETMNUOPEN(kOption, false);
  // The frame and its client window may both be absent, so each is tested before the desktop is
  // redrawn.
  if (controls::TMdiFrame* frame = controls::GETWNDFRAME())
    if (frame->oWndClient) frame->oWndClient->Refresh();
  (void)CARGACOLORES();
  return saved;
}

bool BRWCOLORES(ColourRow& row) {
  const bool haveFonts = os::fileExists(frame::CPATHINFORME() + "Fonts.dbf");
  // The order title, line, subtotal, total is shared by fontColours, fontNumbers, fontLabelIds and
  // fontButtons, which are all used with the same index. Changing it in one array would mix up the
  // fonts.
  long fontColours[4] = {NGETCOLORFONT(row.titulo), NGETCOLORFONT(row.linea), NGETCOLORFONT(row.stotal),
                         NGETCOLORFONT(row.total)};
  // Pointers into the row: a number SELECTFONT or USETCOLORFONT gives back lands directly in what
  // SAVECOLORS writes.
  int* fontNumbers[4] = {&row.titulo, &row.linea, &row.stotal, &row.total};

  // 4. The dialog.
  auto dlg = controls::TDialog::Resource(kColoursDialog, controls::GETWNDFRAME());
  dlg->SetFont(controls::TFont::New(frame::CFONTNAME(), 0, frame::NFONTHSIZE()));
  dlg->nHelpId(kColoursHelpTopic);
  std::string activeText = "Campo activo", inactiveText = "Campo inactivo";
  auto active = controls::TGet::ReDefine(kColActiveSample, controls::SetGet(activeText), *dlg);
  auto inactive = controls::TGet::ReDefine(kColInactiveSample, controls::SetGet(inactiveText), *dlg, {}, {},
                                           [] { return false; });
  std::vector<std::shared_ptr<controls::TSay>> labels;
  for (int id : {kColSayLabel, kColListingsLabel}) labels.push_back(controls::TSay::ReDefine(id, *dlg));
  std::array<std::shared_ptr<controls::TSay>, 4> fontLabels;
  const int fontLabelIds[4] = {kColTitleLabel, kColLineLabel, kColSubtotalLabel, kColTotalLabel};
  for (int i = 0; i < 4; ++i) fontLabels[static_cast<std::size_t>(i)] = controls::TSay::ReDefine(fontLabelIds[i], *dlg);
  auto userFontLabel = controls::TSay::ReDefine(kColUserFontLabel, controls::TextSource(userFontDescription(row.font)), *dlg);
  static const std::vector<std::vector<std::string>> rows(7, std::vector<std::string>{"Dato1", "Dato2", "Dato3"});
  auto sample = controls::TWBrowse::ReDefine(kColSampleBrowse, std::make_shared<controls::ArraySource>(rows),
                                             {"Campo1", "Campo2", "Campo3"}, {50, 50, 50}, *dlg);

  // Takes everything from the row, so handlers change the row first and call this afterwards.
  auto refreshSamples = [&] {
    active->SetColor(colour(row.enable1), colour(row.enable2));
    inactive->SetColor(colour(row.disable1), colour(row.disable2));
    for (auto& l : labels) l->SetColor(colour(row.say), gui::kNoColor);
    userFontLabel->SetColor(colour(row.say), gui::kNoColor);
    userFontLabel->SetText(userFontDescription(row.font));
  };
  // SELECTFONT without the chooser fills the label and also corrects the number: if the row names
  // font 9 and it is gone, the row gets 1 when font 1 exists. Without the Fonts table the labels
  // are disabled and the numbers stay.
  auto refreshFontLabels = [&] {
    for (int i = 0; i < 4; ++i) {
      controls::TSay& label = *fontLabels[static_cast<std::size_t>(i)];
      if (!haveFonts) {
        label.Disable();
        continue;
      }
      *fontNumbers[i] = SELECTFONT(*fontNumbers[i], &label, false);
    }
  };
  // One handler serves the screen colours through a pointer to the row's member. That pointer is
  // captured by value, because the parameter is gone by the time the button is pressed.
  auto colourButton = [&](int id, long ColourRow::*member) {
    (void)controls::TButton::ReDefine(id, [&, member] {
      if (const std::optional<long> c = pickColour(row.*member)) {
        row.*member = *c;
        refreshSamples();
      }
    }, *dlg);
  };
  colourButton(kColDesktop, &ColourRow::desktop);
  colourButton(kColEnabledText, &ColourRow::enable1);
  colourButton(kColEnabledBack, &ColourRow::enable2);
  colourButton(kColDisabledText, &ColourRow::disable1);
  colourButton(kColDisabledBack, &ColourRow::disable2);
  colourButton(kColSay, &ColourRow::say);
  const int fontButtons[4] = {kColTitleFont, kColLineFont, kColSubtotalFont, kColTotalFont};
  for (int i = 0; i < 4; ++i)
    (void)controls::TButton::ReDefine(fontButtons[i], [&, i] {
      *fontNumbers[i] = SELECTFONT(*fontNumbers[i], fontLabels[static_cast<std::size_t>(i)].get(), true);
      // The save puts each font into the colour held here. Without this line a newly chosen font
      // would be exchanged on saving for one in the previous colour.
      fontColours[i] = NGETCOLORFONT(*fontNumbers[i]);
    }, *dlg);
  (void)controls::TButton::ReDefine(kColUserFont, [&] {
    // The user font lives in the row itself and does not pass through the Fonts table, so nothing
    // is searched or appended.
    const std::optional<ChosenFont> chosen = chosenFont(
        controls::CHOOSEFONT(fontArray(row.font.face, row.font.width, row.font.height, row.font.bold, row.font.italic)));
    if (!chosen) return;
    row.font.face = chosen->face;
    // Both sizes are stored negative whatever sign the chooser gives. The height also loses its
    // fraction: 13.7 becomes -13.
    row.font.width = -std::abs(chosen->width);
    row.font.height = -std::abs(static_cast<int>(chosen->height));
    // A bold choice lighter than 700 counts as not bold.
    row.font.bold = chosen->weight >= 700;
    row.font.italic = chosen->italic;
    refreshSamples();
    sample->SetFont(fontOf(row.font));
  }, *dlg);
  (void)controls::TButton::ReDefine(kColBrowseStyle, [&] {
    // CONFIGBRW works on this copy, so a cancelled dialog leaves the row and the sample untouched.
    BrowseLook look = lookOf(row);
    if (!CONFIGBRW(look)) return;
    takeLook(row, look);
    // Read after the acceptance, because CONFIGBRW sets the classic look itself and does not
    // return it in the copy.
    row.classic = LCLASSIC();
    applyLook(*sample, row);
  }, *dlg);
  (void)controls::TButton::ReDefine(kColDefaults, [&] {
    // Also sets the four colours to 0. The labels below show font 1 in its own colour; saving then
    // looks for that face in colour 0, or appends it.
    restoreDefaultColours(row, fontColours);
    refreshSamples();
    if (haveFonts)
      for (int i = 0; i < 4; ++i) *fontNumbers[i] = SELECTFONT(*fontNumbers[i], fontLabels[static_cast<std::size_t>(i)].get(), false);
    applyLook(*sample, row);
  }, *dlg);
  (void)controls::TButton::ReDefine(kColDefaultUserFont, [&] {
    // Negative sizes again, matching what the font button stores.
    row.font = UserFont{frame::CFONTNAME(), static_cast<double>(-std::abs(frame::NFONTVSIZE())), -std::abs(frame::NFONTHSIZE()),
                        false, false};
    refreshSamples();
    sample->SetFont(fontOf(row.font));
  }, *dlg);
  (void)controls::TButton::ReDefine(kColLines, [&] {
    sample->nLineStyle = 5;
    sample->nxClrLine = 6842472;
    // The sample is changed directly above, but SAVECOLORS writes the row, so the line style has
    // to be set there too.
    row.lineStyle = 5;
    sample->Refresh();
  }, *dlg);
  (void)controls::TButton::ReDefine(kColHelp, [] { services::HELPTOPIC(Value(kColoursHelpTopic)); }, *dlg, {}, {}, {}, true);
  // The handlers refer to this and the other locals of the function, so the dialog must be
  // finished with them before the function returns.
  bool saved = false;
  (void)controls::TButton::ReDefine(kColSave, [&, raw = dlg.get()] {
    // Each listing font in the colour chosen for it.
    for (int i = 0; i < 4; ++i) USETCOLORFONT(*fontNumbers[i], fontColours[i]);
    saved = SAVECOLORS(row);
    if (controls::TMdiFrame* frame = controls::GETWNDFRAME())
      if (frame->oWndClient) frame->oWndClient->SetColor(gui::kNoColor, colour(NCLRDESKTOP()));
    // Closes the dialog whatever SAVECOLORS answered; a failed save shows in the false that
    // BRWCOLORES returns.
    raw->End(kColSave);
  }, *dlg);
  (void)controls::TButton::ReDefine(kColClose, [raw = dlg.get()] { raw->End(kColClose); }, *dlg, {}, {}, {}, true);

  // 5. On opening.
  dlg->bInit = [&, raw = dlg.get()] {
    refreshSamples();
    refreshFontLabels();
    inactive->Disable();
    applyLook(*sample, row);
    sample->SetFont(fontOf(row.font));
    if (controls::LLOOK07()) applyLook07(*raw);
  };
  (void)dlg->Activate(true);
  return saved;
}

void registerColoursDialog() {
  base::registerFunction("COLORES", base::Effects::ShowsWindows, [](base::Args) { return Value(COLORES()); });
  // Passes on the height alone, so callers by name get the default 96 dpi; without an argument the
  // result is 0.
  base::registerFunction("NSIZE", base::Effects::None, [](base::Args a) { return Value(NSIZE(a.empty() ? 0 : a[0].numberOr(0))); });
  base::registerFunction("SELECTFONT", base::Effects::ShowsWindows, [](base::Args a) {
    const int number = a.empty() ? 1 : static_cast<int>(a[0].numberOr(1));
    // A second argument that is missing or is not a TSay gives null, and SELECTFONT then works
    // without a label.
    controls::TSay* label = a.size() > 1 && a[1].isObject() ? dynamic_cast<controls::TSay*>(a[1].object().get()) : nullptr;
    return Value(SELECTFONT(number, label, a.size() > 2 && a[2].logicalOr(false)));
  });
  base::registerFunction("USETCOLORFONT", base::Effects::WritesTables, [](base::Args a) {
    // With fewer than two arguments nothing is looked up or written.
    if (a.size() < 2) return Value();
    int number = static_cast<int>(a[0].numberOr(0));
    USETCOLORFONT(number, static_cast<long>(a[1].numberOr(0)));
    // Gives the possibly changed number back through the first argument, as the reference
    // parameter does for C++ callers.
    a[0] = Value(number);
    return Value();
  });
}

}  // namespace shell
