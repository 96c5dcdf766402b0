#include "users/map_indexes.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/users_state.h"
#include "os/file.h"

namespace users {

namespace {

struct MapTable {
  std::string name;
  std::vector<std::string> tags;  // each on the field of its name
};

}  // namespace

bool NTXMAPAS() {
  const std::string code = base::trim(frame::CCODUSER());
  const std::string start = frame::CPATHSTART();
  const std::vector<MapTable> tables = {{"MapaCF" + code, {"Cod", "Nombre"}}, {"MapaCV" + code, {"Cod"}}};
  for (const MapTable& t : tables)
    if (!os::fileExists(start + t.name + ".dbf")) return false;

  const int previous = dbf::currentAreaNumber();
  std::vector<int> areas;
  auto closeAll = [&] {
    for (int a : areas) (void)dbf::closeArea(a);
    (void)dbf::selectArea(previous);
  };
  for (const MapTable& t : tables) (void)frame::CHECKMDX(start + t.name);
  // Both first: a table held elsewhere stops the work before any index is dropped.
  for (const MapTable& t : tables) {
    if (!frame::LNETUSE(start + t.name, true, 1, "", true, 0)) {
      closeAll();
      return false;
    }
    areas.push_back(dbf::currentAreaNumber());
  }
  bool done = true;
  for (std::size_t i = 0; i < tables.size() && done; ++i) {
    dbf::WorkArea* area = dbf::areaAt(areas[i]);
    // Dropping the tags also clears the table's production-index mark until the new ones are made.
    done = area != nullptr && area->deleteAllTags();
    for (const std::string& tag : tables[i].tags)
      if (done) done = area->createTag(tag, tag, {}, tables[i].name.starts_with("MapaCF"));
  }
  closeAll();
  return done;
}

}  // namespace users
