// The definition dialog of a report (TInforme::MngInformes, contract in tinforme.h).
//
// The dialog edits copies of the values and hands them to GuardaInforme, which writes. Its pages
// are: 1 "Datos iniciales", 2 "Datos de impresión", 3 "Presentación", 4 "Establecer filtros" and,
// in debug mode, 5 "Funciones de Filtro". The sort, grouping, filter and initial-function builders
// of pages 3 to 5 belong to the report designer; this dialog only hands them the work copies.
#include <array>
#include <memory>
#include <optional>

#include "base/registry.h"
#include "base/text.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/tabs/tfolder.h"
#include "dbf/workarea.h"
#include "dictionary/visibility.h"
#include "frame/msgbox.h"
#include "frame/views.h"
#include "gui/messages.h"
#include "reports/definitions/common.h"
#include "reports/definitions/condition_dialogs.h"
#include "reports/definitions/conditions.h"
#include "reports/definitions/fonts.h"
#include "reports/definitions/pickers.h"
#include "reports/definitions/tinforme.h"

namespace reports {

namespace {

using dictionary::ModelActionKind;
using dictionary::SetTable;
using dictionary::TDictQZ;

// The work copies of the dialog: a view of three temporary tables, closed (and erased) with it.
struct WorkCopies {
  int nView = 0;
  std::string condicio;
  std::string inicial;
  std::string tablas;
  ~WorkCopies() {
    if (nView != 0) (void)frame::RESTOREVIEW(nView);
  }
};

// The rows of the initial functions as the page's browse shows them.
std::vector<std::vector<std::string>> initialCells(const std::vector<InitialRow>& rows) {
  std::vector<std::vector<std::string>> cells;
  for (const InitialRow& r : rows) cells.push_back({std::to_string(r.nOrden), r.cFuncion, r.cDescripc});
  return cells;
}

// Shown when the work copy of the master tables could not be written: the dialog does not open.
constexpr const char* kTablesNotCopiedText = "No se ha podido preparar la lista de tablas del diccionario.";

// The dictionary tables offered as master tables. False when the work copy refused a row (the list
// would lack tables the report may use).
bool fillTables(const std::string& work, bool lDebug) {
  const std::string tablas = TDictQZ::alias(SetTable::Tablas);
  AreaKeeper keep(tablas);
  dbf::WorkArea* area = dbf::currentArea();
  dbf::WorkArea* target = dbf::areaOf(work);
  if (!keep.isOpen() || target == nullptr) return true;
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip()) {
    if (!lDebug && (fieldKey("VISIBLE") != "S" || !dictionary::isRowVisible(fieldValue("PRODUCTOS").textOr({}))))
      continue;
    if (!target->append()) return false;
    for (int i = 1; i <= area->fieldCount(); ++i)
      if (!target->fieldPut(i, area->fieldGet(i))) return false;
  }
  return target->commit();
}

// The description of a row found by key in an order of a table ("" when absent).
std::string lookUp(const std::string& alias, int order, const std::string& key, const char* field) {
  AreaKeeper keep(alias);
  if (!keep.isOpen()) return {};
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(order);
  if (!area->seek(base::Value(key), false)) return {};
  return base::allTrim(fieldValue(field).textOr({}));
}

// The code of the last header model marked active ("" when none).
std::string lastActiveHeader() {
  AreaKeeper keep(TDictQZ::alias(SetTable::CabeH));
  if (!keep.isOpen()) return {};
  dbf::WorkArea* area = dbf::currentArea();
  std::string code;
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip())
    if (fieldValue("ACTIVO").logicalOr(false)) code = fieldValue("COD").textOr({});
  return code;
}

bool hasColumns(const std::string& code) {
  AreaKeeper keep(TDictQZ::alias(SetTable::Columnas));
  if (!keep.isOpen()) return false;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  return area->seek(base::Value(base::padR(code, 10)), false) && fieldKey("INFORME") == code;
}

// ---- The dialog's phases ----
//
// MngInformes opens the work copies (openWorkCopies), reads the definition into the form
// (readForm), defines the pages one by one (definePage1 ... defineInitialsPage) and the buttons
// (defineButtons), and runs the dialog. Every action the pages define works on the form, which lives
// until the dialog has closed.

