// Header models on a printed page, direct listings printed from their line tables, the listings tree
// and the charts tree, and the restore's failure path.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QCoreApplication>
#include <QKeyEvent>
#include <fstream>
#include <iterator>

#include "base/codepage.h"
#include "base/registry.h"
#include "controls/kit/tcontrol.h"
#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"
#include "dictionary/categories.h"
#include "dictionary/header_models.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "gui/tree_view.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "reports/definitions/category_dialogs.h"
#include "reports/definitions/restore.h"
#include "reports/definitions/tinforme.h"
#include "reports/print/destination.h"
#include "reports/print/direct_listing.h"
#include "reports/print/header_model_dialogs.h"
#include "reports/print/header_print.h"
#include "reports/print/text_file_device.h"
#include "reports/trees/listings_tree.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::HeaderItem;
using dictionary::SetTable;
using reports::testing::ReportsTest;

// Gives the printing tests a known printer and a small report dictionary: a virtual 100 dpi device
// of 800 by 600 pixels, two fonts and the header model "001". Pages are recorded as files, and the
// static helpers turn such a file into a text dump and pick out its text or rule entries, so that
// expected positions are compared as strings.
class PrintedTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // The value is copied into savedTemp_ before setenv runs, because the pointer from getenv may
    // not survive a change of the environment. hadTemp_ tells an unset TEMP from an empty one, so
    // TearDown can put back exactly what was there.
    const char* temp = std::getenv("TEMP");
    hadTemp_ = temp != nullptr;
    if (temp) savedTemp_ = temp;
    ::setenv("TEMP", folder.path().c_str(), 1);
    output::resetPrinterState();
    // One printer, which the system does not know: its jobs print on the virtual device's paper.
    output::setSystemPrinters(std::vector<std::string>{"Oficina"});
    // The paper callback drops its image. What a job printed is checked through its page files,
    // not through this callback.
    output::setVirtualPaper([](const QImage&) {});
    output::PrinterDevice d;
    // At 100 dpi this is 8 by 6 inches, about 203 by 152 mm. The items placed at 190 mm therefore
    // still fall on the page, at about pixel 748 of 800.
    d.pixels = gui::Size{800, 600};
    d.physical = gui::Size{800, 600};
    d.dpiX = d.dpiY = 100;
    output::setVirtualPrinterDevice(d);
    makeDictionary();
    // Fonts 1 (titles) and 2 (lines).
    addRows("Fonts", {{{"NFONT", Value(1.0)}, {"CFACENAME", Value("Arial")}, {"LBOLD", Value(true)},
                       {"NHEIGHT", Value(-16.0)}, {"NCOLOR", Value(0.0)}},
                      {{"NFONT", Value(2.0)}, {"CFACENAME", Value("Arial")}, {"NHEIGHT", Value(-13.0)},
                       {"NCOLOR", Value(255.0)}}});
    // POSICION 20 is the start of the listing's text in millimetres: the placement test expects it
    // at 20 * 100 / 25.4, rounded to pixel 79. Changing it here moves each row computed there.
    addRows("CabeH", {{{"COD", Value("001")}, {"DESCRIP", Value("Modelo")}, {"POSICION", Value(20.0)},
                       {"ACTIVO", Value(true)}, {"PFINAL", Value(10.0)}}});
    // Four items of model "001": a fixed text at the left, the page number (kind 6) aligned right
    // at 190 mm, the user's name (kind 10), which is inactive, and a horizontal rule. The tests
    // count on the order and on the inactive item being read but not printed.
    addRows("CabeD", {item(1, "Empresa de prueba", 5, 10, "I", 1), item(6, "", 5, 190, "D", 2),
                      item(10, "", 10, 10, "I", 2, false), line(15, 10, 15, 190)});
  }
  // The printer state and the virtual device are process-wide, so they are cleared here before the
  // next test. TEMP goes back to its saved value, or is removed if it was not set before.
  void TearDown() override {
    output::resetPrinterState();
    output::setVirtualPrinterDevice(std::nullopt);
    if (hadTemp_) ::setenv("TEMP", savedTemp_.c_str(), 1);
    else ::unsetenv("TEMP");
    ReportsTest::TearDown();
  }
  using Fields = std::vector<std::pair<std::string, Value>>;
  // Builds a CabeD row of model "001". The row and column are in millimetres: 5 and 10 here are
  // looked for at Cmtr2Pix(0.5, 1.0), which takes centimetres. "I" aligns the text from the
  // column, "D" makes it end there.
  static Fields item(int kind, const char* text, double row, double col, const char* align, int font,
                     bool active = true) {
    return {{"COD", Value("001")},      {"DATO", Value(static_cast<double>(kind))}, {"TEXTO", Value(text)},
            {"LINEA", Value(row)},      {"COLUMNA", Value(col)},                   {"AJUSTE", Value(align)},
            {"ACTIVO", Value(active)},  {"FUENTE", Value(static_cast<double>(font))}, {"GROSOR", Value(2.0)}};
  }
  // A rule is an item of kind 2. It has two end points instead of a text, so the row leaves out
  // the text, alignment and font fields.
  static Fields line(double r1, double c1, double r2, double c2) {
    return {{"COD", Value("001")},   {"DATO", Value(2.0)},      {"LINEA", Value(r1)}, {"COLUMNA", Value(c1)},
            {"LINEA2", Value(r2)},   {"COLUMNA2", Value(c2)},   {"ACTIVO", Value(true)}, {"GROSOR", Value(2.0)}};
  }
  // Answers the dump's lines that begin with the kind and a space. The space keeps a kind from
  // matching a longer word that starts the same way, and a last line without a newline is still
  // taken.
  static std::vector<std::string> linesOf(const std::string& dump, std::string_view kind) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < dump.size()) {
      std::size_t end = dump.find('\n', start);
      if (end == std::string::npos) end = dump.size();
      const std::string l = dump.substr(start, end - start);
      if (l.rfind(std::string(kind) + " ", 0) == 0) out.push_back(l);
      start = end + 1;
    }
    return out;
  }
  // An unreadable page gives a word that no kind matches, so the caller's comparison fails with an
  // empty list instead of reading an empty optional.
  static std::string dumpOf(const std::string& file) {
    const auto page = output::readPageFile(file);
    return page ? output::dumpPage(*page) : std::string("unreadable");
  }
  // The dump records a text at its baseline, so the font's ascent is added to the top row. The
  // horizontal place comes first, and the text is converted because the dump holds UTF-8 while the
  // tests' strings are ANSI.
  static std::string textLine(int col, int row, const gui::Font& font, const std::string& text) {
    return "text " + std::to_string(col) + "," + std::to_string(row + font.metrics().ascent) + " \"" +
           base::ansiToUtf8(text) + "\"";
  }
  // The texts of a page, without their places.
  static std::vector<std::string> textsOf(const std::string& dump) {
    // Takes what stands between the first quote and the line's last character. In text 0,90 "A"
    // the quote is at 10 and the length is 13, so one character is taken from position 11. The
    // result is turned back to ANSI to compare with the literals.
    std::vector<std::string> out;
    for (const std::string& l : linesOf(dump, "text")) {
      const std::size_t q = l.find('"');
      out.push_back(base::utf8ToAnsi(l.substr(q + 1, l.size() - q - 2)));
    }
    return out;
  }
  std::string savedTemp_;
  bool hadTemp_ = false;
};

