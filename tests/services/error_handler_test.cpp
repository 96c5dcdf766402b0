// The error handler: its decisions, the error report, the error dialog and the program that ends in
// it with exit code 1.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <regex>
#include <set>

#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/errorcode.h"
#include "gui/window.h"
#include "os/clock.h"
#include "os/outside_names.h"
#include "os/process.h"
#include "services/call_stack.h"
#include "services_test_support.h"

namespace {

using services::testing::ServicesTest;

// Fixture for the tests below. The handler writes its report as Error.log, which these helpers
// look for in `folder`, the directory supplied by `ServicesTest`. That base also supplies
// `answerWith`, which installs the callback that plays the user in modal windows, and `seen`, the
// list of the windows shown.
class ErrorHandlerTest : public ServicesTest {
 protected:
  // The bytes are compared as written, so the CRLF line ends and the single-byte accented letters
  // count in the expectations.
  std::string logText() const { return fixtures::readBytes(folder.file("Error.log")); }
  bool logExists() const { return os::fileExists(folder.file("Error.log")); }
};

// ---- Decisions ------------------------------------------------------------------------------------

TEST_F(ErrorHandlerTest, DecisionsAbsorbOpenCreateAndLockFailuresAndReportTheRest) {
  // Zero hands back the number 0 and leaves `NETERR` false. Absorbed hands back logical false with
  // `NETERR` true. Fatal ends the program with code 1 and writes a report.
  enum Outcome { Zero, Absorbed, Fatal };
  // Under genCode 21 a recognised `osCode` becomes `NERRORCODE` as it is (32 gives 32). When it is
  // 0, the code is derived from `engineError` instead: 7008 and 7040 give 5, 7004 gives 4 and 5004
  // gives 2. The same `osCode` can end differently under another genCode: 32 is absorbed for 21
  // but fatal for 20.
  struct Case {
    const char* name;
    int genCode, osCode, engineError;
    Outcome outcome;
    int errorCode;  // NERRORCODE afterwards (7 stands for "left as it was")
  } cases[] = {
      {"division by zero", 5, 0, 0, Zero, 7},
      {"open, sharing violation", 21, 32, 0, Absorbed, 32},
      {"open, engine 7008 on a file in exclusive use", 21, 0, 7008, Absorbed, 5},
      {"open, engine 7004 too many files", 21, 0, 7004, Absorbed, 4},
      {"open, engine 5004 file missing", 21, 0, 5004, Absorbed, 2},
      {"open, engine 7040", 21, 0, 7040, Absorbed, 5},
      {"open, folder missing", 21, 3, 0, Absorbed, 3},
      {"open, another os code", 21, 6, 0, Fatal, 7},
      {"create, folder missing", 20, 3, 0, Absorbed, 3},
      {"create, sharing violation is not absorbed", 20, 32, 0, Fatal, 7},
      {"append lock keeps the open-error code", 40, 0, 0, Absorbed, 7},
      {"argument error", 1, 0, 0, Fatal, 7},
  };
  // The rows share global state, a log file and the list of shown windows, so each one starts by
  // putting them back to a known value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 7 is a marker that no row expects as a newly set code. Finding it afterwards shows that the
    // handler did not touch `NERRORCODE`, and a value left by the previous row cannot pass for
    // this one's.
    frame::resetErrorCodeState();
    (void)frame::NERRORCODE(7);
    (void)frame::NETERR(false);
    (void)os::eraseFile(folder.file("Error.log"));
    int ended = 0;
    // The hook takes the exit code instead of letting the process end, so a fatal row comes back
    // from `ERRORDIALOG` and the loop can go on. Starting at 0 keeps "not called" apart from the
    // expected 1.
    services::setProgramEndForTests([&](int code) { ended = code; });
    // Buttons are numbered from 1, so the count is the number of the last one. This answers a
    // window with two buttons as well as one with a single button.
    auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(run.buttons().size()); });
    services::ErrorRecord e;
    e.genCode = c.genCode;
    e.osCode = c.osCode;
    e.engineError = c.engineError;
    // The subsystem and its code are the same in each row, which leaves the three numeric codes as
    // the only cause of a different outcome.
    e.subSystem = base::Value("DBFCDX");
    e.subCode = base::Value(1001.0);
    const base::Value answerValue = services::ERRORDIALOG(e);
    switch (c.outcome) {
      case Zero:
        // The type is tested first, so `number()` is read only from a value known to be numeric.
        EXPECT_TRUE(answerValue.isNumber() && answerValue.number() == 0);
        EXPECT_FALSE(frame::NETERR());
        break;
      case Absorbed:
        EXPECT_TRUE(answerValue.isLogical() && !answerValue.logical());
        EXPECT_TRUE(frame::NETERR());
        EXPECT_TRUE(e.canDefault);
        break;
      case Fatal:
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(frame::NETERR());
        break;
    }
    EXPECT_EQ(frame::NERRORCODE(), c.errorCode);
    // This works only because the log was erased at the start of the row; a report from an earlier
    // fatal row would otherwise be found here.
    EXPECT_EQ(logExists(), c.outcome == Fatal);
    EXPECT_EQ(seen.empty(), c.outcome != Fatal);  // no dialog for what is absorbed
    // The list grows with each window shown, so without this the windows of a fatal row would make
    // the next absorbed row fail.
    seen.clear();
  }
}

