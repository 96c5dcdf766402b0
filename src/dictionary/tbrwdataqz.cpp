// TBrwDataQZ: layouts, access, keys, record actions, search and the window built over them.
#include "dictionary/tbrwdataqz.h"

#include <algorithm>
#include <utility>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tmsgbar.h"
#include "controls/kit/tsay.h"
#include "controls/mdi/tmdi.h"
#include "controls/tabs/ttabs.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_pictures.h"
#include "dictionary/popup_menu.h"
#include "frame/msgbox.h"
#include "gui/cursors.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "gui/window_rects.h"

namespace dictionary {

// =============================================================================================
// Layouts
// =============================================================================================

namespace {
// The result is text for the table's expression evaluator, run for each cell, not a formatted
// value: picture("ORDEN", "@E 999") gives TRANSFORM(ORDEN, "@E 999"). A picture holding a double
// quote would end the inner string early.
std::string picture(const char* field, const char* pic) {
  return std::string("TRANSFORM(") + field + ", \"" + pic + "\")";
}
}  // namespace

// Built on the first call and shared from then on. A layout's place in the list is its number:
// TB_BrowseStructure answers that place plus one, and Activate and End use it as the index into
// alOpen. A new layout therefore goes at the end, with room for it in alOpen; one put in the
// middle renumbers those after it. In each entry the titles, expressions, widths and
// right-alignment flags are parallel lists, one element per column.
const std::vector<DataLayout>& dataLayouts() {
  static const std::vector<DataLayout> layouts = [] {
    std::vector<DataLayout> l;
    l.push_back({"Tablas", {"Tabla", "Ruta", "Fichero", "Descripción", "Visible"},
                 {"TABLA", "RUTA", "FICHERO", "DESCRIPC", "VISIBLE"}, {75, 120, 75, 150, 25}, {}, {}});
    // The flags put Orden, Longitud and Decimales (the third, sixth and seventh columns) to the
    // right; these are also the three whose expressions go through a number picture.
    l.push_back({"Campos",
                 {"Selec.", "Tabla", "Orden", "Campo", "Tipo", "Longitud", "Decimales", "Descripción", "Máscara"},
                 {"VISIBLE", "TABLA", picture("ORDEN", "@E 999"), "CAMPO", "TIPO", picture("LONGITUD", "@E 999"),
                  picture("DECIMAL", "@E 999"), "DESCRIPC", "MASCARA"},
                 {25, 75, 45, 95, 35, 45, 60, 100, 20},
                 {false, false, true, false, false, true, true, false, false}, {}});
    l.push_back({"Indices", {"Tabla", "Orden", "Tag", "Expresión", "Descripción"},
                 {"TABLA", picture("ORDEN", "@E 999"), "TAG", "EXPRESION", "DESCRIPC"}, {75, 35, 80, 200, 200},
                 {false, true, false, false, false}, {}});
    l.push_back({"Relaciones", {"Tabla Maestra", "Exp. Búsqueda", "Tabla Destino", "Indice", "Descripción"},
                 {"TABORIGEN", "EXPBUSCAR", "TABDESTINO", "INDDESTINO", "DESCRIPC"}, {80, 95, 90, 95, 90}, {}, {}});
    l.push_back({"Expresiones", {"Nombre", "Tabla", "Descripción"}, {"CODIGO", "TABLA", "DESCRIPC"}, {80, 100, 200}, {}, {}});
    // Four titles were given for three columns: the view's code is its own column title.
    l.push_back({"Entornos", {"Entorno", "Tabla principal", "Descripción"}, {"ENTORNO", "TABLA", "DESCRIPC"},
                 {75, 75, 100}, {}, {}});
    l.push_back({"Informes", {"Informe", "Categoría", "Tabla maestra", "Descripción"},
                 {"INFORME", "CATEGORIA", "TABLAMAST", "DESCRIPC"}, {80, 80, 100, 200}, {}, {}});
    // This layout and the next have no columns but keep places 8 and 9, so that Iniciales stays
    // number 10. Opening a browse with either title replaces its column lists with empty ones.
    l.push_back({"Columnas", {}, {}, {}, {}, {}});
    l.push_back({"Condiciones", {}, {}, {}, {}, {}});
    l.push_back({"Iniciales", {"Orden", "Función", "Descripción"}, {"STR(ORDEN)", "FUNCION", "DESCRIPC"}, {40, 100, 200},
                 {true, false, false}, {}});
    l.push_back({"Categorias", {"Título", "Descripción", "Tipo"}, {"CATEGORIA", "DESCRIPC", "INFDOC"}, {50, 200, 20}, {}, {}});
    // The picture entry works on column 1 and on the text its IIF yields: "Sí" shows the bitmap
    // Activo and any other text shows NoActivo. The two spellings of "Sí" must stay the same, or
    // every row shows NoActivo.
    l.push_back({"Cabeceras", {"A.", "Código", "Descripción", "Inicio impresión"},
                 {"IIF(ACTIVO, \"Sí\", \"No\")", "COD", "DESCRIP", picture("POSICION", "@E 999.9")},
                 {15, 35, 250, 90}, {false, false, false, true}, {{1, "Sí", "Activo", "NoActivo"}}});
    l.push_back({"Graficos", {"Código", "Categoría", "Descripción"}, {"CODIGO", "CATEGORIA", "DESCRIPC"},
                 {100, 100, 100}, {}, {}});
    l.push_back({"GrafCat", {"Código", "Descripción"}, {"CODIGO", "DESCRIPC"}, {100, 200}, {}, {}});
    l.push_back({"Subcategorias", {"Código", "Descripción", "Categoria"}, {"SUBCAT", "DESCRIPC", "CATEGORIA"},
                 {50, 200, 50}, {}, {}});
    return l;
  }();
  return layouts;
}

// Blanks around the title and its case do not count, so " campos " gives 2. Zero means that no
// layout has that name; Activate then keeps the columns the caller has set.
int TB_BrowseStructure(std::string_view cTitle) {
  const std::string wanted = base::upper(base::allTrim(cTitle));
  const auto& layouts = dataLayouts();
  for (size_t i = 0; i < layouts.size(); ++i)
    if (base::upper(layouts[i].cName) == wanted) return static_cast<int>(i) + 1;
  return 0;
}

// The right-click menu takes its entry's text from the tooltip of a picture button, so the
// fallback also keeps such an entry from being blank.
std::string extraButtonToolTip(const ExtraButton& extra) {
  return extra.cToolTip.empty() ? std::string("Tooltip") : extra.cToolTip;
}

namespace {

// The browse's cells over the table's: a picture column shows the bitmap its text stands for; its
// text stays the cell's text, which the print of the browse reads from the table's cells.
class PictureCells : public controls::BrowseSource {
 public:
  // The table source is shared, not copied: a row move through this wrapper also moves the source
  // that TBrwDataQZ keeps in oSource.
  PictureCells(std::shared_ptr<controls::TableSource> rows, std::vector<CellPicture> pictures)
      : rows_(std::move(rows)), pictures_(std::move(pictures)) {}
  long rowCount() const override { return rows_->rowCount(); }
  long currentRow() const override { return rows_->currentRow(); }
  bool goToRow(long row) override { return rows_->goToRow(row); }
  int columnCount() const override { return rows_->columnCount(); }
  std::string cellText(int column) const override { return rows_->cellText(column); }
  // The first entry for the column decides. The cell is trimmed before the comparison because
  // field text may be padded, and anything but an exact match gives the "off" bitmap. Columns
  // without an entry pass through unchanged.
  base::Value cellValue(int column) const override {
    for (const CellPicture& p : pictures_) {
      if (p.nColumn != column) continue;
      const bool on = base::allTrim(rows_->cellText(column)) == p.cText;
      return controls::descriptorValue(controls::XLOADBITMAP(on ? p.cBitmapOn : p.cBitmapOff));
    }
    return rows_->cellValue(column);
  }

