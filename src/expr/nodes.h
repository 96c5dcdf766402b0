// The compiled tree of an expression (private to expr/).
//
// Every node evaluates into a slot the caller owns; a node keeps the slots of its operands, so a
// compiled expression evaluated again reuses every text buffer and allocates nothing once warm.
#pragma once

#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/registry.h"
#include "base/value.h"
#include "expr/expression.h"
#include "expr/host.h"
#include "expr/intrinsic.h"

namespace expr::detail {

struct EvalContext {
  Host* host = nullptr;
  std::span<base::Value> locals;  // parameters of the code block being evaluated
};

class Node {
 public:
  explicit Node(int position) : position_(position) {}
  virtual ~Node() = default;
  virtual void eval(EvalContext& ctx, base::Value& out) = 0;
  // Whether the node always answers the same value (a literal), so callers may evaluate it once.
  virtual bool isConstant() const { return false; }
  // Whether evaluating may change something (assignments, routines not known to be pure).
  virtual bool hasSideEffects() const { return false; }
  // The field a bare field reference resolves to, for Type()'s memo letter.
  virtual bool fieldOf(Host&, FieldRef&) { return false; }
  // Adds what evaluating the node reads of the record to reads (Expression::recordReads); false when
  // that cannot be told from the tree (the default: a node that does not answer for itself).
  virtual bool addRecordReads(RecordReads&) const { return false; }
  int position() const { return position_; }
  // Levels of the tree from this node down (a leaf is 1); evaluating recurses this deep.
  int height() const { return height_; }
  void setHeight(int height) { height_ = height; }

 private:
  int position_;
  int height_ = 1;
};

using NodePtr = std::unique_ptr<Node>;

// The body of a code block, shared by the block values made from it.
struct BlockBody {
  std::string source;
  std::vector<std::string> params;  // upper case
  std::vector<NodePtr> body;
  int depth = 0;  // evaluations in progress, to detect re-entry
};

NodePtr makeLiteral(int pos, base::Value v);
NodePtr makeArrayLiteral(int pos, std::vector<NodePtr> items);
NodePtr makeName(int pos, std::string alias, std::string name);
NodePtr makeLocal(int pos, int index);
NodePtr makeAliasExpr(int pos, std::string alias, NodePtr inner);
NodePtr makeUnary(int pos, std::string op, NodePtr operand);
NodePtr makeBinary(int pos, std::string op, NodePtr left, NodePtr right);
NodePtr makeCall(int pos, std::string name, std::vector<NodePtr> args);
NodePtr makeIIf(int pos, NodePtr cond, NodePtr whenTrue, NodePtr whenFalse);
NodePtr makeIndex(int pos, NodePtr array, NodePtr index);
NodePtr makeAssign(int pos, NodePtr target, NodePtr value);
NodePtr makeMacro(int pos, NodePtr text);
NodePtr makeBlock(int pos, std::shared_ptr<BlockBody> body);
NodePtr makeSequence(int pos, std::vector<NodePtr> items);

// One evaluation nested inside the ones running (a macro, a block, Type(), an expression evaluated
// from inside itself): counts the depth of its tree against kMaxEvalDepth for as long as it lives,
// and throws EG_COMPLEXITY instead of passing it. `what` names the evaluation in the error.
// Inline: every evaluation of an index key passes here.
inline int g_evalDepth = 0;  // tree levels of the evaluations running now, with their overheads
[[noreturn]] void throwTooComplex(std::string_view what);

class EvalDepthGuard {
 public:
  EvalDepthGuard(int height, std::string_view what) : cost_(height + kOverhead) {
    if (g_evalDepth + cost_ > kMaxEvalDepth) throwTooComplex(what);
    g_evalDepth += cost_;
  }
  ~EvalDepthGuard() { g_evalDepth -= cost_; }
  EvalDepthGuard(const EvalDepthGuard&) = delete;
  EvalDepthGuard& operator=(const EvalDepthGuard&) = delete;

 private:
  static constexpr int kOverhead = 8;  // the frames of the routine that started the evaluation
  int cost_;
};

// Whether an evaluation is running now (a routine called from an expression asks).
inline bool evaluationRunning() { return g_evalDepth > 0; }

// Restricted evaluations are the registry's stored texts (base/registry.h): while one runs,
// everything evaluated inside it (macros, code blocks, texts a routine evaluates, hooks) calls only
// routines without effects. Once inside text read from a file, nothing nested may lift the restriction.
using RestrictedScope = base::StoredTextScope;
inline bool restrictedNow() { return base::storedTextRunning(); }
// The run-time error of a call to a routine with effects from a restricted evaluation.
[[noreturn]] inline void throwRefusedCall(const std::string& routine) { base::throwRefusedCall(routine); }

// Memory that runs out inside an evaluation leaves as the run-time error, like every other fault.
template <typename F>
decltype(auto) withMemoryFaults(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    throw base::RuntimeError(base::EG_MEM, "BASE", 0, "Not enough memory");
  } catch (const std::length_error&) {
    throw base::RuntimeError(base::EG_STROVERFLOW, "BASE", kSubStringOverflow, "String overflow");
  }
}

// Evaluates a block body with its arguments (used by block values).
base::Value evalBlockBody(const std::shared_ptr<BlockBody>& body, std::span<base::Value> args);

}  // namespace expr::detail
