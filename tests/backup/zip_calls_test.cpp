// The archive calls by handle (UNZIP..., ZIP...), the online backup and the long names given back,
// called by name as data calls them: what each answers, what it writes, and what it refuses.
#include "backup/zip_calls.h"

#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "backup/run_report.h"
#include "backup_test_support.h"
#include "base/registry.h"
#include "frame/config_paths.h"
#include "gui/common_dialogs.h"
#include "os/path.h"

namespace backup {
namespace {

namespace fs = std::filesystem;
using base::Value;

class ZipCallsTest : public testing::BackupTest {
 protected:
  // Calls a routine by name with these arguments (written back into `args`, as "@" arguments are).
  static Value call(std::string_view name, std::vector<Value>& args) {
    const std::optional<Value> answer = base::tryCallFunction(name, base::Args(args.data(), args.size()));
    EXPECT_TRUE(answer.has_value()) << name << " is not registered";
    return answer.value_or(Value());
  }
  static Value call(std::string_view name, std::vector<Value>&& args) { return call(name, args); }
  static int code(const Value& v) { return static_cast<int>(v.numberOr(-1)); }

  // An archive made with libzip, with entries as given: name, bytes, and a symbolic link when `link`.
  struct Entry {
    std::string name;
    std::string bytes;
    bool link = false;
  };
  static void makeArchive(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const Entry& e : entries) {
      zip_source_t* source = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
      const zip_int64_t at = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_RAW);
      ASSERT_GE(at, 0) << e.name;
      if (e.link) {
        ASSERT_EQ(zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX,
                                                   static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                  0);
      }
    }
    ASSERT_EQ(zip_close(zip), 0);
  }

  int open(const std::string& archive) {
    std::vector<Value> args = {Value(), Value(archive)};
    EXPECT_EQ(code(call("UNZIPOPENFILE", args)), 0) << archive;
    return static_cast<int>(args[0].numberOr(0));
  }
};

// What each call answers by name: the entries as {number, attributes, time, compressed size, size,
// name}, the count for position -1, a name found in any case and with either separator, an entry
// unpacked into the base folder; the archive written by the zip calls holds the files added.
TEST_F(ZipCallsTest, AnArchiveWrittenByTheZipCallsIsReadBackByTheUnzipCalls) {
  const std::string work = path("ZIPS");
  fs::create_directories(work + "/SUB");
  testing::writeFile(work + "/uno.txt", "primero");
  testing::writeFile(work + "/SUB/dos.txt", std::string(5000, 'd'));
  std::vector<Value> created = {Value(), Value(work + "/copia.zip")};
  ASSERT_EQ(code(call("ZIPCREATEFILE", created)), 0);
  const Value writing = created[0];
  ASSERT_TRUE(writing.isNumber());
  EXPECT_FALSE(fs::exists(work + "/copia.zip"));  // written whole when closed
  EXPECT_EQ(code(call("ZIPADDFILE", {writing, Value("UNO.TXT"), Value(work + "/uno.txt")})), 0);
  EXPECT_EQ(code(call("ZIPADDFILE", {writing, Value("SUB\\DOS.TXT"), Value(work + "/SUB/dos.txt")})), 0);
  EXPECT_EQ(code(call("ZIPCLOSE", {writing})), 0);
  ASSERT_TRUE(fs::exists(work + "/copia.zip"));

  const int h = open(work + "/copia.zip");
  const Value count = call("UNZIPGETITEM", {Value(h), Value(-1)});
  ASSERT_TRUE(count.isArray());
  EXPECT_EQ((*count.array())[0].numberOr(-1), 2);
  const Value first = call("UNZIPGETITEM", {Value(h), Value(0)});
  ASSERT_TRUE(first.isArray());
  const base::Array& item = *first.array();
  ASSERT_EQ(item.size(), 6u);
  EXPECT_EQ(item[0].numberOr(-1), 0);
  EXPECT_EQ(static_cast<int>(item[1].numberOr(0)) & 0x10, 0);  // a file, not a folder
  const std::string time = item[2].textOr("");
  EXPECT_EQ(time.size(), 17u) << time;
  EXPECT_EQ(time.substr(2, 1) + time.substr(5, 1) + time.substr(10, 2) + time.substr(14, 1), "//  :") << time;
  EXPECT_EQ(item[4].numberOr(-1), 7);
  EXPECT_EQ(item[5].textOr(""), "UNO.TXT");
  const Value found = call("UNZIPFINDITEM", {Value(h), Value("sub\\dos.txt")});
  ASSERT_TRUE(found.isArray());
  EXPECT_EQ((*found.array())[0].numberOr(-1), 1);
  EXPECT_EQ((*found.array())[4].numberOr(-1), 5000);
  EXPECT_LT((*found.array())[3].numberOr(-1), 5000);
  EXPECT_TRUE(call("UNZIPFINDITEM", {Value(h), Value("TRES.TXT")}).isNil());
  EXPECT_TRUE(call("UNZIPGETITEM", {Value(h), Value(2)}).isNil());

  const std::string into = path("DESTINO");
  fs::create_directories(into);
  EXPECT_EQ(code(call("UNZIPSETBASEDIR", {Value(h), Value(into)})), 0);
  EXPECT_EQ(code(call("UNZIPITEMTOFILE", {Value(h), Value("UNO.TXT"), first})), 0);
  EXPECT_EQ(code(call("UNZIPITEMTOFILE", {Value(h), Value("OTRA\\DOS.TXT"), found})), 0);
  EXPECT_EQ(fixtures::readBytes(into + "/UNO.TXT"), "primero");
  EXPECT_EQ(fixtures::readBytes(into + "/OTRA/DOS.TXT"), std::string(5000, 'd'));
  EXPECT_EQ(code(call("UNZIPCLOSE", {Value(h)})), 0);
}

