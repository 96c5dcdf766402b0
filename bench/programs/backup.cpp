// vaultcopy on an installation that upgrade2011 made from a builder origin of many companies, against
// `zip -r -6 -q` of the same folders, measured in the same run, each iteration running both one after
// the other (interleaved). Both are programs that do their work in child processes, so each is
// measured as a user would feel it and pay for it: wall time, and the CPU time of every process it
// ran (getrusage(RUSAGE_CHILDREN) taken around the run: user + system of all descendants waited for).
//
// Counters, in seconds: vc_wall / vc_cpu for vaultcopy, zip_wall / zip_cpu for zip, each the minimum
// and the median of the iterations (_min, _med), and the ratios of the medians (wall_ratio,
// cpu_ratio; below 1 vaultcopy is the cheaper). vc_MB and zip_MB are the bytes each packed.
//
// The installation is a large customer's (99 companies asked, 98 written, of 400 clients, 400
// articles and 400 invoices of 5 lines each); ZS_BENCH_COMPANIES asks fewer for a quicker run
// (bench/programs/installation_bench.h);
// ZS_BENCH_BIN names another bin/ folder whose vaultcopy and components are measured (to compare two
// builds on one installation); by default those of this build.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/installation.h"
#include "installation_bench.h"
#include "os/process.h"

namespace {

namespace fs = std::filesystem;
using bench::Cost;
using bench::measure;

std::string binFolder() {
  const char* other = std::getenv("ZS_BENCH_BIN");
  return other != nullptr && *other != '\0' ? std::string(other) : std::string(ZS_BIN_DIR);
}

// The installation the backup copies: the origin brought to 2011 by the program itself, with vaultcopy
// and the files it needs beside it in its program folder.
const std::string& installation() {
  static const std::string root = [] {
    const std::string made = bench::folder() + "/INSTALACION";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!fixtures::buildDestination(made, {})) std::abort();
    const auto run = os::startProgram(ZS_BIN_DIR "/upgrade2011", {bench::origin(), made + "/EXE", "2"}, true);
    if (!run || !run->exitCode || *run->exitCode != 0) std::abort();
    const std::string bin = binFolder();
    std::ifstream list(bin + "/vaultcopy.files");
    for (std::string name; std::getline(list, name);) {
      if (name.empty()) continue;
      fs::copy_file(bin + "/" + name, made + "/EXE/" + name, fs::copy_options::overwrite_existing);
      ::chmod((made + "/EXE/" + name).c_str(), 0755);
    }
    return made;
  }();
  return root;
}

// The folders a full backup takes its files from: every folder of the installation but the
// programs' (which also holds the backup's temporary archives).
std::vector<std::string> dataFolders() {
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(installation())) {
    if (entry.is_directory() && entry.path().filename() != "EXE") folders.push_back(entry.path().filename().string());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

bool backUp(const std::string& out) {
  const std::string exe = installation() + "/EXE";
  const auto run = os::startProgram(exe + "/vaultcopy", {"resultado.txt", "/SILENCE", "/OUT=" + out}, true, exe);
  return run && run->exitCode && *run->exitCode == 1;
}

bool zipFolders(const std::string& archive) {
  std::vector<std::string> args = {"-r", "-6", "-q", archive};
  for (const std::string& folder : dataFolders()) args.push_back(folder);
  const auto run = os::startProgram("zip", args, true, installation());
  return run && run->exitCode && *run->exitCode == 0;
}

// The uncompressed bytes of every entry of the archives below a folder.
double packedMegabytes(const std::string& folder) {
  double bytes = 0;
  for (const auto& file : fs::recursive_directory_iterator(folder)) {
    if (!file.is_regular_file()) continue;
    int error = 0;
    zip_t* archive = zip_open(file.path().c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) continue;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t st;
      if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        bytes += static_cast<double>(st.size);
    }
    zip_discard(archive);
  }
  return bytes / 1e6;
}

double minimum(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_VaultcopyAgainstZip(benchmark::State& state) {
  const std::string copies = bench::folder() + "/COPIAS";
  const std::string zipOut = bench::folder() + "/ZIP";
  (void)installation();
  std::vector<double> vcWall, vcCpu, zipWall, zipCpu;
  bool zipFirst = false;
  for (auto _ : state) {
    // Nothing of an earlier iteration is there to be updated rather than written.
    fs::remove_all(copies);
    fs::remove_all(zipOut);
    fs::create_directories(zipOut);
    const auto vaultcopy = [&] { return measure([&] { return backUp(copies); }); };
    const auto zip = [&] { return measure([&] { return zipFolders(zipOut + "/todo.zip"); }); };
    Cost vc, z;
    if (zipFirst) {
      z = zip();
      vc = vaultcopy();
    } else {
      vc = vaultcopy();
      z = zip();
    }
    zipFirst = !zipFirst;
    if (!vc.ok) return state.SkipWithError("vaultcopy failed");
    if (!z.ok) return state.SkipWithError("zip failed (is it installed?)");
    state.SetIterationTime(vc.wall);
    vcWall.push_back(vc.wall);
    vcCpu.push_back(vc.cpu);
    zipWall.push_back(z.wall);
    zipCpu.push_back(z.cpu);
  }
  state.counters["vc_wall_min"] = minimum(vcWall);
  state.counters["vc_wall_med"] = median(vcWall);
  state.counters["vc_cpu_min"] = minimum(vcCpu);
  state.counters["vc_cpu_med"] = median(vcCpu);
  state.counters["zip_wall_min"] = minimum(zipWall);
  state.counters["zip_wall_med"] = median(zipWall);
  state.counters["zip_cpu_min"] = minimum(zipCpu);
  state.counters["zip_cpu_med"] = median(zipCpu);
  state.counters["wall_ratio"] = median(vcWall) / median(zipWall);
  state.counters["cpu_ratio"] = median(vcCpu) / median(zipCpu);
  state.counters["vc_MB"] = packedMegabytes(copies);
  state.counters["zip_MB"] = packedMegabytes(zipOut);
  state.counters["companies"] = bench::companiesWritten();
}
BENCHMARK(BM_VaultcopyAgainstZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
