// The wait box of the report engine: one box of the process, shown without waiting while a tree or
// a run is being built, and closed by the dialog that follows.
#pragma once

#include <string>
#include <string_view>

namespace reports {

inline constexpr const char* kWaitBoxDefaultText = "Realizando proceso, espere por favor ...";
inline constexpr const char* kTreeWaitText = "Construyendo árbol, espere por favor...";

// What the box looks like: without a title a frameless pop-up 3 rows high and as wide as the text + 4
// characters; with a title a framed box 4 rows high and as wide as the longer text + 4. The text is
// painted centred on its second row.
struct WaitBoxLayout {
  int nRows = 3;
  int nCols = 0;
  bool lFramed = false;
  std::string cText;
  std::string cTitle;
};
WaitBoxLayout waitBoxLayout(std::string_view cText, std::string_view cTitle);

// TI_OPENDLGWAIT(): shows the box centred, without waiting, and paints it at once; a box already
// open is closed first.
void TI_OPENDLGWAIT(std::string_view cText = kWaitBoxDefaultText, std::string_view cTitle = {});
// TI_CLOSEDLGWAIT(): focuses the main window, ends the box and forgets it.
void TI_CLOSEDLGWAIT();
// The box is open, and the text it shows ("" when none).
bool isWaitBoxOpen();
std::string waitBoxText();

void resetWaitBox();

}  // namespace reports