TEST_F(PrintedTest, AHeaderModelIsDrawnOnThePageWithItsFontsAndAlignment) {
  auto dict = openSet();
  const auto items = dictionary::readHeaderItems("001");
  // Reading returns inactive items too, hence four. The inactive one is left out when printing,
  // which is why cUser below must not show up among the texts.
  ASSERT_EQ(items.size(), 4u);
  auto prn = output::TPrinter::New("Probar cabecera", false, true);
  // The fonts are built for the printer's vertical resolution, so the expected positions must be
  // measured with these same font objects.
  const reports::JobFonts fonts = reports::headerFonts(items, prn->nLogPixelY());
  reports::HeaderValues values;
  values.nPage = 7;
  values.cUser = "No se imprime";
  prn->StartPage();
  reports::printHeaderItems(*prn, items, fonts, values);
  prn->EndPage();
  ASSERT_EQ(prn->pageFiles().size(), 1u);
  const std::string dump = dumpOf(prn->pageFiles()[0]);
  // Cmtr2Pix takes the row first and answers it in x, with the column in y. That is why y comes
  // before x when the expected strings are made below.
  const gui::Point title = prn->Cmtr2Pix(0.5, 1.0);
  const gui::Point page = prn->Cmtr2Pix(0.5, 19.0);
  const gui::Font& f1 = fonts.font(1);
  const gui::Font& f2 = fonts.font(2);
  EXPECT_EQ(f1.logFont().face, "Arial");
  EXPECT_TRUE(f1.logFont().bold);
  // The page number is aligned right: its left edge is the column at 19 cm less the width of "7".
  // The user's text is absent because its item is inactive.
  EXPECT_EQ(linesOf(dump, "text"), (std::vector<std::string>{textLine(title.y, title.x, f1, "Empresa de prueba"),
                                                             textLine(page.y - f2.textWidth("7"), page.x, f2, "7")}));
  const gui::Point a = prn->Cmtr2Pix(1.5, 1.0);
  const gui::Point b = prn->Cmtr2Pix(1.5, 19.0);
  EXPECT_EQ(linesOf(dump, "line"), (std::vector<std::string>{"line " + std::to_string(a.y) + "," + std::to_string(a.x) +
                                                             " " + std::to_string(b.y) + "," + std::to_string(b.x)}));
  prn->End();
  dict->End();
}

// ---- Direct listings --------------------------------------------------------------------------------

class DirectListingTest : public PrintedTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, since the report row added next refers to header model
    // "001" and to fonts 1 and 2 made there.
    PrintedTest::SetUp();
    addRows("Informes", {{{"INFORME", Value("DIR")}, {"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Directo")},
                          {"TITULO", Value("Listado directo")}, {"CABECERA", Value("001")}, {"FNT_TIT", Value(1.0)},
                          {"FNT_LIN", Value(2.0)}, {"FNT_TOT", Value(1.0)}, {"FNT_SUB", Value(2.0)},
                          {"MARGEN", Value(0.0)}, {"DIRECTO", Value(true)}}});
    // The line table's layout is taken as the last entry of dictionaryTables(). Adding a table
    // after it in that list would give Lineas.dbf the wrong fields.
    const auto& tables = dictionary::dictionaryTables();
    ASSERT_TRUE(dbf::createTable(path("Lineas.dbf"), tables.back().fields));  // MtrDirec's layout
    // An unrelated table that is selected during the runs, so the tests can tell whether a listing
    // gives back the selection it found.
    ASSERT_TRUE(dbf::createTable(path("Otra.dbf"), std::vector<dbf::FieldSpec>{{"X", 'C', 1, 0}}));
  }
  // A row of the line table as the tests write it. The text is a bare pointer, so the string it
  // points to must live until lines() has written the rows.
  struct Line {
    const char* text;
    // row is an offset from the line before, not a place on the page: 1 goes down a line and 0
    // stays on it. col counts characters, and font is a position from 1 to 4 among the report's
    // fonts, with other values read as 2.
    int row, col, font;
    bool under = false;
    const char* align = "I";
    // Marks a heading line of its group. When the group runs over to another page, the heading is
    // printed there again.
    bool start = false;
    int group = 0;
  };
  // Fills the line table and leaves it open (alias LINEAS) with another table selected.
  void lines(const std::vector<Line>& rows) {
    std::vector<Fields> out;
    for (const Line& l : rows)
      out.push_back({{"TEXTO", Value(l.text)},
                     {"FILA", Value(static_cast<double>(l.row))},
                     {"COLUMNA", Value(static_cast<double>(l.col))},
                     {"TFUENTE", Value(static_cast<double>(l.font))},
                     {"SUBRAYADO", Value(l.under)},
                     {"ALINEACION", Value(l.align)},
                     {"STARTGRP", Value(l.start)},
                     {"GRUPO", Value(static_cast<double>(l.group))}});
    // The rows are written before the view opens the table, so the view finds it already filled.
    addRows("Lineas", out);
    // The application's view holds the line table.
    frame::VIEWBEGIN();
    // The view writes the alias it gave the table into lineAlias, so the name is to be read only
    // after NOPENVIEW has run. A view number of 0 means that the opening failed.
    frame::VIEWADD("Lineas", &lineAlias, {}, {}, false, false, dir() + "\\");
    view = frame::NOPENVIEW();
    ASSERT_NE(view, 0);
    ASSERT_TRUE(dbf::useTable(path("Otra.dbf")));
  }
  // Set by lines() and handed to the run. A direct listing closes its line table, so after a run
  // they name nothing open until they are filled again.
  int view = 0;
  std::string lineAlias;
  // The preview destination, as the destination dialog hands it back.
  static reports::ReportDestination preview() {
    // Apart from lOk the fields keep their defaults, which mean the printer with a preview. The
    // printer test below gets its different path by clearing lPreview.
    reports::ReportDestination d;
    d.lOk = true;
    return d;
  }
  // Runs the listing and answers the dumps of its pages.
  std::vector<std::string> run() {
    // The pages are dumped inside the preview callback, while the job still has its page files.
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    std::vector<std::string> pages;
    EXPECT_TRUE(reports::RunDirectInforme(
        "DIR", view, lineAlias, "Desde 1 hasta 9",
        [&](output::TPrinter& prn) {
          for (const std::string& f : prn.pageFiles()) pages.push_back(dumpOf(f));
        },
        preview));
    return pages;
  }
};

