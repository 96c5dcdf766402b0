// The companies converted side by side in workers (see company_workers.h), each a job of the ordered
// runner's processes lane (os/ordered_runner.h).
//
// A worker's messages begin with a WorkerWord (company_outcome.h): its meters' changes, the message
// boxes it waits on, and at its end the company's outcome.
#include "update/run/company_workers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/call_stack.h"
#include "base/error.h"
#include "base/packing.h"
#include "base/registry.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "gui/cursors.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/ordered_runner.h"
#include "os/path.h"
#include "os/process.h"
#include "os/processors.h"
#include "os/sync_batch.h"
#include "os/worker.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/field_text_p.h"
#include "update/conversion/progress.h"
#include "update/conversion/run_state.h"
#include "update/conversion/shared_writes.h"
#include "update/documents/recalculation_dialog.h"
#include "update/documents/totals.h"
#include "update/run/company_folder.h"
#include "update/run/company_outcome.h"
#include "update/run/company_run.h"

namespace update {
namespace {

using base::Value;

enum MeterChange : std::int64_t { kText, kTotal, kValue, kShow, kBegin, kEnd };

// What a worker's meter shows, as the program replays it when the worker's company has its turn. It is
// kept in place as the changes come (a text takes the room of the one before), since the program
// hears thousands of them while its workers run.
struct MeterState {
  bool active = false;  // the recalculation's meter exists (between kBegin and kEnd)
  bool shown = false;
  bool hasText = false, hasTotal = false, hasValue = false;
  std::string text;
  double total = 0, value = 0;

  void clear() {
    active = shown = hasText = hasTotal = hasValue = false;
    text.clear();
  }
  void apply(std::int64_t change, const Value& v) {
    switch (change) {
      case kText:
        text.assign(v.isText() ? std::string_view(v.text()) : std::string_view());
        hasText = true;
        break;
      case kTotal: total = v.numberOr(0); hasTotal = true; break;
      case kValue: value = v.numberOr(0); hasValue = true; break;
      case kShow: shown = true; break;
      case kBegin: clear(); active = true; break;
      case kEnd: clear(); break;
      default: break;
    }
  }
  void replay(Progress& meter) const {
    if (hasText) meter.setText(text);
    if (hasTotal) meter.setTotal(total);
    if (hasValue) meter.setValue(value);
    if (shown) meter.show();
  }
};

// One change of a worker's meter passed on to a meter of the program, as it comes.
void relay(Progress& meter, std::int64_t change, const Value& v) {
  switch (change) {
    case kText: meter.setText(v.isText() ? std::string_view(v.text()) : std::string_view()); break;
    case kTotal: meter.setTotal(v.numberOr(0)); break;
    case kValue: meter.setValue(v.numberOr(0)); break;
    case kShow: meter.show(); break;
    default: break;
  }
}

// =====================================================================================================
// One company's end, wherever its steps ran
// =====================================================================================================

// Runs a company's steps under its turn and answers how they ended: the run-time error they ended in
// is the outcome's, with the shared writes handed over and the missing fields noted before it.
CompanyOutcome runTurn(const CompanyStepsOf& steps, CompanyTurn& turn) {
  CompanyOutcome outcome;
  try {
    outcome.goOn = steps(turn);
  } catch (const base::RuntimeError& e) {
    outcome.stack = base::callStack();
    outcome.error = e;
    outcome.goOn = false;
  }
  outcome.writes = turn.takeSharedWrites();
  outcome.missingFields = turn.takeMissingFields();
  return outcome;
}

// The company's end, in the program in its turn, however its steps ran: its writes to what the
// companies share made on its record (those made before its error too, as one company after another
// made them), then its error raised with the routines it was raised in, or what it noted taken.
// Answers whether the walk goes on. (A company without a record, recno 0, writes on whatever record
// the run stands on.)
bool endCompany(CompanyOutcome outcome, std::uint32_t recno) {
  outcome.writes.make(recno != 0 ? recno : companyTurn().record());
  RunState& run = runSetUp();
  for (std::string& entry : outcome.missingFields) {
    if (std::find(run.missingFields.begin(), run.missingFields.end(), entry) == run.missingFields.end()) {
      run.missingFields.push_back(std::move(entry));
    }
  }
  if (outcome.error) {
    base::keepUnwoundStack(std::move(outcome.stack));
    throw *outcome.error;
  }
  if (!os::SyncBatch::adoptNoted({std::move(outcome.syncFiles), std::move(outcome.syncFolders)})) {
    const os::SystemError failure = os::lastSystemError();
    throw base::RuntimeError(base::EG_WRITE, "BASE", 0, "Write error", failure.message());
  }
  // The company's steps are over: its meter ends full whatever share of the reckoned steps it took.
  stepsProgress().complete();
  return outcome.goOn;
}

// =====================================================================================================
// The worker's side
// =====================================================================================================

// The worker's line to the program. Only a worker has one.
//
// A word of a meter may wait on the line (os::WorkerChannel::queue): the program draws its meters no
// oftener than every kEventsPaceMs, and a worker's step makes many changes in that time (the walks of
// a recalculation set their texts some milliseconds apart), each of which would cost a call here and
// a wake of the program. What waited goes, in its order, with the first word sent at once: a message
// box, the recalculation's end, the company's end, and the first change, or display the steps ask for
// (os::runPendingEvents, where a window would be drawn), kEventsPaceMs or more after the line last
// sent. The program hears every change as the steps made it, at most about one pace later while the
// steps go on.
// A word the line cannot take ends the worker: the program has gone.
struct WorkerLine {
  os::WorkerChannel& channel;
  class WorkerMeter* stepsMeter = nullptr;
  std::int64_t lastSent = INT64_MIN / 2;  // os::ticks() at the line's last send

