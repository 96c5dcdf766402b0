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
int g_storedTexts = 0;  // stored texts running now

// A routine with effects asked for while a stored text runs is refused before it starts.
void checkAllowed(const std::string& key, const Routine& routine) {
  if (g_storedTexts > 0 && routine.effects != Effects::None) throwRefusedCall(key);
}

}  // namespace

void registerFunction(std::string_view name, Effects effects, Function fn) {
  table()[upperName(name)] = Routine{std::move(fn), effects};
  ++g_generation;
}

unsigned long registryGeneration() { return g_generation; }

std::vector<std::string> registeredNames() {
  std::vector<std::string> names;
  names.reserve(table().size());
  for (const auto& [name, routine] : table())
    if (routine.fn) names.push_back(name);
  return names;
}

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
  checkAllowed(key, it->second);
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
  checkAllowed(key, it->second);
  const Function& fn = it->second.fn;
  ScopedRoutine frame(std::move(key), 0);
  return fn(args);
}

void resetRegistry() {
  table().clear();
  ++g_generation;
}

StoredTextScope::StoredTextScope(bool on) : on_(on) { g_storedTexts += on_ ? 1 : 0; }
StoredTextScope::~StoredTextScope() { g_storedTexts -= on_ ? 1 : 0; }
bool storedTextRunning() { return g_storedTexts > 0; }

void throwRefusedCall(std::string_view routine) {
  throw RuntimeError(EG_UNSUPPORTED, "BASE", kSubRefusedCall, "Routine not allowed in stored data",
                     std::string(routine));
}

void refuseChangeFromStoredText(std::string_view routine) {
  if (storedTextRunning()) throwRefusedCall(routine);
}

Value callStoredName(std::string_view name, Args args) {
  StoredTextScope stored;
  return callFunction(name, args);
}

std::optional<Value> tryCallStoredName(std::string_view name, Args args) {
  StoredTextScope stored;
  return tryCallFunction(name, args);
}

// The reason is the caller's statement of which exemption it uses; the call itself is an ordinary
// call by name, refused like any other while a stored text runs.
Value callChosenAction(ChosenAction, std::string_view name, Args args) { return callFunction(name, args); }
std::optional<Value> tryCallChosenAction(ChosenAction, std::string_view name, Args args) {
  return tryCallFunction(name, args);
}

}  // namespace base
