// Tests of the walk over the companies side by side: each company's steps run with its own record of
// Empresa, the first one in the program and the others in workers, whose writes to Empresa are made by
// the program on the company's record; a worker never writes the tables the program holds.
#include "update/run/company_workers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "fixtures/tables.h"
#include "frame/currency.h"
#include "frame/folders.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "gui/cursors.h"
#include "gui/modal.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/syscall.h"
#include "os/worker.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/progress.h"
#include "update/conversion/run_state.h"
#include "update/conversion/shared_writes.h"
#include "update/run/company_folder.h"
#include "update/run/company_run.h"
#include "update_layer_test_support.h"

namespace update {
namespace {

class CompanyWorkersWalkTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    fixtures::DestinationPlan plan;
    plan.companies = companies();
    ASSERT_TRUE(fixtures::buildDestination(destination(), plan));
    runSetUp().destinationFolder = destination();
    runSetUp().originFolder = path("ORIGEN");
    ASSERT_TRUE(frame::LNETUSE(destination() + "\\DBF\\Empresa", true, 1, "Empresa"));
    ASSERT_TRUE(dbf::areaOf("Empresa")->createTag("CodEmp", "CodEmp"));
  }
  void TearDown() override {
    setCompanyWorkers(0);
    UpdateTest::TearDown();
  }
  virtual std::vector<fixtures::CompanyPlan> companies() const { return fixtures::companiesWithCodes("EMPRESA", 5); }

  // cFtpDir of every company of Empresa, by code.
  std::map<std::string, std::string> written() {
    std::map<std::string, std::string> values;
    dbf::WorkArea& empresa = *dbf::areaOf("Empresa");
    for (empresa.goTop(); !empresa.eof(); empresa.skip()) {
      base::Value code, value;
      EXPECT_TRUE(empresa.fieldGet("CodEmp", code) && empresa.fieldGet("cFtpDir", value));
      values[code.textOr("?")] = base::allTrim(value.textOr("?"));
    }
    return values;
  }
};

// Each company reads its own record, tries to write it straight and hands a write to its turn: only
// the first company, run in the program, may write Empresa straight; every other one is refused, with
// one worker as with eight, and its turn's write is made by the program on its record.
// One worker per processor the program may run on, not per processor of the machine: a program kept
// to some of them (taskset, a container) would have its workers take turns on those.
TEST(CompanyWorkersTest, AreAsManyAsTheProcessorsTheProgramMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  setCompanyWorkers(0);
  EXPECT_EQ(companyWorkers(), std::min(CPU_COUNT(&all), kMostCompanyWorkers));
  int seen = -1;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    if (::sched_setaffinity(0, sizeof one, &one) == 0) seen = companyWorkers();
  }).join();
  EXPECT_EQ(seen, 1);
}

TEST_F(CompanyWorkersWalkTest, EachCompanyWritesItsOwnRecordThroughItsTurn) {
  for (const int workers : {1, 2, 8}) {
    SCOPED_TRACE(workers);
    setCompanyWorkers(workers);
    std::string walked;
    forEachCompanyAside(
        [&walked](CompanyTurn& turn) {
          const std::string& code = turn.code();
          dbf::WorkArea* empresa = companyRecord();
          if (empresa == nullptr) return false;
          base::Value own;
          (void)empresa->fieldGet("CodEmp", own);
          const bool straight = empresa->fieldPut("cFtpDir", base::Value("directo")) && empresa->commit();
          const std::string where = turn.convertsCommonTables() ? "primera" : "otra";
          turn.putCompanyFields({{"cFtpDir", base::Value(where + (straight ? "+directo" : "") + "/" + own.textOr("?"))}}, true);
          walked += code + ";";
          return true;
        },
        companyWorkers());
    // The first company, " 2" in Empresa's order, in the program; the rest in workers.
    const std::map<std::string, std::string> expected = {{" 2", "primera+directo/ 2"}, {"01", "otra/01"}, {"04", "otra/04"},
                                                         {"05", "otra/05"}, {"3 ", "otra/3"}};
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(walked, " 2;") << "the workers' own memory is not the program's";
    EXPECT_EQ(runState().currentCompany, "3 ");
  }
}

