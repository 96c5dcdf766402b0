// The company-information service's client over libcurl (the exchange is described in the header).
#include "services/company_info_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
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
  initialiseCurlOnce();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    exchange.number = 3;
    exchange.failureCode = std::string(kConnectionFailureCode);
    return exchange;
  }
  const std::string url = address + "/" + std::string(operation);
  const std::string body = formBody(fields);
  std::string answer;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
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

bool isPlainHttp(std::string_view address) { return startsWith(base::lower(std::string(address)), "http://"); }

}  // namespace

bool isLoopbackAddress(std::string_view address) {
  const std::string lower = base::lower(std::string(address));
  const size_t scheme = lower.find("://");
  if (scheme == std::string::npos) return false;
  std::string authority = lower.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  // A user part ("user@host") is not the host: "http://127.0.0.1@elsewhere" goes elsewhere.
  if (authority.find('@') != std::string::npos) return false;
  std::string host;
  if (startsWith(authority, "[")) {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (host == "localhost" || host == "[::1]") return true;
  // 127.a.b.c, four decimal parts of at most three digits.
  if (!startsWith(host, "127.")) return false;
  int parts = 0, digits = 0;
  for (char c : host) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0;
}

std::string companyInfoAddress() {
  const std::optional<std::string> value = configuredAddress();
  if (!value) return {};
  std::string address = *value;
  const std::string lower = base::lower(address);
  if (!startsWith(lower, "https://") && !(isPlainHttp(lower) && isLoopbackAddress(lower))) return {};
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string companyInfoAddressRefusal() {
  const std::optional<std::string> value = configuredAddress();
  if (!value || !isPlainHttp(*value) || isLoopbackAddress(*value)) return {};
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
