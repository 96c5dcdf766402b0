// The pickers of the report engine (contract in pickers.h).
#include "reports/definitions/pickers.h"

#include "base/number.h"
#include "base/text.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "dictionary/visibility.h"
#include "expr/expression.h"
#include "frame/record_copy.h"
#include "gui/messages.h"
#include "reports/definitions/common.h"

namespace reports {

namespace {

constexpr const char* kListResource = "20144";
constexpr const char* kHeaderResource = "20008";

// Asks the current work area, so the table must be selected first. With no current area the answer
// is false.
bool hasField(std::string_view cField) {
  dbf::WorkArea* area = dbf::currentArea();
  return area != nullptr && area->fieldPos(cField) > 0;
}

// The text a cell shows of a field value.
std::string cellOf(const base::Value& v) {
  // A value that is neither text, number nor logical falls through to an empty cell.
  if (v.isText()) return v.text();
  if (v.isNumber()) return base::str(v.number());
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  return {};
}

// Runs the list dialog 20144 over the rows; the chosen row (1-based), 0 when cancelled.
long runList(std::string_view cTitle, const std::vector<PickerRow>& rows, controls::TDialog* oOwner) {
  std::vector<std::vector<std::string>> cells;
  // Only the description is shown. The code stays behind in rows, and the caller finds it again by
  // position, so both lists must keep the same order.
  for (const PickerRow& row : rows) cells.push_back({row.description});
  auto source = std::make_shared<controls::ArraySource>(std::move(cells));
  auto dlg = controls::TDialog::Resource(kListResource, oOwner, " Seleccione " + std::string(cTitle));
  long chosen = 0;
  // The controls belong to the dialog: their clauses reach it and each other by plain pointers.
  controls::TDialog* d = dlg.get();
  controls::TWBrowse* brw = controls::TWBrowse::ReDefine(kListBrowse, source, {"Descripción"}, {200}, *dlg).get();
  auto choose = [&chosen, brw, d]() {
    // The position is taken before End, while the browse still belongs to an open dialog.
    // Cancelling never comes here, which leaves chosen at 0.
    chosen = brw->nAt();
    d->End(gui::IDOK);
  };
  brw->bLDblClick = [choose](int, int, unsigned) { choose(); };
  brw->bKeyDown = [choose](int nKey, unsigned) {
    if (nKey == gui::VK_RETURN) choose();
  };
  controls::TButton::ReDefine(kListChoose, choose, *dlg);
  controls::TButton::ReDefine(kListCancel, [d]() { d->End(gui::IDCANCEL); }, *dlg);
  // The help file of the applications is not part of the system: the help button has nothing to open.
  controls::TButton::ReDefine(kListHelp, []() {}, *dlg);
  dlg->Activate(true);
  return chosen;
}

}  // namespace

// ---- The list of a table's rows ----------------------------------------------------------------------

std::vector<PickerRow> pickerRows(std::string_view cAlias, std::string_view cKeyField, std::string_view cFilterField,
                                  const base::Value& xFilterValue) {
  std::vector<PickerRow> rows;
  {
    AreaKeeper keep(cAlias);
    if (keep.isOpen()) {
      dbf::WorkArea* area = dbf::currentArea();
      // Tables name their description field in one of two ways. DESCRIPC wins when a table has
      // both, and the choice also decides the order used below.
      const std::string descField = hasField("DESCRIPC") ? "DESCRIPC" : "DESCRIP";
      const bool filtered = !cFilterField.empty();
      const std::string wanted = xFilterValue.isText() ? base::upper(base::allTrim(xFilterValue.text())) : std::string();
      // A filtered list uses the order already in force on the area, which has to group the rows
      // by the filter field, as the loop stops at the first other key. TI_UFIND sets that order
      // through nOrder. An unfiltered list is sorted by description instead.
      if (filtered) {
        (void)area->seek(base::Value(base::upper(xFilterValue.textOr({}))), true);
      } else {
        (void)area->setOrderName(descField == "DESCRIPC" ? "Descripc" : "Descrip");
        (void)area->goTop();
      }
      const bool withProducts = hasField("PRODUCTOS");
      for (; !area->eof(); (void)area->skip()) {
        // Visibility is tested before the filter, so a hidden row is passed over even when it lies
        // beyond the wanted group; the next visible row then ends the loop. Tables without
        // PRODUCTOS show all their rows.
        if (withProducts && !dictionary::isRowVisible(fieldValue("PRODUCTOS").textOr({}))) continue;
        if (filtered && fieldKey(cFilterField) != wanted) break;
        rows.push_back({base::allTrim(cellOf(fieldValue(cKeyField))), base::allTrim(cellOf(fieldValue(descField)))});
      }
    }
  }
  // The browse gets one blank row when there is nothing to list. Callers recognise it by its empty
  // key and description and treat it as no choice.
  if (rows.empty()) rows.push_back({});
  return rows;
}

// The code comes back as trimmed text even when the key field is numeric, because pickerRows has
// already turned it into a cell. Cancelling gives an empty value.
base::Value TI_UDBLFINBIN(controls::TDialog* oDlg, std::string_view cTitle, std::string_view cAlias,
                          std::string_view cKeyField, std::string_view cFilterField, const base::Value& xFilterValue) {
  const std::vector<PickerRow> rows = pickerRows(cAlias, cKeyField, cFilterField, xFilterValue);
  const long chosen = runList(cTitle, rows, oDlg);
  // A cancelled list gives 0, so this test must come before the position is turned into an index.
  if (chosen < 1 || chosen > static_cast<long>(rows.size())) return {};
  const PickerRow& row = rows[static_cast<std::size_t>(chosen - 1)];
  // The empty row of an empty selection chooses nothing.
  if (row.key.empty() && row.description.empty()) return {};
  return base::Value(row.key);
}

// Answers true only for a key other than kPickerKey, and false once the list has been shown,
// whether or not a row was chosen. Each path hands the focus back to the get, if there is one.
bool TI_UFIND(int nKey, controls::TGet* oGet, controls::TDialog* oDlg, std::string_view cTitle,
              std::string_view cAlias, std::string_view cKeyField, std::string_view cFilterField,
              const base::Value& xFilterValue, controls::TSay* oSay, int nOrder) {
  // The order is set before the key is looked at and stays on the area afterwards. A filtered
  // pickerRows depends on it; 0 or a negative number means order 1.
  if (dbf::WorkArea* area = dbf::areaOf(cAlias)) (void)area->setOrderNumber(nOrder > 0 ? nOrder : 1);
  // A filter field without a value has no group to list. This comes before the key test, so the
  // answer is false for other keys too.
  if (!cFilterField.empty() && base::isEmpty(xFilterValue)) {
    if (oGet != nullptr) oGet->SetFocus();
    return false;
  }
  if (nKey != kPickerKey) {
    if (oGet != nullptr) oGet->SetFocus();
    return true;
  }
  const std::vector<PickerRow> rows = pickerRows(cAlias, cKeyField, cFilterField, xFilterValue);
  const long chosen = runList(cTitle, rows, oDlg);
  if (chosen >= 1 && chosen <= static_cast<long>(rows.size())) {
    const PickerRow& row = rows[static_cast<std::size_t>(chosen - 1)];
    // The blank row of an empty list leaves the get and the say as they were.
    if (!row.key.empty() || !row.description.empty()) {
      if (oGet != nullptr) oGet->SetValue(base::Value(row.key));
      if (oSay != nullptr) oSay->SetText(row.description);
    }
  }
  if (oGet != nullptr) oGet->SetFocus();
  return false;
}

// ---- Header models ---------------------------------------------------------------------------------

void CHGGET(HeaderSearch& search, int nOrder) {
  // Any number but 2 counts as the search by code, so nOrder is 1 or 2 from here on. The text
  // becomes blanks of the width that search uses, 3 or 100.
  search.nOrder = nOrder == 2 ? 2 : 1;
  search.cText = base::space(search.nOrder == 1 ? 3 : 100);
  search.cLabel = search.nOrder == 1 ? "Código" : "Descripción";
}

// Tries the typed text plus one more key. With "01" and the key "2" it seeks "012": when found,
// the area stays on that row in the order of the search; when not, order and record go back to
// what they were and the answer is false.
bool LKEYPUSH(int nKey, std::string_view cTyped, HeaderSearch& search, std::string_view cAlias) {
  // Control keys are accepted without a seek, as they add no character to the text.
  if (nKey <= 31) return true;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return false;
  const int width = search.nOrder == 1 ? 3 : 100;
  search.cLabel = search.nOrder == 1 ? "Código" : "Descripción";
  // Record and order are noted before the order changes, because a failed seek has to undo both.
  const std::uint32_t before = area->recNo();
  const int beforeOrder = area->orderNumber();
  (void)area->setOrderNumber(search.nOrder);
  const std::string text = std::string(cTyped) + static_cast<char>(nKey);
  if (area->seek(base::Value(base::upper(text)), false)) {
    search.cText = base::padR(text, width);
    return true;
  }
  (void)area->setOrderNumber(beforeOrder);
  (void)area->goTo(before);
  return false;
}

RecordSource::RecordSource(std::string_view cAlias, std::vector<std::string> fields)
    : alias_(cAlias), fields_(std::move(fields)) {
  reload();
}

// Takes a list of the record numbers in the area's present order and filter. It does not follow
// later changes, so it has to be called again after either one changes.
void RecordSource::reload() {
  recnos_.clear();
  current_ = 0;
  dbf::WorkArea* area = dbf::areaOf(alias_);
  if (area == nullptr) return;
  const std::uint32_t keep = area->recNo();
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip()) recnos_.push_back(area->recNo());
  (void)area->goTo(keep);
  // The current row follows the record the area was on: with records 7, 3, 9 and the area on 3 it
  // is row 2. If that record is not listed, the first row and its record are taken; without rows
  // current_ stays 0.
  current_ = rowOf(keep);
  if (current_ == 0 && !recnos_.empty()) {
    current_ = 1;
    (void)area->goTo(recnos_[0]);
  }
}

