// The users window and its dialogs: the browse of the users with the window's buttons, the user
// dialog (add, change, view), the groups window and the group dialog. Every rule and every write is
// user_admin.h's; these only show values and hand them over.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "users/user_admin.h"

namespace controls {
class TDialog;
class TFolder;
class TMdiChild;
class TWBrowse;
class TWindow;
}  // namespace controls

namespace users {

// Resources and controls.
inline constexpr const char* kUsersWindow = "USUARIOS";
inline constexpr int kUsersBrowse = 100;
inline constexpr int kUsersTabs = 110;
enum UsersButton {
  kBtnAdd = 301, kBtnChange, kBtnDelete, kBtnZoom, kBtnFree, kBtnFind, kBtnConfig, kBtnLog,
  kBtnMaps, kBtnReports, kBtnListings, kBtnGroups, kBtnFont, kBtnExit
};
inline constexpr const char* kUserDialog = "20077";
inline constexpr const char* kGroupsDialog = "20035";
inline constexpr const char* kGroupDialog = "20216";

// The open users window (one per process: the tables are held exclusively). It is a document
// window of the main frame (without a frame, a window of its own) holding the resource's buttons,
// tabs and browse, which follow the window's size.
class UsersWindow {
 public:
  ~UsersWindow();
  // Opens the view and the window without waiting; nullptr when the view does not open.
  static std::shared_ptr<UsersWindow> open(std::string_view cMenuTable = "Menu");

  const AdminTables& tables() const { return tables_; }
  // The document window and the resource's controls inside it.
  controls::TMdiChild& window() { return *child_; }
  controls::TDialog& dialog() { return *dlg_; }
  controls::TWBrowse& browse() { return *browse_; }
  // The level of the logged-in user on the option "Usuarios".
  char level() const { return level_; }

  // The buttons' actions.
  void add();
  void change();
  void zoom();
  void remove();
  void free();
  void groups();
  // Ends the window: the view closes, the option is unmarked and the users table copied.
  void close();
  bool isClosed() const { return closing_; }
  void refresh();
  // Fits the resource's controls to the window's client size.
  void layout(int nWidth, int nHeight);

 private:
  bool atUser() const;
  AdminTables tables_;
  int view_ = 0;
  char level_ = '2';
  std::string menuTable_ = "Menu";
  bool closing_ = false;       // close() has begun: it runs once
  bool childEnding_ = false;   // the document window is ending on its own (Ctrl+F4, its tab)
  bool dialogEnding_ = false;  // the controls' pane is ending on its own (Esc)
  int paneWidth_ = 0, paneHeight_ = 0;  // the pane's size as the resource made it
  std::shared_ptr<controls::TMdiChild> child_;
  std::shared_ptr<controls::TDialog> dlg_;
  std::shared_ptr<controls::TFolder> tabs_;
  std::shared_ptr<controls::TWBrowse> browse_;
};

// USUARIOS (cMenuTable): opens the users window when the user's level on "Usuarios" is not "0" and
// the option may run now. While the window is open, it is brought forward instead.
bool USUARIOS(std::string_view cMenuTable = "Menu");
// The window open now, if any (a closed one is not answered).
std::shared_ptr<UsersWindow> openUsersWindow();

// LINSMODUSER (tables, nMode): the user dialog over the user on whom the users alias stands (mode 2
// and 3) or a new one (mode 1). True when saved.
bool LINSMODUSER(const AdminTables& tables, UserDialogMode mode, controls::TWindow* owner = nullptr);

// GRPUSER (tables, lSelect, cGroup): the groups window; in selection mode the chosen code goes to
// cGroup and the answer is true.
bool GRPUSER(const AdminTables& tables, bool lSelect = false, std::string* cGroup = nullptr,
             controls::TWindow* owner = nullptr);
// LINSMODGRP (tables, lAdd): the group dialog over the group on which the groups alias stands.
bool LINSMODGRP(const AdminTables& tables, bool lAdd, controls::TWindow* owner = nullptr);

// UDBLUSER (tables, browse): finds a user by code or by name and moves the browse to him; a key
// that finds nothing is refused.
void UDBLUSER(const AdminTables& tables, controls::TWBrowse* browse = nullptr, controls::TWindow* owner = nullptr);
inline constexpr const char* kFindDialog = "20076";

// CONFIGUSER (tables): the configuration row of the user on whom the users alias stands: field 2
// and field 4 as check boxes, field 9 a digit 1 to 9 (a stored 0 shows 9). For the supervisor the
// digit is not editable and both checks are set. Saved rows of the logged-in user are read again.
bool CONFIGUSER(const AdminTables& tables, controls::TWindow* owner = nullptr);
inline constexpr const char* kConfigDialog = "Priority";

// HIDECTRLS (dialog, -, aTexts): hides the dialog's controls whose text is one of aTexts.
void HIDECTRLS(controls::TWindow& oDlg, const std::vector<std::string>& aTexts);

void resetUsersWindow();

}  // namespace users
