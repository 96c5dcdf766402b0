// upgrade2011 on a builder installation of many companies, against a plain copy of the same origin
// measured in the same run: the ratio says how much more than moving its bytes the update costs.
// The update runs as the program itself, unattended, as a customer's run would.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fixtures/installation.h"
#include "installation_bench.h"
#include "os/process.h"

namespace {

namespace fs = std::filesystem;
using bench::folder;
using bench::origin;

// Each iteration writes a folder of its own, all removed with the run's folder at the end: removing
// one just before the next is written would time the removal, and on a file system without a journal
// every file made soon after many were erased costs a search past their inodes.
int gIteration = 0;

std::string freshFolder(const char* name) { return folder() + "/" + name + std::to_string(++gIteration); }

void BM_CopyOfTheOrigin(benchmark::State& state) {
  const std::string& from = origin();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string to = freshFolder("COPIA");
    state.ResumeTiming();
    fs::copy(from, to, fs::copy_options::recursive);
  }
}
BENCHMARK(BM_CopyOfTheOrigin)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Upgrade2011(benchmark::State& state) {
  const std::string& from = origin();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string destination = freshFolder("DESTINO");
    if (!fixtures::buildDestination(destination, {})) return state.SkipWithError("destination not written");
    state.ResumeTiming();
    const auto run = os::startProgram(ZS_BIN_DIR "/upgrade2011", {from, destination + "/EXE", "2"}, true);
    if (!run || !run->exitCode || *run->exitCode != 0) return state.SkipWithError("upgrade2011 failed");
  }
  state.counters["companies"] = bench::companies();
}
BENCHMARK(BM_Upgrade2011)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
