// TDialog: dialogs from resources (a template by name or number, controls bound by number) or
// built in code, run modally through the modal seam of gui/ or left open (NOWAIT).
//
// Activate: the dialog's font and colours and every control's data are applied, the when clauses
// evaluated, bInit runs, then the modal run (gui::runModal) with modalInfo, which tells the seam
// what kind of dialog this is; bStart runs at the first display. Activate answers nResult, the
// number End was given. Buttons of a resource that no code binds act as the stock ones: IDOK ends
// with IDOK, IDCANCEL with IDCANCEL. WM_CLOSE and Esc end with IDCANCEL (Esc does nothing while
// lValidEsc is true). End refuses while bValid fails.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/twindow.h"
#include "gui/modal.h"

namespace controls {

class TControl;

// The uniform widening of resource dialogs.
inline constexpr double kResize16 = 1.164609;

// The per-product replacement of a resource name: only for the products "MARROWEN" and "OLVARIN"
// and those whose word begins with "VER_", the first pair {asked, replacement} of the GETDLGNAMES
// hook whose asked name equals `name` ignoring case; otherwise `name` itself.
std::string substitutedResourceName(std::string_view name);

// The background a new dialog takes (kNoColor: the kit's default, the caller's brush):
//   caller's colour given:  the system face colour inside a folder without themes, else the colour;
//   no colour, not classic: white inside a folder with themes, else the system face colour;
//   no colour, classic:     none.
gui::Color dialogPaneColour(gui::Color given, bool classic, bool themed, bool ownerIsFolder);

class TDialog : public TWindow {
 public:
  std::string className() const override { return "TDIALOG"; }

  std::string cResName;  // the resource the dialog is built from; "" for a dialog built in code
  std::string cOResName; // the resource the caller asked for, before a per-product substitution
  // Widen a resource dialog at initialisation (every left edge and width by kResize16); callers
  // that lay out their own dialogs set it false before activation.
  bool lResize16 = true;
  int nResult = 0;
  bool lModal = true;
  bool lValidEsc = false;
  gui::ModalInfo modalInfo;  // what the modal seam is told

  // DEFINE DIALOG: the rectangle (window coordinates, in pixels with lPixels, else character
  // cells) of a dialog built in code, or a resource name (then the rectangle is not used).
  static std::shared_ptr<TDialog> New(int nTop, int nLeft, int nBottom, int nRight, std::string_view cCaption = {},
                                      std::string_view cResName = {}, TWindow* oWnd = nullptr, bool lPixels = false,
                                      gui::Color nClrText = gui::kNoColor, gui::Color nClrBack = gui::kNoColor,
                                      std::shared_ptr<class TBrush> oBrush = {}, std::shared_ptr<class TFont> oFont = {});
  // DEFINE DIALOG ... RESOURCE: a missing resource is a run-time error.
  static std::shared_ptr<TDialog> Resource(std::string_view cResName, TWindow* oWnd = nullptr,
                                           std::string_view cCaption = {});
  // A page of a folder: the resource dialog as a child of the folder's page area.
  static std::shared_ptr<TDialog> Page(std::string_view cResName, TWindow& oFolder, QWidget* pageParent);

  int Activate(bool lCentered = false, bool lNoWait = false) override;
  bool End(int nResult = gui::IDCANCEL) override;
  // The stock command of a button without code: IDOK and IDCANCEL end the dialog.
  void Command(int nId);
  // Enables or disables every control by its when clause.
  void AEvalWhen();
  // Refreshes the controls marked lUpdate.
  void Update();
  // Prepares the window and every control for display (Activate does it; folder pages too).
  void Initiate();
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

  // ---- Focus ----
  TControl* current() const { return current_; }
  // Moves the focus to `next` when the current control's valid clause allows it. With `refocus`
  // the current control takes the focus back when it refuses.
  bool moveFocus(TControl& next, bool refocus = true);

 protected:
  void wireStockButtons();

 private:
  // Widens a resource dialog and its children once (lResize16).
  void widen();
  // Labels take the dialog's background (transparent), check boxes and radios its pane colour.
  void applyLabelColours();
  TControl* current_ = nullptr;
  bool widened_ = false;
};

}  // namespace controls
