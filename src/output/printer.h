// The printer object every printed output goes through, and the print commands over it.
//
// A job draws through a gui::DeviceContext (hDCOut) in the device pixels of its printer: coordinates are
// row then column. Every page is drawn on a page recorder (page_file.h) and kept as a page file
// "tmp0001.emf", "tmp0002.emf" ... in a folder private to the job (made with mkdtemp inside the
// print folder: TEMP, else TMP, else /tmp), so two jobs never share or erase each other's pages. A
// recording job (lMeta) keeps its pages for the preview or a PDF until End; any other job sends each
// page to its printer when the page ends.
//
// A printer is chosen by name for the job only: the user's default printer is never changed. With no
// printer at all a virtual A4 device of 600 dpi stands in, so recorded pages, PDF and text output work
// on a machine without printers.
//
// A flag file ("~Flag" + user code + ".flg" in the print folder) exists while the job is inside a call
// into the printer system, so that a start-up after a crash there can warn about the driver.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/color.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/geometry.h"
#include "output/metafile.h"
#include "output/page_file.h"

class QImage;
class QPageSize;
class QPrinter;

namespace output {

// What a job knows of its printer.
struct PrinterDevice {
  std::string name;         // "" for the virtual device
  gui::Size pixels;         // printable area in pixels (HORZRES, VERTRES)
  gui::Size physical;       // whole sheet in pixels
  int dpiX = 600, dpiY = 600;
  int offsetX = 0, offsetY = 0;  // printable-area offsets in pixels
  bool landscape = false;
  bool isVirtual() const { return name.empty(); }
};

// The virtual device: A4 portrait at 600 dpi, the whole sheet printable.
PrinterDevice virtualPrinterDevice();
// Tests replace the virtual device (another size, offsets that differ per axis); nullopt restores it.
void setVirtualPrinterDevice(std::optional<PrinterDevice> device);
// The names of the system's printers (AGETPRINTERS).
std::vector<std::string> AGETPRINTERS();
// Tests replace the system's printers by none (an empty list) or give them back (nullopt).
void setNoSystemPrinters(bool none);
// Tests give the system's printers by name (none of them can print: their jobs take the virtual
// device); nullopt gives the real ones back.
void setSystemPrinters(std::optional<std::vector<std::string>> names);

// The print folder: TEMP, else TMP, else "/tmp", without a trailing separator.
std::string printFolder();

// The flag file of the current user: "~Flag" + user code + ".flg" in the system user's own runtime
// folder (os::userRuntimeFolder), which nobody else may enter. Application user codes repeat across
// the machine's users ("00" everywhere), so in a shared folder one person's flag would be another's
// notice, and anyone could plant or erase it. "" when the user has no such folder (no flag then).
std::string flagFileName();
// FLAGFILE(): the flag file exists. QZFLAGC(): erases it.
bool FLAGFILE();
void QZFLAGC();

inline constexpr const char* kNoPrinterText =
    "¡No hay ninguna impresora instalada!\r\nPor favor, salga de la aplicación e instale una impresora";

// SETPRINTDEFAULT(cName): the printer this program's jobs take when they name none, for as long as it
// runs. The user's default printer of the system is never changed: other programs keep theirs. False
// (and nothing kept) when no printer of the system has that name; an empty name forgets the choice.
bool SETPRINTDEFAULT(std::string_view cName);
// The printer a job takes when it names none: the one chosen by SETPRINTDEFAULT, else the system's
// default; "" without printers.
std::string jobDefaultPrinter();

// SETUSER(cCode): the user code of the flag file; until it is set, and again once the login's user
// code (CCODUSER) changes, the login's code.
void SETUSER(std::string_view cCode);

// PRINTSTACK(): appends the routines being run to "Debug2.log" in the current folder, the outermost
// first, one a line, indented by its level, as name + "(" + line + ")".
void PRINTSTACK();

// Mapping modes of a printer's drawing calls (the GDI numbers).
enum class MapModeKind { Pixel = 1, LoMetric = 2, HiMetric = 3, LoInch = 4, HiInch = 5, Twips = 6, Isotropic = 7,
                         Anisotropic = 8 };

// CALCULANOMBREFILE(base, extension): base + extension when no such file exists or it can be erased,
// else base + "_1", "_2" ... + extension, the first free one.
std::string CALCULANOMBREFILE(std::string_view base, std::string_view extension);

class TPrinter;
// The framework's printer class under the name the system gives it.
using _TPrinter = TPrinter;

class TPrinter {
 public:
  // New(cDocument, lUser, lMeta, cModel, lPrvModal, lToPDF, cFilePDF). cModel "name,driver,port" picks
  // a printer by its name for this job; an unknown name or none takes the program's default printer,
  // and with no printer the virtual device. lUser asks for the printer in the printer dialog first:
  // cancelled, the object has no device context (hasDC() false) and draws nothing; with no printer
  // installed it says so (kNoPrinterText) and the virtual device stands in.
  static std::unique_ptr<TPrinter> New(std::string_view cDocument = "FiveWin Report", bool lUser = false,
                                       bool lMeta = false, std::string_view cModel = {}, bool lPrvModal = false,
                                       bool lToPDF = false, std::string_view cFilePDF = {});
  virtual ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // ---- The job ----
  void SetCurDir(std::string_view folder) { cCurDir = folder; }
  const std::string& GetCurDir() const { return cCurDir; }
  virtual void StartPage();
  virtual void EndPage();
  virtual void End();
  void Rebuild();
  // Setup(): the printer dialog; the printer chosen takes the job's next pages and becomes the
  // program's default printer (never the system's). Whether one was chosen.
  bool Setup();
  // The object has a device context: false after the printer dialog was cancelled.
  bool hasDC() const { return hasDC_; }
  // With recorded pages, the preview (its handler) takes the job over; otherwise End.
  void Preview();
  // Hands the recorded job over: a printer object of its own holding this job's page files, their
  // folder, its printer and settings, so that the pages outlive this object (a non-modal preview
  // keeps them until it closes and then ends them). This object is left without pages or folder:
  // its End erases nothing that was handed over.
  std::unique_ptr<TPrinter> TakeJob();
  // Prints recorded page files on the job's printer as one print job named after the document, each
  // page stretched over the whole printable area. A page file that cannot be read is left out. The
  // virtual device has no paper: its pages go to the virtual paper when one is set (tests), else
  // nowhere. Answers the number of pages printed.
  int PrintPageFiles(const std::vector<std::string>& files);

