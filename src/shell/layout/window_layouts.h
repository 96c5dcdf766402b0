// Window positions and browse column layouts of each user: "CnfBrw" + user code (one row per window
// title) and "CnfLbx" + user code (one row per browse of a window), in the start folder. A window
// saves its layout when it closes and finds it again by title when it is opened; its browses are
// matched to their rows by creation order.
//
// Rectangles come back exactly as they were saved: the table keeps bottom and right less one, and
// the reader adds the one back (it used to lose a pixel of each at every save and load). Column
// widths the four-digit field cannot hold are written as 9999 and the clamp is logged; widths above
// 32767 are written as 0, as always.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// A window's screen rectangle, in pixels; bottom and right are exclusive.
struct LayoutRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const LayoutRect&) const = default;
};

// A browse's font as its layout keeps it.
struct LayoutFont {
  std::string face;
  double width = 0;
  int height = 0;
  int escapement = 0, orientation = 0, weight = 400;
  bool bold = false, italic = false, underline = false, strikeOut = false;
  int charSet = 0, outPrecision = 0, clipPrecision = 0, quality = 0;
  long pitchFamily = 0;
  long colour = 0;  // the browse's text colour; 0 for none
  bool operator==(const LayoutFont&) const = default;
};

struct BrowseLayout {
  std::vector<int> widths;
  LayoutFont font;
};

struct WindowLayout {
  std::string title;
  LayoutRect rect;
  bool iconic = false;
  bool zoomed = false;
  std::vector<BrowseLayout> browses;
};

// CREARBASEDEDATOS: creates both tables of the logged-in user and their tags.
bool CREARBASEDEDATOS();
// GUARDARDATOS: saves the layout (nothing when the top is negative); false when it could not.
bool GUARDARDATOS(const WindowLayout& layout);

// LEERCONFBROWSE mode 1: the saved window of `title`; starts the browse ordinal at 1. nullopt when
// none was saved (the window keeps its own rectangle). The rectangle is the saved one when the
// window was neither minimised nor maximised.
struct SavedWindow {
  LayoutRect rect;
  bool iconic = false;
  bool zoomed = false;
  int browses = 0;
};
// `origin` is where the coordinates the caller works in start on the screen (an MDI client's top
// left corner); the rectangle and the accounting windows' places come back relative to it.
struct ScreenOrigin {
  int top = 0, left = 0;
};
std::optional<SavedWindow> readWindowLayout(std::string_view title, ScreenOrigin origin = {});

// What the last window read (mode 1) left in the cache: the title found (empty when none) and its
// saved minimised and maximised flags.
struct LayoutCacheState {
  bool found = false;
  std::string title;
  bool iconic = false;
  bool zoomed = false;
};
LayoutCacheState layoutCacheState();

// The two accounting windows, "Gestión de asientos" and "PLAN GENERAL CONTABLE", keep the rectangle
// read for them apart ({top, left, width, height}) instead of handing it to the caller: their own
// code places them. Every window read forgets both first.
enum class AccountingWindowKind { None, Entries, Chart };
AccountingWindowKind accountingWindowOf(std::string_view title);
bool isAccountingTitle(std::string_view title);
struct AccountingPlace {
  int top = 0, left = 0, width = 0, height = 0;
  bool operator==(const AccountingPlace&) const = default;
};
// NCOORASIEN: 0 when no place of the entries window was read, 2 when it was saved minimised or
// maximised, else 1 with `place` filled.
int NCOORASIEN(AccountingPlace& place);
// NCOORPGC: 0 when no place of the chart of accounts window was read, else 1 with `place` filled.
int NCOORPGC(AccountingPlace& place);
// LEERCONFBROWSE mode 2: the next browse of the window read last; the ordinal advances whether or not
// a row was found. `columns` entries are filled (a browse with fewer columns takes only those).
std::optional<BrowseLayout> readNextBrowseLayout(std::size_t columns);

// NTXCONFBRW: rebuilds both tags of the logged-in user's tables, when both exist.
bool NTXCONFBRW();

// DELCONFBRW: erases both tables and their index files of `user` and clears the cache.
void DELCONFBRW(std::string_view user);

// Where the clamps of column widths are logged (standard error by default).
// INITSTATICS: puts the layout cache in its first state once (no title, next browse 1, no
// accounting rectangles); later calls leave it alone. The readers and writers call it first.
void INITSTATICS();
bool staticsReady();
void setLayoutLog(std::function<void(const std::string&)> log);
void resetWindowLayouts();

}  // namespace shell
