// What upgrade2011 does with origins that must not be converted as they stand, and with tables it
// cannot convert: a damaged origin or an impossible company code stops the run before anything of the
// destination changes; a table that cannot be converted ends the run as failed. Also the update of
// whole builder-made installations, whose origin indexes are written in the products' own form, with
// the values that come from seeks into those indexes.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/stat.h>

#include "base/codepage.h"
#include "base/error.h"
#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "fixtures/installation_dos_tables.h"
#include "fixtures/tables.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/path.h"
#include "os/share.h"
#include "os/syscall.h"
#include "os/winpath.h"
#include "services/error_handler.h"
#include "update/run/company_folder.h"
#include "update2011/company_run.h"
#include "update2011/origin_check.h"
#include "update2011/program.h"
#include "whole_update_test_support.h"

namespace update2011 {

using namespace update;
using namespace update2011::testing;
namespace {

using base::Value;
namespace fs = std::filesystem;

void cutFile(const std::string& path, std::uintmax_t size) { fs::resize_file(os::hostPath(path), size); }



// ---------------------------------------------------------------------------------------------
// Origins that stop before the first change
// ---------------------------------------------------------------------------------------------

TEST_F(OriginSafetyTest, ADamagedOriginStopsTheRunAndChangesNothing) {
  const std::string clientes = "DBF01\\Clientes.dbf";
  struct Case {
    const char* id;
    std::function<void(fixtures::OriginPlan&)> plan;  // before the origin is written
    std::function<void()> damage;                      // after
    const char* named;                                                   // what the message names
  };
  const Case cases[] = {
      {"TableCutTo20Bytes", {}, [&] { cutFile(origin() + "\\" + clientes, 20); }, "Clientes.dbf"},
      {"TableCutInHalf", {},
       [&] {
         const std::string file = origin() + "\\" + clientes;
         cutFile(file, fs::file_size(os::hostPath(file)) / 2);
       },
       "Clientes.dbf"},
      {"HeaderClaimsMoreRecords", {},
       [&] { fixtures::patchByte(os::hostPath(origin() + "\\" + clientes), 5, 0x40); },
       "Clientes.dbf"},
      {"MemoCut",
       [](fixtures::OriginPlan& plan) {
         plan.extraTables.push_back({"Notas.dbf",
                                     {{"cCodigo", 'C', 4}, {"mNotas", 'M', 10}},
                                     {{Value("0001"), Value(std::string(3000, 'x'))}, {Value("0002"), Value(std::string(3000, 'y'))}}});
       },
       [this] { cutFile(origin() + "\\DBF\\Notas.fpt", 700); }, "Notas.fpt"},
      {"MemoMissing",
       [](fixtures::OriginPlan& plan) {
         plan.extraTables.push_back({"Notas.dbf", {{"cCodigo", 'C', 4}, {"mNotas", 'M', 10}}, {{Value("0001"), Value("nota")}}});
       },
       [this] { ASSERT_TRUE(os::eraseFile(origin() + "\\DBF\\Notas.fpt")); }, "Notas.fpt"},
      {"CompanyCodeLeavingTheFolders",
       [](fixtures::OriginPlan& plan) {
         fixtures::TablePlan empresa;
         for (const auto& t : fixtures::tableCatalogue())
           if (t.name == "Empresa.dbf") empresa = t;
         empresa.rows = {{Value("01"), Value("BUENA")}, {Value("/."), Value("MALA")}};
         plan.extraTables.push_back(empresa);
       },
       {}, "\"/.\""},
      {"EmpresaCut", {}, [this] { cutFile(origin() + "\\DBF\\Empresa.dbf", 40); }, "Empresa.dbf"},
      // A company table as the products write it, whose first memo (block 8 of 64 bytes, just past the
      // memo header) claims more bytes than its memo file holds: named with the record that holds it.
      {"CompanyMemoClaimsPastTheEnd", {},
       [this] {
         const std::string memo = os::hostPath(origin() + "\\DBF01\\Articulo.fpt");
         for (int i = 0; i < 4; ++i) fixtures::patchByte(memo, 512 + 4 + i, i == 0 ? 0x7F : 0xFF);
       },
       "Articulo.dbf: record "},
      // Tables are looked at side by side, but the one named is the first damaged in the order listed
      // (by name within a folder), even when later ones are quicker to find damaged.
      {"SeveralDamagedTheFirstListedIsNamed", {},
       [this] {
         const std::string memo = os::hostPath(origin() + "\\DBF01\\Articulo.fpt");
         for (int i = 0; i < 4; ++i) fixtures::patchByte(memo, 512 + 4 + i, i == 0 ? 0x7F : 0xFF);
         cutFile(origin() + "\\DBF01\\Clientes.dbf", 20);
         cutFile(origin() + "\\DBF01\\Zonas.dbf", 20);
       },
       "Articulo.dbf: record "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    restart();
    fixtures::OriginPlan plan;
    if (c.plan) c.plan(plan);
    ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    if (c.damage) c.damage();
    const auto originBefore = snapshot(origin());
    const auto destinationBefore = snapshot(destination());

    seen.clear();
    auto handler = acceptAll();
    EXPECT_EQ(run(), kExitFailed);
    ASSERT_EQ(seen.size(), 1u) << allTexts();
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_NE(seen[0].text.find(c.named), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find("Proceso cancelado"), std::string::npos);
    EXPECT_FALSE(converted());
    EXPECT_TRUE(snapshot(origin()) == originBefore);
    EXPECT_TRUE(snapshot(destination()) == destinationBefore);
  }
}

// An origin folder of many tables (T000 ... T099, listed by name): whichever tables are damaged or
// held, however the helpers share them out, the one named is the first in the order listed.
TEST(OriginTablesTest, TheFirstDamagedOfManyTablesInTheOrderListedIsNamed) {
  base::resetSettings();
  const struct {
    const char* id;
    std::vector<int> cut;   // tables cut short
    std::vector<int> held;  // tables another program holds
    std::optional<int> named;
    bool inUse;
  } cases[] = {
      {"Sound", {}, {}, std::nullopt, false},
      {"TwoFarApart", {70, 40}, {}, 40, false},
      {"FirstAndLast", {95, 5}, {}, 5, false},
      {"SideBySide", {32, 31}, {}, 31, false},
      {"TheLastAlone", {99}, {}, 99, false},
      {"HeldBeforeDamaged", {70}, {64}, 64, true},
      {"DamagedBeforeHeld", {12}, {64}, 12, false},
  };
  fixtures::TempFolder folder;
  auto nameOf = [&](int n) {
    char name[16];
    std::snprintf(name, sizeof name, "T%03d.dbf", n);
    return folder.file(name);
  };
  for (int n = 0; n < 100; ++n) {
    ASSERT_TRUE(fixtures::makeTable(nameOf(n), {{"cCodigo", 'C', 4, 0}}, {{Value("0001")}, {Value("0002")}}));
  }
  const std::string sound = fixtures::readBytes(nameOf(0));
  std::vector<int> cutBefore;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    for (const int n : cutBefore) fixtures::writeBytes(nameOf(n), sound);
    cutBefore = c.cut;
    for (const int n : c.cut) fs::resize_file(nameOf(n), 40);
    std::vector<os::OpenFile> holders;
    for (const int n : c.held) {
      std::optional<os::OpenFile> holder = os::OpenFile::open(nameOf(n), os::AccessMode::ReadOnly, os::ShareMode::Exclusive);
      ASSERT_TRUE(holder);
      holders.push_back(std::move(*holder));
    }
    const std::optional<OriginFault> fault = damagedOriginTable({folder.path()});
    ASSERT_EQ(fault.has_value(), c.named.has_value());
    if (!fault) continue;
    char named[16];
    std::snprintf(named, sizeof named, "T%03d.dbf", *c.named);
    EXPECT_EQ(os::fileNameOf(fault->file), named) << fault->problem;
    EXPECT_EQ(fault->inUse, c.inUse);
  }
}

// The look at the origin's tables opens each table once: the open that reads it also tells that no
// other program has it open.
TEST(OriginTablesTest, TheLookOpensEachTableOnce) {
  base::resetSettings();
  fixtures::TempFolder folder;
  for (int n = 0; n < 10; ++n) {
    ASSERT_TRUE(fixtures::makeTable(folder.file("T00" + std::to_string(n) + ".dbf"), {{"cCodigo", 'C', 4, 0}}, {{Value("0001")}}));
  }
  os::countSyscalls();
  EXPECT_FALSE(damagedOriginTable({folder.path()}));
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Open), 10);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Lock), 10);
  os::resetSyscalls();
}

// The look for a table another program holds (the destination's, before the run changes it) costs
// each table an open, its presence lock and a close, with no look at the file (which file the path
// names serves an open that is used); a table held, shared or alone, is the one named.
TEST(OriginTablesTest, TheHeldLookCostsAnOpenALockAndACloseForEachTable) {
  base::resetSettings();
  fixtures::TempFolder folder;
  for (int n = 0; n < 6; ++n) {
    ASSERT_TRUE(fixtures::makeTable(folder.file("T00" + std::to_string(n) + ".dbf"), {{"cCodigo", 'C', 4, 0}}, {{Value("0001")}}));
  }
  os::countSyscalls();
  EXPECT_FALSE(heldTable({folder.path()}));
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Open), 6);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Lock), 6);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Close), 6);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Fstat), 0);
  os::resetSyscalls();
  for (const os::ShareMode share : {os::ShareMode::Shared, os::ShareMode::Exclusive}) {
    std::optional<os::OpenFile> holder = os::OpenFile::open(folder.file("T004.dbf"), os::AccessMode::ReadOnly, share);
    ASSERT_TRUE(holder);
    const std::optional<std::string> held = heldTable({folder.path()});
    ASSERT_TRUE(held);
    EXPECT_EQ(os::fileNameOf(*held), "T004.dbf");
  }
  EXPECT_FALSE(heldTable({folder.path()}));
}

