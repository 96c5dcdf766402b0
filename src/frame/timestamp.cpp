// Time stamps and the LastUpd tracking (contract in timestamp.h).
#include "frame/timestamp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/folders.h"
#include "frame/locks.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/users_state.h"
#include "os/clock.h"
#include "os/file.h"

namespace frame {

namespace {

constexpr const char* kLastUpdAlias = "QZLASTUPD";
constexpr const char* kTablesAlias = "QZLUTABLES";

std::optional<std::vector<std::string>> g_trackedTables;  // ALASTUPDTABLES once read

// Selects the area that was current before, whatever opened and closed since.
class KeepCurrentArea {
 public:
  KeepCurrentArea() : number_(dbf::currentAreaNumber()) {}
  ~KeepCurrentArea() { (void)dbf::selectArea(number_); }
  KeepCurrentArea(const KeepCurrentArea&) = delete;
  KeepCurrentArea& operator=(const KeepCurrentArea&) = delete;

 private:
  int number_;
};

// Finds the LastUpd record of a company and user: by the tag when the table has it, else by reading
// the records (a LastUpd whose index is gone still gets its stamps).
bool findLastUpdRecord(dbf::WorkArea& area, const std::string& company, const std::string& user) {
  if (area.orderCount() > 0) {
    (void)area.setOrderNumber(1);
    return area.seek(base::Value(company + user), false) && area.found() && !area.eof();
  }
  const int companyPos = area.fieldPos("CEMPRESA");
  const int userPos = area.fieldPos("CUSUARIO");
  if (companyPos == 0 || userPos == 0) return false;
  for (bool more = area.goTop(); more && !area.eof(); more = area.skip(1)) {
    if (base::padR(area.fieldGet(companyPos).textOr(""), 5) == company &&
        base::trim(area.fieldGet(userPos).textOr("")) == base::trim(user))
      return true;
  }
  return false;
}

// Writes the stamp into LastUpd. False when the table's record refused it (the lock held elsewhere
// past the wait, a write the disk refused): the change is not tracked and the caller must say so.
// A table that is not tracked, or a LastUpd that does not open, is no failure: nothing is owed there.
bool recordLastUpdate(const std::string& tableFile, const std::string& stamp) {
  const std::string start = CPATHSTART();
  if (!os::fileExists(start + "LastUpd.dbf") || !os::fileExists(start + "LUTables.dbf")) return true;
  const std::vector<std::string> tracked = ALASTUPDTABLES();
  const std::string name = base::upper(base::allTrim(tableFile));
  if (std::find(tracked.begin(), tracked.end(), name) == tracked.end()) return true;

  KeepCurrentArea keep;
  if (!LNETUSE(start + "LastUpd", false, 1, kLastUpdAlias)) return true;
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return true;
  const int number = area->number();
  const std::string company = base::padR(CCODEMP(), 5);
  const std::string user = CCODUSER();
  bool written = true;
  if (findLastUpdRecord(*area, company, user)) {
    base::Value stored;
    (void)area->fieldGet("CTIMESTAMP", stored);
    if (base::trim(stored.textOr("")) < stamp) {
      written = LNETRECLOCK(1) && area->fieldPut("CTIMESTAMP", base::Value(stamp));
      written = area->unlock() && written;
    }
  } else {
    // The new record is locked by the append, so its fields cannot be refused one by one: the first
    // refusal ends the writing, and the unlock that stores the record says whether it reached the file.
    written = LNETRECADD(1) && area->fieldPut("CEMPRESA", base::Value(company)) &&
              area->fieldPut("CUSUARIO", base::Value(user)) && area->fieldPut("CTIMESTAMP", base::Value(stamp));
    written = area->unlock() && written;
  }
  return dbf::closeArea(number) && written;
}

}  // namespace

std::string CTIMESTAMP(base::Date dDate, std::string_view cTime) {
  const std::string ymd = base::dToS(dDate);  // "yyyymmdd", blanks for the empty date
  return ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2) + "T" + std::string(cTime);
}

std::string CTIMESTAMP() { return CTIMESTAMP(DSETDATE(), os::timeText()); }

base::Date DDATEFROMTIMESTAMP(std::string_view stamp) {
  const std::string day = base::left(stamp, 10);
  if (day.size() < 10) return {};
  return base::sToD(day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2));
}

std::string CTIMEFROMTIMESTAMP(std::string_view stamp) { return base::right(stamp, 8); }

std::string STOT(double nSeconds) {
  long long s = nSeconds > 0 ? static_cast<long long>(std::floor(nSeconds)) : 0;
  if (s >= 86400) s %= 86400;
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return text;
}

std::vector<std::string> ALASTUPDTABLES() {
  if (g_trackedTables) return *g_trackedTables;
  KeepCurrentArea keep;
  if (!LNETUSE(CPATHSTART() + "LUTables", false, 1, kTablesAlias)) return {};
  std::vector<std::string> names;
  if (dbf::WorkArea* area = dbf::currentArea()) {
    const int number = area->number();
    const int pos = area->fieldPos("CTABLENAME");
    for (bool more = area->goTop(); pos != 0 && more && !area->eof(); more = area->skip(1))
      names.push_back(base::upper(base::allTrim(area->fieldGet(pos).textOr(""))));
    dbf::closeArea(number);
  }
  g_trackedTables = names;
  return names;
}

bool GRABATIMESTAMP() {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return true;
  if (area->fieldPos("CUSRTMSTMP") != 0 && !area->fieldPut("CUSRTMSTMP", base::Value(CCODUSER()))) return false;
  if (area->fieldPos("CTIMESTAMP") == 0) return true;
  const std::string stamp = CTIMESTAMP();
  return area->fieldPut("CTIMESTAMP", base::Value(stamp)) && recordLastUpdate(CDBFILENAME(), stamp);
}

void resetTimestampState() { g_trackedTables.reset(); }

}  // namespace frame