  // How many bytes of words may wait on the line before they go whatever the time.
  static constexpr std::size_t kMostWaitingBytes = 16 * 1024;

  bool isDue(std::int64_t now) const {
    return now - lastSent >= os::kEventsPaceMs || channel.queuedBytes() >= kMostWaitingBytes;
  }
  // A word to the program; one that `mayWait` waits on the line unless the line is due.
  void send(std::string_view message, bool mayWait = false) {
    const std::int64_t now = os::ticks();
    bool passed = false;
    if (mayWait && !isDue(now)) {
      passed = channel.queue(message);
    } else {
      passed = channel.send(message);
      lastSent = now;
    }
    if (!passed) ::_exit(os::kWorkerAbandoned);
  }
  // What waits on the line sent, when the line is due.
  void sendWaiting() {
    if (channel.queuedBytes() == 0) return;
    const std::int64_t now = os::ticks();
    if (!isDue(now)) return;
    if (!channel.flush()) ::_exit(os::kWorkerAbandoned);
    lastSent = now;
  }
};
// A meter of the worker: each change goes to the program, in order; a value only every
// kEventsPaceMs, as a window would draw it, and the last one before any other change and at the end.
class WorkerMeter : public Progress {
 public:
  WorkerMeter(WorkerLine& line, WorkerWord which) : line_(line), which_(which) {}
  ~WorkerMeter() override { flush(); }
  void setText(std::string_view text) override { send(kText, Value(text)); }
  void setTotal(double total) override { send(kTotal, Value(total)); }
  void setValue(double value) override {
    const std::int64_t now = os::ticks();
    if (now - sent_ < os::kEventsPaceMs) {
      held_ = value;
      // What waits on the line goes no later than a window would draw it while the work goes on.
      line_.sendWaiting();
      return;
    }
    held_.reset();
    sent_ = now;
    sendNow(kValue, Value(value));
  }
  void show() override { send(kShow, Value()); }
  // The recalculation's end sets its dialog aside: it goes at once.
  void change(MeterChange c) { send(c, Value(), c != kEnd); }
  // The value held back, passed on to the line (where it may still wait for the next word sent).
  void flush() {
    if (held_) sendNow(kValue, Value(*std::exchange(held_, std::nullopt)));
  }

