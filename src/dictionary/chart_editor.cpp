// The charts editor (contract in chart_editor.h).
#include "dictionary/chart_editor.h"

#include <memory>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/editor_rows_p.h"
#include "dictionary/editor_windows_p.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/delrecord.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"

namespace dictionary {

using editors::codeKey;
using editors::fieldKey;
using editors::fieldText;

namespace {

// The same number goes to openEditorWindow when the window opens and to refreshEditorWindow after
// a save or a delete, so changing it in one use alone would make the refresh miss the window.
constexpr int kChartSlot = 13;
constexpr int kChartCategorySlot = 14;

std::string graficos() { return TDictQZ::alias(SetTable::Graficos); }
std::string grafCat() { return TDictQZ::alias(SetTable::GrafCat); }

// The code goes through codeKey and the row's field through fieldKey before the two are compared,
// so a padded code from a get and a plain one take the same path. An empty key answers false
// before the table is read.
bool codeIn(const std::string& alias, int nOrder, std::string_view field, std::string_view cCode) {
  const std::string key = codeKey(cCode);
  if (key.empty()) return false;
  return editors::anyRowWhile(alias, nOrder, key, [&](dbf::WorkArea& a) { return fieldKey(a, field) == key; });
}

void emptyCode() { frame::MsgStop(base::Value("Este valor no puede quedar vacío"), base::Value("Valor no Aceptado")); }
void stop(const char* text, const char* title = "Atención") { frame::MsgStop(base::Value(text), base::Value(title)); }

// Deletes the current row of a table after asking (LDELRECORD locks, deletes and unlocks it).
bool deleteCurrent(const std::string& alias, int nSlot) {
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr || area->eof() || area->deleted()) return false;
  const int previous = dbf::currentAreaNumber();
  // LDELRECORD takes no argument and works on the selected work area, so the table is selected for
  // the call. The number saved above brings the caller's area back whether or not the row was
  // deleted.
  if (!dbf::selectArea(area->number())) return false;
  const bool deleted = frame::LDELRECORD();
  (void)dbf::selectArea(previous);
  editors::refreshEditorWindow(nSlot);
  return deleted;
}

}  // namespace

// Order 1 is passed for CODIGO here and in the pickers alike, so the first order of both tables
// has to stay the one on the code.
bool chartExists(std::string_view cCodigo) { return codeIn(graficos(), 1, "CODIGO", cCodigo); }
bool chartCategoryExists(std::string_view cCodigo) { return codeIn(grafCat(), 1, "CODIGO", cCodigo); }

// Fills a whole row as an array, blank for an add or copied from the current row for a modify,
// then overwrites positions by number: 0 code, 1 category, 2 description, 3 function. Any further
// position keeps what the copy held, and the numbers must follow the column order of Graficos.
bool saveChart(const ChartFields& fields, bool lAdd) {
  dbf::WorkArea* area = dbf::areaOf(graficos());
  if (area == nullptr || (!lAdd && (area->eof() || area->deleted()))) return false;
  base::Value values = lAdd ? frame::blankCopy(*area) : frame::recordCopy(*area);
  base::Array& v = *values.array();
  if (lAdd) {
    // The dialog's gets make these checks too, but saveChart can be called without the dialog, so
    // a bad row must be refused here before anything is written.
    if (base::isBlank(fields.cCodigo) || base::isBlank(fields.cCategoria)) {
      emptyCode();
      return false;
    }
    if (chartExists(fields.cCodigo)) {
      stop(kChartExistsText);
      return false;
    }
    if (!chartCategoryExists(fields.cCategoria)) {
      stop("Este valor no existe en ficheros", "Valor no aceptado");
      return false;
    }
    // Set for an add only. In a modify the copied code and category stay, and other values in
    // fields for these two are ignored without a message.
    v[0] = base::Value(codeKey(fields.cCodigo));
    v[1] = base::Value(codeKey(fields.cCategoria));
  }
  // The dialog pads its text, a description to 60 characters and a function to 150; the trailing
  // blanks go before the row is written.
  v[2] = base::Value(base::rTrim(fields.cDescripc));
  v[3] = base::Value(base::rTrim(fields.cFuncion));
  return lAdd ? editors::appendRow(graficos(), values) : editors::rewriteCurrentRow(graficos(), values);
}

// Works like saveChart on a shorter row: position 0 is the code, written on an add only, and 1 the
// description, written both times. A modify therefore never renames a category, which its charts
// refer to by code.
bool saveChartCategory(const ChartCategoryFields& fields, bool lAdd) {
  dbf::WorkArea* area = dbf::areaOf(grafCat());
  if (area == nullptr || (!lAdd && (area->eof() || area->deleted()))) return false;
  base::Value values = lAdd ? frame::blankCopy(*area) : frame::recordCopy(*area);
  base::Array& v = *values.array();
  if (lAdd) {
    if (base::isBlank(fields.cCodigo)) {
      emptyCode();
      return false;
    }
    if (chartCategoryExists(fields.cCodigo)) {
      stop(kChartCategoryExistsText);
      return false;
    }
    v[0] = base::Value(codeKey(fields.cCodigo));
  }
  v[1] = base::Value(base::rTrim(fields.cDescripc));
  return lAdd ? editors::appendRow(grafCat(), values) : editors::rewriteCurrentRow(grafCat(), values);
}

bool deleteChart() { return deleteCurrent(graficos(), kChartSlot); }

// The category's charts stay as they are: the charts tree leaves out a chart whose category is gone,
// and a category added again under the same code shows them once more.
bool deleteChartCategory() { return deleteCurrent(grafCat(), kChartCategorySlot); }

