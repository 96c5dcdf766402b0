// The dynamic value of the runtime: nil, text, number, date, logical, array, code block, object.
//
// Typed C++ is the rule; Value is used where the system is dynamic: expressions, records read into
// arrays, functions called by name, hooks. Arrays, blocks and objects are shared by reference, as
// xBase shares them: copying a Value that holds an array copies the reference, not the elements.
//
// A number is a double, or a 64-bit integer where the xBase runtime keeps one (an integral literal, the
// integral text Val() reads, integer arithmetic that stays within 64 bits): both are of kind Number and
// number() answers either as a double; isInteger() tells the integer form, which Str() prints exactly
// (123456789012345678 has no double of its own).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/date.h"

namespace base {

class Value;
using Array = std::vector<Value>;
using ArrayPtr = std::shared_ptr<Array>;

// A code block: compiled code with parameters, evaluated with arguments it may change (by reference).
class Block {
 public:
  virtual ~Block() = default;
  virtual Value eval(std::span<Value> args) = 0;
  // The text it was compiled from, "{|| ... }", for error reports; empty for native blocks.
  virtual std::string source() const { return {}; }
};
using BlockPtr = std::shared_ptr<Block>;

// An object of a class of the system; the class name is what ValType's callers and error reports see.
class Object {
 public:
  virtual ~Object() = default;
  virtual std::string className() const = 0;
};
using ObjectPtr = std::shared_ptr<Object>;

enum class ValueKind { Nil, Text, Number, Date, Logical, Array, Block, Object };

class Value {
 public:
  Value() = default;
  Value(std::string text) : v_(std::move(text)) {}
  Value(std::string_view text) : v_(std::string(text)) {}
  Value(const char* text) : v_(std::string(text)) {}
  Value(double number) : v_(number) {}
  Value(int number) : v_(static_cast<double>(number)) {}
  Value(long number) : v_(static_cast<double>(number)) {}
  Value(long long number) : v_(static_cast<double>(number)) {}
  Value(unsigned number) : v_(static_cast<double>(number)) {}
  Value(Date date) : v_(date) {}
  Value(bool logical) : v_(logical) {}
  Value(ArrayPtr array) : v_(std::move(array)) {}
  Value(BlockPtr block) : v_(std::move(block)) {}
  Value(ObjectPtr object) : v_(std::move(object)) {}

  // A new array of the given elements (a new reference).
  static Value makeArray(Array items = {});
  // A number in its integer form.
  static Value makeInteger(std::int64_t number);

  ValueKind kind() const {
    const std::size_t i = v_.index();
    return i == kIntegerIndex ? ValueKind::Number : static_cast<ValueKind>(i);
  }
  // The xBase type letter: "C", "N", "D", "L", "A", "B", "O", "U" (nil).
  char typeLetter() const;

  bool isNil() const { return kind() == ValueKind::Nil; }
  bool isText() const { return kind() == ValueKind::Text; }
  bool isNumber() const { return kind() == ValueKind::Number; }
  bool isInteger() const { return v_.index() == kIntegerIndex; }
  bool isDate() const { return kind() == ValueKind::Date; }
  bool isLogical() const { return kind() == ValueKind::Logical; }
  bool isArray() const { return kind() == ValueKind::Array; }
  bool isBlock() const { return kind() == ValueKind::Block; }
  bool isObject() const { return kind() == ValueKind::Object; }

  // Typed reads. Reading the wrong type is a run-time error (argument error), as in xBase.
  const std::string& text() const;
  std::string& text();
  double number() const;
  std::int64_t integer() const;  // the integer form (isInteger()); another value is an argument error
  Date date() const;
  bool logical() const;
  const ArrayPtr& array() const;
  const BlockPtr& block() const;
  const ObjectPtr& object() const;

  // In-place text: makes the value a text (empty when it was another type) and answers its buffer,
  // so hot loops (index keys) reuse the capacity instead of allocating per evaluation.
  std::string& textBuffer();
  void setText(std::string_view text) { textBuffer().assign(text.data(), text.size()); }

  // Lenient reads for optional arguments: the value when it has the type, else the default.
  std::string textOr(std::string_view fallback) const;
  double numberOr(double fallback) const;
  bool logicalOr(bool fallback) const;
  Date dateOr(Date fallback) const;

 private:
  // The alternatives in ValueKind order; the integer form of a number comes last.
  std::variant<std::monostate, std::string, double, Date, bool, ArrayPtr, BlockPtr, ObjectPtr, std::int64_t> v_;
  static constexpr std::size_t kIntegerIndex = 8;
};

// Empty(): nil, blank text, zero, empty date, .F., an array without elements.
bool isEmpty(const Value& v);

// Text comparison as xBase does it. With exact false (SET EXACT OFF, operator "="), a right operand
// that is a prefix of the left one compares equal, and an empty right operand equals anything. With
// exact true (SET EXACT ON) trailing blanks are ignored. Order is the "ESWIN" collation.
int compareText(std::string_view left, std::string_view right, bool exact);

// Operator "=": honours SET EXACT for texts. Nil equals only nil. Other mixed types are an argument
// error.
bool equals(const Value& left, const Value& right);
// Operator "==": texts byte for byte, arrays and objects by identity.
bool exactlyEquals(const Value& left, const Value& right);
// Operators "<", ">", "<=", ">=": negative, zero or positive. Text, number, date and logical (.F. < .T.)
// of the same type; anything else is an argument error naming the operator.
int compare(const Value& left, const Value& right, std::string_view op = "<");

}  // namespace base
