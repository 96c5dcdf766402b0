/*
 * Builds a listing of login events: events are read from the access log, filtered and sorted in
 * memory, copied into a temporary table of the current user, and a layout naming that table goes
 * to the installed lister. The dialog function takes its starting values from the range of the log
 * itself, checks the fields and then calls the report function, which reads the log afresh. Both
 * go through one reader, which works on the open log area or, failing that, on the file. The
 * lister is the state kept between calls and has to be installed before a report can run.
 */
#include "users/access_report.h"

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "base/value.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/dialog_window.h"
#include "os/file.h"
#include "users/access_log.h"

namespace users {

namespace {

AccessReportLister g_lister;

// One event of the log as the report copies it.
struct LogEvent {
  // Physical record number; events are collected in ascending order of it, which the stable sorts
  // later rely on.
  std::uint32_t recno = 0;
  std::vector<base::Value> values;  // in the order of incAccStructure()
  std::string code;                 // CODIGO as stored (2 characters)
  std::string hour;
  base::Date date;
  int flag = 0;
};

// Returns -1 for an unknown name. eventOf() indexes with the result directly, so the names it asks
// for must remain fields of incAccStructure().
int fieldIndexOf(std::string_view name) {
  const auto& s = incAccStructure();
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].name == name) return static_cast<int>(i);
  return -1;
}

// Expects one value per field of incAccStructure(), in that order; readEvents() supplies a nil
// value for a field the log lacks, so the positions still hold.
LogEvent eventOf(std::uint32_t recno, std::vector<base::Value> values) {
  LogEvent e;
  e.recno = recno;
  e.code = base::padR(values[static_cast<std::size_t>(fieldIndexOf("CODIGO"))].textOr(""), 2);
  e.hour = values[static_cast<std::size_t>(fieldIndexOf("HORA"))].textOr("");
  const base::Value& d = values[static_cast<std::size_t>(fieldIndexOf("FECHA"))];
  // A value that is not a date becomes the empty date, which accessReportDefaults() leaves out of
  // the date range.
  e.date = d.isDate() ? d.date() : base::Date{};
  // A missing flag reads as 0, which no single kind selects, so such an event is listed only under
  // All.
  e.flag = static_cast<int>(values[static_cast<std::size_t>(fieldIndexOf("FLAG"))].numberOr(0));
  // The move comes last because the lines above still index the parameter.
  e.values = std::move(values);
  return e;
}

// Every event of the log in record order, the first-access markers and deleted records left out.
// The open log's area is read by record number and left where it stood.
std::vector<LogEvent> readEvents(std::string_view logAlias) {
  std::vector<LogEvent> out;
  const auto& structure = incAccStructure();
  // An empty alias, or one with no open area, falls through to reading the file in the start
  // folder.
  dbf::WorkArea* log = logAlias.empty() ? nullptr : dbf::areaOf(logAlias);
  if (log != nullptr) {
    std::vector<int> pos;
    // Fields are found by name, so a log whose fields stand in another order still yields values
    // in structure order.
    for (const auto& f : structure) pos.push_back(log->fieldPos(f.name));
    // Position and end-of-file state are saved separately, since the scan below moves the record
    // pointer of an area that others may be using.
    const std::uint32_t at = log->recNo();
    const bool wasEof = log->eof();
    const std::uint32_t last = log->lastRec();
    for (std::uint32_t r = 1; r <= last; ++r) {
      if (!log->goTo(r) || log->deleted()) continue;
      std::vector<base::Value> values;
      for (int p : pos) values.push_back(p > 0 ? log->fieldGet(p) : base::Value());
      LogEvent e = eventOf(r, std::move(values));
      if (e.flag == 4) continue;
      out.push_back(std::move(e));
    }
    // An area that stood at end of file is sent past its last record; otherwise it returns to the
    // saved record.
    if (wasEof) (void)log->goTo(last + 1);
    else (void)log->goTo(at);
    return out;
  }
  const std::string file = frame::CPATHSTART() + "IncAcc.dbf";
  if (!os::fileExists(file)) return out;
  auto table = dbf::Table::open(file, dbf::OpenOptions{false, true});
  if (!table) return out;
  std::vector<int> idx;
  // Here an absent field is a negative index and 0 is the first field, whereas the area's
  // positions above count from 1.
  for (const auto& f : structure) idx.push_back(table->fieldIndex(f.name));
  for (std::uint32_t r = 1; r <= table->recordCount(); ++r) {
    if (!table->go(r) || table->isDeleted()) continue;
    std::vector<base::Value> values;
    for (int i : idx) {
      base::Value v;
      if (i >= 0) table->fieldValue(i, v);
      values.push_back(v);
    }
    LogEvent e = eventOf(r, std::move(values));
    if (e.flag == 4) continue;
    out.push_back(std::move(e));
  }
  return out;
}

