// The printer tables (GESPRN*.DBF) rebuilt with the structure the listings read, and the window-font
// tables (GESVEN*.*) carried as they are.
#pragma once

#include <string>
#include <vector>

#include "dbf/dbfheader.h"

namespace update2011 {

// ACTUALIZAPRINTER(cFile, lPrinter): the table of that name in destinationFolder (with its final
// separator) is made anew from the origin's file: a printer table gets the structure of frame::printerTableStructure() and the
// origin's records by field name; a window-font table is copied unchanged. False when it could not be.
bool ACTUALIZAPRINTER(const std::string& originFile, bool printerTable, const std::string& destinationFolder);

void registerPrinterMigration();

}  // namespace update2011
