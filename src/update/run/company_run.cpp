// The per-company run both updates share (see company_run.h).
#include "update/run/company_run.h"

#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "os/error.h"
#include "os/kept_descriptors.h"
#include "os/path.h"
#include "os/process.h"
#include "update/conversion/field_text_p.h"
#include "update/conversion/progress.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update/run/company_folder.h"

namespace update {
namespace {

using detail::fieldText;

}  // namespace

std::string companyStepText() {
  dbf::WorkArea* empresa = dbf::areaOf("Empresa");
  if (empresa == nullptr) return {};
  base::Value code, name;
  (void)empresa->fieldGet("CodEmp", code);
  (void)empresa->fieldGet("cNombre", name);
  return code.textOr("") + " - " + base::upper(base::allTrim(name.textOr("")));
}

void showCompany(std::string_view code, std::string_view stepText) {
  RunState& run = runSetUp();
  run.currentCompany = std::string(code);
  run.companiesMeter += 1;
  stepsProgress().setText(stepText);
  stepsProgress().setValue(0);
  companiesProgress().setValue(run.companiesMeter);
  // Shown at the pace the eye follows: companies that take a few milliseconds each would otherwise
  // have the whole dialog painted for every one of them.
  os::runPendingEventsPaced();
}

namespace {

// The codes of the companies forEachCompany walks, as listed before the walk, and where it stands.
struct CompanyWalk {
  std::vector<std::string> codes;
  std::size_t at = 0;
};

CompanyWalk& companyWalk() {
  static CompanyWalk walk;
  return walk;
}

}  // namespace

bool companySteps(const std::function<bool()>& steps) {
  // A company's steps open, close and open again the same tables over and over: their descriptors
  // are kept open in between, for this company only (and closed should its work end in a run-time
  // error). A kept file whose close fails at the end is a table that could not be written, as when
  // its own close fails.
  os::KeptDescriptors kept;
  // They look their tables' files up at each of those opens as well: the folders' change notices are
  // read once for the company, and then again only after a name changes that no listing took at
  // once. Nothing they look up is named anew by another process while they run: the company's own
  // folders are its alone, the origin is held by the run, and what the companies share is written
  // by the program at the companies' ends, which the steps of a company side by side race anyway.
  const os::LookupScope lookups;
  const bool goOn = steps();
  if (!kept.end()) {
    const os::SystemError failure = os::lastSystemError();
    conversionFailed(base::EG_WRITE, "Write error", os::systemPath(failure.path), failure.message());
  }
  return goOn;
}

void forEachCompany(const std::function<bool(std::uint32_t recno, const std::string& code)>& each) {
  dbf::WorkArea* area = dbf::areaOf("Empresa");
  if (area == nullptr) return;
  (void)area->setOrderNumber(1);
  std::vector<std::uint32_t> records;
  CompanyWalk& walk = companyWalk();
  walk = {};
  // However the walk ends (a run-time error leaves it too), the copies of a company after the last
  // one walked are not needed, and no later walk sees this one's codes.
  struct WalkEnd {
    ~WalkEnd() {
      companyWalk() = {};
      dropCopiesAhead();
    }
  } walkEnd;
  for (area->goTop(); !area->eof(); area->skip()) {
    records.push_back(area->recNo());
    walk.codes.push_back(fieldText(*area, "CodEmp"));
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    walk.at = i;
    area = dbf::areaOf("Empresa");
    if (area == nullptr || !dbf::selectArea(area->number()) || !area->goTo(records[i])) break;
    const std::string code = fieldText(*area, "CodEmp");
    if (!companySteps([&] { return each(records[i], code); })) break;
  }
}

std::optional<std::string> nextCompanyCode() {
  const CompanyWalk& walk = companyWalk();
  if (walk.at + 1 >= walk.codes.size()) return std::nullopt;
  return walk.codes[walk.at + 1];
}

}  // namespace update
