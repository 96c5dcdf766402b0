// The printer object as a device of the quick report, and the text-file device's factory.
#include "output/quick_report_device.h"

#include <algorithm>

#include "gui/brush.h"
#include "output/printer.h"

namespace output {

namespace {

// Forwards the report's calls to a TPrinter it only refers to, so that printer must outlive the
// adapter.
class PrinterReportDevice : public QuickReportDevice {
 public:
  explicit PrinterReportDevice(TPrinter& p) : p_(p) {}
  bool hasContext() const override { return true; }
  bool records() const override { return p_.lMeta; }
  std::string document() const override { return p_.cDocument; }
  void StartPage() override { p_.StartPage(); }
  void EndPage() override { p_.EndPage(); }
  // Answers true in every case; no outcome of the printer's job is passed on.
  bool End() override {
    p_.End();
    return true;
  }
  // A width of 0 lets the text take its own width, and the transparent mode leaves what lies
  // behind the text visible.
  void Say(int row, int col, std::string_view text, const gui::Font& font, int width, int pad) override {
    p_.Say(row, col, text, &font, width, 0, gui::BkMode::Transparent, pad);
  }
  void Line(int top, int left, int bottom, int right) override {
    // The pen thickens with the resolution: 4 pixels at 600 dots per inch, while at 96 the
    // division gives 0 and is raised to 1.
    const gui::Pen pen{gui::PenStyle::Solid, std::max(1, p_.nLogPixelY() / 150), 0};
    p_.Line(top, left, bottom, right, &pen);
  }
  int textWidth(std::string_view text, const gui::Font& font) const override { return font.textWidth(text); }
  int textHeight(const gui::Font& font) const override { return font.height(); }
  int nHorzRes() const override { return p_.nHorzRes(); }
  int nVertRes() const override { return p_.nVertRes(); }
  int nLogPixelX() const override { return p_.nLogPixelX(); }
  int nLogPixelY() const override { return p_.nLogPixelY(); }
  int GetOrientation() const override { return p_.GetOrientation(); }
  void SetLandscape() override { p_.SetLandscape(); }
  TPrinter* printer() override { return &p_; }

 private:
  TPrinter& p_;
};

// One factory shared by the setter and the maker, built on first use so that it exists whenever it
// is installed.
QuickReportFileFactory& fileFactory() {
  static QuickReportFileFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<QuickReportDevice> printerReportDevice(TPrinter& oPrinter) {
  return std::make_unique<PrinterReportDevice>(oPrinter);
}

void setQuickReportFileDevice(QuickReportFileFactory factory) { fileFactory() = std::move(factory); }

std::unique_ptr<QuickReportDevice> quickReportFileDevice(std::string_view cFile) {
  // Calling an empty std::function would throw, so the null pointer answers for a factory not
  // installed.
  return fileFactory() ? fileFactory()(cFile) : nullptr;
}

}  // namespace output
