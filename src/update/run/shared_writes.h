// The writes a company's steps make to what the companies share: the company's record of Empresa and
// the configuration-path store of the common folder. Made at once, except in a worker (os/worker.h),
// where they are kept and handed to the program, which makes them in the company's turn, in the order
// of the companies, as a run without workers makes them.
#pragma once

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

// Each field put into the company's record of Empresa (companyRecord()), and the record committed when
// `commit`; a refused write is the run-time error of storedOrFailed. Nothing without a company record.
void putCompanyFields(const CompanyFields& fields, bool commit);

// SETCONFIGPATH(key, folder, mode, company): a folder the company's old settings named, remembered.
void rememberConfigPath(const std::string& key, const std::string& folder, int mode, const std::string& company);

// A routine that writes what the companies share from its text arguments alone (a common table
// rebuilt from the origin's, a linked program's files), registered under a name by the layer that
// owns it; callShared runs it now, or in the program in the company's turn. A name not registered runs
// nothing.
using SharedRoutine = std::function<void(const std::vector<std::string>& args)>;
void registerSharedRoutine(const std::string& name, SharedRoutine routine);
void callShared(const std::string& name, std::vector<std::string> args);

// In a worker: the writes kept so far, packed, and none kept from then on.
void packSharedWrites(base::Packer& out);
// In the program: makes the writes a worker packed, in their order. False when the bytes are not such
// a list (nothing is written then).
[[nodiscard]] bool makeSharedWrites(base::Unpacker& in);

}  // namespace update
