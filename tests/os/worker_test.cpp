// Tests of workers forked from the process: the messages both ways, what a worker answers at its
// end, the connections it must not use, its death with its parent, and the files it reads beside
// the other workers of the run.
#include "os/worker.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "os/error.h"
#include "os/file.h"
#include "os/share.h"
#include "os/sync_batch.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using namespace std::chrono_literals;
using testing::writeHostFile;

class WorkerTest : public testing::OsTest {
 protected:
  // A common folder DBF holding `commonFile` and a company's folder DBF01 holding Clientes.dbf; the
  // common folder's host path.
  std::string twoFolders(const std::string& commonFile) {
    testing::makeHostFolder(temp / "DBF");
    testing::makeHostFolder(temp / "DBF01");
    writeHostFile(temp / ("DBF/" + commonFile), "comun");
    writeHostFile(temp / "DBF01/Clientes.dbf", "propio");
    return temp.path() + "/DBF";
  }
};

TEST_F(WorkerTest, MessagesGoBothWaysWholeAndTheExitCodeComesBack) {
  std::unique_ptr<Worker> worker = startWorker([](WorkerChannel& channel) {
    std::string question;
    if (!channel.receive(question)) return 2;
    // A message larger than the line's buffer, and an empty one, arrive as they were sent.
    return channel.send(std::string(300000, 'x') + question) && channel.send("") ? 7 : 3;
  });
  ASSERT_TRUE(worker);
  ASSERT_TRUE(worker->channel().send("¿cuántas?"));
  std::string answer;
  ASSERT_TRUE(worker->channel().receive(answer));
  EXPECT_EQ(answer.size(), 300000u + std::strlen("¿cuántas?"));
  EXPECT_EQ(answer.substr(300000), "¿cuántas?");
  ASSERT_TRUE(worker->channel().receive(answer));
  EXPECT_EQ(answer, "");
  EXPECT_FALSE(worker->channel().receive(answer)) << "the worker's end closes with it";
  EXPECT_EQ(worker->wait(), 7);
}

