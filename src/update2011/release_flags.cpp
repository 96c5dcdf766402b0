#include "update2011/release_flags.h"

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "update/run/run_state.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;
namespace {

using base::Value;

constexpr const char* kVersionTables[] = {"VersionP.Dbf", "VerTpvP.Dbf", "VersionE.Dbf",
                                          "VerTpvE.Dbf",  "VersionB.Dbf", "Version.Dbf"};

// The origin's table has the field. Origin tables are only ever opened for reading.
bool hasField(const std::string& table, std::string_view field) {
  if (!os::fileExists(table + ".dbf") || !frame::openForReading(table, "PRUEBA")) return false;
  dbf::WorkArea* area = dbf::currentArea();
  const bool has = area->fieldPos(field) > 0;
  dbf::closeArea(area->number());
  return has;
}

}  // namespace

bool LESMISIMO(std::string_view root, std::string_view versionTable, std::string_view year) {
  const std::string path = std::string(root) + "\\" + std::string(versionTable);
  if (!os::fileExists(path) || !frame::openForReading(frame::withoutExtension(path), "VERORI")) return false;
  dbf::WorkArea* area = dbf::currentArea();
  Value version;
  (void)area->fieldGet("VERSION", version);
  dbf::closeArea(area->number());
  return version.textOr("").substr(0, 4) >= std::string(year);
}

void setReleaseFlags() {
  RunState& run = runState();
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
  auto atLeast = [&](const char* year) { return !versionTable.empty() && LESMISIMO(run.originFolder, versionTable, year); };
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
