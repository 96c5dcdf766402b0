// Registration of the report engine's routines by name, and its reset (contract in registration.h).
//
// Each wrapper reads its arguments as data passes them: a missing or nil argument takes the routine's
// default.
#include "reports/registration.h"

#include "base/args.h"
#include "base/registry.h"
#include "base/value.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary/tdictqz.h"
#include "reports/definitions/category_dialogs.h"
#include "reports/definitions/common.h"
#include "reports/definitions/conditions.h"
#include "reports/definitions/editor_pickers.h"
#include "reports/definitions/fonts.h"
#include "reports/definitions/pickers.h"
#include "reports/definitions/restore.h"
#include "reports/definitions/tinforme.h"
#include "reports/definitions/wait_box.h"
#include "reports/designer/column_fonts.h"
#include "reports/designer/designer_columns.h"
#include "reports/designer/designer_columns_dialog.h"
#include "reports/print/design_preview.h"
#include "reports/print/header_model_dialogs.h"
#include "reports/print/quick_report_file.h"
#include "reports/run/run_currency.h"
#include "reports/trees/listings_tree.h"
#include "reports/trees/report_windows.h"

namespace reports {

namespace {

using base::Args;
using base::Value;

using base::args::arg;
using base::args::logical;
using base::args::text;
// The report routines take whole numbers (sizes, counts, options).
int number(Args a, std::size_t i, int fallback = 0) { return static_cast<int>(base::args::number(a, i, fallback)); }

Value textList(const std::vector<std::string>& items) {
  base::Array out;
  for (const std::string& s : items) out.push_back(Value(s));
  return Value::makeArray(std::move(out));
}

std::vector<std::string> textsOf(const Value& list) {
  std::vector<std::string> out;
  if (!list.isArray()) return out;
  for (const Value& v : *list.array())
    if (v.isText()) out.push_back(v.text());
  return out;
}

std::vector<int> numbersOf(const Value& list) {
  std::vector<int> out;
  if (!list.isArray()) return out;
  for (const Value& v : *list.array()) out.push_back(static_cast<int>(v.numberOr(0)));
  return out;
}

}  // namespace

namespace {

// The report generator's entries of the dictionary window. They work on the set the window has open,
// in debug mode (every row visible).
void installDictionaryWindowReports() {
  constexpr std::size_t kReportListSlot = 6;  // the report list's browse window (slot 7)
  dictionary::setWindowAction("Informes", [](dictionary::TDictQZ&) {
    dictionary::DictionaryClassData& data = dictionary::dictionaryClassData();
    const std::shared_ptr<TInforme>& open = openReportList();
    if (data.alOpen[kReportListSlot] && open && open->lFromDict && open->oBrw) {
      open->oBrw->Show();
      return;
    }
    auto informe = TInforme::New({}, true);
    data.lDebug = true;
    openReportList() = informe;
    (void)informe->Activate(0, std::string_view("I"));
  });
  dictionary::setWindowAction("Arbol_Informes", [](dictionary::TDictQZ&) {
    auto informe = TInforme::New({}, true);
    dictionary::dictionaryClassData().lDebug = true;
    (void)informe->ActivateArbol();
  });
  dictionary::setWindowAction("Arbol_Graficos", [](dictionary::TDictQZ&) {
    auto informe = TInforme::New({}, true);
    dictionary::dictionaryClassData().lDebug = true;
    (void)ArbolGraficos();
  });
  base::registerFunction("MNGCATEGORIAS", base::Effects::ShowsWindows,
                         [](Args a) { return Value(MngCategorias(dictionary::modelActionOf(number(a, 0, 1)))); });
  base::registerFunction("MNGSUBCAT", base::Effects::ShowsWindows,
                         [](Args a) { return Value(MngSubCat(dictionary::modelActionOf(number(a, 0, 1)))); });
}

}  // namespace

void registerReportsFunctions() {
  installQuickReportFileDevice();
  installEditorPickers();
  // The dictionary window's "Cabeceras" button opens the list of header models.
  dictionary::setWindowAction("CabInformes", [](dictionary::TDictQZ&) { (void)CabInformes(); });
  installDictionaryWindowReports();
  // The column designer's preview prints through the report engine, which sits above the designer.
  setColumnsPreview([](const ColumnsWork& work) { (void)DoPreview(work); });
  base::registerFunction("TI_AAJUSTES", base::Effects::None, [](Args) { return textList(TI_AAJUSTES()); });
  base::registerFunction("TI_ACAJUSTES", base::Effects::None, [](Args) { return textList(TI_ACAJUSTES()); });
  base::registerFunction("TI_UVALTIPO", base::Effects::None, [](Args a) { return TI_UVALTIPO(text(a, 0)); });
  base::registerFunction("TI_NVALTON", base::Effects::None, [](Args a) { return Value(TI_NVALTON(arg(a, 0))); });
  base::registerFunction("TI_LVALTOL", base::Effects::None, [](Args a) { return Value(TI_LVALTOL(arg(a, 0))); });
  base::registerFunction("TI_LNOEXISTE", base::Effects::None, [](Args a) {
    return Value(TI_LNOEXISTE(arg(a, 0), text(a, 1), number(a, 2, 1), text(a, 3), arg(a, 4), text(a, 5), text(a, 6)));
  });
  base::registerFunction("TI_FILLARRAY", base::Effects::None, [](Args a) {
    return TI_FILLARRAY(text(a, 0), textsOf(arg(a, 1)), text(a, 2), arg(a, 3), number(a, 4, 1), text(a, 5),
                        arg(a, 6).isNil() ? Value(true) : arg(a, 6));
  });
  base::registerFunction("TI_RECCOPY", base::Effects::WritesTables, [](Args a) { return Value(TI_RECCOPY(text(a, 0))); });
  base::registerFunction("LVALIDCATEGORIA", base::Effects::None,
                         [](Args a) { return Value(LVALIDCATEGORIA(text(a, 0), text(a, 1), text(a, 2))); });
  base::registerFunction("LISANYPRINTER", base::Effects::Connects | base::Effects::TouchesFiles, [](Args) { return Value(LISANYPRINTER()); });

  base::registerFunction("TI_SELECFONT", base::Effects::ShowsWindows,
                         [](Args a) { return Value(TI_SELECFONT(text(a, 0), number(a, 1), nullptr, logical(a, 3))); });
  base::registerFunction("TI_NSIZE", base::Effects::None, [](Args a) { return Value(TI_NSIZE(arg(a, 0).numberOr(0))); });
  base::registerFunction("TI_NPOSFONT", base::Effects::None,
                         [](Args a) { return Value(TI_NPOSFONT(number(a, 0), numbersOf(arg(a, 1)))); });

  base::registerFunction("TI_OPENDLGWAIT", base::Effects::ShowsWindows, [](Args a) {
    TI_OPENDLGWAIT(arg(a, 0).isText() ? text(a, 0) : std::string(kWaitBoxDefaultText), text(a, 1));
    return Value();
  });
  base::registerFunction("TI_CLOSEDLGWAIT", base::Effects::ShowsWindows, [](Args) {
    TI_CLOSEDLGWAIT();
    return Value();
  });

  base::registerFunction("TI_UDBLFINBIN", base::Effects::ShowsWindows, [](Args a) {
    return TI_UDBLFINBIN(nullptr, text(a, 1), text(a, 2), text(a, 3), text(a, 4), arg(a, 5));
  });
  base::registerFunction("UFIND", base::Effects::None, [](Args a) {
    const std::optional<std::string> code = UFIND(text(a, 0));
    return code ? Value(*code) : Value();
  });
  base::registerFunction("TI_RECUPERAINF", base::Effects::WritesTables, [](Args a) { return Value(TI_RECUPERAINF(text(a, 0))); });
  base::registerFunction("TI_UFINDINFORME", base::Effects::None, [](Args a) {
    const std::optional<std::string> code = TI_UFINDINFORME(text(a, 0), text(a, 1));
    return code ? Value(*code) : Value();
  });
  // The entries of the applications' menus. INFORMES( folder, report, view to reuse, parameters,
  // alternative data alias, tree, conditions text, currency flag ): all but the tree flag go to the run
  // of a report named by the caller.
  base::registerFunction("INFORMES", base::Effects::ShowsWindows, [](Args a) {
    const bool tree = !base::args::given(a, 5) || !arg(a, 5).isLogical() || arg(a, 5).logical();
    RunOptions caller;
    caller.nReuseView = number(a, 2);
    splitRunParams(arg(a, 3), caller);
    caller.cDataAlias = text(a, 4);
    caller.cConditionsText = text(a, 6);
    if (arg(a, 7).isLogical()) caller.lEuros = arg(a, 7).logical();
    return Value(INFORMES(text(a, 0), text(a, 1), tree, caller));
  });
  // INFDIRECTO( folder, report, view, alias of the line table, conditions text ).
  base::registerFunction("INFDIRECTO", base::Effects::ShowsWindows, [](Args a) {
    return Value(INFDIRECTO(text(a, 0), text(a, 1), number(a, 2), text(a, 3), text(a, 4)));
  });
  base::registerFunction("INFGRAFICOS", base::Effects::ShowsWindows, [](Args a) { return Value(INFGRAFICOS(text(a, 0))); });
  // Header models, listings and the words listing expressions use.
  base::registerFunction("CABECERA", base::Effects::ShowsWindows, [](Args a) {
    const bool fromMenu = !base::args::given(a, 0) || !arg(a, 0).isLogical() || arg(a, 0).logical();
    return Value(CABECERA(fromMenu, text(a, 1)));
  });
  base::registerFunction("ARBOLDELISTADOS", base::Effects::ShowsWindows, [](Args a) {
    auto textOr = [&a](std::size_t i, const char* fallback) {
      return base::args::given(a, i) && arg(a, i).isText() ? arg(a, i).text() : std::string(fallback);
    };
    return Value(ARBOLDELISTADOS(logical(a, 0), textOr(1, "Listados"), textOr(2, "ArbolDeListados"),
                                 textOr(3, "Listados"), logical(a, 4), logical(a, 5)));
  });
  base::registerFunction("M", base::Effects::ShowsWindows, [](Args a) {
    M(text(a, 0), text(a, 1));
    return Value();
  });
  // The framework's own answer: these programs show no listing or chart modelessly. A program that
  // does registers its own routine under the name, which LHAYLISTADOSENPANTALLA() then asks.
  base::registerFunction("LHAYLISTADOSENPANTALLA", base::Effects::None, [](Args) { return Value(false); });
  // The report designer: its lists, masks and the routines of its column and condition dialogs.
  base::registerFunction("TI_COLUMNAS", base::Effects::ShowsWindows, [](Args a) { return Value(Columnas(text(a, 0))); });
  base::registerFunction("TI_CNFCOLUMN", base::Effects::ShowsWindows, [](Args a) { return Value(TI_CNFCOLUMN(text(a, 0))); });
  base::registerFunction("TI_TIPOCOL", base::Effects::None, [](Args a) { return Value(TI_TIPOCOL(number(a, 0))); });
  base::registerFunction("TI_LENCAMPO", base::Effects::None, [](Args a) { return Value(TI_LENCAMPO(number(a, 0))); });
  base::registerFunction("TI_LDELETE", base::Effects::WritesTables, [](Args a) { return Value(TI_LDELETE(text(a, 0), text(a, 1))); });
  base::registerFunction("_US", base::Effects::None, [](Args a) { return Value(_US(text(a, 0))); });
  base::registerFunction("TI_CPICTURE", base::Effects::None,
                         [](Args a) { return Value(TI_CPICTURE(number(a, 0), number(a, 1), logical(a, 2))); });
  // The mask is handed back as a picture; nothing in it is ever evaluated.
  base::registerFunction("TI_MASCARA", base::Effects::None, [](Args a) {
    return Value(TI_MASCARA(text(a, 0), logical(a, 1), text(a, 2), logical(a, 3), number(a, 4), number(a, 5), text(a, 6)));
  });
  base::registerFunction("TI_AOPERA", base::Effects::None, [](Args) { return textList(TI_AOPERA()); });
  base::registerFunction("TI_ALOGICO", base::Effects::None, [](Args) { return textList(TI_ALOGICO()); });
  base::registerFunction("CMASCARANUMEROS", base::Effects::None, [](Args a) { return Value(CMASCARANUMEROS(text(a, 0), text(a, 1))); });
  base::registerFunction("TI_CHORATOMIN", base::Effects::None, [](Args a) { return Value(TI_CHORATOMIN(text(a, 0))); });
  base::registerFunction("TI_NMINTOHORA", base::Effects::None, [](Args a) { return Value(TI_NMINTOHORA(number(a, 0))); });
}

void resetForTests() {
  openReportList().reset();
  resetWaitBox();
  forgetModelessListingsTree();
  (void)TI_LGRAFICOFROMDICT(true);
  setFontChooser({});
  setProfileDeviceSource({});
}

}  // namespace reports