// Delete goes straight to deleteChart. Add and modify run the dialog and answer true once it
// closes, even when it was cancelled, so true does not mean that a row was written.
bool MngGraficos(ModelActionKind nAction) {
  if (nAction == ModelActionKind::Delete) return deleteChart();
  dbf::WorkArea* area = dbf::areaOf(graficos());
  const bool adding = nAction == ModelActionKind::Add;
  if (area == nullptr || (!adding && (area->eof() || area->deleted()))) return false;
  // The gets and handlers hold references to these strings, so the dialog must be over before the
  // function returns. The padding sets the room for typing: a code AB is edited as AB and eight
  // blanks.
  std::string code = base::padR(adding ? std::string() : fieldText(*area, "CODIGO"), 10);
  std::string category = base::padR(adding ? std::string() : fieldText(*area, "CATEGORIA"), 10);
  std::string description = base::padR(adding ? std::string() : fieldText(*area, "DESCRIPC"), 60);
  std::string function = base::padR(adding ? std::string() : fieldText(*area, "FUNCION"), 150);
  auto dlg = controls::TDialog::Resource(std::to_string(kChartDialog), nullptr,
                                         std::string(adding ? " Añadir" : " Modificar") + " gráfico");
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(100, controls::SetGet(code), *dlg, "@!", [&] {
    // While modifying, the check passes at once: the row's own code is in the table, and
    // chartExists would refuse it.
    if (!adding) return true;
    if (chartExists(code)) {
      stop(kChartExistsText);
      return false;
    }
    if (base::isBlank(code)) {
      emptyCode();
      return false;
    }
    return true;
  }, [adding] { return adding; });
  auto categoryGet = controls::TGet::ReDefine(101, controls::SetGet(category), *dlg, "@!", [&] {
    if (!adding) return true;
    if (base::isBlank(category)) {
      emptyCode();
      return false;
    }
    if (!chartCategoryExists(category)) {
      stop("Este valor no existe en ficheros", "Valor no aceptado");
      return false;
    }
    return true;
  }, [adding] { return adding; });
  controls::TGet::ReDefine(102, controls::SetGet(description), *dlg);
  controls::TGet::ReDefine(103, controls::SetGet(function), *dlg);
  controls::TButton::ReDefine(600, [&, d] {
    pickCode({"Categoría de gráficos", grafCat(), "CODIGO", 1, {}, {}, categoryGet.get(), nullptr, d});
  }, *dlg, [adding] { return adding; });
  pickOnPlusKey(*categoryGet, [&, d] {
    pickCode({"Categorías de gráficos", grafCat(), "CODIGO", 1, {}, {}, categoryGet.get(), nullptr, d});
  });
  controls::TButton::ReDefine(400, [&, d] {
    // The dialog closes only after a successful save; a refused one leaves it open with the typed
    // values still in the strings.
    if (saveChart({code, category, description, function}, adding)) d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  editors::refreshEditorWindow(kChartSlot);
  return true;
}

// Same course as MngGraficos with two gets; here too true means that the dialog ran, not that a
// row was saved.
bool MngCatGraficos(ModelActionKind nAction) {
  if (nAction == ModelActionKind::Delete) return deleteChartCategory();
  dbf::WorkArea* area = dbf::areaOf(grafCat());
  const bool adding = nAction == ModelActionKind::Add;
  if (area == nullptr || (!adding && (area->eof() || area->deleted()))) return false;
  std::string code = base::padR(adding ? std::string() : fieldText(*area, "CODIGO"), 10);
  std::string description = base::padR(adding ? std::string() : fieldText(*area, "DESCRIPC"), 50);
  auto dlg = controls::TDialog::Resource(std::to_string(kChartCategoryDialog), nullptr,
                                         std::string(adding ? " Añadir" : " Modificar") + " categoría de gráfico");
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(100, controls::SetGet(code), *dlg, "@!", [&] {
    if (!adding) return true;
    if (chartCategoryExists(code)) {
      stop(kChartCategoryExistsText);
      return false;
    }
    if (base::isBlank(code)) {
      emptyCode();
      return false;
    }
    return true;
  }, [adding] { return adding; });
  controls::TGet::ReDefine(101, controls::SetGet(description), *dlg);
  controls::TButton::ReDefine(400, [&, d] {
    if (saveChartCategory({code, description}, adding)) d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  editors::refreshEditorWindow(kChartCategorySlot);
  return true;
}

bool Graficos() {
  return editors::openEditorWindow(kChartSlot, "Graficos", SetTable::Graficos, "Gráficos", true, [](TBrwDataQZ& b) {
           // The handlers can drop the result: MngGraficos refreshes this slot itself, after the
           // dialog or through deleteCurrent.
           b.bAdd = [] { (void)MngGraficos(ModelActionKind::Add); };
           b.bEdit = [] { (void)MngGraficos(ModelActionKind::Modify); };
           b.bDel = [] { (void)MngGraficos(ModelActionKind::Delete); };
         }) != nullptr;
}

bool GrafCate() {
  return editors::openEditorWindow(kChartCategorySlot, "GrafCat", SetTable::GrafCat, "Categorías de gráficos", true,
                                   [](TBrwDataQZ& b) {
                                     b.bAdd = [] { (void)MngCatGraficos(ModelActionKind::Add); };
                                     b.bEdit = [] { (void)MngCatGraficos(ModelActionKind::Modify); };
                                     b.bDel = [] { (void)MngCatGraficos(ModelActionKind::Delete); };
                                   }) != nullptr;
}

}  // namespace dictionary
