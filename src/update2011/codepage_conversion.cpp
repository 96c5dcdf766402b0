/*
 * Rewrites OEM text as Windows text in place, one record at a time, in the character and memo
 * fields. The file and folder routines open a table under a fixed alias, pass that alias to
 * DBF2ANSI and close it before the alias is needed again. Nothing marks a table as converted: a
 * second pass would convert its accented letters again and spoil them.
 */
#include "update2011/codepage_conversion.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "os/directory.h"
#include "os/process.h"
#include "os/winpath.h"

namespace update2011 {
namespace {

using base::Value;

// Converts the open alias and closes it.
bool convertAndClose(std::string_view alias, const std::vector<std::string>* codes) {
  const bool ok = DBF2ANSI(alias, codes);
  dbf::WorkArea* area = dbf::areaOf(alias);
  // The close comes before ok is looked at, so a failed conversion still frees the alias for the
  // next table.
  return (area == nullptr || dbf::closeArea(area->number())) && ok;
}

}  // namespace

bool DBF2ANSI(std::string_view alias, const std::vector<std::string>* codes) {
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr) return false;
  const bool byType = base::upper(alias) == "WCABDOC";
  const int codeField = area->fieldPos(byType ? "cTipo" : "cCodigo");
  std::vector<int> textFields;
  for (int pos = 1; pos <= area->fieldCount(); ++pos) {
    const char type = area->fieldType(pos);
    if (type == 'C' || type == 'M') textFields.push_back(pos);
  }
  Value value;
  bool ok = true;
  const std::uint32_t last = area->lastRec();
  for (std::uint32_t recno = 1; recno <= last; ++recno) {
    if (!area->goTo(recno)) continue;
    if (codes != nullptr) {
      // With a code list, a table lacking the code field has every record skipped, which does not
      // count as a failure.
      if (codeField == 0 || !area->fieldGet(codeField, value) || !value.isText()) continue;
      const std::string code = byType ? value.text() : value.text().substr(0, 2);
      if (std::find(codes->begin(), codes->end(), code) == codes->end()) continue;
    }
    for (int pos : textFields) {
      if (!area->fieldGet(pos, value) || !value.isText()) continue;
      const std::string converted = base::oemToAnsi(value.text());
      // Text that the conversion leaves alone is not written back; a failed write is remembered
      // and the remaining fields still go on.
      if (converted != value.text() && !area->fieldPut(pos, Value(converted))) ok = false;
      os::runPendingEventsPaced();
    }
  }
  return area->commit() && ok;
}

bool DBF2ANSIFile(std::string_view file, const std::vector<std::string>* codes) {
  if (!frame::LNETUSE(file, true, 3, "Fichero")) return false;
  return convertAndClose("Fichero", codes);
}

bool DIR2ANSI(std::string_view folder) {
  const std::string prefix = os::withFinalSeparator(folder);
  bool ok = true;
  for (const os::DirectoryEntry& entry : os::directory(prefix + "*.Dbf")) {
    const std::string name = base::upper(entry.name);
    if (std::any_of(std::begin(kNeverOemTables), std::end(kNeverOemTables),
                    [&](const char* never) { return name == never; })) {
      continue;
    }
    if (!frame::LNETUSE(prefix + entry.name.substr(0, entry.name.size() - 4), true, 3, "cAlias")) {
      ok = false;
      continue;
    }
    // The conversion stands left of ok so that an earlier failure cannot short-circuit it.
    ok = convertAndClose("cAlias", nullptr) && ok;
  }
  return ok;
}

}  // namespace update2011