 private:
  std::shared_ptr<controls::TableSource> rows_;
  std::vector<CellPicture> pictures_;
};

}  // namespace

// =============================================================================================
// Access
// =============================================================================================

std::string menuOptionLevel(std::string_view cOption) {
  // The level is text: "2" allows changes, and the record actions of TBrwDataQZ refuse anything
  // else. The function is looked up by name at run time, so the program also works without a menu
  // manager.
  base::Value args[] = {base::Value(cOption), base::Value(false)};
  const auto level = base::tryCallFunction("CACCESOMENU", args);
  if (!level) return "2";  // no menu manager: nothing is restricted
  // Only the texts "1" and "2" pass as they are. A number, an empty answer or any other text
  // becomes "0", so an unexpected answer restricts the user instead of giving full access.
  if (level->isText() && (level->text() == "1" || level->text() == "2")) return level->text();
  return "0";
}

// =============================================================================================
// The object and its rules
// =============================================================================================

std::shared_ptr<TBrwDataQZ> TBrwDataQZ::New(std::string_view cTitle, std::string_view cAlias,
                                            std::string_view cCaption, bool lCentered, int nId, bool lChild,
                                            std::string_view cOpcionMenu) {
  auto o = std::shared_ptr<TBrwDataQZ>(new TBrwDataQZ());
  o->cTitle = std::string(cTitle);
  // Without an alias the browse takes the work area that is current at this moment. It keeps the
  // name, not a pointer, and each method looks the area up again, so an area closed meanwhile is
  // found missing instead of being used.
  if (cAlias.empty()) {
    dbf::WorkArea* area = dbf::currentArea();
    o->cAlias = area ? area->alias() : std::string();
  } else {
    o->cAlias = std::string(cAlias);
  }
  o->cCaption = cCaption.empty() ? std::string(cTitle) : std::string(cCaption);
  o->lCentered = lCentered;
  o->nId = nId;
  // A control number other than zero means the browse sits on an existing dialog control; zero
  // means it gets a window of its own.
  o->lDialog = nId != 0;
  o->lChild = lChild;
  o->cOpcionMenu = std::string(cOpcionMenu);
  auto undefined = [] { frame::MsgInfo(base::Value(kUndefinedActionText)); };
  // Until the caller sets its own actions, the three of them only show a message, so a button or
  // key pressed too early still has something to run.
  o->bAdd = o->bEdit = o->bDel = undefined;
  // The search action is stored in the object itself. A shared pointer captured there would make
  // the object own itself and it would never be freed; the weak one does nothing once the object
  // is gone.
  std::weak_ptr<TBrwDataQZ> self = o;
  o->bSearch = [self] {
    if (auto s = self.lock()) s->Search();
  };
  return o;
}

// Has to run before the buttons are made, because they are enabled or disabled from cAcceso as
// they are built. A browse without a menu option has full access.
void TBrwDataQZ::SettleAccess() {
  if (cOpcionMenu.empty()) {
    cAcceso = "2";
    return;
  }
  // A browse whose option is not on the menu bar (its slot 0) only reads.
  base::Value name[] = {base::Value(cOpcionMenu)};
  // When the function does not exist or does not answer a number, the test fails and the level
  // comes from menuOptionLevel.
  if (auto slot = base::tryCallFunction("NACCESOMENU", name); slot && slot->isNumber() && slot->number() <= 0) {
    cAcceso = "1";
    return;
  }
  cAcceso = menuOptionLevel(cOpcionMenu);
}

// Guards the record actions against a row outside the filter. Without a filter every row passes.
// Texts are compared without case or outer blanks, so a field holding "cli01   " matches "CLI01".
// Numbers must be equal, and any other pairing of types, a missing area or an unreadable field
// counts as outside.
bool TBrwDataQZ::RowInFilter() const {
  if (cField.empty() || uValue1.isNil()) return true;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return false;
  base::Value v;
  if (!area->fieldGet(cField, v)) return false;
  if (v.isText() && uValue1.isText())
    return base::upper(base::allTrim(v.text())) == base::upper(base::allTrim(uValue1.text()));
  if (v.isNumber() && uValue1.isNumber()) return v.number() == uValue1.number();
  return false;
}

// Unlike the other record actions it needs no current row, so it also works on an empty table.
bool TBrwDataQZ::AddRecord() {
  if (cAcceso != "2" || !bAdd) return false;
  bAdd();
  afterAction();
  return true;
}

// The work area's record pointer can be moved by other code while the browse stays on its row.
// This brings the pointer back to the row the user sees, so an action hits that record. With no
// rows or no browse the pointer stays where it is.
void TBrwDataQZ::syncRow() {
  if (oBrw && oSource && oBrw->nAt() > 0 && oSource->rowCount() > 0) (void)oSource->goToRow(oBrw->nAt());
}

// Access is tested when the action runs, not when it is wrapped. The wrapper holds a plain this,
// so it must not outlive the object. It does not call afterAction: an extra action that changes
// rows has to refresh the browse itself.
std::function<void()> TBrwDataQZ::withRow(std::function<void()> action) {
  return [this, action = std::move(action)] {
    if (cAcceso != "2") return;
    syncRow();
    action();
  };
}

// The row is synchronized before the checks, since they judge the record under the pointer. True
// means that the action was run, not that the user changed anything.
bool TBrwDataQZ::EditRecord() {
  syncRow();
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (cAcceso != "2" || !bEdit || !area || area->eof() || area->bof() || !RowInFilter()) return false;
  bEdit();
  afterAction();
  return true;
}

bool TBrwDataQZ::DelRecord() {
  syncRow();
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (cAcceso != "2" || !bDel || !area || area->eof() || !RowInFilter()) return false;
  bDel();
  afterAction();
  return true;
}

// No access level is asked for, so a user who may only read can still search. On an empty table
// nothing opens, because the pointer is at the end of the file.
bool TBrwDataQZ::SearchRecord() {
  syncRow();
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!bSearch || !area || area->eof() || !RowInFilter()) return false;
  bSearch();
  afterAction();
  return true;
}

