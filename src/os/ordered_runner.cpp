// Jobs run side by side in helper threads or in workers and taken in order (see ordered_runner.h).
#include "os/ordered_runner.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "os/paced_wait.h"
#include "os/process.h"
#include "os/processors.h"
#include "os/worker.h"

namespace os {
namespace {

std::atomic<std::size_t> g_liveHelpers{0};

}  // namespace

struct OrderedRunner::State {
  struct Job {
    std::function<void()> run;
    bool taken = false;  // a thread runs it or has run it
    bool here = false;   // no helper takes it: the waiting thread runs it in its turn
    bool done = false;
    std::exception_ptr error;
  };
  std::deque<Job> jobs;  // guarded by mutex; a job's run is called by the thread that took it
  std::size_t next = 0;  // the next job a helper takes; guarded by mutex
  bool closed = false;   // no helper takes a further job; guarded by mutex
  Around around;
  std::mutex mutex;
  std::condition_variable added, finished;
  std::vector<std::thread> threads;

  // Runs a job this thread took (a deque keeps its elements where they are as it grows), and tells
  // its end to the waiting thread.
  void runTaken(Job& job) {
    std::exception_ptr error;
    try {
      job.run();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex);
      job.done = true;
      job.error = error;
    }
    finished.notify_all();
  }

  void work() {
    const std::function<void()> loop = [this] {
      for (;;) {
        Job* job = nullptr;
        {
          std::unique_lock lock(mutex);
          for (;;) {
            added.wait(lock, [&] { return closed || next < jobs.size(); });
            if (closed) return;
            job = &jobs[next++];
            // A job the waiting thread runs (or ran) itself is no helper's.
            if (!job->taken && !job->here) break;
          }
          job->taken = true;
        }
        runTaken(*job);
      }
    };
    if (around) around(loop);
    else loop();
  }

  void start(std::size_t helpers) {
    if (!OrderedRunner::helperThreadsAllowed()) return;
    const std::size_t processors = usableProcessors();
    try {
      for (std::size_t n = std::min(helpers, processors); n > 0; --n) {
        g_liveHelpers.fetch_add(1);
        try {
          threads.emplace_back([this] {
            work();
            g_liveHelpers.fetch_sub(1);
          });
        } catch (...) {
          g_liveHelpers.fetch_sub(1);
          throw;
        }
      }
    } catch (const std::system_error&) {
      // The helpers that could be started run every job; with none, waitFor runs each itself.
    }
  }
};

// The processes lane: the jobs' workers are forked, heard and ended on the one thread that adds and
// waits, so it needs no lock.
struct OrderedRunner::Processes {
  struct Job {
    std::unique_ptr<Process> process;
    // Shared with the later job it went on to, if it did: the job still answers for it in its turn.
    std::shared_ptr<Worker> worker;
    bool heardAll = false;  // nothing more is heard from its worker
    bool passedOn = false;  // its worker, its last word heard, went on waiting for a later job
    bool begun = false;     // its turn has begun
    std::exception_ptr error;  // what hearing it let out, raised in its turn
  };
  std::size_t most = 0;
  std::deque<Job> jobs;
  // Workers done with their jobs that wait to take the next ones. There are only some while every
  // job added was started: a job started takes them before any worker is forked.
  std::vector<std::shared_ptr<Worker>> waiting;
  std::size_t started = 0;  // jobs [0, started) were started, or had their turn without a worker
  std::size_t turn = 0;     // jobs [0, turn) had their turn
  bool closed = false;

  std::size_t atWork() const {
    return static_cast<std::size_t>(std::count_if(jobs.begin() + static_cast<std::ptrdiff_t>(turn),
                                                  jobs.begin() + static_cast<std::ptrdiff_t>(started),
                                                  [](const Job& j) { return j.worker && !j.heardAll; }));
  }

  // A waiting worker told to end (it ends at the close of its channel) and collected.
  static void endWaiting(const std::shared_ptr<Worker>& worker) {
    worker->channel().closeSending();
    (void)worker->wait();
  }