// ---- The one-line description and the values of the report ------------------------------------------

// A fault the program goes on from leaves its line at the end of Error.log, after what was there.
TEST_F(ErrorHandlerTest, ANoteIsAddedToTheEndOfTheReport) {
  // The clock has to stay in scope during the call: it fixes the time, so the stamp can be
  // compared as literal text.
  os::ManualClock clock(os::LocalDateTime{2011, 6, 15, 9, 30, 5, 0});
  fixtures::writeBytes(folder.file("Error.log"), "Informe anterior\r\n");
  EXPECT_TRUE(services::ANOTAERRORLOG("No se ha podido registrar en IncAcc.dbf el acceso del usuario 01 (ACCESO)."));
  // The earlier text must come back byte for byte. The new line is the stamp as dd/mm/yyyy
  // hh:mm:ss, one space, the text given and a CRLF.
  EXPECT_EQ(logText(), "Informe anterior\r\n15/06/2011 09:30:05 No se ha podido registrar en IncAcc.dbf el acceso del "
                       "usuario 01 (ACCESO).\r\n");
}

TEST_F(ErrorHandlerTest, ErrorMessageTellsCodeSubsystemDescriptionAndOperation) {
  struct Case {
    int osCode, severity;
    base::Value subSystem, subCode, description;
    const char* operation;
    const char* fileName;
    const char* expected;
  } cases[] = {
      {0, 2, base::Value("BASE"), base::Value(1081.0), base::Value("Argument error"), "+", "",
       "Error BASE/1081 Argument error: +"},
      {0, 1, base::Value("BASE"), base::Value(1081.0), base::Value("Argument error"), "", "",
       "AtenciónBASE/1081 Argument error"},
      {32, 2, base::Value("DBFCDX"), base::Value(1001.0), base::Value("Open error"), "", "Clientes.dbf",
       "(Error DOS 32) DBFCDX/1001 Open error: Clientes.dbf"},
      {2, 2, base::Value("DBFCDX"), base::Value(1001.0), base::Value("Open error"), "USE", "Clientes.dbf",
       "(Error DOS 2) DBFCDX/1001 Open error: USE"},
      {0, 2, base::Value(), base::Value(), base::Value(), "", "", "Error \?\?\?/\?\?\?"},
      {0, 2, base::Value(5.0), base::Value("x"), base::Value(3.0), "", "", "Error \?\?\?/\?\?\?"},
  };
  for (const Case& c : cases) {
    services::ErrorRecord e;
    e.osCode = c.osCode;
    e.severity = c.severity;
    e.subSystem = c.subSystem;
    e.subCode = c.subCode;
    e.description = c.description;
    e.operation = c.operation;
    e.fileName = c.fileName;
    EXPECT_EQ(services::ERRORMESSAGE(e), c.expected);
  }
}

// Its fixed name lets the test tell that an object is described by what `className()` answers.
class NamedObject : public base::Object {
 public:
  std::string className() const override { return "TDIALOG"; }
};

TEST_F(ErrorHandlerTest, CGetInfoQuotesTextsAndDescribesArraysAndObjects) {
  // The date row depends on this setting: with it, 15 March 2024 prints as 15-03-24.
  base::settings().dateFormat = "dd-mm-yy";
  // Each kind of value has its own form: texts gain quotes even when empty, 12.5 gets two
  // decimals, and an empty value gives empty text. An array is described by its length and not by
  // its elements, so {1, 2} gives a 2.
  const struct {
    base::Value value;
    const char* expected;
  } cases[] = {
      {base::Value("Hola"), "\"Hola\""},
      {base::Value(""), "\"\""},
      {base::Value(12.5), "12.50"},
      {base::Value(true), ".T."},
      {base::Value(base::makeDate(2024, 3, 15)), "15-03-24"},
      {base::Value(), ""},
      {base::Value::makeArray({base::Value(1.0), base::Value(2.0)}), "Longitud:    2"},
      {base::Value(base::ObjectPtr(std::make_shared<NamedObject>())), "Clase: TDIALOG"},
  };
  for (const auto& c : cases) EXPECT_EQ(services::CGETINFO(c.value), c.expected);
}

// ---- The report of a program that fails -------------------------------------------------------------

void CALCULA() {
  // Puts the name on the call stack for as long as the function runs; the report takes its
  // "Llamado desde" lines from there.
  ZS_ROUTINE("CALCULA");
  // The parts of this error can be followed into the report: 1081 and "+" give "Error BASE/1081
  // Argument error: +", and the two arguments appear under "Args:" as "C A" and "N 5", each with
  // its type letter first.
  base::throwArgumentError(1081, "+", {base::Value("A"), base::Value(5.0)});
}

// Adds a middle level, so that a report can show the order of the calls and not just the innermost
// one.
void RECORRE() {
  ZS_ROUTINE("RECORRE");
  CALCULA();
}