// Without workers every company runs in the program: each may write Empresa straight, but what it
// hands its turn is still made at its end, and only the first converts the common tables.
TEST_F(CompanyWorkersWalkTest, WithoutWorkersEveryCompanyEndsThroughItsTurn) {
  setCompanyWorkers(kNoCompanyWorkers);
  std::string walked;
  forEachCompanyAside(
      [&walked](CompanyTurn& turn) {
        walked += turn.code() + (turn.convertsCommonTables() ? "*;" : ";");
        turn.putCompanyFields({{"cFtpDir", base::Value("turno")}}, true);
        return true;
      },
      companyWorkers());
  EXPECT_EQ(walked, " 2*;01;04;05;3 ;");
  const std::map<std::string, std::string> expected = {{" 2", "turno"}, {"01", "turno"}, {"04", "turno"}, {"05", "turno"}, {"3 ", "turno"}};
  EXPECT_EQ(written(), expected);
}

// What a company hands its turn is made at the company's end: its later reads of Empresa see the
// record as its turn began, however many workers there are.
TEST_F(CompanyWorkersWalkTest, ACompanyDoesNotReadBackWhatItHandedItsTurn) {
  for (const int workers : {kNoCompanyWorkers, 1, 8}) {
    SCOPED_TRACE(workers);
    dbf::WorkArea& empresa = *dbf::areaOf("Empresa");
    for (empresa.goTop(); !empresa.eof(); empresa.skip()) {
      ASSERT_TRUE(empresa.fieldPut("cFtpDir", base::Value("")) && empresa.commit());
    }
    setCompanyWorkers(workers);
    forEachCompanyAside(
        [](CompanyTurn& turn) {
          dbf::WorkArea* empresa = companyRecord();
          if (empresa == nullptr) return false;
          base::Value before, after;
          (void)empresa->fieldGet("cFtpDir", before);
          turn.putCompanyFields({{"cFtpDir", base::Value("entregado")}}, true);
          (void)companyRecord()->fieldGet("cFtpDir", after);
          turn.putCompanyFields({{"cUrlFtp", base::Value(base::allTrim(before.textOr("?")) == base::allTrim(after.textOr("!"))
                                                             ? "sin cambio"
                                                             : "cambiado")}},
                                true);
          return true;
        },
        companyWorkers());
    for (empresa.goTop(); !empresa.eof(); empresa.skip()) {
      base::Value ftp, seen;
      ASSERT_TRUE(empresa.fieldGet("cFtpDir", ftp) && empresa.fieldGet("cUrlFtp", seen));
      EXPECT_EQ(base::allTrim(ftp.textOr("?")), "entregado");
      EXPECT_EQ(base::allTrim(seen.textOr("?")), "sin cambio");
    }
  }
}

// A worker's start forbids windows: the kit answers so to its steps (the wait cursor among them shows
// nothing there), while the program's windows go on.
TEST_F(CompanyWorkersWalkTest, OnlyTheProgramMayShowWindows) {
  setCompanyWorkers(2);
  forEachCompanyAside(
      [](CompanyTurn& turn) {
        turn.putCompanyFields({{"cFtpDir", base::Value(gui::mayShowWindows() ? "ventanas" : "sin ventanas")}}, true);
        return true;
      },
      companyWorkers());
  const std::map<std::string, std::string> expected = {{" 2", "ventanas"}, {"01", "sin ventanas"}, {"04", "sin ventanas"},
                                                       {"05", "sin ventanas"}, {"3 ", "sin ventanas"}};
  EXPECT_EQ(written(), expected);
  EXPECT_TRUE(gui::mayShowWindows());
}

// The steps meter's text names the company whose turn is shown, with the companies side by side as
// one after another: each text begins with the code of the company shown; and the meter ends at its
// end as each company's steps end, before the next company is shown.
TEST_F(CompanyWorkersWalkTest, TheStepsTextNamesTheCompanyWhoseTurnItIs) {
  struct Texts : Progress {
    std::vector<std::string> said;
    std::string order;  // T: a text shown, C: the meter at its end
    void setText(std::string_view text) override {
      said.push_back(runState().currentCompany + "|" + std::string(text));
      order += 'T';
    }
    void complete() override { order += 'C'; }
  };
  for (const int workers : {kNoCompanyWorkers, 1, 2, 8}) {
    SCOPED_TRACE(workers);
    setCompanyWorkers(workers);
    Progress companies;
    Texts steps;
    {
      const RunMeters meters(companies, steps);
      forEachCompanyAside([](CompanyTurn&) { return true; }, companyWorkers());
    }
    ASSERT_EQ(steps.said.size(), 5u);
    EXPECT_EQ(steps.order, "TCTCTCTCTC");
    for (const std::string& said : steps.said) {
      const std::string code = said.substr(0, said.find('|'));
      EXPECT_EQ(said.substr(said.find('|') + 1, code.size() + 3), code + " - ") << said;
    }
  }
}

