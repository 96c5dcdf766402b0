// The application hooks and the framework's default answers (contract in hooks.h).
#include "frame/hooks.h"

#include "base/args.h"
#include "base/number.h"
#include "base/text.h"
#include "os/file.h"

namespace frame {

namespace {

base::Value g_printer;  // what IMPRESORA was given last

void registerDefault(std::string_view name, base::Effects effects, base::Function fn) {
  if (!base::isFunction(name)) base::registerFunction(name, effects, std::move(fn));
}

}  // namespace

base::Value callHook(std::string_view name, base::Args args) {
  std::optional<base::Value> v = base::tryCallFunction(name, args);
  return v ? *v : base::Value();
}

void answerHook(const char* name, base::Value value) {
  base::registerFunction(name, base::Effects::None, [value](base::Args) { return value; });
}

void registerHookDefaults() {
  registerDefault("OWND", base::Effects::None, [](base::Args) { return base::Value(); });
  registerDefault("INDEXEXT", base::Effects::None, [](base::Args) { return base::Value(".cdx"); });
  registerDefault("__PRODUCT", base::Effects::None, [](base::Args) { return base::Value(""); });
  registerDefault("__NPRODUCT", base::Effects::None, [](base::Args) { return base::Value(0); });
  registerDefault("APPMAINEXENAME", base::Effects::None, [](base::Args) { return base::Value(""); });
  registerDefault("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(false); });
  registerDefault("WL_AWLIST", base::Effects::None, [](base::Args) { return base::Value::makeArray(); });
  registerDefault("LSWLOGO", base::Effects::None, [](base::Args) { return base::Value(); });
  registerDefault("QZ_ACONFIG", base::Effects::None, [](base::Args) { return base::Value(); });
  registerDefault("AINDEXCHAIN", base::Effects::None, [](base::Args) { return base::Value(); });
  registerDefault("_INIDEBUG", base::Effects::None, [](base::Args) { return base::Value(false); });
  registerDefault("DBSETDRIVER", base::Effects::None, [](base::Args) { return base::Value("DBFCDX"); });
  registerDefault("IMPRESORA", base::Effects::None, [](base::Args a) {
    if (base::args::changes("IMPRESORA", !a.empty() && !a[0].isNil())) g_printer = a[0];
    return g_printer;
  });
  registerDefault("CARGARBOTONERA", base::Effects::ShowsWindows, [](base::Args) { return base::Value(); });
  registerDefault("GETDLGNAMES", base::Effects::None, [](base::Args) { return base::Value::makeArray(); });
  for (const char* name : {"TENGOACCESOALISTADO", "TENGOACCESOACATEGORIALISTADO",
                           "TENGOACCESOASUBCATEGORIALISTADO", "TENGOACCESOAINFORME",
                           "TENGOACCESOACATEGORIAINFORME", "TENGOACCESOASUBCATEGORIAINFORME",
                           "TENGOACCESOAGRAFICO", "TENGOACCESOACATEGORIAGRAFICO"}) {
    registerDefault(name, base::Effects::None, [](base::Args) { return base::Value(true); });
  }
  registerDefault("MOVEFILE", base::Effects::TouchesFiles, [](base::Args a) {
    if (a.size() < 2 || !a[0].isText() || !a[1].isText()) return base::Value(false);
    return base::Value(os::renameFile(a[0].text(), a[1].text()));
  });
  registerDefault("TI_COMPARE", base::Effects::None, [](base::Args a) {
    return base::Value(TI_COMPARE(base::args::arg(a, 0), base::args::arg(a, 1)));
  });
}

bool TI_COMPARE(const base::Value& x1, const base::Value& x2) {
  if (x1.isText()) {
    const std::string other = x2.isText() ? x2.text() : x2.isNumber() ? base::str(x2.number()) : std::string();
    if (!x2.isText() && !x2.isNumber()) return false;
    return base::upper(base::allTrim(x1.text())) == base::upper(base::allTrim(other));
  }
  if (x1.isNumber()) {
    if (x2.isNumber()) return x1.number() == x2.number();
    return x2.isText() && x1.number() == base::val(x2.text());
  }
  if (x1.kind() != x2.kind()) return false;
  return base::exactlyEquals(x1, x2);
}

std::string INDEXEXT() {
  const base::Value v = callHook("INDEXEXT");
  return v.isText() && !base::isBlank(v.text()) ? base::allTrim(v.text()) : std::string(".cdx");
}

std::vector<std::string> AINDEXCHAIN() {
  std::vector<std::string> out;
  const base::Value v = callHook("AINDEXCHAIN");
  if (!v.isArray()) return out;
  for (const base::Value& e : *v.array())
    if (e.isText()) out.push_back(e.text());
  return out;
}

std::vector<ConfigFieldDef> QZ_ACONFIG() {
  std::vector<ConfigFieldDef> out;
  const base::Value v = callHook("QZ_ACONFIG");
  if (!v.isArray()) return out;
  for (const base::Value& e : *v.array()) {
    if (!e.isArray() || e.array()->size() < 4) continue;
    const base::Array& f = *e.array();
    if (!f[0].isText() || !f[1].isText() || !f[2].isNumber() || !f[3].isNumber()) continue;
    out.push_back({f[0].text(), f[1].text(), static_cast<int>(f[2].number()), static_cast<int>(f[3].number())});
  }
  return out;
}

std::string APPMAINEXENAME() { return callHook("APPMAINEXENAME").textOr(""); }

bool INIDEBUG_() { return callHook("_INIDEBUG").logicalOr(false); }

std::string DBSETDRIVER() {
  const base::Value v = callHook("DBSETDRIVER");
  return v.isText() && !base::isBlank(v.text()) ? base::upper(base::allTrim(v.text())) : std::string("DBFCDX");
}

void resetHookState() { g_printer = base::Value(); }

}  // namespace frame
