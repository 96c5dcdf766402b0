// The destination question of the listing engine (dialog 20070) and the destinations it offers.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/pictures/kit_pictures.h"
#include "dbf/workarea.h"
#include "dictionary/header_models.h"
#include "dictionary/tdictqz.h"
#include "frame/msgbox.h"
#include "gui/control_widgets.h"
#include "gui/dialog_template.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/window_tree.h"
#include "listings/engine.h"
#include "listings/listing_printer.h"
#include "listings/printer_setup.h"
#include "listings/printer_table.h"
#include "reports/definitions/pickers.h"

namespace listings {

namespace {

// Buttons of the dialog and the destination each one chooses.
struct DestinationButton {
  int id;
  int code;
};
constexpr DestinationButton kButtons[] = {
    {410, kDestPrinter}, {412, kDestPrintDialog}, {413, kDestScreen},      {414, kDestFile},
    {415, kDestWeb},     {416, kDestWeb2},        {417, kDestSpreadsheet},
};

// The help topic of the question.
constexpr int kDestinationHelpId = 999000009;

// The header models are the dictionary set's CabeH; "" when no set is open.
std::string headerModelsAlias() {
  const std::string alias = dictionary::TDictQZ::alias(dictionary::SetTable::CabeH);
  return !alias.empty() && dbf::areaOf(alias) != nullptr ? alias : std::string();
}

// The code of the last model marked active ("" when none); the table's order and record are kept.
std::string lastActiveModel(const std::string& alias) {
  dbf::WorkArea* area = alias.empty() ? nullptr : dbf::areaOf(alias);
  if (area == nullptr) return {};
  const std::uint32_t recno = area->recNo();
  std::string found;
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip(1)) {
    base::Value active;
    base::Value code;
    if (area->fieldGet("ACTIVO", active) && active.isLogical() && active.logical() && area->fieldGet("COD", code) &&
        code.isText())
      found = base::allTrim(code.text());
  }
  (void)area->goTo(recno);
  return found;
}

// The description of model `code`; nullopt when no model has it.
std::optional<std::string> headerModelDescription(std::string_view code) {
  const std::string alias = headerModelsAlias();
  if (alias.empty() || base::allTrim(code).empty()) return std::nullopt;
  const std::optional<dictionary::HeaderModel> model = dictionary::readHeaderModel(base::allTrim(code), alias);
  if (!model) return std::nullopt;
  return base::allTrim(model->cDescrip);
}

// The model proposed: the one given when it exists, else the last marked active.
std::string proposedHeaderModel(std::string_view given) {
  if (headerModelDescription(given)) return base::allTrim(given);
  return lastActiveModel(headerModelsAlias());
}

}  // namespace

int offeredDestinations(int mask) {
  if (mask & kDestPrinter) mask |= kDestPrintDialog;
  int offered = 0;
  for (int code : {kDestPrinter, kDestPrintDialog, kDestWeb, kDestWeb2})
    if ((mask & code) && hasListingPrinterFactory(code)) offered |= code;
  // A printer needs a program that holds printer objects (an installed factory) and a main printer
  // in the user's table.
  if ((offered & (kDestPrinter | kDestPrintDialog)) && !mainPrinter()) offered &= ~(kDestPrinter | kDestPrintDialog);
  if ((mask & kDestScreen) && hasScreenViewer()) offered |= kDestScreen;
  if (mask & kDestFile) offered |= kDestFile;
  if (mask & kDestSpreadsheet) offered |= kDestSpreadsheet;
  return offered;
}

