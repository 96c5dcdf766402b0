// The company-information service's client over libcurl (the exchange is described in the header).
#include "services/company_info_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>

#include "base/text.h"
#include "os/registry.h"
#include "services/web_links.h"

namespace services {

namespace {

std::function<void()>& waitHook() {
  static std::function<void()> hook;
  return hook;
}

// A request's outcome before it is written into the caller's buffers.
struct Exchange {
  int number = 0;                                         // the answer ("codigo"), or ours on failure
  std::optional<std::string> failureCode;                 // set when no usable answer came
  std::vector<std::pair<std::string, std::string>> fields;

  std::optional<std::string> field(std::string_view name) const {
    for (const auto& [key, value] : fields)
      if (key == name) return value;
    return std::nullopt;
  }
};

// The answers are a few hundred bytes; a server that sends more than this is not the service.
constexpr std::size_t kMaxAnswerBytes = 1 << 20;

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto& answer = *static_cast<std::string*>(target);
  if (answer.size() + size * count > kMaxAnswerBytes) return 0;  // libcurl ends the transfer as failed
  answer.append(data, size * count);
  return size * count;
}

int whileWaiting(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  if (waitHook()) waitHook()();
  return 0;
}

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string formBody(const std::vector<std::pair<std::string_view, std::string_view>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += name;
    body += '=';
    body += queryValue(value);
  }
  return body;
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using ParsedUrl = std::unique_ptr<CURLU, UrlDeleter>;

// The address as libcurl reads it, the reading the request is then sent by; nullptr when libcurl
// does not read it as a URL. No scheme is guessed: an address says http:// or https://.
ParsedUrl parsedUrl(std::string_view address) {
  initialiseCurlOnce();
  ParsedUrl url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) return nullptr;
  return url;
}

// One part of a parsed address as libcurl keeps it (the scheme in lower case, an IPv4 host in its
// dotted form, percent escapes of the host decoded); nullopt when the address has none.
std::optional<std::string> urlPart(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string part(text);
  curl_free(text);
  return part;
}

// A user, a password or login options before the host, even empty ones ("http://:@host").
bool hasUserInformation(CURLU* url) {
  return urlPart(url, CURLUPART_USER) || urlPart(url, CURLUPART_PASSWORD) || urlPart(url, CURLUPART_OPTIONS);
}

// The host libcurl would connect to is this machine: "localhost" (which libcurl resolves to the
// loopback itself), 127.0.0.0/8, ::1 or an IPv4-mapped 127 address.
bool isLoopbackHost(std::string host) {
  if (base::lower(host) == "localhost") return true;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
  }
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

bool isLoopbackUrl(CURLU* url) {
  const std::optional<std::string> scheme = urlPart(url, CURLUPART_SCHEME);
  const std::optional<std::string> host = urlPart(url, CURLUPART_HOST);
  return (scheme == "http" || scheme == "https") && host && !hasUserInformation(url) && isLoopbackHost(*host);
}

// https to anywhere; http only to this machine and with no user information, since whatever stands
// before an "@" is no host of ours and only adds ways of misreading the address.
bool isUsable(CURLU* url) {
  const std::optional<std::string> scheme = urlPart(url, CURLUPART_SCHEME);
  return scheme == "https" || (scheme == "http" && isLoopbackUrl(url));
}

// POSTs the fields to <address>/<operation> and reads the answer. Nothing here is logged: the body
// carries the password or the session.
Exchange post(std::string_view operation, const std::vector<std::pair<std::string_view, std::string_view>>& fields) {
  Exchange exchange;
  const std::string address = companyInfoAddress();
  if (address.empty()) {
    exchange.number = kServiceOff;
    exchange.failureCode = std::string(kConnectionFailureCode);
    return exchange;
  }
  // The request goes where this one reading of its address says, the one the check judged: libcurl
  // is handed the parsed address, never the text to read again.
  const ParsedUrl url = parsedUrl(address + "/" + std::string(operation));
  if (!url || !isUsable(url.get())) {
    exchange.number = kServiceOff;
    exchange.failureCode = std::string(kConnectionFailureCode);
    return exchange;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    exchange.number = 3;
    exchange.failureCode = std::string(kConnectionFailureCode);
    return exchange;
  }
  const std::string body = formBody(fields);
  std::string answer;
  curl_easy_setopt(curl, CURLOPT_CURLU, url.get());
  // Over plain http (this machine only) no proxy of the environment gets the body in clear.
  if (urlPart(url.get(), CURLUPART_SCHEME) == "http") curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A request never holds the program longer than this; the user sees the progress dialog meanwhile.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 90L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, whileWaiting);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (code != CURLE_OK || status != 200) {
    exchange.number = 3;
    exchange.failureCode = std::string(kConnectionFailureCode);
    return exchange;
  }
  exchange.fields = companyInfoAnswerFields(answer);
  const std::optional<std::string> number = exchange.field("codigo");
  int value = 0;
  const std::string trimmed = number ? base::allTrim(*number) : std::string();
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (!number || trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) {
    exchange.number = -1;
    exchange.failureCode = std::string();
    exchange.fields.clear();
    return exchange;
  }
  exchange.number = value;
  return exchange;
}

