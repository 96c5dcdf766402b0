// The run the progress dialog starts: the destination's old company folders moved aside (or
// deleted), the origin's release flags, every company converted in turn (folder, settings, the
// conversion steps, images, totals, code page, defaults in Empresa), the origin recorded in the
// destination, the report definitions migrated, and upgrade2012 run on the destination.
//
// The conversion steps of the later parts of the update (TABLAS, MAESTROS, PROCESOS, PROCESOS2,
// PROCESOSRUTAS, RECALCULARDOCUMENTOS, ACTUALIZARINFORMES) are called by name: a step the program
// does not carry is passed over.
#pragma once

#include <string>
#include <string_view>

#include "update/run/company_run.h"

namespace update {
struct ProgressDialog;
}

namespace update2011 {

using update::ProgressDialog;

// START: the whole run, then the dialog is closed.
void START(ProgressDialog& dialog, bool deleteSwitch);
// ACTUA: release flags, the companies and the end records.
bool ACTUA(ProgressDialog& dialog);
// ACTUALIZADASHBOARD: the origin's dashboard layouts and icons into the destination.
void ACTUALIZADASHBOARD();
// The fixed company key written into Empresa.cClave: a setting ("Clave" of [Empresa] in
// upgrade2011.ini beside the program) whose default is the value the products expect.
std::string companyKey();
// The address of the maker's FTP server written into Empresa.cUrlFtp.
inline constexpr const char* kFtpServer = "ftp.zarn.es";

}  // namespace update2011
