// The printer-form functions of chart printing: the size of a named form and the form a printer's
// default settings select, as the printing system reports them.
#include "frame/msgbox.h"
#include "gui/paper_forms.h"
#include "output/chart_window.h"

namespace output {

namespace {

// Each failed step tells the user in a box titled "Atención"; the caller gets the empty result.
void formError(const char* what) { frame::MsgStop(base::Value(std::string(what)), base::Value(std::string("Atención"))); }

}  // namespace

std::pair<long, long> GETSIZEFORM(std::string_view cPrinter, std::string_view cForm) {
  if (!gui::isPrinterKnown(cPrinter)) {
    formError("ERROR_OPEN_PRINTER");
    return {0, 0};
  }
  const std::vector<gui::PaperForm> forms = gui::printerForms(cPrinter);
  if (forms.empty()) {
    formError("ERROR_INSUFFICIENT_BUFFER");
    return {0, 0};
  }
  for (const gui::PaperForm& form : forms) {
    if (form.name != cForm && form.key != cForm) continue;
    return {static_cast<long>(form.widthMm * 1000 + 0.5), static_cast<long>(form.heightMm * 1000 + 0.5)};
  }
  formError("ERROR_GETFORM");
  return {0, 0};
}

std::string GETFORM(std::string_view cPrinter) {
  if (!gui::isPrinterKnown(cPrinter)) {
    formError("ERROR_OPEN_PRINTER");
    return {};
  }
  const std::optional<gui::PaperForm> form = gui::printerDefaultForm(cPrinter);
  if (!form) {
    formError("ERROR_GETPRINTER");
    return {};
  }
  return form->name;
}

}  // namespace output