// Rows count from 1, which leaves 0 to mean that the record is not in the list.
long RecordSource::rowOf(std::uint32_t recno) const {
  for (std::size_t i = 0; i < recnos_.size(); ++i)
    if (recnos_[i] == recno) return static_cast<long>(i + 1);
  return 0;
}

bool RecordSource::goToRow(long row) {
  dbf::WorkArea* area = dbf::areaOf(alias_);
  if (area == nullptr || row < 1 || row > rowCount()) return false;
  // current_ changes only after the area has moved, so a refused move leaves the old row current.
  if (!area->goTo(recnos_[static_cast<std::size_t>(row - 1)])) return false;
  current_ = row;
  return true;
}

std::string RecordSource::cellText(int column) const {
  dbf::WorkArea* area = dbf::areaOf(alias_);
  // The test of current_ also covers an empty list, where the index below would fall before the
  // first element.
  if (area == nullptr || column < 1 || column > columnCount() || current_ < 1) return {};
  // The cell is read from the current row, not from the record the area is on, and the record is
  // put back so that painting the browse does not move the table.
  const std::uint32_t keep = area->recNo();
  (void)area->goTo(recnos_[static_cast<std::size_t>(current_ - 1)]);
  base::Value v;
  (void)area->fieldGet(fields_[static_cast<std::size_t>(column - 1)], v);
  (void)area->goTo(keep);
  return cellOf(v);
}

