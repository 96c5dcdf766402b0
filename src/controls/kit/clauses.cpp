// Clause adapters and the text of a value.
#include "controls/kit/clauses.h"

#include "base/number.h"
#include "base/text.h"

namespace controls {

// Wraps code blocks and C++ variables as the std::function clauses that controls call, and turns
// values into text. The block adapters capture the block pointer by value, while the variable
// bindings capture a reference. A null block gives an empty clause instead of one that does
// nothing: a caller must test an Action or Condition before calling it, whereas SetGet does that
// test itself in get() and set().
Action toAction(base::BlockPtr block) {
  if (!block) return {};
  return [block] { block->eval({}); };
}

Condition toCondition(base::BlockPtr block) {
  if (!block) return {};
  return [block] {
    base::Value v = block->eval({});
    return v.isLogical() ? v.logical() : true;
  };
}

// The reference makes each get() read the variable as it is now, and each set() write it at once.
SetGet::SetGet(base::Value& v)
    : get_([&v] { return v; }), set_([&v](const base::Value& n) { v = n; }) {}

// Setting a value that is not a text stores "" and does not keep the old text; the bindings below
// fall back to 0, false or an empty date in the same way.
SetGet::SetGet(std::string& text)
    : get_([&text] { return base::Value(text); }), set_([&text](const base::Value& n) { text = n.textOr(""); }) {}

SetGet::SetGet(double& number)
    : get_([&number] { return base::Value(number); }),
      set_([&number](const base::Value& n) { number = n.numberOr(0); }) {}

// The cast drops the fraction toward zero: setting 2.9 stores 2 and -2.9 stores -2.
SetGet::SetGet(int& number)
    : get_([&number] { return base::Value(number); }),
      set_([&number](const base::Value& n) { number = static_cast<int>(n.numberOr(0)); }) {}

SetGet::SetGet(bool& logical)
    : get_([&logical] { return base::Value(logical); }),
      set_([&logical](const base::Value& n) { logical = n.logicalOr(false); }) {}

SetGet::SetGet(base::Date& date)
    : get_([&date] { return base::Value(date); }), set_([&date](const base::Value& n) { date = n.dateOr({}); }) {}

SetGet SetGet::fromBlock(base::BlockPtr block) {
  if (!block) return {};
  return SetGet([block] { return block->eval({}); },
                [block](const base::Value& v) {
                  // The block takes its arguments as a writable span and `v` is const, so it gets
                  // a copy. A block that assigns to its parameter changes that copy, not the
                  // caller's value.
                  base::Value arg = v;
                  block->eval(std::span<base::Value>(&arg, 1));
                });
}

// A null block leaves the source as if no text had been given: isGiven() and isComputed() are
// false and eval() answers the default value.
TextSource::TextSource(base::BlockPtr block) : given_(block != nullptr) {
  if (block) code_ = [block] { return block->eval({}); };
}

std::string textOfValue(const base::Value& v) {
  switch (v.kind()) {
    case base::ValueKind::Nil: return "";
    case base::ValueKind::Text: return v.text();
    // Str() pads the number to a width, so the blanks are trimmed off.
    case base::ValueKind::Number: return base::allTrim(base::str(v.number()));
    case base::ValueKind::Date: return base::dToC(v.date());
    case base::ValueKind::Logical: return v.logical() ? ".T." : ".F.";
    case base::ValueKind::Array: return "{ ... }";
    case base::ValueKind::Block: return "{|| ... }";
    case base::ValueKind::Object: return v.object() ? v.object()->className() : "";
  }
  // Reached only if kind() is none of the values listed; the switch has no default.
  return "";
}

}  // namespace controls
