// The favourites list window (FAVORITOS, TFavoritos): the user's named actions as columns of links,
// kept in the user's favourites table (favourites_store.h). A click on a link brings forward an open
// window of the same title, else runs the link's action; the right button moves, removes and sorts
// links, and lists the links that did not fit.
//
// Layout: entries stand in columns from row 20, 5 pixels apart; an entry that would end below the
// client bottom - 30 starts a new column, 9 pixels right of the widest entry of the column. Only the
// text of an entry is a hit, not its picture.
//
// Keeping: a new link is saved at once; moving, removing and sorting are saved when the window is
// destroyed. A failed save says so ("No se pudo guardar la configuración de Favoritos") and leaves the
// stored list as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/font.h"
#include "gui/geometry.h"

class QScrollBar;

namespace controls {
class TMenu;
class TWindow;
}

namespace shell {

class TFavoritos;

struct TFavItem {
  TFavoritos* oWnd = nullptr;
  std::string cImage;
  std::string cText;
  std::string cAction;
  gui::Rect aCoors;       // top, left, bottom, right as last laid out
  gui::Rect hitBox;       // the text as last drawn; empty until drawn
  std::int64_t nDateTime = 0;
};

class TFavoritos : public controls::TOwnerDrawn {
 public:
  std::string className() const override { return "TFAVORITOS"; }

  std::vector<TFavItem> aItems;
  int nRow = -1, nCol = -1;
  int nColumnas = 1;
  int nMargenLeft = 30;
  int nFirst = 1;
  int nItemEnPopup = 0;
  int nLinesScr = 0;
  int nLastInScr = 0;
  int nOldOver = 0;
  std::shared_ptr<gui::Font> oFont;
  // Runs an entry's action (the default evaluates its text); tests and the shell may replace it.
  std::function<void(TFavItem&)> bRun;

  // New (top, left, width, height, parent, text, pane, font): loads the user's list.
  static std::shared_ptr<TFavoritos> New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                         gui::Color nClrText = 0, gui::Color nClrPane = gui::kWhite,
                                         std::shared_ptr<gui::Font> oFont = nullptr);

  bool Load();
  bool Save();
  // AddItem: nothing (false) when an entry of that text (any case) exists; else appends and saves.
  bool AddItem(std::string_view cText, std::string_view cImage = {}, std::string_view cAction = {},
               std::optional<std::int64_t> nDateTime = std::nullopt);
  // DeleteItem (position): without one, the entry of the open context menu.
  void DeleteItem(int nPos = 0);
  void GoUp(int nPos);
  void GoDown(int nPos);
  void SortByName(bool lDescending = false);
  void SortByAge(bool lAscending);
  void GoLeft();
  void GoRight();
  void GoPageLeft();
  void GoPageRight();
  // HScroll (code): line left (0) GoLeft and the thumb one step back, line right (1) GoRight and
  // one step on; page, top, bottom and thumb codes do nothing.
  void HScroll(int nCode);
  // ReSize: the layout for the size, then the horizontal scroll bar: range 1 to nColumnas with more
  // than one column, else 0 to 0 (and hidden).
  void ReSize();
  void ReSize(int, int) override { ReSize(); }
  QScrollBar* oHScroll = nullptr;  // the list's horizontal scroll bar (owned by its window)

  void GetCoors();
  gui::Size GetSize(const TFavItem& item);
  int nGetOver(int nRow, int nCol) const;

  void LButtonDown(int nRow, int nCol) override;
  void MouseMove(int nRow, int nCol) override;
  void LButtonUp(int nRow, int nCol) override;
  std::shared_ptr<controls::TMenu> RButtonDown(int nRow, int nCol, bool lShow = true);
  // Destroy: saves (unless direct mode); a failure is told to the user. Answers whether it saved.
  bool Destroy();

  gui::Bitmap render() override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  void relayout();
  void runEntry(TFavItem& item);
  bool destroyed_ = false;
};

// FAVORITOS(): a top-level window "Favoritos" whose client is the list; not shown yet.
std::shared_ptr<controls::TWindow> FAVORITOS();

// Registers FAVORITOS (opens the list's window).
void registerFavouritesFunctions();

// CAPITALIZE: first character upper case, the rest lower case.
std::string CAPITALIZE(std::string_view cText);

}  // namespace shell
