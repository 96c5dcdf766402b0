// Recursive-descent parser with the xBase operator precedence, lowest first:
//   assignment (:=)  <  .OR.  <  .AND.  <  .NOT. / !  <  relational (= == != <> # < > <= >= $, left to
//   right)  <  + -  <  * / %  <  ** ^  <  unary + -  <  postfix (calls, a[i], alias->)
// so ".NOT. a = b" is ".NOT. (a = b)" and "-2 ** 2" is 4, as in the xBase runtime.
#include "expr/parser.h"

#include "base/date.h"
#include "expr/expression.h"
#include "expr/lexer.h"

namespace expr::detail {

bool isAssignable(const Node* n);

namespace {

class Parser {
 public:
  Parser(std::vector<Token> tokens, const std::vector<std::string>& params)
      : tokens_(std::move(tokens)), params_(params) {}

  ParseResult run() {
    ParseResult result;
    try {
      const int pos = peek().position;
      std::vector<NodePtr> items;
      items.push_back(expression());
      while (isOp(",")) {
        next();
        items.push_back(expression());
      }
      if (peek().kind != TokenKind::End) error("Unexpected '" + describe(peek()) + "'");
      result.root = items.size() == 1 ? std::move(items[0]) : checked(makeSequence(pos, std::move(items)));
      result.calls = std::move(calls_);
    } catch (const SyntaxError& e) {
      result.root.reset();
      result.error = e.message;
      result.position = e.position;
    }
    return result;
  }

 private:
  struct SyntaxError {
    std::string message;
    int position;
  };

