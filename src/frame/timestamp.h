// Time stamps: the user and the moment every write through a record copy leaves in a record that has
// the fields for them, and the newest stamp per company and user in LastUpd.
//
// Time-stamp fields, used only where a table has them: CUSRTMSTMP C2 (the code of the user who last
// wrote the record) and CTIMESTAMP C19 ("yyyy-mm-ddThh:mm:ss": the working date of DSETDATE() and the
// clock's time).
//
// LastUpd.dbf and LUTables.dbf live in CPATHSTART() and come with the product's data; the framework
// never creates them:
//   LastUpd   CEMPRESA C5 (the accounting company code CCODEMP() padded with blanks), CUSUARIO
//             (user code), CTIMESTAMP C19; tag "cEmpUsr" on "cEmpresa + cUsuario".
//   LUTables  CTABLENAME: the file names (with extension) of the tables whose writes are tracked,
//             compared trimmed and in capitals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace frame {

// CTIMESTAMP(): the date as "yyyy-mm-dd", "T", the time "hh:mm:ss" (19 characters). Defaults: the
// working date DSETDATE() and the clock's time now.
std::string CTIMESTAMP();
std::string CTIMESTAMP(base::Date dDate, std::string_view cTime);
// The first 10 characters of a stamp as a date; the last 8 as the time.
base::Date DDATEFROMTIMESTAMP(std::string_view stamp);
std::string CTIMEFROMTIMESTAMP(std::string_view stamp);

// STOT(): seconds as "hh:mm:ss"; from one day on, the seconds modulo 86400 (one day is "00:00:00").
std::string STOT(double nSeconds);

// GRABATIMESTAMP(): stamps the current record: CUSRTMSTMP := CCODUSER() when the table has it;
// CTIMESTAMP := CTIMESTAMP() when it has it, and then the stamp is recorded in LastUpd when both
// LastUpd.dbf and LUTables.dbf are in CPATHSTART() and the table's file name is in the LUTables list:
// LastUpd is opened shared (one attempt), the record of the company padded to 5 and the user is
// looked up; a found record older than the stamp is locked (1 s) and takes the stamp; without a
// record one is appended (1 s) with company, user and stamp. LastUpd is closed again and the caller's
// area stays current. False when a stamp was not stored: a stamp field of the record refused its
// value (the record not locked), or LastUpd's record could not be locked or written; the writing
// stops at the first refusal. A table not tracked, or a LastUpd that does not open, is no failure.
[[nodiscard]] bool GRABATIMESTAMP();

// ALASTUPDTABLES(): the LUTables list (file names trimmed and in capitals), read once per process;
// while the table cannot be opened the list is empty and read again at the next use.
std::vector<std::string> ALASTUPDTABLES();

// Forgets the cached LUTables list (tests).
void resetTimestampState();

}  // namespace frame
