// Product family, version text, product texts and the fixed lists (contract in product_family.h).
#include "frame/product_family.h"

#include <cmath>
#include <optional>
#include <utility>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/hooks.h"
#include "frame/productinfo.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"

namespace frame {

namespace {

// Anchored to the program's own folder, so the family does not change with the current directory,
// unlike the relative paths CVERSIONEX tries.
std::string programFile(std::string_view name) {
  return os::systemPath(os::runningProgramFolder()) + "\\" + std::string(name);
}

bool anyProgramHere(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (os::fileExists(programFile(name))) return true;
  return false;
}

// The release number of the release marker: the marker without its marker words ("01").
std::string releaseNumber() { return base::strTran(GETLRELEASEINFO(), "_RELEASE_", ""); }

// The name of the installed product when no product information record tells it.
std::string installationProductName() {
  const base::Value word = callHook("__PRODUCT");
  const std::string product = word.isText() ? base::upper(base::allTrim(word.text())) : std::string();
  // An empty word has to skip the search: every name begins with "", so the first entry,
  // "Dremtal", would be answered whatever is installed.
  if (!product.empty())
    for (const std::string& name : productNames())
      if (base::upper(name).rfind(product, 0) == 0) return name;
  // No listed name begins with the hook's word, or it gave no text: the program files decide.
  const std::string family = CPRODUCTO__();
  if (family == "CONTA") return "Dremtal";
  if (family == "GESTION") return "Olvarin";
  if (family == "NOMIN") return "Quisset";
  return {};
}

// Keeps a member that is absent or not a number apart from one with an unlisted number: AINFO_
// falls back for the first, while the second gives an empty text through listEntry.
std::optional<double> numberMember(std::string_view name) {
  const base::Value v = productInfoMember(name);
  return v.isNumber() ? std::optional<double>(v.number()) : std::nullopt;
}

}  // namespace

// The first match wins, so a folder holding both DREMTAL.EXE and OLVARIN.EXE answers "CONTA", and
// at most one of the three family tests below is true for the same files. The disk is looked at
// again on each call.
std::string CPRODUCTO__() {
  if (anyProgramHere({"DREMTAL.EXE", "DREMTALW.EXE"})) return "CONTA";
  if (anyProgramHere({"OLVARIN.EXE", "OLVARINW.EXE", "OLVARINC.EXE", "OLVARINB.EXE"})) return "GESTION";
  if (anyProgramHere({"QUISSET.EXE", "QUISSETW.EXE"})) return "NOMIN";
  return {};
}
bool LCONTA_() { return CPRODUCTO__() == "CONTA"; }
bool LGESTION_() { return CPRODUCTO__() == "GESTION"; }
bool LNOMIN_() { return CPRODUCTO__() == "NOMIN"; }

std::string CVERSIONEX() {
  std::string path = ".\\EMP\\VERSION.DBF";
  for (const char* candidate : {"..\\EMP\\VERSION.DBF", "..\\DBF\\VERSION.DBF"}) {
    if (os::fileExists(candidate)) {
      path = candidate;
      break;
    }
  }
  const int previous = dbf::currentAreaNumber();
  dbf::UseOptions options;
  options.alias = "Version";
  if (!dbf::useTable(path, options)) return {};
  std::string version;
  dbf::WorkArea* area = dbf::currentArea();
  // A table without records leaves the version empty, the same answer as one that does not open.
  if (area && area->goTop() && !area->eof()) {
    base::Value field;
    if (area->fieldGet("VERSION", field) && field.isText()) version = base::allTrim(field.text());
  }
  // Closing acts on the current area, so it comes before the caller's area is selected again; the
  // other way round the caller's table would be closed.
  dbf::closeCurrentArea();
  (void)dbf::selectArea(previous);
  return version;
}

ProductTexts AINFO_() {
  ProductTexts texts;
  if (!OPRODUCTINFO_()) {
    texts.name = installationProductName();
    texts.version = CVERSIONEX() + ",Release " + releaseNumber();
    return texts;
  }
  const std::optional<double> product = numberMember("nProducto");
  const std::optional<double> line = numberMember("nLineaProducto");
  const std::optional<double> year = numberMember("nAnno");
  const std::optional<double> release = numberMember("nRelease");
  texts.name = product ? listEntry(productNames(), *product) : installationProductName();
  texts.edition = line ? listEntry(productEditionLines(), *line) : std::string();
  // nAnno counts from 0 but listEntry from 1: 0 gives "2001", 4 gives "2005", and 5 leaves the
  // year empty. The version table is opened only when the record has no numeric year.
  texts.version = (year ? listEntry(productYears(), *year + 1) : CVERSIONEX()) + ",Release " +
                  (release ? base::strZero(*release, 2) : releaseNumber());
  return texts;
}

// nProducto is a position in this list, so reordering or inserting names changes what existing
// records mean. A plain name also has to precede its variants, because installationProductName
// takes the first that begins with its word: "OLVARIN" finds entry 6, not "Olvarin Plus".
const std::vector<std::string>& productNames() {
  static const std::vector<std::string> names = {
      "Dremtal",         "Dremtal Plus",        "Dremtal Pymes",          "Dremtal Asesorías",
      "Dremtal Módulos", "Olvarin",             "Olvarin Plus",           "Olvarin Pymes",
      "Olvarin Bar",     "Olvarin Shop",        "Olvarin Distribución",   "Olvarin Taller",
      "Olvarin Obras",   "Quisset",             "Quisset Plus",           "Quisset Pymes",
      "Quisset Asesorías", "Marrowen",          "Marrowen Bar",           "Marrowen Shop",
      "Nardis",          "Nardis Plus",         "Pivel",                  "Pivel Plus",
      "Zarn Gestión Integral"};
  return names;
}

const std::vector<std::string>& productYears() {
  static const std::vector<std::string> years = {"2001", "2002", "2003", "2004", "2005"};
  return years;
}

const std::vector<std::string>& productEditionLines() {
  static const std::vector<std::string> lines = {"Normal", "Abreviado", "Personal", "Pymes"};
  return lines;
}

std::string listEntry(const std::vector<std::string>& list, double n) {
  // Written as !(n >= 1) so that NaN is refused too. Fractions such as 2.5 and numbers past the
  // end also answer "", all before the cast, which is undefined for a double that does not fit.
  if (!(n >= 1) || n != std::floor(n) || n > static_cast<double>(list.size())) return {};
  return list[static_cast<std::size_t>(n) - 1];
}

}  // namespace frame
