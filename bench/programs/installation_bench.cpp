#include "installation_bench.h"

#include <cstdlib>
#include <filesystem>

#include "fixtures/installation.h"

namespace bench {

const std::string& folder() {
  static const std::string* path = [] {
    auto* made = new std::string("/tmp/zsbench.XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return made;
  }();
  return *path;
}

int companies() {
  static const int count = [] {
    const char* text = std::getenv("ZS_BENCH_COMPANIES");
    const int asked = text != nullptr ? std::atoi(text) : 0;
    return asked >= 1 && asked <= 99 ? asked : 20;
  }();
  return count;
}

const std::string& origin() {
  static const std::string path = [] {
    const std::string root = folder() + "/ORIGEN";
    fixtures::OriginPlan plan;
    plan.companies.clear();
    for (int i = 1; i <= companies(); ++i) {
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

}  // namespace bench
