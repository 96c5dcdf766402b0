// Routines of the standard library that write their result in place (private to expr/).
//
// They are registered in the function registry like any routine, wrapped in IntrinsicCall; a compiled
// call that finds an IntrinsicCall under its name calls the routine directly into the node's result
// slot, so hot key expressions do not allocate. A program that registers its own routine under the
// same name replaces it, and compiled calls follow the replacement.
#pragma once

#include <cstddef>
#include <span>

#include "base/registry.h"
#include "base/value.h"
#include "expr/expression.h"

namespace expr {

using IntrinsicFn = void (*)(std::span<base::Value> args, base::Value& out);

struct IntrinsicCall {
  IntrinsicFn fn = nullptr;
  bool pure = true;  // no side effects: Type() may evaluate it
  base::Value operator()(base::Args args) const {
    base::Value out;
    fn(args, out);
    return out;
  }
};

void registerIntrinsic(const char* name, IntrinsicFn fn, bool pure = true);

// Subsystem code of the string overflow (operators and routines alike).
inline constexpr int kSubStringOverflow = 1209;

// Throws EG_STROVERFLOW "String overflow" naming `operation` when a text of `length` bytes would
// pass kMaxTextLength (expression.h); routines check before they allocate.
[[noreturn]] void throwStringOverflow(const char* operation);
inline void checkTextLength(std::size_t length, const char* operation) {
  if (length > kMaxTextLength) throwStringOverflow(operation);
}

}  // namespace expr