// A burst of words is taken from the line in one read: the words after the first wait in the
// channel, which answers them without asking the system, and waitForChannel answers at once for them.
TEST_F(WorkerTest, ABurstOfWordsIsReadAtOnceAndAnsweredFromTheChannel) {
  std::unique_ptr<Worker> worker = startWorker([](WorkerChannel& channel) {
    for (int i = 0; i < 5; ++i) {
      if (!channel.send("palabra " + std::to_string(i))) return 1;
    }
    std::string done;
    return channel.receive(done) ? 0 : 2;
  });
  ASSERT_TRUE(worker);
  int pending = 0;
  // The five words are all on the line before the first is taken.
  for (int tries = 0; tries < 2000 && pending < 5 * (4 + 9); ++tries) {
    ASSERT_EQ(::ioctl(worker->channel().fd(), FIONREAD, &pending), 0);
    if (pending < 5 * (4 + 9)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(pending, 5 * (4 + 9));
  std::string word;
  ASSERT_TRUE(worker->channel().receive(word));
  EXPECT_EQ(word, "palabra 0");
  ASSERT_EQ(::ioctl(worker->channel().fd(), FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 0) << "the burst was read with the first word";
  WorkerChannel* channels[] = {&worker->channel()};
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(waitForChannel(channels, std::chrono::milliseconds(0)), std::optional<std::size_t>(0));
    ASSERT_TRUE(worker->channel().receive(word));
    EXPECT_EQ(word, "palabra " + std::to_string(i));
  }
  ASSERT_TRUE(worker->channel().send("fin"));
  EXPECT_EQ(worker->wait(), 0);
}

// Words queued on a channel wait for the next send, which takes them along in the same call, or for
// whatever else this end does before the other end could be waiting on them: a flush, a wait for an
// answer, the close of its sending, its end. The other end receives each word whole, in order.
TEST_F(WorkerTest, QueuedWordsGoInOneCallWithWhatFollowsThem) {
  struct Case {
    const char* id;
    std::function<bool(WorkerChannel&)> then;
    const char* also;  // the word `then` sends itself, if any
  };
  const Case cases[] = {
      {"a send", [](WorkerChannel& c) { return c.send("tres"); }, "tres"},
      {"a flush", [](WorkerChannel& c) { return c.flush(); }, nullptr},
      {"a wait for an answer", [](WorkerChannel& c) { std::string answer; return c.receive(answer) && answer == "respuesta"; }, nullptr},
      {"the close of its sending", [](WorkerChannel& c) { c.closeSending(); return true; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    WorkerChannel here(pair[0]), there(pair[1]);
    ASSERT_TRUE(there.send("respuesta"));
    countSyscalls();
    ASSERT_TRUE(here.queue("uno"));
    ASSERT_TRUE(here.queue(""));
    EXPECT_EQ(syscallCount(SyscallKind::Send), 0);
    EXPECT_EQ(here.queuedBytes(), 4u + 3u + 4u);
    ASSERT_TRUE(c.then(here));
    EXPECT_EQ(syscallCount(SyscallKind::Send), 1);
    EXPECT_EQ(here.queuedBytes(), 0u);
    resetSyscalls();
    std::vector<std::string> heard;
    for (std::size_t i = 0; i < (c.also ? 3u : 2u); ++i) {
      std::string word;
      ASSERT_TRUE(there.receive(word));
      heard.push_back(word);
    }
    std::vector<std::string> expected = {"uno", ""};
    if (c.also) expected.emplace_back(c.also);
    EXPECT_EQ(heard, expected);
  }
}

// A worker's words still queued at its end reach its parent before the close.
TEST_F(WorkerTest, WordsQueuedAtAWorkersEndAreSent) {
  std::unique_ptr<Worker> worker = startWorker([](WorkerChannel& channel) { return channel.queue("ultima") ? 0 : 1; });
  ASSERT_TRUE(worker);
  std::string word;
  ASSERT_TRUE(worker->channel().receive(word));
  EXPECT_EQ(word, "ultima");
  EXPECT_FALSE(worker->channel().receive(word));
  EXPECT_EQ(worker->wait(), 0);
}

// A send that fails drops what was queued with it: a later word does not carry it again.
TEST_F(WorkerTest, AFailedSendLeavesNothingQueued) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  WorkerChannel here(pair[0]);
  ::close(pair[1]);
  ASSERT_TRUE(here.queue("uno"));
  EXPECT_FALSE(here.send("dos"));
  EXPECT_NE(lastSystemError().code, 0);
  EXPECT_EQ(here.queuedBytes(), 0u);
}

// Words waiting on several channels at once are found by one poll: the channels it found readable
// answer the next waits without asking the system again, until they are read.
TEST_F(WorkerTest, OnePollFindsEveryChannelWithAWordWaiting) {
  std::unique_ptr<Worker> workers[3];
  for (int i = 0; i < 3; ++i) {
    workers[i] = startWorker([i](WorkerChannel& channel) { return channel.send("palabra " + std::to_string(i)) ? 0 : 1; });
    ASSERT_TRUE(workers[i]);
  }
  for (auto& worker : workers) EXPECT_EQ(worker->wait(), 0);  // every word is on its line
  WorkerChannel* channels[] = {&workers[0]->channel(), &workers[1]->channel(), &workers[2]->channel()};
  countSyscalls();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(waitForChannel(channels, std::chrono::milliseconds(0)), std::optional<std::size_t>(i));
    std::string word;
    ASSERT_TRUE(channels[i]->receive(word));
    EXPECT_EQ(word, "palabra " + std::to_string(i));
  }
  EXPECT_EQ(syscallCount(SyscallKind::Poll), 1);
  // Read, each channel is asked again: its other end has closed.
  EXPECT_EQ(waitForChannel(channels, std::chrono::milliseconds(0)), std::optional<std::size_t>(0));
  EXPECT_EQ(syscallCount(SyscallKind::Poll), 2);
  resetSyscalls();
}

// The line carries a message of 16 MiB; a header announcing more is no message of ours (a worker gone
// wrong, or bytes from elsewhere): the channel breaks at once, and nothing is reserved for it.
TEST_F(WorkerTest, AHeaderAboveTheBoundBreaksTheChannelWithoutReservingTheBytes) {
  std::unique_ptr<Worker> worker = startWorker([](WorkerChannel& channel) {
    return channel.send(std::string(std::size_t{16} << 20, 'y')) ? 0 : 1;
  });
  ASSERT_TRUE(worker);
  std::string largest;
  ASSERT_TRUE(worker->channel().receive(largest));
  EXPECT_EQ(largest.size(), std::size_t{16} << 20);
  EXPECT_EQ(worker->wait(), 0);

  const std::uint32_t sizes[] = {0xFFFFFFFFu, 1u << 30, (16u << 20) + 1};
  for (const std::uint32_t size : sizes) {
    SCOPED_TRACE(size);
    // In a child whose address space may grow by 8 MiB only: reserving what the header says fails
    // there, while refusing it needs nothing.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int pair[2];
      if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) ::_exit(10);
      char frames[4 + 4 + 4];
      const std::uint32_t three = 3;
      std::memcpy(frames, &size, 4);
      std::memcpy(frames + 4, &three, 4);  // a well-formed message after it is not taken either
      std::memcpy(frames + 8, "abc", 4);
      if (::write(pair[1], frames, 11) != 11) ::_exit(11);
      long pages = 0;
      if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
      }
      if (pages <= 0) ::_exit(12);
      const rlim_t most = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (8 << 20);
      const rlimit limit{most, most};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(13);
      int code = 0;
      try {
        WorkerChannel channel(pair[0]);
        std::string message;
        if (channel.receive(message)) code = 1;
        else if (lastSystemError().code == 0) code = 2;
        // Broken for good, though the other end is still there.
        else if (channel.receive(message)) code = 3;
        else if (channel.send("x")) code = 4;
      } catch (...) {
        code = 5;  // the reservation failed
      }
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// A message above the bound is refused whole: the other end gets nothing of it.
TEST_F(WorkerTest, AMessageAboveTheBoundIsNotSent) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair), 0);
  {
    WorkerChannel channel(pair[0]);
    EXPECT_FALSE(channel.send(std::string((std::size_t{16} << 20) + 1, 'x')));
    EXPECT_NE(lastSystemError().code, 0);
    pollfd peer{pair[1], POLLIN, 0};
    EXPECT_EQ(::poll(&peer, 1, 0), 0) << "part of the message was sent";
  }
  ::close(pair[1]);
}

