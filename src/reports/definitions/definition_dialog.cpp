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
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/kit/tdialog.h"
#include "controls/tabs/tfolder.h"
#include "controls/edits/tget.h"
#include "controls/labels/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/visibility.h"
#include "frame/msgbox.h"
#include "frame/views.h"
#include "gui/messages.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "reports/definitions/common.h"
#include "reports/designer/designer_conditions.h"
#include "reports/designer/designer_order.h"
#include "reports/print/fonts.h"
#include "reports/definitions/pickers.h"
#include "reports/definitions/tinforme.h"

namespace reports {

namespace {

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

}  // namespace

bool TInforme::MngInformes(bool lEdit) {
  if (lEdit && !CanModify()) return false;
  const bool lDebug = dictionary::dictionaryClassData().lDebug;
  const std::string informes = TDictQZ::alias(SetTable::Informes);
  const std::string categor = TDictQZ::alias(SetTable::Categor);
  const std::string subcat = TDictQZ::alias(SetTable::SubCat);
  const std::string cabeh = TDictQZ::alias(SetTable::CabeH);
  const std::string fonts = TDictQZ::alias(SetTable::Fonts);

  WorkCopies work;
  {
    const std::string folder = dictionary::dictionaryClassData().cTempPath;
    frame::VIEWBEGIN();
    frame::VIEWADDTEMP("ICOND", &work.condicio, TDictQZ::alias(SetTable::Condicio), false, {"Tipo + Orden"}, folder);
    frame::VIEWADDTEMP("IINIC", &work.inicial, TDictQZ::alias(SetTable::Inicial), false, {"Orden", "Funcion"},
                       folder);
    frame::VIEWADDTEMP("ITABL", &work.tablas, TDictQZ::alias(SetTable::Tablas), false,
                       {"Upper( Tabla )", "Upper( Descripc ) "}, folder);
    work.nView = frame::NOPENVIEW();
    if (work.nView == 0) return false;
  }
  if (!fillTables(work.tablas, lDebug)) {
    frame::MsgStop(base::Value(kTablesNotCopiedText), base::Value("Atención"));
    return false;
  }

  ReportDefinition def;
  // The conditions and initial functions the builders edit; they reach the work copies on accept.
  std::vector<ConditionRow> conditions;
  std::vector<InitialRow> initials;
  ColumnLists columns;
  std::array<bool, 4> typeChanged{};
  bool initialsChanged = false;
  std::string categoryText, subcatText, tableText, headerText;
  if (lEdit) {
    def = readDefinition(informes);
    const std::string code = base::upper(base::allTrim(def.cInforme));
    conditions = readConditionRows(TDictQZ::alias(SetTable::Condicio), code);
    initials = readInitialRows(TDictQZ::alias(SetTable::Inicial), code);
    columns = ColInforme(TDictQZ::alias(SetTable::Columnas), code, TDictQZ::alias(SetTable::CampoRes));
    categoryText = lookUp(categor, 3, "I" + base::upper(base::allTrim(def.cCategoria)), "DESCRIPC");
    subcatText = lookUp(subcat, 2, base::upper(base::padR(base::allTrim(def.cCategoria), 5) + base::allTrim(def.cSubCat)),
                        "DESCRIPC");
    tableText = lookUp(work.tablas, 1, base::upper(base::allTrim(def.cTablaMast)), "DESCRIPC");
  }
  if (base::isBlank(def.cCabecera)) def.cCabecera = lastActiveHeader();
  headerText = lookUp(cabeh, 1, def.cCabecera, "DESCRIP");
  const int nDefaultFont = lEdit ? 0 : TI_SELECFONT(fonts);

  // The values the gets edit, at their field widths.
  std::string code = base::padR(def.cInforme, 10), category = base::padR(def.cCategoria, 5),
              sub = base::padR(def.cSubCat, 5), description = base::padR(def.cDescripc, 60),
              table = base::padR(def.cTablaMast, 10), title = base::padR(def.cTitulo, 250),
              products = base::padR(def.cProductos, 100), header = base::padR(def.cCabecera, 3),
              desde = base::padR(def.cDesde, 50), hasta = base::padR(def.cHasta, 50);
  int margin = def.nMargen, lines = def.nLineasR;
  bool master = def.lMaestro, direct = def.lDirecto, jump = def.lJump, detail = def.lDesglose;
  bool tableValid = lEdit;
  const bool withColumns = lEdit && hasColumns(base::upper(base::allTrim(def.cInforme)));

  const std::string caption =
      lEdit ? " Informe: " + base::allTrim(def.cDescripc) : std::string(" Constructor de informes");
  auto dlg = controls::TDialog::Resource("20150", nullptr, caption);
  controls::TDialog* d = dlg.get();
  std::vector<std::string> prompts = {"Datos iniciales", "Datos de impresión", "Presentación", "Establecer filtros"};
  std::vector<std::string> pages = {"20152", "20153", "20154", "20155"};
  if (lDebug) {
    prompts.push_back("Funciones de Filtro");
    pages.push_back("20156");
  }
  controls::TFolder* folder = controls::TFolder::ReDefine(kDefFolder, prompts, pages, *dlg).get();
  controls::TDialog& p1 = *folder->aDialogs[0];
  controls::TDialog& p2 = *folder->aDialogs[1];
  controls::TDialog& p3 = *folder->aDialogs[2];

  auto applyPages = [&, folder]() {
    const bool second = lEdit || tableValid;
    const bool third = lEdit && !direct && withColumns;
    if (second) folder->aDialogs[1]->Enable(); else folder->aDialogs[1]->Disable();
    for (std::size_t i = 2; i < 4; ++i) {
      if (third) folder->aDialogs[i]->Enable(); else folder->aDialogs[i]->Disable();
    }
  };

  // ---- Page 1 ----
  controls::TSay* catSay = controls::TSay::ReDefine(kDefCategoryText, controls::TextSource(categoryText), p1).get();
  controls::TSay* subSay = controls::TSay::ReDefine(kDefSubCatText, controls::TextSource(subcatText), p1).get();
  controls::TSay* tableSay = controls::TSay::ReDefine(kDefTableText, controls::TextSource(tableText), p1).get();
  controls::TGet::ReDefine(kDefCode, controls::SetGet(code), p1, "@!",
                           [&]() {
                             return !base::isBlank(code) &&
                                    TI_LNOEXISTE(base::Value(base::allTrim(code)), informes, 1);
                           },
                           [lEdit]() { return !lEdit; });
  controls::TGet* catGet = controls::TGet::ReDefine(kDefCategory, controls::SetGet(category), p1, "@!", [&]() {
                             return LVALIDCATEGORIA(categor, base::allTrim(category), "I", catSay);
                           }).get();
  controls::TGet* subGet = controls::TGet::ReDefine(kDefSubCat, controls::SetGet(sub), p1, "@!", [&]() {
                             if (base::isBlank(sub)) {
                               subSay->SetText("");
                               return true;
                             }
                             if (TI_LNOEXISTE(base::Value(base::allTrim(sub)), subcat, 1)) {
                               frame::MsgStop(base::Value(kNoSubcategoryText), base::Value("Atención"));
                               return false;
                             }
                             if (TI_LNOEXISTE(base::Value(base::allTrim(sub)), subcat, 1, "CATEGORIA",
                                              base::Value(base::allTrim(category)), "SUBCAT")) {
                               frame::MsgStop(base::Value(kForeignSubcategoryText), base::Value("Atención"));
                               return false;
                             }
                             subSay->SetText(lookUp(subcat, 2,
                                                    base::upper(base::padR(base::allTrim(category), 5) +
                                                                base::allTrim(sub)),
                                                    "DESCRIPC"));
                             return true;
                           }).get();
  controls::TGet::ReDefine(kDefDescription, controls::SetGet(description), p1, {},
                           [&]() { return !base::isBlank(description); });
  controls::TCheckBox* directBox = nullptr;
  controls::TGet* tableGet = controls::TGet::ReDefine(
      kDefTable, controls::SetGet(table), p1, "@!",
      [&]() {
        if (base::isBlank(category)) return false;
        const std::string found = lookUp(work.tablas, 1, base::upper(base::allTrim(table)), "DESCRIPC");
        if (base::isBlank(table) || TI_LNOEXISTE(base::Value(base::allTrim(table)), work.tablas, 1)) {
          frame::MsgStop(base::Value(kNoTableText), base::Value("Atención"));
          return false;
        }
        tableSay->SetText(found);
        tableValid = true;
        applyPages();
        d->AEvalWhen();
        return true;
      },
      [&]() { return !lEdit && !direct; }).get();
  controls::TGet::ReDefine(kDefTitle, controls::SetGet(title), p1);
  controls::TGet* productsGet = controls::TGet::ReDefine(kDefProducts, controls::SetGet(products), p1).get();
  controls::TCheckBox* masterBox = controls::TCheckBox::ReDefine(kDefMaster, controls::SetGet(master), p1).get();
  directBox = controls::TCheckBox::ReDefine(kDefDirect, controls::SetGet(direct), p1, [&]() {
                applyPages();
                d->AEvalWhen();
              }, [&]() { return !lEdit && tableValid; }).get();
  controls::TSay* debugLabel = controls::TSay::ReDefine(kDefDebugLabel, p1).get();
  controls::TButton::ReDefine(
      kDefCategoryPicker,
      [&]() { (void)TI_UFIND(kPickerKey, catGet, d, "Categoría", categor, "CATEGORIA", "INFDOC", base::Value("I"),
                             catSay, 3); },
      p1, [lEdit]() { return !lEdit; });
  controls::TButton::ReDefine(
      kDefSubCatPicker,
      [&]() { (void)TI_UFIND(kPickerKey, subGet, d, "Subcategoría", subcat, "SUBCAT", "CATEGORIA",
                             base::Value(base::allTrim(category)), subSay, 2); },
      p1);
  controls::TButton::ReDefine(
      kDefTablePicker,
      [&]() { (void)TI_UFIND(kPickerKey, tableGet, d, "Búsqueda de tablas maestras", work.tablas, "TABLA", {}, {},
                             tableSay, 1); },
      p1, [&]() { return !lEdit && !direct; });

  // ---- Page 2 ----
  controls::TSay* headerSay = controls::TSay::ReDefine(kDefHeaderText, controls::TextSource(headerText), p2).get();
  controls::TGet* headerGet = controls::TGet::ReDefine(kDefHeader, controls::SetGet(header), p2, "@!", [&]() {
                                if (base::isBlank(header)) {
                                  headerSay->SetText("");
                                  return true;
                                }
                                const std::string found = lookUp(cabeh, 1, base::allTrim(header), "DESCRIP");
                                if (TI_LNOEXISTE(base::Value(base::allTrim(header)), cabeh, 1)) {
                                  frame::MsgStop(base::Value(kNoHeaderText), base::Value("Atención"));
                                  return false;
                                }
                                headerSay->SetText(found);
                                return true;
                              }).get();
  controls::TButton::ReDefine(kDefHeaderPicker,
                              [&]() { (void)UFINDCABEZA(kPickerKey, headerGet, headerSay, cabeh); }, p2);
  controls::TGet::ReDefine(kDefPageTotalText, controls::SetGet(desde), p2, {}, {}, [&]() { return !direct; });
  controls::TGet::ReDefine(kDefGrandTotalText, controls::SetGet(hasta), p2, {}, {}, [&]() { return !direct; });
  controls::TGet::ReDefine(kDefMargin, controls::SetGet(margin), p2, "999");
  controls::TGet::ReDefine(kDefLines, controls::SetGet(lines), p2, "9",
                           [&]() {
                             if (lines > 0) return true;
                             frame::MsgStop(base::Value(kLinesText), base::Value("Atención"));
                             return false;
                           },
                           [&]() { return !direct; });
  int* fontOf[4] = {&def.nFntTit, &def.nFntLin, &def.nFntSub, &def.nFntTot};
  std::vector<controls::TSay*> samples;
  for (int i = 0; i < 4; ++i)
    samples.push_back(controls::TSay::ReDefine(kDefFontSample + i, controls::TextSource(""), p2).get());
  for (int i = 0; i < 4; ++i) {
    controls::TSay* sample = samples[static_cast<std::size_t>(i)];
    int* number = fontOf[i];
    controls::TButton::ReDefine(kDefFontChooser + i,
                                [&fonts, sample, number]() { *number = TI_SELECFONT(fonts, *number, sample, true); },
                                p2);
  }
  controls::TButton::ReDefine(
      kDefApplyFonts,
      [&]() {
        // The report's fonts given to every column belong to the column designer.
        base::Value args[5] = {base::Value(base::allTrim(code)), base::Value(def.nFntTit), base::Value(def.nFntLin),
                               base::Value(def.nFntSub), base::Value(def.nFntTot)};
        (void)base::tryCallFunction("TI_CNFCOLUMN", base::Args(args, 5));
      },
      p2);

  // ---- Pages 3 and 4: the summaries of each condition type with its builder and its delete-all ----
  controls::TDialog& p4 = *folder->aDialogs[3];
  static const char* const kTypes[4] = {"A", "B", "C", "D"};
  std::array<controls::TSay*, 4> summaries{};
  for (std::size_t i = 0; i < 4; ++i) {
    controls::TDialog& page = i < 2 ? p3 : p4;
    const std::string type = kTypes[i];
    summaries[i] = controls::TSay::ReDefine(kDefSortSummary + static_cast<int>(i % 2) + (i < 2 ? 0 : 10),
                                            controls::TextSource(FillSay(conditions, type, columns)), page)
                       .get();
    controls::TSay* say = summaries[i];
    auto after = [&, i, type, say](bool changedNow) {
      if (!changedNow) return;
      typeChanged[i] = true;
      say->SetText(FillSay(conditions, type, columns));
    };
    const int builder = kDefSortBuilder + static_cast<int>(i % 2) * 2 + (i < 2 ? 0 : 10);
    controls::TButton::ReDefine(builder, [&, type, after, d]() {
      after(type == "A" ? OrderBuilder(conditions, type, columns, std::nullopt, d)
                        : FilterBuilder(conditions, type, columns, d));
    }, page);
    controls::TButton::ReDefine(builder + 1, [&, type, after, d]() {
      after(MngCondicion(conditions, type, 4, std::nullopt, columns, d));
    }, page);
  }
  controls::TCheckBox::ReDefine(kDefJump, controls::SetGet(jump), p3);
  controls::TCheckBox::ReDefine(kDefDetail, controls::SetGet(detail), p3);

  // ---- Page 5 (debug mode): the initial functions ----
  if (lDebug) {
    controls::TDialog& p5 = *folder->aDialogs[4];
    auto source = std::make_shared<controls::ArraySource>(initialCells(initials));
    controls::TWBrowse* brw = controls::TWBrowse::ReDefine(kDefInitialBrowse, source, {"Orden", "Función", "Descripción"},
                                                           {40, 200, 200}, p5).get();
    auto current = [brw]() -> std::optional<std::size_t> {
      if (brw->nAt() < 1) return std::nullopt;
      return static_cast<std::size_t>(brw->nAt() - 1);
    };
    auto manage = [&, brw, source, current, d](int action) {
      if (!MngInicial(initials, action, action == 1 ? std::nullopt : current(), d)) return;
      initialsChanged = true;
      source->setRows(initialCells(initials));
      brw->SetSource(source);
      brw->GoTop();
    };
    controls::TButton::ReDefine(kDefInitialAdd, [manage]() { manage(1); }, p5);
    controls::TButton::ReDefine(kDefInitialModify, [manage]() { manage(2); }, p5);
    controls::TButton::ReDefine(kDefInitialDelete, [manage]() { manage(3); }, p5);
    brw->bLDblClick = [manage](int, int, unsigned) { manage(2); };
    brw->bKeyDown = [manage](int nKey, unsigned) {
      const char key = base::upperChar(static_cast<char>(nKey));
      if (key == 'A') manage(1);
      else if (key == 'M' || nKey == gui::VK_RETURN) manage(2);
      else if (key == 'E') manage(3);
    };
  }

  // ---- Buttons ----
  bool saved = false;
  controls::TButton::ReDefine(
      400,
      [&]() {
        def.cInforme = base::allTrim(code);
        def.cCategoria = base::allTrim(category);
        def.cSubCat = base::allTrim(sub);
        def.cDescripc = base::rTrim(description);
        def.cTablaMast = base::allTrim(table);
        def.cTitulo = base::rTrim(title);
        def.cProductos = base::rTrim(products);
        def.cCabecera = base::allTrim(header);
        def.cDesde = base::rTrim(desde);
        def.cHasta = base::rTrim(hasta);
        def.nMargen = margin;
        def.nLineasR = lines;
        def.lMaestro = master;
        def.lDirecto = direct;
        def.lJump = jump;
        def.lDesglose = detail;
        // The builders' rows reach the work copies now; the filters' and end conditions' links are
        // put right first, so that the last row of each links to nothing.
        fixLinks(conditions, "C");
        fixLinks(conditions, "D");
        DefinitionWork changes;
        changes.cCondicioAlias = work.condicio;
        changes.alChanged = typeChanged;
        if (!appendConditionRows(work.condicio, def.cInforme, conditions)) return;
        if (lEdit && !initialsChanged) {
          // Nothing to replace: the report's initial functions stay as they are.
        } else {
          if (!appendInitialRows(work.inicial, def.cInforme, initials)) return;
          changes.cInicialAlias = work.inicial;
        }
        if (GuardaInforme(def, lEdit, changes, nDefaultFont)) {
          saved = true;
          lReload = true;
          d->End(gui::IDOK);
        }
      },
      *dlg, [&]() { return tableValid; });
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, []() {}, *dlg);

  dlg->bInit = [&]() {
    if (!lDebug) {
      productsGet->Hide();
      masterBox->Hide();
      directBox->Hide();
      debugLabel->Hide();
    }
    applyPages();
    if (lEdit)
      TI_SHOWCOLORS(fonts, {def.nFntTit, def.nFntLin, def.nFntSub, def.nFntTot}, samples, 1, 1, 4);
    else
      for (controls::TSay* sample : samples) (void)TI_SELECFONT(fonts, nDefaultFont, sample);
  };
  dlg->Activate(true);
  return saved;
}

}  // namespace reports