  // ---- Drawing (each does nothing outside a page) ----
  void Say(int nRow, int nCol, std::string_view cText, const gui::Font* oFont = nullptr, int nWidth = 0,
           std::optional<gui::Color> nClrText = std::nullopt, gui::BkMode nBkMode = gui::BkMode::Transparent,
           int nPad = -1);
  void CmSay(double nRow, double nCol, std::string_view cText, const gui::Font* oFont = nullptr, int nWidth = 0,
             std::optional<gui::Color> nClrText = std::nullopt, gui::BkMode nBkMode = gui::BkMode::Transparent,
             int nPad = -1);
  void InchSay(double nRow, double nCol, std::string_view cText, const gui::Font* oFont = nullptr, int nWidth = 0,
               std::optional<gui::Color> nClrText = std::nullopt, gui::BkMode nBkMode = gui::BkMode::Transparent,
               int nPad = -1);
  // xBitmap: a bitmap resource name or an image file; nothing is drawn when it cannot be loaded
  // (answers false). Width and height 0 keep the bitmap's own size.
  bool SayBitmap(int nRow, int nCol, std::string_view xBitmap, int nWidth = 0, int nHeight = 0);
  // Exactly one of width and height 0 and the other positive: the missing one follows the image's
  // aspect ratio. Both 0: the image's own size.
  void SayImage(int nRow, int nCol, const gui::Bitmap& oImage, int nWidth = 0, int nHeight = 0);
  void Line(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen* oPen = nullptr);
  void Box(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen* oPen = nullptr);
  void RoundBox(int nLeft, int nTop, int nRight, int nBottom, int nWidth, int nHeight, const gui::Pen* oPen = nullptr,
                std::optional<gui::Color> nFillColour = std::nullopt);
  void Arc(int nTop, int nLeft, int nBottom, int nRight, int x1, int y1, int x2, int y2, const gui::Pen* oPen = nullptr);
  void Chord(int nTop, int nLeft, int nBottom, int nRight, int x1, int y1, int x2, int y2,
             const gui::Pen* oPen = nullptr);
  void Ellipse(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen* oPen = nullptr);
  // The radial points row first.
  void Pie(int nTop, int nLeft, int nBottom, int nRight, int y1, int x1, int y2, int x2, const gui::Pen* oPen = nullptr);
  // GetPixel reads the colour of a pixel of the page drawn so far (white where nothing was drawn);
  // kNoColor outside a page. SetPixel sets a pixel, black unless a colour is given.
  gui::Color GetPixel(int nRow, int nCol) const;
  void SetPixel(int nRow, int nCol, gui::Color nColour = 0);
  void FillRect(const gui::Rect& aRect, const gui::Brush& oBrush);

