// The online company-information service (Corvalis): the client class EInforma, which holds the
// session and turns the service's result codes into messages and flags, the wrappers of the service's
// six operations, and the CORVALIS_... functions through which the applications use it.
//
// The service is reached through company_info_client.h; with no address set the feature is off and
// CORVALIS_LOGIN says so instead of asking for the account. Paid requests (fiscal data, risk) always
// ask the cost first and go on only when the user confirms it. The password is kept in memory only
// and never shown (the log-in field is a password field) nor written to any message or log.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "services/company_info_dialogs.h"

namespace services {

inline constexpr std::string_view kFiscalDataProduct = "XML_ETIQUETA_EMPRESA";      // kind 1
inline constexpr std::string_view kRiskProduct = "XML_CALIFICACION_SOLVENCIA";      // kind 2

// The credentials a new object starts with, until the user types the real ones.
inline constexpr std::string_view kPlaceholderLogin = "<Usuario>";
inline constexpr std::string_view kPlaceholderPassword = "<Clave>";

// How many times the log-in dialog is offered again after a failed connection.
inline constexpr int kMaxLoginAttempts = 3;

// The message of the feature when no service address is set, and of a call made before any log-in.
inline constexpr std::string_view kServiceOffMessage =
    "El servicio de información de empresas no está configurado: falta la dirección del servicio.";
inline constexpr std::string_view kNotLoggedInMessage =
    "Debe iniciar la sesión en el servicio de información de empresas antes de hacer una petición.";

// ---- Result codes -------------------------------------------------------------------------------

// What one result code means: its message and the flags it sets (nullopt leaves a flag as it was).
struct ResultCodeMeaning {
  std::string message;
  std::optional<bool> loggedIn;
  std::optional<bool> canRetry;
  std::optional<bool> canContinue;
  bool sessionLost = false;
};
// The meaning of a code, matched as a whole identifier ("FAC_SGC_1" is not "FAC_SGC_1016"); a code
// the table does not know stops everything with "No se ha podido acceder a la información solicitada.".
ResultCodeMeaning resultCodeMeaning(std::string_view code);

// The text of a charging mode (cost value 5): "" for a number outside 0 to 3.
std::string chargingModeText(std::string_view value);

// ---- The service's operations ---------------------------------------------------------------------

// The cost and fiscal-data answers: the number, then the values and the labels, each text up to its
// first zero.
struct ServiceAnswer {
  int nResult = -1;
  std::vector<std::string> values;
  std::vector<std::string> labels;
};
inline constexpr std::size_t kCostPairs = 7;
inline constexpr std::size_t kFiscalDataPairs = 10;

// EINFORMA_PETICIONCONEXION(cLogin, cPassword, @cSession, @cResult): session buffer 35, result 200.
int EINFORMA_PETICIONCONEXION(std::string_view cLogin, std::string_view cPassword, std::string& cSession,
                              std::string& cResult);
// EINFORMA_PETICIONCOSTE / EINFORMA_PETICIONDATOSFISCALES: every value and label buffer is filled
// with "z" over its width before the call and always ends with a terminating zero.
ServiceAnswer EINFORMA_PETICIONCOSTE(std::string_view cSession, std::string_view cProduct, std::string_view cTaxId);
ServiceAnswer EINFORMA_PETICIONDATOSFISCALES(std::string_view cSession, std::string_view cTaxId);
// EINFORMA_PETICIONRIESGO, EINFORMA_BUSQUEDACIFNIF, EINFORMA_BUSQUEDARAZONSOCIAL: answer buffer of 100.
int EINFORMA_PETICIONRIESGO(std::string_view cSession, std::string_view cTaxId, std::string& cResult);
int EINFORMA_BUSQUEDACIFNIF(std::string_view cSession, std::string_view cTaxId, std::string& cAnswer);
int EINFORMA_BUSQUEDARAZONSOCIAL(std::string_view cSession, std::string_view c1, std::string_view c2,
                                 std::string& cAnswer);
// The by-name form of the two array answers: {number, values..., labels...}.
base::Value serviceAnswerArray(const ServiceAnswer& answer);

// ---- EInforma -------------------------------------------------------------------------------------

class EInforma {
 public:
  explicit EInforma(std::string cLoginName = std::string(kPlaceholderLogin),
                    std::string cLoginPassword = std::string(kPlaceholderPassword));
  ~EInforma();
  EInforma(const EInforma&) = delete;
  EInforma& operator=(const EInforma&) = delete;
  void End() {}
  void UpdateLoginInformation(std::optional<std::string> cName, std::optional<std::string> cPassword);

