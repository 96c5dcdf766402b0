// Paged HTML output (contract in html_pages.h).
//
// Sections: texts; the job; pages; the navigator; placing the set.
#include "output/html_pages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "frame/msgbox.h"
#include "frame/users_state.h"
#include "os/file.h"
#include "os/private_folder.h"
#include "os/save_file.h"
#include "output/printer.h"

namespace output {

// =============================================================================================
// Texts
// =============================================================================================

std::string htmlEscape(std::string_view cText, bool lBlanks) {
  // With lBlanks each blank becomes a non-breaking one, so runs of blanks keep their width in the
  // browser. A carriage return and a line feed are replaced one by one, so the pair gives two
  // blanks. Bytes above 127 pass unchanged, which fits the windows-1252 charset the pages declare.
  std::string out;
  out.reserve(cText.size());
  for (char ch : cText) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case ' ': out += lBlanks ? "&nbsp;" : " "; break;
      case '\r':
      case '\n': out += lBlanks ? "&nbsp;" : " "; break;
      default: out += ch;
    }
  }
  return out;
}

// Turns a whole path into a single folder or file name: "C:\a/b" becomes "C__a_b". The length
// stays the same and other characters are left as they are. PlacePages uses it for the subfolder
// and for the navigator's name.
std::string PARSEDIR(std::string_view cText) {
  std::string out(cText);
  for (char& ch : out)
    if (ch == '\\' || ch == ':' || ch == '/') ch = '_';
  return out;
}

// Stricter than PARSEDIR: quotes and the listed accented letters are replaced too. The search goes
// byte by byte, so each matching byte gives one underscore. BeginDocument uses it for the name the
// mailed navigator will carry.
std::string CVALIDNAME(std::string_view cText) {
  static const std::string unsafe = std::string(":\\/\"") + "áéíóúÁÉÍÓÚñÑ";
  std::string out(cText);
  for (char& ch : out)
    if (unsafe.find(ch) != std::string::npos) ch = '_';
  return out;
}

