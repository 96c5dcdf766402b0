// What the backup's logic says to the person at the machine, without showing anything itself. A step
// that needs an answer in the middle of its work (a disk to insert, "¿ Confirma ...?") asks it through
// the Conversation its caller gives; the dialogs give one that shows message boxes, a test one that
// answers from a script. Every message told or asked is also kept in the step's outcome, in order.
//
// A failure is said so that the screen, the run report and the exit code tell the same story: the
// run log (which becomes "_INFORME.TXT") gets a line "ERROR: " + the text (its line breaks made
// blanks), prefixed by what it concerns when given, and a person is told the text. An unattended run
// tells nobody: its log says it, each text once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace backup {

enum class MessageKind { Stop, Alert, Info, YesNo };

struct Message {
  MessageKind kind = MessageKind::Info;
  std::string text;
  std::string title = "Atención";  // "" for the box's own title
  friend bool operator==(const Message&, const Message&) = default;
};

class Conversation {
 public:
  virtual ~Conversation() = default;
  // A stop, alert or information message; returns once the person has seen it.
  virtual void tell(const Message& message) = 0;
  // A yes/no question: true for "Sí".
  virtual bool ask(const Message& question) = 0;
};

// A conversation passed on to another, each message kept in order.
class Transcript : public Conversation {
 public:
  explicit Transcript(Conversation& to) : to_(to) {}
  void tell(const Message& message) override;
  bool ask(const Message& question) override;
  const std::vector<Message>& said() const { return said_; }

 private:
  Conversation& to_;
  std::vector<Message> said_;
};

// How a step ended (done or not) and everything it told and asked, in order.
struct Outcome {
  bool ok = false;
  std::vector<Message> said;
};

// The messages of the program, all titled "Atención".
Message stopMessage(std::string_view text);
Message alertMessage(std::string_view text);
Message infoMessage(std::string_view text);
Message question(std::string_view text);

enum class FailureBox { Stop, Alert };

// The failure: the log line, and (interactive runs) the message. `about` (an archive name, for
// instance) goes before the text in the log line only.
void sayFailure(Conversation& to, std::string_view text, std::string_view about = {},
                FailureBox box = FailureBox::Stop);

// A notice that is no failure (what the start did with a killed run's leftovers): a message in an
// interactive run, a log line otherwise.
void sayNotice(Conversation& to, std::string_view text);

// The log line of a text: its line breaks made blanks.
std::string logLineOf(std::string_view text);

}  // namespace backup
