// The client of the online company-information service: six requests over HTTP(S) through libcurl,
// each answering an integer (0 for success) and writing its texts into fixed-width buffers.
//
// The service's address is a setting: the value "Servidor" of the registry key kCompanyInfoKey
// (os/registry.h), for example "https://informa.example.es/corvalis". Without it the feature is off:
// every request answers kServiceOff without touching the network.
//
// The exchange, one POST per request to <address>/<operation>:
//   request   application/x-www-form-urlencoded; every value percent-encoded (web_links' queryValue),
//             so a tax id or a name can never add a field. Credentials and the session go in the body,
//             never in the address, so no proxy or server log keeps them.
//   answer    HTTP 200, text lines "name=value" (CR LF or LF), each value percent-encoded; bytes are
//             Windows-1252. The line "codigo=<integer>" is required: the request's answer.
//
//   operation            fields sent                        names answered
//   conexion             usuario, clave                     codigo, sesion, resultado
//   coste                sesion, producto, cif              codigo, valor1..valor7, etiqueta1..etiqueta7
//   datosfiscales        sesion, cif                        codigo, valor1..valor10, etiqueta1..etiqueta10
//   riesgo               sesion, cif                        codigo, resultado
//   busquedacif          sesion, cif                        codigo, resultado
//   busquedarazonsocial  sesion, texto1, texto2             codigo, resultado
//
// A request that gets no usable answer writes a result code of its own where the service would
// (the result buffer, or value 1 of the cost and fiscal data) and answers a non-zero number:
//   unreachable server, TLS failure, timeout, HTTP status other than 200, an answer over 1 MiB:
//   code "3" (connection);
//   an answer without a readable "codigo" line: code "" (the caller's "any other code").
// TLS certificates are verified (libcurl's default is kept); only http and https are spoken and no
// redirect is followed, so the address cannot lead the client elsewhere.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

inline constexpr std::string_view kCompanyInfoKey = "HKEY_CURRENT_USER\\Software\\Zarn\\Corvalis";
inline constexpr std::string_view kCompanyInfoAddressValue = "Servidor";

// The number a request answers when no address is set.
inline constexpr int kServiceOff = -2;
// The code written when the server cannot be reached or answers an HTTP error.
inline constexpr std::string_view kConnectionFailureCode = "3";

// The configured address without its final "/", or "" (feature off). Only https:// addresses,
// and http:// ones to this same machine (localhost, 127.x.x.x, [::1]) without a user part, count:
// anything else reads as not set, so no user name or password ever travels in clear over a network.
// The address is judged as libcurl reads it (the host it would connect to, whatever a "\", an "@"
// or a percent escape in the text seems to say), and each request is sent by that same reading.
std::string companyInfoAddress();
// Why the configured address is not used, for the person to read; "" when it is used or not set.
std::string companyInfoAddressRefusal();
// True for an http:// or https:// address without a user part whose host, as libcurl reads it, is
// this machine's loopback.
bool isLoopbackAddress(std::string_view address);

// A text buffer of the service contract: `width` bytes the service may write, always followed by a
// terminating zero that no write reaches, so reading it never runs past its end.
class ServiceBuffer {
 public:
  explicit ServiceBuffer(std::size_t width = 0) : bytes_(width + 1, '\0') {}
  std::size_t width() const { return bytes_.size() - 1; }
  // Fills the whole width with one character (the terminator stays).
  void fill(char c);
  // Writes a value: at most `width` bytes, then a zero.
  void store(std::string_view value);
  // The text up to its first zero.
  std::string text() const;
  const char* data() const { return bytes_.data(); }

 private:
  std::vector<char> bytes_;  // width bytes and the terminator
};

// A {value, label} pair of the cost and fiscal-data answers.
struct ServicePair {
  ServiceBuffer value;
  ServiceBuffer label;
};

// Runs while a request waits for the network (the caller's progress dialog lets events run here).
void setCompanyInfoWaitHook(std::function<void()> hook);

// The six requests. `pairs` must hold the buffers the operation fills (7 for the cost, 10 for the
// fiscal data); extra answers are ignored and missing ones leave their buffers as they were.
int companyInfoConnect(std::string_view login, std::string_view password, ServiceBuffer& session,
                       ServiceBuffer& result);
int companyInfoCost(std::string_view session, std::string_view product, std::string_view taxId,
                    std::vector<ServicePair>& pairs);
int companyInfoFiscalData(std::string_view session, std::string_view taxId, std::vector<ServicePair>& pairs);
int companyInfoRisk(std::string_view session, std::string_view taxId, ServiceBuffer& result);
int companyInfoSearchByTaxId(std::string_view session, std::string_view taxId, ServiceBuffer& answer);
int companyInfoSearchByName(std::string_view session, std::string_view text1, std::string_view text2,
                            ServiceBuffer& answer);

// ---- The answer's format, for the tests ----------------------------------------------------------

// The decoded "name=value" lines of an answer; names in lower case.
std::vector<std::pair<std::string, std::string>> companyInfoAnswerFields(std::string_view body);
// The percent-decoding of one value ("%" not followed by two hex digits stays as it is).
std::string percentDecoded(std::string_view text);

}  // namespace services