// What the pages share: the definition, the builders' rows and the values the gets edit.
struct DefinitionForm {
  bool lEdit = false;
  bool lDebug = false;
  std::string informes, categor, subcat, cabeh, fonts;  // the dictionary's aliases
  WorkCopies* work = nullptr;

  ReportDefinition def;
  // The conditions and initial functions the builders edit; they reach the work copies on accept.
  std::vector<ConditionRow> conditions;
  std::vector<InitialRow> initials;
  ColumnLists columns;
  std::array<bool, 4> typeChanged{};
  bool initialsChanged = false;
  std::string categoryText, subcatText, tableText, headerText;
  int nDefaultFont = 0;

  // The values the gets edit, at their field widths.
  std::string code, category, sub, description, table, title, products, header, desde, hasta;
  int margin = 0, lines = 0;
  bool master = false, direct = false, jump = false, detail = false;
  bool tableValid = false;
  bool withColumns = false;

  controls::TDialog* d = nullptr;
  controls::TFolder* folder = nullptr;
  controls::TGet* productsGet = nullptr;
  controls::TCheckBox* masterBox = nullptr;
  controls::TCheckBox* directBox = nullptr;
  controls::TSay* debugLabel = nullptr;
  std::vector<controls::TSay*> samples;

  // Page 2 opens once there is a master table, pages 3 and 4 for a report with columns to sort by.
  void applyPages() {
    const bool second = lEdit || tableValid;
    const bool third = lEdit && !direct && withColumns;
    if (second) folder->aDialogs[1]->Enable(); else folder->aDialogs[1]->Disable();
    for (std::size_t i = 2; i < 4; ++i) {
      if (third) folder->aDialogs[i]->Enable(); else folder->aDialogs[i]->Disable();
    }
  }
};

// The three work copies as a view of temporary tables. False when the view could not be opened.
bool openWorkCopies(WorkCopies& work) {
  const std::string folder = dictionary::dictionaryClassData().cTempPath;
  frame::VIEWBEGIN();
  frame::VIEWADDTEMP("ICOND", &work.condicio, TDictQZ::alias(SetTable::Condicio), false, {"Tipo + Orden"}, folder);
  frame::VIEWADDTEMP("IINIC", &work.inicial, TDictQZ::alias(SetTable::Inicial), false, {"Orden", "Funcion"},
                     folder);
  frame::VIEWADDTEMP("ITABL", &work.tablas, TDictQZ::alias(SetTable::Tablas), false,
                     {"Upper( Tabla )", "Upper( Descripc ) "}, folder);
  work.nView = frame::NOPENVIEW();
  return work.nView != 0;
}

// The report's definition, its builders' rows and the descriptions the pages show; the edited values
// at their field widths.
void readForm(DefinitionForm& f) {
  if (f.lEdit) {
    f.def = readDefinition(f.informes);
    const std::string code = base::upper(base::allTrim(f.def.cInforme));
    f.conditions = readConditionRows(TDictQZ::alias(SetTable::Condicio), code);
    f.initials = readInitialRows(TDictQZ::alias(SetTable::Inicial), code);
    f.columns = ColInforme(TDictQZ::alias(SetTable::Columnas), code, TDictQZ::alias(SetTable::CampoRes));
    f.categoryText = lookUp(f.categor, 3, "I" + base::upper(base::allTrim(f.def.cCategoria)), "DESCRIPC");
    f.subcatText = lookUp(f.subcat, 2,
                          base::upper(base::padR(base::allTrim(f.def.cCategoria), 5) + base::allTrim(f.def.cSubCat)),
                          "DESCRIPC");
    f.tableText = lookUp(f.work->tablas, 1, base::upper(base::allTrim(f.def.cTablaMast)), "DESCRIPC");
  }
  ReportDefinition& def = f.def;
  if (base::isBlank(def.cCabecera)) def.cCabecera = lastActiveHeader();
  f.headerText = lookUp(f.cabeh, 1, def.cCabecera, "DESCRIP");
  f.nDefaultFont = f.lEdit ? 0 : TI_SELECFONT(f.fonts);

  f.code = base::padR(def.cInforme, 10);
  f.category = base::padR(def.cCategoria, 5);
  f.sub = base::padR(def.cSubCat, 5);
  f.description = base::padR(def.cDescripc, 60);
  f.table = base::padR(def.cTablaMast, 10);
  f.title = base::padR(def.cTitulo, 250);
  f.products = base::padR(def.cProductos, 100);
  f.header = base::padR(def.cCabecera, 3);
  f.desde = base::padR(def.cDesde, 50);
  f.hasta = base::padR(def.cHasta, 50);
  f.margin = def.nMargen;
  f.lines = def.nLineasR;
  f.master = def.lMaestro;
  f.direct = def.lDirecto;
  f.jump = def.lJump;
  f.detail = def.lDesglose;
  f.tableValid = f.lEdit;
  f.withColumns = f.lEdit && hasColumns(base::upper(base::allTrim(def.cInforme)));
}

