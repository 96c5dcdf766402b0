// Record and file locks with timed retries, the append of a locked blank record, and the lock that
// asks the user whether to try again.
//
// nSeconds counts half-second steps: after a failed attempt the routine waits 0.5 s and tries again
// while time is left; 0 means until the lock is obtained; a negative value makes one attempt. Every
// wait goes through the clock of os/ (clock.h), so tests advance time instead of waiting.
//
// The routines work on the current work area and lock the record that was current when they were
// called: while LNETRECLOCK lets pending window messages run, a handler may move the record pointer
// or select another area; the lock still names the record the caller meant, and on success that
// record and its area are current again.
#pragma once

#include <string>
#include <vector>

namespace frame {

// LNETRECLOCK(): locks the current record: try; then while time is left: try, let pending window
// messages run, wait 0.5 s. With nSeconds 1 that is three attempts over one second. On final failure
// MsgAlert "El registro que se intenta procesar está bloqueado" titled "Acceso denegado" and .F.
[[nodiscard]] bool LNETRECLOCK(double nSeconds = 1);

// FILLOCK(): locks the whole current table: try; then while time is left: wait 0.5 s, try. On final
// failure MsgAlert "El fichero que se intenta procesar está bloqueado" titled "Acceso denegado", .F.
[[nodiscard]] bool FILLOCK(double nSeconds);

// LNETRECADD(): appends a blank record and locks it, retrying as LNETRECLOCK does but without letting
// messages run. A failed append leaves no record and sets the network-error flag. No message.
[[nodiscard]] bool LNETRECADD(double nSeconds = 1);

// LNETQSTLOCK(): locks the current record; after two failed attempts shows dialog 20048 (up to three
// lines of aTexts in controls 100, 110 and 120, bitmap "BMP_STOP" in 600, button 555 try again, 556
// give up) until the lock succeeds or the user gives up. .T. when locked.
[[nodiscard]] bool LNETQSTLOCK(const std::vector<std::string>& aTexts = {});

// The dialog and message texts.
inline constexpr const char* kRecordLockedText = "El registro que se intenta procesar está bloqueado";
inline constexpr const char* kFileLockedText = "El fichero que se intenta procesar está bloqueado";

}  // namespace frame