// The sections of a report: title -> its lines, the title, its underline and the blank line before
// the next title left out.
std::map<std::string, std::vector<std::string>> sectionsOf(const std::string& report) {
  // A map sorts by title, so the order of the sections in the report is lost here. A test that
  // cares about the order has to search the text itself.
  std::map<std::string, std::vector<std::string>> sections;
  const std::vector<std::string> lines = base::splitText(report, "\r\n");
  std::string current;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A title is a non-empty line after a blank one, followed by a line of exactly as many "=" as
    // it has characters: "Aplicacion" needs ten. Table headings inside a section are not mistaken
    // for titles because their underlines begin with a space. The first line can never be a title,
    // which suits a report that opens with a blank line.
    const bool isTitle = i > 0 && lines[i - 1].empty() && !lines[i].empty() && i + 1 < lines.size() &&
                         lines[i + 1] == std::string(lines[i].size(), '=');
    if (isTitle) {
      // The blank line before this title was already added to the previous section, so it is taken
      // off again.
      if (!current.empty() && !sections[current].empty()) sections[current].pop_back();
      current = lines[i];
      // The lookup alone creates the entry. Without it a section with no lines, such as "Clases en
      // uso :", would seem to be absent.
      sections[current];
      // Steps over the underline, which would otherwise become the section's first line.
      ++i;
    } else if (!current.empty()) {
      // Lines before the first title belong to no section and are dropped.
      sections[current].push_back(lines[i]);
    }
  }
  // The last section has no title after it to remove its final blank line, which comes from the
  // CRLF that closes the text.
  if (!current.empty() && !sections[current].empty() && sections[current].back().empty()) sections[current].pop_back();
  return sections;
}

