// The planning calendar's windows: the menu action, the MDI window listing the plans with its
// buttons, the plan dialog that paints the days, and the search dialog.
//
// The windows hold no rules of their own: they read and write through planning.h and paint through
// planning_paint.h. One plans window is open at a time; its module state (the view, the aliases, the
// window, the dialog being shown) lives in planning_window.cpp and resetPlanningWindows() clears it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/planning.h"
#include "services/planning_paint.h"

namespace controls {
class TWindow;
class TDialog;
class TWBrowse;
}  // namespace controls

namespace services {

// PLANNWIN(): the menu action "PlannWin": allowed now (LCHKMENU), the tables created when any is
// missing (CREAPLANNWIN), a view of both tables opened and the plans window shown. .T.
bool PLANNWIN();
// BRWPLANNING(): the plans window over the open view. .T.
bool BRWPLANNING(int nMenuItem = 0);
// INSPLANNING(): the plan dialog: a new plan (lNew), the current plan changed, or viewed (lZoom).
// A plan that is not new is locked first, and its lock is released however the dialog ends.
bool INSPLANNING(bool lNew, bool lZoom);
// FINDPLAN(): the search dialog over the plans window.
bool FINDPLAN();
// LBORRAP(): deletes the current plan with the user's confirmation. .T. when deleted.
bool LBORRAP();
// LMODCONP(): edits the name of the current concept (keys "H" to "R" only) in place, over its cell
// of the concept list, and stores it. The edit (kConceptNameEdit) shows in the user's enabled-edit
// colours; Enter or the hidden default button (kConceptNameAccept) keeps the name. True when stored.
bool LMODCONP(controls::TWBrowse& oBrowse);
// The storing half: the new name of the current concept, written under a record lock taken without
// waiting. False for the five fixed concepts, a concept another user holds, or a refusal.
bool LMODCONP(std::string_view cNewName);
inline constexpr int kConceptNameEdit = 101;
inline constexpr int kConceptNameAccept = 102;
// The cell of the current concept's name in the concept list (client pixels); nullopt when the row
// is not shown.
std::optional<gui::Rect> conceptNameCell(const controls::TWBrowse& oBrowse);

// The plans window's title; its saved layout is found by it.
inline constexpr const char* kPlanningTitle = " Planning";
// The window's labels: the buttons' hot letters, and each button's bitmap, message and tooltip.
inline constexpr const char* kPlanningHotKeys = "AMEZLFS";
struct PlanningButton {
  const char* cBitmap;
  const char* cMessage;
  const char* cToolTip;
  bool lChangesPlans;  // offered only to users with level "2"
  bool lGroup;
};
const std::vector<PlanningButton>& planningButtons();

// What the windows show now (tests and screenshots look at them).
controls::TWindow* planningWindow();
controls::TWBrowse* planningBrowse();
// The plan dialog while it is shown: its values, painter and the dialog.
struct PlanDialogState {
  PlanValues values;
  std::vector<PlanConcept> concepts;
  PlanPainter painter{values, {}};
  std::shared_ptr<controls::TDialog> oDlg;
  bool lNew = false;
  bool lZoom = false;
  gui::Bitmap picture;
  // Rebuilds the grid picture from the values (LPINTAR0) and repaints.
  void rebuildPicture();
  // LPINTAR0 as the dialog's start and a new year run it: the notice "Cargando planning..."
  // (dialog 20016) shows while the grid picture is built.
  void buildPicture();
};
// Sees the notice while it shows (tests); nullptr: nobody.
void setPlanningNoticeObserver(std::function<void(controls::TDialog&)> observer);
PlanDialogState* planDialog();
// The aliases of the open view ("" when none).
std::string plansAlias();
std::string conceptsAlias();

// Closes the plans window and its view.
void resetPlanningWindows();

}  // namespace services
