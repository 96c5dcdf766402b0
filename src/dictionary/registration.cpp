// Registration of the dictionary layer's routines by name, and its reset (contract in registration.h).
//
// Each wrapper reads its arguments as data passes them: a missing or nil argument takes the routine's
// default.
#include "dictionary/registration.h"

#include "base/args.h"
#include "base/registry.h"
#include "base/value.h"
#include "dictionary/dialogs_registration.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/editors.h"
#include "dictionary/header_models.h"
#include "dictionary/reindex.h"
#include "dictionary/relations.h"
#include "dictionary/table_editor_registration.h"
#include "dictionary/tdictqz.h"

namespace dictionary {

namespace {

using base::Args;
using base::Value;

using base::args::arg;
using base::args::logical;
using base::args::text;

// A tag list as data gives it: {{name, key}, ...}; other elements are skipped.
std::vector<DictionaryTag> tagsOf(const Value& list) {
  std::vector<DictionaryTag> tags;
  if (!list.isArray()) return tags;
  for (const Value& entry : *list.array()) {
    if (!entry.isArray() || entry.array()->size() < 2) continue;
    const base::Array& pair = *entry.array();
    if (pair[0].isText() && pair[1].isText()) tags.push_back({pair[0].text(), pair[1].text()});
  }
  return tags;
}

}  // namespace

void registerDictionaryFunctions() {
  base::registerFunction("AFICHEROS", base::Effects::None, [](Args) { return AFICHEROS(); });
  base::registerFunction("ASTRUFICHEROS", base::Effects::None, [](Args) { return ASTRUFICHEROS(); });
  base::registerFunction("AINDEXFICHEROS", base::Effects::None, [](Args) { return AINDEXFICHEROS(); });
  base::registerFunction("DICTREINDEX", base::Effects::WritesTables, [](Args a) {
    (void)DICTREINDEX(text(a, 0), logical(a, 1));
    return Value();
  });
  base::registerFunction("TI_INDEXDATA", base::Effects::WritesTables,
                         [](Args a) { return Value(TI_INDEXDATA(text(a, 0), text(a, 1), tagsOf(arg(a, 2)))); });
  base::registerFunction("SETACTIVAR", base::Effects::WritesTables, [](Args a) { return Value(SETACTIVAR(text(a, 0))); });
  base::registerFunction("CTEXTOTIPO", base::Effects::None, [](Args a) { return Value(CTEXTOTIPO(text(a, 0))); });
  base::registerFunction("TI_GUARDARELACION", base::Effects::WritesTables, [](Args a) {
    return Value(TI_GUARDARELACION(text(a, 0), text(a, 1), arg(a, 2), logical(a, 3), logical(a, 4)));
  });
  registerDictionaryEditorFunctions();
  registerTableEditorFunctions();
  registerDictionaryDialogs();
}

void resetForTests() {
  resetDictionaryWindows();
  resetDictionaryEditors();
  resetDictionaryClassData();
}

}  // namespace dictionary