TEST_F(ErrorHandlerTest, AFailingProgramWritesTheReportSectionBySectionAndEndsWithOne) {
  base::settings().dateFormat = "dd-mm-yy";
  // The fixed time reappears in the report as "15-03-24, 10:20:30", in the date format set above.
  os::ManualClock clock({2024, 3, 15, 10, 20, 30});
  // The two tables differ on purpose: one with two records and tags, the other empty and without
  // any, so that the report shows both forms of an area.
  ASSERT_TRUE(fixtures::makeTable(path("Clientes.dbf"), {{"CCODIGO", 'C', 6, 0}, {"CNOMBRE", 'C', 30, 0}},
                                  {{base::Value("000001"), base::Value("Ana")}, {base::Value("000002"), base::Value("Luis")}}));
  ASSERT_TRUE(fixtures::makeTable(path("Pagos.dbf"), {{"NIMPORTE", 'N', 10, 2}}));
  dbf::UseOptions exclusive;
  exclusive.exclusive = true;
  ASSERT_TRUE(dbf::useTable(path("Clientes.dbf"), exclusive));
  ASSERT_TRUE(dbf::currentArea()->createTag("CODIGO", "CCODIGO"));
  ASSERT_TRUE(dbf::currentArea()->createTag("NOMBRE", "UPPER(CNOMBRE)"));
  // Makes NOMBRE the active order. The report marks that tag with "=>" and leaves CCODIGO
  // unmarked.
  ASSERT_TRUE(dbf::currentArea()->setOrderNumber(2));
  // "Ana" sorts before "Luis", so the top of this order is record 1, the RecNo expected in the
  // report.
  ASSERT_TRUE(dbf::currentArea()->goTop());
  ASSERT_TRUE(dbf::useTable(path("Pagos.dbf")));
  // Opening Pagos left area 2 as the one in use. Going back to area 1 is what puts the "=>" before
  // CLIENTES and not before PAGOS.
  ASSERT_TRUE(dbf::selectArea(1));

  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::Dialog) run.pressButton(2);  // "No enviar"
  });
  // `RECORRE` throws, so the `return 0` is not reached and the 1 comes from `runGuarded`. MAIN is
  // recorded inside the guarded function and so becomes the outermost call in the report.
  const int code = services::runGuarded([] {
    ZS_ROUTINE("MAIN");
    RECORRE();
    return 0;
  });
  EXPECT_EQ(code, 1);

  const std::string report = logText();
  ASSERT_FALSE(report.empty());
  // The leading blank line matters to `sectionsOf` too, which accepts a title only after one.
  EXPECT_TRUE(report.starts_with("\r\nAplicacion\r\n==========\r\n"));
  EXPECT_TRUE(report.ends_with(" bytes\r\n"));
  const auto sections = sectionsOf(report);
  const std::vector<std::string> titles = {"Aplicacion",       "Secuencia de llamadas", "Sistema",
                                           "Variables en uso", "RDDs Enlazados",        "Bases de datos en uso",
                                           "Clases en uso :",  "Análisis de memoria"};
  for (const std::string& t : titles) EXPECT_TRUE(sections.count(t)) << t;
  // In the order given.
  size_t at = 0;
  // Each search starts just past the place where the previous title was found, so a title out of
  // order is not found and stops the test. The line ends around the title keep the same words
  // inside a longer line from matching.
  for (const std::string& t : titles) {
    const size_t found = report.find("\r\n" + t + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << t;
    at = found + 1;
  }

  const auto& app = sections.at("Aplicacion");
  // Stops here if the count is wrong, since the checks below read up to index 7.
  ASSERT_EQ(app.size(), 8u);
  EXPECT_EQ(app[0], " Ruta y Nombre: " + services::GETSECUREPATH() + "services_tests");
  // In a raw string the regex, not the compiler, reads \xF1, and it matches one byte: the ñ of the
  // report is a single-byte character. Size and date belong to the test program itself, so only
  // their shape is checked, the size taking at least nine places.
  EXPECT_TRUE(std::regex_match(app[1], std::regex(R"( Tama\xF1o: [ 0-9,]{8,}[0-9] bytes Fecha : \d\d-\d\d-\d\d)")))
      << app[1];
  EXPECT_TRUE(std::regex_match(app[2], std::regex(R"( Maximo n\xBA manejadores de ficheros: \( SetHandleCount\(\) \)[ \d]{2,}\d)")))
      << app[2];
  EXPECT_EQ(app[3], " Error ocurrido el: 15-03-24, 10:20:30");
  EXPECT_EQ(app[4], " Descripción del error: Error BASE/1081 Argument error: +");
  EXPECT_EQ(app[5], " Args:");
  EXPECT_EQ(app[6], " [   1] = C A");
  EXPECT_EQ(app[7], " [   2] = N 5");

  const auto& calls = sections.at("Secuencia de llamadas");
  // Three calls, innermost first. The number in parentheses is checked only for its shape or
  // skipped, so the test does not depend on where the routines stand in the source.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(std::regex_match(calls[0], std::regex(R"( Llamado desde CALCULA\(\d+\))"))) << calls[0];
  EXPECT_TRUE(calls[1].starts_with(" Llamado desde RECORRE("));
  EXPECT_TRUE(calls[2].starts_with(" Llamado desde MAIN("));

  const auto& sys = sections.at("Sistema");
  ASSERT_GE(sys.size(), 9u);
  EXPECT_TRUE(sys[0].starts_with(" Tipo de CPU: "));
  EXPECT_TRUE(std::regex_match(sys[1], std::regex(R"( Memoria Hardware : \d+ \(\d+ megas\))"))) << sys[1];
  EXPECT_EQ(sys[2], "");
  EXPECT_EQ(sys[3], " Recursos sistema libres: % ");
  EXPECT_EQ(sys[4], " Recursos GDI : % ");
  EXPECT_EQ(sys[5], " Recursos usuario : % ");
  EXPECT_EQ(sys[6], "");
  // Each part of a version takes two places that may hold digits, spaces or asterisks, so the
  // check does not depend on the system the test runs on.
  EXPECT_TRUE(std::regex_match(sys[7], std::regex(R"( Versiones Windows y MsDos: [ \d*]{2}\.[ \d*]{2}, [ \d*]{2}\.[ \d*]{2})")))
      << sys[7];
  EXPECT_EQ(sys[8], " Total aplicaciones Windows activas:   0");

  // Two heading lines and then the routines in call-stack order.
  EXPECT_EQ(sections.at("Variables en uso"),
            (std::vector<std::string>{" Procedimiento Tipo Valor", " ==========================", " CALCULA",
                                      " RECORRE", " MAIN"}));
  EXPECT_EQ(sections.at("RDDs Enlazados"), (std::vector<std::string>{" DBFCDX"}));
  // The columns are padded to fixed widths: the alias to 15 places (CLIENTES plus 7 spaces, PAGOS
  // plus 10) and the index key to 35 (CCODIGO plus 28, UPPER(CNOMBRE) plus 21). The empty table
  // reports record 1 of 0 with both BOF and EOF true.
  EXPECT_EQ(sections.at("Bases de datos en uso"),
            (std::vector<std::string>{
                "",
                "  1: => CLIENTES" + std::string(7, ' ') + std::string(20, ' ') + "RddName: DBFCDX",
                " ==============================",
                " RecNo RecCount BOF EOF",
                "     1     2 .F. .F.",
                "",
                " Indices en uso " + std::string(23, ' ') + "TagName",
                std::string(8, ' ') + " " + "CCODIGO" + std::string(28, ' ') + "CODIGO",
                std::string(8, ' ') + "=> " + "UPPER(CNOMBRE)" + std::string(21, ' ') + "NOMBRE",
                "",
                " Relaciones en uso",
                "",
                "  2:  PAGOS" + std::string(10, ' ') + std::string(20, ' ') + "RddName: DBFCDX",
                " ==============================",
                " RecNo RecCount BOF EOF",
                "     1     0 .T. .T.",
                "",
                " Indices en uso " + std::string(23, ' ') + "TagName",
                "",
                " Relaciones en uso",
            }));
  EXPECT_TRUE(sections.at("Clases en uso :").empty());
  const auto& memory = sections.at("Análisis de memoria");
  ASSERT_EQ(memory.size(), 9u);
  EXPECT_EQ(memory[0], " Consumo de memoria estática ");
  EXPECT_EQ(memory[1], " Segmento DATOS : 64k");
  EXPECT_EQ(memory[2], " Tamaño Inicial: 0 bytes (SYMP=0, Stack=0, Heap=0)");
  EXPECT_EQ(memory[3], " Stack : 65535 bytes");
  EXPECT_EQ(memory[4], " 0 Variables estáticas: 0 bytes");
  EXPECT_EQ(memory[5], "");
  EXPECT_EQ(memory[6], " Consumo de Memorica Dinámica :");
  // The figure changes from run to run, so only its width of at least ten places is checked.
  EXPECT_TRUE(std::regex_match(memory[7], std::regex(R"( Valor Actual : [ \d]{9}\d+ bytes)"))) << memory[7];
  EXPECT_TRUE(std::regex_match(memory[8], std::regex(R"( Valor m\xE1ximo : [ \d]{9}\d+ bytes)"))) << memory[8];
}

