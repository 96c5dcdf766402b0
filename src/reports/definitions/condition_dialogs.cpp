// The designer's dialogs of sort, groupings, filters, end conditions and initial functions
// (contract in condition_dialogs.h).
//
// Map: the sort and grouping dialogs (OrderBuilder), the list of conditions (FilterBuilder), one
// condition (MngCondicion), one initial function (MngInicial).
#include "reports/definitions/condition_dialogs.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcombobox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "frame/delrecord.h"
#include "frame/msgbox.h"
#include "gui/messages.h"
#include "reports/definitions/common.h"

namespace reports {

using dictionary::ModelActionKind;

namespace {

// The column of a name in the lists with "Ninguno" first (0 when none).
std::size_t levelOf(std::string_view cName, const ColumnLists& none) {
  // The answer is a position in the lists with "Ninguno" at 0, so a blank name and a column that
  // no longer exists both fall back to "Ninguno". Combo positions start at 1, hence the + 1 where
  // it is used.
  if (base::isBlank(cName)) return 0;
  const auto at = none.find(cName);
  return at && *at > 0 ? *at : 0;
}

// Asks whether to delete a row, as the deletion of a record asks.
bool confirmDelete() { return frame::LDELRECORD(nullptr, false); }

}  // namespace

// =============================================================================================
// Sort and grouping
// =============================================================================================

bool OrderBuilder(std::vector<ConditionRow>& aRows, std::string_view cTipo, const ColumnLists& cols,
                  std::optional<std::size_t> nIndex, controls::TDialog* oOwner) {
  // "A" is the sort; anything else is handled as a grouping and written back as "B". The index
  // counts among the rows of cTipo, not in aRows, and the sort ignores it because it edits all its
  // rows at once.
  const bool sort = cTipo == "A";
  const ColumnLists none = cols.withNone();
  std::vector<ConditionRow> current = rowsOfType(aRows, cTipo);
  if (!sort && nIndex && *nIndex >= current.size()) return false;

  // InitOrder: the levels from the existing rows.
  std::array<int, 3> level = {1, 1, 1};  // combo positions, 1 "Ninguno"
  std::array<int, 3> header = {1, 1, 1};
  std::array<int, 3> line = {1, 1, 1};
  std::string title = base::space(30), foot = base::space(30);
  // The header columns: "Ninguno" and the columns that are not printed.
  std::vector<std::string> headerNames = {""}, headerTitles = {kNoneText};
  // The two header lists grow together and share positions, which differ from those of the full
  // column lists. With three columns of which the second is printed, combo position 3 is the third
  // column, so a header choice must be looked up in headerNames.
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (cols.aImpColum()[i]) continue;
    headerNames.push_back(cols.acColumnas()[i]);
    headerTitles.push_back(cols.acDesColum()[i]);
  }
  if (sort) {
    // A sort keeps one row for each level, while a grouping keeps its levels in a single row,
    // joined by "+".
    for (std::size_t i = 0; i < current.size() && i < 3; ++i)
      level[i] = static_cast<int>(levelOf(current[i].cCampo, none)) + 1;
  } else if (nIndex) {
    const ConditionRow& row = current[*nIndex];
    const std::vector<std::string> keys = base::splitText(row.cCampo, "+");
    // For "X+Y", with X and Y the first two columns, the levels become 2 and 3; an unknown name
    // gives 1, "Ninguno".
    for (std::size_t i = 0; i < keys.size() && i < 3; ++i) level[i] = static_cast<int>(levelOf(keys[i], none)) + 1;
    const std::vector<std::string> printed = base::splitText(row.cImprime, "+");
    const std::vector<int> lines = INSLINEAS(row.cValor);
    for (std::size_t i = 0; i < printed.size() && i < 3; ++i) {
      // The search starts at 1 to pass over the empty name of "Ninguno". A stored name that is not
      // among the header columns leaves the combo at "Ninguno".
      for (std::size_t h = 1; h < headerNames.size(); ++h)
        if (base::upper(headerNames[h]) == base::upper(base::allTrim(printed[i]))) header[i] = static_cast<int>(h) + 1;
      if (i < lines.size()) line[i] = lines[i];
    }
    title = base::padR(row.cTextoTit, 30);
    foot = base::padR(row.cTextoPie, 30);
  }

