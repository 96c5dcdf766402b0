// Where a report goes (oStDestino): the choice the destination dialog makes and the report object
// keeps until its next run, read by the printing of the run.
#pragma once

#include <string>

namespace reports {

inline constexpr int kDestPrinter = 1;
inline constexpr int kDestFile = 2;
inline constexpr int kDestHtml = 3;
struct ReportDestination {
  bool lOk = false;          // the user accepted
  int nDestino = kDestPrinter;
  bool lPreview = true;      // preview on screen (or HTML output)
  int nModo = 1;             // 1 normal, 2 draft
  int nCopias = 1;
  std::string cFileDst;      // the text file
  bool lShadow = false;      // shade every other line
};

}  // namespace reports
