// StartupSettings: the run-state slots the start-up module owns, each behind its accessor, and the
// working date.
//
// A get/set accessor answers its slot and, given an argument, stores it first. The start-up
// (ARRANQUE, startup.h) gives the slots their values; before it runs, texts read "", logicals .F.,
// and the unset slots (CTITLE, the destination flags) read as .F./"" here and nil for data.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/value.h"

namespace frame {

// The shared cursor of buttons (OHAND): a cursor of the kit by its resource name ("HAND").
class TCursor : public base::Object {
 public:
  explicit TCursor(std::string name) : cResName(std::move(name)) {}
  std::string className() const override { return "TCURSOR"; }
  std::string cResName;
};

// Folder of the common tables (Empresa, Usuarios, Config, cnfpaths, LastUpd, per-user tables).
std::string CPATHSTART();
std::string CPATHSTART(std::string_view path);
// Network mode.
bool LNETWORK();
bool LNETWORK(bool on);
// Application title; unset in the three programs.
std::optional<std::string> CTITLE();
std::string CTITLE(std::string_view title);
// Menu modes: the array of three slots (shared, as xBase arrays are). Given n and x, x goes into slot
// n only when 1 <= n <= 3 and x is not empty; the whole array is answered in every case.
base::Value AMENUMODE();
base::Value AMENUMODE(int n, const base::Value& x);
// The hand cursor; nullptr before the start-up creates it.
std::shared_ptr<TCursor> OHAND();
// Program folder; never set by the three programs.
std::string CPATHEXE();
std::string CPATHEXE(std::string_view path);
// Folder of the report and dictionary tables.
std::string CPATHINFORME();
std::string CPATHINFORME(std::string_view path);
// Branch-office data folder.
std::string CPATHDBFDELEGACION();
std::string CPATHDBFDELEGACION(std::string_view path);
// Report destinations available (get only); unset until the access step or UPDATEPRINTINGOPTIONS.
std::optional<bool> LDEST_PANTALLA();
std::optional<bool> LDEST_IMPRESORA();
std::optional<bool> LDEST_FICHERO();
std::optional<bool> LDEST_HTML();
std::optional<bool> LDEST_EXCEL();
// UPDATEPRINTINGOPTIONS(): the five destinations become available (.T.).
void UPDATEPRINTINGOPTIONS();

// The working date: today until a date is stored (the start-up stores today).
base::Date DSETDATE();
base::Date DSETDATE(base::Date date);

// ---- Used by the start-up ----------------------------------------------------------------------
// Starts the slots again as step 2 of the start-up does: start path, program and report folders
// empty, network mode on, a new menu-mode array of three empty slots.
void clearStartupSlots();
void setHandCursor(std::shared_ptr<TCursor> cursor);

// Every slot unset (tests).
void resetStartupSettings();

}  // namespace frame
