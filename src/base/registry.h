// The function registry: every routine that data can name (menu actions, hooks, functions in
// expressions and reports) is registered under its upper-case name and called through here.
//
// A program replaces a framework routine by registering the same name again: the last registration
// wins. Each library registers its routines from one function called at the program's start.
#pragma once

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

void registerFunction(std::string_view name, Function fn);
bool isFunction(std::string_view name);
// The routine registered under name (any case), or nullptr.
const Function* findFunction(std::string_view name);

// Calls a routine by name; nullopt when no routine has that name.
std::optional<Value> tryCallFunction(std::string_view name, Args args);
// Calls a routine by name; an unknown name is the run-time error "undefined function" (EG_NOFUNC).
Value callFunction(std::string_view name, Args args = {});

// Changes on every registration, so callers that bound a routine once know to look it up again.
unsigned long registryGeneration();

// Forgets every registration (tests start from here).
void resetRegistry();

}  // namespace base