// The installation being updated must not be in use: its tables are held alone while read. One that
// another program holds stops the run with the open's message, naming it; the origin is left as it
// was, and so is the destination when the held table is the company list read before any change.
TEST_F(OriginSafetyTest, AnOriginTableInUseStopsTheRun) {
  struct Case {
    const char* id;
    const char* held;
    const char* named;
    bool destinationUntouched;
  };
  const Case cases[] = {
      {"company list", "DBF\\Empresa.dbf", "Empresa.dbf", true},
      {"company table", "DBF01\\Clientes.dbf", "Clientes.dbf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    restart();
    ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    const auto originBefore = snapshot(origin());
    const auto destinationBefore = snapshot(destination());
    {
      // Another program reading the table, as the products share it.
      std::optional<os::OpenFile> holder =
          os::OpenFile::open(origin() + "\\" + c.held, os::AccessMode::ReadOnly, os::ShareMode::Shared);
      ASSERT_TRUE(holder);
      seen.clear();
      auto handler = acceptAll();
      EXPECT_NE(services::runGuarded([&] { return run(); }), kExitDone);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].title, "Acceso denegado") << allTexts();
    EXPECT_NE(seen[0].text.find(c.named), std::string::npos) << seen[0].text;
    EXPECT_EQ(allTexts().find("Actualización Completada"), std::string::npos) << allTexts();
    EXPECT_FALSE(converted());
    EXPECT_TRUE(snapshot(origin()) == originBefore);
    if (c.destinationUntouched) {
      EXPECT_TRUE(snapshot(destination()) == destinationBefore);
    }
  }
}

