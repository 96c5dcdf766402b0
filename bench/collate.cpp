// Benchmarks of the "ESWIN" collation on index keys: single comparisons and a sort of 10000 keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/collate.h"
#include "base/text.h"

namespace {

// Keys shaped like a customer-name index: 40-byte upper-case "SURNAME SURNAME, NAME" padded with
// spaces, drawn from few surnames so that neighbours share long prefixes.
std::vector<std::string> makeKeys(std::size_t count) {
  const char* surnames[] = {"GARCIA", "GARCÍA", "MARTINEZ", "MARTÍNEZ", "LOPEZ", "LÓPEZ",
                            "SANCHEZ", "NUÑEZ", "NUNEZ", "MUÑOZ", "RODRIGUEZ", "FERNANDEZ"};
  const char* names[] = {"JOSE ANTONIO", "JOSÉ", "MARIA", "MARÍA JESÚS", "ANGEL", "ÁNGEL",
                         "IÑAKI", "FRANCISCO JAVIER"};
  std::mt19937 rng(2012);
  std::uniform_int_distribution<std::size_t> surname(0, std::size(surnames) - 1);
  std::uniform_int_distribution<std::size_t> name(0, std::size(names) - 1);
  std::vector<std::string> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string key = std::string(surnames[surname(rng)]) + " " + surnames[surname(rng)] + ", " +
                      names[name(rng)];
    keys.push_back(base::padR(key, 40));
  }
  return keys;
}

bool collateLess(const std::string& a, const std::string& b) {
  return base::collateCompare(a, b) < 0;
}

// Neighbouring keys of a sorted list: the comparisons an index seek and a page split make.
void BM_CollateCompareNeighbours(benchmark::State& state) {
  std::vector<std::string> keys = makeKeys(1024);
  std::sort(keys.begin(), keys.end(), collateLess);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(base::collateCompare(keys[i], keys[i + 1]));
    i = (i + 1) & 1022;
  }
}
BENCHMARK(BM_CollateCompareNeighbours);

void BM_CollateCompareWeightsNeighbours(benchmark::State& state) {
  std::vector<std::string> keys = makeKeys(1024);
  std::sort(keys.begin(), keys.end(), collateLess);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(base::collateCompareWeights(keys[i], keys[i + 1]));
    i = (i + 1) & 1022;
  }
}
BENCHMARK(BM_CollateCompareWeightsNeighbours);

// Two equal keys: the whole 40 bytes are read.
void BM_CollateCompareEqualKeys(benchmark::State& state) {
  const std::string a = base::padR("MARTINEZ FERNANDEZ, FRANCISCO JAVIER", 40);
  const std::string b = a;
  for (auto _ : state) benchmark::DoNotOptimize(base::collateCompare(a, b));
}
BENCHMARK(BM_CollateCompareEqualKeys);

// The plain byte comparison, as the floor to measure the collation against.
void BM_ByteCompareNeighbours(benchmark::State& state) {
  std::vector<std::string> keys = makeKeys(1024);
  std::sort(keys.begin(), keys.end());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(keys[i].compare(keys[i + 1]));
    i = (i + 1) & 1022;
  }
}
BENCHMARK(BM_ByteCompareNeighbours);

void BM_CollateSort10000(benchmark::State& state) {
  const std::vector<std::string> keys = makeKeys(10000);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> work = keys;
    state.ResumeTiming();
    std::sort(work.begin(), work.end(), collateLess);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_CollateSort10000)->Unit(benchmark::kMillisecond);

}  // namespace