std::optional<std::string> UFIND(std::string_view cAlias) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return std::nullopt;
  // The keeper undoes the moves and order changes made by the search and the browse. The caller
  // therefore gets only the code and has to look the row up again.
  AreaKeeper keep(cAlias);
  HeaderSearch search;
  // The get edits a copy of its own, so LKEYPUSH can pad search.cText without touching what is
  // being typed.
  std::string shownText = search.cText;
  int nRadio = 1;

  auto dlg = controls::TDialog::Resource(kHeaderResource, nullptr, " Localización de modelo de cabecera");
  auto source = std::make_shared<RecordSource>(cAlias, std::vector<std::string>{"COD", "DESCRIP"});
  controls::TDialog* d = dlg.get();
  RecordSource* src = source.get();
  controls::TSay* label = controls::TSay::ReDefine(kHeaderSearchLabel, controls::TextSource(search.cLabel), *dlg).get();
  controls::TWBrowse* brw =
      controls::TWBrowse::ReDefine(kHeaderBrowse, source, {"Código", "Descripción"}, {90, 350}, *dlg).get();
  controls::TGet* get =
      controls::TGet::ReDefine(kHeaderSearchGet, controls::SetGet(shownText), *dlg, base::replicate("X", 3)).get();
  // Each accepted key of the search text seeks what has been typed; a text that leads nowhere is
  // refused and the field goes back to the text that was found last.
  std::string accepted;
  get->bChange = [&, get, brw, src, label]() {
    // The field is padded with blanks, so they are cut off to make the last character the one just
    // typed.
    const std::string typed = base::rTrim(get->cText());
    if (typed.empty()) {
      accepted.clear();
      return;
    }
    // LKEYPUSH wants the text and the new key apart: "012" goes in as "01" and "2". The cast keeps
    // characters above 127 from turning negative and passing as control keys.
    if (LKEYPUSH(static_cast<unsigned char>(typed.back()), typed.substr(0, typed.size() - 1), search, cAlias)) {
      accepted = typed;
      // The successful seek left the area on the found record; rowOf turns that into the browse's
      // row.
      brw->GoToRow(src->rowOf(area->recNo()));
    } else {
      search.cText = base::padR(accepted, search.nOrder == 1 ? 3 : 100);
      get->SetValue(base::Value(search.cText));
    }
    label->SetText(search.cLabel);
  };
  controls::TRadMenu::ReDefine(controls::SetGet(nRadio), *dlg, {kHeaderByCode, kHeaderByDescription},
                               [&, get, label, brw, src]() {
                                 // CHGGET runs first because the lines below use its order, text
                                 // and label. The area takes the new order before reload, which
                                 // lists the records in the order in force.
                                 CHGGET(search, nRadio);
                                 (void)area->setOrderNumber(search.nOrder);
                                 // Text accepted under the other order means nothing in this one,
                                 // so a refused key must not bring it back.
                                 accepted.clear();
                                 get->cPicture = base::replicate("X", search.nOrder == 1 ? 3 : 100);
                                 get->SetValue(base::Value(search.cText));
                                 label->SetText(search.cLabel);
                                 src->reload();
                                 brw->Refresh();
                               });
  // The source has a current row even when the dialog is cancelled, so a flag of its own tells a
  // choice from a cancel.
  bool chosen = false;
  auto choose = [&chosen, d]() {
    chosen = true;
    d->End(gui::IDOK);
  };
  brw->bLDblClick = [choose](int, int, unsigned) { choose(); };
  brw->bKeyDown = [choose](int nKey, unsigned) {
    if (nKey == gui::VK_RETURN) choose();
  };
  controls::TButton::ReDefine(kHeaderChoose, choose, *dlg);
  controls::TButton::ReDefine(kHeaderCancel, [d]() { d->End(gui::IDCANCEL); }, *dlg);
  dlg->Activate(true);
  // With no rows, pressing the choose button still answers nothing. Otherwise the area is moved to
  // the chosen row first, because the field below is read from the area and not from the browse.
  if (!chosen || source->currentRow() < 1) return std::nullopt;
  (void)source->goToRow(source->currentRow());
  return base::allTrim(fieldValue("COD").textOr({}));
}

