// A company's turn in the walk over the companies of an installation: the seam between the steps that
// convert one company and the walk that runs them (in the program or in a worker, company_workers.h).
//
// A company's steps write their own company's folder freely. What the companies share they write only
// through their turn: the company's record of Empresa, the configuration-path store and the shared
// routines (shared_writes.h). The turn keeps those writes and the walk makes them at the company's end,
// in the companies' order, on the company's record: so one worker or eight, or none, the writes are
// made by one path at one moment. A company's steps do not read back what they handed their turn:
// Empresa still holds the record as it was when the company's turn began. (A write to Empresa made
// straight through its table, around the turn, fails as soon as a company runs in a worker: the tables
// the program holds open refuse a worker's writes.)
//
// The turn is also everything a company's run keeps and changes: its code and record, its steps
// meter, the settings carried from its origin, the fields its destination lacks, the origin orders it
// built and each step's own state. It is made when the company's turn begins and goes with it, so no
// company sees what the one before it left, wherever the two ran. The walk hands it to the company's
// steps; a routine called by name finds it as companyTurn(), the one current turn. For the time of
// the turn it also holds what the frame and the runtime keep for the current company (the company's
// folders CPATHDBF ..., base::settings(), the cached currencies): they are put back as they were
// when the turn goes.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "update/conversion/run_state.h"
#include "update/conversion/shared_writes.h"

namespace dbf {
class WorkArea;
}

namespace update {

class Progress;

class CompanyTurn {
 public:
  // The turn of company `code`, on Empresa's record `record`, the current one until it goes.
  // `convertsCommonTables`: see convertsCommonTables(). `steps`: the meter its steps report to (none:
  // the run's).
  CompanyTurn(std::string code, std::uint32_t record, bool convertsCommonTables, Progress* steps = nullptr);
  ~CompanyTurn();
  CompanyTurn(const CompanyTurn&) = delete;
  CompanyTurn& operator=(const CompanyTurn&) = delete;

  const std::string& code() const { return code_; }
  // Empresa's record of the company (0: none). The company's fields are read from this record, never
  // from wherever Empresa stands: the progress browse and the steps move it.
  std::uint32_t record() const { return record_; }
  void setRecord(std::uint32_t record) { record_ = record; }
  // The walk's rule for the tables every company reads (the common items, the printer tables): the
  // first company converts them and the companies after it only read what it converted, wherever
  // they run. A step run alone, outside a walk, converts them.
  bool convertsCommonTables() const { return convertsCommon_; }

  // The writes to what the companies share (shared_writes.h), kept for the company's end.
  void putCompanyFields(const CompanyFields& fields, bool commit);
  void rememberConfigPath(const std::string& key, const std::string& folder, int mode, const std::string& company);
  void callShared(const std::string& name, std::vector<std::string> args);

  // The writes kept so far, and none kept from then on: the walk's, at the company's end.
  SharedWrites takeSharedWrites();

  // The origin's settings the company's configuration step read, for its later steps.
  CarriedSettings& carried() { return carried_; }

  // A field the company's destination lacks ("<table path>: <field>"), noted once; outside a walk
  // straight into the run's list.
  void noteMissingField(std::string entry);
  // The fields noted so far, and none from then on: the walk's, at the company's end.
  std::vector<std::string> takeMissingFields();

  // The orders of origin tables built from their records, by table path and key.
  std::map<std::string, std::vector<std::string>, std::less<>>& originOrderKeys() { return originOrderKeys_; }

  // The steps meter: the steps counted so far, and where they are shown.
  double stepsDone() const { return stepsDone_; }
  void setStepsDone(double done) { stepsDone_ = done; }
  Progress& stepsProgress();

  // A step's own state for the time of the company, made at its first use.
  template <class T>
  T& stepState() {
    std::any& slot = stepStates_[std::type_index(typeid(T))];
    if (!slot.has_value()) slot.emplace<T>();
    return std::any_cast<T&>(slot);
  }

 private:
  friend CompanyTurn& companyTurn();
  friend void resetLoneTurn();
  struct Alone {};
  explicit CompanyTurn(Alone);

  std::string code_;
  std::uint32_t record_ = 0;
  bool convertsCommon_ = true;
  bool alone_ = false;  // a step run outside a walk: nobody to share with, its writes are made at once
  SharedWrites writes_;
  CarriedSettings carried_;
  std::vector<std::string> missingFields_;
  std::map<std::string, std::vector<std::string>, std::less<>> originOrderKeys_;
  double stepsDone_ = 0;
  Progress* steps_ = nullptr;
  std::map<std::type_index, std::any> stepStates_;
  // What the frame and the runtime held for the current company when the turn began, put back when
  // it goes (none for the turn of no company).
  struct Kept;
  std::unique_ptr<Kept> kept_;
  CompanyTurn* before_ = nullptr;
};

// The turn of the company whose steps run now in this process. Outside a walk, a turn of no company
// that converts the common tables and makes each write at once, as a single step run by itself does.
CompanyTurn& companyTurn();
// That turn of no company afresh (a new run, a test).
void resetLoneTurn();

// Empresa standing on the record of the company being converted (the current turn's, selected as the
// current area), for a read or a write of the company's own fields; nullptr when Empresa is not open
// or the turn has no company record (nothing is then read from another company's record).
dbf::WorkArea* companyRecord();
// The same on Empresa's record `recno`.
dbf::WorkArea* companyRecord(std::uint32_t recno);

}  // namespace update
