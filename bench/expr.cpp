// Compiled evaluation of index keys over an in-memory record source, as an index build does it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "expr/expression.h"
#include "expr/host.h"

namespace {

struct Record {
  std::string cNombre;
  double nNum;
};

class ScanHost : public expr::Host {
 public:
  explicit ScanHost(const std::vector<Record>& records) : records_(records) {}
  void go(std::size_t i) { current_ = i; }
  expr::FieldRef findField(std::string_view, std::string_view name) override {
    if (name == "cNombre" || name == "CNOMBRE") return {0, 0};
    if (name == "nNum" || name == "NNUM") return {0, 1};
    return {};
  }
  void readField(expr::FieldRef ref, base::Value& out) override {
    const Record& r = records_[current_];
    if (ref.index == 0)
      out.setText(r.cNombre);
    else
      out = r.nNum;
  }

 private:
  const std::vector<Record>& records_;
  std::size_t current_ = 0;
};

std::vector<Record> makeRecords(std::size_t n) {
  std::vector<Record> records;
  records.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = "Cliente número " + std::to_string(i);
    name.resize(40, ' ');
    records.push_back({name, static_cast<double>(i * 7 % 1000003)});
  }
  return records;
}

void evalKey(benchmark::State& state, const char* key) {
  base::resetRegistry();
  expr::registerExprFunctions();
  static const std::vector<Record> records = makeRecords(1000000);
  ScanHost host(records);
  auto e = expr::Expression::compile(key);
  std::size_t i = 0;
  for (auto _ : state) {
    host.go(i);
    benchmark::DoNotOptimize(e->eval(host));
    if (++i == records.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_UpperNamePlusStr(benchmark::State& state) { evalKey(state, "Upper(cNombre) + Str(nNum, 9)"); }
void BM_Field(benchmark::State& state) { evalKey(state, "cNombre"); }
void BM_FilterNotDeleted(benchmark::State& state) { evalKey(state, ".NOT. DELETED()"); }

}  // namespace

BENCHMARK(BM_UpperNamePlusStr);
BENCHMARK(BM_Field);
BENCHMARK(BM_FilterNotDeleted);
namespace {
void BM_Str(benchmark::State& state) { evalKey(state, "Str(nNum, 9)"); }
void BM_Upper(benchmark::State& state) { evalKey(state, "Upper(cNombre)"); }
}  // namespace
BENCHMARK(BM_Str);
BENCHMARK(BM_Upper);
