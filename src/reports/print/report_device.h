// The device a printed report draws on: what the report engine asks of the printer, the text-file
// device and any other output, so that one engine lays a report out for all of them.
//
// Rows and columns are device units (pixels of the printer; lines and characters of a text file),
// row first as the printer class takes them. Every drawing call does nothing on a device without a
// context (hasContext() false): a printer that could not start, a file that could not be created.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "gui/brush.h"
#include "gui/color.h"
#include "gui/font.h"
#include "gui/geometry.h"
#include "output/printer.h"

namespace reports {

// How a device takes a report's output: printed page by page, recorded for the preview, a text file,
// or recorded for HTML pages.
enum class DeviceKind { Printer, Screen, TextFile, Html };

class ReportDevice {
 public:
  virtual ~ReportDevice() = default;

  virtual DeviceKind kind() const = 0;
  virtual bool hasContext() const = 0;
  virtual std::string documentName() const = 0;

  // ---- The job ----
  // StartPage answers the number of the page started.
  virtual int StartPage() = 0;
  virtual void EndPage() = 0;
  // Ends the job; a text file is complete (and replaces an older one) only here. False when the
  // output could not be written.
  virtual bool End() = 0;

  // ---- Drawing ----
  // nPad: 0 left at the column, 1 right-aligned in nWidth, 2 centred in nWidth.
  virtual void Say(int nRow, int nCol, std::string_view cText, const gui::Font* oFont, int nWidth, gui::Color nClr,
                   bool lOpaque, int nPad) = 0;
  virtual void Line(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) = 0;
  virtual void Box(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) = 0;
  virtual void FillRect(const gui::Rect& aRect, gui::Color nColour) = 0;
  // An image file; false (and nothing drawn) when it cannot be read.
  virtual bool SayBitmap(int nRow, int nCol, std::string_view cFile, int nWidth, int nHeight) = 0;

  // ---- Measures ----
  virtual int GetTextWidth(std::string_view cText, const gui::Font& oFont) const = 0;
  virtual int GetTextHeight(std::string_view cText, const gui::Font& oFont) const = 0;
  virtual int nHorzRes() const = 0;
  virtual int nVertRes() const = 0;
  virtual double nHorzSize() const = 0;  // millimetres
  virtual double nVertSize() const = 0;
  virtual int nLogPixelX() const = 0;
  virtual int nLogPixelY() const = 0;
  // The printable area's offsets from the sheet's edge, device units.
  virtual int nOffsetX() const { return 0; }
  virtual int nOffsetY() const { return 0; }
  // Centimetres to device units {row, column}.
  virtual gui::Point Cmtr2Pix(double nRow, double nCol) const = 0;
  // Device units to millimetres {row, column}.
  virtual std::pair<double, double> Pix2Mmtr(int nRow, int nCol) const = 0;

  // ---- Settings ----
  virtual int GetOrientation() const = 0;  // 1 portrait, 2 landscape
  virtual void SetLandscape() {}
  virtual void SetCopies(int) {}
  // The text-file device takes the report's width; others ignore it.
  virtual void SetWidth(int) {}
  // The text alignment of the header texts (pad code: 0 left, 1 right, 2 centred); a text file keeps
  // its texts where they are said.
  virtual void SetTextAlign(int nPad) { nTextAlign_ = nPad; }
  int textAlign() const { return nTextAlign_; }

 private:
  int nTextAlign_ = 0;
};

// The printer object as a report device: recording pages for the preview (lScreen) or printing.
class PrinterReportDevice : public ReportDevice {
 public:
  PrinterReportDevice(std::unique_ptr<output::TPrinter> printer, bool lScreen);
  ~PrinterReportDevice() override;

  DeviceKind kind() const override { return lScreen_ ? DeviceKind::Screen : DeviceKind::Printer; }
  bool hasContext() const override { return printer_ != nullptr; }
  std::string documentName() const override;
  int StartPage() override;
  void EndPage() override;
  bool End() override;
  void Say(int nRow, int nCol, std::string_view cText, const gui::Font* oFont, int nWidth, gui::Color nClr,
           bool lOpaque, int nPad) override;
  void Line(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) override;
  void Box(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) override;
  void FillRect(const gui::Rect& aRect, gui::Color nColour) override;
  bool SayBitmap(int nRow, int nCol, std::string_view cFile, int nWidth, int nHeight) override;
  int GetTextWidth(std::string_view cText, const gui::Font& oFont) const override { return oFont.textWidth(cText); }
  int GetTextHeight(std::string_view, const gui::Font& oFont) const override { return oFont.height(); }
  int nHorzRes() const override;
  int nVertRes() const override;
  double nHorzSize() const override;
  double nVertSize() const override;
  int nLogPixelX() const override;
  int nLogPixelY() const override;
  int nOffsetX() const override;
  int nOffsetY() const override;
  gui::Point Cmtr2Pix(double nRow, double nCol) const override;
  std::pair<double, double> Pix2Mmtr(int nRow, int nCol) const override;
  int GetOrientation() const override;
  void SetLandscape() override;
  void SetCopies(int nCopies) override;

  // The printer, for the preview step that takes a recording job over; nullptr after release().
  output::TPrinter* printer() { return printer_.get(); }
  std::unique_ptr<output::TPrinter> release() { return std::move(printer_); }

 private:
  std::unique_ptr<output::TPrinter> printer_;
  bool lScreen_ = false;
};

}  // namespace reports
