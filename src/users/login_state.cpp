// The per-user state of the current login (contract in login_state.h).
#include "users/login_state.h"

#include <optional>

#include "dbf/workarea.h"
#include "frame/record_copy.h"
#include "frame/users_state.h"

namespace users {

namespace {

base::Value g_version = base::Value::makeArray();  // AQZVERSION
// Empty only until the first QZ_AUSUARIO call or startLoginStep fills it, and again after
// resetLoginState.
std::optional<base::Value> g_configRow;             // QZ_AUSUARIO
bool g_config = false;                              // LCONFIG
std::string g_versionFile;                          // CFILEVER
std::optional<bool> g_logout;                       // LHACERLOGOUT
std::optional<bool> g_touch;                        // LISTACTIL
std::string g_usersAlias;
std::string g_configAlias;

base::Value codeOnlyRow() { return base::Value::makeArray({base::Value(frame::CCODUSER())}); }

// The configuration record of the current user in `alias`, or blank values with the code first;
// nullopt when the alias is not open.
std::optional<base::Value> readConfigRow(std::string_view alias) {
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr) return std::nullopt;
  // The seek below moves the record pointer and needs order 1, so both are noted here and put back
  // before returning. Whoever else uses this work area finds it where it was.
  const std::uint32_t record = area->recNo();
  const int order = area->orderNumber();
  base::Value row;
  (void)area->setOrderNumber(1);
  // The result of setting the order is discarded, so the order is read back. Without order 1 no
  // seek is tried and the blank row is used, as when the code is not found.
  if (area->orderNumber() == 1 && area->seek(base::Value(frame::CCODUSER()), false) && area->found()) {
    row = frame::recordCopy(*area);
  } else {
    row = frame::blankCopy(*area);
    // A table without fields gives an empty array, which has no first element to hold the code.
    if (row.isArray() && !row.array()->empty()) (*row.array())[0] = base::Value(frame::CCODUSER());
  }
  (void)area->setOrderNumber(order);
  (void)area->goTo(record);
  return row;
}

}  // namespace

base::Value AQZVERSION() { return g_version; }
void setAQZVERSION(base::Value pairs) { g_version = std::move(pairs); }

base::Value QZ_AUSUARIO(bool lLoad, int nElement, const base::Value& xValue, std::string_view cAlias) {
  // nElement counts from 1: with a row of 5, nElement 3 writes index 2, while 6 falls through to
  // the branches below. Element 1, the code, cannot be replaced this way. A valid nElement wins
  // over lLoad, so nothing is read again.
  if (nElement > 1 && g_configRow && g_configRow->isArray() &&
      static_cast<std::size_t>(nElement) <= g_configRow->array()->size()) {
    (*g_configRow->array())[static_cast<std::size_t>(nElement) - 1] = xValue;
  } else if (lLoad) {
    const std::string alias = cAlias.empty() ? g_configAlias : std::string(cAlias);
    std::optional<base::Value> row = alias.empty() ? std::nullopt : readConfigRow(alias);
    // A reload replaces the whole held row, including elements set earlier through nElement.
    g_configRow = row ? *row : codeOnlyRow();
  } else if (!g_configRow) {
    g_configRow = codeOnlyRow();
  }
  return *g_configRow;
}

bool LCONFIG() { return g_config; }
bool LCONFIG(bool exists) { return g_config = exists; }

std::string CFILEVER() { return g_versionFile; }
void setCFILEVER(std::string_view file) { g_versionFile = std::string(file); }

bool LHACERLOGOUT() { return g_logout.value_or(false); }
void SETLHACERLOGOUT(bool lValue) { g_logout = lValue; }

bool LISTACTIL() { return g_touch.value_or(false); }
bool LISTACTIL(bool on) { return *(g_touch = on); }

std::string loginUsersAlias() { return g_usersAlias; }
std::string loginConfigAlias() { return g_configAlias; }
void setLoginAliases(std::string_view usersAlias, std::string_view configAlias) {
  g_usersAlias = std::string(usersAlias);
  g_configAlias = std::string(configAlias);
}

void startLoginStep(bool lTouch) {
  frame::startLoginState();
  g_version = base::Value::makeArray();
  // The literal "00" is used even when the frame already holds another code; the row follows
  // CCODUSER() only after a call with lLoad.
  g_configRow = base::Value::makeArray({base::Value("00")});
  g_config = false;
  g_usersAlias.clear();
  g_configAlias.clear();
  g_versionFile.clear();
  g_logout = false;
  g_touch = lTouch;
}

// Unlike startLoginStep, this leaves the row, logout mark and touch mode unset and does not touch
// the frame's state.
void resetLoginState() {
  g_version = base::Value::makeArray();
  g_configRow.reset();
  g_config = false;
  g_versionFile.clear();
  g_logout.reset();
  g_touch.reset();
  g_usersAlias.clear();
  g_configAlias.clear();
}

}  // namespace users
