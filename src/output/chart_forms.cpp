// The printer-form functions of chart printing: the size of a named form and the form a printer's
// default settings select, as the printing system reports them.
#include <QPageSize>
#include <QPrinterInfo>

#include "frame/msgbox.h"
#include "gui/qt_text.h"
#include "output/chart_window.h"

namespace output {

namespace {

// Each failed step tells the user in a box titled "Atención"; the caller gets the empty result.
void formError(const char* what) { frame::MsgStop(base::Value(std::string(what)), base::Value(std::string("Atención"))); }

std::optional<QPrinterInfo> openPrinter(std::string_view cPrinter) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(gui::toQString(cPrinter));
  if (info.isNull() || cPrinter.empty()) return std::nullopt;
  return info;
}

}  // namespace

std::pair<long, long> GETSIZEFORM(std::string_view cPrinter, std::string_view cForm) {
  const std::optional<QPrinterInfo> printer = openPrinter(cPrinter);
  if (!printer) {
    formError("ERROR_OPEN_PRINTER");
    return {0, 0};
  }
  const QList<QPageSize> sizes = printer->supportedPageSizes();
  if (sizes.isEmpty()) {
    formError("ERROR_INSUFFICIENT_BUFFER");
    return {0, 0};
  }
  for (const QPageSize& size : sizes) {
    if (gui::fromQString(size.name()) != cForm && gui::fromQString(size.key()) != cForm) continue;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {static_cast<long>(mm.width() * 1000 + 0.5), static_cast<long>(mm.height() * 1000 + 0.5)};
  }
  formError("ERROR_GETFORM");
  return {0, 0};
}

std::string GETFORM(std::string_view cPrinter) {
  const std::optional<QPrinterInfo> printer = openPrinter(cPrinter);
  if (!printer) {
    formError("ERROR_OPEN_PRINTER");
    return {};
  }
  const QPageSize size = printer->defaultPageSize();
  if (!size.isValid()) {
    formError("ERROR_GETPRINTER");
    return {};
  }
  return gui::fromQString(size.name());
}

}  // namespace output
