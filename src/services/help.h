// The help service: the table of help topics that maps help numbers to pages of the compiled help
// file, and the calls that show a topic, the index or the search page through the HTML Help library
// ("hhctrl.ocx", loaded by name for each call; a stand-in of ours answers here).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace services {

struct HelpTopicEntry {
  std::string topic;  // the help number as text
  std::string page;   // page name inside the help file's "html" folder
  std::string mark;
};

// SETAHELPTOPICS(): replaces the topic table; answers 0.
int SETAHELPTOPICS(std::vector<HelpTopicEntry> topics);
const std::vector<HelpTopicEntry>& helpTopics();

// GETURLFROMTOPIC(): the page of the first entry whose topic equals xTopic trimmed (a number is turned
// into text first); "" when none.
std::string GETURLFROMTOPIC(const base::Value& xTopic);

// The window kit's current help file name and help topic.
void SETHELPFILE(std::string_view name);
std::string GETHELPFILE();
void SETHELPTOPIC(const base::Value& topic);
base::Value GETHELPTOPIC();

// The help file's path: the running program's folder + "\" + the help file name.
std::string helpFilePath();

// HTML Help commands the system uses.
inline constexpr unsigned kHelpDisplayTopic = 0;
inline constexpr unsigned kHelpDisplayIndex = 2;
inline constexpr unsigned kHelpDisplaySearch = 3;

// HTMLHELP(), HTMLHELPCTX(): HtmlHelpA of "hhctrl.ocx", loaded for the call and freed afterwards, with
// the data as a number or a text; its answer. When the library cannot be loaded, MsgAlert
// "Error code: " + the code + " loading hhctrl.ocx" and 0.
std::intptr_t HTMLHELP(std::intptr_t hWnd, std::string_view cFile, unsigned nCommand, std::intptr_t nData);
std::intptr_t HTMLHELPCTX(std::intptr_t hWnd, std::string_view cFile, unsigned nCommand, std::string_view cData);

// HELPTOPIC(): shows a topic; without one the kit's current help topic. A text with "#" names a page
// and a mark (the mark is not used: the page shows from its top); a number is looked up in the topic
// table; a text is itself the page. No help file set: MsgAlert "No se definió el fichero de ayuda";
// file missing: MsgAlert "No se encuentra " + path (with or without a page); a call at most one
// second after the previous one shows nothing. Without a page the index shows.
void HELPTOPIC(const base::Value& xTopic = {});
// HELPINDEX(), WINHELP(): the index of the help file (or of cFile); a missing file: MsgAlert
// "No se encuentra " + its path.
void HELPINDEX();
void WINHELP(std::string_view cFile = {});
// HELPSEARCH(), HTMLSEARCH(): the search page of the help file (or cFile) with a full-text query.
void HELPSEARCH(std::string_view cQuery = {});
std::intptr_t HTMLSEARCH(std::string_view cFile, std::string_view cQuery);

// MAKELISTHELP(): a developer's tool: reads a "topics.dbf" chosen in the file dialog and puts on the
// clipboard the program text that registers its topics; answers 0.
int MAKELISTHELP();
// The program text MAKELISTHELP writes for the topics {TOPIC, PAGINA, MARCADOR}.
std::string helpRegistrationText(const std::vector<HelpTopicEntry>& topics);

void resetHelpForTests();

}  // namespace services