// Page 1 "Datos iniciales": code, category, subcategory, description, master table, title and, in
// debug mode, products, master and direct.
void definePage1(DefinitionForm& f, controls::TDialog& p1) {
  controls::TDialog* d = f.d;
  controls::TSay* catSay = controls::TSay::ReDefine(kDefCategoryText, controls::TextSource(f.categoryText), p1).get();
  controls::TSay* subSay = controls::TSay::ReDefine(kDefSubCatText, controls::TextSource(f.subcatText), p1).get();
  controls::TSay* tableSay = controls::TSay::ReDefine(kDefTableText, controls::TextSource(f.tableText), p1).get();
  const bool lEdit = f.lEdit;
  controls::TGet::ReDefine(kDefCode, controls::SetGet(f.code), p1, "@!",
                           [&f]() {
                             return !base::isBlank(f.code) &&
                                    TI_LNOEXISTE(base::Value(base::allTrim(f.code)), f.informes, 1);
                           },
                           [lEdit]() { return !lEdit; });
  controls::TGet* catGet =
      controls::TGet::ReDefine(kDefCategory, controls::SetGet(f.category), p1, "@!", [&f, catSay]() {
        return LVALIDCATEGORIA(f.categor, base::allTrim(f.category), "I", catSay);
      }).get();
  controls::TGet* subGet = controls::TGet::ReDefine(kDefSubCat, controls::SetGet(f.sub), p1, "@!", [&f, subSay]() {
                             if (base::isBlank(f.sub)) {
                               subSay->SetText("");
                               return true;
                             }
                             if (TI_LNOEXISTE(base::Value(base::allTrim(f.sub)), f.subcat, 1)) {
                               frame::MsgStop(base::Value(kNoSubcategoryText), base::Value("Atención"));
                               return false;
                             }
                             if (TI_LNOEXISTE(base::Value(base::allTrim(f.sub)), f.subcat, 1, "CATEGORIA",
                                              base::Value(base::allTrim(f.category)), "SUBCAT")) {
                               frame::MsgStop(base::Value(kForeignSubcategoryText), base::Value("Atención"));
                               return false;
                             }
                             subSay->SetText(lookUp(f.subcat, 2,
                                                    base::upper(base::padR(base::allTrim(f.category), 5) +
                                                                base::allTrim(f.sub)),
                                                    "DESCRIPC"));
                             return true;
                           }).get();
  controls::TGet::ReDefine(kDefDescription, controls::SetGet(f.description), p1, {},
                           [&f]() { return !base::isBlank(f.description); });
  controls::TGet* tableGet = controls::TGet::ReDefine(
      kDefTable, controls::SetGet(f.table), p1, "@!",
      [&f, tableSay, d]() {
        if (base::isBlank(f.category)) return false;
        const std::string found = lookUp(f.work->tablas, 1, base::upper(base::allTrim(f.table)), "DESCRIPC");
        if (base::isBlank(f.table) || TI_LNOEXISTE(base::Value(base::allTrim(f.table)), f.work->tablas, 1)) {
          frame::MsgStop(base::Value(kNoTableText), base::Value("Atención"));
          return false;
        }
        tableSay->SetText(found);
        f.tableValid = true;
        f.applyPages();
        d->AEvalWhen();
        return true;
      },
      [&f]() { return !f.lEdit && !f.direct; }).get();
  controls::TGet::ReDefine(kDefTitle, controls::SetGet(f.title), p1);
  f.productsGet = controls::TGet::ReDefine(kDefProducts, controls::SetGet(f.products), p1).get();
  f.masterBox = controls::TCheckBox::ReDefine(kDefMaster, controls::SetGet(f.master), p1).get();
  f.directBox = controls::TCheckBox::ReDefine(kDefDirect, controls::SetGet(f.direct), p1, [&f, d]() {
                  f.applyPages();
                  d->AEvalWhen();
                }, [&f]() { return !f.lEdit && f.tableValid; }).get();
  f.debugLabel = controls::TSay::ReDefine(kDefDebugLabel, p1).get();
  controls::TButton::ReDefine(
      kDefCategoryPicker,
      [&f, catGet, catSay, d]() {
        (void)TI_UFIND(kPickerKey, catGet, d, "Categoría", f.categor, "CATEGORIA", "INFDOC", base::Value("I"), catSay,
                       3);
      },
      p1, [lEdit]() { return !lEdit; });
  controls::TButton::ReDefine(
      kDefSubCatPicker,
      [&f, subGet, subSay, d]() {
        (void)TI_UFIND(kPickerKey, subGet, d, "Subcategoría", f.subcat, "SUBCAT", "CATEGORIA",
                       base::Value(base::allTrim(f.category)), subSay, 2);
      },
      p1);
  controls::TButton::ReDefine(
      kDefTablePicker,
      [&f, tableGet, tableSay, d]() {
        (void)TI_UFIND(kPickerKey, tableGet, d, "Búsqueda de tablas maestras", f.work->tablas, "TABLA", {}, {},
                       tableSay, 1);
      },
      p1, [&f]() { return !f.lEdit && !f.direct; });
}

