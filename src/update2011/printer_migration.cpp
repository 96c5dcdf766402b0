// The printer and window-font tables of the origin (contract in printer_migration.h).
#include "update2011/printer_migration.h"

#include "base/registry.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/printer_table.h"
#include "os/file.h"
#include "os/winpath.h"
#include "update/conversion/run_state.h"
#include "update2011/conversion_support_p.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;

using base::Value;

bool ACTUALIZAPRINTER(const std::string& originFile, bool printerTable, const std::string& destinationFolder) {
  const std::string target = destinationFolder + os::fileNameOf(originFile);
  if (!printerTable) return os::copyFile(originFile, target, true);
  support::HeldTable origin = support::HeldTable::origin(originFile, "GesPrnOri", false);
  if (!origin.isOpen()) return false;
  if (!dbf::createTable(target, frame::printerTableStructure())) return false;
  support::HeldTable printers = support::HeldTable::destination(target, "DbfPrn");
  if (!printers.isOpen()) return false;
  dbf::WorkArea& from = origin.area();
  dbf::WorkArea& to = printers.area();
  for (from.goTop(); !from.eof(); from.skip()) {
    if (!to.append()) return false;
    for (int i = 1; i <= to.fieldCount(); ++i) {
      const std::string name = to.fieldName(i);
      if (from.fieldPos(name) != 0) (void)support::put(to, name, support::field(from, name));
    }
  }
  return true;
}

void registerPrinterMigration() {
  // The company's run gives the folder the table goes to; a flag names the kind of table, and the
  // table then goes to the destination's DBF folder.
  base::registerFunction("ACTUALIZAPRINTER", base::Effects::WritesTables, [](base::Args a) {
    const std::string file = !a.empty() ? a[0].textOr({}) : std::string();
    const Value second = a.size() > 1 ? a[1] : Value();
    if (second.isText()) return Value(ACTUALIZAPRINTER(file, true, second.text()));
    return Value(ACTUALIZAPRINTER(file, second.logicalOr(true), runState().destinationFolder + "\\DBF\\"));
  });
}

}  // namespace update2011
