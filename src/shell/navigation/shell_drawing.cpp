// The dashboard module's drawing and system functions (contract in shell_drawing.h).
#include "shell/navigation/shell_drawing.h"

#include <map>
#include <mutex>

#include <curl/curl.h>

#include "base/registry.h"
#include "base/text.h"
#include "gui/text_outline.h"
#include "os/network_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/kit/tfont.h"
#include "gui/device_context.h"

namespace shell {

namespace {
std::string& winVersion() {
  static std::string v;
  return v;
}
}  // namespace

void DEGRADASO(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color from, gui::Color to, bool lVertical) {
  const int start = lVertical ? rect.top : rect.left;
  const int end = lVertical ? rect.bottom : rect.right;
  const int extent = end - start;
  if (extent <= 0 || rect.right <= rect.left || rect.bottom <= rect.top) return;
  int bands = std::min(extent, 150);
  if (bands < 2) bands = 1;
  const int depth = extent / bands;
  const int f[3] = {gui::redOf(from), gui::greenOf(from), gui::blueOf(from)};
  const int t[3] = {gui::redOf(to), gui::greenOf(to), gui::blueOf(to)};
  int acc[3], step[3];
  for (int c = 0; c < 3; ++c) {
    acc[c] = f[c] * 256;
    step[c] = (t[c] - f[c]) * 256 / bands;
  }
  for (int i = 0; i < bands; ++i) {
    const int a = start + i * depth;
    const int b = i == bands - 1 ? end : a + depth;
    const gui::Color colour = gui::rgb(std::clamp(acc[0] / 256, 0, 255), std::clamp(acc[1] / 256, 0, 255),
                                       std::clamp(acc[2] / 256, 0, 255));
    if (lVertical) dc.fillSolidRect({a, rect.left, b, rect.right}, colour);
    else dc.fillSolidRect({rect.top, a, rect.bottom, b}, colour);
    for (int c = 0; c < 3; ++c) acc[c] += step[c];
  }
}

void DRAWALPHATRANSPARENTBITMAP(gui::DeviceContext& dc, const gui::Bitmap& bitmap, const gui::Rect& rect, int nAlpha,
                                gui::Color transparent) {
  if (bitmap.isNull() || rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The colour key becomes fully transparent, every other pixel takes the constant alpha; the
  // device context then blends it as AlphaBlend would.
  dc.stretchBitmap(bitmap.withColorKey(transparent).withConstantAlpha(nAlpha), rect);
}

void HORIZONTALGRADIENT(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color left, gui::Color right, bool lGamma,
                        double exponent) {
  const int n = rect.right - rect.left - 1;
  const int columns = n - 1;  // i = 0 .. n - 2
  if (columns <= 0) return;
  // The weight steps over n - 2 intervals; a single column has none and takes the left colour
  // (dividing by n - 2 there would divide by zero).
  const int intervals = n - 2;
  auto channel = [&](int a, int b, double r) {
    int c = static_cast<int>(a * r) + static_cast<int>(b * (1 - r));
    if (lGamma) c = static_cast<int>(255 * std::pow(c / 255.0, exponent));
    return std::clamp(c, 0, 255);
  };
  for (int i = 0; i < columns; ++i) {
    const double r = intervals > 0 ? 1.0 - static_cast<double>(i) / intervals : 1.0;
    const gui::Color c = gui::rgb(channel(gui::redOf(left), gui::redOf(right), r),
                                  channel(gui::greenOf(left), gui::greenOf(right), r),
                                  channel(gui::blueOf(left), gui::blueOf(right), r));
    const int x = rect.left + i + 1;
    dc.fillSolidRect({rect.top + 1, x, rect.bottom - 1, x + 1}, c);
  }
}

std::optional<gui::Bitmap> LOADIMAGEEX(std::string_view cName) {
  if (cName.empty()) return std::nullopt;
  if (std::optional<gui::Bitmap> res = gui::findResourceBitmap(cName)) return res;
  return gui::loadBitmapFile(cName);
}

std::string CWINVERSIONEX(int nMajor, int nMinor, int nPlatform) {
  if (nPlatform == 2) {
    if (nMajor == 6 && nMinor == 0) return "Vista";
    if (nMajor == 5 && nMinor == 2) return "Server 2003";
    if (nMajor == 5 && nMinor == 1) return "XP";
    if (nMajor == 5 && nMinor == 0) return "2000";
    if (nMajor <= 4) return "NT";
    return "";
  }
  if (nPlatform == 1 && nMajor == 4) {
    if (nMinor == 90) return "ME";
    if (nMinor == 10) return "98";
    if (nMinor == 0) return "95";
  }
  return "";
}

std::string CWINVERSIONEX() { return ""; }

void setDashboardWinVersion(std::string_view cVersion) { winVersion() = std::string(cVersion); }

std::shared_ptr<controls::TFont> OSYSTEMFONTEX() {
  const bool modern = winVersion() == "XP" || winVersion() == "Vista";
  return controls::TFont::New(modern ? "Segoe UI" : "Ms Sans Serif", 0, -12);
}

// ---- Paths and regions ---------------------------------------------------------------------------

namespace {

struct PathState {
  bool open = false;
  gui::Region region;
};

// One path per device context, as GDI keeps it; a context that ends with its path open leaves an
// entry that the next context at the same address starts over with BEGINPATH.
std::map<const gui::DeviceContext*, PathState>& paths() {
  static std::map<const gui::DeviceContext*, PathState> kPaths;
  return kPaths;
}

}  // namespace

bool BEGINPATH(gui::DeviceContext& dc) {
  paths()[&dc] = PathState{true, gui::Region()};
  return true;
}

bool ENDPATH(gui::DeviceContext& dc) {
  auto it = paths().find(&dc);
  if (it == paths().end() || !it->second.open) return false;
  it->second.open = false;
  return true;
}

bool traceText(gui::DeviceContext& dc, std::string_view text, const gui::Rect& rect, unsigned format) {
  auto it = paths().find(&dc);
  if (it == paths().end() || !it->second.open) return false;
  it->second.region = it->second.region.combined(gui::textOutline(dc.font(), text, rect, format), gui::CombineMode::Or);
  return true;
}

std::optional<gui::Region> PATHTOREGION(gui::DeviceContext& dc) {
  auto it = paths().find(&dc);
  if (it == paths().end() || it->second.open) return std::nullopt;
  gui::Region region = std::move(it->second.region);
  paths().erase(it);
  return region;
}

bool PTINREGION(const gui::Region& region, int nRow, int nCol) { return region.contains(nCol, nRow); }

gui::Rect GETRGNBOX(const gui::Region& region) { return region.isEmpty() ? gui::Rect{} : region.bounds(); }

gui::Region GETTEXTRGN(const gui::Region& region) {
  return region.isEmpty() ? gui::Region() : gui::Region::rect(region.bounds());
}

gui::Region C5CREATERECTRGN(int nTop, int nLeft, int nBottom, int nRight) {
  return gui::Region::rect({nTop, nLeft, nBottom, nRight});
}

void C5SELECTCLIPRGN(gui::DeviceContext& dc, const gui::Region* region) { dc.selectClipRegion(region); }

void C5EXCLUDECLIPRECT(gui::DeviceContext& dc, int nTop, int nLeft, int nBottom, int nRight) {
  dc.excludeClipRect({nTop, nLeft, nBottom, nRight});
}

// ---- The Internet connection ---------------------------------------------------------------------

bool INTERNETSTATUS(std::uint32_t& nFlags) {
  const os::NetworkState state = os::networkState();
  nFlags = state.flags;
  return state.connected;
}

bool LINTERNETCONNECTION() {
  std::uint32_t flags = 0;
  return INTERNETSTATUS(flags);
}

namespace {

// How long the address may take to answer: the dashboard waits for it before showing a panel, so a
// server that does not answer gives the offline page soon.
constexpr long kProbeConnectSeconds = 4;
constexpr long kProbeTotalSeconds = 6;

// Asks the server for the address's headers only. False when it times out, its name does not
// resolve or the connection fails; any answer of the server, even an error page, counts as opened.
bool probeWebAddress(const std::string& url) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kProbeConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kProbeTotalSeconds);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return false;
    default:
      return true;
  }
}

}  // namespace