 private:
  void send(MeterChange c, const Value& v, bool mayWait = true) {
    flush();
    sendNow(c, v, mayWait);
  }
  void sendNow(MeterChange c, const Value& v, bool mayWait = true) {
    base::Packer m;
    packWord(m, which_);
    m.integer(c).value(v);
    line_.send(m.bytes(), mayWait);
  }
  WorkerLine& line_;
  WorkerWord which_;
  std::int64_t sent_ = INT64_MIN / 2;
  std::optional<double> held_;
};

int relayAlert(WorkerLine& line, const Value& text, const Value& buttons, const Value& title, const Value& icon) {
  if (line.stepsMeter != nullptr) line.stepsMeter->flush();
  base::Packer m;
  packWord(m, WorkerWord::Alert);
  m.value(text).value(buttons).value(title).value(icon);
  line.send(m.bytes());
  std::string answer;
  if (!line.channel.receive(answer)) ::_exit(os::kWorkerAbandoned);
  base::Unpacker in(answer);
  std::int64_t pressed = 0;
  if (unpackWord(in) != WorkerWord::Answer || !in.integer(pressed)) ::_exit(os::kWorkerAbandoned);
  return static_cast<int>(pressed);
}

// The bulk recalculation of a company folder shows its meter through the program.
Value recalculateInWorker(WorkerLine& line, base::Args a) {
  const std::string folder = !a.empty() && a[0].isText() ? a[0].text() : std::string();
  if (folder.empty()) return Value();
  const bool full = a.size() < 3 || !a[2].isLogical() || a[2].logical();
  WorkerMeter meter(line, WorkerWord::RecalculationMeter);
  meter.change(kBegin);
  RECALCULARDOCUMENTOS(folder, meter, full);
  meter.flush();
  meter.change(kEnd);
  return Value();
}

// The worker's start: what it may and may not do from now on, in this copy of the program. Answers
// its line to the program.
WorkerLine& enterWorker(os::WorkerChannel& channel) {
  // No window of the kit may show in a worker: it has no screen of its own.
  gui::forbidWindows();
  static WorkerLine line{channel};
  // The frame's message boxes and the recalculation called by name from the steps reach the program
  // through the line.
  frame::setAlertRelay([](const Value& text, const Value& buttons, const Value& title, const Value& icon) {
    return relayAlert(line, text, buttons, title, icon);
  });
  // The worker draws no window: where its steps would have one drawn, what its meters said since goes
  // to the program, which draws it.
  os::setPendingEventsHook([] { line.sendWaiting(); });
  // The program's meters are its windows': the worker's companies report through their own.
  static Progress silent;
  runSetUp().meters = {&silent, &silent};
  for (const char* name : {"RECALCULARDOCUMENTOSUPGRADE2011", "RECALCULARDOCUMENTOS"}) {
    base::registerFunction(name, base::Effects::WritesTables, [](base::Args a) { return recalculateInWorker(line, a); });
  }
  // The tables the program holds open (Empresa among them) are its own: the worker reads them and
  // hands its writes to its company's turn.
  dbf::refuseWritesToOpenAreas();
  const RunState& run = runState();
  // The companies read the common folders of both installations side by side; each company's own
  // folders stay its worker's alone.
  os::readBesideOtherWorkers({run.destinationFolder + "\\DBF", run.originFolder + "\\DBF"});
  // What lies there is written by the program alone (the origin by nobody).
  std::vector<std::string> shared;
  for (const char* folder : {"\\DBF", "\\INF", "\\EXE"}) {
    shared.push_back(run.destinationFolder + folder);
    shared.push_back(run.originFolder + folder);
  }
  os::refuseWritesIn(shared);
  return line;
}

// The tables the program held open as the worker was forked, each where it stood: the worker's own
// check between its companies. A company's turn puts back what the frame and the runtime keep for a
// company (company_turn.h) and takes its own state with it; the tables are the program's, each put
// back where it stood, and the folder listings the company's look-ups kept are let go
// (os::leaveLastWork), so that the worker's memory does not grow with its companies. A company that
// leaves a table of its own open, or a filter on one of the program's, leaves the worker unfit for
// another.
class WorkerStart {
 public:
  WorkerStart() : current_(dbf::currentAreaNumber()) {
    for (int n = 1; n <= dbf::kMaxAreas; ++n) {
      if (dbf::WorkArea* area = dbf::areaAt(n)) {
        areas_.push_back({n, area->alias(), area->orderNumber(), area->recNo(), area->filter()});
      }
    }
  }

  // Whether the company just converted left every table as it found it open or closed.
  bool clean() const {
    std::size_t open = 0;
    for (int n = 1; n <= dbf::kMaxAreas; ++n) {
      dbf::WorkArea* area = dbf::areaAt(n);
      if (area == nullptr) continue;
      if (open >= areas_.size() || areas_[open].number != n || areas_[open].alias != area->alias() ||
          area->filter() != areas_[open].filter) {
        return false;
      }
      ++open;
    }
    return open == areas_.size();
  }

