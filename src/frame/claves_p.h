// Reading the current company's Claves table (private to frame/).
#pragma once

#include <functional>
#include <string>

#include "dbf/workarea.h"

namespace frame {

// Opens CPATHDBF() + "Claves" shared through a silent view, so the alias is a free one ("Claves1" ...)
// and an open-error shows no message; runs use on it, closes it and puts the caller's current area
// back. False (use not run) when the table does not open.
bool withCompanyClaves(const std::function<void(dbf::WorkArea& area, const std::string& alias)>& use);

}  // namespace frame
