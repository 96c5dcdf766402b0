// Writes the seed corpora of the fuzz targets with the system's own code: a table with memos and
// index tags made by the table engine, saved-variable files made by the .MEM writer, archives made by
// the zip program's packing, and expressions of the kinds tables store.
//
// Texts are written with escapes: they are Windows-1252, as the tables hold them.
//
//   fuzz_seeds <folder>     creates <folder>/{dbf,fpt,cdx,expr,mem,zip}/ with a few files each
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "expr/expression.h"
#include "os/file.h"
#include "outside/zarnzip/zip_archive.h"
#include "update2011/memfile.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeSeed(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool fail(const char* what) {
  std::fprintf(stderr, "fuzz_seeds: %s\n", what);
  return false;
}

struct Customer {
  const char* code;
  const char* name;
  double balance;
  std::int32_t since;
  bool active;
  const char* notes;
};

// A memo longer than a few blocks.
const std::string kLongNoteText(300, 'x');
const char* const kLongNote = kLongNoteText.c_str();

// A customer table with every common field kind, two memos, a deleted record and its tags: among
// them one whose key calls Descend() (ordered by bytes) and one whose FOR keeps no record (a tag
// whose only leaf has no keys).
bool makeCustomers(const std::string& path, std::uint32_t memoBlockSize) {
  const std::vector<dbf::FieldSpec> fields = {{"CODIGO", 'C', 6, 0},  {"NOMBRE", 'C', 30, 0}, {"SALDO", 'N', 12, 2},
                                              {"ALTA", 'D', 8, 0},    {"ACTIVO", 'L', 1, 0},  {"NOTAS", 'M', 10, 0},
                                              {"VISITAS", 'I', 4, 0}};
  dbf::CreateOptions options;
  options.memoBlockSize = memoBlockSize;
  if (!dbf::createTable(path, fields, options)) return fail("createTable");
  std::unique_ptr<dbf::Table> table = dbf::Table::open(path, dbf::OpenOptions{true, false});
  if (!table) return fail("open");
  const Customer customers[] = {
      {"000001", "\xC1LVAREZ P\xC9REZ, MAR\xCD" "A", 1250.75, 2451545, true, "Cliente desde la apertura."},
      {"000002", "N\xFA\xF1" "ez e hijos", -30.5, 2455000, false, ""},
      {"000010", "ZAPATER\xCD" "A LA \xD1ORA", 0, 0, true, kLongNote},
      {"000003", "alvarez", 99999999.99, 2460000, true, "Nota\r\ncon dos l\xED" "neas"},
  };
  int visits = 0;
  for (const Customer& c : customers) {
    if (!table->appendBlank()) return fail("append");
    bool ok = table->setFieldValue(0, base::Value(std::string(c.code))) &&
              table->setFieldValue(1, base::Value(std::string(c.name))) &&
              table->setFieldValue(2, base::Value(c.balance)) &&
              table->setFieldValue(4, base::Value(c.active)) &&
              table->setFieldValue(6, base::Value(static_cast<double>(visits += 7)));
    if (c.since != 0) ok = ok && table->setFieldValue(3, base::Value(base::Date{c.since}));
    if (*c.notes != '\0') ok = ok && table->setFieldValue(5, base::Value(std::string(c.notes)));
    if (!ok) return fail("setFieldValue");
  }
  if (!table->setDeleted(true)) return fail("setDeleted");
  if (!table->createTag("CODIGO", "CODIGO", {}, true) || !table->createTag("NOMBRE", "UPPER(NOMBRE)") ||
      !table->createTag("SALDO", "SALDO", "ACTIVO", false, true) || !table->createTag("ALTA", "ALTA") ||
      !table->createTag("RECIENTES", "CODIGO + DESCEND(DTOS(ALTA))") || !table->createTag("NINGUNO", "CODIGO", ".F."))
    return fail("createTag");
  if (!table->close()) return fail("close");
  return true;
}