TEST_F(ErrorHandlerTest, TheCallStackIsCutAtTheRuntimesLastLevel) {
  // A `std::function` is used because the lambda has to call itself by name, which one held in an
  // `auto` variable cannot do.
  std::function<void(int)> descend = [&](int depth) {
    // The deepest level has its own name, so the test can tell which end of the stack is kept.
    ZS_ROUTINE(depth == 0 ? "HONDO" : "NIVEL");
    if (depth == 0) throw base::RuntimeError(base::EG_BOUND, "BASE", 1132, "Bound error");
    descend(depth - 1);
  };
  auto answer = answerWith([](gui::ModalRun& run) { run.close(); });
  EXPECT_EQ(services::runGuarded([&] {
              // Depths 79 down to 0 make 80 recorded levels. The report keeps 72, beginning with
              // HONDO, so the cut drops the outermost calls.
              descend(79);
              return 0;
            }),
            1);
  const auto sections = sectionsOf(logText());
  const auto& calls = sections.at("Secuencia de llamadas");
  ASSERT_EQ(calls.size(), 72u);
  EXPECT_TRUE(calls.front().starts_with(" Llamado desde HONDO("));
  // The variables section is cut at the same level: two heading lines plus the 72 routines.
  EXPECT_EQ(sections.at("Variables en uso").size(), 2u + 72u);
}

// The figures of the report are the real ones: a figure wider than its place in the layout widens
// it instead of losing digits or turning into asterisks.
TEST_F(ErrorHandlerTest, TheReportPrintsTheRealFigures) {
  // The layout gives the size 9 places, the handles 3 and the memory 10. 1234 is padded to "
  // 1,234", 9,999,999 fills its place exactly, and 52,345,678 takes ten places and pushes the rest
  // of the line to the right.
  struct Case {
    std::int64_t size;
    int handles;
    std::int64_t memory;
    const char* sizeText;
    const char* handleText;
    const char* memoryText;
  } cases[] = {
      {0, 64, 0, "        0", " 64", "         0"},
      {1234, 256, 123456, "    1,234", "256", "    123456"},
      {9999999, 999, 9999999999, "9,999,999", "999", "9999999999"},
      {52345678, 2000, 12345678901, "52,345,678", "2000", "12345678901"},
      {1234567890, 1048576, 0, "1,234,567,890", "1048576", "         0"},
  };
  services::ErrorRecord e;
  e.subSystem = base::Value("BASE");
  e.subCode = base::Value(1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeText);
    // The figures are handed in instead of being taken from the machine, so exact texts can be
    // expected, even for sizes no test program would have.
    services::ErrorReportFacts facts;
    facts.programSize = c.size;
    facts.programDate = base::makeDate(2024, 3, 15);
    facts.handleCount = c.handles;
    facts.memoryInUse = c.memory;
    const auto sections = sectionsOf(services::errorReportText(e, {}, facts));
    const auto& app = sections.at("Aplicacion");
    ASSERT_GE(app.size(), 3u);
    // The date goes through `dToC` here as well, so the expectation follows whatever date format
    // is in force.
    EXPECT_EQ(app[1], std::string(" Tamaño: ") + c.sizeText + " bytes Fecha : " + base::dToC(facts.programDate));
    EXPECT_EQ(app[2], std::string(" Maximo nº manejadores de ficheros: ( SetHandleCount() )") + c.handleText);
    const auto& memory = sections.at("Análisis de memoria");
    ASSERT_GE(memory.size(), 8u);
    EXPECT_EQ(memory[7], std::string(" Valor Actual : ") + c.memoryText + " bytes");
  }
}

// ---- The error dialog -------------------------------------------------------------------------------

TEST_F(ErrorHandlerTest, TheDialogTellsTheErrorAndNotSendingEndsInOperacionCancelada) {
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::Dialog) run.pressButton(2);
  });
  EXPECT_EQ(services::runGuarded([] {
              CALCULA();
              return 0;
            }),
            1);
  // The error dialog comes first, then the message box that follows from choosing not to send.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "services_tests");
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"Enviar por correo electrónico", "No enviar"}));
  // The texts are gathered without their control ids, so the test does not depend on how the
  // dialog numbers its controls.
  std::set<std::string> texts;
  for (const auto& [id, text] : seen[0].controls) texts.insert(text);
  bool description = false;
  // The whole text has to match, so the dialog shows the description and exactly one call, the
  // innermost, rather than the full stack.
  for (const std::string& t : texts)
    description = description || std::regex_match(t, std::regex("Descripción del error: Error BASE/1081 Argument "
                                                                "error: \\+\r\nLlamado desde CALCULA\\(\\d+\\)"));
  EXPECT_TRUE(description);
  EXPECT_TRUE(texts.count("Para ver los datos que contiene este informe de errores"));
  EXPECT_TRUE(texts.count("haga click"));
  EXPECT_EQ(seen[1].kind, gui::ModalKind::MessageBox);
  EXPECT_EQ(seen[1].text, "Operación cancelada");
  EXPECT_EQ(seen[1].title, "Información");
}

