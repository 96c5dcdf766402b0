// Paged HTML output (TQZWeb): the items a report draws on each page (texts, lines, boxes, images,
// positioned in millimetres) kept in a capture list, then written as one HTML file per page plus a
// navigator page that shows the pages one at a time in a frame, and finally moved to the folder the
// user chooses.
//
// Every text that comes from data (the texts of the pages, the title, font faces, image names) is
// escaped or cleaned before it is written, so a value such as "<script>" shows as text and never runs
// in the reader's browser. Pages and the navigator's links use one extension, ".htm".
//
// A job works in a folder of its own (made with mkdtemp inside the user's HTML work folder), so two
// jobs at once, or a cancelled one, never touch each other's files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace output {

// Item kinds of the capture list.
enum class CaptureKind { Text = 1, Image = 2, Line = 3, Box = 4 };

// One captured item (a row of the capture table).
struct CaptureItem {
  int nDocument = 0;
  int nPage = 0;
  CaptureKind kind = CaptureKind::Text;
  std::string cData;         // the text (Windows-1252), or the image file's name in the work folder
  double nRow = 0, nCol = 0; // sort position
  double nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;  // millimetres
  double nHeight = 0, nWidth = 0;                       // images, millimetres
  std::string cAdjust = "L";
  int nFont = 0;             // id of a font entry
  long nColor = 0;           // Windows RGB number
  int nGrosor = 0;           // line or border width, pixels
  int nEstilo = 0;
  bool lFill = false;
};

// A registered font (an entry of acFonts).
struct HtmlFont {
  int nId = 0;
  std::string cFace;
  int nSize = 10;            // points
  bool lBold = false;
  bool lItalic = false;
  long nColor = 0;
  std::string className() const { return "FNT_" + std::to_string(nId); }
};

class TQZWeb {
 public:
  // New: the job's folder inside cWorkParent (the program's folder + "~HTML" + user code when empty).
  explicit TQZWeb(std::string_view cTitle = "Título", bool lApaisado = false, std::string_view cWorkParent = {});
  ~TQZWeb();
  TQZWeb(const TQZWeb&) = delete;
  TQZWeb& operator=(const TQZWeb&) = delete;

  bool Ok() const { return lOk; }
  void _StartPage() { ++nPage; }
  void _EndPage() {}
  // Adds an item to the current page.
  void addItem(CaptureItem item);
  // The font entry for a face, size, style and colour: an existing one, or a new one.
  int Select2Font(std::string_view cFace, int nSize, bool lBold, bool lItalic, long nColor);
  // Copies an image into the job's folder under cName; false when it cannot be read.
  bool AddImage(std::string_view cSource, std::string_view cName);

  // Writes every page and the navigator into the job's folder. False when a file could not be written.
  [[nodiscard]] bool WritePages();
  // Moves the navigator (renamed cNavigator + ".htm"), the pages and the images into a new folder
  // cFolder + cSub. A folder that exists already (files of the user's could be there) or that cannot
  // be made and written moves nothing.
  enum class PlaceKind { Placed, FolderExists, FolderInvalid, MoveFailed };
  [[nodiscard]] PlaceKind PlacePages(std::string_view cFolder, std::string_view cSub, std::string_view cNavigator);
  // The folder the last PlacePages moved the set to, with a trailing backslash.
  std::string cHTMLDirDestino;
  // Erases the files this job wrote, and only those.
  void Cancel();
  // Ends the job: its folder is removed with whatever it still holds.
  void End();

  // "P" + document in two digits + page in five digits + ".htm"; "Navega" + document + ".htm".
  static std::string pageName(int nDocument, int nPage);
  static std::string navigatorName(int nDocument);

  // The page and navigator files written, in the job's folder.
  std::vector<std::string> writtenFiles() const;

  bool lOk = false;
  std::string cHTMLDir;      // the job's folder, with a trailing backslash
  std::string cTitle;
  bool lApaisado = false;
  int nPage = 0;
  int nDocument = 0;
  std::vector<HtmlFont> acFonts;
  std::vector<std::string> aImages;
  std::vector<CaptureItem> aItems;

 private:
  std::string pageHtml(int nDocument, int nPage, const std::vector<const CaptureItem*>& items) const;
  std::string navigatorHtml(int nDocument, int nPages) const;
  std::vector<std::string> written_;
  std::string parent_;  // the user's work folder the job's folder is in
  bool ended_ = false;
};

// A text for an HTML page: & < > " ' as entities, each blank as "&nbsp;" when lBlanks.
std::string htmlEscape(std::string_view cText, bool lBlanks = false);
// PARSEDIR: each "\", ":" and "/" becomes "_".
std::string PARSEDIR(std::string_view cText);

}  // namespace output