void storeField(const Exchange& exchange, std::string_view name, ServiceBuffer& buffer) {
  if (const std::optional<std::string> value = exchange.field(name)) buffer.store(*value);
}

// Writes value i and label i of the answer; a failure's code goes into value 1, as the service puts it.
void storePairs(const Exchange& exchange, std::vector<ServicePair>& pairs) {
  if (exchange.failureCode) {
    if (!pairs.empty()) pairs[0].value.store(*exchange.failureCode);
    return;
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    storeField(exchange, "valor" + std::to_string(i + 1), pairs[i].value);
    storeField(exchange, "etiqueta" + std::to_string(i + 1), pairs[i].label);
  }
}

int answerText(const Exchange& exchange, ServiceBuffer& result) {
  if (exchange.failureCode) result.store(*exchange.failureCode);
  else storeField(exchange, "resultado", result);
  return exchange.number;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The configured address, trimmed, as written; nullopt when none.
std::optional<std::string> configuredAddress() {
  const std::optional<std::string> value = os::registryRead(kCompanyInfoKey, kCompanyInfoAddressValue);
  if (!value) return std::nullopt;
  return base::allTrim(*value);
}

}  // namespace

bool isLoopbackAddress(std::string_view address) {
  const ParsedUrl url = parsedUrl(address);
  return url && isLoopbackUrl(url.get());
}

std::string companyInfoAddress() {
  const std::optional<std::string> value = configuredAddress();
  if (!value) return {};
  std::string address = *value;
  const ParsedUrl url = parsedUrl(address);
  if (!url || !isUsable(url.get())) return {};
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string companyInfoAddressRefusal() {
  const std::optional<std::string> value = configuredAddress();
  if (!value) return {};
  const ParsedUrl url = parsedUrl(*value);
  const bool plainHttp = url ? urlPart(url.get(), CURLUPART_SCHEME) == "http" : startsWith(base::lower(*value), "http://");
  if (!plainHttp || (url && isUsable(url.get()))) return {};
  return "La dirección del servicio de información de empresas (" + *value +
         ") no es segura: con http:// el usuario y la contraseña viajarían sin cifrar. "
         "Indique una dirección https://.";
}

void ServiceBuffer::fill(char c) {
  for (std::size_t i = 0; i < width(); ++i) bytes_[i] = c;
  bytes_.back() = '\0';
}

void ServiceBuffer::store(std::string_view value) {
  const std::size_t n = std::min(value.size(), width());
  for (std::size_t i = 0; i < n; ++i) bytes_[i] = value[i];
  bytes_[n] = '\0';
  bytes_.back() = '\0';
}

std::string ServiceBuffer::text() const { return std::string(bytes_.data()); }

void setCompanyInfoWaitHook(std::function<void()> hook) { waitHook() = std::move(hook); }

int companyInfoConnect(std::string_view login, std::string_view password, ServiceBuffer& session,
                       ServiceBuffer& result) {
  const Exchange exchange = post("conexion", {{"usuario", login}, {"clave", password}});
  if (!exchange.failureCode) storeField(exchange, "sesion", session);
  return answerText(exchange, result);
}

int companyInfoCost(std::string_view session, std::string_view product, std::string_view taxId,
                    std::vector<ServicePair>& pairs) {
  const Exchange exchange = post("coste", {{"sesion", session}, {"producto", product}, {"cif", taxId}});
  storePairs(exchange, pairs);
  return exchange.number;
}

int companyInfoFiscalData(std::string_view session, std::string_view taxId, std::vector<ServicePair>& pairs) {
  const Exchange exchange = post("datosfiscales", {{"sesion", session}, {"cif", taxId}});
  storePairs(exchange, pairs);
  return exchange.number;
}

int companyInfoRisk(std::string_view session, std::string_view taxId, ServiceBuffer& result) {
  return answerText(post("riesgo", {{"sesion", session}, {"cif", taxId}}), result);
}

int companyInfoSearchByTaxId(std::string_view session, std::string_view taxId, ServiceBuffer& answer) {
  return answerText(post("busquedacif", {{"sesion", session}, {"cif", taxId}}), answer);
}

int companyInfoSearchByName(std::string_view session, std::string_view text1, std::string_view text2,
                            ServiceBuffer& answer) {
  return answerText(post("busquedarazonsocial", {{"sesion", session}, {"texto1", text1}, {"texto2", text2}}), answer);
}

std::vector<std::pair<std::string, std::string>> companyInfoAnswerFields(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    fields.emplace_back(base::lower(base::allTrim(std::string(line.substr(0, equals)))),
                        percentDecoded(line.substr(equals + 1)));
  }
  return fields;
}

std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexDigit(text[i + 1]);
      const int low = hexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace services