TEST_F(WorkerTest, AWorkersEndIsToldHowever) {
  struct Case {
    const char* id;
    std::function<int(WorkerChannel&)> work;
    int status;
  };
  const Case cases[] = {
      {"an exception let out", [](WorkerChannel&) -> int { throw std::runtime_error("x"); }, 70},
      {"killed", [](WorkerChannel&) { ::raise(SIGKILL); return 0; }, 128 + SIGKILL},
      {"terminated", [](WorkerChannel&) -> int { std::terminate(); }, 70},
      {"in worker", [](WorkerChannel&) { return inWorker() ? 5 : 6; }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<Worker> worker = startWorker(c.work);
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->wait(), c.status);
  }
  EXPECT_FALSE(inWorker());
}

TEST_F(WorkerTest, WaitingForChannelsTellsWhichOneSpokeOrThatTimeRanOut) {
  std::unique_ptr<Worker> quiet = startWorker([](WorkerChannel& channel) {
    std::string go;
    return channel.receive(go) ? 0 : 1;
  });
  std::unique_ptr<Worker> talker = startWorker([](WorkerChannel& channel) { return channel.send("hola") ? 0 : 1; });
  ASSERT_TRUE(quiet && talker);
  WorkerChannel* channels[] = {&quiet->channel(), &talker->channel()};
  EXPECT_EQ(waitForChannel(channels, std::nullopt), std::optional<std::size_t>(1));
  std::string message;
  ASSERT_TRUE(talker->channel().receive(message));
  EXPECT_EQ(talker->wait(), 0);
  WorkerChannel* onlyQuiet[] = {&quiet->channel()};
  EXPECT_EQ(waitForChannel(onlyQuiet, 20ms), std::nullopt);
  ASSERT_TRUE(quiet->channel().send("ya"));
  EXPECT_EQ(quiet->wait(), 0);
}

// What the parent talks on (a display, a program it holds) is not the worker's: the worker's writes
// there reach nobody.
TEST_F(WorkerTest, AWorkerCannotWriteIntoTheParentsConnections) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const int inherited = pair[1];
  std::unique_ptr<Worker> worker = startWorker([inherited](WorkerChannel& channel) {
    const bool wrote = ::write(inherited, "intruso", 7) == 7;
    return channel.send(wrote ? "wrote" : "refused") ? 0 : 1;
  });
  ASSERT_TRUE(worker);
  std::string message;
  ASSERT_TRUE(worker->channel().receive(message));
  EXPECT_EQ(worker->wait(), 0);
  pollfd peer{pair[0], POLLIN, 0};
  EXPECT_EQ(::poll(&peer, 1, 50), 0) << "the parent's peer received what the worker wrote";
  ::close(pair[0]);
  ::close(pair[1]);
}