  auto dlg = controls::TDialog::Resource(sort ? kSortDialog : kGroupDialog, oOwner,
                                         sort ? " Ordenar informe por ..." : " Agrupar cuando cambie...");
  controls::TDialog* d = dlg.get();
  std::array<controls::TComboBox*, 3> combos{};
  const std::array<int, 3> ids = {kOrderLevel1, kOrderLevel2, kOrderLevel3};
  // A level is open when every level before it names a column.
  auto refreshLevels = [&]() {
    // Going upwards lets one pass close everything after a gap. From {3, 1, 2} the second combo is
    // opened, and the third is reset and closed because the second is at 1; {1, 2, 2} ends as {1,
    // 1, 1}.
    for (std::size_t i = 1; i < 3; ++i) {
      if (level[i - 1] > 1) {
        combos[i]->Enable();
      } else {
        // Refresh, not Select: choosing would run this again through the combo's change.
        level[i] = 1;
        combos[i]->Refresh();
        combos[i]->Disable();
      }
    }
  };
  // The closure captures the array by reference and uses the second and third pointers, so
  // refreshLevels must not run until this loop has filled them.
  for (std::size_t i = 0; i < 3; ++i)
    combos[i] = controls::TComboBox::ReDefine(ids[i], controls::SetGet(level[i]), none.acDesColum(), *dlg,
                                              [&]() { refreshLevels(); }).get();
  if (!sort) {
    const std::array<int, 3> headerIds = {kGroupHeader1, kGroupHeader2, kGroupHeader3};
    const std::array<int, 3> lineIds = {kGroupLine1, kGroupLine2, kGroupLine3};
    for (std::size_t i = 0; i < 3; ++i) {
      controls::TComboBox::ReDefine(headerIds[i], controls::SetGet(header[i]), headerTitles, *dlg);
      controls::TGet::ReDefine(lineIds[i], controls::SetGet(line[i]), *dlg, "9");
    }
    controls::TGet::ReDefine(kGroupTitle, controls::SetGet(title), *dlg);
    controls::TGet::ReDefine(kGroupFoot, controls::SetGet(foot), *dlg);
  }
  // refreshLevels starts at the second combo, so the first is reset and redrawn here; the call
  // then closes the other two.
  controls::TButton::ReDefine(kOrderReset, [&]() {
    level[0] = 1;
    combos[0]->Refresh();
    refreshLevels();
  }, *dlg);
  bool changed = false;
  controls::TButton::ReDefine(400, [&]() {
    std::vector<std::size_t> chosen;
    // Back from combo positions to list positions: {3, 2, 1} becomes {2, 1, 0}, with 0 for
    // "Ninguno". The max keeps a combo with no choice, 0, from turning into a huge unsigned index.
    for (int l : level) chosen.push_back(static_cast<std::size_t>(std::max(l - 1, 0)));
    if (sort) {
      // All the sort rows are replaced by those made from the three levels, and accepting counts
      // as a change even when the choices are the same.
      replaceRowsOfType(aRows, "A", sortRows(chosen, none));
      changed = true;
    } else {
      std::vector<std::string> printed;
      std::vector<int> lines;
      for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t h = static_cast<std::size_t>(std::max(header[i] - 1, 0));
        // Position 0 of headerNames is the empty name, so "Ninguno" is handed on as an empty text
        // and the three places stay aligned with their line numbers.
        printed.push_back(h < headerNames.size() ? headerNames[h] : std::string());
        lines.push_back(line[i]);
      }
      // When groupRow gives no row, the dialog still closes, but changed stays false and aRows is
      // left alone.
      if (std::optional<ConditionRow> row = groupRow(chosen, printed, lines, title, foot, none)) {
        if (nIndex) {
          // The row built from the controls replaces the old one whole, so its order letter has to
          // be carried over for the grouping to keep its place.
          row->cOrden = current[*nIndex].cOrden;
          current[*nIndex] = *row;
          replaceRowsOfType(aRows, "B", current);
          changed = true;
        } else if (const std::optional<std::string> letter = TI_ORDENCOND(aRows, "B")) {
          // A new grouping takes the letter that TI_ORDENCOND gives for the rows already there,
          // and is appended after them.
          row->cOrden = *letter;
          current.push_back(*row);
          replaceRowsOfType(aRows, "B", current);
          changed = true;
        } else {
          // With no letter left the handler returns before End, so the dialog stays open with what
          // was entered.
          frame::MsgStop(base::Value(kTooManyConditionsText), base::Value(kConditionTitle));
          return;
        }
      }
    }
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, []() {}, *dlg);
  // Brings the combos into line with the loaded levels at the start; before this, nothing has
  // closed the levels that follow a "Ninguno".
  dlg->bInit = [&]() { refreshLevels(); };
  dlg->Activate(true);
  return changed;
}

