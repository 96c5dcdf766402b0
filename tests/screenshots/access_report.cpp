// Picture of the access-log report's dialog over a small installation with three users and a log.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/modal.h"
#include "users/access_log.h"
#include "users/access_report.h"
#include "users/registration.h"
#include "users/users_tables.h"

#include "shots.h"

namespace {

using base::Value;

// Builds a throwaway installation in a new temporary folder and takes a picture of the access-log
// report's dialog over it. makeLogInstallation registers the functions, starts the table engine,
// then writes three users and one log entry for each, and returns the folder. The screenshot body
// reopens the users table under an alias, runs the report with a handler that saves the picture,
// and removes the folder at the end.
std::string makeLogInstallation() {
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/zs-accesslog-shots-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  // The closing slash is needed because table names are appended directly, as in folder +
  // "Usuarios".
  const std::string folder = std::string(made ? made : "/tmp") + "/";
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  users::registerUsersFunctions();
  dbf::startEngine();
  base::settings().deleted = true;
  base::settings().dateFormat = "dd-mm-yy";
  frame::CPATHSTART(folder);
  users::QZW_CREAUSUARIOS(true);
  const struct {
    const char* code;
    const char* name;
  } people[] = {{"01", "Ana Martínez"}, {"02", "Beatriz Ruiz"}, {"03", "Carlos Peña"}};
  if (dbf::useTable(folder + "Usuarios", dbf::UseOptions{"", true})) {
    dbf::WorkArea* a = dbf::currentArea();
    for (const auto& p : people)
      if (a->append()) {
        (void)a->fieldPut("cCodigo", Value(p.code));
        (void)a->fieldPut("cNombre", Value(p.name));
      }
    (void)dbf::closeCurrentArea();
  }
  // The table is opened only if its creation succeeded; otherwise the log is skipped.
  if (dbf::createTable(folder + "IncAcc.dbf", users::incAccStructure()) &&
      dbf::useTable(folder + "IncAcc", dbf::UseOptions{"", true})) {
    dbf::WorkArea* a = dbf::currentArea();
    // Moves the date on by a day per entry, giving 10, 11 and 12 June 2011 for users 01, 02 and
    // 03.
    int n = 0;
    for (const auto& p : people)
      if (a->append()) {
        (void)a->fieldPut("CODIGO", Value(p.code));
        (void)a->fieldPut("NOMBRE", Value(p.name));
        (void)a->fieldPut("FECHA", Value(base::makeDate(2011, 6, 10 + n++)));
        (void)a->fieldPut("HORA", Value("09:00:00"));
        (void)a->fieldPut("MOTIVO", Value("Acceso correcto"));
        (void)a->fieldPut("FLAG", Value(1));
      }
    (void)dbf::closeCurrentArea();
  }
  return folder;
}

}  // namespace

ZS_SCREENSHOTS(accessReport) {
  const std::string folder = makeLogInstallation();
  frame::CCODUSER("00");
  // The report receives the alias USR, not a path, so the table must be open under that name
  // during the call.
  if (dbf::useTable(folder + "Usuarios", dbf::UseOptions{"USR", true})) {
    // The handler must be in place before the report runs, since it is what answers the modal
    // dialog.
    gui::ScopedModalHandler h(shots::saveAs("users_access_report", [](gui::ModalRun& run) { (void)run.press(2); }));
    (void)users::REPORTINCACCESO("USR", "");
    (void)dbf::closeArea(dbf::areaNumberOf("USR"));
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
