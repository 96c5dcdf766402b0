// The open-error code store, QZ_LPRIMERO, the network-error flag and the handler's decision core.
#include "frame/errorcode.h"

#include "base/error.h"
#include "dbf/openerror.h"

namespace frame {

namespace {

std::optional<int> g_errorCode;   // NERRORCODE; nullopt = never stored
std::optional<bool> g_primero;    // QZ_LPRIMERO; nullopt reads as .T.
bool g_netErr = false;            // NetErr()

}  // namespace

int NERRORCODE() { return g_errorCode.value_or(0); }

int NERRORCODE(int n) {
  g_errorCode = n;
  if (n == 0) g_primero = true;
  return n;
}

std::optional<int> storedErrorCode() { return g_errorCode; }

bool QZ_LPRIMERO() { return g_primero.value_or(true); }
bool QZ_LPRIMERO(bool value) {
  g_primero = value;
  return value;
}

bool NETERR() { return g_netErr; }
bool NETERR(bool value) {
  g_netErr = value;
  return value;
}

int osCodeOfEngineError(int engineError, int osCode) {
  switch (engineError) {
    case 7004: return 4;
    case 7008: return 5;
    case 5004: return 2;
    case 7040: return 5;
    default: return osCode;
  }
}

ErrorDecisionKind decideError(int genCode, int osCode, int engineError) {
  if (genCode == base::EG_ZERODIV) return ErrorDecisionKind::DivisionByZero;
  osCode = osCodeOfEngineError(engineError, osCode);
  const bool openCode = osCode == 32 || osCode == 5 || osCode == 4 || osCode == 2 || osCode == 3;
  const bool createCode = osCode == 3 || osCode == 4 || osCode == 5 || osCode == 2;
  if ((genCode == base::EG_OPEN && openCode) || (genCode == base::EG_CREATE && createCode)) {
    g_netErr = true;
    g_errorCode = osCode;
    return ErrorDecisionKind::Absorbed;
  }
  if (genCode == base::EG_APPENDLOCK) {
    g_netErr = true;
    return ErrorDecisionKind::Absorbed;
  }
  return ErrorDecisionKind::Report;
}

ErrorDecisionKind noteOpenFailure(bool create) {
  const dbf::OpenError& e = dbf::lastOpenError();
  return decideError(create ? base::EG_CREATE : base::EG_OPEN, e.code);
}

void resetErrorCodeState() {
  g_errorCode.reset();
  g_primero.reset();
  g_netErr = false;
}

}  // namespace frame