int SELDESTINO(int mask, int& destination, bool noHeader, std::string& headerModel, int& margin, int& copies) {
  destination = -1;
  if (LSETDIRECTOAFICHERO()) {
    destination = kDestFile;
    return 1;
  }
  const gui::DialogTemplate* t = gui::findDialogTemplate("20070");
  if (!t) return 1;
  std::unique_ptr<gui::DialogWindow> dialog(gui::DialogWindow::fromTemplate(*t));
  int chosen = -1;
  gui::DialogWindow* window = dialog.get();
  // The main printer's name and the buttons it decides; again after the printer table was configured.
  auto showPrinters = [window, mask] {
    const int offered = offeredDestinations(mask);
    const std::optional<PrinterRecord> main = mainPrinter();
    if (auto* label = window->control(101))
      label->setText(main ? main->cNombre + " en " + main->cPuerto : "No hay impresoras instaladas en la aplicación");
    for (const DestinationButton& b : kButtons)
      if (auto* button = window->control(b.id)) gui::enableWindow(*button->widget(), (offered & b.code) != 0);
  };
  // The header model: proposed when it exists, else the last one marked active; its description
  // beside it, and a code that names no model is refused before any destination is taken.
  const bool withHeader = !noHeader;
  auto* modelEdit = dialog->control(100);
  auto* modelLabel = dialog->control(90);
  auto showDescription = [modelEdit, modelLabel] {
    if (!modelEdit || !modelLabel) return;
    modelLabel->setText(headerModelDescription(modelEdit->text()).value_or(std::string()));
  };
  auto modelAccepted = [modelEdit, withHeader] {
    if (!withHeader || !modelEdit || base::allTrim(modelEdit->text()).empty()) return true;
    if (headerModelDescription(modelEdit->text())) return true;
    (void)frame::MsgStop(base::Value(" Cabecera no existe"), base::Value("Atención"));
    gui::setFocus(*modelEdit->widget());
    return false;
  };
  for (const DestinationButton& b : kButtons) {
    auto* button = dynamic_cast<gui::ButtonWidget*>(dialog->control(b.id));
    if (!button) continue;
    const int code = b.code;
    button->onClick = [window, &chosen, code, modelAccepted] {
      if (!modelAccepted()) return;
      chosen = code;
      window->end(1);
    };
  }
  showPrinters();
  // The printer table is configured only where a printer can be listed to: a program that holds no
  // printer object would keep a table nothing reads.
  if (auto* configure = dynamic_cast<gui::ButtonWidget*>(dialog->control(411))) {
    gui::enableWindow(*configure->widget(), (mask & kDestPrinter) != 0 && hasListingPrinterFactory(kDestPrinter));
    configure->onClick = [showPrinters] {
      (void)CONFDESTINO();
      showPrinters();
    };
  }
  if (auto* cancel = dynamic_cast<gui::ButtonWidget*>(dialog->control(400)))
    cancel->onClick = [window, &chosen] {
      chosen = -1;
      window->end(0);
    };
  if (auto* help = dynamic_cast<gui::ButtonWidget*>(dialog->control(401)))
    help->onClick = [] {
      base::Value topic[] = {base::Value(kDestinationHelpId)};
      (void)base::tryCallFunction("HELPTOPIC", base::Args(topic, 1));
    };
  if (modelEdit) {
    if (auto* edit = dynamic_cast<gui::EditWidget*>(modelEdit)) edit->setTextLimit(3);
    modelEdit->setText(withHeader ? proposedHeaderModel(headerModel) : base::allTrim(headerModel).substr(0, 3));
    if (auto* edit = dynamic_cast<gui::EditWidget*>(modelEdit)) edit->onEdited = showDescription;
    showDescription();
  }
  if (auto* picture = dynamic_cast<gui::BitmapWidget*>(dialog->control(600))) {
    controls::registerKitPictures();
    if (std::optional<gui::Bitmap> lupa = gui::findResourceBitmap("Lupa")) picture->setBitmap(*lupa);
    gui::setToolTip(*picture->widget(), "Búsqueda de modelo de cabecera");
    // The model search starts at the typed code (the top when it names none) and leaves the table
    // where it was.
    picture->onClick = [modelEdit, showDescription] {
      const std::string alias = headerModelsAlias();
      dbf::WorkArea* area = alias.empty() ? nullptr : dbf::areaOf(alias);
      if (area == nullptr || !modelEdit) return;
      const std::uint32_t recno = area->recNo();
      const int order = area->orderNumber();
      (void)area->setOrderNumber(1);
      if (!area->seek(base::Value(base::allTrim(modelEdit->text())), false)) (void)area->goTop();
      const std::optional<std::string> code = reports::UFIND(alias);
      (void)area->setOrderNumber(order);
      (void)area->goTo(recno);
      if (!code) return;
      modelEdit->setText(*code);
      showDescription();
    };
  }
  for (int id : {100, 90, 600})
    if (auto* c = dialog->control(id); c && noHeader) gui::enableWindow(*c->widget(), false);
  if (auto* m = dialog->control(111)) m->setText(base::str(margin < 0 ? 0 : margin, 4));
  if (auto* c = dialog->control(112)) c->setText(base::str(copies < 1 ? 1 : copies, 4));
  gui::ModalInfo info;
  info.kind = gui::ModalKind::Dialog;
  (void)gui::runModal(*dialog, info);
  destination = chosen;
  if (auto* model = dialog->control(100); model && !noHeader) headerModel = base::allTrim(model->text());
  if (auto* m = dialog->control(111)) margin = std::max(0, static_cast<int>(base::val(base::allTrim(m->text()))));
  if (auto* c = dialog->control(112)) copies = std::max(1, static_cast<int>(base::val(base::allTrim(c->text()))));
  return 1;
}

}  // namespace listings
