// The browse-style dialog (contract in browse_style.h).
#include "shell/settings/browse_style.h"

#include <memory>
#include <string>
#include <vector>

#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "frame/system_routines.h"
#include "gui/dialog_template.h"
#include "shell/settings/appearance_store.h"
#include "shell/settings/colours_dialog.h"

namespace shell {

namespace {

// Empty until setColourChooser installs one, and installing an empty chooser removes it again.
ColourChooser g_chooser;

// The products carry this dialog in their resource library; the three programs carry this layout.
constexpr const char* kTemplate = R"(
DIALOG 20011 292 196
  TITLE "Estilo de listas"
  FONT "Ms Sans Serif" 8
  STYLE MODALFRAME SYSMENU
  BROWSE     300    8   8 170  84
  GROUPBOX    -1  186   4  98  88 " Líneas"
  CHECKBOX   301  192  16  88  10 "Sin líneas"
  RADIO      302  192  30  88  10 "Líneas de puntos" GROUP
  RADIO      303  192  42  88  10 "Líneas continuas"
  BUTTON     304  192  58  86  14 "Color de línea"
  GROUPBOX    -1    8  96 276  72 " Colores"
  BUTTON     305   14 108  64  14 "Texto cabecera"
  BUTTON     306   14 124  64  14 "Fondo cabecera"
  BUTTON     307   14 140  64  14 "Texto" HIDDEN
  BUTTON     308   14 140  64  14 "Fondo" HIDDEN
  BUTTON     316   82 108  64  14 "Texto selección"
  BUTTON     317   82 124  64  14 "Fondo selección"
  CHECKBOX   309  152 106  90  10 "Colores alternos"
  BUTTON     310  152 120  64  14 "Texto impar"
  BUTTON     311  218 120  64  14 "Fondo impar"
  BUTTON     312  152 136  64  14 "Texto par"
  BUTTON     313  218 136  64  14 "Fondo par"
  CHECKBOX   314   14 152  90  10 "Aspecto clásico"
  LABEL       -1  152 154  60  10 "Alto de fila"
  EDIT       315  218 152  20  12 "" RIGHT
  BUTTON     540    8 176  50  14 "A&yuda"
  DEFBUTTON  500  178 176  50  14 "&Aceptar"
  BUTTON     501  234 176  50  14 "&Cancelar"
END
)";

// Built once, on the first call: seven identical rows of three cells, matching the three headers
// and widths given to the sample browse.
const std::vector<std::vector<std::string>>& sampleRows() {
  static const std::vector<std::vector<std::string>> rows(7, std::vector<std::string>{"Dato1", "Dato2", "Dato3"});
  return rows;
}

}  // namespace

// A copy of the accessors' present values; later changes to them do not reach it. The second text
// and pane colours have no accessor of their own and repeat the even-row pair. In the classic look
// clrPane comes back as 12632256, not the stored colour.
BrowseLook userBrowseLook() {
  BrowseLook l;
  l.lineStyle = NLINESTYLE();
  l.alterClr = LALTERCLR();
  l.clrForeHD = NCLRFHDR();
  l.clrBackHD = NCLRBHDR();
  l.clrTFocus = NCLRFOREFOCUS();
  l.clrPFocus = NCLRBACKFOCUS();
  l.clrText = NCLRTEXT();
  l.clrPane = NCLRPANE();
  l.clrTRow1 = NCLRTROW1();
  l.clrPRow1 = NCLRPROW1();
  l.clrTRow2 = NCLRTROW2();
  l.clrPRow2 = NCLRPROW2();
  l.clrText2 = l.clrTRow2;
  l.clrPane2 = l.clrPRow2;
  l.hLine = NHLINE();
  l.clrLine = NXCLRLINE();
  return l;
}

void setColourChooser(ColourChooser chooser) { g_chooser = std::move(chooser); }
// An empty result means either that no chooser is installed or that the chooser gave no colour;
// hasColourChooser tells the two apart.
std::optional<long> chooseColourThroughSeam(long current) { return g_chooser ? g_chooser(current) : std::nullopt; }
bool hasColourChooser() { return static_cast<bool>(g_chooser); }

