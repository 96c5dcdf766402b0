// The appearance store: each user's colours, listing fonts, user font and browse look, kept one row
// per user in the start folder's ColorW table, loaded at login into accessors that every window,
// control and listing reads, and written back by the colours dialog.
//
// The accessors keep what they are given; while nothing is stored each answers its unloaded value.
// Loading a row stores every field, also a zero or a false one: a user who turned the alternate row
// colours off, the grid lines off or the extra row height to 0 gets that choice back at the next
// login (an empty value used to be skipped, so such choices came back as the defaults).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gui/color.h"

namespace shell {

// The user font: {face name, width, height, bold, italic}.
struct UserFont {
  std::string face;
  double width = 0;
  int height = 0;
  bool bold = false;
  bool italic = false;
};

// One row of ColorW.
struct ColourRow {
  std::string code;
  long desktop = 0, enable1 = 0, enable2 = 0, disable1 = 0, disable2 = 0, say = 0;
  int titulo = 1, linea = 1, stotal = 1, total = 1;  // font numbers in Fonts.dbf
  UserFont font;
  int lineStyle = 5;
  bool colorBrw = false;
  long clrLine = 6842472, clrForeHD = 0, clrBackHD = 13292503, clrText = 0, clrPane = gui::kWhite;
  long clrTRow1 = 0, clrPRow1 = gui::kWhite, clrTRow2 = 0, clrPRow2 = 15396845;
  bool alterClr = true;
  int hLine = 5;
  long clrPFocus = 8750724, clrTFocus = gui::kWhite;
  bool classic = false;
};

// The row written for a new user: system colours of the moment, the program font, the running
// program's classic flag.
ColourRow defaultColourRow(std::string_view code);

// ---- The accessors -------------------------------------------------------------------------------

// The typed side of the accessors; the by-name routines (NCLRDESKTOP, LCLASSIC ...) read the same.
long NCLRDESKTOP();
long NCLRENA1();
long NCLRENA2();
long NCLRDISA1();
long NCLRDISA2();
long NCLRSAY();
int NFONTTITULO();
int NFONTLINEA();
int NFONTSTOTAL();
int NFONTTOTAL();
long NCLRTITULO();
long NCLRLINEA();
long NCLRSTOTAL();
long NCLRTOTAL();
std::optional<UserFont> OUSERFONT();
int NLINESTYLE();
// Always the classic-look flag; what was given is what SAVECOLORS writes to ColorBrw.
bool LCOLORBRW();
bool storedColorBrw();
long NXCLRLINE();
long NCLRFHDR();
long NCLRBHDR();
long NCLRTEXT();
// 12632256 in the classic look whatever is stored.
long NCLRPANE();
long NCLRTROW1();
long NCLRPROW1();
long NCLRTROW2();
long NCLRPROW2();
bool LALTERCLR();
int NHLINE();
long NCLRBACKFOCUS();
long NCLRFOREFOCUS();
bool LCLASSIC();
void setClassic(bool classic);

// Loads a row into every accessor (LOADCOLORS); the four listing-font colours come from the fonts
// table of the report folder (0 when it or the font is missing).
void loadColourRow(const ColourRow& row);
// The row the accessors hold now (what SAVECOLORS in update mode writes).
ColourRow currentColourRow(std::string_view code);
// Empties every accessor.
void clearAccessors();

// ---- The table -----------------------------------------------------------------------------------

// The row of `code` in ColorW; nullopt when the table or the row is missing.
std::optional<ColourRow> readColourRow(std::string_view code);
// Writes a row into the area `colorAlias`, which must stand on it, locked.
bool putColourRow(std::string_view colorAlias, const ColourRow& row);

// SAVECOLORS in new-row mode: appends the user's default row to the open ColorW `colorAlias`. The
// row is loaded into the accessors only when it is the logged-in user's: a supervisor who adds a
// user keeps his own colours.
bool SAVECOLORS_NEW(std::string_view colorAlias, std::string_view code);
// SAVECOLORS in update mode: writes `row` over the user's row. When the row is missing or locked
// nothing is written and the accessors are reloaded from the row as stored; false then.
bool SAVECOLORS(const ColourRow& row);
// DELCOLORES: deletes the row of `code` from ColorW (the open area `colorAlias`, or the start
// folder's table opened for the call when none is given): sought by tag 1, locked, deleted,
// unlocked. False when there is no such row or it is locked by another user.
bool DELCOLORES(std::string_view code, std::string_view colorAlias = {});
// CARGACOLORES: loads the logged-in user's row (writing the default one first when missing).
bool CARGACOLORES();
// RESTAURAFONTS: reloads the accessors from the row of `code` (default the logged-in user).
bool RESTAURAFONTS(std::string_view code = {});
// NGETCOLORFONT: NCOLOR of listing font `number` in the report folder's Fonts; 0 when none.
long NGETCOLORFONT(int number);

// Installs the store: the painters read the classic look from it, and a new ColorW or a new user
// gets its default row through the users tables.
void installAppearanceStore();
void resetAppearanceStore();
void registerAppearanceFunctions();

}  // namespace shell
