#include "update2011/release_flags.h"

#include <optional>

#include "base/error.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Value;

constexpr const char* kVersionTables[] = {"VersionP.Dbf", "VerTpvP.Dbf", "VersionE.Dbf",
                                          "VerTpvE.Dbf",  "VersionB.Dbf", "Version.Dbf"};

// A table a release test reads is there but cannot be opened (another program took it after the
// origin was looked at, or it cannot be read): the run stops, rather than take the table for one of a
// release the origin lacks and convert as for that release. Only a missing table is a release sign.
[[noreturn]] void unreadableTable(const std::string& table) {
  conversionFailed(base::EG_OPEN, "Open error", table,
                   "the table cannot be opened: a release test cannot tell what the origin has");
}

// The origin's table has the field; a missing table has none. Origin tables are only ever opened for
// reading.
bool hasField(const std::string& table, std::string_view field) {
  if (!os::fileExists(table + ".dbf")) return false;
  if (!frame::openForReading(table, "PRUEBA")) unreadableTable(table);
  dbf::WorkArea* area = dbf::currentArea();
  const bool has = area->fieldPos(field) > 0;
  dbf::closeArea(area->number());
  return has;
}

// The VERSION of the version table at path (with its extension), read once; nullopt when it cannot be
// opened.
std::optional<std::string> versionOf(const std::string& path) {
  if (!frame::openForReading(frame::withoutExtension(path), "VERORI")) return std::nullopt;
  dbf::WorkArea* area = dbf::currentArea();
  Value version;
  (void)area->fieldGet("VERSION", version);
  dbf::closeArea(area->number());
  return version.textOr("");
}

}  // namespace

bool LESMISIMO(std::string_view root, std::string_view versionTable, std::string_view year) {
  const std::string path = std::string(root) + "\\" + std::string(versionTable);
  if (!os::fileExists(path)) return false;
  const std::optional<std::string> version = versionOf(path);
  return version && version->substr(0, 4) >= std::string(year);
}

void setReleaseFlags() {
  RunState& run = runSetUp();
  run.releaseFlags.clear();
  for (const char* flag : kReleaseFlags) run.releaseFlags[flag] = false;
  if (run.originGeneration != kGenerationWindowsMenu) return;

  const std::string dbf = run.originFolder + "\\DBF\\";
  auto has = [&](const char* name) { return os::fileExists(dbf + name); };
  std::string versionTable;
  for (const char* name : kVersionTables) {
    if (has(name)) {
      versionTable = std::string("DBF\\") + name;
      break;
    }
  }
  // The version table is read once for every year it is tested against (LESMISIMO each time).
  std::optional<std::string> version;
  if (!versionTable.empty()) {
    const std::string path = run.originFolder + "\\" + versionTable;
    version = versionOf(path);
    if (!version) unreadableTable(frame::withoutExtension(path));
  }
  auto atLeast = [&](const char* year) { return version && version->substr(0, 4) >= std::string(year); };
  auto& f = run.releaseFlags;
  f["LVERB"] = has("VersionB.Dbf");
  f["LSINHISTALM"] = !has("Hist_Alm.Dbf");
  f["LVERFONTS"] = has("Fonts.Dbf");
  f["LVERWIN"] = has("VersionP.Dbf") || has("VerTpvP.Dbf") || has("VersionE.Dbf") || has("VerTpvE.Dbf") ||
                 has("Version.Dbf") || f["LVERB"];
  f["LVERCONFIG"] = f["LVERWIN"] && has("Config.Dbf");
  f["LVERMTRCA"] = f["LVERCONFIG"] && has("MtrCa.Dbf");
  f["LVERGRPCOMP"] = f["LVERCONFIG"] && has("Grp_Comp.Dbf");
  f["LVERCONFTAC"] = f["LVERCONFIG"] && has("ConfTac.Dbf");
  f["LVERINVEN"] = f["LVERCONFIG"] && has("Inven.Dbf");
  f["LVER2003"] = atLeast("2003");
  f["LVER2004"] = atLeast("2004");
  f["LVER2005"] = atLeast("2005");
  f["LVER2001R01R02"] = f["LVER2005"] && !has("mtrtraza.dbf");
  f["LVER2005B"] = !f["LVER2005"] && f["LVERB"];
  f["LVER2006"] = atLeast("2006");
  f["LVER2006PORTALES"] = f["LVER2006"] && has("Portales.Dbf");
  f["LVER2007"] = atLeast("2007");
  f["LVER2007PDF"] = f["LVER2007"] && os::fileExists(run.originFolder + "\\EXE\\zarnPdf.dll");
  f["LVER2008"] = atLeast("2008");
  f["LVER2009"] = atLeast("2009");
  f["LVER2009NACISO"] = f["LVER2009"] && has("NacIso.Dbf");
  f["LVER2009IVADEDUC"] = f["LVER2009"] && hasField(dbf + "FacProT", "NIVADEDUC");
  f["LVER2009SUFECFAC"] = f["LVER2009"] && hasField(dbf + "FacProT", "DSUFECFAC");
  f["LVER2010"] = atLeast("2010");
  f["LVER2010L340"] = f["LVER2010"] && hasField(dbf + "TempDia", "l340");
  f["LVER2010METALEJE"] = f["LVER2010"] && hasField(dbf + "TempDia", "MetalEje");
  f["LVER2010ASIVA"] = f["LVER2010"] && hasField(dbf + "Claves", "lAsIva2010");
  f["LVER2011"] = atLeast("2011");
  f["LVER2011R03"] = f["LVER2011"] && hasField(dbf + "FacCliT", "nTotFac");
  f["LVER2011BIENESEXT"] = f["LVER2011"] && hasField(dbf + "FacCliT", "lBienesExt");
  f["LVER2012"] = atLeast("2012");
}

}  // namespace update2011