// True means the key was used, even when the action behind it refused: the comma operator drops
// the action's own answer. An action the browse does not offer leaves its key unused, except S,
// which closes the window whether or not lExit is set.
bool TBrwDataQZ::BrowseKeys(int nKey) {
  const char key = base::upperChar(static_cast<char>(nKey));
  if ((key == 'A' || key == '+') && lAdd) return AddRecord(), true;
  if ((key == 'M' || nKey == gui::VK_RETURN) && lEdit) return EditRecord(), true;
  if ((key == 'E' || key == '-') && lDel) return DelRecord(), true;
  if (key == 'L' && lSearch) return SearchRecord(), true;
  if (key == 'I' && lPrint) return (void)BrwReport(), true;
  if (key == 'F' && lFont) return BrwFont(), true;
  if (key == 'S') {
    if (oWnd) oWnd->End();
    return true;
  }
  return false;
}

void TBrwDataQZ::afterAction() { Refresh(); }

// Changes the order while staying on the same record. The record number is noted before the rows
// are walked, because each goToRow moves the pointer. If record 57 is row 3 under one tag and row
// 40 under the next, the browse goes to row 40. The walk is linear, so its cost grows with the
// number of rows.
void TBrwDataQZ::LoadTabs(int nTag) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area || !area->setOrderNumber(nTag)) return;
  const std::uint32_t recno = area->recNo();
  if (!oSource) return;
  oSource->refresh();
  for (long r = 1; r <= oSource->rowCount(); ++r) {
    oSource->goToRow(r);
    if (area->recNo() == recno) {
      if (oBrw) oBrw->GoToRow(r);
      break;
    }
  }
  if (oBrw) oBrw->Refresh();
}

