// Per-user rights on listings and reports, kept in the listing and report tables themselves:
//   - a listing's ACCESOS holds the two-character codes of the users who may run it, one after
//     another ("0102");
//   - a report's ACCESO1 + ACCESO2 (C200 each) hold entries of three characters, a user's code and
//     his level ("012" full, "1" read only, "0" none): "012031".
// Blanks carry no meaning and go whenever a list is rewritten; codes compare trimmed and in any case.
// The supervisor "00" has every right whatever the lists hold.
//
// A change that would not fit the stored width is refused with a message, never cut: a cut list
// would silently lose the rights of the users at its end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace users {

inline constexpr std::size_t kReportListWidth = 400;  // ACCESO1 + ACCESO2

// ---- The lists as texts ---------------------------------------------------------------------------

// The list without blanks.
std::string compactList(std::string_view list);
// The 0-based offset of the user's entry (pairs or triples, scanned from the start while a whole
// entry's code fits); npos when none.
std::size_t findEntry(std::string_view compact, std::string_view code, std::size_t entryWidth);

bool listingAllows(std::string_view accesos, std::string_view code);
char reportLevelOf(std::string_view list, std::string_view code);

// The listing list with the user granted (his code once) or denied (no entry); nullopt when the
// result would not fit `width`.
std::optional<std::string> withListingRight(std::string_view accesos, std::string_view code, bool grant,
                                            std::size_t width);
// The report list with the user's entry at `level` (replaced in place, else appended); nullopt when
// it would not fit `width`.
std::optional<std::string> withReportLevel(std::string_view list, std::string_view code, char level,
                                           std::size_t width = kReportListWidth);
// The lists without any entry of the user.
std::string withoutListingUser(std::string_view accesos, std::string_view code);
std::string withoutReportUser(std::string_view list, std::string_view code);

// The message of a list that would not fit.
std::string listFullText(std::string_view what, std::string_view code);

// ---- Over the tables ------------------------------------------------------------------------------

// CACCESOLISTADO (cAlias, cCodigo, lOtherUser, lSeek, cUser): whether the user (cUser with
// lOtherUser, else CCODUSER()) may run the listing: the current row's, or cCodigo's after a seek by
// the code order when lSeek. The table's order and record are as they were afterwards.
bool CACCESOLISTADO(std::string_view cAlias, std::string_view cCodigo = {}, bool lOtherUser = false,
                    bool lSeek = false, std::string_view cUser = {});

// CACCESOINFORME (cAlias, cInforme, lEditedUser, lSeek): the level "0", "1" or "2" of the user (the
// one being edited with lEditedUser, else CCODUSER()) on the current row of an Informes table, or on
// cInforme's after a seek in the current order when lSeek.
std::string CACCESOINFORME(std::string_view cAlias, std::string_view cInforme = {}, bool lEditedUser = false,
                           bool lSeek = false);

// The user whose report rights are being edited.
std::string editedReportUser();
void setEditedReportUser(std::string_view code);

// Writes a user's listing rights: for each listing code of `rights` ("2" grant, "0" deny) the row's
// ACCESOS, each under its own lock. A list that would overflow is refused with a message and left as
// it was. False when any row could not be written.
struct ListingRight {
  std::string code;   // the listing's CODIGO
  char value = '0';   // "2" or "0"
};
bool LS_FILLACCESO(std::string_view cAlias, std::string_view cUser, const std::vector<ListingRight>& rights);

// Writes a user's report levels: every row of the Informes table gets the user's entry (level "0"
// for a report not in `levels`). Same refusal and answer.
struct ReportRight {
  std::string code;   // the report's INFORME
  char level = '0';
};
bool TI_FILLACCESO(std::string_view cAlias, std::string_view cUser, const std::vector<ReportRight>& levels);

// Removes every listing and report right of a deleted user from the listing tables (Listados,
// ListadoB, ListadoC of the start folder) and the report table (Informes of the report folder) that
// exist; each table opened exclusively. False when a table that exists could not be opened or
// written; what could be removed is removed.
bool removeUserRights(std::string_view cUser);

void resetListAccess();

}  // namespace users
