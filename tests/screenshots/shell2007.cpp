// Pictures of the 2007 shell: the main frame with its left panel (title bar with the pin, the
// bar of option groups at its foot, the vertical menu of an option group with headings, separators, items with pictures, one under the
// mouse and one disabled), the splitter and two document windows side by side; and the same frame
// with the panel folded to its strip; a menu longer than the panel, scrolled, with the panel's scroll
// bar; and the 2010 shell, where the favourites bar stands in for the main button bar.
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/looks.h"
#include "controls/mdi/tmdi.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "shell/favourites/favourites_frame.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/outlook_load.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"
#include "shell/navigation/vmenu_load.h"
#include "shell/shell_left.h"

#include "shots.h"

namespace {

using shell::VMenuEntry;

// Small pictures of our own: a coloured square on magenta (the mask colour).
void registerShellPictures() {
  const struct {
    const char* name;
    gui::Color colour;
  } pictures[] = {{"VM_CLIENTES", 0x2E8B57}, {"VM_FACTURAS", 0xD2691E}, {"VM_PEDIDOS", 0xB06010},
                  {"VM_PROVEEDORES", 0x2020C0}, {"VM_ARTICULOS", 0x8B008B}};
  for (const auto& p : pictures) {
    gui::Bitmap bmp(16, 16, 0xFF00FF);
    {
      gui::DeviceContext dc(bmp);
      dc.fillSolidRect({2, 2, 14, 14}, p.colour);
      dc.fillSolidRect({5, 5, 11, 11}, 0xFFFFFF);
    }
    gui::registerResourceBitmap(p.name, bmp);
  }
}

VMenuEntry entry(VMenuEntry::Kind kind, const char* caption = "", const char* image = "", bool disabled = false) {
  VMenuEntry e;
  e.kind = kind;
  e.caption = caption;
  e.image = image;
  e.alwaysDisabled = disabled;
  return e;
}

std::vector<VMenuEntry> salesGroup() {
  using K = VMenuEntry::Kind;
  return {entry(K::Heading, "Ventas"),       entry(K::Separator),
          entry(K::Spacer),                   entry(K::Item, "Clientes", "VM_CLIENTES"),
          entry(K::Item, "Artículos", "VM_ARTICULOS"), entry(K::Item, "Pedidos de clientes", "VM_PEDIDOS"),
          entry(K::Item, "Facturas de clientes", "VM_FACTURAS"), entry(K::Item, "Estadísticas de ventas"),
          entry(K::Spacer),                   entry(K::Heading, "Compras"),
          entry(K::Separator),                entry(K::Spacer),
          entry(K::Item, "Proveedores", "VM_PROVEEDORES"), entry(K::Item, "Facturas de proveedores", "VM_FACTURAS"),
          entry(K::Item, "Cierre del ejercicio", "", true)};
}

// Two document windows with their button bars, side by side in a mosaic of the frame.
struct DocumentWindows {
  std::vector<std::shared_ptr<controls::TMdiChild>> children;
  std::vector<std::shared_ptr<controls::TBar>> bars;
};

DocumentWindows openDocumentWindows(controls::TMdiFrame& frame) {
  DocumentWindows docs;
  for (const char* title : {"1Clientes", "Facturas de clientes"}) {
    auto child = controls::TMdiChild::New(0, 0, 300, 400, title, &frame);
    child->Activate();
    auto bar = controls::TBar::New(*child, 29, 29, false, "TOP");
    for (const char* res : {"VM_CLIENTES", "VM_FACTURAS", "VM_PEDIDOS"}) {
      controls::BtnBmpDef def;
      def.cResName1 = res;
      def.bAction = [] {};
      def.lBorder = false;
      controls::TBtnBmp::NewBar(def, *bar);
    }
    docs.children.push_back(child);
    docs.bars.push_back(bar);
  }
  frame.lMosaico = true;
  frame.lMosaicoHorizontal = false;
  frame.ReSize(true);
  for (auto& bar : docs.bars) bar->ResizeLFF2();
  return docs;
}

void shootShell(const char* name, bool folded, bool popup = false, bool tall = false) {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  controls::resetLooks();
  controls::resetMdi();
  shell::resetShellState();
  registerShellPictures();

  auto frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
  frame->Activate();
  (void)shell::CREALEFT("Olvarin 2011", frame.get());
  shell::TVMenu* menu = shell::OVMENU();
  // The bar of option groups at the panel's foot: three large buttons, two more as icons.
  if (shell::TOutlookBar* groups = shell::OACCESOS()) {
    const struct {
      const char* caption;
      const char* picture;
    } options[] = {{"Ventas", "VM_CLIENTES"}, {"Compras", "VM_PROVEEDORES"}, {"Almacén", "VM_ARTICULOS"},
                   {"Contabilidad", "VM_FACTURAS"}, {"Inicio", "VM_PEDIDOS"}};
    for (const auto& o : options) groups->AddItem(o.caption, o.picture, o.picture, nullptr, nullptr);
    groups->Show();
    groups->ShowItems(3);
    groups->nOption(1);
    shell::OPANELLEFT()->layoutChildren();
  }
  std::vector<VMenuEntry> entries = salesGroup();
  if (tall) {
    // More entries than the inner panel holds: its scroll bar shows, scrolled two steps down.
    for (const char* more : {"Almacenes", "Inventario", "Traspasos", "Tarifas", "Ofertas", "Agentes", "Rutas",
                             "Transportistas", "Formas de pago", "Bancos", "Remesas", "Recibos", "Cartera",
                             "Vencimientos", "Riesgos", "Comisiones", "Portes", "Envases", "Lotes", "Series"})
      entries.push_back(entry(VMenuEntry::Kind::Item, more, "VM_ARTICULOS"));
  }
  menu->SetItems(shell::vmenuItems(entries));
  menu->MouseMove(menu->items()[5]->nTop() + 2, 60);  // the mouse over "Pedidos de clientes"

  DocumentWindows docs = openDocumentWindows(*frame);
  std::vector<std::shared_ptr<controls::TBar>>& bars = docs.bars;
  if (folded) {
    shell::foldLeftPanel();
    for (auto& bar : bars) bar->ResizeLFF2();
  }
  if (tall)
    if (auto* inner = dynamic_cast<shell::TPanelC*>(shell::OPANELLEFT()->oClient.get())) {
      inner->updateScrollRange();
      inner->VScroll(shell::SB_LINEDOWN);
      inner->VScroll(shell::SB_LINEDOWN);
    }
  shots::saveWindow(*frame->widget(), name);
  if (popup) {
    // A click on the folded strip beside its pin: the title and the menu in a popup.
    shell::TPanelC* panel = shell::OPANELLEFT();
    panel->ShowInPopup();
    if (panel->oTool) shots::saveWindow(*panel->oTool->widget(), "shell2007-panel-popup", false);
    panel->Dockear();
  }

  docs = {};
  shell::resetShellState();
  frame.reset();
  controls::resetMdi();
  controls::resetLooks();
}

// The 2010 shell: the black look with the favourites bar in place of the main button bar (its
// buttons mirrored into the favourites group) above two document windows.
void shootShell2010() {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  controls::resetLooks();
  controls::resetMdi();
  shell::resetShellState();
  registerShellPictures();
  shell::installFavouritesBar();

  auto frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
  frame->Activate();
  auto mainBar = controls::TBar::New(*frame, 25, 27, true);
  for (const char* res : {"VM_CLIENTES", "VM_FACTURAS", "VM_PEDIDOS", "VM_PROVEEDORES"}) {
    controls::BtnBmpDef def;
    def.cResName1 = res;
    def.cToolTip = res + 3;
    def.bAction = [] {};
    controls::TBtnBmp::NewBar(def, *mainBar);
  }
  // The black look once the bar exists: the favourites bar takes its place.
  (void)frame->SetBlackLook(true);
  DocumentWindows docs = openDocumentWindows(*frame);
  shots::saveWindow(*frame->widget(), "shell2010-favourites");

  docs = {};
  mainBar.reset();
  frame.reset();
  shell::installFavouritesBar(false);
  shell::resetShellState();
  controls::resetMdi();
  controls::resetLooks();
}

// A panel with a button bar at its top and the tabs' combo box NewTab puts on it.
void shootPanelTabs() {
  shell::resetShellState();
  registerShellPictures();
  auto host = controls::TWindow::New(0, 0, 160, 460, "Panel");
  auto panel = shell::TPanelC::New(0, 0, 160, 460, *host, 16777215);
  auto bar = controls::TBar::NewAt(0, 0, 460, 36, 29, 29, *panel, true, "TOP", 1);
  for (const char* res : {"VM_CLIENTES", "VM_FACTURAS"}) {
    controls::BtnBmpDef def;
    def.cResName1 = res;
    def.bAction = [] {};
    controls::TBtnBmp::NewBar(def, *bar);
  }
  bar->BtnAdjust();
  panel->oTop = bar;
  auto combo = panel->NewTab({"Clientes", "Proveedores", "Artículos"});
  if (combo) combo->Set("Proveedores");
  host->Activate(false, true);
  shots::saveWindow(*host->widget(), "shell-panel-tabs");
  combo.reset();
  bar.reset();
  panel.reset();
  host.reset();
  shell::resetShellState();
}

}  // namespace

ZS_SCREENSHOTS(shell2007) {
  shootShell("shell2007-left-panel", false);
  shootShell("shell2007-folded", true, true);
  shootShell("shell2007-scrolled-menu", false, false, true);
  shootShell2010();
  shootPanelTabs();
}
