// The HTML recorder of reports (TQZWebPr): a report device that records every text, line, box and
// image of a page, in millimetres, for the paged HTML writer (output/html_pages.h). A printer object
// that never prints serves only to measure: page size, resolution, text widths.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gui/bitmap.h"
#include "output/html_pages.h"
#include "reports/print/report_device.h"

namespace reports {

inline constexpr const char* kDirExistsText = "El directorio ya existe, por favor, seleccione otro";
inline constexpr const char* kDirInvalidText = "Directorio No válido, por favor seleccione otro";
inline constexpr const char* kHtmlPlaceTitle = "Destino del Listado/Informe.";
inline constexpr int kHtmlPlaceHelpId = 999900400;

class TQZWebPr : public ReportDevice {
 public:
  // New(document): the writer's job folder inside cWorkParent (the user's HTML work folder when empty).
  explicit TQZWebPr(std::string_view cDocument, std::string_view cWorkParent = {});
  ~TQZWebPr() override;

  DeviceKind kind() const override { return DeviceKind::Html; }
  bool hasContext() const override;  // false once the writer was released
  std::string documentName() const override { return cDocument_; }
  int StartPage() override;
  void EndPage() override;
  bool End() override;
  void Say(int nRow, int nCol, std::string_view cText, const gui::Font* oFont, int nWidth, gui::Color nClr,
           bool lOpaque, int nPad) override;
  void Line(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) override;
  void Box(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) override;
  void FillRect(const gui::Rect&, gui::Color) override {}
  bool SayBitmap(int nRow, int nCol, std::string_view cFile, int nWidth, int nHeight) override;
  int GetTextWidth(std::string_view cText, const gui::Font& oFont) const override { return oFont.textWidth(cText); }
  int GetTextHeight(std::string_view, const gui::Font& oFont) const override { return oFont.height(); }
  int nHorzRes() const override { return measure_.nHorzRes(); }
  int nVertRes() const override { return measure_.nVertRes(); }
  double nHorzSize() const override { return measure_.nHorzSize(); }
  double nVertSize() const override { return measure_.nVertSize(); }
  int nLogPixelX() const override { return measure_.nLogPixelX(); }
  int nLogPixelY() const override { return measure_.nLogPixelY(); }
  gui::Point Cmtr2Pix(double nRow, double nCol) const override { return measure_.Cmtr2Pix(nRow, nCol); }
  std::pair<double, double> Pix2Mmtr(int nRow, int nCol) const override { return measure_.Pix2Mmtr(nRow, nCol); }
  int GetOrientation() const override { return measure_.GetOrientation(); }
  void SetLandscape() override;

  // SelectFont(font, colour): the writer's entry for the font (looked up or registered); 0 without a
  // writer.
  int SelectFont(const gui::Font& oFont, gui::Color nClr);
  // QZTextOut(row, column, text, pad, font entry): records the trimmed text, measured in the entry's
  // font; pad 0 keeps the column ("L"), 1 ends the text there ("R"), 2 centres it there ("C"),
  // another keeps it ("I").
  void QZTextOut(int nRow, int nCol, std::string_view cText, int nPad, int nFontEntry);
  // QZLine / QZRectangle(top, left, bottom, right, colour, width, style): a line or a box; the width
  // in points of the page (pixels / (pixels per inch / 72)).
  void QZLine(int nTop, int nLeft, int nBottom, int nRight, gui::Color nClr, int nWidth, int nStyle);
  void QZRectangle(int nTop, int nLeft, int nBottom, int nRight, gui::Color nClr, int nWidth, int nStyle);

  // QZDibDraw(top, left, file, width, height): records the image (its name without folder) at the
  // corner with its size in millimetres and copies it into the writer's work folder; false when
  // the file cannot be copied.
  bool QZDibDraw(int nTop, int nLeft, std::string_view cFile, int nWidth, int nHeight);
  // Images given as objects are not recorded.
  void SayImage(int, int, const gui::Bitmap&, int = 0, int = 0) {}
  // The page in device units (vertical and horizontal resolution).
  int nHeight() const { return nVertRes(); }
  int nWidth() const { return nHorzRes(); }
  bool Ok() const { return oQZWeb && oQZWeb->Ok(); }

  output::TQZWeb& web() { return *oQZWeb; }
  std::unique_ptr<output::TQZWeb> releaseWeb() { return std::move(oQZWeb); }

 private:
  double rowMM(int nRow) const;
  double colMM(int nCol) const;
  std::string cDocument_;
  PrinterReportDevice measure_;
  std::unique_ptr<output::TQZWeb> oQZWeb;
};

// SetUbication: dialog 20180 asks where the pages go (folder, sub-folder, navigator name, date and
// time, mail, open); accepted, the pages move there. A folder that exists or cannot be written keeps
// the dialog open with its message. Cancelled, this job's files are erased. Whether they were placed.
// lMail: the pages were asked for by mail (a listing whose destination is mail): the mail box starts
// ticked (and the open box disabled by it).
bool SetUbication(output::TQZWeb& oWeb, bool lMail = false);

}  // namespace reports