// Edits a copy of `target` and writes it back only on acceptance. On false neither `target` nor
// the classic flag has changed.
bool CONFIGBRW(BrowseLook& target) {
  // Registers the built-in layout only when no template of that number is found, so one already
  // present wins and a second call does not register again.
  if (!gui::findDialogTemplate(kBrowseStyleDialog)) (void)gui::registerDialogTemplates(kTemplate, "browse_style");
  auto dlg = controls::TDialog::Resource(kBrowseStyleDialog);
  dlg->SetFont(controls::TFont::New(frame::CFONTNAME(), 0, frame::NFONTHSIZE()));

  BrowseLook sample = target;
  bool classic = LCLASSIC();
  bool noLines = sample.lineStyle == 0;
  // The radio's 1-based choice: style 4 gives 1, anything else 2. A look saved with style 0
  // therefore starts with "no lines" ticked and the second radio chosen.
  int lineKind = target.lineStyle == 4 ? 1 : 2;
  bool alternate = sample.alterClr;
  int rowHeight = sample.hLine;

  auto browse = controls::TWBrowse::ReDefine(kStyleSample, std::make_shared<controls::ArraySource>(sampleRows()),
                                             {"Campo1", "Campo2", "Campo3"}, {100, 100, 100}, *dlg);
  std::vector<std::pair<int, std::shared_ptr<controls::TButton>>> buttons;
  std::shared_ptr<controls::TCheckBox> noLinesBox, alternateBox, classicBox;
  std::shared_ptr<controls::TRadMenu> lines;
  std::shared_ptr<controls::TGet> height;

  // The sample shows the working look; every control is enabled as the look allows.
  auto refresh = [&] {
    browse->nLineStyle = sample.lineStyle;
    browse->nClrBackHead = static_cast<gui::Color>(sample.clrBackHD);
    browse->Refresh();
    // Accepts null because refresh reaches the controls through variables that are filled in one
    // after another below.
    auto able = [](controls::TWindow* w, bool on) {
      if (!w) return;
      if (on)
        w->Enable();
      else
        w->Disable();
    };
    // The classic look locks the other style controls; its own check box is left out here so that
    // the user can leave that look again.
    able(noLinesBox.get(), !classic);
    able(lines.get(), !noLines && !classic);
    able(alternateBox.get(), !classic);
    able(height.get(), !classic);
    for (auto& [id, b] : buttons) {
      bool on = !classic;
      // The line colour can be chosen only for continuous lines (kind 2), not for dotted ones.
      if (id == kStyleLineColour) on = on && !noLines && lineKind == 2;
      // Relies on the four row-colour ids being consecutive, odd text first and even background
      // last.
      if (id >= kStyleOddText && id <= kStyleEvenBack) on = on && alternate;
      able(b.get(), on);
    }
  };

  noLinesBox = controls::TCheckBox::ReDefine(kStyleNoLines, controls::SetGet(noLines), *dlg, [&] {
    sample.lineStyle = noLines ? 0 : 5;
    refresh();
  });
  lines = controls::TRadMenu::ReDefine(controls::SetGet(lineKind), *dlg, {kStyleLines4, kStyleLines5}, [&] {
    sample.lineStyle = lineKind == 1 ? 4 : 5;
    refresh();
  });
  // `member` and `also` are captured by value because they are parameters of this helper and are
  // gone when a click arrives; the working look is captured by reference and outlives the dialog
  // run.
  auto colourButton = [&](int id, long BrowseLook::*member, long BrowseLook::*also = nullptr) {
    buttons.emplace_back(id, controls::TButton::ReDefine(id, [&, member, also] {
                           if (const std::optional<long> c = pickColour(sample.*member)) {
                             sample.*member = *c;
                             if (also) sample.*also = *c;
                             refresh();
                           }
                         }, *dlg));
  };
  colourButton(kStyleLineColour, &BrowseLook::clrLine);
  colourButton(kStyleHeaderText, &BrowseLook::clrForeHD);
  colourButton(kStyleHeaderBack, &BrowseLook::clrBackHD);
  colourButton(kStyleText, &BrowseLook::clrText);
  colourButton(kStyleBack, &BrowseLook::clrPane);
  colourButton(kStyleFocusText, &BrowseLook::clrTFocus);
  colourButton(kStyleFocusBack, &BrowseLook::clrPFocus);
  // The odd-row buttons also set the second colours of the working copy, but acceptance replaces
  // those with the even-row pair.
  colourButton(kStyleOddText, &BrowseLook::clrTRow1, &BrowseLook::clrText2);
  colourButton(kStyleOddBack, &BrowseLook::clrPRow1, &BrowseLook::clrPane2);
  colourButton(kStyleEvenText, &BrowseLook::clrTRow2);
  colourButton(kStyleEvenBack, &BrowseLook::clrPRow2);
  alternateBox = controls::TCheckBox::ReDefine(kStyleAlternate, controls::SetGet(alternate), *dlg, [&] {
    sample.alterClr = alternate;
    refresh();
  });
  classicBox = controls::TCheckBox::ReDefine(kStyleClassic, controls::SetGet(classic), *dlg, [&] {
    if (classic) {
      sample.alterClr = false;
      sample.clrPane = gui::kLightGrey;
      sample.clrText = 0;
      sample.clrForeHD = 0;
      sample.clrBackHD = gui::kLightGrey;
      sample.clrLine = 0;
      sample.lineStyle = 5;
      sample.hLine = 0;
    } else {
      // The header colours, alternation and row height here equal the defaults in ColourRow; keep
      // the two in step.
      sample.alterClr = true;
      sample.clrForeHD = 0;
      sample.clrBackHD = 13292503;
      // noLines is not touched by the classic look, so the choice survives: with it ticked, style
      // 0 becomes 5 on entering and 0 again on leaving.
      sample.lineStyle = noLines ? 0 : 5;
      sample.hLine = 5;
    }
    // The controls are bound to rowHeight and alternate, not to the working look, so both must be
    // copied back before the controls are redrawn. Otherwise, going classic from height 5 would
    // set hLine to 0, and Accept would then write the old 5 over it.
    rowHeight = sample.hLine;
    alternate = sample.alterClr;
    if (height) height->Refresh();
    if (alternateBox) alternateBox->Refresh();
    refresh();
  });
  height = controls::TGet::ReDefine(kStyleRowHeight, controls::SetGet(rowHeight), *dlg, "99",
                                    [&] { return rowHeight >= 0 && rowHeight <= 40; });
  // Set only by the Accept button, so any other way of closing the dialog counts as a cancel.
  bool accepted = false;
  (void)controls::TButton::ReDefine(kStyleAccept, [&, raw = dlg.get()] {
    // The two-digit picture admits up to 99, so the range is checked again here: 45 leaves the
    // dialog open and nothing accepted.
    if (rowHeight < 0 || rowHeight > 40) return;
    sample.hLine = rowHeight;
    accepted = true;
    raw->End(kStyleAccept);
  }, *dlg);
  (void)controls::TButton::ReDefine(kStyleCancel, [raw = dlg.get()] { raw->End(kStyleCancel); }, *dlg);
  (void)controls::TButton::ReDefine(kStyleHelp, [] {}, *dlg);
  // Runs once all controls exist, so the dialog opens with the enabled states that suit the
  // starting look.
  refresh();
  dlg->Activate(true);
  if (!accepted) return false;
  // The even-row colours are the browse's second colours.
  sample.clrText2 = sample.clrTRow2;
  sample.clrPane2 = sample.clrPRow2;
  target = sample;
  // Of the accepted choices only the classic flag goes to the accessors here; the rest reaches the
  // caller through `target`.
  setClassic(classic);
  return true;
}

}  // namespace shell