TEST_F(DirectListingTest, LinesArePlacedByOffsetColumnFontAndUnderline) {
  auto dict = openSet();
  // The lines cover the placing rules: an underlined title, a plain line, one on the same row
  // (offset 0), one aligned right, and the text "eject", which prints nothing and starts a page.
  // Font codes 5 and 0 lie outside 1 to 4 and so use the line font.
  lines({{"Título", 1, 0, 1, true},
         {"A", 1, 0, 2},
         {"B", 0, 10, 5},
         {"Derecha", 1, 40, 0, false, "D"},
         {"eject", 1, 0, 2},
         {"Segunda", 1, 0, 2}});
  const std::vector<std::string> pages = run();
  ASSERT_EQ(pages.size(), 2u);
  // The header model on both pages (page number 1 and 2), then the texts.
  EXPECT_EQ(textsOf(pages[0]), (std::vector<std::string>{"Empresa de prueba", "1", "Título", "A", "B", "Derecha"}));
  // The second page carries the header model again with its own page number, and "eject" is not
  // among the texts.
  EXPECT_EQ(textsOf(pages[1]), (std::vector<std::string>{"Empresa de prueba", "2", "Segunda"}));
  // The same fonts the listing builds: positions 1 to 4 are the report's title, line, total, subtotal.
  const reports::JobFonts fonts = reports::headerFonts({}, 100, {1, 2, 1, 2});
  const gui::Font& title = fonts.font(1);
  const gui::Font& body = fonts.font(2);
  // A column is measured by the mean width of the ten digits, in whole pixels. "B" in column 10
  // thus starts at ten times this width.
  const int charWidth = body.textWidth("0123456789") / 10;
  // 20 mm at 100 dpi is 78.74 pixels, rounded to 79. The resolution must match the virtual
  // printer's, as must the 100 given to headerFonts.
  const int top = static_cast<int>(std::lround(20 * 100 / 25.4));
  // The page's first row is two title lines under the top; the title's offset moves it one more.
  const int titleRow = 3 * title.height() + top;
  // "A" is two lines below the title (the title's underline takes one); "B" on the line of "A".
  const int aRow = titleRow + 2 * body.height();
  const std::vector<std::string> texts = linesOf(pages[0], "text");
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[2], textLine(0, titleRow, title, "Título"));
  EXPECT_EQ(texts[3], textLine(0, aRow, body, "A"));
  EXPECT_EQ(texts[4], textLine(10 * charWidth, aRow, body, "B"));
  // With "D" the column is where the text ends, so its width is taken off 40 columns. Its offset
  // of 1 puts it one body line below "A" and "B", since neither of those is underlined.
  EXPECT_EQ(texts[5], textLine(40 * charWidth - body.textWidth("Derecha"), aRow + body.height(), body, "Derecha"));
  // The title's underline, half a line under the text's line.
  const int under = titleRow + title.height() + title.height() / 2;
  // (a one-pixel rule is recorded as its points).
  const std::vector<std::string> rules = linesOf(pages[0], "points");
  ASSERT_EQ(rules.size(), 1u) << pages[0];
  const std::string at = "," + std::to_string(under);
  EXPECT_EQ(rules[0].rfind("points 0" + at + " ", 0), 0u) << rules[0];
  // The rule spans the width of the text from point 0, so its last point is the width less one: a
  // text 40 pixels wide ends at 39.
  const std::string last = std::to_string(title.textWidth("Título") - 1) + at;
  // The space in front keeps the search from matching the tail of a longer number, such as 39
  // inside 139.
  EXPECT_NE(rules[0].find(" " + last), std::string::npos) << rules[0];
  // The line table was closed at the end; the selected table is still the one that was.
  EXPECT_EQ(dbf::areaOf(lineAlias), nullptr);
  ASSERT_NE(dbf::currentArea(), nullptr);
  EXPECT_EQ(dbf::currentArea()->alias(), "OTRA");
  dict->End();
}

// A heading and forty lines of one group do not fit on a page, so the listing must break by
// itself, without an "eject" row.
TEST_F(DirectListingTest, AGroupsHeadingLinesArePrintedAgainAtTheTopOfTheNextPage) {
  auto dict = openSet();
  std::vector<Line> rows = {{"Grupo uno", 1, 0, 1, false, "I", true, 1}};
  // The names are all stored before a pointer to them is taken. Adding to the vector while rows
  // already held c_str() pointers could move the strings and leave those pointers dangling.
  std::vector<std::string> names;
  for (int i = 1; i <= 40; ++i) names.push_back("Fila " + std::to_string(i));
  for (const std::string& n : names) rows.push_back({n.c_str(), 1, 2, 2, false, "I", false, 1});
  lines(rows);
  const std::vector<std::string> pages = run();
  ASSERT_GE(pages.size(), 2u);
  const std::vector<std::string> second = textsOf(pages[1]);
  ASSERT_GE(second.size(), 4u);
  // The header model's text and page number take the first two places, so the repeated heading is
  // the third text of the page.
  EXPECT_EQ(second[2], "Grupo uno");
  // Every body line printed once, in order, over the pages.
  std::vector<std::string> body;
  for (const std::string& page : pages)
    for (const std::string& t : textsOf(page))
      if (t.rfind("Fila ", 0) == 0) body.push_back(t);
  // Keeping just the texts that begin with "Fila " drops the header and the repeated heading.
  // Equality then shows that no line was lost, doubled or moved at a page break.
  EXPECT_EQ(body, names);
  // The heading and the line after it do not share a row.
  const std::vector<std::string> placed = linesOf(pages[1], "text");
  EXPECT_NE(placed[2].substr(placed[2].find(',')), placed[3].substr(placed[3].find(',')));
  dict->End();
}

