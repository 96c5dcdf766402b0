// What the program benchmarks share: a scratch folder for the run and a builder origin of many
// companies, written once.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <string>

namespace bench {

// Companies of the origin: 99, a large customer's installation, or the number in ZS_BENCH_COMPANIES
// (1 to 99) for a quicker run. The builder's codes skip "30" (it would share the folder of "3 "), so
// 99 asked are 98 companies, as mkinstall writes them.
int companies();
// The companies the origin holds: companies() as the builder codes them.
int companiesWritten();

// A folder of its own for the whole run, removed at exit.
const std::string& folder();

// The builder's origin of companies() companies, each with 400 clients, 400 articles and 400 client
// invoices of 5 lines, written on first use.
const std::string& origin();

// What one run of a program cost: its wall time, and the CPU of the processes it started (the
// program and every child it waited for), which a program that packs or copies through other
// programs spends mostly outside itself.
struct Cost {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds, user + system of the child processes that ended during the run
  bool ok = false;
};

inline double childrenCpu() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

template <class Run>
Cost measure(Run run) {
  const double cpu = childrenCpu();
  const auto start = std::chrono::steady_clock::now();
  Cost cost;
  cost.ok = run();
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.cpu = childrenCpu() - cpu;
  return cost;
}

}  // namespace bench
