// The maker's web pages and the customer area (contract in web_links.h).
#include "services/web_links.h"

#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "controls/kit/resource_file.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/product_family.h"
#include "frame/productinfo.h"
#include "frame/system_calls.h"
#include "os/file.h"
#include "os/ini.h"
#include "os/library.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/private_folder.h"
#include "os/process.h"
#include "os/registry.h"
#include "os/save_file.h"
#include "os/winpath.h"

namespace services {

namespace {

// Builds the addresses of the maker's pages and of the customer area and opens them in the user's
// browser. Variable parts of a query pass through queryValue() before they are joined. The
// customer's number and password are read from a library at each use, while product data, optional
// routines and the panel's settings come from hooks, the function registry, the system registry
// and an INI file. Most missing sources give an empty text or end the call quietly; DONAVIGATE and
// DOCADICIONAL tell the user instead. Openers answer in the Windows manner, where 32 or above
// means started.
constexpr std::string_view kCustomerLibrary = "Ventrisa.dll";
constexpr int kShellStarted = 33;  // any answer of 32 or above is a success

// The text a library routine wrote into a buffer of `size` bytes (NUL-terminated).
std::string libraryText(std::string_view routine, std::size_t size) {
  const std::optional<os::Library> library = os::Library::load(kCustomerLibrary);
  auto* fill = library ? library->symbol<void(char*)>(routine) : nullptr;
  if (fill == nullptr) return {};
  // The routine is not told the size, so the size given by the caller must cover the longest text
  // it writes. The extra zeroed byte keeps the text terminated even when all the places are used.
  std::vector<char> buffer(size + 1, '\0');
  fill(buffer.data());
  buffer[size] = '\0';
  return std::string(buffer.data());
}

// WinExec of a command line: the program and its arguments, started without a shell.
int winExec(std::string_view command) {
  const std::vector<std::string> words = frame::splitParameters(command);
  // 2 is the Windows code for "file not found"; it stands for an empty command too.
  if (words.empty()) return 2;
  const std::vector<std::string> args(words.begin() + 1, words.end());
  const std::optional<os::ProgramRun> run = os::startProgram(words.front(), args, false);
  if (run) return kShellStarted;
  // Keeps the result below 32 on failure, as callers test for that limit: error 5 is returned as
  // 5, while error 193 or 0 becomes 2.
  const int error = static_cast<int>(os::lastError());
  return error > 0 && error < 32 ? error : 2;
}

int openAddress(std::string_view address) { return frame::SHELLEXE16("open", address); }

std::optional<double> productInfoNumber(std::string_view member) {
  const base::Value v = frame::productInfoMember(member);
  return v.isNumber() ? std::optional<double>(v.number()) : std::nullopt;
}

// Cuts the fraction and pads to two places: 3 gives "03" and 12 gives "12".
std::string twoDigits(double n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
  return text;
}

// An unregistered function and an answer that is not text both give an empty text, so callers need
// a single test.
std::string textOfFunction(std::string_view name) {
  const std::optional<base::Value> v = base::tryCallFunction(name, {});
  return v && v->isText() ? v->text() : std::string();
}

}  // namespace

// Percent-encodes everything except letters, digits and - _ . ~, byte by byte: "a b&c" becomes
// "a%20b%26c". A value therefore cannot end its own parameter or start another.
std::string queryValue(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    // Through unsigned char, bytes above 127 stay positive; with a signed char the shift below
    // would give a negative index into hex.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

std::string makerProductNumber(std::string_view productWord) {
  static const std::array<std::pair<const char*, const char*>, 3> numbers = {
      {{"DREMTAL", "1"}, {"OLVARIN", "2"}, {"QUISSET", "3"}}};
  const std::string word = base::upper(base::allTrim(productWord));
  if (word.empty()) return {};
  // The word may merely contain a name, so a longer product title matches as well. The table's
  // order decides when several fit, and an unknown word gives an empty number.
  for (const auto& [name, number] : numbers)
    if (word == name || word.find(name) != std::string::npos) return number;
  return {};
}

std::string startupPageAddress() {
  const base::Value product = frame::callHook("__PRODUCT");
  std::string version;
  std::string revision;
  const std::optional<double> year = productInfoNumber("nAnno");
  const std::optional<double> release = productInfoNumber("nRelease");
  // Both numbers must be there, or the pair is replaced as a whole. A year member of 5 and a
  // release of 3 give version "2009" and revision "03"; otherwise the general version text goes
  // with revision "01".
  if (frame::OPRODUCTINFO_() && year && release) {
    version = std::to_string(2004 + static_cast<int>(*year));
    revision = twoDigits(*release);
  } else {
    version = base::allTrim(frame::CVERSIONEX());
    revision = "01";
  }
  std::string query = "prd=[PRODUCTO]&lin=[LINEA]&ver=[VERSION]&rev=[REVISION]&tec=[TECNOLOGIA]";
  // The placeholders are filled one after another. Encoded values cannot hold square brackets, so
  // a value put in earlier is not mistaken for a later placeholder.
  query = base::strTran(query, "[PRODUCTO]", queryValue(makerProductNumber(product.isText() ? product.text() : "")));
  query = base::strTran(query, "[LINEA]", "2");
  query = base::strTran(query, "[VERSION]", queryValue(version));
  query = base::strTran(query, "[REVISION]", queryValue(revision));
  query = base::strTran(query, "[TECNOLOGIA]", "HB");
  return std::string(kMakerStartupPage) + "?" + query;
}

bool PUESTAENMARCHA(bool lForce) {
  if (!lForce) {
    // Without lForce the page opens only while the product reports it as pending; a product that
    // does not register the function counts as not pending. The mark is cleared before the page is
    // opened, whether or not the browser then starts. The answer is true in every case.
    const std::optional<base::Value> pending = base::tryCallFunction("ACTIVADAPUESTAENMARCHA", {});
    if (!pending || !pending->logicalOr(false)) return true;
    (void)base::tryCallFunction("DESACTIVAPUESTAENMARCHA", {});
  }
  (void)openAddress(startupPageAddress());
  return true;
}

void CENTRODESOLUCIONES() {
  if (!frame::OPRODUCTINFO_()) return;
  const std::optional<std::string> panel = os::registryRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Rurev AV", "QZPG_FULLPATH");
  if (!panel) return;
  const std::string ini = os::joinPath(*panel, "ICONOS.INI");
  // The product's identifier in the panel: its name as the about box gives it, 30 characters wide.
  const std::string identifier = base::allTrim(base::padR(frame::AINFO_().name, 30));
  // A missing count reads as "0", so the loop does not run and nothing is opened.
  const int sections = static_cast<int>(base::val(os::iniRead(ini, "PANEL", "SECCIONES", "0")));
  std::string address;
  // Sections are numbered from 1. The search ends at the first match with an address; a matching
  // section whose URL is empty does not stop it.
  for (int i = 1; i <= sections && address.empty(); ++i) {
    const std::string section = "PRINCIPAL_" + std::to_string(i);
    const std::string name = base::allTrim(os::iniRead(ini, section, "NOMBRE"));
    // The section's name has to end with the identifier, so text in front of it is allowed. An
    // empty identifier is excluded because every name would end with it.
    if (!identifier.empty() && name.size() >= identifier.size() &&
        name.compare(name.size() - identifier.size(), identifier.size(), identifier) == 0)
      address = os::iniRead(ini, section, "URL");
  }
  if (address.empty()) return;
  // The panel is asked through the launcher link, which also brings it forward.
  std::vector<base::Value> args{base::Value(address)};
  (void)base::tryCallFunction("QZCCWEBBROWSE", args);
}

std::string customerAreaAddress() {
  return std::string(kCustomerAreaPage) + "?op=validarUsuario&userid=" + queryValue(GETCUSTOMERID()) +
         "&pass=" + queryValue(GETCUSTOMERPASSWORD());
}

void CURLVISITAR() { (void)openAddress(customerAreaAddress()); }

std::string IDENTIFICACLIENTEACCESOSERVICIOSZARN() {
  // Starts with "&" because it is meant to be added to an address that already has a query.
  return "&CLIENTE=" + queryValue(GETCUSTOMERID()) + "&CLAVE=" + queryValue(GETCUSTOMERPASSWORD());
}

void DONAVIGATE(int nPage, bool lTest) {
  if (lTest) {
    // The empty page the test asks about lives in a folder private to this call, never in the
    // current folder (which may be the data's, shared or read-only).
    std::string program;
    // Stays 0 when the private folder cannot be made, which leads to the same message as finding
    // no browser.
    int code = 0;
    if (const std::optional<std::string> folder = os::makePrivateFolder(controls::systemTempFolder(), "zsnav")) {
      const std::string probe = *folder + "\\~TEST.HTM";
      // Committing without writing leaves an empty file on disk: the lookup of the associated
      // program works on an existing file. The folder is removed right after the lookup.
      if (std::optional<os::SaveFile> empty = os::SaveFile::open(probe)) (void)empty->commit();
      code = frame::FINDEXECUTABLE(probe, "", program);
      (void)os::removeTree(*folder);
    }
    if (code < 32) {
      frame::MsgStop(
          "No se ha localizado ningún navegador de Internet instalado en su ordenador \n\rSi desea tener acceso a "
          "las páginas del Rurev AV en Internet, deberá tener instalado un navegador predeterminado.",
          "Atención");
    } else {
      frame::MsgInfo(
          "Se ha localicado con éxito la ubicación de su navegador predeterminado de Internet.\n\rAhora podrá "
          "acceder al sitio Web del Rurev AV en Internet.",
          "Atención");
    }
    return;
  }
  // Page 1 is the home page; every other number leads to the services page.
  const std::string address(nPage == 1 ? kMakerHomePage : kMakerServicesPage);
  // Three ways are tried in turn, each only when the one before answered below 32. The message
  // with the addresses appears when all have failed.
  if (winExec("ShellExe " + address) >= 32) return;
  if (openAddress(address) >= 32) return;
  if (winExec("Start " + address) >= 32) return;
  frame::MsgInfo("No se ha podido iniciar el navegador de Internet.\n\rEjecute su navegador preferido y dirijase a "
                 "una de las siguientes direcciones\n\r" +
                     std::string(kMakerHomePage) + "\n\r" + std::string(kMakerDialUpAddress),
                 "Atención");
}

std::string CGANVORE() {
  // "@" asks for the key's default value, where App Paths keeps a program's full path. An empty
  // text means that it is not registered.
  return os::registryRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\GANVORE.EXE", "@")
      .value_or("");
}

void DOCADICIONAL() {
  const std::string name = textOfFunction("DOCADICNAME");
  const std::string file = os::systemPath(os::runningProgramFolder()) + "\\" + name;
  // The name is tested as well as the file, since a blank name would leave just the program's
  // folder as the path.
  if (!base::allTrim(name).empty() && os::fileExists(file)) {
    std::vector<base::Value> args{base::Value(file)};
    (void)base::tryCallFunction("QZCCREGTYPE", args);
    return;
  }
  frame::MsgStop(base::strTran("No se ha localizado el fichero de documentación adicional ( %% )", "%%",
                               base::allTrim(name)),
                 "Atención");
}

bool SHOWDATADIALOG() { return os::callLibrary<int>(kCustomerLibrary, "ShowDataDialog", 0) != 0; }
// 11 characters at most here and 5 for the password below; libraryText() adds the place for the
// terminator.
std::string GETCUSTOMERID() { return libraryText("GetCustomerId", 11); }
std::string GETCUSTOMERPASSWORD() { return libraryText("GetCustomerPassword", 5); }

}  // namespace services
