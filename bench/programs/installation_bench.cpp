/*
 * Builds the scratch folder and the origin that benchmarks share, each held in a function-local
 * static and so made once per process, on first call. The company count goes from the environment
 * through the fixture's coder into the plan, and a failed step aborts.
 */
#include "installation_bench.h"

#include <cstdlib>
#include <filesystem>

#include "fixtures/installation.h"

namespace bench {

const std::string& folder() {
  static const std::string* path = [] {
    auto* made = new std::string("/tmp/zsbench.XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) std::abort();
    // folder() can still be called at exit because its string is never freed.
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return made;
  }();
  return *path;
}

int companies() {
  static const int count = [] {
    const char* text = std::getenv("ZS_BENCH_COMPANIES");
    const int asked = text != nullptr ? std::atoi(text) : 0;
    // Unset, non-numeric or out-of-range text gives 99: "250" becomes 99, "12" stays 12.
    return asked >= 1 && asked <= 99 ? asked : 99;
  }();
  return count;
}

int companiesWritten() { return static_cast<int>(fixtures::companiesWithCodes("", companies()).size()); }

const std::string& origin() {
  static const std::string path = [] {
    const std::string root = folder() + "/ORIGEN";
    // The installation `mkinstall origin <folder> --kind 9 --companies N --clients 400 --articles 400
    // --documents 400 --lines 5` writes: its company codes ("01", " 2", "3 ", "04" ...) and volume.
    fixtures::OriginPlan plan;
    plan.companies = fixtures::companiesWithCodes("EMPRESA ORIGEN", companies());
    plan.volume.clients = 400;
    plan.volume.articles = 400;
    plan.volume.documents = 400;
    plan.volume.linesPerDocument = 5;
    if (!fixtures::buildOrigin(root, plan)) std::abort();
    return root;
  }();
  return path;
}

}  // namespace bench
