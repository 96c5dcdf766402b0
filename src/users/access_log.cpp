// The access log (contract in access_log.h).
#include "users/access_log.h"

#include <cstdio>

#include "base/date.h"
#include "base/registry.h"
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

namespace {

// Whether the open log has the log's structure: the same fields in the same order, names in any case,
// types, widths and decimals.
bool hasLogStructure(dbf::WorkArea& log) {
  const std::vector<dbf::FieldSpec>& wanted = incAccStructure();
  if (log.fieldCount() != static_cast<int>(wanted.size())) return false;
  for (int i = 1; i <= log.fieldCount(); ++i) {
    const dbf::FieldSpec& f = wanted[static_cast<std::size_t>(i - 1)];
    if (base::upper(log.fieldName(i)) != f.name || log.fieldType(i) != f.type || log.fieldLen(i) != f.length ||
        log.fieldDec(i) != f.decimals)
      return false;
  }
  return true;
}

// The first "incacc<n>.bak" of the start folder that neither it nor its companions occupy.
std::string freeLogBackupName() {
  for (int n = 1;; ++n) {
    const std::string base = inStart("incacc" + std::to_string(n));
    if (!os::fileExists(base + ".bak") && !os::fileExists(base + ".cdx") && !os::fileExists(base + ".fpt"))
      return base + ".bak";
  }
}

// Closes what the check opened and selects the area that was current before.
class LogAreas {
 public:
  LogAreas() : previous_(dbf::currentAreaNumber()) {}
  ~LogAreas() {
    for (int n : opened_) (void)dbf::closeArea(n);
    (void)dbf::selectArea(previous_);
  }
  LogAreas(const LogAreas&) = delete;
  LogAreas& operator=(const LogAreas&) = delete;
  dbf::WorkArea* keep() {
    dbf::WorkArea* area = dbf::currentArea();
    if (area) opened_.push_back(area->number());
    return area;
  }
  void closeAll() {
    for (int n : opened_) (void)dbf::closeArea(n);
    opened_.clear();
  }

 private:
  int previous_;
  std::vector<int> opened_;
};

// A log of another structure (an older one, or one a tool made short) is rebuilt as the users table
// is upgraded: a new table of the log's structure takes every record of the old one with the values
// of the fields both have (same name and type), the old table is kept as "incacc<n>.bak" and the new
// one takes its name. The log is held alone meanwhile; false (the old log as it was) when it cannot
// be, or when a record or a rename is refused.
bool rebuildLog(const std::string& table) {
  const std::string fresh = inStart("tmpincac");
  {
    LogAreas areas;
    if (!dbf::useTable(table, dbf::UseOptions{"_INCACCOLD", true})) return false;
    dbf::WorkArea* old = areas.keep();
    if (hasLogStructure(*old)) return true;
    (void)dbf::eraseTable(fresh);
    if (!dbf::createTable(fresh + ".dbf", incAccStructure())) return false;
    if (!dbf::useTable(fresh, dbf::UseOptions{"_INCACCNEW", true})) return false;
    dbf::WorkArea* log = areas.keep();
    std::vector<std::pair<int, int>> shared;  // {old position, new position}
    for (int i = 1; i <= old->fieldCount(); ++i) {
      const int to = log->fieldPos(old->fieldName(i));
      if (to > 0 && log->fieldType(to) == old->fieldType(i)) shared.emplace_back(i, to);
    }
    (void)old->setOrderNumber(0);
    for (bool more = old->goTop(); more && !old->eof(); more = old->skip(1)) {
      if (old->deleted()) continue;
      if (!log->append()) return false;
      for (const auto& [from, to] : shared)
        if (!log->fieldPut(to, old->fieldGet(from))) return false;
    }
    if (!log->commit()) return false;
    areas.closeAll();
  }
  (void)os::eraseFile(frame::indexFileOf(table));
  const std::string backup = freeLogBackupName();
  if (!dbf::renameTable(table + ".dbf", backup)) return false;
  if (!dbf::renameTable(fresh + ".dbf", table + ".dbf")) {
    // Never leave the installation without its log: the old one goes back in place.
    (void)dbf::renameTable(backup, table + ".dbf");
    return false;
  }
  return true;
}

// Whether the log's index file holds both tags (opened shared, to look only).
bool hasLogTags(const std::string& table) {
  if (!os::fileExists(frame::indexFileOf(table))) return false;
  LogAreas areas;
  if (!dbf::useTable(table, dbf::UseOptions{"_INCACCCHK"})) return true;  // in use: another process keeps it
  dbf::WorkArea* log = areas.keep();
  return log != nullptr && log->orderNumberOf("INC_FECHA") > 0 && log->orderNumberOf("INC_CODIGO") > 0;
}

}  // namespace

bool LCHECKINCACCTABLES() {
  const std::string table = inStart("IncAcc");
  if (!os::fileExists(table + ".dbf")) {
    (void)os::eraseFile(frame::indexFileOf(table));
    if (!dbf::createTable(table + ".dbf", incAccStructure())) return false;
  } else {
    bool current = false;
    {
      LogAreas areas;
      if (dbf::useTable(table, dbf::UseOptions{"_INCACCCHK"})) {
        dbf::WorkArea* log = areas.keep();
        current = log != nullptr && hasLogStructure(*log);
      }
    }
    if (!current && !rebuildLog(table)) return false;
  }
  if (hasLogTags(table)) return true;
  (void)os::eraseFile(frame::indexFileOf(table));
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

std::string accessNotLoggedText(std::string_view cCode, std::string_view cKey) {
  return "No se ha podido registrar en IncAcc.dbf el acceso del usuario " + std::string(base::trim(cCode)) + " (" +
         std::string(base::trim(cKey)) + ").";
}

void reportAccessNotLogged(std::string_view cText) {
  base::Value text[] = {base::Value(std::string(cText))};
  const std::optional<base::Value> noted = base::tryCallFunction("ANOTAERRORLOG", text);
  // Without the error handler's layer, or when Error.log cannot take it, the line goes to stderr.
  if (!noted || !noted->isLogical() || !noted->logical()) std::fprintf(stderr, "%s\n", std::string(cText).c_str());
}

namespace {

bool writeAccess(std::string_view cCode, std::string_view cName, std::string_view cKey, std::optional<int> nAttempt) {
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

}  // namespace

bool REGINCACCESO(std::string_view cCode, std::string_view cName, std::string_view cKey, std::optional<int> nAttempt) {
  if (writeAccess(cCode, cName, cKey, nAttempt)) return true;
  reportAccessNotLogged(accessNotLoggedText(cCode, cKey));
  return false;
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