std::string TBrwDataQZ::DebugInfo() const {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  std::string key;
  // Order numbers start at 1 and 0 means no active order, hence the test and the subtraction; the
  // key then stays empty.
  if (area && area->orderNumber() > 0) key = area->orders()[static_cast<size_t>(area->orderNumber()) - 1].key;
  const long rows = oSource ? oSource->rowCount() : 0;
  return "Alias : " + cAlias + "\r\nIndice : " + key + "\r\nRegistros : " + std::to_string(rows);
}

// The filter is applied again after each action, since the action may have changed the order or
// the position. The focus returns to the browse so that its keys keep working after a dialog.
void TBrwDataQZ::Refresh() {
  if (oSource) oSource->refresh();
  BuildFilter();
  if (oBrw) {
    oBrw->Refresh();
    oBrw->SetFocus();
  }
}

// The range is held by the tag nOrdenFiltro, or the first tag when none is given, so that tag must
// be the one keyed on the filter's field; cField is not used to choose it. The order is selected
// first because a scope belongs to the active order.
void TBrwDataQZ::BuildFilter() {
  if (cField.empty() || uValue1.isNil()) return;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return;
  (void)area->setOrderNumber(nOrdenFiltro > 0 ? nOrdenFiltro : 1);
  auto upperOf = [](const base::Value& v) { return v.isText() ? base::Value(base::upper(v.text())) : v; };
  const base::Value low = upperOf(uValue1);
  // Without a second value the range is a single key: "cli" gives a scope from "CLI" to "CLI".
  // Texts are put in capitals, so the tag's keys must be in capitals too.
  const base::Value high = uValue2.isNil() ? low : upperOf(uValue2);
  area->setScope(low, high);
  (void)area->seek(low, true);
  if (oSource) oSource->refresh();
}