namespace {

// A font face inside a style block: letters, digits, blanks and hyphens only, so a face from data
// cannot close the block.
std::string cleanFace(std::string_view face) {
  // Underscores are kept as well. A face with nothing left after the filter and the trim falls
  // back to Arial, so the font-family declaration is not left empty.
  std::string out;
  for (char ch : face)
    if (base::isAlphaChar(ch) || base::isDigitChar(ch) || ch == ' ' || ch == '-' || ch == '_') out += ch;
  out = base::allTrim(out);
  return out.empty() ? std::string("Arial") : out;
}

// A file name inside url('...'): characters outside a plain set are percent-encoded.
std::string urlName(std::string_view name) {
  std::string out;
  // The loop variable must be unsigned: std::isalnum is undefined for negative values, and a
  // signed byte above 127 would be widened to a negative int and print more than two hex digits.
  for (unsigned char ch : name) {
    if (std::isalnum(ch) || ch == '.' || ch == '-' || ch == '_') {
      out += static_cast<char>(ch);
    } else {
      // Room for the percent sign, two hex digits and the terminator: a blank gives "%20".
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      out += buf;
    }
  }
  return out;
}

// Writes six decimals and the unit, so 12.5 gives "12.500000mm". The decimal sign comes from the C
// locale, and CSS accepts only a point.
std::string mm(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6fmm", v);
  return buf;
}

// Red is in the lowest byte, as in a Windows COLORREF: 0xFF8000 gives "RGB( 0,128,255)".
std::string rgb(long colour) {
  return "RGB( " + std::to_string(colour & 0xFF) + "," + std::to_string((colour >> 8) & 0xFF) + "," +
         std::to_string((colour >> 16) & 0xFF) + ")";
}

// Builds one CSS declaration, such as "top:5mm;". The value is joined as it is, without escaping,
// so callers pass text that is already valid CSS.
std::string estilo(std::string_view name, std::string_view value) { return std::string(name) + ":" + std::string(value) + ";"; }

// Pads with zeros on the left but does not cut: 7 in width 2 gives "07", 123 in width 2 stays
// "123".
std::string digits(int n, int width) {
  std::string s = std::to_string(n);
  return s.size() >= static_cast<std::size_t>(width) ? s : std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// The index order of the capture table: document, page, then row and column as whole millimetres
// (Str(n, 5) rounds), then the order the items were drawn.
long keyPart(double v) { return static_cast<long>(base::roundHalfAway(v, 0)); }

}  // namespace

// =============================================================================================
// The job
// =============================================================================================

TQZWeb::TQZWeb(std::string_view title, bool apaisado, std::string_view workParent, bool documentBased)
    : cTitle(title), lApaisado(apaisado), lDocumentBased(documentBased) {
  // Without a parent from the caller, the work folder is built from CURDIRS() and
  // frame::CCODUSER(). Whichever it is, parent_ keeps it so that End can try to remove it.
  std::string parent(workParent);
  if (parent.empty()) parent = CURDIRS() + "\\~HTML" + frame::CCODUSER();
  if (!os::folderExists(parent)) (void)os::makeFolders(parent);
  parent_ = parent;
  std::optional<std::string> folder = os::makePrivateFolder(parent, "web");
  // Leaving here keeps cHTMLDir empty, which tells End that there is no folder to remove.
  if (!folder) return;
  // cHTMLDir ends in a backslash from here on. The other methods append names to it directly, and
  // those that need the folder itself cut the last character off.
  cHTMLDir = *folder + "\\";
  // The folder is tested by writing a file in it.
  const std::string test = cHTMLDir + "~Test.htm";
  // Erasing has to work as well as writing, because Cancel deletes files one by one.
  // BeginDocument, AddImage, PreparePages and WritePages refuse to work while lOk is false.
  lOk = os::writeFileAtomically(test, "") && os::eraseFile(test);
}

// The job's folder goes with the object, so files that must survive have to be moved out with
// PlacePages, or mailed, before it is destroyed.
TQZWeb::~TQZWeb() { End(); }

void TQZWeb::_StartPage() {
  // BeginDocument does not restart the count, so a second document may begin at page 4; WritePages
  // numbers each document's pages from 1 again. The set records the page even if nothing is drawn
  // on it, since such a page leaves no trace in aItems.
  ++nPage;
  started_[nDocument].insert(nPage);
}

bool TQZWeb::BeginDocument(std::string_view title, std::vector<std::string> to, std::vector<std::string> cc,
                           std::vector<std::string> bcc, std::string_view text, std::string_view docName) {
  // Only a job created as document based takes documents. Once this succeeds, pages, items and
  // images belong to the new document until the next call.
  if (!lOk || !lDocumentBased) return false;
  // Each document's files live in a folder of their own inside the job's.
  std::optional<std::string> folder = os::makePrivateFolder(cHTMLDir.substr(0, cHTMLDir.size() - 1), "~");
  if (!folder) return false;
  HtmlDocument doc;
  // Numbers start at 1 and follow the order of the calls. They pick the record in document() and
  // docRelative() and become part of the file names.
  doc.nDocument = static_cast<int>(aDocuments.size()) + 1;
  doc.cTitle = title;
  doc.aTo = std::move(to);
  doc.aCc = std::move(cc);
  doc.aBcc = std::move(bcc);
  doc.cTexto = text;
  doc.cDocument = digits(doc.nDocument, 2);
  doc.cTempDir = *folder + "\\";
  doc.cDocName = CVALIDNAME(base::allTrim(docName));
  nDocument = doc.nDocument;
  aDocuments.push_back(std::move(doc));
  return true;
}

// Returns nullptr when no record has the number, so callers test the result. The pointer refers to
// an element of aDocuments and should not be kept across a BeginDocument, which adds to that
// container.
HtmlDocument* TQZWeb::document(int doc) {
  for (HtmlDocument& d : aDocuments)
    if (d.nDocument == doc) return &d;
  return nullptr;
}

std::string TQZWeb::docFolder(int doc) const { return cHTMLDir + docRelative(doc); }

// Cuts the job's folder off the front by its length, so cTempDir must begin with cHTMLDir, as
// BeginDocument arranges. With cHTMLDir "C:\w\web1\" and cTempDir "C:\w\web1\~2\" the answer is
// "~2\". An unknown document gives an empty text, which places its files directly in the job's
// folder.
std::string TQZWeb::docRelative(int doc) const {
  for (const HtmlDocument& d : aDocuments)
    if (d.nDocument == doc) return d.cTempDir.substr(cHTMLDir.size());
  return {};
}

bool TQZWeb::writeFile(const std::string& relative, const std::string& content) {
  // The name is recorded only after a successful write, so written_ lists files that were really
  // made.
  if (!os::writeFileAtomically(cHTMLDir + relative, content)) return false;
  // A page is written twice under one name, first as a placeholder and then with its content.
  // Listing it once matters because PlacePages moves each entry, and a second move of the same
  // file would fail.
  if (std::find(written_.begin(), written_.end(), relative) == written_.end()) written_.push_back(relative);
  return true;
}

void TQZWeb::addItem(CaptureItem item) {
  // The item is stamped with the document and page current at this moment, whatever the caller had
  // put there, so BeginDocument and _StartPage must come before the drawing.
  item.nDocument = nDocument;
  item.nPage = nPage;
  aItems.push_back(std::move(item));
}

// Returns the number of an equal font or adds a new one. All five properties must match, so the
// same face in another colour is another font. Numbers are the position plus one; text items keep
// them in nFont and pageHtml turns them into a style class.
int TQZWeb::Select2Font(std::string_view face, int size, bool bold, bool italic, long colour) {
  for (const HtmlFont& f : acFonts)
    if (f.cFace == face && f.nSize == size && f.lBold == bold && f.lItalic == italic && f.nColor == colour) return f.nId;
  HtmlFont f{static_cast<int>(acFonts.size()) + 1, std::string(face), size, bold, italic, colour};
  acFonts.push_back(f);
  return f.nId;
}

bool TQZWeb::AddImage(std::string_view source, std::string_view name) {
  if (!lOk || !os::fileExists(source)) return false;
  // Per document, the image goes with the document's pages.
  HtmlDocument* doc = lDocumentBased ? document(nDocument) : nullptr;
  // Two lists are kept: the document's holds the bare name, which SendDocumentsViaEmail joins to
  // cTempDir, and the job's holds the path relative to cHTMLDir, which Cancel and PlacePages use.
  const std::string relative = (doc ? docRelative(nDocument) : std::string()) + std::string(name);
  if (!os::copyFile(source, cHTMLDir + relative, true)) return false;
  if (doc) doc->aImages.emplace_back(name);
  aImages.push_back(relative);
  return true;
}

// Document 1, page 12 gives "P0100012.htm". The script function cGetPageName in the navigator
// builds the same name in the browser, so both must change together.
std::string TQZWeb::pageName(int doc, int page) { return "P" + digits(doc, 2) + digits(page, 5) + ".htm"; }
// PlacePages recognises the navigator by the "Navega" prefix, so it cannot be changed here alone.
std::string TQZWeb::navigatorName(int doc) { return "Navega" + digits(doc, 2) + ".htm"; }

std::vector<std::string> TQZWeb::writtenFiles() const { return written_; }

// Deletes the files but keeps the captured items, the fonts and the started pages; the folders
// stay until End. Clearing cNavega makes SendDocumentsViaEmail skip the documents, whose files are
// gone.
void TQZWeb::Cancel() {
  for (const std::string& f : written_) (void)os::eraseFile(cHTMLDir + f);
  for (const std::string& f : aImages) (void)os::eraseFile(cHTMLDir + f);
  for (HtmlDocument& d : aDocuments) {
    d.aPages.clear();
    d.aImages.clear();
    d.cNavega.clear();
  }
  written_.clear();
  aImages.clear();
}

void TQZWeb::End() {
  // End may be called by hand and runs again from the destructor; the flag makes the second call
  // do nothing.
  if (ended_) return;
  ended_ = true;
  if (cHTMLDir.empty()) return;
  (void)os::removeTree(cHTMLDir.substr(0, cHTMLDir.size() - 1));
  // The user's work folder goes too when no other job has anything in it.
  (void)os::removeFolder(parent_);
}

// =============================================================================================
// Pages
// =============================================================================================

namespace {

// The look of the pages' buttons (the page's own and the navigator's): the same grey button, a
// class per padding.
std::string buttonStyleCss(const char* cls, const char* padding) {
  return std::string(cls) +
         " { font-family: 'MS Sans Serif'; font-size: xx-small; font-weight: lighter; color: black; "
         "background: #D7D3CA; cursor: hand; border: 1px double; padding: " +
         padding + "; }";
}

}  // namespace

std::string TQZWeb::pageHtml(int, int page, const std::vector<const CaptureItem*>& items) const {
  const std::string nl = "\r\n";
  std::string h = "<HTML>" + nl;
  h += " <HEAD> " + nl;
  // Captured text is written byte for byte, so it has to be in this code page for accented letters
  // to show correctly.
  h += " <META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=windows-1252'> " + nl;
  h += " <TITLE>" + htmlEscape(cTitle) + "</TITLE> " + nl;
  h += " <SCRIPT LANGUAGE='JavaScript'> " + nl;
  h += "var nPagina = " + std::to_string(page) + ";" + nl;
  h += "function MovePage( cPagina ) { window.location.href = cPagina; }" + nl;
  // Inside the navigator's frame the page does nothing: the navigator sizes its frame itself, and a
  // page opened from disk may not reach into the navigator (a browser gives files no common origin).
  // Opened on its own (the navigator's "Imprimir"), it prints itself and closes.
  h += "window.onload = function() {" + nl;
  h += "  if ( window.self !== window.top ) return;" + nl;
  h += "  var oCuadro = document.getElementById( 'CUADRO' );" + nl;
  h += "  oCuadro.style.borderTop = 0; oCuadro.style.borderBottom = 0; oCuadro.style.borderLeft = 0; "
       "oCuadro.style.borderRight = 0;" + nl;
  h += "  window.print(); window.close();" + nl;
  h += "}" + nl;
  h += " </SCRIPT> " + nl;
  h += " <STYLE TYPE='text/css'> " + nl;
  h += buttonStyleCss(".ButtonStyle", "4px 4px 4px 4px") + nl;
  h += ".DEFAULT { font-family: MS Sans Serif; font-size: 9; font-weight: normal; font-style: normal; position: absolute; }" + nl;
  // Landscape swaps the two measures of the portrait page. navigatorHtml gives its frame the same
  // pair, so a change here has to be repeated there or the frame will cut the page or leave a
  // margin.
  h += std::string(".CUADRO { color: white; background-color: white; ") +
       (lApaisado ? " Width : 28.70cm; " : " Width : 19.75cm; ") + (lApaisado ? " height: 19.75cm; " : " height: 28.70cm; ") +
       "position: absolute; top: 0px; left: 0px; }" + nl;
  // Each page carries the classes of all the job's fonts, whether or not its own items use them,
  // so the fonts must be complete before WritePages runs.
  for (const HtmlFont& f : acFonts) {
    char size[16];
    // The size is padded to ten characters; CSS ignores the blanks in front of the number.
    std::snprintf(size, sizeof size, "%10d", f.nSize);
    h += " ." + f.className() + " { font-family:" + cleanFace(f.cFace) + "; font-size:" + size + "pt; font-weight:" +
         (f.lBold ? "bold;" : "normal;") + " font-style:" + (f.lItalic ? "italic;" : "normal;") + " position:absolute;  } " + nl;
  }
  h += " </STYLE>" + nl + "</HEAD>" + nl;
  h += " <BODY style='border: 0 0;margin: 0 0 0 0;overflow-x: hidden;'> <P CLASS='CUADRO' ID='CUADRO'>" + nl;
  // The elements are positioned absolutely without a z-index, so a later one is painted over an
  // earlier one: the order WritePages gives the items is also their stacking order.
  for (const CaptureItem* it : items) {
    std::string style;
    std::string cls = "DEFAULT";
    std::string content;
    // A thickness of zero or less still gives a border of one pixel.
    const std::string border = std::to_string(std::max(1, it->nGrosor)) + "px";
    switch (it->kind) {
      case CaptureKind::Text: {
        // An item whose nFont matches no font keeps the class DEFAULT.
        for (const HtmlFont& f : acFonts)
          if (f.nId == it->nFont) cls = f.className();
        // The colour comes from the item, not from its font. The width of 500 mm is larger than
        // the page in either orientation, so the paragraph is not narrowed by the page's edge.
        style = estilo("color", rgb(it->nColor)) + estilo("top", mm(it->nTop)) + estilo("left", mm(it->nLeft)) +
                estilo("text-align", "left") + estilo("width", "500mm");
        // The trim comes before the escape: leading blanks are dropped, so nLeft alone sets where
        // the text starts, and inner blanks become non-breaking.
        content = htmlEscape(base::allTrim(it->cData), true);
        break;
      }
      case CaptureKind::Line: {
        style = estilo("top", mm(it->nTop + 1)) + estilo("left", mm(it->nLeft)) + estilo("border-color", rgb(it->nColor)) +
                estilo("color", "RGB( 255, 255, 255 )");
        // A line is an element showing one border: the left one when vertical, the top one when
        // horizontal. The comparison is exact, so both ends must hold the very same value. From
        // left 10 to right 60 at one height, the width is 50 mm.
        if (it->nLeft == it->nRight)
          style += estilo("height", mm(it->nBottom - it->nTop)) + estilo("width", "1mm") + estilo("border-left-style", "solid");
        else if (it->nTop == it->nBottom)
          style += estilo("height", "0mm") + estilo("width", mm(it->nRight - it->nLeft)) + estilo("border-top-style", "solid");
        style += estilo("border-width", border) + estilo("padding", "3px");
        break;
      }
      case CaptureKind::Box: {
        style = estilo("top", mm(it->nTop)) + estilo("left", mm(it->nLeft)) + estilo("height", mm(it->nBottom - it->nTop)) +
                estilo("width", mm(it->nRight - it->nLeft)) + estilo("color", rgb(it->nColor));
        if (it->lFill) style += estilo("background-color", rgb(it->nColor));
        // The order matters. The shorthand "border" resets colour and width: the colour falls back
        // to the element's own, which is why "color" carries nColor too, and the width has to be
        // set after it or it would return to the browser's default.
        style += estilo("border-color", rgb(it->nColor)) + estilo("border", "solid") + estilo("border-width", border);
        break;
      }
      case CaptureKind::Image: {
        style = estilo("top", mm(it->nTop)) + estilo("left", mm(it->nLeft)) + estilo("height", mm(it->nHeight)) +
                estilo("width", mm(it->nWidth)) + estilo("background-image", "Url('" + urlName(it->cData) + "')") +
                estilo("background-repeat", "no-repeat");
        break;
      }
    }
    h += "<P CLASS='" + cls + "' style='" + style + "'>" + content + "</P>" + nl;
  }
  h += " </P>" + nl + " </BODY>" + nl + "</HTML>" + nl;
  return h;
}

bool TQZWeb::WritePages(const std::function<void(int, int)>& progress) {
  if (!lOk) return false;
  // Pointers into aItems are sorted instead of copies. They stay in use until the last page is
  // written, so nothing may be added to aItems meanwhile, not even from the progress callback.
  std::vector<const CaptureItem*> order;
  for (const CaptureItem& it : aItems) order.push_back(&it);
  // Rows count as whole millimetres: an item at row 10.2, column 50 and one at row 10.4, column 20
  // share row 10, so the second comes first. The sort must be stable, because items with equal
  // keys keep the order in which they were drawn.
  std::stable_sort(order.begin(), order.end(), [](const CaptureItem* a, const CaptureItem* b) {
    if (a->nDocument != b->nDocument) return a->nDocument < b->nDocument;
    if (a->nPage != b->nPage) return a->nPage < b->nPage;
    if (keyPart(a->nRow) != keyPart(b->nRow)) return keyPart(a->nRow) < keyPart(b->nRow);
    return keyPart(a->nCol) < keyPart(b->nCol);
  });
  // Pages in order of their numbers; a page drawn with nothing on it is still a page.
  std::map<int, std::map<int, std::vector<const CaptureItem*>>> pages;
  for (const CaptureItem* it : order) pages[it->nDocument][it->nPage].push_back(it);
  // Indexing the map creates an empty list for a started page without items and leaves the other
  // lists alone. It must happen before the count, or the total would miss blank pages.
  for (const auto& [doc, started] : started_)
    for (int p : started) pages[doc][p];
  int total = 0, written = 0;
  for (const auto& [doc, docPages] : pages) total += static_cast<int>(docPages.size());
  // The callback gets the total before the first file is written, so a meter can set its range;
  // total is 0 when nothing was drawn or started.
  if (progress) progress(0, total);
  bool ok = true;
  for (const auto& [doc, docPages] : pages) {
    const int count = static_cast<int>(docPages.size());
    const std::string folder = docRelative(doc);
    HtmlDocument* record = document(doc);
    // Placeholders first, then the navigator, then the pages themselves over the placeholders.
    ok = PreparePages(doc, count) && ok;
    const std::string nav = folder + navigatorName(doc);
    if (writeFile(nav, navigatorHtml(doc, count))) {
      // cNavega is filled only when the navigator was written; an empty one makes
      // SendDocumentsViaEmail pass the document over.
      if (record) record->cNavega = navigatorName(doc);
    } else {
      ok = false;
    }
    // Files are numbered within the document, not by the drawn page: if the first document used
    // pages 1 to 3, pages 4 and 5 of the second become P0200001.htm and P0200002.htm. This agrees
    // with the names PreparePages used and with the range 1 to nPaginas in the navigator.
    int counter = 0;
    for (const auto& [page, items] : docPages) {
      ++counter;
      const std::string name = pageName(doc, counter);
      // The write stands before "&& ok" so that it runs even after an earlier failure; the other
      // way round, one bad page would stop the rest from being written.
      ok = writeFile(folder + name, pageHtml(doc, counter, items)) && ok;
      if (progress) progress(++written, total);
      if (record) {
        record->aPages.push_back(name);
        record->nPages = counter;
      }
    }
  }
  return ok;
}

std::string TQZWeb::placeholderHtml() {
  const std::string nl = "\r\n";
  // The Refresh makes the browser load the same address again every five seconds. The finished
  // page takes over the file name and has no Refresh, so the reloading ends by itself.
  return "<HTML>" + nl + "<HEAD>" + nl + "<META HTTP-EQUIV='Refresh' CONTENT='5'>" + nl +
         "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=windows-1252'>" + nl + "<TITLE>Zarn QZ</TITLE>" +
         nl + "</HEAD>" + nl + "<BODY>" + nl + "<FONT FACE='Arial'>Generando página...</FONT>" + nl + "</BODY>" + nl +
         "</HTML>" + nl;
}

bool TQZWeb::PreparePages(int doc, int pages) {
  if (!lOk) return false;
  const std::string folder = docRelative(doc);
  bool ok = true;
  // Uses the names the finished pages will have, so the navigator can be opened before they are
  // ready and each one is later overwritten in place.
  for (int p = 1; p <= pages; ++p) ok = writeFile(folder + pageName(doc, p), placeholderHtml()) && ok;
  return ok;
}

// =============================================================================================
// The navigator
// =============================================================================================

std::string TQZWeb::navigatorHtml(int doc, int pages) const {
  const std::string nl = "\r\n";
  // WritePages asks for a navigator only for documents with at least one page, so page 1 exists.
  const std::string first = pageName(doc, 1);
  std::string h = "<HTML>" + nl + "<HEAD>" + nl;
  h += "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=windows-1252'>" + nl;
  h += "<TITLE>" + htmlEscape(cTitle) + "</TITLE>" + nl;
  h += "<SCRIPT LANGUAGE='JavaScript'>" + nl;
  h += "var cPrefijo = 'P';" + nl;
  h += "var nPaginas = " + std::to_string(pages) + ";" + nl;
  h += "var cDocument = '" + digits(doc, 2) + "';" + nl;
  h += "var nPagina = 1;" + nl;
  // Pads the number until prefix, document and number make eight characters: document "01" and
  // page 12 give "P0100012", the same as pageName.
  h += "function cGetPageName( n ) { var c = '' + n; while ( ( cPrefijo + cDocument + c ).length < 8 ) c = '0' + c; "
       "return cPrefijo + cDocument + c + '.htm'; }" + nl;
  h += "function MovePage( nModo, nNewPagina ) {" + nl;
  h += "  if ( nModo == 1 ) nPagina = 1;" + nl;
  h += "  if ( nModo == 2 && nPagina > 1 ) nPagina--;" + nl;
  h += "  if ( nModo == 3 && nPagina < nPaginas ) nPagina++;" + nl;
  h += "  if ( nModo == 4 ) nPagina = nPaginas;" + nl;
  // A number outside 1 to nPaginas, or a text that parseInt turns into NaN, fails the comparison
  // and leaves nPagina alone; the frame then loads the current page again.
  h += "  if ( nModo == 5 ) { var n = parseInt( nNewPagina, 10 ); if ( n >= 1 && n <= nPaginas ) nPagina = n; }" + nl;
  h += "  document.getElementById( 'DATOS' ).src = cGetPageName( nPagina );" + nl;
  h += "  DisplayPages();" + nl;
  h += "}" + nl;
  h += "function DisplayPages() { document.getElementById( 'PAGINA' ).innerHTML = 'P&aacute;gina ' + nPagina + ' de ' + nPaginas; }" + nl;
  h += "function DoPrint( nModo ) {" + nl;
  // The page opens as a window of its own, so its onload finds itself at the top, prints and
  // closes. Nothing needs to be printed from the navigator.
  h += "  if ( nModo == 1 ) { window.open( cGetPageName( nPagina ), 'Imprimiendo', "
       "'toolbar=no,resizable=no,location=no,width=10,height=30,left=0,top=0' ); return; }" + nl;
  // For the whole set, a frame per page is added to the navigator itself and the buttons, the
  // single page and the link are hidden, so that one print call takes only the pages. Inside these
  // frames the pages' own onload returns at once and does not print.
  h += "  var oBtn = document.getElementById( 'impTodas' ); oBtn.disabled = true;" + nl;
  h += "  var oDiv = document.createElement( 'DIV' ); oDiv.id = 'DATOS2';" + nl;
  h += "  for ( var n = 1; n <= nPaginas; n++ ) { var f = document.createElement( 'IFRAME' ); f.id = 'f' + n; "
       "f.src = cGetPageName( n ); f.width = '100%'; f.height = 1085; f.scrolling = 'no'; oDiv.appendChild( f ); }" + nl;
  h += "  document.body.appendChild( oDiv );" + nl;
  h += "  document.getElementById( 'DivPagina' ).style.display = 'none';" + nl;
  h += "  document.getElementById( 'todo' ).style.display = 'none'; document.getElementById( 'rurevav' ).style.display = 'none';" + nl;
  h += "  window.print();" + nl;
  h += "  oDiv.innerHTML = ''; oDiv.style.display = 'none';" + nl;
  h += "  document.getElementById( 'todo' ).style.display = ''; document.getElementById( 'rurevav' ).style.display = '';" + nl;
  h += "  document.getElementById( 'DivPagina' ).style.display = ''; oBtn.disabled = false;" + nl;
  h += "}" + nl;
  h += "var nZoom = 100;" + nl;
  // The list shows the zoom in use: one of its four values, or an extra option "SelActual" that
  // holds any other.
  h += "function ShowZoom() {" + nl;
  h += "  var oSel = document.getElementById( 'zoomPorcentaje' ); var oActual = document.getElementById( 'SelActual' );" + nl;
  h += "  if ( nZoom == 100 || nZoom == 75 || nZoom == 50 || nZoom == 25 ) {" + nl;
  h += "    if ( oActual ) oSel.removeChild( oActual );" + nl;
  h += "    oSel.value = '' + nZoom; return;" + nl;
  h += "  }" + nl;
  h += "  if ( !oActual ) { oActual = document.createElement( 'OPTION' ); oActual.id = 'SelActual'; oSel.appendChild( oActual ); }" + nl;
  // One step up from 100 gives 110, which is none of the four values, so the extra option shows
  // "110%". Back at 100, the branch above removes it again.
  h += "  oActual.value = '' + nZoom; oActual.text = nZoom + '%'; oSel.value = '' + nZoom;" + nl;
  h += "}" + nl;
  // Only a result below zero is refused: from 25 two steps down reach 5, and the third would give
  // -5, so it shows the message and changes nothing.
  h += "function Zoom( inc ) { if ( nZoom + inc < 0 ) { alert( 'El porcentaje no puede ser menos que cero.' ); return; } "
       "nZoom += inc; document.getElementById( 'DivPagina' ).style.zoom = nZoom + '%'; ShowZoom(); }" + nl;
  h += "function Zoom2( oSel ) { nZoom = parseInt( oSel.value, 10 ); document.getElementById( 'DivPagina' ).style.zoom = nZoom + '%'; ShowZoom(); }" + nl;
  // The constant goes unescaped into a JavaScript string here and into the link's attribute
  // further down, so it must not contain a single quote.
  h += "function LaunchQZ() { window.open( '" + std::string(kMakerWebSite) + "', '_blank' ); }" + nl;
  h += "window.onload = function() { DisplayPages(); }" + nl;
  h += "</SCRIPT>" + nl;
  h += "<STYLE TYPE='text/css'>" + nl;
  h += buttonStyleCss(".ButtonStyle", "4px 4px 4px 4px") + nl;
  h += buttonStyleCss(".ButtonStyle2", "1px 3px 1px 3px") + nl;
  h += ".DEFAULT { font-family: MS Sans Serif; font-size: 9; font-weight: normal; font-style: normal; }" + nl;
  h += "</STYLE>" + nl + "</HEAD>" + nl;
  h += "<BODY BGCOLOR='#EDEFEA'>" + nl;
  h += "<DIV ID='todo'><TABLE ID='botones' ALIGN='CENTER'>" + nl;
  // The button row has nine cells: four to move, two to print, two to zoom and the list. The spans
  // of this row (9) and of the last one (5 and 4) follow that number.
  h += "<TR><TD COLSPAN='9' CLASS='DEFAULT'>Use los botones para ver el resto de las p&aacute;ginas del listado.</TD></TR>" + nl;
  h += "<TR>";
  // The position plus one is the mode passed to MovePage, so this order is tied to the script: "
  // Siguiente " is at index 2 and calls MovePage( 3 ).
  const char* moves[] = {" Primera ", " Anterior ", " Siguiente ", " Ultima "};
  for (int i = 0; i < 4; ++i)
    h += "<TD><INPUT TYPE='BUTTON' CLASS='ButtonStyle' VALUE='" + std::string(moves[i]) + "' ONCLICK='MovePage( " +
         std::to_string(i + 1) + " )'></TD>";
  h += "<TD><INPUT TYPE='BUTTON' CLASS='ButtonStyle' VALUE=' Imprimir ' ONCLICK='DoPrint( 1 )'></TD>";
  h += "<TD><INPUT TYPE='BUTTON' CLASS='ButtonStyle' ID='impTodas' VALUE=' Imprimir Todas' ONCLICK='DoPrint( 2 )'></TD>";
  h += "<TD><INPUT TYPE='BUTTON' CLASS='ButtonStyle' VALUE=' Zoom + ' ONCLICK='Zoom( 10 )'></TD>";
  h += "<TD><INPUT TYPE='BUTTON' CLASS='ButtonStyle' VALUE=' Zoom - ' ONCLICK='Zoom( -10 )'></TD>";
  h += "<TD><SELECT ID='zoomPorcentaje' ONCHANGE='Zoom2( this )'><OPTION VALUE='100'>100%</OPTION>"
       "<OPTION VALUE='75'>75%</OPTION><OPTION VALUE='50'>50%</OPTION><OPTION VALUE='25'>25%</OPTION></SELECT></TD>";
  h += "</TR>" + nl;
  // The ONCLICK is in double quotes because the script inside it uses single ones.
  h += "<TR><TD COLSPAN='5' ID='PAGINA' CLASS='DEFAULT'></TD><TD COLSPAN='4' CLASS='DEFAULT'> Ir a P&aacute;gina "
       "<INPUT TYPE='TEXT' ID='GOTOPAGE' VALUE='1' SIZE='5'> <INPUT TYPE='BUTTON' CLASS='ButtonStyle2' VALUE=' Ir ' "
       "ONCLICK=\"MovePage( 5, document.getElementById( 'GOTOPAGE' ).value )\"></TD></TR>" + nl;
  h += "</TABLE></DIV>" + nl;
  // The frame takes the size of the page's box (CUADRO) from the navigator's own layout: a page opened
  // from disk cannot size it from inside.
  const std::string width = lApaisado ? "28.70cm" : "19.75cm";
  const std::string height = lApaisado ? "19.75cm" : "28.70cm";
  h += "<CENTER><DIV ID='DivPagina' STYLE='zoom: 100%'><IFRAME ID='DATOS' NAME='DATOS' SRC='" + first +
       "' SCROLLING='NO' FRAMEBORDER='0' STYLE='width: " + width + "; height: " + height +
       "; border: 0; overflow-x: hidden;'></IFRAME></DIV></CENTER>" + nl;
  // The click opens the site in a new window and returns false, so the browser does not also
  // follow the link in this one.
  h += "<P ID='rurevav' ALIGN='CENTER' CLASS='DEFAULT'><A HREF='" + std::string(kMakerWebSite) +
       "' ONCLICK='LaunchQZ(); return false;'>" + std::string(kMakerWebSite) + "</A></P>" + nl;
  h += "</BODY>" + nl + "</HTML>" + nl;
  return h;
}

// =============================================================================================
// Placing the set
// =============================================================================================

TQZWeb::PlaceKind TQZWeb::PlacePages(std::string_view cFolder, std::string_view cSub, std::string_view cNavigator) {
  std::string folder = base::allTrim(cFolder);
  // An empty folder gets no backslash: the target then stays relative to the current folder
  // instead of pointing at the root of the drive.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += "\\";
  const std::string target = folder + PARSEDIR(base::allTrim(cSub));
  // An existing target is refused before anything is touched, so the set is still complete in the
  // job's folder and the call can be repeated with another name.
  if (os::folderExists(target)) return PlaceKind::FolderExists;
  const std::string dest = target + "\\";
  // The target has to accept a file and let it be erased before the first move; on failure the set
  // has not been moved.
  if (!os::makeFolders(target) || !os::writeFileAtomically(dest + "~TEST.TST", "") || !os::eraseFile(dest + "~TEST.TST"))
    return PlaceKind::FolderInvalid;
  auto move = [&](const std::string& from, const std::string& to) {
    // Renaming can fail when the target is on another volume; then the file is copied and the
    // source erased. A source that cannot be erased counts as a failed move, although the copy is
    // there.
    if (os::renameFile(from, to)) return true;
    return os::copyFile(from, to, false) && os::eraseFile(from);
  };
  bool ok = true;
  for (const std::string& f : written_) {
    std::string to = f;
    // The navigator takes the caller's name: "Lista 1/2" becomes "Lista 1_2.htm". The pages keep
    // theirs, because the navigator's script computes them.
    if (f.rfind("Navega", 0) == 0) to = PARSEDIR(base::allTrim(cNavigator)) + ".htm";
    ok = move(cHTMLDir + f, dest + to) && ok;
  }
  for (const std::string& f : aImages) ok = move(cHTMLDir + f, dest + f) && ok;
  // placed_ remembers what MailPlacedPages will attach, without the navigator, whose file that
  // method receives as an argument. It has to be filled before the two lists are emptied below.
  placed_.clear();
  for (const std::string& f : written_)
    if (f.rfind("Navega", 0) != 0) placed_.push_back(f);
  for (const std::string& f : aImages) placed_.push_back(f);
  // Both lists are emptied even if a move failed, so a later Cancel deletes nothing; what stayed
  // behind in the job's folder goes with End.
  written_.clear();
  aImages.clear();
  cHTMLDirDestino = dest;
  return ok ? PlaceKind::Placed : PlaceKind::MoveFailed;
}

// =============================================================================================
// Mailing
// =============================================================================================

namespace {

// Adds one entry per address, made of the address, an empty text and the kind: 1 for the main
// recipients, 2 for copies, 3 for blind copies. Blank addresses are skipped. The value passed in
// must already be an array, since its array() is used without a test.
base::Value recipients(const std::vector<std::string>& addresses, int kind, base::Value into) {
  for (const std::string& address : addresses) {
    const std::string a = base::allTrim(address);
    if (a.empty()) continue;
    into.array()->push_back(base::Value::makeArray({base::Value(a), base::Value(std::string()), base::Value(kind)}));
  }
  return into;
}

// ZARNSENDMAIL with the files as attachments; an error code of the component is shown by its text.
int sendPages(std::string_view subject, std::string_view body, const base::Value& to, const std::vector<std::string>& files,
              bool secondFlag) {
  base::Array attachments;
  for (const std::string& f : files) attachments.push_back(base::Value(f));
  // The function takes its arguments by position; the slots not set below stay default values, so
  // the indexes must not be shifted.
  std::vector<base::Value> args(12);
  args[0] = base::Value(std::string(subject));
  args[1] = base::Value(std::string(body));
  args[6] = base::Value(secondFlag);
  args[8] = to;
  args[9] = base::Value::makeArray(std::move(attachments));
  args[11] = base::Value(true);
  const std::optional<base::Value> result = base::tryCallFunction("ZARNSENDMAIL", args);
  // No result, or one that is not a number, counts as -1. Zero is what SendDocumentsViaEmail takes
  // as sent, and only a positive code is looked up and shown; a negative one is just returned.
  const int code = result && result->isNumber() ? static_cast<int>(result->number()) : -1;
  if (code > 0) {
    std::vector<base::Value> codeArg{base::Value(code)};
    const std::optional<base::Value> text = base::tryCallFunction("CERRORCODE", codeArg);
    if (text && text->isText() && !text->text().empty()) frame::MsgAlert(base::Value(text->text()), base::Value("Atención"));
  }
  return code;
}

}  // namespace

int TQZWeb::MailPlacedPages(std::string_view navigatorFile) {
  // There is nothing to mail until PlacePages has set the destination.
  if (cHTMLDirDestino.empty()) return -1;
  // The navigator comes first and its path is used as given, while the other names are completed
  // with the destination folder. The list of recipients is sent empty.
  std::vector<std::string> files{std::string(navigatorFile)};
  for (const std::string& f : placed_) files.push_back(cHTMLDirDestino + f);
  return sendPages(cTitle, std::string(kHtmlMailNote) + cTitle, base::Value::makeArray({}), files, true);
}

int TQZWeb::SendDocumentsViaEmail() {
  int sent = 0;
  for (HtmlDocument& d : aDocuments) {
    // No navigator means that the pages were not written, that the navigator failed or that the
    // job was cancelled.
    if (d.cNavega.empty()) continue;
    // The navigator is named after the document: the first free of name, name1, name2 ...
    const std::string base = d.cDocName.empty() ? std::string("Navega") + d.cDocument : d.cDocName;
    // With the name "Factura" the first mail carries Factura.htm. If the documents are sent again,
    // that file is still there and the navigator becomes Factura1.htm. The local variable base
    // does not hide the namespace in base::Value, because lookup before "::" ignores variables.
    std::string name = base + ".htm";
    for (int n = 1; os::fileExists(d.cTempDir + name); ++n) name = base + std::to_string(n) + ".htm";
    // If the rename fails, the document is left out and not counted; cNavega still names the file
    // as it is on disk.
    if (!os::renameFile(d.cTempDir + d.cNavega, d.cTempDir + name)) continue;
    const std::string relative = d.cTempDir.substr(cHTMLDir.size());
    // written_ has to follow the rename, or Cancel and PlacePages would look for a file that no
    // longer has that name.
    std::replace(written_.begin(), written_.end(), relative + d.cNavega, relative + name);
    d.cNavega = name;
    std::vector<std::string> files{d.cTempDir + name};
    for (const std::string& p : d.aPages) files.push_back(d.cTempDir + p);
    for (const std::string& i : d.aImages) files.push_back(d.cTempDir + i);
    // Copies and blind copies go with the mail, each address of its own kind.
    base::Value to = recipients(d.aTo, 1, base::Value::makeArray({}));
    // Each call receives the list built so far and returns it longer, so the result must be
    // assigned back to keep the earlier addresses.
    to = recipients(d.aCc, 2, to);
    to = recipients(d.aBcc, 3, to);
    if (sendPages(d.cTitle, std::string(kHtmlMailNote) + d.cTexto, to, files, false) == 0) ++sent;
  }
  return sent;
}

}  // namespace output
