// The access-log report: the dialog that asks for the order, the kind of event, the users and the
// dates (REPORTINCACCESO), and the report itself (DOREPORTINCACCESO), which copies the matching log
// records into the user's private temporary table "TUsr" + code and hands it to the listing.
//
// The listing engine sits above this layer, so the report reaches it through a lister the program
// installs (setAccessReportLister): the layout below says what to print, the table holds the rows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace controls {
class TWindow;
}

namespace users {

inline constexpr const char* kAccessReportDialog = "20090";

enum class AccessReportOrder { ByDate = 1, ByUser = 2 };
// The kinds offered; the log's event flag of a kind is kind - 1 (All takes every event).
enum class AccessReportKind { All = 1, Successes = 2, Failures = 3, Cancellations = 4 };

struct AccessReportRequest {
  AccessReportOrder order = AccessReportOrder::ByDate;
  AccessReportKind kind = AccessReportKind::All;
  std::string userFrom;
  std::string userTo;
  base::Date dateFrom;
  base::Date dateTo;
};

// The first and last user code and the first and last date of the events of the log open in
// logAlias; blank codes and empty dates when the log has none.
AccessReportRequest accessReportDefaults(std::string_view logAlias);

struct AccessReportColumn {
  std::string title;
  int width = 0;
  bool centred = false;
  std::string field;  // the temporary table's field the column shows
};

struct AccessReportLayout {
  std::string title;     // "Informe de Incidencias de Acceso"
  std::string heading;   // "Informe de Incidencias"
  std::string subtitle;  // "De usuario ... Ordenado por ..."
  std::vector<AccessReportColumn> columns;
  bool compressed = true;
  std::string table;     // the temporary table, in the listing's order
};

// The lister: lists the layout's table; false when it could not (a cancelled destination included).
using AccessReportLister = std::function<bool(const AccessReportLayout&)>;
void setAccessReportLister(AccessReportLister lister);

// The layout of a request (titles, sub-title, columns), the table left blank.
AccessReportLayout accessReportLayout(const AccessReportRequest& request);

// DOREPORTINCACCESO (log alias, request): the log's events that match (user and date ranges, the
// kind; never the first-access markers) written in the report's order into "TUsr" + the current
// user's code of the start folder, made anew, and listed. The request's values are compared as
// values, never put into a filter's text. False, with a message, when the table cannot be made or no
// lister is installed; false when the listing did not run.
bool DOREPORTINCACCESO(std::string_view logAlias, const AccessReportRequest& request);

// REPORTINCACCESO (users alias, log alias, owner): the dialog with the defaults of the log; the users
// must exist in the users table ("Usuario no existe") and the last date may not come before the
// first. Accepting runs DOREPORTINCACCESO; false when cancelled or when the report failed.
bool REPORTINCACCESO(std::string_view usersAlias, std::string_view logAlias, controls::TWindow* owner = nullptr);

void resetAccessReport();

}  // namespace users