// A file the system refuses to open for writing (a read-only file, as a user without the right to
// change it meets it; the test refuses the open itself, since the tests may run with the rights of
// the administrator, whom no permission stops).
std::string g_readOnlyPath;
int openRefusingWrites(const char* path, int flags, mode_t mode) {
  if (!g_readOnlyPath.empty() && std::string_view(path).ends_with(g_readOnlyPath) && (flags & O_ACCMODE) != O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

// The message that stops a run names the real cause: a table another program holds is access denied,
// not damage; a destination file that cannot be written is read-only, not held; a header that does
// not match its file is damage.
TEST_F(OriginSafetyTest, TheMessageThatStopsTheRunNamesTheRealCause) {
  struct Case {
    const char* id;
    std::function<std::optional<os::OpenFile>()> prepare;  // what it holds is held during the run
    const char* title;
    const char* text;      // the first message shown
    const char* notSaid;   // what it must not say
  };
  const Case cases[] = {
      {"origin table held by another program",
       [this] { return os::OpenFile::open(origin() + "\\DBF01\\Clientes.dbf", os::AccessMode::ReadOnly, os::ShareMode::Exclusive); },
       "Acceso denegado", "Es necesario tener acceso exclusivo al fichero Clientes.dbf. Revise los procesos abiertos", "dañado"},
      {"read-only destination table",
       [this] {
         // Its template is read-only, and so is the copy the run makes of it.
         EXPECT_EQ(::chmod(os::hostPath(destination() + "\\DBF\\Clientes.dbf").c_str(), 0444), 0);
         g_readOnlyPath = "/DESTINO/DBF01/Clientes.dbf";
         os::syscalls().open = openRefusingWrites;
         return std::optional<os::OpenFile>();
       },
       "Acceso denegado", "No se puede modificar el fichero Clientes.dbf: es de sólo lectura o no tiene permiso de escritura.",
       "acceso exclusivo"},
      {"damaged origin header",
       [this] {
         fixtures::patchByte(os::hostPath(origin() + "\\DBF01\\Clientes.dbf"), 5, 0x40);
         return std::optional<os::OpenFile>();
       },
       "Atención", "Un fichero del origen de actualización está dañado", "Acceso denegado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    restart();
    fixtures::OriginPlan plan;
    plan.companies = fixtures::companiesWithCodes("EMPRESA ORIGEN", 1);
    fixtures::DestinationPlan one;
    one.companies = plan.companies;
    ASSERT_TRUE(fixtures::buildOrigin(origin(), plan));
    ASSERT_TRUE(fixtures::buildDestination(destination(), one));
    std::map<std::string, std::string> originBefore;
    {
      std::optional<os::OpenFile> held = c.prepare();
      if (!held) originBefore = snapshot(origin());
      auto handler = acceptAll();
      EXPECT_NE(services::runGuarded([&] { return run(); }), kExitDone);
      os::resetSyscalls();
      g_readOnlyPath.clear();
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].title, c.title) << allTexts();
    EXPECT_NE(seen[0].text.find(c.text), std::string::npos) << seen[0].text;
    EXPECT_EQ(allTexts().find(c.notSaid), std::string::npos) << allTexts();
    EXPECT_EQ(allTexts().find("Actualización Completada"), std::string::npos) << allTexts();
    EXPECT_FALSE(converted());
    if (!originBefore.empty()) {
      EXPECT_TRUE(snapshot(origin()) == originBefore);
    }
  }
}

TEST_F(OriginSafetyTest, CompanyCodesAreTwoLettersDigitsOrBlanks) {
  for (const char* good : {"01", " 1", "AB", "z9", "  "}) EXPECT_TRUE(isValidCompanyCode(good)) << good;
  for (const char* bad : {"/.", "..", "1", "001", "A\\", "Ñ1", "0:", "\t1"}) EXPECT_FALSE(isValidCompanyCode(bad)) << bad;
}

// ---------------------------------------------------------------------------------------------
// A table that cannot be converted during the run
// ---------------------------------------------------------------------------------------------

TEST_F(OriginSafetyTest, ATagThatCannotBeBuiltEndsTheRunAsFailed) {
  ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
  // A destination whose invoice template lacks the field of one of the invoice tags.
  fixtures::DestinationPlan plan;
  for (const auto& t : fixtures::tableCatalogue()) {
    if (t.name != "FacCliT.dbf") continue;
    fixtures::TablePlan without = t;
    std::erase_if(without.fields, [](const dbf::FieldSpec& f) { return f.name == "lCalcula"; });
    plan.extraTables.push_back(without);
  }
  ASSERT_TRUE(fixtures::buildDestination(destination(), plan));
  const fs::path state = fs::path(os::hostPath(path("estado")));
  fs::create_directories(state);
  const char* saved = ::getenv("XDG_STATE_HOME");
  const std::string savedState = saved ? saved : "";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);

  auto handler = acceptAll();
  EXPECT_EQ(services::runGuarded([&] { return run(); }), 1);

  if (saved) ::setenv("XDG_STATE_HOME", savedState.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
  EXPECT_FALSE(converted());
  std::ifstream in(state / "zarnsuite" / "Error.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("FacCliT.dbf"), std::string::npos) << log;
  EXPECT_NE(log.find("lFacClT10"), std::string::npos) << log;
  EXPECT_EQ(allTexts().find("Actualización Completada"), std::string::npos) << allTexts();
}

// An fsync that fails (EIO) for the files of the destination's first company, as a disk that cannot
// keep them would, and goes through for everything else.
int fsyncFailingForTheCompany(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t size = ::readlink(link, target, sizeof target - 1);
  struct stat st {};
  if (size > 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      std::string_view(target, static_cast<std::size_t>(size)).find("/DESTINO/DBF01/") != std::string_view::npos) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

// A sync of the whole file system, which a batch of many files makes instead of one per file, that
// fails when the destination is on it, as the same disk would.
int syncfsFailingForTheDestination(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t size = ::readlink(link, target, sizeof target - 1);
  if (size > 0 && std::string_view(target, static_cast<std::size_t>(size)).find("/DESTINO") != std::string_view::npos) {
    errno = EIO;
    return -1;
  }
  return ::syncfs(fd);
}

// The converted tables reach the disk in one batch before Correcto.txt: when the disk refuses to keep
// them, the run ends as failed, says why in Error.log and leaves no Correcto.txt.
TEST_F(OriginSafetyTest, ConvertedTablesTheDiskCannotKeepEndTheRunAsFailed) {
  ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  const fs::path state = fs::path(os::hostPath(path("estado")));
  fs::create_directories(state);
  const char* saved = ::getenv("XDG_STATE_HOME");
  const std::string savedState = saved ? saved : "";
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);

  os::syscalls().fsync = fsyncFailingForTheCompany;
  os::syscalls().syncfs = syncfsFailingForTheDestination;
  auto handler = acceptAll();
  EXPECT_EQ(services::runGuarded([&] { return run(); }), 1);
  os::resetSyscalls();

  if (saved) ::setenv("XDG_STATE_HOME", savedState.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
  EXPECT_FALSE(converted());
  std::ifstream in(state / "zarnsuite" / "Error.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("fsync"), std::string::npos) << log;
  EXPECT_EQ(allTexts().find("Actualización Completada"), std::string::npos) << allTexts();
}

// ---------------------------------------------------------------------------------------------
// Whole installations: the values that come from seeks into the origin's own indexes
// ---------------------------------------------------------------------------------------------

// The origin's index file of a company table written again with its first tag only, as the
// products' engine leaves a file whose other tags were lost.
void keepOnlyTheFirstTag(const std::string& table, const char* name, const char* key) {
  const std::string index = dbf::companionPath(table, "cdx");
  ASSERT_TRUE(os::eraseFile(index));
  ASSERT_TRUE(dbf::useTable(table, dbf::UseOptions{"SOLOUNA", true}));
  ASSERT_TRUE(dbf::currentArea()->createTag(name, key));
  dbf::closeArea(dbf::currentAreaNumber());
  ASSERT_TRUE(fixtures::makeIndexForeign(index));
}

// What the run leaves of the stock and its valuation in the first company: the stock records, the
// history of movements (without the hour the run gave them) and the articles' accumulated figures.
std::string stockAndValuation(const std::string& company) {
  std::string out;
  for (const auto& s : readRows(company + "Stocks", {"cCodAlm", "cRef", "nStock"})) {
    out += "stock " + trimmed(s.at("cCodAlm")) + " " + trimmed(s.at("cRef")) + " " + textOf(s.at("nStock")) + "\n";
  }
  for (const auto& m : readRows(company + "HistMovi", {"cProducto", "cAlmacen", "cTipo", "nCantidad", "nCoste", "cCausa"})) {
    out += "movement " + trimmed(m.at("cProducto")) + " " + trimmed(m.at("cAlmacen")) + " " + trimmed(m.at("cTipo")) + " " +
           textOf(m.at("nCantidad")) + " " + textOf(m.at("nCoste")) + " " + trimmed(m.at("cCausa")) + "\n";
  }
  for (const auto& a : readRows(company + "Articulo", {"cRef", "nEntAcu", "nSalAcu"})) {
    out += "article " + trimmed(a.at("cRef")) + " " + textOf(a.at("nEntAcu")) + " " + textOf(a.at("nSalAcu")) + "\n";
  }
  return out;
}

// Every order the run reads of an origin table gives the same destination whether the origin's
// index file (the products' own) holds the tag, lacks it, or is gone: the orders are built from the
// records. The origin is of 2005, whose stock the run values where no supplier document names the
// article.
TEST_F(OriginSafetyTest, EveryOriginOrderTheRunReadsGivesTheSameDestinationWhateverTheIndexFileHolds) {
  fixtures::OriginPlan plan;
  plan.version = "2005 R01";
  plan.companies = fixtures::companiesWithCodes("EMPRESA ORIGEN", 1);
  const auto convert = [&](const std::function<void()>& change) {
    restart();
    EXPECT_TRUE(fixtures::buildOrigin(origin(), plan));
    fixtures::DestinationPlan one;
    one.companies = plan.companies;
    EXPECT_TRUE(fixtures::buildDestination(destination(), one));
    if (change) change();
    auto handler = acceptAll();
    EXPECT_EQ(run(), kExitDone) << allTexts();
    dbf::closeAllAreas();
    return stockAndValuation(destination() + "\\DBF01\\");
  };
  const std::string expected = convert({});
  // The first article is named by a supplier invoice line: only the second is valued, in both
  // warehouses.
  EXPECT_NE(expected.find("movement 000002 AL1 S"), std::string::npos) << expected;
  EXPECT_EQ(expected.find("movement 000001"), std::string::npos) << expected;
  const struct {
    const char* table;
    const char* firstTag;
    const char* firstKey;
  } orders[] = {
      {"AlbProL", "NALBPRL1", "nNumAlb"},                       // order 2, cRef: the article's delivery-note lines
      {"FacProL", "NFACPRL1", "cSerie + Str( nNumFac, 7 )"},    // order 2, Upper( cRef ): its invoice lines
      {"CabProd", "NCABPRO1", "nNumOrden"},                     // order 2, cRef: its production orders
      {"Stocks", "CALMREF", "cCodAlm + cRef"},                  // order 2, cRef + cCodAlm: the stock in reference order
  };
  for (const auto& o : orders) {
    const std::string table = origin() + "\\DBF01\\" + o.table + ".dbf";
    {
      SCOPED_TRACE(std::string(o.table) + " without its other tags");
      EXPECT_EQ(convert([&] { keepOnlyTheFirstTag(table, o.firstTag, o.firstKey); }), expected);
    }
    {
      SCOPED_TRACE(std::string(o.table) + " without its index file");
      EXPECT_EQ(convert([&] { ASSERT_TRUE(os::eraseFile(dbf::companionPath(table, "cdx"))); }), expected);
    }
  }
}

// The supplier invoices' index file is read for what it says (its first order tells an origin that
// kept one series), which no order built from the records can tell: without it the run stops before
// the first change, naming the table. In every company folder, the first company's or a later one's.
TEST_F(OriginSafetyTest, AnOriginWithoutTheIndexOfItsSupplierInvoicesStopsTheRun) {
  for (const char* folder : {"DBF01", "DBF30"}) {
    SCOPED_TRACE(folder);
    restart();
    ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    const std::string table = origin() + "\\" + folder + "\\FacProT.dbf";
    ASSERT_TRUE(os::eraseFile(dbf::companionPath(table, "cdx")));
    const auto originBefore = snapshot(origin());
    const auto destinationBefore = snapshot(destination());
    auto handler = acceptAll();
    EXPECT_EQ(run(), kExitFailed);
    ASSERT_EQ(seen.size(), 1u) << allTexts();
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_NE(seen[0].text.find("Falta el índice de un fichero del origen de actualización"), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find("FacProT.dbf"), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find(std::string(folder) + "\\FacProT.dbf"), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find("FacProT.cdx is missing"), std::string::npos) << seen[0].text;
    EXPECT_FALSE(converted());
    EXPECT_TRUE(snapshot(origin()) == originBefore);
    EXPECT_TRUE(snapshot(destination()) == destinationBefore);
  }
}

// What the document set of a generation-9 origin adds to the generated volume: clients and client
// invoices that are not deleted (installation_windows_tables.cpp).
constexpr std::size_t kDocumentSetClients = 2;
constexpr std::size_t kDocumentSetInvoices = 4;
constexpr std::size_t kDocumentSetArticles = 3;


TEST_F(WholeUpdateTest, ClientsAndInvoiceHeadersArriveFieldByField) {
  for (const char* release : {"2005 R01", "2010 R01", "2011 R03"}) {
    SCOPED_TRACE(release);
    restart();
    fixtures::OriginPlan plan;
    plan.version = release;
    plan.volume.documents = 3;
    update(plan);
    // The client the origin deleted is left out; the others arrive as they were.
    const auto clientFields = {"cCodCli", "cNomCli", "cDniCif", "cDirCli", "cPobCli"};
    const Rows originClients = readRows(from("Clientes"), clientFields);
    const Rows clients = readRows(to("Clientes"), clientFields);
    ASSERT_EQ(clients.size(), static_cast<std::size_t>(plan.volume.clients) + kDocumentSetClients);
    ASSERT_EQ(originClients.size(), clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i) {
      for (const char* name : clientFields) EXPECT_TRUE(base::exactlyEquals(clients[i].at(name), originClients[i].at(name))) << name;
    }
    const auto headerFields = {"cSerie", "nNumFac", "dFecFac", "cCodCli", "cCodAlm", "cCodDiv", "cCodPago", "cSuPed", "nTipoFac"};
    const Rows originHeaders = readRows(from("FacCliT"), headerFields);
    const Rows headers = readRows(to("FacCliT"), headerFields);
    ASSERT_EQ(headers.size(), 3u + kDocumentSetInvoices);
    ASSERT_EQ(originHeaders.size(), headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i) {
      for (const char* name : headerFields) {
        EXPECT_TRUE(base::exactlyEquals(headers[i].at(name), originHeaders[i].at(name)))
            << name << ": " << textOf(headers[i].at(name)) << " / " << textOf(originHeaders[i].at(name));
      }
    }
  }
}

TEST_F(WholeUpdateTest, ClientsArticlesAndInvoicesOfGeneration7AndPointOfSaleOriginsArriveFieldByField) {
  for (const fixtures::OriginKind kind : {fixtures::OriginKind::Windows7, fixtures::OriginKind::PointOfSale}) {
    SCOPED_TRACE(static_cast<int>(kind));
    restart();
    fixtures::OriginPlan plan = fixtures::originOf(kind);
    plan.volume.documents = 3;
    update(plan);
    const std::string originFolder = origin() + (kind == fixtures::OriginKind::Windows7 ? "\\DBF\\" : "\\DBF01\\");
    // Generation 7 wrote its text in the DOS code page, which the update turns into the Windows one.
    const auto originRows = [&](const char* table, std::initializer_list<const char*> fields) {
      Rows rows = readRows(originFolder + table, fields);
      if (kind != fixtures::OriginKind::Windows7) return rows;
      for (auto& row : rows) {
        for (auto& [name, value] : row) {
          if (value.isText()) value = Value(base::oemToAnsi(value.text()));
        }
      }
      return rows;
    };
    const auto sameRows = [&](const char* table, std::initializer_list<const char*> fields, std::size_t count) {
      SCOPED_TRACE(table);
      // The update may copy a table in the order of its origin's first index: compared as sets.
      const auto sorted = [&](Rows rows) {
        const auto key = [&](const std::map<std::string, Value>& row) {
          std::string k;
          for (const char* name : fields) k += textOf(row.at(name)) + "|";
          return k;
        };
        std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
        return rows;
      };
      const Rows expected = sorted(originRows(table, fields));
      const Rows arrived = sorted(readRows(to(table), fields));
      ASSERT_EQ(arrived.size(), count);
      ASSERT_EQ(expected.size(), arrived.size());
      for (std::size_t i = 0; i < arrived.size(); ++i) {
        for (const char* name : fields) {
          EXPECT_TRUE(base::exactlyEquals(arrived[i].at(name), expected[i].at(name)))
              << name << ": " << textOf(arrived[i].at(name)) << " / " << textOf(expected[i].at(name));
        }
      }
    };
    // Generation 7 also carries the document set (its own test checks it document by document).
    const bool withSet = kind == fixtures::OriginKind::Windows7;
    sameRows("Clientes", {"cCodCli", "cNomCli", "cDniCif", "cDirCli", "cPobCli"},
             static_cast<std::size_t>(plan.volume.clients) + (withSet ? kDocumentSetClients : 0));
    sameRows("Articulo", {"cRef", "cDetalle"}, static_cast<std::size_t>(plan.volume.articles) + (withSet ? kDocumentSetArticles : 0));
    sameRows("FacCliT", {"cSerie", "nNumFac", "dFecFac", "cCodCli", "cCodAlm", "cCodPago", "cSuPed"}, 3 + (withSet ? kDocumentSetInvoices : 0));
  }
}

// A point-of-sale origin's settings go into the template's first cash register.
TEST_F(WholeUpdateTest, ThePointOfSaleSettingsCompleteTheFirstCashRegister) {
  update(fixtures::originOf(fixtures::OriginKind::PointOfSale));
  const Rows settings = readRows(origin() + "\\DBF\\TClaves",
                                 {"lBarras", "cCodAlm", "cCodPago", "lActVisor", "lActPub", "cTxtVisF", "cTxtVisV", "lImpTicket"});
  const Rows registers = readRows(destination() + "\\DBF\\Cajas", {"cCodCaja", "lCodBar", "cCodAlm", "cCodPago", "lActVisor",
                                                                     "lActPub", "cTxtVisF", "cTxtVisV", "lImpTicket"});
  ASSERT_EQ(settings.size(), 1u);
  ASSERT_EQ(registers.size(), 1u);
  EXPECT_EQ(base::allTrim(registers[0].at("cCodCaja").textOr("?")), "001");
  EXPECT_TRUE(base::exactlyEquals(registers[0].at("lCodBar"), settings[0].at("lBarras")));
  for (const char* name : {"cCodAlm", "cCodPago", "lActVisor", "lActPub", "cTxtVisF", "cTxtVisV", "lImpTicket"}) {
    EXPECT_TRUE(base::exactlyEquals(registers[0].at(name), settings[0].at(name))) << name;
  }
}

TEST_F(WholeUpdateTest, TheLatestReceiptDueDateComesFromTheOriginsReceipts) {
  fixtures::OriginPlan plan;
  plan.version = "2010 R01";
  plan.volume.documents = 2;
  update(plan);
  // The generated invoices of series "A" (the document set's are checked with the rest of it).
  std::map<double, base::Date> latest;
  for (const auto& r : readRows(from("Recibos"), {"cSerie", "nNumFac", "dFecVcto"})) {
    if (r.at("cSerie").text() != "A") continue;
    base::Date& d = latest[r.at("nNumFac").number()];
    if (r.at("dFecVcto").date() > d) d = r.at("dFecVcto").date();
  }
  Rows headers = readRows(to("FacCliT"), {"cSerie", "nNumFac", "dVtoUltRec"});
  std::erase_if(headers, [](const auto& h) { return h.at("cSerie").text() != "A"; });
  ASSERT_EQ(headers.size(), 2u);
  for (const auto& h : headers) {
    ASSERT_FALSE(latest[h.at("nNumFac").number()].isEmpty());
    EXPECT_EQ(h.at("dVtoUltRec").date(), latest[h.at("nNumFac").number()]);
  }
  const Rows supplier = readRows(to("FacProT"), {"nNumFac", "dVtoUltRec"});
  ASSERT_EQ(supplier.size(), 2u);
  for (const auto& s : supplier) EXPECT_FALSE(s.at("dVtoUltRec").date().isEmpty()) << s.at("nNumFac").number();
}

TEST_F(WholeUpdateTest, StockIsValuedOnlyForArticlesThatNeverMovedInSupplierDocuments) {
  fixtures::OriginPlan plan;
  plan.version = "2005 R01";
  update(plan);
  // The first article has a supplier invoice line in the origin, found by a seek on its reference;
  // the second has none, and its stock in each warehouse gets the two valuing movements.
  std::map<std::string, int> movements;
  for (const auto& m : readRows(to("HistMovi"), {"cProducto", "cCausa"})) {
    if (m.at("cCausa").text().starts_with("Ajuste valor coste")) ++movements[m.at("cProducto").text()];
  }
  EXPECT_EQ(movements.count("000001"), 0u);
  EXPECT_EQ(movements["000002"], 4);
}

// The printer table and the sale forms of the origin's common folder are rebuilt in the destination's
// before the first company's folder is made from the templates: every company folder holds them,
// the first one's (" 2", whose folder is DBF02) too.
TEST_F(WholeUpdateTest, PrinterTablesReachEveryCompanyFolderTheFirstOneToo) {
  fixtures::OriginPlan plan;
  plan.extraTables.push_back({"GesPrn00.dbf", fixtures::fieldList("CNOMBRE C64 CDRIVER C33 CPUERTO C33"),
                              {{Value("IMPRESORA DE TICKETS"), Value("WINSPOOL"), Value("LPT1")}}});
  plan.extraTables.push_back({"GesVen00.dbf", fixtures::fieldList("CFORMULA C40"), {{Value("FORMULARIO DE VENTA")}}});
  update(plan);
  for (const char* folder : {"DBF02", "DBF01", "DBF30"}) {
    SCOPED_TRACE(folder);
    const std::string company = destination() + "\\" + folder + "\\";
    EXPECT_TRUE(os::fileExists(company + "GesPrn00.dbf"));
    EXPECT_TRUE(os::fileExists(company + "GesVen00.dbf"));
    const Rows printers = readRows(company + "GesPrn00", {"CNOMBRE", "NSALTOLMM"});
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(trimmed(printers[0].at("CNOMBRE")), "IMPRESORA DE TICKETS");
    EXPECT_TRUE(printers[0].at("NSALTOLMM").isNumber());  // the rebuilt structure, not the origin's
  }
}

TEST_F(WholeUpdateTest, LinesOfASingleSeriesOriginTakeTheSeriesOfTheirInvoice) {
  fixtures::OriginPlan plan;
  plan.singleSeries = true;
  // A company logo whose file is gone: its copy cannot be made.
  fixtures::TablePlan empresa;
  for (const auto& t : fixtures::tableCatalogue())
    if (t.name == "Empresa.dbf") empresa = t;
  empresa.rows = {fixtures::namedRow(empresa, {{"CodEmp", Value("01")}, {"cNombre", Value("EMPRESA ORIGEN")},
                                               {"cImgLogo2", Value("C:\\NOESTA\\LOGO.BMP")}})};
  plan.extraTables.push_back(empresa);
  update(plan);
  Rows lines = readRows(to("FacProL"), {"cSerie", "nNumFac"});
  std::erase_if(lines, [](const auto& l) { return l.at("nNumFac").number() != 1; });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("cSerie").text(), "A");
  // The original path is kept whatever became of the copy, and the logo keeps its own path.
  const Rows companies = readRows(destination() + "\\DBF\\Empresa", {"cImgLogo2", "cImagenOri"});
  ASSERT_EQ(companies.size(), 1u);
  EXPECT_EQ(base::allTrim(companies[0].at("cImagenOri").text()), "C:\\NOESTA\\LOGO.BMP");
  EXPECT_EQ(base::allTrim(companies[0].at("cImgLogo2").text()), "C:\\NOESTA\\LOGO.BMP");
}

// One run per kind of origin, each a test of its own so that the kinds run side by side.
class EveryOriginKindTest : public WholeUpdateTest, public ::testing::WithParamInterface<fixtures::OriginKind> {};

TEST_P(EveryOriginKindTest, RunsToTheEnd) { update(fixtures::originOf(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Kinds, EveryOriginKindTest,
                         ::testing::Values(fixtures::OriginKind::Windows9, fixtures::OriginKind::Windows7,
                                           fixtures::OriginKind::PointOfSale, fixtures::OriginKind::Dos41,
                                           fixtures::OriginKind::Dos51, fixtures::OriginKind::Dos6));

}  // namespace
}  // namespace update2011

namespace update2011 {
using namespace update2011::testing;
namespace {

// A DOS origin: every client, article, stock and client invoice comes across by the DOS field maps,
// its text turned from the DOS code page, and the records the origin deleted stay behind.
TEST_F(WholeUpdateTest, ADosOriginArrivesFieldByField) {
  update(fixtures::originOf(fixtures::OriginKind::Dos6));
  const auto code = [](int n) { return base::padL(std::to_string(n), 6, '0'); };
  const auto trimmed = [](const Value& v) { return base::allTrim(v.textOr("?")); };

  const Rows clients = readRows(to("Clientes"), {"cCodCli", "cNomCli", "cDirCli", "cPobCli", "cPtlCli", "cDniCif", "cCodPago",
                                                  "nDto", "cCodAge", "nIva", "lReq", "cSubCta"});
  const Rows addresses = readRows(to("DirCli"), {"cCodCli", "cIdenDir", "cNomCom", "cDirCli"});
  std::size_t seenClients = 0;
  for (const fixtures::dos::Client& c : fixtures::dos::clients()) {
    if (c.deleted) continue;
    SCOPED_TRACE(c.code);
    ASSERT_LT(seenClients, clients.size());
    const auto& row = clients[seenClients];
    EXPECT_EQ(trimmed(row.at("cCodCli")), code(c.code));
    EXPECT_EQ(trimmed(row.at("cNomCli")), c.name);
    EXPECT_EQ(trimmed(row.at("cDirCli")), c.address);
    EXPECT_EQ(trimmed(row.at("cPobCli")), c.town);
    EXPECT_EQ(trimmed(row.at("cPtlCli")), c.postCode);
    EXPECT_EQ(trimmed(row.at("cDniCif")), c.nif);
    EXPECT_EQ(trimmed(row.at("cCodPago")), c.payment);
    EXPECT_EQ(row.at("nDto").numberOr(-1), c.discount);
    EXPECT_EQ(row.at("cCodAge").textOr("?"), c.agent ? base::str(c.agent, 3) : std::string(3, ' '));
    EXPECT_EQ(row.at("nIva").numberOr(-1), base::upper(c.vatFree) == "N" ? 3 : 1);
    EXPECT_EQ(row.at("lReq").logicalOr(false), c.surcharge == "S");
    EXPECT_EQ(trimmed(row.at("cSubCta")), std::to_string(c.account) + code(c.code).substr(2));
    ASSERT_LT(seenClients, addresses.size());
    EXPECT_EQ(trimmed(addresses[seenClients].at("cCodCli")), code(c.code));
    EXPECT_EQ(trimmed(addresses[seenClients].at("cIdenDir")), "0");
    EXPECT_EQ(trimmed(addresses[seenClients].at("cNomCom")), c.tradeName);
    EXPECT_EQ(trimmed(addresses[seenClients].at("cDirCli")), c.tradeAddress);
    ++seenClients;
  }
  EXPECT_EQ(clients.size(), seenClients) << "the deleted client stays behind";

  const Rows articles = readRows(to("Articulo"), {"cRef", "cDetalle", "nPVP", "cTipoIva", "cRefProv"});
  const Rows stocks = readRows(to("Stocks"), {"cCodAlm", "cRef", "nStock"});
  std::size_t seenArticles = 0, seenStocks = 0;
  for (const fixtures::dos::Article& a : fixtures::dos::articles()) {
    if (a.deleted) continue;
    SCOPED_TRACE(a.reference);
    ASSERT_LT(seenArticles, articles.size());
    const auto& row = articles[seenArticles++];
    EXPECT_EQ(trimmed(row.at("cRef")), base::upper(a.reference));
    EXPECT_EQ(trimmed(row.at("cRefProv")), base::upper(a.reference));
    EXPECT_EQ(trimmed(row.at("cDetalle")), a.detail);
    EXPECT_EQ(row.at("nPVP").numberOr(-1), a.price);
    EXPECT_EQ(trimmed(row.at("cTipoIva")), a.vatKind == 2 ? "R" : a.vatKind == 1 ? "G" : "S");
    // A stock record per warehouse holding any, under the article's own reference.
    for (int w = 0; w < 6; ++w) {
      if (a.stock[w] == 0) continue;
      ASSERT_LT(seenStocks, stocks.size());
      const auto& stock = stocks[seenStocks++];
      EXPECT_EQ(trimmed(stock.at("cCodAlm")), "AL" + std::to_string(w + 1));
      EXPECT_EQ(trimmed(stock.at("cRef")), base::upper(a.reference));
      EXPECT_EQ(stock.at("nStock").numberOr(-1), a.stock[w]);
    }
  }
  EXPECT_EQ(articles.size(), seenArticles) << "the deleted article stays behind";
  EXPECT_EQ(stocks.size(), seenStocks) << "the deleted article's stock stays behind";

  const Rows headers = readRows(to("FacCliT"), {"cSerie", "nNumFac", "dFecFac", "cCodCli", "nTipoFac", "nNumAlb", "nTipoIva", "lRecargo"});
  const Rows lines =
      readRows(to("FacCliL"), {"cSerie", "nNumFac", "cRef", "nCanEnt", "nPreUnit", "nDto", "nIva", "lControl", "nNumAlb"});
  const Rows comments = readRows(to("FacCliC"), {"cSerie", "nNumFac", "cComent"});
  std::size_t seenHeaders = 0, seenLines = 0, seenComments = 0;
  for (const fixtures::dos::Invoice& invoice : fixtures::dos::invoices()) {
    if (invoice.deleted) continue;
    SCOPED_TRACE(invoice.number);
    const fixtures::dos::Client& client = *std::find_if(fixtures::dos::clients().begin(), fixtures::dos::clients().end(),
                                                        [&](const auto& c) { return c.code == invoice.client; });
    ASSERT_LT(seenHeaders, headers.size());
    const auto& header = headers[seenHeaders++];
    EXPECT_EQ(trimmed(header.at("cSerie")), "A");
    EXPECT_EQ(header.at("nNumFac").numberOr(-1), invoice.number);
    EXPECT_EQ(header.at("dFecFac").dateOr({}), invoice.date);
    EXPECT_EQ(trimmed(header.at("cCodCli")), code(invoice.client));
    EXPECT_EQ(header.at("nTipoFac").numberOr(-1), invoice.kind == 4 ? 3 : invoice.kind == 3 ? 2 : 1);
    EXPECT_EQ(header.at("nNumAlb").numberOr(-1), invoice.deliveryNote);
    EXPECT_EQ(header.at("nTipoIva").numberOr(-1), base::upper(client.vatFree) == "N" ? 3 : 1);
    EXPECT_EQ(header.at("lRecargo").logicalOr(false), client.surcharge == "S");
    for (const fixtures::dos::InvoiceLine& line : invoice.lines) {
      if (line.reference.empty()) {
        ASSERT_LT(seenComments, comments.size());
        const auto& comment = comments[seenComments++];
        EXPECT_EQ(trimmed(comment.at("cSerie")), "A");
        EXPECT_EQ(comment.at("nNumFac").numberOr(-1), invoice.number);
        EXPECT_EQ(trimmed(comment.at("cComent")), line.detail);
        continue;
      }
      ASSERT_LT(seenLines, lines.size());
      const auto& row = lines[seenLines++];
      EXPECT_EQ(row.at("nNumFac").numberOr(-1), invoice.number);
      if (line.reference.starts_with("ALBARAN")) {
        EXPECT_EQ(trimmed(row.at("cRef")), "Albarán Nº " + line.reference.substr(11, 9));
        EXPECT_TRUE(row.at("lControl").logicalOr(false));
        EXPECT_EQ(row.at("nNumAlb").numberOr(-1), invoice.deliveryNote);
        continue;
      }
      EXPECT_EQ(trimmed(row.at("cRef")), base::upper(line.reference));
      EXPECT_EQ(row.at("nCanEnt").numberOr(-1), invoice.kind == 2 ? -line.units : line.units);
      EXPECT_EQ(row.at("nPreUnit").numberOr(-1), line.price);
      EXPECT_EQ(row.at("nDto").numberOr(-1), line.discount);
      EXPECT_EQ(row.at("nIva").numberOr(-1), line.vat);
      EXPECT_FALSE(row.at("lControl").logicalOr(true));
    }
  }
  EXPECT_EQ(headers.size(), seenHeaders) << "the deleted invoice stays behind";
  EXPECT_EQ(lines.size(), seenLines);
  EXPECT_EQ(comments.size(), seenComments);

  // Client delivery notes, their lines and the comments kept among them.
  const Rows notes = readRows(to("AlbCliT"), {"nNumAlb", "dFecAlb", "cCodCli", "lFacturado", "nNumPed", "nTipoAlb"});
  const Rows noteLines = readRows(to("AlbCliL"), {"nNumAlb", "cRef", "cDetalle", "nPreUnit", "nCanEnt", "nDto", "nIva", "lControl"});
  const Rows noteComments = readRows(to("AlbCliC"), {"nNumAlb", "cComent"});
  std::size_t seenNotes = 0, seenNoteLines = 0, seenNoteComments = 0;
  for (const fixtures::dos::DeliveryNote& note : fixtures::dos::deliveryNotes()) {
    if (note.deleted) continue;
    SCOPED_TRACE(note.number);
    ASSERT_LT(seenNotes, notes.size());
    const auto& header = notes[seenNotes++];
    EXPECT_EQ(header.at("nNumAlb").numberOr(-1), note.number);
    EXPECT_EQ(header.at("dFecAlb").dateOr({}), note.date);
    EXPECT_EQ(trimmed(header.at("cCodCli")), code(note.client));
    EXPECT_EQ(header.at("lFacturado").logicalOr(!note.invoiced), note.invoiced);
    EXPECT_EQ(header.at("nNumPed").numberOr(-1), note.order);
    EXPECT_EQ(header.at("nTipoAlb").numberOr(-1), note.order == 0 ? 1 : 2);
    for (const fixtures::dos::InvoiceLine& line : note.lines) {
      if (line.reference.empty()) {
        ASSERT_LT(seenNoteComments, noteComments.size());
        const auto& comment = noteComments[seenNoteComments++];
        EXPECT_EQ(comment.at("nNumAlb").numberOr(-1), note.number);
        EXPECT_EQ(trimmed(comment.at("cComent")), line.detail);
        continue;
      }
      ASSERT_LT(seenNoteLines, noteLines.size());
      const auto& row = noteLines[seenNoteLines++];
      EXPECT_EQ(row.at("nNumAlb").numberOr(-1), note.number);
      EXPECT_EQ(trimmed(row.at("cRef")), base::upper(line.reference));
      EXPECT_EQ(trimmed(row.at("cDetalle")), line.detail);
      EXPECT_EQ(row.at("nPreUnit").numberOr(-1), line.price);
      EXPECT_EQ(row.at("nCanEnt").numberOr(-1), line.units);
      EXPECT_EQ(row.at("nDto").numberOr(-1), line.discount);
      EXPECT_EQ(row.at("nIva").numberOr(-1), line.vat);
      EXPECT_FALSE(row.at("lControl").logicalOr(true));
    }
  }
  EXPECT_EQ(notes.size(), seenNotes) << "the deleted delivery note stays behind";
  EXPECT_EQ(noteLines.size(), seenNoteLines);
  EXPECT_EQ(noteComments.size(), seenNoteComments);

  // Receipts: the counter from what follows the dash (" 1" without one); paid, claimed or pending.
  const Rows receipts =
      readRows(to("Recibos"), {"cSerie", "nNumFac", "cContador", "cCodCli", "dFecExped", "dFecVcto", "nImporte", "nEstado"});
  std::size_t seenReceipts = 0;
  for (const fixtures::dos::Receipt& r : fixtures::dos::receipts()) {
    if (r.deleted) continue;
    SCOPED_TRACE(r.number);
    ASSERT_LT(seenReceipts, receipts.size());
    const auto& row = receipts[seenReceipts++];
    const std::size_t dash = r.number.find('-');
    EXPECT_EQ(trimmed(row.at("cSerie")), "A");
    EXPECT_EQ(row.at("nNumFac").numberOr(-1), r.invoice);
    EXPECT_EQ(row.at("cContador").textOr("?"), dash == std::string::npos ? " 1" : " " + r.number.substr(dash + 1, 1));
    EXPECT_EQ(trimmed(row.at("cCodCli")), code(r.client));
    EXPECT_EQ(row.at("dFecExped").dateOr({}), r.issued);
    EXPECT_EQ(row.at("dFecVcto").dateOr({}), r.due);
    EXPECT_EQ(row.at("nImporte").numberOr(-1), r.amount);
    EXPECT_EQ(row.at("nEstado").numberOr(-1), r.paid == "P" ? 2 : r.defaulted == "S" ? 3 : 1);
  }
  EXPECT_EQ(receipts.size(), seenReceipts) << "the deleted receipt stays behind";
}

}  // namespace
}  // namespace update2011


#include <cmath>

#include "fixtures/installation_windows_tables.h"

namespace update2011 {
using namespace update2011::testing;
namespace {

namespace win9 = fixtures::win9;


// Expects the lines of a document to be those given, field by field.
void expectLines(const Rows& rows, const std::vector<win9::Line>& lines, const char* units, const char* price,
                 bool withOrdered = false) {
  ASSERT_EQ(rows.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].reference);
    EXPECT_EQ(trimmed(rows[i].at("cRef")), lines[i].reference);
    EXPECT_EQ(trimmed(rows[i].at("cDetalle")), lines[i].detail);
    EXPECT_EQ(numberOf(rows[i].at(units)), lines[i].units);
    EXPECT_EQ(numberOf(rows[i].at(price)), lines[i].price);
    if (rows[i].count("nDto")) {
      EXPECT_EQ(numberOf(rows[i].at("nDto")), lines[i].discount);
    }
    if (rows[i].count("nIva")) {
      EXPECT_EQ(numberOf(rows[i].at("nIva")), lines[i].vat);
    }
    if (rows[i].count("lRegalo")) {
      EXPECT_EQ(rows[i].at("lRegalo").logicalOr(!lines[i].gift), lines[i].gift);
    }
    if (withOrdered) {
      EXPECT_EQ(numberOf(rows[i].at("nCanPed")), lines[i].ordered);
    }
  }
}

// A generation-9 origin with every kind of document: each client, article, stock, document with its
// lines and totals, receipt and ticket arrives with the origin's values; the records the origin
// deleted stay behind; the figures the update derives (accumulated stock figures, client risk,
// invoiced delivery notes) follow from those documents. An origin of 2011 R03 keeps its totals; an
// older one has them recalculated, which must give the same amounts.
TEST_F(WholeUpdateTest, AGeneration9OriginArrivesDocumentByDocument) {
  for (const char* release : {"2011 R03", "2010 R01"}) {
    SCOPED_TRACE(release);
    restart();
    fixtures::OriginPlan plan;
    plan.version = release;
    update(plan);
    const bool recalculated = std::string(release) < "2011 R03";

    // Clients (the deleted one left out) and their risk: the delivery note not invoiced (net 6.65)
    // and the receipts not paid; the returned one is also unpaid.
    const auto clients = grouped(to("Clientes"), {"cCodCli"}, {"cNomCli", "cDniCif", "cDirCli", "cPobCli", "cPtlCli",
                                                                "cCodPago", "nDto", "nRiesgoAlc", "nMorosos"});
    struct Risk {
      const char* client;
      double reached, unpaid;
    };
    const Risk risks[] = {{"000101", 6.65 + 20 + 22.54, 20}, {"000102", 59 + 10 + 9.5, 10}};
    for (const win9::Client& c : win9::clients()) {
      SCOPED_TRACE(c.code);
      if (c.deleted) {
        EXPECT_EQ(clients.count(c.code), 0u);
        continue;
      }
      ASSERT_EQ(clients.count(c.code), 1u);
      ASSERT_EQ(clients.at(c.code).size(), 1u);
      const auto& row = clients.at(c.code)[0];
      EXPECT_EQ(trimmed(row.at("cNomCli")), c.name);
      EXPECT_EQ(trimmed(row.at("cDniCif")), c.nif);
      EXPECT_EQ(trimmed(row.at("cDirCli")), c.address);
      EXPECT_EQ(trimmed(row.at("cPobCli")), c.town);
      EXPECT_EQ(trimmed(row.at("cPtlCli")), c.postCode);
      EXPECT_EQ(trimmed(row.at("cCodPago")), c.payment);
      EXPECT_EQ(numberOf(row.at("nDto")), c.discount);
      for (const Risk& r : risks) {
        if (c.code != r.client) continue;
        EXPECT_NEAR(numberOf(row.at("nRiesgoAlc")), r.reached, 0.001);
        EXPECT_NEAR(numberOf(row.at("nMorosos")), r.unpaid, 0.001);
      }
    }

    // Articles, their stocks and kits, and the accumulated figures of the documents.
    const auto articles = grouped(to("Articulo"), {"cRef"}, {"cDetalle", "nPVP", "nCosteProm", "cTipoIva", "lKit", "nPendRec",
                                                             "nPendSer", "nEntAcu", "nSalAcu"});
    const auto stocks = grouped(to("Stocks"), {"cRef", "cCodAlm"}, {"nStock"});
    struct Figures {
      const char* reference;
      double pendingReceipt, pendingService, entries, exits;
    };
    // TOR-10: ordered from the supplier 500, 200 received; 30 pending for the client order and 20
    // through its kit; 200 received on a delivery note; out: 20 delivered, 100 invoiced, 10 in the
    // invoiced kit, 10 and 10 (kit) in closed tickets. CAÑ-2: 2 through the kit of the order; 10 on a
    // supplier invoice; out: 4 delivered, 1 gift, 1 in the invoiced kit, 1 and 1 (kit) in tickets.
    const Figures figures[] = {{"TOR-10", 300, 50, 200, 150}, {"CAÑ-2", 0, 2, 10, 8}, {"KIT-1", 0, 0, 0, 0}};
    for (const win9::Article& a : win9::articles()) {
      SCOPED_TRACE(a.reference);
      for (int w = 0; w < 2; ++w) {
        const std::string key = a.reference + "/" + (w == 0 ? "AL1" : "AL2");
        if (a.deleted || a.stock[w] == 0) {
          EXPECT_EQ(stocks.count(key), 0u) << key;
          continue;
        }
        ASSERT_EQ(stocks.count(key), 1u) << key;
        EXPECT_EQ(numberOf(stocks.at(key)[0].at("nStock")), a.stock[w]);
      }
      if (a.deleted) {
        EXPECT_EQ(articles.count(a.reference), 0u);
        continue;
      }
      ASSERT_EQ(articles.count(a.reference), 1u);
      const auto& row = articles.at(a.reference)[0];
      EXPECT_EQ(trimmed(row.at("cDetalle")), a.detail);
      EXPECT_EQ(numberOf(row.at("nPVP")), a.price);
      EXPECT_EQ(numberOf(row.at("nCosteProm")), a.cost);
      EXPECT_EQ(trimmed(row.at("cTipoIva")), a.vatType);
      EXPECT_EQ(row.at("lKit").logicalOr(!a.kit), a.kit);
      for (const Figures& f : figures) {
        if (a.reference != f.reference) continue;
        EXPECT_EQ(numberOf(row.at("nPendRec")), f.pendingReceipt);
        EXPECT_EQ(numberOf(row.at("nPendSer")), f.pendingService);
        EXPECT_EQ(numberOf(row.at("nEntAcu")), f.entries);
        EXPECT_EQ(numberOf(row.at("nSalAcu")), f.exits);
      }
    }
    const auto kits = grouped(to("Kits"), {"cRef"}, {"cRefComp", "nCantidad"});
    ASSERT_EQ(kits.count("KIT-1"), 1u);
    ASSERT_EQ(kits.at("KIT-1").size(), win9::kitParts().size());
    for (std::size_t i = 0; i < win9::kitParts().size(); ++i) {
      EXPECT_EQ(trimmed(kits.at("KIT-1")[i].at("cRefComp")), win9::kitParts()[i].component);
      EXPECT_EQ(numberOf(kits.at("KIT-1")[i].at("nCantidad")), win9::kitParts()[i].quantity);
    }

    // The client order.
    {
      const win9::ClientOrder& order = win9::clientOrder();
      const win9::Amounts a = win9::amountsOf(order.lines, true);
      const auto headers = grouped(to("PedCliT"), {"nNumPed"}, {"cCodCli", "dFecPed", "cEstado", "nTotNeto", "nTotPed", "nTotalIva", "nTotFac"});
      const auto lines = grouped(to("PedCliL"), {"nNumPed"}, {"cRef", "cDetalle", "nCanPed", "nCanEnt", "nPreUnit", "nDto", "nIva"});
      const std::string key = numberKey(order.number);
      ASSERT_EQ(headers.count(key), 1u);
      const auto& h = headers.at(key)[0];
      EXPECT_EQ(trimmed(h.at("cCodCli")), order.client);
      EXPECT_EQ(h.at("dFecPed").dateOr({}), order.date);
      EXPECT_EQ(trimmed(h.at("cEstado")), order.state);
      EXPECT_NEAR(numberOf(h.at("nTotNeto")), a.net, 0.001);
      EXPECT_NEAR(numberOf(h.at("nTotPed")), a.net, 0.001);
      EXPECT_NEAR(numberOf(h.at("nTotalIva")), a.vat, 0.001);
      EXPECT_NEAR(numberOf(h.at("nTotFac")), a.total, 0.001);
      ASSERT_EQ(lines.count(key), 1u);
      expectLines(lines.at(key), order.lines, "nCanEnt", "nPreUnit", true);
    }

    // Client delivery notes: the one invoiced names its invoice; the comment arrives.
    {
      const auto headers = grouped(to("AlbCliT"), {"nNumAlb"}, {"cCodCli", "dFecAlb", "lFacturado", "nNumPed", "cFactura",
                                                                "nTotNeto", "nTotAlb", "nTotalIva", "nTotFac"});
      const auto lines = grouped(to("AlbCliL"), {"nNumAlb"}, {"cRef", "cDetalle", "nCanEnt", "nPreUnit", "nDto", "nIva", "dFecStock"});
      const auto comments = grouped(to("AlbCliC"), {"nNumAlb"}, {"cComent"});
      for (const win9::ClientDeliveryNote& note : win9::clientDeliveryNotes()) {
        SCOPED_TRACE(note.number);
        const std::string key = numberKey(note.number);
        const win9::Amounts a = win9::amountsOf(note.lines);
        ASSERT_EQ(headers.count(key), 1u);
        const auto& h = headers.at(key)[0];
        EXPECT_EQ(trimmed(h.at("cCodCli")), note.client);
        EXPECT_EQ(h.at("dFecAlb").dateOr({}), note.date);
        EXPECT_EQ(h.at("lFacturado").logicalOr(!note.invoiced), note.invoiced);
        EXPECT_EQ(numberOf(h.at("nNumPed")), note.order);
        EXPECT_EQ(h.at("cFactura").textOr("?"), note.invoiced ? "B" + base::str(11, 9) : std::string(10, ' '));
        EXPECT_NEAR(numberOf(h.at("nTotNeto")), a.net, 0.001);
        EXPECT_NEAR(numberOf(h.at("nTotAlb")), a.net, 0.001);
        EXPECT_NEAR(numberOf(h.at("nTotalIva")), a.vat, 0.001);
        EXPECT_NEAR(numberOf(h.at("nTotFac")), a.total, 0.001);
        ASSERT_EQ(lines.count(key), 1u);
        expectLines(lines.at(key), note.lines, "nCanEnt", "nPreUnit");
        for (const auto& line : lines.at(key)) EXPECT_EQ(line.at("dFecStock").dateOr({}), note.date);
        if (note.comment.empty()) {
          EXPECT_EQ(comments.count(key), 0u);
        } else {
          ASSERT_EQ(comments.count(key), 1u);
          EXPECT_EQ(trimmed(comments.at(key)[0].at("cComent")), note.comment);
        }
      }
    }

    // Client invoices: the invoice of a delivery note, the one with a gift line and a kit, the
    // rectifying one with its link; the deleted one and its lines and comment stay behind.
    {
      const auto headers = grouped(to("FacCliT"), {"cSerie", "nNumFac"}, {"dFecFac", "cCodCli", "nTipoFac", "nNumAlb", "cNumFacRec",
                                                                          "nTotNeto", "nTotalIva", "nTotFac", "dVtoUltRec"});
      const auto lines = grouped(to("FacCliL"), {"cSerie", "nNumFac"}, {"cRef", "cDetalle", "nCanEnt", "nPreUnit", "nDto", "nIva", "lRegalo"});
      const auto comments = grouped(to("FacCliC"), {"cSerie", "nNumFac"}, {"cComent"});
      for (const win9::ClientInvoice& invoice : win9::clientInvoices()) {
        const std::string key = invoice.series + "/" + numberKey(invoice.number);
        SCOPED_TRACE(key);
        if (invoice.deleted) {
          EXPECT_EQ(headers.count(key), 0u);
          EXPECT_EQ(lines.count(key), 0u);
          EXPECT_EQ(comments.count(key), 0u);
          continue;
        }
        const win9::Amounts a = win9::amountsOf(invoice.lines);
        ASSERT_EQ(headers.count(key), 1u);
        const auto& h = headers.at(key)[0];
        EXPECT_EQ(h.at("dFecFac").dateOr({}), invoice.date);
        EXPECT_EQ(trimmed(h.at("cCodCli")), invoice.client);
        EXPECT_EQ(numberOf(h.at("nTipoFac")), invoice.kind);
        EXPECT_EQ(numberOf(h.at("nNumAlb")), invoice.deliveryNote);
        EXPECT_EQ(trimmed(h.at("cNumFacRec")), invoice.rectifies);
        EXPECT_NEAR(numberOf(h.at("nTotNeto")), a.net, 0.001);
        EXPECT_NEAR(numberOf(h.at("nTotalIva")), a.vat, 0.001);
        EXPECT_NEAR(numberOf(h.at("nTotFac")), a.total, 0.001);
        if (recalculated) {
          // The latest due date of the invoice's receipts.
          base::Date latest;
          for (const win9::Receipt& r : win9::receipts()) {
            if (r.series == invoice.series && r.invoice == invoice.number && r.due > latest) latest = r.due;
          }
          EXPECT_EQ(h.at("dVtoUltRec").dateOr({}), latest);
        }
        ASSERT_EQ(lines.count(key), 1u);
        expectLines(lines.at(key), invoice.lines, "nCanEnt", "nPreUnit");
        if (invoice.comment.empty()) {
          EXPECT_EQ(comments.count(key), 0u);
        } else {
          ASSERT_EQ(comments.count(key), 1u);
          EXPECT_EQ(trimmed(comments.at(key)[0].at("cComent")), invoice.comment);
        }
      }
      const auto links = grouped(to("FacRecD"), {"cFacRec"}, {"cFacOrigen"});
      ASSERT_EQ(links.count(base::allTrim(win9::kRectifyingKey)), 1u);
      EXPECT_EQ(links.at(base::allTrim(win9::kRectifyingKey))[0].at("cFacOrigen").textOr("?"), win9::kRectifiedKey);
    }

    // Supplier order, delivery note and invoice with their lines.
    {
      const win9::SupplierDocument& po = win9::supplierOrder();
      const auto orders = grouped(to("PedProT"), {"nNumPed"}, {"cCodPro", "dFecPed", "nTotPed"});
      const auto orderLines = grouped(to("PedProL"), {"nNumPed"}, {"cRef", "cDetalle", "nCanPed", "nCanEnt", "nPreDiv"});
      ASSERT_EQ(orders.count(numberKey(po.number)), 1u);
      EXPECT_EQ(trimmed(orders.at(numberKey(po.number))[0].at("cCodPro")), po.supplier);
      EXPECT_EQ(orders.at(numberKey(po.number))[0].at("dFecPed").dateOr({}), po.date);
      ASSERT_EQ(orderLines.count(numberKey(po.number)), 1u);
      expectLines(orderLines.at(numberKey(po.number)), po.lines, "nCanEnt", "nPreDiv", true);

      const win9::SupplierDocument& pn = win9::supplierDeliveryNote();
      const auto notes = grouped(to("AlbProT"), {"nNumAlb"}, {"cCodPro", "dFecAlb", "SuAlbaran", "nNumPed"});
      const auto noteLines = grouped(to("AlbProL"), {"nNumAlb"}, {"cRef", "cDetalle", "nCanEnt", "nPreDiv"});
      ASSERT_EQ(notes.count(numberKey(pn.number)), 1u);
      const auto& n = notes.at(numberKey(pn.number))[0];
      EXPECT_EQ(trimmed(n.at("cCodPro")), pn.supplier);
      EXPECT_EQ(n.at("dFecAlb").dateOr({}), pn.date);
      EXPECT_EQ(trimmed(n.at("SuAlbaran")), pn.supplierReference);
      EXPECT_EQ(numberOf(n.at("nNumPed")), po.number);
      ASSERT_EQ(noteLines.count(numberKey(pn.number)), 1u);
      expectLines(noteLines.at(numberKey(pn.number)), pn.lines, "nCanEnt", "nPreDiv");

      const win9::SupplierDocument& pi = win9::supplierInvoice();
      const win9::Amounts a = win9::amountsOf(pi.lines);
      const std::string key = pi.series + "/" + numberKey(pi.number);
      const auto invoices = grouped(to("FacProT"), {"cSerie", "nNumFac"}, {"cCodPro", "dFecFac", "cSuFac", "nTotNeto", "nTotalIva", "nTotFac"});
      const auto invoiceLines = grouped(to("FacProL"), {"cSerie", "nNumFac"}, {"cRef", "cDetalle", "nCanEnt", "nPreUnit", "nIva"});
      ASSERT_EQ(invoices.count(key), 1u);
      const auto& i = invoices.at(key)[0];
      EXPECT_EQ(trimmed(i.at("cCodPro")), pi.supplier);
      EXPECT_EQ(i.at("dFecFac").dateOr({}), pi.date);
      EXPECT_EQ(trimmed(i.at("cSuFac")), pi.supplierReference);
      EXPECT_NEAR(numberOf(i.at("nTotNeto")), a.net, 0.001);
      EXPECT_NEAR(numberOf(i.at("nTotalIva")), a.vat, 0.001);
      EXPECT_NEAR(numberOf(i.at("nTotFac")), a.total, 0.001);
      ASSERT_EQ(invoiceLines.count(key), 1u);
      expectLines(invoiceLines.at(key), pi.lines, "nCanEnt", "nPreUnit");
    }

    // Client receipts in each state; the deleted one stays behind.
    {
      const auto receipts = grouped(to("Recibos"), {"cSerie", "nNumFac", "cContador"},
                                    {"cCodCli", "dFecExped", "dFecVcto", "nImporte", "nEstado", "nNumRem"});
      for (const win9::Receipt& r : win9::receipts()) {
        const std::string key = r.series + "/" + numberKey(r.invoice) + "/" + base::allTrim(r.counter);
        SCOPED_TRACE(key);
        if (r.deleted) {
          EXPECT_EQ(receipts.count(key), 0u);
          continue;
        }
        ASSERT_EQ(receipts.count(key), 1u);
        const auto& row = receipts.at(key)[0];
        EXPECT_EQ(trimmed(row.at("cCodCli")), r.client);
        EXPECT_EQ(row.at("dFecExped").dateOr({}), r.issued);
        EXPECT_EQ(row.at("dFecVcto").dateOr({}), r.due);
        EXPECT_EQ(numberOf(row.at("nImporte")), r.amount);
        EXPECT_EQ(numberOf(row.at("nEstado")), r.state);
        EXPECT_EQ(numberOf(row.at("nNumRem")), r.remittance);
      }
    }

    // Open and closed tickets with their lines, and the cash closing.
    {
      const auto open = grouped(to("TicketT"), {"cSerie", "nNumTicket"}, {"dFecha", "nEstado", "nEntrega", "lPagado"});
      const auto closed = grouped(to("HTicketT"), {"cSerie", "nNumTicket"},
                                  {"dFecha", "nEstado", "nEntrega", "lPagado", "dFecCierre", "nContador"});
      const auto openLines = grouped(to("TicketL"), {"cSerie", "nNumTicket"}, {"cRef", "cDetalle", "nCant", "nPreUnit", "nDto", "nIva"});
      const auto closedLines = grouped(to("HTicketL"), {"cSerie", "nNumTicket"}, {"cRef", "cDetalle", "nCant", "nPreUnit", "nDto", "nIva"});
      for (const win9::Ticket& t : win9::tickets()) {
        const std::string key = "A/" + numberKey(t.number);
        SCOPED_TRACE(key);
        const auto& headers = t.closed ? closed : open;
        const auto& lines = t.closed ? closedLines : openLines;
        if (t.deleted) {
          EXPECT_EQ(headers.count(key), 0u);
          EXPECT_EQ(lines.count(key), 0u);
          continue;
        }
        ASSERT_EQ(headers.count(key), 1u);
        const auto& h = headers.at(key)[0];
        EXPECT_EQ(h.at("dFecha").dateOr({}), t.date);
        EXPECT_EQ(numberOf(h.at("nEstado")), t.state);
        EXPECT_EQ(numberOf(h.at("nEntrega")), t.handed);
        EXPECT_EQ(h.at("lPagado").logicalOr(!t.closed), t.closed);
        if (t.closed) {
          EXPECT_EQ(h.at("dFecCierre").dateOr({}), win9::closing().date);
          EXPECT_EQ(numberOf(h.at("nContador")), win9::closing().counter);
        }
        ASSERT_EQ(lines.count(key), 1u);
        expectLines(lines.at(key), t.lines, "nCant", "nPreUnit");
      }
      const auto closings = grouped(to("Cierre"), {"nTickIni"}, {"DFecha", "nContador", "nTickFin"});
      ASSERT_EQ(closings.size(), 1u);
      ASSERT_EQ(closings.count(numberKey(win9::closing().first)), 1u);
      const auto& c = closings.at(numberKey(win9::closing().first))[0];
      EXPECT_EQ(c.at("DFecha").dateOr({}), win9::closing().date);
      EXPECT_EQ(numberOf(c.at("nContador")), win9::closing().counter);
      EXPECT_EQ(numberOf(c.at("nTickFin")), win9::closing().last);
    }
  }
}

}  // namespace
}  // namespace update2011

namespace update2011 {
using namespace update2011::testing;
namespace {

// One whole run per release of the generation-9 line: the run recognises the release by its probe
// files and fields, ends with only its completion message, and the document set arrives without the
// records the origin deleted.
struct ReleaseCase {
  const char* version;
  bool firstOf2005, portales, pdf, nacIso, ivaDeduc, l340, asIva, bienesExt, totals;
};

class EveryReleaseTest : public WholeUpdateTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(EveryReleaseTest, RunsToTheEndAndCarriesTheDocuments) {
  const ReleaseCase& r = GetParam();
  fixtures::OriginPlan plan;
  plan.version = r.version;
  update(plan);
  const std::pair<const char*, bool> flags[] = {
      {"LVER2005", true},           {"LVER2001R01R02", r.firstOf2005}, {"LVER2006PORTALES", r.portales},
      {"LVER2007PDF", r.pdf},       {"LVER2009NACISO", r.nacIso},      {"LVER2009IVADEDUC", r.ivaDeduc},
      {"LVER2010L340", r.l340},     {"LVER2010ASIVA", r.asIva},        {"LVER2011BIENESEXT", r.bienesExt},
      {"LVER2011R03", r.totals}};
  for (const auto& [flag, expected] : flags) EXPECT_EQ(releaseFlag(flag), expected) << flag;

  // An origin older than 2006 had no contact in its settings: they take the company's.
  const Rows settings = readRows(to("Claves"), {"cNomContac", "cTlfContac", "cFaxContac", "cEmailCont"});
  ASSERT_EQ(settings.size(), 1u);
  const char* names[] = {"cNomContac", "cTlfContac", "cFaxContac", "cEmailCont"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(trimmed(settings[0].at(names[i])), r.portales ? std::string() : std::string(fixtures::kOriginContact[i])) << names[i];
  }

  const auto clients = grouped(to("Clientes"), {"cCodCli"}, {"cNomCli"});
  for (const win9::Client& c : win9::clients()) {
    ASSERT_EQ(clients.count(c.code), c.deleted ? 0u : 1u) << c.code;
    if (!c.deleted) {
      EXPECT_EQ(trimmed(clients.at(c.code)[0].at("cNomCli")), c.name);
    }
  }
  const auto headers = grouped(to("FacCliT"), {"cSerie", "nNumFac"}, {"nTotFac"});
  const auto lines = grouped(to("FacCliL"), {"cSerie", "nNumFac"}, {"cRef", "nCanEnt"});
  for (const win9::ClientInvoice& invoice : win9::clientInvoices()) {
    const std::string key = invoice.series + "/" + numberKey(invoice.number);
    ASSERT_EQ(headers.count(key), invoice.deleted ? 0u : 1u) << key;
    if (invoice.deleted) continue;
    EXPECT_NEAR(numberOf(headers.at(key)[0].at("nTotFac")), win9::amountsOf(invoice.lines).total, 0.001) << key;
    ASSERT_EQ(lines.count(key), 1u) << key;
    EXPECT_EQ(lines.at(key).size(), invoice.lines.size()) << key;
  }
  const auto tickets = grouped(to("HTicketT"), {"cSerie", "nNumTicket"}, {"nEstado"});
  for (const win9::Ticket& t : win9::tickets()) {
    if (t.closed) {
      EXPECT_EQ(tickets.count("A/" + numberKey(t.number)), t.deleted ? 0u : 1u) << t.number;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Releases, EveryReleaseTest,
    ::testing::Values(ReleaseCase{"2005 R01", true, false, false, false, false, false, false, false, false},
                      ReleaseCase{"2005 R03", false, false, false, false, false, false, false, false, false},
                      ReleaseCase{"2006 R01", false, true, false, false, false, false, false, false, false},
                      ReleaseCase{"2007 R01", false, true, true, false, false, false, false, false, false},
                      ReleaseCase{"2008 R01", false, true, true, false, false, false, false, false, false},
                      ReleaseCase{"2009 R01", false, true, true, true, true, false, false, false, false},
                      ReleaseCase{"2010 R01", false, true, true, true, true, true, true, false, false},
                      ReleaseCase{"2011 R01", false, true, true, true, true, true, true, true, false},
                      ReleaseCase{"2011 R03", false, true, true, true, true, true, true, true, true}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) {
      std::string name = info.param.version;
      std::erase(name, ' ');
      return "Release" + name;
    });

}  // namespace
}  // namespace update2011

namespace update2011 {
using namespace update2011::testing;
namespace {

// A point-of-sale origin: every open ticket and every closed one becomes a closed ticket of series
// "A" with its movement; a closed ticket takes what its cash closing says (posted, date and counter of
// the movement); the lines of both arrive; the deleted ticket and its lines stay behind.
TEST_F(WholeUpdateTest, APointOfSaleOriginsTicketsBecomeClosedTicketsWithTheirMovements) {
  update(fixtures::originOf(fixtures::OriginKind::PointOfSale));
  const win9::Closing& closing = win9::closing();
  const auto headers = grouped(to("HTicketT"), {"cSerie", "nNumTicket"},
                               {"dFecha", "nEstado", "cCodPago", "nTotal", "nEntrega", "lPagado", "lContab", "cTime", "cCodCaja",
                                "cCodAlm", "cUsuario"});
  const auto movements = grouped(to("MovimT"), {"cSerie", "nNumTicket"},
                                 {"dFecha", "nTipo", "nImporte", "lCerrado", "dFecCierre", "nContador", "cCodCaja"});
  const auto lines = grouped(to("HTicketL"), {"cSerie", "nNumTicket"}, {"cRef", "cDetalle", "nCant", "nPreUnit", "nDto", "nIva"});
  const Rows settings = readRows(origin() + "\\DBF\\TClaves", {"cCodAlm"});
  ASSERT_EQ(settings.size(), 1u);
  for (const win9::Ticket& t : win9::tickets()) {
    const std::string key = "A/" + numberKey(t.number);
    SCOPED_TRACE(key);
    if (t.deleted) {
      EXPECT_EQ(headers.count(key), 0u);
      EXPECT_EQ(movements.count(key), 0u);
      EXPECT_EQ(lines.count(key), 0u);
      continue;
    }
    ASSERT_EQ(headers.count(key), 1u);
    const auto& h = headers.at(key)[0];
    EXPECT_EQ(h.at("dFecha").dateOr({}), t.date);
    EXPECT_EQ(numberOf(h.at("nEstado")), t.closed ? 5 : 4);
    EXPECT_EQ(trimmed(h.at("cCodPago")), win9::kPointOfSalePayment);
    EXPECT_NEAR(numberOf(h.at("nTotal")), win9::ticketTotal(t), 0.001);
    EXPECT_EQ(numberOf(h.at("nEntrega")), t.handed);
    EXPECT_TRUE(h.at("lPagado").logicalOr(false));
    EXPECT_EQ(h.at("lContab").logicalOr(!t.closed), t.closed);  // the closing was posted
    EXPECT_EQ(trimmed(h.at("cTime")), "00:00");
    EXPECT_EQ(trimmed(h.at("cCodCaja")), "001");
    EXPECT_EQ(h.at("cCodAlm").textOr("?"), settings[0].at("cCodAlm").textOr("!"));
    EXPECT_EQ(trimmed(h.at("cUsuario")), "00");

    ASSERT_EQ(movements.count(key), 1u);
    const auto& m = movements.at(key)[0];
    EXPECT_EQ(m.at("dFecha").dateOr({}), t.date);
    EXPECT_EQ(numberOf(m.at("nTipo")), 1);
    EXPECT_NEAR(numberOf(m.at("nImporte")), win9::ticketTotal(t), 0.001);
    EXPECT_EQ(m.at("lCerrado").logicalOr(!t.closed), t.closed);
    EXPECT_EQ(m.at("dFecCierre").dateOr({}), t.closed ? closing.date : base::Date());
    EXPECT_EQ(numberOf(m.at("nContador")), t.closed ? closing.counter : 0);

    ASSERT_EQ(lines.count(key), 1u);
    expectLines(lines.at(key), t.lines, "nCant", "nPreUnit");
  }
  const Rows closings = readRows(to("Cierre"), {"DFecha", "nContador", "nTickIni", "nTickFin", "cSerie", "cUsuario"});
  ASSERT_EQ(closings.size(), 1u);
  EXPECT_EQ(closings[0].at("DFecha").dateOr({}), closing.date);
  EXPECT_EQ(numberOf(closings[0].at("nContador")), closing.counter);
  EXPECT_EQ(numberOf(closings[0].at("nTickIni")), closing.first);
  EXPECT_EQ(numberOf(closings[0].at("nTickFin")), closing.last);
  EXPECT_EQ(trimmed(closings[0].at("cSerie")), "A");
  EXPECT_EQ(trimmed(closings[0].at("cUsuario")), "00");
  const Rows registers = readRows(to("CierreCa"), {"cCodCaja", "DFecha", "nContador"});
  ASSERT_EQ(registers.size(), 1u);
  EXPECT_EQ(trimmed(registers[0].at("cCodCaja")), "001");
  EXPECT_EQ(registers[0].at("DFecha").dateOr({}), closing.date);
}

}  // namespace
}  // namespace update2011
