// The restore of factory reports and the charts tree's runs (contract in restore.h).
#include "reports/definitions/restore.h"

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "reports/definitions/common.h"
#include "reports/definitions/pickers.h"
#include "reports/definitions/report_definitions.h"

namespace reports {

namespace {

using dictionary::SetTable;
using dictionary::TDictQZ;

// One pointer kept for the whole run, null until a tree dialog is given; TI_LGRAFICOFROMDICT reads
// and changes it through the returned reference. It does not own the dialog.
controls::TDialog*& treeDialog() {
  static controls::TDialog* dialog = nullptr;
  return dialog;
}

// Factory positions of the tables a report spans.
enum FactoryIndex { kInformes = 0, kCondicio, kColumnas, kRecol, kCnfColum, kInicial, kCategor, kSubCat };

// A detail table of a report under its live and factory aliases; withDoc says that its key carries
// the kind "I" after the padded code.
struct Detail {
  std::string live;
  std::string factory;
  bool withDoc;
};

// The order here differs from FactoryIndex. restoreReport pairs rows and tables by position over
// separate calls, so the order must be the same on each call.
std::vector<Detail> details(const FactoryTables& f) {
  return {{TDictQZ::alias(SetTable::Columnas), f.aliases[kColumnas], false},
          {TDictQZ::alias(SetTable::Condicio), f.aliases[kCondicio], true},
          {TDictQZ::alias(SetTable::Inicial), f.aliases[kInicial], true},
          {TDictQZ::alias(SetTable::CnfColum), f.aliases[kCnfColum], false},
          {TDictQZ::alias(SetTable::Recol), f.aliases[kRecol], true}};
}

// The record copies of a report's rows in a table (order 1 keyed by the code, with the kind "I"
// where the key carries it).
std::vector<base::Value> rowsOfReport(std::string_view cAlias, std::string_view cCode, bool withDoc) {
  std::vector<base::Value> out;
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return out;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  const std::string code = base::upper(base::allTrim(cCode));
  // For "ab1" the key is "AB1" padded to 10, followed by "I" when withDoc is set.
  const std::string key = withDoc ? reportDocKey(code) : base::padR(code, 10);
  // Order 1 keeps the rows of a report together, so the walk starts at the first match and ends at
  // the first row of another code or kind. No match gives an empty list.
  for (bool ok = area->seek(base::Value(key), false); ok && !area->eof(); ok = area->skip()) {
    if (fieldKey("INFORME") != code || (withDoc && fieldKey("INFDOC") != "I")) break;
    out.push_back(frame::recordCopy(*area));
  }
  return out;
}

// Leaves the area on order 1 and on the record sought, so callers put an AreaKeeper round it when
// the position matters.
bool seekCode(dbf::WorkArea* area, std::string_view cCode) {
  (void)area->setOrderNumber(1);
  return area->seek(base::Value(base::upper(base::allTrim(cCode))), false);
}

}  // namespace

// The positions match FactoryIndex and FactoryTables::aliases; a name moved here would make the
// restore read the wrong table.
const std::array<const char*, 8>& factoryTableNames() {
  static const std::array<const char*, 8> names = {"DInfo1", "DInfo2", "DInfo3", "DInfo4",
                                                   "DInfo5", "DInfo6", "DInfo7", "DInfo8"};
  return names;
}

std::optional<FactoryTables> openFactoryTables(std::string_view cFolder) {
  FactoryTables tables;
  frame::VIEWBEGIN();
  // Name i fills alias slot i, which is what lets the rest of the code reach a table through
  // FactoryIndex.
  for (std::size_t i = 0; i < 8; ++i)
    frame::VIEWADD(factoryTableNames()[i], &tables.aliases[i], {factoryTableNames()[i]}, "EXCLUSIVE", false, false,
                   cFolder);
  tables.nView = frame::NOPENVIEW();
  if (tables.nView == 0) {
    frame::MsgStop(base::Value(kFactoryOpenText), base::Value("Atención"));
    return std::nullopt;
  }
  return tables;
}

void closeFactoryTables(const FactoryTables& tables) {
  // A FactoryTables that was never opened has view 0 and is left alone.
  if (tables.nView != 0) (void)frame::RESTOREVIEW(tables.nView);
}

// After nullopt the caller has nothing to close: a set that was activated is ended here when the
// factory tables do not open.
std::optional<FactoryTables> openForRestore(dictionary::TDictQZ& oDict) {
  if (!oDict.Activate("I", false, true)) {
    frame::MsgStop(base::Value(kExclusiveReportsText), base::Value(" Atención"));
    return std::nullopt;
  }
  std::optional<FactoryTables> tables = openFactoryTables(dictionary::dictionaryClassData().cPath);
  if (!tables) oDict.End();
  return tables;
}

bool restoreAllowed() {
  if (frame::CCODUSER() == "00") return true;
  frame::MsgStop(base::Value(kSupervisorOnlyText), base::Value(" Atención"));
  return false;
}

// The level is read from the row cInformes stands on, so the caller must seek the report first, as
// RecuperaInf does.
bool TI_RECUPERAINF(std::string_view cInformes) {
  if (reportLevel(cInformes) != '2') {
    frame::MsgStop(base::Value(kNoRecoverText), base::Value(kDeniedTitle));
    return false;
  }
  frame::MsgInfo(base::Value(kRecoverWarningText), base::Value("Atención"));
  return frame::MsgYesNo(base::Value(kRecoverQuestionText), base::Value("Atención, confirme"));
}

// Works in stages: copy the factory header and details into memory, check and lock the live
// tables, delete the old details, then write the copies. Everything that can refuse the restore
// comes before the deletion.
bool restoreReport(std::string_view cCode, const FactoryTables& factory, std::string_view cCategory) {
  const std::string code = base::upper(base::allTrim(cCode));
  dbf::WorkArea* source = dbf::areaOf(factory.aliases[kInformes]);
  const std::string informes = TDictQZ::alias(SetTable::Informes);
  // Both tables are checked here because the code below uses their areas without testing them
  // again.
  if (source == nullptr || dbf::areaOf(informes) == nullptr) return false;
  base::Value row;
  {
    AreaKeeper keep(factory.aliases[kInformes]);
    if (!seekCode(source, code)) return false;
    row = frame::recordCopy(*source);
  }
  // factoryRows[i] holds the rows for entry i of details(), read before any live row is touched.
  std::vector<std::vector<base::Value>> factoryRows;
  for (const Detail& d : details(factory)) factoryRows.push_back(rowsOfReport(d.factory, code, d.withDoc));

  // Every live table the report spans must be there before anything of the report goes.
  for (const Detail& d : details(factory)) {
    if (dbf::areaOf(d.live) == nullptr) {
      frame::MsgStop(base::Value(kRestoreFailedText), base::Value("Atención"));
      return false;
    }
  }
  // The live detail tables are held whole before anything goes, so rows another user holds (or a
  // table another user holds) leave the report as it was.
  std::vector<dbf::WorkArea*> held;
  // Unlocks just the tables locked so far, so a failure at the third table frees the first two.
  auto release = [&held] {
    for (dbf::WorkArea* area : held) (void)area->unlock();
    held.clear();
  };
  for (const Detail& d : details(factory)) {
    dbf::WorkArea* area = dbf::areaOf(d.live);
    if (!area->fLock()) {
      release();
      frame::MsgStop(base::Value(kRestoreFailedText), base::Value("Atención"));
      return false;
    }
    held.push_back(area);
  }
  AreaKeeper keep(informes);
  dbf::WorkArea* live = dbf::currentArea();
  // The live row is held before anything goes, so a row another user holds leaves the report whole.
  const bool exists = seekCode(live, code);
  // A live report has its row locked and reused; one that is not live gets a new row. Either way
  // the current row of Informes is the one written below.
  if (exists ? !frame::LNETRECLOCK() : !frame::LNETRECADD()) {
    release();
    return false;
  }
  if (exists) (void)deleteReportDetails(code);
  // The row takes the factory values in every field, access list included, so the category chosen
  // by the user has to be written after it.
  bool ok = frame::ACAMPOSGRABA(row, false);
  if (!base::isBlank(cCategory)) ok = live->fieldPut("CATEGORIA", base::Value(base::upper(cCategory))) && ok;
  // The call stands before "&& ok" so that it runs even after an earlier failure; with the
  // operands swapped, a failed write would skip the commit and the unlock.
  ok = live->commit() && ok;
  ok = live->unlock() && ok;

  const std::vector<Detail> tables = details(factory);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    AreaKeeper target(tables[i].live);
    if (!target.isOpen()) {
      ok = false;
      continue;
    }
    // A row that cannot be added does not stop the rest: if the second of three fails, the third
    // is still written and ok stays false for the final message.
    for (const base::Value& copy : factoryRows[i]) {
      if (!frame::LNETRECADD()) {
        ok = false;
        continue;
      }
      ok = frame::ACAMPOSGRABA(copy, false) && ok;
      ok = dbf::currentArea()->commit() && ok;
      ok = dbf::currentArea()->unlock() && ok;
    }
  }
  release();
  if (ok) frame::MsgInfo(base::Value(kRestoredText), base::Value(" Información"));
  else frame::MsgStop(base::Value(kRestoreFailedText), base::Value("Atención"));
  return ok;
}

