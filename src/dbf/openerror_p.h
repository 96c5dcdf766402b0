// Private to the table engine: leaving the reason of a failed open or create in the channel.
#pragma once

#include <string>
#include <string_view>

#include "dbf/openerror.h"

namespace dbf::detail {

// From the failure os/ left in os::lastSystemError(); `what` is the step ("open", "create memo").
void setOpenErrorFromOs(std::string_view path, std::string_view what);
// The engine's own refusal.
void setOpenError(OpenFailureKind kind, std::string_view path, std::string message);

}  // namespace dbf::detail
