// The structure of the per-user printer tables (GesPrn + user code): the listings read and write
// them, and the 2011 update rebuilds an origin's tables with it.
#pragma once

#include <vector>

#include "dbf/dbfheader.h"

namespace frame {

// The 44 fields of a printer table, in order: name, driver, port, description, active mark, three
// fonts as a LOGFONT keeps them, the line feed in millimetres, the footer lines and the printer code.
const std::vector<dbf::FieldSpec>& printerTableStructure();

}  // namespace frame
