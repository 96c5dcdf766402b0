// Paged HTML output: pages and navigator written from captured items, read back with Python's HTML
// parser (escaping, links, the page box), two jobs at once, cancelling and placing a set.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "base/codepage.h"
#include "base/registry.h"
#include "fixtures/tables.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "output/html_pages.h"
#include "output_test_support.h"

namespace {

using output::testing::OutputTest;

// Reads every .htm file of a folder with html.parser and prints, per file: the script elements, the
// texts of P elements, the frame sources and the CUADRO box's size.
constexpr const char* kParser = R"PY(
import sys, os, re
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.scripts = 0; self.texts = []; self.frames = []; self.inp = 0; self.cur = ''
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'script': self.scripts += 1
        if tag == 'iframe': self.frames.append(a.get('src', ''))
        if tag == 'p' and a.get('class') != 'CUADRO': self.inp += 1; self.cur = ''
    def handle_endtag(self, tag):
        if tag == 'p' and self.inp: self.inp -= 1; self.texts.append(self.cur)
    def handle_data(self, data):
        if self.inp: self.cur += data
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if not name.lower().endswith('.htm'): continue
    raw = open(os.path.join(folder, name), 'rb').read().decode('cp1252')
    p = P(); p.feed(raw)
    m = re.search(r'Width : ([0-9.]+cm); +height: ([0-9.]+cm)', raw)
    print(name, 'scripts=%d' % p.scripts, 'box=%s' % ('x'.join(m.groups()) if m else '-'))
    for t in p.texts:
        if t.strip(): print('  text=' + t.replace('\xa0', ' '))
    for f in p.frames: print('  frame=' + f)
)PY";

// Writes paged HTML sets with TQZWeb and checks the files on disk, mostly as Python's HTML parser
// reads them, so that escaping and links are judged by their effect and not by their exact markup.
// A test starts a page, adds items to it and calls WritePages(); only then are there finished
// pages to parse, cancel, place or mail. With one set per document, BeginDocument() comes before
// the pages that belong to it. The jobs write in folders of their own below the test's folder, and
// parse() turns such a folder into lines that can be compared.
class HtmlPagesTest : public OutputTest {
 protected:
  // What the parser read from the folder, as UTF-8 lines.
  std::string parse(const std::string& winFolder) {
    const std::string script = path("parse_pages.py");
    fixtures::writeBytes(script, kParser);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Python would otherwise choose its output encoding from the environment; the expected strings
    // hold UTF-8 bytes such as \xC3\xA9.
    env.insert("PYTHONIOENCODING", "utf-8");
    p.setProcessEnvironment(env);
    // The folder comes in the program's own path form, with backslashes, and Python needs the
    // host's.
    p.start("python3", QStringList{QString::fromStdString(script), QString::fromStdString(os::hostPath(winFolder))});
    // -1 waits without a time limit, so a slow start of Python does not fail the test.
    EXPECT_TRUE(p.waitForFinished(-1));
    // Errors are added to the output, so a Python traceback shows up in the failed comparison
    // instead of just leaving lines out.
    return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
  }
  // A text is placed by one point, so row and top are equal, and so are column and left. The font
  // is the number Select2Font() returned, or 0 in tests that select none.
  static output::CaptureItem text(double top, double left, std::string_view data, int font) {
    output::CaptureItem it;
    it.kind = output::CaptureKind::Text;
    it.cData = data;
    it.nRow = it.nTop = top;
    it.nCol = it.nLeft = left;
    it.nFont = font;
    return it;
  }
};

TEST_F(HtmlPagesTest, TextsFromDataAreEscapedAndTheNavigatorLinksToTheFirstPage) {
  output::TQZWeb web("Ventas <b>2011</b>", false, dir());
  ASSERT_TRUE(web.Ok());
  const int font = web.Select2Font("Arial", 10, true, false, 0);
  web._StartPage();
  web.addItem(text(10, 20, "<script>alert('x')</script>", font));
  web.addItem(text(20, 20, "Pérez & Hijos", font));
  web._StartPage();
  web.addItem(text(10, 20, "Página dos", font));
  ASSERT_TRUE(web.WritePages());
  // Files are listed in the order they were written, the navigator last; the parser sorts by name
  // and therefore prints Navega00.htm first.
  EXPECT_EQ(web.writtenFiles(), (std::vector<std::string>{"P0000001.htm", "P0000002.htm", "Navega00.htm"}));
  const std::string parsed = parse(web.cHTMLDir);
  // The parser decodes character references, so an escaped <script> comes back as plain text and
  // scripts stays at 1, the page's own. Unescaped, it would raise the count to 2 and the text
  // would be missing. The navigator has no page box, which prints as a dash.
  EXPECT_EQ(parsed,
            "Navega00.htm scripts=1 box=-\n"
            "  text=https://www.zarn.es/\n"
            "  frame=P0000001.htm\n"
            "P0000001.htm scripts=1 box=19.75cmx28.70cm\n"
            "  text=<script>alert('x')</script>\n"
            "  text=P\xC3\xA9rez & Hijos\n"
            "P0000002.htm scripts=1 box=19.75cmx28.70cm\n"
            "  text=P\xC3\xA1gina dos\n");
}

