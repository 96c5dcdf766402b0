// vaultcopy on an installation that upgrade2011 made from a builder origin of many companies, against
// the same files deflated at level 6 into one archive by the benchmark itself, measured in the same
// run: the ratio says how much more than compressing its bytes the backup costs.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/installation.h"
#include "installation_bench.h"
#include "os/process.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string name;
  std::string bytes;
};

// The installation the backup copies: the origin brought to 2011 by the program itself, with vaultcopy
// and the files it needs beside it in its program folder.
const std::string& installation() {
  static const std::string root = [] {
    const std::string made = bench::folder() + "/INSTALACION";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!fixtures::buildDestination(made, {})) std::abort();
    const auto run = os::startProgram(ZS_BIN_DIR "/upgrade2011", {bench::origin(), made + "/EXE", "2"}, true);
    if (!run || !run->exitCode || *run->exitCode != 0) std::abort();
    std::ifstream list(ZS_BIN_DIR "/vaultcopy.files");
    for (std::string name; std::getline(list, name);) {
      if (name.empty()) continue;
      fs::copy_file(std::string(ZS_BIN_DIR) + "/" + name, made + "/EXE/" + name, fs::copy_options::overwrite_existing);
      ::chmod((made + "/EXE/" + name).c_str(), 0755);
    }
    return made;
  }();
  return root;
}

bool backUp(const std::string& out) {
  fs::remove_all(out);
  const std::string exe = installation() + "/EXE";
  const auto run = os::startProgram(exe + "/vaultcopy", {"resultado.txt", "/SILENCE", "/OUT=" + out}, true, exe);
  return run && run->exitCode && *run->exitCode == 1;
}

// Every entry of every archive a backup wrote, read back once: the very bytes the backup compressed.
const std::vector<Entry>& entriesOfABackup() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> all;
    const std::string out = bench::folder() + "/MUESTRA";
    if (!backUp(out)) std::abort();
    for (const auto& file : fs::recursive_directory_iterator(out)) {
      if (!file.is_regular_file()) continue;
      int error = 0;
      zip_t* archive = zip_open(file.path().c_str(), ZIP_RDONLY, &error);
      if (archive == nullptr) continue;
      const zip_int64_t count = zip_get_num_entries(archive, 0);
      for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, i, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) continue;
        zip_file_t* entry = zip_fopen_index(archive, i, 0);
        if (entry == nullptr) continue;
        Entry e{file.path().filename().string() + "/" + st.name, std::string(st.size, '\0')};
        if (zip_fread(entry, e.bytes.data(), st.size) == static_cast<zip_int64_t>(st.size)) all.push_back(std::move(e));
        zip_fclose(entry);
      }
      zip_discard(archive);
    }
    return all;
  }();
  return entries;
}

void BM_DeflateLevel6(benchmark::State& state) {
  const std::vector<Entry>& entries = entriesOfABackup();
  const std::string path = bench::folder() + "/deflate6.zip";
  std::int64_t bytes = 0;
  for (auto _ : state) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return state.SkipWithError("archive not created");
    for (const Entry& e : entries) {
      zip_source_t* source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
      const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_OVERWRITE);
      if (index < 0) {
        zip_source_free(source);
        zip_discard(archive);
        return state.SkipWithError("entry not added");
      }
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(archive) != 0) {
      zip_discard(archive);
      return state.SkipWithError("archive not written");
    }
  }
  for (const Entry& e : entries) bytes += static_cast<std::int64_t>(e.bytes.size());
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DeflateLevel6)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Vaultcopy(benchmark::State& state) {
  (void)entriesOfABackup();
  for (auto _ : state) {
    if (!backUp(bench::folder() + "/COPIAS")) return state.SkipWithError("vaultcopy failed");
  }
  state.counters["companies"] = bench::companies();
}
BENCHMARK(BM_Vaultcopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
