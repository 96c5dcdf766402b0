// The function registry, keyed by upper-case name.
#include "base/registry.h"

#include <unordered_map>

#include "base/call_stack.h"
#include "base/error.h"

namespace base {

namespace {

std::string upperName(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

std::unordered_map<std::string, Routine>& table() {
  static std::unordered_map<std::string, Routine> t;
  return t;
}

unsigned long g_generation = 1;

}  // namespace

void registerFunction(std::string_view name, Effects effects, Function fn) {
  table()[upperName(name)] = Routine{std::move(fn), effects};
  ++g_generation;
}

unsigned long registryGeneration() { return g_generation; }

bool isFunction(std::string_view name) { return findFunction(name) != nullptr; }

const Routine* findRoutine(std::string_view name) {
  auto it = table().find(upperName(name));
  return it == table().end() || !it->second.fn ? nullptr : &it->second;
}

const Function* findFunction(std::string_view name) {
  const Routine* routine = findRoutine(name);
  return routine ? &routine->fn : nullptr;
}

// Both calls by name record the routine on the call stack for the time it runs, so an error report
// shows the sequence of routines that led to it (base/call_stack.h).
std::optional<Value> tryCallFunction(std::string_view name, Args args) {
  std::string key = upperName(name);
  auto it = table().find(key);
  if (it == table().end() || !it->second.fn) return std::nullopt;
  const Function& fn = it->second.fn;
  ScopedRoutine frame(std::move(key), 0);
  return fn(args);
}

Value callFunction(std::string_view name, Args args) {
  std::string key = upperName(name);
  auto it = table().find(key);
  if (it == table().end() || !it->second.fn)
    throw RuntimeError(EG_NOFUNC, "BASE", 1001, "Undefined function", key,
                       std::vector<Value>(args.begin(), args.end()));
  const Function& fn = it->second.fn;
  ScopedRoutine frame(std::move(key), 0);
  return fn(args);
}

void resetRegistry() {
  table().clear();
  ++g_generation;
}

}  // namespace base
