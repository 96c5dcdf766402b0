// Value: typed reads, Empty() and the xBase comparison rules.
#include "base/value.h"

#include "base/collate.h"
#include "base/error.h"
#include "base/settings.h"

namespace base {

namespace {

// Subsystem codes of the argument errors of the operators, as the xBase runtime numbers them.
constexpr int kSubEqual = 1071;
constexpr int kSubExactEqual = 1070;
constexpr int kSubNotEqual = 1072;
constexpr int kSubLess = 1073;
constexpr int kSubLessEqual = 1074;
constexpr int kSubGreater = 1075;
constexpr int kSubGreaterEqual = 1076;

int subCodeOf(std::string_view op) {
  if (op == "<") return kSubLess;
  if (op == "<=") return kSubLessEqual;
  if (op == ">") return kSubGreater;
  if (op == ">=") return kSubGreaterEqual;
  if (op == "==") return kSubExactEqual;
  if (op == "!=" || op == "<>" || op == "#") return kSubNotEqual;
  return kSubEqual;
}

[[noreturn]] void wrongType(const char* what) {
  throwArgumentError(0, what, {});
}

template <typename T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Two numbers in their integer forms compare as integers (beyond 2^53 doubles would call different
// integers equal); any other pair as doubles.
int compareNumbers(const Value& a, const Value& b) {
  if (a.isInteger() && b.isInteger()) return threeWay(a.integer(), b.integer());
  return threeWay(a.number(), b.number());
}

}  // namespace

Value Value::makeArray(Array items) { return Value(std::make_shared<Array>(std::move(items))); }

Value Value::makeInteger(std::int64_t number) {
  Value v;
  v.v_ = number;
  return v;
}

char Value::typeLetter() const {
  switch (kind()) {
    case ValueKind::Nil: return 'U';
    case ValueKind::Text: return 'C';
    case ValueKind::Number: return 'N';
    case ValueKind::Date: return 'D';
    case ValueKind::Logical: return 'L';
    case ValueKind::Array: return 'A';
    case ValueKind::Block: return 'B';
    case ValueKind::Object: return 'O';
  }
  return 'U';
}

const std::string& Value::text() const {
  if (!isText()) wrongType("text");
  return std::get<std::string>(v_);
}
std::string& Value::text() {
  if (!isText()) wrongType("text");
  return std::get<std::string>(v_);
}
std::string& Value::textBuffer() {
  if (!isText()) v_ = std::string();
  return std::get<std::string>(v_);
}
double Value::number() const {
  if (const double* d = std::get_if<double>(&v_)) return *d;
  if (const std::int64_t* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  wrongType("number");
}
std::int64_t Value::integer() const {
  if (!isInteger()) wrongType("integer");
  return std::get<std::int64_t>(v_);
}
Date Value::date() const {
  if (!isDate()) wrongType("date");
  return std::get<Date>(v_);
}
bool Value::logical() const {
  if (!isLogical()) wrongType("logical");
  return std::get<bool>(v_);
}
const ArrayPtr& Value::array() const {
  if (!isArray()) wrongType("array");
  return std::get<ArrayPtr>(v_);
}
const BlockPtr& Value::block() const {
  if (!isBlock()) wrongType("block");
  return std::get<BlockPtr>(v_);
}
const ObjectPtr& Value::object() const {
  if (!isObject()) wrongType("object");
  return std::get<ObjectPtr>(v_);
}

std::string Value::textOr(std::string_view fallback) const {
  return isText() ? std::get<std::string>(v_) : std::string(fallback);
}
double Value::numberOr(double fallback) const { return isNumber() ? number() : fallback; }
bool Value::logicalOr(bool fallback) const { return isLogical() ? std::get<bool>(v_) : fallback; }
Date Value::dateOr(Date fallback) const { return isDate() ? std::get<Date>(v_) : fallback; }

bool isEmpty(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Nil: return true;
    case ValueKind::Text:
      for (char c : v.text())
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
      return true;
    case ValueKind::Number: return v.number() == 0.0;
    case ValueKind::Date: return v.date().isEmpty();
    case ValueKind::Logical: return !v.logical();
    case ValueKind::Array: return v.array()->empty();
    case ValueKind::Block:
    case ValueKind::Object: return false;
  }
  return true;
}

int compareText(std::string_view left, std::string_view right, bool exact) {
  if (exact) {
    // SET EXACT ON: trailing blanks of the longer operand do not count.
    while (left.size() > right.size() && left.back() == ' ') left.remove_suffix(1);
    while (right.size() > left.size() && right.back() == ' ') right.remove_suffix(1);
  }
  const std::size_t common = std::min(left.size(), right.size());
  int r = collateCompare(left.substr(0, common), right.substr(0, common));
  if (r != 0 || left.size() == right.size()) return r;
  if (exact) return left.size() < right.size() ? -1 : 1;
  // SET EXACT OFF: the comparison runs over the right operand only; a longer left operand whose
  // beginning matches is equal, a shorter one is smaller.
  return left.size() < right.size() ? -1 : 0;
}

bool equals(const Value& left, const Value& right) {
  if (left.isNil() || right.isNil()) return left.isNil() && right.isNil();
  if (left.kind() != right.kind()) throwArgumentError(kSubEqual, "=", {left, right});
  switch (left.kind()) {
    case ValueKind::Text: return compareText(left.text(), right.text(), settings().exact) == 0;
    case ValueKind::Number: return compareNumbers(left, right) == 0;
    case ValueKind::Date: return left.date() == right.date();
    case ValueKind::Logical: return left.logical() == right.logical();
    default: throwArgumentError(kSubEqual, "=", {left, right});
  }
}

bool exactlyEquals(const Value& left, const Value& right) {
  if (left.isNil() || right.isNil()) return left.isNil() && right.isNil();
  if (left.kind() != right.kind()) throwArgumentError(kSubExactEqual, "==", {left, right});
  switch (left.kind()) {
    case ValueKind::Text: return left.text() == right.text();
    case ValueKind::Number: return compareNumbers(left, right) == 0;
    case ValueKind::Date: return left.date() == right.date();
    case ValueKind::Logical: return left.logical() == right.logical();
    case ValueKind::Array: return left.array() == right.array();
    case ValueKind::Block: return left.block() == right.block();
    case ValueKind::Object: return left.object() == right.object();
    default: return false;
  }
}

int compare(const Value& left, const Value& right, std::string_view op) {
  if (left.kind() == right.kind()) {
    switch (left.kind()) {
      case ValueKind::Text: return compareText(left.text(), right.text(), settings().exact);
      case ValueKind::Number: return compareNumbers(left, right);
      case ValueKind::Date: return threeWay(left.date().julian, right.date().julian);
      case ValueKind::Logical: return threeWay(left.logical(), right.logical());
      default: break;
    }
  }
  throwArgumentError(subCodeOf(op), std::string(op), {left, right});
}

}  // namespace base
