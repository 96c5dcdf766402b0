// The function registry: every routine that data can name (menu actions, hooks, functions in
// expressions and reports) is registered under its upper-case name and called through here.
//
// A program replaces a framework routine by registering the same name again: the last registration
// wins. Each library registers its routines from one function called at the program's start.
//
// Every registration says what the routine does beyond answering a value (its Effects). Texts read
// from files and settings (index keys and conditions, filters, report and dictionary definitions)
// are evaluated in the expression language's restricted mode, which calls only routines without
// effects: anyone who can write a shared folder must not be able to start a program or erase a
// file through an expression stored there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/value.h"

namespace base {

// Arguments are passed by reference: a routine may write back into them (xBase "@" arguments).
using Args = std::span<Value>;
using Function = std::function<Value(Args)>;

// What a routine may do outside the value it answers. None: it answers from its arguments, the
// settings, the clock and the records it reads, and changes nothing anyone else sees.
enum class Effects : std::uint8_t {
  None = 0,
  StartsPrograms = 1 << 0,   // starts a program or opens a document or an address
  TouchesFiles = 1 << 1,     // makes, writes, copies, renames or erases files or folders
  Connects = 1 << 2,         // opens a connection (network, mail, the launcher, a database)
  ShowsWindows = 1 << 3,     // shows a window or a dialog, asks the user, prints
  WritesTables = 1 << 4,     // adds, changes, deletes or packs records, makes or rebuilds indexes
  ChangesSettings = 1 << 5,  // changes settings, the current company or user, the process state
};
constexpr Effects operator|(Effects a, Effects b) {
  return static_cast<Effects>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

struct Routine {
  Function fn;
  Effects effects = Effects::None;
};

void registerFunction(std::string_view name, Effects effects, Function fn);
bool isFunction(std::string_view name);
// The routine registered under name (any case), or nullptr.
const Function* findFunction(std::string_view name);
// The routine with what it declared of itself, or nullptr.
const Routine* findRoutine(std::string_view name);

// Calls a routine by name; nullopt when no routine has that name.
std::optional<Value> tryCallFunction(std::string_view name, Args args);
// Calls a routine by name; an unknown name is the run-time error "undefined function" (EG_NOFUNC).
Value callFunction(std::string_view name, Args args = {});

// Changes on every registration, so callers that bound a routine once know to look it up again.
unsigned long registryGeneration();

// Forgets every registration (tests start from here).
void resetRegistry();

}  // namespace base