  // The job takes one of the waiting workers; false when none would (those that would not are ended).
  bool takeWaiting(Job& job) {
    while (!waiting.empty()) {
      std::shared_ptr<Worker> worker = std::move(waiting.back());
      waiting.pop_back();
      bool taken = false;
      try {
        taken = job.process->takeOver(*worker);
      } catch (...) {
        endWaiting(worker);
        throw;
      }
      if (taken) {
        job.worker = std::move(worker);
        return true;
      }
      endWaiting(worker);
    }
    return false;
  }

  // The next jobs started, in order, while the lane has room: each takes a waiting worker, or its
  // own is forked; a job no process could be made for holds back the ones after it.
  void startWhatFits() {
    while (!closed && started < jobs.size() && atWork() < most) {
      Job& job = jobs[started];
      try {
        if (!takeWaiting(job)) {
          std::unique_ptr<Worker> forked = job.process->start();
          if (!forked) return;
          job.worker = std::move(forked);
        }
      } catch (...) {
        // What its start let out is its turn's.
        job.error = std::current_exception();
        job.heardAll = true;
      }
      ++started;
    }
  }

  // A word of a job's worker; whatever hearing it lets out is kept for its turn. After its last word
  // the worker waits for a later job, when the job lets it.
  void hear(Job& job, std::string word) {
    try {
      job.heardAll = job.process->hear(*job.worker, std::move(word), job.begun);
      if (job.heardAll && !closed && job.process->canPassOn(*job.worker)) {
        waiting.push_back(job.worker);
        job.passedOn = true;
      }
    } catch (...) {
      job.error = std::current_exception();
      job.heardAll = true;
    }
  }

  // Lets the windows live, then waits a moment for words of the workers at work and hears the words
  // that came: those one wait found, and every word already read with them. Returns after a job's last
  // word, which changes what is listened to, and once nothing read waits: the next call asks the
  // channels again, and its wait ends at once when a word is there, so asking them here in between
  // would only add a call that mostly finds nothing.
  void listen() {
    std::vector<WorkerChannel*> channels;
    std::vector<Job*> listened;
    for (std::size_t j = turn; j < started; ++j) {
      if (!jobs[j].worker || jobs[j].heardAll) continue;
      channels.push_back(&jobs[j].worker->channel());
      listened.push_back(&jobs[j]);
    }
    runPendingEventsPaced();
    if (channels.empty()) return;
    std::optional<std::chrono::milliseconds> wait = std::chrono::milliseconds(kEventsPaceMs);
    while (const std::optional<std::size_t> ready = waitForChannel(channels, wait)) {
      Job& job = *listened[*ready];
      std::string word;
      if (job.worker->channel().receive(word)) {
        hear(job, std::move(word));
      } else {
        job.heardAll = true;
      }
      if (job.heardAll) return;
      if (std::none_of(channels.begin(), channels.end(), [](const WorkerChannel* c) { return c->readyToReceive(); })) return;
      wait = std::chrono::milliseconds(0);  // answered from what was read or polled, without a call
    }
  }

  // Job i's turn, the turns of the jobs before it first.
  void waitFor(std::size_t i) {
    if (i >= jobs.size()) return;
    while (turn <= i) {
      startWhatFits();
      Job& job = jobs[turn];
      if (turn == started) {
        // Not started, and none at work before it: it runs here, its error raised once.
        ++started;
        ++turn;
        job.process->runHere();
        continue;
      }
      try {
        if (!std::exchange(job.begun, true) && job.worker) job.process->beginTurn(*job.worker);
        if (job.error) std::rethrow_exception(std::exchange(job.error, nullptr));
        if (job.heardAll) {
          job.process->end(*job.worker);
          if (!job.passedOn) (void)job.worker->wait();
          job.worker.reset();
          ++turn;
          continue;
        }
      } catch (...) {
        job.worker.reset();
        ++turn;
        throw;
      }
      listen();
    }
  }

