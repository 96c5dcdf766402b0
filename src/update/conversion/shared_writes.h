// The writes a company's steps make to what the companies share: the company's record of Empresa, the
// configuration-path store of the common folder and the shared routines. They are never made where
// the steps run: the company's turn (company_turn.h) keeps them in a SharedWrites list, and the walk
// makes the list at the company's end, in the order of the companies, wherever the steps ran.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/value.h"

namespace base {
class Packer;
class Unpacker;
}  // namespace base

namespace update {

using CompanyFields = std::vector<std::pair<std::string, base::Value>>;

// A routine that writes what the companies share from its text arguments alone (a common table
// rebuilt from the origin's, a linked program's files), registered under a name by the layer that
// owns it. A name not registered runs nothing.
using SharedRoutine = std::function<void(const std::vector<std::string>& args)>;
void registerSharedRoutine(const std::string& name, SharedRoutine routine);

// The shared writes of one company, in the order its steps asked for them.
class SharedWrites {
 public:
  // Fields put into the company's record of Empresa (the record make() is given), the record
  // committed when `commit`; at make() a refused write is the run-time error of storedOrFailed.
  // Nothing without a company record.
  void putCompanyFields(const CompanyFields& fields, bool commit);
  // SETCONFIGPATH(key, folder, mode, company) for the user logged in now: a folder the company's old
  // settings named, remembered.
  void rememberConfigPath(const std::string& key, const std::string& folder, int mode, const std::string& company);
  // The registered routine `name` run with args.
  void callShared(const std::string& name, std::vector<std::string> args);

  bool empty() const { return writes_.empty(); }
  std::size_t size() const { return writes_.size(); }

  // Makes every write in its order, the company's fields on Empresa's record `record` (and keeps none
  // from then on).
  void make(std::uint32_t record);

  void pack(base::Packer& out) const;
  // The writes pack() wrote; false when the bytes are not such a list (nothing is kept then).
  [[nodiscard]] bool unpack(base::Unpacker& in);


 private:
  enum class Kind : std::int64_t { CompanyFields = 1, ConfigPath = 2, Routine = 3 };
  struct Write {
    Kind kind = Kind::CompanyFields;
    CompanyFields fields;
    bool commit = false;
    std::string key, folder, company, user;
    int mode = 0;
    std::vector<std::string> args;  // a routine's, its name in key
  };
  static void make(const Write& w, std::uint32_t record);
  std::vector<Write> writes_;
};

}  // namespace update
