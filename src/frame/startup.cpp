// The start-up ARRANQUE and the update-offer state (contract in startup.h).
#include "frame/startup.h"

#include <sys/resource.h>

#include <algorithm>
#include <climits>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/views.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/winpath.h"

namespace frame {

namespace {

constexpr int kWantedHandles = 2000;
constexpr const char* kVersionAlias = "QZVERSION";

// The version table of the update offer: the first of the three places that holds one.
std::string versionTablePath() {
  for (const char* path : {"..\\EMP\\VERSION.DBF", "..\\DBF\\VERSION.DBF"})
    if (os::fileExists(path)) return withoutExtension(path);
  return ".\\EMP\\VERSION";
}

// Opens the version table exclusively on its first record, runs `use` on it and closes it; false when
// it does not open or its close (which stores what `use` wrote) fails. The caller's current area stays current.
template <typename Use>
bool withVersionTable(Use use) {
  const int previous = dbf::currentAreaNumber();
  if (!LNETUSE(versionTablePath(), true, 2, kVersionAlias)) {
    (void)dbf::selectArea(previous);
    return false;
  }
  dbf::WorkArea* area = dbf::currentArea();
  const int number = area->number();
  (void)area->goTop();
  use(*area);
  // The table is exclusive: a change reaches the file at the close, so a failed close is a change lost.
  const bool closed = dbf::closeArea(number);
  (void)dbf::selectArea(previous);
  return closed;
}

void setTableAndDateOptions() {
  base::Settings& s = base::settings();
  s.confirm = false;
  s.dateFormat = s.century ? "dd-mm-yyyy" : "dd-mm-yy";
  s.deleted = true;
  s.escape = true;
  s.exclusive = true;
  s.intensity = true;
  s.scoreboard = false;
  s.wrap = true;
  s.epoch = 1920;
}

}  // namespace

int handleBudget(long long soft, long long hard, int wanted) {
  long long granted = soft;
  if (soft < 0) granted = wanted;
  else if (soft < wanted) granted = hard < 0 || hard >= wanted ? wanted : std::max(soft, hard);
  granted = std::min<long long>(granted, INT_MAX);
  return granted > 0 ? static_cast<int>(granted) : wanted;
}

int grantFileHandles(int wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
  auto asNumber = [](rlim_t v) { return v == RLIM_INFINITY ? -1LL : static_cast<long long>(v); };
  const long long soft = asNumber(limit.rlim_cur), hard = asNumber(limit.rlim_max);
  if (soft >= 0 && soft < wanted) {
    rlimit raised = limit;
    raised.rlim_cur = hard < 0 || hard >= wanted ? static_cast<rlim_t>(wanted) : limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return handleBudget(asNumber(limit.rlim_cur), hard, wanted);
}

std::string defaultStartPath(std::string_view currentFolder) {
  std::string folder = base::allTrim(currentFolder);
  std::string_view rest = folder;
  if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
  if (rest.empty() || rest == "\\" || rest == "/") return ".\\";
  return os::withFinalSeparator(folder);
}

bool ARRANQUE(std::string_view cPathStart, bool lAccesos) {
  (void)grantFileHandles(kWantedHandles);                                 // 1
  clearStartupSlots();                                                    // 2
  std::string pathStart(cPathStart);                                      // 3
  if (pathStart.empty()) pathStart = defaultStartPath(os::currentDirectory());
  (void)os::setCurrentDirectory(os::systemPath(os::runningProgramFolder()));  // 4
  NHANDLERS(grantFileHandles(kWantedHandles));                            // 5
  if (pathStart.size() >= 2 && pathStart.compare(pathStart.size() - 2, 2, "\\\\") == 0)  // 6
    pathStart.pop_back();
  CPATHSTART(pathStart);
  CPATHDBFDELEGACION("");
  DSETDATE(base::today());                                                // 7
  setTableAndDateOptions();                                               // 8
  setHandCursor(std::make_shared<TCursor>("HAND"));                       // 9
  if (lAccesos) {
    UPDATEPRINTINGOPTIONS();                                              // 10
    // 11: one open reads both marks; a table that does not open makes no offer (LNETUSE has said why).
    bool updated = true, offered = true;
    const bool opened = withVersionTable([&](dbf::WorkArea& area) {
      const int pathPos = area.fieldPos("CPATHACT"), markPos = area.fieldPos("LMSGACT");
      updated = pathPos && !base::isEmpty(area.fieldGet(pathPos));
      offered = markPos && area.fieldGet(markPos).logicalOr(false);
    });
    if (opened && !updated && !offered) {
      // A mark the table refused only means the offer is made again at the next start.
      (void)MARCARMENSAJE();
      if (MsgYesNo(kUpdateOfferText, "Atención")) (void)base::tryCallFunction("LANZAACTUALIZACION", {});
    }
  }
  return false;
}

bool LACTUALIZADO() {
  bool updated = false;
  (void)withVersionTable([&](dbf::WorkArea& area) {
    const base::Value v = area.fieldPos("CPATHACT") ? area.fieldGet(area.fieldPos("CPATHACT")) : base::Value();
    updated = !base::isEmpty(v);
  });
  return updated;
}

bool LMSGACTUALIZACION() {
  bool marked = false;
  (void)withVersionTable([&](dbf::WorkArea& area) {
    if (const int pos = area.fieldPos("LMSGACT")) marked = area.fieldGet(pos).logicalOr(false);
  });
  return marked;
}

bool MARCARMENSAJE() {
  bool marked = true;
  const bool closed = withVersionTable([&](dbf::WorkArea& area) {
    if (const int pos = area.fieldPos("LMSGACT")) marked = area.fieldPut(pos, base::Value(true));
  });
  return closed && marked;
}

}  // namespace frame