  // ---- Measures (rows and columns in device pixels; conversions take the offsets off, never below 0) ----
  // {row, column}
  gui::Point Cmtr2Pix(double nRow, double nCol) const;
  gui::Point Inch2Pix(double nRow, double nCol) const;
  std::pair<double, double> Pix2Mmtr(int nRow, int nCol) const;
  std::pair<double, double> Pix2Inch(int nRow, int nCol) const;
  // {top, left, bottom, right} in centimetres to pixels.
  gui::Rect CmRect2Pix(double nTop, double nLeft, double nBottom, double nRight) const;
  // {width, height} in pixels, without offsets; a 0 stays 0.
  gui::Size SizeInch2Pix(double nHeight, double nWidth) const;
  int nVertRes() const { return device_.pixels.height; }
  int nHorzRes() const { return device_.pixels.width; }
  int nVertSize() const;  // millimetres
  int nHorzSize() const;
  int nLogPixelX() const { return device_.dpiX; }
  int nLogPixelY() const { return device_.dpiY; }
  int GetTextWidth(std::string_view cText, const gui::Font& oFont) const { return oFont.textWidth(cText); }
  int GetTextHeight(std::string_view, const gui::Font& oFont) const { return oFont.height(); }
  // {width, height} of the whole sheet in pixels.
  gui::Size GetPhySize() const { return device_.physical; }

  // ---- Mapping modes: the units of the drawing calls, kept for every page of the job ----
  // Pixels with rows down is the default; the metric, inch and twips modes measure rows upwards from
  // the top of the page, as GDI does, so rows on the page are negative there. Texts stay upright.
  void SetPixelMode() { setMapMode(MapModeKind::Pixel); }
  void SetTwipsMode() { setMapMode(MapModeKind::Twips); }
  void SetLoInchMode() { setMapMode(MapModeKind::LoInch); }
  void SetHiInchMode() { setMapMode(MapModeKind::HiInch); }
  void SetLoMetricMode() { setMapMode(MapModeKind::LoMetric); }
  void SetHiMetricMode() { setMapMode(MapModeKind::HiMetric); }
  // The scale of the window and viewport extents; isotropic keeps one scale on both axes (the smaller).
  void SetIsotropicMode() { setMapMode(MapModeKind::Isotropic); }
  void SetAnisotropicMode() { setMapMode(MapModeKind::Anisotropic); }
  // Only in the isotropic and anisotropic modes; a 0 is refused.
  void SetWindowExt(int nUnitsWidth, int nUnitsHeight);
  void SetViewPortExt(int nWidth, int nHeight);
  MapModeKind mapMode() const { return nMapMode_; }

  // ---- Settings ----
  // DraftMode(lOn): print quality draft (or back to normal) for the pages still to be printed.
  void DraftMode(bool lOn = true);
  bool isDraft() const { return lDraft_; }
  // SetPage(nPaper): the sheet by its Windows paper number (9 A4, 1 Letter, 5 Legal, 8 A3, 11 A5 ...);
  // SetSize(nWidth, nHeight): a sheet of that size in tenths of millimetres. Both keep the orientation
  // and rebuild the device; an unknown paper number or a size of 0 changes nothing (false).
  bool SetPage(int nPaper);
  bool SetSize(int nWidth, int nHeight);
  // SetBin(nBin): the paper source by its Windows number (1 upper, 2 lower, 3 middle, 4 manual,
  // 5 envelope, 6 manual envelope, 7 automatic, 8 tractor, 9 small, 10 large, 11 large capacity,
  // 14 cassette, 15 form source). Answers false for another number.
  bool SetBin(int nBin);
  int bin() const { return nBin_; }
  // ResetDC(): reads the printer's page anew after its settings changed, for the pages to come.
  void ResetDC();
  // ImportWMF(cFile): plays a page file on the current page, stretched over the printable area; false
  // when there is no page or the file is not a page file. Our page files carry their own size, so the
  // placeable flag of the old metafiles changes nothing.
  bool ImportWMF(std::string_view cFile, bool lPlaceable = true);
  // ImportRAW(cFile): hands the file's bytes to the printer untouched (printer-language data), as a
  // print job of its own. False on the virtual device, or when the file or the print service fails.
  bool ImportRAW(std::string_view cFile);

  int GetOrientation() const { return device_.landscape ? 2 : 1; }
  void SetLandscape();
  void SetPortrait();
  void SetCopies(int nCopies) { nCopies_ = nCopies < 1 ? 1 : nCopies; }
  // The job's paper: a paper number of the printing system (9 A4, 1 Letter, 5 Legal, 8 A3, 11 A5 ...;
  // 256 a size of its own) and, when both are above 0, its length and width in tenths of a
  // millimetre. The sheet keeps the job's orientation and takes effect from the next page. False,
  // with the paper as it was, when the size is unknown or the printer refuses it.
  bool SetPaper(int nPaper, int nLength = 0, int nWidth = 0);
  // Back to the paper the job started with (in the orientation it has now).
  void ResetPaper();
  // The paper in portrait terms: {width, length} in tenths of a millimetre.
  std::pair<int, int> PaperSize() const;
  int copies() const { return nCopies_; }
  std::string GetModel() const;
  std::string GetDriver() const;
  std::string GetPort() const;
  // SetFont(): "COURIER" of height -12 when no font is set.
  void SetFont(std::optional<gui::Font> oFont = std::nullopt);
  const std::optional<gui::Font>& font() const { return oFont; }
  // Character cells of the current font.
  int CharWidth() const;
  int CharHeight() const;
  void CharSay(int nRow, int nCol, std::string_view cText);