  void join() {
    closed = true;
    for (std::size_t j = turn; j < started; ++j) {
      Job& job = jobs[j];
      if (job.worker && !job.heardAll) {
        (void)job.worker->kill();
        job.heardAll = true;
      }
    }
    // The waiting workers are all told first, so that they end side by side.
    for (const std::shared_ptr<Worker>& worker : waiting) worker->channel().closeSending();
    for (const std::shared_ptr<Worker>& worker : waiting) (void)worker->wait();
    waiting.clear();
  }
};

OrderedRunner::OrderedRunner(std::size_t most, Around around) : state_(std::make_unique<State>()) {
  state_->around = std::move(around);
  state_->start(most);
}

OrderedRunner::OrderedRunner(std::size_t jobs, std::size_t most, std::function<void(std::size_t)> run, Around around)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.around = std::move(around);
  const auto shared = std::make_shared<std::function<void(std::size_t)>>(std::move(run));
  for (std::size_t i = 0; i < jobs; ++i) s.jobs.emplace_back().run = [shared, i] { (*shared)(i); };
  s.start(std::min(jobs, most));
}

OrderedRunner::OrderedRunner(Lane lane, std::size_t most) : state_(std::make_unique<State>()) {
  if (lane == Lane::Threads) {
    state_->start(most);
    return;
  }
  processes_ = std::make_unique<Processes>();
  processes_->most = most;
}

OrderedRunner::~OrderedRunner() { join(); }

namespace {

// A function in the processes lane: no worker is made for it.
class Here : public OrderedRunner::Process {
 public:
  explicit Here(std::function<void()> run) : run_(std::move(run)) {}
  std::unique_ptr<Worker> start() override { return nullptr; }
  void runHere() override { run_(); }
  bool hear(Worker&, std::string, bool) override { return true; }
  void beginTurn(Worker&) override {}
  void end(Worker&) override {}

 private:
  std::function<void()> run_;
};

}  // namespace

std::size_t OrderedRunner::add(std::function<void()> job) {
  if (processes_) return add(std::make_unique<Here>(std::move(job)));
  State& s = *state_;
  std::size_t i = 0;
  {
    std::lock_guard lock(s.mutex);
    i = s.jobs.size();
    s.jobs.emplace_back().run = std::move(job);
  }
  s.added.notify_one();
  return i;
}

std::size_t OrderedRunner::add(std::unique_ptr<Process> job) {
  if (processes_) {
    Processes& p = *processes_;
    p.jobs.emplace_back().process = std::move(job);
    p.startWhatFits();
    return p.jobs.size() - 1;
  }
  // The threads lane makes no worker: the job runs on the waiting thread.
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  State::Job& added = s.jobs.emplace_back();
  added.here = true;
  added.run = [process = std::shared_ptr<Process>(std::move(job))] { process->runHere(); };
  return s.jobs.size() - 1;
}

void OrderedRunner::waitFor(std::size_t i) {
  if (processes_) {
    processes_->waitFor(i);
    return;
  }
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  if (i >= s.jobs.size()) return;
  State::Job& job = s.jobs[i];
  if ((s.threads.empty() || job.here) && !job.taken) {
    // No helper (none could be started, or they were joined), or a job no helper takes: the waiting
    // thread runs it.
    job.taken = true;
    lock.unlock();
    s.runTaken(job);
    lock.lock();
  }
  waitRunningEvents(lock, s.finished, [&] { return job.done; });
  if (std::exception_ptr error = std::exchange(job.error, nullptr)) std::rethrow_exception(error);
}

void OrderedRunner::join() {
  if (processes_) processes_->join();
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    s.closed = true;
  }
  s.added.notify_all();
  for (std::thread& t : s.threads) t.join();
  s.threads.clear();
}

std::size_t OrderedRunner::liveHelpers() { return g_liveHelpers.load(); }

bool OrderedRunner::helperThreadsAllowed() { return !inWorker(); }

}  // namespace os
