// TFolder: tabs over pages, each page a dialog of its own built from a resource, whose controls
// the code binds by number on aDialogs[n] (ReDefine ... OF oFolder:aDialogs[n]).
//
// The tabs are drawn by the visual theme when themes are in use (tab items and the tab pane) and
// otherwise flat, each tab as wide as its prompt; pages can be disabled (their tab greyed, not
// choosable) and tabs hidden and shown again; prompts use the application's font.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "controls/kit/tcontrol.h"
#include "gui/geometry.h"

namespace controls {

class TDialog;

// A tab's width: the folder's width shared among its pages when lAllWidth; otherwise the widest
// prompt + 40, at most that share. 0 without pages.
int tabSizeOf(int nWidth, const std::vector<int>& promptWidths, bool lAllWidth);

class TFolder : public TControl {
 public:
  std::string className() const override { return "TFOLDER"; }

  std::vector<std::string> aPrompts;
  std::vector<std::shared_ptr<TDialog>> aDialogs;
  std::vector<bool> aEnable;               // whether each page may be chosen
  bool lAllWidth = true;                   // tab size spreads over the whole width
  gui::Color nxClrPane = gui::kNoColor;    // pane colour of the tabs (the dialog's unless given)
  int FD_Height = 22;                      // height of the tab strip
  std::array<std::string, 30> aOldPrompts; // prompts of hidden tabs
  std::vector<gui::Rect> aCoors;           // where each tab was last drawn ({0,0,0,0}: hidden)
  std::shared_ptr<TFont> oFont2;           // the application font in bold
  int nTabSize = 0;                        // a tab's width as the folder reckons it (tabSizeOf)
  // Called with the new and the former option after the page changed.
  std::function<void(int nOption, int nOldOption)> bOptionChanged;

  // @ nTop, nLeft FOLDER PROMPTS ... DIALOGS ... OF oWnd SIZE nWidth, nHeight [PIXEL]
  static std::shared_ptr<TFolder> New(int nTop, int nLeft, std::vector<std::string> aPrompts,
                                      std::vector<std::string> aDialogNames, TWindow& oWnd, int nOption = 1,
                                      int nWidth = 200, int nHeight = 150, bool lPixels = false);
  static std::shared_ptr<TFolder> ReDefine(int nId, std::vector<std::string> aPrompts,
                                           std::vector<std::string> aDialogNames, TWindow& oDlg, int nOption = 1,
                                           int nTabHeight = 22);

  int nOption() const;
  // Chooses page n: only a positive n that differs from the current one, of an enabled page.
  void SetOption(int nOption);
  void Initiate() override;
  // Alt + the hot letter of a page's prompt (the keyboard menu) chooses that page, as the tabs of a
  // tab strip do; true when the letter is one of the folder's.
  bool SysCommand(int nType, char c) override;
  // The page whose prompt has that hot letter (the character after "&", either case); 0 when none.
  int GetHotPos(char c) const;

  // Hides tab n (its prompt kept aside; it is not drawn and cannot be clicked) / shows it again.
  void HideTab(int n);
  void ShowTab(int n);
  // The page whose prompt equals the name ignoring case; 0 when none.
  int GetPosDialog(std::string_view cName) const;
  int HideTabName(std::string_view cName);
  int ShowTabName(std::string_view cName);
  // Adds a page (an empty dialog) with that prompt, hidden until chosen.
  void AddItem(std::string_view cPrompt);
  // Removes the current page; the last page stays, its prompt then "No Defined".
  void DelItem();
  // Enables or disables page n.
  void SetEnable(int n, bool lEnable);
  void Refresh(bool lErase = true) override;
  // The folder took the focus: the current page evaluates its controls' when clauses again.
  void GotFocus();
  // The folder's size changed: the tab size is reckoned again.
  void ReSize();

  // The painters: themed (tab items and pane of the theme's "TAB" class) and flat.
  void Paint(gui::DeviceContext& dc);
  void Paint2(gui::DeviceContext& dc);

 private:
  void build(std::vector<std::string> aDialogNames, int nOption);
  void syncPrompts();
  gui::Color ownerPane() const;
};

}  // namespace controls
