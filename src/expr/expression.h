// The table expression language: index keys, FOR conditions, filters, stored expressions, report
// columns, menu actions and hooks, compiled once and evaluated many times against the current record.
//
// Expressions come from data files, so evaluation reaches only registered routines and the host's
// names, and an expression compiled from stored text (Trust::Stored, the default) calls only the
// routines registered without effects (base::Effects): a call to any other, directly, through a
// macro or through a code block it made, is the run-time error EG_UNSUPPORTED "Routine not allowed
// in stored data" naming the routine. Only the texts whose purpose is to act (a menu option's
// action, a report's initial functions) are compiled with Trust::Action.
//
// For the same reason no text may exhaust the stack or the memory. Each limit below ends in the
// run-time error named beside it (tryEval answers it as a fault), never in a crash or another C++
// exception:
//   kMaxNesting     parentheses, calls, arrays, blocks, unary operators and assignments nested in one
//                   text: a compile error "Expression too complex" (in a macro, the syntax error).
//   kMaxTreeDepth   operands chained in one compiled tree ("a + b + c ..."): the same compile error.
//   kMaxTokens      names, literals and operators in one text: the same compile error, raised by the
//                   lexer as soon as it meets one more, so that the work spent on a text (a macro of
//                   megabytes) is bounded before a tree is built.
//   kMaxEvalDepth   evaluations nested inside each other (macros, code blocks, Type(), an expression
//                   evaluated from inside itself), each counted by the depth of its tree:
//                   EG_COMPLEXITY "Expression too complex". A macro that expands to itself ends here.
//   kMaxTextLength  the longest text an operator or a routine may produce, 64 MiB (far beyond any
//                   field or memo the system keeps): EG_STROVERFLOW "String overflow".
// Memory that still runs out is EG_MEM "Not enough memory".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/value.h"
#include "expr/host.h"

namespace expr {

inline constexpr int kMaxNesting = 256;
inline constexpr int kMaxTreeDepth = 1000;
inline constexpr std::size_t kMaxTokens = std::size_t{1} << 18;
inline constexpr int kMaxEvalDepth = 4000;
inline constexpr std::size_t kMaxTextLength = std::size_t{64} * 1024 * 1024;

namespace detail {
class Node;
}

// Who answers for what a text may do when evaluated.
enum class Trust {
  Stored,  // read from a file or a setting: only routines without effects
  Action,  // an action the user chose from the system's menus or a report's initial functions
};

struct CompileError {
  std::string message;  // "Unexpected ')'", "Unterminated string" ...
  int position = 0;     // 1-based column in the source text
};

// What an expression reads of the record it is evaluated on, told from its tree (recordReads).
struct RecordReads {
  std::vector<std::string> names;  // bare names and FIELD-> names, as written, each one or more times
  bool deletedFlag = false;        // it calls DELETED()
};

class Expression {
 public:
  // Compiles text; nullptr with the error filled in when it is not a valid expression.
  [[nodiscard]] static std::shared_ptr<Expression> compile(std::string_view text, CompileError* error = nullptr,
                                                           Trust trust = Trust::Stored);

  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // The text it was compiled from (error reports print it).
  const std::string& source() const { return source_; }

  // The first routine the text calls by name (code blocks included) that is registered with
  // effects, or empty: a restricted evaluation would refuse it. Lets an opener refuse a stored text
  // before anything is written (a macro's calls are known only when it runs, and refused then).
  [[nodiscard]] std::string routineWithEffects() const;

  // Evaluates against host. A fault (unknown name or function, mismatched operands) is the
  // run-time error that describes it. The answer stays valid until the next evaluation.
  const base::Value& eval(Host& host);
  const base::Value& eval() { return eval(defaultHost()); }

  // What evaluating reads of the record: the names it may take from it and whether it asks for the
  // deleted flag. False when that cannot be told from the tree: a macro, a code block, an
  // assignment, another work area (an alias), Type() or Eval(), a routine that is not one of the
  // library's own without side effects (a program's routine may read anything). The library's
  // routines answer from their arguments, the settings and the clock, or from the record only as
  // DELETED(), RecNo(), RecCount(), Eof(), Bof() and Found() do; of those only the deleted flag can
  // differ between two images of one record. Valid while the routines registered stay as they are
  // (base::registryGeneration()).
  [[nodiscard]] bool recordReads(RecordReads& reads) const;

  // Evaluates and answers false on a fault instead, for callers that decide themselves (a report
  // column that fails shows nothing; the program goes on).
  [[nodiscard]] bool tryEval(Host& host, base::Value& out, base::RuntimeError* fault = nullptr);

 private:
  Expression() = default;
  std::string source_;
  std::vector<std::string> calls_;  // routines called by name, upper case
  bool restricted_ = true;
  std::unique_ptr<detail::Node> root_;
  base::Value result_;
  int depth_ = 0;  // evaluations in progress; a nested one runs on a fresh compile
};

// Compiles and evaluates text once (macro use). A syntax error is the run-time error EG_SYNTAX.
base::Value evaluate(std::string_view text, Host& host = defaultHost(), Trust trust = Trust::Stored);

// A code block from its text: "{|| ... }" or "{| a, b | ... }". nullptr when it does not compile
// or is not a block.
base::BlockPtr compileBlock(std::string_view text, CompileError* error = nullptr, Trust trust = Trust::Stored);

// xBase Type(): "U" for an unknown name, "UE" for a syntax error, "UI" when evaluation fails, a
// routine is unknown or would have side effects, else the type letter ("M" for a memo field).
// Called from inside an expression (the Type() routine), evaluation nested past kMaxEvalDepth is
// not an answer but the run-time error itself; called from outside any, it answers "UI".
std::string typeOf(std::string_view text, Host& host = defaultHost());

// Whether text is nothing but one call of `routine` (any case) whose arguments are written out: texts,
// numbers, NIL or left out. Such a text decides nothing beyond the routine it names, as read from the
// compiler's own tokens rather than guessed from the text.
bool isCallOfLiterals(std::string_view text, std::string_view routine);

// Registers the standard library (Upper, SubStr, Str, DToS, IIf ...) in the function registry.
void registerExprFunctions();
// Whether the routine registered under name (any case) is the standard library's own, not replaced
// by a program's: code that computes what the routine would answer without calling it asks first.
bool isLibraryRoutine(std::string_view name);

}  // namespace expr