// Page 2 "Datos de impresión": header model, total texts, margin, lines and the four fonts.
void definePage2(DefinitionForm& f, controls::TDialog& p2) {
  controls::TSay* headerSay = controls::TSay::ReDefine(kDefHeaderText, controls::TextSource(f.headerText), p2).get();
  controls::TGet* headerGet =
      controls::TGet::ReDefine(kDefHeader, controls::SetGet(f.header), p2, "@!", [&f, headerSay]() {
        if (base::isBlank(f.header)) {
          headerSay->SetText("");
          return true;
        }
        const std::string found = lookUp(f.cabeh, 1, base::allTrim(f.header), "DESCRIP");
        if (TI_LNOEXISTE(base::Value(base::allTrim(f.header)), f.cabeh, 1)) {
          frame::MsgStop(base::Value(kNoHeaderText), base::Value("Atención"));
          return false;
        }
        headerSay->SetText(found);
        return true;
      }).get();
  controls::TButton::ReDefine(
      kDefHeaderPicker, [&f, headerGet, headerSay]() { (void)UFINDCABEZA(kPickerKey, headerGet, headerSay, f.cabeh); },
      p2);
  controls::TGet::ReDefine(kDefPageTotalText, controls::SetGet(f.desde), p2, {}, {}, [&f]() { return !f.direct; });
  controls::TGet::ReDefine(kDefGrandTotalText, controls::SetGet(f.hasta), p2, {}, {}, [&f]() { return !f.direct; });
  controls::TGet::ReDefine(kDefMargin, controls::SetGet(f.margin), p2, "999");
  controls::TGet::ReDefine(kDefLines, controls::SetGet(f.lines), p2, "9",
                           [&f]() {
                             if (f.lines > 0) return true;
                             frame::MsgStop(base::Value(kLinesText), base::Value("Atención"));
                             return false;
                           },
                           [&f]() { return !f.direct; });
  int* fontOf[4] = {&f.def.nFntTit, &f.def.nFntLin, &f.def.nFntSub, &f.def.nFntTot};
  for (int i = 0; i < 4; ++i)
    f.samples.push_back(controls::TSay::ReDefine(kDefFontSample + i, controls::TextSource(""), p2).get());
  for (int i = 0; i < 4; ++i) {
    controls::TSay* sample = f.samples[static_cast<std::size_t>(i)];
    int* number = fontOf[i];
    controls::TButton::ReDefine(kDefFontChooser + i,
                                [&f, sample, number]() { *number = TI_SELECFONT(f.fonts, *number, sample, true); },
                                p2);
  }
  controls::TButton::ReDefine(
      kDefApplyFonts,
      [&f]() {
        // The report's fonts given to every column belong to the column designer.
        const ReportDefinition& def = f.def;
        base::Value args[5] = {base::Value(base::allTrim(f.code)), base::Value(def.nFntTit), base::Value(def.nFntLin),
                               base::Value(def.nFntSub), base::Value(def.nFntTot)};
        (void)base::tryCallFunction("TI_CNFCOLUMN", base::Args(args, 5));
      },
      p2);
}

