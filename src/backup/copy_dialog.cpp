// The backup and restore dialog and the backup run (contract in copy_dialog.h).
//
// Map:
//   1. access, other users, destination, selection
//   2. the catalogue records of a run and its log
//   3. the step dialog (step 1: archives, step 2: copy)
//   4. COPIASEG: work tables, the dialog and its end
#include "backup/copy_dialog.h"

#include <array>

#include "backup/archives.h"
#include "backup/data/catalogue_format.h"
#include "backup/data/product.h"
#include "backup/data/removable_drive.h"
#include "backup/data/restore_journal.h"
#include "backup/disk_copy.h"
#include "backup/run_messages.h"
#include "backup/shared_p.h"
#include "backup/step_dialog.h"
#include "base/date.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "controls/tabs/tfolder.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/config_paths.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "frame/zip_drive.h"
#include "os/clock.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/winpath.h"
#include "services/help.h"

namespace backup {

using catalogue::Field;

namespace {

using base::Value;
using detail::atencion;
using detail::fieldLogical;
using detail::fieldText;

}  // namespace

std::string leftOutText(const std::vector<std::string>& faults) {
  std::string text = kLeftOutText;
  for (const std::string& fault : faults) text += "\n\r" + fault;
  return text;
}

std::string noAccessText(std::string_view userName) {
  return "Opción no accesible para el usuario " + std::string(userName) + "." + "\n\r" + "Consulte su mapa de accesos";
}

int MAKEHELPC() {
  return services::SETAHELPTOPICS({{"999000110", "copiaseguridad", "Copias de seguridad"},
                                   {"999000111", "copiaseguridadcopiar", "Copias de seguridad"},
                                   {"999000112", "copiaseguridadrecuperar", "Copias de seguridad"}});
}

void addLoginHelpTopic() {
  std::vector<services::HelpTopicEntry> topics = services::helpTopics();
  topics.push_back({"999000113", "identificacion", "Copias de seguridad"});
  (void)services::SETAHELPTOPICS(std::move(topics));
}

// ==== 1. Access, other users, destination, selection ====================================================

std::string CACCESO() {
  const std::string data = frame::CPATHSTART();
  std::string map;
  bool userFound = false;
  if (!frame::LNETUSE(data + "Usuarios", false, 1, "USUACCESO")) return "0";
  if (dbf::WorkArea* users = dbf::areaOf("USUACCESO")) {
    const std::string code = base::allTrim(frame::CCODUSUARIO());
    const int pos = users->fieldPos("CCODIGO");
    for ((void)users->goTop(); pos > 0 && !users->eof(); (void)users->skip(1)) {
      if (base::allTrim(users->fieldGet(pos).textOr("")) == code) {
        map = base::allTrim(fieldText(*users, "ACCESOS1"));
        userFound = true;
        break;
      }
    }
    dbf::closeArea(users->number());
  }
  if (!userFound) return "0";
  map = base::padR(map, 255, '0');
  std::uint32_t option = 0;
  if (!frame::LNETUSE(data + "menu", false, 1, "MENUACCESO")) return "0";
  if (dbf::WorkArea* menu = dbf::areaOf("MENUACCESO")) {
    (void)menu->setOrderNumber(0);
    for ((void)menu->goTop(); !menu->eof(); (void)menu->skip(1)) {
      if (base::upper(base::allTrim(fieldText(*menu, "NAME"))) == "COPIASEG") {
        option = menu->recNo();
        break;
      }
    }
    dbf::closeArea(menu->number());
  }
  if (option == 0 || option > map.size()) return "0";
  return map.substr(option - 1, 1);
}

namespace {

// Step 3 of the opening: nobody but the current user is logged in.
bool othersConnected() {
  if (!frame::LNETUSE(frame::CPATHSTART() + "Usuarios", true, 1, "USUACTIVOS")) return true;
  bool others = false;
  if (dbf::WorkArea* users = dbf::areaOf("USUACTIVOS")) {
    const std::string code = base::allTrim(frame::CCODUSUARIO());
    for ((void)users->goTop(); !users->eof(); (void)users->skip(1)) {
      if (base::allTrim(fieldText(*users, "CCODIGO")) != code && fieldLogical(*users, "LACTIVO")) others = true;
    }
    dbf::closeArea(users->number());
  }
  return others;
}

}  // namespace

std::string unattendedFolder(const VersionRecord& version) {
  const std::string versionText = base::allTrim(version.text(kVersionTextField));
  const std::string ninth = base::padL(base::allTrim(version.text(kRevisionField)), 2, '0');
  const std::string base = os::systemPath(os::runningProgramFolder()) + "\\Copia\\" + versionText + ninth + ".";
  for (int n = 1;; ++n) {
    const std::string folder = base + std::to_string(n);
    if (!os::folderExists(folder) && !os::fileExists(folder)) return folder;
  }
}

bool TC_CSELDESTINO(std::string& destination, controls::TSay* label, const VersionRecord* version) {
  std::string chosen;
  if (LCOMANDLINE()) {
    chosen = CGETDIRECTORIO();
    if (chosen.empty() && version != nullptr) chosen = unattendedFolder(*version);
    if (isFloppyDestination(chosen)) {
      // A disk set is written to a removable medium: without one the run ends here, saying so, and
      // asks for no disk nobody could insert.
      if (!mapDiskDrives()) {
        (void)frame::MsgStop(Value(noRemovableMediumText()), atencion());
        (void)NERRORLEVEL(4);
        return false;
      }
    } else if (!chosen.empty() && !os::folderExists(chosen)) {
      // Made here, not through a batch file: the folder is one argument of ours, never shell text.
      (void)os::makeFolders(chosen);
      if (!os::folderExists(chosen)) {
        (void)NERRORLEVEL(4);
        return false;
      }
    }
  } else {
    std::string start = frame::CGETCONFIGPATH(kDestinationKey);
    if (start.empty()) start = kComputerRoot;
    chosen = frame::CGETFOLDER("Seleccione directorio", start);
  }
  chosen = base::allTrim(chosen);
  bool ok = false;
  if (!chosen.empty()) {
    frame::SETCONFIGPATH(kDestinationKey, chosen);
    destination = os::withFinalSeparator(chosen);
    ok = true;
  } else if (destination.empty()) {
    destination = "A:\\";
  }
  if (label != nullptr) label->SetText(destinationLabelText(destination));
  return ok;
}

bool TC_LSELCOM(std::string_view alias, SelectionKind kind) {
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr) return true;
  // A mark that cannot be locked or stored makes the answer false: the copy goes by the marks stored.
  bool stored = true;
  auto put = [area, &stored](Field field, bool on) { stored = detail::fieldPut(*area, field, Value(on)) && stored; };
  auto lockAndWrite = [&](auto&& write) {
    if (!area->rLock(area->recNo())) {
      stored = false;
      return;
    }
    write();
    stored = area->unlock() && stored;
  };
  switch (kind) {
    case SelectionKind::Toggle:
      if (!area->eof()) lockAndWrite([&] { put(Field::Selected, !fieldLogical(*area, Field::Selected)); });
      break;
    case SelectionKind::ToggleImages:
      if (!area->eof()) lockAndWrite([&] { put(Field::Images, !fieldLogical(*area, Field::Images)); });
      break;
    case SelectionKind::ToggleDocuments:
      if (!area->eof()) {
        lockAndWrite([&] {
          const bool on = !fieldLogical(*area, Field::Documents);
          put(Field::Documents, on);
          put(Field::Images, on);
          put(Field::Files, on);
        });
      }
      break;
    case SelectionKind::All:
    case SelectionKind::None: {
      const std::uint32_t here = area->recNo();
      const bool on = kind == SelectionKind::All;
      for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
        lockAndWrite([&] {
          put(Field::Selected, on);
          put(Field::Images, on);
          put(Field::Documents, on);
        });
      }
      (void)area->goTo(here);
      break;
    }
  }
  return stored;
}

