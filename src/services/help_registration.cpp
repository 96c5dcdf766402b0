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

std::string itemText(const base::Array& items, std::size_t i) {
  return i < items.size() ? items[i].textOr("") : std::string();
}

// {{topic, page, mark}, ...} as the programs' registrations give it.
std::vector<HelpTopicEntry> topicsOf(const base::Value& v) {
  std::vector<HelpTopicEntry> topics;
  if (!v.isArray()) return topics;
  for (const base::Value& entry : *v.array()) {
    if (!entry.isArray()) continue;
    const base::Array& items = *entry.array();
    topics.push_back({itemText(items, 0), itemText(items, 1), itemText(items, 2)});
  }
  return topics;
}

std::intptr_t whole(base::Args a, std::size_t i) { return static_cast<std::intptr_t>(base::args::number(a, i)); }
unsigned command(base::Args a, std::size_t i) { return static_cast<unsigned>(base::args::number(a, i)); }

}  // namespace

void registerHelpFunctions() {
  using base::Args;
  using base::Value;
  auto reg = [](std::string_view name, base::Function fn) { base::registerFunction(name, std::move(fn)); };
  reg("SETAHELPTOPICS", [](Args a) { return Value(SETAHELPTOPICS(topicsOf(arg(a, 0)))); });
  reg("GETURLFROMTOPIC", [](Args a) { return Value(GETURLFROMTOPIC(arg(a, 0))); });
  reg("SETHELPFILE", [](Args a) { SETHELPFILE(text(a, 0)); return Value(); });
  reg("GETHELPFILE", [](Args) { return Value(GETHELPFILE()); });
  reg("HELPTOPIC", [](Args a) { HELPTOPIC(arg(a, 0)); return Value(); });
  reg("HELPINDEX", [](Args) { HELPINDEX(); return Value(); });
  reg("WINHELP", [](Args a) { WINHELP(text(a, 0)); return Value(); });
  reg("HELPSEARCH", [](Args a) { HELPSEARCH(text(a, 0)); return Value(); });
  reg("HTMLSEARCH", [](Args a) { return Value(static_cast<double>(HTMLSEARCH(text(a, 0), text(a, 1)))); });
  reg("HELPPOPUP", [](Args) { return Value(); });
  reg("HTMLHELP", [](Args a) {
    return Value(static_cast<double>(HTMLHELP(whole(a, 0), text(a, 1), command(a, 2), whole(a, 3))));
  });
  reg("HTMLHELPCTX", [](Args a) {
    return Value(static_cast<double>(HTMLHELPCTX(whole(a, 0), text(a, 1), command(a, 2), text(a, 3))));
  });
  reg("HTMLHELPPOPUP", [](Args a) {
    return Value(static_cast<double>(HTMLHELP(whole(a, 0), text(a, 1), command(a, 2), whole(a, 3))));
  });
  reg("MAKELISTHELP", [](Args) { return Value(MAKELISTHELP()); });
  reg("PUESTAENMARCHA", [](Args a) { return Value(PUESTAENMARCHA(logical(a, 0))); });
  reg("CENTRODESOLUCIONES", [](Args) { CENTRODESOLUCIONES(); return Value(); });
  reg("CURLVISITAR", [](Args) { CURLVISITAR(); return Value(); });
  reg("IDENTIFICACLIENTEACCESOSERVICIOSZARN", [](Args) { return Value(IDENTIFICACLIENTEACCESOSERVICIOSZARN()); });
  reg("DONAVIGATE", [](Args a) {
    DONAVIGATE(static_cast<int>(base::args::number(a, 0, 1)), logical(a, 1));
    return Value();
  });
  reg("CGANVORE", [](Args) { return Value(CGANVORE()); });
  reg("DOCADICIONAL", [](Args) { DOCADICIONAL(); return Value(); });
  reg("SHOWDATADIALOG", [](Args) { return Value(SHOWDATADIALOG()); });
  reg("GETCUSTOMERID", [](Args) { return Value(GETCUSTOMERID()); });
  reg("GETCUSTOMERPASSWORD", [](Args) { return Value(GETCUSTOMERPASSWORD()); });
}

}  // namespace services