// A worker's steps that change their meter many times in less time than a window takes to draw once
// send those changes in a few words, not one each: each company counts the words its worker sent
// while its steps ran.
TEST_F(CompanyWorkersWalkTest, AFastRunOfMeterChangesGoesInFewWords) {
  setCompanyWorkers(2);
  forEachCompanyAside(
      [](CompanyTurn& turn) {
        if (turn.convertsCommonTables()) return true;
        os::countSyscalls();
        Progress& meter = turn.stepsProgress();
        for (int i = 1; i <= 100; ++i) {
          meter.setText("Convirtiendo tablas");
          meter.setTotal(100 + i);
          meter.setValue(i);
          meter.show();
        }
        const int sent = os::syscallCount(os::SyscallKind::Send);
        turn.putCompanyFields({{"cFtpDir", base::Value(sent <= 3 ? "pocas" : std::to_string(sent) + " envios")}}, true);
        return true;
      },
      companyWorkers());
  const std::map<std::string, std::string> expected = {{" 2", ""}, {"01", "pocas"}, {"04", "pocas"}, {"05", "pocas"}, {"3 ", "pocas"}};
  EXPECT_EQ(written(), expected);
}

// Whatever waited on a worker's line, the program's steps meter shows each company's texts in the
// order its steps set them, the last of them and its last total and value before the company's end;
// with the changes coming faster than a window draws and slower, and with the steps asking for their
// display between texts.
TEST_F(CompanyWorkersWalkTest, TheLastProgressOfEachCompanyReachesTheProgramBeforeItsEnd) {
  struct Seen : Progress {
    std::vector<std::string> texts;  // the texts of the turn under way
    std::string text;
    double total = 0, value = 0;
    std::vector<std::string> ends;  // at each company's end: its texts after the first, its last total and value
    void setText(std::string_view t) override {
      text = t;
      texts.push_back(text);
    }
    void setTotal(double t) override { total = t; }
    void setValue(double v) override { value = v; }
    void complete() override {
      std::string said;
      for (std::size_t i = 1; i < texts.size(); ++i) said += texts[i] + ";";
      ends.push_back(said + std::to_string(static_cast<int>(total)) + "/" + std::to_string(static_cast<int>(value)));
      texts.clear();
    }
  };
  const struct {
    int workers;
    int pauseMs;  // between the texts
  } cases[] = {{1, 0}, {2, 0}, {2, 25}, {4, 60}};
  for (const auto& [workers, pauseMs] : cases) {
    SCOPED_TRACE(::testing::Message() << workers << " " << pauseMs);
    setCompanyWorkers(workers);
    Progress companies;
    Seen steps;
    {
      const RunMeters meters(companies, steps);
      forEachCompanyAside(
          [pauseMs](CompanyTurn& turn) {
            Progress& meter = turn.stepsProgress();
            for (const char* text : {"Pedidos", "Albaranes", "Facturas"}) {
              meter.setText(text);
              meter.setTotal(40);
              meter.setValue(0);
              os::runPendingEvents();
              for (int i = 1; i <= 40; ++i) meter.setValue(i);
              std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            }
            meter.setText("Fin");
            meter.setTotal(7);
            meter.setValue(6);
            return true;
          },
          companyWorkers());
    }
    ASSERT_EQ(steps.ends.size(), 5u);
    for (const std::string& end : steps.ends) {
      // A company whose words all came before its turn shows only where its steps stood; one heard in
      // its turn shows its texts as they came.
      EXPECT_TRUE(end == "Fin;7/6" || end == "Pedidos;Albaranes;Facturas;Fin;7/6" || end == "Albaranes;Facturas;Fin;7/6" ||
                  end == "Facturas;Fin;7/6")
          << end;
    }
  }
}

