// TBrwDataQZ: the window that browses one open table of the dictionary, as a document window with a
// bar of picture buttons or inside a resource dialog: add, modify, delete, search, print and font
// buttons, extra buttons of the caller, a filter on one field and the current user's access to a
// menu option.
//
// The rules (access, keys, which record actions may run, the search) are callable without a
// window; Activate only builds the window over them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "dictionary/tdictqz.h"

namespace controls {
class TControl;
class TTabs;
class TWBrowse;
class TableSource;
class TWindow;
}  // namespace controls

namespace dictionary {

// A column of a layout that shows a picture: a cell reading cText shows the bitmap cBitmapOn, any
// other cell cBitmapOff; the text stays what the column prints.
struct CellPicture {
  int nColumn = 0;  // 1-based
  std::string cText;
  std::string cBitmapOn;
  std::string cBitmapOff;
};

// One column layout of the browse: titles, contents (expressions of the table language), widths in
// pixels, right-aligned columns and the columns shown as pictures.
struct DataLayout {
  std::string cName;
  std::vector<std::string> aHeaders;
  std::vector<std::string> aFields;
  std::vector<int> aColSizes;
  std::vector<bool> alRight;
  std::vector<CellPicture> aPictures;
};

// The fifteen layouts, in their fixed order.
const std::vector<DataLayout>& dataLayouts();
// TB_BrowseStructure(): the position (1 to 15) of the layout named cTitle (trimmed, any case), 0 when
// none.
int TB_BrowseStructure(std::string_view cTitle);

// The current user's level ("0", "1" or "2") on a menu option, as the menu bar answers it (an option
// the bar does not hold is not barred: "2"); without a menu manager in the program every option is
// open ("2"). A data browse whose option the bar does not hold only reads (SettleAccess).
std::string menuOptionLevel(std::string_view cOption);

inline constexpr const char* kUndefinedActionText = "Acción no definida";
// What a cell of the browse prints in BrwReport: an array of four elements its fourth, any other
// array nothing, a bitmap a blank, anything else the text the browse shows.
std::string brwReportCell(const base::Value& value);

// The search dialog and its controls.
inline constexpr int kSearchDialog = 20141;
inline constexpr int kSearchTag = 100;
inline constexpr int kSearchFollow = 200;
inline constexpr int kSearchText = 300;
inline constexpr int kSearchButton = 400;

// An extra button of the caller: in a window of its own a picture button of the window's bar; in a
// dialog the dialog's own button of that place.
struct ExtraButton {
  std::string cBitmap;   // bitmap resource name (dictionary_pictures.h draws those the system names)
  std::string cToolTip;  // "" becomes "Tooltip"
  std::string cPrompt;   // the message-bar text while the mouse is over the button
  std::function<void()> bAction;  // none: "Acción no definida"
};
// The tooltip an extra button shows.
std::string extraButtonToolTip(const ExtraButton& extra);

class TBrwDataQZ : public TDictQZ {
 public:
  // cTitle (of TDictQZ) holds the layout name.
  std::string cAlias;
  std::string cCaption;
  bool lCentered = false;
  std::shared_ptr<controls::TWBrowse> oBrw;
  std::shared_ptr<controls::TableSource> oSource;
  int nOpenBrowse = 0;
  std::shared_ptr<controls::TTabs> oTabs;  // one tab per tag, at the bottom of a window of its own
  std::vector<ExtraButton> aExtraButtons;
  // The window's buttons in their order, which the browse's context menu mirrors.
  std::vector<std::shared_ptr<controls::TControl>> aPopupButtons;
  std::string cField;
  base::Value uValue1;
  base::Value uValue2;
  int nOrdenFiltro = 1;
  std::vector<std::string> aHeaders;
  std::vector<int> aColSizes;
  std::vector<std::string> aFields;
  std::vector<bool> aJustify;  // the layout's right-aligned columns
  std::string cOpcionMenu;
  std::string cAcceso = "2";
  bool lAdd = true, lEdit = true, lDel = true, lSearch = true, lPrint = true, lFont = true, lExit = true;
  std::function<void()> bAdd, bEdit, bDel, bSearch;
  int nId = 0;
  bool lDialog = false;
  bool lChild = false;

