// The rich tooltip (with a picture and foot, and with a table), the tab strips in both looks with
// a group box, and the check list box, each once.
#include <QWidget>

#include "classic_user.h"
#include "controls/choices/tlbxcheck.h"
#include "controls/kit/appearance.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/tabs/ttabs.h"
#include "gui/application.h"
#include "gui/device_context.h"
#include "shots.h"

namespace {

using namespace controls;

// Insets a coloured square by an eighth and a white one by a third on a magenta ground: for size
// 16 the edges fall at 2 and 14, then at 5 and 11.
gui::Bitmap tipPicture(gui::Color colour, int size) {
  gui::Bitmap bmp(size, size, 0xFF00FF);
  gui::DeviceContext dc(bmp);
  dc.fillSolidRect({size / 8, size / 8, size - size / 8, size - size / 8}, colour);
  dc.fillSolidRect({size / 3, size / 3, size - size / 3, size - size / 3}, 0xFFFFFF);
  return bmp;
}

using shots::ClassicUser;

// Photographs three tooltips in turn over one owner window, which is itself never shown. Each is
// hidden before the next is built, and the owner ends last because every tip was created with a
// pointer to it.
void tooltips() {
  gui::registerResourceBitmap("SHOTTIPLEFT", tipPicture(0xB07020, 32));
  gui::registerResourceBitmap("SHOTTIPFOOT", tipPicture(0x2080C0, 16));
  auto owner = TWindow::New(0, 0, 200, 300, "Clientes");
  // The tip starts 1 by 1 because its real size depends on texts that are not set yet. The colour
  // 16777215 is 0xFFFFFF, white.
  auto tip = TC5Tooltip::New(0, 0, 1, 1, owner.get(), false, 16777215, appearance().accentColour(), 0);
  tip->cHeader = "Nuevo cliente";
  tip->cBody = "Abre una ficha en blanco para dar de alta un cliente con sus datos fiscales y de cobro.";
  tip->cBmpLeft = "SHOTTIPLEFT";
  tip->cFoot = "Pulse Alt+N";
  tip->cBmpFoot = "SHOTTIPFOOT";
  // The size is asked for only after header, body, pictures and foot are in place; asked earlier,
  // it would not count them. Move then applies it before the tip is shown.
  gui::Size s = tip->GetSize();
  tip->Move(40, 40, s.width, s.height);
  tip->Default();
  tip->Show();
  gui::runPendingEvents();
  shots::saveWindow(*tip->widget(), "tc5tooltip", false);
  tip->Hide();

  // This tip gets its content as pairs through AddLine instead of a body text. Its second colour,
  // 14474460, is 0xDCDCDC, a light grey.
  auto table = TC5Tooltip::New(0, 0, 1, 1, owner.get(), false, 16777215, 14474460, 0);
  table->cHeader = "Cliente 430000012";
  table->AddLine("Nombre", "Distribuciones Norte, S.L.");
  table->AddLine("Saldo", "1.250,00");
  table->AddLine("Riesgo", "3.000,00");
  s = table->GetSize();
  table->Move(40, 40, s.width, s.height);
  table->Default();
  table->Show();
  gui::runPendingEvents();
  shots::saveWindow(*table->widget(), "tc5tooltip-tabla", false);
  table->Hide();

  // A built-in sample (header, body and foot).
  auto sample = TC5Tooltip::New(0, 0, 1, 1, owner.get(), false, 16777215, 14474460, 0);
  sample->DatosExamp(1);
  s = sample->GetSize();
  sample->Move(40, 40, s.width, s.height);
  sample->Default();
  sample->Show();
  gui::runPendingEvents();
  shots::saveWindow(*sample->widget(), "tc5tooltip-muestra", false);
  sample->Hide();
  owner->End();
}

void tabs() {
  auto wnd = TWindow::New(0, 0, 190, 460, "Fichas");
  wnd->widget()->resize(460, 190);
  wnd->nClrPane(0xFFFFFF);
  const std::vector<std::string> prompts = {"&Clientes", "&Proveedores", "&Artículos", "A&lmacenes", "&Bancos",
                                            "&Empleados"};
  auto wide = TTabs::New(8, 0, prompts, {}, *wnd, 2, 460, 22, true);
  // It has the same six prompts as the strip above but 300 in place of 460, which leaves tabs out
  // of sight and gives the scrolling something to do.
  auto narrow = TTabs::New(40, 0, prompts, {}, *wnd, 1, 300, 22, true);
  narrow->oBtns->LButtonDown(8, 24);  // scrolled one tab on
  // ClassicUser is in force only while the next strip is created. The default comes back before
  // Show, so that strip's look rests on what it takes from the appearance in New, and the other
  // controls are untouched.
  setAppearance(std::make_unique<ClassicUser>());
  auto classic = TTabs::New(72, 0, prompts, {}, *wnd, 3, 460, 22, true);
  setAppearance(nullptr);
  auto group = TGroup::New(104, 10, 180, 450, "Datos fiscales", *wnd, gui::kNoColor, gui::kNoColor, true);
  wnd->Show();
  gui::runPendingEvents();
  shots::saveWindow(*wnd->widget(), "ttabs");
  wnd->End();
}

void checkList() {
  auto wnd = TWindow::New(0, 0, 190, 220, "Grupos");
  wnd->widget()->resize(220, 190);
  wnd->nClrPane(0xFFFFFF);
  auto list = TLbxCheck::New(10, 10, 150, 150, wnd.get(), 18);
  // Each pair holds the text and whether its box starts ticked; the mix shows both states in one
  // picture.
  for (const auto& [text, tick] : std::initializer_list<std::pair<const char*, bool>>{
           {"Ficheros", true}, {"Facturación", true}, {"Contabilidad", false}, {"Informes", true}, {"Utilidades", false}})
    list->AddItem(text, tick);
  list->Select(2);
  wnd->Show();
  // Focus is given once the window is shown, and the pending events run after it, so the picture
  // includes the focused state.
  list->SetFocus();
  gui::runPendingEvents();
  shots::saveWindow(*wnd->widget(), "tlbxcheck");
  wnd->End();
}

}  // namespace

// tabs() puts the default appearance back before it returns, so the check list is not drawn in the
// classic look.
ZS_SCREENSHOTS(tooltipsTabs) {
  tooltips();
  tabs();
  checkList();
}