std::string dateText(base::Date d) { return base::dToC(d); }

// The user's name in the users table (order 1 on the code); nullopt when the code is not there.
std::optional<std::string> userName(std::string_view usersAlias, std::string_view code) {
  dbf::WorkArea* u = dbf::areaOf(usersAlias);
  if (u == nullptr) return std::nullopt;
  // The code is brought to the two-character form of the field before comparing: "a1" becomes "A1"
  // and "7" becomes "7 ".
  const std::string key = base::padR(base::upper(base::trim(code)), 2);
  const std::uint32_t last = u->lastRec();
  const std::uint32_t at = u->recNo();
  const bool wasEof = u->eof();
  std::optional<std::string> found;
  // Walks the records by number and stops at the first live match; the saved position is restored
  // afterwards whether or not a name was found.
  for (std::uint32_t r = 1; r <= last && !found; ++r) {
    if (!u->goTo(r) || u->deleted()) continue;
    if (base::padR(u->fieldGet(u->fieldPos("CCODIGO")).textOr(""), 2) == key)
      found = base::trim(u->fieldGet(u->fieldPos("CNOMBRE")).textOr(""));
  }
  if (wasEof) (void)u->goTo(last + 1);
  else (void)u->goTo(at);
  return found;
}

// Both ranges include their ends. Codes compare as padded text, digits before letters, so "01" to
// "0A" takes in "09" but not "10".
bool matches(const LogEvent& e, const AccessReportRequest& r) {
  const std::string from = base::padR(base::upper(base::trim(r.userFrom)), 2);
  const std::string to = base::padR(base::upper(base::trim(r.userTo)), 2);
  if (e.code < from || e.code > to) return false;
  if (e.date < r.dateFrom || e.date > r.dateTo) return false;
  // The kind is one above the log's flag: Failures is 3 and selects flag 2, the refused accesses.
  if (r.kind != AccessReportKind::All && e.flag != static_cast<int>(r.kind) - 1) return false;
  return true;
}

}  // namespace

void setAccessReportLister(AccessReportLister lister) { g_lister = std::move(lister); }

void resetAccessReport() { g_lister = nullptr; }

AccessReportRequest accessReportDefaults(std::string_view logAlias) {
  AccessReportRequest r;
  bool first = true;
  for (const LogEvent& e : readEvents(logAlias)) {
    // The first event sets both bounds unconditionally: userFrom starts blank, and blank sorts
    // before real codes, so a plain minimum would never leave it. Events "03", "01" and "0A" give
    // "01" to "0A".
    if (first || e.code < r.userFrom) r.userFrom = e.code;
    if (first || e.code > r.userTo) r.userTo = e.code;
    // Dates test their own emptiness instead of the first-event mark, because the first event may
    // carry no date.
    if (!e.date.isEmpty()) {
      if (r.dateFrom.isEmpty() || e.date < r.dateFrom) r.dateFrom = e.date;
      if (r.dateTo.isEmpty() || e.date > r.dateTo) r.dateTo = e.date;
    }
    first = false;
  }
  return r;
}

