// The expression language's view of the work areas: field names (with or without an alias),
// alias->(expr), DELETED(), RECNO(), EOF() ... of the current area. startEngine() installs it as the
// default host, so every expression compiled anywhere reads the open tables.
//
// Memory variables are not the engine's: the layer above supplies them through a resolver.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/value.h"
#include "expr/host.h"

namespace dbf {

class WorkAreaHost final : public expr::Host {
 public:
  using VariableResolver = std::function<base::Value*(std::string_view name)>;

  std::uint64_t generation() const override;
  expr::FieldRef findField(std::string_view alias, std::string_view name) override;
  // Writes into out's text buffer for text and memo fields: no allocation per read once warm.
  void readField(expr::FieldRef ref, base::Value& out) override;
  bool writeField(expr::FieldRef ref, const base::Value& value) override;
  char fieldType(expr::FieldRef ref) override;
  base::Value* findVariable(std::string_view name) override;
  bool selectAlias(std::string_view alias, int& previousArea) override;
  void restoreArea(int previousArea) override;
  bool deleted() override;
  double recNo() override;
  double recCount() override;
  bool eof() override;
  bool bof() override;
  bool found() override;

  void setVariableResolver(VariableResolver resolver) { variables_ = std::move(resolver); }

 private:
  VariableResolver variables_;
};

// The one host of the process.
WorkAreaHost& workAreaHost();

// Engine start: installs the work-area host as the expression language's default host. Safe to call
// more than once.
void startEngine();

// Closes every work area, clears the open-error channel and the variable resolver, and installs the
// host again (tests start from here).
void resetEngine();

}  // namespace dbf
