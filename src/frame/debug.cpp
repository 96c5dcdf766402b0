// Debug mode and debug messages (contract in debug.h).
#include "frame/debug.h"

#include <algorithm>

#include "base/transform.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/clauses.h"
#include "controls/kit/tdialog.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/folders.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/users_state.h"
#include "gui/messages.h"

namespace frame {

namespace {

std::optional<bool> g_debug;  // _LDEBUG; nullopt until the first call reads _INIDEBUG

constexpr int kColumnWidth = 60;
constexpr const char* kArrayAlias = "QZVERARRAY";

// Only an unset title gets the fallback; an empty text is kept as given.
base::Value titleOr(const base::Value& cTitle, const char* fallback) {
  return cTitle.isNil() ? base::Value(fallback) : cTitle;
}

// Shows the table's rows (already written) in a browse dialog.
void browseRows(dbf::WorkArea& area, int columns) {
  // The rows are copied into memory first, so the browse works on the copy and not on the table's
  // record position.
  std::vector<std::vector<std::string>> rows;
  for (bool more = area.goTop(); more && !area.eof(); more = area.skip(1)) {
    std::vector<std::string> row;
    for (int c = 1; c <= columns; ++c) row.push_back(area.fieldGet(c).textOr(""));
    rows.push_back(std::move(row));
  }
  std::vector<std::string> headers;
  for (int c = 1; c <= columns; ++c) headers.push_back("COLUM" + std::to_string(c));
  auto dlg = controls::TDialog::New(0, 0, 420, 640, "Depuracion", {}, nullptr, true);
  controls::TWBrowse::New(10, 10, 612, 330, std::make_shared<controls::ArraySource>(std::move(rows)), headers, {},
                          *dlg, true);
  // The button holds a plain pointer, since a shared one could keep the dialog alive through its
  // own control. dlg stays in scope until Activate returns.
  controls::TButton::New(350, 530, "Aceptar", *dlg, [raw = dlg.get()] { raw->End(gui::IDOK); }, 90, 26, {}, true,
                         true);
  dlg->Activate(true);
}

}  // namespace

bool LDEBUG_(std::optional<bool> lNew) {
  // The hook is read even when lNew is given, because the answer is the mode before the change. A
  // caller can thus switch the mode and later put the old one back.
  if (!g_debug) g_debug = INIDEBUG_();
  const bool before = *g_debug;
  if (lNew) g_debug = *lNew;
  return before;
}

// Unlike MSGDEBUG_, this shows its box whatever the debug mode is.
void MSGDEBUG(const base::Value& cText, const base::Value& cTitle) {
  MsgInfo(cText.isNil() ? base::Value(".") : cText, titleOr(cTitle, "."));
}

std::string debugArrayText(const base::Array& items, int nFrom, int nTo) {
  const int length = static_cast<int>(items.size());
  if (length == 0) return {};
  // Positions count from 1. For 5 elements, nFrom 9 becomes 5 and nFrom 0 becomes 1; nFrom 4 with
  // nTo 2 shows element 4 alone, as the end is raised to the start.
  int from = nFrom <= 0 ? 1 : std::clamp(nFrom, 1, length);
  int to = nTo <= 0 ? length : std::clamp(nTo, 1, length);
  to = std::max(to, from);
  std::string text;
  for (int i = from; i <= to; ++i) {
    const base::Value& v = items[static_cast<std::size_t>(i - 1)];
    if (!text.empty()) text += "\n\r";
    text += "array[ " + std::to_string(i) + " ] = " + (v.isNil() ? std::string("( NIL )") : controls::textOfValue(v));
  }
  return text;
}

void MSGDEBUG_(const base::Value& xValue, const base::Value& cTitle, std::string_view cPicture, int nFrom, int nTo) {
  // Checked before any formatting, so outside debug mode a call costs little and shows nothing.
  // LDEBUG_ without an argument leaves the mode as it is.
  if (!LDEBUG_()) return;
  const base::Value title = titleOr(cTitle, "Depuracion");
  if (xValue.isArray()) {
    const base::Array& items = *xValue.array();
    // The first element alone decides whether the array counts as two-dimensional. On that path
    // the title, the picture and the range are not used.
    if (!items.empty() && items.front().isArray()) {
      VERARRAY(xValue);
      return;
    }
    MsgInfo(debugArrayText(items, nFrom, nTo), title);
    return;
  }
  // The picture applies to these four kinds only; an unset value or an object is shown as it is
  // even when a picture is given.
  const bool formattable = xValue.isText() || xValue.isNumber() || xValue.isDate() || xValue.isLogical();
  if (!cPicture.empty() && formattable)
    MsgInfo(base::transform(xValue, cPicture), title);
  else
    MsgInfo(xValue, title);
}

void MD_(const base::Value& xValue, const base::Value& cTitle, std::string_view cPicture, int nFrom, int nTo) {
  MSGDEBUG_(xValue, cTitle, cPicture, nFrom, nTo);
}

// Debug mode is not checked here but in MSGDEBUG_, so a direct call shows the browse in either
// mode.
void VERARRAY(const base::Value& aRows) {
  if (!aRows.isArray() || aRows.array()->empty()) return;
  const base::Array& rows = *aRows.array();
  if (!rows.front().isArray() || rows.front().array()->empty()) return;
  // The first row fixes the width: longer rows lose their extra values, and shorter ones leave
  // their last columns blank.
  const int columns = static_cast<int>(rows.front().array()->size());
  std::vector<dbf::FieldSpec> fields;
  for (int c = 1; c <= columns; ++c) fields.push_back({"COLUM" + std::to_string(c), 'C', kColumnWidth, 0});
  // The user code keeps users who share the folder apart; two calls by the same user name the same
  // file.
  const std::string path = CPATHTMP() + "arra" + CCODUSER() + ".dbf";
  if (!dbf::createTable(path, fields)) {
    MsgStop(kArrayNotWrittenText, "Atención");
    return;
  }
  // Remembered before the temporary table is opened, so that the caller's work area can be
  // selected again at the end.
  const int previous = dbf::currentAreaNumber();
  if (LNETUSE(withoutExtension(path), true, 3, kArrayAlias)) {
    dbf::WorkArea* area = dbf::currentArea();
    // The area is later closed by its number, so it does not matter which area is current after
    // the dialog.
    const int number = area->number();
    // Every row must be in the table before it is shown: a browse of a partial table would show an
    // array that is not the one asked for.
    bool written = true;
    for (const base::Value& row : rows) {
      written = area->append();
      if (!written) break;
      // A row that is not an array keeps its appended blank record, so the later rows stay at
      // their own positions.
      if (!row.isArray()) continue;
      const base::Array& values = *row.array();
      for (int c = 1; written && c <= columns && c <= static_cast<int>(values.size()); ++c)
        written = area->fieldPut(c, base::Value(controls::textOfValue(values[static_cast<std::size_t>(c - 1)])));
      if (!written) break;
    }
    // The commit belongs to the test: rows that were accepted but could not be flushed also lead
    // to the message instead of the browse.
    written = written && area->commit();
    if (written)
      browseRows(*area, columns);
    else
      MsgStop(kArrayNotWrittenText, "Atención");
    (void)dbf::closeArea(number);
  }
  (void)dbf::selectArea(previous);
  (void)dbf::eraseTable(path);
}

// Outside debug mode the caller goes on as if Yes had been pressed, so the question must be one
// where Yes is the normal course.
bool DBGYESNO_(const base::Value& cText) { return LDEBUG_() ? MsgYesNo(cText) : true; }

void resetDebugState() { g_debug.reset(); }

}  // namespace frame
