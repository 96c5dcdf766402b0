// How fast the table engine reads and writes: a million records of 200 bytes appended, scanned with
// field reads (the shape of a report run or a conversion), and visited at random (look-ups by record);
// what one shared append with four tags costs in calls to the system, and how large the memo file
// grows when memos are written again and again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/value.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "os/file.h"
#include "os/syscall.h"
#include "work_folder.h"

namespace {

constexpr std::uint32_t kRecords = 1'000'000;

// 1 + 10 + 50 + 60 + 12 + 10 + 8 + 1 + 48 = 200 bytes a record.
const std::vector<dbf::FieldSpec> kFields = {
    {"CCODIGO", 'C', 10, 0},   {"CNOMBRE", 'C', 50, 0},  {"CDIRECCION", 'C', 60, 0}, {"NIMPORTE", 'N', 12, 2},
    {"NCANTIDAD", 'N', 10, 0}, {"DFECHA", 'D', 8, 0},    {"LBAJA", 'L', 1, 0},       {"CNOTAS", 'C', 48, 0},
};

const std::string& folder() { return bench::workFolder("/tmp/dbfbench.XXXXXX"); }

std::string tablePath() { return folder() + "/clientes.dbf"; }

// Appends kRecords records with every field set, exclusively, and closes the table.
bool fillTable(const std::string& path) {
  if (!dbf::createTable(path, kFields)) return false;
  std::unique_ptr<dbf::Table> t = dbf::Table::open(path, dbf::OpenOptions{true, false});
  if (!t) return false;
  base::Value code, name, amount(0.0), count(0.0), day(base::makeDate(2011, 3, 1)), flag(false);
  const base::Value address("Calle Mayor 1, 28001 Madrid");
  std::string text;
  for (std::uint32_t i = 1; i <= kRecords; ++i) {
    if (!t->appendBlank()) return false;
    text = std::to_string(i);
    code.setText(text);
    name.setText("Cliente " + text);
    amount = base::Value(i * 1.25);
    count = base::Value(static_cast<double>(i % 1000));
    flag = base::Value(i % 10 == 0);
    if (!t->setFieldValue(0, code) || !t->setFieldValue(1, name) || !t->setFieldValue(2, address) ||
        !t->setFieldValue(3, amount) || !t->setFieldValue(4, count) || !t->setFieldValue(5, day) ||
        !t->setFieldValue(6, flag)) {
      return false;
    }
  }
  return t->close();
}

void ensureTable() {
  static const bool made = fillTable(tablePath());
  if (!made) std::abort();
}

void BM_AppendMillion(benchmark::State& state) {
  for (auto _ : state) {
    const std::string path = folder() + "/append.dbf";
    if (!fillTable(path)) state.SkipWithError("append failed");
    state.PauseTiming();
    (void)dbf::eraseTable(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_AppendMillion)->Unit(benchmark::kMillisecond)->Iterations(2);

// A full scan in natural order through a work area (navigation and SET DELETED checks included),
// reading two fields of every record.
void scan(benchmark::State& state, bool exclusive) {
  ensureTable();
  dbf::resetEngine();
  if (!dbf::useTable(tablePath(), dbf::UseOptions{"CLI", exclusive})) {
    state.SkipWithError("open failed");
    return;
  }
  dbf::WorkArea& area = *dbf::currentArea();
  base::Value name, amount;
  for (auto _ : state) {
    double total = 0;
    std::uint32_t n = 0;
    for (bool more = area.goTop(); more; more = area.skip(1)) {
      (void)area.fieldGet(2, name);
      (void)area.fieldGet(4, amount);
      total += amount.number();
      ++n;
    }
    if (n != kRecords) state.SkipWithError("scan missed records");
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  dbf::resetEngine();
}
void BM_ScanMillionExclusive(benchmark::State& state) { scan(state, true); }
void BM_ScanMillionShared(benchmark::State& state) { scan(state, false); }
BENCHMARK(BM_ScanMillionExclusive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanMillionShared)->Unit(benchmark::kMillisecond);

// The same scan evaluating a filter-like expression through the work-area host per record.
void BM_ScanMillionWithExpression(benchmark::State& state) {
  ensureTable();
  dbf::resetEngine();
  if (!dbf::useTable(tablePath(), dbf::UseOptions{"CLI", true})) {
    state.SkipWithError("open failed");
    return;
  }
  dbf::WorkArea& area = *dbf::currentArea();
  auto condition = expr::Expression::compile("nImporte > 1000 .AND. !lBaja");
  for (auto _ : state) {
    std::uint32_t hits = 0;
    for (bool more = area.goTop(); more; more = area.skip(1)) hits += condition->eval().logical();
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  dbf::resetEngine();
}
BENCHMARK(BM_ScanMillionWithExpression)->Unit(benchmark::kMillisecond);

// Random record numbers, one field read each.
void BM_RandomGoto(benchmark::State& state) {
  ensureTable();
  std::unique_ptr<dbf::Table> t = dbf::Table::open(tablePath(), dbf::OpenOptions{state.range(0) != 0, false});
  std::mt19937 random(42);
  std::uniform_int_distribution<std::uint32_t> pick(1, kRecords);
  base::Value v;
  for (auto _ : state) {
    if (!t->go(pick(random))) state.SkipWithError("goto failed");
    t->fieldValue(1, v);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomGoto)->Arg(1)->Arg(0)->ArgName("exclusive");

// Calls to the system through the file layer's table (os/syscall.h) since counting started: every
// kind the table has, the locks (fcntl) and the namings of unnamed files among them.
int fileCalls() {
  int calls = 0;
  for (os::SyscallKind kind :
       {os::SyscallKind::Open, os::SyscallKind::Close, os::SyscallKind::Pread, os::SyscallKind::Pwrite,
        os::SyscallKind::Fsync, os::SyscallKind::Ftruncate, os::SyscallKind::Rename, os::SyscallKind::Unlink,
        os::SyscallKind::Syncfs, os::SyscallKind::Fstat, os::SyscallKind::Read, os::SyscallKind::Poll,
        os::SyscallKind::Stat, os::SyscallKind::Linkat, os::SyscallKind::Lock})
    calls += os::syscallCount(kind);
  return calls;
}

// A shared append as a program makes one: append, replace three fields, unlock, on a table with
// four tags opened shared, with a second holder of the table open (otherHolder:1) or not. With
// counted:1 the counter "calls" is the calls through the file layer per append (counting turns the
// file views off, so reads a view would serve are calls there); strace -c -f on counted:0 counts
// every call, locks included.
void BM_SharedAppendWithTags(benchmark::State& state) {
  expr::registerExprFunctions();
  const std::string path = folder() + "/compartida.dbf";
  (void)dbf::eraseTable(path);
  if (!dbf::createTable(path, kFields)) return state.SkipWithError("create failed");
  {
    std::unique_ptr<dbf::Table> t = dbf::Table::open(path, dbf::OpenOptions{true, false});
    if (!t || !t->createTag("CODIGO", "cCodigo") || !t->createTag("NOMBRE", "Upper(cNombre)") ||
        !t->createTag("IMPORTE", "nImporte") || !t->createTag("FECHA", "DToS(dFecha) + cCodigo") || !t->close())
      return state.SkipWithError("tags failed");
  }
  std::unique_ptr<dbf::Table> other;
  if (state.range(0) != 0) other = dbf::Table::open(path);
  std::unique_ptr<dbf::Table> t = dbf::Table::open(path);
  if (!t || (state.range(0) != 0 && !other)) return state.SkipWithError("open failed");
  const base::Value day(base::makeDate(2011, 3, 1));
  std::uint32_t n = 0;
  const bool counted = state.range(1) != 0;
  if (counted) os::countSyscalls();
  for (auto _ : state) {
    ++n;
    const std::string text = std::to_string(n);
    if (!t->appendBlank() || !t->setFieldValue(0, base::Value(text)) ||
        !t->setFieldValue(1, base::Value("Cliente " + text)) || !t->setFieldValue(5, day) || !t->unlock())
      return state.SkipWithError("append failed");
  }
  if (counted) {
    state.counters["calls"] = benchmark::Counter(static_cast<double>(fileCalls()) / std::max<std::uint32_t>(n, 1));
    os::resetSyscalls();
  }
  (void)t->close();
  if (other) (void)other->close();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SharedAppendWithTags)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"otherHolder", "counted"});

// 100,000 memos written again over 10,000 records, exclusively, each a text of 40 to 400 bytes;
// the counter "fptMB" is the size of the memo file at the end.
void BM_MemoRewrite(benchmark::State& state) {
  constexpr std::uint32_t kMemoRecords = 10'000;
  constexpr std::uint32_t kRewrites = 100'000;
  const std::string path = folder() + "/notas.dbf";
  double megabytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)dbf::eraseTable(path);
    const std::vector<dbf::FieldSpec> fields = {{"CCODIGO", 'C', 10, 0}, {"MNOTAS", 'M', 10, 0}};
    std::unique_ptr<dbf::Table> t;
    if (dbf::createTable(path, fields)) t = dbf::Table::open(path, dbf::OpenOptions{true, false});
    if (!t) return state.SkipWithError("create failed");
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> length(40, 400);
    std::uniform_int_distribution<std::uint32_t> pick(1, kMemoRecords);
    const std::string letters(400, 'x');
    for (std::uint32_t i = 1; i <= kMemoRecords; ++i) {
      if (!t->appendBlank() || !t->setFieldValue(0, base::Value(std::to_string(i))) ||
          !t->setMemo(1, std::string_view(letters).substr(0, length(random))))
        return state.SkipWithError("fill failed");
    }
    state.ResumeTiming();
    for (std::uint32_t i = 0; i < kRewrites; ++i) {
      if (!t->go(pick(random)) || !t->setMemo(1, std::string_view(letters).substr(0, length(random))))
        return state.SkipWithError("rewrite failed");
    }
    if (!t->close()) return state.SkipWithError("close failed");
    state.PauseTiming();
    const std::optional<std::int64_t> size = os::fileSize(t->memoPath());
    megabytes = size ? static_cast<double>(*size) / 1e6 : 0;
    state.ResumeTiming();
  }
  state.counters["fptMB"] = megabytes;
  state.SetItemsProcessed(state.iterations() * kRewrites);
}
BENCHMARK(BM_MemoRewrite)->Unit(benchmark::kMillisecond)->Iterations(1);

// A memo written again on a shared table, as a program writes one: the record locked, the memo
// written (in place or appended), the record unlocked; 10,000 records, texts of 40 to 400 bytes,
// 100,000 times, with a second holder of the table open (otherHolder:1) or not, on a table without
// tags or with two (tags:1; the memo changes no key). The counter "calls" is as in
// BM_SharedAppendWithTags (counted:1); strace -c -f on counted:0 counts every call, locks included.
void BM_SharedMemoRewrite(benchmark::State& state) {
  constexpr std::uint32_t kMemoRecords = 10'000;
  expr::registerExprFunctions();
  const bool tagged = state.range(2) != 0;
  const std::string path = folder() + (tagged ? "/notas_con_tags.dbf" : "/notas_compartidas.dbf");
  (void)dbf::eraseTable(path);
  const std::vector<dbf::FieldSpec> fields = {{"CCODIGO", 'C', 10, 0}, {"MNOTAS", 'M', 10, 0}};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> length(40, 400);
  std::uniform_int_distribution<std::uint32_t> pick(1, kMemoRecords);
  const std::string letters(400, 'x');
  {
    std::unique_ptr<dbf::Table> t;
    if (dbf::createTable(path, fields)) t = dbf::Table::open(path, dbf::OpenOptions{true, false});
    if (!t) return state.SkipWithError("create failed");
    for (std::uint32_t i = 1; i <= kMemoRecords; ++i) {
      if (!t->appendBlank() || !t->setFieldValue(0, base::Value(std::to_string(i))) ||
          !t->setMemo(1, std::string_view(letters).substr(0, length(random))))
        return state.SkipWithError("fill failed");
    }
    if (tagged && (!t->createTag("CODIGO", "cCodigo") || !t->createTag("NOTA", "Left(cCodigo, 3)")))
      return state.SkipWithError("tags failed");
    if (!t->close()) return state.SkipWithError("close failed");
  }
  std::unique_ptr<dbf::Table> other;
  if (state.range(0) != 0) other = dbf::Table::open(path);
  std::unique_ptr<dbf::Table> t = dbf::Table::open(path);
  if (!t || (state.range(0) != 0 && !other)) return state.SkipWithError("open failed");
  const bool counted = state.range(1) != 0;
  std::uint32_t n = 0;
  if (counted) os::countSyscalls();
  for (auto _ : state) {
    ++n;
    const std::uint32_t r = pick(random);
    if (!t->go(r) || !t->lockRecord(r) || !t->setMemo(1, std::string_view(letters).substr(0, length(random))) ||
        !t->unlock())
      return state.SkipWithError("rewrite failed");
  }
  if (counted) {
    state.counters["calls"] = benchmark::Counter(static_cast<double>(fileCalls()) / std::max<std::uint32_t>(n, 1));
    os::resetSyscalls();
  }
  (void)t->close();
  if (other) (void)other->close();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SharedMemoRewrite)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"otherHolder", "counted", "tags"})
    ->Iterations(100'000);

}  // namespace

int main(int argc, char** argv) { return bench::runBenchmarksAndRemoveWorkFolder(argc, argv); }