TEST_F(DirectListingTest, TheInitialFunctionGivesTheLineTableOrTheRunEnds) {
  addRows("Inicial", {{{"INFORME", Value("DIR")}, {"INFDOC", Value("I")}, {"FUNCION", Value("PREPARA( x )")}}});
  auto dict = openSet();
  lines({{"Hola", 1, 0, 2}});
  // The initial function answers an array of the view number, the line table's alias and the
  // conditions text. The run below is called with view 0 and no alias, so its lines can come only
  // from this answer.
  base::Value answer = Value::makeArray({Value(static_cast<double>(view)), Value(lineAlias), Value("Sólo hoy")});
  // The function holds answer by reference, so assigning to it later changes what the next run
  // receives without registering again.
  base::registerFunction("PREPARA", base::Effects::None, [&answer](base::Args) { return answer; });
  int pages = 0;
  EXPECT_TRUE(reports::RunDirectInforme(
      "DIR", 0, {}, {}, [&](output::TPrinter& prn) { pages = static_cast<int>(prn.pageFiles().size()); }, preview));
  EXPECT_EQ(pages, 1);
  // An answer that is not an array gives no line table, and the run ends with false. So does a
  // report code that is not in the dictionary.
  answer = Value("nada");
  EXPECT_FALSE(reports::RunDirectInforme("DIR", 0, {}, {}, [](output::TPrinter&) {}, preview));
  EXPECT_FALSE(reports::RunDirectInforme("NOHAY", 0, {}, {}, [](output::TPrinter&) {}, preview));
  dict->End();
}

// Run from the report tree or list, a direct listing is printed by the direct-listing engine from
// the lines its initial function makes (it has no columns of its own); a user without access to it
// is refused first.
TEST_F(DirectListingTest, RunFromTheTreeADirectListingPrintsItsLines) {
  {
    dbf::UseOptions o;
    o.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("Informes.dbf"), o));
    // The digits 05 do occur in this value, but across the pairs 01, 20 and 50. User "05" is
    // refused below and "01" admitted, so the test also fails if access is decided by a plain
    // search for the code.
    ASSERT_TRUE(dbf::currentArea()->fieldPut("ACCESO1", Value("012050")));
    ASSERT_TRUE(dbf::closeCurrentArea());
  }
  addRows("Inicial", {{{"INFORME", Value("DIR")}, {"INFDOC", Value("I")}, {"FUNCION", Value("PREPARA( x )")}}});
  auto informe = reports::TInforme::New(dir());
  ASSERT_TRUE(informe->OpenSet());
  lines({{"Hola", 1, 0, 2}, {"Adiós", 1, 4, 2}});
  base::registerFunction("PREPARA", base::Effects::None, [this](base::Args) {
    return Value::makeArray({Value(static_cast<double>(view)), Value(lineAlias)});
  });
  const std::string file = path("Directo.txt");
  auto answer = answerWith([&](gui::ModalRun& m) {
    // The destination dialog is resource 20169. Any other dialog is answered with its first
    // button, while this one is sent to a text file and accepted with control 400.
    if (m.resourceName() != "20169") {
      m.pressButton(1);
      return;
    }
    m.press(reports::kDstFile);
    m.typeText(reports::kDstFileName, file);
    m.press(400);
  });
  frame::CCODUSER("05");
  EXPECT_FALSE(informe->RunGenInforme("DIR"));
  // One message and nothing else: the refusal comes before the destination is asked for.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No dispone de acceso para ejecutar este informe.");
  EXPECT_EQ(seen[0].title, "Acceso denegado.");
  seen.clear();
  frame::CCODUSER("01");
  EXPECT_TRUE(informe->RunGenInforme("DIR"));
  EXPECT_FALSE(informe->lRunning);
  for (const auto& s : seen) EXPECT_EQ(s.text.find("no tiene definida ninguna columna"), std::string::npos) << s.text;
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> used;
  // Splits the file at its CR LF pairs and keeps the lines that are not blank. Only the right side
  // is trimmed, so the four spaces before "Adiós", printed in column 4, remain to be checked.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    if (!base::rTrim(text.substr(at, end - at)).empty()) used.push_back(base::rTrim(text.substr(at, end - at)));
  EXPECT_EQ(used, (std::vector<std::string>{"Hola", "    Adiós"}));
  informe->End();
}

TEST_F(DirectListingTest, TheDestinationIsAskedWithTheReportsCodeCategoryAndTitleAndCancelEndsTheRun) {
  addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
  auto dict = openSet();
  lines({{"Hola", 1, 0, 2}});
  auto answer = answerWith([](gui::ModalRun& m) {
    // Control 401 cancels the destination dialog.
    if (m.resourceName() == "20169") m.press(401);
    else m.pressButton(1);
  });
  bool printed = false;
  // No destination function is passed here, so the run opens its own dialog. The other direct runs
  // supply one and skip it.
  EXPECT_FALSE(reports::RunDirectInforme("DIR", view, lineAlias, {}, [&](output::TPrinter&) { printed = true; }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].resource, "20169");
  EXPECT_EQ(seen[0].controls[reports::kDstCode], "DIR");
  // The dialog shows the category's description, looked up in Categor, and not the code "VENTA"
  // stored in the report.
  EXPECT_EQ(seen[0].controls[reports::kDstCategory], "Ventas");
  EXPECT_EQ(seen[0].controls[reports::kDstTitle], "Listado directo");
  EXPECT_FALSE(printed);
  // Cancelled: the line table is closed all the same and the selected table is the one that was.
  EXPECT_EQ(dbf::areaOf(lineAlias), nullptr);
  ASSERT_NE(dbf::currentArea(), nullptr);
  EXPECT_EQ(dbf::currentArea()->alias(), "OTRA");
  dict->End();
}

