// The printer and window-font tables of the origin (contract in printer_migration.h).
#include "update2011/printer_migration.h"

#include "base/registry.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "os/file.h"
#include "os/winpath.h"
#include "update2011/conversion_support_p.h"
#include "update/run_state.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;

using base::Value;

const std::vector<dbf::FieldSpec>& printerTableStructure() {
  static const std::vector<dbf::FieldSpec> fields = [] {
    std::vector<dbf::FieldSpec> f = {{"CNOMBRE", 'C', 64, 0},
                                     {"CDRIVER", 'C', 33, 0},
                                     {"CPUERTO", 'C', 33, 0},
                                     {"CDESCRI", 'C', 128, 0},
                                     {"NACTIVA", 'C', 1, 0}};
    // The three fonts of a printer, each as a LOGFONT keeps it.
    for (const char* n : {"1", "2", "3"}) {
      const std::string s = n;
      f.push_back({"CFACENAME" + s, 'C', 32, 0});
      f.push_back({"NHEIGHT" + s, 'N', 6, 0});
      f.push_back({"NWEIGHT" + s, 'N', 6, 0});
      f.push_back({"LITALIC" + s, 'L', 1, 0});
      f.push_back({"LUNDERLIN" + s, 'L', 1, 0});
      f.push_back({"LSTRIKEOU" + s, 'L', 1, 0});
      f.push_back({"NCHARSET" + s, 'N', 4, 0});
      f.push_back({"NOUTPRECI" + s, 'N', 4, 0});
      f.push_back({"NCLIPPREC" + s, 'N', 4, 0});
      f.push_back({"NQUALITY" + s, 'N', 4, 0});
      f.push_back({"NPITCHFAM" + s, 'N', 4, 0});
      f.push_back({"NPITCHFTM" + s, 'N', 4, 0});
    }
    f.push_back({"NSALTOLMM", 'N', 5, 1});
    f.push_back({"NLINEASPIE", 'N', 2, 0});
    f.push_back({"NCODIMPRES", 'N', 3, 0});
    return f;
  }();
  return fields;
}

bool ACTUALIZAPRINTER(const std::string& originFile, bool printerTable, const std::string& destinationFolder) {
  const std::string target = destinationFolder + os::fileNameOf(originFile);
  if (!printerTable) return os::copyFile(originFile, target, true);
  support::HeldTable origin = support::HeldTable::origin(originFile, "GesPrnOri", false);
  if (!origin.isOpen()) return false;
  if (!dbf::createTable(target, printerTableStructure())) return false;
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
  base::registerFunction("ACTUALIZAPRINTER", [](base::Args a) {
    const std::string file = !a.empty() ? a[0].textOr({}) : std::string();
    const Value second = a.size() > 1 ? a[1] : Value();
    if (second.isText()) return Value(ACTUALIZAPRINTER(file, true, second.text()));
    return Value(ACTUALIZAPRINTER(file, second.logicalOr(true), runState().destinationFolder + "\\DBF\\"));
  });
}

}  // namespace update2011
