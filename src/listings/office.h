// Office documents and mail merge: a document or template opens in the user's office program, and a
// mail-merge template is fed with a CSV export of a table.
//
// The office suite (NSUITEOFIMATICA) decides the program: 0 (Microsoft Office) opens the document
// with the desktop's opener, 1 (OpenOffice) with "soffice"; both are started with an argument
// vector, never through a shell. The document container component of the other system
// ("HBOleCnt.dll") has no counterpart here: each of its calls answers the failure value a missing
// component gives (no container, no window, not loaded, empty connection) and writes one log line.
//
// The CSV export (GENCSV) quotes as RFC 4180 does, with ";" as the separator: a value holding the
// separator, a double quote, a CR or a LF is written between double quotes with its quotes doubled,
// so no value can add a column or a row.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace listings {

// ---- Connection texts of a document's mail merge ----
std::string dbaseConnectionFull(std::string_view folder);
std::string dbaseConnectionShort(std::string_view folder);
std::string EXTRACTDEFAULTDIRFROMCONNECTIONSTRING(std::string_view connection);
std::string EVALQUERYSTRING(std::string_view connection, std::string_view folder);
std::string GENERATENEWCONNECTIONSTRING(std::string_view connection, std::string_view newFolder);

// ---- CSV ----
// One CSV field: quoted when it holds the separator, a quote, CR or LF.
std::string csvField(std::string_view value, char separator = ';');
// GENCSV(file, field names, separator): the current work area from the current record to its end;
// no names: every field, in lower case. Written to a temporary file renamed over the target; false
// when there is no work area or the file cannot be written.
[[nodiscard]] bool GENCSV(std::string_view file, const std::vector<std::string>& fieldNames = {},
                          char separator = ';');

// ---- Files and suites ----
// QZFILEEXISTS(file): the file exists (a file another program holds open exists as well).
bool QZFILEEXISTS(std::string_view file);
// NSUITEOFIMATICA(): 0 Microsoft Office, 1 OpenOffice, -1 none (after the alert).
int NSUITEOFIMATICA();
// Where the templates live: CPATHEXE() + "office\" (for the main program "OLVARIN.EXE", the program
// folder without its last three characters + "office\").
std::string officeFolder();

// ---- The container component's calls ----
// Each wrapper name of the component (CREATEOLECONTAINER, GETOLECONTAINERHWND, OLECONTAINERLOADDOC,
// OLECONTAINERCLOSEDOC, OLECONTAINERDESTROY, OLEONFOCUS, OLEONCOMMAND, OLEUIACTIVATEVIEW,
// OLEPUTNEWCONNECTIONSTRING, OLEGETNEWCONNECTIONSTRING, OLEOPENDATASOURCE, OLEREFRESH) writes its
// log line and answers the failure value: 0 for handles and numbers, .F. for loading and closing a
// document, "" for the connection, nothing for the destruction. An unknown name answers nothing.
base::Value oleComponentCall(std::string_view wrapper);
const std::vector<std::string>& oleComponentCalls();
long GETOLECONTAINERHWND(long container);

// CGETFILE(mask, title, filter index, start folder, save): a file asked in the open (or save)
// dialog; "" when cancelled.
std::string CGETFILE(std::string_view mask, std::string_view title = {}, int filterIndex = 1,
                     std::string_view initDir = {}, bool save = false);

// ---- The document container ----
// One container: numbered when listed; destroyed at most once (a second Destroy does nothing).
class CDocContainer {
 public:
  CDocContainer();
  ~CDocContainer();
  CDocContainer(const CDocContainer&) = delete;
  CDocContainer& operator=(const CDocContainer&) = delete;

  int cargo = 0;  // its number in the list of opened documents
  bool LoadDocument(std::string_view file);
  // OpenFile: a file asked in the open dialog, starting in the folder remembered under
  // "cdoccontainer.path" (else My Computer); an existing file chosen has its folder remembered and is
  // loaded. The name chosen; "" when cancelled.
  std::string OpenFile();
  bool CloseDocument();
  // The component's view calls; without the component each logs its line and answers 0.
  int OnFocus();
  int OnCommand(int command);
  int UIActivateView(int number);
  void Destroy();
  bool isDestroyed() const { return destroyed_; }
  std::string GetNewConnectionString();
  void PutNewConnectionString(std::string_view connection);
  int OpenDataSource(std::string_view document, std::string_view dataFile, int number, std::string_view connection,
                     std::string_view query);
  void Refresh();
  long handle() const { return handle_; }
  // The container's window (GETOLECONTAINERHWND); 0 when the component made none.
  long hWnd() const;

 private:
  long handle_ = 0;  // the component's container; 0 when none could be made
  bool destroyed_ = false;
};

// The list of opened documents.
bool INSERTDOCUMENTINTOLISTOFOPENEDDOCUMENTS(std::shared_ptr<CDocContainer> container);
const std::vector<std::shared_ptr<CDocContainer>>& openedDocuments();
void DESTROYOLEDOCUMENTS();
void SETNEWCONNECTIONSTRING(CDocContainer& container, std::string_view newFolder);

// ---- Entries ----
bool OLEEXECUTE(std::string_view title, std::string_view file, std::string_view dataFolder = {},
                std::string_view table = {});
bool OPENOLEDOCUMENT(std::string_view title, std::string_view file, std::string_view dataFolder);
void OPENMAILMERGEDOCUMENT(std::string_view templateFile, std::string_view folder, std::string_view table);
// Said when the mail-merge program cannot be started, followed by its name.
inline constexpr const char* kNoMailMergeProgramText = "No se pudo iniciar el programa de combinación de correspondencia ";
void EXECUTEDOCUMENT(std::string_view name, std::string_view table, std::string_view title = {});
// The same for a suite already chosen.
void executeDocumentWithSuite(int suite, std::string_view name, std::string_view table, std::string_view title = {});

// ---- Seams ----
// Where the log lines go (default: standard error).
void setOfficeLog(std::function<void(const std::string&)> log);
// How a program is started (default: os::startProgram without waiting); answers whether it started.
void setOfficeStarter(std::function<bool(const std::string& program, const std::vector<std::string>& args)> starter);
void resetOfficeState();

void registerOfficeFunctions();

}  // namespace listings
