// Evaluation of the compiled tree: literals, names, operators, calls, blocks and macros.
#include "expr/nodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "base/call_stack.h"
#include "base/error.h"
#include "base/settings.h"
#include "expr/expression.h"
#include "expr/lexer.h"
#include "expr/parser.h"

namespace expr::detail {

using base::Value;
using base::ValueKind;

namespace {

// Subsystem codes of the operators' argument errors, as the xBase runtime numbers them.
int operatorSubCode(const std::string& op) {
  // Unary minus arrives under the key "NEG", so it gets its own code instead of the one of binary
  // "-", while unary plus shares the code of "+". An operator that is not listed falls through to
  // the last return.
  if (op == "+") return 1081;
  if (op == "-") return 1082;
  if (op == "*") return 1083;
  if (op == "/") return 1084;
  if (op == "%") return 1085;
  if (op == "**" || op == "^") return 1088;
  if (op == "$") return 1109;
  if (op == ".AND.") return 1078;
  if (op == ".OR.") return 1079;
  if (op == ".NOT.") return 1077;
  if (op == "NEG") return 1080;
  return 1071;
}

// Turns "NEG" back into "-" for the message. The unary and logical nodes pass an empty Value as b,
// so the error carries two operands in every case.
[[noreturn]] void operandError(const std::string& op, const Value& a, const Value& b) {
  base::throwArgumentError(operatorSubCode(op), op == "NEG" ? "-" : op, {a, b});
}

// What a node made of parts (a list, a call's arguments) says of itself from its parts.
bool anyHasSideEffects(const std::vector<NodePtr>& parts) {
  for (const auto& n : parts)
    if (n->hasSideEffects()) return true;
  return false;
}
// Stops at the first part that cannot answer. The names added by the parts before it stay in
// reads, so after a false the contents of reads are incomplete and must not be used.
bool addAllRecordReads(const std::vector<NodePtr>& parts, RecordReads& reads) {
  for (const auto& n : parts)
    if (!n->addRecordReads(reads)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Literals
// ---------------------------------------------------------------------------------------------

class Literal final : public Node {
 public:
  Literal(int pos, Value v) : Node(pos), value_(std::move(v)) {}
  void eval(EvalContext&, Value& out) override {
    // Text is copied through setText into the caller's slot, so the buffer that slot already holds
    // can be used again. Name and Local do the same.
    if (value_.isText())
      out.setText(value_.text());
    else
      out = value_;
  }
  bool isConstant() const override { return true; }
  bool addRecordReads(RecordReads&) const override { return true; }

 private:
  Value value_;
};

// Each evaluation builds a new array, with the items evaluated from left to right straight into
// its elements. An empty list gives an array of length 0.
class ArrayLiteral final : public Node {
 public:
  ArrayLiteral(int pos, std::vector<NodePtr> items) : Node(pos), items_(std::move(items)) {}
  void eval(EvalContext& ctx, Value& out) override {
    base::Array elements(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->eval(ctx, elements[i]);
    out = Value::makeArray(std::move(elements));
  }
  bool hasSideEffects() const override { return anyHasSideEffects(items_); }
  bool addRecordReads(RecordReads& reads) const override { return addAllRecordReads(items_, reads); }

 private:
  std::vector<NodePtr> items_;
};

// ---------------------------------------------------------------------------------------------
// Names: fields, memory variables, block parameters
// ---------------------------------------------------------------------------------------------

class Name final : public Node {
 public:
  Name(int pos, std::string alias, std::string name)
      : Node(pos), alias_(upperAscii(std::move(alias))), name_(std::move(name)) {
    // The qualifier decides where the name may be looked up. M->X and MEMVAR->X look at variables
    // alone. FIELD->X drops the alias and looks at fields alone, with an empty alias passed to
    // findField. CUST->X keeps its alias and also looks at fields alone. A bare X sets neither
    // flag and may be either. The alias was put in upper case above, so these comparisons ignore
    // its case; the name keeps the case it was given.
    memvarOnly_ = alias_ == "M" || alias_ == "MEMVAR";
    if (alias_ == "FIELD" || alias_ == "_FIELD") alias_.clear(), fieldOnly_ = true;
    if (!alias_.empty() && !memvarOnly_) fieldOnly_ = true;
  }

  void eval(EvalContext& ctx, Value& out) override {
    Host& host = *ctx.host;
    // A field hides a variable of the same name, since the variable is looked up after the field
    // has not been found.
    if (!memvarOnly_ && resolveField(host)) {
      host.readField(ref_, out);
      return;
    }
    if (!fieldOnly_) {
      if (Value* v = host.findVariable(name_)) {
        if (v->isText())
          out.setText(v->text());
        else
          out = *v;
        return;
      }
    }
    // For a name that must be a field this is reached without asking for a variable. FIELD->X is
    // reported as plain X because its alias was cleared, CUST->X as "CUST->X".
    throw base::RuntimeError(base::EG_NOVAR, "BASE", 1003, "Variable does not exist",
                             alias_.empty() ? name_ : alias_ + "->" + name_);
  }

  // Resolves the name in the same order as eval, so a bare name is written to the place it would
  // be read from. An assignment does not create a variable: a name that is neither a field nor a
  // known variable throws.
  bool assign(EvalContext& ctx, const Value& value) {
    Host& host = *ctx.host;
    if (!memvarOnly_ && resolveField(host)) return host.writeField(ref_, value);
    if (!fieldOnly_) {
      if (Value* v = host.findVariable(name_)) {
        *v = value;
        return true;
      }
    }
    throw base::RuntimeError(base::EG_NOVAR, "BASE", 1003, "Variable does not exist", name_);
  }

  // Leaves ref untouched when the answer is false.
  bool fieldOf(Host& host, FieldRef& ref) override {
    if (memvarOnly_ || !resolveField(host)) return false;
    ref = ref_;
    return true;
  }
  bool addRecordReads(RecordReads& reads) const override {
    if (memvarOnly_) return true;         // a memory variable: the same for every record
    if (!alias_.empty()) return false;    // another work area's field, or an alias not told apart here
    // The tree cannot tell whether a bare name will turn out to be a field or a variable, so it is
    // listed either way. A name used twice, as in X + X, is listed twice.
    reads.names.push_back(name_);
    return true;
  }

 private:
  // Resolves once per host and generation; an index key evaluated a million times looks its
  // fields up once.
  bool resolveField(Host& host) {
    // A failed lookup is remembered as well: ref_ stays invalid and the host is not asked again
    // until its generation changes. The cached reference is therefore right only as long as the
    // host moves to a new generation whenever its fields change.
    const std::uint64_t gen = host.generation();
    if (&host != boundHost_ || gen != boundGeneration_) {
      ref_ = host.findField(alias_, name_);
      boundHost_ = &host;
      boundGeneration_ = gen;
    }
    return ref_.isValid();
  }

  std::string alias_;
  std::string name_;
  bool memvarOnly_ = false;
  bool fieldOnly_ = false;
  // Compared by address and not followed. Null at the start, so the first resolveField looks the
  // name up whatever the generation is.
  Host* boundHost_ = nullptr;
  std::uint64_t boundGeneration_ = 0;
  FieldRef ref_;
};

// A parameter of the running code block, addressed by its position. The index is not checked, so
// the node may run only in a context whose locals reach that far; evalBlockBody provides one slot
// for each declared parameter.
class Local final : public Node {
 public:
  Local(int pos, int index) : Node(pos), index_(index) {}
  void eval(EvalContext& ctx, Value& out) override {
    const Value& v = ctx.locals[static_cast<std::size_t>(index_)];
    if (v.isText())
      out.setText(v.text());
    else
      out = v;
  }
  bool assign(EvalContext& ctx, const Value& value) {
    ctx.locals[static_cast<std::size_t>(index_)] = value;
    return true;
  }
  bool addRecordReads(RecordReads&) const override { return true; }

 private:
  int index_;
};

// Evaluates the inner expression with another work area selected. It keeps the default
// addRecordReads, which answers false, because the names inside would belong to that other area
// and not to the current record.
class AliasExpr final : public Node {
 public:
  AliasExpr(int pos, std::string alias, NodePtr inner) : Node(pos), alias_(std::move(alias)), inner_(std::move(inner)) {}
  void eval(EvalContext& ctx, Value& out) override {
    int previous = 0;
    if (!ctx.host->selectAlias(alias_, previous))
      throw base::RuntimeError(base::EG_NOALIAS, "BASE", 1002, "Alias does not exist", alias_);
    // The destructor puts the previous area back even when the inner expression throws, so an
    // error does not leave the other area selected. It is set up after selectAlias has succeeded,
    // when previous holds the area to return to.
    struct Restore {
      Host* host;
      int area;
      ~Restore() { host->restoreArea(area); }
    } restore{ctx.host, previous};
    inner_->eval(ctx, out);
  }
  bool hasSideEffects() const override { return inner_->hasSideEffects(); }

 private:
  std::string alias_;
  NodePtr inner_;
};

// ---------------------------------------------------------------------------------------------
// Operators
// ---------------------------------------------------------------------------------------------

class Unary final : public Node {
 public:
  Unary(int pos, std::string op, NodePtr operand) : Node(pos), op_(std::move(op)), operand_(std::move(operand)) {}
  void eval(EvalContext& ctx, Value& out) override {
    operand_->eval(ctx, slot_);
    if (op_ == ".NOT.") {
      if (!slot_.isLogical()) operandError(".NOT.", slot_, Value());
      out = !slot_.logical();
    } else if (op_ == "-") {
      if (!slot_.isNumber()) operandError("NEG", slot_, Value());
      std::int64_t negated;
      // The lowest 64-bit integer has no positive counterpart: 0 - (-9223372036854775808)
      // overflows, and the code goes on to negate it as a double, giving 9223372036854775808.0.
      if (slot_.isInteger() && !__builtin_sub_overflow(std::int64_t{0}, slot_.integer(), &negated)) {
        out = Value::makeInteger(negated);
        return;
      }
      const double n = slot_.number();
      // Negating a double zero would give -0.0; the test keeps the result a plain 0.
      out = n == 0 ? 0.0 : -n;
    } else {  // unary plus
      if (!slot_.isNumber()) operandError("+", slot_, Value());
      out = slot_;
    }
  }
  bool hasSideEffects() const override { return operand_->hasSideEffects(); }
  bool addRecordReads(RecordReads& reads) const override { return operand_->addRecordReads(reads); }

 private:
  std::string op_;
  NodePtr operand_;
  Value slot_;
};

// The operator is turned into one of these when the node is built, so evaluating switches on a
// number instead of comparing strings.
enum class BinaryKind { Add, Sub, Mul, Div, Mod, Pow, Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };

BinaryKind binaryKindOf(const std::string& op) {
  if (op == "+") return BinaryKind::Add;
  if (op == "-") return BinaryKind::Sub;
  if (op == "*") return BinaryKind::Mul;
  if (op == "/") return BinaryKind::Div;
  if (op == "%") return BinaryKind::Mod;
  if (op == "**" || op == "^") return BinaryKind::Pow;
  if (op == "=") return BinaryKind::Equal;
  if (op == "==") return BinaryKind::ExactEqual;
  if (op == "!=" || op == "<>" || op == "#") return BinaryKind::NotEqual;
  if (op == "<") return BinaryKind::Less;
  if (op == "<=") return BinaryKind::LessEqual;
  if (op == ">") return BinaryKind::Greater;
  if (op == ">=") return BinaryKind::GreaterEqual;
  // Stands for "$", but any other unlisted spelling ends here too, so callers must pass known
  // operators. ".AND." and ".OR." are taken out earlier, in makeBinary.
  return BinaryKind::Contains;
}

// An empty date stays empty whatever is added. Fractions are rounded to whole days, halves away
// from zero: 1.5 moves the date by 2 days, -1.5 by -2.
base::Date shiftDate(base::Date d, double days) {
  if (d.isEmpty()) return d;
  return base::Date{static_cast<std::int32_t>(d.julian + std::llround(days))};
}

class Binary final : public Node {
 public:
  // kind_ is computed from the member op_, not from the parameter, which has been moved from by
  // then. This works because op_ is declared before kind_ and members are initialised in the order
  // of declaration.
  Binary(int pos, std::string op, NodePtr l, NodePtr r)
      : Node(pos), op_(std::move(op)), kind_(binaryKindOf(op_)), left_(std::move(l)), right_(std::move(r)) {}

  void eval(EvalContext& ctx, Value& out) override {
    left_->eval(ctx, a_);
    right_->eval(ctx, b_);
    switch (kind_) {
      case BinaryKind::Add: add(out); return;
      case BinaryKind::Sub: subtract(out); return;
      case BinaryKind::Mul:
        if (!numbers()) fail();
        // The builtin runs while the argument is being evaluated, so integer_ is filled before
        // integerResult reads it. 3000000000 * 4000000000 is 1.2e19, above the limit of about
        // 9.22e18, so that product is computed by the next line in doubles.
        if (integers() && integerResult(__builtin_mul_overflow(a_.integer(), b_.integer(), &integer_), out)) return;
        out = a_.number() * b_.number();
        return;
      case BinaryKind::Div:
        // A division by zero yields 0: the system's error handler absorbs it the same way.
        if (!numbers()) fail();
        // The quotient is a double even for two integers: 7 / 2 gives 3.5 and 6 / 2 gives 3.0.
        out = b_.number() == 0 ? 0.0 : a_.number() / b_.number();
        return;
      case BinaryKind::Mod:
        if (!numbers()) fail();
        // -7 % 3 gives -1 here. A zero divisor is kept out of the integer path, where the division
        // would be undefined, and yields 0.0 below.
        if (integers() && b_.integer() != 0) {
          // The sign of the dividend, as fmod; x % -1 is 0 (INT64_MIN % -1 would trap).
          out = Value::makeInteger(b_.integer() == -1 ? 0 : a_.integer() % b_.integer());
          return;
        }
        out = b_.number() == 0 ? 0.0 : std::fmod(a_.number(), b_.number());
        return;
      case BinaryKind::Pow: out = numbers() ? std::pow(a_.number(), b_.number()) : fail(); return;
      case BinaryKind::Equal: out = base::equals(a_, b_); return;
      case BinaryKind::ExactEqual: out = base::exactlyEquals(a_, b_); return;
      // The exact negation of "=", so "!=" follows the rules of base::equals and not those of
      // "==".
      case BinaryKind::NotEqual: out = !base::equals(a_, b_); return;
      case BinaryKind::Less: out = base::compare(a_, b_, "<") < 0; return;
      case BinaryKind::LessEqual: out = base::compare(a_, b_, "<=") <= 0; return;
      case BinaryKind::Greater: out = base::compare(a_, b_, ">") > 0; return;
      case BinaryKind::GreaterEqual: out = base::compare(a_, b_, ">=") >= 0; return;
      case BinaryKind::Contains:
        if (!a_.isText() || !b_.isText()) fail();
        // The left text is searched for in the right one: "b" $ "abc" is true. The empty text
        // needs its own test because find would report it at position 0; here it is contained in
        // nothing.
        out = !a_.text().empty() && b_.text().find(a_.text()) != std::string::npos;
        return;
    }
  }
  bool hasSideEffects() const override { return left_->hasSideEffects() || right_->hasSideEffects(); }
  bool addRecordReads(RecordReads& reads) const override {
    return left_->addRecordReads(reads) && right_->addRecordReads(reads);
  }

 private:
  bool numbers() const { return a_.isNumber() && b_.isNumber(); }
  // Integer arithmetic stays an integer while it fits 64 bits, as in the xBase runtime; on overflow
  // the operation is done again in doubles.
  bool integers() const { return a_.isInteger() && b_.isInteger(); }
  bool integerResult(bool overflowed, Value& out) const {
    if (overflowed) return false;
    out = Value::makeInteger(integer_);
    return true;
  }
  // Does not return. The double result type is there so that the call can stand as a branch of the
  // conditional expression in the Pow case.
  [[noreturn]] double fail() const { operandError(op_, a_, b_); }

  void add(Value& out) {
    if (a_.isText() && b_.isText()) {
      const std::string& l = a_.text();
      const std::string& r = b_.text();
      checkTextLength(l.size() + r.size(), "+");
      // l and r still point into a_ and b_ while this buffer is written, so out must not be one of
      // this node's own slots.
      std::string& buf = out.textBuffer();
      buf.assign(l);
      buf.append(r);
    } else if (numbers()) {
      if (integers() && integerResult(__builtin_add_overflow(a_.integer(), b_.integer(), &integer_), out)) return;
      out = a_.number() + b_.number();
    } else if (a_.isDate() && b_.isNumber()) {
      out = shiftDate(a_.date(), b_.number());
    } else if (a_.isNumber() && b_.isDate()) {
      out = shiftDate(b_.date(), a_.number());
    } else {
      fail();
    }
  }

  void subtract(Value& out) {
    if (a_.isText() && b_.isText()) {
      // Text minus moves the trailing blanks of the left operand to the end of the result.
      const std::string& l = a_.text();
      checkTextLength(l.size() + b_.text().size(), "-");
      // "ab  " - "cd": kept goes from 4 to 2, the result is "ab", "cd" and the two blanks, "abcd
      // ". Its length is 6, the sum of both operands, as the length check above assumed.
      std::size_t kept = l.size();
      while (kept > 0 && l[kept - 1] == ' ') --kept;
      std::string& buf = out.textBuffer();
      buf.assign(l, 0, kept);
      buf.append(b_.text());
      buf.append(l.size() - kept, ' ');
    } else if (numbers()) {
      if (integers() && integerResult(__builtin_sub_overflow(a_.integer(), b_.integer(), &integer_), out)) return;
      out = a_.number() - b_.number();
    } else if (a_.isDate() && b_.isDate()) {
      // The distance in days, negative when the left date is the earlier one. There is no matching
      // case in add: a date plus a date is an error.
      out = static_cast<double>(a_.date().julian - b_.date().julian);
    } else if (a_.isDate() && b_.isNumber()) {
      out = shiftDate(a_.date(), -b_.number());
    } else {
      fail();
    }
  }

  std::string op_;
  BinaryKind kind_;
  NodePtr left_, right_;
  Value a_, b_;
  std::int64_t integer_ = 0;  // result of the integer operation being tried
};

class Logical final : public Node {
 public:
  Logical(int pos, bool isAnd, NodePtr l, NodePtr r) : Node(pos), and_(isAnd), left_(std::move(l)), right_(std::move(r)) {}
  void eval(EvalContext& ctx, Value& out) override {
    left_->eval(ctx, slot_);
    if (!slot_.isLogical()) operandError(and_ ? ".AND." : ".OR.", slot_, Value());
    // Short-circuit: ".AND." stops at the first false, ".OR." at the first true.
    if (slot_.logical() != and_) {
      // The left value differs from and_, so it decides alone: false for ".AND.", true for ".OR.".
      // The right operand is then not even checked for its type: .F. .AND. 5 is .F., while .T.
      // .AND. 5 throws.
      out = slot_.logical();
      return;
    }
    // The left value did not decide, so the result is whatever the right operand gives, and slot_
    // can be used again for it.
    right_->eval(ctx, slot_);
    if (!slot_.isLogical()) operandError(and_ ? ".AND." : ".OR.", slot_, Value());
    out = slot_.logical();
  }
  bool hasSideEffects() const override { return left_->hasSideEffects() || right_->hasSideEffects(); }
  // Counts what both sides read, although a given run may skip the right one.
  bool addRecordReads(RecordReads& reads) const override {
    return left_->addRecordReads(reads) && right_->addRecordReads(reads);
  }

 private:
  bool and_;
  NodePtr left_, right_;
  Value slot_;
};

// ---------------------------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------------------------

class Call final : public Node {
 public:
  // argv_ takes its size from the member args_, which is declared before it; the parameter args is
  // already empty at that point. The name is put in upper case for the lookup and for the
  // comparisons in addRecordReads.
  Call(int pos, std::string name, std::vector<NodePtr> args)
      : Node(pos), name_(upperAscii(std::move(name))), args_(std::move(args)), argv_(args_.size()) {}

  void eval(EvalContext& ctx, Value& out) override {
    bind();
    if (intrinsic_) {
      // Library routines never write into their arguments, so literal arguments are filled once.
      for (std::size_t i = 0; i < args_.size(); ++i)
        if (!constantsFilled_ || !args_[i]->isConstant()) args_[i]->eval(ctx, argv_[i]);
      // Set after the loop, so if an argument throws halfway, the next evaluation fills every slot
      // again.
      constantsFilled_ = true;
      intrinsic_(argv_, out);
      return;
    }
    if (hasEffects_ && restrictedNow()) throwRefusedCall(name_);
    // This path evaluates literals afresh on each call too, because a routine that is not an
    // intrinsic may have changed its arguments during the last one. It comes after the refusal, so
    // a refused call does not run its arguments either.
    for (std::size_t i = 0; i < args_.size(); ++i) args_[i]->eval(ctx, argv_[i]);
    if (!function_)
      throw base::RuntimeError(base::EG_NOFUNC, "BASE", 1001, "Undefined function", name_);
    ActiveHostGuard guard(*ctx.host);
    // A routine of the system called from data: on the call stack while it runs (base/call_stack.h).
    base::ScopedRoutine frame(name_, 0);
    out = (*function_)(argv_);
  }

  // Binding comes first because purity is a property of the routine found now. An unknown name, or
  // a routine that is not an intrinsic, counts as having side effects.
  bool hasSideEffects() const override {
    const_cast<Call*>(this)->bind();
    if (!intrinsic_ || !pure_) return true;
    return anyHasSideEffects(args_);
  }

  bool addRecordReads(RecordReads& reads) const override {
    const_cast<Call*>(this)->bind();
    if (!intrinsic_ || !pure_) return false;
    // Of the library's routines these read the host beyond their arguments: Type() evaluates a
    // text against it; the deleted flag is the one record state two images of a record may differ in.
    if (name_ == "TYPE" || name_ == "EVAL") return false;
    if (name_ == "DELETED") reads.deletedFlag = true;
    return addAllRecordReads(args_, reads);
  }

  bool isKnown() {
    bind();
    return intrinsic_ || function_;
  }

 private:
  // Looks the routine up once per registry generation and keeps the answer, even when nothing was
  // found. function_ points into the registry's own entry, so each method that uses it must call
  // bind first. A routine registered after the expression was compiled is picked up by the next
  // bind.
  void bind() {
    const unsigned long gen = base::registryGeneration();
    if (gen == generation_) return;
    generation_ = gen;
    // The name may now lead to another kind of routine, and an ordinary one may have written into
    // argv_ since the literals were placed there.
    constantsFilled_ = false;
    const base::Routine* routine = base::findRoutine(name_);
    function_ = routine ? &routine->fn : nullptr;
    hasEffects_ = routine && routine->effects != base::Effects::None;
    intrinsic_ = nullptr;
    pure_ = false;
    if (function_) {
      // target answers non-null when the stored callable is exactly an IntrinsicCall. Its plain
      // function pointer is then called directly, without the call-stack frame and host guard of
      // the other path.
      if (const auto* call = function_->target<IntrinsicCall>()) {
        intrinsic_ = call->fn;
        pure_ = call->pure;
      }
    }
  }

  std::string name_;
  std::vector<NodePtr> args_;
  std::vector<Value> argv_;
  unsigned long generation_ = 0;
  const base::Function* function_ = nullptr;
  IntrinsicFn intrinsic_ = nullptr;
  bool pure_ = false;
  bool hasEffects_ = false;  // declared effects outside the expression: refused when restricted
  bool constantsFilled_ = false;  // literal arguments already stand in argv_
};

// The third part may be missing, in which case a false condition gives an empty Value.
// hasSideEffects and addRecordReads take both branches into account, since the choice is not known
// before the run.
class IIf final : public Node {
 public:
  IIf(int pos, NodePtr c, NodePtr t, NodePtr f) : Node(pos), cond_(std::move(c)), then_(std::move(t)), else_(std::move(f)) {}
  void eval(EvalContext& ctx, Value& out) override {
    cond_->eval(ctx, slot_);
    if (!slot_.isLogical()) base::throwArgumentError(1066, "IIF", {slot_});
    // Only the chosen branch runs.
    if (slot_.logical())
      then_->eval(ctx, out);
    else if (else_)
      else_->eval(ctx, out);
    else
      out = Value();
  }
  bool hasSideEffects() const override {
    return cond_->hasSideEffects() || then_->hasSideEffects() || (else_ && else_->hasSideEffects());
  }
  bool addRecordReads(RecordReads& reads) const override {
    return cond_->addRecordReads(reads) && then_->addRecordReads(reads) && (!else_ || else_->addRecordReads(reads));
  }

 private:
  NodePtr cond_, then_, else_;
  Value slot_;
};

class Index final : public Node {
 public:
  Index(int pos, NodePtr array, NodePtr index) : Node(pos), array_(std::move(array)), index_(std::move(index)) {}
  void eval(EvalContext& ctx, Value& out) override {
    array_->eval(ctx, a_);
    index_->eval(ctx, i_);
    if (!a_.isArray() || !i_.isNumber()) base::throwArgumentError(1068, "array access", {a_, i_});
    const auto& items = *a_.array();
    const double n = i_.number();
    // Positions count from 1 and fractions are cut off. With 3 items, 3.9 reads the third one,
    // while 0.5 and 4 are out of bounds. In an empty array no position passes.
    if (!(n >= 1 && n < static_cast<double>(items.size()) + 1))  // NaN is out of bounds too
      throw base::RuntimeError(base::EG_BOUND, "BASE", 1132, "Bound error", "array access", {a_, i_});
    out = items[static_cast<std::size_t>(n) - 1];
  }
  bool hasSideEffects() const override { return array_->hasSideEffects() || index_->hasSideEffects(); }
  bool addRecordReads(RecordReads& reads) const override {
    return array_->addRecordReads(reads) && index_->addRecordReads(reads);
  }

 private:
  NodePtr array_, index_;
  Value a_, i_;
};

// The target is not evaluated, it only says where to write. It must satisfy isAssignable, because
// a node of another type would be passed over without an error.
class Assign final : public Node {
 public:
  Assign(int pos, NodePtr target, NodePtr value) : Node(pos), target_(std::move(target)), value_(std::move(value)) {}
  void eval(EvalContext& ctx, Value& out) override {
    value_->eval(ctx, slot_);
    if (auto* local = dynamic_cast<Local*>(target_.get()))
      local->assign(ctx, slot_);
    else if (auto* name = dynamic_cast<Name*>(target_.get()))
      name->assign(ctx, slot_);
    // The result is the value that was assigned, not one read back from the field or variable, so
    // an assignment can itself be the value of another.
    out = slot_;
  }
  bool hasSideEffects() const override { return true; }

 private:
  NodePtr target_, value_;
  Value slot_;
};

class Macro final : public Node {
 public:
  Macro(int pos, NodePtr text) : Node(pos), text_(std::move(text)) {}
  void eval(EvalContext& ctx, Value& out) override {
    text_->eval(ctx, slot_);
    if (!slot_.isText()) base::throwArgumentError(1065, "&", {slot_});
    // Each distinct text is compiled once and its tree kept as long as this node lives. The key is
    // the exact text, so a difference in case or blanks compiles a second tree. A text that fails
    // to parse is not kept and is parsed again next time.
    auto it = cache_.find(slot_.text());
    if (it == cache_.end()) {
      ParseResult parsed = parseText(slot_.text());
      if (!parsed.root)
        throw base::RuntimeError(base::EG_SYNTAX, "BASE", 1449, "Syntax error", "&", {slot_});
      it = cache_.emplace(slot_.text(), std::move(parsed.root)).first;
    }
    // A macro may expand to itself ("&cVar" with cVar = "&cVar"): the depth guard ends that.
    EvalDepthGuard depth(it->second->height(), "&");
    // The inner context has no locals, so the parameters of a surrounding code block cannot be
    // reached by position from the macro's text.
    EvalContext inner{ctx.host, {}};
    it->second->eval(inner, out);
  }
  // What a macro does is known only when it runs.
  bool hasSideEffects() const override { return true; }

 private:
  NodePtr text_;
  Value slot_;
  std::unordered_map<std::string, NodePtr> cache_;
};

class ExprBlock final : public base::Block {
 public:
  // A block made by a restricted evaluation stays restricted wherever it is evaluated later.
  ExprBlock(std::shared_ptr<BlockBody> body, bool restricted) : body_(std::move(body)), restricted_(restricted) {}
  Value eval(std::span<Value> args) override {
    RestrictedScope scope(restricted_);
    return withMemoryFaults([&] { return evalBlockBody(body_, args); });
  }
  std::string source() const override { return body_->source; }

 private:
  std::shared_ptr<BlockBody> body_;
  bool restricted_;
};

// Evaluating it creates a block value and does not run the body, so the default of no side effects
// holds. The values made from one literal share its body, including the depth counter that detects
// re-entry.
class BlockLiteral final : public Node {
 public:
  BlockLiteral(int pos, std::shared_ptr<BlockBody> body) : Node(pos), body_(std::move(body)) {}
  void eval(EvalContext&, Value& out) override { out = Value(base::BlockPtr(std::make_shared<ExprBlock>(body_, restrictedNow()))); }

 private:
  std::shared_ptr<BlockBody> body_;
};

class Sequence final : public Node {
 public:
  Sequence(int pos, std::vector<NodePtr> items) : Node(pos), items_(std::move(items)) {}
  void eval(EvalContext& ctx, Value& out) override {
    // The items share one slot: each overwrites the result of the one before, and the last one
    // remains. An empty list leaves out as it was.
    for (auto& n : items_) n->eval(ctx, out);
  }
  bool hasSideEffects() const override { return anyHasSideEffects(items_); }
  bool addRecordReads(RecordReads& reads) const override { return addAllRecordReads(items_, reads); }

 private:
  std::vector<NodePtr> items_;
};

}  // namespace

// Each node stands one level above its tallest operand (expression.h, kMaxTreeDepth).
namespace {

// A missing node, such as the absent third part of an IIf, counts as 0. Leaves keep the default of
// 1, so in 1 + 2 * 3 the product stands at 2 and the sum at 3.
int heightOf(const NodePtr& n) { return n ? n->height() : 0; }
int heightOf(const std::vector<NodePtr>& nodes) {
  int h = 0;
  for (const auto& n : nodes) h = std::max(h, heightOf(n));
  return h;
}
NodePtr above(NodePtr node, int operandHeight) {
  node->setHeight(operandHeight + 1);
  return node;
}

}  // namespace

NodePtr makeLiteral(int pos, Value v) { return std::make_unique<Literal>(pos, std::move(v)); }
NodePtr makeArrayLiteral(int pos, std::vector<NodePtr> items) {
  // The height is read in a statement of its own, before the items are moved away. Inside the call
  // below, the order of the arguments is unspecified and the list could already be empty. The
  // other factories follow the same order.
  const int h = heightOf(items);
  return above(std::make_unique<ArrayLiteral>(pos, std::move(items)), h);
}
NodePtr makeName(int pos, std::string alias, std::string name) { return std::make_unique<Name>(pos, std::move(alias), std::move(name)); }
NodePtr makeLocal(int pos, int index) { return std::make_unique<Local>(pos, index); }
NodePtr makeAliasExpr(int pos, std::string alias, NodePtr inner) {
  const int h = heightOf(inner);
  return above(std::make_unique<AliasExpr>(pos, std::move(alias), std::move(inner)), h);
}
NodePtr makeUnary(int pos, std::string op, NodePtr operand) {
  const int h = heightOf(operand);
  return above(std::make_unique<Unary>(pos, std::move(op), std::move(operand)), h);
}
NodePtr makeBinary(int pos, std::string op, NodePtr left, NodePtr right) {
  const int h = std::max(heightOf(left), heightOf(right));
  // Both operators need a node that can leave the right operand alone, which Binary does not do.
  // The spelling must match exactly, in upper case and with the dots.
  if (op == ".AND." || op == ".OR.") return above(std::make_unique<Logical>(pos, op == ".AND.", std::move(left), std::move(right)), h);
  return above(std::make_unique<Binary>(pos, std::move(op), std::move(left), std::move(right)), h);
}
NodePtr makeCall(int pos, std::string name, std::vector<NodePtr> args) {
  const int h = heightOf(args);
  return above(std::make_unique<Call>(pos, std::move(name), std::move(args)), h);
}
NodePtr makeIIf(int pos, NodePtr c, NodePtr t, NodePtr f) {
  const int h = std::max({heightOf(c), heightOf(t), heightOf(f)});
  return above(std::make_unique<IIf>(pos, std::move(c), std::move(t), std::move(f)), h);
}
NodePtr makeIndex(int pos, NodePtr array, NodePtr index) {
  const int h = std::max(heightOf(array), heightOf(index));
  return above(std::make_unique<Index>(pos, std::move(array), std::move(index)), h);
}
NodePtr makeAssign(int pos, NodePtr target, NodePtr value) {
  const int h = std::max(heightOf(target), heightOf(value));
  return above(std::make_unique<Assign>(pos, std::move(target), std::move(value)), h);
}
NodePtr makeMacro(int pos, NodePtr text) {
  const int h = heightOf(text);
  return above(std::make_unique<Macro>(pos, std::move(text)), h);
}
NodePtr makeBlock(int pos, std::shared_ptr<BlockBody> body) {
  // The body runs in an evaluation of its own; its depth still counts here, for the tree's destruction.
  const int h = heightOf(body->body);
  return above(std::make_unique<BlockLiteral>(pos, std::move(body)), h);
}
NodePtr makeSequence(int pos, std::vector<NodePtr> items) {
  const int h = heightOf(items);
  return above(std::make_unique<Sequence>(pos, std::move(items)), h);
}

// A null pointer answers false, since dynamic_cast passes null through.
bool isAssignable(const Node* n) { return dynamic_cast<const Local*>(n) || dynamic_cast<const Name*>(n); }

// ---------------------------------------------------------------------------------------------
// Depth of nested evaluations
// ---------------------------------------------------------------------------------------------

void throwTooComplex(std::string_view what) {
  throw base::RuntimeError(base::EG_COMPLEXITY, "BASE", 0, "Expression too complex", std::string(what));
}

// Runs the items in order with the arguments as parameters, against the active host. The guard
// comes before anything else, so a refusal leaves the body's depth counter unchanged. A body 3
// levels high costs 3 + 8 = 11 of kMaxEvalDepth; a re-entrant run is charged twice, here and again
// when the fresh block is evaluated.
Value evalBlockBody(const std::shared_ptr<BlockBody>& body, std::span<Value> args) {
  // A block that evaluates itself nests one evaluation per round: the guard ends the recursion.
  EvalDepthGuard guard(heightOf(body->body), body->source);
  // A block that runs inside itself (a routine evaluating the same block again) gets a fresh copy
  // of its tree, so the inner run cannot overwrite the outer run's operand slots.
  if (body->depth > 0) {
    auto fresh = std::make_shared<BlockBody>();
    fresh->source = body->source;
    fresh->params = body->params;
    ParseResult parsed = parseText(body->source);
    // The source is the whole "{|...| ...}" text: its value is a block over a fresh body.
    if (!parsed.root) throw base::RuntimeError(base::EG_SYNTAX, "BASE", 1449, "Syntax error", body->source);
    EvalContext ctx{&activeHost(), {}};
    Value blockValue;
    // Yields a block whose body has a depth of 0, so the call below takes the ordinary path.
    // BlockLiteral reads restrictedNow() at this moment to decide whether the fresh block is
    // restricted.
    parsed.root->eval(ctx, blockValue);
    return blockValue.block()->eval(args);
  }
  // Counts down on an exception as well. Otherwise the body would seem to be running for good, and
  // each later evaluation would parse its source again.
  struct Depth {
    int& d;
    Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth(body->depth);
  // One slot for each declared parameter: missing arguments stay empty Values and surplus ones are
  // ignored. The slots are copies, so assigning to a parameter does not replace the caller's
  // argument. The context holds just a view of this vector, which must outlive the run.
  std::vector<Value> locals(body->params.size());
  for (std::size_t i = 0; i < locals.size() && i < args.size(); ++i) locals[i] = args[i];
  EvalContext ctx{&activeHost(), locals};
  Value out;
  // The value of the last item is the block's result; an empty body gives an empty Value.
  for (auto& n : body->body) n->eval(ctx, out);
  return out;
}

}  // namespace expr::detail
