// Tables we write open in an independent xBase reader: python3-dbfread reads them back field by field.
// Skipped where python3 or the dbfread module is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/codepage.h"
#include "base/date.h"
#include "fixtures/tables.h"

namespace {

// The interpreter that has the module: Debian's package installs it for the system's python3, which
// a python3 of a version manager earlier in PATH does not see.
std::string pythonWithDbfread() {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string probe = std::string(python) + " -c 'import dbfread' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return {};
}

// Every record as dbfread sees it: one line per record, "name=repr(value)" joined by "|"; deleted
// records are not listed (dbfread skips them).
std::string readWithDbfread(const std::string& python, const std::string& path) {
  const std::string script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')\n"
      "for r in t:\n"
      "    print('|'.join('%s=%r' % (k, v) for k, v in r.items()))\n";
  const std::string scriptPath = path + ".py";
  fixtures::writeBytes(scriptPath, script);
  const std::string command = python + " '" + scriptPath + "' '" + path + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return base::utf8ToAnsi(out);  // python prints UTF-8; the expectations are Windows-1252 literals
}

TEST(DbfreadTest, FoxPro2TableWithMemo) {
  const std::string python = pythonWithDbfread();
  if (python.empty()) GTEST_SKIP() << "python3-dbfread is not installed";
  fixtures::TempFolder folder;
  const std::string path = folder.file("clientes.dbf");
  ASSERT_TRUE(fixtures::makeTable(path,
                                  {{"CNOMBRE", 'C', 12, 0}, {"NIMPORTE", 'N', 10, 2}, {"NCANTIDAD", 'N', 5, 0},
                                   {"DFECHA", 'D', 8, 0}, {"LBAJA", 'L', 1, 0}, {"MNOTAS", 'M', 10, 0}},
                                  {{base::Value("Peña"), base::Value(1234.5), base::Value(7),
                                    base::Value(base::makeDate(2011, 3, 1)), base::Value(true), base::Value("línea 1\r\nlínea 2")},
                                   {base::Value("borrado"), base::Value(1), base::Value(1), base::Value(), base::Value(false),
                                    base::Value(), base::Value(true)},
                                   {base::Value("Ana"), base::Value(-0.5), base::Value(), base::Value(), base::Value(false),
                                    base::Value(std::string(300, 'x'))}}));
  EXPECT_EQ(readWithDbfread(python, path),
            "CNOMBRE='Peña'|NIMPORTE=1234.5|NCANTIDAD=7|DFECHA=datetime.date(2011, 3, 1)|LBAJA=True|"
            "MNOTAS='línea 1\\r\\nlínea 2'\n"
            "CNOMBRE='Ana'|NIMPORTE=-0.5|NCANTIDAD=None|DFECHA=None|LBAJA=False|MNOTAS='" +
                std::string(300, 'x') + "'\n");
}

TEST(DbfreadTest, VisualFoxProTable) {
  const std::string python = pythonWithDbfread();
  if (python.empty()) GTEST_SKIP() << "python3-dbfread is not installed";
  fixtures::TempFolder folder;
  const std::string path = folder.file("vfp.dbf");
  ASSERT_TRUE(fixtures::makeTable(path,
                                  {{"NENTERO", 'I', 4, 0}, {"NDOBLE", 'B', 8, 2}, {"NMONEDA", 'Y', 8, 0},
                                   {"TMOMENTO", 'T', 8, 0}, {"MNOTAS", 'M', 4, 0}},
                                  {{base::Value(-42), base::Value(2.5), base::Value(10.25),
                                    base::Value("20110301103000"), base::Value("nota")}}));
  EXPECT_EQ(readWithDbfread(python, path),
            "NENTERO=-42|NDOBLE=2.5|NMONEDA=Decimal('10.25')|TMOMENTO=datetime.datetime(2011, 3, 1, 10, 30)|"
            "MNOTAS='nota'\n");
}

}  // namespace