TEST_F(DirectListingTest, TheMenuEntryHandsViewAliasAndConditionsToTheListing) {
  // The header model prints the conditions text too.
  addRows("CabeD", {item(9, "", 12, 10, "I", 2)});
  lines({{"Hola", 1, 0, 2}});
  std::vector<std::string> texts;
  // The handler ends the job itself once it has taken the texts, so they must be read before End.
  output::setPreviewHandler([&](output::TPrinter& prn) {
    if (!prn.pageFiles().empty()) texts = textsOf(dumpOf(prn.pageFiles()[0]));
    prn.End();
  });
  auto answer = answerWith([](gui::ModalRun& m) {
    if (m.resourceName() == "20169") m.press(400);  // the preview, as the dialog offers it
    else m.pressButton(1);
  });
  // The entry gets the dictionary's folder as its first argument and opens the set from it, so
  // this test does not call openSet. The report code is found although it is written in lower
  // case.
  std::vector<Value> args = {Value(dir()), Value("dir"), Value(view), Value(lineAlias), Value("Desde 1 hasta 9")};
  EXPECT_TRUE(base::callFunction("INFDIRECTO", args).logicalOr(false));
  // The handler refers to locals of this test, so it is taken away before they go out of scope.
  output::setPreviewHandler({});
  EXPECT_EQ(texts, (std::vector<std::string>{"Empresa de prueba", "1", "Desde 1 hasta 9", "Hola"}));
  EXPECT_EQ(dbf::areaOf(lineAlias), nullptr);  // the listing closed its line table

  // A report that does not exist runs nothing, and the caller's line table is left as it was.
  frame::VIEWBEGIN();
  // The first run closed the line table, so it is opened again to see what a failed call does with
  // it.
  frame::VIEWADD("Lineas", &lineAlias, {}, {}, false, false, dir() + "\\");
  view = frame::NOPENVIEW();
  ASSERT_NE(view, 0);
  args[2] = Value(view);
  args[3] = Value(lineAlias);
  seen.clear();
  args[1] = Value("NOHAY");
  // The fallback is the opposite of what is expected, here and in the call above, so an answer
  // that is not logical fails the test instead of passing by chance.
  EXPECT_FALSE(base::callFunction("INFDIRECTO", args).logicalOr(true));
  EXPECT_TRUE(seen.empty());
  EXPECT_NE(dbf::areaOf(lineAlias), nullptr);
  (void)frame::RESTOREVIEW(view);
}

TEST_F(DirectListingTest, ATextFileDestinationKeepsTheLinesAndColumns) {
  auto dict = openSet();
  lines({{"Título", 1, 0, 1, true},
         {"A", 1, 0, 2},
         {"B", 0, 10, 5},
         {"Derecha", 1, 40, 0, false, "D"},
         {"eject", 1, 0, 2},
         {"Segunda", 1, 0, 2}});
  const std::string file = path("Directo.txt");
  reports::ReportDestination d;
  d.lOk = true;
  // With a file as destination and lPreview off, the lines go to the text device, which works in
  // rows and characters instead of pixels.
  d.nDestino = reports::kDestFile;
  d.lPreview = false;
  d.cFileDst = file;
  bool previewed = false;
  EXPECT_TRUE(reports::RunDirectInforme("DIR", view, lineAlias, {}, [&](output::TPrinter&) { previewed = true; },
                                        [&] { return d; }));
  EXPECT_FALSE(previewed);
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    // A last line without its CR LF would fail here, so the file must end with a complete line.
    ASSERT_NE(end, std::string::npos);
    rows.push_back(base::rTrim(text.substr(at, end - at)));
    at = end + 2;
  }
  // Two pages of the text device, the second starting with its own line.
  ASSERT_EQ(rows.size(), 2u * reports::kTextPageLines);
  std::vector<std::pair<std::size_t, std::string>> used;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].empty()) used.push_back({i, rows[i]});
  ASSERT_EQ(used.size(), 4u) << text;
  EXPECT_EQ(used[0].second, "Título");
  // "A" two lines under the underlined title, "B" at column 10 of its line, "Derecha" ending at column 40.
  EXPECT_EQ(used[1].first, used[0].first + 2);
  EXPECT_EQ(used[1].second, "A         B");
  EXPECT_EQ(used[2].first, used[1].first + 1);
  // "Derecha" has 7 letters, so 33 spaces in front make it end at column 40.
  EXPECT_EQ(used[2].second, std::string(33, ' ') + "Derecha");
  EXPECT_GE(used[3].first, static_cast<std::size_t>(reports::kTextPageLines));
  EXPECT_EQ(used[3].second, "Segunda");
  EXPECT_EQ(dbf::areaOf(lineAlias), nullptr);
  dict->End();
}

