// Index orders of the table engine at full size: one million appends keeping four tags (with the
// peak memory of the process against the size of the index they wrote), and five million against
// one million filled in turns, a tag built over one million records of a real table
// (Upper(cNombre) + Str(nNum, 9)) and the same tag built through a work area over five million, with
// the memory that build adds, one million random seeks through a work area, and walks of the
// whole table in natural and in tag order; random seeks on a table with a memo field, shared against
// exclusive.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/settings.h"
#include "base/value.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "os/file.h"
#include "work_folder.h"

namespace {

constexpr std::uint32_t kRecords = 1'000'000;

const std::vector<dbf::FieldSpec> kFields = {
    {"CCODIGO", 'C', 10, 0}, {"CNOMBRE", 'C', 40, 0}, {"NNUM", 'N', 9, 0},
    {"DFECHA", 'D', 8, 0},   {"NIMPORTE", 'N', 12, 2}, {"CNOTAS", 'C', 60, 0},
};

const std::string& folder() { return bench::workFolder("/tmp/ordbench.XXXXXX"); }

// The time a part of a benchmark took, on the clock and in the processor time of this thread. A
// ratio against a baseline of the same run is stated in both: on a machine shared with other work
// the clock also counts the time others had the processor, the processor time does not.
class Stopwatch {
 public:
  Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(threadSeconds()) {}
  double wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(); }
  double cpu() const { return threadSeconds() - cpu_; }

 private:
  static double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  }
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

struct Took {
  double wall = 0;
  double cpu = 0;
};

// Sets x_<name> (clock) and x_<name>_cpu (processor time) to how many times the baseline this took.
void stateRatio(benchmark::State& state, const std::string& name, const Took& took, const Took& baseline) {
  if (baseline.wall <= 0 || baseline.cpu <= 0) return;
  state.counters["x_" + name] = took.wall / baseline.wall;
  state.counters["x_" + name + "_cpu"] = took.cpu / baseline.cpu;
}

void startEngine() {
  static const bool started = [] {
    expr::registerExprFunctions();
    dbf::startEngine();
    return true;
  }();
  (void)started;
}

