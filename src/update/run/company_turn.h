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
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "update/run/shared_writes.h"

namespace update {

class CompanyTurn {
 public:
  // The turn of company `code`, on Empresa's record `record`, the current one until it goes.
  // `convertsCommonTables`: see convertsCommonTables().
  CompanyTurn(std::string code, std::uint32_t record, bool convertsCommonTables);
  ~CompanyTurn();
  CompanyTurn(const CompanyTurn&) = delete;
  CompanyTurn& operator=(const CompanyTurn&) = delete;

  const std::string& code() const { return code_; }
  std::uint32_t record() const { return record_; }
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

 private:
  friend CompanyTurn& companyTurn();
  struct Alone {};
  explicit CompanyTurn(Alone);

  std::string code_;
  std::uint32_t record_ = 0;
  bool convertsCommon_ = true;
  bool alone_ = false;  // a step run outside a walk: nobody to share with, its writes are made at once
  SharedWrites writes_;
  CompanyTurn* before_ = nullptr;
};

// The turn of the company whose steps run now in this process. Outside a walk, a turn of no company
// that converts the common tables and makes each write at once, as a single step run by itself does.
CompanyTurn& companyTurn();

}  // namespace update