TEST_F(DirectListingTest, AFileThatCannotBeWrittenIsSaidAndTheRunFails) {
  auto dict = openSet();
  lines({{"Hola", 1, 0, 2}});
  reports::ReportDestination d;
  d.lOk = true;
  d.nDestino = reports::kDestFile;
  d.lPreview = false;
  // The folder does not exist, so the file cannot be created. The failure must still close the
  // line table, as a finished run does.
  d.cFileDst = path("NoHay") + "/sub/Directo.txt";
  auto answer = acceptAll();
  EXPECT_FALSE(reports::RunDirectInforme("DIR", view, lineAlias, {}, {}, [&] { return d; }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "El fichero indicado no puede crearse.");
  EXPECT_EQ(dbf::areaOf(lineAlias), nullptr);
  dict->End();
}

TEST_F(DirectListingTest, ThePrinterDestinationPrintsWithoutThePreview) {
  auto dict = openSet();
  lines({{"Hola", 1, 0, 2}});
  reports::ReportDestination d;
  d.lOk = true;
  // The destination keeps its default, the printer. With the preview off the job goes straight to
  // the device, and the callback must not be called even with two copies.
  d.lPreview = false;
  d.nCopias = 2;
  bool previewed = false;
  EXPECT_TRUE(reports::RunDirectInforme("DIR", view, lineAlias, {}, [&](output::TPrinter&) { previewed = true; },
                                        [&] { return d; }));
  EXPECT_FALSE(previewed);
  EXPECT_EQ(dbf::areaOf(lineAlias), nullptr);
  dict->End();
}

TEST_F(DirectListingTest, TheHtmlDestinationShowsThePreview) {
  auto dict = openSet();
  lines({{"Hola", 1, 0, 2}});
  reports::ReportDestination d;
  d.lOk = true;
  // The preview is switched off, yet the HTML destination calls the callback all the same, with
  // the listing's single page.
  d.lPreview = false;
  d.nDestino = reports::kDestHtml;
  int pages = 0;
  EXPECT_TRUE(reports::RunDirectInforme(
      "DIR", view, lineAlias, {}, [&](output::TPrinter& prn) { pages = static_cast<int>(prn.pageFiles().size()); },
      [&] { return d; }));
  EXPECT_EQ(pages, 1);
  dict->End();
}

TEST(DirectListingCodes, PadsAndFonts) {
  EXPECT_EQ(reports::directPad("D"), 1);
  // Lower case counts as upper case, and an unknown letter aligns left like "I". In the same way a
  // font outside 1 to 4 falls back to 2, the line font.
  EXPECT_EQ(reports::directPad("c"), 2);
  EXPECT_EQ(reports::directPad("I"), 0);
  EXPECT_EQ(reports::directPad("x"), 0);
  EXPECT_EQ(reports::directFont(0), 2);
  EXPECT_EQ(reports::directFont(5), 2);
  EXPECT_EQ(reports::directFont(3), 3);
}

// ---- The listings tree -------------------------------------------------------------------------------

class ListingsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // The tree looks for the listings table in this folder. The test of the missing table points
    // it elsewhere.
    frame::CPATHSTART(dir() + "\\");
    ASSERT_TRUE(dbf::createTable(path("Listados.dbf"),
                                 std::vector<dbf::FieldSpec>{{"CODIGO", 'C', 10, 0}, {"NIVEL1", 'C', 30, 0}, {"NIVEL2", 'C', 30, 0},
                                  {"TITULO", 'C', 60, 0}, {"VISIBLE", 'C', 100, 0}, {"FUNCION", 'C', 100, 0},
                                  {"ACCESOS", 'C', 200, 0}}));
    // Each row stands for a case: L1 has no condition, L2 may be shown but not run, L3 is hidden
    // by its condition, L4 is the sole listing of its category and hidden, L5 has no function to
    // run, and L6 is refused by the access function.
    addRows("Listados", {row("L1", "Ventas", "", "Ventas del día", "", "MARCA(\"L1\")"),
                         row("L2", "Ventas", "Mensuales", "Ventas del mes", ".T.", "MARCA(\"L2\")"),
                         row("L3", "Ventas", "", "Oculto", ".F.", ""),
                         row("L4", "Oculta", "", "Sólo oculto", ".F.", ""),
                         row("L5", "Compras", "", "Compras", "", ""),
                         row("L6", "Compras", "", "Prohibido", "", "")});
    dbf::UseOptions options;
    // The table is opened for exclusive use to create its tags and then closed, so that a test can
    // open it afresh.
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("Listados.dbf"), options));
    // Created first, so it is order number 1, which the tree test selects. The tree follows this
    // order to gather the listings by category and subcategory.
    ASSERT_TRUE(dbf::currentArea()->createTag("Niveles", "Nivel1 + Nivel2 + Codigo", ""));
    ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "Codigo", ""));
    ASSERT_TRUE(dbf::closeCurrentArea());
    base::registerFunction("MARCA", base::Effects::None, [this](base::Args a) {
      ran.push_back(a[0].text());
      return Value(true);
    });
    // Two separate checks: the first gets the code and decides whether a listing appears in the
    // tree, which leaves out L6. The second gets the code as its second argument and decides
    // whether it may run, which stops L2.
    base::registerFunction("TENGOACCESOALISTADO", base::Effects::None, [](base::Args a) { return Value(a[0].text() != "L6"); });
    base::registerFunction("CACCESOLISTADO", base::Effects::None, [](base::Args a) { return Value(a[1].text() != "L2"); });
  }
  static std::vector<std::pair<std::string, Value>> row(const char* code, const char* n1, const char* n2,
                                                        const char* title, const char* visible, const char* fn) {
    return {{"CODIGO", Value(code)},   {"NIVEL1", Value(n1)},     {"NIVEL2", Value(n2)},
            {"TITULO", Value(title)},  {"VISIBLE", Value(visible)}, {"FUNCION", Value(fn)}};
  }
  // The codes that MARCA was called with, in order. It shows which listings really ran, whatever
  // the calls answered.
  std::vector<std::string> ran;
};

TEST_F(ListingsTest, TheTreeShowsTheVisibleAndAdmittedListingsByCategory) {
  ASSERT_TRUE(dbf::useTable(path("Listados.dbf")));
  ASSERT_TRUE(dbf::currentArea()->setOrderNumber(1));
  const auto nodes = reports::buildListingsTree("LISTADOS");
  std::vector<std::string> shown;
  for (const auto& n : nodes) shown.push_back(std::to_string(n.nLevel) + " " + n.cText + " " + n.cCode);
  // Order 1 is category + subcategory + code: "Compras", then "Ventas" (its listings without
  // subcategory first), and "Oculta" has no visible listing.
  EXPECT_EQ(shown, (std::vector<std::string>{"1 Compras ", "3 Compras L5", "1 Ventas ", "3 Ventas del día L1",
                                             "2 Mensuales ", "3 Ventas del mes L2"}));
  // nParent is the parent's place in the list, counted from 0: "Mensuales" hangs from "Ventas" at
  // 2, and "Ventas del mes" from "Mensuales" at 4.
  EXPECT_EQ(nodes[4].nParent, 2);
  EXPECT_EQ(nodes[5].nParent, 4);
}

TEST_F(ListingsTest, RunningAListingNeedsAccess) {
  ASSERT_TRUE(dbf::useTable(path("Listados.dbf")));
  auto answer = acceptAll();
  EXPECT_TRUE(reports::EXECLISTADO("LISTADOS", "L1"));
  EXPECT_EQ(ran, (std::vector<std::string>{"L1"}));
  // The call answers true although the listing is refused, so true does not mean that it ran. The
  // unchanged count in ran and the message show the refusal.
  EXPECT_TRUE(reports::EXECLISTADO("LISTADOS", "L2"));
  EXPECT_EQ(ran.size(), 1u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No dispone de permisos para ejecutar este listado.");
  EXPECT_EQ(seen[0].title, " Atención");
  seen.clear();
  EXPECT_TRUE(reports::EXECLISTADO("LISTADOS", "L5"));  // no function
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Empty");
  // An empty code names no listing, and this is the case that answers false.
  EXPECT_FALSE(reports::EXECLISTADO("LISTADOS", ""));
}

TEST_F(ListingsTest, TheButtonRunsAndClosesTheKeyRunsAndKeepsTheDialogOpen) {
  int opened = 0;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20147") {
      run.pressButton(1);
      return;
    }
    ++opened;
    EXPECT_EQ(run.title(), "Listados");
    auto* tree = dynamic_cast<gui::TreeViewWidget*>(run.control(100));
    ASSERT_NE(tree, nullptr);
    // Compras, Compras (L5), Ventas, Ventas del día (L1) ...
    ASSERT_TRUE(run.select(100, 4));
    EXPECT_TRUE(tree->onKey('j'));
    EXPECT_TRUE(run.isOpen());
    // The button runs the same selected listing and then closes the dialog, while the key above
    // left it open. Hence "L1" stands twice in ran.
    run.press(410);
    EXPECT_FALSE(run.isOpen());
  });
  EXPECT_TRUE(reports::ARBOLDELISTADOS());
  // Proves that the tree dialog did open. Otherwise the checks inside the answer function would
  // have been skipped unnoticed.
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"L1", "L1"}));
  // The view was closed with the dialog.
  EXPECT_EQ(dbf::areaOf("LISTADOS"), nullptr);
}

