// The backup's messages shown as message boxes (through the modal seam), with the title they carry:
// the conversation the dialogs and the unattended run give the logic of data/.
#pragma once

#include <string_view>

#include "backup/data/messages.h"

namespace backup {

class MessageBoxes : public Conversation {
 public:
  void tell(const Message& message) override;
  bool ask(const Message& question) override;
};

// The one conversation of the program's windows.
Conversation& messageBoxes();

// sayFailure and sayNotice of data/messages.h, shown as boxes.
void sayFailure(std::string_view text, std::string_view about = {}, FailureBox box = FailureBox::Stop);
void sayNotice(std::string_view text);

}  // namespace backup
