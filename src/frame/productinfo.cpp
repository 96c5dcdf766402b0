// ProductInfo and its slot (contract in productinfo.h).
#include "frame/productinfo.h"

#include <errno.h>

#include <map>

#include "base/text.h"
#include "frame/hooks.h"
#include "frame/texstruct.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/process.h"

namespace frame {

namespace {

std::shared_ptr<ProductInfo> g_info;

// Markers kept in the program's data; only the release one is read.
const char kReleaseMarker[] = "_RELEASE_01_RELEASE_";
[[maybe_unused]] const char kNumeMarker[] = "_INT_NUME_INT_";

// Which members a layout carries is read from its declaration, kept once per layout name.
bool layoutHas(std::string_view layout, std::string_view member) {
  static std::map<std::string, TExStructPtr, std::less<>> layouts;
  auto it = layouts.find(layout);
  if (it == layouts.end()) it = layouts.emplace(std::string(layout), declareProductInfoLayout(layout)).first;
  return it->second && it->second->hasMember(member);
}

// The running program file as a Windows text: its folder from os/, its name as the program was
// started (GNU program_invocation_short_name).
std::string runningProgramPath() {
  return os::systemPath(os::runningProgramFolder()) + "\\" + program_invocation_short_name;
}

}  // namespace

bool ProductInfo::hasMember(std::string_view name) const { return layoutHas(cLayout, name); }

base::Value ProductInfo::member(std::string_view name) const {
  if (!hasMember(name)) return {};
  const std::string m = base::upper(name);
  if (m == "NPRODUCTO") return nProducto;
  if (m == "NTIPOPRODUCTO") return nTipoProducto;
  if (m == "NLINEAPRODUCTO") return nLineaProducto;
  if (m == "NANNO") return nAnno;
  if (m == "NRELEASE") return nRelease;
  if (m == "NEXECMODE") return nExecMode;
  if (m == "NPROCESSID") return nProcessID;
  if (m == "CPRODUCTUNIQUEID") return cProductUniqueID;
  if (m == "CFULLEXEPATH") return cFullExePath;
  return cMainExePath;
}

std::shared_ptr<ProductInfo> OPRODUCTINFO_() { return g_info; }
std::shared_ptr<ProductInfo> OPRODUCTINFO_(std::shared_ptr<ProductInfo> info) { return g_info = std::move(info); }

void SETEXEPATHS(ProductInfo& info) {
  info.cFullExePath = runningProgramPath();
  const std::size_t cut = info.cFullExePath.find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? std::string() : info.cFullExePath.substr(0, cut);
  const std::string file = cut == std::string::npos ? info.cFullExePath : info.cFullExePath.substr(cut + 1);
  const std::string mainName = base::allTrim(APPMAINEXENAME());
  info.cMainExePath =
      base::upper(base::allTrim(file)) == base::upper(mainName) ? info.cFullExePath : folder + "\\" + mainName;
}

std::shared_ptr<ProductInfo> INITPRODINFO(std::string_view layout, std::string_view productUniqueId) {
  auto info = std::make_shared<ProductInfo>(std::string(layout));
  info->nProcessID = os::currentProcessId();
  info->cProductUniqueID = std::string(productUniqueId);
  SETEXEPATHS(*info);
  return OPRODUCTINFO_(info);
}

std::string GETLRELEASEINFO() { return kReleaseMarker; }

void resetProductInfo() { g_info.reset(); }

}  // namespace frame