  // The tables back where they stood, for the next company; false when one cannot stand there.
  bool restore() const {
    os::leaveLastWork();
    for (const Area& kept : areas_) {
      dbf::WorkArea* area = dbf::areaAt(kept.number);
      if (area == nullptr) return false;
      if (area->orderNumber() != kept.order && !area->setOrderNumber(kept.order)) return false;
      if (kept.recno != 0 && area->recNo() != kept.recno && !area->goTo(kept.recno)) return false;
    }
    return dbf::selectArea(current_);
  }

 private:
  struct Area {
    int number;
    std::string alias;
    int order;
    std::uint32_t recno;
    std::shared_ptr<expr::Expression> filter;
  };
  int current_;
  std::vector<Area> areas_;
};

// One company converted in the worker; answers its outcome, sent once the worker knows whether it
// takes another company after it.
CompanyOutcome convertInWorker(WorkerLine& line, const std::string& code, std::uint32_t recno, double companiesMeter,
                               const CompanyStepsOf& steps) {
  WorkerMeter stepsMeter(line, WorkerWord::StepsMeter);
  line.stepsMeter = &stepsMeter;
  // The walk's display as the program shows it in the company's turn.
  RunState& run = runSetUp();
  run.currentCompany = code;
  run.companiesMeter = companiesMeter;
  CompanyOutcome outcome;
  {
    CompanyTurn turn(code, recno, false, &stepsMeter);
    try {
      (void)companySteps([&] {
        outcome = runTurn(steps, turn);
        return outcome.goOn;
      });
    } catch (const base::RuntimeError& e) {
      // The company's descriptors could not be let go.
      if (!outcome.error) {
        outcome.stack = base::callStack();
        outcome.error = e;
      }
    } catch (const std::exception& e) {
      outcome.stack = base::callStack();
      outcome.error = base::RuntimeError(base::EG_NOFUNC, "BASE", 0, "Unexpected error", e.what());
      outcome.writes = turn.takeSharedWrites();
      outcome.missingFields = turn.takeMissingFields();
    }
  }
  stepsMeter.flush();
  line.stepsMeter = nullptr;
  if (!outcome.error) {
    os::NotedSyncs noted = os::SyncBatch::takeNoted();
    outcome.syncFiles = std::move(noted.files);
    outcome.syncFolders = std::move(noted.folders);
  }
  return outcome;
}

// The worker's companies: the one it was forked for, then each the program hands it as it ends one,
// until the program has none for it (its channel closes). A company that fails or ends the walk, or
// leaves the program's tables otherwise than it found them (WorkerStart::clean), is the worker's last.
int runCompanyInWorker(os::WorkerChannel& channel, std::string code, std::uint32_t recno, double companiesMeter,
                       const CompanyStepsOf& steps) {
  WorkerLine& line = enterWorker(channel);
  const WorkerStart start;
  for (;;) {
    const CompanyOutcome outcome = convertInWorker(line, code, recno, companiesMeter, steps);
    const bool waits = !outcome.error && outcome.goOn && start.clean();
    // The words of the company's end go with its outcome, in one send.
    if (waits) {
      base::Packer word;
      packWord(word, WorkerWord::Waits);
      if (!channel.queue(word.bytes())) ::_exit(os::kWorkerAbandoned);
    }
    line.send(packOutcome(outcome));
    if (!waits) return 0;
    std::string next;
    if (!channel.receive(next)) return 0;
    base::Unpacker in(next);
    Value meter;
    std::int64_t record = 0;
    if (unpackWord(in) != WorkerWord::Next || !in.text(code) || !in.integer(record) || !in.value(meter) || !in.atEnd() ||
        record <= 0 || record > UINT32_MAX) {
      ::_exit(os::kWorkerAbandoned);
    }
    recno = static_cast<std::uint32_t>(record);
    companiesMeter = meter.numberOr(0);
    // The company's record of Empresa, current, as the program stands on it before it forks a worker.
    dbf::WorkArea* empresa = dbf::areaOf("Empresa");
    if (!start.restore() || empresa == nullptr || !dbf::selectArea(empresa->number()) || !empresa->goTo(recno)) {
      ::_exit(os::kWorkerThrew);
    }
  }
}

// =====================================================================================================
// The program's side
// =====================================================================================================

class Walk;

// A company converted in a worker, a job of the runner's processes lane: what its worker reports
// before the company's turn is kept, and shown when its turn begins.
class CompanyJob : public os::OrderedRunner::Process {
 public:
  CompanyJob(Walk& walk, std::size_t i) : walk_(walk), i_(i) {}
  std::unique_ptr<os::Worker> start() override;
  void runHere() override;
  bool hear(os::Worker& worker, std::string word, bool inTurn) override;
  void beginTurn(os::Worker& worker) override;
  void end(os::Worker& worker) override;
  bool canPassOn(os::Worker& worker) override;
  bool takeOver(os::Worker& worker) override;