TEST_F(ErrorHandlerTest, SendingHandsTheReportsOneAbsolutePathToTheMailComponent) {
  std::string attached;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // Button 1 of the error dialog sends, which opens the mail dialog; the same callback then
    // answers that one, told apart by its title.
    if (run.title() == "services_tests") run.pressButton(1);
    else if (run.title() == "Enviar correo electrónico") {
      // Read before the button is pressed, while the dialog and its controls still exist.
      attached = run.controlText(106);
      run.pressButton(2);  // the component's own dialog: cancelled
    }
  });
  EXPECT_EQ(services::runGuarded([] {
              CALCULA();
              return 0;
            }),
            1);
  // The attachment is named by the system form of the folder's path plus a backslash and the file
  // name, and `errorLogPath` must answer that same text.
  EXPECT_EQ(attached, os::systemPath(folder.path()) + "\\Error.log");
  EXPECT_EQ(services::errorLogPath(), attached);
  for (const auto& s : seen) EXPECT_NE(s.text, "Operación cancelada");  // it was sent
}

TEST_F(ErrorHandlerTest, WithoutTheMailComponentSendingClosesQuietly) {
  withoutComponents();
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  EXPECT_EQ(services::runGuarded([] {
              CALCULA();
              return 0;
            }),
            1);
  // Only the error dialog was shown: the missing component leads neither to a second window nor to
  // "Operación cancelada".
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ErrorHandlerTest, TheLinkAndTheShiftKeyShowTheNewReport) {
  // The file lqz.chr is looked for in the program folder, so that is pointed at the test folder
  // first. The handler is expected to have removed the file by the end.
  os::setProgramFolder(folder.path());
  fixtures::writeBytes(folder.file("lqz.chr"), "x");
  // Stands in for a held Shift key, which makes the viewer open before the error dialog; that is
  // why the viewer is the first window in `seen`.
  services::setShiftKeyProbe([] { return true; });
  std::vector<std::string> viewerTexts;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // The viewer is recognised by its title before the general test for a dialog, so that its own
    // button 1 is pressed and not button 2.
    if (run.title() == "Descripción del último error sucedido") {
      viewerTexts.push_back(run.controlText(101));
      run.pressButton(1);
    } else if (run.kind() == gui::ModalKind::Dialog) {
      // The link is found by its text, not by a fixed id. The click opens the viewer, which this
      // same callback answers through its first branch; button 2 then closes the error dialog.
      for (int id : run.controlIds())
        if (run.controlText(id) == "haga click")
          static_cast<gui::Window*>(run.control(id)->widget())->send(gui::WM_LBUTTONUP);
      run.pressButton(2);
    }
  });
  EXPECT_EQ(services::runGuarded([] {
              CALCULA();
              return 0;
            }),
            1);
  ASSERT_EQ(viewerTexts.size(), 2u);  // first for Shift, then for the link
  // The viewer shows its text trimmed, so the file's content is trimmed before comparing.
  const std::string report = base::allTrim(logText());
  EXPECT_EQ(viewerTexts[0], report);
  EXPECT_EQ(viewerTexts[1], report);
  EXPECT_EQ(seen[0].title, "Descripción del último error sucedido");
  EXPECT_FALSE(os::fileExists(folder.file("lqz.chr")));
}

TEST_F(ErrorHandlerTest, TheViewerShowsTheFirst15000CharactersAndNothingWithoutAReport) {
  // The dash tells "the viewer opened with no text" apart from "the viewer did not open", since
  // the first check expects an empty text.
  std::string shown = "-";
  auto answer = answerWith([&](gui::ModalRun& run) { shown = run.controlText(101); });
  services::MOSTRARULTIMOERROR();
  EXPECT_EQ(shown, "");
  // The cut comes before the trimming: 2 spaces, 14990 x and 8 y make 15000 characters, and the
  // spaces are then removed. Trimming first would have left 10 y.
  fixtures::writeBytes(folder.file("Error.log"), "  " + std::string(14990, 'x') + std::string(100, 'y'));
  services::MOSTRARULTIMOERROR();
  EXPECT_EQ(shown, std::string(14990, 'x') + std::string(8, 'y'));
}

// ---- The program's exit code ------------------------------------------------------------------------

