// PDF files from recorded pages (checked with poppler's pdfinfo, pdftotext and pdffonts, skipped when
// they are missing), and the mailing job: one PDF and one mail per document.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

#include "base/codepage.h"
#include "base/registry.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/winpath.h"
#include "output/pdf.h"
#include "output_test_support.h"

namespace output {
namespace {

using testing::OutputTest;

// Turns recorded print jobs into PDFs with EMFTOPDF and reads them back through poppler's command
// line tools. PdfTest records the jobs and joins their page files into the list EMFTOPDF takes;
// run() and infoField() reduce the tools' answers to strings to compare. MailingTest builds on it
// and registers recorders under the names of the mail functions, so a TEmailPDF job runs its whole
// course while its mails end up in `sent`. The device and TEMP are set before a job is created,
// and a document is opened before its pages.
bool havePoppler() {
  return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1 && "
                     "command -v pdffonts >/dev/null 2>&1") == 0;
}

// The output of a poppler tool run on a file (the file name is one argument of the tool).
std::string run(const std::string& tool, const std::string& hostFile, const std::string& extra = {}) {
  // pdftotext writes to a file unless told otherwise, so it gets "-" for standard output. Errors
  // are merged into the same text and so show up in the messages of failed checks. The single
  // quotes keep a path with spaces one argument.
  const std::string command = tool + " " + extra + " '" + hostFile + "'" + (tool == "pdftotext" ? " -" : "") + " 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string infoField(const std::string& info, const std::string& key) {
  // From a line "Pages:   2" the key "Pages" gives "2": the colon and the blanks are skipped and
  // the value ends at the line break. A missing key gives an empty string.
  const size_t at = info.find(key + ":");
  if (at == std::string::npos) return {};
  const size_t start = info.find_first_not_of(' ', at + key.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

class PdfTest : public OutputTest {
 protected:
  // A recording job of `pages` pages, each with "Página n" and a client's name.
  std::unique_ptr<TPrinter> job(int pages) {
    std::unique_ptr<TPrinter> prn = TPrinter::New("Facturas", false, true);
    const gui::Font font(gui::LogFont{"Arial", -100});
    for (int n = 1; n <= pages; ++n) {
      prn->StartPage();
      prn->Say(300, 300, "Página " + std::to_string(n), &font);
      prn->Say(600, 300, "Cliente Muñoz", &font);
      prn->EndPage();
    }
    return prn;
  }
  static std::string list(const std::vector<std::string>& files) {
    std::string s;
    // The separator goes between the names, as in "a;b", so the list does not end in an empty
    // part.
    for (const std::string& f : files) s += (s.empty() ? "" : ";") + f;
    return s;
  }
};

TEST_F(PdfTest, RecordedPagesBecomeAPdfWithTheirTextsPageSizeAndEmbeddedFonts) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdffonts) is not installed";
  std::unique_ptr<TPrinter> prn = job(2);
  const std::string pdf = os::joinPath(folder.path(), "facturas.pdf");
  ASSERT_TRUE(EMFTOPDF(list(prn->pageFiles()), pdf));
  const std::string host = os::hostPath(pdf);
  const std::string info = run("pdfinfo", host);
  EXPECT_EQ(infoField(info, "Pages"), "2") << info;
  // pdfinfo writes the size in points and then the paper's name; looking for the name avoids
  // depending on how the points are rounded.
  EXPECT_NE(infoField(info, "Page size").find("(A4)"), std::string::npos) << info;
  EXPECT_EQ(infoField(info, "Title"), "Facturas") << info;
  const std::string text = run("pdftotext", host);
  for (const char* expected : {"Página 1", "Página 2", "Cliente Muñoz"})
    EXPECT_NE(text.find(base::ansiToUtf8(expected)), std::string::npos) << expected << " in " << text;
  EXPECT_LT(text.find(base::ansiToUtf8("Página 1")), text.find(base::ansiToUtf8("Página 2")));
  // Every font of the file is embedded.
  const std::string fonts = run("pdffonts", host);
  // pdffonts prints a header, a row of dashes and one row per font in aligned columns, so the
  // place of "emb" in the header is also the place of yes or no in each row.
  const size_t emb = fonts.find("emb");
  ASSERT_NE(emb, std::string::npos) << fonts;
  // Starts at the line break that ends the row of dashes. Without such a row `at` is npos, the
  // loop does not run and the count below fails the test.
  size_t at = fonts.find('\n', fonts.find("---")), count = 0;
  while (at != std::string::npos && at + 1 < fonts.size()) {
    const std::string line = fonts.substr(at + 1, fonts.find('\n', at + 1) - at - 1);
    if (!line.empty()) {
      EXPECT_EQ(line.substr(emb, 3), "yes") << fonts;
      ++count;
    }
    at = fonts.find('\n', at + 1);
  }
  EXPECT_GT(count, 0u) << fonts;
  prn->End();
}

TEST_F(PdfTest, ThePdfTakesThePageSizeOfTheJob) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdffonts) is not installed";
  PrinterDevice d = virtualPrinterDevice();
  d.pixels = gui::Size{300 * 5, 300 * 3};  // 5 x 3 inches at 300 dpi
  d.physical = d.pixels;
  d.dpiX = d.dpiY = 300;
  // The device has to be in place before job() creates the printer that records on it.
  setVirtualPrinterDevice(d);
  std::unique_ptr<TPrinter> prn = job(1);
  const std::string pdf = os::joinPath(folder.path(), "ticket.pdf");
  ASSERT_TRUE(EMFTOPDF(list(prn->pageFiles()), pdf));
  // At 72 points an inch, 1500 pixels make 1500 * 72 / 300 = 360 points and 900 make 216. The cut
  // at 13 characters, the length of the expected text, drops whatever pdfinfo adds after it.
  EXPECT_EQ(infoField(run("pdfinfo", os::hostPath(pdf)), "Page size").substr(0, 13), "360 x 216 pts");
  prn->End();
}

