// Private to the backup program: the small helpers its copy, restore and report files share.
#pragma once

#include <string>
#include <string_view>

#include "backup/copy_dialog.h"
#include "backup/data/record_fields.h"
#include "backup/data/session.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"

namespace backup::detail {

// The title of the program's warnings.
inline base::Value atencion() { return base::Value("Atención"); }

}  // namespace backup::detail