TEST_F(ErrorHandlerTest, TheProgramEndsWithExitCodeOneAndItsReport) {
  const char* state = ::getenv("XDG_STATE_HOME");
  // The text is copied because the pointer from `getenv` may stop being valid once `setenv`
  // changes the variable. Afterwards `state` serves only to tell whether the variable existed.
  const std::string saved = state ? state : "";
  ::setenv("XDG_STATE_HOME", folder.path().c_str(), 1);
  // The started program inherits the changed variable and so writes its log below the test folder.
  const std::string log = folder.path() + "/zarnsuite/Error.log";
  struct Case {
    const char* mode;
    int exitCode;
    const char* description;
    const char* firstCall;
  } cases[] = {
      {"runtime", 1, " Descripción del error: Error BASE/1081 Argument error: +", " Llamado desde CALCULA("},
      {"terminate", 1, " Descripción del error: Error DBFCDX/1012 Corruption detected", " Llamado desde ESCAPA("},
      {"ok", 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    (void)os::eraseFile(log);
    // A separate process is needed because an exit code can be seen only from outside the program
    // that ends with it.
    const auto run = os::startProgram(std::string(ZS_BIN_DIR) + "/services_error_program", {c.mode}, true);
    ASSERT_TRUE(run && run->exitCode);
    EXPECT_EQ(*run->exitCode, c.exitCode);
    // A row without a description is the run that succeeds: it must leave no log, so there is
    // nothing more to read.
    if (c.description == nullptr) {
      EXPECT_FALSE(os::fileExists(log));
      continue;
    }
    const std::string report = fixtures::readBytes(log);
    EXPECT_NE(report.find(std::string(c.description) + "\r\n"), std::string::npos);
    EXPECT_NE(report.find(c.firstCall), std::string::npos);
  }
  // The choice rests on the pointer and not on the copy being empty, because a variable set to
  // empty text is not the same as one that is not set.
  if (state) ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_STATE_HOME");
}

// Routines called by name record themselves: a program whose error arises three calls deep (called
// by the program, through the registry and from an expression) reports the three of them, innermost
// first, in both call-stack sections, with nothing in the routines themselves recording a frame.
TEST_F(ErrorHandlerTest, AProgramReportsTheRoutinesItCalledByName) {
  const char* state = ::getenv("XDG_STATE_HOME");
  const std::string saved = state ? state : "";
  ::setenv("XDG_STATE_HOME", folder.path().c_str(), 1);
  const std::string log = folder.path() + "/zarnsuite/Error.log";
  (void)os::eraseFile(log);
  const auto run = os::startProgram(std::string(ZS_BIN_DIR) + "/services_error_program", {"byname"}, true);
  // Restored before the first assertion, since a failed `ASSERT` leaves the test at once and would
  // skip it.
  if (state) ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_STATE_HOME");
  ASSERT_TRUE(run && run->exitCode);
  EXPECT_EQ(*run->exitCode, 1);
  const auto sections = sectionsOf(fixtures::readBytes(log));
  ASSERT_TRUE(sections.count("Secuencia de llamadas"));
  const auto& calls = sections.at("Secuencia de llamadas");
  ASSERT_EQ(calls.size(), 4u);
  // Routines recorded through a call by name carry 0 as their number. MAIN is matched only up to
  // the parenthesis.
  EXPECT_EQ(calls[0], " Llamado desde ACUMULA(0)");
  EXPECT_EQ(calls[1], " Llamado desde RECORRE(0)");
  EXPECT_EQ(calls[2], " Llamado desde PROCESA(0)");
  EXPECT_TRUE(calls[3].starts_with(" Llamado desde MAIN("));  // the program's main step
  const auto& variables = sections.at("Variables en uso");
  // Two heading lines plus the four routines, in the same order as in the call stack.
  ASSERT_EQ(variables.size(), 6u);
  EXPECT_EQ(variables[2], " ACUMULA");
  EXPECT_EQ(variables[3], " RECORRE");
  EXPECT_EQ(variables[4], " PROCESA");
  EXPECT_EQ(variables[5], " MAIN");
}

// ---- The module's small routines -------------------------------------------------------------------

TEST_F(ErrorHandlerTest, ScramblerRoundTripsEveryByteAndWrapsPastItsKey) {
  const std::string key = services::scramblerKey();
  ASSERT_EQ(key.size(), 267u);
  std::string all;
  // 600 bytes hold each byte value at least twice and run past two lengths of the key (534), so
  // the round trip also covers the places where the key starts over.
  for (int i = 0; i < 600; ++i) all.push_back(static_cast<char>(i % 256));
  EXPECT_EQ(services::D(services::E(all)), all);
  EXPECT_NE(services::E(all), all);
  // Zeros show the key: positions 1..267 the key, 268..533 (i modulo the length: 1..266) its
  // characters 1..266, 534 (modulo 0) its first one.
  const std::string zeros(534, '\0');
  // The key's first character appears at positions 1, 268 and 534. After the first pass the index
  // is the position modulo 267, so 268 gives 1, while 534 gives 0, which also falls on the first
  // character.
  EXPECT_EQ(services::E(zeros), key + key.substr(0, 266) + key.substr(0, 1));
  // Codes wrap within 0..255.
  EXPECT_EQ(static_cast<unsigned char>(services::E("\xFF")[0]), (0xFF + static_cast<unsigned char>(key[0])) % 256);
  // Decoding subtracts, so a zero byte wraps upwards. The string is built with a length because
  // the literal "\0" would convert to an empty one. The outer modulo covers a key character of 0,
  // where 256 has to become 0.
  EXPECT_EQ(static_cast<unsigned char>(services::D(std::string(1, '\0'))[0]),
            (256 - static_cast<unsigned char>(key[0])) % 256);
}

TEST_F(ErrorHandlerTest, GuidsAreTheStandardTextAndNew) {
  // The fixed 4 and the 8, 9, A or B that opens the fourth group are the version and variant marks
  // of a random UUID. Letters must be upper case.
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  // A set drops duplicates, so its final size of 50 shows that no value came twice.
  std::set<std::string> made;
  for (int i = 0; i < 50; ++i) {
    const std::string guid = services::CREATEGUID();
    EXPECT_TRUE(std::regex_match(guid, form)) << guid;
    made.insert(guid);
  }
  EXPECT_EQ(made.size(), 50u);
}

TEST_F(ErrorHandlerTest, VersionSectionListsTheVersionRecordFieldByField) {
  // Checked before the function is registered: without AQZVERSION the section is just its title
  // and the underline of 29 characters.
  EXPECT_EQ(services::INFOVERSION(), "\r\nInformación sobre la versión.\r\n" + std::string(29, '=') + "\r\n");
  base::registerFunction("AQZVERSION", base::Effects::None, [](base::Args) {
    using base::Value;
    // The record is an array of name and value pairs, each giving one line. The name keeps only
    // its first letter in upper case, so LMSGACT prints as "Lmsgact", and the value is written
    // according to its type.
    return Value::makeArray({Value::makeArray({Value("VERSION"), Value("2011 R03")}),
                             Value::makeArray({Value("LMSGACT"), Value(true)})});
  });
  EXPECT_EQ(services::INFOVERSION(), "\r\nInformación sobre la versión.\r\n" + std::string(29, '=') +
                               "\r\n Version: 2011 R03\r\n Lmsgact: .T.\r\n");
}

TEST_F(ErrorHandlerTest, MailAddressesNeedAnAtAndADotUnlessEmpty) {
  // Only the presence of both characters counts, not their order: "ana.zarn@es" passes with its
  // dot before the at sign. Empty text is valid, but a single space is not taken as empty.
  const struct {
    const char* address;
    bool valid;
  } cases[] = {{"", true}, {"ana@zarn.es", true}, {"ana.zarn@es", true}, {"ana@zarn", false}, {"ana.zarn", false}, {" ", false}};
  for (const auto& c : cases) {
    seen.clear();
    auto answer = acceptAll();
    EXPECT_EQ(services::EMAILVALIDO(c.address), c.valid) << c.address;
    if (c.valid) {
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].text, "Dirección de correo no válida");
      EXPECT_EQ(seen[0].title, "Atención");
    }
  }
}

