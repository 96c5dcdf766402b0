// The function registry, keyed by upper-case name.
#include "base/registry.h"

#include <unordered_map>

#include "base/error.h"

namespace base {

namespace {

std::string upperName(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

std::unordered_map<std::string, Function>& table() {
  static std::unordered_map<std::string, Function> t;
  return t;
}

unsigned long g_generation = 1;

}  // namespace

void registerFunction(std::string_view name, Function fn) {
  table()[upperName(name)] = std::move(fn);
  ++g_generation;
}

unsigned long registryGeneration() { return g_generation; }

bool isFunction(std::string_view name) { return findFunction(name) != nullptr; }

const Function* findFunction(std::string_view name) {
  auto it = table().find(upperName(name));
  return it == table().end() || !it->second ? nullptr : &it->second;
}

std::optional<Value> tryCallFunction(std::string_view name, Args args) {
  const Function* fn = findFunction(name);
  if (!fn) return std::nullopt;
  return (*fn)(args);
}

Value callFunction(std::string_view name, Args args) {
  const Function* fn = findFunction(name);
  if (!fn)
    throw RuntimeError(EG_NOFUNC, "BASE", 1001, "Undefined function", upperName(name),
                       std::vector<Value>(args.begin(), args.end()));
  return (*fn)(args);
}

void resetRegistry() {
  table().clear();
  ++g_generation;
}

}  // namespace base
