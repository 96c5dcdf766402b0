// upgrade2011 from its command line to the end of its progress dialog.
#include "update2011/program.h"

#include <exception>

#include "base/number.h"
#include "base/registry.h"
#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/registration.h"
#include "frame/startup.h"
#include "os/error.h"
#include "os/library.h"
#include "os/path.h"
#include "services/help.h"
#include "update/conversion/run_state.h"
#include "update/conversion/update_routines.h"
#include "update/documents/totals.h"
#include "update/run/arguments.h"
#include "update/run/help_topics.h"
#include "update/run/progress_dialog.h"
#include "update2011/check_version.h"
#include "update2011/company_run.h"
#include "update2011/configuration_step.h"
#include "update2011/documents_step.h"
#include "update2011/hooks.h"
#include "update2011/point_of_sale_step.h"
#include "update2011/report_migration.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Value;

CompanyRun& companyRun() {
  static CompanyRun run;
  return run;
}

// A folder given on the command line as an absolute Windows text, so that it keeps naming the same
// place after the start-up changes the current folder.
std::string absoluteFolder(std::string_view folder) {
  const std::string host = os::hostPath(folder);
  return host.empty() ? std::string(folder) : os::systemPath(host);
}

bool isAbsolute(std::string_view folder) {
  return (folder.size() >= 2 && folder[1] == ':') || (!folder.empty() && (folder[0] == '\\' || folder[0] == '/'));
}

}  // namespace

std::string GETPELLURIN(int nProductLine) {
  std::optional<os::Library> library = os::Library::load(kOriginLibrary);
  if (!library) {
    frame::MsgAlert(Value("Error code: " + std::to_string(os::lastError()) + " loading " + kOriginLibrary));
    return {};
  }
  using GetPellurinFn = const char*(int, int, int, int);
  GetPellurinFn* getPellurin = library->symbol<GetPellurinFn>("GetPellurin");
  if (getPellurin == nullptr) {
    frame::MsgAlert(Value("Error code: " + std::to_string(os::lastError()) + " loading " + kOriginLibrary));
    return {};
  }
  const char* chosen = getPellurin(3, 7, 1, nProductLine);
  return chosen != nullptr ? std::string(chosen) : std::string();  // copied before the library goes
}

void setCompanyRun(CompanyRun run) { companyRun() = std::move(run); }

void registerHelp() {
  services::SETHELPFILE(kHelpFile);
  std::vector<services::HelpTopicEntry> topics;
  for (const HelpPage& p : kHelpPages) topics.push_back({p.topic, p.page, kHelpTitle});
  (void)services::SETAHELPTOPICS(std::move(topics));
}

int upgrade2011Main(const std::vector<std::string>& args) {
  // The table engine: our DBF/CDX engine under the ESWIN collation; two-digit years 50..99 are of
  // the 1900s until the start-up sets its own window.
  dbf::startEngine();
  base::settings().epoch = 1950;
  resetRunState();
  registerHelp();
  const Arguments arguments = parseArguments(args);
  // Without a destination nothing can be done: said before the disclaimer and the origin's choice,
  // which would only be asked in vain.
  if (arguments.noDestination) {
    frame::MsgStop(Value(kNoDestinationText), Value("Atención"));
    return kExitRefused;
  }
  std::string origin = arguments.origin;
  if (arguments.askOrigin) {
    if (!frame::MsgYesNo(Value(kDisclaimerText), Value("Atención"))) return kExitDone;
    const int productLine = arguments.productLine.empty() ? 0 : static_cast<int>(base::val(arguments.productLine));
    origin = GETPELLURIN(productLine);
    if (origin.empty()) {
      frame::MsgStop(Value(kOriginRequiredText), Value("Atención"));
      return kExitRefused;
    }
  }
  RunState& run = runSetUp();
  run.deleteSwitch = arguments.deleteSwitch;
  run.originTyped = origin;
  run.destinationTyped = arguments.destination;
  run.originFolder = installationRoot(origin);
  run.destinationFolder = installationRoot(arguments.destination);
  if (!isAbsolute(run.originFolder)) run.originFolder = absoluteFolder(run.originFolder);
  if (!isAbsolute(run.destinationFolder)) run.destinationFolder = absoluteFolder(run.destinationFolder);
  // The roots are compared, not the texts as typed: C:\OLD\EXE and C:\OLD are one installation,
  // and updating an installation from itself would empty the tables it reads.
  if (sameInstallation(run.originFolder, run.destinationFolder)) {
    frame::MsgStop(Value(kSameFolderText), Value("Atención"));
    return kExitRefused;
  }
  // A folder the system cannot name is said before anything is looked for in it: the origin would
  // read as holding no program, the destination's tables would fail to open without a word.
  if (frame::refuseUnusableFolder(run.originFolder) || frame::refuseUnusableFolder(run.destinationFolder)) {
    return kExitRefused;
  }

  resetCarriedSettings();
  frame::ARRANQUE({}, false);
  const bool accepted = LCHECKVER();
  if (accepted) {
    // A run-time error of the run leaves the dialog's window procedure here and reaches the error
    // handler from the main function, after the dialog has closed.
    std::exception_ptr failure;
    runProgressDialog([&failure](ProgressDialog& dialog) {
      dialog.oDlg->nHelpId(kUpdate2011HelpTopic);
      try {
        if (companyRun()) {
          companyRun()(dialog);
        } else {
          START(dialog, runState().deleteSwitch);
        }
      } catch (...) {
        failure = std::current_exception();
      }
      dialog.oDlg->End(gui::IDOK);
    });
    if (failure) std::rethrow_exception(failure);
  }
  dbf::closeAllAreas();
  if (accepted) return kExitDone;
  return runState().originRejected ? kExitFailed : kExitRefused;
}

void registerUpdate2011Functions() {
  registerUpgrade2011Hooks();
  registerUpdateRoutines();
  registerConfigurationSteps();
  registerDocumentsStep();
  registerPointOfSaleStep();
  registerDocumentTotalsFunctions();
  registerMigrationFunctions();
  base::registerFunction("LCHECKVER", base::Effects::None, [](base::Args) { return Value(LCHECKVER()); });
  base::registerFunction("LORIGENTPV", base::Effects::None, [](base::Args) { return Value(LORIGENTPV()); });
  base::registerFunction("GETPELLURIN", base::Effects::ShowsWindows, [](base::Args a) {
    return Value(GETPELLURIN(a.empty() ? 0 : static_cast<int>(a[0].numberOr(0))));
  });
  // The program's main window is its progress dialog once it exists.
  base::registerFunction("OWND", base::Effects::None, [](base::Args) {
    ProgressDialog* dialog = progressDialog();
    return dialog != nullptr && dialog->oDlg ? Value(base::ObjectPtr(dialog->oDlg)) : Value();
  });
}

}  // namespace update2011
