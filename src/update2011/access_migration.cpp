// The access maps carried to the destination's menu (contract in access_migration.h).
#include "update2011/access_migration.h"

#include <map>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/document_routines.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update2011/conversion_support_p.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;

using base::Value;

namespace {

constexpr const char* kAdministrators = "000";

MenuNames menuNames(dbf::WorkArea& menu) {
  MenuNames names;
  (void)menu.setOrderNumber(0);
  for (menu.goTop(); !menu.eof(); menu.skip()) names.push_back(base::upper(base::allTrim(support::text(menu, "NAME"))));
  return names;
}

std::string fullMap() { return std::string(255, '2'); }

// Empties the destination table and refills it from the origin's, each record with its carried map.
template <typename Holder, typename Fill>
bool carryMaps(std::string_view table, std::string_view menu, std::string_view originTable, std::string_view originMenu,
               Holder holderOf, Fill fill) {
  dbf::WorkArea* target = dbf::areaOf(table);
  dbf::WorkArea* destinationMenu = dbf::areaOf(menu);
  dbf::WorkArea* origin = dbf::areaOf(originTable);
  dbf::WorkArea* oldMenu = dbf::areaOf(originMenu);
  if (target == nullptr || destinationMenu == nullptr || origin == nullptr || oldMenu == nullptr) return false;
  const MenuNames newNames = menuNames(*destinationMenu);
  const MenuNames oldNames = menuNames(*oldMenu);
  if (!target->zap()) return false;
  (void)origin->setOrderNumber(0);
  for (origin->goTop(); !origin->eof(); origin->skip()) {
    const std::string map = carriedAccessMap(support::text(*origin, "ACCESOS1"), oldNames, newNames, holderOf(*origin));
    (void)dbf::selectArea(target->number());
    // A user or group the table does not take is the run's run-time error naming the table: the
    // table was emptied above, and a holder left out would lose every access.
    update::storedOrFailed(target->append(), *target);
    // By position: a field of another type there is refused by design (the fields that matter are
    // put by name below); what the disk refuses shows at the commit.
    (void)frame::RECCOPY(origin->alias());
    (void)support::put(*target, "ACCESOS1", Value(map));
    for (const char* name : {"ACCESOS2", "ACCESOS3", "ACCESOS4"}) (void)support::put(*target, name, Value(fullMap()));
    fill(*target, *origin);
    update::storedOrFailed(target->commit(), *target);
  }
  return true;
}

void copyFields(dbf::WorkArea& target, dbf::WorkArea& origin, std::initializer_list<const char*> names) {
  for (const char* name : names) (void)support::put(target, name, support::field(origin, name));
}

}  // namespace

std::string carriedAccessMap(const std::string& oldMap, const MenuNames& originMenu, const MenuNames& destinationMenu,
                             const AccessHolder& holder) {
  // The old map's character of each named option (the first option of a name counts).
  std::map<std::string, std::string> remembered;
  bool allFull = true;
  for (std::size_t i = 0; i < originMenu.size(); ++i) {
    if (originMenu[i].empty()) continue;
    const std::string level = i < oldMap.size() ? oldMap.substr(i, 1) : std::string();
    if (level != "2") allFull = false;
    remembered.emplace(originMenu[i], level);
  }
  const bool everything = holder.administrator || allFull;
  const bool dashboard = !releaseFlag("LVER2010");
  std::string map;
  for (const std::string& name : destinationMenu) {
    if (name.empty()) {
      map += everything ? '2' : '0';
    } else if (dashboard && (name == "GODASHBOARD" || name == "RELOADDSH")) {
      map += '2';
    } else if (dashboard && name == "CONFIGDSH") {
      map += holder.supervisor ? '2' : '0';
    } else if (everything) {
      map += '2';
    } else if (auto it = remembered.find(name); it != remembered.end() && !it->second.empty()) {
      map += it->second;
    } else {
      // An option the old menu lacked, or one beyond the end of the old map.
      map += '0';
    }
  }
  return map;
}

bool ACTUPERMISOS(std::string_view users, std::string_view menu, std::string_view originUsers,
                  std::string_view originMenu) {
  auto holderOf = [](dbf::WorkArea& user) {
    return AccessHolder{base::allTrim(support::text(user, "GRUPO")) == kAdministrators,
                        base::allTrim(support::text(user, "CCODIGO")) == "00"};
  };
  auto fill = [](dbf::WorkArea& target, dbf::WorkArea& origin) {
    copyFields(target, origin, {"CCODIGO", "CNOMBRE"});
    copyFields(target, origin, {"CCLAVE", "LACTIVO", "LLOGO", "ULTEMPRESA", "GRUPO"});
    if (releaseFlag("LVER2008"))
      copyFields(target, origin, {"ULTMATRIZ", "ESTADO", "CHGPASS", "CADUCAPAS", "DIASVIGEN", "PREAVISO", "PREGUNTA",
                                  "RESPUESTA", "DFECHA", "TRY"});
    copyFields(target, origin, {"NOCOPIAS", "LOOK2010"});  // a field the origin lacks writes nothing
    for (const char* name : {"LVERESCZRN", "LPERESCZRN", "LEXCLIENT", "LZARNRESP"})
      (void)support::put(target, name, releaseFlag("LVER2011") ? support::field(origin, name) : Value(true));
    (void)support::put(target, "LZARNSUGE", releaseFlag("LVER2012") ? support::field(origin, "LZARNSUGE") : Value(true));
  };
  return carryMaps(users, menu, originUsers, originMenu, holderOf, fill);
}

bool ACTUPEGRUPOS(std::string_view groups, std::string_view menu, std::string_view originGroups,
                  std::string_view originMenu) {
  auto holderOf = [](dbf::WorkArea& group) {
    const bool administrators = base::allTrim(support::text(group, "CODIGO")) == kAdministrators;
    return AccessHolder{administrators, administrators};
  };
  auto fill = [](dbf::WorkArea& target, dbf::WorkArea& origin) { copyFields(target, origin, {"CODIGO", "DESCRIPC"}); };
  return carryMaps(groups, menu, originGroups, originMenu, holderOf, fill);
}

void registerAccessMigration() {
  auto text = [](base::Args a, std::size_t i) { return i < a.size() ? a[i].textOr({}) : std::string(); };
  base::registerFunction("ACTUPERMISOS", base::Effects::WritesTables, [text](base::Args a) {
    return Value(ACTUPERMISOS(text(a, 0), text(a, 1), text(a, 2), text(a, 3)));
  });
  base::registerFunction("ACTUPEGRUPOS", base::Effects::WritesTables, [text](base::Args a) {
    return Value(ACTUPEGRUPOS(text(a, 0), text(a, 1), text(a, 2), text(a, 3)));
  });
}

}  // namespace update2011
