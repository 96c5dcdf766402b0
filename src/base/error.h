// The run-time error: a fault the program cannot go on from. It travels to the error handler at the
// program's main function, which writes the error report and ends the program.
//
// Expected outcomes (a missing file, a locked record) are never run-time errors: routines answer them
// by their return value.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "base/value.h"

namespace base {

// General error codes of the xBase runtime, as the error report prints them.
enum GenCode : int {
  EG_ARG = 1,
  EG_BOUND = 2,
  EG_STROVERFLOW = 3,
  EG_NUMOVERFLOW = 4,
  EG_ZERODIV = 5,
  EG_NUMERR = 6,
  EG_SYNTAX = 7,
  EG_COMPLEXITY = 8,
  EG_MEM = 11,
  EG_NOFUNC = 12,
  EG_NOMETHOD = 13,
  EG_NOVAR = 14,
  EG_NOALIAS = 15,
  EG_NOVARMETHOD = 16,
  EG_BADALIAS = 17,
  EG_DUPALIAS = 18,
  EG_CREATE = 20,
  EG_OPEN = 21,
  EG_CLOSE = 22,
  EG_READ = 23,
  EG_WRITE = 24,
  EG_PRINT = 25,
  EG_UNSUPPORTED = 30,
  EG_LIMIT = 31,
  EG_CORRUPTION = 32,
  EG_DATATYPE = 33,
  EG_DATAWIDTH = 34,
  EG_NOTABLE = 35,
  EG_NOORDER = 36,
  EG_SHARED = 37,
  EG_UNLOCKED = 38,
  EG_READONLY = 39,
  EG_APPENDLOCK = 40,
  EG_LOCK = 41,
};

class RuntimeError : public std::exception {
 public:
  RuntimeError() = default;
  RuntimeError(int genCode, std::string subSystem, int subCode, std::string description,
               std::string operation = {}, std::vector<Value> args = {});

  int genCode = 0;            // general code (GenCode)
  std::string subSystem;      // "BASE", "DBFCDX", "TERM" ...
  int subCode = 0;            // subsystem's own code (1071 argument error "=" ...)
  int osCode = 0;             // operating-system error number, 0 when none
  std::string description;    // "Argument error", "Open error" ...
  std::string operation;      // the operator, function or file involved
  std::vector<Value> args;    // the arguments of the failed operation
  std::string fileName;       // the file involved, when there is one

  const char* what() const noexcept override;

 private:
  mutable std::string what_;
};

// Throws the argument error of an operator or function, with its arguments.
[[noreturn]] void throwArgumentError(int subCode, std::string operation, std::vector<Value> args);

}  // namespace base