TEST_F(WorkerTest, AWorkerDiesWithItsParent) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    ::close(report[0]);
    std::unique_ptr<Worker> worker = startWorker([](WorkerChannel&) {
      for (;;) ::pause();
      return 0;
    });
    const int pid = worker ? worker->pid() : 0;
    if (::write(report[1], &pid, sizeof pid) != sizeof pid) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(report[1]);
  int workerPid = 0;
  ASSERT_EQ(::read(report[0], &workerPid, sizeof workerPid), static_cast<ssize_t>(sizeof workerPid));
  ::close(report[0]);
  ASSERT_GT(workerPid, 0);
  EXPECT_EQ(::kill(workerPid, 0), 0);
  ::kill(parent, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(parent, &status, 0), parent);
  // The worker, adopted by init or a subreaper once its parent is gone, is killed with it.
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", workerPid);
    std::string stat = testing::hostExists(path) ? testing::readHostFile(path) : std::string();
    const std::size_t state = stat.rfind(") ");
    gone = stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z');
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone);
}

// Workers read the common files side by side; each one's own files, and any file held to be written,
// keep the rule of one exclusive holder.
TEST_F(WorkerTest, WorkersReadTheCommonFilesBesideEachOther) {
  const std::string common = twoFolders("Plantilla.dbf");
  // Each worker opens the file exclusively to read it, says whether it could, and holds it until told.
  const auto reader = [&](const std::string& file) {
    return startWorker([file, common](WorkerChannel& channel) {
      readBesideOtherWorkers({common});
      std::optional<OpenFile> held = OpenFile::openHost(file, AccessMode::ReadOnly, ShareMode::Exclusive);
      std::string go;
      return channel.send(held ? "held" : std::to_string(lastError())) && channel.receive(go) ? 0 : 1;
    });
  };
  struct Case {
    const char* id;
    std::string file;
    const char* second;  // what the second reader answers while the first holds the file
  };
  const Case cases[] = {
      {"a common file", temp / "DBF/Plantilla.dbf", "held"},
      {"a company's own file", temp / "DBF01/Clientes.dbf", "32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<Worker> first = reader(c.file);
    std::string answer;
    ASSERT_TRUE(first && first->channel().receive(answer));
    EXPECT_EQ(answer, "held");
    std::unique_ptr<Worker> second = reader(c.file);
    ASSERT_TRUE(second && second->channel().receive(answer));
    EXPECT_EQ(answer, c.second);
    // Nobody may write a file while a worker reads it: neither hold it alone, nor lock what it writes.
    EXPECT_FALSE(OpenFile::openHost(c.file, AccessMode::ReadWrite, ShareMode::Exclusive));
    if (std::optional<OpenFile> shared = OpenFile::openHost(c.file, AccessMode::ReadWrite, ShareMode::Shared)) {
      EXPECT_FALSE(shared->lockRange(0x7FFF'FFFE, 1, true)) << "a record lock";
      EXPECT_FALSE(shared->lockRange(0, 1, true)) << "a header lock";
    }
    for (Worker* w : {first.get(), second.get()}) {
      ASSERT_TRUE(w->channel().send("fin"));
      EXPECT_EQ(w->wait(), 0);
    }
  }
  // A common file held to be written keeps the workers' reads out.
  std::optional<OpenFile> writer = OpenFile::openHost(temp / "DBF/Plantilla.dbf", AccessMode::ReadWrite, ShareMode::Exclusive);
  ASSERT_TRUE(writer);
  std::unique_ptr<Worker> blocked = reader(temp / "DBF/Plantilla.dbf");
  std::string answer;
  ASSERT_TRUE(blocked && blocked->channel().receive(answer));
  EXPECT_EQ(answer, "32");
  ASSERT_TRUE(blocked->channel().send("fin"));
  EXPECT_EQ(blocked->wait(), 0);
}

// A worker's open costs one lock call: a common file read beside the others takes its presence and
// its ranges together, and a file of a refused folder opened read-write is known to be read-only
// without asking its descriptor (a record lock then goes through a descriptor that may write).
TEST_F(WorkerTest, AWorkersOpenTakesItsShareInOneLockCall) {
  const std::string common = twoFolders("Plantilla.dbf");
  const std::string own = temp.path() + "/DBF01";
  std::unique_ptr<Worker> worker = startWorker([&](WorkerChannel& channel) {
    refuseWritesIn({common});
    readBesideOtherWorkers({common});
    struct Case {
      const char* id;
      std::string file;
      AccessMode access;
      ShareMode share;
    };
    const Case cases[] = {
        {"comun", common + "/Plantilla.dbf", AccessMode::ReadOnly, ShareMode::Exclusive},
        {"propio", own + "/Clientes.dbf", AccessMode::ReadOnly, ShareMode::Exclusive},
        {"compartido", common + "/Plantilla.dbf", AccessMode::ReadWrite, ShareMode::Shared},
    };
    std::string answer;
    for (const Case& c : cases) {
      countSyscalls();
      std::optional<OpenFile> file = OpenFile::openHost(c.file, c.access, c.share);
      answer += std::string(c.id) + "=" + (file ? std::to_string(syscallCount(SyscallKind::Lock)) : "no");
      if (file && c.share == ShareMode::Shared) answer += file->lockRange(0x7FFF'FFFE, 1, true) ? " bloquea" : " no bloquea";
      answer += " ";
    }
    resetSyscalls();
    return channel.send(answer) ? 0 : 1;
  });
  ASSERT_TRUE(worker);
  std::string answer;
  ASSERT_TRUE(worker->channel().receive(answer));
  EXPECT_EQ(worker->wait(), 0);
  EXPECT_EQ(answer, "comun=1 propio=1 compartido=1 bloquea ");
}

// A worker copies the common folder's templates into each company's folder: a template is opened
// once, and later copies of it take the open kept, which holds it as a reader beside the other
// workers does (nobody may write it meanwhile). A file of another folder is opened at each copy.
TEST_F(WorkerTest, AWorkerOpensATemplateItCopiesOnce) {
  const std::string common = twoFolders("Plantilla.dbf");
  const std::string own = temp.path() + "/DBF01";
  std::unique_ptr<Worker> worker = startWorker([&](WorkerChannel& channel) {
    readBesideOtherWorkers({common});
    std::string answer;
    for (const std::string& from : {common + "/Plantilla.dbf", own + "/Clientes.dbf"}) {
      countSyscalls();
      bool copied = true;
      for (int i = 0; i < 3; ++i) copied = copyFile(from, own + "/Copia" + std::to_string(i) + ".dbf", true) && copied;
      // The three targets, and the source as many times as it is opened.
      answer += (copied ? std::to_string(syscallCount(SyscallKind::Open) - 3) : "no") + " ";
    }
    resetSyscalls();
    std::string go;
    return channel.send(answer) && channel.receive(go) ? 0 : 1;
  });
  ASSERT_TRUE(worker);
  std::string answer;
  ASSERT_TRUE(worker->channel().receive(answer));
  EXPECT_EQ(answer, "1 3 ");
  EXPECT_EQ(testing::readHostFile(temp / "DBF01/Copia2.dbf"), "propio");
  // While the worker keeps the template, nobody holds it to write it.
  EXPECT_FALSE(OpenFile::openHost(temp / "DBF/Plantilla.dbf", AccessMode::ReadWrite, ShareMode::Exclusive));
  ASSERT_TRUE(worker->channel().send("fin"));
  EXPECT_EQ(worker->wait(), 0);
  EXPECT_TRUE(OpenFile::openHost(temp / "DBF/Plantilla.dbf", AccessMode::ReadWrite, ShareMode::Exclusive))
      << "the worker's end lets it go";
}

// A worker makes, renames, erases and writes nothing in the folders the program keeps for itself;
// it still reads there (shared, or alone), and writes elsewhere.
TEST_F(WorkerTest, AWorkerWritesNothingInTheProgramsFolders) {
  const std::string common = twoFolders("Config.dbf");
  const std::string own = temp.path() + "/DBF01";
  std::unique_ptr<Worker> worker = startWorker([&](WorkerChannel& channel) {
    refuseWritesIn({common});
    std::string refused, done;
    const auto note = [&](const char* what, bool succeeded) { (succeeded ? done : refused) += std::string(what) + " "; };
    note("copia", copyFile(own + "/Clientes.dbf", common + "/Nueva.dbf", true));
    note("sustituye", copyFile(own + "/Clientes.dbf", common + "/Config.dbf", true));
    note("renombra", renameFile(common + "/Config.dbf", common + "/Otra.dbf"));
    note("borra", eraseFile(common + "/Config.dbf"));
    note("guarda", [&] {
      std::optional<SaveFile> save = SaveFile::open(common + "/Guardado.txt");
      return save && save->write("x") && save->commit();
    }());
    {
      std::optional<OpenFile> shared = OpenFile::openHost(common + "/Config.dbf", AccessMode::ReadWrite, ShareMode::Shared);
      char byte = 0;
      note("lee", shared && shared->readAt(0, &byte, 1) == std::optional<std::size_t>(1) && byte == 'c');
      note("escribe", shared && shared->writeAt(0, "X"));
    }
    note("solo", OpenFile::openHost(common + "/Config.dbf", AccessMode::ReadOnly, ShareMode::Exclusive).has_value());
    note("propia", copyFile(own + "/Clientes.dbf", own + "/Copia.dbf", true));
    return channel.send(refused + "| " + done) ? 0 : 1;
  });
  ASSERT_TRUE(worker);
  std::string answer;
  ASSERT_TRUE(worker->channel().receive(answer));
  EXPECT_EQ(worker->wait(), 0);
  EXPECT_EQ(answer, "copia sustituye renombra borra guarda escribe | lee solo propia ");
  EXPECT_EQ(testing::readHostFile(temp / "DBF/Config.dbf"), "comun");
  EXPECT_EQ(testing::hostEntries(temp / "DBF"), std::vector<std::string>{"Config.dbf"});
  EXPECT_TRUE(testing::hostExists(temp / "DBF01/Copia.dbf"));
}

// The syncs a batch noted before the fork are the parent's to make: the worker's batch starts with
// none of them (it neither makes them again nor hands them back), and the parent keeps every one.
// How many pages of a range are mapped in this process (asked of mincore, which answers ENOMEM for a
// page that is not).
int mappedPages(const char* at, int pages) {
  const long page = ::sysconf(_SC_PAGESIZE);
  int mapped = 0;
  for (int i = 0; i < pages; ++i) {
    unsigned char resident = 0;
    if (::mincore(const_cast<char*>(at) + i * page, static_cast<std::size_t>(page), &resident) == 0) ++mapped;
  }
  return mapped;
}

TEST_F(WorkerTest, MemoryKeptOutOfTheWorkersIsNotInTheirCopyUntilTheNextRangesReplaceIt) {
  const long page = ::sysconf(_SC_PAGESIZE);
  constexpr int kPages = 8;
  void* mapped = ::mmap(nullptr, static_cast<std::size_t>(page) * kPages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* pixels = static_cast<char*>(mapped);
  std::memset(pixels, 7, static_cast<std::size_t>(page) * kPages);
  const auto pagesInWorker = [&] {
    std::unique_ptr<Worker> worker = startWorker([&](WorkerChannel&) { return mappedPages(pixels, kPages); });
    return worker ? worker->wait() : -1;
  };
  int named = 0;
  setBeforeWorkerFork([&] {
    ++named;
    // Pages 1 to 4 whole: the range starts inside page 1 and ends inside page 5, whose part is not
    // a whole page of it.
    keepOutOfWorkers({{pixels + page - 10, static_cast<std::size_t>(page) * 4 + 20}});
  });
  EXPECT_EQ(pagesInWorker(), kPages - 4);
  EXPECT_EQ(named, 1);
  EXPECT_EQ(mappedPages(pixels, kPages), kPages);  // the program keeps all of it
  EXPECT_EQ(pixels[page * 2], 7);

  setBeforeWorkerFork({});
  keepOutOfWorkers({});  // the ranges given back
  EXPECT_EQ(pagesInWorker(), kPages);
  EXPECT_EQ(named, 1);
  ::munmap(mapped, static_cast<std::size_t>(page) * kPages);
}

TEST_F(WorkerTest, AWorkerStartsWithNoneOfTheSyncsItsParentNoted) {
  writeHostFile(temp / "origen.dbf", "datos");
  SyncBatch batch;
  ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "uno.dbf", true));
  ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "dos.dbf", true));
  std::unique_ptr<Worker> worker = startWorker([&](WorkerChannel& channel) {
    if (!copyFile(temp / "origen.dbf", temp / "tres.dbf", true)) return 2;
    const NotedSyncs noted = SyncBatch::takeNoted();
    std::string names;
    for (const std::string& file : noted.files) names += file.substr(file.rfind('/') + 1) + ";";
    return channel.send(names) ? 0 : 1;
  });
  ASSERT_TRUE(worker);
  std::string names;
  ASSERT_TRUE(worker->channel().receive(names));
  EXPECT_EQ(worker->wait(), 0);
  EXPECT_EQ(names, "tres.dbf;");
  const NotedSyncs parents = SyncBatch::takeNoted();
  std::string kept;
  for (const std::string& file : parents.files) kept += file.substr(file.rfind('/') + 1) + ";";
  EXPECT_EQ(kept, "dos.dbf;uno.dbf;");
}

}  // namespace
}  // namespace os
