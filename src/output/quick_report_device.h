// What the quick report prints on: the printer object (printed or recorded for the preview), or a
// text-file device whose pages are lines of characters. The report measures and places its texts
// through the device, so the same layout works in pixels and in characters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/font.h"

namespace output {

class TPrinter;

class QuickReportDevice {
 public:
  virtual ~QuickReportDevice() = default;
  // False when the device could not be made (the report is then left uncreated).
  virtual bool hasContext() const = 0;
  // Pages are recorded for the preview.
  virtual bool records() const = 0;
  virtual std::string document() const = 0;
  virtual void StartPage() = 0;
  virtual void EndPage() = 0;
  // Ends the job; false when its output could not be written.
  virtual bool End() = 0;
  // nPad: 0 left, 1 right, 2 centred within nWidth (0: the text's own width).
  virtual void Say(int nRow, int nCol, std::string_view cText, const gui::Font& oFont, int nWidth, int nPad) = 0;
  virtual void Line(int nTop, int nLeft, int nBottom, int nRight) = 0;
  virtual int textWidth(std::string_view cText, const gui::Font& oFont) const = 0;
  virtual int textHeight(const gui::Font& oFont) const = 0;
  virtual int nHorzRes() const = 0;
  virtual int nVertRes() const = 0;
  virtual int nLogPixelX() const = 0;
  virtual int nLogPixelY() const = 0;
  virtual int GetOrientation() const = 0;  // 1 portrait, 2 landscape
  virtual void SetLandscape() = 0;
  // The printer object behind the device; nullptr for other devices.
  virtual TPrinter* printer() { return nullptr; }
};

// The printer object as a device of the quick report.
std::unique_ptr<QuickReportDevice> printerReportDevice(TPrinter& oPrinter);

// The text-file device TQZRFile(cFile) of a report with a file name and neither printer nor screen.
// The report layer, which owns that device, installs the factory; without it such a report is left
// uncreated.
using QuickReportFileFactory = std::function<std::unique_ptr<QuickReportDevice>(std::string_view cFile)>;
void setQuickReportFileDevice(QuickReportFileFactory factory);
std::unique_ptr<QuickReportDevice> quickReportFileDevice(std::string_view cFile);

}  // namespace output
