// What the program benchmarks share: a scratch folder for the run and a builder origin of many
// companies, written once.
#pragma once

#include <string>

namespace bench {

// Companies of the origin: 20, or the number in ZS_BENCH_COMPANIES (1 to 99), so that a run can
// measure an installation the size of a large customer's.
int companies();

// A folder of its own for the whole run, removed at exit.
const std::string& folder();

// The builder's origin of companies() companies with some volume in each, written on first use.
const std::string& origin();

}  // namespace bench