bool INTERNETOPENURL(std::string_view cUrl) {
  const std::string address = base::allTrim(cUrl);
  const std::string url = base::lower(address);
  if (url.rfind("res:", 0) == 0) return true;  // a page of the program itself
  const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!web) return url.find(".htm") != std::string::npos;  // a local page
  // A web address needs a host after the scheme, and the server has to answer.
  const std::size_t start = url.find("//") + 2;
  const std::size_t end = url.find_first_of("/?#", start);
  const std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return !host.empty() && probeWebAddress(address);
}

void registerShellDrawingFunctions() {
  base::registerFunction("INTERNETSTATUS", base::Effects::None, [](base::Args a) {
    std::uint32_t flags = 0;
    const bool on = INTERNETSTATUS(flags);
    if (!a.empty()) a[0] = base::Value(static_cast<double>(flags));  // by reference
    return base::Value(on);
  });
  base::registerFunction("LINTERNETCONNECTION", base::Effects::None, [](base::Args) { return base::Value(LINTERNETCONNECTION()); });
  base::registerFunction("INTERNETOPENURL", base::Effects::StartsPrograms, [](base::Args a) {
    return base::Value(!a.empty() && a[0].isText() && INTERNETOPENURL(a[0].text()));
  });
  base::registerFunction("DUMMY", base::Effects::None, [](base::Args) { return base::Value(0.0); });
}

}  // namespace shell