  void ShowProgress(std::string_view cText = "INICIANDO SESION");
  void HideProgress();

  // The result of the last request (nKind 1 connection, 2 cost, 3 fiscal data, 4 risk, 5 search by tax
  // id, 6 search by name) into the message and the flags.
  void E_ProcessExceptions(int nKind);
  // The error dialog with the last message; when the user retries, the log-in runs again.
  void E_Generic_Error_Message(std::string_view cLine2 = {}, std::string_view cLine3 = {});
  // The log-in: at most kMaxLoginAttempts dialogs. Answers whether the user confirmed one (.T. at
  // once with a valid session).
  bool E_PeticionInformacionLogin(std::optional<std::string> cName = std::nullopt);
  void E_PeticionConexion();
  void E_LanzaRegistro();
  void E_PeticionCoste(int nKind, std::string_view cTaxId);
  void E_PeticionDatosFiscales(std::string_view cTaxId);
  void E_PeticionRiesgo(std::string_view cTaxId);
  void E_BusquedaNifCif(std::string_view cTaxId);
  void E_BusquedaRazonSocial(std::string_view c1, std::string_view c2);
  void E_SessionExpired();

  const std::string& E_cGetLoginName() const { return cLoginName_; }
  const std::string& E_cGetLoginPassword() const { return cLoginPassword_; }
  bool E_IsLoggedIn() const { return lLoggedIn_; }
  bool E_CanContinue() const { return lCanContinue_; }
  bool E_CanRetry() const { return lCanRetry_; }
  const std::string& E_GetResultMsg() const { return cMsgResultado_; }
  const std::string& E_GetResultado() const { return cResultado_; }
  int nResultado() const { return nResultado_; }
  std::vector<std::string> E_GetValores() const { return aResValores_; }
  std::vector<std::string> E_GetLabels() const { return aResDescValores_; }
  bool hasValidSession() const { return lValidSession_; }

 private:
  void storeAnswer(const ServiceAnswer& answer);

  std::string cLoginName_;
  std::string cLoginPassword_;             // kept in memory only
  std::string cSession_ = std::string(32, ' ');
  bool lLoggedIn_ = false;
  bool lCanContinue_ = false;
  bool lCanRetry_ = false;
  bool lValidSession_ = false;
  int nResultado_ = -1;
  std::string cResultado_;
  std::vector<std::string> aResValores_;
  std::vector<std::string> aResDescValores_;
  std::string cMsgResultado_;
  std::unique_ptr<CompanyInfoProgress> oDlgProgress_;
};

// ---- Functions for the applications ---------------------------------------------------------------

// The program's one object: nullptr before the first log-in and after CORVALIS_GLOBAL_LOGOUT.
EInforma* companyInfoSession();

bool CORVALIS_LOGIN(std::optional<std::string> cName = std::nullopt);
void CORVALIS_LOGOUT();
void CORVALIS_GLOBAL_LOGOUT();
// Fiscal data (kind 1): {labels, values}; risk (kind 2): the risk level text; nil when the request
// did not go through (lOk false), and for any other kind without asking the service.
base::Value CORVALIS_PETICIONCOSTE(int nKind, std::string_view cTaxId, bool& lOk, bool lShowRisk = false);
bool CORVALIS_CONSUMO(int nKind);
void CORVALIS_BUSQUEDACIFNIF(std::string_view cTaxId);
void CORVALIS_BUSQUEDARAZONSOCIAL(std::string_view c1, std::string_view c2);
std::string CORVALIS_SHOWRISKLEVEL(std::string_view cTaxId);
void CORVALIS_LANZAREGISTRO();
void CORVALIS_LANZABUSCADOR();

// The risk dialog's picture and lines for a level.
RiskLevelView riskLevelView(std::string_view level);

// The service's sign-up page and the maker's page about it.
std::string companyInfoSignUpAddress();
std::string companyInfoMakerPage();

void registerCompanyInfoFunctions();
void resetCompanyInfoForTests();

}  // namespace services
