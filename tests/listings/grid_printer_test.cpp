// The character-grid printer: positions on its recorded pages (page dump) through the fonts'
// own metrics, and the mailing form whose documents become PDFs (read back with pdftotext).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/registry.h"
#include "listings/grid_printer.h"
#include "listings_test_support.h"
#include "os/path.h"
#include "os/winpath.h"
#include "output/page_file.h"
#include "output/pdf.h"
#include "output/printer.h"
#include "output/registration.h"

namespace listings {
namespace {

using testing::PrinterListingsTest;

class GridPrinterTest : public PrinterListingsTest {
 protected:
  // The "text x,y "..."" lines of a page dump: {x, y, text}.
  struct Text {
    double x, y;
    std::string text;
  };
  static std::vector<Text> textsOf(const std::string& dump) {
    std::vector<Text> out;
    std::size_t start = 0;
    while (start < dump.size()) {
      std::size_t end = dump.find('\n', start);
      if (end == std::string::npos) end = dump.size();
      const std::string line = dump.substr(start, end - start);
      if (line.rfind("text ", 0) == 0) {
        Text t{};
        const auto comma = line.find(',');
        const auto space = line.find(' ', comma);
        t.x = std::stod(line.substr(5, comma - 5));
        t.y = std::stod(line.substr(comma + 1, space - comma - 1));
        t.text = line.substr(space + 2, line.size() - space - 3);
        out.push_back(t);
      }
      start = end + 1;
    }
    return out;
  }
};

TEST_F(GridPrinterTest, LinesAndColumnsOnTheVirtualPage) {
  std::unique_ptr<TPrinter2> p = TPrinter2::New(defaultGridPrinter(), "Clientes", true);
  ASSERT_TRUE(p->Ok());
  // Courier New at 10 characters per inch on a 600 dpi page: 60 pixels a character, 100 a line.
  EXPECT_NEAR(p->averageWidth(1), 60, 1.5);
  EXPECT_NEAR(p->averageWidth(2), 600.0 / 17, 1.5);
  EXPECT_EQ(p->lineHeight(), 100);
  // A4 less 10 mm at each edge is 6544 pixels: 64 lines once the font's cell is taken off, less the
  // 4 footer lines.
  EXPECT_EQ(p->linesPerPage(), 60);
  p->SetLinFootI(3);
  const int lines = p->linesPerPage();
  p->SetLinFootI(0);
  EXPECT_EQ(p->linesPerPage(), lines + 3);
  ASSERT_EQ(p->EmpiezaPagina(), 0);
  p->SayPrinter(0, 0, "CLIENTES", false, false);
  p->SayPrinter(2, 5, "Ana", false, false);
  p->SayPrinter(2, 20, "12,50", true, false);
  p->SetBold(true);
  p->SayPrinter(3, 5, "Total", false, false);
  p->SetBold(false);
  p->Linea(4, 0, 4, 20, 0, 0, 0);
  ASSERT_EQ(p->FinPagina(), 0);
  ASSERT_EQ(p->pageFiles().size(), 1u);
  auto page = output::readPageFile(p->pageFiles()[0]);
  ASSERT_TRUE(page.has_value());
  const std::string dump = output::dumpPage(*page);
  const std::vector<Text> texts = textsOf(dump);
  ASSERT_EQ(texts.size(), 4u) << dump;
  // The whole virtual sheet is printable: the grid starts 10 mm (236 pixels) in from its corner.
  const int margin = 236;
  EXPECT_EQ(texts[0].text, "CLIENTES");
  EXPECT_DOUBLE_EQ(texts[0].x, margin);
  EXPECT_DOUBLE_EQ(texts[1].y - texts[0].y, 2.0 * p->lineHeight()) << "two lines down";
  EXPECT_DOUBLE_EQ(texts[1].x, margin + std::lround(5 * p->averageWidth(1)));
  // Right-aligned text ends at the column after the one given.
  const gui::Font normal(gui::LogFont{"Courier New", -100});
  EXPECT_NEAR(texts[2].x + normal.textWidth("12,50"), margin + std::lround(21 * p->averageWidth(1)), 1);
  EXPECT_EQ(texts[3].text, "Total");
  EXPECT_NE(dump.find("line "), std::string::npos) << dump;
  p->End();
}

// The grid keeps 10 mm from the sheet's edges: a printer's printable area gives part of it, and a
// device whose whole sheet is printable gives none, so the grid moves in by what is missing.
TEST_F(GridPrinterTest, TheGridKeepsTenMillimetresFromTheSheetsEdges) {
  struct Case {
    const char* name;
    int offsetX, offsetY;  // the printable area's offsets, 600 dpi pixels
    int left, top;         // where the grid starts in the printable area
  } cases[] = {
      {"whole sheet printable", 0, 0, 236, 236},
      {"a printer's margins", 100, 150, 136, 86},
      {"wider margins than 10 mm", 300, 250, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    output::PrinterDevice d = output::virtualPrinterDevice();
    d.offsetX = c.offsetX;
    d.offsetY = c.offsetY;
    d.pixels = gui::Size{d.physical.width - 2 * c.offsetX, d.physical.height - 2 * c.offsetY};
    output::setVirtualPrinterDevice(d);
    std::unique_ptr<TPrinter2> p = TPrinter2::New(defaultGridPrinter(), "Clientes", true);
    ASSERT_TRUE(p->Ok());
    const gui::Font normal(gui::LogFont{"Courier New", -100});
    const gui::TextMetrics& m = normal.metrics();
    EXPECT_EQ(p->linesPerPage(), (d.pixels.height - 2 * c.top - m.ascent - m.descent) / p->lineHeight() - p->nLineasPie);
    EXPECT_EQ(p->nColumnas, static_cast<int>((d.pixels.width - 2 * c.left) / p->averageWidth(1)) - 1);
    ASSERT_EQ(p->EmpiezaPagina(), 0);
    p->SayPrinter(0, 0, "CLIENTES", false, false);
    ASSERT_EQ(p->FinPagina(), 0);
    auto page = output::readPageFile(p->pageFiles()[0]);
    ASSERT_TRUE(page.has_value());
    const std::vector<Text> texts = textsOf(output::dumpPage(*page));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[0].x, c.left);
    EXPECT_DOUBLE_EQ(texts[0].y, c.top + m.ascent);
    p->End();
  }
  output::setVirtualPrinterDevice(std::nullopt);
}

// A grid listing made into a PDF on the virtual device: its first text stands 10 mm (28.35 points)
// in from the page's left and top edges.
TEST_F(GridPrinterTest, AGridPdfHasItsMargins) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  std::unique_ptr<TPrinter2> p = TPrinter2::New(defaultGridPrinter(), "Clientes", true);
  ASSERT_TRUE(p->Ok());
  ASSERT_EQ(p->EmpiezaPagina(), 0);
  p->SayPrinter(0, 0, "CLIENTES", false, false);
  ASSERT_EQ(p->FinPagina(), 0);
  const std::string pdf = path("Clientes.pdf");
  ASSERT_TRUE(output::EMFTOPDF(p->pageFiles()[0], pdf));
  std::string out;
  if (FILE* f = popen(("pdftotext -bbox '" + os::hostPath(pdf) + "' - 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    pclose(f);
  }
  const std::size_t word = out.find(">CLIENTES<");
  ASSERT_NE(word, std::string::npos) << out;
  const std::size_t tag = out.rfind("<word", word);
  auto attribute = [&](const char* name) {
    const std::size_t at = out.find(std::string(name) + "=\"", tag);
    return std::stod(out.substr(at + std::string(name).size() + 2));
  };
  EXPECT_NEAR(attribute("xMin"), 28.35, 0.5) << out;
  EXPECT_GT(attribute("yMin"), 28) << out;
  EXPECT_LT(attribute("yMin"), 28.35 + 12) << out;
  p->End();
}

TEST_F(GridPrinterTest, AlignmentsUnitsColoursAndBoxes) {
  std::unique_ptr<TPrinter2> p = TPrinter2::New(defaultGridPrinter(), "Clientes", true);
  ASSERT_TRUE(p->Ok());
  ASSERT_EQ(p->EmpiezaPagina(), 0);
  const gui::Font normal(gui::LogFont{"Courier New", -100});
  const int ascent = normal.metrics().ascent;
  struct Case {
    int align;
    double line, column;
    GridUnits units;
    const char* text;
    int x, baseline;  // where the text's left end and baseline must be
  } cases[] = {
      // On the grid (10 mm, 236 pixels, in from the sheet's corner) the baseline is the line's top
      // plus the normal font's ascent.
      {kAlignLeft, 1, 4, GridUnits::Grid, "uno", 236 + 240, 236 + 100 + ascent},
      {kAlignRight, 1, 4, GridUnits::Grid, "dos", 236 + 240 - normal.textWidth("dos"), 236 + 100 + ascent},
      {kAlignCentre, 1, 4, GridUnits::Grid, "tres", 236 + 240 - normal.textWidth("tres") / 2, 236 + 100 + ascent},
      {kAlignLeft, 300, 120, GridUnits::Pixels, "px", 120, 300},
      // 25.4 mm at 600 dpi is 600 pixels.
      {kAlignLeft, 25.4, 50.8, GridUnits::Millimetres, "mm", 1200, 600},
  };
  for (const Case& c : cases) {
    p->SetAlineacion(c.align);
    p->Say(c.line, c.column, c.text, c.units);
  }
  p->SetAlineacion(99);  // not an alignment: left alone
  EXPECT_EQ(p->nAlign, kAlignLeft);
  // Colours for a text, then the ones before; the font of another kind for one text only.
  p->PutPrnColor(255, 65535);
  p->ModoFondo(true);
  p->Say(3, 0, "rojo");
  p->ModoFondo(false);
  p->DelPrnColor();
  EXPECT_EQ(p->nClrText, 0);
  EXPECT_EQ(p->nClrBack, 16777215);
  p->Say2(4, 0, "ancho", FontKind::Expanded);
  EXPECT_EQ(p->fontKind(), FontKind::Normal);
  p->Box(5, 0, 7, 9, 0, 0, 0);
  ASSERT_EQ(p->FinPagina(), 0);
  auto page = output::readPageFile(p->pageFiles()[0]);
  ASSERT_TRUE(page.has_value());
  const std::string dump = output::dumpPage(*page);
  const std::vector<Text> texts = textsOf(dump);
  ASSERT_EQ(texts.size(), 7u) << dump;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(texts[i].text, cases[i].text);
    EXPECT_NEAR(texts[i].x, cases[i].x, 1) << cases[i].text;
    EXPECT_NEAR(texts[i].y, cases[i].baseline, 1) << cases[i].text;
  }
  EXPECT_NE(dump.find("rojo"), std::string::npos);
  p->End();
}

TEST_F(GridPrinterTest, FontsKeepTheirKindAndBoldnessAndMeasureTheirCell) {
  std::unique_ptr<TPrinter2> p = TPrinter2::New(defaultGridPrinter(), "Clientes", true);
  ASSERT_TRUE(p->Ok());
  EXPECT_NEAR(p->nAnchoChar, 60, 2);
  p->Comprimida();
  EXPECT_EQ(p->fontKind(), FontKind::Compressed);
  EXPECT_NEAR(p->nAnchoChar, 600.0 / 17, 2);
  p->PesoNegrita();
  EXPECT_EQ(p->fontKind(), FontKind::Compressed);
  EXPECT_TRUE(p->bold());
  p->PesoNormal();
  EXPECT_FALSE(p->bold());
  p->Expandida(true);
  EXPECT_EQ(p->fontKind(), FontKind::Expanded);
  EXPECT_TRUE(p->bold());
  EXPECT_NEAR(p->nAnchoChar, 120, 3);
  EXPECT_GT(p->nAltoChar, 0);
  EXPECT_GE(p->nMaxAnchoChar, p->nAnchoChar);
  p->Normal();
  EXPECT_EQ(p->fontKind(), FontKind::Normal);
  EXPECT_FALSE(p->bold());
  // The table's footer lines given back to the page and taken again.
  const int lines = p->linesPerPage();
  const int foot = p->nLineasPie;
  p->lSetLinPie(foot + 2);
  EXPECT_EQ(p->linesPerPage(), lines - 2);
  p->lSetLinPie(foot);
  EXPECT_EQ(p->linesPerPage(), lines);
  EXPECT_DOUBLE_EQ(p->nSaltoLinea, 25.4 / 6);
  p->End();
}

TEST_F(GridPrinterTest, PaperAndOrientationMeasureThePageAgain) {
  std::unique_ptr<TPrinter2> p = TPrinter2::New(defaultGridPrinter(), "Clientes", true);
  ASSERT_TRUE(p->Ok());
  const int a4Lines = p->linesPerPage();
  const int a4Columns = p->nColumnas;
  EXPECT_FALSE(p->CambiarPapel(0, 0, 0)) << "nothing asked";
  // A5 (paper 11): 148 x 210 millimetres.
  ASSERT_TRUE(p->CambiarPapel(11));
  EXPECT_NEAR(p->nHorzRes(), 148 / 25.4 * 600, 2);
  EXPECT_LT(p->linesPerPage(), a4Lines);
  EXPECT_LT(p->nColumnas, a4Columns);
  // A paper of its own length keeps the width in use.
  ASSERT_TRUE(p->CambiarPapel(256, 1000));
  EXPECT_NEAR(p->nHorzRes(), 148 / 25.4 * 600, 2);
  EXPECT_NEAR(p->nVertRes(), 100 / 25.4 * 600, 2);
  ASSERT_TRUE(p->ResetearPapel());
  EXPECT_EQ(p->linesPerPage(), a4Lines);
  p->SetApaisado();
  EXPECT_EQ(p->job()->GetOrientation(), 2);
  EXPECT_GT(p->nColumnas, a4Columns);
  p->SetOrientation(1, 3);
  EXPECT_EQ(p->job()->copies(), 3);
  EXPECT_EQ(p->nColumnas, a4Columns);
  // A paper the printing system does not know ends the object after saying so.
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  seen.clear();
  EXPECT_FALSE(p->CambiarPapel(4321));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Error en cambio de papel");
  EXPECT_FALSE(p->Ok());
  seen.clear();
  p->SetOrientation(2, 1);
  EXPECT_TRUE(seen.empty()) << "the ended object said why already";
  std::unique_ptr<TPrinter2> q = TPrinter2::New(defaultGridPrinter(), "Clientes", true);
  q->SetOrientation(3, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Error en cambio de orientación de papel.");
  q->End();
}

TEST_F(GridPrinterTest, EndingAPageThatWasNotStartedIsSaid) {
  std::unique_ptr<TPrinter2> p = TPrinter2::New(defaultGridPrinter(), "Clientes", true);
  ASSERT_TRUE(p->Ok());
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  EXPECT_EQ(p->FinPagina(), -1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "El fichero temporal no pudo ser creado");
  EXPECT_EQ(seen[0].title, "Printer object Error");
  EXPECT_TRUE(p->pageFiles().empty());
  p->SetCurDir(folder.path());
  EXPECT_EQ(p->GetCurDir(), folder.path());
  p->End();
}

// A job that cannot be made says so and is not ready: no listing ends at its first page in silence.
TEST_F(GridPrinterTest, ADeviceThatCannotBeMadeIsSaid) {
  // The user's main and secondary printers, which the system does not have.
  std::vector<PrinterRecord> printers;
  for (const char* name : {"Oficina", "Almacén"}) {
    PrinterRecord p = defaultGridPrinter();
    p.cNombre = name;
    addPrinter(printers, p);
  }
  ASSERT_TRUE(writePrinters(printers));
  struct Case {
    int role;  // 0: a job for a printer record
    std::string text;
  };
  for (const Case& c : {Case{0, "No se pudo crear la impresora principal"},
                        Case{1, "No se pudo crear la impresora principal"},
                        Case{2, "No se pudo crear la impresora secundaria"}}) {
    seen.clear();
    std::unique_ptr<TPrinter2> p;
    {
      auto answer = acceptAll();
      // Straight to paper, with no printer in the system: there is no device to print on.
      p = c.role == 0 ? TPrinter2::New(printers[0], "Clientes", false) : TPrinter2::NewForRole(c.role);
    }
    EXPECT_FALSE(p->Ok()) << c.role;
    EXPECT_EQ(p->EmpiezaPagina(), -1) << c.role;
    ASSERT_EQ(seen.size(), 2u) << c.role;
    EXPECT_EQ(seen[0].text, output::kNoPrinterText) << c.role;
    EXPECT_EQ(seen[1].text, c.text) << c.role;
    EXPECT_EQ(seen[1].title, " Error de impresora") << c.role;
    p->End();
  }
}

TEST_F(GridPrinterTest, FontsThatCannotBeMadeAreSaidAndLetGo) {
  struct Case {
    int set;     // the font set changed (0 normal, 1 compressed, 2 expanded)
    int height;  // its height in twips
    bool ready;
  };
  // A height of 100 million twips (some 1,760 metres) is no font the system can give.
  for (const Case& c : {Case{1, -240, true}, Case{2, -2880, true}, Case{0, -100000000, false},
                        Case{1, -100000000, false}, Case{2, 100000000, false}}) {
    seen.clear();
    PrinterRecord record = defaultGridPrinter();
    record.fonts[static_cast<std::size_t>(c.set)].nHeight = c.height;
    std::unique_ptr<TPrinter2> p;
    {
      auto answer = acceptAll();
      p = TPrinter2::New(record, "Clientes", true);
    }
    EXPECT_EQ(p->Ok(), c.ready) << c.set << " " << c.height;
    if (c.ready) {
      EXPECT_TRUE(seen.empty()) << c.set << " " << c.height;
    } else {
      ASSERT_EQ(seen.size(), 1u) << c.set << " " << c.height;
      EXPECT_EQ(seen[0].text, "Error al crear los tipos de impresora");
      EXPECT_EQ(seen[0].title, " Atención");
      EXPECT_EQ(p->averageWidth(1), 0) << "the fonts already made are let go";
      EXPECT_EQ(p->EmpiezaPagina(), -1);
    }
    p->End();
  }
}

TEST_F(GridPrinterTest, CapabilitiesOfTheVirtualDevice) {
  int count = -1;
  const std::vector<base::Value> papers = GETPRNCAPS("", "", "", kCapPapers, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(papers[0].number(), 9);  // A4
  const std::vector<base::Value> sizes = GETPRNCAPS("", "", "", kCapPaperSize, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(sizes[0].array()->at(0).number(), 2100);
  EXPECT_EQ(sizes[0].array()->at(1).number(), 2970);
  (void)GETPRNCAPS("", "", "", 9999, count);
  EXPECT_EQ(count, 0);
  // By name, the count by reference.
  std::vector<base::Value> args = {base::Value(""), base::Value(""), base::Value(""), base::Value(kCapPapers),
                                   base::Value(0)};
  const base::Value list = base::callFunction("GETPRNCAPS", args);
  ASSERT_TRUE(list.isArray());
  EXPECT_EQ(args[4].number(), 1);
}

TEST_F(GridPrinterTest, MailingTurnsEachDocumentIntoAMailedPdf) {
  std::vector<std::string> mailed;
  base::registerFunction("ZARNSENDMAIL", base::Effects::None, [&](base::Args a) {
    mailed.push_back(a[0].textOr("") + " -> " + a[9].array()->at(0).textOr(""));
    return base::Value(0);
  });
  auto handler = acceptAll();
  TEmailPDF2* p = _EMAILPDF2BEGIN("Clientes");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->Ok());
  for (const char* who : {"Ana López", "Bernardo"}) {
    p->NewDocumento(std::string("Saldo de ") + who, "Adjunto", "cliente@example.com", std::string("Saldo/") + who);
    ASSERT_EQ(p->EmpiezaPagina(), 0);
    p->SayPrinter(0, 0, std::string("Cliente: ") + who, false, false);
    p->SayPrinter(2, 0, "Importe pendiente", false, false);
    ASSERT_EQ(p->FinPagina(), 0);
  }
  const std::vector<std::string> pdfs = p->pdfFiles();
  _EMAILPDF2END();
  ASSERT_EQ(pdfs.size(), 2u);
  EXPECT_EQ(os::fileNameOf(pdfs[0]), "Saldo_Ana López.pdf");
  ASSERT_EQ(mailed.size(), 2u);
  EXPECT_EQ(mailed[1], "Saldo de Bernardo -> " + pdfs[1]);
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  std::string text;
  if (FILE* f = popen(("pdftotext -enc Latin1 '" + os::hostPath(pdfs[0]) + "' - 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    pclose(f);
  }
  EXPECT_NE(text.find("Cliente: Ana López"), std::string::npos) << text;
  EXPECT_NE(text.find("Importe pendiente"), std::string::npos) << text;
}

}  // namespace
}  // namespace listings