AccessReportLayout accessReportLayout(const AccessReportRequest& request) {
  AccessReportLayout l;
  l.title = "Informe de Incidencias de Acceso";
  l.heading = "Informe de Incidencias";
  l.subtitle = "De usuario " + base::trim(request.userFrom) + " a usuario " + base::trim(request.userTo) +
               ". De fecha " + dateText(request.dateFrom) + " a fecha " + dateText(request.dateTo) +
               ". Ordenado por " + (request.order == AccessReportOrder::ByUser ? "Usuario" : "Fecha");
  // The last item of each column must name a field of incAccStructure(), since the temporary table
  // is created with that structure.
  l.columns = {{"Fecha", 8, false, "FECHA"},
               {"Hora", 8, false, "HORA"},
               {"Usuario", 15, false, "NOMBRE"},
               {"Incidencia", 60, false, "MOTIVO"},
               {"Nombre de Máquina", 20, false, "MACHNAME"},
               {"Usuario de Windows", 20, false, "USERNAME"},
               {"Empresa", 7, true, "CCODEMP"}};
  l.compressed = true;
  return l;
}

bool DOREPORTINCACCESO(std::string_view logAlias, const AccessReportRequest& request) {
  // Checked before anything is read or erased, so without a lister the previous temporary table
  // stays untouched.
  if (!g_lister) {
    frame::MsgStop(base::Value("No hay un destino de listados disponible."), base::Value("Atención"));
    return false;
  }
  std::vector<LogEvent> events = readEvents(logAlias);
  std::erase_if(events, [&](const LogEvent& e) { return !matches(e, request); });
  // The log is written in time order, so the record number breaks ties within a date or a user.
  if (request.order == AccessReportOrder::ByUser)
    std::stable_sort(events.begin(), events.end(), [](const LogEvent& a, const LogEvent& b) { return a.code < b.code; });
  else
    std::stable_sort(events.begin(), events.end(), [](const LogEvent& a, const LogEvent& b) { return a.date < b.date; });

  // The name carries the current user's code, so users with different codes do not overwrite each
  // other's rows. Index and memo files of an earlier report are removed along with the table.
  const std::string base = frame::CPATHSTART() + "TUsr" + base::trim(frame::CCODUSER());
  for (const char* ext : {".dbf", ".cdx", ".fpt"})
    if (os::fileExists(base + ext)) (void)os::eraseFile(base + ext);
  // Becomes true once the new table is open and falls back to false on a failed append, field
  // write or close, so a partly filled table is never listed.
  bool made = false;
  if (dbf::createTable(base + ".dbf", incAccStructure())) {
    if (auto table = dbf::Table::open(base + ".dbf", dbf::OpenOptions{true, false})) {
      made = true;
      for (const LogEvent& e : events) {
        if (!table->appendBlank()) {
          made = false;
          break;
        }
        // Value i goes to field i, as both follow incAccStructure(). Nil values are skipped and
        // leave the blank of the appended record.
        for (std::size_t i = 0; i < e.values.size() && made; ++i)
          if (!e.values[i].isNil() && !table->setFieldValue(static_cast<int>(i), e.values[i])) made = false;
        if (!made) break;
      }
      // The table is closed before the lister receives its name, and a failed close counts as a
      // failed report.
      if (!table->close()) made = false;
    }
  }
  if (!made) {
    frame::MsgStop(base::Value("No se ha podido crear la tabla temporal del informe."), base::Value("Atención"));
    return false;
  }
  AccessReportLayout layout = accessReportLayout(request);
  layout.table = base + ".dbf";
  return g_lister(layout);
}

