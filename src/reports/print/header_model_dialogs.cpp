// The editors of page-header models (contract in header_model_dialogs.h).
//
// Sections: the item layout and the item dialog; the test print; the model dialog; the list of
// models and its menu entry.
#include "reports/print/header_model_dialogs.h"

#include <memory>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/pictures/tbitmap.h"
#include "dbf/workarea.h"
#include "dictionary/popup_menu.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary/tdictqz.h"
#include "frame/config_paths.h"
#include "frame/delrecord.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "gui/bitmap.h"
#include "os/path.h"
#include "os/winpath.h"
#include "output/printer.h"
#include "reports/definitions/common.h"
#include "reports/definitions/fonts.h"
#include "reports/definitions/pickers.h"
#include "reports/definitions/tinforme.h"
#include "reports/designer/designer_pictures.h"
#include "reports/print/header_print.h"

namespace reports {

using dictionary::HeaderItem;
using dictionary::ModelActionKind;
using dictionary::SetTable;
using dictionary::TDictQZ;

// =============================================================================================
// One item
// =============================================================================================

ItemLayout CHDATOS(int nKind, int nMode) {
  // Every control starts out shown and each kind then hides what it does not use, so a control
  // added to the dialog must join this list and the hide lists of the kinds that lack it.
  ItemLayout l;
  // The kind can be chosen only while adding. An existing item keeps its kind, because its other
  // fields were filled in for that kind.
  l.lKindEditable = nMode == 1;
  l.lEditable = nMode != 3;
  l.lFontButtonEnabled = nMode != 3;
  for (int id : {kItemText, kItemLine, kItemColumn, kItemLine2, kItemColumn2, kItemMaxLength, kItemSpacing, kItemPen,
                 kItemKind, kItemAlignment, kItemActive, 50, 53, 90, 91, 92, 93, kItemFontSample, 80, 81, 82,
                 kItemImageButton, kItemFontButton})
    l.visible[id] = true;
  // The entry is written even though it is false: EDITCABED reads it with visible.at(), which
  // throws when the key is missing.
  l.visible[kItemImage] = false;
  auto hide = [&l](std::initializer_list<int> ids) {
    for (int id : ids) l.visible[id] = false;
  };
  l.labels[90] = "Coordenada vertical";
  l.labels[91] = "Coordenada horizontal";
  // A line needs two end points and a pen width, so the second pair of coordinates stays and
  // everything about text, font, picture and alignment goes.
  if (nKind == dictionary::kKindLine) {
    l.labels[92] = "2ª Coordenada vertical";
    l.labels[93] = "2ª Coordenada horizontal";
    l.labels[53] = "Grosor";
    hide({kItemText, 50, kItemMaxLength, kItemSpacing, kItemFontButton, kItemImageButton, kItemFontSample, 80, 81, 82,
          kItemAlignment});
  } else if (nKind == dictionary::kKindImage) {
    // An image reuses the text field for its file or resource name, and the second pair of
    // coordinates for its height and width. That is why kItemText, kItemLine2 and kItemColumn2
    // stay visible here under other labels.
    l.labels[50] = "Imagen";
    l.labels[92] = "Alto de imagen";
    l.labels[93] = "Ancho de imagen";
    hide({kItemMaxLength, kItemSpacing, kItemPen, kItemFontButton, kItemFontSample, 81, 82, kItemAlignment, 53});
    l.visible[kItemImage] = true;
  } else {
    l.labels[50] = "Texto";
    // Of the kinds that reach this branch only plain text has words to type. The others get their
    // content elsewhere, so the text field and its label are hidden while length, spacing, font
    // and alignment remain.
    if (nKind != dictionary::kKindText) hide({kItemText, 50});
    l.labels[92] = "Longitud máxima del texto";
    l.labels[93] = "Espaciado entre líneas";
    hide({kItemLine2, kItemColumn2, kItemPen, kItemImageButton, 80, 53});
  }
  return l;
}

// Turns a letter into a button number by its position in kModelHotKeys: "z" becomes "Z", found at
// position 3, so 405 + 3 = 408, the zoom button. This holds only while the letters stand in the
// same order as the consecutive numbers 405 to 409; moving either one means moving both.
int modelKeyButton(int nKey) {
  // Key codes outside 1 to 255 do not fit one character, and the cast below would turn them into
  // some unrelated letter.
  if (nKey <= 0 || nKey > 255) return 0;
  const char key = base::upperChar(static_cast<char>(nKey));
  const std::string keys = kModelHotKeys;
  const std::size_t at = keys.find(key);
  return at == std::string::npos ? 0 : kModelItemAdd + static_cast<int>(at);
}

// The built-in names must come first: EDITCABED takes indexes 0 to 9 as kinds 1 to 10 and anything
// from index 10 on as an application kind. Without an array from the hook the list is just the
// built-in names.
std::vector<std::string> itemKindNames() {
  std::vector<std::string> names = dictionary::TI_ADATOSCABH();
  const base::Value extra = frame::callHook("ADESCDATO");
  if (extra.isArray())
    for (const base::Value& v : *extra.array())
      if (v.isText()) names.push_back(v.text());
  return names;
}

// Answers true in every case, so as the text field's validation it never holds the user in the
// field. When the name gives a file size, that size replaces whatever nLinea2 and nColumna2 held;
// for any other name they are left alone. Without oImage only the size is worked out.
bool LBMP(HeaderItem& item, controls::TBitmap* oImage) {
  const std::string name = base::allTrim(item.cTexto);
  if (const auto size = dictionary::imageFileItemSize(name)) {
    item.nLinea2 = size->nLinea2;
    item.nColumna2 = size->nColumna2;
    if (oImage != nullptr) (void)oImage->LoadBitmap({}, name);
  } else if (oImage != nullptr) {
    (void)oImage->LoadBitmap(name);
  }
  return true;
}

namespace {

std::string fontsAlias() { return TDictQZ::alias(SetTable::Fonts); }

// A font number not found in the fonts table gives an empty sample instead of an error.
std::string sampleOf(int nFont) {
  const std::optional<ReportFont> font = findFont(fontsAlias(), nFont);
  return font ? fontSample(*font) : std::string();
}

// Codes and names are parallel tables, matched by index. An unknown code gives an empty name: the
// list then shows a blank cell, and EDITCABED falls back to the first name.
std::string alignmentName(const std::string& code) {
  const auto& codes = TI_ACAJUSTES();
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return TI_AAJUSTES()[i];
  return {};
}

// Writes one decimal with a decimal comma, as the edit fields show it: 12.5 becomes "12,5".
std::string shownNumber(double n) {
  std::string s = base::allTrim(base::str(n, 5, 1));
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

}  // namespace

// Edits a copy of the item and writes it into the work only after the accept button, so cancelling
// needs no undo. The control blocks capture the locals of this function by reference, which holds
// because Activate(true) returns only once the dialog has closed.
bool EDITCABED(ModelWork& work, int nItem, int nMode, controls::TWindow* oOwner) {
  const bool adding = nMode == 1;
  // Adding ignores nItem (MngCabLis passes -1). The other modes refuse an index outside the items,
  // which also covers a list with no current row.
  if (!adding && (nItem < 0 || nItem >= static_cast<int>(work.items.size()))) return false;
  HeaderItem it;
  if (adding) {
    it.cCod = work.model.cCod;
    it.lActivo = true;
    it.nGrosor = 2;
    it.nFuente = TI_SELECFONT(fontsAlias());
  } else {
    it = work.items[static_cast<std::size_t>(nItem)];
  }
  const std::vector<std::string> kinds = itemKindNames();
  // The combo box works on names, so the kind number is turned into its name here and back into a
  // number by kindOf. Kind 3, for instance, is kinds[2]; a number that is neither 1 to 10 nor the
  // application kind shows the first name.
  std::string kindText = it.nDato >= 1 && it.nDato <= 10 ? kinds[static_cast<std::size_t>(it.nDato - 1)]
                         : it.nDato == dictionary::kKindApplication ? dictionary::kindName(it.nDato, it.cTexto)
                                                                     : kinds.front();
  // The gets edit the fields at their widths.
  it.cTexto = base::padR(it.cTexto, 100);
  std::string alignText = alignmentName(it.cAjuste);
  // The combo box needs one of its own names as its value, so an item with an empty or unknown
  // alignment starts on the first.
  if (alignText.empty()) alignText = TI_AAJUSTES().front();
  std::string sample = sampleOf(it.nFuente);

  const char* verb = nMode == 1 ? " Añadir" : nMode == 2 ? " Modificar" : " Visualizar";
  auto dlg = controls::TDialog::Resource("20166", oOwner, std::string(verb) + " elemento de cabecera");
  controls::TDialog* d = dlg.get();
  const bool editable = nMode != 3;
  auto when = [editable] { return editable; };
  // The inverse of the name lookup above: index 2 gives kind 3, while index 10 and beyond all give
  // kKindApplication. Which application kind was meant is worked out only after the dialog is
  // accepted.
  auto kindOf = [&]() {
    for (std::size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] == kindText) return i < 10 ? static_cast<int>(i) + 1 : dictionary::kKindApplication;
    return dictionary::kKindText;
  };
  // Controls by number, so that applyLayout can show, hide and relabel them from the layout's
  // maps. A control that is not kept here is skipped by applyLayout.
  std::map<int, controls::TWindow*> shown;
  auto keep = [&shown](int id, controls::TWindow* w) { shown[id] = w; };
  auto image = controls::TBitmap::ReDefine(kItemImage, "", "", *dlg);
  // Runs when the dialog starts and again whenever the kind changes. It takes visibility, labels
  // and the state of the kind box from the layout; whether the other fields can be edited comes
  // from their own "when" blocks.
  auto applyLayout = [&]() {
    const ItemLayout l = CHDATOS(kindOf(), nMode);
    for (const auto& [id, on] : l.visible) {
      auto found = shown.find(id);
      if (found == shown.end() || found->second == nullptr) continue;
      if (on) found->second->Show();
      else found->second->Hide();
    }
    for (const auto& [id, text] : l.labels)
      if (auto found = shown.find(id); found != shown.end() && found->second != nullptr) found->second->SetText(text);
    if (auto k = shown.find(kItemKind); k != shown.end()) {
      if (l.lKindEditable) k->second->Enable();
      else k->second->Disable();
    }
    // The picture is not in the shown map, so it is handled apart: hidden first, then shown and
    // loaded only for an image item. Loading through LBMP also sets the item's height and width
    // from the file again.
    image->Hide();
    if (l.visible.at(kItemImage)) {
      image->Show();
      (void)LBMP(it, image.get());
    }
  };
  keep(kItemKind, controls::TComboBox::ReDefine(kItemKind, controls::SetGet(kindText), kinds, *dlg,
                                                [&] { applyLayout(); }, {}, [adding] { return adding; })
                      .get());
  keep(kItemActive, controls::TCheckBox::ReDefine(kItemActive, controls::SetGet(it.lActivo), *dlg, {}, when).get());
  // Kept in a variable because the image button has to refresh this field after it changes the
  // text.
  auto textGet = controls::TGet::ReDefine(
      kItemText, controls::SetGet(it.cTexto), *dlg, {}, [&] { return LBMP(it, kindOf() == 3 ? image.get() : nullptr); },
      when);
  keep(kItemText, textGet.get());
  // Pointers into the local item, so each field edits its coordinate or measure directly. The
  // picture used below allows three digits and one decimal, up to 999,9.
  const std::pair<int, double*> numbers[] = {{kItemLine, &it.nLinea},          {kItemColumn, &it.nColumna},
                                             {kItemLine2, &it.nLinea2},        {kItemColumn2, &it.nColumna2},
                                             {kItemMaxLength, &it.nLongMax},   {kItemSpacing, &it.nInterlinea}};
  for (const auto& [id, value] : numbers)
    keep(id, controls::TGet::ReDefine(id, controls::SetGet(*value), *dlg, "@E 999.9", {}, when).get());
  // The picture lets three digits in, so the validation is what keeps the pen width within 1 to
  // 99. A new item starts at 2 and passes as it is.
  keep(kItemPen, controls::TGet::ReDefine(kItemPen, controls::SetGet(it.nGrosor), *dlg, "999",
                                          [&] { return it.nGrosor >= 1 && it.nGrosor <= 99; }, when)
                     .get());
  auto sampleSay = controls::TSay::ReDefine(kItemFontSample, controls::TextSource(sample), *dlg);
  keep(kItemFontSample, sampleSay.get());
  keep(kItemFontButton, controls::TButton::ReDefine(
                            kItemFontButton,
                            [&] { it.nFuente = TI_SELECFONT(fontsAlias(), it.nFuente, sampleSay.get(), true); }, *dlg,
                            when)
                            .get());
  keep(kItemImageButton,
       controls::TButton::ReDefine(
           kItemImageButton,
           [&] {
             // The chooser opens in the folder remembered under kImageKey. It is called by its
             // registered name; when it is not registered, or answers nothing, the item stays as
             // it was.
             std::string start = frame::CGETCONFIGPATH(kImageKey);
             base::Value args[] = {base::Value(kImageMask), base::Value("Seleccione una Imagen"), base::Value(1.0),
                                   base::Value(start)};
             const base::Value chosen = base::isFunction("CGETFILEEX")
                                            ? base::callFunction("CGETFILEEX", base::Args(args, 4))
                                            : base::Value();
             if (!chosen.isText() || base::allTrim(chosen.text()).empty()) return;
             const std::string file = base::allTrim(chosen.text());
             if (const std::string folder = os::folderOf(file); !folder.empty()) frame::SETCONFIGPATH(kImageKey, folder);
             // The variable changes behind the field's back, so the field is refreshed to show the
             // new name before LBMP loads the picture and sets its size.
             it.cTexto = file;
             textGet->Refresh();
             (void)LBMP(it, image.get());
           },
           *dlg, [&] { return editable && kindOf() == dictionary::kKindImage; })
           .get());
  keep(kItemAlignment,
       controls::TComboBox::ReDefine(kItemAlignment, controls::SetGet(alignText), TI_AAJUSTES(), *dlg, {}, {}, when)
           .get());
  for (int id : {50, 53, 90, 91, 92, 93, 80, 81, 82}) keep(id, controls::TSay::ReDefine(id, *dlg).get());

