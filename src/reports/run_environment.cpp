// The environment of a stored expression in a report run (contract in run_environment.h).
#include "reports/run_environment.h"

#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/environment_editor.h"
#include "dictionary/tdictqz.h"
#include "reports/common.h"

namespace reports {

using dictionary::SetTable;
using dictionary::TDictQZ;

// Scans the expression dictionary row by row in order 0, skipping deleted rows, and takes the
// first whose code matches. Both fields are copied out before the area keeper ends, because the
// rest no longer needs the row.
std::vector<std::string> expressionTables(std::string_view cCodExpr) {
  const std::string wanted = base::upper(base::allTrim(cCodExpr));
  std::string table;
  std::string environment;
  bool found = false;
  {
    AreaKeeper keep(TDictQZ::alias(SetTable::Expresio));
    // A blank code ends here, so it never picks up a row whose CODIGO is blank.
    if (!keep.isOpen() || wanted.empty()) return {};
    dbf::WorkArea* a = dbf::currentArea();
    (void)a->setOrderNumber(0);
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
      if (a->deleted() || fieldKey("CODIGO") != wanted) continue;
      table = base::allTrim(fieldValue("TABLA").textOr({}));
      environment = base::allTrim(fieldValue("ENTORNO").textOr({}));
      found = true;
      break;
    }
  }
  if (!found) return {};
  std::vector<std::string> tables;
  // ENTORNO decides whenever it yields tables; TABLA is only the fallback, as a list of one.
  if (!environment.empty()) tables = dictionary::environmentTables(environment);
  if (tables.empty() && !table.empty()) tables.push_back(table);
  return tables;
}

ExpressionEnvironment DefEntorno(std::string_view cCodExpr, const std::map<std::string, std::string>& aOpened) {
  ExpressionEnvironment env;
  env.aTablas = expressionTables(cCodExpr);
  for (const std::string& t : env.aTablas) {
    const auto it = aOpened.find(base::upper(base::allTrim(t)));
    // Keeps aDbfs parallel to aTablas: a table missing from aOpened, whose keys must be trimmed
    // upper case, gets an empty string.
    env.aDbfs.push_back(it == aOpened.end() ? std::string() : it->second);
  }
  return env;
}

}  // namespace reports
