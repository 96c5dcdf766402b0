// The dictionary folder of the screenshots (contract in dictionary_folder.h).
#include "dictionary_folder.h"

#include <cstdlib>

#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/reindex.h"

namespace shots {

std::string makeDictionaryFolder(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "XXXXXX";
  // mkdtemp replaces the six X in place, so pattern holds the real name afterwards, and the folder
  // is open to its owner alone.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const std::string folder = pattern + "/";
  // The tables must exist before the reindex below, which builds their indexes.
  for (const auto& t : dictionary::dictionaryTables()) (void)dbf::createTable(folder + t.name + ".dbf", t.fields);
  (void)dictionary::DICTREINDEX(folder, true);
  return folder;
}

void addRows(const std::string& folder, const std::string& table, const std::vector<Fields>& rows) {
  dbf::UseOptions options;
  options.exclusive = true;
  if (!dbf::useTable(folder + table + ".dbf", options)) return;
  dbf::WorkArea* area = dbf::currentArea();
  for (const Fields& row : rows) {
    // A failed append ends the loop and keeps the rows already added; fields a row does not name
    // are left as appended.
    if (!area->append()) break;
    for (const auto& [name, value] : row) (void)area->fieldPut(name, value);
  }
  (void)dbf::closeArea(area->number());
}

}  // namespace shots