// Pages 3 and 4: the summaries of each condition type with its builder and its delete-all.
void defineConditionPages(DefinitionForm& f, controls::TDialog& p3, controls::TDialog& p4) {
  controls::TDialog* d = f.d;
  static const char* const kTypes[4] = {"A", "B", "C", "D"};
  for (std::size_t i = 0; i < 4; ++i) {
    controls::TDialog& page = i < 2 ? p3 : p4;
    const std::string type = kTypes[i];
    controls::TSay* say = controls::TSay::ReDefine(kDefSortSummary + static_cast<int>(i % 2) + (i < 2 ? 0 : 10),
                                                   controls::TextSource(FillSay(f.conditions, type, f.columns)), page)
                              .get();
    auto after = [&f, i, type, say](bool changedNow) {
      if (!changedNow) return;
      f.typeChanged[i] = true;
      say->SetText(FillSay(f.conditions, type, f.columns));
    };
    const int builder = kDefSortBuilder + static_cast<int>(i % 2) * 2 + (i < 2 ? 0 : 10);
    controls::TButton::ReDefine(builder, [&f, type, after, d]() {
      after(type == "A" ? OrderBuilder(f.conditions, type, f.columns, std::nullopt, d)
                        : FilterBuilder(f.conditions, type, f.columns, d));
    }, page);
    controls::TButton::ReDefine(builder + 1, [&f, type, after, d]() {
      after(MngCondicion(f.conditions, type, ConditionActionKind::DeleteAll, std::nullopt, f.columns, d));
    }, page);
  }
  controls::TCheckBox::ReDefine(kDefJump, controls::SetGet(f.jump), p3);
  controls::TCheckBox::ReDefine(kDefDetail, controls::SetGet(f.detail), p3);
}

// Page 5 (debug mode): the initial functions.
void defineInitialsPage(DefinitionForm& f, controls::TDialog& p5) {
  controls::TDialog* d = f.d;
  auto source = std::make_shared<controls::ArraySource>(initialCells(f.initials));
  controls::TWBrowse* brw = controls::TWBrowse::ReDefine(kDefInitialBrowse, source, {"Orden", "Función", "Descripción"},
                                                         {40, 200, 200}, p5).get();
  auto current = [brw]() -> std::optional<std::size_t> {
    if (brw->nAt() < 1) return std::nullopt;
    return static_cast<std::size_t>(brw->nAt() - 1);
  };
  auto manage = [&f, brw, source, current, d](ModelActionKind action) {
    if (!MngInicial(f.initials, action, action == ModelActionKind::Add ? std::nullopt : current(), d)) return;
    f.initialsChanged = true;
    source->setRows(initialCells(f.initials));
    brw->SetSource(source);
    brw->GoTop();
  };
  controls::TButton::ReDefine(kDefInitialAdd, [manage]() { manage(ModelActionKind::Add); }, p5);
  controls::TButton::ReDefine(kDefInitialModify, [manage]() { manage(ModelActionKind::Modify); }, p5);
  controls::TButton::ReDefine(kDefInitialDelete, [manage]() { manage(ModelActionKind::Delete); }, p5);
  brw->bLDblClick = [manage](int, int, unsigned) { manage(ModelActionKind::Modify); };
  brw->bKeyDown = [manage](int nKey, unsigned) {
    const char key = base::upperChar(static_cast<char>(nKey));
    if (key == 'A') manage(ModelActionKind::Add);
    else if (key == 'M' || nKey == gui::VK_RETURN) manage(ModelActionKind::Modify);
    else if (key == 'E') manage(ModelActionKind::Delete);
  };
}