 private:
  Walk& walk_;
  std::size_t i_;
  bool waits_ = false;  // its worker said it waits for another company after this one
  std::string stepText_;
  MeterState steps_, recalculation_;
  std::optional<std::string> alert_;    // a box waiting for the company's turn
  std::optional<std::string> outcome_;  // its packed outcome, kept until the company's turn
};

class Walk {
 public:
  Walk(const CompanyStepsOf& steps, int workers, CompanyFolders folders)
      : steps_(steps), most_(static_cast<std::size_t>(std::max(workers, 0))), folders_(folders) {}

  // The first company here (it converts what the companies share), then the others in the runner's
  // processes lane, taken in their order.
  void run() {
    dbf::WorkArea* area = dbf::areaOf("Empresa");
    if (area == nullptr) return;
    (void)area->setOrderNumber(1);
    for (area->goTop(); !area->eof(); area->skip()) {
      records_.push_back(area->recNo());
      codes_.push_back(detail::fieldText(*area, "CodEmp"));
    }
    started_.assign(records_.size(), false);
    if (records_.empty() || !runHere(0)) return;
    // Company i of the walk is the runner's job i - 1.
    os::OrderedRunner runner(os::OrderedRunner::Lane::Processes, most_);
    std::size_t ended = 1;  // the companies before it have ended
    const auto endUpTo = [&](std::size_t last) {
      for (; ended < last && !stopped_; ++ended) runner.waitFor(ended - 1);
    };
    for (std::size_t i = 1; i < records_.size() && !stopped_; ++i) {
      // Two companies whose codes give one folder (" 5" and "05") are converted one after the other,
      // the later one taking the folder over as it would one company after another.
      for (std::size_t j = ended; j < i; ++j) {
        if (companyFolderName(codes_[j]) == companyFolderName(codes_[i])) endUpTo(j + 1);
      }
      if (!stopped_) (void)runner.add(std::make_unique<CompanyJob>(*this, i));
    }
    endUpTo(records_.size());
    if (!stopped_) return;
    // The walk ended with a company: the companies after it are stopped, and what their workers had
    // made of their folders goes, as if they had not been walked. Folders updated in place are the
    // installation's: they stay.
    runner.join();
    if (folders_ == CompanyFolders::Kept) return;
    for (std::size_t j = ended; j < records_.size(); ++j) {
      if (started_[j]) (void)os::removeTree(os::joinPath(runState().destinationFolder, companyFolderName(codes_[j])));
    }
  }

  ~Walk() {
    if (recalculation_) recalculation_->end();
  }

  // Company i converted in the program itself and ended as a worker's company ends; false (the walk
  // ends with it) too when Empresa cannot stand on it. Its steps copy no company folder ahead
  // (nextCompanyCode() answers nothing outside forEachCompany): the workers forked after it must
  // find no helper thread at work.
  bool runHere(std::size_t i) {
    mirrorRecalculationEnd();
    if (!stand(i)) return stop();
    show(i, companyStepText());
    CompanyTurn turn(codes_[i], records_[i], i == 0);
    return companySteps([&] { return endCompany(runTurn(steps_, turn), records_[i]); }) || stop();
  }

