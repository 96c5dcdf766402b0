// TBrwDataQZ: layouts, access, keys, record actions, search and the window built over them.
#include "dictionary/tbrwdataqz.h"

#include <algorithm>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/labels/tsay.h"
#include "controls/menus/menu_look.h"
#include "controls/tabs/ttabs.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_pictures.h"
#include "frame/msgbox.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"

namespace dictionary {

// =============================================================================================
// Layouts
// =============================================================================================

namespace {
std::string picture(const char* field, const char* pic) {
  return std::string("TRANSFORM(") + field + ", \"" + pic + "\")";
}
}  // namespace

const std::vector<DataLayout>& dataLayouts() {
  static const std::vector<DataLayout> layouts = [] {
    std::vector<DataLayout> l;
    l.push_back({"Tablas", {"Tabla", "Ruta", "Fichero", "Descripción", "Visible"},
                 {"TABLA", "RUTA", "FICHERO", "DESCRIPC", "VISIBLE"}, {75, 120, 75, 150, 25}, {}, {}});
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
    l.push_back({"Columnas", {}, {}, {}, {}, {}});
    l.push_back({"Condiciones", {}, {}, {}, {}, {}});
    l.push_back({"Iniciales", {"Orden", "Función", "Descripción"}, {"STR(ORDEN)", "FUNCION", "DESCRIPC"}, {40, 100, 200},
                 {true, false, false}, {}});
    l.push_back({"Categorias", {"Título", "Descripción", "Tipo"}, {"CATEGORIA", "DESCRIPC", "INFDOC"}, {50, 200, 20}, {}, {}});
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

int TB_BrowseStructure(std::string_view cTitle) {
  const std::string wanted = base::upper(base::allTrim(cTitle));
  const auto& layouts = dataLayouts();
  for (size_t i = 0; i < layouts.size(); ++i)
    if (base::upper(layouts[i].cName) == wanted) return static_cast<int>(i) + 1;
  return 0;
}

std::string extraButtonToolTip(const ExtraButton& extra) {
  return extra.cToolTip.empty() ? std::string("Tooltip") : extra.cToolTip;
}

namespace {

// The browse's cells over the table's: a picture column shows the bitmap its text stands for; its
// text stays the cell's text, which the print of the browse reads from the table's cells.
class PictureCells : public controls::BrowseSource {
 public:
  PictureCells(std::shared_ptr<controls::TableSource> rows, std::vector<CellPicture> pictures)
      : rows_(std::move(rows)), pictures_(std::move(pictures)) {}
  long rowCount() const override { return rows_->rowCount(); }
  long currentRow() const override { return rows_->currentRow(); }
  bool goToRow(long row) override { return rows_->goToRow(row); }
  int columnCount() const override { return rows_->columnCount(); }
  std::string cellText(int column) const override { return rows_->cellText(column); }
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
  base::Value args[] = {base::Value(cOption), base::Value(false)};
  const auto level = base::tryCallFunction("CACCESOMENU", args);
  if (!level) return "2";  // no menu manager: nothing is restricted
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
  if (cAlias.empty()) {
    dbf::WorkArea* area = dbf::currentArea();
    o->cAlias = area ? area->alias() : std::string();
  } else {
    o->cAlias = std::string(cAlias);
  }
  o->cCaption = cCaption.empty() ? std::string(cTitle) : std::string(cCaption);
  o->lCentered = lCentered;
  o->nId = nId;
  o->lDialog = nId != 0;
  o->lChild = lChild;
  o->cOpcionMenu = std::string(cOpcionMenu);
  auto undefined = [] { frame::MsgInfo(base::Value(kUndefinedActionText)); };
  o->bAdd = o->bEdit = o->bDel = undefined;
  std::weak_ptr<TBrwDataQZ> self = o;
  o->bSearch = [self] {
    if (auto s = self.lock()) s->Search();
  };
  return o;
}

void TBrwDataQZ::SettleAccess() {
  if (cOpcionMenu.empty()) {
    cAcceso = "2";
    return;
  }
  // A browse whose option is not on the menu bar (its slot 0) only reads.
  base::Value name[] = {base::Value(cOpcionMenu)};
  if (auto slot = base::tryCallFunction("NACCESOMENU", name); slot && slot->isNumber() && slot->number() <= 0) {
    cAcceso = "1";
    return;
  }
  cAcceso = menuOptionLevel(cOpcionMenu);
}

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

bool TBrwDataQZ::AddRecord() {
  if (cAcceso != "2" || !bAdd) return false;
  bAdd();
  afterAction();
  return true;
}

void TBrwDataQZ::syncRow() {
  if (oBrw && oSource && oBrw->nAt() > 0 && oSource->rowCount() > 0) (void)oSource->goToRow(oBrw->nAt());
}

std::function<void()> TBrwDataQZ::withRow(std::function<void()> action) {
  return [this, action = std::move(action)] {
    if (cAcceso != "2") return;
    syncRow();
    action();
  };
}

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

bool TBrwDataQZ::SearchRecord() {
  syncRow();
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!bSearch || !area || area->eof() || !RowInFilter()) return false;
  bSearch();
  afterAction();
  return true;
}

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
  if (area && area->orderNumber() > 0) key = area->orders()[static_cast<size_t>(area->orderNumber()) - 1].key;
  const long rows = oSource ? oSource->rowCount() : 0;
  return "Alias : " + cAlias + "\r\nIndice : " + key + "\r\nRegistros : " + std::to_string(rows);
}

void TBrwDataQZ::Refresh() {
  if (oSource) oSource->refresh();
  BuildFilter();
  if (oBrw) {
    oBrw->Refresh();
    oBrw->SetFocus();
  }
}

void TBrwDataQZ::BuildFilter() {
  if (cField.empty() || uValue1.isNil()) return;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return;
  (void)area->setOrderNumber(nOrdenFiltro > 0 ? nOrdenFiltro : 1);
  auto upperOf = [](const base::Value& v) { return v.isText() ? base::Value(base::upper(v.text())) : v; };
  const base::Value low = upperOf(uValue1);
  const base::Value high = uValue2.isNil() ? low : upperOf(uValue2);
  area->setScope(low, high);
  (void)area->seek(low, true);
  if (oSource) oSource->refresh();
}

bool TBrwDataQZ::SeekText(std::string_view cText) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return false;
  const bool found = area->seek(base::Value(std::string(cText)));
  if (area->eof()) (void)area->goBottom();
  if (oSource) {
    const std::uint32_t recno = area->recNo();
    oSource->refresh();
    // Steady the browse on the row found.
    for (long r = 1; r <= oSource->rowCount(); ++r) {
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
    bool saved = base::settings().softseek;
    SoftSeek() { base::settings().softseek = true; }
    ~SoftSeek() { base::settings().softseek = saved; }
  } softSeek;

  std::string tag;
  if (int n = area->orderNumber(); n > 0) tag = area->orders()[static_cast<size_t>(n) - 1].name;
  std::string text(50, ' ');
  bool follow = true;
  auto dlg = controls::TDialog::Resource(std::to_string(kSearchDialog), oWnd.get());
  controls::TSay::ReDefine(kSearchTag, controls::TextSource("Buscar por : " + tag), *dlg);
  auto get = controls::TGet::ReDefine(kSearchText, text, *dlg, "@!");
  get->bChange = [&] {
    if (follow) (void)SeekText(base::trim(get->cText()));
  };
  controls::TCheckBox::ReDefine(kSearchFollow, follow, *dlg);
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
  SettleAccess();
  nOpenBrowse = TB_BrowseStructure(cTitle);
  if (nOpenBrowse > 0) {
    const DataLayout& layout = dataLayouts()[static_cast<size_t>(nOpenBrowse) - 1];
    aHeaders = layout.aHeaders;
    aFields = layout.aFields;
    aColSizes = layout.aColSizes;
    aJustify = layout.alRight;
    aPictures_ = layout.aPictures;
    dictionaryClassData().alOpen[static_cast<size_t>(nOpenBrowse) - 1] = true;
  }
  if (lDialog && oDlg) {
    bindDialog(*oDlg);
  } else {
    buildWindow();
  }
  BuildFilter();
  if (dbf::WorkArea* area = dbf::areaOf(cAlias); area && (cField.empty() || uValue1.isNil())) (void)area->goTop();
  if (oSource) oSource->refresh();
  if (oBrw) oBrw->GoTop();
  if (!lDialog && oWnd) oWnd->Activate();
}

void TBrwDataQZ::buildBrowse(controls::TWindow& owner) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  oSource = std::make_shared<controls::TableSource>(area ? area->number() : 0, aFields);
  std::shared_ptr<controls::BrowseSource> cells = oSource;
  if (!aPictures_.empty()) cells = std::make_shared<PictureCells>(oSource, aPictures_);
  if (lDialog)
    oBrw = controls::TWBrowse::ReDefine(nId, cells, aHeaders, aColSizes, owner);
  else
    oBrw = controls::TWBrowse::New(36, 0, 600, 320, cells, aHeaders, aColSizes, owner, true);
  oBrw->aJustify = aJustify;
  oBrw->bLDblClick = [this](int, int, unsigned) { EditRecord(); };
  oBrw->bKeyDown = [this](int nKey, unsigned) { BrowseKeys(nKey); };
}

void TBrwDataQZ::buildWindow() {
  constexpr int kTextButtonHeight = 30;
  constexpr int kExtraButtonSize = 25;
  oWnd = controls::TWindow::New(0, 0, 360, 600, cCaption);
  controls::TWindow& w = *oWnd;
  const bool full = cAcceso == "2";
  int x = 2;
  auto button = [&](const std::string& prompt, std::function<void()> action, bool enabled) {
    auto b = controls::TButton::New(2, x, prompt, w, std::move(action), 74, kTextButtonHeight, {}, false, true);
    b->cToolTip = prompt;
    if (!enabled) b->Disable();
    aPopupButtons.push_back(b);
    x += 76;
  };
  if (lAdd) button("Añadir", [this] { AddRecord(); }, full);
  if (lEdit) button("Modificar", [this] { EditRecord(); }, full);
  if (lDel) button("Eliminar", [this] { DelRecord(); }, full);
  x += 8;
  if (lSearch) button("Localizar", [this] { SearchRecord(); }, true);
  if (lPrint) button("Imprimir", [this] { (void)BrwReport(); }, true);
  if (lFont) button("Fuentes", [this] { BrwFont(); }, true);
  if (dictionaryClassData().lDebug) button("Alias", [this] { frame::MsgInfo(base::Value(DebugInfo())); }, true);
  // The extra buttons are picture buttons of the bar's size: the tooltip names each one and its
  // prompt, often a whole sentence, is the message the mouse over it leaves on the message bar.
  if (!aExtraButtons.empty()) {
    registerDictionaryPictures();  // none of them blank
    x += 8;
  }
  for (const ExtraButton& extra : aExtraButtons) {
    auto action = extra.bAction ? extra.bAction : [] { frame::MsgInfo(base::Value(kUndefinedActionText)); };
    auto b = controls::TBtnBmp::New(2 + (kTextButtonHeight - kExtraButtonSize) / 2, x, kExtraButtonSize,
                                    kExtraButtonSize, extra.cBitmap, {}, withRow(action), w,
                                    extraButtonToolTip(extra));
    b->cMsg = extra.cPrompt;
    if (!full) b->Disable();
    aPopupButtons.push_back(b);
    x += kExtraButtonSize + 2;
  }
  x += 8;
  button("Salir", [this] { oWnd->End(); }, true);
  // Wide enough for every button of the row.
  const int width = std::max(640, x + 2);
  const int height = 360;
  w.Move(w.nTop(), w.nLeft(), width, height);
  buildBrowse(w);
  // The tabs of the table's tags, unless a filter holds the browse to one tag.
  std::vector<std::string> tags;
  if (dbf::WorkArea* area = dbf::areaOf(cAlias); area && (cField.empty() || uValue1.isNil()))
    for (const auto& order : area->orders()) tags.push_back(order.name);
  constexpr int kTabsHeight = 24;
  if (!tags.empty()) {
    const int current = std::max(1, dbf::areaOf(cAlias)->orderNumber());
    oTabs = controls::TTabs::New(height - kTabsHeight, 0, tags, [this](int n) { LoadTabs(n); }, w, current, width,
                                 kTabsHeight, true);
  }
  oBrw->Move(36, 0, width, height - 36 - (tags.empty() ? 0 : kTabsHeight));
  BuildPopup();
  w.bValid = [this] {
    End();
    return true;
  };
}

void TBrwDataQZ::bindDialog(controls::TWindow& oDlg) {
  oWnd = std::dynamic_pointer_cast<controls::TWindow>(oDlg.shared_from_this());
  buildBrowse(oDlg);
  const bool full = cAcceso == "2";
  auto bind = [&](int id, bool offered, std::function<void()> action, bool enabled, const ExtraButton* extra = nullptr) {
    if (!offered || !oDlg.dialogWindow() || !oDlg.dialogWindow()->control(id)) return;
    auto b = controls::TButton::ReDefine(id, std::move(action), oDlg);
    if (extra) {
      b->cToolTip = extraButtonToolTip(*extra);
      b->cMsg = extra->cPrompt;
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
  oBrw->bRClicked = [this](int nRow, int nCol, unsigned) {
    (void)controls::POPUPMENU(nRow, nCol, oBrw.get(), aPopupButtons);
  };
}

void TBrwDataQZ::Show() {
  if (oWnd) oWnd->SetFocus();
}

void TBrwDataQZ::End() {
  oTabs.reset();
  if (nOpenBrowse > 0) dictionaryClassData().alOpen[static_cast<size_t>(nOpenBrowse) - 1] = false;
  oBrw.reset();
  aPopupButtons.clear();
  oSource.reset();
}

}  // namespace dictionary