// Answers whether the key was found exactly as the seek reports it; the browse moves either way.
// Whether a missing key stops on the next one depends on the softseek setting, which Search turns
// on.
bool TBrwDataQZ::SeekText(std::string_view cText) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return false;
  const bool found = area->seek(base::Value(std::string(cText)));
  // A seek past the last key leaves no record to show, so the last one is taken instead.
  if (area->eof()) (void)area->goBottom();
  if (oSource) {
    const std::uint32_t recno = area->recNo();
    oSource->refresh();
    // Steady the browse on the row found.
    for (long r = 1; r <= oSource->rowCount(); ++r) {
      // The source only moves by row number, so the record is found by trying each row. If it is
      // not among them, the browse keeps its row.
      oSource->goToRow(r);
      if (area->recNo() == recno) {
        if (oBrw) oBrw->GoToRow(r);
        break;
      }
    }
  }
  return found;
}

void TBrwDataQZ::Search() {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return;
  // Soft seeking (a missing key stops on the next one) for this search only: the caller's setting
  // comes back however the dialog ends.
  struct SoftSeek {
    // The member is initialized before the constructor's body runs, so it holds the caller's
    // setting and not the new one.
    bool saved = base::settings().softseek;
    SoftSeek() { base::settings().softseek = true; }
    ~SoftSeek() { base::settings().softseek = saved; }
  } softSeek;

  std::string tag;
  if (int n = area->orderNumber(); n > 0) tag = area->orders()[static_cast<size_t>(n) - 1].name;
  // The buffer is padded with blanks to fifty characters; they are trimmed before each seek, or
  // they would become part of the key.
  std::string text(50, ' ');
  bool follow = true;
  auto dlg = controls::TDialog::Resource(std::to_string(kSearchDialog), oWnd.get());
  controls::TSay::ReDefine(kSearchTag, controls::TextSource("Buscar por : " + tag), *dlg);
  auto get = controls::TGet::ReDefine(kSearchText, text, *dlg, "@!");
  // While the box is ticked, every change of the text seeks at once. This and the button's action
  // capture locals by reference, so the dialog must have ended before Search returns.
  get->bChange = [&] {
    if (follow) (void)SeekText(base::trim(get->cText()));
  };
  controls::TCheckBox::ReDefine(kSearchFollow, follow, *dlg);
  // With the box ticked the typing has already moved the browse and the button only closes;
  // unticked, this is the one seek made.
  controls::TButton::ReDefine(kSearchButton, [&] {
    if (!follow) (void)SeekText(base::trim(text));
    dlg->End(gui::IDOK);
  }, *dlg);
  dlg->Activate(true);
}

// =============================================================================================
// The window
// =============================================================================================

void TBrwDataQZ::Activate(controls::TWindow* oDlg) {
  // The order matters: the access level decides which buttons are enabled, and the column lists
  // must be in place before the browse is built from them. The filter comes after the window
  // because it refreshes the source that buildBrowse creates.
  SettleAccess();
  nOpenBrowse = TB_BrowseStructure(cTitle);
  if (nOpenBrowse > 0) {
    const DataLayout& layout = dataLayouts()[static_cast<size_t>(nOpenBrowse) - 1];
    aHeaders = layout.aHeaders;
    aFields = layout.aFields;
    aColSizes = layout.aColSizes;
    aJustify = layout.alRight;
    aPictures_ = layout.aPictures;
    // Marks the layout as open until End clears the mark.
    dictionaryClassData().alOpen[static_cast<size_t>(nOpenBrowse) - 1] = true;
  }
  if (lDialog && oDlg) {
    bindDialog(*oDlg);
  } else {
    buildWindow();
  }
  BuildFilter();
  // Only an unfiltered table goes to its first record here; with a filter, BuildFilter has already
  // sought the start of the range.
  if (dbf::WorkArea* area = dbf::areaOf(cAlias); area && (cField.empty() || uValue1.isNil())) (void)area->goTop();
  if (oSource) oSource->refresh();
  if (oBrw) oBrw->GoTop();
  // A dialog is activated by the caller who owns it.
  if (!lDialog && oWnd) oWnd->Activate();
}

