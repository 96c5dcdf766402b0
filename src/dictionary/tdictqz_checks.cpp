// The dictionary object's structure conversion (CheckStruct) and its checks against the files
// (CheckFiles): contract in tdictqz.h.
//
// Sections:
//   1. CheckStruct: the tables of the report folder brought to the dictionary's structures
//   2. The comparison of a file with its description (compareStructures)
//   3. CheckFiles: the dialog, the check of every table and the rebuild of RelTab
#include <functional>

#include "base/number.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tmultiget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/reindex.h"
#include "dictionary/relations.h"
#include "dictionary/tdictqz.h"
#include "frame/folders.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/record_copy.h"
#include "frame/views.h"
#include "gui/application.h"
#include "os/file.h"
#include "os/save_file.h"

namespace dictionary {

namespace {

using LogSink = std::function<void(const std::string&)>;

// ---------------------------------------------------------------------------------------------
// 1. CheckStruct
// ---------------------------------------------------------------------------------------------

constexpr const char* kWorkTable = "chkfile";

// The comparison goes by position and by exact text, so the same fields in another order, or a
// name in another case, count as a different structure and lead to a rewrite.
bool sameStructure(const std::vector<dbf::FieldSpec>& file, const std::vector<dbf::FieldSpec>& wanted) {
  if (file.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < file.size(); ++i)
    if (file[i].name != wanted[i].name || file[i].type != wanted[i].type || file[i].length != wanted[i].length ||
        file[i].decimals != wanted[i].decimals)
      return false;
  return true;
}

// Fills the work table (current area `to`) from every live record of `from`, field by field by name.
// A value the new field's type refuses leaves it blank; false when a record cannot be added or the
// table refuses a value for any other reason (a memo the disk did not take): the copy is then not
// complete and must not replace the table.
bool copyByName(dbf::WorkArea& from, dbf::WorkArea& to) {
  // The names are looked up once here, not again for each record. With old fields A, B and new
  // fields B, C, A the list is 2, 0, 1.
  std::vector<int> source;  // for each target field, the old field of its name (0: none)
  for (int i = 1; i <= to.fieldCount(); ++i) source.push_back(from.fieldPos(to.fieldName(i)));
  const std::uint32_t count = from.lastRec();
  // The walk goes by record number, so it reaches the records whatever order is set on the old
  // table.
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    if (!from.goTo(recno)) return false;
    // Tested before the append, so a deleted record leaves no blank row in the new table.
    if (from.deleted()) continue;
    if (!to.append()) return false;
    for (int i = 1; i <= to.fieldCount(); ++i) {
      const int pos = source[static_cast<std::size_t>(i - 1)];
      // A field the old table lacks keeps the blank value the append gave it.
      if (pos == 0) continue;
      if (!to.fieldPut(i, from.fieldGet(pos)) && to.table().lastFailure().kind != dbf::FailureKind::DataType)
        return false;
    }
  }
  // A failed commit also counts as an incomplete copy, which keeps the caller from replacing the
  // table.
  return to.commit();
}

// Rewrites one table with its structure; true when the table was replaced.
bool convertTable(const std::string& folder, const DictionaryTable& table) {
  // The area selected by the caller is put back on the paths that opened the table, since opening
  // one changes the selection.
  const int previous = dbf::currentAreaNumber();
  if (!frame::LNETUSE(folder + table.name, true, 1, "cAlias")) return false;
  dbf::WorkArea* old = dbf::currentArea();
  // Kept apart from the pointer because the work table becomes the current area further down, and
  // the old one is closed by number.
  const int oldNumber = old->number();
  if (sameStructure(old->table().structure(), table.fields)) {
    (void)dbf::closeArea(oldNumber);
    (void)dbf::selectArea(previous);
    // An unchanged table answers false, like one that could not be opened, so neither makes
    // CheckStruct report a change.
    return false;
  }
  const std::string work = folder + kWorkTable;
  // The work table is opened only if it could be created; either failure leaves complete false,
  // and the original is then not touched.
  bool complete = dbf::createTable(work + ".dbf", table.fields) && frame::LNETUSE(work, true, 1, "cAlias2");
  if (complete) {
    dbf::WorkArea* fresh = dbf::currentArea();
    old->setOrder(nullptr);
    complete = copyByName(*old, *fresh);
    // closeArea stands first in the expression so that it runs even when the copy failed; with the
    // operands swapped, a failed copy would leave the work table open. A close that fails also
    // makes the copy incomplete.
    complete = dbf::closeArea(fresh->number()) && complete;
  }
  (void)dbf::closeArea(oldNumber);
  (void)dbf::selectArea(previous);
  // The old table stays whole until the new one has every record: the copy replaces it in one step.
  const std::string target = folder + table.name + ".dbf";
  // Both areas are closed by now, which the file copy needs because they were opened exclusively.
  // With complete false the copy is not attempted.
  const bool replaced = complete && os::copyFile(work + ".dbf", target, true);
  if (replaced) {
    // Its tags may name fields that are gone; the rebuild that follows makes the index again.
    const std::string index = dictionaryIndexFile(folder, table.name);
    // Erased only after a successful replacement, so a table that stays as it was keeps its index
    // too.
    if (os::fileExists(index)) (void)os::eraseFile(index);
  }
  // The work table goes on success and on failure alike, including when it was created but could
  // not be opened, so the next table starts without a leftover of the same name.
  if (os::fileExists(work + ".dbf")) (void)dbf::eraseTable(work);
  return replaced;
}

// The box that names the table being checked.
struct CheckStructBox {
  std::shared_ptr<controls::TDialog> oDlg;
  std::shared_ptr<controls::TSay> oName;

