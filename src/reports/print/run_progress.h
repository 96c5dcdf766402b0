// The progress dialog of a report run ("Espere por favor..."): the steps of the run, each marked
// when done, the meter over the records read, the page being printed, and one button that stops the
// run and, once printing starts, stops the printing (TRunProgress).
//
// The dialog is not modal: the run and the printing go on while it shows, letting window messages
// run at each step, so a press on its button is seen at the next record.
#pragma once

#include <memory>
#include <string>

#include "reports/print/report_device.h"

namespace controls {
class TBitmap;
class TButton;
class TDialog;
class TMeter;
class TSay;
}  // namespace controls

namespace reports {

class TQZReport;

inline constexpr const char* kRunProgressDialog = "20167";
inline constexpr int kProgressStepLabel = 110;  // 110, 120 ... 150: the steps' texts
inline constexpr int kProgressStepMark = 610;   // 610 to 614: the steps' marks
inline constexpr int kProgressPage = 160;
inline constexpr int kProgressMeter = 170;
inline constexpr int kProgressButton = 401;

// The steps of a run, in the order they are done.
enum class RunStepKind { Open = 0, Read = 1, Sort = 2, Calculate = 3, Print = 4 };

// What the button reads while the engine prints: "&Cancelar" for printer and file output,
// "&Previsualizar" for screen output (the preview or the HTML recorder), where stopping shows the
// pages made so far.
std::string engineButtonText(DeviceKind kind);

class TRunProgress {
 public:
  // Opens the dialog (not modal).
  TRunProgress();
  ~TRunProgress();
  TRunProgress(const TRunProgress&) = delete;
  TRunProgress& operator=(const TRunProgress&) = delete;

  // The step is done: its mark shows.
  void markDone(RunStepKind step);
  bool isDone(RunStepKind step) const { return done_[static_cast<int>(step)]; }
  // The mark control of a step (its picture shows once the step is done).
  controls::TBitmap* mark(RunStepKind step) const { return marks_[static_cast<int>(step)]; }
  // The meter at nDone of nTotal records; pending messages run (every 64 records). False once the
  // user asked to stop (the button, or closing the dialog).
  bool step(std::size_t nDone, std::size_t nTotal);
  bool isCancelled() const { return cancelled_; }

  // The engine takes the dialog: the meter hides, the button reads engineButtonText() and pressing it
  // sets the engine's break flag; the page say shows each page number as it starts.
  void attach(TQZReport& oEngine, DeviceKind kind);
  // The engine is gone: the button only stops the run again.
  void detach();
  // Ends the dialog (also when the object goes).
  void end();

  controls::TDialog* dialog() const { return dialog_.get(); }
  controls::TButton* button() const { return button_; }
  controls::TMeter* meter() const { return meter_; }
  std::string pageText() const;

 private:
  std::shared_ptr<controls::TDialog> dialog_;
  controls::TButton* button_ = nullptr;
  controls::TMeter* meter_ = nullptr;
  controls::TSay* page_ = nullptr;
  controls::TBitmap* marks_[5] = {};
  bool done_[5] = {};
  bool cancelled_ = false;
  bool attached_ = false;
  bool ending_ = false;
  double meterValue_ = 0;
  std::string pageValue_;
};

}  // namespace reports
