// The shared-memory exchange (contract in launcher_shared_text.h).
#include "services/launcher_shared_text.h"

#include "base/value.h"
#include "frame/msgbox.h"
#include "os/shared_text.h"

namespace services {

namespace {
constexpr const char* kTitle = "Atención";

// The box only informs, so its answer is dropped.
void tell(const std::string& text) { (void)frame::MsgStop(base::Value(text), base::Value(kTitle)); }
}  // namespace

bool putTextInSharedBlock(std::string_view text) {
  const std::optional<os::SharedTextFailure> failure = os::putSharedText(kSharedBlockName, text);
  if (!failure) return true;
  const std::string code = std::to_string(failure->error);
  // Only the create step has its own text; a failure at any other step is told as a mapping
  // failure.
  if (failure->step == os::SharedTextStepKind::Create)
    tell("Could not create file mapping object (" + code + ").\n");
  else
    tell("Could not map view of file (" + code + ").\n " + std::to_string(os::kSharedTextSize) + " size");
  return false;
}

std::string textOfSharedBlock() {
  os::SharedTextRead read = os::readSharedText(kSharedBlockName);
  // The failure is tested first, so the text is taken only from a read that succeeded.
  if (!read.failure) return std::move(read.text);
  if (read.failure->step == os::SharedTextStepKind::Open)
    tell("No he podido abrir el fichero (" + std::to_string(read.failure->error) + "). '" +
         std::string(kSharedBlockName) + "'\n");
  else
    tell("No he podido leer");
  // The result alone does not tell a failure from a block that holds an empty text; only the box
  // does.
  return "";
}

}  // namespace services