  void open() {
    oDlg = controls::TDialog::New(0, 0, 90, 320, " Comprobando estructuras", {}, nullptr, true);
    (void)controls::TSay::New(12, 12, controls::TextSource(base::Value("Comprobando : ")), *oDlg, {}, {}, false,
                              false, false, true, gui::kNoColor, gui::kNoColor, 280, 16);
    oName = controls::TSay::New(32, 12, controls::TextSource(base::Value("")), *oDlg, {}, {}, false, false, false,
                                true, gui::kNoColor, gui::kNoColor, 280, 16);
    (void)oDlg->Activate(true, true);
  }
  void show(const std::string& name) {
    if (oName) oName->SetText(name);
    // The conversion runs in one long loop without returning to the message loop, so the pending
    // events are handled here to let the new name be painted.
    gui::runPendingEvents();
  }
  void close() {
    if (oDlg) (void)oDlg->End();
    oDlg.reset();
  }
};

// ---------------------------------------------------------------------------------------------
// 3. CheckFiles helpers
// ---------------------------------------------------------------------------------------------

std::string textField(dbf::WorkArea& area, std::string_view name) {
  // A field that is missing or holds another type reads as "", so callers need no test of their
  // own but cannot tell this from an empty value. numberField answers 0 and logicalField false in
  // the same way.
  base::Value v;
  return area.fieldGet(name, v) && v.isText() ? v.text() : std::string();
}
double numberField(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isNumber() ? v.number() : 0;
}
bool logicalField(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isLogical() && v.logical();
}

// The rows of a table's description (Campos or Indices by its first tag, which starts with the
// table name), read by `row` while their TABLA is the table's.
template <typename Row>
std::vector<Row> describedRows(dbf::WorkArea& area, const std::string& tabla,
                               const std::function<Row(dbf::WorkArea&)>& row) {
  std::vector<Row> rows;
  // Without the first tag the rows of one table would not stand together, so the answer is an
  // empty list, the same as for a table without rows.
  if (!area.setOrderNumber(1)) return rows;
  const base::Value wanted(tabla);
  if (!area.seek(base::Value(base::upper(tabla)), false)) return rows;
  // The seek lands on the first row of the table and the tag keeps its rows adjacent, so the walk
  // can stop at the first row of another one. For rows A, A, B and a search for A, two are read
  // and the loop ends on B.
  while (!area.eof() && frame::TI_COMPARE(base::Value(textField(area, "TABLA")), wanted)) {
    rows.push_back(row(area));
    // Leaving when the move fails keeps the loop from reading the same row again without end.
    if (!area.skip(1)) break;
  }
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. CheckStruct
// ---------------------------------------------------------------------------------------------

bool TDictQZ::CheckStruct() {
  // A copy of the path, not a reference to the shared data, because showing the box runs pending
  // events while the loop is under way.
  const std::string folder = dictionaryClassData().cPath;
  CheckStructBox box;
  box.open();
  bool changed = false;
  for (const DictionaryTable& table : dictionaryTables()) {
    box.show(table.name);
    const std::string file = folder + table.name + ".Dbf";
    if (!os::fileExists(file)) {
      // A new empty table counts as a change, because initialize then forces the index rebuild. A
      // creation that fails is passed over and the loop goes on with the next table.
      if (dbf::createTable(file, table.fields)) changed = true;
      continue;
    }
    if (convertTable(folder, table)) changed = true;
  }
  box.close();
  // Lets the closing of the box be processed before the caller goes on to the index rebuild.
  gui::runPendingEvents();
  gui::runPendingEvents();
  return changed;
}

// ---------------------------------------------------------------------------------------------
// 2. The comparison of a file with its description
// ---------------------------------------------------------------------------------------------

std::vector<std::string> compareStructures(const std::vector<FieldDescription>& file,
                                           const std::vector<FieldDescription>& dictionary,
                                           const std::vector<TagDescription>& fileTags,
                                           const std::vector<TagDescription>& dictionaryTags) {
  std::vector<std::string> lines;
  const std::string three(3, ' ');
  const std::string six(6, ' ');
  // Names, types and keys are compared trimmed and in upper case, because the dictionary stores
  // them padded: "Codigo" in the file equals "CODIGO   " in Campos. Widths and decimals are
  // compared as numbers.
  auto norm = [](std::string_view s) { return base::upper(base::allTrim(s)); };
  auto num = [](int n) { return base::str(n, 10); };

  // Fields are paired by position, so one extra field would shift the pairs after it. With 5
  // fields against 6, only the count line is written and no field is compared; the tags below are
  // still checked.
  if (file.size() != dictionary.size()) {
    lines.push_back(three + "Nº de campos no coincide");
  } else {
    for (std::size_t i = 0; i < file.size(); ++i) {
      const FieldDescription& f = file[i];
      const FieldDescription& d = dictionary[i];
      if (norm(f.name) == norm(d.name) && norm(f.type) == norm(d.type) && f.width == d.width &&
          f.decimals == d.decimals)
        continue;
      // One differing field gives six lines, with its four properties shown as file -> dictionary
      // even where only one differs. A width of 10 against 12 still lists name, type and decimals.
      lines.push_back(three + "Campo no coindice " + f.name);
      lines.push_back(six + "Fichero -> Diccionario");
      lines.push_back(six + "Nombre : " + f.name + " -> " + d.name);
      lines.push_back(six + "Tipo : " + f.type + " -> " + d.type);
      lines.push_back(six + "Longitud : " + num(f.width) + " -> " + num(d.width));
      lines.push_back(six + "Decimal : " + num(f.decimals) + " -> " + num(d.decimals));
    }
  }

  if (fileTags.size() != dictionaryTags.size()) {
    lines.push_back(three + "Nº de indices no coincide");
  } else {
    // Tags are paired by position too, so the same tags in another order are reported as
    // differences. Each differing pair gives four lines, headed by the dictionary's name for the
    // tag.
    for (std::size_t i = 0; i < fileTags.size(); ++i) {
      const TagDescription& f = fileTags[i];
      const TagDescription& d = dictionaryTags[i];
      if (norm(f.name) == norm(d.name) && norm(f.key) == norm(d.key)) continue;
      lines.push_back(three + "Indice no coindice " + d.name);
      lines.push_back(six + "Fichero -> Diccionario");
      lines.push_back(six + "Tag : " + base::allTrim(f.name) + " -> " + base::allTrim(d.name));
      lines.push_back(six + "Clave : " + base::allTrim(f.key) + " -> " + base::allTrim(d.key));
    }
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------
// 3. CheckFiles
// ---------------------------------------------------------------------------------------------

bool TDictQZ::checkTablesAgainstFiles(const LogSink& log) {
  dbf::WorkArea* tablas = dbf::areaOf(alias(SetTable::Tablas));
  dbf::WorkArea* campos = dbf::areaOf(alias(SetTable::Campos));
  dbf::WorkArea* indices = dbf::areaOf(alias(SetTable::Indices));
  // Without all three tables there is nothing to compare with. The false answer makes CheckFiles
  // skip both the log file and the closing message.
  if (!tablas || !campos || !indices) return false;
  // The walk below moves the record and changes the order of these three areas, which belong to
  // the open set and may be in use elsewhere. Their status is taken here and put back at the end.
  const auto tablasStatus = frame::ASETSTATUS(tablas->alias());
  const auto camposStatus = frame::ASETSTATUS(campos->alias());
  const auto indicesStatus = frame::ASETSTATUS(indices->alias());

  (void)tablas->setOrderNumber(1);
  for (bool more = tablas->goTop(); more && !tablas->eof(); more = tablas->skip(1)) {
    const std::string tabla = textField(*tablas, "TABLA");
    log("Comprobando tabla : " + tabla);
    const std::string fichero = base::allTrim(textField(*tablas, "FICHERO"));
    const std::string ruta = base::allTrim(textField(*tablas, "RUTA"));
    // The stored path is used only when EXACTA is set and RUTA is not blank. Otherwise folder
    // stays empty, and the message for a file that does not open shows frame::CPATHDBF() in its
    // place.
    const std::string folder = logicalField(*tablas, "EXACTA") && !ruta.empty() ? dictionaryFolder(ruta) : std::string();

    // Read before the real file is opened, while the set's areas are the only ones this loop is
    // using. A table without rows here gives an empty list, which shows up as a different number
    // of fields.
    const auto dictFields = describedRows<FieldDescription>(*campos, tabla, [](dbf::WorkArea& a) {
      return FieldDescription{textField(a, "CAMPO"), textField(a, "TIPO"), static_cast<int>(numberField(a, "LONGITUD")),
                              static_cast<int>(numberField(a, "DECIMAL"))};
    });
    const auto dictTags = describedRows<TagDescription>(*indices, tabla, [](dbf::WorkArea& a) {
      return TagDescription{textField(a, "TAG"), textField(a, "EXPRESION")};
    });

    const int keep = dbf::currentAreaNumber();
    // VIEWADD receives the address of this string and the alias is read after NOPENVIEW, so it has
    // to live across both calls. Declaring it inside the loop gives each table a fresh one.
    std::string fileAlias;
    frame::VIEWBEGIN(true);
    frame::VIEWADD(fichero, &fileAlias, {}, {}, false, false, folder);
    const int view = frame::NOPENVIEW();
    if (view == 0) {
      // A file the check cannot open is not a file that agrees with the dictionary.
      log("   Imposible abrir fichero " + (folder.empty() ? frame::CPATHDBF() : folder) + fichero);
      log("Comprobación NO OK");
      (void)dbf::selectArea(keep);
      // Goes on to the loop's skip, so one file that cannot be opened does not end the check of
      // the remaining tables.
      continue;
    }
    // The file's description is copied into these lists because its view is closed before the
    // comparison. If the alias finds no area they stay empty, and the counts then differ from any
    // dictionary entry that has fields or tags.
    std::vector<FieldDescription> fileFields;
    std::vector<TagDescription> fileTags;
    if (dbf::WorkArea* file = dbf::areaOf(fileAlias)) {
      for (int i = 1; i <= file->fieldCount(); ++i)
        fileFields.push_back({file->fieldName(i), std::string(1, file->fieldType(i)), file->fieldLen(i),
                              file->fieldDec(i)});
      for (const dbf::WorkArea::OrderInfo& order : file->orders()) fileTags.push_back({order.name, order.key});
    }
    (void)frame::RESTOREVIEW(view);
    (void)dbf::selectArea(keep);

    // An empty result is the only sign of agreement; any line at all makes the verdict NO OK.
    const std::vector<std::string> lines = compareStructures(fileFields, dictFields, fileTags, dictTags);
    for (const std::string& line : lines) log(line);
    log(lines.empty() ? "Comprobación OK" : "Comprobación NO OK");
  }

  if (tablasStatus) (void)frame::GETSTATUS(tablas->alias(), *tablasStatus);
  if (camposStatus) (void)frame::GETSTATUS(campos->alias(), *camposStatus);
  if (indicesStatus) (void)frame::GETSTATUS(indices->alias(), *indicesStatus);
  return true;
}

bool TDictQZ::rebuildChainedRelations(const LogSink& log) {
  // RelTab is emptied and refilled: nobody else may read it meanwhile. Without it exclusively
  // (Activate has said so) it is left as it is.
  if (!Activate("ID", true)) return false;
  // Taken after Activate, which closes the old view and opens the set again: aliases or area
  // pointers fetched earlier could belong to areas that are gone.
  const std::string relAlias = alias(SetTable::Relacion);
  const std::string relTabAlias = alias(SetTable::RelTab);
  dbf::WorkArea* rel = dbf::areaOf(relAlias);
  dbf::WorkArea* relTab = dbf::areaOf(relTabAlias);
  if (!rel || !relTab) return false;

  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(relTab->number());
  // The steps run in this order and the first failure stops the rest: lock, empty, then rebuild
  // the index. The false answer makes CheckFiles skip the log file and the closing message.
  if (!frame::FILLOCK(0) || !relTab->zap() || !relTab->reindex()) {
    (void)relTab->unlock();
    (void)dbf::selectArea(previous);
    return false;
  }
  (void)relTab->setOrderNumber(1);

  // One pass may add rows that let the next pass chain further, so Relacion is walked again until
  // a pass leaves the record count of RelTab as it was. With counts 0, 10, 14, 14 the third pass
  // adds nothing and ends the loop, so there is one pass more than those that add rows.
  for (;;) {
    const std::uint32_t before = relTab->lastRec();
    (void)rel->setOrderName("IdRel");
    for (bool more = rel->goTop(); more && !rel->eof(); more = rel->skip(1)) {
      // Written in each pass, so the same relation number appears in the log once per pass.
      log("   Relación nº : " + base::str(numberField(*rel, "IDREL"), 5));
      (void)TI_GUARDARELACION(relAlias, relTabAlias, frame::recordCopy(*rel), true, true);
    }
    const std::uint32_t after = relTab->lastRec();
    if (after == before || after == 0) break;
  }
  (void)relTab->unlock();
  (void)dbf::selectArea(previous);
  return true;
}

void TDictQZ::CheckFiles(int nMode) {
  // The log control is bound to this string and the handlers below capture it, the controls and
  // log by reference, so they may run only while this call is still active.
  std::string logText;
  auto oDlg = controls::TDialog::Resource("20110", nullptr, " Comprobación ... ");
  auto oLog = controls::TMultiGet::ReDefine(100, controls::SetGet(logText), *oDlg, true);
  // The button's action holds a plain pointer: a shared one could keep the dialog alive through
  // its own button.
  auto oClose = controls::TButton::ReDefine(400, [raw = oDlg.get()] { (void)raw->End(400); }, *oDlg);

  // The check runs inside the dialog's start handler, so each line refreshes the control and
  // handles the pending events; without that the log would not be seen growing until the end.
  const LogSink log = [&](const std::string& line) {
    logText += line + "\r\n";
    oLog->Refresh();
    gui::runPendingEvents();
  };
  // Since log handles events during the check, a click on the button could end the dialog while
  // the check still writes to it. The button therefore stays disabled until the work is over.
  oDlg->bInit = [&] { oClose->Disable(); };
  oDlg->bStart = [&] {
    // Modes other than 1 and 2 run nothing and count as not run.
    const bool ran = nMode == 1 ? checkTablesAgainstFiles(log) : nMode == 2 ? rebuildChainedRelations(log) : false;
    if (ran) {
      (void)os::writeFileAtomically(kCheckLogFile, logText);
      frame::MsgInfo(base::Value(kCheckFinishedText), base::Value("Atención"));
    }
    // Outside the test, so the user can close the dialog also when the check could not run.
    oClose->Enable();
  };
  (void)oDlg->Activate(true);
}

}  // namespace dictionary
