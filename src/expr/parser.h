// The parser: tokens to the compiled tree, with xBase precedence (private to expr/).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "expr/nodes.h"

namespace expr::detail {

struct ParseResult {
  NodePtr root;
  std::string error;  // empty when the text compiled
  int position = 0;   // 1-based column of the error
  std::vector<std::string> calls;  // the routines the text calls by name (upper case), code blocks' too
};

// A whole text: one expression, or a comma list whose value is the last one. params are the names
// of the enclosing code block's parameters (upper case), visible as locals.
ParseResult parseText(std::string_view text, const std::vector<std::string>& params = {});

}  // namespace expr::detail
