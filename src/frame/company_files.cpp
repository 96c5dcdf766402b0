// PARAM.INI parameters, the bank-link folder and documents copied into the document folder (contract
// in company_files.h).
#include "frame/company_files.h"

#include "base/registry.h"
#include "base/text.h"
#include "frame/company_settings.h"
#include "frame/hooks.h"
#include "os/winpath.h"

namespace frame {

namespace {

// A routine of another module by name: its answer, or nil when the program does not carry it.
base::Value callByName(std::string_view name, std::span<base::Value> args) {
  std::optional<base::Value> v = base::tryCallFunction(name, args);
  return v ? *v : base::Value();
}

}  // namespace

base::Value APARAMS() { return setting("APARAMS"); }
base::Value APARAMS(const base::Value& params) { return setting("APARAMS", params); }

void LEERPARAMINI() {
  (void)APARAMS(base::Value::makeArray());
  base::Value args[2] = {base::Value(kParamIni), APARAMS()};
  (void)callHook("LEERFICHEROINI", args);
}

bool LCALCULOCOSTEPROMEDIOVISIBLE() {
  base::Value args[2] = {base::Value("CALCULOCOSTEPROMEDIOVISIBLE"), APARAMS()};
  return callHook("UVALORARRAYINI", args).logicalOr(false);
}

std::string CRUTAAEB() {
  base::Value get[2] = {base::Value(kBankLinkKey), base::Value(kModeEmpresaClave)};
  return callByName("CGETCONFIGPATH", get).textOr("");
}

std::string CRUTAAEB(std::string_view cPath) {
  base::Value set[3] = {base::Value(kBankLinkKey), base::Value(cPath), base::Value(kModeEmpresaClave)};
  (void)callByName("SETCONFIGPATH", set);
  return CRUTAAEB();
}

std::string CFILE2RELPATHCONRUTAREL(std::string_view cFile, const base::Value& cPrefix, std::string_view cFolder) {
  const std::string folder =
      os::withFinalSeparator(cFolder.empty() ? callByName("CPATHGESTDOC", {}).textOr("") : std::string(cFolder));
  if (folder.empty()) return {};
  base::Value args[3] = {base::Value(cFile), cPrefix, base::Value(folder)};
  const std::string name = callByName("CFILE2RELPATH", args).textOr("");
  return name.empty() ? std::string() : folder + name;
}

}  // namespace frame
