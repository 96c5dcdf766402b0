// The backup's messages as message boxes (contract in run_messages.h).
#include "backup/run_messages.h"

#include "base/value.h"
#include "frame/msgbox.h"

namespace backup {

namespace {

// A message without title passes an empty Value rather than empty text, so the box can tell that
// no title was given.
base::Value titleOf(const Message& message) {
  return message.title.empty() ? base::Value() : base::Value(message.title);
}

}  // namespace

void MessageBoxes::tell(const Message& message) {
  const base::Value text(message.text);
  switch (message.kind) {
    case MessageKind::Stop: (void)frame::MsgStop(text, titleOf(message)); break;
    case MessageKind::Alert: (void)frame::MsgAlert(text, titleOf(message)); break;
    case MessageKind::Info: (void)frame::MsgInfo(text, titleOf(message)); break;
    // The answer is dropped here; a caller that needs it uses ask.
    case MessageKind::YesNo: (void)frame::MsgYesNo(text, titleOf(message)); break;
  }
}

bool MessageBoxes::ask(const Message& question) {
  return frame::MsgYesNo(base::Value(question.text), titleOf(question));
}

Conversation& messageBoxes() {
  // Created on the first call and kept until the program ends, so the reference may be stored.
  static MessageBoxes boxes;
  return boxes;
}

// Passing the conversation picks the overload of data/messages.h; without it the function would
// call itself.
void sayFailure(std::string_view text, std::string_view about, FailureBox box) {
  sayFailure(messageBoxes(), text, about, box);
}

void sayNotice(std::string_view text) { sayNotice(messageBoxes(), text); }

}  // namespace backup