void TBrwDataQZ::buildBrowse(controls::TWindow& owner) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  // The row source is made even without a work area, then with area number 0, so the browse has a
  // source in either case.
  oSource = std::make_shared<controls::TableSource>(area ? area->number() : 0, aFields);
  std::shared_ptr<controls::BrowseSource> cells = oSource;
  // Only the browse gets the wrapper. oSource stays the plain table source, which the row moves
  // and refreshes of this class use.
  if (!aPictures_.empty()) cells = std::make_shared<PictureCells>(oSource, aPictures_);
  if (lDialog)
    oBrw = controls::TWBrowse::ReDefine(nId, cells, aHeaders, aColSizes, owner);
  else
    oBrw = controls::TWBrowse::New(36, 0, 600, 320, cells, aHeaders, aColSizes, owner, true);
  oBrw->aJustify = aJustify;
  // The double click and the keys go through the same methods as the buttons, so access and filter
  // checks apply to them as well.
  oBrw->bLDblClick = [this](int, int, unsigned) { EditRecord(); };
  oBrw->bKeyDown = [this](int nKey, unsigned) { BrowseKeys(nKey); };
}

// The window is a document window of the program's frame (a window of its own where the program has
// none). Its button bar is the kit's: a bar of 25 x 25 picture buttons made by NEWBAR2010, which the
// kit puts along the top or the side of a document window as the user's look has it.
void TBrwDataQZ::buildWindow() {
  // The size used without a frame, without centering, or when the frame is too small.
  constexpr int kWidth = 640, kHeight = 360;
  int top = 0, left = 0, bottom = kHeight, right = kWidth;
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  if (frame && lCentered) {
    const int margin = lChild ? 40 : 30;
    const controls::Placement area = frame->clientArea();
    // With a margin of 40, a client area of 1000 x 700 gives a window from 40,40 to 960,660. An
    // area no larger than both margins together would leave no width or height, so the default
    // size stays.
    if (area.width > 2 * margin && area.height > 2 * margin) {
      top = left = margin;
      bottom = area.height - margin;
      right = area.width - margin;
    }
  }
  auto child = controls::TMdiChild::New(top, left, bottom, right, cCaption, frame);
  oWnd = child;
  auto bar = controls::TBar::New(*child, 25, 25);
  child->oBar = bar;
  // The buttons speak on the message bar of the frame; a window without one (no frame, or a frame
  // without a bar) carries its own along its foot, over the end of a bar down its side.
  if (!child->msgBar()) controls::TMsgBar::New(*child);
  const bool full = cAcceso == "2";
  // Each button is also added to aPopupButtons in the order it is made, because the right-click
  // menu is built from that list. Disabled buttons are added too.
  auto button = [&](const std::string& picture, const std::string& name, std::function<void()> action, bool lGroup,
                    bool enabled) {
    controls::BtnBmpDef def;
    def.cResName1 = picture;
    def.cToolTip = name;
    def.cMsg = name;
    def.lGroup = lGroup;
    def.bAction = std::move(action);
    auto b = controls::NEWBAR2010(def, *bar);
    if (!enabled) b->Disable();
    gui::setHandCursor(b->widget(), true);
    aPopupButtons.push_back(b);
    return b;
  };
  registerDictionaryPictures();  // none of the buttons blank: the record pictures and the extra ones
  if (lAdd) button("PBmpAdd1", "Añadir", [this] { AddRecord(); }, false, full);
  if (lEdit) button("PBmpMod1", "Modificar", [this] { EditRecord(); }, false, full);
  if (lDel) button("PBmpDel1", "Eliminar", [this] { DelRecord(); }, false, full);
  bool group = true;  // the search and what follows it start a group
  // Answers true once and false afterwards, so the first button actually offered starts the group.
  // With lSearch off and lPrint on, "Imprimir" starts it and "Fuentes" follows in it.
  auto next = [&group] { return std::exchange(group, false); };
  if (lSearch) button("PBmpFin1", "Localizar", [this] { SearchRecord(); }, next(), true);
  if (lPrint) button("PBmpImp1", "Imprimir", [this] { (void)BrwReport(); }, next(), true);
  if (lFont) button("PBmpFon1", "Fuentes", [this] { BrwFont(); }, next(), true);
  if (dictionaryClassData().lDebug)
    button("TD_Info", "Alias", [this] { frame::MsgInfo(base::Value(DebugInfo())); }, next(), true);
  // The extra buttons: the tooltip names each one and its prompt, often a whole sentence, is the
  // message the mouse over it leaves on the message bar.
  group = true;
  for (const ExtraButton& extra : aExtraButtons) {
    // An extra button without an action shows the same message as an action the caller never set.
    auto action = extra.bAction ? extra.bAction : [] { frame::MsgInfo(base::Value(kUndefinedActionText)); };
    auto b = button(extra.cBitmap, extraButtonToolTip(extra), withRow(action), next(), full);
    // Replaces the message that was set from the tooltip.
    b->cMsg(extra.cPrompt);
  }
  if (lExit) button("PBmpEnd1", "Salir", [this] { oWnd->End(); }, true, true);

  // Wide enough for every button of a bar along the top, high enough for every button of a bar down
  // the side (which hides a button within 15 pixels of its foot) above the window's own message bar.
  int wider = 0, higher = 0;
  if (child->widget()) {
    const gui::Rect client = gui::childRect(*child->widget());
    const int foot = child->oMsgBar() ? controls::TMsgBar::kHeight : 0;
    // Measures how far each button passes the client area. With a client width of 640, a button at
    // 680 that is 25 wide gives 680 + 25 + 4 - 640 = 69 more pixels. Buttons that fit give zero or
    // less and change nothing.
    for (const auto& b : aPopupButtons) {
      if (bar->nMode == controls::kBarTop) wider = std::max(wider, b->nLeft() + b->nWidth() + 4 - client.width());
      if (bar->nMode == controls::kBarLeft || bar->nMode == controls::kBarRight)
        higher = std::max(higher, b->nTop() + b->nHeight() + 15 + foot - client.height());
    }
  }
  if (wider > 0 || higher > 0)
    child->Move(child->nTop(), child->nLeft(), child->nWidth() + std::max(0, wider),
                child->nHeight() + std::max(0, higher));

  buildBrowse(*child);
  child->oClient = oBrw;
  // The tabs of the table's tags, unless a filter holds the browse to one tag.
  std::vector<std::string> tags;
  if (dbf::WorkArea* area = dbf::areaOf(cAlias); area && (cField.empty() || uValue1.isNil()))
    for (const auto& order : area->orders()) tags.push_back(order.name);
  if (!tags.empty()) {
    // Without an active order the first tab is marked, since tabs count from 1. The area is
    // present here: tags are only collected when it was found.
    const int current = std::max(1, dbf::areaOf(cAlias)->orderNumber());
    oTabs = controls::TTabs::New(0, 0, tags, [this](int n) { LoadTabs(n); }, *child, current, child->nWidth(),
                                 kTabsHeight, true);
  }
  // Later size changes repeat the placing; the direct call after it does the first one.
  child->bResized = [this](int, int) { layoutWindow(); };
  layoutWindow();
  BuildPopup();
  // Closing is never refused. End runs first, so this object lets go of its controls before the
  // window closes.
  child->bValid = [this] {
    End();
    return true;
  };
}

