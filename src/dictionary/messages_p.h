// Private to dictionary/: the warnings its table files share.
#pragma once

#include "base/value.h"
#include "frame/locks.h"
#include "frame/msgbox.h"

namespace dictionary::detail {

// A row another user holds locked: told, and the step goes no further.
inline void sayLocked() {
  (void)frame::MsgAlert(base::Value(frame::kRecordLockedText), base::Value("Acceso denegado"));
}

}  // namespace dictionary::detail