TEST_F(PdfTest, AFailedPdfIsReportedAndLeavesTheTargetAsItWas) {
  const std::string pdf = os::joinPath(folder.path(), "viejo.pdf");
  ASSERT_TRUE(os::writeFileAtomically(pdf, "anterior"));
  std::unique_ptr<TPrinter> prn = job(1);
  // An empty list, a lone separator, and a good page followed by a file that does not exist: one
  // missing page refuses the whole PDF.
  for (const std::string& badList :
       {std::string(), std::string(";"), prn->pageFiles()[0] + ";" + os::joinPath(folder.path(), "falta.emf")}) {
    EXPECT_FALSE(EMFTOPDF(badList, pdf)) << badList;
    // The earlier content is 8 bytes long, and each failed attempt must leave that size;
    // value_or(-1) makes a deleted target fail the check as well.
    EXPECT_EQ(os::fileSize(pdf).value_or(-1), 8) << badList;
  }
  EXPECT_FALSE(base::callFunction("EMFTOPDF", {}).logical());
  prn->End();
}

// An empty part between two separators is an empty address; nothing after the last separator is none.
// (The mail leaves empty addresses out: see the mailing tests.)
TEST_F(PdfTest, AddressListsKeepEmptyPartsBetweenSeparators) {
  struct Case {
    std::string text;
    std::vector<std::string> addresses;
  };
  for (const Case& c : {Case{"uno@a.es;dos@a.es", {"uno@a.es", "dos@a.es"}}, Case{"uno@a.es;", {"uno@a.es"}},
                        Case{" uno@a.es ;; dos@a.es", {"uno@a.es", "", "dos@a.es"}}, Case{";", {""}},
                        Case{";uno@a.es", {"", "uno@a.es"}}, Case{"", {}}}) {
    const base::Value list = SPLITDEST(c.text);
    std::vector<std::string> got;
    // SPLITDEST gives one row per address: the trimmed address, an empty text and the kind of
    // recipient, 1 for a main one. In the mailing tests copies carry 2 and hidden copies 3.
    for (const base::Value& r : *list.array()) {
      got.push_back(r.array()->at(0).text());
      EXPECT_EQ(r.array()->at(1).text(), "");
      EXPECT_EQ(r.array()->at(2).number(), 1);
    }
    EXPECT_EQ(got, c.addresses) << c.text;
  }
}