// Starts from the whole client area and takes off the button bar, the message bar and the tabs in
// turn; the browse gets the rest. The order counts, because the tabs sit on the bottom edge left
// by the bars.
void TBrwDataQZ::layoutWindow() {
  auto* child = dynamic_cast<controls::TMdiChild*>(oWnd.get());
  if (!child || !child->widget() || !oBrw) return;
  const gui::Rect client = gui::childRect(*child->widget());
  int top = 0, left = 0, right = client.width(), bottom = client.height();
  // A hidden bar takes no room. Adjust comes before its edges are read, so that they are the
  // current ones.
  if (auto* bar = dynamic_cast<controls::TBar*>(child->oBar.get()); bar && bar->IsVisible()) {
    bar->Adjust();
    switch (bar->nMode) {
      case controls::kBarTop: top = bar->nTop() + bar->nHeight(); break;
      case controls::kBarLeft: left = bar->nLeft() + bar->nWidth(); break;
      case controls::kBarRight: right = bar->nLeft(); break;
      case controls::kBarBottom: bottom = bar->nTop(); break;
      default: break;
    }
  }
  // The smaller value wins, so a button bar along the bottom that already ends higher is not
  // overlapped.
  if (child->oMsgBar()) bottom = std::min(bottom, child->oMsgBar()->nTop());
  // In the 2007 look the tabs are a combo box on the bar and take no room.
  if (oTabs && !oTabs->oCombo) {
    bottom -= kTabsHeight;
    oTabs->Move(bottom, left, std::max(1, right - left), kTabsHeight);
  }
  // A window shrunk below its bars would give a zero or negative size; the browse keeps at least
  // one pixel each way.
  oBrw->Move(top, left, std::max(1, right - left), std::max(1, bottom - top));
}

