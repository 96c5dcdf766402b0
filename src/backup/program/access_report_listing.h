// vaultcopy's lister of the access-log report: the users layer prepares the report's table and
// layout, and this program, which holds the listing engine, prints it.
#pragma once

#include "users/access_report.h"

namespace backup {

// Lists the layout's table through the listing engine: the heading and sub-title, the column titles
// and a rule on every page, then one line per record. True when the listing ran (or had no rows).
bool listAccessReport(const users::AccessReportLayout& layout);

}  // namespace backup
