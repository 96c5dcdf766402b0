// Tests of the walk over the companies side by side: each company's steps run with its own record of
// Empresa, the first one in the program and the others in workers, whose writes to Empresa are made by
// the program on the company's record; a worker never writes the tables the program holds.
#include "update/run/company_workers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>
#include <string>

#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "frame/netuse.h"
#include "os/worker.h"
#include "update/run/company_folder.h"
#include "update/run/company_run.h"
#include "update/run/run_state.h"
#include "update/run/shared_writes.h"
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
    runState().destinationFolder = destination();
    runState().originFolder = path("ORIGEN");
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

TEST_F(CompanyWorkersWalkTest, EachCompanyWritesItsOwnRecordThroughTheProgram) {
  setCompanyWorkers(3);
  std::string walked;
  forEachCompanyAside(
      [&walked](const std::string& code) {
        // Each company reads its own record, tries to write it straight, and hands the write over.
        dbf::WorkArea* empresa = companyRecord();
        if (empresa == nullptr) return false;
        base::Value own;
        (void)empresa->fieldGet("CodEmp", own);
        const bool straight = empresa->fieldPut("cFtpDir", base::Value("directo")) && empresa->commit();
        const std::string where = os::inWorker() ? "aparte" : "programa";
        putCompanyFields({{"cFtpDir", base::Value(where + (straight ? "+directo" : "") + "/" + own.textOr("?"))}}, true);
        walked += code + ";";
        return true;
      },
      companyWorkers());
  // The first company, " 2" in Empresa's order, in the program; the rest in workers, none of which
  // could write Empresa itself.
  const std::map<std::string, std::string> expected = {{" 2", "programa+directo/ 2"}, {"01", "aparte/01"}, {"04", "aparte/04"},
                                                       {"05", "aparte/05"}, {"3 ", "aparte/3"}};
  EXPECT_EQ(written(), expected);
  EXPECT_EQ(walked, " 2;") << "the workers' own memory is not the program's";
  EXPECT_EQ(runState().currentCompany, "3 ");
}

TEST_F(CompanyWorkersWalkTest, ACompanyThatStopsTheWalkIsTheLast) {
  setCompanyWorkers(4);
  forEachCompanyAside(
      [](const std::string& code) {
        putCompanyFields({{"cFtpDir", base::Value("hecho")}}, true);
        return code != "04";
      },
      companyWorkers());
  const std::map<std::string, std::string> expected = {{" 2", "hecho"}, {"01", "hecho"}, {"04", "hecho"}, {"05", ""}, {"3 ", ""}};
  EXPECT_EQ(written(), expected);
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
      [&marks](const std::string& code) {
        // The company holds its folder's mark while it works; a mark already there is another company
        // of the same folder at work.
        const std::string mark = marks + "en_curso_" + companyFolderName(code);
        const int fd = ::open(mark.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (fd >= 0) {
          ::close(fd);
          ::unlink(mark.c_str());
        }
        putCompanyFields({{"cFtpDir", base::Value(fd >= 0 ? "sola" : "a la vez")}}, true);
        return true;
      },
      companyWorkers());
  const std::map<std::string, std::string> expected = {{" 2", "sola"}, {" 5", "sola"}, {"05", "sola"}, {"06", "sola"}, {"07", "sola"}};
  EXPECT_EQ(written(), expected);
}

}  // namespace
}  // namespace update