// Answers true for keys other than kPickerKey, and false for that key whatever comes of the
// search.
bool UFINDCABEZA(int nKey, controls::TGet* oGet, controls::TSay* oSay, std::string_view cAlias) {
  if (nKey != kPickerKey) return true;
  if (oGet != nullptr) oGet->SetFocus();
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return false;
  const std::string wanted = oGet != nullptr ? base::allTrim(oGet->VarGet().textOr({})) : std::string();
  // The record set here is the row the list opens on, since RecordSource starts from the area's
  // record. A code that is not found opens it at the top.
  if (!area->seek(base::Value(wanted), false)) (void)area->goTop();
  const std::optional<std::string> code = UFIND(cAlias);
  if (code) {
    std::string description;
    {
      // UFIND has put the area back by now, so the description is looked up by code in order 1,
      // again under a keeper.
      AreaKeeper keep(cAlias);
      (void)area->setOrderNumber(1);
      if (area->seek(base::Value(*code), false)) description = base::allTrim(fieldValue("DESCRIP").textOr({}));
    }
    if (oGet != nullptr) {
      oGet->SetValue(base::Value(*code));
      oGet->Refresh();
      oGet->SetFocus();
    }
    if (oSay != nullptr) oSay->SetText(description);
  }
  return false;
}