// The codes of the calls that cannot do what is asked, with the text ZIPGETERROR gives each.
TEST_F(ZipCallsTest, CallsThatCannotBeDoneAnswerTheLibrarysCodes) {
  const std::string work = path("CODIGOS");
  fs::create_directories(work);
  testing::writeFile(work + "/nozip.zip", "esto no es un fichero comprimido");
  testing::writeFile(work + "/uno.txt", "uno");
  makeArchive(work + "/bueno.zip", {{"UNO.TXT", "uno"}});
  const int reading = open(work + "/bueno.zip");
  std::vector<Value> created = {Value(), Value(work + "/nuevo.zip")};
  ASSERT_EQ(code(call("ZIPCREATEFILE", created)), 0);
  const Value writing = created[0];
  const int closed = open(work + "/bueno.zip");
  ASSERT_EQ(code(call("UNZIPCLOSE", {Value(closed)})), 0);

  struct Case {
    const char* what;
    const char* routine;
    std::vector<Value> args;
    int code;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"an archive that is not there", "UNZIPOPENFILE", {Value(), Value(work + "/falta.zip")}, 1, "No se puede crear/abrir el fichero"},
      {"a file that is not an archive", "UNZIPOPENFILE", {Value(), Value(work + "/nozip.zip")}, 6,
       "El fichero está corrupto o no es un fichero comprimido válido"},
      {"a handle never given", "UNZIPCLOSE", {Value(9999)}, 8, "Pasado mal argumento"},
      {"a handle already closed", "UNZIPCLOSE", {Value(closed)}, 12, "El fichero comprimido ya ha sido cerrado"},
      {"a handle already closed, its folder", "UNZIPSETBASEDIR", {Value(closed), Value(work)}, 12,
       "El fichero comprimido ya ha sido cerrado"},
      {"reading on a handle being written", "UNZIPCLOSE", {writing}, 9,
       "El programa esta intenando trabajar en un modo distindo al iniciado"},
      {"writing on a handle being read", "ZIPADDFILE", {Value(reading), Value("UNO.TXT"), Value(work + "/uno.txt")}, 9,
       "El programa esta intenando trabajar en un modo distindo al iniciado"},
      {"an entry out of range", "UNZIPITEMTOFILE", {Value(reading), Value("X.TXT"), Value(5)}, 8, "Pasado mal argumento"},
      {"a file to add that is not there", "ZIPADDFILE", {writing, Value("FALTA.TXT"), Value(work + "/falta.txt")}, 1,
       "No se puede crear/abrir el fichero"},
      {"an archive in a folder that is not there", "ZIPCREATEFILE", {Value(), Value(work + "/NO/nuevo.zip")}, 1,
       "No se puede crear/abrir el fichero"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    const int answered = code(call(c.routine, c.args));
    EXPECT_EQ(answered, c.code);
    EXPECT_EQ(ZIPGETERROR(answered), c.text);
  }
  EXPECT_EQ(code(call("ZIPCLOSE", {writing})), 0);
  EXPECT_EQ(code(call("UNZIPCLOSE", {Value(reading)})), 0);
}