  // Company i's worker, forked on its record of Empresa; nullptr when no process could be made.
  std::unique_ptr<os::Worker> start(std::size_t i) {
    if (!stand(i)) return nullptr;
    // Where the companies meter will stand in the company's turn.
    const double meter = runState().companiesMeter + static_cast<double>(i - shown_);
    const std::string& code = codes_[i];
    const std::uint32_t recno = records_[i];
    std::unique_ptr<os::Worker> worker = os::startWorker(
        [&](os::WorkerChannel& channel) { return runCompanyInWorker(channel, code, recno, meter, steps_); });
    started_[i] = worker != nullptr;
    return worker;
  }

  // Company i handed to a worker that waits for another company, standing on its record as a worker
  // forked for it would; false when the worker does not take it (it is gone).
  bool handOver(std::size_t i, os::Worker& worker) {
    if (!stand(i)) return false;
    const double meter = runState().companiesMeter + static_cast<double>(i - shown_);
    base::Packer next;
    packWord(next, WorkerWord::Next);
    next.text(codes_[i]).integer(records_[i]).value(Value(meter));
    started_[i] = worker.channel().send(next.bytes());
    return started_[i];
  }

  // Company i shown as the walk one after another shows it.
  void show(std::size_t i, const std::string& stepText) {
    showCompany(codes_[i], stepText);
    shown_ = i;
  }

  // Company i's end, in its turn: false when the walk ends with it.
  bool end(CompanyOutcome outcome, std::size_t i) { return endCompany(std::move(outcome), records_[i]) || stop(); }

  // The recalculation meter of the company in its turn on the program's waiting dialog, while it has one.
  void mirrorRecalculation(const MeterState& r) {
    if (!r.active) {
      mirrorRecalculationEnd();
      return;
    }
    r.replay(openRecalculation());
  }

  // One change of that meter, heard in the company's turn.
  void mirrorRecalculationChange(std::int64_t change, const Value& v) {
    if (change == kEnd) {
      mirrorRecalculationEnd();
    } else if (change == kBegin) {
      mirrorRecalculationEnd();
      (void)openRecalculation();
    } else if (mirroring_) {
      relay(*recalculation_, change, v);
    }
  }

  // The message box company i's worker waits on, shown and answered.
  void answer(os::Worker& worker, const std::string& message, std::size_t i) {
    base::Unpacker in(message);
    Value text, buttons, title, icon;
    if (unpackWord(in) != WorkerWord::Alert || !in.value(text) || !in.value(buttons) || !in.value(title) || !in.value(icon)) {
      throw workerLost(worker, i);
    }
    const int pressed = frame::ALERT_(text, buttons, title, icon);
    base::Packer reply;
    packWord(reply, WorkerWord::Answer);
    reply.integer(pressed);
    if (!worker.channel().send(reply.bytes())) throw workerLost(worker, i);
  }

  // The run-time error of company i's worker that ended without telling how, or told what is not a
  // message of ours (it is stopped, should it still be at work).
  base::RuntimeError workerLost(os::Worker& worker, std::size_t i) const {
    const int status = worker.kill();
    return base::RuntimeError(base::EG_CLOSE, "BASE", 0, "Worker ended",
                              companyFolderName(codes_[i]) + ": exit status " + std::to_string(status));
  }

 private:
  bool stop() {
    stopped_ = true;
    return false;
  }

  // Empresa selected and on record i; false when that cannot be.
  bool stand(std::size_t i) {
    dbf::WorkArea* area = dbf::areaOf("Empresa");
    return area != nullptr && dbf::selectArea(area->number()) && area->goTo(records_[i]);
  }

  // The waiting dialog of the companies' recalculations: one for the whole walk, built when the first
  // of them begins, set aside hidden between them as a dialog ended, and shown again as a new one.
  RecalculationDialog& openRecalculation() {
    if (!recalculation_) recalculation_ = std::make_unique<RecalculationDialog>();
    else if (!mirroring_) recalculation_->takeUp();
    mirroring_ = true;
    return *recalculation_;
  }

  void mirrorRecalculationEnd() {
    if (mirroring_) {
      recalculation_->setAside();
      mirroring_ = false;
    }
  }