bool tableSeeds(const std::string& work, const std::string& out) {
  const std::uint32_t blockSizes[] = {64, 512};
  for (std::uint32_t blockSize : blockSizes) {
    const std::string base = work + "/clientes" + std::to_string(blockSize);
    if (!makeCustomers(base + ".dbf", blockSize)) return false;
    const std::string table = readFile(base + ".dbf");
    const std::string memo = readFile(base + ".fpt");
    const std::string index = readFile(base + ".cdx");
    if (table.size() > 0xFFFF || memo.empty() || index.empty()) return fail("unexpected table files");
    std::string both;
    both.push_back(static_cast<char>(table.size() & 0xFF));
    both.push_back(static_cast<char>(table.size() >> 8));
    both += table + memo;
    const std::string name = "clientes" + std::to_string(blockSize);
    if (!writeSeed(out + "/dbf", name, both) || !writeSeed(out + "/fpt", name, memo) ||
        !writeSeed(out + "/cdx", name, index))
      return fail("write table seeds");
  }
  return true;
}

bool expressionSeeds(const std::string& out) {
  const char* texts[] = {
      "UPPER(NOMBRE)",
      "CODIGO + DTOS(ALTA)",
      "IIF(ACTIVO, SALDO * 1.21, 0)",
      "SUBSTR(CODIGO, 2, 3) == \"000\" .AND. !DELETED()",
      "STR(SALDO, 12, 2) + \" \" + ALLTRIM(NOMBRE)",
      "{|a, b| a + b}",
      "CTOD(\"01/02/2024\") - DATE() > 30 .OR. RECNO() < 5",
      "VAL(\"12.5\") ^ 2 % 7",
      "\"\xC1\xC9\xCD\" $ NOMBRE",
      "LEN(REPLICATE(\"-\", 10)) >= 10",
      // Decimals far past any width, with the width left to Str: texts the fuzzer once grew to a
      // gigabyte.
      "STR(SALDO, 0, 23^24^7+3^7)",
      "STR(SALDO, .0, 99999999999999999999999999999999999992)",
  };
  int n = 0;
  for (const char* text : texts) {
    if (!expr::Expression::compile(text) && !expr::compileBlock(text)) return fail(text);
    if (!writeSeed(out + "/expr", "e" + std::to_string(++n), text)) return fail("write expression seed");
  }
  return true;
}

bool memSeeds(const std::string& out) {
  const std::string release = update2011::encodeMemFile({{"cVersion", base::Value(std::string("2011.04"))}});
  const std::string types = update2011::encodeMemFile({{"nIva", base::Value(21.0)},
                                                       {"dDesde", base::Value(base::Date{2455563})},
                                                       {"lRecargo", base::Value(true)},
                                                       {"cNombre", base::Value(std::string("General"))},
                                                       {"dVacia", base::Value(base::Date{0})}});
  if (!update2011::decodeMemFile(release).variables || !update2011::decodeMemFile(types).variables)
    return fail("the .MEM writer's output does not read back");
  return writeSeed(out + "/mem", "version", release) && writeSeed(out + "/mem", "tipos", types + "\x1A");
}

bool zipSeeds(const std::string& work, const std::string& out) {
  const std::string files = work + "/files";
  if (!os::makeFolders(files)) return fail("makeFolders");
  if (!writeSeed(files, "CLIENTES.DBF", readFile(work + "/clientes64.dbf")) ||
      !writeSeed(files, "NOTAS.TXT", "texto de prueba\n"))
    return fail("write files to pack");
  const char* passwords[] = {"", "clave"};
  for (const char* password : passwords) {
    const std::string archive = work + "/copia" + password + ".zip";
    if (zarnzip::packFiles(archive, files + "/*.*", password) != 0) return fail("packFiles");
    if (!writeSeed(out + "/zip", std::string("copia") + password, readFile(archive))) return fail("write zip seed");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  expr::registerExprFunctions();
  const std::string out = argv[1];
  const std::string work = out + "/.work";
  (void)os::removeTree(out);
  for (const char* sub : {"dbf", "fpt", "cdx", "expr", "mem", "zip", ".work"}) {
    if (!os::makeFolders(out + "/" + sub)) return fail("makeFolders"), 1;
  }
  const bool ok = tableSeeds(work, out) && expressionSeeds(out) && memSeeds(out) && zipSeeds(work, out);
  (void)os::removeTree(work);
  return ok ? 0 : 1;
}