TEST_F(HtmlPagesTest, ALandscapePageSwapsTheBoxAndLinesAndBoxesFollowTheirRules) {
  output::TQZWeb web("Apaisado", true, dir());
  web._StartPage();
  output::CaptureItem line;
  line.kind = output::CaptureKind::Line;
  line.nTop = line.nRow = 10;
  line.nBottom = 50;
  // Left and right are equal, which makes the line vertical: it runs from 10 down to 50.
  line.nLeft = line.nRight = line.nCol = 20;
  web.addItem(line);
  output::CaptureItem box;
  box.kind = output::CaptureKind::Box;
  box.nTop = 5;
  box.nBottom = 15;
  box.nLeft = 5;
  box.nRight = 25;
  // With an nGrosor of 0 the box must still get a visible border, expected below as 1px.
  box.nGrosor = 0;
  web.addItem(box);
  ASSERT_TRUE(web.WritePages());
  const std::string page = fixtures::readBytes(os::hostPath(web.cHTMLDir + "P0000001.htm"));
  EXPECT_NE(page.find(" Width : 28.70cm;  height: 19.75cm; "), std::string::npos);
  // The line's nTop of 10 is expected at 11 mm and its nLeft of 20 at 20 mm. Its height is 50 - 10
  // = 40 mm, drawn as the left border of an element 1 mm wide.
  EXPECT_NE(page.find("top:11.000000mm;left:20.000000mm;"), std::string::npos);
  EXPECT_NE(page.find("height:40.000000mm;width:1mm;border-left-style:solid;border-width:1px;"), std::string::npos);
  EXPECT_NE(page.find("border:solid;border-width:1px;"), std::string::npos);
  // The page was read as raw bytes, so this sees the line ends as they are on disk.
  EXPECT_NE(page.find("\r\n"), std::string::npos);
}

TEST_F(HtmlPagesTest, TwoJobsAtOnceKeepTheirOwnFoldersAndCancelErasesOnlyItsOwnFiles) {
  output::TQZWeb first("Uno", false, dir());
  output::TQZWeb second("Dos", false, dir());
  ASSERT_TRUE(first.Ok());
  ASSERT_TRUE(second.Ok());
  // Both jobs get the same parent folder and both write a P0000001.htm; only separate folders keep
  // one from overwriting the other.
  EXPECT_NE(first.cHTMLDir, second.cHTMLDir);
  for (output::TQZWeb* w : {&first, &second}) {
    w->_StartPage();
    // Each job prints its own title, so the parse at the end can tell whose page survived.
    w->addItem(text(10, 10, w->cTitle, 0));
    ASSERT_TRUE(w->WritePages());
  }
  // Cancelled after writing, when there are files on disk to erase.
  first.Cancel();
  EXPECT_FALSE(os::fileExists(first.cHTMLDir + "P0000001.htm"));
  EXPECT_TRUE(os::fileExists(second.cHTMLDir + "P0000001.htm"));
  EXPECT_NE(parse(second.cHTMLDir).find("text=Dos"), std::string::npos);
}

TEST_F(HtmlPagesTest, PlacingMovesTheSetIntoANewFolderAndRefusesAnExistingOne) {
  output::TQZWeb web("Ventas: 1/2", false, dir());
  web._StartPage();
  web.addItem(text(10, 10, "Hola", 0));
  ASSERT_TRUE(web.WritePages());
  ASSERT_TRUE(os::makeFolders(path("Destino\\Existe")));
  // A refusal leaves the set where it was, so the same job can be placed again under another name.
  EXPECT_EQ(web.PlacePages(path("Destino"), "Existe", "Ventas"), output::TQZWeb::PlaceKind::FolderExists);
  EXPECT_TRUE(os::fileExists(web.cHTMLDir + "P0000001.htm"));
  // The colon and the slash cannot be part of a folder name; each becomes an underscore and the
  // space stays.
  EXPECT_EQ(output::PARSEDIR("Ventas: 1/2"), "Ventas_ 1_2");
  // The third argument names the navigator in its new place, so Navega00.htm arrives as Indice.htm
  // while the pages keep their names.
  EXPECT_EQ(web.PlacePages(path("Destino"), output::PARSEDIR(web.cTitle), "Indice"), output::TQZWeb::PlaceKind::Placed);
  EXPECT_TRUE(os::fileExists(path("Destino\\Ventas_ 1_2\\P0000001.htm")));
  EXPECT_TRUE(os::fileExists(path("Destino\\Ventas_ 1_2\\Indice.htm")));
  EXPECT_FALSE(os::fileExists(web.cHTMLDir + "P0000001.htm"));
}