  const CompanyStepsOf& steps_;
  std::size_t most_;
  CompanyFolders folders_;
  std::vector<std::uint32_t> records_;
  std::vector<std::string> codes_;
  std::vector<bool> started_;  // its worker was made
  std::size_t shown_ = 0;      // the company shown last
  std::unique_ptr<RecalculationDialog> recalculation_;
  bool mirroring_ = false;  // recalculation_ shows the recalculation of the company in its turn
  bool stopped_ = false;
};

std::unique_ptr<os::Worker> CompanyJob::start() {
  std::unique_ptr<os::Worker> worker = walk_.start(i_);
  // Read once Empresa stands on the company: before, it stands on the company started last.
  stepText_ = companyStepText();
  return worker;
}

void CompanyJob::runHere() { (void)walk_.runHere(i_); }

bool CompanyJob::hear(os::Worker& worker, std::string word, bool inTurn) {
  base::Unpacker in(word);
  const std::optional<WorkerWord> kind = unpackWord(in);
  if (!kind) return true;
  switch (*kind) {
    case WorkerWord::StepsMeter:
    case WorkerWord::RecalculationMeter: {
      std::int64_t change = 0;
      Value v;
      if (!in.integer(change) || !in.value(v)) return true;
      // In the company's turn each change goes straight to the program's meters; before it, it is
      // kept for the turn's beginning.
      const bool steps = *kind == WorkerWord::StepsMeter;
      if (!inTurn) (steps ? steps_ : recalculation_).apply(change, v);
      else if (steps) relay(stepsProgress(), change, v);
      else walk_.mirrorRecalculationChange(change, v);
      return false;
    }
    case WorkerWord::Alert:
      if (inTurn) walk_.answer(worker, word, i_);
      else alert_ = std::move(word);
      return false;
    case WorkerWord::Waits:
      waits_ = true;
      return false;
    case WorkerWord::Ended:
    case WorkerWord::Failed:
      outcome_ = std::move(word);
      return true;
    case WorkerWord::Answer:
    case WorkerWord::Next:
      break;
  }
  return true;
}

void CompanyJob::beginTurn(os::Worker& worker) {
  walk_.show(i_, stepText_);
  steps_.replay(stepsProgress());
  walk_.mirrorRecalculation(recalculation_);
  if (alert_) walk_.answer(worker, *std::exchange(alert_, std::nullopt), i_);
}

void CompanyJob::end(os::Worker& worker) {
  // What the company kept goes with its end: a walk of a hundred companies keeps none of it.
  std::optional<CompanyOutcome> outcome = outcome_ ? unpackOutcome(*outcome_) : std::nullopt;
  outcome_.reset();
  steps_ = MeterState{};
  recalculation_ = MeterState{};
  stepText_ = std::string();
  if (!outcome) throw walk_.workerLost(worker, i_);
  (void)walk_.end(std::move(*outcome), i_);
}

// Only a worker whose company ended well, and that said it waits, takes another: after any other end
// it ends as it did.
bool CompanyJob::canPassOn(os::Worker&) {
  if (!waits_ || !outcome_) return false;
  base::Unpacker in(*outcome_);
  return unpackWord(in) == WorkerWord::Ended;
}

bool CompanyJob::takeOver(os::Worker& worker) {
  const bool taken = walk_.handOver(i_, worker);
  stepText_ = companyStepText();  // Empresa stands on the company handed over now
  return taken;
}

int g_companyWorkers = 0;

}  // namespace

void setCompanyWorkers(int workers) { g_companyWorkers = workers; }

int companyWorkers() {
  if (g_companyWorkers < 0) return 0;
  if (g_companyWorkers > 0) return g_companyWorkers;
  const unsigned processors = os::usableProcessors();
  return static_cast<int>(std::min<unsigned>(processors, kMostCompanyWorkers));
}

void forEachCompanyAside(const CompanyStepsOf& steps, int workers, CompanyFolders folders) {
  if (workers <= 0) {
    // Every company here, one after another, each ended as a worker's company ends; the next
    // company's folder may be copied ahead meanwhile, as no worker is forked.
    bool first = true;
    forEachCompany([&](std::uint32_t recno, const std::string& code) {
      showCompany(code, companyStepText());
      CompanyTurn turn(code, recno, std::exchange(first, false));
      return endCompany(runTurn(steps, turn), recno);
    });
    return;
  }
  Walk walk(steps, workers, folders);
  walk.run();
}

bool runCompanyHere(const std::string& code, std::uint32_t recno, const CompanyStepsOf& steps) {
  CompanyTurn turn(code, recno, true);
  return companySteps([&] { return endCompany(runTurn(steps, turn), recno); });
}

}  // namespace update
