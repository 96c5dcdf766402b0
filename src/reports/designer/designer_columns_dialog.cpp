// The column designer's windows: the designer itself, the column dialog, the calculated and
// accumulated column dialog and the expression dialog (contract in designer_columns_dialog.h).
//
// Every dialog edits the designer's work copies in memory; only the designer's accept writes the
// report's tables, so a cancel anywhere leaves the report as it was.
#include "reports/designer/designer_columns_dialog.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>

#include "base/error.h"
#include "base/number.h"
#include "base/text.h"
#include "base/transform.h"
#include "controls/bars/bar_keys.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "frame/msgbox.h"
#include "gui/messages.h"
#include "reports/definitions/common.h"
#include "reports/definitions/fonts.h"
#include "reports/definitions/report_definitions.h"
#include "reports/definitions/run_definition.h"
#include "reports/designer/column_fonts.h"
#include "reports/designer/designer_pictures.h"
#include "reports/designer/designer_sources.h"

namespace reports {

namespace {

// The single holder of the preview routine, created on first use. setColumnsPreview replaces its
// content, and the designer's preview button tests it before calling, so the button does nothing
// until a routine has been set.
ColumnsPreview& columnsPreview() {
  static ColumnsPreview preview;
  return preview;
}

using dictionary::SetTable;
using dictionary::TDictQZ;

// The master table of a report and its description.
struct MasterTable {
  // The defaults are what a caller gets when a lookup fails: found stays false when the report is
  // not located, and cDescripc stays empty when only its table's description is missing.
  std::string cTabla, cDescripc, cInfDesc;
  base::Value xInfMaster;  // the report's master code, given to the expressions' visibility functions
  bool lDirecto = false;
  bool lMaestro = false;  // a master report: other reports relate to its columns
  // The access level on this report. The designer opens only for '2', so the default '0' denies
  // access.
  char cLevel = '0';
  bool found = false;
};

// Reads the report's row first and then uses its TABLAMAST to look up the table's description.
// Only the first lookup decides found; a failure of the second leaves a usable result with an
// empty description.
MasterTable masterOf(const std::string& code) {
  MasterTable m;
  const std::string informes = TDictQZ::alias(SetTable::Informes);
  {
    // The field readers below work on the current area, so this block has to finish reading the
    // report's row before the table dictionary is selected further down.
    AreaKeeper keep(informes);
    if (!keep.isOpen()) return m;
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->setOrderNumber(1);
    if (!area->seek(base::Value(code), false)) return m;
    m.found = true;
    m.cTabla = fieldKey("TABLAMAST");
    m.cInfDesc = base::allTrim(fieldValue("DESCRIPC").textOr({}));
    m.lDirecto = fieldValue("DIRECTO").logicalOr(false);
    m.lMaestro = fieldValue("MAESTRO").logicalOr(false);
    m.xInfMaster = fieldValue("INFMASTER");
    // Read while the area is still positioned on the report's row, like the fields above it.
    m.cLevel = reportLevel(informes);
  }
  AreaKeeper keep(TDictQZ::alias(SetTable::Tablas));
  if (keep.isOpen()) {
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->setOrderNumber(1);
    // A table that is not in the dictionary is no error here: the description only feeds the
    // designer's window title.
    if (area->seek(base::Value(m.cTabla), false)) m.cDescripc = base::allTrim(fieldValue("DESCRIPC").textOr({}));
  }
  return m;
}

// The rows of the columns browse; the first cell is the picture of the column's print flag.
std::shared_ptr<controls::ArraySource> columnSourceOf(const ColumnsWork& work) {
  // The pictures are registered before any row asks XLOADBITMAP for them by name.
  registerColumnPrintPictures();
  std::vector<base::Value> rows;
  // Rows are built in browseOrder, so row n of the browse is the column at browseOrder(work)[n -
  // 1]. The designer's currentIndex depends on that match; filtering or sorting here alone would
  // make edit and delete act on another column.
  for (std::size_t i : browseOrder(work)) {
    const DesignRow& c = work.aColumns[i];
    const char* flag = c.logical("IMPRIMIR") ? kColumnPrintedPicture : kColumnNotPrintedPicture;
    // The seven cells must keep the order and number of the headings and widths given to the
    // columns browse in Columnas.
    rows.push_back(base::Value::makeArray(
        {controls::descriptorValue(controls::XLOADBITMAP(flag)), base::Value(base::transform(base::Value(c.number("LINEA")), "@E 99")),
         base::Value(base::transform(base::Value(c.number("PINICIAL")), "@E 999")), base::Value(c.text("TITULO")),
         base::Value(base::transform(base::Value(c.number("ANCHO")), "@E 999")), base::Value(c.text("ALINEACION")),
         base::Value(TI_TIPOCOL(c.number("TIPOCOL")))}));
  }
  return controls::ArraySource::fromValue(base::Value::makeArray(std::move(rows)));
}

// The position of an alignment code in the fixed lists (1-based, 1 when unknown).
int alignmentPosition(const std::string& code) {
  // The result is 1-based because it is bound to the alignment combo box. EditColumna subtracts 1
  // again when it turns the choice back into a code from this same list.
  const std::vector<std::string>& codes = TI_ACAJUSTES();
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return static_cast<int>(i) + 1;
  return 1;
}

}  // namespace

// =============================================================================================
// The expression of a calculated column
// =============================================================================================

bool CalcExpresion(const ColumnsWork& work, std::string& cExpr, std::optional<std::size_t> nExcept,
                   controls::TDialog* oOwner) {
  // usable stays fixed while the dialog is open, since the combo box positions are translated
  // through it. The column being edited is left out through nExcept, so it is not offered as an
  // operand of itself.
  const std::vector<std::size_t> usable = usableColumns(work, nExcept);
  if (usable.empty()) {
    frame::MsgStop(base::Value(kNoCalcColumnsText), base::Value("Atención"));
    return false;
  }
  // The first item stands for no choice, so combo position 1 means nothing chosen and position p
  // from 2 on is usable[p - 2]. Both lists must keep the same order.
  std::vector<std::string> items = {kNoneText};
  for (std::size_t i : usable)
    items.push_back(work.aColumns[i].text("CAMPO") + " -> " + work.aColumns[i].text("TITULO"));
  // The text is edited at a fixed 150 characters. Each change made by a button pads it back to
  // that width, and the trailing blanks are cut before anything is appended.
  std::string expression = base::padR(base::allTrim(cExpr), 150);
  int chosen = 1;
  auto dlg = controls::TDialog::Resource(kExpressionDialog, oOwner, " Expresión de columna");
  controls::TDialog* d = dlg.get();
  controls::TGet* get = controls::TGet::ReDefine(kExprText, controls::SetGet(expression), *dlg).get();
  static const std::array<const char*, 6> kOperators = {" + ", " - ", " * ", " / ", " ( ", " ) "};
  for (std::size_t i = 0; i < kOperators.size(); ++i) {
    // op is a copy taken by the handler, because the loop variables are gone by the time a button
    // is pressed.
    const std::string op = kOperators[i];
    controls::TButton::ReDefine(kExprOperator + static_cast<int>(i), [&, op, get]() {
      // Trimming first puts the operator right after the last character instead of after the
      // padding: "Colum1" followed by blanks becomes "Colum1 + ", padded again to 150. The
      // operator always goes to the end of the text.
      expression = base::padR(base::rTrim(expression) + op, 150);
      get->Refresh();
    }, *dlg);
  }
  controls::TComboBox::ReDefine(kExprColumns, controls::SetGet(chosen), items, *dlg);
  controls::TButton::ReDefine(kExprAddColumn, [&, get]() {
    // Position 1 is the "none" item; without this test chosen - 2 would become a huge index.
    if (chosen <= 1) return;
    // With the third item chosen, chosen - 2 is 1, so the name added is the CAMPO of the second
    // usable column.
    TI_EXPRADD(work.aColumns[usable[static_cast<std::size_t>(chosen - 2)]].text("CAMPO"), expression, get);
    expression = base::padR(expression, 150);
  }, *dlg);
  controls::TButton::ReDefine(kExprCheck, [&]() {
    // Uses the same test as the accept button, but reports every kind of failure and confirms
    // success, and leaves the dialog open either way.
    if (const std::optional<std::string> problem = calcExpressionProblem(work, expression, nExcept))
      frame::MsgStop(base::Value(*problem), base::Value("Atención"));
    else
      frame::MsgInfo(base::Value("Expresión correcta"), base::Value("Información"));
  }, *dlg);
  bool accepted = false;
  controls::TButton::ReDefine(400, [&]() {
    // Accepting tests the expression again, whether or not the check button was pressed.
    if (const std::optional<std::string> problem = calcExpressionProblem(work, expression, nExcept)) {
      // A name that is no column of the report is said; any other failure only keeps the dialog open.
      if (problem->rfind("La columna ", 0) == 0) frame::MsgStop(base::Value(*problem), base::Value("Atención"));
      return;
    }
    // Set before the dialog ends, because the code after Activate decides by this flag alone
    // whether to hand the text back.
    accepted = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  // The caller's string changes only here, so a cancel leaves it exactly as it was passed in.
  if (accepted) cExpr = base::padR(base::allTrim(expression), 150);
  return accepted;
}

// =============================================================================================
// The column dialog and the calculated column dialog
// =============================================================================================

bool EditColumna(ColumnsWork& work, std::optional<std::size_t> nIndex, int nNewKind, controls::TDialog* oOwner) {
  // One dialog serves both uses: without an index it creates a column of kind nNewKind, with one
  // it edits that column and takes the kind from its TIPOCOL, ignoring nNewKind. Creation goes
  // through addCalculated, so a new column has to be of kind 4 or 5; CalcColumna makes sure of
  // that.
  const bool isNew = !nIndex;
  if (nIndex && *nIndex >= work.aColumns.size()) return false;
  const int kind = isNew ? nNewKind : work.aColumns[*nIndex].number("TIPOCOL");
  const bool calculated = kind == 4 || kind == 5;
  // Null for a new column, so every use of c below tests it first. It points into aColumns, which
  // must not grow while c is still needed; the only append in this function happens when c is
  // null.
  const DesignRow* c = isNew ? nullptr : &work.aColumns[*nIndex];
  // These three readers fall back to an empty text or the given default when there is no row yet,
  // so the initial values below serve new and existing columns alike.
  auto textOf = [c](const char* f) { return c ? c->text(f) : std::string(); };
  auto numberOf = [c](const char* f, int fallback) { return c ? c->number(f) : fallback; };
  auto flagOf = [c](const char* f, bool fallback) { return c ? c->logical(f) : fallback; };

  std::string title = base::padR(textOf("TITULO"), 100);
  // A calculated column shows its expression from DATOS, and that is the only kind for which the
  // text is written back. The others show DESCRIPC, or DATOS when DESCRIPC is empty.
  std::string data = base::padR(calculated ? textOf("DATOS") : textOf("DESCRIPC").empty() ? textOf("DATOS") : textOf("DESCRIPC"), 150);
  // A new column starts with position 0, which on accept means that CALCULAINICIAL picks the
  // position. A new calculated column starts with 2 decimals.
  int line = numberOf("LINEA", 1), start = numberOf("PINICIAL", 0), width = numberOf("ANCHO", 30),
      decimals = numberOf("NUMDECIMAL", calculated ? 2 : 0);
  // Without a row the starting code is "D" for calculated columns and "I" for the rest, translated
  // to its place in the combo box.
  int align = alignmentPosition(c ? c->text("ALINEACION") : std::string(calculated ? "D" : "I"));
  // Only an explicit "N" hides a column; an empty or missing VISIBLE counts as visible, and
  // accepting then stores "S".
  bool total = flagOf("TOTAL", false), picture = flagOf("PICTURE", false), print = flagOf("IMPRIMIR", true),
       restart = flagOf("INIGRUPO", false), visible = c ? c->text("VISIBLE") != "N" : true;
  const std::string type = base::upper(textOf("TIPO"));
  // Calculated columns count as numeric even when new, while TIPO is still empty. This flag opens
  // the decimals, total and picture controls.
  const bool numeric = calculated || type == "N" || type == "H";
  // A character result of an expression adds up (as the run does with text cells) and takes a mask.
  const bool characterResult = (kind == 3 || kind == 6 || kind == 9) && type == "C";

  std::string caption = " Editar Columna";
  if (calculated) caption = std::string(" Columna ") + (kind == 4 ? "calculada" : "acumulada");
  auto dlg = controls::TDialog::Resource(kColumnDialog, oOwner, caption);
  controls::TDialog* d = dlg.get();
  std::string kindText = kind == 1 || kind == 7   ? "Columna directa. Campo de la tabla maestra"
                         : kind == 2 || kind == 8 ? "Columna relacionada. Dato de una tabla auxiliar"
                         : calculated            ? TI_TIPOCOL(kind)
                                                 : "Columna de expresión. Expresión de la tabla maestra";
  controls::TSay::ReDefine(kColKindText, controls::TextSource(kindText), *dlg);
  controls::TSay::ReDefine(kColDescLabel,
                           controls::TextSource(kind == 2 || kind == 8   ? "Descripción de la relación"
                                                : kind == 1 || kind == 7 ? "Descripción del campo"
                                                : calculated             ? "Expresión"
                                                                         : "Descripción de la expresión"),
                           *dlg);
  // A column with a FUNCTIT keeps its title locked.
  controls::TGet::ReDefine(kColTitle, controls::SetGet(title), *dlg, {}, {},
                           [c]() { return c == nullptr || c->text("FUNCTIT").empty(); });
  controls::TGet* dataGet = controls::TGet::ReDefine(kColDescription, controls::SetGet(data), *dlg).get();
  // The line must lie between 1 and the print lines per record. A value of 0 or less is refused
  // silently, and one above nLineasR is refused with a message naming the limit.
  controls::TGet::ReDefine(kColLine, controls::SetGet(line), *dlg, "9", [&]() {
    if (line <= 0) return false;
    if (line > work.nLineasR) {
      frame::MsgStop(base::Value("Los registros de este informe ocupan " + std::to_string(work.nLineasR) + " líneas"),
                     base::Value("Atención"));
      return false;
    }
    return true;
  });
  // Zero is accepted here on purpose of the automatic position: it makes the accept handler ask
  // CALCULAINICIAL for one.
  controls::TGet::ReDefine(kColStart, controls::SetGet(start), *dlg, "999", [&]() { return start >= 0; });
  controls::TGet::ReDefine(kColWidth, controls::SetGet(width), *dlg, "999", [&]() { return width > 0; });
  // Decimals must stay below the total width: width 5 allows at most 4. The field is closed for
  // columns that are not numeric and for those that have their own MASCARA.
  controls::TGet::ReDefine(kColDecimals, controls::SetGet(decimals), *dlg, "9",
                           [&]() { return decimals >= 0 && decimals < width; },
                           [&]() { return numeric && (c == nullptr || c->text("MASCARA").empty()); });
  controls::TComboBox::ReDefine(kColAlign, controls::SetGet(align), TI_AAJUSTES(), *dlg);
  // Totals are open to numeric columns and character results of expressions; debug mode opens them
  // to every column of type "C" as well.
  controls::TCheckBox::ReDefine(kColTotal, controls::SetGet(total), *dlg, {},
                                [&]() { return numeric || characterResult || (work.lDebug && type == "C"); });
  controls::TCheckBox::ReDefine(kColPicture, controls::SetGet(picture), *dlg, {}, [&]() {
    return numeric || (characterResult && (c == nullptr || c->text("MASCARA").empty()));
  });
  // LIMPRIMECOL is asked once, while the dialog is being built, and its answer is kept in the
  // handler for as long as the dialog lives.
  controls::TCheckBox::ReDefine(kColPrint, controls::SetGet(print), *dlg, {}, [&, printable = LIMPRIMECOL(work, textOf("CAMPO"), kind)]() { return printable; });
  // Restarting at each group can be set only for accumulated columns.
  controls::TCheckBox::ReDefine(kColRestart, controls::SetGet(restart), *dlg, {}, [&]() { return kind == 5; });
  controls::TCheckBox* visibleBox = controls::TCheckBox::ReDefine(kColVisible, controls::SetGet(visible), *dlg).get();
  // The column's fonts (title, line, subtotal, total): its own or the report's.
  const std::string fontsAlias = TDictQZ::alias(SetTable::Fonts);
  // An existing column is resolved through its IDCOL; a new one has no number yet and starts from
  // the report's four fonts. The array is a local copy, so fonts chosen and then cancelled are
  // dropped.
  ColumnFonts fonts = c ? COLORCOLUMNA(work.aCnfColum, work.aReportFonts, c->number("IDCOL")) : work.aReportFonts;
  std::vector<controls::TSay*> samples;
  for (int i = 0; i < 4; ++i)
    samples.push_back(controls::TSay::ReDefine(kColFontSample + i, controls::TextSource(""), *dlg).get());
  for (std::size_t i = 0; i < 4; ++i) {
    controls::TSay* sample = samples[i];
    // sample and i are captured by value because they change with each pass of the loop, while
    // fonts is captured by reference so that the choice reaches the accept handler.
    controls::TButton::ReDefine(kColFontChooser + static_cast<int>(i), [&fonts, &fontsAlias, sample, i]() {
      fonts[i] = TI_SELECFONT(fontsAlias, fonts[i], sample, true);
    }, *dlg);
  }
  // Opens the expression dialog on the same string the description field is bound to; the field
  // only needs repainting when the text was accepted. The button is available for calculated
  // columns only.
  controls::TButton::ReDefine(kColMagnifier, [&, dataGet, d]() {
    if (CalcExpresion(work, data, nIndex, d)) dataGet->Refresh();
  }, *dlg, [calculated]() { return calculated; });
  bool saved = false;
  // Validates everything first and touches the work copy only after the last refusal, so an early
  // return leaves the columns unchanged and the dialog open.
  controls::TButton::ReDefine(400, [&]() {
    if (calculated && base::isBlank(data)) return;
    // Applies the ranges of the individual fields once more to the combination being saved. For
    // example, 4 decimals entered with width 10 are refused here, without a message, if the width
    // was later reduced to 4.
    if (line <= 0 || line > work.nLineasR || width <= 0 || decimals < 0 || decimals >= width) return;
    if (calculated) {
      // The expression was checked when it was written; it is checked again, as it may have come
      // from an older definition.
      if (const std::optional<std::string> problem = calcExpressionProblem(work, data, nIndex)) {
        frame::MsgStop(base::Value(*problem), base::Value("Atención"));
        return;
      }
    }
    // The question appears at each accept of an expression that names an hours column. If it no
    // longer names one, hours stays false and an earlier "H" goes back to "N".
    bool hours = false;
    if (calculated && namesHoursColumn(work, data))
      hours = frame::MsgYesNo(base::Value(kHoursText), base::Value(" Atención"));
    std::size_t at = 0;
    if (isNew) {
      // The column is appended with the defaults of addCalculated, and the common code below then
      // replaces title, line, width and the rest with the values of the dialog.
      at = addCalculated(work, kind, base::rTrim(title), data, hours);
    } else {
      at = *nIndex;
      if (calculated) {
        // Column names in the expression stay as text in DATOS; the type follows the answer about
        // hours, as addCalculated does for a new column.
        work.aColumns[at].set("DATOS", base::Value(base::padR(base::allTrim(data), 150)));
        work.aColumns[at].set("TIPO", base::Value(hours ? "H" : "N"));
      }
    }
    // A reference into aColumns, taken only after the possible append above, since growing the
    // vector could leave it dangling. Nothing after this point may add a column before the last
    // use of row.
    DesignRow& row = work.aColumns[at];
    row.set("TITULO", base::Value(base::rTrim(title)));
    row.set("LINEA", base::Value(line));
    row.set("ANCHO", base::Value(width));
    row.set("NUMDECIMAL", base::Value(decimals));
    // Position 1 to 3 becomes index 0 to 2; the clamp keeps an unexpected combo value inside the
    // list.
    row.set("ALINEACION", base::Value(TI_ACAJUSTES()[static_cast<std::size_t>(std::clamp(align, 1, 3) - 1)]));
    row.set("TOTAL", base::Value(total));
    row.set("PICTURE", base::Value(picture));
    row.set("IMPRIMIR", base::Value(print));
    row.set("INIGRUPO", base::Value(restart));
    row.set("VISIBLE", base::Value(visible ? "S" : "N"));
    // Stored before CALCULAINICIAL runs. That function reads the work copy, where this row must
    // already carry its new line and width, and 0 instead of its former start.
    row.set("PINICIAL", base::Value(start > 0 ? start : 0));
    if (start <= 0) row.set("PINICIAL", base::Value(CALCULAINICIAL(line, work)));
    // Fonts are filed under the column's IDCOL, which a new column has only after addCalculated,
    // so this cannot come earlier.
    setColumnFonts(work, row.number("IDCOL"), fonts);
    saved = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, []() {}, *dlg);
  // Runs when the dialog starts up, once the controls exist to be hidden or painted. Outside debug
  // mode the visible box is hidden, but its value is still written back on accept, which keeps the
  // column's state.
  dlg->bInit = [&, visibleBox]() {
    if (!work.lDebug) visibleBox->Hide();
    TI_SHOWCOLORS(fontsAlias, {fonts[0], fonts[1], fonts[2], fonts[3]}, samples, 1, 1, 4);
  };
  // Modal: the handlers above hold references to the locals of this function, which is sound only
  // because it does not return before the dialog has closed.
  dlg->Activate(true);
  return saved;
}

// =============================================================================================
// The designer
// =============================================================================================

std::optional<std::size_t> AddColumna(ColumnsWork& work, std::string_view cMaster, std::string_view cTable,
                                      const DesignRow* oField, const DesignRow* oResult, controls::TDialog* oOwner) {
  // An expression result takes precedence over a field when both are given. Each path either
  // appends a column and returns its index, or returns nullopt with the columns unchanged by this
  // function.
  if (oResult != nullptr) {
    const std::optional<DesignRow> expression = expressionRow(oResult->text("CODIGO"));
    if (!expression) return std::nullopt;
    // The expression is checked as a whole before its result is added; an expression row that
    // cannot be found ends the call without a message.
    if (const std::optional<std::string> problem = expressionResultProblem(*expression)) {
      frame::MsgStop(base::Value(*problem), base::Value("Atención"));
      return std::nullopt;
    }
    try {
      return addExpressionResult(work, *expression, *oResult);
    } catch (const base::RuntimeError& e) {
      // Only an error caused by a refused routine becomes a message naming it. Any other runtime
      // error is passed on, so that real failures are not hidden as a refusal.
      const std::optional<std::string> refused = refusedRoutine(e);
      if (!refused) throw;
      frame::MsgStop(base::Value(refusedFunctionText(*refused)), base::Value("Atención"));
      return std::nullopt;
    }
  }
  if (oField == nullptr) return std::nullopt;
  // In debug mode every field is listed; only those selectable for reports may become columns.
  if (work.lDebug && base::upper(oField->text("VISIBLE")) != "S") {
    frame::MsgStop(base::Value(kFieldNotSelectableText), base::Value("Atención"));
    return std::nullopt;
  }
  const std::string table = base::upper(base::allTrim(cTable));
  // A field of the report's own master table needs no lookup, so it skips the search for
  // relations. Both names are compared trimmed and in upper case.
  if (table == base::upper(base::allTrim(cMaster))) return addMasterField(work, cMaster, *oField);
  std::vector<RelationStep> path;
  // Looks for the steps leading from the master table to the field's table. When a choice is
  // needed, the callback asks the user through TI_SELECTRELACION, which is why the search can also
  // end as cancelled.
  const RelationSearchKind found = findRelationPath(
      cMaster, table, path, [oOwner](const std::vector<RelationStep>& c) { return TI_SELECTRELACION(c, oOwner); },
      work.lDebug);
  // Cancelling is the user's own choice and stays silent, whereas a missing relation is explained.
  if (found == RelationSearchKind::Cancelled) return std::nullopt;
  if (found == RelationSearchKind::None) {
    frame::MsgStop(base::Value(kNoRelationText), base::Value("Atención"));
    return std::nullopt;
  }
  // The duplicate test uses the first step's search expression along with field and table, so the
  // same field reached by a different first step can still be added. path.front() needs a
  // non-empty path, so the two outcomes without one are handled first.
  if (TI_EXISTERELACION(work, path.front().cExpBuscar, oField->text("CAMPO"), table)) {
    frame::MsgStop(base::Value(kColumnExistsText), base::Value("Atención"));
    return std::nullopt;
  }
  return addRelatedField(work, path, table, *oField);
}

// Action 2 edits the calculated column at nIndex, whose own kind counts and not nKind; any other
// action adds one of kind nKind. Both ends check for kinds 4 and 5 before EditColumna opens.
bool CalcColumna(ColumnsWork& work, std::optional<std::size_t> nIndex, int nKind, int nAction,
                 controls::TDialog* oOwner) {
  if (nAction == 2) {
    if (!nIndex || *nIndex >= work.aColumns.size()) return false;
    const int kind = work.aColumns[*nIndex].number("TIPOCOL");
    if (kind != 4 && kind != 5) return false;
    return EditColumna(work, nIndex, 0, oOwner);
  }
  if (nKind != 4 && nKind != 5) return false;
  // Tested before the dialog opens, since without a usable column no expression could be written.
  if (usableColumns(work).empty()) {
    frame::MsgStop(base::Value(kNoCalcColumnsText), base::Value("Atención"));
    return false;
  }
  return EditColumna(work, std::nullopt, nKind, oOwner);
}

void setColumnsPreview(ColumnsPreview preview) { columnsPreview() = std::move(preview); }

// Returns true only after the work copies were written to the tables; refusals, an unknown report
// and a cancel all give false. The access and direct-report checks come before anything is loaded.
bool Columnas(std::string_view cCode, controls::TDialog* oOwner) {
  const std::string code = base::upper(base::allTrim(cCode));
  const MasterTable master = masterOf(code);
  if (!master.found) return false;
  if (master.cLevel != '2') {
    frame::MsgStop(base::Value(kColumnsDeniedText), base::Value(kColumnsDeniedTitle));
    return false;
  }
  if (master.lDirecto) {
    frame::MsgStop(base::Value(kColumnsDirectText), base::Value("Atención"));
    return false;
  }
  ColumnsWork work = loadColumnsWork(code);
  // The tables a column can come from, the fields and expression results of the selected one, and
  // which of the two lists "add" takes from (the one last moved in or focused).
  const std::vector<DesignTable> tables = designerTables(master.cTabla, work.lDebug);
  std::size_t tableAt = 0;
  // Filled by CargaExpresiones together with its returned results, so both lists always describe
  // the same table. They start with the master table.
  std::vector<DesignRow> fields;
  // Each routine refused to the list of expressions is said once while the designer is open.
  std::set<std::string> told;
  // insert reports whether the name is new, so a routine met again under another table does not
  // bring its message back.
  auto tellRefused = [&told](const std::vector<std::string>& refused) {
    for (const std::string& name : refused)
      if (told.insert(name).second) frame::MsgStop(base::Value(refusedFunctionText(name)), base::Value("Atención"));
  };
  std::vector<std::string> refused;
  std::vector<DesignRow> results =
      CargaExpresiones(master.cTabla, master.cTabla, master.xInfMaster, work.lDebug, fields, &refused);
  tellRefused(refused);
  // Shared by the handlers of both lists and the add button: true takes the current expression
  // result, false the current field.
  bool addsExpressions = false;

  auto dlg = controls::TDialog::Resource(kColumnsDialog, oOwner,
                                         " Informe : " + master.cInfDesc + ". Tabla maestra : " + master.cDescripc);
  controls::TDialog* d = dlg.get();
  std::vector<std::vector<std::string>> tableCells;
  for (const DesignTable& t : tables) tableCells.push_back({t.cDescripc});
  auto tableSource = std::make_shared<controls::ArraySource>(tableCells);
  controls::TWBrowse* tableBrw =
      controls::TWBrowse::ReDefine(kColumnsTables, tableSource, {"Descripción"}, {200}, *dlg).get();
  auto fieldCellsOf = [](const std::vector<DesignRow>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const DesignRow& r : rows) cells.push_back({r.text("DESCRIPC")});
    return cells;
  };
  auto fieldSource = std::make_shared<controls::ArraySource>(fieldCellsOf(fields));
  controls::TWBrowse* fieldBrw =
      controls::TWBrowse::ReDefine(kColumnsFields, fieldSource, {"Descripción"}, {200}, *dlg).get();
  auto resultSource = std::make_shared<controls::ArraySource>(fieldCellsOf(results));
  controls::TWBrowse* resultBrw =
      controls::TWBrowse::ReDefine(kColumnsExpressions, resultSource, {"Descripción"}, {200}, *dlg).get();
  tableBrw->bChange = [&, tableBrw, fieldBrw, resultBrw, fieldSource, resultSource, fieldCellsOf]() {
    // nAt() is 1-based and below 1 when there is no current row, so both ends are checked before
    // it becomes an index.
    if (tableBrw->nAt() < 1 || static_cast<std::size_t>(tableBrw->nAt()) > tables.size()) return;
    tableAt = static_cast<std::size_t>(tableBrw->nAt() - 1);
    std::vector<std::string> refusedNow;
    // Refills fields in place and replaces results. Both browses get their new rows right below,
    // before the user can pick from a list that no longer matches its vector.
    results = CargaExpresiones(tables[tableAt].cTabla, master.cTabla, master.xInfMaster, work.lDebug, fields, &refusedNow);
    tellRefused(refusedNow);
    fieldSource->setRows(fieldCellsOf(fields));
    fieldBrw->SetSource(fieldSource);
    resultSource->setRows(fieldCellsOf(results));
    resultBrw->SetSource(resultSource);
    // Set after both lists are refreshed, so a change event from the results list during the
    // refresh cannot leave "add" pointing at it.
    addsExpressions = false;
  };
  fieldBrw->bChange = [&]() { addsExpressions = false; };
  fieldBrw->bGotFocus = [&]() { addsExpressions = false; };
  resultBrw->bChange = [&]() { addsExpressions = true; };
  resultBrw->bGotFocus = [&]() { addsExpressions = true; };
  fieldBrw->bLClicked = [&](int, int, unsigned) { addsExpressions = false; };
  resultBrw->bLClicked = [&](int, int, unsigned) { addsExpressions = true; };
  std::shared_ptr<controls::ArraySource> columnSource = columnSourceOf(work);
  controls::TWBrowse* colBrw =
      controls::TWBrowse::ReDefine(kColumnsBrowse, columnSource, {"I.", "Lín", "P. Ini.", "Título", "Ancho", "Al.", "Tipo"},
                                   {20, 30, 40, 160, 40, 25, 160}, *dlg)
          .get();
  // Rebuilds the rows from the work copy and selects a position given from 0: pos 2 selects row 3.
  // A position past the end lands on the last row, and an empty list gets no selection.
  auto refresh = [&, colBrw](std::size_t pos) {
    columnSource = columnSourceOf(work);
    colBrw->SetSource(columnSource);
    if (columnSource->rowCount() > 0)
      colBrw->GoToRow(std::clamp<long>(static_cast<long>(pos) + 1, 1, columnSource->rowCount()));
  };
  // The index in the work copy and the browse position of the current column.
  auto currentPos = [colBrw]() -> std::optional<std::size_t> {
    if (colBrw->nAt() < 1) return std::nullopt;
    return static_cast<std::size_t>(colBrw->nAt() - 1);
  };
  // Translates the browse row into an index of aColumns, which is what editing and deleting need.
  // The order is computed afresh, so it reflects the work copy as it stands now.
  auto currentIndex = [&]() -> std::optional<std::size_t> {
    const std::vector<std::size_t> order = browseOrder(work);
    const auto pos = currentPos();
    if (!pos || *pos >= order.size()) return std::nullopt;
    return order[*pos];
  };
  // The reverse of currentIndex. A column that the browse leaves out gives the size of the order,
  // which refresh then limits to the last row.
  auto positionOf = [&](std::size_t index) {
    const std::vector<std::size_t> order = browseOrder(work);
    const auto at = std::find(order.begin(), order.end(), index);
    return static_cast<std::size_t>(at - order.begin());
  };

  std::shared_ptr<controls::TControl> addButton = controls::TButton::ReDefine(kColumnsAdd, [&, fieldBrw, resultBrw, d]() {
    std::optional<std::size_t> added;
    if (addsExpressions) {
      if (resultBrw->nAt() < 1 || static_cast<std::size_t>(resultBrw->nAt()) > results.size()) return;
      // The current table goes along only for the field path; a result is identified by its own
      // row.
      added = AddColumna(work, master.cTabla, tables[tableAt].cTabla, nullptr,
                         &results[static_cast<std::size_t>(resultBrw->nAt() - 1)], d);
    } else {
      if (fieldBrw->nAt() < 1 || static_cast<std::size_t>(fieldBrw->nAt()) > fields.size()) return;
      const DesignRow field = fields[static_cast<std::size_t>(fieldBrw->nAt() - 1)];
      added = AddColumna(work, master.cTabla, tables[tableAt].cTabla, &field, nullptr, d);
    }
    // The new column is appended to aColumns but may sort anywhere in the browse, so its position
    // is looked up before the row is selected.
    if (added) refresh(positionOf(*added));
  }, *dlg);
  // The refusal comes before the question, so the user is not asked to confirm something that
  // cannot be done.
  std::shared_ptr<controls::TControl> deleteButton = controls::TButton::ReDefine(kColumnsDelete, [&]() {
    const auto index = currentIndex();
    if (!index) return;
    if (const std::optional<std::string> problem = deleteProblem(work, *index)) {
      frame::MsgStop(base::Value(*problem), base::Value("Atención"));
      return;
    }
    if (!frame::MsgYesNo(base::Value(kDeleteColumnText), base::Value("Atención, confirme"))) return;
    // The position is taken before deleting, while it still refers to this column. Afterwards the
    // row above is selected: position 3 gives 2, and position 0 stays at 0.
    const std::size_t pos = currentPos().value_or(0);
    deleteColumn(work, *index);
    refresh(pos > 0 ? pos - 1 : 0);
  }, *dlg);
  std::shared_ptr<controls::TControl> editButton = controls::TButton::ReDefine(kColumnsEdit, [&, d]() {
    const auto index = currentIndex();
    // Changing the line or start position can move the column in the browse, so it is found again
    // by its index, which editing does not change.
    if (index && EditColumna(work, index, 0, d)) refresh(positionOf(*index));
  }, *dlg);
  // Right clicks: the columns offer add, delete and edit, only edit on a master report outside debug
  // mode (other reports rely on its columns); the field and expression lists offer add.
  std::vector<std::shared_ptr<controls::TControl>> columnButtons = {addButton, deleteButton, editButton};
  if (master.lMaestro && !work.lDebug) columnButtons = {editButton};
  const std::vector<std::shared_ptr<controls::TControl>> listButtons = {addButton};
  colBrw->bRClicked = [&columnButtons, colBrw](int nRow, int nCol, unsigned) {
    (void)controls::POPUPMENU(nRow, nCol, colBrw, columnButtons);
  };
  // The list is marked as the source before the menu opens, because its add entry runs the same
  // button action, which looks at addsExpressions.
  fieldBrw->bRClicked = [&, fieldBrw](int nRow, int nCol, unsigned) {
    addsExpressions = false;
    (void)controls::POPUPMENU(nRow, nCol, fieldBrw, listButtons);
  };
  resultBrw->bRClicked = [&, resultBrw](int nRow, int nCol, unsigned) {
    addsExpressions = true;
    (void)controls::POPUPMENU(nRow, nCol, resultBrw, listButtons);
  };
  for (int kind : {4, 5}) {
    controls::TButton::ReDefine(kind == 4 ? kColumnsCalculated : kColumnsAccumulated, [&, kind, d]() {
      // addCalculated appends, so after a successful call the new column is the last one of
      // aColumns, wherever the browse shows it.
      if (CalcColumna(work, std::nullopt, kind, 1, d)) refresh(positionOf(work.aColumns.size() - 1));
    }, *dlg);
  }
  controls::TButton::ReDefine(kColumnsUp, [&]() {
    // UpColumn answers with the position the column ends at, or the same one if it could not move,
    // so the selection follows the column.
    if (const auto pos = currentPos()) refresh(UpColumn(work, *pos));
  }, *dlg);
  controls::TButton::ReDefine(kColumnsDown, [&]() {
    if (const auto pos = currentPos()) refresh(DownColumn(work, *pos));
  }, *dlg);
  // The preview prints the columns as they stand in the work copy, saved or not; without a printer
  // the pages are recorded on the virtual page, as every destination that needs no paper is.
  controls::TButton::ReDefine(kColumnsPreview, [&]() { if (columnsPreview()) columnsPreview()(work); }, *dlg);
  controls::TButton::ReDefine(kColumnsHelp, []() {}, *dlg);
  bool saved = false;
  // When the tables cannot be written, the dialog stays open with the work copy intact, and the
  // user can try again or cancel.
  controls::TButton::ReDefine(400, [&, d]() {
    if (!saveColumnsWork(work)) {
      frame::MsgStop(base::Value(kColumnsNotSavedText), base::Value("Atención"));
      return;
    }
    saved = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  // The handlers refer to the work copy, the lists and the other locals by reference, so all of
  // these have to live until this modal call returns.
  dlg->Activate(true);
  return saved;
}

}  // namespace reports
