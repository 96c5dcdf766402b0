// Work done side by side in copies of this process: a worker is forked from the process as it stands
// (its tables, settings and run state all as the parent has them at that moment), does its piece of
// work (or, told so by its parent, one piece after another) and ends; it talks to its parent only
// through its channel.
//
// A worker may not touch the window kit: the parent's connection to the screen and every other
// connection it inherited are replaced by the null device, so a stray call fails in the worker instead
// of writing into the parent's conversation. It runs no pending events, and it dies with its parent, so
// that no worker goes on writing files after the run it belongs to was stopped. It starts with no
// syncs noted (sync_batch.h): those its parent's batch had noted are the parent's to make.
//
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os {

// The largest message either end of a worker channel sends or takes. The largest a worker sends is
// a company's end: its fields of Empresa (a record is at most 64 KiB, and its memos are short
// texts), the names of the files it wrote (a company folder holds some hundreds of them), the fields
// found missing and a call stack: well under 1 MiB. 16 MiB leaves room for many times that, while a
// header that announces more is no message of ours: taking it at its word would have the program
// reserve up to 4 GiB.
inline constexpr std::size_t kMaxWorkerMessage = std::size_t{16} << 20;

// One end of the line between a worker and its parent: whole messages, each received as it was sent.
class WorkerChannel {
 public:
  explicit WorkerChannel(int fd) : fd_(fd) {}
  ~WorkerChannel();
  WorkerChannel(const WorkerChannel&) = delete;
  WorkerChannel& operator=(const WorkerChannel&) = delete;

  // False (error left) when the other end is gone, or the message is above kMaxWorkerMessage
  // (nothing of it is sent then). The words queued before it go first, in the same call.
  [[nodiscard]] bool send(std::string_view message);
  // A word that may wait: kept, whole, and sent ahead of the next send(), by flush(), before this
  // end waits in receive() or stops sending, and at the channel's end. The other end hears each word
  // as if it had been sent alone, in the order queued and sent; what it saves is a call of each end
  // per word. False (error left) when the message is above kMaxWorkerMessage or the channel is broken.
  [[nodiscard]] bool queue(std::string_view message);
  // What queue() kept, sent now (true when nothing waits); false (error left) when the other end is
  // gone: what waited is dropped then.
  [[nodiscard]] bool flush();
  // The bytes queue() kept and nothing sent yet.
  std::size_t queuedBytes() const { return queued_.size(); }
  // Sends what was queued, then waits for the next message; false at the other end's close or on an
  // error. A header that announces more than kMaxWorkerMessage breaks the channel: nothing is
  // reserved for it, and every later receive and send fails. Each read takes what the other end has
  // sent so far (a worker's words come in bursts): the messages after the one answered wait here for
  // the next receives, which then ask the system nothing (hasWaiting()).
  [[nodiscard]] bool receive(std::string& message);
  // Whether bytes already read wait for receive(): the descriptor polls empty though a message is
  // there (waitForChannel asks this first).
  bool hasWaiting() const { return taken_ < read_.size(); }
  // Whether receive() answers without waiting: bytes already read wait, or the last waitForChannel
  // that asked the system found this channel readable and nothing was read from it since (a readable
  // channel stays so until read: only this end reads it).
  bool readyToReceive() const { return hasWaiting() || polledReady_; }
  // Nothing more is sent from this end (what was queued goes first): the other end's receive, once it
  // has taken what was sent, answers false as at a close, while this end may still receive.
  void closeSending();
  int fd() const { return fd_; }

 private:
  // Takes bytes from read_ (reading more from the descriptor while fewer wait); 1 whole, 0 at the
  // other end's close before any byte of it, -1 on an error.
  int take(char* data, std::size_t size);

  friend std::optional<std::size_t> waitForChannel(std::span<WorkerChannel* const> channels,
                                                   std::optional<std::chrono::milliseconds> timeout);

  int fd_;
  bool polledReady_ = false;  // found readable by a poll, not read since
  bool broken_ = false;  // a header above the bound was read: nothing after it is a message
  std::string read_;     // bytes read from the descriptor; those from taken_ on are not received yet
  std::size_t taken_ = 0;
  std::string queued_;   // words queued, each with its header, not sent yet
};

class Worker {
 public:
  Worker(int pid, int fd) : pid_(pid), channel_(fd) {}
  // A worker still running when its handle goes is killed and collected.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  int pid() const { return pid_; }
  WorkerChannel& channel() { return channel_; }
  // Waits for the worker to end: its exit code, 128 + the signal that ended it.
  int wait();
  // Ends the worker at once (SIGKILL) and collects it: how it ended, as wait() tells it (its own exit
  // code when it had ended already).
  int kill();

 private:
  int pid_;
  bool collected_ = false;
  int status_ = 0;
  WorkerChannel channel_;
};

// What a worker ends with when its work let an exception out, and when its parent was gone before it
// began (it then does nothing).
inline constexpr int kWorkerThrew = 70;
inline constexpr int kWorkerOrphaned = 76;
// What a worker ends with, by its own choice, when its parent no longer listens (it was stopped):
// nothing it does can be of use any more.
inline constexpr int kWorkerAbandoned = 75;

// Forks a worker that runs `work` with its end of the channel and exits with what it answers.
// nullptr (error left) when no process could be made, and when a helper thread of an ordered runner
// (ordered_runner.h) is alive: a worker is forked only from a process whose one thread at work is the
// one forking it.
[[nodiscard]] std::unique_ptr<Worker> startWorker(const std::function<int(WorkerChannel&)>& work);

// True in a worker.
bool inWorker();

// In a worker that goes on to another piece of work: what this layer kept for the piece just done
// (the listings of the folders it looked names up in, and their watches) is let go, so that the next
// piece starts as it would in a worker of its own and a worker's memory does not grow with the pieces
// it did.
void leaveLastWork();

// How many worker forks lie between the program and this process (0 in the program). What a process
// made at another generation than its own it inherited from the process that forked it, and writing
// on it copies that process's pages.
unsigned forkGeneration();

// Memory of this process that a worker has no use for and that the process goes on writing while its
// workers run (the pixels its windows are painted into): a worker forked from now on gets none of it,
// so that the process's writes to it after a fork copy no page (and stop no other processor). Only the
// whole pages inside each range are left out. Each call replaces the ranges of the call before, which
// later workers get again: their memory may have been freed and taken for something else since.
void keepOutOfWorkers(const std::vector<std::pair<const void*, std::size_t>>& ranges);
// Run by startWorker just before each fork, to name what is kept out of the worker as it stands then
// (keepOutOfWorkers). One hook for the process; an empty function removes it.
void setBeforeWorkerFork(std::function<void()> hook);

// In a worker: the files directly in these folders (Windows paths) are read beside the other workers of
// the run (the common tables and templates every company reads): an exclusive open made only to read
// one keeps out whoever holds it to write it, but not other readers. Elsewhere an exclusive open stays
// the file's only holder (share.h).
void readBesideOtherWorkers(const std::vector<std::string>& folders);

// In a worker: no file directly in these folders (Windows paths) is made, renamed or erased any more
// (each such call fails with access denied, 5), and one opened to be written is opened to be read
// only, so that whatever would be written through it fails. What the companies share is written by the
// program alone: a write a worker was never meant to make fails instead of racing with the other
// workers. The folders themselves, and files in folders below them, are not kept so.
void refuseWritesIn(const std::vector<std::string>& folders);

// Waits until one of the channels has a message or was closed, for at most `timeout` (none: without
// limit): its position in `channels`, or nullopt when the time ran out. A channel that is ready to
// receive (readyToReceive(): a message already read, or found readable by the last poll along with
// the one answered then) answers at once, without a poll.
[[nodiscard]] std::optional<std::size_t> waitForChannel(std::span<WorkerChannel* const> channels,
                                                        std::optional<std::chrono::milliseconds> timeout);

}  // namespace os
