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

#include <functional>
#include <map>
#include <optional>
#include <set>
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
  // The text's font as recorded with it (FONT, FONTSIZE in points, BOLD, ITALIC); empty for shapes.
  std::string cFontFace;
  int nFontSize = 0;
  bool lBold = false, lItalic = false;
  // Text layout of the capture table that reports leave at 0 (MAXLENGTH, LINESPACING, CHARSPACING,
  // STRETCH).
  double nMaxLength = 0, nLineSpacing = 0, nCharSpacing = 0;
  bool lStretch = false;
};

// A registered font (an entry of acFonts).
struct HtmlFont {
  int nId = 0;
  std::string cFace;
  int nSize = 10;            // points
  bool lBold = false;
  bool lItalic = false;
  long nColor = 0;
  std::string cName = {};    // the style's name; "" names it by its id
  std::string className() const { return cName.empty() ? "FNT_" + std::to_string(nId) : cName; }
};

// One document of the per-document mode: its own pages, navigator and folder, mailed to its own
// recipients.
struct HtmlDocument {
  int nDocument = 0;
  int nPages = 0;
  std::string cTitle;
  std::vector<std::string> aTo, aCc, aBcc;
  std::string cTexto;
  std::string cDocument;     // the document number in two digits
  std::string cNavega;       // its navigator, in its folder
  std::string cTempDir;      // its folder inside the job's, with a trailing backslash
  std::vector<std::string> aImages;
  std::vector<std::string> aPages;  // its page files, in its folder
  std::string cDocName;      // file-safe document name
};

// The maker's web site, which the navigator links to.
inline constexpr const char* kMakerWebSite = "https://www.zarn.es/";

// The body of every mail of HTML pages, before the title or the document's text.
inline constexpr const char* kHtmlMailNote = "Nota : Guarde todos los archivos adjuntos para una visualización correcta.\r\n";

class TQZWeb {
 public:
  // New: the job's folder inside cWorkParent (the program's folder + "~HTML" + user code when empty).
  // lDocumentBased: one page set per document (BeginDocument), each mailed to its own recipients.
  explicit TQZWeb(std::string_view cTitle = "Título", bool lApaisado = false, std::string_view cWorkParent = {},
                  bool lDocumentBased = false);
  ~TQZWeb();
  TQZWeb(const TQZWeb&) = delete;
  TQZWeb& operator=(const TQZWeb&) = delete;

  bool Ok() const { return lOk; }
  // A new page of the current document; a page with nothing drawn on it is still written.
  void _StartPage();
  void _EndPage() {}
  // Adds an item to the current page.
  void addItem(CaptureItem item);
  // The font entry for a face, size, style and colour: an existing one, or a new one.
  int Select2Font(std::string_view cFace, int nSize, bool lBold, bool lItalic, long nColor);
  // Copies an image into the job's folder under cName; false when it cannot be read.
  bool AddImage(std::string_view cSource, std::string_view cName);

  // Per-document mode: a new document with its own folder, recipients (to, copy, blind copy) and mail
  // text; the pages drawn from now on are its own. cDocName is made file-safe (CVALIDNAME).
  bool BeginDocument(std::string_view cTitle, std::vector<std::string> aTo, std::vector<std::string> aCc,
                     std::vector<std::string> aBcc, std::string_view cText, std::string_view cDocName);
  bool EndDocument() { return true; }

  // Writes every page and the navigator into the job's folder (per document: the document's folder).
  // Every page of a document is first written as a page that reloads itself while it is made
  // (PreparePages), so a navigator opened meanwhile shows "Generando página...". False when a file
  // could not be written. `progress` hears (pages written, pages in all) before the first and after
  // each page.
  [[nodiscard]] bool WritePages(const std::function<void(int, int)>& progress = {});
  bool PreparePages(int nDocument, int nPages);
  // The placeholder page.
  static std::string placeholderHtml();
  // Moves the navigator (renamed cNavigator + ".htm"), the pages and the images into a new folder
  // cFolder + cSub. A folder that exists already (files of the user's could be there) or that cannot
  // be made and written moves nothing.
  enum class PlaceKind { Placed, FolderExists, FolderInvalid, MoveFailed };
  [[nodiscard]] PlaceKind PlacePages(std::string_view cFolder, std::string_view cSub, std::string_view cNavigator);
  // The folder the last PlacePages moved the set to, with a trailing backslash.
  std::string cHTMLDirDestino;
  // Mails the placed set (navigator cNavigatorFile, its pages and images in cHTMLDirDestino) through
  // the mail component, whose dialog asks for the recipients. An error of the component is shown by
  // its text. Answers the component's code (0 sent, -1 no component).
  int MailPlacedPages(std::string_view cNavigatorFile);
  // Per-document mode: mails each document's navigator (renamed after the document), pages and images
  // to its recipients, copies and blind copies included. Answers how many documents were sent.
  int SendDocumentsViaEmail();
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
  bool lDocumentBased = false;
  std::vector<HtmlDocument> aDocuments;

 private:
  std::string pageHtml(int nDocument, int nPage, const std::vector<const CaptureItem*>& items) const;
  std::string navigatorHtml(int nDocument, int nPages) const;
  // The folder a document's files go to, with a trailing backslash, and its place relative to the job's.
  std::string docFolder(int nDocument) const;
  std::string docRelative(int nDocument) const;
  HtmlDocument* document(int nDocument);
  bool writeFile(const std::string& relative, const std::string& content);
  std::map<int, std::set<int>> started_;  // the pages started, per document
  std::vector<std::string> placed_;       // the pages and images PlacePages moved
  std::vector<std::string> written_;
  std::string parent_;  // the user's work folder the job's folder is in
  bool ended_ = false;
};

// A text for an HTML page: & < > " ' as entities, each blank as "&nbsp;" when lBlanks.
std::string htmlEscape(std::string_view cText, bool lBlanks = false);
// PARSEDIR: each "\", ":" and "/" becomes "_".
std::string PARSEDIR(std::string_view cText);
// CVALIDNAME: each colon, backslash, slash, double quote and each of á é í ó ú Á É Í Ó Ú ñ Ñ becomes "_".
std::string CVALIDNAME(std::string_view cText);

}  // namespace output