// Accept: the edited values go into the definition, the builders' rows into the work copies, and
// GuardaInforme writes. True when written.
bool saveForm(DefinitionForm& f) {
  ReportDefinition& def = f.def;
  def.cInforme = base::allTrim(f.code);
  def.cCategoria = base::allTrim(f.category);
  def.cSubCat = base::allTrim(f.sub);
  def.cDescripc = base::rTrim(f.description);
  def.cTablaMast = base::allTrim(f.table);
  def.cTitulo = base::rTrim(f.title);
  def.cProductos = base::rTrim(f.products);
  def.cCabecera = base::allTrim(f.header);
  def.cDesde = base::rTrim(f.desde);
  def.cHasta = base::rTrim(f.hasta);
  def.nMargen = f.margin;
  def.nLineasR = f.lines;
  def.lMaestro = f.master;
  def.lDirecto = f.direct;
  def.lJump = f.jump;
  def.lDesglose = f.detail;
  // The builders' rows reach the work copies now; the filters' and end conditions' links are
  // put right first, so that the last row of each links to nothing.
  fixLinks(f.conditions, "C");
  fixLinks(f.conditions, "D");
  DefinitionWork changes;
  changes.cCondicioAlias = f.work->condicio;
  changes.alChanged = f.typeChanged;
  if (!appendConditionRows(f.work->condicio, def.cInforme, f.conditions)) return false;
  if (f.lEdit && !f.initialsChanged) {
    // Nothing to replace: the report's initial functions stay as they are.
  } else {
    if (!appendInitialRows(f.work->inicial, def.cInforme, f.initials)) return false;
    changes.cInicialAlias = f.work->inicial;
  }
  return GuardaInforme(def, f.lEdit, changes, f.nDefaultFont);
}

// The dialog's buttons: accept (400), cancel (401) and help (402). `saved` and `reload` are set when
// the definition was written.
void defineButtons(DefinitionForm& f, controls::TDialog& dlg, bool& saved, bool& reload) {
  controls::TDialog* d = f.d;
  controls::TButton::ReDefine(
      400,
      [&f, &saved, &reload, d]() {
        if (!saveForm(f)) return;
        saved = true;
        reload = true;
        d->End(gui::IDOK);
      },
      dlg, [&f]() { return f.tableValid; });
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, []() {}, dlg);
}

}  // namespace

bool TInforme::MngInformes(bool lEdit) {
  if (lEdit && !CanModify()) return false;
  DefinitionForm f;
  f.lEdit = lEdit;
  f.lDebug = dictionary::dictionaryClassData().lDebug;
  f.informes = TDictQZ::alias(SetTable::Informes);
  f.categor = TDictQZ::alias(SetTable::Categor);
  f.subcat = TDictQZ::alias(SetTable::SubCat);
  f.cabeh = TDictQZ::alias(SetTable::CabeH);
  f.fonts = TDictQZ::alias(SetTable::Fonts);

  WorkCopies work;
  f.work = &work;
  if (!openWorkCopies(work)) return false;
  if (!fillTables(work.tablas, f.lDebug)) {
    frame::MsgStop(base::Value(kTablesNotCopiedText), base::Value("Atención"));
    return false;
  }
  readForm(f);

  const std::string caption =
      lEdit ? " Informe: " + base::allTrim(f.def.cDescripc) : std::string(" Constructor de informes");
  auto dlg = controls::TDialog::Resource("20150", nullptr, caption);
  f.d = dlg.get();
  std::vector<std::string> prompts = {"Datos iniciales", "Datos de impresión", "Presentación", "Establecer filtros"};
  std::vector<std::string> pages = {"20152", "20153", "20154", "20155"};
  if (f.lDebug) {
    prompts.push_back("Funciones de Filtro");
    pages.push_back("20156");
  }
  f.folder = controls::TFolder::ReDefine(kDefFolder, prompts, pages, *dlg).get();
  definePage1(f, *f.folder->aDialogs[0]);
  definePage2(f, *f.folder->aDialogs[1]);
  defineConditionPages(f, *f.folder->aDialogs[2], *f.folder->aDialogs[3]);
  if (f.lDebug) defineInitialsPage(f, *f.folder->aDialogs[4]);
  bool saved = false;
  defineButtons(f, *dlg, saved, lReload);

  dlg->bInit = [&f]() {
    if (!f.lDebug) {
      f.productsGet->Hide();
      f.masterBox->Hide();
      f.directBox->Hide();
      f.debugLabel->Hide();
    }
    f.applyPages();
    const ReportDefinition& def = f.def;
    if (f.lEdit)
      TI_SHOWCOLORS(f.fonts, {def.nFntTit, def.nFntLin, def.nFntSub, def.nFntTot}, f.samples, 1, 1, 4);
    else
      for (controls::TSay* sample : f.samples) (void)TI_SELECFONT(f.fonts, f.nDefaultFont, sample);
  };
  dlg->Activate(true);
  return saved;
}

}  // namespace reports