TEST_F(ListingsTest, AModelessTreeStaysOpenUntilItClosesAndThenLetsGoOfItsView) {
  auto answer = acceptAll();
  EXPECT_TRUE(reports::ARBOLDELISTADOS(true));
  // The call answered with the tree still on screen and the dialog remembered.
  controls::TDialog* tree = reports::TI_LGRAFICOFROMDICT();
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(tree->isEnded());
  // "S" closes it: the view goes and the tree dialog is forgotten.
  ASSERT_TRUE(tree->control(100));
  ASSERT_TRUE(tree->control(100)->bKeyChar);
  EXPECT_TRUE(tree->control(100)->bKeyChar('s'));
  EXPECT_EQ(reports::TI_LGRAFICOFROMDICT(), nullptr);
  EXPECT_EQ(dbf::areaOf("LISTADOS"), nullptr);
}

TEST_F(ListingsTest, OpeningAModelessTreeAgainClosesTheFormerOne) {
  auto answer = acceptAll();
  EXPECT_TRUE(reports::ARBOLDELISTADOS(true));
  ASSERT_NE(reports::TI_LGRAFICOFROMDICT(), nullptr);
  EXPECT_TRUE(reports::ARBOLDELISTADOS(true));
  controls::TDialog* second = reports::TI_LGRAFICOFROMDICT();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->isEnded());
  // Closes the second tree, so that neither the dialog nor its view stays open for the next test.
  reports::forgetModelessListingsTree();
  EXPECT_EQ(reports::TI_LGRAFICOFROMDICT(), nullptr);
  EXPECT_EQ(dbf::areaOf("LISTADOS"), nullptr);
}

TEST_F(ListingsTest, F1InTheTreeAsksForTheListingsHelpTopic) {
  // The help topic depends on the table's name, compared without regard to case or surrounding
  // spaces. Another name gets a different topic.
  EXPECT_EQ(reports::listingsTreeHelpId("Listados"), 990909090);
  EXPECT_EQ(reports::listingsTreeHelpId(" listados "), 990909090);
  EXPECT_EQ(reports::listingsTreeHelpId("ListadoB"), 700022223);
  std::vector<double> topics;
  base::registerFunction("HELPTOPIC", base::Effects::None, [&topics](base::Args a) {
    topics.push_back(a.empty() ? -1 : a[0].numberOr(-1));
    return Value();
  });
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20147") {
      run.pressButton(1);
      return;
    }
    // The event goes straight to the tree's widget. sendEvent works at once and does not take
    // ownership, so an event on the stack is enough.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    (void)QCoreApplication::sendEvent(run.control(100)->widget(), &f1);
    run.press(411);
  });
  EXPECT_TRUE(reports::ARBOLDELISTADOS());
  // The registered function refers to the local topics, so it is replaced by one that does nothing
  // before the vector goes away.
  base::registerFunction("HELPTOPIC", base::Effects::None, [](base::Args) { return Value(); });
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0], 990909090);
}

TEST_F(ListingsTest, AMissingListingTableOpensNoTree) {
  frame::CPATHSTART(path("NOHAY") + "\\");
  auto answer = acceptAll();
  // The call still answers true when the table is missing. What shows the failure is that the
  // tree's dialog, 20147, was not opened.
  EXPECT_TRUE(reports::ARBOLDELISTADOS());
  for (const auto& s : seen) EXPECT_NE(s.resource, "20147");
}

TEST(ListingKeys, KeysOfTheListingsTree) {
  using K = reports::ListingKeyKind;
  // "J" or Enter runs the listing and "S" closes the tree, in either case of the letter. Other
  // keys give None, as does 0.
  EXPECT_EQ(reports::listingKeyAction('j'), K::Run);
  EXPECT_EQ(reports::listingKeyAction(13), K::Run);
  EXPECT_EQ(reports::listingKeyAction('S'), K::Close);
  EXPECT_EQ(reports::listingKeyAction('x'), K::None);
  EXPECT_EQ(reports::listingKeyAction(0), K::None);
}

// ---- Item layout ---------------------------------------------------------------------------------

TEST(HeaderModelKeys, TheLettersOfTheButtons) {
  EXPECT_EQ(reports::modelKeyButton('a'), reports::kModelItemAdd);
  EXPECT_EQ(reports::modelKeyButton('M'), reports::kModelItemModify);
  EXPECT_EQ(reports::modelKeyButton('e'), reports::kModelItemDelete);
  EXPECT_EQ(reports::modelKeyButton('Z'), reports::kModelItemZoom);
  EXPECT_EQ(reports::modelKeyButton('p'), reports::kModelTestPrint);
  // 0 stands for no button, so a key without a meaning presses nothing.
  EXPECT_EQ(reports::modelKeyButton('x'), 0);
  EXPECT_EQ(reports::modelKeyButton(0), 0);
}

TEST(HeaderItemLayout, EachKindShowsItsControls) {
  // The controls expected for a kind of item. Label 92 is checked as well because the same label
  // changes its wording with the kind, from a text's maximum length to a line's second coordinate
  // or an image's height.
  struct Case {
    int kind;
    std::vector<int> shown, hidden;
    const char* label92;
  } cases[] = {
      {1, {103, 108, 109, 422, 111}, {106, 107, 114, 421, 610}, "Longitud máxima del texto"},
      {4, {108, 109, 422}, {103, 106, 107, 114}, "Longitud máxima del texto"},
      {2, {106, 107, 114}, {103, 108, 109, 422, 421, 98, 111}, "2ª Coordenada vertical"},
      {3, {103, 106, 107, 421, 610}, {108, 109, 114, 422, 98, 111}, "Alto de imagen"},
  };
  for (const Case& c : cases) {
    // The second argument is the action. With 1 the kind of item can still be chosen, with 2 it is
    // fixed, and with 3 neither the fields nor the font button can be used.
    const reports::ItemLayout l = reports::CHDATOS(c.kind, 2);
    // at() throws for an id that the layout does not hold, so hidden controls need an entry too,
    // set to false.
    for (int id : c.shown) EXPECT_TRUE(l.visible.at(id)) << c.kind << " " << id;
    for (int id : c.hidden) EXPECT_FALSE(l.visible.at(id)) << c.kind << " " << id;
    EXPECT_EQ(l.labels.at(92), c.label92);
    EXPECT_FALSE(l.lKindEditable);
  }
  EXPECT_TRUE(reports::CHDATOS(1, 1).lKindEditable);
  EXPECT_FALSE(reports::CHDATOS(1, 3).lEditable);
  EXPECT_FALSE(reports::CHDATOS(1, 3).lFontButtonEnabled);
}

}  // namespace

