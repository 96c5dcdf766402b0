// The one entry of every modal run: message boxes, dialogs and progress dialogs all end here, so a
// test or an unattended run can answer them.
//
// runModal(window, info) shows the dialog and lets its start callback run (pending events), then:
//   1. With a handler installed (setModalHandler, ScopedModalHandler), the handler receives a
//      ModalRun: the kind, title, text, buttons and controls by number, and the means to type into
//      a control, press a button, close the box or let its countdown run out. When the handler
//      returns and the dialog is still open, it is closed as with the close box (WM_CLOSE).
//   2. Without a handler, on a screen, the run waits in an event loop for a person; a countdown
//      (info.timeoutSeconds) calls info.onTimeout when it runs out.
//   3. Without a handler and without a screen nothing may wait: the run writes one line to stderr
//      ("[modal] <title>: <text> -> <result>") and answers by itself: a countdown box runs out,
//      otherwise info.defaultButton is pressed (as Enter would press the focused button), and a
//      dialog still open after that is closed as with the close box. A progress dialog has done its
//      work in its start callback by then.
// The handler is called once per run, also for runs nested in another (a message box raised while
// a dialog is being answered); it can tell them apart by kind, title and text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class ControlWidget;
class DialogWindow;

enum class ModalKind { MessageBox, Dialog, Progress };

// What the caller tells the seam beyond the window itself.
struct ModalInfo {
  ModalKind kind = ModalKind::Dialog;
  std::string text;                  // a message box's message (Windows-1252)
  int icon = 0;                      // a message box's system icon (system_icons.h), 0 for none
  int timeoutSeconds = 0;            // the box closes itself after this long; 0 = never
  std::function<void()> onTimeout;   // what the countdown does when it runs out
  int defaultButton = 0;             // the push button (1-based) pressed when nobody can answer; 0: none
  bool keepPosition = false;         // shown where it was placed (a pop-up over a cell), not centred
};

class ModalRun {
 public:
  ModalRun(DialogWindow& window, const ModalInfo& info) : window_(window), info_(info) {}

  ModalKind kind() const { return info_.kind; }
  std::string title() const;
  const std::string& text() const { return info_.text; }
  int icon() const { return info_.icon; }
  int timeoutSeconds() const { return info_.timeoutSeconds; }
  // The template's name of a dialog from resources; "" for dialogs built in code.
  std::string resourceName() const;
  // Captions of the push buttons, in their order ("&Sí", "&No").
  std::vector<std::string> buttons() const;
  // Numbers of every control (folder pages included).
  std::vector<int> controlIds() const;
  ControlWidget* control(int id) const;
  std::string controlText(int id) const;

  // ---- Answers, as a person gives them; each is false when it could not be done ----
  bool typeText(int id, std::string_view text);
  bool pressButton(int number);       // the number-th push button (1-based)
  bool press(int id);                 // a click on control `id`
  bool select(int id, int index);     // item `index` (1-based) of a list, combo, folder or browse
  bool check(int id, bool on);        // a check box to on or off (clicks it when it differs)
  void close();                       // the close box / Esc
  void timeOut();                     // the countdown runs out

  bool isOpen() const;
  int result() const;
  DialogWindow& window() { return window_; }

 private:
  DialogWindow& window_;
  const ModalInfo& info_;
};

using ModalHandler = std::function<void(ModalRun&)>;

// Installs a handler for every modal run from now on; answers the one it replaces.
ModalHandler setModalHandler(ModalHandler handler);
bool hasModalHandler();

// Installs a handler for its lifetime (tests) and puts the previous one back.
class ScopedModalHandler {
 public:
  explicit ScopedModalHandler(ModalHandler handler) : previous_(setModalHandler(std::move(handler))) {}
  ~ScopedModalHandler() { setModalHandler(std::move(previous_)); }
  ScopedModalHandler(const ScopedModalHandler&) = delete;
  ScopedModalHandler& operator=(const ScopedModalHandler&) = delete;

 private:
  ModalHandler previous_;
};

// Runs `window` modally (see above) and answers its result. The window is shown centred on its
// owner (or the screen) and hidden again when the run returns.
int runModal(DialogWindow& window, const ModalInfo& info);

// How deep modal runs are nested right now (0 outside any).
int modalDepth();

}  // namespace gui
