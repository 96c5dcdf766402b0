// The entries of the report engine that the applications' menus reach by name: the report tree or
// list (INFORMES), a direct listing (INFDIRECTO) and the charts (INFGRAFICOS).
#pragma once

#include <memory>
#include <string_view>

#include "reports/run/report_run.h"

namespace reports {

class TInforme;

// INFORMES(): without a report code, the menu option "Informes" must be open to the user; the
// dictionary's missing indexes are rebuilt, and the report tree (or, with lTree false, the list)
// opens over the folder. With a code (a master code): one of the visible reports of that master is
// chosen (TI_UFINDINFORME), run and printed where the user chooses, with what the caller gives the
// run in oCaller (the view to reuse, parameters, alternative data alias, conditions text, currency
// choice; see RunOptions). False when nothing was shown or printed.
bool INFORMES(std::string_view cPath = {}, std::string_view cInforme = {}, bool lTree = true,
              const RunOptions& oCaller = {});
// The object of the report list window opened last by INFORMES (it lives while its window does; the
// next list takes its place). Tests reset it.
std::shared_ptr<TInforme>& openReportList();

// INFDIRECTO(): the report cInforme of the folder, when it exists, run as a direct listing; the view,
// the alias of the line table and the conditions text are handed to RunDirectInforme (without view
// or alias the report's initial function gives them).
bool INFDIRECTO(std::string_view cPath = {}, std::string_view cInforme = {}, int nView = 0,
                std::string_view cAlias = {}, std::string_view cConditions = {});
// INFGRAFICOS(): the charts tree of the folder, when the menu option "InfGraficos" is open.
bool INFGRAFICOS(std::string_view cPath = {});

}  // namespace reports