// ==== 2. The catalogue records of a run and its log ====================================================

namespace {

void logHeader(const CopySession& session, const CopyRequest& request) {
  const std::string name = productDisplayName(session.product);
  TC_ADDLOG("Fecha y hora de la Copia " + base::dToC(frame::DSETDATE()) + " " + os::timeText());
  TC_ADDLOG("Producto... : " + name);
  TC_ADDLOG();
  TC_ADDLOG("Información de versión");
  TC_ADDLOG("...." + name);
  TC_ADDLOG("...." + session.version.text(kVersionDateField));
  TC_ADDLOG("...." + base::allTrim(session.version.text(kVersionTextField)));
  TC_ADDLOG("....Release " + releaseNumber());
  TC_ADDLOG();
  TC_ADDLOG("Autor...... : " + base::rTrim(request.author));
  TC_ADDLOG("Destino.... : " + request.destination);
  TC_ADDLOG("Comentario. : " + base::rTrim(request.comment));
  TC_ADDLOG();
}

// Appends one catalogue record: the run's fields, then the company's (or only the title), then the
// version record's, every one by name (a name the catalogue lacks is left out). False when the record
// cannot be added or one of its values cannot be stored: a record half written is deleted, so the
// catalogue never offers an item it does not describe.
bool appendCatalogueRecord(const CopySession& session, const CopyRequest& request, int type, bool whole,
                           dbf::WorkArea* company, const std::string& title, bool full) {
  dbf::WorkArea* cat = dbf::areaOf(session.catalogueAlias);
  if (cat == nullptr || !cat->append()) return false;
  bool stored = true;
  auto put = [cat, &stored](std::string_view field, const Value& v) {
    if (cat->fieldPos(field) != 0) stored = cat->fieldPut(field, v) && stored;
  };
  // Version fields first: a name the company table shares keeps the company's value.
  for (std::size_t i = 0; i < session.version.fields.size() && i < session.version.values.size(); ++i)
    put(session.version.fields[i].name, session.version.values[i]);
  put(catalogue::name(Field::Disks), Value(1.0));
  put(catalogue::name(Field::FirstDisk), Value(1.0));
  put(catalogue::name(Field::LastDisk), Value(1.0));
  put(catalogue::name(Field::Author), Value(request.author));
  put(catalogue::name(Field::Comment), Value(request.comment));
  put(catalogue::name(Field::CopyDate), Value(frame::DSETDATE()));
  put(catalogue::name(Field::CopyTime), Value(os::timeText()));
  put(catalogue::name(Field::Bytes), Value(0.0));
  put(catalogue::name(Field::Whole), Value(whole));
  put(catalogue::name(Field::Destination), Value(request.destination));
  put(catalogue::name(Field::ItemType), Value(static_cast<double>(type)));
  put(catalogue::name(Field::VersionMark), Value(versionMark(session.product, session.version)));
  if (company != nullptr) {
    for (const dbf::FieldSpec& f : session.companyFields) put(f.name, company->fieldGet(company->fieldPos(f.name)));
    for (const dbf::FieldSpec& f : companyMarkFields()) put(f.name, company->fieldGet(company->fieldPos(f.name)));
    if (full) put(catalogue::name(Field::Selected), Value(true));
  } else {
    const int nameField = companyNameField(session.product);
    if (nameField <= static_cast<int>(session.companyFields.size()))
      put(session.companyFields[static_cast<std::size_t>(nameField - 1)].name, Value(title));
    put(catalogue::name(Field::Selected), Value(true));
  }
  if (!stored) {
    // Best effort: should the deletion not reach the file either, the step that completes the
    // catalogue deletes every record whose item has no archive.
    (void)cat->deleteRecord();
    (void)cat->unlock();
    return false;
  }
  return cat->unlock();
}

// The fault of an item whose catalogue record could not be written, as the text shown and logged.
std::string catalogueFault(std::string_view code, std::string_view name) {
  const std::string item =
      code.empty() ? base::rTrim(name) : "La empresa " + base::rTrim(code) + " - " + base::rTrim(name);
  return item + " no se ha copiado: no se puede escribir en el catálogo de la copia.";
}

// Steps 2 to 4 of the run: the kind of copy, one record per item, the whole-installation items.
void writeCatalogue(CopySession& session, const CopyRequest& request, bool full) {
  BackupRun& run = backupRun();
  dbf::WorkArea* companies = dbf::areaOf(session.companiesAlias);
  TC_ADDLOG("Tipo de copia..... : " + std::string(full ? "Completa" : "Parcial"));
  TC_ADDLOG("Empresas/ejercicios a copiar. : ");
  TC_ADDLOG(std::string(39, '-'));
  if (companies != nullptr) {
    const std::string codeField = session.companyFields.empty() ? std::string() : session.companyFields[0].name;
    const int nameField = companyNameField(session.product);
    const std::string nameFieldName = nameField <= static_cast<int>(session.companyFields.size())
                                          ? session.companyFields[static_cast<std::size_t>(nameField - 1)].name
                                          : std::string();
    for ((void)companies->goTop(); !companies->eof(); (void)companies->skip(1)) {
      if (!full && !fieldLogical(*companies, Field::Selected)) continue;
      // The code as stored: a trailing blank is part of the company's folder ("2 " lives in DBF20).
      const int codePos = companies->fieldPos(codeField);
      const std::string code = codePos > 0 ? companies->fieldGet(codePos).textOr("") : std::string();
      const std::string name = fieldText(*companies, nameFieldName);
      if (std::optional<std::string> fault = companyFolderFault(session.product, code, name)) {
        // Listed where the company would stand, and no record of it: the catalogue offers only
        // what the backup holds.
        TC_ADDLOG("   ERROR: " + *fault);
        run.leftOut.push_back(*fault);
        continue;
      }
      bool first = true;
      for (int type : companyItemTypes(session.product, fieldLogical(*companies, Field::Images),
                                       fieldLogical(*companies, Field::Documents))) {
        if (!appendCatalogueRecord(session, request, type, false, companies, name, full)) {
          const std::string fault = catalogueFault(code, name);
          TC_ADDLOG("   ERROR: " + fault);
          run.leftOut.push_back(fault);
          continue;
        }
        run.items.push_back({"", 0, code, name, false, type, false});
        if (first) {
          TC_ADDLOG("   " + code + " - " + name);
          ++run.companies;
          first = false;
        }
      }
    }
  }
  if (full) {
    struct Whole {
      int type;
      const char* title;
      const char* runTitle;
      const char* logLine;
    };
    std::vector<Whole> whole = {{kMasterFiles, "Ficheros maestros", "Ficheros maestros", "   Ficheros maestros"},
                                {kReportDefinitions, "Generador de informes", "Generador de informes",
                                 "   Generador de Informes"}};
    if (session.product == kInvoicing) whole.push_back({kImages, "Imágenes", "Imagenes", "   Imagenes"});
    for (const Whole& w : whole) {
      if (!appendCatalogueRecord(session, request, w.type, true, nullptr, w.title, true)) {
        const std::string fault = catalogueFault("", w.title);
        TC_ADDLOG("   ERROR: " + fault);
        run.leftOut.push_back(fault);
        continue;
      }
      run.items.push_back({"", 0, "", w.runTitle, false, w.type, false});
      TC_ADDLOG(w.logLine);
    }
  }
}

// ==== 3. The step dialog ==================================================================================

// Runs the two steps; true when step 2 ran, its outcome in `copied`.
bool runSteps(const std::string& catalogueTable, const std::string& destination, CopyOutcome& copied) {
  if (LCOMANDLINE()) {
    if (!TC_COMPRIME()) {
      (void)NERRORLEVEL(3);
      return false;
    }
    copied = TC_COPYZIPS(catalogueTable, destination);
    return true;
  }
  const std::unique_ptr<StepDialog> step = makeStepDialog(" Comprimiendo empresas...");
  const StepDisplay& display = step->display;
  bool step2Ran = false;
  bool firstDone = false;
  controls::TDialog* raw = step->dlg.get();
  StepDialog& s = *step;
  bindButtons(
      s,
      [&] {
        if (!firstDone) {
          s.accept->Disable();
          s.cancel->Disable();
          if (!TC_COMPRIME(display)) {
            raw->End(gui::IDCANCEL);
            return;
          }
          firstDone = true;
          s.accept->Enable();
          s.cancel->Enable();
          if (s.files) s.files->Hide();
          if (s.items) s.items->Set(0);
          s.accept->SetText("&Finalizar");
          s.accept->SetFocus();
          return;
        }
        s.accept->Disable();
        s.cancel->Disable();
        copied = TC_COPYZIPS(catalogueTable, destination, display);
        step2Ran = true;
        raw->End(gui::IDOK);
      },
      [&] {
        TC_BORRAFILES(1);
        TC_ADDLOG();
        TC_ADDLOG("Proceso Cancelado.");
        TC_ADDLOG();
        raw->End(gui::IDCANCEL);
      });
  auto& dlg = step->dlg;
  dlg->bInit = [&] {
    TC_SETSAY(display, StepLabel::Explanation,
              std::string("El proceso de copia consta de 2 pasos. ") +
                  "Para realizar el primer paso necesitará disponer de espacio " +
                  "libre en la unidad en la que está instalado el programa.    ");
    TC_SETSAY(display, StepLabel::Progress,
              std::string("El espacio necesario dependerá del número de empresas de las ") +
                  "que desea realizar copia de seguridad. Al menos debe haber " +
                  "100 Kb. disponibles por cada empresa. " + "Pulse el botón Aceptar para realizar el paso 1.");
    TC_SETSAY(display, StepLabel::StateCaption, std::string("Empresa :"));
    TC_SETSAY(display, StepLabel::FileCaption, std::string("Fichero :"));
  };
  (void)dlg->Activate(true);
  return step2Ran;
}

}  // namespace

