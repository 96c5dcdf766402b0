// Values packed into bytes and back, for the messages between a program and its workers: texts,
// numbers (integers kept exact), dates, logicals, nil and arrays of them, run-time errors and the
// routines' call stack. Blocks and
// objects live in one process only; they are packed as nil.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/call_stack.h"
#include "base/error.h"
#include "base/value.h"

namespace base {

class Packer {
 public:
  Packer& integer(std::int64_t n);
  Packer& text(std::string_view s);
  Packer& value(const Value& v);
  Packer& error(const RuntimeError& e);
  Packer& stack(const std::vector<CallFrame>& frames);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Reads what a Packer wrote, in the same order; each read answers false once the bytes run out or do
// not hold what is asked for, and every read after that fails too.
class Unpacker {
 public:
  explicit Unpacker(std::string_view bytes) : bytes_(bytes) {}
  [[nodiscard]] bool integer(std::int64_t& n);
  [[nodiscard]] bool text(std::string& s);
  [[nodiscard]] bool value(Value& v);
  [[nodiscard]] bool error(RuntimeError& e);
  [[nodiscard]] bool stack(std::vector<CallFrame>& frames);
  bool atEnd() const { return ok_ && at_ == bytes_.size(); }

 private:
  bool raw(void* to, std::size_t size);
  std::string_view bytes_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool ok_ = true;
};

}  // namespace base