  // New(): the layout name, the alias (default: the selected one), the caption (default: the layout
  // name), centred, the browse's control id in a dialog (0: a window of its own), second-level
  // child, menu option. The search action is the window's own Search.
  static std::shared_ptr<TBrwDataQZ> New(std::string_view cTitle, std::string_view cAlias = {},
                                         std::string_view cCaption = {}, bool lCentered = false, int nId = 0,
                                         bool lChild = false, std::string_view cOpcionMenu = {});

  // Activate(): builds the window (or binds the controls of oDlg when the browse lives in a
  // dialog): buttons, browse, filter; then shows it. The access level is settled first. The window
  // is a document window of the program's frame, inside its client area with a margin of 30 pixels
  // (40 for a second-level child) when centred; its buttons show their message on the frame's
  // message bar, or on the window's own when the frame has none.
  void Activate(controls::TWindow* oDlg = nullptr);
  void Show();
  // End(): clears the layout's open flag and lets the browse go; the set stays open.
  void End() override;
  // Refresh(): the browse reads its rows again, the filter is set again, the browse takes the focus.
  void Refresh();

  // The access level: "2" without a menu option, else the user's level on it.
  void SettleAccess();
  // Whether the current row passes the filter value (always, without a filter).
  bool RowInFilter() const;
  // The record actions under their rules; each answers whether its action ran.
  bool AddRecord();
  bool EditRecord();
  bool DelRecord();
  bool SearchRecord();
  // BrowseKeys(): the action of a key; whether the key was taken.
  bool BrowseKeys(int nKey);
  // Search(): the search dialog over the current order. Soft seeking is on while it runs and the
  // caller's setting is restored afterwards.
  void Search();
  // The seek of the search: the text in the current order with soft seeking; the browse follows.
  bool SeekText(std::string_view cText);
  // What the information button of debug mode shows: the alias, the key of the current order and
  // the number of rows, one per line.
  std::string DebugInfo() const;
  // LoadTabs(): the order of tag n (1-based) for the browse, which stays on its record.
  void LoadTabs(int nTag);
  // BuildPopup: a right click on the browse (or the context-menu key) shows the window's buttons as a
  // context menu (PopUp), a separator where the bar starts a group; a disabled button is a greyed item.
  void BuildPopup();
  // The filter's range applied to the area (the tag nOrdenFiltro and the value).
  void BuildFilter();
  // BrwReport(): the browse printed through the quick report: the title (the window's when none is
  // given), "Fecha: " + date + ", Hora: " + time, the footer "Página: " + the page number, one
  // column per cell of a line under the browse's titles, each as many widths of "B" in the browse's
  // font as fit its width (80 pixels without one); the rows from the first; on screen (lPreview) or
  // on the printer. The browse goes back to its record. False when nothing was printed.
  bool BrwReport(std::string_view cTitle = {}, bool lPreview = true);
  // BrwFont(): the font chooser on the browse's font ("Fuentes").
  void BrwFont();

 protected:
  TBrwDataQZ() = default;

 private:
  void buildWindow();
  // The bar, the browse, the tabs and the message bar in the window's present size.
  void layoutWindow();
  static constexpr int kTabsHeight = 24;
  void bindDialog(controls::TWindow& oDlg);
  void buildBrowse(controls::TWindow& owner);
  void afterAction();
  // The area follows the row the browse shows selected (painting other rows moves it).
  void syncRow();
  // An extra button's action: only with full access, on the row the browse shows selected.
  std::function<void()> withRow(std::function<void()> action);
  std::vector<CellPicture> aPictures_;
};

}  // namespace dictionary
