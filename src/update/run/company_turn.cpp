// A company's turn (see company_turn.h).
#include "update/run/company_turn.h"

#include <utility>

namespace update {
namespace {

CompanyTurn* g_current = nullptr;

}  // namespace

// before_ takes the turn current until now before the body replaces it, so turns can nest and each
// puts back the one it covered.
CompanyTurn::CompanyTurn(std::string code, std::uint32_t record, bool convertsCommonTables)
    : code_(std::move(code)), record_(record), convertsCommon_(convertsCommonTables), before_(g_current) {
  g_current = this;
}

// Leaves g_current alone, so a company's turn begun later takes precedence over this one.
CompanyTurn::CompanyTurn(Alone) : alone_(true) {}

CompanyTurn::~CompanyTurn() {
  if (g_current == this) g_current = before_;
}

void CompanyTurn::putCompanyFields(const CompanyFields& fields, bool commit) {
  writes_.putCompanyFields(fields, commit);
  // No walk will take these writes, so they are made before the call returns.
  if (alone_) writes_.make();
}

void CompanyTurn::rememberConfigPath(const std::string& key, const std::string& folder, int mode, const std::string& company) {
  writes_.rememberConfigPath(key, folder, mode, company);
  if (alone_) writes_.make();
}

void CompanyTurn::callShared(const std::string& name, std::vector<std::string> args) {
  writes_.callShared(name, std::move(args));
  if (alone_) writes_.make();
}

// Leaves an empty SharedWrites behind, so a second call does not hand over the same writes again.
SharedWrites CompanyTurn::takeSharedWrites() { return std::exchange(writes_, {}); }

CompanyTurn& companyTurn() {
  if (g_current != nullptr) return *g_current;
  static CompanyTurn alone{CompanyTurn::Alone{}};
  return alone;
}

}  // namespace update