// Gathers the factory values and what is live, lets the dialog settle the category and the
// confirmation, and leaves the writing to restoreReport. False also covers a cancel, an invalid
// category and a refusal.
bool RecuperaInf(std::string_view cCode, const FactoryTables& factory) {
  const std::string categor = TDictQZ::alias(SetTable::Categor);
  const std::string informes = TDictQZ::alias(SetTable::Informes);
  dbf::WorkArea* source = dbf::areaOf(factory.aliases[kInformes]);
  if (source == nullptr) return false;
  // The dialog's controls are bound to these strings, so they must outlive it; category may come
  // back edited.
  std::string code, description, category, categoryText;
  {
    AreaKeeper keep(factory.aliases[kInformes]);
    if (!seekCode(source, cCode)) return false;
    code = fieldValue("INFORME").textOr({});
    description = fieldValue("DESCRIPC").textOr({});
    category = fieldValue("CATEGORIA").textOr({});
  }
  bool categoryLive = false;
  {
    AreaKeeper keep(categor);
    if (keep.isOpen()) {
      dbf::WorkArea* cat = dbf::currentArea();
      (void)cat->setOrderNumber(3);
      // Order 3 is sought by kind and code together: category "VE" is looked for as "IVE".
      categoryLive = cat->seek(base::Value("I" + base::upper(base::allTrim(category))), false);
      if (categoryLive) categoryText = base::allTrim(fieldValue("DESCRIPC").textOr({}));
    }
  }
  // Decides whether OK must ask: only a live report has changes to lose.
  bool live = false;
  {
    AreaKeeper keep(informes);
    live = keep.isOpen() && seekCode(dbf::currentArea(), cCode);
  }
  // Kept apart because the dialog edits category itself, and the comparison at the end needs the
  // factory value.
  const std::string factoryCategory = category;

  auto dlg = controls::TDialog::Resource("20170", nullptr, " Restaurar informe");
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(kRestoreCode, controls::SetGet(code), *dlg)->lReadOnly = true;
  controls::TGet::ReDefine(kRestoreDescription, controls::SetGet(description), *dlg)->lReadOnly = true;
  controls::TSay* say = controls::TSay::ReDefine(kRestoreCategoryText, controls::TextSource(categoryText), *dlg).get();
  auto validCategory = [&]() { return LVALIDCATEGORIA(categor, base::allTrim(category), "I", say); };
  // The condition opens the field only when the factory category is not live; the picker below
  // follows the same one.
  controls::TGet* get = controls::TGet::ReDefine(
      kRestoreCategory, controls::SetGet(category), *dlg, "@!", {}, [categoryLive]() { return !categoryLive; }).get();
  controls::TButton::ReDefine(
      kRestoreCategoryPicker,
      [&]() { (void)TI_UFIND(kPickerKey, get, d, "Categorías", categor, "CATEGORIA", "INFDOC", base::Value("I"), say, 3); },
      *dlg, [categoryLive]() { return !categoryLive; });
  bool confirmed = false;
  controls::TButton::ReDefine(
      400,
      [&]() {
        // The category is checked even when its field is closed to editing, so OK cannot confirm
        // one that LVALIDCATEGORIA rejects.
        if (validCategory()) {
          if (!live) {
            confirmed = true;
          } else {
            // TI_RECUPERAINF judges the current row, so Informes is placed on the report just
            // before the call.
            AreaKeeper keep(informes);
            (void)seekCode(dbf::currentArea(), cCode);
            confirmed = TI_RECUPERAINF(informes);
          }
        }
        // Runs whatever the answer was; confirmed, not the way the dialog closed, tells the code
        // below whether to restore.
        d->End(gui::IDOK);
      },
      *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  if (!confirmed) return false;
  // The category asked for when the factory one is not live is the one the restored report takes;
  // without it the report would hang from a category the tree never shows.
  const bool changed = base::upper(base::allTrim(category)) != base::upper(base::allTrim(factoryCategory));
  return restoreReport(cCode, factory, changed ? base::allTrim(category) : std::string());
}

// ---- Charts --------------------------------------------------------------------------------------

bool DoGrafico(std::string_view cCode) {
  // The text is copied out so that the expression runs after the AreaKeeper of Graficos has gone.
  std::string function;
  {
    AreaKeeper keep(TDictQZ::alias(SetTable::Graficos));
    if (!keep.isOpen()) return false;
    if (!seekCode(dbf::currentArea(), cCode)) return false;
    function = base::allTrim(fieldValue("FUNCION").textOr({}));
  }
  if (function.empty()) return false;
  // The chart's own function: what the user chose the chart to run.
  (void)expr::evaluate(function, expr::defaultHost(), expr::Trust::Action);
  // True means that the expression was evaluated; its result is not looked at.
  return true;
}

SecondTreeActionKind secondTreeKeyAction(int nKey) {
  if (nKey == 0) return SecondTreeActionKind::None;
  if (nKey == 0x0D) return SecondTreeActionKind::Run;
  // Keeps the cast to char from folding larger codes onto letters: 330 (0x14A) would otherwise
  // become 0x4A, "J", and run.
  if (nKey < 0 || nKey > 255) return SecondTreeActionKind::None;
  switch (base::upperChar(static_cast<char>(nKey))) {
    case 'J': return SecondTreeActionKind::Run;
    case 'S': return SecondTreeActionKind::Close;
    default: return SecondTreeActionKind::None;
  }
}

// With no arguments it only answers the current dialog. The clearing comes last, so lClear wins
// when a dialog is given as well.
controls::TDialog* TI_LGRAFICOFROMDICT(bool lClear, controls::TDialog* oDialog) {
  if (oDialog != nullptr) treeDialog() = oDialog;
  if (lClear) treeDialog() = nullptr;
  return treeDialog();
}

}  // namespace reports