// =============================================================================================
// The list of conditions
// =============================================================================================

bool FilterBuilder(std::vector<ConditionRow>& aRows, std::string_view cTipo, const ColumnLists& cols,
                   controls::TDialog* oOwner) {
  // The nested dialogs change this copy, which replaces aRows after acceptance. Cancelling
  // therefore drops deletions already confirmed as well as additions and edits.
  std::vector<ConditionRow> work = aRows;
  const bool grouping = cTipo == "B";
  auto sentences = [&]() {
    std::vector<std::vector<std::string>> cells;
    // Line k of the list is the k-th row of cTipo in work. The dialogs receive their index on that
    // same count, so both sides must go through rowsOfType.
    for (const ConditionRow& r : rowsOfType(work, cTipo)) cells.push_back({grouping ? GenOrder(r, cols) : GenLine(r, cols)});
    return cells;
  };
  auto source = std::make_shared<controls::ArraySource>(sentences());
  auto dlg = controls::TDialog::Resource(kConditionListDialog, oOwner, " Constructor de expresiones");
  controls::TDialog* d = dlg.get();
  controls::TWBrowse* brw =
      controls::TWBrowse::ReDefine(kCondBrowse, source, {"Condiciones de listado"}, {800}, *dlg).get();
  bool changed = false;
  auto refresh = [&]() {
    // The position is read before the rows change and then held within the new count: at 3 with
    // two rows left it becomes 2, and with none left it becomes 0.
    const long at = brw->nAt();
    source->setRows(sentences());
    brw->SetSource(source);
    brw->GoToRow(std::min<long>(std::max<long>(at, 1), source->rowCount()));
    d->AEvalWhen();
  };
  auto hasRows = [&]() { return !rowsOfType(work, cTipo).empty(); };
  auto current = [&]() -> std::optional<std::size_t> {
    // The list counts from 1 and the dialogs from 0; a position below 1 means no row is selected.
    if (brw->nAt() < 1) return std::nullopt;
    return static_cast<std::size_t>(brw->nAt() - 1);
  };
  auto add = [&]() {
    // A grouping is edited as a set of levels in OrderBuilder, the other types as a single
    // condition. Both get d as owner and write to work.
    const bool done = grouping ? OrderBuilder(work, cTipo, cols, std::nullopt, d)
                               : MngCondicion(work, cTipo, ConditionActionKind::Add, {}, cols, d);
    if (done) {
      changed = true;
      refresh();
      brw->GoToRow(source->rowCount());
    }
  };
  auto modify = [&]() {
    // Double click and keys come here without passing through the button and its hasRows
    // condition, so the check is repeated.
    if (!hasRows() || !current()) return;
    const bool done = grouping ? OrderBuilder(work, cTipo, cols, current(), d)
                               : MngCondicion(work, cTipo, ConditionActionKind::Modify, current(), cols, d);
    if (done) {
      changed = true;
      refresh();
    }
  };
  auto remove = [&]() {
    if (!hasRows() || !current()) return;
    // Groupings are deleted through MngCondicion as well, since deleting needs just the type and
    // the index. The question to the user is asked there.
    if (MngCondicion(work, cTipo, ConditionActionKind::Delete, current(), cols, d)) {
      changed = true;
      refresh();
    }
  };
  controls::TButton::ReDefine(kCondAdd, add, *dlg);
  controls::TButton::ReDefine(kCondModify, modify, *dlg, hasRows);
  controls::TButton::ReDefine(kCondDelete, remove, *dlg, hasRows);
  controls::TButton::ReDefine(kCondDeleteAll, [&]() {
    if (MngCondicion(work, cTipo, ConditionActionKind::DeleteAll, {}, cols, d)) {
      changed = true;
      refresh();
    }
  }, *dlg);
  brw->bLDblClick = [&](int, int, unsigned) { modify(); };
  // The letters work in either case, and Return does the same as M. The handlers do their own
  // checks, so a key pressed on an empty list changes nothing in modify or remove.
  brw->bKeyDown = [&](int nKey, unsigned) {
    const int key = base::upperChar(static_cast<char>(nKey));
    if (key == 'A') add();
    else if (key == 'M' || nKey == gui::VK_RETURN) modify();
    else if (key == 'E') remove();
  };
  bool accepted = false;
  controls::TButton::ReDefine(400, [&]() {
    accepted = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, []() {}, *dlg);
  dlg->Activate(true);
  // Accepting without a change answers false too, so the caller's rows are replaced when there is
  // something new.
  if (!accepted || !changed) return false;
  aRows = std::move(work);
  return true;
}

// =============================================================================================
// One condition
// =============================================================================================

bool MngCondicion(std::vector<ConditionRow>& aRows, std::string_view cTipo, ConditionActionKind nAction,
                  std::optional<std::size_t> nIndex, const ColumnLists& cols, controls::TDialog* oOwner) {
  // A copy of the rows of this type, used for bounds and for loading the controls. Changes go to
  // aRows through the helpers, which take the type and the index within it.
  const std::vector<ConditionRow> rows = rowsOfType(aRows, cTipo);
  if (nAction == ConditionActionKind::Delete) {
    // The index is tested before the question, so the user is not asked about a row that does not
    // exist.
    if (!nIndex || *nIndex >= rows.size() || !confirmDelete()) return false;
    deleteCondition(aRows, cTipo, *nIndex);
    return true;
  }
  if (nAction == ConditionActionKind::DeleteAll) {
    if (rows.empty()) return false;
    const std::string text =
        std::string("¿ Desea borrar todas las ") + (cTipo == "B" ? " agrupaciones ?" : " condiciones ?");
    if (!frame::MsgYesNo(base::Value(text), base::Value("Atención, confirme"))) return false;
    replaceRowsOfType(aRows, cTipo, {});
    return true;
  }
  // The type and value lookups below index the column lists directly, so at least one column is
  // needed.
  if (cols.size() == 0) return false;
  if (nAction == ConditionActionKind::Modify && (!nIndex || *nIndex >= rows.size())) return false;

  // The values the controls edit.
  int column = 1, op = 1, link = 1, coded = 1, logical = 1;
  std::string text = base::space(80), hours = "0000";
  double number = 0;
  base::Date date;
  if (nAction == ConditionActionKind::Modify) {
    const ConditionRow& r = rows[*nIndex];
    const auto at = cols.find(r.cColumna);
    // A condition on a column that is no longer listed opens on the first column.
    column = at ? static_cast<int>(*at) + 1 : 1;
    // Stored numbers are brought into the range of their combos: an operator of 0 becomes 1 and
    // one of 12 becomes 10.
    op = std::clamp(r.nOperador, 1, 10);
    link = std::clamp(r.nEnlace, 1, 3);
    const std::string t = base::allTrim(r.cValor);
    // The stored text is read by the type saved with the row, and fills the one variable that
    // belongs to it; the others keep their starting values.
    if (r.cFldTipo == "N") number = base::val(t);
    else if (r.cFldTipo == "D") date = base::cToD(t);
    else if (r.cFldTipo == "L") logical = base::upper(t) == ".F." ? 2 : 1;
    else if (r.cFldTipo == "V") coded = std::max(1, static_cast<int>(base::val(t)));
    else if (r.cFldTipo == "H") {
      // Hours are stored as minutes and edited as four digits: "135" gives 2 and 15, so "0215",
      // which the "99:99" picture shows as 02:15.
      const int minutes = static_cast<int>(base::val(t));
      hours = base::strZero(minutes / 60, 2) + base::strZero(minutes % 60, 2);
    } else text = base::padR(r.cValor, 80);
  }
  // Looks the type up at the moment of the call, so showValue and the accept button follow the
  // column chosen last.
  auto typeOf = [&]() { return cols.acTipColum()[static_cast<std::size_t>(std::max(column - 1, 0))]; };
  auto codedOf = [&]() { return cols.aCoded()[static_cast<std::size_t>(std::max(column - 1, 0))]; };

  static const char* const kTitles[] = {" Añadir", " Editar", " Eliminar"};
  auto dlg = controls::TDialog::Resource(
      kConditionDialog, oOwner, std::string(kTitles[std::clamp(static_cast<int>(nAction), 1, 3) - 1]) + " condición");
  controls::TDialog* d = dlg.get();
  controls::TGet* textGet = controls::TGet::ReDefine(kCondText, controls::SetGet(text), *dlg).get();
  const std::size_t c0 = static_cast<std::size_t>(column - 1);
  controls::TGet* numberGet =
      controls::TGet::ReDefine(kCondNumber, controls::SetGet(number), *dlg,
                               CMASCARANUMEROS(std::to_string(cols.aCndAncho()[c0]), std::to_string(cols.aCndDecimal()[c0])))
          .get();
  controls::TGet* dateGet = controls::TGet::ReDefine(kCondDate, controls::SetGet(date), *dlg).get();
  controls::TRadMenu* radio = controls::TRadMenu::ReDefine(controls::SetGet(logical), *dlg, {kCondTrue, kCondFalse}).get();
  controls::TComboBox* codedBox =
      controls::TComboBox::ReDefine(kCondCoded, controls::SetGet(coded), codedOf(), *dlg).get();
  controls::TGet* hoursGet = controls::TGet::ReDefine(kCondHours, controls::SetGet(hours), *dlg, "@R 99:99").get();
  // One value control at a time, the one of the column's type; the two choices of a logical value
  // have a line of their own and are only enabled.
  auto showValue = [&]() {
    const std::string type = typeOf();
    // Everything is put away first, whatever was showing before, so a change of column cannot
    // leave two value controls visible. A type not named below gets the text control.
    textGet->Hide();
    numberGet->Hide();
    dateGet->Hide();
    radio->Disable();
    codedBox->Hide();
    hoursGet->Hide();
    if (type == "N") numberGet->Show();
    else if (type == "D") dateGet->Show();
    else if (type == "L") radio->Enable();
    else if (type == "V") {
      // The list of choices belongs to the column, so it is replaced before the box is shown;
      // otherwise it would still offer the previous column's values.
      codedBox->SetItems(codedOf());
      codedBox->Show();
    } else if (type == "H") hoursGet->Show();
    else textGet->Show();
  };
  // Defined after the value controls because its change handler uses all of them.
  controls::TComboBox::ReDefine(kCondColumn, controls::SetGet(column), cols.acDesColum(), *dlg, [&]() { showValue(); });
  controls::TComboBox::ReDefine(kCondOperator, controls::SetGet(op), TI_AOPERA(), *dlg);
  controls::TComboBox::ReDefine(kCondLink, controls::SetGet(link), TI_ALOGICO(), *dlg);
  bool saved = false;
  controls::TButton::ReDefine(400, [&]() {
    // The value comes from the control of the current type. A text typed before switching to a
    // numeric column stays in its variable and is not stored.
    const std::string type = typeOf();
    ConditionChoice choice;
    choice.nColumn = static_cast<std::size_t>(std::max(column - 1, 0));
    choice.nOperador = op;
    choice.nEnlace = link;
    // Whatever the type, the value is stored as text: the first logical choice becomes ".T.", the
    // third coded choice "3", and hours their number of minutes.
    if (type == "N") choice.cValor = conditionValueText(base::Value(number), type);
    else if (type == "D") choice.cValor = conditionValueText(base::Value(date), type);
    else if (type == "L") choice.cValor = logical == 1 ? ".T." : ".F.";
    else if (type == "V") choice.cValor = std::to_string(coded);
    else if (type == "H") choice.cValor = std::to_string(TI_CHORATOMIN(hours));
    else choice.cValor = base::rTrim(text);
    // The index goes along on a modification alone; without it the condition is a new one. When
    // GuardaCondicion answers false the dialog stays open with the values entered.
    if (GuardaCondicion(aRows, cTipo, nAction == ConditionActionKind::Modify ? nIndex : std::nullopt, choice, cols)) {
      saved = true;
      d->End(gui::IDOK);
    }
  }, *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, []() {}, *dlg);
  // Runs the same selection once at the start, so the opening column shows its own control before
  // any change.
  dlg->bInit = [&]() { showValue(); };
  dlg->Activate(true);
  return saved;
}

// =============================================================================================
// Initial functions
// =============================================================================================

bool DelInicial(std::vector<InitialRow>& aRows, std::size_t nIndex) {
  // The bounds come first, so an index past the end answers false without a question.
  if (nIndex >= aRows.size() || !confirmDelete()) return false;
  aRows.erase(aRows.begin() + static_cast<std::ptrdiff_t>(nIndex));
  return true;
}

bool MngInicial(std::vector<InitialRow>& aRows, ModelActionKind nAction, std::optional<std::size_t> nIndex,
                controls::TDialog* oOwner) {
  // Adding ignores nIndex; the other actions need one within the list, and this test is what makes
  // the *nIndex uses below valid.
  if (nAction != ModelActionKind::Add && (!nIndex || *nIndex >= aRows.size())) return false;
  if (nAction == ModelActionKind::Delete) return DelInicial(aRows, *nIndex);
  int order = nAction == ModelActionKind::Modify ? aRows[*nIndex].nOrden : 0;
  // Both texts are padded to the widths edited, 100 and 60, and lose that padding again when the
  // row is built.
  std::string function = base::padR(nAction == ModelActionKind::Modify ? aRows[*nIndex].cFuncion : std::string(), 100);
  std::string description =
      base::padR(nAction == ModelActionKind::Modify ? aRows[*nIndex].cDescripc : std::string(), 60);
  auto dlg = controls::TDialog::Resource(kInitialDialog, oOwner, " Mantenimiento de funciones iniciales");
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(kInitOrder, controls::SetGet(order), *dlg, "9");
  controls::TGet::ReDefine(kInitFunction, controls::SetGet(function), *dlg);
  controls::TGet::ReDefine(kInitDescription, controls::SetGet(description), *dlg);
  bool saved = false;
  controls::TButton::ReDefine(400, [&]() {
    const InitialRow row{order, base::allTrim(function), base::rTrim(description)};
    // The check gets the row as it would be stored, along with its position on a modification. On
    // a problem the handler returns before End, so the list is unchanged and the entry can be
    // corrected.
    if (const std::optional<std::string> problem =
            initialProblem(aRows, nAction == ModelActionKind::Modify ? nIndex : std::nullopt, row)) {
      frame::MsgStop(base::Value(*problem), base::Value("Atención"));
      return;
    }
    if (nAction == ModelActionKind::Modify)
      aRows[*nIndex] = row;
    else
      aRows.push_back(row);
    // Stable, so rows with the same order keep their sequence: adding a 1 to {1, 2, 2} puts it
    // after the existing 1. The sort can move the edited row, so nIndex may name a different row
    // afterwards.
    std::stable_sort(aRows.begin(), aRows.end(), [](const InitialRow& a, const InitialRow& b) { return a.nOrden < b.nOrden; });
    saved = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  return saved;
}

}  // namespace reports
