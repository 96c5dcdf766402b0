// The text-file device of reports (TQZRFile): each page laid out as lines of characters and written to
// a text file, 64 lines a page, each line followed by CR LF, in the Windows character set as the
// system holds its texts.
//
// The file is written beside the target and replaces it only when the job ends complete, so a job
// that fails or is stopped half-way never empties or truncates a file the user already had.
// LFICHERO tests a name the same way, without touching an existing file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/save_file.h"
#include "reports/print/report_device.h"

namespace reports {

inline constexpr int kTextPageLines = 64;
inline constexpr const char* kFileNotCreatedText = "El fichero indicado no puede crearse.";
inline constexpr const char* kFileNotCreatedTitle = " Atención";

class TQZRFile : public ReportDevice {
 public:
  // New(file): a page of 64 lines of 80 characters; without a usable file the device has no context
  // and the engines print nothing.
  explicit TQZRFile(std::string_view cFile);
  ~TQZRFile() override;

  DeviceKind kind() const override { return DeviceKind::TextFile; }
  bool hasContext() const override { return out_.has_value(); }
  std::string documentName() const override { return cDocument; }

  void SetCurDir(std::string_view folder) { cCurDir = folder; }
  const std::string& GetCurDir() const { return cCurDir; }

  int StartPage() override;
  void EndPage() override;
  bool End() override;

  // Say(row, column, text, ..., width = the text's length): rows count from 0; a row outside the page
  // is ignored. The text, padded or cut to the width, replaces what lies under it and keeps the rest.
  void Say(int nRow, int nCol, std::string_view cText, const gui::Font* oFont, int nWidth, gui::Color nClr,
           bool lOpaque, int nPad) override;
  void Say(int nRow, int nCol, std::string_view cText, int nWidth = -1);
  void CmSay(int nRow, int nCol, std::string_view cText) { Say(nRow, nCol, cText); }
  void CharSay(int nRow, int nCol, std::string_view cText) { Say(nRow, nCol, cText); }
  // Lines, boxes, fills and images do nothing on a text file.
  void Line(int, int, int, int, const gui::Pen&) override {}
  void Box(int, int, int, int, const gui::Pen&) override {}
  void FillRect(const gui::Rect&, gui::Color) override {}
  bool SayBitmap(int, int, std::string_view, int, int) override { return false; }

  void SetHeight(int nLines);
  void SetSize(int nWidthChars, int nLines) {
    nWidth = nWidthChars;
    SetHeight(nLines);
  }
  void SetWidth(int nChars) override { nWidth = nChars; }
  void SetTextAlign(int) override {}

  int GetTextWidth(std::string_view cText, const gui::Font&) const override { return static_cast<int>(cText.size()); }
  int GetTextHeight(std::string_view, const gui::Font&) const override { return 1; }
  int CharWidth() const { return 1; }
  int CharHeight() const { return 1; }
  int nHorzRes() const override { return nWidth; }
  int nVertRes() const override { return nHeight; }
  double nHorzSize() const override { return nWidth * 25.4; }
  double nVertSize() const override { return nHeight * 25.4; }
  int nLogPixelX() const override { return 1; }
  int nLogPixelY() const override { return 1; }
  gui::Point Cmtr2Pix(double nRow, double nCol) const override {
    return {static_cast<int>(nRow), static_cast<int>(nCol)};
  }
  std::pair<double, double> Pix2Mmtr(int nRow, int nCol) const override { return {double(nRow), double(nCol)}; }
  // Landscape, so the engines never turn the page.
  int GetOrientation() const override { return 2; }
  // {width, height} in characters and lines.
  gui::Size GetPhySize() const { return {nWidth, nHeight}; }
  // What a printer does with these means nothing on a text file: they do nothing.
  void SetPos(int, int) {}
  void SetPixelMode() {}
  void SetTwipsMode() {}
  void SetLoInchMode() {}
  void SetHiInchMode() {}
  void SetLoMetricMode() {}
  void SetHiMetricMode() {}
  void SetIsotropicMode() {}
  void SetAnisotropicMode() {}
  void SetWindowExt(int, int) {}
  void SetViewPortExt(int, int) {}
  void SetPortrait() {}
  bool Setup() { return false; }
  void Rebuild() {}
  void DraftMode(bool = true) {}
  gui::Point Inch2Pix(double, double) const { return {0, 0}; }

  // The lines of the page being made.
  const std::vector<std::string>& rows() const { return aRows; }

  std::string cDocument;
  int nHeight = kTextPageLines;
  int nWidth = 80;
  int nPage = 0;
  std::string cCurDir;

 private:
  std::vector<std::string> aRows;
  std::optional<os::SaveFile> out_;
  bool failed_ = false;
  bool pageOpen_ = false;
};

// LFICHERO(file): whether the file can be created; an existing file is left as it is. An empty name is
// false without a message; a file that cannot be created shows kFileNotCreatedText.
bool LFICHERO(std::string_view cFile);

}  // namespace reports
