// Registration of the table editors' routines (contract in table_editor_registration.h). A missing
// or nil argument takes the routine's default.
#include "dictionary/table_editor_registration.h"

#include "base/args.h"
#include "base/registry.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/expression_check.h"
#include "dictionary/field_editing.h"
#include "dictionary/field_rules.h"
#include "dictionary/plain_browse.h"
#include "dictionary/relative_folder.h"
#include "dictionary/table_editing.h"
#include "dictionary/table_structure.h"

namespace dictionary {

namespace {

using base::Args;
using base::Value;
using base::args::arg;
using base::args::logical;
using base::args::text;

// Keeps the order of the items; an empty list gives an empty array, not nil.
Value textList(const std::vector<std::string>& items) {
  base::Array list;
  for (const std::string& item : items) list.push_back(Value(item));
  return Value::makeArray(std::move(list));
}

// {{alias, order}, ...} as data gives it; other elements are skipped.
std::vector<std::pair<std::string, int>> aliasOrders(const Value& list) {
  std::vector<std::pair<std::string, int>> out;
  // Anything but an array gives an empty list, with which TI_LCHGFIELDS changes nothing and
  // answers true.
  if (!list.isArray()) return out;
  for (const Value& entry : *list.array()) {
    // Elements after the second are ignored, so {"CAMPOS", 1, "x"} counts as {"CAMPOS", 1}.
    if (!entry.isArray() || entry.array()->size() < 2) continue;
    const base::Array& pair = *entry.array();
    // Both types must fit or the pair is dropped; a fractional order is cut, 2.7 giving 2.
    if (pair[0].isText() && pair[1].isNumber()) out.emplace_back(pair[0].text(), static_cast<int>(pair[1].number()));
  }
  return out;
}

}  // namespace

void registerTableEditorFunctions() {
  // The editors of relations, expressions and environments test their expressions through here.
  setExpressionCheck(
      [](std::string_view cTable, std::string_view cExpression) { return CheckExpresion(cTable, cExpression, false).logical(); });
  // Called by name, the third argument is true unless given, while the hook above passes false.
  // The result is already a Value and goes back as it is.
  base::registerFunction("CHECKEXPRESION", base::Effects::None, [](Args a) {
    return CheckExpresion(text(a, 0), text(a, 1), logical(a, 2, true), logical(a, 3, false));
  });
  base::registerFunction("TI_CRUTARELATIVA", base::Effects::None, [](Args a) { return Value(TI_CRUTARELATIVA(text(a, 0))); });
  base::registerFunction("TI_LCHGFIELDS", base::Effects::WritesTables, [](Args a) {
    return Value(TI_LCHGFIELDS(text(a, 0), text(a, 1), text(a, 2), aliasOrders(arg(a, 3))));
  });
  // Only the second and fourth arguments are read, the row copy and the old name; a caller by name
  // must still fill the first and third places.
  base::registerFunction("TI_SAVETABLE", base::Effects::WritesTables, [](Args a) { return Value(TI_SAVETABLE(arg(a, 1), text(a, 3))); });
  base::registerFunction("DELETETABLE", base::Effects::TouchesFiles, [](Args a) { return Value(DeleteTable(text(a, 0))); });
  // Replaces the Campos and Indices rows from the real file, while ACTUALINDICES leaves Campos
  // alone. Both also answer false when the user says no or picks another file.
  base::registerFunction("ACTUALTABLA", base::Effects::WritesTables, [](Args a) { return Value(ActualTabla(text(a, 0))); });
  base::registerFunction("ACTUALINDICES", base::Effects::WritesTables, [](Args a) { return Value(ActualIndices(text(a, 0))); });
  base::registerFunction("DOIMPORT", base::Effects::WritesTables, [](Args a) { return Value(DoImport(text(a, 0))); });
  // Takes no arguments: it asks for the file, remembers its folder and hands the path to the same
  // DoImport that DOIMPORT calls directly.
  base::registerFunction("IMPORT1TABLE", base::Effects::WritesTables, [](Args) { return Value(Import1Table()); });
  base::registerFunction("DELCAMPO", base::Effects::WritesTables, [](Args a) { return Value(DelCampo(text(a, 0), text(a, 1))); });
  base::registerFunction("TI_LNOINDICE", base::Effects::None,
                         [](Args a) { return Value(TI_LNOINDICE(text(a, 0), text(a, 1), text(a, 2))); });
  // showDifferences in table_structure.cpp calls this by name and ignores the outcome, so under
  // another name the list of differences would no longer appear, without any message.
  base::registerFunction("TI_BROWSE", base::Effects::ShowsWindows, [](Args a) {
    TI_BROWSE(text(a, 0, "Browse"));
    // The routine's caller gets nil, as there is no result to pass on.
    return Value();
  });
  // These two lists reach the caller as arrays of text.
  base::registerFunction("TI_ATIPOS", base::Effects::None, [](Args) { return textList(TI_ATIPOS()); });
  base::registerFunction("TI_ACTIPOS", base::Effects::None, [](Args) { return textList(TI_ACTIPOS()); });
}

}  // namespace dictionary
