// Office documents and mail merge over the user's office program, and the CSV export.
#include "listings/office.h"

#include <iostream>

#include "base/args.h"
#include "base/date.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/config_paths.h"
#include "frame/document_routines.h"
#include "frame/folders.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/suite_files.h"
#include "gui/common_dialogs.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/save_file.h"
#include "os/winpath.h"
#include "services/file_dialogs.h"
#include "services/office_suite.h"

namespace listings {

namespace {

// Heads the log line that componentMissing writes, so each refused container call can be traced to
// the same component.
constexpr std::string_view kComponent = "HBOleCnt.dll";

// One set of state for the whole module: the containers not yet cleared by DESTROYOLEDOCUMENTS,
// and two optional replacements for the log and the program launch. An empty function means the
// default behaviour.
struct OfficeState {
  std::vector<std::shared_ptr<CDocContainer>> opened;
  std::function<void(const std::string&)> log;
  std::function<bool(const std::string&, const std::vector<std::string>&)> starter;
};

// Built on first use, so a call made while other statics are still being initialised finds it
// ready. It hands out a reference, and callers change the shared state through it.
OfficeState& office() {
  static OfficeState s;
  return s;
}

void logLine(const std::string& line) {
  if (office().log)
    office().log(line);
  else
    std::cerr << "[documentos] " << line << '\n';
}

// One call of the missing container component: one log line; the caller answers the failure value.
void componentMissing(std::string_view call) {
  // Every container operation comes through here instead of reaching a library, so the log shows
  // the sequence of calls in the order the code made them.
  logLine(std::string(kComponent) + " no está disponible en este sistema: " + std::string(call) +
          " no se ha podido hacer");
}

// True means that the program was started, not that it opened the document. A starter that is set
// takes over completely: its answer is returned as it is and a false one is not logged here.
bool startOfficeProgram(const std::string& program, const std::vector<std::string>& args) {
  if (office().starter) return office().starter(program, args);
  if (!os::startProgram(program, args, false)) {
    logLine("No se pudo iniciar " + program);
    return false;
  }
  return true;
}

// The program that shows a document for a suite: the desktop's opener for Microsoft Office
// documents, OpenOffice's own program for its suite.
// The system names documents in the Windows form ("..\office\Carta.dot"); the program is handed
// the host path the name maps to, as every file operation is.
bool openInOfficeProgram(std::string_view file) {
  // Only selection 1 picks soffice; any other value, -1 for no suite included, goes to xdg-open.
  // The selection is read at each call, so a change applies to the next document.
  const int suite = services::GETSUITESELECTION();
  const std::string program = suite == 1 ? "soffice" : "xdg-open";
  return startOfficeProgram(program, {os::hostPath(base::allTrim(file))});
}

std::string upperText(std::string_view s) { return base::upper(s); }

}  // namespace

// ---- Connection texts ------------------------------------------------------------------------

std::string dbaseConnectionFull(std::string_view folder) {
  // The folder goes in as given, without quoting. EXTRACTDEFAULTDIRFROMCONNECTIONSTRING reads it
  // back up to the next semicolon, so a folder name holding a semicolon would come back cut. There
  // is no "ODBC;" prefix here: EVALQUERYSTRING adds it where it is wanted.
  return "CollatingSequence=ASCII;DefaultDir=" + std::string(folder) +
         ";Deleted=0;Driver={Microsoft dBase Driver (*.dbf)};DriverId=21;FIL=dBase III;MaxBufferSize=2048;"
         "MaxScanRows=8;PageTimeout=5;SafeTransactions=0;Statistics=0;Threads=3;UID=admin;UserCommitSync=Yes;";
}

std::string dbaseConnectionShort(std::string_view folder) {
  // Differs from the full form in carrying the "ODBC;" prefix itself and in leaving out the scan,
  // timeout, transaction, statistics and thread settings. OPENMAILMERGEDOCUMENT uses this one.
  return "ODBC;CollatingSequence=ASCII;DefaultDir=" + std::string(folder) +
         ";Deleted=0;Driver={Microsoft dBase Driver (*.dbf)};DriverId=21;FIL=dBase III;MaxBufferSize=2048"
         ";UID=admin;UserCommitSync=Yes;";
}

// Takes the text between the equals sign and the next semicolon: "ODBC;DefaultDir=C:\D;Deleted=0"
// gives "C:\D". The key is matched with its exact case. A missing key, equals sign or closing
// semicolon gives an empty text, which GENERATENEWCONNECTIONSTRING takes as no folder known.
std::string EXTRACTDEFAULTDIRFROMCONNECTIONSTRING(std::string_view connection) {
  const auto at = connection.find("DefaultDir");
  if (at == std::string_view::npos) return {};
  const auto end = connection.find(';', at);
  if (end == std::string_view::npos) return {};
  const std::string_view part = connection.substr(at, end - at);
  const auto eq = part.find('=');
  return eq == std::string_view::npos ? std::string() : std::string(part.substr(eq + 1));
}

// Rewrites two kinds of connection to the dBase driver and returns any other unchanged. Text with
// "ODBC;DSN=" in any case is replaced whole, so its other settings are lost. Text with
// SOURCE_DSN="..." keeps all that surrounds the quotes and changes only what is between them.
std::string EVALQUERYSTRING(std::string_view connection, std::string_view folder) {
  const std::string upper = upperText(connection);
  if (upper.find("ODBC;DSN=") != std::string::npos) return "ODBC;" + dbaseConnectionFull(base::allTrim(folder));
  const std::string marker = "SOURCE_DSN=\"";
  // The position is found in the upper-case copy but used on the original text, which relies on
  // base::upper keeping the length. The same holds for the search in GENERATENEWCONNECTIONSTRING.
  const auto at = upper.find(marker);
  if (at != std::string::npos) {
    const auto open = at + marker.size();
    const auto close = connection.find('"', open);
    // Without a closing quote the end of the value is unknown, so the connection falls through to
    // the unchanged return.
    if (close != std::string_view::npos)
      return std::string(connection.substr(0, open)) + dbaseConnectionFull(folder) + std::string(connection.substr(close));
  }
  return std::string(connection);
}

// The old folder is read first because EVALQUERYSTRING may rebuild the connection and needs it to
// fill the new DefaultDir. After that, every occurrence of the old folder is replaced whatever its
// case, so one inside a query or a file path moves too.
std::string GENERATENEWCONNECTIONSTRING(std::string_view connection, std::string_view newFolder) {
  const std::string old = EXTRACTDEFAULTDIRFROMCONNECTIONSTRING(connection);
  std::string text = EVALQUERYSTRING(connection, old);
  // An empty search text matches at every position, so without this return the loop below would
  // never end.
  if (old.empty()) return text;
  const std::string oldUpper = upperText(old);
  std::size_t from = 0;
  for (;;) {
    const auto at = upperText(text).find(oldUpper, from);
    if (at == std::string::npos) break;
    text.replace(at, old.size(), newFolder);
    // Goes on after the inserted text, so a new folder that contains the old one is not matched
    // again. In "DefaultDir=C:\A;" with "C:\A\B" as the new folder, the match is at 11 and the
    // search resumes at 11 + 6 = 17.
    from = at + newFolder.size();
  }
  return text;
}

// ---- CSV -----------------------------------------------------------------------------------------

std::string csvField(std::string_view value, char separator) {
  // Quotes are added only when the value holds the separator, a quote or a line break. With ';' as
  // separator, a;"b" becomes "a;""b""", while a,b stays as it is. An empty value stays empty,
  // without quotes.
  if (value.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

namespace {

// The kit's CVALTOCHAR for the export: texts as they are, dates by the date format, logicals ".t."
// or ".f.", numbers without padding.
std::string csvValueText(const base::Value& v) {
  if (v.isText()) return v.text();
  if (v.isDate()) return base::dToC(v.date());
  if (v.isLogical()) return v.logical() ? ".t." : ".f.";
  if (v.isNumber()) return base::allTrim(base::str(v.number()));
  // Any other kind of value gives an empty field, so the row keeps its number of columns.
  return {};
}

}  // namespace

// Exports from the current record to the end, without going to the top first, so the caller
// positions the area beforehand. The area is left at the end of the file. With no area selected
// nothing is written and the answer is false; with no records left the file holds just the header
// line.
bool GENCSV(std::string_view file, const std::vector<std::string>& fieldNames, char separator) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return false;
  std::vector<std::string> names = fieldNames;
  // No names given means all the fields, in table order and in lower case. Field numbers start at
  // 1, hence the inclusive upper bound.
  if (names.empty())
    for (int i = 1; i <= area->fieldCount(); ++i) names.push_back(base::lower(area->fieldName(i)));
  std::string out;
  auto line = [&](const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // The separator goes before every field but the first, so a line never ends in one.
      if (i) out += separator;
      out += csvField(fields[i], separator);
    }
    out += "\r\n";
  };
  std::vector<std::string> header;
  // Names are trimmed here and again when each field is read, so a padded name gives the same
  // header and still finds its field.
  for (const std::string& n : names) header.push_back(base::allTrim(n));
  line(header);
  for (; !area->eof(); (void)area->skip(1)) {
    std::vector<std::string> row;
    for (const std::string& n : names) {
      base::Value v;
      (void)area->fieldGet(base::allTrim(n), v);
      row.push_back(base::allTrim(csvValueText(v)));
    }
    line(row);
  }
  // The whole export is built in memory and written in one go once the last record is read, so
  // memory use grows with the table.
  return os::writeFileAtomically(file, out);
}

// ---- Files and suites ---------------------------------------------------------------------------

bool QZFILEEXISTS(std::string_view file) { return os::fileExists(base::allTrim(file)); }

// Gives the suite to use, or -1 when none is chosen. In the cloud it is 1 without looking at the
// selection. Otherwise a missing selection opens the chooser, so this call can show windows and
// wait for the user.
int NSUITEOFIMATICA() {
  int suite = frame::ISINTHECLOUD() ? 1 : services::GETSUITESELECTION();
  if (suite == -1) {
    if (services::SHOWSUITESELECTION(std::string()) == -1) {
      frame::MsgAlert(base::Value("Para poder visualizar documentos debe tener instalado OpenOffice o Microsoft Office"),
                      base::Value("Atención"));
      return -1;
    }
    // Read again because the chooser's own answer is only compared with -1; the value returned is
    // the stored selection.
    suite = services::GETSUITESELECTION();
  }
  return suite;
}

std::string officeFolder() {
  // A prefix test, whatever the case: rfind from position 0 can match only at the start. Under
  // that program the office folder is found by cutting the last three characters of the current
  // folder: "C:\GES\E01" gives "C:\GES\office\". A shorter text gives the relative "office\".
  // Other programs use the folder beside the executable.
  if (upperText(frame::APPMAINEXENAME()).rfind("OLVARIN.EXE", 0) == 0) {
    const std::string folder = frame::CURDIRS();
    return folder.substr(0, folder.size() >= 3 ? folder.size() - 3 : 0) + "office\\";
  }
  return frame::CPATHEXE() + "office\\";
}

// ---- The container ----------------------------------------------------------------------------

// ---- The component's calls by name ----

base::Value oleComponentCall(std::string_view wrapper) {
  // The name is matched in any case. A name missing from the table gives an empty value and no log
  // line, so a new call has to be added both here and in oleComponentCalls, which decides what is
  // registered.
  const std::string name = base::upper(wrapper);
  // The value each call gives when no component answers: no container, no window, a document not
  // loaded or closed (the wrappers' .F.), an empty connection, nothing, or 0.
  static const std::vector<std::pair<std::string_view, int>> calls = {
      {"CREATEOLECONTAINER", 0},    {"GETOLECONTAINERHWND", 0},     {"OLECONTAINERLOADDOC", 1},
      {"OLECONTAINERCLOSEDOC", 1},  {"OLECONTAINERDESTROY", 2},     {"OLEONFOCUS", 0},
      {"OLEONCOMMAND", 0},          {"OLEUIACTIVATEVIEW", 0},       {"OLEPUTNEWCONNECTIONSTRING", 0},
      {"OLEGETNEWCONNECTIONSTRING", 3}, {"OLEOPENDATASOURCE", 0},    {"OLEREFRESH", 0}};
  // The number beside each name picks the type of the answer, so that callers get the kind of
  // value they expect: 1 a false logical, 2 nothing, 3 an empty text, and 0 the number zero.
  for (const auto& [call, kind] : calls) {
    if (call != name) continue;
    componentMissing(call);
    switch (kind) {
      case 1: return base::Value(false);
      case 2: return base::Value();
      case 3: return base::Value(std::string());
      default: return base::Value(0);
    }
  }
  return base::Value();
}

const std::vector<std::string>& oleComponentCalls() {
  static const std::vector<std::string> names = {
      "CREATEOLECONTAINER",  "GETOLECONTAINERHWND",       "OLECONTAINERLOADDOC",       "OLECONTAINERCLOSEDOC",
      "OLECONTAINERDESTROY", "OLEONFOCUS",                "OLEONCOMMAND",              "OLEUIACTIVATEVIEW",
      "OLEPUTNEWCONNECTIONSTRING", "OLEGETNEWCONNECTIONSTRING", "OLEOPENDATASOURCE", "OLEREFRESH"};
  return names;
}

long GETOLECONTAINERHWND(long) { return static_cast<long>(oleComponentCall("GETOLECONTAINERHWND").number()); }

// An empty answer is what OpenFile treats as no file chosen. The two dialogs take the mask and the
// title in the opposite order to this function, and the save dialog has one more argument before
// the filter index.
std::string CGETFILE(std::string_view mask, std::string_view title, int filterIndex, std::string_view initDir,
                     bool save) {
  return save ? gui::chooseSaveFile(title, mask, initDir, {}, filterIndex)
              : gui::chooseOpenFile(title, mask, initDir, filterIndex);
}

// ---- The container ----

CDocContainer::CDocContainer() { componentMissing("CREATEOLECONTAINER"); }

long CDocContainer::hWnd() const {
  // A container the component did not make has no window to ask for.
  return handle_ == 0 ? 0 : GETOLECONTAINERHWND(handle_);
}

CDocContainer::~CDocContainer() = default;

// The answer is false whatever the file, and OpenFile ignores it: the name the user chose is
// returned all the same.
bool CDocContainer::LoadDocument(std::string_view) {
  componentMissing("OLECONTAINERLOADDOC");
  return false;
}

std::string CDocContainer::OpenFile() {
  // The folder of the last file chosen is kept in the configuration. If it is not set or no longer
  // exists, the dialog starts at the computer's root folder.
  std::string start = frame::CGETCONFIGPATH("cdoccontainer.path");
  if (start.empty() || !os::folderExists(start)) start = std::string(services::kMyComputerFolder);
  const std::string name = CGETFILE("Archivo (*.*) | *.*", "Seleccione un fichero", 1, start);
  if (name.empty()) return {};
  // Only a file that exists updates the remembered folder and is loaded. A name typed for a file
  // that is not there is still returned to the caller.
  if (os::fileExists(name)) {
    if (const std::string folder = os::folderOf(name); !folder.empty())
      frame::SETCONFIGPATH("cdoccontainer.path", os::withoutFinalSeparators(folder));
    (void)LoadDocument(name);
  }
  return name;
}

int CDocContainer::OnFocus() {
  componentMissing("OLEONFOCUS");
  return 0;
}

int CDocContainer::OnCommand(int) {
  componentMissing("OLEONCOMMAND");
  return 0;
}

int CDocContainer::UIActivateView(int) {
  componentMissing("OLEUIACTIVATEVIEW");
  return 0;
}

bool CDocContainer::CloseDocument() {
  // After Destroy there is nothing left to close, so no line is logged. The answer is false in
  // both cases and does not tell them apart.
  if (destroyed_) return false;
  componentMissing("OLECONTAINERCLOSEDOC");
  return false;
}

void CDocContainer::Destroy() {
  // Released once: the end-of-program clean-up destroys what the opening destroyed already.
  if (destroyed_) return;
  // Set before the release, so a repeated call returns at once. The handle is cleared afterwards,
  // and hWnd then answers 0 without asking the component.
  destroyed_ = true;
  if (handle_ != 0) componentMissing("OLECONTAINERDESTROY");
  handle_ = 0;
}

std::string CDocContainer::GetNewConnectionString() {
  componentMissing("OLEGETNEWCONNECTIONSTRING");
  return {};
}

void CDocContainer::PutNewConnectionString(std::string_view) { componentMissing("OLEPUTNEWCONNECTIONSTRING"); }

int CDocContainer::OpenDataSource(std::string_view, std::string_view, int, std::string_view, std::string_view) {
  componentMissing("OLEOPENDATASOURCE");
  return 0;
}

void CDocContainer::Refresh() { componentMissing("OLEREFRESH"); }

bool INSERTDOCUMENTINTOLISTOFOPENEDDOCUMENTS(std::shared_ptr<CDocContainer> container) {
  auto& list = office().opened;
  // Numbers follow the last container in the list: 1 for an empty list, then 2, 3 and so on.
  // DESTROYOLEDOCUMENTS empties the list, which starts the numbering again at 1. The container
  // must not be null.
  container->cargo = list.empty() ? 1 : list.back()->cargo + 1;
  list.push_back(std::move(container));
  return true;
}

const std::vector<std::shared_ptr<CDocContainer>>& openedDocuments() { return office().opened; }

// Closes before destroying, because CloseDocument does nothing once a container is destroyed.
// Those from OPENOLEDOCUMENT arrive here already destroyed and are just dropped from the list.
void DESTROYOLEDOCUMENTS() {
  for (const auto& c : office().opened) {
    if (!c->isDestroyed()) (void)c->CloseDocument();
    c->Destroy();
  }
  office().opened.clear();
}

void SETNEWCONNECTIONSTRING(CDocContainer& container, std::string_view newFolder) {
  // Read, rewrite, store, then refresh, so the refresh comes after the new connection is in place.
  // An empty connection passes through GENERATENEWCONNECTIONSTRING and stays empty, whatever the
  // new folder.
  const std::string connection = container.GetNewConnectionString();
  container.PutNewConnectionString(GENERATENEWCONNECTIONSTRING(connection, newFolder));
  container.Refresh();
}

// ---- Entries -----------------------------------------------------------------------------------

bool OLEEXECUTE(std::string_view, std::string_view file, std::string_view dataFolder, std::string_view table) {
  if (!QZFILEEXISTS(file)) {
    frame::MsgStop(base::Value("Fichero " + base::trim(file) + " no encontrado. Imposible ejecutar."),
                   base::Value("Atención"));
    return false;
  }
  // The text is looked for anywhere in the name and in any case, so "Carta.dotx" also counts as a
  // mail merge template.
  if (upperText(file).find(".DOT") != std::string::npos)
    OPENMAILMERGEDOCUMENT(file, dataFolder, table);
  else
    (void)OPENOLEDOCUMENT({}, file, dataFolder);
  return true;
}

bool OPENOLEDOCUMENT(std::string_view, std::string_view file, std::string_view dataFolder) {
  auto container = std::make_shared<CDocContainer>();
  (void)INSERTDOCUMENTINTOLISTOFOPENEDDOCUMENTS(container);
  // The document opens in the user's office program; the container has nothing to load it into.
  if (!openInOfficeProgram(file)) frame::MsgAlert(base::Value("No se pudo cargar el documento"));
  // The connection is changed while the container is still alive, before Destroy. This runs even
  // if the program did not start, and the function answers true either way.
  SETNEWCONNECTIONSTRING(*container, dataFolder);
  container->Destroy();
  return true;
}

void OPENMAILMERGEDOCUMENT(std::string_view templateFile, std::string_view folder, std::string_view table) {
  const std::string t = base::allTrim(templateFile);
  std::string f = base::allTrim(folder);
  const std::string name = base::allTrim(table);
  // One final backslash is dropped because the next line adds its own: "C:\D\" and the table CLI
  // give "C:\D\CLI.dbf". The connection text uses the same shortened folder.
  if (!f.empty() && f.back() == '\\') f.pop_back();
  const std::string dataFile = f + "\\" + name + ".dbf";
  const std::string query = "SELECT * FROM `" + name + "`";
  // This container is local and never enters the list of opened documents, so DESTROYOLEDOCUMENTS
  // does not see it.
  CDocContainer container;
  (void)container.OpenDataSource(t, dataFile, 0, dbaseConnectionShort(f), query);
  container.Destroy();
  (void)openInOfficeProgram(t);
}

void EXECUTEDOCUMENT(std::string_view name, std::string_view table, std::string_view title) {
  // The suite is settled first, which may ask the user. If none is chosen, -1 goes on and
  // executeDocumentWithSuite does nothing.
  executeDocumentWithSuite(NSUITEOFIMATICA(), name, table, title);
}

void executeDocumentWithSuite(int suite, std::string_view name, std::string_view table, std::string_view title) {
  const std::string folder = officeFolder();
  const std::string dataFolder = base::trim(frame::CURDIRS()) + "\\" + frame::CPATHDBF();
  // Suite 0 works straight on the table with a ".dot" template. Suite 1 exports the table to CSV
  // and gives it to a helper program with an ".ott" template. Any other value returns without a
  // message.
  if (suite == 0) {
    (void)OLEEXECUTE(title, folder + std::string(name) + ".dot", dataFolder, table);
    return;
  }
  if (suite != 1) return;
  // Noted before the table is opened, since opening it changes the current area. From there on
  // each path has to reach the close and the reselection at the end, so that the caller finds its
  // own area selected.
  const int previous = dbf::currentAreaNumber();
  if (!frame::LNETUSE(frame::CPATHDBF() + std::string(table), true, 3, "DBFAlias")) return;
  const int area = dbf::currentAreaNumber();
  const std::string csv = frame::CPATHTMP() + std::string(name) + ".csv";
  const std::string templateFile = folder + std::string(name) + ".ott";
  const std::string helper = frame::CPATHEXE() + "Trestwin.exe";
  // GENCSV reads the area just opened, and the helper is started only if the file was written, as
  // it receives that path.
  if (!GENCSV(csv)) {
    logLine("No se pudo escribir " + csv);
    frame::MsgStop(base::Value("No se pudo escribir el fichero de datos " + csv), base::Value("Atención"));
  } else if (!startOfficeProgram(helper, {os::hostPath(csv), os::hostPath(templateFile), std::string(table)})) {
    // The merge is the user's request: a helper that is not there is said, not only logged.
    frame::MsgStop(base::Value(kNoMailMergeProgramText + helper), base::Value("Atención"));
  }
  (void)dbf::closeArea(area);
  (void)dbf::selectArea(previous);
}

// ---- Seams and registration ----------------------------------------------------------------------

void setOfficeLog(std::function<void(const std::string&)> log) { office().log = std::move(log); }
// Setting an empty function brings back the real program launch, since the starter is tested
// before each use.
void setOfficeStarter(std::function<bool(const std::string&, const std::vector<std::string>&)> starter) {
  office().starter = std::move(starter);
}
// Drops the containers as well as both replacements, but without calling CloseDocument or Destroy
// on them.
void resetOfficeState() { office() = OfficeState{}; }

void registerOfficeFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("EXECUTEDOCUMENT", base::Effects::StartsPrograms, [](Args a) {
    EXECUTEDOCUMENT(base::args::text(a, 0), base::args::text(a, 1), base::args::text(a, 2));
    return Value();
  });
  base::registerFunction("OLEEXECUTE", base::Effects::StartsPrograms, [](Args a) {
    // The table is read from the fifth argument; the fourth is accepted and not used.
    return Value(OLEEXECUTE(base::args::text(a, 0, "Listado"), base::args::text(a, 1), base::args::text(a, 2), base::args::text(a, 4)));
  });
  base::registerFunction("DESTROYOLEDOCUMENTS", base::Effects::TouchesFiles, [](Args) {
    DESTROYOLEDOCUMENTS();
    return Value();
  });
  base::registerFunction("NSUITEOFIMATICA", base::Effects::None, [](Args) { return Value(NSUITEOFIMATICA()); });
  base::registerFunction("QZFILEEXISTS", base::Effects::None, [](Args a) { return Value(QZFILEEXISTS(base::args::text(a, 0))); });
  base::registerFunction("GENCSV", base::Effects::TouchesFiles, [](Args a) {
    std::vector<std::string> names;
    // The list of names is optional: anything but an array leaves it empty, and GENCSV then
    // exports all the fields.
    if (base::args::arg(a, 1).isArray())
      for (const Value& v : *base::args::arg(a, 1).array()) names.push_back(v.textOr(""));
    const std::string sep = base::args::text(a, 2, ";");
    // Only the first character of the separator counts, and an empty text falls back to the
    // semicolon.
    return Value(GENCSV(base::args::text(a, 0), names, sep.empty() ? ';' : sep[0]));
  });
  base::registerFunction("GENERATENEWCONNECTIONSTRING", base::Effects::None,
                         [](Args a) { return Value(GENERATENEWCONNECTIONSTRING(base::args::text(a, 0), base::args::text(a, 1))); });
  base::registerFunction("EVALQUERYSTRING", base::Effects::None, [](Args a) { return Value(EVALQUERYSTRING(base::args::text(a, 0), base::args::text(a, 1))); });
  base::registerFunction("EXTRACTDEFAULTDIRFROMCONNECTIONSTRING", base::Effects::None,
                         [](Args a) { return Value(EXTRACTDEFAULTDIRFROMCONNECTIONSTRING(base::args::text(a, 0))); });
  base::registerFunction("OPENOLEDOCUMENT", base::Effects::StartsPrograms, [](Args a) {
    return Value(OPENOLEDOCUMENT(base::args::text(a, 0), base::args::text(a, 1), base::args::text(a, 2)));
  });
  base::registerFunction("OPENMAILMERGEDOCUMENT", base::Effects::StartsPrograms, [](Args a) {
    OPENMAILMERGEDOCUMENT(base::args::text(a, 0), base::args::text(a, 1), base::args::text(a, 2));
    return Value();
  });
  // SETNEWCONNECTIONSTRING(position in the list of opened documents, new folder)
  base::registerFunction("SETNEWCONNECTIONSTRING", base::Effects::ChangesSettings, [](Args a) {
    const int position = base::args::whole(a, 0, 0);
    const auto& opened = openedDocuments();
    // Positions start at 1, so 1 is opened[0]. Zero, which is also the default, a negative number
    // or one past the end is ignored without a message.
    if (position >= 1 && static_cast<std::size_t>(position) <= opened.size())
      SETNEWCONNECTIONSTRING(*opened[static_cast<std::size_t>(position - 1)], base::args::text(a, 1));
    return Value();
  });
  // CGETFILE(mask, title, filter index, start folder, save)
  base::registerFunction("CGETFILE", base::Effects::ShowsWindows, [](Args a) {
    return Value(CGETFILE(base::args::text(a, 0, "*.*"), base::args::text(a, 1), base::args::whole(a, 2, 1),
                          base::args::text(a, 3), base::args::logical(a, 4)));
  });
  // Each name is captured by value, so every registered function owns its copy after the loop
  // ends. Arguments are accepted and ignored.
  for (const std::string& call : oleComponentCalls())
    base::registerFunction(call, base::Effects::StartsPrograms, [call](Args) { return oleComponentCall(call); });
}

}  // namespace listings
