// Private to the backup program: the small helpers its copy, restore and report files share.
#pragma once

#include <string>
#include <string_view>

#include "backup/copy_dialog.h"
#include "backup/data/record_fields.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"

namespace backup::detail {

// The title of the program's warnings.
inline base::Value atencion() { return base::Value("Atención"); }

// The name of the installation's n-th company field (1-based); "" past the last.
inline std::string companyField(const CopySession& session, int n) {
  return n >= 1 && n <= static_cast<int>(session.companyFields.size())
             ? session.companyFields[static_cast<std::size_t>(n - 1)].name
             : std::string();
}

}  // namespace backup::detail
