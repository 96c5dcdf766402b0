// The browse-style dialog (CONFIGBRW): grid lines, header, focus and row colours, alternate rows,
// row height and the classic look of one browse, tried on a sample browse first.
//
// Cancel changes nothing: neither the browse nor the classic look (it used to take the state of the
// classic box even when the user cancelled).
#pragma once

#include <functional>
#include <optional>

namespace shell {

// The look of a browse as the dialog edits it.
struct BrowseLook {
  int lineStyle = 5;  // 0: no grid lines; 4 or 5: the two line styles
  bool alterClr = true;
  long clrForeHD = 0, clrBackHD = 13292503;
  long clrTFocus = 16777215, clrPFocus = 8750724;
  long clrText = 0, clrPane = 15396845;
  long clrText2 = 0, clrPane2 = 15396845;  // the second colours of alternate rows
  long clrTRow1 = 0, clrPRow1 = 16777215, clrTRow2 = 0, clrPRow2 = 15396845;
  int hLine = 5;
  long clrLine = 6842472;
  bool operator==(const BrowseLook&) const = default;
};

// The browse look the user's accessors give.
BrowseLook userBrowseLook();

// CONFIGBRW: the dialog on `target`; true, with the look copied into `target` and the classic look
// set from its box, when accepted.
bool CONFIGBRW(BrowseLook& target);

// How a colour button picks a colour: given the current one, the chosen one or nullopt. Without one
// the buttons use the registered colour dialog CHOOSECOLOR (pickColour, colours_dialog.h).
using ColourChooser = std::function<std::optional<long>(long current)>;
void setColourChooser(ColourChooser chooser);
// The chooser set, asked; nullopt when none is set or it chose nothing.
std::optional<long> chooseColourThroughSeam(long current);
bool hasColourChooser();

// The dialog's resource number and its controls.
inline constexpr const char* kBrowseStyleDialog = "20011";
enum BrowseStyleControl {
  kStyleSample = 300,
  kStyleNoLines = 301,
  kStyleLines4 = 302,
  kStyleLines5 = 303,
  kStyleLineColour = 304,
  kStyleHeaderText = 305,
  kStyleHeaderBack = 306,
  kStyleText = 307,
  kStyleBack = 308,
  kStyleAlternate = 309,
  kStyleOddText = 310,
  kStyleOddBack = 311,
  kStyleEvenText = 312,
  kStyleEvenBack = 313,
  kStyleClassic = 314,
  kStyleRowHeight = 315,
  kStyleFocusText = 316,
  kStyleFocusBack = 317,
  kStyleAccept = 500,
  kStyleCancel = 501,
  kStyleHelp = 540,
};

}  // namespace shell
