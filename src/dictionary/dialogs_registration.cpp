// Registration of the dictionary window's dialogs (contract in dialogs_registration.h). A missing or
// nil argument takes the routine's default.
#include "dictionary/dialogs_registration.h"

#include "base/args.h"
#include "base/registry.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "dbf/workarea.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/expression_builder.h"
#include "dictionary/field_dialog.h"
#include "dictionary/import_dialog.h"
#include "dictionary/index_dialog.h"
#include "dictionary/object_inspector.h"
#include "dictionary/report_fields.h"
#include "dictionary/table_dialog.h"
#include "dictionary/table_report.h"

namespace dictionary {

namespace {

using base::Args;
using base::Value;
using base::args::logical;
using base::args::number;
using base::args::text;

// The table of TI_REPORT's argument: an alias, or a browse over a table; "" (the selected table)
// for anything else.
std::string reportAlias(const Value& v) {
  // Text is handed on as it is, without looking whether a table is open under that alias.
  if (v.isText()) return v.text();
  if (!v.isObject()) return {};
  // Each step may fail and leaves a null for the next: an object that is no browse, a browse whose
  // source is no table, an area number with no work area. All of these end in the empty string.
  auto* browse = dynamic_cast<controls::TWBrowse*>(v.object().get());
  auto* source = browse ? dynamic_cast<controls::TableSource*>(browse->oSource.get()) : nullptr;
  dbf::WorkArea* area = source ? dbf::areaAt(source->areaNumber()) : nullptr;
  return area ? area->alias() : std::string();
}

}  // namespace

void registerDictionaryDialogs() {
  // The hook passes true as the dictionary-table flag whatever the table is, and drops the
  // builder's answer.
  setExpressionBuilder([](std::string_view cTable, controls::TGet* oGet) { (void)ExpBuilder(cTable, oGet, true); });
  base::registerFunction("MNGCAMPO", base::Effects::ShowsWindows, [](Args a) { return Value(MngCampo(logical(a, 0, false), text(a, 1), text(a, 2))); });
  base::registerFunction("MNGINDICE", base::Effects::ShowsWindows, [](Args a) {
    // Without a second argument the action number is 1, an add.
    return Value(MngIndice(text(a, 0), modelActionOf(static_cast<int>(number(a, 1, 1)))));
  });
  base::registerFunction("DELINDICE", base::Effects::ShowsWindows, [](Args) { return Value(DelIndice()); });
  base::registerFunction("EDITTABLE", base::Effects::ShowsWindows, [](Args a) { return Value(EditTable(text(a, 0))); });
  base::registerFunction("IMPORTTABLES", base::Effects::ShowsWindows, [](Args) { return Value(ImportTables()); });
  // Argument 1 is never read and a null get is passed instead; the flag stands at index 2 and is
  // true when left out.
  base::registerFunction("EXPBUILDER", base::Effects::ShowsWindows, [](Args a) { return Value(ExpBuilder(text(a, 0), nullptr, logical(a, 2, true))); });
  base::registerFunction("FINFO1", base::Effects::ShowsWindows, [](Args a) { return Value(FINFO1(text(a, 0), static_cast<int>(number(a, 1)))); });
  base::registerFunction("FINFO2", base::Effects::ShowsWindows, [](Args a) { return FINFO2(text(a, 0), static_cast<int>(number(a, 1))); });
  base::registerFunction("TI_REPORT", base::Effects::ShowsWindows,
                         [](Args a) { return Value(TI_REPORT(reportAlias(a.empty() ? Value() : a[0]))); });
  base::registerFunction("TI_OBJECTINSPECTOR", base::Effects::ShowsWindows, [](Args a) {
    TI_OBJECTINSPECTOR(a.empty() ? Value() : a[0]);
    return Value();
  });
  base::registerFunction("TI_UFUNCION", base::Effects::ShowsWindows, [](Args a) {
    // The result is optional: no name comes back as nil, so a caller can tell it from an empty
    // text.
    const auto name = TI_UFUNCION(text(a, 0));
    return name ? Value(*name) : Value();
  });
}

}  // namespace dictionary
