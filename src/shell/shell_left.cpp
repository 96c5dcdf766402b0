// The 2007 shell's left side (contract in shell_left.h).
#include "shell/shell_left.h"

#include "base/args.h"
#include "base/registry.h"
#include "controls/kit/shell_colours.h"
#include "controls/mdi/tmdi.h"
#include "controls/mdi/tsplitterex.h"
#include "frame/system_routines.h"
#include "gui/font.h"
#include "shell/dashboard/tdashbord.h"
#include "shell/dashboard/texplorerbar.h"
#include "shell/favourites/favourites_list.h"
#include "shell/layout/shell_layout.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/outlook_load.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/shell_windows.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"
#include "shell/navigation/vmenu_load.h"
#include "shell/navigation/wndphoto.h"
#include "shell/settings/colours_dialog.h"
#include "shell/settings/environment_dialog.h"

namespace shell {

// ---- The left side -------------------------------------------------------------------------------

namespace {

void relayoutFrame() {
  if (controls::TMdiFrame* frame = shellState().frame) (void)frame->ReSize();
}

}  // namespace

void foldLeftPanel() {
  TPanelC* panel = OPANELLEFT();
  if (!panel || panel->lClosed) return;
  // The menu and the title go from under the mouse: their hover goes with them, as the mouse
  // leaving them would take it.
  if (TVMenu* menu = OVMENU()) menu->MouseLeave();
  if (TVMenu* title = OLEFTTITLE()) title->MouseLeave();
  if (panel->oClient) panel->oClient->Hide();
  if (panel->oTop) panel->oTop->Hide();
  if (panel->oBottom()) panel->oBottom()->Hide();
  panel->Plegar();
  if (controls::TSplitterEx* split = OSPLIT()) split->SetPosition(kFoldedSplitterColumn);
  relayoutFrame();
}

void pinLeftPanel() {
  TPanelC* panel = OPANELLEFT();
  if (!panel) return;
  if (controls::TSplitterEx* split = OSPLIT()) split->SetPosition(kSplitterColumn);
  if (TVMenu* title = OLEFTTITLE()) title->Lockear();
}

std::shared_ptr<TPanelC> CREALEFT(std::string_view cTitle, controls::TMdiFrame* frame) {
  ShellState& st = shellState();
  if (st.panelLeft) return st.panelLeft;
  if (!frame) frame = controls::GETWNDFRAME();
  if (!frame || !frame->oWndClient) return nullptr;
  st.frame = frame;
  controls::TWindow& client = *frame->oWndClient;
  const controls::ShellColours colours = controls::shellColours();
  const int clientHeight = client.nHeight();

  auto panel = TPanelC::New(0, 0, clientHeight, kPanelWidth, client, gui::kWhite, false);
  // The splitter: the panel grows and shrinks with it, its grip folds the panel away and back, and
  // it never goes left of the client's first column. The frame lays out what stands right of it.
  auto split = controls::TSplitterEx::New(0, kSplitterColumn, true, {panel.get()}, true, {}, true, [] { return 1; },
                                          {}, client, {}, kSplitterWidth, clientHeight);
  split->nClrPane(colours.group);
  split->lPaintGrip = true;

  gui::LogFont programLf;
  programLf.face = frame::CFONTNAME();
  programLf.height = frame::NFONTHSIZE();
  programLf.width = frame::NFONTVSIZE();
  auto programFont = std::make_shared<gui::Font>(programLf);
  gui::LogFont tahomaLf;
  tahomaLf.face = "Tahoma";
  tahomaLf.height = -16;
  tahomaLf.bold = true;
  auto tahoma = std::make_shared<gui::Font>(tahomaLf);

  // The title bar.
  TVMenuDef titleDef;
  titleDef.nWidth = kPanelWidth;
  titleDef.nHeight = kTitleHeight;
  titleDef.oFont = programFont;
  titleDef.nClrBorder = colours.sep;
  auto title = TVMenu::New(titleDef, *panel);
  TVTitleDef band;
  band.cText = std::string(cTitle);
  band.nHeight = kTitleHeight;
  band.oFont = tahoma;
  band.nClrText = gui::kWhite;
  band.nClrPane = colours.tPane1;
  band.nClrPane2 = colours.tPane2;
  band.lVGrad = true;
  band.nLeftText = 5;
  title->SetTitle(band);
  title->setPinButton(true);
  panel->oTop = title;

  // The inner panel and the vertical menu in it.
  auto inner = TPanelC::New(kTitleHeight, 0, clientHeight, kPanelWidth, *panel, gui::kWhite, true);
  TVMenuDef menuDef;
  menuDef.nWidth = kVMenuWidth;
  menuDef.nHeight = kVMenuHeight;
  menuDef.nClrText = 0;
  menuDef.nClrPane = gui::kWhite;
  menuDef.oFont = programFont;
  menuDef.nHItem = 20;
  menuDef.cHoverStyle = "UNDERLINE";
  auto vmenu = TVMenu::New(menuDef, *inner);
  TVMenu* rawMenu = vmenu.get();
  inner->bResized = [rawMenu](int width, int) { rawMenu->Move(rawMenu->nTop(), rawMenu->nLeft(), width, rawMenu->nHeight()); };
  panel->oClient = inner;

  // Pins.
  TPanelC* rawPanel = panel.get();
  TPanelC* rawInner = inner.get();
  TVMenu* rawTitle = title.get();
  title->setLockHooks([rawPanel, rawInner, rawTitle, rawMenu](TVMenu&) {
    // Pinned again: the panel is no longer a strip, whatever pinned it.
    rawPanel->lClosed = false;
    rawPanel->lOverClosed = rawPanel->lOverBtnClose = false;
    rawInner->Show();
    rawMenu->Show();
    rawTitle->Show();
    if (auto* groups = dynamic_cast<TOutlookBar*>(rawPanel->oBottom()); groups && groups->nGroups() > 0) groups->Show();
    rawPanel->layoutChildren();
    rawPanel->Refresh();
    relayoutFrame();
  }, [](TVMenu&) { foldLeftPanel(); });
  panel->bLock = [](TPanelC&) { pinLeftPanel(); };
  // The bar of option groups at the panel's foot; it stays hidden until the product loads its
  // groups (LOADACCESOS), so no empty block stands under the menu meanwhile.
  gui::LogFont boldLf = programLf;
  boldLf.bold = true;
  // Its grip takes the product's title tints, as the panel's title does.
  auto groups = TOutlookBar::New(10, 10, 163, 229, *panel, colours.accP1, colours.accP2, controls::colourSet().nClrGrip1(),
                                 controls::colourSet().nClrGrip2(), std::make_shared<gui::Font>(boldLf));
  groups->Hide();
  // The chosen group's page goes to the dashboard program while one is adopted.
  groups->bChange = [](const std::string& caption) {
    controls::TMdiFrame* main = shellState().frame;
    if (main && main->oDashBoard) (void)RELOADDSH(caption);
  };
  panel->oBottom(groups);

  panel->nClrVPane = colours.accP1;
  panel->nClrVPane2 = colours.accP2;
  panel->layoutChildren();

  st.panelLeft = panel;
  st.split = split;
  st.vmenu = vmenu;
  frame->oPanelLeft = panel.get();
  frame->oSplit = split.get();
  if (frame->oTabs) {
    // A zoomed window narrows the panel through the same splitter the pins move.
    frame->oTabs->splitterPosition = [] { return OSPLIT() ? OSPLIT()->nLeft() : -1; };
    frame->oTabs->moveSplitter = [](int nPos) {
      if (controls::TSplitterEx* s = OSPLIT()) s->SetPosition(nPos);
    };
  }
  panel->Refresh();
  (void)CREADOWNTABS(*frame);
  return panel;
}

controls::Placement CREADOWNTABS(controls::TMdiFrame& frame) {
  ShellLayoutInput in;
  if (frame.oWndClient) {
    in.clientWidth = frame.oWndClient->nWidth();
    in.clientHeight = frame.oWndClient->nHeight();
  }
  in.hasLeftPanel = OPANELLEFT() != nullptr;
  (void)frame.ReSize();
  return layoutShell(in).tabs;
}

// ---- Routines by name ----------------------------------------------------------------------------

void registerShellLayoutFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("LSPEED", base::Effects::None, [](Args a) {
    return Value(base::args::changes("LSPEED", !a.empty() && a[0].isLogical()) ? LSPEED(a[0].logical()) : LSPEED());
  });
  base::registerFunction("CREALEFT", base::Effects::ShowsWindows, [](Args a) {
    (void)(!a.empty() && a[0].isText() ? CREALEFT(a[0].text()) : CREALEFT());
    return Value();
  });
  registerShellWindowFunctions();
  registerOutlookFunctions();
  registerFavouritesFunctions();
  registerWindowChooserFunctions();
  registerExplorerBarFunctions();
  registerEnvironmentDialog();
  registerColoursDialog();
  base::registerFunction("LOADVMENU", base::Effects::ShowsWindows, [](Args a) {
    LOADVMENU(!a.empty() && a[0].isText() ? a[0].text() : std::string(),
              a.size() > 1 && a[1].isText() ? a[1].text() : std::string());
    return Value();
  });
}

}  // namespace shell