bool REPORTINCACCESO(std::string_view usersAlias, std::string_view logAlias, controls::TWindow* owner) {
  AccessReportRequest r = accessReportDefaults(logAlias);
  // The radio menus work on integers; the enumerations start at 1, so a value is also the number
  // of the chosen option.
  int order = static_cast<int>(r.order);
  int kind = static_cast<int>(r.kind);
  std::string userFrom = base::padR(r.userFrom, 2);
  std::string userTo = base::padR(r.userTo, 2);
  // Looked up before the dialog opens so that the names show at once; a code missing from the
  // users table shows a blank name.
  std::string nameFrom = userName(usersAlias, userFrom).value_or("");
  std::string nameTo = userName(usersAlias, userTo).value_or("");
  base::Date dateFrom = r.dateFrom;
  base::Date dateTo = r.dateTo;

  // The controls refer to the variables above by reference, so these must stay in scope until
  // Activate() returns.
  auto dlg = controls::TDialog::Resource(kAccessReportDialog, owner);
  (void)controls::TRadMenu::ReDefine(controls::SetGet(order), *dlg, {91, 92});
  (void)controls::TRadMenu::ReDefine(controls::SetGet(kind), *dlg, {93, 94, 95, 96});
  auto sayFrom = controls::TSay::ReDefine(88, controls::TextSource(std::function<base::Value()>([&] { return base::Value(nameFrom); })), *dlg);
  auto sayTo = controls::TSay::ReDefine(89, controls::TextSource(std::function<base::Value()>([&] { return base::Value(nameTo); })), *dlg);
  // A user field is valid when the code is in the users table; its name is shown beside it.
  auto checkUser = [&](std::string& code, std::string& name, controls::TSay& say) {
    // Rewrites the variable behind the field, so the request later carries the same normalised
    // code that was checked.
    code = base::padR(base::upper(base::trim(code)), 2);
    const std::optional<std::string> found = userName(usersAlias, code);
    if (!found) {
      frame::MsgStop(base::Value("Usuario no existe"), base::Value("Atención"));
      return false;
    }
    name = *found;
    say.Refresh();
    return true;
  };
  // Equal dates pass, which allows a report of a single day.
  auto checkDates = [&] {
    if (dateTo < dateFrom) {
      frame::MsgStop(base::Value("La fecha final no puede ser anterior a la inicial."), base::Value("Atención"));
      return false;
    }
    return true;
  };
  (void)controls::TGet::ReDefine(101, controls::SetGet(userFrom), *dlg, "@!", [&] { return checkUser(userFrom, nameFrom, *sayFrom); });
  (void)controls::TGet::ReDefine(102, controls::SetGet(userTo), *dlg, "@!", [&] { return checkUser(userTo, nameTo, *sayTo); });
  (void)controls::TGet::ReDefine(103, controls::SetGet(dateFrom), *dlg);
  (void)controls::TGet::ReDefine(104, controls::SetGet(dateTo), *dlg, {}, checkDates);
  // Kept apart from the dialog's result, because accepting closes the dialog with 1 even when the
  // report fails.
  bool listed = false;
  controls::TButton::ReDefine(1, [&, raw = dlg.get()] {
    // Every field is judged again here: a field left without visiting it is judged too.
    if (!checkUser(userFrom, nameFrom, *sayFrom) || !checkUser(userTo, nameTo, *sayTo) || !checkDates()) return;
    AccessReportRequest q;
    q.order = order == 2 ? AccessReportOrder::ByUser : AccessReportOrder::ByDate;
    // Clamping keeps the cast inside the enumeration; 0, for instance, becomes All.
    q.kind = static_cast<AccessReportKind>(std::clamp(kind, 1, 4));
    q.userFrom = userFrom;
    q.userTo = userTo;
    q.dateFrom = dateFrom;
    q.dateTo = dateTo;
    listed = DOREPORTINCACCESO(logAlias, q);
    raw->End(1);
  }, *dlg);
  controls::TButton::ReDefine(2, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  // True needs both the accepted dialog and a lister that reported success.
  return dlg->Activate(true) == 1 && listed;
}

}  // namespace users