TEST_F(PdfTest, IllegalCharactersOfADocumentNameBecomeUnderscores) {
  // Each refused character becomes one underscore, so the six in "?<>:*|" give six; letters,
  // digits, the blank and the dot stay.
  EXPECT_EQ(TEmailPDF::QuitaIlegal("Factura A/2012\\1?<>:*|.x"), "Factura A_2012_1______.x");
}

// What the mail component was asked to send.
struct SentMail {
  std::string subject, body, attachment;
  std::vector<std::pair<std::string, int>> recipients;
  bool showDialog = false;
  // Taken during the call, since a look after the job could not tell whether the PDF was ready
  // when its mail went out.
  bool pdfExisted = false;
};

class MailingTest : public PdfTest {
 protected:
  void SetUp() override {
    PdfTest::SetUp();
    // The recorder reads the call by position: 0 subject, 1 body, 8 recipient rows, 9 attachment
    // rows, 11 the dialog flag. A change in the argument order has to be followed here.
    base::registerFunction("ZARNSENDMAIL", base::Effects::None, [this](base::Args a) {
      SentMail m;
      m.subject = a[0].text();
      m.body = a[1].text();
      for (const base::Value& r : *a[8].array()) m.recipients.emplace_back(r.array()->at(0).text(), int(r.array()->at(2).number()));
      m.attachment = a[9].array()->at(0).text();
      m.showDialog = a[11].logical();
      m.pdfExisted = os::fileExists(m.attachment);
      sent.push_back(m);
      return base::Value(answer);
    });
    base::registerFunction("CERRORCODE", base::Effects::None, [](base::Args a) {
      return base::Value(a[0].number() == 2 ? std::string("Fallo general") : std::string());
    });
  }
  void page(TEmailPDF& job, const std::string& text) {
    job.StartPage();
    job.Say(100, 100, text);
    job.EndPage();
  }
  std::vector<SentMail> sent;
  // What the mail function returns: 0 lets the job end without a message, 2 leads to the text
  // given by CERRORCODE.
  int answer = 0;
};

