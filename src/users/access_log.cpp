// The access log (contract in access_log.h).
#include "users/access_log.h"

#include "base/date.h"
#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/locks.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/views.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/identity.h"

namespace users {

namespace {

bool g_startupPending = false;

std::string inStart(std::string_view name) { return frame::CPATHSTART() + std::string(name); }

}  // namespace

const std::vector<dbf::FieldSpec>& incAccStructure() {
  static const std::vector<dbf::FieldSpec> fields = {
      {"CODIGO", 'C', 2, 0},    {"NOMBRE", 'C', 30, 0}, {"USERNAME", 'C', 100, 0},
      {"MACHNAME", 'C', 100, 0}, {"HORA", 'C', 8, 0},   {"FECHA", 'D', 8, 0},
      {"MOTIVO", 'C', 100, 0},  {"FLAG", 'N', 1, 0},    {"CCODEMP", 'C', 3, 0}};
  return fields;
}

std::optional<LogReason> logReason(std::string_view cKey, std::optional<int> nAttempt) {
  const std::string key = base::upper(base::trim(cKey));
  if (key == "ACCESO") return LogReason{"Acceso correcto.", 1};
  if (key == "INTENTOS") {
    if (nAttempt) return LogReason{"Acc. incorrecto. Clave errónea, Intento nº " + std::to_string(*nAttempt), 2};
    return LogReason{"Acc. incorrecto. Superado nº máximo de intentos.", 2};
  }
  if (key == "CANCEL") return LogReason{"Acceso cancelado por el usuario..", 3};
  if (key == "DISABLE") return LogReason{"Acc. incorrecto. Usuario deshabilitado temporalmente", 2};
  if (key == "INCORRECTA") return LogReason{"Acc. incorrecto. Respuesta incorrecta a pregunta de control", 2};
  if (key == "CADUCA") return LogReason{"Acc. incorrecto. Contraseña caducada", 2};
  return std::nullopt;
}

bool LCHECKINCACCTABLES() {
  const std::string table = inStart("IncAcc");
  if (!os::fileExists(table + ".dbf")) {
    (void)os::eraseFile(frame::indexFileOf(table));
    if (!dbf::createTable(table + ".dbf", incAccStructure())) return false;
  }
  if (os::fileExists(frame::indexFileOf(table))) return true;
  const int previous = dbf::currentAreaNumber();
  bool made = false;
  if (frame::LNETUSE(table, true, 1)) {
    made = frame::LIB_INDEXDATA("INC_FECHA", "DToS( FECHA )") && frame::LIB_INDEXDATA("INC_CODIGO", "CODIGO");
    (void)dbf::closeCurrentArea();
  }
  (void)dbf::selectArea(previous);
  return made;
}

namespace {

// Appends one log record on the current area (the log) with the identification of the event. False
// when the record could not be appended or the log refused a field, the commit or the unlock: the
// writing stops at the first refusal (the record is locked by the append, so only a write the disk
// or the table refuses gets there).
bool appendEvent(dbf::WorkArea& log, std::string_view code, std::string_view name, const LogReason& reason,
                 std::string_view company) {
  if (!frame::LNETRECADD()) return false;
  const bool written = log.fieldPut("CODIGO", base::Value(code)) && log.fieldPut("NOMBRE", base::Value(name)) &&
                       log.fieldPut("USERNAME", base::Value(os::userName())) &&
                       log.fieldPut("MACHNAME", base::Value(os::machineName())) &&
                       log.fieldPut("HORA", base::Value(os::timeText())) &&
                       log.fieldPut("FECHA", base::Value(base::today())) &&
                       log.fieldPut("MOTIVO", base::Value(reason.motivo)) &&
                       log.fieldPut("FLAG", base::Value(reason.flag)) && log.fieldPut("CCODEMP", base::Value(company)) &&
                       log.commit();
  return log.unlock() && written;
}

bool hasFirstAccessMarker(dbf::WorkArea& log, std::string_view code) {
  if (!log.setOrderName("INC_CODIGO")) return false;
  const std::string key = base::padR(code, 2);
  for (bool found = log.seek(base::Value(key), false); found && !log.eof(); (void)log.skip(1)) {
    if (log.fieldGet(log.fieldPos("CODIGO")).textOr("") != key) break;
    if (log.fieldGet(log.fieldPos("MOTIVO")).textOr("").starts_with(kFirstAccessMarker)) return true;
  }
  return false;
}

}  // namespace

bool REGINCACCESO(std::string_view cCode, std::string_view cName, std::string_view cKey, std::optional<int> nAttempt) {
  const std::optional<LogReason> reason = logReason(cKey, nAttempt);
  if (!reason) return false;
  if (!LCHECKINCACCTABLES()) return false;
  const int previous = dbf::currentAreaNumber();
  std::string logAlias;
  std::string usersAlias;
  frame::VIEWBEGIN();
  frame::VIEWADD("IncAcc", &logAlias, {}, "", false, false, frame::CPATHSTART());
  frame::VIEWADD("Usuarios", &usersAlias, {}, "", false, false, frame::CPATHSTART());
  const int view = frame::NOPENVIEW();
  if (view == 0) {
    (void)dbf::selectArea(previous);
    return false;
  }
  std::string company = " ";
  if (dbf::WorkArea* usersArea = dbf::areaOf(usersAlias)) {
    (void)usersArea->setOrderNumber(1);
    if (usersArea->orderNumber() == 1 && usersArea->seek(base::Value(cCode), false) && usersArea->found()) {
      const std::string last = usersArea->fieldGet(usersArea->fieldPos("UltEmpresa")).textOr("");
      if (!base::trim(last).empty()) company = last;
    }
  }
  bool written = false;
  if (dbf::WorkArea* log = dbf::areaOf(logAlias); log && dbf::selectAlias(logAlias)) {
    written = true;
    if (reason->flag == 1 && !hasFirstAccessMarker(*log, cCode)) {
      written = appendEvent(*log, cCode, cName, LogReason{kFirstAccessMarker, 4}, company);
      if (written) g_startupPending = true;
    }
    written = written && appendEvent(*log, cCode, cName, *reason, company);
  }
  (void)frame::RESTOREVIEW(view);
  (void)dbf::selectArea(previous);
  return written;
}

LastLogin ALASTLOGINUSER() {
  LastLogin answer{"00", "Supervisor"};
  const std::string table = inStart("IncAcc");
  if (!os::fileExists(table + ".dbf")) return answer;
  // Read only and from the end in record order: no work area or order is needed for that, and the
  // log is never changed here.
  auto log = dbf::Table::open(dbf::tableFilePath(table), dbf::OpenOptions{false, true});
  if (!log) return answer;
  const std::string machine = base::trim(os::machineName());
  const int code = log->fieldIndex("CODIGO");
  const int name = log->fieldIndex("NOMBRE");
  const int machName = log->fieldIndex("MACHNAME");
  const int flag = log->fieldIndex("FLAG");
  if (code < 0 || name < 0 || machName < 0 || flag < 0) return answer;
  for (std::uint32_t r = log->recordCount(); r >= 1; --r) {
    if (!log->go(r) || log->isDeleted()) continue;
    base::Value v;
    log->fieldValue(flag, v);
    if (v.numberOr(0) != 1) continue;
    log->fieldValue(machName, v);
    if (base::trim(v.textOr("")) != machine) continue;
    base::Value c;
    base::Value n;
    log->fieldValue(code, c);
    log->fieldValue(name, n);
    return LastLogin{base::trim(c.textOr("")), base::trim(n.textOr(""))};
  }
  return answer;
}

bool ACTIVADAPUESTAENMARCHA() { return g_startupPending; }
void DESACTIVAPUESTAENMARCHA() { g_startupPending = false; }

void resetAccessLog() { g_startupPending = false; }

}  // namespace users