bool TC_DOCOPIA(CopySession& session, const CopyRequest& request) {
  logHeader(session, request);
  bool full = request.full;
  if (full) {
    bool allSelected = true;
    if (dbf::WorkArea* companies = dbf::areaOf(session.companiesAlias)) {
      for ((void)companies->goTop(); !companies->eof(); (void)companies->skip(1))
        allSelected = allSelected && fieldLogical(*companies, Field::Selected);
    }
    if (!allSelected && !LCOMANDLINE() && !frame::MsgYesNo(Value(kPartialQuestion), atencion())) full = false;
  }
  writeCatalogue(session, request, full);
  (void)frame::RESTOREVIEW(session.view);
  session.view = 0;

  const std::vector<std::string>& leftOut = backupRun().leftOut;
  if (!leftOut.empty()) {
    // Said before anything is made, so the person knows at once which companies this backup lacks;
    // an unattended run has logged each of them already.
    if (LCOMANDLINE())
      (void)NERRORLEVEL(3);
    else
      (void)frame::MsgStop(Value(leftOutText(leftOut)), atencion());
  }
  if (backupRun().items.empty()) {
    if (!leftOut.empty()) {
      TC_ADDLOG("Proceso Cancelado.");
    } else if (LCOMANDLINE()) {
      (void)NERRORLEVEL(2);
    } else {
      (void)frame::MsgStop(Value(kNothingSelectedText), atencion());
    }
    return false;
  }
  const std::string catalogueTable = session.dataFolder + catalogueWorkTable(session.user);
  CopyOutcome copied;
  if (!runSteps(catalogueTable, request.destination, copied)) TC_ADDLOG("Proceso Cancelado.");
  // A backup that lacks a company, or whose copy failed, is no success, however far it went.
  return !logSaysCancelled() && leftOut.empty() && !copied.failed();
}