TEST_F(MailingTest, EachDocumentGetsItsOwnPdfAndItsOwnMailWithCopies) {
  auto guard = acceptAll();
  setVirtualPrinterDevice(smallDevice());
  TEmailPDF* job = _EMAILPDFBEGIN("Envío");
  ASSERT_NE(job, nullptr);
  // The doubled and the final separator yield no recipients: the mail gets the two addresses, then
  // the copy and the hidden copy.
  job->NewDocumento("Factura 1", "Adjunta", "uno@a.es;;dos@a.es;", "Factura A/1", "copia@a.es", "oculta@a.es");
  page(*job, "Factura uno, hoja 1");
  page(*job, "Factura uno, hoja 2");
  job->NewDocumento("Factura 2", "Adjunta", "tres@a.es", "Factura A/2");
  page(*job, "Factura dos");
  ASSERT_EQ(job->aDocumentos.size(), 2u);
  EXPECT_EQ(job->aDocumentos[0].aMeta.size(), 2u);
  ASSERT_EQ(job->aDocumentos[1].aMeta.size(), 1u);
  // The second document's page continues the job's numbering.
  EXPECT_EQ(os::fileNameOf(job->aDocumentos[1].aMeta[0]), "tmp0003.emf");
  // Names are copied out now because the checks after _EMAILPDFEND no longer go through `job`.
  const std::vector<std::string> pageFiles = {job->aDocumentos[0].aMeta[0], job->aDocumentos[1].aMeta[0]};
  const std::string pdf1 = job->aDocumentos[0].cFilePDF;
  EXPECT_EQ(os::fileNameOf(pdf1), "Factura A_1.pdf");
  EXPECT_TRUE(os::samePlace(os::folderOf(pdf1), folder.path()));
  _EMAILPDFEND();

  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].subject, "Factura 1");
  EXPECT_EQ(sent[0].body, "Adjunta");
  EXPECT_EQ(sent[0].recipients, (std::vector<std::pair<std::string, int>>{
                                    {"uno@a.es", 1}, {"dos@a.es", 1}, {"copia@a.es", 2}, {"oculta@a.es", 3}}));
  EXPECT_EQ(sent[0].attachment, pdf1);
  EXPECT_TRUE(sent[0].pdfExisted);
  EXPECT_TRUE(sent[0].showDialog);
  EXPECT_EQ(sent[1].recipients, (std::vector<std::pair<std::string, int>>{{"tres@a.es", 1}}));
  EXPECT_TRUE(seen.empty());
  // The PDFs stay; the page files are gone.
  EXPECT_TRUE(os::fileExists(pdf1));
  for (const std::string& f : pageFiles) EXPECT_FALSE(os::fileExists(f));
  if (havePoppler()) {
    const std::string text = run("pdftotext", os::hostPath(pdf1));
    EXPECT_NE(text.find("Factura uno, hoja 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("Factura dos"), std::string::npos) << text;
  }
}

TEST_F(MailingTest, ADocumentWithoutPagesNeverMailsAnOlderPdf) {
  auto guard = acceptAll();
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TEmailPDF> job = TEmailPDF::New("Envío");
  job->NewDocumento("Vacía", "", "uno@a.es", "Factura 9");
  const std::string stale = job->aDocumentos[0].cFilePDF;
  // NewDocumento already fixes the PDF's path, so a file from another job can be put exactly there
  // before Activate.
  ASSERT_TRUE(os::writeFileAtomically(stale, "%PDF de otro trabajo"));
  job->Activate();
  EXPECT_TRUE(sent.empty());
  // The old file is removed even though no new one replaces it, so nothing is left to attach.
  EXPECT_FALSE(os::fileExists(stale));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No se generó el fichero PDF: " + stale);
  EXPECT_EQ(seen[0].title, "Atención");
  job->End();
}

TEST_F(MailingTest, AnErrorOfTheMailComponentIsShown) {
  auto guard = acceptAll();
  setVirtualPrinterDevice(smallDevice());
  answer = 2;
  std::unique_ptr<TEmailPDF> job = TEmailPDF::New("Envío");
  job->NewDocumento("Una", "", "uno@a.es", "Factura 5");
  page(*job, "Hoja");
  job->Activate();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Fallo general");
  EXPECT_EQ(seen[0].title, "Atención");
  job->End();
}

TEST_F(MailingTest, APageBeforeAnyDocumentIsRefused) {
  auto guard = acceptAll();
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TEmailPDF> job = TEmailPDF::New("Envío");
  page(*job, "Sin documento");
  // All of page() runs, Say and EndPage included, yet the missing document is reported only once.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "El metafile temporal no pudo ser creado");
  EXPECT_EQ(seen[0].title, "Error en objeto impresora");
  job->End();
}

// A print folder named "Temp" puts the PDF in its parent, with the document name's slash made an
// underscore; a "Temp" inside another folder's name stays where it is.
TEST_F(MailingTest, APdfOfAPrintFolderNamedTempLandsInItsParent) {
  struct Case {
    const char* folder;
    const char* expectedFolder;
  } const cases[] = {{"Temp", ""}, {"Temporal", "Temporal"}, {"Datos", "Datos"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string temp = os::joinPath(folder.path(), c.folder);
    ASSERT_TRUE(os::makeFolder(temp));
    ::setenv("TEMP", os::hostPath(temp).c_str(), 1);
    // Each turn creates its job after TEMP has changed, because the print folder is taken from
    // that setting.
    std::unique_ptr<TEmailPDF> job = TEmailPDF::New("Envío");
    job->NewDocumento("Una", "", "uno@a.es", "Factura 5/2026");
    const std::string pdf = job->aDocumentos[0].cFilePDF;
    EXPECT_EQ(os::fileNameOf(pdf), "Factura 5_2026.pdf");
    const std::string expected = *c.expectedFolder ? os::joinPath(folder.path(), c.expectedFolder) : folder.path();
    EXPECT_TRUE(os::samePlace(os::folderOf(pdf), expected)) << pdf;
    job->End();
  }
}

}  // namespace
}  // namespace output