TEST_F(HtmlPagesTest, EveryPageIsFirstAPlaceholderThatReloadsItselfUntilItIsWritten) {
  output::TQZWeb web("Ventas", false, dir());
  // Called before any page is started: it writes and lists both placeholders, but no navigator
  // yet.
  ASSERT_TRUE(web.PreparePages(0, 2));
  EXPECT_EQ(web.writtenFiles(), (std::vector<std::string>{"P0000001.htm", "P0000002.htm"}));
  // Read with the parser: the refresh every 5 seconds, the title and the text.
  const std::string script = path("placeholder.py");
  // A script of its own, because kParser reports neither the meta element nor the title. It prints
  // each text under the tag opened last.
  fixtures::writeBytes(script, R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True); self.tag = ''
    def handle_starttag(self, tag, attrs):
        a = dict(attrs); self.tag = tag
        if tag == 'meta' and a.get('http-equiv', '').lower() == 'refresh': print('refresh=' + a.get('content', ''))
        if tag == 'font': print('font=' + a.get('face', ''))
    def handle_data(self, data):
        if data.strip(): print(self.tag + '=' + data.strip())
P().feed(open(sys.argv[1], 'rb').read().decode('cp1252'))
)PY");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PYTHONIOENCODING", "utf-8");
  p.setProcessEnvironment(env);
  p.start("python3", QStringList{QString::fromStdString(script),
                                 QString::fromStdString(os::hostPath(web.cHTMLDir + "P0000002.htm"))});
  ASSERT_TRUE(p.waitForFinished(-1));
  // The first font line is the element's face attribute, the second the text inside it.
  EXPECT_EQ(p.readAllStandardOutput().toStdString(),
            "refresh=5\ntitle=Zarn QZ\nfont=Arial\nfont=Generando p\xC3\xA1gina...\n");
  // Writing the pages puts the real ones over the placeholders, each file listed once.
  web._StartPage();
  web.addItem(text(10, 10, "Hola", 0));
  // This page gets no items but must still be written; if it were skipped, its placeholder would
  // stay and go on reloading for ever.
  web._StartPage();
  ASSERT_TRUE(web.WritePages());
  EXPECT_EQ(web.writtenFiles(), (std::vector<std::string>{"P0000001.htm", "P0000002.htm", "Navega00.htm"}));
  EXPECT_EQ(fixtures::readBytes(os::hostPath(web.cHTMLDir + "P0000002.htm")).find("Refresh"), std::string::npos);
  EXPECT_NE(parse(web.cHTMLDir).find("text=Hola"), std::string::npos);
}

// Keeps what one call of the mail function received. The flag and dialog defaults are the opposite
// of what the test expects, so a value that was never read cannot pass. filesExisted starts true
// and one missing file turns it false.
struct SentPages {
  std::string subject, body;
  std::vector<std::pair<std::string, int>> recipients;
  std::vector<std::string> files;
  bool flag = true, dialog = false, filesExisted = true;
};

