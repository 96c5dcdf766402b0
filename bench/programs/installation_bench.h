// What the program benchmarks share: a scratch folder for the run and a builder origin of many
// companies, written once.
#pragma once

#include <string>

namespace bench {

constexpr int kCompanies = 20;

// A folder of its own for the whole run, removed at exit.
const std::string& folder();

// The builder's origin of kCompanies companies with some volume in each, written on first use.
const std::string& origin();

}  // namespace bench
