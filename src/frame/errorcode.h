// The open-error code store (NERRORCODE), the nesting flag QZ_LPRIMERO, the network-error flag, and
// the decision core of the error handler that turns a failed open, create or append lock into them.
//
// Open-error codes: 2 file not found, 3 folder not found or not reachable, 4 too many open files,
// 5 access denied (open exclusively elsewhere, or read-only), 32 sharing violation. The openers read
// the code, show their message and clear it with NERRORCODE(0).
#pragma once

#include <optional>

namespace frame {

// ---- NERRORCODE and QZ_LPRIMERO -----------------------------------------------------------------

// The last open-error code; 0 while none was stored.
int NERRORCODE();
// Stores n and answers it; storing 0 also sets QZ_LPRIMERO to .T. (so a guarded section that an
// error left half-done can run again).
int NERRORCODE(int n);
// The code as stored; nullopt while nothing was ever stored (nil for data).
std::optional<int> storedErrorCode();

// .T. while not inside a guarded section; an unset flag reads as .T.
bool QZ_LPRIMERO();
bool QZ_LPRIMERO(bool value);

// ---- The network-error flag (NetErr()) ----------------------------------------------------------

bool NETERR();
bool NETERR(bool value);

// ---- Decision core of the error handler ---------------------------------------------------------

// What the handler does with an error.
enum class ErrorDecisionKind {
  DivisionByZero,  // the division answers 0 and the program goes on
  Absorbed,        // the failing open, create or append returns to its caller with the flags set
  Report,          // a fault the program cannot go on from: error report and end
};

// General codes of the decisions (base/error.h names them EG_ZERODIV, EG_CREATE, EG_OPEN,
// EG_APPENDLOCK).
//
// The table engine's own error numbers first rewrite the operating-system code: 7004 -> 4,
// 7008 -> 5, 5004 -> 2, 7040 -> 5; other engine numbers leave it as it is.
int osCodeOfEngineError(int engineError, int osCode);

// Decides an error, and for an absorbed one sets the flags:
//   general code 5                                  -> DivisionByZero;
//   general code 21 (open), os code 32, 5, 4, 2, 3  -> network error set, NERRORCODE := os code;
//   general code 20 (create), os code 3, 4, 5, 2    -> the same (32 is not absorbed on a create);
//   general code 40 (append lock)                   -> network error set, NERRORCODE untouched;
//   anything else                                   -> Report (nothing set).
// osCode is rewritten from engineError first (osCodeOfEngineError).
ErrorDecisionKind decideError(int genCode, int osCode, int engineError = 0);

// The decision for the last failed open (create true: the last failed create) of the table engine:
// its open-error channel (dbf/openerror.h) gives the code.
ErrorDecisionKind noteOpenFailure(bool create = false);

// Back to the start: no code stored, QZ_LPRIMERO unset, no network error.
void resetErrorCodeState();

}  // namespace frame