// ==== 4. COPIASEG =========================================================================================

namespace {

std::string indexIfAny(const std::string& table) {
  return os::fileExists(frame::indexFileOf(table)) ? frame::fileNameOf(table) : std::string();
}

// Step 4 of the opening: the structures of Empresa and Version and the version record.
bool readInstallation(CopySession& session) {
  (void)dbf::closeAllAreas();
  const std::string empresa = session.dataFolder + "Empresa";
  const std::string index = indexIfAny(empresa);
  // A table held by another program ends the dialog before it opens: an interactive run says why
  // (the opener's open-error message) instead of ending without a word.
  frame::VIEWBEGIN(LCOMANDLINE());
  frame::VIEWADD("Empresa", nullptr, index.empty() ? std::vector<std::string>{} : std::vector<std::string>{index},
                 "EXCLUSIVE", false, false, session.dataFolder);
  frame::VIEWADD("Version", nullptr, {}, "EXCLUSIVE", false, false, session.dataFolder);
  std::vector<std::string> aliases;
  const int view = frame::NOPENVIEW(&aliases);
  if (view == 0 || aliases.size() < 2) return false;
  dbf::WorkArea* e = dbf::areaOf(aliases[0]);
  dbf::WorkArea* v = dbf::areaOf(aliases[1]);
  if (e != nullptr) session.companyFields = e->table().structure();
  if (v != nullptr) {
    session.version.fields = v->table().structure();
    (void)v->setOrderNumber(0);
    if (v->goTop() && !v->eof()) {
      for (int i = 1; i <= v->fieldCount(); ++i) session.version.values.push_back(v->fieldGet(i));
    }
  }
  (void)frame::RESTOREVIEW(view);
  return e != nullptr && v != nullptr;
}

// Step 5: the work tables, opened with Empresa in one view, and the companies offered.
bool openWorkTables(CopySession& session) {
  const std::vector<dbf::FieldSpec> catalogue = catalogueStructure(session.companyFields, session.version.fields);
  std::vector<dbf::FieldSpec> companies = session.companyFields;
  for (const dbf::FieldSpec& f : companyMarkFields()) companies.push_back(f);
  const std::string& d = session.dataFolder;
  const std::string u = session.user;
  if (!dbf::createTable(d + catalogueWorkTable(u), std::span<const dbf::FieldSpec>(catalogue)) ||
      !dbf::createTable(d + copyCompaniesWorkTable(u), std::span<const dbf::FieldSpec>(companies)) ||
      !dbf::createTable(d + restoreCompaniesWorkTable(u), std::span<const dbf::FieldSpec>(catalogue)) ||
      !dbf::createTable(d + restoreItemsWorkTable(u), std::span<const dbf::FieldSpec>(catalogue)))
    return false;
  const std::string index = indexIfAny(d + "Empresa");
  frame::VIEWBEGIN(LCOMANDLINE());
  for (const std::string& name : {catalogueWorkTable(u), copyCompaniesWorkTable(u), restoreCompaniesWorkTable(u),
                                  restoreItemsWorkTable(u)})
    frame::VIEWADD(name, nullptr, {}, "EXCLUSIVE", false, false, d);
  frame::VIEWADD("Empresa", nullptr, index.empty() ? std::vector<std::string>{} : std::vector<std::string>{index},
                 "EXCLUSIVE", false, false, d);
  std::vector<std::string> aliases;
  session.view = frame::NOPENVIEW(&aliases);
  if (session.view == 0 || aliases.size() < 5) return false;
  session.catalogueAlias = aliases[0];
  session.companiesAlias = aliases[1];
  session.restoreCompaniesAlias = aliases[2];
  session.restoreItemsAlias = aliases[3];
  dbf::WorkArea* from = dbf::areaOf(aliases[4]);
  dbf::WorkArea* to = dbf::areaOf(aliases[1]);
  if (from == nullptr || to == nullptr) return false;
  for ((void)from->goTop(); !from->eof(); (void)from->skip(1)) {
    if (!to->append()) return false;
    // A company whose code or name cannot be stored here would be copied under another, or not at all.
    bool stored = true;
    for (const dbf::FieldSpec& f : session.companyFields)
      stored = to->fieldPut(f.name, from->fieldGet(from->fieldPos(f.name))) && stored;
    if (!to->unlock() || !stored) return false;
  }
  (void)to->goTop();
  return true;
}

void eraseWorkTables(const CopySession& session) {
  if (session.view != 0) (void)frame::RESTOREVIEW(session.view);
  for (const std::string& name : {catalogueWorkTable(session.user), copyCompaniesWorkTable(session.user),
                                  restoreCompaniesWorkTable(session.user)}) {
    const std::string path = session.dataFolder + name;
    if (os::fileExists(dbf::tableFilePath(path))) (void)dbf::eraseTable(path);
  }
}

// A temporary that a write of one of the session's work tables (or of a file of theirs) left beside it
// when the run was killed before its rename: "." + "~" + the file's name + "." + six hexadecimal
// digits. Nothing else in the data folder has that form.
bool isWorkTableLeftover(const std::string& name, const std::string& user) {
  if (name.size() < 2 + 7 || name.compare(0, 2, ".~") != 0) return false;
  const std::string suffix = name.substr(name.size() - 7);
  if (suffix[0] != '.' || suffix.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
  const std::string file = base::upper(name.substr(2, name.size() - 2 - 7));
  for (const std::string& table : {catalogueWorkTable(user), copyCompaniesWorkTable(user), restoreCompaniesWorkTable(user),
                                   restoreItemsWorkTable(user)}) {
    for (const char* extension : {".DBF", ".FPT", ".CDX"})
      if (file == base::upper(table) + extension) return true;
  }
  return false;
}

// The temporaries a killed run of this user left beside its work tables go with the next start, as
// the journal of a killed restore does: the work tables are written afresh by every run, so nothing
// in them is kept.
void eraseWorkTableLeftovers(const CopySession& session) {
  for (const os::DirectoryEntry& entry : os::directory(session.dataFolder + ".~*", "H")) {
    if (entry.attributes.find('D') == std::string::npos && isWorkTableLeftover(entry.name, session.user))
      (void)os::eraseFile(session.dataFolder + entry.name);
  }
}

bool g_dialogResult = false;
CopySession* g_session = nullptr;

// Makes a session the open one while it lives.
struct SessionScope {
  explicit SessionScope(CopySession& s) { g_session = &s; }
  ~SessionScope() { g_session = nullptr; }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;
};

// The interactive dialog: the copy page, and the restore page handed to its module by name.
void runMainDialog(CopySession& session, std::string_view title, std::string& destination) {
  auto dlg = controls::TDialog::Resource(kMainDialog, nullptr, std::string(title) + productDisplayName(session.product));
  auto folder = controls::TFolder::ReDefine(kFolder, {"&Copiar", "&Recuperar"}, {kCopyPage, kRestorePage}, *dlg);
  controls::TDialog& page = *folder->aDialogs[0];
  dlg->nHelpId(kCopyHelpTopic);
  page.nHelpId(kCopyHelpTopic);
  if (folder->aDialogs.size() > 1) folder->aDialogs[1]->nHelpId(kRestoreHelpTopic);

  CopyRequest request;
  request.author = base::padR("Usuario " + frame::CUSUARIO(), 150);
  request.comment = std::string(kCommentWidth, ' ');
  bool full = false;

  dbf::WorkArea* companies = dbf::areaOf(session.companiesAlias);
  const int nameField = companyNameField(session.product);
  std::vector<std::string> columns = {catalogue::markColumn(Field::Selected), catalogue::markColumn(Field::Images),
                                      session.companyFields.empty() ? "\"\"" : session.companyFields[0].name,
                                      nameField <= static_cast<int>(session.companyFields.size())
                                          ? session.companyFields[static_cast<std::size_t>(nameField - 1)].name
                                          : std::string("\"\"")};
  auto source = std::make_shared<controls::TableSource>(companies ? companies->number() : 0, columns);
  auto browse = controls::TWBrowse::ReDefine(kBrowse, source, {"Sel.", "Imágenes y Documentos", "Cód. Emp", "Nombre Emp"},
                                             {25, 140, 75, 200}, page);
  auto refresh = [&] {
    source->refresh();
    browse->Refresh();
    browse->SetFocus();
  };
  auto select = [&](SelectionKind kind) {
    if (companies != nullptr) {
      (void)dbf::selectArea(companies->number());
      if (browse->nAt() > 0) (void)source->goToRow(browse->nAt());
    }
    // The browse is read again from the table: a mark that could not be stored is seen as it stands,
    // and the copy goes by the marks stored.
    (void)TC_LSELCOM(session.companiesAlias, kind);
    refresh();
  };
  browse->bLDblClick = [&](int, int, unsigned) { select(SelectionKind::Toggle); };

  (void)controls::TGet::ReDefine(kAuthor, controls::SetGet(request.author), page);
  (void)controls::TGet::ReDefine(kComment, controls::SetGet(request.comment), page);
  auto label = controls::TSay::ReDefine(kDestinationLabel, std::string(), page);
  std::vector<std::shared_ptr<controls::TButton>> selectionButtons;
  selectionButtons.push_back(controls::TButton::ReDefine(kSelect, [&] { select(SelectionKind::Toggle); }, page));
  selectionButtons.push_back(controls::TButton::ReDefine(kSelectAll, [&] { select(SelectionKind::All); }, page));
  selectionButtons.push_back(controls::TButton::ReDefine(kSelectNone, [&] { select(SelectionKind::None); }, page));
  auto images = controls::TButton::ReDefine(kCopyImages, [&] { select(SelectionKind::ToggleImages); }, page);
  selectionButtons.push_back(images);
  selectionButtons.push_back(
      controls::TButton::ReDefine(kCopyImagesAndDocuments, [&] { select(SelectionKind::ToggleDocuments); }, page));
  (void)controls::TCheckBox::ReDefine(kFullCopy, controls::SetGet(full), page, [&] {
    if (full) select(SelectionKind::All);
    for (auto& b : selectionButtons) full ? b->Disable() : b->Enable();
  });
  std::shared_ptr<controls::TButton> accept;
  (void)controls::TButton::ReDefine(kDestinationButton, [&] {
    (void)TC_CSELDESTINO(destination, label.get(), &session.version);
    if (accept) destination.empty() ? accept->Disable() : accept->Enable();
  }, page);
  controls::TDialog* raw = dlg.get();
  accept = controls::TButton::ReDefine(kAccept, [&] {
    // A disk set needs a medium for its drive: said before anything starts, and the page stays open
    // for another destination or a medium plugged in meanwhile.
    if (isFloppyDestination(destination) && !mapDiskDrives()) {
      (void)frame::MsgStop(Value(noRemovableMediumText()), atencion());
      label->SetText(destinationLabelText(destination));
      return;
    }
    request.destination = destination;
    request.full = full;
    browse->Hide();
    g_dialogResult = TC_DOCOPIA(session, request);
    browse->Show();
    raw->End(gui::IDOK);
  }, page, [&] { return !destination.empty(); });
  (void)controls::TButton::ReDefine(kCancel, [raw] { raw->End(gui::IDCANCEL); }, page);
  // "Ayuda" is F1 on the page: the help of the control being edited, else the page's topic.
  (void)controls::TButton::ReDefine(kHelpButton, [&page] { (void)page.HandleEvent(gui::WM_KEYDOWN, gui::VK_F1, 0); },
                                    page);

  // The restore page belongs to the restore module, which binds its controls when it is present.
  if (folder->aDialogs.size() > 1) {
    std::array<Value, 2> args = {Value(base::ObjectPtr(folder->aDialogs[1])), Value(base::ObjectPtr(dlg))};
    (void)base::tryCallFunction("TC_RECUPERAR", base::Args(args.data(), args.size()));
  }
  dlg->bInit = [&] { images->Hide(); };
  (void)dlg->Activate(true);
}

}  // namespace

void setDialogResult(bool ok) { g_dialogResult = ok; }

CopySession* currentSession() { return g_session; }

bool COPIASEG(int product, std::string_view title) {
  resetBackupRun();
  g_dialogResult = false;
  CopySession session;
  session.product = product;
  session.dataFolder = frame::CPATHSTART();
  session.user = frame::CCODUSER();
  SessionScope scope(session);

  if (!LCOMANDLINE()) {
    if (CACCESO() != "2") {
      (void)frame::MsgInfo(Value(noAccessText(frame::CUSUARIO())), atencion());
      return false;
    }
    if (othersConnected()) {
      (void)frame::MsgStop(Value(kOthersConnectedText), atencion());
      return false;
    }
  }
  // A restore killed before it ended is rolled back before anything else reads the installation.
  if (const std::optional<std::string> said = rollBackKilledRestores(temporaryFolder(product))) sayNotice(*said);
  eraseWorkTableLeftovers(session);
  if (!readInstallation(session)) return false;
  if (!openWorkTables(session)) {
    eraseWorkTables(session);
    return false;
  }
  std::string destination;
  if (LCOMANDLINE()) {
    dbf::WorkArea* companies = dbf::areaOf(session.companiesAlias);
    if (companies == nullptr || companies->lastRec() == 0) {
      (void)NERRORLEVEL(2);
      eraseWorkTables(session);
      return false;
    }
    if (!TC_CSELDESTINO(destination, nullptr, &session.version)) {
      eraseWorkTables(session);
      return false;
    }
    CopyRequest request;
    request.author = base::padR("Usuario " + frame::CUSUARIO(), 150);
    request.comment = std::string(kCommentWidth, ' ');
    request.destination = destination;
    request.full = true;
    if (TC_LSELCOM(session.companiesAlias, SelectionKind::All)) {
      g_dialogResult = TC_DOCOPIA(session, request);
    } else {
      // Without every company marked the copy would leave images and documents out: nothing is copied.
      sayFailure(kCopyErrorText);
      TC_ADDLOG("Proceso Cancelado.");
      (void)NERRORLEVEL(3);
      g_dialogResult = false;
    }
  } else {
    runMainDialog(session, title, destination);
  }
  eraseWorkTables(session);
  session.view = 0;
  session.destination = destination;
  if (!backupRun().log.empty()) {
    std::array<Value, 2> args = {Value(destination), Value(g_dialogResult)};
    (void)base::tryCallFunction("TC_WRITELOG", base::Args(args.data(), args.size()));
  }
  return g_dialogResult;
}

}  // namespace backup