TEST_F(HtmlPagesTest, PerDocumentEachSetIsMailedToItsOwnRecipientsWithCopies) {
  auto guard = acceptAll();
  std::vector<SentPages> sent;
  int answer = 0;
  // Takes the mail function's place and records its arguments by position. It holds sent and
  // answer by reference, so changing answer later changes what the next calls return.
  base::registerFunction("ZARNSENDMAIL", base::Effects::None, [&](base::Args a) {
    SentPages m;
    m.subject = a[0].text();
    m.body = a[1].text();
    m.flag = a[6].logical();
    // Of each recipient the address is element 0 and the kind element 2: 1 for a direct recipient,
    // 2 for a copy and 3 for a hidden copy.
    for (const base::Value& r : *a[8].array())
      m.recipients.emplace_back(r.array()->at(0).text(), static_cast<int>(r.array()->at(2).number()));
    for (const base::Value& f : *a[9].array()) {
      m.files.push_back(f.text());
      // Checked during the call, since the attachments have to exist at the moment of sending;
      // End() later removes the folder.
      m.filesExisted = m.filesExisted && os::fileExists(f.text());
    }
    m.dialog = a[11].logical();
    sent.push_back(m);
    return base::Value(answer);
  });
  // Only code 2 has a text here; any other number gives an empty string.
  base::registerFunction("CERRORCODE", base::Effects::None, [](base::Args a) {
    return base::Value(a[0].number() == 2 ? std::string("Fallo general") : std::string());
  });
  output::TQZWeb web("Facturas", false, dir(), true);
  ASSERT_TRUE(web.Ok());
  fixtures::writeBytes(path("logo.bmp"), "BM");
  // The blank recipient between the two addresses must be dropped: three go in, two are mailed.
  ASSERT_TRUE(web.BeginDocument("Factura 1", {"uno@a.es", " ", "dos@a.es"}, {"copia@a.es"}, {"oculta@a.es"},
                                "Su factura", "Factura: A/1 Ñandú"));
  // An image belongs to the document begun last, so the logo travels with the first mail.
  EXPECT_TRUE(web.AddImage(path("logo.bmp"), "logo.bmp"));
  web._StartPage();
  web.addItem(text(10, 10, "Factura uno, hoja 1", 0));
  web._StartPage();
  web.addItem(text(10, 10, "Factura uno, hoja 2", 0));
  // From here on, new pages go to the second document; the one WritePages() call below writes both
  // sets.
  ASSERT_TRUE(web.BeginDocument("Factura 2", {"tres@a.es"}, {}, {}, "Otra", "Factura A-2"));
  web._StartPage();
  web.addItem(text(10, 10, "Factura <dos>", 0));
  ASSERT_TRUE(web.WritePages());
  ASSERT_EQ(web.aDocuments.size(), 2u);
  // These refer to elements of the job's own list, so they are used only before End().
  const output::HtmlDocument& one = web.aDocuments[0];
  const output::HtmlDocument& two = web.aDocuments[1];
  EXPECT_NE(one.cTempDir, two.cTempDir);
  // The document's name becomes a file name: the colon, the slash and both accented letters each
  // turn into an underscore.
  EXPECT_EQ(one.cDocName, "Factura_ A_1 _and_");
  // Each document numbers its own pages and has its own navigator.
  EXPECT_EQ(one.aPages, (std::vector<std::string>{"P0100001.htm", "P0100002.htm"}));
  EXPECT_EQ(two.aPages, (std::vector<std::string>{"P0200001.htm"}));
  EXPECT_EQ(parse(two.cTempDir),
            "Navega02.htm scripts=1 box=-\n"
            "  text=https://www.zarn.es/\n"
            "  frame=P0200001.htm\n"
            "P0200001.htm scripts=1 box=19.75cmx28.70cm\n"
            "  text=Factura <dos>\n");
  // A file of that name already in the folder: the navigator takes the next free name.
  fixtures::writeBytes(os::hostPath(two.cTempDir + "Factura A-2.htm"), "x");
  // Returns how many documents were sent. For mailing, each navigator is named after its document.
  EXPECT_EQ(web.SendDocumentsViaEmail(), 2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].subject, "Factura 1");
  EXPECT_EQ(sent[0].body, "Nota : Guarde todos los archivos adjuntos para una visualización correcta.\r\nSu factura");
  EXPECT_EQ(sent[0].recipients, (std::vector<std::pair<std::string, int>>{
                                    {"uno@a.es", 1}, {"dos@a.es", 1}, {"copia@a.es", 2}, {"oculta@a.es", 3}}));
  // The navigator goes first, then the pages in order, then the images.
  EXPECT_EQ(sent[0].files, (std::vector<std::string>{one.cTempDir + "Factura_ A_1 _and_.htm", one.cTempDir + "P0100001.htm",
                                                     one.cTempDir + "P0100002.htm", one.cTempDir + "logo.bmp"}));
  EXPECT_TRUE(sent[0].filesExisted);
  EXPECT_TRUE(sent[0].dialog);
  EXPECT_FALSE(sent[0].flag);
  EXPECT_EQ(sent[1].recipients, (std::vector<std::pair<std::string, int>>{{"tres@a.es", 1}}));
  // Factura A-2.htm was taken, so a 1 is added to the name, giving Factura A-21.htm.
  EXPECT_EQ(sent[1].files.front(), two.cTempDir + "Factura A-21.htm");
  // An error of the mail component is shown by its text, and that document counts as not sent.
  answer = 2;
  // Empties the record of the first round; the same job can be sent again because its files are
  // still there.
  sent.clear();
  EXPECT_EQ(web.SendDocumentsViaEmail(), 0);
  bool said = false;
  // Other messages may have been shown as well, so the error text is looked for among all of them.
  for (const auto& m : seen) said = said || m.text == "Fallo general";
  EXPECT_TRUE(said);
  // Ending the job leaves nothing of it behind.
  const std::string folder = web.cHTMLDir;
  web.End();
  EXPECT_FALSE(os::folderExists(folder.substr(0, folder.size() - 1)));
}

}  // namespace