// A user who answers a worker's box so that the walk stops stops it at once: the workers of the
// companies after it, still at work, are stopped, and nothing of theirs is made.
TEST_F(CompanyWorkersWalkTest, AStopAskedInAWorkersBoxStopsTheOtherWorkersAtOnce) {
  setCompanyWorkers(3);
  std::vector<std::string> boxes;
  gui::ScopedModalHandler handler([&boxes](gui::ModalRun& run) {
    boxes.push_back(run.text());
    run.pressButton(2);  // "Parar"
  });
  const auto started = std::chrono::steady_clock::now();
  forEachCompanyAside(
      [](CompanyTurn& turn) {
        if (turn.convertsCommonTables()) return true;
        Progress& meter = turn.stepsProgress();
        meter.setTotal(10000);
        if (turn.code() == "01") {
          for (int i = 1; i <= 50; ++i) meter.setValue(i);
          const bool goOn = frame::ALERT_(base::Value("¿Seguir con la actualización?"),
                                          base::Value::makeArray({base::Value("Seguir"), base::Value("Parar")})) == 1;
          turn.putCompanyFields({{"cFtpDir", base::Value(goOn ? "seguir" : "parar")}}, true);
          return goOn;
        }
        // The others work on for far longer than a stop may take.
        for (int i = 1; i <= 10000; ++i) {
          meter.setValue(i);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        turn.putCompanyFields({{"cFtpDir", base::Value("hecho")}}, true);
        return true;
      },
      companyWorkers());
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_EQ(boxes, std::vector<std::string>{"¿Seguir con la actualización?"});
  const std::map<std::string, std::string> expected = {{" 2", ""}, {"01", "parar"}, {"04", ""}, {"05", ""}, {"3 ", ""}};
  EXPECT_EQ(written(), expected);
}

// A worker's company that ends in a run-time error after a run of meter changes ends the walk with
// that error and its text, raised in the program.
TEST_F(CompanyWorkersWalkTest, AWorkersErrorAfterItsMeterChangesIsRaisedWithItsText) {
  setCompanyWorkers(2);
  std::optional<base::RuntimeError> raised;
  try {
    forEachCompanyAside(
        [](CompanyTurn& turn) {
          Progress& meter = turn.stepsProgress();
          meter.setTotal(100);
          for (int i = 1; i <= 100; ++i) meter.setValue(i);
          meter.setText("Facturas");
          if (turn.code() == "04") throw base::RuntimeError(base::EG_WRITE, "BASE", 0, "Write error", "DBF04\\Facturas.dbf");
          turn.putCompanyFields({{"cFtpDir", base::Value("hecho")}}, true);
          return true;
        },
        companyWorkers());
  } catch (const base::RuntimeError& e) {
    raised = e;
  }
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->genCode, base::EG_WRITE);
  EXPECT_EQ(raised->description, "Write error");
  EXPECT_EQ(raised->operation, "DBF04\\Facturas.dbf");
  const std::map<std::string, std::string> expected = {{" 2", "hecho"}, {"01", "hecho"}, {"04", ""}, {"05", ""}, {"3 ", ""}};
  EXPECT_EQ(written(), expected);
}

TEST_F(CompanyWorkersWalkTest, ACompanyThatStopsTheWalkIsTheLast) {
  setCompanyWorkers(4);
  forEachCompanyAside(
      [](CompanyTurn& turn) {
        turn.putCompanyFields({{"cFtpDir", base::Value("hecho")}}, true);
        return turn.code() != "04";
      },
      companyWorkers());
  const std::map<std::string, std::string> expected = {{" 2", "hecho"}, {"01", "hecho"}, {"04", "hecho"}, {"05", ""}, {"3 ", ""}};
  EXPECT_EQ(written(), expected);
}

