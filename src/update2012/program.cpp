// upgrade2012 from its command line to the end of its progress dialog.
#include "update2012/program.h"

#include <cstdlib>
#include <utility>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup.h"
#include "frame/startup_settings.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/winpath.h"
#include "services/help.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/progress.h"
#include "update/conversion/shared_writes.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update/conversion/update_routines.h"
#include "update/run/arguments.h"
#include "update/run/company_folder.h"
#include "update/run/company_run.h"
#include "update/run/company_workers.h"
#include "update/run/help_topics.h"
#include "update/run/progress_dialog.h"
#include "update2012/hooks.h"
#include "update2012/updater.h"

namespace update2012 {
namespace {

using base::Value;
using update::ProgressDialog;

std::string fieldText(dbf::WorkArea& area, std::string_view field) {
  Value v;
  return area.fieldGet(field, v) && v.isText() ? v.text() : std::string();
}

// The origin the 2011 update recorded: read and blanked (keep) or written back.
std::string versionOrigin(const std::string& root, const std::string* restore) {
  std::string kept;
  if (!frame::LNETUSE(root + "\\DBF\\version", false, 3, "VersionR02")) return kept;
  dbf::WorkArea* version = dbf::currentArea();
  version->goTop();
  if (!version->eof() && version->rLock()) {
    kept = fieldText(*version, "CPATHACT");
    update::storedOrFailed(version->fieldPut("CPATHACT", Value(restore != nullptr ? *restore : std::string())), *version);
    update::storedOrFailed(version->commit(), *version);
    (void)version->unlock();  // committed just above: nothing is left to write
  }
  dbf::closeArea(version->number());
  return kept;
}

// The companies of Empresa (the records it shows) and how many of them ACTUA would update: a code
// that is not blank and a folder that is there. Empresa stays at its first record.
std::pair<int, int> companiesWithFolders(dbf::WorkArea& empresa, const std::string& root) {
  int companies = 0, withFolder = 0;
  for (empresa.goTop(); !empresa.eof(); empresa.skip()) {
    const std::string code = fieldText(empresa, "CodEmp");
    ++companies;
    const std::string folder = os::joinPath(root, update::companyFolderName(code));
    if (!base::allTrim(code).empty() && os::folderExists(folder)) ++withFolder;
  }
  empresa.goTop();
  return {companies, withFolder};
}

// A company without its folder leaves Empresa: its record (given as text) marked deleted.
constexpr const char* kDropCompany = "dropCompany";

void dropCompany(const std::vector<std::string>& args) {
  dbf::WorkArea* area = args.size() == 1 ? dbf::areaOf("Empresa") : nullptr;
  if (area == nullptr) return;
  const std::uint32_t recno = static_cast<std::uint32_t>(std::strtoul(args[0].c_str(), nullptr, 10));
  (void)dbf::selectArea(area->number());
  if (recno == 0 || !area->goTo(recno)) return;
  update::storedOrFailed(area->deleteRecord(), *area);
}

}  // namespace

std::string noCompanyFolderText(const std::string& root) {
  return "Ninguna empresa de la instalación tiene su carpeta de datos (DBF seguido del código de la empresa) en " +
         root + ".\n\rLa actualización las daría de baja todas.\n\rCompruebe la instalación.\n\rProceso cancelado";
}

bool ACTUA(ProgressDialog& dialog, const std::string& root, bool vSwitch) {
  if (dialog.oBrw) dialog.oBrw->Disable();
  (void)frame::CPATHSTART(root + "\\DBF");
  const std::string recorded = vSwitch ? versionOrigin(root, nullptr) : std::string();
  // The companies are updated side by side, each in a worker, as the 2011 update converts them; what
  // they share (Empresa, the common folder) is written by the program at each company's end, in
  // their order. Their folders are the installation's own: a walk stopped by a company's error
  // removes none of them (update::CompanyFolders::Kept).
  update::forEachCompanyAside(
      [&](update::CompanyTurn& turn) {
        const std::string& code = turn.code();
        const std::string folder = os::withFinalSeparator(os::joinPath(root, update::companyFolderName(code)));
        if (os::folderExists(folder) && !base::allTrim(code).empty()) {
          CActualizaR02 updater({"PedProT.dbf"}, code, root, update::companyStepText());
          updater.Actualizar();
        } else {
          turn.callShared(kDropCompany, {std::to_string(turn.record())});
        }
        return true;
      },
      update::companyWorkers(), update::CompanyFolders::Kept);
  if (vSwitch) (void)versionOrigin(root, &recorded);
  if (dbf::areaOf("Empresa") != nullptr && dialog.oMeterCompanies) {
    update::companiesProgress().setValue(dialog.oMeterCompanies->nTotal);
  }
  return true;
}

void registerHelp() {
  services::SETHELPFILE(update::kHelpFile);
  std::vector<services::HelpTopicEntry> topics;
  for (const update::HelpPage& p : update::kHelpPages) topics.push_back({p.topic, p.page, update::kHelpTitle});
  (void)services::SETAHELPTOPICS(std::move(topics));
}

int upgrade2012Main(const std::vector<std::string>& args) {
  dbf::startEngine();
  base::settings().epoch = 1950;
  update::resetRunState();
  frame::ARRANQUE({}, false);
  registerHelp();
  if (args.empty() || base::allTrim(args[0]).empty()) {
    frame::MsgStop(Value(kNoFolderText), Value("Atención"));
    return kExitRefused;
  }
  // Only a final EXE folder is the program folder; any other folder is taken as the root itself.
  // A host path typed in a shell is taken into the system's form, the one every text shows.
  const std::string root = update::installationRoot(os::typedPath(args[0]));
  bool vSwitch = false;
  for (const std::string& a : args) vSwitch = vSwitch || a == "/V";
  if (frame::refuseUnusableFolder(root)) return kExitRefused;
  // The installation is updated in place: it is both ends of the run, which the companies' workers
  // read beside each other and whose common folders only the program writes.
  update::runSetUp().originFolder = root;
  update::runSetUp().destinationFolder = root;

  if (!frame::LNETUSE(root + "\\DBF\\Empresa", true, 1, "Empresa")) return kExitRefused;
  (void)dbf::currentArea()->setOrderNumber(1);
  dbf::currentArea()->goTop();
  // A company without its folder is removed from Empresa; a run that would remove every one of them
  // is not what anybody wants of an update (a folder moved or not yet restored, a wrong folder
  // given): it stops with nothing changed.
  if (const auto [companies, withFolder] = companiesWithFolders(*dbf::currentArea(), root); companies > 0 && withFolder == 0) {
    dbf::closeAllAreas();
    frame::MsgStop(Value(noCompanyFolderText(root)), Value("Atención"));
    return kExitRefused;
  }

  update::ProgressTexts texts;
  texts.title = "Proceso de actualización " + update::PRODUCTVERSION(root, "\\DBF\\Version.Dbf");
  texts.showOrigin = false;
  texts.destination = root;
  update::runProgressDialog(texts, [&](ProgressDialog& dialog) {
    dialog.oDlg->nHelpId(update::kUpdate2012HelpTopic);
    (void)ACTUA(dialog, root, vSwitch);
    dialog.oDlg->End(gui::IDOK);
  });
  frame::MsgInfo(Value(update::kCompletedText));
  dbf::closeAllAreas();
  return kExitDone;
}

void registerUpdate2012Functions() {
  registerUpgrade2012Hooks();
  registerSharedLayoutChange();
  update::registerSharedRoutine(kDropCompany, dropCompany);
  update::registerUpdateRoutines();
  base::registerFunction("OWND", base::Effects::None, [](base::Args) {
    ProgressDialog* dialog = update::progressDialog();
    return dialog != nullptr && dialog->oDlg ? Value(base::ObjectPtr(dialog->oDlg)) : Value();
  });
}

}  // namespace update2012