  const Token& peek(std::size_t ahead = 0) const {
    const std::size_t i = std::min(pos_ + ahead, tokens_.size() - 1);
    return tokens_[i];
  }
  const Token& next() {
    const Token& t = tokens_[pos_];
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  bool isOp(const char* op, std::size_t ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == TokenKind::Op && t.text == op;
  }
  void expect(const char* op) {
    if (!isOp(op)) error(std::string("Expected '") + op + "'");
    next();
  }
  static std::string describe(const Token& t) { return t.kind == TokenKind::End ? "end of text" : t.text; }
  [[noreturn]] void error(std::string message) const { throw SyntaxError{std::move(message), peek().position}; }

  // Nesting and tree depth are limited (expression.h): a text from a data file must not exhaust the
  // stack of the parser, of the evaluation or of the tree's destruction.
  static constexpr const char* kTooComplex = "Expression too complex";
  struct Nest {
    int& n;
    Nest(int& nesting, const Parser& p) : n(nesting) {
      if (++n > kMaxNesting) {
        --n;
        p.error(kTooComplex);
      }
    }
    ~Nest() { --n; }
  };
  NodePtr checked(NodePtr node) const {
    if (node->height() > kMaxTreeDepth) error(kTooComplex);
    return node;
  }

  NodePtr expression() {
    Nest nest(nesting_, *this);
    return assignment();
  }

  NodePtr assignment() {
    NodePtr left = orExpr();
    if (isOp(":=")) {
      const int pos = next().position;
      if (!isAssignable(left.get())) throw SyntaxError{"Invalid assignment target", pos};
      Nest nest(nesting_, *this);
      NodePtr value = assignment();
      return checked(makeAssign(pos, std::move(left), std::move(value)));
    }
    return left;
  }

  NodePtr orExpr() {
    NodePtr left = andExpr();
    while (isOp(".OR.")) {
      const int pos = next().position;
      left = checked(makeBinary(pos, ".OR.", std::move(left), andExpr()));
    }
    return left;
  }

  NodePtr andExpr() {
    NodePtr left = notExpr();
    while (isOp(".AND.")) {
      const int pos = next().position;
      left = checked(makeBinary(pos, ".AND.", std::move(left), notExpr()));
    }
    return left;
  }

  NodePtr notExpr() {
    if (isOp(".NOT.") || isOp("!")) {
      const int pos = next().position;
      Nest nest(nesting_, *this);
      return checked(makeUnary(pos, ".NOT.", notExpr()));
    }
    return relational();
  }

  NodePtr relational() {
    NodePtr left = additive();
    for (;;) {
      const Token& t = peek();
      if (t.kind != TokenKind::Op) break;
      const std::string& op = t.text;
      if (op != "=" && op != "==" && op != "!=" && op != "<>" && op != "#" && op != "<" && op != ">" &&
          op != "<=" && op != ">=" && op != "$")
        break;
      const int pos = t.position;
      std::string o = next().text;
      left = checked(makeBinary(pos, o, std::move(left), additive()));
    }
    return left;
  }

  NodePtr additive() {
    NodePtr left = multiplicative();
    while (isOp("+") || isOp("-")) {
      const Token& t = next();
      left = checked(makeBinary(t.position, t.text, std::move(left), multiplicative()));
    }
    return left;
  }

  NodePtr multiplicative() {
    NodePtr left = power();
    while (isOp("*") || isOp("/") || isOp("%")) {
      const Token& t = next();
      left = checked(makeBinary(t.position, t.text, std::move(left), power()));
    }
    return left;
  }

  NodePtr power() {
    NodePtr left = unary();
    while (isOp("**") || isOp("^")) {
      const int pos = next().position;
      left = checked(makeBinary(pos, "**", std::move(left), unary()));
    }
    return left;
  }

  NodePtr unary() {
    if (isOp("-") || isOp("+")) {
      const Token& t = next();
      std::string op = t.text;
      const int pos = t.position;
      Nest nest(nesting_, *this);
      return checked(makeUnary(pos, op, unary()));
    }
    // "!" binds tighter than relational in some dialects; here it is the same as .NOT. but may appear
    // in operand position ("IIf( ! lPagado, ...)" parses at notExpr; "a + !b" lands here).
    if (isOp("!") || isOp(".NOT.")) {
      const int pos = next().position;
      Nest nest(nesting_, *this);
      return checked(makeUnary(pos, ".NOT.", unary()));
    }
    return postfix();
  }

  NodePtr postfix() {
    NodePtr node = primary();
    while (isOp("[")) {
      const int pos = next().position;
      NodePtr index = expression();
      expect("]");
      node = checked(makeIndex(pos, std::move(node), std::move(index)));
    }
    return node;
  }

  std::vector<NodePtr> arguments() {
    std::vector<NodePtr> args;
    expect("(");
    if (isOp(")")) {
      next();
      return args;
    }
    for (;;) {
      // An omitted argument ("Str(n,,2)") is NIL.
      if (isOp(",") || isOp(")"))
        args.push_back(makeLiteral(peek().position, base::Value()));
      else
        args.push_back(expression());
      if (isOp(",")) {
        next();
        continue;
      }
      expect(")");
      return args;
    }
  }

  NodePtr primary() {
    const Token& t = peek();
    const int pos = t.position;
    switch (t.kind) {
      case TokenKind::Number: {
        const Token& n = next();
        return makeLiteral(pos, n.isInteger ? base::Value::makeInteger(n.integer) : base::Value(n.number));
      }
      case TokenKind::String: return makeLiteral(pos, base::Value(next().text));
      case TokenKind::Logical: return makeLiteral(pos, base::Value(next().logical));
      case TokenKind::Nil: next(); return makeLiteral(pos, base::Value());
      case TokenKind::Date: {
        const std::string d = next().text;
        const int y = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(4, 2)), day = std::stoi(d.substr(6, 2));
        const std::int32_t j = base::makeDate(y, m, day).julian;
        if (j == 0 && d != "00000000") throw SyntaxError{"Invalid date literal", pos};
        return makeLiteral(pos, base::Value(base::Date{j}));
      }
      case TokenKind::Name: return nameOrCall();
      case TokenKind::End: error("Unexpected end of text");
      case TokenKind::Op: break;
    }
    if (isOp("(")) {
      next();
      NodePtr inner = expression();
      while (isOp(",")) {  // "( a, b )" evaluates both and answers b
        std::vector<NodePtr> items;
        items.push_back(std::move(inner));
        while (isOp(",")) {
          next();
          items.push_back(expression());
        }
        inner = checked(makeSequence(pos, std::move(items)));
      }
      expect(")");
      return inner;
    }
    if (isOp("{")) return braces();
    if (isOp("&")) {
      next();
      if (isOp("(")) {
        next();
        NodePtr inner = expression();
        expect(")");
        return checked(makeMacro(pos, std::move(inner)));
      }
      if (peek().kind != TokenKind::Name) error("Expected a name after '&'");
      const Token& n = next();
      return makeMacro(pos, makeName(n.position, "", n.text));
    }
    error("Unexpected '" + describe(t) + "'");
  }