// A company that stops the walk stops the companies after it, which were at work in their workers
// meanwhile. A walk that makes the company folders removes what it had made of theirs, as if they had
// not been walked; a walk that updates the installation's own folders in place leaves every one.
TEST_F(CompanyWorkersWalkTest, AStoppedWalkRemovesTheFoldersItMadeButNeverThoseItUpdatesInPlace) {
  const struct {
    CompanyFolders folders;
    bool kept;
  } cases[] = {{CompanyFolders::Made, false}, {CompanyFolders::Kept, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    for (const char* folder : {"DBF04", "DBF05", "DBF30"}) {
      ASSERT_TRUE(os::makeFolders(destination() + "/" + folder));
      fixtures::writeBytes(os::hostPath(destination() + "/" + folder + "/Clientes.dbf"), "datos");
    }
    setCompanyWorkers(4);
    forEachCompanyAside([](CompanyTurn& turn) { return turn.code() != "01"; }, companyWorkers(), c.folders);
    for (const char* folder : {"DBF04", "DBF05", "DBF30"}) {
      EXPECT_EQ(os::fileExists(destination() + "/" + folder + "/Clientes.dbf"), c.kept) << folder;
    }
  }
}

// A walk of more companies than workers forks no more workers than it runs at once: a worker that
// ended its company well converts the next one, which meets what the walk started from, whatever the
// company before it left behind, in its worker or in the program: a runtime setting, the company's
// folder, a carried setting, an origin order built, a currency cached, another area selected. A
// company that leaves a table of its own open is its worker's last: the next one gets a worker of its
// own.
TEST_F(CompanyWorkersWalkTest, AWorkerTakesTheNextCompanyAsAWorkerOfItsOwn) {
  const struct {
    int workers;
    const char* leavesTableOpen;
    int forks;
  } cases[] = {{1, "", 1}, {2, "", 2}, {8, "", 4}, {1, "04", 2}};
  for (const auto& [workers, leavesTableOpen, forks] : cases) {
    SCOPED_TRACE(::testing::Message() << workers << " " << leavesTableOpen);
    setCompanyWorkers(workers);
    int forked = 0;
    os::setBeforeWorkerFork([&forked] { ++forked; });
    const std::string marks = dir();
    const std::string openCode = leavesTableOpen;
    const std::string usuarios = destination() + "\\DBF\\Usuarios";
    const std::string startFolder = frame::CPATHDBF();
    const std::size_t startCurrencies = frame::cachedCurrencies().size();
    forEachCompanyAside(
        [&](CompanyTurn& turn) {
          const std::string& code = turn.code();
          dbf::WorkArea* current = dbf::currentArea();
          std::string seen = std::string(base::settings().exact ? "exacto" : "-") + "|" + frame::CPATHDBF() + "|" +
                             std::to_string(turn.originOrderKeys().size()) + "|" + (turn.carried().stockControl ? "stock" : "-") +
                             "|" + (current ? current->alias() : "-") + "|" + (dbf::areaOf("DEJADA") ? "dejada" : "-") +
                             "|" + std::to_string(frame::cachedCurrencies().size());
          if (!turn.convertsCommonTables()) {
            std::ofstream(marks + "visto_" + companyFolderName(code)) << seen << "\n" << ::getpid() << "\n";
          }
          base::settings().exact = !base::settings().exact;
          (void)frame::CPATHDBF("C:\\OTRA\\" + code);
          turn.noteMissingField("Tabla: " + code);
          turn.originOrderKeys()["Tabla " + code] = {code};
          turn.carried().stockControl = !turn.carried().stockControl;
          std::vector<frame::CurrencyRow> currencies = frame::cachedCurrencies();
          currencies.push_back({code, {}, {}, 0, 0, false, 0});
          frame::restoreCachedCurrencies(std::move(currencies));
          (void)dbf::selectArea(0);
          if (code == openCode) {
            EXPECT_TRUE(dbf::useTable(usuarios, dbf::UseOptions{"DEJADA", false, true}));
          }
          turn.putCompanyFields({{"cFtpDir", base::Value("hecho")}}, true);
          return true;
        },
        companyWorkers());
    os::setBeforeWorkerFork({});
    EXPECT_EQ(forked, forks);
    // Every company of a worker met the state the walk started from.
    std::set<std::string> pids;
    for (const char* folder : {"DBF01", "DBF04", "DBF05", "DBF30"}) {
      const std::string mark = fixtures::readBytes(marks + "visto_" + folder);
      const std::size_t line = mark.find('\n');
      ASSERT_NE(line, std::string::npos) << folder;
      EXPECT_EQ(mark.substr(0, line), "-|" + startFolder + "|0|-|EMPRESA|-|" + std::to_string(startCurrencies)) << folder;
      pids.insert(mark.substr(line + 1));
      std::remove((marks + "visto_" + folder).c_str());
    }
    EXPECT_EQ(pids.size(), static_cast<std::size_t>(forks));
    const std::map<std::string, std::string> expected = {{" 2", "hecho"}, {"01", "hecho"}, {"04", "hecho"}, {"05", "hecho"}, {"3 ", "hecho"}};
    EXPECT_EQ(written(), expected);
    // The program's own state is as the walk found it, with each company's missing field.
    EXPECT_EQ(runState().missingFields.size(), 5u);
    EXPECT_FALSE(base::settings().exact);
    EXPECT_EQ(frame::CPATHDBF(), startFolder);
    EXPECT_EQ(frame::cachedCurrencies().size(), startCurrencies);
    runSetUp().missingFields.clear();
    ASSERT_TRUE(dbf::selectArea(dbf::areaOf("Empresa")->number()));
    if (dbf::WorkArea* left = dbf::areaOf("DEJADA")) dbf::closeArea(left->number());
  }
}

// What a company's steps keep and change is its turn's: the next company walked, in the same worker,
// in the program or in none, starts without it. Each company says through its shared write what it
// found (a carried setting, an origin order, the steps counted, a step's own state) before it sets
// its own.
TEST_F(CompanyWorkersWalkTest, ACompanyStartsWithoutWhatTheCompanyBeforeItKept) {
  struct Remembered {
    std::string by;  // the company that kept it
  };
  for (const int workers : {kNoCompanyWorkers, 1, 2}) {
    SCOPED_TRACE(workers);
    setCompanyWorkers(workers);
    forEachCompanyAside(
        [](CompanyTurn& turn) {
          std::string seen = std::string(turn.carried().stockControl ? "stock" : "-") + "|" + std::to_string(turn.originOrderKeys().size()) +
                             "|" + std::to_string(static_cast<int>(turn.stepsDone())) + "|" + turn.stepState<Remembered>().by;
          turn.carried().stockControl = true;
          turn.originOrderKeys()["Tabla"] = {turn.code()};
          turn.setStepsDone(7);
          turn.stepState<Remembered>().by = turn.code();
          turn.putCompanyFields({{"cFtpDir", base::Value(seen)}}, true);
          return true;
        },
        companyWorkers());
    const std::map<std::string, std::string> expected = {
        {" 2", "-|0|0|"}, {"01", "-|0|0|"}, {"04", "-|0|0|"}, {"05", "-|0|0|"}, {"3 ", "-|0|0|"}};
    EXPECT_EQ(written(), expected);
  }
}

// Codes whose blanks make them one folder: " 5" and "05" are both DBF05.
class SharedFolderWalkTest : public CompanyWorkersWalkTest {
 protected:
  std::vector<fixtures::CompanyPlan> companies() const override {
    return {{" 2", "EMPRESA 2", "B22222222"}, {" 5", "EMPRESA 5", "B55555555"}, {"05", "EMPRESA 05", "B05050505"},
            {"06", "EMPRESA 06", "B06060606"}, {"07", "EMPRESA 07", "B07070707"}};
  }
};

TEST_F(SharedFolderWalkTest, CompaniesOfOneFolderAreConvertedOneAfterTheOther) {
  setCompanyWorkers(4);
  const std::string marks = dir();
  forEachCompanyAside(
      [&marks](CompanyTurn& turn) {
        const std::string& code = turn.code();
        // The company holds its folder's mark while it works; a mark already there is another company
        // of the same folder at work.
        const std::string mark = marks + "en_curso_" + companyFolderName(code);
        const int fd = ::open(mark.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (fd >= 0) {
          ::close(fd);
          ::unlink(mark.c_str());
        }
        turn.putCompanyFields({{"cFtpDir", base::Value(fd >= 0 ? "sola" : "a la vez")}}, true);
        return true;
      },
      companyWorkers());
  const std::map<std::string, std::string> expected = {{" 2", "sola"}, {" 5", "sola"}, {"05", "sola"}, {"06", "sola"}, {"07", "sola"}};
  EXPECT_EQ(written(), expected);
}

}  // namespace
}  // namespace update
