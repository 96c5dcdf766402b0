// Benchmarks of the compound index engine: a bulk build of one million keys shaped like
// Upper(cNombre) + Str(nNum, 9) (49 bytes), one million random seeks in it, and one million records
// inserted one at a time into three tags (text, number, date). The build, and the inserts of one and
// three million records into four tags, also run in a process of their own, keys made as they are
// read, so that the peak memory of the process is what the engine held.
#include "dbf/cdx.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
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

// Upper(cNombre) + Str(nNum, 9): a 40-byte upper-case name and a right-aligned number, one after
// another from a seed.
class KeyMaker {
 public:
  explicit KeyMaker(unsigned seed) : rng_(seed) {}
  void next(std::string& key) {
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
    key.assign(surnames[rng_() % 40]);
    key += ' ';
    key += surnames[rng_() % 40];
    key += ' ';
    key += names[rng_() % 24];
    key.resize(40, ' ');
    char number[16];
    std::snprintf(number, sizeof number, "%9u", static_cast<unsigned>(rng_() % 1000000000u));
    key += number;
  }

 private:
  std::mt19937 rng_;
};

std::vector<std::pair<std::string, std::uint32_t>> makeKeys(std::uint32_t count, unsigned seed) {
  KeyMaker maker(seed);
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  keys.reserve(count);
  std::string key;
  for (std::uint32_t i = 1; i <= count; ++i) {
    maker.next(key);
    keys.emplace_back(key, i);
  }
  return keys;
}

// The same keys made as they are read, holding none of them.
class MadeKeyStream final : public dbf::KeyStream {
 public:
  MadeKeyStream(std::uint32_t count, unsigned seed) : maker_(seed), count_(count) {}
  bool next(std::string& key, std::uint32_t& recno) override {
    if (given_ == count_) return false;
    maker_.next(key);
    recno = ++given_;
    return true;
  }
  std::size_t sizeHint() const override { return count_; }

 private:
  KeyMaker maker_;
  std::uint32_t count_;
  std::uint32_t given_ = 0;
};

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

// The children of the benchmarks run in a process of their own: each prints the seconds its work
// took and the process's peak resident memory in kB, and answers 0 when the work succeeded. The
// peak is the process's own (VmHWM, of the memory made at exec): ru_maxrss would count the
// parent's memory at the fork as well.
constexpr const char* kBuildChild = "--build-child=";
constexpr const char* kInsertChild = "--insert-child=";

long peakResidentKb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(status);
  return kb;
}

int reportChild(std::chrono::steady_clock::time_point start) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f %ld\n", seconds, peakResidentKb());
  return 0;
}

// Builds the tag of one million made keys with a budget in MB (0: the engine's own) into an index
// of its own; the time is the build's and the close's.
int buildChild(std::string_view budget) {
  const std::string path = folder() + "/CHILD.CDX";
  auto index = dbf::CdxIndex::create(path);
  if (!index) return 1;
  const std::size_t mb = std::strtoull(std::string(budget).c_str(), nullptr, 10);
  if (mb > 0) index->setBuildBudget(mb << 20);
  MadeKeyStream stream(kKeys, 1);
  const auto start = std::chrono::steady_clock::now();
  if (!index->createTag(nameTag(), stream) || !index->close()) return 1;
  return reportChild(start);
}

// Inserts the keys of a number of records into four tags (the name, a number, a date and a code),
// in one update group as a table opened exclusively does, and closes the index.
int insertChild(std::string_view count) {
  const auto records = static_cast<std::uint32_t>(std::strtoul(std::string(count).c_str(), nullptr, 10));
  const std::string path = folder() + "/INSERT_CHILD.CDX";
  auto index = dbf::CdxIndex::create(path);
  if (!index) return 1;
  for (const dbf::TagSpec& tagSpec :
       {nameTag(), dbf::TagSpec{"NUM", "nNum", "", dbf::KeyType::Numeric, 8},
        dbf::TagSpec{"FECHA", "dFecha", "", dbf::KeyType::Date, 8},
        dbf::TagSpec{"CODIGO", "cCodigo", "", dbf::KeyType::Character, 10}}) {
    dbf::VectorKeyStream none({});
    if (!index->createTag(tagSpec, none)) return 1;
  }
  KeyMaker names(3);
  std::mt19937 rng(4);
  std::string name;
  const auto start = std::chrono::steady_clock::now();
  index->beginUpdate();
  for (std::uint32_t recno = 1; recno <= records; ++recno) {
    names.next(name);
    std::string code = std::to_string(recno);
    code.resize(10, ' ');
    if (!index->insertKey(1, name, recno).ok() ||
        !index->insertKey(2, dbf::encodeNumberKey(static_cast<double>(rng() % 1000000000u)), recno).ok() ||
        !index->insertKey(3, dbf::encodeDateKey(base::Date{static_cast<std::int32_t>(2451545 + rng() % 7300)}), recno)
             .ok() ||
        !index->insertKey(4, code, recno).ok())
      return 1;
  }
  if (!index->endUpdate() || !index->close()) return 1;
  return reportChild(start);
}

// Runs this program again with flag + argument and sets the iteration's time to the seconds the
// child measured; false (the state skipped) when it failed.
bool runChild(benchmark::State& state, const std::string& flag, double& peakMB, double& seconds) {
  int out[2];
  if (::pipe(out) != 0) {
    state.SkipWithError("pipe failed");
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    state.SkipWithError("fork failed");
    return false;
  }
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl("/proc/self/exe", "bench_cdx", flag.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string printed;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    state.SkipWithError("the work failed in the child process");
    return false;
  }
  char* rest = nullptr;
  seconds = std::strtod(printed.c_str(), &rest);
  peakMB = std::max(peakMB, static_cast<double>(std::strtol(rest, nullptr, 10)) / 1024.0);
  state.SetIterationTime(seconds);
  return true;
}

// The build of the tag of one million keys in a process of its own, whose peak resident memory is
// what the build took, program and keys' maker included. Range: the budget in MB (0: the engine's
// own; 4096: every key in memory at once, a single run).
void BM_BuildInOwnProcess(benchmark::State& state) {
  const std::string flag = std::string(kBuildChild) + std::to_string(state.range(0));
  double peakMB = 0;
  double total = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!runChild(state, flag, peakMB, seconds)) return;
    total += seconds;
  }
  state.counters["peak_rss_MB"] = peakMB;
  state.counters["build_s"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildInOwnProcess)->Arg(0)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The keys of one and of three million records inserted into four tags in a process of its own:
// the peak memory stays the same however many records there are.
void BM_InsertInOwnProcess(benchmark::State& state) {
  const std::string flag = std::string(kInsertChild) + std::to_string(state.range(0));
  double peakMB = 0;
  double seconds = 0;
  for (auto _ : state)
    if (!runChild(state, flag, peakMB, seconds)) return;
  state.counters["peak_rss_MB"] = peakMB;
  state.counters["records_per_s"] = static_cast<double>(state.range(0)) / seconds;
}
BENCHMARK(BM_InsertInOwnProcess)
    ->Arg(1000000)
    ->Arg(3000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with(kBuildChild)) return buildChild(arg.substr(std::string_view(kBuildChild).size()));
    if (arg.starts_with(kInsertChild)) return insertChild(arg.substr(std::string_view(kInsertChild).size()));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
