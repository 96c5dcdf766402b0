// The code and variables a control is handed: actions, conditions, the variable it edits
// (bSetGet) and the text it shows, each from C++ code or from a compiled code block.
//
// The kit took code blocks; here every clause is a std::function, and the adapters below turn a
// base::Block into one: an action ignores the block's result, a condition takes a logical result
// (anything else counts as true, as the kit's lValid/lWhen did), a SetGet evaluates the block with
// no argument to read and with one to write ({|u| If(PCount() == 0, x, x := u)}).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/value.h"

namespace controls {

using Action = std::function<void()>;
using Condition = std::function<bool()>;

Action toAction(base::BlockPtr block);
Condition toCondition(base::BlockPtr block);

// The variable a control edits.
class SetGet {
 public:
  SetGet() = default;
  SetGet(std::function<base::Value()> get, std::function<void(const base::Value&)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  // Bound to a variable that outlives the control.
  SetGet(base::Value& v);
  SetGet(std::string& text);
  SetGet(double& number);
  SetGet(int& number);
  SetGet(bool& logical);
  SetGet(base::Date& date);
  static SetGet fromBlock(base::BlockPtr block);

  explicit operator bool() const { return static_cast<bool>(get_); }
  base::Value get() const { return get_ ? get_() : base::Value(); }
  void set(const base::Value& v) const {
    if (set_) set_(v);
  }

 private:
  std::function<base::Value()> get_;
  std::function<void(const base::Value&)> set_;
};

// What a label shows: a fixed value or code evaluated at each refresh (the kit's bText).
class TextSource {
 public:
  TextSource() = default;  // no text given
  TextSource(const char* text) : fixed_(text), given_(true), literal_(true) {}
  TextSource(std::string_view text) : fixed_(text), given_(true) {}
  TextSource(const std::string& text) : fixed_(text), given_(true) {}
  TextSource(base::Value value) : fixed_(std::move(value)), given_(true) {}
  TextSource(std::function<base::Value()> code) : code_(std::move(code)), given_(true) {}
  TextSource(base::BlockPtr block);

  bool isGiven() const { return given_; }
  // The text is computed (a block or code) rather than fixed.
  bool isComputed() const { return static_cast<bool>(code_); }
  // The text was written in the program (a literal), not taken from data or built at run time.
  bool isLiteral() const { return literal_; }
  base::Value eval() const { return code_ ? code_() : fixed_; }

 private:
  base::Value fixed_;
  std::function<base::Value()> code_;
  bool given_ = false;
  bool literal_ = false;
};

// cValToChar of the kit: the text of any value. Texts as they are; numbers as Str() trimmed;
// dates by DToC; logicals ".T." / ".F."; nil as ""; arrays "{ ... }"; blocks "{|| ... }";
// objects their class name.
std::string textOfValue(const base::Value& v);

}  // namespace controls
