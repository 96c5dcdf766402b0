// Registration of the editors' routines by name, and their reset (contract in editors.h).
#include "dictionary/editors.h"

#include <string>
#include <vector>

#include "base/args.h"
#include "base/registry.h"
#include "base/value.h"
#include "dictionary/chart_editor.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/editor_windows_p.h"
#include "dictionary/environment_editor.h"
#include "dictionary/expression_editor.h"
#include "dictionary/relation_editor.h"

namespace dictionary {

namespace {

using base::Args;
using base::Value;
using base::args::arg;
using base::args::logical;
using base::args::text;
using base::args::whole;

// Makes the editors' routines callable by name with untyped values. Each registered lambda picks
// its arguments by position, converts an action number through modelActionOf where the routine
// needs one, and wraps the answer in a Value. The effect given with each name tells whether the
// routine shows windows, writes tables or does neither. The reset drops the kept windows and
// installed hooks but leaves the registered names in place.
std::vector<std::string> textsOf(const Value& list) {
  std::vector<std::string> out;
  if (!list.isArray()) return out;
  for (const Value& v : *list.array())
    if (v.isText()) out.push_back(v.text());
  return out;
}

}  // namespace

void registerDictionaryEditorFunctions() {
  base::registerFunction("RELACIONES", base::Effects::ShowsWindows, [](Args) { return Value(Relaciones()); });
  // This one answers an empty Value, while the other names pass on the result of their routine.
  base::registerFunction("MNGRELACIONES", base::Effects::ShowsWindows, [](Args a) {
    MngRelaciones(logical(a, 0));
    return Value();
  });
  base::registerFunction("DELRELACION", base::Effects::ShowsWindows, [](Args) { return Value(DelRelacion()); });
  base::registerFunction("CHECKIND", base::Effects::ShowsWindows, [](Args a) { return Value(CheckInd(text(a, 0))); });
  base::registerFunction("TI_LCHECKRELACION", base::Effects::None, [](Args a) {
    // Called as the dictionary does (object, values, flag) or with the values first.
    const bool objectFirst = !arg(a, 0).isArray();
    // With (object, values, true) the values are read at position 1 and the flag at 2; with
    // (values, true) they are read at 0 and 1.
    return Value(TI_LCHECKRELACION(arg(a, objectFirst ? 1 : 0), logical(a, objectFirst ? 2 : 1)));
  });
  base::registerFunction("EXPRESIONES", base::Effects::ShowsWindows, [](Args) { return Value(Expresiones()); });
  base::registerFunction("MNGEXPRESIONES", base::Effects::ShowsWindows, [](Args a) { return Value(MngExpresiones(modelActionOf(whole(a, 0, 1)))); });
  base::registerFunction("EXPRCOLUMNAS", base::Effects::ShowsWindows,
                         [](Args a) { return Value(ExprColumnas(text(a, 0), modelActionOf(whole(a, 1, 1)))); });
  base::registerFunction("GUARDAEXPRESION", base::Effects::WritesTables, [](Args a) {
    return Value(GuardaExpresion(arg(a, 0), modelActionOf(whole(a, 1, 1)), text(a, 2), logical(a, 3, true)));
  });
  base::registerFunction("GUARDACOLUMNA", base::Effects::WritesTables, [](Args a) {
    return Value(GUARDACOLUMNA(text(a, 0), arg(a, 1), modelActionOf(whole(a, 2, 1))));
  });
  base::registerFunction("DUPEXPRESIONES", base::Effects::ShowsWindows, [](Args) { return Value(DupExpresiones()); });
  base::registerFunction("ENTORNOS", base::Effects::ShowsWindows, [](Args) { return Value(Entornos()); });
  base::registerFunction("MNGENTORNOS", base::Effects::ShowsWindows, [](Args a) { return Value(MngEntornos(modelActionOf(whole(a, 0, 1)))); });
  base::registerFunction("TI_SAVEENTORNO", base::Effects::WritesTables, [](Args a) {
    // Position 0, the dictionary, is not read. An array with a single element sets the code alone,
    // and an element that is not a text counts as empty.
    const Value& fields = arg(a, 1);
    EnvironmentFields f;
    if (fields.isArray() && !fields.array()->empty()) {
      f.cEntorno = (*fields.array())[0].textOr({});
      if (fields.array()->size() > 1) f.cDescripc = (*fields.array())[1].textOr({});
    }
    // textsOf drops elements that are not texts. If no table name remains, TI_SAVEENTORNO answers
    // false before it writes anything.
    return Value(TI_SAVEENTORNO(f, textsOf(arg(a, 2)), modelActionOf(whole(a, 3, 1))));
  });
  base::registerFunction("GRAFICOS", base::Effects::ShowsWindows, [](Args) { return Value(Graficos()); });
  base::registerFunction("GRAFCATE", base::Effects::ShowsWindows, [](Args) { return Value(GrafCate()); });
  base::registerFunction("MNGGRAFICOS", base::Effects::ShowsWindows, [](Args a) { return Value(MngGraficos(modelActionOf(whole(a, 0, 1)))); });
  base::registerFunction("MNGCATGRAFICOS", base::Effects::ShowsWindows, [](Args a) { return Value(MngCatGraficos(modelActionOf(whole(a, 0, 1)))); });
}

void resetDictionaryEditors() {
  // Dropping the kept browse objects is enough for a fresh start: openEditorWindow reuses a slot
  // only when its open flag is set and a browse object is still kept, so the next opening builds a
  // new one.
  editors::resetEditorWindows();
  resetEditorHooks();
}

}  // namespace dictionary
