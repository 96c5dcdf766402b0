// How fast amounts round and print: Round(x, 2) and Str(x, 12, 2) run for every amount shown or stored.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/number.h"

namespace {

// A spread of amounts like the documents hold: cents, half-cents, large totals and negatives.
std::vector<double> amounts() {
  std::vector<double> v;
  v.reserve(1024);
  double x = 0.005;
  for (int i = 0; i < 1024; ++i) {
    v.push_back((i % 3 == 0 ? -x : x));
    x = x * 1.37 + 0.013;
    if (x > 5e7) x = 0.005 + i * 0.001;
  }
  return v;
}

void BM_RoundHalfAway(benchmark::State& state) {
  const std::vector<double> v = amounts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(base::roundHalfAway(v[i++ & 1023], 2));
  }
}
BENCHMARK(BM_RoundHalfAway);

void BM_Str(benchmark::State& state) {
  const std::vector<double> v = amounts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(base::str(v[i++ & 1023], 12, 2));
  }
}
BENCHMARK(BM_Str);

}  // namespace
