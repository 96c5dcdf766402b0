// The environment of a stored expression as a report run hands it to the expression's routine: the
// tables the expression reads (its environment's tables in their order, or its own table when it has
// no environment) and each one's alias among the tables the run opened.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace reports {

// The tables of expression cCodExpr: the Entorno rows of its environment in ORDEN order, or its own
// TABLA when it names no environment (or an environment without rows); none for an expression that
// is not there. Names trimmed, as Tablas holds them.
std::vector<std::string> expressionTables(std::string_view cCodExpr);

// TI_TABLASEXP(): the tables of the environments of the expressions aCodes (the report's expression
// columns), each table once in the order first met, leaving out those already in aListed.
std::vector<std::string> TI_TABLASEXP(const std::vector<std::string>& aCodes, const std::vector<std::string>& aListed = {});

// DefEntorno(): the expression's tables and, for each, its alias among aOpened (upper-case table
// name -> alias; "" for a table the run did not open).
struct ExpressionEnvironment {
  std::vector<std::string> aTablas;
  std::vector<std::string> aDbfs;
};
ExpressionEnvironment DefEntorno(std::string_view cCodExpr, const std::map<std::string, std::string>& aOpened);

}  // namespace reports
