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

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Every name registered, upper case, in no particular order (checks that go through the registry).
std::vector<std::string> registeredNames();

// Changes on every registration, so callers that bound a routine once know to look it up again.
unsigned long registryGeneration();

// Forgets every registration (tests start from here).
void resetRegistry();

// ---- Texts and names read from files ---------------------------------------------------------
//
// Anything read from a file or a setting is written by whoever can write the shared folders, so it
// may only compute and read. While a stored text runs (an expression compiled from one, or a
// routine whose name was read from one), every call by name, at any depth, reaches only the
// routines registered with Effects::None: the routines it names, the hooks those call and the
// texts they evaluate are held to the same rule, and nothing nested lifts it. A call to any other
// is the run-time error EG_UNSUPPORTED "Routine not allowed in stored data" naming the routine.

// Marks a stored text running for as long as it lives (on = false marks nothing).
class StoredTextScope {
 public:
  explicit StoredTextScope(bool on = true);
  ~StoredTextScope();
  StoredTextScope(const StoredTextScope&) = delete;
  StoredTextScope& operator=(const StoredTextScope&) = delete;

 private:
  bool on_;
};
bool storedTextRunning();

// The refusal itself, for the callers that check before they call.
[[noreturn]] void throwRefusedCall(std::string_view routine);
inline constexpr int kSubRefusedCall = 1009;

// For a routine registered without effects that changes something only when given a value (an
// accessor read by stored texts and set by the program): the refusal when a stored text runs now,
// else nothing.
void refuseChangeFromStoredText(std::string_view routine);

// The one door for a routine whose name was read from a table, an INI or any other file: it runs as
// a stored text. callStoredName of an unknown name is "Undefined function"; tryCallStoredName
// answers nullopt.
Value callStoredName(std::string_view name, Args args = {});
std::optional<Value> tryCallStoredName(std::string_view name, Args args = {});

// The only names read from files that may reach a routine with effects: each is an action the user
// chose, by name, from what the system shows. Nothing else is exempt; a chosen action called while a
// stored text runs is still refused.
enum class ChosenAction : std::uint8_t {
  MenuOption,             // an option of the menu bar (Menu.dbf) the user clicked
  Favourite,              // a favourite the user added and clicked
  OutlookOption,          // an option of the outlook bar the user clicked
  VerticalMenuOption,     // an option of the vertical menu the user clicked
  ListingFunction,        // the function of a listing the user ran from the listings tree
  ChartFunction,          // the function of a chart the user ran from the charts tree
  ReportInitialFunction,  // a report's initial functions, run when the user runs the report
  DashboardOption,        // an option of the dashboard the user clicked
};
Value callChosenAction(ChosenAction why, std::string_view name, Args args = {});
std::optional<Value> tryCallChosenAction(ChosenAction why, std::string_view name, Args args = {});

// Routines entered by name inside each other (base/call_stack.h) past this many end in the run-time
// error EG_LIMIT "Too many nested calls" naming the routine: a routine that reaches itself through
// hooks or names stops there instead of exhausting the stack.
inline constexpr std::size_t kMaxNestedRoutines = 400;

}  // namespace base
