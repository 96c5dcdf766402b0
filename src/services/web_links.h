// The maker's web pages, the product start-up page, the customer area and the additional
// documentation, as the programs' Help menu opens them; the customer's access data come from the
// customer-area library "Ventrisa.dll", loaded by name for each call.
#pragma once

#include <string>
#include <string_view>

namespace services {

// The maker's addresses. Only their paths and query keys are fixed by the products; the hosts are ours
// to choose, and they are kept here in one place.
inline constexpr std::string_view kMakerHomePage = "https://www.zarn.es/";
inline constexpr std::string_view kMakerStartupPage = "https://www.zarn.es/productos/startup.asp";
inline constexpr std::string_view kCustomerAreaPage = "https://clientes.zarn.es/exclusivoclientes/login.asp";
inline constexpr std::string_view kMakerServicesPage =
    "https://www.zarn.es/plant/rurevav2/empresa.asp?CCODEMP=1041&CID=E&CCODFAM=serv";
inline constexpr std::string_view kMakerDialUpAddress = "http://zarn.infovia.es/";

// A value put into an address's query: every byte but letters, digits and "-_.~" percent-encoded, so
// a value can never add or change a key of the query.
std::string queryValue(std::string_view value);

// The maker's product number for the product word (whole or contained); "" for a product it does not
// know.
std::string makerProductNumber(std::string_view productWord);

// The start-up page's address for this installation.
std::string startupPageAddress();

// PUESTAENMARCHA(): unless lForce, opens nothing and answers .T. when no start-up page is pending (and
// clears the pending flag when one is); opens the start-up page with the desktop's opener; answers .T.
bool PUESTAENMARCHA(bool lForce = false);
// CENTRODESOLUCIONES(): the product's page of the solutions centre through the management panel.
void CENTRODESOLUCIONES();
// CURLVISITAR(): the customer-area log-in page with the customer's access data.
void CURLVISITAR();
std::string customerAreaAddress();
// IDENTIFICACLIENTEACCESOSERVICIOSZARN(): "&CLIENTE=" + id + "&CLAVE=" + access code.
std::string IDENTIFICACLIENTEACCESOSERVICIOSZARN();
// DONAVIGATE(): with lTest, tells whether a browser is found; otherwise opens the maker's home page
// (nPage 1) or its services page, trying three ways in turn, and says how to reach them when none works.
void DONAVIGATE(int nPage = 1, bool lTest = false);
// CGANVORE(): the path registered for "GANVORE.EXE" among the application paths; "" when none.
std::string CGANVORE();
// DOCADICIONAL(): the additional-documentation file beside the running program, opened through the
// management panel; MsgStop when it is missing.
void DOCADICIONAL();

// The customer-area library: its access-data dialog and the stored id (up to 11 characters) and access
// code (up to 5). Without the library the dialog does not open and the data are empty.
bool SHOWDATADIALOG();
std::string GETCUSTOMERID();
std::string GETCUSTOMERPASSWORD();

}  // namespace services