// Spanish names with accents, in mixed case: "García Núñez, María".
class Names {
 public:
  explicit Names(unsigned seed) : rng_(seed) {}
  std::string next() {
    static const char* surnames[] = {
        "García",  "Fernández", "González", "Rodríguez", "López",     "Martínez", "Sánchez",   "Pérez",
        "Gómez",   "Martín",    "Jiménez",  "Ruiz",      "Hernández", "Díaz",     "Moreno",    "Muñoz",
        "Álvarez", "Romero",    "Alonso",   "Gutiérrez", "Navarro",   "Torres",   "Domínguez", "Vázquez",
        "Ramos",   "Gil",       "Ramírez",  "Serrano",   "Blanco",    "Molina",   "Morales",   "Suárez",
        "Ortega",  "Delgado",   "Castro",   "Ortiz",     "Rubio",     "Marín",    "Sanz",      "Núñez"};
    static const char* names[] = {"Antonio", "María", "José",  "Carmen", "Manuel", "Ana",   "Francisco", "Laura",
                                  "David",   "Pilar", "Juan",  "Isabel", "Javier", "Lucía", "Daniel",    "Elena",
                                  "Carlos",  "Rosa",  "Jesús", "Paula",  "Ángel",  "Sofía", "Miguel",    "Nuria"};
    return std::string(surnames[rng_() % 40]) + " " + surnames[rng_() % 40] + ", " + names[rng_() % 24];
  }
  std::uint32_t number() { return static_cast<std::uint32_t>(rng_() % 1'000'000'000u); }
  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
};

// Appends records with every field set to a table opened exclusively, numbered on from where the
// last call stopped: a table filled a share at a time gets the records one fill would give it.
class Filler {
 public:
  explicit Filler(unsigned seed) : names_(seed) {}
  bool append(dbf::Table& t, std::uint32_t records) {
    for (const std::uint32_t last = appended_ + records; appended_ < last;) {
      const std::uint32_t i = ++appended_;
      if (!t.appendBlank()) return false;
      code_.setText(std::to_string(i));
      name_.setText(names_.next());
      number_ = base::Value(static_cast<double>(names_.number()));
      date_ = base::Value(base::Date{static_cast<std::int32_t>(2451545 + names_.rng()() % 7300)});
      amount_ = base::Value(i * 1.25);
      if (!t.setFieldValue(0, code_) || !t.setFieldValue(1, name_) || !t.setFieldValue(2, number_) ||
          !t.setFieldValue(3, date_) || !t.setFieldValue(4, amount_) || !t.setFieldValue(5, notes_))
        return false;
    }
    return true;
  }

 private:
  Names names_;
  std::uint32_t appended_ = 0;
  base::Value code_, name_, number_{0.0}, date_{base::makeDate(2011, 3, 1)}, amount_{0.0};
  const base::Value notes_{"Cliente de prueba"};
};

// Appends kRecords records with every field set, to a table opened exclusively.
bool fill(dbf::Table& t, unsigned seed, std::uint32_t records = kRecords) {
  Filler filler(seed);
  return filler.append(t, records);
}

// The table the build and the seeks read: one million records, no index, made once.
const std::string& realTable() {
  static const std::string path = [] {
    startEngine();
    const std::string p = folder() + "/clientes.dbf";
    if (!dbf::createTable(p, kFields)) std::abort();
    std::unique_ptr<dbf::Table> t = dbf::Table::open(p, dbf::OpenOptions{true, false});
    if (!t || !fill(*t, 1) || !t->close()) std::abort();
    return p;
  }();
  return path;
}

// The process's high-water mark of resident memory; 0 when the system does not say.
double peakRssMB() {
  struct rusage usage {};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The resident memory the process holds now, of one kind: "RssAnon" (what it asked for),
// "RssFile" (pages of files it shows through views, which the system holds for the files anyway) or
// "VmRSS" (all of it); or its high-water mark ("VmHWM"). 0 when the system does not say.
double rssNowMB(const std::string& kind) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::string(line).rfind(kind + ":", 0) == 0) kb = std::atof(line + kind.size() + 1);
  std::fclose(status);
  return kb / 1024.0;
}

// A new empty table, opened exclusively, with the four tags the appends keep: two that take their
// keys at random places (the name and a number), one with many keys alike (a date) and one whose
// keys come nearly in order (the code, as text).
std::unique_ptr<dbf::Table> newTableWith4Tags(const std::string& path) {
  (void)dbf::eraseTable(path);
  if (!dbf::createTable(path, kFields)) return nullptr;
  std::unique_ptr<dbf::Table> t = dbf::Table::open(path, dbf::OpenOptions{true, false});
  if (!t || !t->createTag("NOMBRE", "Upper(cNombre) + Str(nNum, 9)", ".NOT. DELETED()") ||
      !t->createTag("NUM", "nNum") || !t->createTag("FECHA", "dFecha") || !t->createTag("CODIGO", "cCodigo"))
    return nullptr;
  return t;
}

void BM_Append1MWith4Tags(benchmark::State& state) {
  startEngine();
  const auto records = static_cast<std::uint32_t>(state.range(0));
  const std::string path = folder() + "/altas.dbf";
  double indexMB = 0;
  Took took;
  double checkSeconds = 0;
  double appendsPeak = 0;
  double anonMB = 0;
  double fileMB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<dbf::Table> t = newTableWith4Tags(path);
    if (!t) return state.SkipWithError("create failed");
    state.ResumeTiming();
    const Stopwatch watch;
    if (!fill(*t, 2, records)) return state.SkipWithError(t->lastFailure().message.c_str());
    const Took filled{watch.wall(), watch.cpu()};
    state.PauseTiming();
    anonMB = rssNowMB("RssAnon");
    fileMB = rssNowMB("RssFile");
    state.ResumeTiming();
    const Stopwatch closing;
    if (!t->close()) return state.SkipWithError(t->lastFailure().message.c_str());
    took.wall += filled.wall + closing.wall();
    took.cpu += filled.cpu + closing.cpu();
    state.PauseTiming();
    appendsPeak = peakRssMB();
    const Stopwatch checking;
    {
      std::error_code failed;
      const auto size = std::filesystem::file_size(folder() + "/altas.cdx", failed);
      if (!failed) indexMB = static_cast<double>(size) / (1024.0 * 1024.0);
      std::unique_ptr<dbf::Table> check = dbf::Table::open(path, dbf::OpenOptions{true, false});
      const dbf::CdxStatus checked = check->index().cdx().check();
      if (!checked) return state.SkipWithError(checked.error().message.c_str());
    }
    checkSeconds += checking.cpu();
    state.ResumeTiming();
  }
  state.counters["records_per_s"] = benchmark::Counter(records, benchmark::Counter::kIsIterationInvariantRate);
  // The cost of one append, on the clock and in processor time, and the processor time of the
  // check of the index written (a walk of every page: it should grow as the index does, no more).
  // The run of five million states its cost per append against the run of one million before it
  // (x_1M, x_1M_cpu): the cost of an append should not grow with the table. The two runs are a
  // minute apart and the ratio moves with the machine between them; BM_Append5MAgainst1MInTurns
  // states it from tables filled in turns.
  const double appends = static_cast<double>(records) * static_cast<double>(state.iterations());
  state.counters["us_per_append"] = took.wall * 1e6 / appends;
  state.counters["us_per_append_cpu"] = took.cpu * 1e6 / appends;
  state.counters["check_s_cpu"] = checkSeconds / static_cast<double>(state.iterations());
  static Took perAppendAt1M;
  const Took perAppend{took.wall / appends, took.cpu / appends};
  if (records == 1'000'000) perAppendAt1M = perAppend;
  else if (perAppendAt1M.cpu > 0) stateRatio(state, "1M", perAppend, perAppendAt1M);
  // The process's high-water mark (the index pages an update keeps are written back past the
  // cache's limit, so it does not grow with the table), stated against the size of the index the
  // appends wrote; and the mark as the appends left it, before the check walks the index they wrote
  // (peak_rss_appends_MB). The mark counts the pages of an index larger than what it keeps, which
  // its searches read from a view of the file: what the process holds at the end of the appends is
  // stated apart, the memory it asked for (rss_anon_MB) and the pages of files it shows
  // (rss_file_MB), which the system keeps for the files whoever reads them.
  if (const double peak = peakRssMB(); peak > 0) {
    state.counters["peak_rss_MB"] = peak;
    state.counters["peak_rss_appends_MB"] = appendsPeak;
    state.counters["rss_anon_MB"] = anonMB;
    state.counters["rss_file_MB"] = fileMB;
    state.counters["index_MB"] = indexMB;
    if (indexMB > 0) state.counters["x_index_size"] = peak / indexMB;
  }
}
// At one and at five million records: the cost of an append should not grow with the table.
BENCHMARK(BM_Append1MWith4Tags)->Arg(1'000'000)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The cost of an append to a table that grows to five million records against one that grows to a
// million, the two filled in the same run in turns, a fiftieth of each at a time: each share of the
// larger table's appends runs within seconds of the smaller's, so both meet the machine as it is
// then. On a machine shared with others the speed of memory moves by a tenth from one minute to the
// next, and an append waits for memory at every level of four trees: the runs of
// BM_Append1MWith4Tags, a minute apart, compare the machine's moments as much as the tables.
// States the cost of an append to each (us_per_append_5M, us_per_append_1M) and their ratio, on the
// clock and in processor time (x_1M, x_1M_cpu); the close of each table counts as its appends.
void BM_Append5MAgainst1MInTurns(benchmark::State& state) {
  startEngine();
  constexpr std::uint32_t kTurns = 50;
  constexpr std::uint32_t kSmall = 1'000'000;
  constexpr std::uint32_t kLarge = 5'000'000;
  const std::string smallPath = folder() + "/turnos1.dbf";
  const std::string largePath = folder() + "/turnos5.dbf";
  Took small;
  Took large;
  const auto timed = [](Took& took, auto&& work) {
    const Stopwatch watch;
    const bool done = work();
    took.wall += watch.wall();
    took.cpu += watch.cpu();
    return done;
  };
  for (auto _ : state) {
    std::unique_ptr<dbf::Table> s = newTableWith4Tags(smallPath);
    std::unique_ptr<dbf::Table> l = newTableWith4Tags(largePath);
    if (!s || !l) return state.SkipWithError("create failed");
    Filler smallFill(2);
    Filler largeFill(2);
    for (std::uint32_t turn = 0; turn < kTurns; ++turn) {
      if (!timed(small, [&] { return smallFill.append(*s, kSmall / kTurns); }))
        return state.SkipWithError(s->lastFailure().message.c_str());
      if (!timed(large, [&] { return largeFill.append(*l, kLarge / kTurns); }))
        return state.SkipWithError(l->lastFailure().message.c_str());
    }
    if (!timed(small, [&] { return s->close(); })) return state.SkipWithError(s->lastFailure().message.c_str());
    if (!timed(large, [&] { return l->close(); })) return state.SkipWithError(l->lastFailure().message.c_str());
    state.PauseTiming();
    s.reset();
    l.reset();
    (void)dbf::eraseTable(smallPath);
    (void)dbf::eraseTable(largePath);
    state.ResumeTiming();
  }
  const auto iterations = static_cast<double>(state.iterations());
  const Took perSmall{small.wall / (kSmall * iterations), small.cpu / (kSmall * iterations)};
  const Took perLarge{large.wall / (kLarge * iterations), large.cpu / (kLarge * iterations)};
  state.counters["us_per_append_1M"] = perSmall.wall * 1e6;
  state.counters["us_per_append_5M"] = perLarge.wall * 1e6;
  stateRatio(state, "1M", perLarge, perSmall);
}
BENCHMARK(BM_Append5MAgainst1MInTurns)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same appends to a shared table: each record's keys are written under the index lock before
// it is unlocked (fewer records: each append also flushes the table, as a shared append must).
void BM_SharedAppendsWith3Tags(benchmark::State& state) {
  startEngine();
  const std::uint32_t count = static_cast<std::uint32_t>(state.range(0));
  const std::string path = folder() + "/compartida.dbf";
  for (auto _ : state) {
    state.PauseTiming();
    (void)dbf::eraseTable(path);
    if (!dbf::createTable(path, kFields)) return state.SkipWithError("create failed");
    {
      std::unique_ptr<dbf::Table> t = dbf::Table::open(path, dbf::OpenOptions{true, false});
      if (!t || !t->createTag("NOMBRE", "Upper(cNombre) + Str(nNum, 9)", ".NOT. DELETED()") ||
          !t->createTag("NUM", "nNum") || !t->createTag("FECHA", "dFecha") || !t->close())
        return state.SkipWithError("tags failed");
    }
    std::unique_ptr<dbf::Table> t = dbf::Table::open(path, dbf::OpenOptions{false, false});
    Names names(3);
    base::Value name, number(0.0);
    state.ResumeTiming();
    for (std::uint32_t i = 1; i <= count; ++i) {
      name.setText(names.next());
      number = base::Value(static_cast<double>(names.number()));
      if (!t->appendBlank() || !t->setFieldValue(1, name) || !t->setFieldValue(2, number) || !t->unlock())
        return state.SkipWithError(t->lastFailure().message.c_str());
    }
  }
  state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SharedAppendsWith3Tags)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TagBuildOn1MRecords(benchmark::State& state) {
  const std::string& path = realTable();
  std::unique_ptr<dbf::Table> t = dbf::Table::open(path, dbf::OpenOptions{true, false});
  if (!t) return state.SkipWithError("open failed");
  for (auto _ : state) {
    if (!t->createTag("NOMBRE", "Upper(cNombre) + Str(nNum, 9)"))
      return state.SkipWithError(t->lastFailure().message.c_str());
  }
  if (!t->close()) return state.SkipWithError("close failed");
  state.counters["records_per_s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TagBuildOn1MRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same tag built through a work area, as INDEX ON builds it, over a table of a million and of five
// million records (140 and 700 MB, no index, made for it and erased after): the memory the build adds
// to the process at its peak (peak_growth_MB) and the process's own peak (peak_rss_MB), which must not
// grow with the table, and its time per record. A child process builds it, so that the peak is the
// build's alone.
void BM_TagBuildThroughArea(benchmark::State& state) {
  const auto records = static_cast<std::uint32_t>(state.range(0));
  startEngine();
  const std::string path = folder() + "/grande.dbf";
  {
    (void)dbf::eraseTable(path);
    std::unique_ptr<dbf::Table> t;
    if (dbf::createTable(path, kFields)) t = dbf::Table::open(path, dbf::OpenOptions{true, false});
    if (!t || !fill(*t, 5, records) || !t->close()) return state.SkipWithError("fill failed");
  }
  struct Report {
    double seconds = 0;
    long growthKiB = 0;
    long peakKiB = 0;
  };
  Report last;
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) return state.SkipWithError("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) return state.SkipWithError("fork failed");
    if (child == 0) {
      ::close(out[0]);
      dbf::resetWorkAreas();
      if (!dbf::useTable(path, dbf::UseOptions{"GRANDE", true})) ::_exit(2);
      // A child starts with its parent's memory: what earlier benchmarks freed is given back first
      // (the build would otherwise reuse it unseen), and their high-water mark (the appends' may lie
      // far above what the build needs) is set back to what the child holds now.
      ::malloc_trim(0);
      if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        if (std::fclose(refs) != 0) ::_exit(5);
      } else {
        ::_exit(5);
      }
      Report report;
      const double before = rssNowMB("VmRSS");
      const Stopwatch watch;
      if (!dbf::currentArea()->createTag("NOMBRE", "Upper(cNombre) + Str(nNum, 9)")) ::_exit(3);
      report.seconds = watch.wall();
      report.growthKiB = static_cast<long>((rssNowMB("VmHWM") - before) * 1024.0);
      report.peakKiB = static_cast<long>(rssNowMB("VmHWM") * 1024.0);
      dbf::resetWorkAreas();
      ::_exit(::write(out[1], &report, sizeof report) == sizeof report ? 0 : 4);
    }
    ::close(out[1]);
    const bool told = ::read(out[0], &last, sizeof last) == sizeof last;
    ::close(out[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !told)
      return state.SkipWithError("the build failed in the child process");
    state.SetIterationTime(last.seconds);
  }
  std::error_code failed;
  const auto indexBytes = std::filesystem::file_size(folder() + "/grande.cdx", failed);
  (void)dbf::eraseTable(path);
  if (failed) return state.SkipWithError("no index was written");
  state.counters["index_MB"] = static_cast<double>(indexBytes) / (1024.0 * 1024.0);
  state.counters["peak_growth_MB"] = static_cast<double>(last.growthKiB) / 1024.0;
  state.counters["peak_rss_MB"] = static_cast<double>(last.peakKiB) / 1024.0;
  state.counters["us_per_record"] = last.seconds * 1e6 / records;
}
// At a million records and at five, so that the build's memory shows whether it grows with the table.
BENCHMARK(BM_TagBuildThroughArea)->Arg(1'000'000)->Arg(5'000'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The tags of a small table made together, as a data update makes them for each table it fills: a
// thousand records without an index, six tags of the forms such tables use made together through a
// work area, again and again: how many tags and keys a second.
void BM_TagBuildSmallTable(benchmark::State& state) {
  constexpr std::uint32_t kSmall = 1000;
  startEngine();
  const std::string path = folder() + "/pequena.dbf";
  (void)dbf::eraseTable(path);
  {
    std::unique_ptr<dbf::Table> t;
    if (dbf::createTable(path, kFields)) t = dbf::Table::open(path, dbf::OpenOptions{true, false});
    if (!t || !fill(*t, 7, kSmall) || !t->close()) return state.SkipWithError("fill failed");
  }
  dbf::resetWorkAreas();
  if (!dbf::useTable(path, dbf::UseOptions{"PEQUENA", true})) return state.SkipWithError("open failed");
  const std::vector<dbf::TagRequest> tags = {
      {"CODIGO", "cCodigo"},
      {"NOMBRE", "Upper( cNombre )"},
      {"NUM", "nNum"},
      {"SERIE", "cCodigo + Str( nNum, 9 )"},
      {"FECHA", "cCodigo + DToS( dFecha )"},
      {"VIVOS", "Upper( cNotas )", ".NOT. DELETED()"},
  };
  for (auto _ : state) {
    // Into a table without an index, as the update's tables come.
    state.PauseTiming();
    const bool erased = dbf::currentArea()->deleteAllTags();
    state.ResumeTiming();
    if (!erased) return state.SkipWithError("the index was not erased");
    if (dbf::currentArea()->createTags(tags) != tags.size()) return state.SkipWithError("the tags were not made");
  }
  dbf::resetWorkAreas();
  (void)dbf::eraseTable(path);
  state.counters["tags_per_s"] =
      benchmark::Counter(static_cast<double>(tags.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["keys_per_s"] =
      benchmark::Counter(static_cast<double>(tags.size() * kSmall), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TagBuildSmallTable)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A table of kMemoRecords records as the programs' tables are: the fields of the real table and a
// memo field, each record with a short note in it. Made once.
constexpr std::uint32_t kMemoRecords = 200'000;

const std::string& memoTable() {
  static const std::string path = [] {
    startEngine();
    const std::string p = folder() + "/notas.dbf";
    std::vector<dbf::FieldSpec> fields = kFields;
    fields.push_back({"MNOTAS", 'M', 10, 0});
    if (!dbf::createTable(p, fields)) std::abort();
    std::unique_ptr<dbf::Table> t = dbf::Table::open(p, dbf::OpenOptions{true, false});
    if (!t) std::abort();
    Names names(3);
    for (std::uint32_t i = 1; i <= kMemoRecords; ++i) {
      if (!t->appendBlank() || !t->setFieldValue(0, base::Value(std::to_string(i))) ||
          !t->setFieldValue(1, base::Value(names.next())) ||
          !t->setFieldValue(2, base::Value(static_cast<double>(names.number()))) ||
          !t->setMemo(6, "Cliente de prueba " + std::to_string(i) + ": llamar antes de servir el pedido."))
        std::abort();
    }
    if (!t->close()) std::abort();
    return p;
  }();
  return path;
}

// The table at path in a work area of its own (shared or exclusive), with its NOMBRE tag made once;
// nullptr with the reason when it cannot be had.
dbf::WorkArea* tableInArea(const std::string& path, bool shared, const char** why) {
  dbf::resetWorkAreas();
  {
    std::unique_ptr<dbf::Table> t = dbf::Table::open(path, dbf::OpenOptions{true, false});
    if (!t || (t->index().orderOf("NOMBRE") == 0 && !t->createTag("NOMBRE", "Upper(cNombre) + Str(nNum, 9)")) ||
        !t->close()) {
      *why = "tag failed";
      return nullptr;
    }
  }
  if (!dbf::useTable(path, dbf::UseOptions{"CLIENTES", !shared})) {
    *why = "use failed";
    return nullptr;
  }
  return dbf::currentArea();
}

dbf::WorkArea* realTableInArea(bool shared, const char** why) { return tableInArea(realTable(), shared, why); }

// Times the seeks of every key, each of which must be found. The shared seeks (run second) are
// stated against the exclusive ones of the same run, which the exclusive run leaves in `exclusive`.
void timeSeeks(benchmark::State& state, dbf::WorkArea& area, const std::vector<base::Value>& keys, bool shared,
               Took& exclusive) {
  std::uint64_t found = 0;
  Took took;
  for (auto _ : state) {
    const Stopwatch watch;
    for (const base::Value& k : keys) found += area.seek(k, false) ? 1 : 0;
    took.wall += watch.wall();
    took.cpu += watch.cpu();
  }
  const auto count = static_cast<std::int64_t>(keys.size());
  if (found != static_cast<std::uint64_t>(count) * state.iterations()) state.SkipWithError("a seek missed");
  state.counters["seeks_per_s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  if (!shared) exclusive = took;
  else stateRatio(state, "exclusive", took, exclusive);
  dbf::resetWorkAreas();
}

// Random seeks of keys that exist (the whole 49-byte key, and its first 12 bytes as a prefix),
// through SEEK of a work area: the key evaluated into bytes, the cursor's seek, the record read
// and its visibility checked. Range 0: exclusive; 1: shared (each seek reads the index header
// again, as another workstation may have changed the index), stated against the exclusive seeks
// of the same run (x_exclusive).
void BM_RandomSeeks1M(benchmark::State& state) {
  const bool shared = state.range(0) == 1;
  const char* why = "";
  dbf::WorkArea* opened = realTableInArea(shared, &why);
  if (opened == nullptr) return state.SkipWithError(why);
  dbf::WorkArea& area = *opened;
  if (!area.setOrderName("NOMBRE")) return state.SkipWithError("no order");
  // The keys to look for, read from the records themselves.
  std::vector<base::Value> keys;
  {
    auto key = expr::Expression::compile("Upper(cNombre) + Str(nNum, 9)");
    std::mt19937 rng(5);
    for (std::uint32_t i = 0; i < kRecords; ++i) {
      if (!area.goTo(1 + rng() % kRecords)) return state.SkipWithError("goto failed");
      std::string text = key->eval().text();
      if (i % 2) text.resize(12);
      keys.emplace_back(std::move(text));
    }
  }
  static Took exclusive;
  timeSeeks(state, area, keys, shared, exclusive);
}
BENCHMARK(BM_RandomSeeks1M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same seeks on a table with a memo field (the programs' tables have one), reading no memo:
// a shared seek drops what it cached of the memo file as of the table, and must not pay a call on
// the memo file for it. Range 0: exclusive; 1: shared, stated against the exclusive seeks of the
// same run (x_exclusive, wall and processor time).
void BM_RandomSeeksWithMemo(benchmark::State& state) {
  const bool shared = state.range(0) == 1;
  const char* why = "";
  dbf::WorkArea* opened = tableInArea(memoTable(), shared, &why);
  if (opened == nullptr) return state.SkipWithError(why);
  dbf::WorkArea& area = *opened;
  if (!area.setOrderName("NOMBRE")) return state.SkipWithError("no order");
  std::vector<base::Value> keys;
  {
    auto key = expr::Expression::compile("Upper(cNombre) + Str(nNum, 9)");
    std::mt19937 rng(7);
    for (std::uint32_t i = 0; i < kMemoRecords; ++i) {
      if (!area.goTo(1 + rng() % kMemoRecords)) return state.SkipWithError("goto failed");
      keys.emplace_back(key->eval().text());
    }
  }
  static Took exclusive;
  timeSeeks(state, area, keys, shared, exclusive);
}
BENCHMARK(BM_RandomSeeksWithMemo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// A walk of the whole table through a work area, in the order of the NOMBRE tag against the natural
// order of the same table in the same run (range 0: natural, 1: tag order; range 1 of the second
// argument: shared; of the third: each record's cNombre is read, so every record is read). A walk
// in key order visits the records scattered over the file; one that reads no field reads no record.
// The tag-order walks state how many times their natural walk they took (x_natural).
void BM_WalkOf1M(benchmark::State& state) {
  const bool inTagOrder = state.range(0) == 1;
  const bool shared = state.range(1) == 1;
  const bool reads = state.range(2) == 1;
  const char* why = "";
  dbf::WorkArea* opened = realTableInArea(shared, &why);
  if (opened == nullptr) return state.SkipWithError(why);
  dbf::WorkArea& area = *opened;
  if (inTagOrder && !area.setOrderName("NOMBRE")) return state.SkipWithError("no order");
  std::uint64_t visited = 0;
  std::uint64_t named = 0;
  base::Value name;
  Took took;
  for (auto _ : state) {
    const Stopwatch watch;
    if (!area.goTop()) return state.SkipWithError("top failed");
    while (!area.eof()) {
      ++visited;
      if (reads && area.fieldGet(2, name)) named += name.text().empty() ? 0 : 1;
      (void)area.skip(1);  // false at the end, where eof() stops the walk
    }
    took.wall += watch.wall();
    took.cpu += watch.cpu();
  }
  if (reads && named != visited) state.SkipWithError("a name was not read");
  if (visited != static_cast<std::uint64_t>(kRecords) * state.iterations()) state.SkipWithError("records missed");
  state.counters["records_per_s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
  // The walk in tag order against the natural one of the same kind (shared, reads), run just before.
  static std::map<std::pair<bool, bool>, Took> natural;
  if (!inTagOrder) natural[{shared, reads}] = took;
  else stateRatio(state, "natural", took, natural[{shared, reads}]);
  dbf::resetWorkAreas();
}
BENCHMARK(BM_WalkOf1M)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->ArgNames({"tag", "shared", "reads"})->Unit(benchmark::kMillisecond)->Iterations(2);

// The same walk backwards (SKIP -1 from the bottom), exclusive, reading no field: the tag-order walk
// states how many times the natural one of the same run it took (x_natural).
void BM_WalkBackOf1M(benchmark::State& state) {
  const bool inTagOrder = state.range(0) == 1;
  const char* why = "";
  dbf::WorkArea* opened = realTableInArea(false, &why);
  if (opened == nullptr) return state.SkipWithError(why);
  dbf::WorkArea& area = *opened;
  if (inTagOrder && !area.setOrderName("NOMBRE")) return state.SkipWithError("no order");
  std::uint64_t visited = 0;
  Took took;
  for (auto _ : state) {
    const Stopwatch watch;
    if (!area.goBottom()) return state.SkipWithError("bottom failed");
    do ++visited;
    while (area.skip(-1));
    took.wall += watch.wall();
    took.cpu += watch.cpu();
  }
  if (visited != static_cast<std::uint64_t>(kRecords) * state.iterations()) state.SkipWithError("records missed");
  state.counters["records_per_s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
  static Took natural;
  if (!inTagOrder) natural = took;
  else stateRatio(state, "natural", took, natural);
  dbf::resetWorkAreas();
}
BENCHMARK(BM_WalkBackOf1M)->Arg(0)->Arg(1)->ArgName("tag")->Unit(benchmark::kMillisecond)->Iterations(2);

// The forward walk under SET DELETED (exclusive, reading no field): each record the walk lands on
// has its deleted flag looked at. The tag-order walk states how many times its natural one it took.
void BM_WalkOf1MSetDeleted(benchmark::State& state) {
  const bool inTagOrder = state.range(0) == 1;
  const char* why = "";
  dbf::WorkArea* opened = realTableInArea(false, &why);
  if (opened == nullptr) return state.SkipWithError(why);
  dbf::WorkArea& area = *opened;
  if (inTagOrder && !area.setOrderName("NOMBRE")) return state.SkipWithError("no order");
  base::settings().deleted = true;
  std::uint64_t visited = 0;
  Took took;
  for (auto _ : state) {
    const Stopwatch watch;
    if (!area.goTop()) break;
    do ++visited;
    while (area.skip(1));
    took.wall += watch.wall();
    took.cpu += watch.cpu();
  }
  base::settings().deleted = false;
  if (visited != static_cast<std::uint64_t>(kRecords) * state.iterations()) state.SkipWithError("records missed");
  state.counters["records_per_s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
  static Took natural;
  if (!inTagOrder) natural = took;
  else stateRatio(state, "natural", took, natural);
  dbf::resetWorkAreas();
}
BENCHMARK(BM_WalkOf1MSetDeleted)->Arg(0)->Arg(1)->ArgName("tag")->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) { return bench::runBenchmarksAndRemoveWorkFolder(argc, argv); }