// A target that would leave the base folder, or pass through a symbolic link, and an entry that is a
// link are refused as the zip program's unpacking refuses them: nothing is written anywhere.
TEST_F(ZipCallsTest, HostileTargetsAndLinkEntriesAreRefused) {
  const std::string work = path("HOSTIL");
  const std::string base = work + "/BASE";
  fs::create_directories(base + "/SUB");
  fs::create_directory_symlink(work, base + "/ENLACE");
  makeArchive(work + "/a.zip", {{"BUENO.TXT", "bueno"}, {"../../FUERA.TXT", "fuera"}, {"ENLACE.TXT", "/etc/passwd", true}});
  const int h = open(work + "/a.zip");
  ASSERT_EQ(code(call("UNZIPSETBASEDIR", {Value(h), Value(base)})), 0);
  struct Case {
    const char* target;
    int entry;
  };
  const Case cases[] = {
      {"..\\FUERA.TXT", 0},     {"../FUERA.TXT", 0},          {"SUB\\..\\..\\FUERA.TXT", 0}, {"/tmp/FUERA.TXT", 0},
      {"C:\\FUERA.TXT", 0},     {"C:FUERA.TXT", 0},           {".. \\FUERA.TXT", 0},         {"ENLACE\\FUERA.TXT", 0},
      {"", 0},                  {"../../FUERA.TXT", 1},       {"ENLACE.TXT", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " <- " + std::to_string(c.entry));
    EXPECT_EQ(code(call("UNZIPITEMTOFILE", {Value(h), Value(c.target), Value(c.entry)})), 8);
  }
  EXPECT_FALSE(fs::exists(work + "/FUERA.TXT"));
  EXPECT_FALSE(fs::exists(path("FUERA.TXT")));
  EXPECT_FALSE(fs::exists("/tmp/FUERA.TXT"));
  EXPECT_FALSE(fs::exists(base + "/ENLACE.TXT"));
  EXPECT_TRUE(fs::is_empty(base + "/SUB"));
  // The hostile entry's bytes may be unpacked under a name that stays inside.
  EXPECT_EQ(code(call("UNZIPITEMTOFILE", {Value(h), Value("SUB\\FUERA.TXT"), Value(1)})), 0);
  EXPECT_EQ(fixtures::readBytes(base + "/SUB/FUERA.TXT"), "fuera");
  EXPECT_EQ(code(call("UNZIPCLOSE", {Value(h)})), 0);

  // Entry names that would leave the folder they are unpacked into are never written into an archive.
  testing::writeFile(work + "/uno.txt", "uno");
  std::vector<Value> created = {Value(), Value(work + "/b.zip")};
  ASSERT_EQ(code(call("ZIPCREATEFILE", created)), 0);
  for (const char* name : {"../UNO.TXT", "..\\UNO.TXT", "A/../../UNO.TXT", "/tmp/UNO.TXT", "\\UNO.TXT", "C:UNO.TXT", ". /UNO.TXT",
                           "..", ".", "", "SUB/"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(code(call("ZIPADDFILE", {created[0], Value(name), Value(work + "/uno.txt")})), 8);
  }
  EXPECT_EQ(code(call("ZIPADDFILE", {created[0], Value("A/../UNO.TXT"), Value(work + "/uno.txt")})), 0);
  EXPECT_EQ(code(call("ZIPCLOSE", {created[0]})), 0);
}

// Each routine is registered with what it does beyond its answer: the ones that write files say so,
// and none that writes or starts anything says it has no effects.
TEST_F(ZipCallsTest, TheRoutinesAreRegisteredWithTheirEffects) {
  using E = base::Effects;
  const std::pair<const char*, E> cases[] = {
      {"BACKUPONLINE", E::StartsPrograms | E::ShowsWindows | E::ChangesSettings},
      {"RESTORESNAMES", E::TouchesFiles},
      {"UNZIPOPENFILE", E::ChangesSettings},
      {"UNZIPGETITEM", E::None},
      {"UNZIPFINDITEM", E::None},
      {"UNZIPSETBASEDIR", E::ChangesSettings},
      {"UNZIPITEMTOFILE", E::TouchesFiles},
      {"UNZIPCLOSE", E::ChangesSettings},
      {"ZIPCREATEFILE", E::TouchesFiles},
      {"ZIPADDFILE", E::TouchesFiles},
      {"ZIPCLOSE", E::TouchesFiles},
  };
  for (const auto& [name, effects] : cases) {
    SCOPED_TRACE(name);
    const base::Routine* routine = base::findRoutine(name);
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(static_cast<int>(routine->effects), static_cast<int>(effects));
  }
}

// The long names come back from the names table: a short name of the folder is renamed to its long
// one; a long name that leads out of the folder, one another file has already, and a short name that
// is not there are left alone; the table goes.
TEST_F(ZipCallsTest, LongNamesComeBackFromTheNamesTable) {
  const std::string f64 = path("F64");
  fs::create_directories(f64);
  for (const char* name : {"FACTUR~1.F64", "FUERA~1.F64", "YA~1.F64"}) testing::writeFile(f64 + "/" + name, name);
  testing::writeFile(f64 + "/ya.f64", "ya estaba");
  ASSERT_TRUE(fixtures::makeTable(f64 + "/SNAMES.DBF", {{"LName", 'C', 100, 0}, {"SName", 'C', 12, 0}},
                                  {{Value("Factura de enero.f64"), Value("FACTUR~1.F64")},
                                   {Value("..\\fuera.f64"), Value("FUERA~1.F64")},
                                   {Value("ya.f64"), Value("YA~1.F64")},
                                   {Value("falta.f64"), Value("FALTA~1.F64")}}));
  call("RESTORESNAMES", {Value(f64)});
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(f64)) files[e.path().filename().string()] = fixtures::readBytes(e.path().string());
  EXPECT_EQ(files, (std::map<std::string, std::string>{{"Factura de enero.f64", "FACTUR~1.F64"},
                                                       {"FUERA~1.F64", "FUERA~1.F64"},
                                                       {"YA~1.F64", "YA~1.F64"},
                                                       {"ya.f64", "ya estaba"}}));
  EXPECT_FALSE(fs::exists(path("fuera.f64")));
}

