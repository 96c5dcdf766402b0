// Tables of either installation that another program holds open while upgrade2011 starts: the run
// holds every table it opens alone, so one held (shared or alone) stops it before the first change,
// naming the file, and never ends in a success converted from what it could not read. One held for a
// moment is waited for. The holder is another process, as a user's program would be.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "os/clock.h"
#include "os/path.h"
#include "os/share.h"
#include "services/error_handler.h"
#include "whole_update_test_support.h"

namespace update2011 {

using namespace update2011::testing;
namespace {

// A file held open by a forked process, shared or alone, until letGo() or the end of the object.
class OtherProcessHolder {
 public:
  OtherProcessHolder(const std::string& winPath, os::ShareMode share) {
    const std::string host = os::hostPath(winPath);
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      std::optional<os::OpenFile> file = os::OpenFile::openHost(host, os::AccessMode::ReadOnly, share);
      const char answer = file ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      char c = 0;
      (void)!::read(release[0], &c, 1);  // until the parent lets go, or ends
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    holds_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  OtherProcessHolder(const OtherProcessHolder&) = delete;
  OtherProcessHolder& operator=(const OtherProcessHolder&) = delete;
  ~OtherProcessHolder() { letGo(); }

  bool holds() const { return holds_; }
  void letGo() {
    if (release_ < 0) return;
    ::close(release_);
    release_ = -1;
    if (pid_ > 0) (void)::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holds_ = false;
};

enum class InstallationKind { Origin, Destination };

TEST_F(OriginSafetyTest, ATableAnotherProcessHoldsStopsTheRunBeforeTheFirstChange) {
  struct Case {
    const char* id;
    InstallationKind where;
    const char* held;  // relative to the installation's root
    os::ShareMode share;
    const char* text;  // the first message shown
  };
  const Case cases[] = {
      {"origin version table, shared", InstallationKind::Origin, "DBF\\Version.Dbf", os::ShareMode::Shared,
       "Es necesario tener acceso exclusivo al fichero Version.dbf. Revise los procesos abiertos"},
      {"origin settings, shared", InstallationKind::Origin, "DBF\\Claves.dbf", os::ShareMode::Shared,
       "Es necesario tener acceso exclusivo al fichero Claves.dbf. Revise los procesos abiertos"},
      {"origin company table, alone", InstallationKind::Origin, "DBF01\\Clientes.dbf", os::ShareMode::Exclusive,
       "Es necesario tener acceso exclusivo al fichero Clientes.dbf. Revise los procesos abiertos"},
      {"origin company table, shared", InstallationKind::Origin, "DBF01\\FacCliT.dbf", os::ShareMode::Shared,
       "Es necesario tener acceso exclusivo al fichero Facclit.dbf. Revise los procesos abiertos"},
      {"destination version table, shared", InstallationKind::Destination, "DBF\\Version.Dbf", os::ShareMode::Shared,
       "Es necesario tener acceso exclusivo al fichero Version.dbf. Revise los procesos abiertos"},
      {"destination template, alone", InstallationKind::Destination, "DBF\\Divisas.dbf", os::ShareMode::Exclusive,
       "Es necesario tener acceso exclusivo al fichero Divisas.dbf. Revise los procesos abiertos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    restart();
    ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    const auto originBefore = snapshot(origin());
    const auto destinationBefore = snapshot(destination());
    const std::string root = c.where == InstallationKind::Origin ? origin() : destination();
    int exitCode = 0;
    {
      OtherProcessHolder holder(root + "\\" + c.held, c.share);
      ASSERT_TRUE(holder.holds());
      os::ManualClock clock;  // the wait for the held table passes without waiting
      auto handler = acceptAll();
      exitCode = services::runGuarded([&] { return run(); });
    }
    EXPECT_NE(exitCode, kExitDone);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].title, "Acceso denegado") << allTexts();
    EXPECT_EQ(seen[0].text, frame::testing::shown(c.text)) << allTexts();
    EXPECT_EQ(seen.size(), 1u) << allTexts();
    EXPECT_EQ(allTexts().find("Actualización Completada"), std::string::npos) << allTexts();
    EXPECT_FALSE(converted());
    EXPECT_TRUE(snapshot(origin()) == originBefore);
    EXPECT_TRUE(snapshot(destination()) == destinationBefore);
  }
}

// A table held for a moment (a look, a copy) is waited for: let go at the first wait, the run goes on
// and converts as if it had never been held.
TEST_F(OriginSafetyTest, ATableHeldForAMomentIsWaitedFor) {
  ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  OtherProcessHolder holder(origin() + "\\DBF\\Version.Dbf", os::ShareMode::Shared);
  ASSERT_TRUE(holder.holds());
  std::int64_t ticks = 1'000'000;
  int sleeps = 0;
  os::ClockFunctions clock = os::systemClock();
  clock.ticks = [&ticks] { return ticks; };
  clock.sleep = [&](std::int64_t ms) {
    ++sleeps;
    ticks += ms;
    holder.letGo();
  };
  os::setClock(clock);
  int exitCode = -1;
  {
    auto handler = acceptAll();
    exitCode = run();
  }
  os::resetClock();
  EXPECT_EQ(exitCode, kExitDone) << allTexts();
  EXPECT_GE(sleeps, 1);
  EXPECT_TRUE(converted());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "Actualización Completada");
  EXPECT_EQ(allTexts().find("Acceso denegado"), std::string::npos) << allTexts();
}

}  // namespace
}  // namespace update2011