// ---- Filter of a browse -----------------------------------------------------------------------------

bool TI_REFFILTER(controls::TWBrowse* oBrw, std::string_view cAlias, std::string_view cField,
                  std::string_view cValue) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  // Only a name that is a field of the table gets into the expression below.
  if (area == nullptr || area->fieldPos(base::allTrim(cField)) == 0) return false;
  // The value becomes a literal of the filter, so it is quoted with a delimiter it does not hold:
  // a value is data, never part of the expression.
  const std::string value = base::upper(cValue);
  std::string literal;
  // Double quotes are tried first, then single quotes, then brackets: a value holding a double
  // quote is put in single quotes, and one holding both kinds in brackets. A value with both
  // quotes and a closing bracket is refused.
  if (value.find('"') == std::string::npos)
    literal = "\"" + value + "\"";
  else if (value.find('\'') == std::string::npos)
    literal = "'" + value + "'";
  else if (value.find(']') == std::string::npos)
    literal = "[" + value + "]";
  else
    return false;
  std::shared_ptr<expr::Expression> filter = expr::Expression::compile(base::allTrim(cField) + " == " + literal);
  // Each refusal comes before setFilter, so the filter in force until then stays in place.
  if (!filter) return false;
  area->setFilter(std::move(filter));
  (void)area->goTop();
  if (oBrw != nullptr) {
    // A RecordSource holds its own list of record numbers, so it is reloaded once the filter is
    // set and before the browse goes to the top.
    if (auto* source = dynamic_cast<RecordSource*>(oBrw->oSource.get())) source->reload();
    oBrw->GoTop();
    oBrw->Refresh();
  }
  return true;
}

// ---- Reports of a master code ------------------------------------------------------------------------

std::optional<std::string> TI_UFINDINFORME(std::string_view cAlias, std::string_view cMaster) {
  // The rows are copied inside the block so that the keeper puts the area back before the dialog
  // opens.
  std::vector<PickerRow> rows;
  {
    AreaKeeper keep(cAlias);
    if (!keep.isOpen()) return std::nullopt;
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->setOrderName("InfMaster");
    const std::string wanted = base::upper(base::allTrim(cMaster));
    for (bool ok = area->seek(base::Value(wanted), false); ok && !area->eof(); ok = area->skip()) {
      // The InfMaster order keeps the reports of one master code together, so the first other code
      // ends the walk.
      if (fieldKey("INFMASTER") != wanted) break;
      if (!dictionary::isRowVisible(fieldValue("PRODUCTOS").textOr({}), dictionary::dictionaryClassData().lDebug))
        continue;
      rows.push_back({base::allTrim(fieldValue("INFORME").textOr({})),
                      base::allTrim(fieldValue("DESCRIPC").textOr({}))});
    }
  }
  // No visible report gives nullopt, and a single one is answered without showing the list.
  if (rows.empty()) return std::nullopt;
  if (rows.size() == 1) return rows[0].key;
  const long chosen = runList("informe", rows, nullptr);
  // Cancelling gives the same nullopt as finding no report, so the caller cannot tell the two
  // apart.
  if (chosen < 1 || chosen > static_cast<long>(rows.size())) return std::nullopt;
  return rows[static_cast<std::size_t>(chosen - 1)].key;
}

}  // namespace reports