void TBrwDataQZ::bindDialog(controls::TWindow& oDlg) {
  // Requires that the caller's dialog is already owned by a shared pointer; otherwise
  // shared_from_this fails.
  oWnd = std::dynamic_pointer_cast<controls::TWindow>(oDlg.shared_from_this());
  buildBrowse(oDlg);
  const bool full = cAcceso == "2";
  auto bind = [&](int id, bool offered, std::function<void()> action, bool enabled, const ExtraButton* extra = nullptr) {
    // An action is bound only if the browse offers it and the dialog has a control with that
    // number, so a dialog may leave out any of the buttons.
    if (!offered || !oDlg.dialogWindow() || !oDlg.dialogWindow()->control(id)) return;
    auto b = controls::TButton::ReDefine(id, std::move(action), oDlg);
    if (extra) {
      b->cToolTip(extraButtonToolTip(*extra));
      b->cMsg(extra->cPrompt);
    }
    if (!enabled) b->Disable();
    aPopupButtons.push_back(b);
  };
  bind(500, lAdd, [this] { AddRecord(); }, full);
  bind(501, lEdit, [this] { EditRecord(); }, full);
  bind(502, lDel, [this] { DelRecord(); }, full);
  bind(503, lSearch, [this] { SearchRecord(); }, true);
  bind(504, lPrint, [this] { (void)BrwReport(); }, true);
  bind(505, lFont, [this] { BrwFont(); }, true);
  // Extra buttons take 506, 507 and so on in list order, and a number is used up even when the
  // dialog lacks that control. Since 510 is the exit button, there are four numbers for them.
  int id = 506;
  for (const ExtraButton& extra : aExtraButtons) {
    auto action = extra.bAction ? extra.bAction : [] { frame::MsgInfo(base::Value(kUndefinedActionText)); };
    bind(id++, true, withRow(action), full, &extra);
  }
  bind(510, lExit, [this] { oWnd->End(); }, true);
  BuildPopup();
}

void TBrwDataQZ::BuildPopup() {
  if (!oBrw) return;
  // The menu is put together at each click from the buttons as they are then, so it follows later
  // changes to them. Each entry holds its button by shared pointer and presses it, which leaves
  // access checks to the button's own action.
  oBrw->bRClicked = [this](int nRow, int nCol, unsigned) {
    // The window's buttons in their order, a separator where the bar starts a group.
    std::vector<PopUpButton> buttons;
    for (const auto& control : aPopupButtons) {
      if (auto picture = std::dynamic_pointer_cast<controls::TBtnBmp>(control)) {
        buttons.push_back({picture->cToolTip(), false, picture->lGroup, [picture] { picture->Click(); },
                           [picture] { return picture->IsEnabled(); }});
      } else if (auto push = std::dynamic_pointer_cast<controls::TButton>(control)) {
        // A push button has no group mark, so no separator is asked for. Its entry is enabled only
        // when the button is and its own condition holds.
        buttons.push_back({push->GetText(), true, false, [push] { push->Click(); },
                           [push] { return push->IsEnabled() && push->lWhen(); }});
      }
    }
    (void)PopUp(nRow, nCol, oBrw.get(), buttons, {});
  };
}

void TBrwDataQZ::Show() {
  if (oWnd) oWnd->SetFocus();
}

// Releases this object's hold on the controls and the row source. Methods called afterwards find
// null pointers, which syncRow, Refresh and layoutWindow test for. oWnd is kept, and a second call
// does no more than the first.
void TBrwDataQZ::End() {
  oTabs.reset();
  if (nOpenBrowse > 0) dictionaryClassData().alOpen[static_cast<size_t>(nOpenBrowse) - 1] = false;
  oBrw.reset();
  aPopupButtons.clear();
  oSource.reset();
}

}  // namespace dictionary
