// Pictures of the window chooser (three document windows as covers, the centre one large, the
// others in perspective with their reflections, and a frame in the middle of a turn) and of the
// in-window dashboard with four panels.
#include <memory>

#include <QLabel>
#include <QPixmap>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/tab_strip.h"
#include "gui/visual_theme.h"
#include "shell/dashboard/texplorerbar.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tcoverflow.h"
#include "shell/navigation/wndphoto.h"
#include "shell/shell_left.h"

#include "shots.h"

namespace {

// A document window with something to recognise: a coloured band and rows like a browse.
void paintDocument(gui::DeviceContext& dc, int width, int height, gui::Color colour) {
  // Rectangles are given as top, left, bottom, right, so height comes before width.
  dc.fillSolidRect({0, 0, height, width}, 0xFFFFFF);
  dc.fillSolidRect({0, 0, 40, width}, colour);
  for (int y = 50; y < height - 10; y += 22) {
    // Shades every other row: y runs 50, 72, 94, and y % 44 gives 6, 28, 6.
    dc.fillSolidRect({y, 10, y + 16, width - 10}, y % 44 == 6 ? 0xF4ECE4 : 0xFFFFFF);
    // The line length varies with y but is the same in every run: at width 400, row 50 gives 350 %
    // 201 = 149 and row 72 gives 504 % 201 = 102. The + 1 keeps the divisor from being zero at
    // very small widths.
    dc.fillSolidRect({y + 6, 20, y + 10, 20 + (y * 7) % (width / 2 + 1)}, 0x606060);
  }
}

void shootChooser() {
  // Makes LLOOK07 answer true, whatever its arguments, before any window is created.
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  controls::resetLooks();
  controls::resetMdi();
  auto frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
  frame->Activate();
  std::vector<std::shared_ptr<controls::TMdiChild>> children;
  const struct {
    const char* title;
    gui::Color colour;
  } docs[] = {{"Clientes", 0x2E8B57}, {"Facturas de clientes", 0xD2691E}, {"Pedidos de clientes", 0xB06010},
              {"Proveedores", 0x2020C0}, {"Artículos", 0x8B008B}};
  for (const auto& d : docs) {
    auto child = controls::TMdiChild::New(0, 0, 300, 400, d.title, frame.get());
    const gui::Color colour = d.colour;
    // Captures a raw pointer because a shared one, stored in the child's own callback, would keep
    // the child alive for good. The size is read at each paint, so the drawing follows the window.
    child->bPainted = [raw = child.get(), colour](gui::DeviceContext& dc) {
      paintDocument(dc, raw->nWidth(), raw->nHeight(), colour);
    };
    child->Activate();
    children.push_back(child);
  }
  // The carousel is used only when the chooser has opened, and not after closeChooser.
  if (shell::WNDPHOTO(frame.get())) {
    shell::TCoverFlow* cf = shell::chooserCarousel();
    shots::saveWindow(*frame->widget(), "shell-chooser");
    cf->GoRight();
    // Steps the turn by hand, so the picture catches it at the same point each time instead of
    // depending on a timer.
    for (int i = 0; i < 3; ++i) (void)cf->AnimaStep();
    shots::saveWindow(*frame->widget(), "shell-chooser-turning");
    cf->FinishAnimation();
    shell::closeChooser(0);
  }
  // The children were created on the frame's raw pointer, so they are released before it.
  children.clear();
  frame.reset();
  controls::resetMdi();
  controls::resetLooks();
}

void shootDashboard() {
  controls::resetLooks();
  shell::resetExplorerBar();
  auto host = controls::TWindow::New(0, 0, 640, 960, "Escritorio");
  // The same two sizes as the host but swapped: the bar takes width before height, the window
  // height before width.
  auto bar = shell::TExplorerBar::New(0, 0, 960, 640, *host, true);
  const char* titles[] = {"Información", "Ventas del mes", "Favoritos de usuario", "Agenda"};
  for (int i = 0; i < 4; ++i) {
    auto panel = bar->AddPanel(titles[i]);
    // Panels are numbered from 1 while i starts at 0, so the first panel gets number 1 and page 1.
    panel->nPanel = i + 1;
    panel->lConfigurable = i == 1;
    panel->oChild = i == 3 ? shell::PANELVACIO(*bar) : shell::webPanelPlaceholder(*bar, "http://servidor/panel" + std::to_string(i + 1) + ".htm");
  }
  // Dropping the child leaves the fourth panel without a window, the case the entries below are
  // there to show.
  bar->aItems[3]->oChild.reset();
  // A panel without a window lists its entries, the one under the mouse underlined.
  for (const char* entry : {"Clientes", "Facturas emitidas pendientes de cobro este mes", "Agenda del día"})
    (void)bar->aItems[3]->AddItem(entry);
  bar->nDashStyle = 2;
  bar->nCurPanels = 4;
  bar->lSimulacion = false;
  bar->ReSize();
  host->Activate(false, true);
  (void)bar->render();
  // Read after ReSize() and render(), when the entry has been laid out. Index 1 is the long second
  // entry.
  const gui::Rect over = bar->aItems[3]->aItems[1]->rcText;
  // Two pixels inside the corner, row first, so that the point falls on the text.
  bar->MouseMove(over.top + 2, over.left + 2);
  shots::saveWindow(*host->widget(), "shell-dashboard");
  bar.reset();
  host.reset();
  shell::resetExplorerBar();
  controls::resetLooks();
}

// The dashboard panels' second title painter: the main and another panel's head, open and folded,
// with visual themes (left: the explorer bar's heads in the colour set) and without (right).
void shootExplorerHeads() {
  controls::resetLooks();
  shell::resetExplorerBar();
  auto host = controls::TWindow::New(0, 0, 200, 200, "Cabeceras");
  auto bar = shell::TExplorerBar::New(0, 0, 200, 200, *host, true);
  auto panel = bar->AddPanel("Información");
  // Room for two columns of 340 and four heads 38 apart: rows start at 10, 48, 86 and 124, and the
  // right column spans 350 to 670.
  gui::Bitmap bmp(680, 170, 16777215);
  {
    // The inner scope ends the drawing context before the bitmap's image is read.
    gui::DeviceContext dc(bmp);
    for (int column = 0; column < 2; ++column) {
      // The theme switch is global, so it is set back to true after the loop.
      gui::setThemesAvailable(column == 0);
      int row = 10;
      for (bool main : {true, false})
        for (bool open : {true, false}) {
          panel->lMain = main;
          panel->lOpen = open;
          panel->cTitle = std::string(main ? "Panel principal" : "Ventas del mes") + (open ? "" : " (plegado)");
          // One panel is moved and repainted for all eight heads, each painted before the next
          // change of state.
          panel->Move(row, 10 + column * 340, 320, panel->nHTitle);
          panel->PaintTitle1(dc);
          row += 38;
        }
    }
    gui::setThemesAvailable(true);
  }
  // saveWindow takes a widget, so a label carries the bitmap.
  QLabel label;
  label.setPixmap(QPixmap::fromImage(bmp.image()));
  label.resize(bmp.width(), bmp.height());
  shots::saveWindow(label, "shell-dashboard-heads", false);
  bar.reset();
  host.reset();
  shell::resetExplorerBar();
  controls::resetLooks();
}

// The whole 2007 shell with an adopted dashboard window: the left panel, the tab strip with the
// desktop tab first, the desktop tab current and the dashboard in front of two document windows.
void shootShellWithDesktop() {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  controls::resetLooks();
  controls::resetMdi();
  shell::resetShellState();
  shell::resetExplorerBar();
  auto frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
  frame->Activate();
  (void)shell::CREALEFT("Olvarin 2011", frame.get());
  auto desk = controls::TWindow::New(0, 0, 100, 100, "Zarn TorviqueForm");
  // Turns the separate window into a plain child of the frame's client area. Changing parent or
  // window flags hides a Qt widget, so the Show() below is needed.
  desk->widget()->setParent(frame->oWndClient->widget());
  desk->widget()->setWindowFlags(Qt::Widget);
  auto bar = shell::TExplorerBar::New(0, 0, 100, 100, *desk, true);
  const char* titles[] = {"Información", "Ventas del mes", "Favoritos de usuario"};
  for (int i = 0; i < 3; ++i) {
    auto panel = bar->AddPanel(titles[i]);
    panel->nPanel = i + 1;
    panel->oChild = shell::webPanelPlaceholder(*bar, "http://servidor/panel" + std::to_string(i + 1) + ".htm");
  }
  bar->nDashStyle = 6;
  bar->nCurPanels = 3;
  bar->lSimulacion = false;
  // Set before Show(), so that the bar also follows the first resize.
  desk->bResized = [raw = bar.get()](int w, int h) {
    raw->Move(0, 0, w, h);
    raw->ReSize();
  };
  desk->Show();
  // The frame gets a raw pointer and desk keeps the ownership, so the pointer is cleared below
  // before desk is released.
  frame->oDashBoard = desk.get();
  std::vector<std::shared_ptr<controls::TMdiChild>> children;
  for (const char* title : {"Clientes", "Facturas de clientes"}) {
    auto child = controls::TMdiChild::New(0, 0, 300, 400, title, frame.get());
    child->bPainted = [raw = child.get()](gui::DeviceContext& dc) {
      paintDocument(dc, raw->nWidth(), raw->nHeight(), 0x2E8B57);
    };
    child->Activate();
    children.push_back(child);
  }
  frame->ReSize();
  // Comes after the documents are activated, so that the desktop tab is the current one in the
  // picture.
  frame->oTabs->SelectDesktop();  // the desktop tab
  // Takes the desk's size as it stands after the frame's layout, not the 100 by 100 it was created
  // with.
  bar->Move(0, 0, desk->nWidth(), desk->nHeight());
  bar->ReSize();
  shots::saveWindow(*frame->widget(), "shell-desktop-tab");
  children.clear();
  bar.reset();
  frame->oDashBoard = nullptr;
  desk.reset();
  shell::resetShellState();
  shell::resetExplorerBar();
  frame.reset();
  controls::resetMdi();
  controls::resetLooks();
}

}  // namespace

// Each function resets the shared looks at its start and end, but nothing here withdraws LLOOK07
// once shootChooser has registered it.
ZS_SCREENSHOTS(shell_chooser) {
  shootChooser();
  shootDashboard();
  shootExplorerHeads();
  shootShellWithDesktop();
}
