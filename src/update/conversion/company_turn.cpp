// A company's turn (see company_turn.h).
#include "update/conversion/company_turn.h"

#include <algorithm>
#include <utility>

#include "base/settings.h"
#include "dbf/workarea.h"
#include "frame/currency.h"
#include "frame/folders.h"
#include "update/conversion/progress.h"

namespace update {

// The company's folders and codes the frame keeps (CPATHDBF ...), the runtime's settings and the
// cached currencies, as the turn found them.
struct CompanyTurn::Kept {
  // The initialisers take the snapshot: called without an argument these routines read the current
  // value, and putBack calls the same ones with the saved value. A value added here needs its line
  // in putBack too.
  std::string pathDbf = frame::CPATHDBF(), pathTmp = frame::CPATHTMP();
  std::string dbfConta = frame::CDBFCONTA(), dbfConta2 = frame::CDBFCONTA2();
  std::string codEmp = frame::CCODEMP(), codEmp2 = frame::CCODEMP2();
  bool newConta = frame::LNEWCONTA(), dremtal = frame::LDREMTAL();
  base::Settings settings = base::settings();
  std::vector<frame::CurrencyRow> currencies = frame::cachedCurrencies();

  void putBack() const {
    (void)frame::CPATHDBF(pathDbf);
    (void)frame::CPATHTMP(pathTmp);
    (void)frame::CDBFCONTA(dbfConta);
    (void)frame::CDBFCONTA2(dbfConta2);
    (void)frame::CCODEMP(codEmp);
    (void)frame::CCODEMP2(codEmp2);
    (void)frame::LNEWCONTA(newConta);
    (void)frame::LDREMTAL(dremtal);
    base::settings() = settings;
    frame::restoreCachedCurrencies(currencies);
  }
};

namespace {

// The turn whose company's steps run now: set and put back by each turn, for the routines called by
// name, which cannot be handed it.
CompanyTurn* g_current = nullptr;

}  // namespace

// The snapshot is taken before the turn becomes current, so it holds the state from before the
// company's steps. before_ remembers the turn that was current, which lets one turn be made inside
// another; they must go in reverse order.
CompanyTurn::CompanyTurn(std::string code, std::uint32_t record, bool convertsCommonTables, Progress* steps)
    : code_(std::move(code)),
      record_(record),
      convertsCommon_(convertsCommonTables),
      steps_(steps),
      kept_(std::make_unique<Kept>()),
      before_(g_current) {
  g_current = this;
}

// This turn takes no snapshot and does not set g_current, so its end puts nothing back.
CompanyTurn::CompanyTurn(Alone) : alone_(true) {}

CompanyTurn::~CompanyTurn() {
  if (kept_) kept_->putBack();
  // The earlier turn returns only if this one is still current.
  if (g_current == this) g_current = before_;
}

void CompanyTurn::putCompanyFields(const CompanyFields& fields, bool commit) {
  writes_.putCompanyFields(fields, commit);
  // A lone turn has no walk to collect its writes, so they are made at once on its record, which
  // is 0 until setRecord is called. The other two writers do the same.
  if (alone_) writes_.make(record_);
}

void CompanyTurn::rememberConfigPath(const std::string& key, const std::string& folder, int mode, const std::string& company) {
  writes_.rememberConfigPath(key, folder, mode, company);
  if (alone_) writes_.make(record_);
}

void CompanyTurn::callShared(const std::string& name, std::vector<std::string> args) {
  writes_.callShared(name, std::move(args));
  if (alone_) writes_.make(record_);
}

// The exchange leaves an empty set behind, so a second take hands over nothing twice.
SharedWrites CompanyTurn::takeSharedWrites() { return std::exchange(writes_, {}); }

void CompanyTurn::noteMissingField(std::string entry) {
  // Duplicates are looked for only in the chosen list: within this company's turn during a walk,
  // or in the run's list for the lone turn.
  std::vector<std::string>& missing = alone_ ? runSetUp().missingFields : missingFields_;
  if (std::find(missing.begin(), missing.end(), entry) == missing.end()) missing.push_back(std::move(entry));
}

std::vector<std::string> CompanyTurn::takeMissingFields() { return std::exchange(missingFields_, {}); }

Progress& CompanyTurn::stepsProgress() { return steps_ != nullptr ? *steps_ : runStepsProgress(); }

namespace {

// Answers a reference to the pointer itself, so that companyTurn can fill it and resetLoneTurn can
// replace it.
CompanyTurn*& loneTurn() {
  static CompanyTurn* lone = nullptr;
  return lone;
}

}  // namespace

// A company's turn takes precedence; the lone one is made on first need and lasts until
// resetLoneTurn.
CompanyTurn& companyTurn() {
  if (g_current != nullptr) return *g_current;
  CompanyTurn*& lone = loneTurn();
  if (lone == nullptr) lone = new CompanyTurn(CompanyTurn::Alone{});
  return *lone;
}

void resetLoneTurn() {
  CompanyTurn*& lone = loneTurn();
  // References got earlier from companyTurn() to the lone turn end here and must be fetched again.
  delete lone;
  lone = new CompanyTurn(CompanyTurn::Alone{});
}

dbf::WorkArea* companyRecord() { return companyRecord(companyTurn().record()); }

dbf::WorkArea* companyRecord(std::uint32_t recno) {
  dbf::WorkArea* area = dbf::areaOf("Empresa");
  // Selecting the area is part of the result: Empresa stays the current area afterwards, even when
  // the move below fails.
  if (recno == 0 || area == nullptr || !dbf::selectArea(area->number())) return nullptr;
  // The move is skipped when the table already stands on the record. A matching number at end of
  // file does not count as standing on it, so goTo is tried then too.
  if (area->recNo() != recno || area->eof()) {
    if (!area->goTo(recno)) return nullptr;
  }
  return area;
}

}  // namespace update