namespace {

// ---- The model dialog ---------------------------------------------------------------------------------

class HeaderModelDialogTest : public PrintedTest {
 protected:
  // Places CabeH on the model, since the dialog works on the current record. The set must be open
  // already. A failed ASSERT here leaves just this helper, and the test itself goes on.
  void seekModel(const char* code) {
    dbf::WorkArea* area = dbf::areaOf(alias(SetTable::CabeH));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->setOrderNumber(1));
    ASSERT_TRUE(area->seek(Value(code), false));
  }
};

TEST_F(HeaderModelDialogTest, AnItemAddedInTheDialogIsSavedWithTheModel) {
  auto dict = openSet();
  seekModel("001");
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20162") {
      EXPECT_EQ(run.title(), " Modificar");
      // Pressing the button opens dialog 20166, which comes back to this same function and is
      // answered there. Control 400 is pressed in the model's dialog after that, and saves the new
      // item with the model.
      run.press(reports::kModelItemAdd);
      run.press(400);
    } else if (run.resourceName() == "20166") {
      EXPECT_EQ(run.title(), " Añadir elemento de cabecera");
      EXPECT_TRUE(run.typeText(reports::kItemText, "Nuevo texto"));
      EXPECT_TRUE(run.typeText(reports::kItemLine, "25"));
      run.press(400);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::MngCabLis(dictionary::ModelActionKind::Modify));
  const auto items = dictionary::readHeaderItems("001");
  ASSERT_EQ(items.size(), 5u);
  bool found = false;
  for (const auto& it : items)
    if (it.cTexto == "Nuevo texto") {
      found = true;
      // Only the text and the line were typed. The kind and the alignment checked here are the
      // defaults of a new item: a fixed text aligned left.
      EXPECT_EQ(it.nDato, 1);
      EXPECT_DOUBLE_EQ(it.nLinea, 25);
      EXPECT_EQ(it.cAjuste, "I");
    }
  EXPECT_TRUE(found) << items.back().cTexto << "|" << items.back().nLinea << "|" << items.back().nDato;
  dict->End();
}

TEST_F(HeaderModelDialogTest, ACopyTakesEveryItemAndAChangeLeftUnsavedIsAskedFor) {
  auto dict = openSet();
  seekModel("001");
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() == "20162") {
        EXPECT_EQ(run.title(), " Copiar");
        EXPECT_TRUE(run.typeText(reports::kModelCode, "009"));
        run.press(400);
      } else {
        run.pressButton(1);
      }
    });
    EXPECT_TRUE(reports::MngCabLis(dictionary::ModelActionKind::Copy));
  }
  // The copy has the four items, the inactive one included, and the model it was taken from keeps
  // its own.
  EXPECT_EQ(dictionary::readHeaderItems("009").size(), 4u);
  EXPECT_EQ(dictionary::readHeaderItems("001").size(), 4u);
  seen.clear();
  seekModel("001");
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() == "20162") {
        run.press(reports::kModelItemDelete);
        run.press(401);
      } else if (run.resourceName() == "20013") {
        run.press(552);
      } else {
        run.pressButton(run.buttons().size() >= 2 ? 2 : 1);  // No
      }
    });
    // The dialog is left without saving, so the call answers false and the model still has its
    // four items although one was deleted on screen.
    EXPECT_FALSE(reports::MngCabLis(dictionary::ModelActionKind::Modify));
  }
  bool asked = false;
  for (const auto& s : seen) asked = asked || s.text == frame::testing::shown(reports::kModelChangedText);
  EXPECT_TRUE(asked);
  EXPECT_EQ(dictionary::readHeaderItems("001").size(), 4u);
  dict->End();
}

TEST_F(HeaderModelDialogTest, TheTestPrintRecordsOnePageForThePreview) {
  auto dict = openSet();
  int pages = 0;
  std::string first;
  output::setPreviewHandler([&](output::TPrinter& prn) {
    pages = static_cast<int>(prn.pageFiles().size());
    if (pages > 0) first = dumpOf(prn.pageFiles()[0]);
    prn.End();
  });
  // The test print takes the items directly and numbers its page 1. The inactive user's name is
  // left out here as in a real listing.
  reports::CHECKCAB(dictionary::readHeaderItems("001"));
  output::setPreviewHandler({});
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(textsOf(first), (std::vector<std::string>{"Empresa de prueba", "1"}));
  dict->End();
}

TEST_F(HeaderModelDialogTest, TheCategoryDialogRefusesAShortCodeAndSavesAGoodOne) {
  addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
  auto dict = openSet();
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() == "20161") {
        EXPECT_EQ(run.title(), " Añadir categoría");
        EXPECT_TRUE(run.typeText(reports::kCategoryCode, "AB"));
        run.press(400);
        // A refused code leaves the dialog open, so it is cancelled here. Without this the modal
        // run would have nothing left to close it.
        if (run.isOpen()) run.press(401);
      } else {
        run.pressButton(1);
      }
    });
    EXPECT_FALSE(reports::MngCategorias(dictionary::ModelActionKind::Add));
  }
  bool refused = false;
  // The refusal is looked for among the dialogs seen, because the false answer alone could also
  // come from cancelling.
  for (const auto& s : seen) refused = refused || s.text == dictionary::kCodeLengthText;
  EXPECT_TRUE(refused);
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      if (run.resourceName() == "20161") {
        EXPECT_TRUE(run.typeText(reports::kCategoryCode, "NUEVA"));
        EXPECT_TRUE(run.typeText(reports::kCategoryDescription, "Nueva categoría"));
        run.press(400);
      } else {
        run.pressButton(1);
      }
    });
    EXPECT_TRUE(reports::MngCategorias(dictionary::ModelActionKind::Add));
  }
  // The set is closed before the table is read back. The lists then show the old category followed
  // by the new one, with no trace of the refused "AB".
  dict->End();
  EXPECT_EQ(column("Categor", "CATEGORIA"), (std::vector<std::string>{"VENTA", "NUEVA"}));
  EXPECT_EQ(column("Categor", "DESCRIPC"), (std::vector<std::string>{"Ventas", "Nueva categoría"}));
}

}  // namespace
