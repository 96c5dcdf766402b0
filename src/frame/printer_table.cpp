// The printer tables' structure (contract in printer_table.h).
#include "frame/printer_table.h"

#include <string>

namespace frame {

// The list is built once, by the lambda run on the first call, and later calls get a reference to
// the same vector, which lasts until the program ends. Position matters: 5 leading fields, 3 × 12
// font fields and 3 closing ones make 44.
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
      // DBF field names hold at most ten characters, so the stems stop at nine letters to leave
      // room for the font's digit: LUNDERLIN + "2" is LUNDERLIN2.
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
    // The width counts the decimal point, so 5 with 1 decimal holds up to 999.9.
    f.push_back({"NSALTOLMM", 'N', 5, 1});
    f.push_back({"NLINEASPIE", 'N', 2, 0});
    f.push_back({"NCODIMPRES", 'N', 3, 0});
    return f;
  }();
  return fields;
}

}  // namespace frame
