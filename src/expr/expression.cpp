// Compiled expressions: compile, evaluate, Type() and code blocks from text.
#include "expr/expression.h"

#include "base/text.h"
#include "expr/lexer.h"
#include "expr/nodes.h"
#include "expr/parser.h"

namespace expr {

// Defined here because root_ owns a Node, which expression.h only declares; deleting it needs the
// full type from nodes.h.
Expression::~Expression() = default;

std::shared_ptr<Expression> Expression::compile(std::string_view text, CompileError* error, Trust trust) {
  detail::ParseResult parsed = detail::parseText(text);
  if (!parsed.root) {
    if (error) *error = CompileError{parsed.error, parsed.position};
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<Expression> e(new Expression());
  e->source_ = std::string(text);
  e->calls_ = std::move(parsed.calls);
  e->restricted_ = trust == Trust::Stored;
  e->root_ = std::move(parsed.root);
  return e;
}

std::string Expression::routineWithEffects() const {
  for (const std::string& name : calls_) {
    const base::Routine* routine = base::findRoutine(name);
    // A name with no registered routine is passed over here; calling it is left to fail at
    // evaluation.
    if (routine && routine->effects != base::Effects::None) return name;
  }
  return {};
}

const base::Value& Expression::eval(Host& host) {
  if (depth_ > 0) {
    // Evaluated again from inside itself: run a fresh copy so the outer run's slots stay intact.
    detail::EvalDepthGuard nested(root_->height(), source_);
    // The copy starts with depth_ 0 and so takes the ordinary path below. It keeps the same trust,
    // otherwise nesting would change which routines may be called. Its answer is copied into
    // result_ because the copy dies on return.
    auto fresh = compile(source_, nullptr, restricted_ ? Trust::Stored : Trust::Action);
    result_ = fresh->eval(host);
    return result_;
  }
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    // Runs on a throw too; a depth_ left above 0 after a fault would send every later evaluation
    // through a fresh compile.
    ~Depth() { --d; }
  } depth(depth_);
  // The guard counts tree height, not calls: a tree of height 40 nested 100 times already amounts
  // to 4000 levels.
  detail::EvalDepthGuard nested(root_->height(), source_);
  detail::RestrictedScope restricted(restricted_);
  ActiveHostGuard guard(host);
  detail::EvalContext ctx{&host, {}};
  detail::withMemoryFaults([&] { root_->eval(ctx, result_); });
  return result_;
}

bool Expression::recordReads(RecordReads& reads) const { return root_->addRecordReads(reads); }

// On a fault out keeps its former value, since it is assigned only after eval has returned. Only
// RuntimeError is caught.
bool Expression::tryEval(Host& host, base::Value& out, base::RuntimeError* fault) {
  try {
    const base::Value& v = eval(host);
    if (v.isText())
      out.setText(v.text());
    else
      out = v;
    return true;
  } catch (const base::RuntimeError& e) {
    if (fault) *fault = e;
    return false;
  }
}

base::Value evaluate(std::string_view text, Host& host, Trust trust) {
  CompileError error;
  auto e = Expression::compile(text, &error, trust);
  if (!e)
    throw base::RuntimeError(base::EG_SYNTAX, "BASE", 1449, "Syntax error", std::string(text));
  // Returned by value: the reference eval gives points into e, which is destroyed here.
  return e->eval(host);
}

base::BlockPtr compileBlock(std::string_view text, CompileError* error, Trust trust) {
  auto e = Expression::compile(text, error, trust);
  if (!e) return nullptr;
  base::Value v;
  // Evaluating the text builds the block without running its body, and nullHost keeps the caller's
  // record out of it. A text such as "1 + 2" compiles but is no block, so it is reported at
  // position 1.
  if (!e->tryEval(nullHost(), v) || !v.isBlock()) {
    if (error) *error = CompileError{"Not a code block", 1};
    return nullptr;
  }
  return v.block();
}

std::string typeOf(std::string_view text, Host& host) {
  detail::ParseResult parsed = detail::parseText(text);
  if (!parsed.root) return "UE";
  // Must come before the evaluation below, because finding the type really runs the text.
  if (parsed.root->hasSideEffects()) return "UI";
  // Read before the guard below starts this evaluation, so that it tells only of an outer one.
  const bool insideAnEvaluation = detail::evaluationRunning();
  try {
    // Type() of a text that calls Type() of itself nests here.
    detail::EvalDepthGuard nested(parsed.root->height(), "TYPE");
    detail::RestrictedScope restricted(true);
    ActiveHostGuard guard(host);
    detail::EvalContext ctx{&host, {}};
    base::Value v;
    detail::withMemoryFaults([&] { parsed.root->eval(ctx, v); });
    FieldRef ref;
    // The value's own letter does not tell a memo from other text, so the host is asked for the
    // field's type.
    if (parsed.root->fieldOf(host, ref)) {
      const char t = host.fieldType(ref);
      if (t == 'M') return "M";
    }
    return std::string(1, v.typeLetter());
  } catch (const base::RuntimeError& e) {
    // Too deep a nesting inside an expression ends the evaluation that called Type(): answered
    // there, a text asking Type() of itself twice per level would run for ever. Asked from outside
    // any evaluation, it is an answer like the others.
    if (e.genCode == base::EG_COMPLEXITY && insideAnEvaluation) throw;
    return e.genCode == base::EG_NOVAR || e.genCode == base::EG_NOALIAS ? "U" : "UI";
  }
}

bool isCallOfLiterals(std::string_view text, std::string_view routine) {
  // Compiling first settles the grammar, so the token walk below only has to tell literals from
  // everything else.
  if (!Expression::compile(text)) return false;
  using detail::TokenKind;
  std::vector<detail::Token> tokens;
  std::string error;
  int position = 0;
  if (!detail::tokenize(text, tokens, error, position)) return false;
  auto isOp = [&](std::size_t i, std::string_view op) {
    return i < tokens.size() && tokens[i].kind == TokenKind::Op && tokens[i].text == op;
  };
  if (tokens.empty() || tokens[0].kind != TokenKind::Name || base::upper(tokens[0].text) != base::upper(routine) ||
      !isOp(1, "("))
    return false;
  // For Foo("a",,3) the walk starts at "a", steps over both commas and the 3, and stops with i = 6
  // on the closing parenthesis.
  std::size_t i = 2;
  if (!isOp(i, ")")) {
    for (;;) {
      // One literal or nothing, then a comma or the closing parenthesis.
      if (i < tokens.size() && (tokens[i].kind == TokenKind::String || tokens[i].kind == TokenKind::Number ||
                                tokens[i].kind == TokenKind::Nil))
        ++i;
      if (isOp(i, ",")) {
        ++i;
        continue;
      }
      if (!isOp(i, ")")) return false;
      break;
    }
  }
  // Only the end token may follow the parenthesis. In the example 6 + 2 equals the 8 tokens;
  // Foo(1) + 2 has tokens left over and is refused.
  return i + 2 == tokens.size() && tokens[i + 1].kind == TokenKind::End;
}

}  // namespace expr
