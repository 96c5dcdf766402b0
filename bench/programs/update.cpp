// upgrade2011 on a builder installation of many companies, against a plain copy of the same origin
// measured in the same run: the ratio says how much more than moving its bytes the update costs.
// The update runs as the program itself, unattended, as a customer's run would.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/installation.h"
#include "os/process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCompanies = 20;

const std::string& folder() {
  static const std::string* path = [] {
    auto* made = new std::string("/tmp/updbench.XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) std::abort();
    std::atexit([] { fs::remove_all(folder()); });
    return made;
  }();
  return *path;
}

// The origin, written once for the whole run.
const std::string& origin() {
  static const std::string path = [] {
    const std::string root = folder() + "/ORIGEN";
    fixtures::OriginPlan plan;
    plan.companies.clear();
    for (int i = 1; i <= kCompanies; ++i) {
      const std::string code = (i < 10 ? "0" : "") + std::to_string(i);
      plan.companies.push_back({code, "EMPRESA " + code, ""});
    }
    plan.volume.clients = 50;
    plan.volume.articles = 50;
    plan.volume.documents = 40;
    if (!fixtures::buildOrigin(root, plan)) std::abort();
    return root;
  }();
  return path;
}

void BM_CopyOfTheOrigin(benchmark::State& state) {
  const std::string& from = origin();
  for (auto _ : state) {
    const std::string to = folder() + "/COPIA";
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
  }
}
BENCHMARK(BM_CopyOfTheOrigin)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Upgrade2011(benchmark::State& state) {
  const std::string& from = origin();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string destination = folder() + "/DESTINO";
    fs::remove_all(destination);
    if (!fixtures::buildDestination(destination, {})) return state.SkipWithError("destination not written");
    state.ResumeTiming();
    const auto run = os::startProgram(ZS_BIN_DIR "/upgrade2011", {from, destination + "/EXE", "2"}, true);
    if (!run || !run->exitCode || *run->exitCode != 0) return state.SkipWithError("upgrade2011 failed");
  }
  state.counters["companies"] = kCompanies;
}
BENCHMARK(BM_Upgrade2011)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
