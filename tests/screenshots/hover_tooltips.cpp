// The rich tooltip shown by the mouse resting on a button (with the window behind it), a tooltip
// hosting a transparent dialog, and the check list box scrolled with its scroll bar.
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "controls/choices/tlbxcheck.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tooltip_timing.h"
#include "controls/kit/tsay.h"
#include "gui/application.h"
#include "gui/dialog_template.h"
#include "shots.h"

namespace {

using namespace controls;

// The window with the tooltip drawn where it shows on the screen.
void saveWithTooltip(QWidget& window, const std::string& name) {
  // grab draws only the window and its children, so the tooltip, a separate window, is grabbed on
  // its own and painted over the image. With no tooltip showing, the plain window is saved.
  QImage image = window.grab().toImage();
  if (std::shared_ptr<TC5Tooltip> tip = currentToolTip(); tip && tip->widget()) {
    const QImage popup = tip->widget()->grab().toImage();
    const QPoint at = window.mapFromGlobal(tip->widget()->pos());
    // The canvas grows downwards to hold a tooltip that hangs below the window: with a window 120
    // high and a tooltip 60 high at y 100, it becomes 164. The width stays the window's, so
    // whatever passes the right edge is cut.
    const int height = std::max(image.height(), at.y() + popup.height() + 4);
    QImage canvas(image.width(), height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.drawImage(0, 0, image);
    // Clipping to the tooltip's mask, moved to where it is drawn, leaves the window visible around
    // a shaped outline. An empty mask means the widget has none, and then its whole rectangle is
    // drawn.
    p.setClipRegion(tip->widget()->mask().isEmpty() ? QRegion(popup.rect()).translated(at)
                                                    : tip->widget()->mask().translated(at));
    p.drawImage(at, popup);
    p.end();
    image = canvas;
  }
  image.save(QString::fromStdString((shots::folder() / (name + ".png")).string()));
}

// Takes the tooltip without a real mouse or a real wait: the window is shown, the label receives
// an enter event and the delay is declared over by a direct call. The steps must keep this order,
// since saveWithTooltip finds the tooltip through currentToolTip.
void hover() {
  auto wnd = TWindow::New(0, 0, 120, 320, "Clientes");
  wnd->widget()->resize(320, 120);
  wnd->SetColor(0, 0xFFFFFF);
  // Two framed labels stand for the bar's buttons: any window with a tooltip text shows it.
  auto makeButton = [&](const char* caption, int left) {
    return TSay::New(10, left, TextSource(caption), *wnd, {}, {}, true, false, true, true, 0, 0xF0E0D0, 90, 28);
  };
  auto save = makeButton("Guardar", 10);
  save->cToolTip("Guardar la ficha");
  save->cToolTipEx("Graba los cambios de la ficha del cliente y la deja abierta para seguir trabajando.");
  save->cMsg("Alt+G guarda la ficha");
  auto print = makeButton("Imprimir", 110);
  print->cToolTip("Imprimir");
  wnd->Show();
  gui::runPendingEvents();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(save->widget(), &enter);
  toolTipDelayElapsed();  // the mouse rested on the button
  gui::runPendingEvents();
  saveWithTooltip(*wnd->widget(), "tooltip-hover");
  // The current tooltip is shared by all windows, so it is hidden before its window ends.
  HideToolTip();
  wnd->End();
}

// Shows a tooltip whose content is a dialog template registered here at run time. The owner window
// is created but not shown, so only the tooltip is saved.
void hostedDialog() {
  (void)gui::registerDialogTemplates("DIALOG SHOTTIPFICHA 150 48\n"
                                     "  LABEL -1 6 4 60 10 \"Saldo\"\n"
                                     "  LABEL 101 70 4 70 10 \"1.250,00\"\n"
                                     "  LABEL -1 6 18 60 10 \"Riesgo\"\n"
                                     "  LABEL 102 70 18 70 10 \"3.000,00\"\n"
                                     "  LABEL -1 6 32 60 10 \"Vencido\"\n"
                                     "  LABEL 103 70 32 70 10 \"0,00\"\n"
                                     "END\n",
                                     "shots");
  auto owner = TWindow::New(0, 0, 200, 300, "Clientes");
  auto tip = TC5Tooltip::New(40, 40, 1, 1, owner.get(), false, 16777215, 14474460, 0);
  // Must be the name registered above, and is set before Show.
  tip->cResName = "SHOTTIPFICHA";
  tip->Show(40, 40);
  gui::runPendingEvents();
  shots::saveWindow(*tip->widget(), "tooltip-dialogo", false);
  tip->Hide();
  owner->End();
}

void scrolledCheckList() {
  auto wnd = TWindow::New(0, 0, 190, 220, "Permisos");
  wnd->widget()->resize(220, 190);
  wnd->nClrPane(0xFFFFFF);
  auto list = TLbxCheck::New(10, 10, 150, 150, wnd.get(), 18);
  const char* entries[] = {"Clientes",   "Proveedores", "Artículos",  "Almacenes", "Bancos",  "Empleados",
                           "Facturas",   "Albaranes",   "Pedidos",    "Recibos",   "Remesas", "Informes"};
  int i = 0;
  // i is raised before the test, so the third, sixth, ninth and twelfth entries (Artículos,
  // Empleados, Pedidos and Informes) are added with false and the rest with true.
  for (const char* e : entries) list->AddItem(e, ++i % 3 != 0);
  list->Select(7);
  // Set after Select, so that this call has the last word on which entry heads the list.
  list->SetTopItem(4);
  wnd->Show();
  list->SetFocus();
  gui::runPendingEvents();
  shots::saveWindow(*wnd->widget(), "tlbxcheck-scroll");
  wnd->End();
}

}  // namespace

// The pictures do not depend on one another: each function builds its own window and ends it, and
// the two that show a tooltip hide it first.
ZS_SCREENSHOTS(hoverTooltips) {
  hover();
  hostedDialog();
  scrolledCheckList();
}