  bool accepted = false;
  // In view mode the accept button gets no action here, so accepted stays false and the function
  // answers false.
  if (editable)
    controls::TButton::ReDefine(400, [&] {
      accepted = true;
      d->End(gui::IDOK);
    }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->bInit = applyLayout;
  dlg->Activate(true);
  if (!accepted || !editable) return false;

  const int kind = kindOf();
  if (kind == dictionary::kKindApplication) {
    // An application item stores the code the application gives for the chosen name, not the name
    // itself. The hook takes a position counted from 1 after the ten built-in names: index 10
    // gives 1, index 12 gives 3.
    int position = 0;
    for (std::size_t i = 10; i < kinds.size(); ++i)
      if (kinds[i] == kindText) position = static_cast<int>(i) - 9;
    base::Value n(static_cast<double>(position));
    const base::Value code = frame::callHook("CORDENDATOCAB", base::Args(&n, 1));
    it.cTexto = code.isText() ? code.text() : std::string();
  }
  // Removes the blanks that padding to 100 characters added for editing, so they do not reach the
  // saved item.
  it.cTexto = base::rTrim(it.cTexto);
  it.nDato = kind;
  it.cCod = work.model.cCod;
  // The code stored is the first character of the chosen name, so each name must begin with its
  // code or alignmentName will not find it again.
  it.cAjuste = alignText.substr(0, 1);
  if (adding) work.items.push_back(it);
  else work.items[static_cast<std::size_t>(nItem)] = it;
  // Set on every accepted dialog, even when the values are the same as before; MngCabLis uses it
  // to decide whether to ask about saving.
  work.lChanged = true;
  return true;
}

// Removes the item from the copy in memory only. The later items move down one index, so the
// caller has to rebuild its rows before using a row number again.
bool DELCABED(ModelWork& work, int nItem) {
  if (nItem < 0 || nItem >= static_cast<int>(work.items.size())) return false;
  // The question is LDELRECORD's; the row is the work copy's, removed here.
  AreaKeeper keep(TDictQZ::alias(SetTable::CabeD));
  if (!frame::LDELRECORD(nullptr, false)) return false;
  work.items.erase(work.items.begin() + nItem);
  work.lChanged = true;
  return true;
}

// =============================================================================================
// The test print
// =============================================================================================

void CHECKCAB(const std::vector<HeaderItem>& items) {
  // The printer comes first because the fonts are sized from its vertical resolution. The items
  // come from memory, so the test shows edits that have not been saved yet.
  std::unique_ptr<output::TPrinter> prn = output::TPrinter::New("Probar cabecera", false, true);
  const JobFonts fonts = headerFonts(items, prn->nLogPixelY());
  prn->StartPage();
  printHeaderItems(*prn, items, fonts, sampleHeaderValues(1));
  prn->EndPage();
  prn->Preview();
}

// =============================================================================================
// One model
// =============================================================================================

namespace {

// The items as the list shows them: the active mark as its picture, the coordinates as numbers.
std::shared_ptr<controls::ArraySource> itemRows(const ModelWork& work) {
  // The pictures are registered before XLOADBITMAP looks for them by name. The rows are a snapshot
  // in the order of the items, with six cells matching the column headings in MngCabLis; a later
  // change to the items shows only after a new call.
  registerColumnPrintPictures();
  std::vector<base::Value> rows;
  for (const HeaderItem& it : work.items)
    rows.push_back(base::Value::makeArray(
        {controls::descriptorValue(controls::XLOADBITMAP(it.lActivo ? "Activo" : "NoActivo")),
         base::Value(dictionary::kindName(it.nDato, it.cTexto)), base::Value(shownNumber(it.nLinea)),
         base::Value(shownNumber(it.nColumna)), base::Value(it.cTexto), base::Value(alignmentName(it.cAjuste))}));
  return controls::ArraySource::fromValue(base::Value::makeArray(std::move(rows)));
}

}  // namespace

// Works on the record CabeH is standing on, so the caller must have placed it. Delete leaves at
// once without a dialog; the other actions gather everything in work, and only the last line
// writes it.
bool MngCabLis(ModelActionKind action) {
  const std::string cabeh = TDictQZ::alias(SetTable::CabeH);
  dbf::WorkArea* area = dbf::areaOf(cabeh);
  if (area == nullptr) return false;
  if (action == ModelActionKind::Delete) return dictionary::deleteHeaderModel();
  // Adding needs no current record, so it is the one dialog action that works on an empty table.
  if (action != ModelActionKind::Add && area->eof()) return false;

  ModelWork work;
  if (action != ModelActionKind::Add) {
    const std::string code = base::allTrim(area->fieldGet(area->fieldPos("COD")).textOr({}));
    if (auto model = dictionary::readHeaderModel(code)) work.model = *model;
    work.items = dictionary::readHeaderItems(code);
    // A copy starts with the source's data and items but a blank code, so the user has to give it
    // one of its own.
    if (action == ModelActionKind::Copy) work.model.cCod = "   ";
  }
  // The gets edit the fields at their widths.
  work.model.cCod = base::padR(work.model.cCod, 3);
  work.model.cDescrip = base::padR(work.model.cDescrip, 100);
  // Indexed by the value of the action, so the order of these titles must follow the enumerators.
  static const char* titles[] = {"", " Añadir", " Modificar", " Eliminar", " Copiar"};
  auto dlg = controls::TDialog::Resource("20162", nullptr, titles[static_cast<int>(action)]);
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(
      kModelCode, controls::SetGet(work.model.cCod), *dlg, "@!",
      [&] {
        // The same check runs again after the dialog closes, because closing does not have to pass
        // through this field.
        if (auto problem = dictionary::modelCodeProblem(work.model.cCod, action)) {
          frame::MsgStop(base::Value(*problem), base::Value("Atención"));
          return false;
        }
        return true;
      },
      [action] { return action != ModelActionKind::Modify; });
  controls::TGet::ReDefine(kModelDescription, controls::SetGet(work.model.cDescrip), *dlg);
  controls::TGet::ReDefine(kModelPosition, controls::SetGet(work.model.nPosicion), *dlg, "999.9",
                           [&] { return dictionary::isModelPositionValid(work.model.nPosicion); });
  controls::TGet::ReDefine(kModelEnd, controls::SetGet(work.model.nPFinal), *dlg, "999.9",
                           [&] { return dictionary::isModelEndValid(work.model.nPFinal); });
  controls::TCheckBox::ReDefine(kModelActive, controls::SetGet(work.model.lActivo), *dlg);
  auto browse = controls::TWBrowse::ReDefine(kModelItems, itemRows(work),
                                             {"A.", "Tipo", "Línea", "Columna", "Texto", "Alineación"},
                                             {15, 125, 50, 50, 100, 50}, *dlg);
  browse->aJustify = {false, false, true, true, false, false};
  // The source is a snapshot, so it is replaced as a whole after each change. The list returns to
  // its first row, which also avoids keeping a row number that a deletion made invalid.
  auto refresh = [&] {
    browse->SetSource(itemRows(work));
    browse->GoTop();
  };
  // The list counts rows from 1 and the items from 0: row 3 is work.items[2]. The two agree
  // because itemRows keeps the order of the items.
  auto current = [&] { return static_cast<int>(browse->nAt()) - 1; };
  auto hasItems = [&] { return !work.items.empty(); };
  controls::TButton::ReDefine(kModelItemAdd, [&] {
    if (EDITCABED(work, -1, 1, d)) refresh();
  }, *dlg);
  controls::TButton::ReDefine(kModelItemModify, [&] {
    if (hasItems() && EDITCABED(work, current(), 2, d)) refresh();
  }, *dlg);
  controls::TButton::ReDefine(kModelItemDelete, [&] {
    if (hasItems() && DELCABED(work, current())) refresh();
    // The focus goes back to the list whether or not the item was deleted, so its letter keys go
    // on working.
    browse->SetFocus();
  }, *dlg);
  controls::TButton::ReDefine(kModelItemZoom, [&] {
    if (hasItems()) (void)EDITCABED(work, current(), 3, d);
  }, *dlg);
  controls::TButton::ReDefine(kModelTestPrint, [&] {
    if (hasItems()) CHECKCAB(work.items);
  }, *dlg);
  browse->bLDblClick = [&](int, int, unsigned) {
    if (hasItems() && EDITCABED(work, current(), 2, d)) refresh();
  };
  // A right click on the list shows its buttons as a context menu where the mouse is, with the
  // same letters the list takes as keys.
  browse->bRClicked = [d, b = browse.get()](int nRow, int nCol, unsigned) {
    std::vector<dictionary::PopUpButton> buttons;
    // The order follows kModelHotKeys, which PopUp receives along with these entries.
    for (int id : {kModelItemAdd, kModelItemModify, kModelItemDelete, kModelItemZoom, kModelTestPrint}) {
      auto button = std::dynamic_pointer_cast<controls::TButton>(d->control(id));
      if (!button) continue;
      dictionary::PopUpButton entry;
      entry.cText = button->GetText();
      entry.lPushButton = true;
      // The shared pointer is captured by value, so the button lives as long as the menu entry
      // that clicks it.
      entry.bAction = [button] { button->Click(); };
      entry.bWhen = button->bWhen;
      buttons.push_back(std::move(entry));
    }
    (void)dictionary::PopUp(nRow, nCol, b, buttons, kModelHotKeys);
  };
  // The letters of the buttons act on the list as the buttons do.
  browse->bKeyDown = [&](int nKey, unsigned) {
    // Keys that stand for no button give 0 and are ignored here. The button's action is called
    // directly, and the actions that need an item check hasItems themselves.
    if (const int id = modelKeyButton(nKey)) {
      if (auto button = std::dynamic_pointer_cast<controls::TButton>(d->control(id)))
        if (button->bAction) button->bAction();
    }
  };
  bool save = false;
  controls::TButton::ReDefine(400, [&] {
    save = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  // Cancelling or closing the box asks only when an item was added, changed or removed; lChanged
  // does not follow the model's own fields.
  if (!save && work.lChanged)
    save = frame::MsgYesNo(base::Value(kModelChangedText), base::Value("Atención"));
  if (!save) return false;
  // A model closed by its box after a change is checked as the accept button checks it.
  if (auto problem = dictionary::modelCodeProblem(work.model.cCod, action)) {
    // The dialog is already closed at this point, so a refused code ends the edit with nothing
    // written.
    frame::MsgStop(base::Value(*problem), base::Value("Atención"));
    return false;
  }
  return dictionary::saveHeaderModel(work.model, work.items, action);
}

// =============================================================================================
// The list of models
// =============================================================================================

bool CabInformes(bool /*lEndAfter*/, std::string_view cMenuOption) {
  // The area is missing when the dictionary set is not open; CABECERA opens it before calling
  // here.
  const std::string cabeh = TDictQZ::alias(SetTable::CabeH);
  dbf::WorkArea* area = dbf::areaOf(cabeh);
  if (area == nullptr) return false;
  (void)area->setOrderNumber(1);
  (void)area->goTop();
  // The "A." column's pictures, drawn by us where the products' bitmaps are missing.
  registerColumnPrintPictures();
  auto dlg = controls::TDialog::Resource("20163", nullptr, "Ca(B)eceras de informes");
  // The data browse of the models with the menu option given: its level decides which buttons,
  // keys and menu entries change the models.
  auto brw = dictionary::TBrwDataQZ::New("Cabeceras", cabeh, "Ca(B)eceras de informes", false, kModelsBrowse, false,
                                         cMenuOption);
  brw->bAdd = [] { (void)MngCabLis(ModelActionKind::Add); };
  brw->bEdit = [] { (void)MngCabLis(ModelActionKind::Modify); };
  brw->bDel = [] { (void)MngCabLis(ModelActionKind::Delete); };
  // A plain pointer for the block stored inside the browse itself. It stays valid because brw
  // lives until after the dialog has closed.
  dictionary::TBrwDataQZ* self = brw.get();
  brw->aExtraButtons = {{"PBMPDUP1", "Duplicar cabecera", "Duplicar", [self] {
                           (void)MngCabLis(ModelActionKind::Copy);
                           self->Refresh();
                         }}};
  // The browse is set up on the dialog before the dialog runs, and ended only after it closes. The
  // answer is true once the list was shown, whether or not a model changed.
  brw->Activate(dlg.get());
  dlg->Activate(true);
  brw->End();
  return true;
}

bool CABECERA(bool lFromMenu, std::string_view cTitle) {
  if (lFromMenu) {
    // Only a logical false from LCHKMENU stops the editor; with no answer, or one that is not
    // logical, it goes on.
    base::Value option[] = {base::Value(kHeaderMenuOption)};
    if (auto allowed = base::tryCallFunction("LCHKMENU", option); allowed && allowed->isLogical() && !allowed->logical())
      return false;
  }
  auto dict = TDictQZ::New(frame::CPATHINFORME());
  // Class-wide data, not a field of dict, so it is set before Activate opens the set.
  dictionary::dictionaryClassData().lShowWindow = false;
  if (!dict->Activate()) return false;
  // Does nothing when the editor was not called from the menu, so the calls below need no test of
  // their own.
  auto tick = [lFromMenu](bool lOpen) {
    if (!lFromMenu) return;
    base::Value args[] = {base::Value(kHeaderMenuOption), base::Value(lOpen)};
    (void)base::tryCallFunction("SETMNUOPEN", args);
  };
  // Ticked only after the set has opened, so the early return above leaves no tick behind. The set
  // is ended last, because the list works on its tables until it closes.
  tick(true);
  const bool shown = CabInformes(true, lFromMenu ? std::string_view(kHeaderMenuOption) : cTitle);
  tick(false);
  dict->End();
  return shown;
}

}  // namespace reports
