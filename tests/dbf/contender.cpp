// The other holder of a shared table, in another process or in this one (see contender.h).
#include "dbf/contender.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "dbf/table.h"

namespace dbftest {

namespace {

using dbf::OpenOptions;
using dbf::Table;

// A null table is rejected before isReady can be called on it.
bool isFit(Table* table, const ContenderReady& isReady) { return table && (!isReady || isReady(*table)); }

class SameProcess final : public Contender {
 public:
  // Members initialize in declaration order, so table_ must stay declared before ready_, whose
  // check reads it.
  SameProcess(const std::string& path, ContenderStep step, const ContenderReady& isReady)
      : table_(Table::open(path, OpenOptions{false, false})), step_(std::move(step)), ready_(isFit(table_.get(), isReady)) {}
  bool ready() const override { return ready_; }
  bool run(char op, std::uint32_t recno, const std::string& text) override {
    return table_ && step_(*table_, op, recno, text);
  }

 private:
  std::unique_ptr<Table> table_;
  ContenderStep step_;
  bool ready_;
};

// One command through the pipe: operation, record number, text. 'q' ends the child.
struct Command {
  // Crosses the pipe as raw bytes, which works because both ends are the same forked program and
  // share one layout.
  char op;
  std::uint32_t recno;
  char text[16];
};

class OtherProcess final : public Contender {
 public:
  OtherProcess(const std::string& path, const ContenderStep& step, const ContenderReady& isReady) {
    int down[2], up[2];
    if (::pipe(down) != 0) return;
    if (::pipe(up) != 0) {
      ::close(down[0]);
      ::close(down[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      // The fork gives the child its own copy of step and whatever it captured, so values the step
      // changes there don't reach the parent.
      serve(path, step, isReady, down[0], up[1]);  // never returns
    }
    ::close(down[0]);
    ::close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    // The pipe ends are already stored, so the destructor still closes them after a failed fork.
    if (pid_ < 0) return;
    char ready = 0;
    // Blocks until the child has tried its open; a child that exits without answering gives end of
    // file, which reads as not ready.
    ready_ = ::read(fromChild_, &ready, 1) == 1 && ready == '1';
  }
  ~OtherProcess() override {
    if (toChild_ >= 0) {
      Command quit{};
      quit.op = 'q';
      (void)!::write(toChild_, &quit, sizeof quit);
      ::close(toChild_);
    }
    if (fromChild_ >= 0) ::close(fromChild_);
    // Waiting reaps the child and lets a serving one finish closing its table before the
    // destructor returns.
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  bool ready() const override { return ready_; }
  bool run(char op, std::uint32_t recno, const std::string& text) override {
    Command c{};
    c.op = op;
    c.recno = recno;
    // A text of 20 characters arrives as its first 15; the zeroed last byte ends it.
    std::strncpy(c.text, text.c_str(), sizeof c.text - 1);
    if (::write(toChild_, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) return false;
    char answer = 0;
    return ::read(fromChild_, &answer, 1) == 1 && answer == '1';
  }

 private:
  [[noreturn]] static void serve(const std::string& path, const ContenderStep& step, const ContenderReady& isReady,
                                 int in, int out) {
    std::unique_ptr<Table> table = Table::open(path, OpenOptions{false, false});
    const char ready = isFit(table.get(), isReady) ? '1' : '0';
    // _exit keeps the child from running exit handlers or flushing stdio buffers copied from the
    // parent.
    if (::write(out, &ready, 1) != 1 || ready != '1') ::_exit(1);
    Command c{};
    // A 'q', end of file or a short read all end the loop and lead to the close.
    while (::read(in, &c, sizeof c) == static_cast<ssize_t>(sizeof c) && c.op != 'q') {
      c.text[sizeof c.text - 1] = '\0';
      const char answer = step(*table, c.op, c.recno, std::string(c.text)) ? '1' : '0';
      if (::write(out, &answer, 1) != 1) break;
    }
    (void)table->close();
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool ready_ = false;
};

}  // namespace

std::unique_ptr<Contender> makeContender(ContenderKind kind, const std::string& path, ContenderStep step,
                                         ContenderReady isReady) {
  if (kind == ContenderKind::OtherProcess) return std::make_unique<OtherProcess>(path, step, isReady);
  return std::make_unique<SameProcess>(path, std::move(step), isReady);
}

}  // namespace dbftest
