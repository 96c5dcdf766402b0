// upgrade2011 on a builder installation of many companies, against `cp -r` of the installation it
// wrote, measured in the same run: the ratio says how much more than writing the result's bytes the
// update costs. The update runs as the program itself, unattended, as a customer's run would.
//
// Each iteration writes a fresh destination (not timed), runs the update on it, then copies the
// result with `cp -r` into a folder of its own; both are timed by the wall clock, as a user waits for
// them, and by the CPU time of the processes they ran (getrusage(RUSAGE_CHILDREN) around the run).
// Before each timed run the file system's pending writes are flushed (not timed): the update ends by
// making its files durable, which on a file system with the last copy and the fresh destination still
// in the cache would also wait for their writes, work neither the update nor the copy asked for.
//
// The update and its copy run in pairs, one after the other in each iteration, on the same processors:
// the benchmark pins itself, and so every program it starts, to the first ZS_BENCH_CPUS processors it
// may use (4 unless 1 to 64), so that both sides of a pair meet the same cores and the machine's other
// work moves both alike.
//
// Counters, in seconds: upd_wall / upd_cpu for the update, cp_wall / cp_cpu for the copy, each the
// minimum and the median of the iterations (_min, _med); wall_ratio, the median of the update's
// wall time over the median of the copy's; cpu_ratio, the median of the update's CPU time (the
// program, its workers and upgrade2012) over the median of the copy's wall time; and cpu_cpu_ratio,
// the same over the median of the copy's own CPU time. cpus is the number of processors pinned. result_MB is the size of the installation the
// update wrote. The origin is a large customer's, 99 companies asked (98 written) of 400 clients,
// 400 articles and 400 invoices of 5 lines each; ZS_BENCH_COMPANIES asks fewer for a quicker run
// (bench/programs/installation_bench.h); ZS_BENCH_RUNS the pairs (5 unless 1 to 20);
// ZS_BENCH_BIN names another bin/ folder whose upgrade2011 is measured (to compare two builds on
// one machine); by default this build's.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/installation.h"
#include "installation_bench.h"
#include "os/process.h"

namespace {

namespace fs = std::filesystem;
using bench::Cost;
using bench::folder;
using bench::measure;
using bench::origin;

// Each iteration writes folders of its own, all removed with the run's folder at the end: removing
// one just before the next is written would time the removal, and on a file system without a journal
// every file made soon after many were erased costs a search past their inodes.
int gIteration = 0;

std::string freshFolder(const char* name) { return folder() + "/" + name + std::to_string(++gIteration); }

std::string program() {
  const char* other = std::getenv("ZS_BENCH_BIN");
  return (other != nullptr && *other != '\0' ? std::string(other) : std::string(ZS_BIN_DIR)) + "/upgrade2011";
}

int runs() {
  const char* text = std::getenv("ZS_BENCH_RUNS");
  const int asked = text != nullptr ? std::atoi(text) : 0;
  return asked >= 1 && asked <= 20 ? asked : 5;
}

// Pins this process, and so the programs it starts, to the first processors it may run on; answers
// how many.
int pinToProcessors() {
  const char* text = std::getenv("ZS_BENCH_CPUS");
  const int asked = text != nullptr ? std::atoi(text) : 0;
  const int wanted = asked >= 1 && asked <= 64 ? asked : 4;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  int count = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && count < wanted; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &pinned);
      ++count;
    }
  }
  return ::sched_setaffinity(0, sizeof pinned, &pinned) == 0 ? count : 0;
}

double megabytes(const std::string& root) {
  double bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) bytes += static_cast<double>(entry.file_size());
  }
  return bytes / 1e6;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_Upgrade2011AgainstCopyOfTheResult(benchmark::State& state) {
  const std::string& from = origin();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const int cpus = pinToProcessors();
  std::vector<double> updWall, updCpu, cpWall, cpCpu;
  std::string last;
  for (auto _ : state) {
    const std::string destination = freshFolder("DESTINO");
    if (!fixtures::buildDestination(destination, {})) return state.SkipWithError("destination not written");
    ::sync();
    const Cost update = measure([&] {
      const auto run = os::startProgram(program(), {from, destination + "/EXE", "2"}, true);
      return run && run->exitCode && *run->exitCode == 0;
    });
    if (!update.ok) return state.SkipWithError("upgrade2011 failed");
    const std::string copy = freshFolder("COPIA");
    ::sync();
    const Cost cp = measure([&] {
      const auto run = os::startProgram("cp", {"-r", destination, copy}, true);
      return run && run->exitCode && *run->exitCode == 0;
    });
    if (!cp.ok) return state.SkipWithError("cp -r of the result failed");
    state.SetIterationTime(update.wall);
    updWall.push_back(update.wall);
    updCpu.push_back(update.cpu);
    cpWall.push_back(cp.wall);
    cpCpu.push_back(cp.cpu);
    last = destination;
  }
  state.counters["upd_wall_min"] = minimum(updWall);
  state.counters["upd_wall_med"] = median(updWall);
  state.counters["upd_cpu_min"] = minimum(updCpu);
  state.counters["upd_cpu_med"] = median(updCpu);
  state.counters["cp_wall_min"] = minimum(cpWall);
  state.counters["cp_wall_med"] = median(cpWall);
  state.counters["cp_cpu_min"] = minimum(cpCpu);
  state.counters["cp_cpu_med"] = median(cpCpu);
  state.counters["wall_ratio"] = median(updWall) / median(cpWall);
  state.counters["cpu_ratio"] = median(updCpu) / median(cpWall);
  state.counters["cpu_cpu_ratio"] = median(updCpu) / median(cpCpu);
  state.counters["cpus"] = cpus;
  state.counters["result_MB"] = megabytes(last);
  state.counters["companies"] = bench::companiesWritten();
}
BENCHMARK(BM_Upgrade2011AgainstCopyOfTheResult)->Unit(benchmark::kMillisecond)->Iterations(runs())->UseManualTime();

}  // namespace
