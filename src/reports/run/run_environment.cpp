// The environment of a stored expression in a report run (contract in run_environment.h).
#include "reports/run/run_environment.h"

#include <algorithm>

#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/environment_editor.h"
#include "dictionary/tdictqz.h"
#include "reports/definitions/common.h"

namespace reports {

using dictionary::SetTable;
using dictionary::TDictQZ;

// Works out which tables stored expressions need and matches them with the tables a run has
// opened. expressionTables looks up one expression, ignoring case and outer blanks, and the other
// two functions build on it: one merges the lists of several expressions, the other pairs a single
// list with aliases. An empty code, a table that is not open or an unknown expression gives an
// empty list, which both callers simply loop over.
std::vector<std::string> expressionTables(std::string_view cCodExpr) {
  const std::string wanted = base::upper(base::allTrim(cCodExpr));
  std::string table;
  std::string environment;
  bool found = false;
  {
    // The keeper lives only in this block, so the fields are copied to strings before
    // environmentTables runs.
    AreaKeeper keep(TDictQZ::alias(SetTable::Expresio));
    if (!keep.isOpen() || wanted.empty()) return {};
    dbf::WorkArea* a = dbf::currentArea();
    (void)a->setOrderNumber(0);
    // A scan of the records that skips deleted ones; the first match wins and later duplicates are
    // not read.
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
  if (!environment.empty()) tables = dictionary::environmentTables(environment);
  if (tables.empty() && !table.empty()) tables.push_back(table);
  return tables;
}

std::vector<std::string> TI_TABLASEXP(const std::vector<std::string>& aCodes, const std::vector<std::string>& aListed) {
  std::vector<std::string> out;
  auto listed = [&](const std::string& t) {
    const std::string u = base::upper(base::allTrim(t));
    auto same = [&](const std::string& x) { return base::upper(base::allTrim(x)) == u; };
    // Checking out as well as aListed keeps a table shared by two expressions from being added
    // twice.
    return std::any_of(aListed.begin(), aListed.end(), same) || std::any_of(out.begin(), out.end(), same);
  };
  for (const std::string& code : aCodes)
    for (const std::string& t : expressionTables(code))
      if (!t.empty() && !listed(t)) out.push_back(t);
  return out;
}

ExpressionEnvironment DefEntorno(std::string_view cCodExpr, const std::map<std::string, std::string>& aOpened) {
  ExpressionEnvironment env;
  env.aTablas = expressionTables(cCodExpr);
  for (const std::string& t : env.aTablas) {
    const auto it = aOpened.find(base::upper(base::allTrim(t)));
    // An unopened table still takes a place, so both lists keep the same indexes: tables A and B
    // with only B opened as X give "" and X.
    env.aDbfs.push_back(it == aOpened.end() ? std::string() : it->second);
  }
  return env;
}

}  // namespace reports