TEST_F(ErrorHandlerTest, MailDataDialogAnswersWhatWasTypedOrAnEmptyArray) {
  {
    // The inner block ends this answer's life before the second one is installed for the cancelled
    // run.
    auto answer = answerWith([](gui::ModalRun& run) {
      EXPECT_EQ(run.title(), "Datos de envío");
      // The field starts as 100 spaces, yet what is typed comes back without padding, as the
      // checks on the array show.
      EXPECT_EQ(run.controlText(101), std::string(100, ' '));
      run.typeText(101, "ana@zarn.es");
      run.typeText(102, "Informe");
      run.typeText(103, "Hola");
      run.pressButton(1);
    });
    const base::Value got = services::SHOWDATOSEMAIL();
    ASSERT_TRUE(got.isArray());
    ASSERT_EQ(got.array()->size(), 3u);
    EXPECT_EQ((*got.array())[0].text(), "ana@zarn.es");
    EXPECT_EQ((*got.array())[1].text(), "Informe");
    EXPECT_EQ((*got.array())[2].text(), "Hola");
  }
  seen.clear();
  // Button 2 cancels the dialog; button 1 then closes the message box that follows.
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(run.kind() == gui::ModalKind::Dialog ? 2 : 1); });
  const base::Value got = services::SHOWDATOSEMAIL(base::Value("a@b.c"));
  // Cancelling gives an array with no elements, even though an address was passed in. A caller can
  // therefore test for emptiness without first checking the type.
  EXPECT_TRUE(got.isArray() && got.array()->empty());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, "Operación cancelada");
  EXPECT_EQ(seen[1].title, "Atención");
}

TEST_F(ErrorHandlerTest, LinkLabelOpensItsTargetWithoutAShellUnlessGivenACallback) {
  std::vector<std::string> opened;
  // Records the targets instead of opening anything, so the test sees the exact text that would be
  // handed over.
  services::setLinkOpener([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  auto dlg = controls::TDialog::New(0, 0, 100, 200, "Enlaces", {}, nullptr, true);
  // The `true` after the address marks a mail link, which puts "MAILTO:" before the target. The
  // other two labels pass `false`.
  auto mail = services::TSayRef::New(10, 10, controls::TextSource(base::Value("Escríbanos")), *dlg, "soporte@zarn.es",
                                     true, {}, false, false, true);
  // Spaces, quotes and semicolons in the target must reach the opener unchanged, as one piece of
  // text.
  auto web = services::TSayRef::New(40, 10, controls::TextSource(base::Value("Web")), *dlg,
                                    "https://zarn.es/a b?c=\"d\";rm -rf", false, {}, false, false, true);
  bool called = false;
  auto own = services::TSayRef::New(70, 10, controls::TextSource(base::Value("Propio")), *dlg, "https://x", false, {},
                                    false, false, true);
  own->bLButtonUp = [&](int, int, unsigned) { called = true; };
  for (auto* label : {mail.get(), web.get(), own.get()})
    static_cast<gui::Window*>(label->widget())->send(gui::WM_LBUTTONUP);
  EXPECT_EQ(opened, (std::vector<std::string>{"MAILTO:soporte@zarn.es", "https://zarn.es/a b?c=\"d\";rm -rf"}));
  EXPECT_TRUE(called);
  EXPECT_EQ(mail->className(), "TSAYREF");
}

}  // namespace
