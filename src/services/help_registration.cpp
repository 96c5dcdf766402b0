// The help service's and the web links' routines by name.
#include "base/args.h"
#include "base/registry.h"
#include "services/help.h"
#include "services/registration.h"
#include "services/web_links.h"

namespace services {

namespace {

using base::args::arg;
using base::args::logical;
using base::args::text;

// The index is tested before the access, so a short row is allowed: {"12", "intro"} gives topic
// "12", page "intro" and an empty mark.
std::string itemText(const base::Array& items, std::size_t i) {
  return i < items.size() ? items[i].textOr("") : std::string();
}

// {{topic, page, mark}, ...} as the programs' registrations give it.
std::vector<HelpTopicEntry> topicsOf(const base::Value& v) {
  std::vector<HelpTopicEntry> topics;
  // Anything but an array gives an empty list. SETAHELPTOPICS replaces the whole table, so such a
  // call clears the topics registered before.
  if (!v.isArray()) return topics;
  for (const base::Value& entry : *v.array()) {
    // Rows that are not arrays are left out instead of becoming blank entries. The others keep
    // their order, which matters for duplicates: GETURLFROMTOPIC answers the page of the first
    // match.
    if (!entry.isArray()) continue;
    const base::Array& items = *entry.array();
    topics.push_back({itemText(items, 0), itemText(items, 1), itemText(items, 2)});
  }
  return topics;
}

// The conversion drops a fraction instead of rounding: 2.9 becomes 2.
std::intptr_t whole(base::Args a, std::size_t i) { return static_cast<std::intptr_t>(base::args::number(a, i)); }
unsigned command(base::Args a, std::size_t i) { return static_cast<unsigned>(base::args::number(a, i)); }

}  // namespace

// Each routine is a small adapter: it takes its arguments by position, calls the typed function
// and wraps the answer in a Value. Routines without a result answer an empty Value.
void registerHelpFunctions() {
  using base::Args;
  using base::Value;
  auto reg = [](std::string_view name, base::Effects effects, base::Function fn) {
    base::registerFunction(name, effects, std::move(fn));
  };
  reg("SETAHELPTOPICS", base::Effects::ChangesSettings, [](Args a) { return Value(SETAHELPTOPICS(topicsOf(arg(a, 0)))); });
  // The argument goes on unconverted because both numbers and texts are accepted: the number 12 is
  // turned into text and trimmed, and so finds the topic "12".
  reg("GETURLFROMTOPIC", base::Effects::None, [](Args a) { return Value(GETURLFROMTOPIC(arg(a, 0))); });
  reg("SETHELPFILE", base::Effects::ChangesSettings, [](Args a) { SETHELPFILE(text(a, 0)); return Value(); });
  reg("GETHELPFILE", base::Effects::None, [](Args) { return Value(GETHELPFILE()); });
  // Passed as a raw Value so that nil stays distinct from an empty text: nil selects the topic
  // stored by SETHELPTOPIC, while "" leads to the index.
  reg("HELPTOPIC", base::Effects::ShowsWindows, [](Args a) { HELPTOPIC(arg(a, 0)); return Value(); });
  reg("HELPINDEX", base::Effects::ShowsWindows, [](Args) { HELPINDEX(); return Value(); });
  // An empty name makes WINHELP use the program's own help file.
  reg("WINHELP", base::Effects::ShowsWindows, [](Args a) { WINHELP(text(a, 0)); return Value(); });
  reg("HELPSEARCH", base::Effects::ShowsWindows, [](Args a) { HELPSEARCH(text(a, 0)); return Value(); });
  reg("HTMLSEARCH", base::Effects::ShowsWindows, [](Args a) { return Value(static_cast<double>(HTMLSEARCH(text(a, 0), text(a, 1)))); });
  reg("HELPPOPUP", base::Effects::ShowsWindows, [](Args) { return Value(); });
  reg("HTMLHELP", base::Effects::ShowsWindows, [](Args a) {
    return Value(static_cast<double>(HTMLHELP(whole(a, 0), text(a, 1), command(a, 2), whole(a, 3))));
  });
  // Unlike HTMLHELP, the fourth argument is a text. HTMLHELPCTX hands the library a pointer to its
  // own copy, which lives only until the call returns.
  reg("HTMLHELPCTX", base::Effects::ShowsWindows, [](Args a) {
    return Value(static_cast<double>(HTMLHELPCTX(whole(a, 0), text(a, 1), command(a, 2), text(a, 3))));
  });
  // Takes the same route as HTMLHELP, so the command number given by the caller decides what is
  // shown.
  reg("HTMLHELPPOPUP", base::Effects::ShowsWindows, [](Args a) {
    return Value(static_cast<double>(HTMLHELP(whole(a, 0), text(a, 1), command(a, 2), whole(a, 3))));
  });
  reg("MAKELISTHELP", base::Effects::None, [](Args) { return Value(MAKELISTHELP()); });
  reg("PUESTAENMARCHA", base::Effects::StartsPrograms, [](Args a) { return Value(PUESTAENMARCHA(logical(a, 0))); });
  reg("CENTRODESOLUCIONES", base::Effects::StartsPrograms, [](Args) { CENTRODESOLUCIONES(); return Value(); });
  reg("CURLVISITAR", base::Effects::StartsPrograms, [](Args) { CURLVISITAR(); return Value(); });
  reg("IDENTIFICACLIENTEACCESOSERVICIOSZARN", base::Effects::StartsPrograms, [](Args) { return Value(IDENTIFICACLIENTEACCESOSERVICIOSZARN()); });
  reg("DONAVIGATE", base::Effects::StartsPrograms, [](Args a) {
    DONAVIGATE(static_cast<int>(base::args::number(a, 0, 1)), logical(a, 1));
    return Value();
  });
  reg("CGANVORE", base::Effects::StartsPrograms, [](Args) { return Value(CGANVORE()); });
  reg("DOCADICIONAL", base::Effects::ShowsWindows, [](Args) { DOCADICIONAL(); return Value(); });
  reg("SHOWDATADIALOG", base::Effects::ShowsWindows, [](Args) { return Value(SHOWDATADIALOG()); });
  reg("GETCUSTOMERID", base::Effects::None, [](Args) { return Value(GETCUSTOMERID()); });
  reg("GETCUSTOMERPASSWORD", base::Effects::None, [](Args) { return Value(GETCUSTOMERPASSWORD()); });
}

}  // namespace services
