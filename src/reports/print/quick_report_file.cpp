// The text-file device as a device of the quick report: columns and rows are characters and lines.
#include "reports/print/quick_report_file.h"

#include <memory>

#include "base/text.h"
#include "output/quick_report_device.h"
#include "reports/print/text_file_device.h"

namespace reports {

namespace {

// Lets the quick report write a text file through TQZRFile. One character counts as one unit of
// width and one line as one of height, so the positions the report works out are already character
// columns and lines. Fonts and drawn lines have no effect here. installQuickReportFileDevice must
// run before a quick report asks for a text file, since it registers the function that creates
// this device.
class TextFileReportDevice : public output::QuickReportDevice {
 public:
  explicit TextFileReportDevice(std::string_view cFile) : file_(cFile) {}
  bool hasContext() const override { return file_.hasContext(); }
  bool records() const override { return false; }
  std::string document() const override { return file_.documentName(); }
  void StartPage() override { (void)file_.StartPage(); }
  void EndPage() override { file_.EndPage(); }
  bool End() override { return file_.End(); }
  void Say(int row, int col, std::string_view text, const gui::Font&, int width, int pad) override {
    // Columns count from 1 on the file; a text is aligned inside its width by blanks.
    std::string shown(text);
    if (width > 0) {
      // Cut first, then padded: in width 5, "Totals" becomes "Total", and "12" with pad 1 gets
      // three blanks in front. Pad 0 adds none.
      shown = base::left(shown, width);
      if (pad == 1) shown = base::padL(shown, width);
      else if (pad == 2) shown = base::padC(shown, width);
    }
    // The report's column 0 is the file's column 1; -1 is passed when no width was given.
    file_.Say(row, col + 1, shown, width > 0 ? width : -1);
  }
  void Line(int, int, int, int) override {}
  int textWidth(std::string_view text, const gui::Font&) const override { return static_cast<int>(text.size()); }
  int textHeight(const gui::Font&) const override { return 1; }
  int nHorzRes() const override { return file_.nHorzRes(); }
  int nVertRes() const override { return file_.nVertRes(); }
  int nLogPixelX() const override { return file_.nLogPixelX(); }
  int nLogPixelY() const override { return file_.nLogPixelY(); }
  int GetOrientation() const override { return file_.GetOrientation(); }
  void SetLandscape() override {}

 private:
  TQZRFile file_;
};

}  // namespace

void installQuickReportFileDevice() {
  // Each call creates a new device for its file and hands ownership to the caller.
  output::setQuickReportFileDevice(
      [](std::string_view cFile) { return std::make_unique<TextFileReportDevice>(cFile); });
}

}  // namespace reports
