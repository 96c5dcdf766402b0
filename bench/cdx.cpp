// Benchmarks of the compound index engine: a bulk build of one million keys shaped like
// Upper(cNombre) + Str(nNum, 9) (49 bytes), one million random seeks in it, and one million
// records inserted one at a time into three tags (text, number, date).
#include "dbf/cdx.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/date.h"

namespace {

constexpr std::uint32_t kKeys = 1000000;

// A private folder for the index files of the run.
const std::string& folder() {
  static const std::string path = [] {
    char pattern[] = "/tmp/bench_cdx_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return path;
}

// Upper(cNombre) + Str(nNum, 9): a 40-byte upper-case name and a right-aligned number.
std::vector<std::pair<std::string, std::uint32_t>> makeKeys(std::uint32_t count, unsigned seed) {
  static const char* surnames[] = {
      "GARCÍA",  "FERNÁNDEZ", "GONZÁLEZ", "RODRÍGUEZ", "LÓPEZ",     "MARTÍNEZ", "SÁNCHEZ",   "PÉREZ",
      "GÓMEZ",   "MARTÍN",    "JIMÉNEZ",  "RUIZ",      "HERNÁNDEZ", "DÍAZ",     "MORENO",    "MUÑOZ",
      "ÁLVAREZ", "ROMERO",    "ALONSO",   "GUTIÉRREZ", "NAVARRO",   "TORRES",   "DOMÍNGUEZ", "VÁZQUEZ",
      "RAMOS",   "GIL",       "RAMÍREZ",  "SERRANO",   "BLANCO",    "MOLINA",   "MORALES",   "SUÁREZ",
      "ORTEGA",  "DELGADO",   "CASTRO",   "ORTIZ",     "RUBIO",     "MARÍN",    "SANZ",      "NÚÑEZ"};
  static const char* names[] = {"ANTONIO",   "MARÍA", "JOSÉ",   "CARMEN", "MANUEL", "ANA",
                                "FRANCISCO", "LAURA", "DAVID",  "PILAR",  "JUAN",   "ISABEL",
                                "JAVIER",    "LUCÍA", "DANIEL", "ELENA",  "CARLOS", "ROSA",
                                "JESÚS",     "PAULA", "ÁNGEL",  "SOFÍA",  "MIGUEL", "NURIA"};
  std::mt19937 rng(seed);
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  keys.reserve(count);
  char number[16];
  for (std::uint32_t i = 1; i <= count; ++i) {
    std::string key =
        std::string(surnames[rng() % 40]) + " " + surnames[rng() % 40] + " " + names[rng() % 24];
    key.resize(40, ' ');
    std::snprintf(number, sizeof number, "%9u", static_cast<unsigned>(rng() % 1000000000u));
    key += number;
    keys.emplace_back(std::move(key), i);
  }
  return keys;
}

dbf::TagSpec nameTag() {
  return dbf::TagSpec{"NOMBRE", "Upper(cNombre) + Str(nNum, 9)", ".NOT. DELETED()", dbf::KeyType::Character,
                      49};
}

void fail(benchmark::State& state, const dbf::Failure& error) { state.SkipWithError(error.message.c_str()); }

// The index the seek benchmark reads: built once.
const std::vector<std::pair<std::string, std::uint32_t>>& builtKeys() {
  static const auto keys = makeKeys(kKeys, 1);
  return keys;
}

void BM_BulkBuild1M(benchmark::State& state) {
  const auto& keys = builtKeys();
  const std::string path = folder() + "/BUILD.CDX";
  for (auto _ : state) {
    state.PauseTiming();
    auto index = dbf::CdxIndex::create(path);
    if (!index) return fail(state, index.error());
    dbf::VectorKeyStream stream(keys);
    state.ResumeTiming();
    const auto built = index->createTag(nameTag(), stream);
    if (!built) return fail(state, built.error());
    const auto closed = index->close();
    if (!closed) return fail(state, closed.error());
  }
  state.counters["keys"] = kKeys;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["keys_per_s"] = benchmark::Counter(kKeys, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BulkBuild1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RandomSeeks1M(benchmark::State& state) {
  const auto& keys = builtKeys();
  const std::string path = folder() + "/SEEK.CDX";
  {
    auto index = dbf::CdxIndex::create(path);
    dbf::VectorKeyStream stream(keys);
    if (!index || !index->createTag(nameTag(), stream).ok()) return state.SkipWithError("build failed");
    (void)index->close();
  }
  auto index = dbf::CdxIndex::open(path, os::ShareMode::Shared);
  if (!index) return fail(state, index.error());
  auto cursor = index->cursor(1);
  std::mt19937 rng(2);
  std::vector<std::uint32_t> picks(kKeys);
  for (auto& p : picks) p = static_cast<std::uint32_t>(rng() % kKeys);
  std::uint64_t found = 0;
  for (auto _ : state) {
    for (std::uint32_t p : picks) found += cursor->seek(keys[p].first).found ? 1 : 0;
  }
  if (found != static_cast<std::uint64_t>(kKeys) * static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("a seek missed a key");
  state.counters["seeks_per_s"] = benchmark::Counter(kKeys, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RandomSeeks1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// One million records, each adding its three keys: the name (49 bytes), a number and a date.
// Range 0: the keys of a record written at the end of each record (an update group per record,
// as a shared table writes them before it unlocks); 1: one group for every record (a table opened
// exclusively).
void BM_Insert1MWith3Tags(benchmark::State& state) {
  const bool groupPerRecord = state.range(0) == 0;
  const auto keys = makeKeys(kKeys, 3);
  std::vector<std::string> numbers(kKeys);
  std::vector<std::string> dates(kKeys);
  std::mt19937 rng(4);
  for (std::uint32_t i = 0; i < kKeys; ++i) {
    numbers[i] = dbf::encodeNumberKey(static_cast<double>(rng() % 100000) * 3000 + rng() % 3000);
    dates[i] = dbf::encodeDateKey(base::Date{static_cast<std::int32_t>(2451545 + rng() % 7300)});
  }
  const std::string path = folder() + "/INSERT.CDX";
  for (auto _ : state) {
    state.PauseTiming();
    auto index = dbf::CdxIndex::create(path);
    if (!index) return fail(state, index.error());
    for (const dbf::TagSpec& tagSpec :
         {nameTag(), dbf::TagSpec{"GRUPO", "nGrupo * 3000 + nOrden", "", dbf::KeyType::Numeric, 8},
          dbf::TagSpec{"FECHA", "dFecha", "", dbf::KeyType::Date, 8}}) {
      dbf::VectorKeyStream none({});
      if (auto made = index->createTag(tagSpec, none); !made) return fail(state, made.error());
    }
    state.ResumeTiming();
    if (!groupPerRecord) index->beginUpdate();
    for (std::uint32_t i = 0; i < kKeys; ++i) {
      if (groupPerRecord) index->beginUpdate();
      const std::uint32_t recno = i + 1;
      if (!index->insertKey(1, keys[i].first, recno).ok() || !index->insertKey(2, numbers[i], recno).ok() ||
          !index->insertKey(3, dates[i], recno).ok())
        return state.SkipWithError("insert failed");
      if (groupPerRecord) {
        if (auto written = index->endUpdate(); !written) return fail(state, written.error());
      }
    }
    if (!groupPerRecord) {
      if (auto written = index->endUpdate(); !written) return fail(state, written.error());
    }
    state.PauseTiming();
    const auto checked = index->check();
    if (!checked) return fail(state, checked.error());
    (void)index->close();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["records_per_s"] = benchmark::Counter(kKeys, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Insert1MWith3Tags)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Removes the run's folder when the program ends.
struct FolderCleanup {
  FolderCleanup() { (void)folder(); }  // made first, so it outlives this object
  ~FolderCleanup() { std::filesystem::remove_all(folder()); }
} cleanup;

}  // namespace