// The online backup's program, when it is not where it is installed: "No" says the action was
// cancelled; "Sí" lets the user look for it, remembers its folder and starts it; a search given up
// starts nothing and remembers nothing.
TEST_F(ZipCallsTest, TheOnlineBackupIsLookedForWhenItIsNotInstalled) {
  startFrame(false);
  const std::string program = path("NIMBREL") + "/nimbrelt.exe";
  fs::create_directories(path("NIMBREL"));
  const std::string started = path("arrancado");
  testing::writeFile(program, "#!/bin/sh\necho arrancado > '" + started + "'\n");
  fs::permissions(program, fs::perms::owner_all);
  const std::string question = frame::testing::shown(std::string("No se encontró C:\\RurevAV\\nimbrelt.exe\r\n¿Desea localizarlo usted?"));
  struct Case {
    const char* what;
    bool yes;
    bool choose;
    std::vector<std::string> boxes;
    bool starts;
  };
  const Case cases[] = {
      {"no", false, false, {question, "Acción cancelada"}, false},
      {"yes, then cancelled", true, false, {question}, false},
      {"yes, then chosen", true, true, {question}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    std::string dialogTitle;
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.kind() == gui::ModalKind::MessageBox) {
        if (run.buttons().size() > 1) run.pressButton(c.yes ? 1 : 2);
        else run.pressButton(1);
        return;
      }
      dialogTitle = run.title();
      if (c.choose) {
        ASSERT_TRUE(run.typeText(gui::kPathEdit, os::systemPath(program)));
        ASSERT_TRUE(run.press(gui::IDOK));
      } else {
        run.close();
      }
    });
    BACKUPONLINE();
    std::vector<std::string> texts;
    for (const auto& s : seen)
      if (s.kind == gui::ModalKind::MessageBox) texts.push_back(s.text);
    EXPECT_EQ(texts, c.boxes);
    EXPECT_EQ(dialogTitle, c.yes ? "Nimbrel Online" : "");
    for (int i = 0; i < 100 && c.starts && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(fs::exists(started), c.starts);
    EXPECT_EQ(base::allTrim(frame::CGETCONFIGPATH(kOnlineBackupKey)), c.starts ? os::systemPath(path("NIMBREL")) + "\\" : "");
  }
}

}  // namespace
}  // namespace backup
