// The planning calendar's tables and rules: the yearly plans (one character per day, the key of the
// day's concept) and their concepts, the dates of a plan's year, the storing, finding and locking of a
// plan, and the rebuild of the agenda's indexes.
//
// Every routine here works without windows; the plans window and the painting dialog
// (planning_window.h) hand their values to these routines, which read and write the tables.
// The tables lie in the start folder (CPATHSTART()).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace dbf {
class WorkArea;
}

namespace services {

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

inline constexpr int kPlanTitleWidth = 35;  // cTitulo
inline constexpr int kPlanYearWidth = 4;    // cAnio
inline constexpr int kPlanDays = 31;        // width of Mes1 ... Mes12

// The field values of one plan: title, year and twelve month strings of 31 characters, one per day
// (the day's concept key, a blank for none).
struct PlanValues {
  std::string cTitulo = std::string(kPlanTitleWidth, ' ');
  std::string cAnio = std::string(kPlanYearWidth, ' ');
  std::array<std::string, 12> aMeses;
  PlanValues() { aMeses.fill(std::string(kPlanDays, ' ')); }
  // The key of a day (1-based month and day); a blank outside the strings.
  char key(int nMonth, int nDay) const;
  void setKey(int nMonth, int nDay, char cKey);
};

// One concept of ConcPlan.
struct PlanConcept {
  char cClave = ' ';          // key
  std::string cConcep;        // name
  std::uint32_t nColor = 0;   // Windows RGB colour
};

// The 16 concepts a new ConcPlan gets, in their order.
const std::vector<PlanConcept>& defaultConcepts();
// The colour swatches of the concept list: the bitmap resource name of a colour ("BM_ROJO" for
// 128); "" for a colour with no swatch.
struct PlanSwatch {
  const char* cName;
  std::uint32_t nColor;
};
const std::array<PlanSwatch, 16>& planSwatches();
std::string swatchName(std::uint32_t nColor);

// The index files (".cdx" by default, INDEXEXT()) of the two tables.
std::string plansTablePath();     // CPATHSTART() + "PlannWin"
std::string conceptsTablePath();  // CPATHSTART() + "ConcPlan"

// CREAPLANNWIN(): creates whatever of the two tables and their indexes is missing. A new PlannWin
// gets the tags "PlanWTit" on "Upper( cTitulo )" and "PlanWAni" on "cAnio"; a new ConcPlan the tag
// "PlanWCon" on "cClave" and the 16 default concepts. A table whose index file is missing is opened
// exclusively and its tags built. False when a step could not be done (a table another user holds
// keeps its index as it is).
bool CREAPLANNWIN();
// AADCONCEP(): appends the 16 default concepts to the open ConcPlan (the current area).
bool AADCONCEP();

// The concepts of the open concepts table (by alias), in its current order.
std::vector<PlanConcept> readConcepts(std::string_view cAlias);

// ---------------------------------------------------------------------------------------------
// Dates of a plan's year
// ---------------------------------------------------------------------------------------------

// DFECHA(): the date of that day and month of the year cYear (text, four digits); the empty date when
// the day does not exist (30 February, 31 April, a blank year). Computed from the numbers, never
// through a date text, so it does not depend on the date format or the century setting.
base::Date DFECHA(int nDay, int nMonth, std::string_view cYear);
// CDEVLETRA(): the weekday letter of that date ("LMXJVSD", Monday to Sunday); "" for no date.
std::string CDEVLETRA(int nDay, int nMonth, std::string_view cYear);
// CREACAL(): for every date of cYear the day's key becomes "C", or "D" on Saturdays and "E" on
// Sundays; the keys of the days that do not exist stay as they were. The year becomes cYear.
void CREACAL(std::string_view cYear, PlanValues& values);

// ---------------------------------------------------------------------------------------------
// Reading, storing, finding and locking plans
// ---------------------------------------------------------------------------------------------

// The current record of the plans area as values.
PlanValues readPlan(dbf::WorkArea& area);

// What ACTPLANN answers: whether the plan was stored, and when not what the dialog says (empty when
// the lock's own message said it already).
struct PlanStore {
  bool stored = false;
  std::string cMessage;
  explicit operator bool() const { return stored; }
};
inline constexpr const char* kPlanNotAddedText = "No se ha podido añadir el planning.";
inline constexpr const char* kPlanNotStoredText = "No se ha podido guardar el planning; queda como estaba.";

// ACTPLANN(): unless lZoom, stores the values in the plans area cAlias: appended first when lNew,
// then locked, written and unlocked (a lock held already by this plan's dialog is released too).
// Nothing half-made stays: a new plan whose values the table refuses is deleted again, a changed
// one gets its old values back. Stored when there was nothing to store.
PlanStore ACTPLANN(std::string_view cAlias, const PlanValues& values, bool lNew, bool lZoom);

// The key a plan's title is sought by in order 1: the title in capitals, padded to the field's width,
// so "PLAN" never matches "PLAN 2024".
std::string planTitleKey(std::string_view cTitulo);

// LEXISTEP(): seeks cKey in the current order of the current area, restoring its position; when
// found, MsgStop cMessage titled "Valor no aceptado" and .T.
bool LEXISTEP(std::string_view cKey, std::string_view cMessage = "Clave duplicada");

// SEEPLAN(): the search of the plans area cAlias: order 1 by title (the whole title first, then a
// title that begins with the text) or order 2 by year. Found: the plan is current and .T.; otherwise
// MsgInfo "Registro no localizado" titled "Información" and the position is restored. The order
// selected before is selected again in both cases.
bool SEEPLAN(std::string_view cAlias, int nOrder, std::string_view cText);

// The lock a plan's dialog holds on the plan it changes or views. It is released whenever the holder
// goes away: after storing, after a cancel, after a view.
class PlanLock {
 public:
  PlanLock() = default;
  ~PlanLock() { release(); }
  PlanLock(const PlanLock&) = delete;
  PlanLock& operator=(const PlanLock&) = delete;
  // Locks the current record of the plans area (LNETRECLOCK, with its message on failure).
  [[nodiscard]] bool acquire(std::string_view cAlias);
  void release();
  bool isHeld() const { return recno_ != 0; }

 private:
  std::string alias_;
  std::uint32_t recno_ = 0;  // the record locked; 0 when nothing is held
};

// ---------------------------------------------------------------------------------------------
// The agenda's indexes
// ---------------------------------------------------------------------------------------------

// One tag of the agenda's tables, named as the files hold it.
struct AgendaTag {
  const char* cTag;
  const char* cKey;
};
struct AgendaTable {
  const char* cName;
  std::vector<AgendaTag> aTags;
};
const std::vector<AgendaTable>& agendaTables();

// NTXAGENDA(): for each of Agenda, FmtAge1, FmtAge2 and FmtAge3 whose .Dbf is in the start folder:
// opened exclusively, its old index dropped, packed and its tags built. A table another user holds is
// left as it is. False when any table present could not be rebuilt.
bool NTXAGENDA();

}  // namespace services
