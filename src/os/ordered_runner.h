// The one way this system runs work side by side: jobs run ahead in a lane of their own while the
// thread that shows the windows takes them in order, letting the windows live as it waits. A runner
// has one of two lanes, chosen as it is made:
//
// - Threads: a job is a function, run on one of a few helper threads.
// - Processes: a job is a Process, a worker (os/worker.h) forked on the thread that adds and waits,
//   so that no helper thread lives as it forks. Its worker's words are heard on that thread as they
//   come, and the job's turn (what it relays, what it answers, its end) comes when waitFor reaches it.
//
// Both lanes keep one contract:
// - Results in order: waitFor(i) answers once job i has run (and, in the processes lane, once the jobs
//   before it had their turns); what the job made is then visible to the waiting thread.
// - Errors in order: an exception a job lets out is kept and raised by its waitFor, so the waiting
//   thread meets the jobs' errors in the jobs' order, whatever order they ran in.
// - A pool of one takes the same path as a pool of eight: the jobs go through the lane in turn. Only
//   when the lane cannot take a job (no helper thread, no process could be made, or the runner was
//   joined) does waitFor run it on the waiting thread.
//
// A worker whose job lets it (Process::canPassOn) does not end with its job: it waits, and the next
// job to start takes it over (Process::takeOver) before any new worker is forked, so that a runner of
// `most` workers forks at most `most` however many jobs it runs. The contract above holds as it is:
// a job's words are heard as its own and kept for its turn, whichever worker says them. The workers
// left waiting when the lane ends are told to end by the close of their channels and collected.
//
// Helper threads and forked workers do not mix: a process forked while a helper runs would hold a
// copy of whatever lock the helper held. The runners count their helpers (liveHelpers()), and
// os::startWorker refuses to fork while any is alive.
//
// A forked worker starts no helper threads (helperThreadsAllowed()): the workers already keep every
// processor busy, so helpers would not end its work sooner, and a process that has had threads on
// other processors pays for them at every later change of its memory map (each copied page, each
// unmapped view makes the system stop those processors to drop their address caches). Its runners of
// the threads lane run every job on the waiting thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace os {

class Worker;

class OrderedRunner {
 public:
  enum class Lane { Threads, Processes };
  using Around = std::function<void(const std::function<void()>& loop)>;

  // A job of the processes lane. Each of its parts is called on the thread that adds and waits.
  class Process {
   public:
    virtual ~Process() = default;
    // Forks its worker (startWorker), in the jobs' order once the lane has room; nullptr when no
    // process could be made: it is asked again later.
    virtual std::unique_ptr<Worker> start() = 0;
    // Does its work on the waiting thread, in its turn, when no worker was made for it.
    virtual void runHere() = 0;
    // A word of its worker, as it comes (inTurn: its turn has begun; the words before are the job's
    // to keep until then). True when nothing more is to be heard from it.
    virtual bool hear(Worker& worker, std::string word, bool inTurn) = 0;
    // Its turn begins, the jobs before it having ended.
    virtual void beginTurn(Worker& worker) = 0;
    // Its turn ends: nothing more is heard from its worker (its last word came, its channel closed,
    // or the runner was joined). The worker is collected afterwards, unless it went on to a later job.
    virtual void end(Worker& worker) = 0;
    // Asked once its worker's last word came: whether that worker, instead of ending, waits to take a
    // later job of the runner (takeOver). A fork costs far more than the words that hand a worker its
    // next job. No by default: the worker ends.
    virtual bool canPassOn(Worker& /*worker*/) { return false; }
    // In place of start(): takes a worker that an earlier job is done with and that waits for work,
    // telling it what to do over its channel. False when it could not: that worker is ended (its
    // channel closed, then collected), and the job is started as usual.
    virtual bool takeOver(Worker& /*worker*/) { return false; }
  };

  // Threads: up to `most` helpers (no more than the machine's processors), which take the jobs 0, 1,
  // ... in turn as they are added. around, when given, runs on each helper around all of its jobs: it
  // must call the loop it is handed once (a scope or a batch that lasts the helper's life).
  explicit OrderedRunner(std::size_t most, Around around = {});
  // Threads: `jobs` jobs added at once, job i running run(i); no more helpers than jobs.
  OrderedRunner(std::size_t jobs, std::size_t most, std::function<void(std::size_t)> run, Around around = {});
  // Processes: up to `most` workers at work at once.
  OrderedRunner(Lane lane, std::size_t most);
  // Joined however the jobs are left (join()).
  ~OrderedRunner();
  OrderedRunner(const OrderedRunner&) = delete;
  OrderedRunner& operator=(const OrderedRunner&) = delete;

  // The next job (its number: the jobs added before it), of the runner's lane; the lane takes it in
  // its turn.
  std::size_t add(std::function<void()> job);
  std::size_t add(std::unique_ptr<Process> job);
  // Waits until job i has run, letting the pending window events run meanwhile, and raises the
  // exception it let out, if any (once: a second wait for it answers at once). In the processes lane
  // the jobs before i have their turns first.
  void waitFor(std::size_t i);
  // No job is started any more; the lane ends: its helper threads are joined once their jobs are
  // done, its workers still at work are killed.
  void join();

  // The helper threads of every runner of this process that are alive now.
  static std::size_t liveHelpers();
  // Whether this process may start helper threads at all: not in a forked worker.
  static bool helperThreadsAllowed();

 private:
  struct State;
  struct Processes;
  std::unique_ptr<State> state_;
  std::unique_ptr<Processes> processes_;
};

}  // namespace os