  NodePtr nameOrCall() {
    const Token& t = next();
    const int pos = t.position;
    std::string name = t.text;
    if (isOp("(")) {
      std::string upper = upperAscii(name);
      std::vector<NodePtr> args = arguments();
      if (upper == "IIF" || upper == "IF") {
        if (args.size() < 2 || args.size() > 3) throw SyntaxError{"IIF needs 2 or 3 arguments", pos};
        NodePtr f = args.size() == 3 ? std::move(args[2]) : nullptr;
        return checked(makeIIf(pos, std::move(args[0]), std::move(args[1]), std::move(f)));
      }
      calls_.push_back(std::move(upper));
      return checked(makeCall(pos, std::move(name), std::move(args)));
    }
    if (isOp("->")) {
      next();
      if (isOp("(")) {
        next();
        NodePtr inner = expression();
        while (isOp(",")) {
          std::vector<NodePtr> items;
          items.push_back(std::move(inner));
          while (isOp(",")) {
            next();
            items.push_back(expression());
          }
          inner = checked(makeSequence(pos, std::move(items)));
        }
        expect(")");
        return checked(makeAliasExpr(pos, std::move(name), std::move(inner)));
      }
      if (peek().kind != TokenKind::Name) error("Expected a field name after '->'");
      std::string field = next().text;
      return makeName(pos, std::move(name), std::move(field));
    }
    const std::string upper = upperAscii(name);
    for (std::size_t i = 0; i < params_.size(); ++i)
      if (params_[i] == upper) return makeLocal(pos, static_cast<int>(i));
    return makeName(pos, "", std::move(name));
  }

  // "{ a, b }" array or "{| p, q | e1, e2 }" code block.
  NodePtr braces() {
    const Token& open = next();
    const int pos = open.position;
    if (isOp("|")) {
      next();
      std::vector<std::string> params;
      if (!isOp("|")) {
        for (;;) {
          if (peek().kind != TokenKind::Name) error("Expected a parameter name");
          params.push_back(upperAscii(next().text));
          if (isOp(",")) {
            next();
            continue;
          }
          break;
        }
      }
      expect("|");
      auto body = std::make_shared<BlockBody>();
      body->params = params;
      std::swap(params_, params);  // the block sees its own parameters, not the enclosing ones
      try {
        if (!isOp("}")) {
          body->body.push_back(expression());
          while (isOp(",")) {
            next();
            body->body.push_back(expression());
          }
        }
      } catch (...) {
        std::swap(params_, params);
        throw;
      }
      std::swap(params_, params);
      const Token& close = peek();
      expect("}");
      body->source = sourceText_.substr(static_cast<std::size_t>(pos - 1),
                                        static_cast<std::size_t>(close.position - pos + 1));
      return checked(makeBlock(pos, std::move(body)));
    }
    std::vector<NodePtr> items;
    if (!isOp("}")) {
      for (;;) {
        items.push_back(expression());
        if (isOp(",")) {
          next();
          continue;
        }
        break;
      }
    }
    expect("}");
    return checked(makeArrayLiteral(pos, std::move(items)));
  }

 public:
  std::string sourceText_;

 private:
  std::vector<Token> tokens_;
  std::vector<std::string> params_;
  std::vector<std::string> calls_;
  std::size_t pos_ = 0;
  int nesting_ = 0;  // expressions and unary operators open now
};

}  // namespace

ParseResult parseText(std::string_view text, const std::vector<std::string>& params) {
  ParseResult result;
  std::vector<Token> tokens;
  if (!tokenize(text, tokens, result.error, result.position)) return result;
  Parser parser(std::move(tokens), params);
  parser.sourceText_ = std::string(text);
  return parser.run();
}

}  // namespace expr::detail
