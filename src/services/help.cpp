// The help service (contract in help.h).
#include "services/help.h"

#include <optional>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "gui/clipboard.h"
#include "os/clock.h"
#include "os/error.h"
#include "os/file.h"
#include "os/library.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/winpath.h"
#include "services/compiled_help.h"
#include "services/file_dialogs.h"
#include "services/help_window.h"

namespace services {

namespace {

constexpr std::string_view kHelpLibrary = "hhctrl.ocx";

struct HelpState {
  std::vector<HelpTopicEntry> topics;
  std::string file;
  base::Value topic;
  std::optional<std::int64_t> lastTopicTicks;  // when HELPTOPIC was last called
};

HelpState& helpState() {
  static HelpState s;
  return s;
}

// The full-text query record of the search command, as the library reads it.
struct FullTextQuery {
  int cbStruct = 32;
  int fUniCodeStrings = 0;
  const char* pszSearchQuery = nullptr;
  long iProximity = -1;
  int fStemmedSearch = 0;
  int fTitleOnly = 0;
  int fExecute = 0;
  const char* pszWindow = nullptr;
};

using HtmlHelpRoutine = std::intptr_t(std::intptr_t, const char*, unsigned, std::intptr_t);

std::intptr_t callLibrary(std::intptr_t hWnd, std::string_view cFile, unsigned nCommand, std::intptr_t data) {
  const std::optional<os::Library> library = os::Library::load(kHelpLibrary);
  HtmlHelpRoutine* routine = library ? library->symbol<HtmlHelpRoutine>("HtmlHelpA") : nullptr;
  if (routine == nullptr) {
    frame::MsgAlert("Error code: " + std::to_string(os::lastError()) + " loading " + std::string(kHelpLibrary));
    return 0;
  }
  const std::string file(cFile);
  return routine(hWnd, file.c_str(), nCommand, data);
}

std::string fieldText(dbf::WorkArea& area, std::string_view name) {
  const int pos = area.fieldPos(name);
  return pos > 0 ? area.fieldGet(pos).textOr("") : std::string();
}

}  // namespace

int SETAHELPTOPICS(std::vector<HelpTopicEntry> topics) {
  helpState().topics = std::move(topics);
  return 0;
}

const std::vector<HelpTopicEntry>& helpTopics() { return helpState().topics; }

std::string GETURLFROMTOPIC(const base::Value& xTopic) {
  std::string wanted;
  if (xTopic.isNumber()) wanted = base::str(xTopic.number());
  else if (xTopic.isText()) wanted = xTopic.text();
  wanted = base::allTrim(wanted);
  for (const HelpTopicEntry& entry : helpState().topics)
    if (entry.topic == wanted) return entry.page;
  return {};
}

void SETHELPFILE(std::string_view name) { helpState().file = std::string(name); }
std::string GETHELPFILE() { return helpState().file; }
void SETHELPTOPIC(const base::Value& topic) { helpState().topic = topic; }
base::Value GETHELPTOPIC() { return helpState().topic; }

// Beside the program, wherever it was started from: the current folder is the data's or the
// user's, and the help file is not there.
std::string helpFilePath() {
  return os::withFinalSeparator(os::systemPath(os::runningProgramFolder())) + helpState().file;
}

std::intptr_t HTMLHELP(std::intptr_t hWnd, std::string_view cFile, unsigned nCommand, std::intptr_t nData) {
  return callLibrary(hWnd, cFile, nCommand, nData);
}

std::intptr_t HTMLHELPCTX(std::intptr_t hWnd, std::string_view cFile, unsigned nCommand, std::string_view cData) {
  const std::string data(cData);
  return callLibrary(hWnd, cFile, nCommand, reinterpret_cast<std::intptr_t>(data.c_str()));
}

void HELPTOPIC(const base::Value& xTopic) {
  HelpState& s = helpState();
  const base::Value topic = xTopic.isNil() ? s.topic : xTopic;
  std::string page;
  if (topic.isNumber()) {
    page = GETURLFROMTOPIC(topic);
  } else if (topic.isText()) {
    page = topic.text();
    // "page#mark": the page shows from its top; the mark is not used.
    if (const std::size_t hash = page.find('#'); hash != std::string::npos) page.resize(hash);
    page = base::allTrim(page);
  }
  const std::int64_t now = os::ticks();
  const std::optional<std::int64_t> previous = s.lastTopicTicks;
  s.lastTopicTicks = now;
  // A missing help file is told also when the index would show: F1 and "Ayuda" never show nothing.
  if (s.file.empty()) {
    frame::MsgAlert("No se definió el fichero de ayuda");
    return;
  }
  const std::string path = helpFilePath();
  if (!os::fileExists(path)) {
    frame::MsgAlert("No se encuentra " + path);
    return;
  }
  if (page.empty()) {
    HELPINDEX();
    return;
  }
  if (previous && now - *previous <= 1000) return;  // a second call at once (F1 held down) shows nothing
  // Pages unpacked beside the help file show in the program's own help window.
  if (const std::string unpacked = unpackedHelpPage(path, page); !unpacked.empty() && showHelpPage(unpacked, s.file))
    return;
  // Else the page is read from inside the help file itself.
  if (const std::string inside = compiledHelpPage(path, page); !inside.empty() && showHelpPage(inside, s.file))
    return;
  (void)HTMLHELP(0, s.file + "::\\html\\" + page + ".htm", kHelpDisplayTopic, 0);
}

void HELPINDEX() { WINHELP(); }

void WINHELP(std::string_view cFile) {
  const std::string file = cFile.empty() ? helpFilePath() : std::string(cFile);
  // The help library opens nothing for a missing file, and says nothing either.
  if (!os::fileExists(file)) {
    frame::MsgAlert("No se encuentra " + file);
    return;
  }
  (void)HTMLHELP(0, file, kHelpDisplayIndex, 0);
}

void HELPSEARCH(std::string_view cQuery) { (void)HTMLSEARCH(helpFilePath(), cQuery); }

std::intptr_t HTMLSEARCH(std::string_view cFile, std::string_view cQuery) {
  const std::string query(cQuery);
  FullTextQuery record;
  record.pszSearchQuery = query.c_str();
  return HTMLHELP(0, cFile, kHelpDisplaySearch, reinterpret_cast<std::intptr_t>(&record));
}

std::string helpRegistrationText(const std::vector<HelpTopicEntry>& topics) {
  const std::string quote = "\"";
  std::string text = "function MakeHelp()\r\nlocal aTopics := {}\r\n\r\n";
  for (const HelpTopicEntry& t : topics)
    text += "aadd( aTopics, {" + quote + t.topic + quote + "," + quote + base::allTrim(t.page) + quote + "," + quote +
            base::allTrim(t.mark) + quote + "})\r\n";
  text += "\r\nSetAHelpTopics( aTopics )\r\n\r\nreturn 0 \r\n";
  return text;
}

int MAKELISTHELP() {
  const std::string file = CGETFILEEX("topics.dbf");
  if (file.empty() || !os::fileExists(file)) {
    frame::MsgInfo("Proceso cancelado");
    return 0;
  }
  if (!frame::LNETUSE(file, false, 1, "TOPICSHLP")) return 0;
  std::vector<HelpTopicEntry> topics;
  if (dbf::WorkArea* area = dbf::areaOf("TOPICSHLP")) {
    (void)area->setOrderNumber(0);
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1))
      topics.push_back({fieldText(*area, "TOPIC"), fieldText(*area, "PAGINA"), fieldText(*area, "MARCADOR")});
    (void)dbf::closeArea(area->number());
  }
  if (!gui::setClipboardText(helpRegistrationText(topics))) return 0;
  frame::MsgInfo("Operación terminada");
  return 0;
}

void resetHelpForTests() {
  closeHelpWindow();
  resetCompiledHelp();
  helpState() = HelpState{};
}

}  // namespace services
