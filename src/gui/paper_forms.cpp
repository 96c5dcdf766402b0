// Paper forms of printers (contract in paper_forms.h), as Qt's printer information reports them.
#include "gui/paper_forms.h"

#include <QPageSize>
#include <QPrinterInfo>

#include "gui/qt_text.h"

namespace gui {

namespace {

PaperForm formOf(const QPageSize& size) {
  PaperForm form;
  form.name = fromQString(size.name());
  form.key = fromQString(size.key());
  form.windowsId = size.windowsId();
  const QSizeF mm = size.size(QPageSize::Millimeter);
  form.widthMm = mm.width();
  form.heightMm = mm.height();
  return form;
}

std::optional<QPrinterInfo> printerInfo(std::string_view printer) {
  if (printer.empty()) return std::nullopt;
  const QPrinterInfo info = QPrinterInfo::printerInfo(toQString(printer));
  if (info.isNull()) return std::nullopt;
  return info;
}

}  // namespace

bool isPrinterKnown(std::string_view printer) { return printerInfo(printer).has_value(); }

std::vector<PaperForm> printerForms(std::string_view printer) {
  std::vector<PaperForm> forms;
  if (const std::optional<QPrinterInfo> info = printerInfo(printer))
    for (const QPageSize& size : info->supportedPageSizes()) forms.push_back(formOf(size));
  return forms;
}

std::optional<PaperForm> printerDefaultForm(std::string_view printer) {
  const std::optional<QPrinterInfo> info = printerInfo(printer);
  if (!info) return std::nullopt;
  const QPageSize size = info->defaultPageSize();
  if (!size.isValid()) return std::nullopt;
  return formOf(size);
}

PaperForm paperFormA4() { return formOf(QPageSize(QPageSize::A4)); }

}  // namespace gui
