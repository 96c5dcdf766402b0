// The run-time error type.
#include "base/error.h"

namespace base {

RuntimeError::RuntimeError(int gen, std::string sub, int code, std::string desc, std::string op,
                           std::vector<Value> arguments)
    : genCode(gen),
      subSystem(std::move(sub)),
      subCode(code),
      description(std::move(desc)),
      operation(std::move(op)),
      args(std::move(arguments)) {}

const char* RuntimeError::what() const noexcept {
  try {
    what_ = "Error " + subSystem + "/" + std::to_string(subCode) + "  " + description;
    if (!operation.empty()) what_ += ": " + operation;
    if (!fileName.empty()) what_ += " (" + fileName + ")";
    return what_.c_str();
  } catch (...) {
    return "Error";
  }
}

void throwArgumentError(int subCode, std::string operation, std::vector<Value> args) {
  throw RuntimeError(EG_ARG, "BASE", subCode, "Argument error", std::move(operation), std::move(args));
}

}  // namespace base