  // ---- State ----
  // The drawing context of the page being drawn; nullptr outside a page.
  gui::DeviceContext* hDCOut() { return page_ ? &page_->dc() : nullptr; }
  const PrinterDevice& device() const { return device_; }
  // The printable-area offsets of the printer, pixels.
  int nXOffset() const { return device_.offsetX; }
  int nYOffset() const { return device_.offsetY; }
  // The job's page files in page order (aMeta) and their folder (cDir).
  const std::vector<std::string>& pageFiles() const { return aMeta; }
  const std::string& folder() const { return cDir; }

  std::string cDocument;
  std::string cModel;
  int nPage = 0;
  int nPad = 0;
  bool lMeta = false;
  bool lStarted = false;
  bool lModified = false;
  bool lPrvModal = false;
  bool lFactura = false;
  bool lToPDF = false;
  std::string cFilePDF;

 protected:
  TPrinter();
  void init(std::string_view document, bool meta, std::string_view model, bool prvModal, bool toPdf,
            std::string_view filePdf, bool user = false);
  // The next page file of the job, added to `into`; "" when the job has no folder.
  std::string nextPageFile(std::vector<std::string>& into);
  // Opens a page recorder on `file`; closes it into its file at EndPage.
  void openPage(std::string file);
  // Writes the open page to its file; false when it could not be written.
  bool closePage();
  void erasePages(std::vector<std::string>& files);
  bool pageOpen() const { return pageStarted_; }
  const std::string& currentPageFile() const { return pageFile_; }
  // Drops the page being drawn without keeping it.
  void dropPage();
  // Ends drawing on the current device: the context, the page recorder, the printer painter.
  void dropDevice();
  void releaseJob();

  std::optional<gui::Font> oFont;
  std::vector<std::string> aMeta;
  std::string cDir;       // the job's private folder
  std::string cCurDir;
  int nOrient = 1;

 private:
  void sendToPrinter(const PageData& page);
  gui::Point toRowCol(double row, double col, double perRow, double perCol) const;
  void withPen(const gui::Pen* pen, const std::function<void(gui::DeviceContext&)>& draw);
  void setMapMode(MapModeKind mode);
  void applyMapMode();
  void applyPageSize(const QPageSize& size);
  void drawArcShape(int kind, int top, int left, int bottom, int right, int x1, int y1, int x2, int y2,
                    const gui::Pen* pen);

  PrinterDevice device_;
  PrinterDevice startDevice_;  // as the job started, for ResetPaper
  int nCopies_ = 1;
  std::unique_ptr<MetaFileDC> page_;  // the page being drawn (hDCOut); null when it could not be made
  bool pageStarted_ = false;          // StartPage ran and EndPage not yet
  bool hasDC_ = true;                 // false: the printer dialog was cancelled
  std::string pageFile_;
  MapModeKind nMapMode_ = MapModeKind::Pixel;
  gui::Size windowExt_{1, 1};
  gui::Size viewportExt_{1, 1};
  bool lDraft_ = false;
  int nBin_ = 0;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> printerPainter_;
};

// Where the virtual device prints (PrintPageFiles): each page as it would reach the paper, in the
// device's pixels; an empty function: no paper.
void setVirtualPaper(std::function<void(const QImage&)> paper);

// What Preview hands a recording job to (the preview window); without one, Preview ends the job.
void setPreviewHandler(std::function<void(TPrinter&)> handler);

// ---- Print commands (the current print-command object is module state) ----
// xModel: none, a number (entry of AGETPRINTERS, from 1) or a text that a printer name contains. A
// model that names no printer beeps and opens the printer dialog.
TPrinter* _PRINTBEGIN(std::string_view cDocument = "FiveWin Report", bool lUser = false, bool lPreview = false,
                      const base::Value& xModel = {}, bool lModal = false);
void _PAGEBEGIN();
void _PAGEEND();
void _PRINTEND();
// Sets the current object when given (ownership passes to the module); clears it when lClear.
TPrinter* _OPRINTER(std::unique_ptr<TPrinter> oPrinter = nullptr, bool lClear = false);
TPrinter* _TOPDF(std::string_view cFile = {});

// CURDIRS(): the program's folder without a trailing separator.
std::string CURDIRS();

// Back to a clean module state (tests).
void resetPrinterState();

}  // namespace output
