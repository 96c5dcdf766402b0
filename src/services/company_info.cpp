// The online company-information service: result codes, the operations' wrappers, EInforma and the
// applications' functions (contract in company_info.h).
//
//   1. Result codes
//   2. The operations' wrappers
//   3. EInforma
//   4. Functions for the applications and their names
#include "services/company_info.h"

#include <array>

#include "base/args.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "frame/msgbox.h"
#include "os/process.h"
#include "services/company_info_client.h"
#include "services/web_links.h"

namespace services {

// =============================================================================================
// 1. Result codes
// =============================================================================================

namespace {

constexpr std::string_view kUnknownCodeMessage = "No se ha podido acceder a la información solicitada.";
constexpr std::string_view kAlreadyConsumedCode = "FAC_SGC_1007";
constexpr std::string_view kSignUpPath = "/servlet/app/portal/QZ/prod/ALTA_CONTRATO_SELECCION_CONTRATO";
constexpr std::string_view kMakerPagePath = "corvalis";
constexpr std::string_view kTitle = "Corvalis";

// One answer of the service and its effect on EInforma's state. The three optional flags
// distinguish setting a flag to yes or no from leaving it as it was; sessionLost can only take a
// session away, never give one.
struct CodeRow {
  std::string_view code;
  std::string_view message;
  std::optional<bool> loggedIn, canRetry, canContinue;
  bool sessionLost;
};

constexpr bool kYes = true;
constexpr bool kNo = false;
// Used where a code says nothing about a flag: an expired promotion forbids a retry but leaves the
// log-in state and the permission to continue untouched.
constexpr std::nullopt_t kKeep = std::nullopt;

// Every code is compared whole: the service's codes share prefixes ("FAC_SGC_1", "FAC_SGC_1016").
const CodeRow kCodes[] = {
    {"FAC_SGC_1001", "Usuario bloqueado.", kNo, kNo, kNo, false},
    {"FAC_SGC_1013", "Usuario dado de baja.", kNo, kNo, kNo, false},
    {"FAC_SGC_1023", "Promoción caducada.", kKeep, kNo, kKeep, false},
    {"FAC_SGC_1000", "Acceso denegado.", kNo, kNo, kNo, false},
    {"FAC_SGC_1", "Servicio temporalmente interrumpido.", kNo, kNo, kNo, false},
    {"FAC_SGC_1016", "Saldo promocional insuficiente.", kYes, kNo, kNo, false},
    {"FAC_SGC_1022", "Límite de crédito excedido.", kYes, kNo, kNo, false},
    {"FAC_SGC_1019", "Sesión caducada.", kNo, kNo, kNo, true},
    {"FAC_SGC_1006", "Saldo insuficiente.", kYes, kNo, kNo, false},
    {"DATA_0", "Información no disponible.", kYes, kYes, kNo, false},
    {"DATA_101", "Información no disponible o cif no válido.", kYes, kNo, kNo, false},
    {"DATA_301", "Información no disponible.", kYes, kNo, kNo, false},
    {"DATA_500", "Servicio temporalmente interrumpido.", kYes, kNo, kNo, false},
    {"DATA_501", "Servicio temporalmente interrumpido.", kYes, kNo, kNo, false},
    {"2", "Información no disponible.", kNo, kNo, kNo, false},
    {"3", "Error en la Conexión internet.", kNo, kNo, kNo, false},
    {"4", "Información no disponible.", kNo, kNo, kNo, false},
    {"5", "Información no disponible.", kYes, kNo, kNo, false},
    {"6", "Pérdida de Sesión.", kNo, kNo, kNo, true},
    {"7", "Versión de producto no compatible con Corvalis.", kYes, kNo, kNo, false},
    {"8", "Información no disponible.", kYes, kNo, kNo, false},
    {"9", "Información no disponible por el sector de actividad al que pertenece.", kYes, kNo, kNo, false},
    {"10", "Información no disponible, empresa extinguida.", kYes, kNo, kNo, false},
};

// A code as the service leaves it: up to its first zero, without blanks around it.
std::string codeOf(std::string_view text) {
  // Without a zero, find gives npos and substr keeps the whole text. With one, whatever filler
  // follows it is dropped before trimming, so "DATA_0" followed by a zero and other characters
  // still compares equal to "DATA_0".
  const std::size_t zero = text.find('\0');
  return base::allTrim(text.substr(0, zero));
}

}  // namespace

ResultCodeMeaning resultCodeMeaning(std::string_view code) {
  const std::string wanted = codeOf(code);
  // The whole code must match: "FAC_SGC_1016" passes over the row "FAC_SGC_1" and reaches its own,
  // which says logged in but without enough promotional balance.
  for (const CodeRow& row : kCodes)
    if (row.code == wanted)
      return ResultCodeMeaning{std::string(row.message), row.loggedIn, row.canRetry, row.canContinue, row.sessionLost};
  // An unknown code sets all three flags to false, so the caller stops and offers no retry, but it
  // does not declare the session lost.
  return ResultCodeMeaning{std::string(kUnknownCodeMessage), false, false, false, false};
}

// Turns the charging mode of a cost answer into text. The mode is a position in the table from 0,
// so "1" gives "Consumo de Saldo Productos", while "4" lies past the end and gives an empty text.
std::string chargingModeText(std::string_view value) {
  static constexpr std::array<std::string_view, 4> kModes = {
      "Domiliación bancaria", "Consumo de Saldo Productos", "Consumo de Saldo Euros",
      "Producto ya consumido en un intervalo de 24h."};
  const std::string text = base::allTrim(value);
  // Only digits go on to the conversion. Without this check an empty or non-numeric text could
  // count as 0 and be shown as a direct debit.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  const double mode = base::val(text);
  for (std::size_t i = 0; i < kModes.size(); ++i)
    if (mode == static_cast<double>(i)) return std::string(kModes[i]);
  return {};
}

// =============================================================================================
// 2. The operations' wrappers
// =============================================================================================

namespace {

constexpr std::size_t kSessionWidth = 35;
constexpr std::size_t kConnectionResultWidth = 200;
constexpr std::size_t kAnswerWidth = 100;
constexpr std::size_t kLabelWidth = 40;
// Widths of the value buffers, in the order in which the service returns the values; the order
// also fixes the positions that CORVALIS_CONSUMO reads. Every label has the common width
// kLabelWidth.
constexpr std::array<std::size_t, kCostPairs> kCostWidths = {15, 256, 15, 10, 6, 10, 15};
constexpr std::array<std::size_t, kFiscalDataPairs> kFiscalDataWidths = {15, 196, 21, 151, 6, 27, 65, 14, 14, 65};

// Buffers of the given widths filled with "z", each with its terminating zero.
template <std::size_t N>
std::vector<ServicePair> filledPairs(const std::array<std::size_t, N>& widths) {
  std::vector<ServicePair> pairs;
  for (std::size_t width : widths) {
    // Value and label get their own buffers; the number of pairs follows from the table of widths,
    // so the table and the pair count must change together.
    ServicePair pair{ServiceBuffer(width), ServiceBuffer(kLabelWidth)};
    pair.value.fill('z');
    pair.label.fill('z');
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// Copies the buffers into plain strings, keeping values and labels at the same positions, so the
// label of values[3] is labels[3]. It must run after the service call, since before it the buffers
// hold only filler.
ServiceAnswer answerOf(int number, const std::vector<ServicePair>& pairs) {
  ServiceAnswer answer;
  answer.nResult = number;
  for (const ServicePair& pair : pairs) {
    answer.values.push_back(pair.value.text());
    answer.labels.push_back(pair.label.text());
  }
  return answer;
}

// A text passed by reference into a buffer of the contract's width, and back.
class PassedBuffer {
 public:
  // The caller's text goes into the buffer first, so the service also sees what was there before,
  // such as an earlier session text.
  PassedBuffer(std::string& text, std::size_t width) : text_(text), buffer_(width) { buffer_.store(text); }
  // The write-back happens when the object goes out of scope, so the caller's string changes only
  // as the wrapper returns. The string must outlive this object, because only a reference to it is
  // kept.
  ~PassedBuffer() { text_ = buffer_.text(); }
  // A copy would write back to the same string a second time, so copying is ruled out.
  PassedBuffer(const PassedBuffer&) = delete;
  PassedBuffer& operator=(const PassedBuffer&) = delete;
  ServiceBuffer& buffer() { return buffer_; }

 private:
  std::string& text_;
  ServiceBuffer buffer_;
};

}  // namespace

int EINFORMA_PETICIONCONEXION(std::string_view cLogin, std::string_view cPassword, std::string& cSession,
                              std::string& cResult) {
  PassedBuffer session(cSession, kSessionWidth), result(cResult, kConnectionResultWidth);
  // The returned number is worked out before the two PassedBuffer objects are destroyed; their
  // destructors then put the session and the result text into the caller's strings.
  return companyInfoConnect(cLogin, cPassword, session.buffer(), result.buffer());
}

ServiceAnswer EINFORMA_PETICIONCOSTE(std::string_view cSession, std::string_view cProduct, std::string_view cTaxId) {
  std::vector<ServicePair> pairs = filledPairs(kCostWidths);
  // The pairs are passed to be filled in place, and the separate number says how the request went;
  // answerOf then joins the two.
  const int number = companyInfoCost(cSession, cProduct, cTaxId, pairs);
  return answerOf(number, pairs);
}

ServiceAnswer EINFORMA_PETICIONDATOSFISCALES(std::string_view cSession, std::string_view cTaxId) {
  std::vector<ServicePair> pairs = filledPairs(kFiscalDataWidths);
  const int number = companyInfoFiscalData(cSession, cTaxId, pairs);
  return answerOf(number, pairs);
}

int EINFORMA_PETICIONRIESGO(std::string_view cSession, std::string_view cTaxId, std::string& cResult) {
  // cResult serves as input and output: its old text is loaded into the buffer and replaced by the
  // buffer's text on return.
  PassedBuffer result(cResult, kAnswerWidth);
  return companyInfoRisk(cSession, cTaxId, result.buffer());
}

int EINFORMA_BUSQUEDACIFNIF(std::string_view cSession, std::string_view cTaxId, std::string& cAnswer) {
  PassedBuffer answer(cAnswer, kAnswerWidth);
  return companyInfoSearchByTaxId(cSession, cTaxId, answer.buffer());
}

int EINFORMA_BUSQUEDARAZONSOCIAL(std::string_view cSession, std::string_view c1, std::string_view c2,
                                 std::string& cAnswer) {
  PassedBuffer answer(cAnswer, kAnswerWidth);
  return companyInfoSearchByName(cSession, c1, c2, answer.buffer());
}

// Flattens an answer for callers that work with arrays: first the result number, then all the
// values, then all the labels. With two pairs the order is number, value 1, value 2, label 1,
// label 2, so a label lies as many places after its value as there are pairs.
base::Value serviceAnswerArray(const ServiceAnswer& answer) {
  base::Array items;
  items.push_back(base::Value(static_cast<double>(answer.nResult)));
  for (const std::string& v : answer.values) items.push_back(base::Value(v));
  for (const std::string& l : answer.labels) items.push_back(base::Value(l));
  return base::Value::makeArray(std::move(items));
}

// =============================================================================================
// 3. EInforma
// =============================================================================================

EInforma::EInforma(std::string cLoginName, std::string cLoginPassword)
    : cLoginName_(std::move(cLoginName)), cLoginPassword_(std::move(cLoginPassword)) {}

EInforma::~EInforma() = default;

// An absent argument leaves the stored one alone, whereas a present but empty text replaces it.
void EInforma::UpdateLoginInformation(std::optional<std::string> cName, std::optional<std::string> cPassword) {
  if (cName) cLoginName_ = std::move(*cName);
  if (cPassword) cLoginPassword_ = std::move(*cPassword);
}

void EInforma::ShowProgress(std::string_view cText) {
  // A second call while the dialog is open changes nothing, so the first text stays until
  // HideProgress.
  if (oDlgProgress_) return;
  oDlgProgress_ = std::make_unique<CompanyInfoProgress>(cText);
  // While libcurl waits the progress dialog's timer and painting go on.
  setCompanyInfoWaitHook([] { os::runPendingEvents(); });
}

void EInforma::HideProgress() {
  // The hook is removed first, and even when no dialog is open, so no later request keeps running
  // the event loop on behalf of a dialog that has gone.
  setCompanyInfoWaitHook(nullptr);
  if (!oDlgProgress_) return;
  oDlgProgress_->end();
  oDlgProgress_.reset();
}

// Turns the last result into the object's flags and message. nKind names the request: 1
// connection, 2 cost, 3 fiscal data, 4 risk, 5 search by tax number, 6 search by name. The request
// must have stored its number and its texts before calling this, because everything is read from
// the members.
void EInforma::E_ProcessExceptions(int nKind) {
  if (nResultado_ == 0) {
    // Success sets all three flags again, so a refusal from an earlier request does not linger.
    lCanContinue_ = lCanRetry_ = lLoggedIn_ = true;
    cMsgResultado_.clear();
    // A successful cost request can still carry a code as its first value; this one is only a
    // notice that the product was already consumed, so the flags stay true.
    if (nKind == 2 && !aResValores_.empty() && codeOf(aResValores_[0]) == kAlreadyConsumedCode)
      cMsgResultado_ = "Producto ya consumido en las 24 horas. Coste 0.";
    // The risk level is read later as a text, so anything after its first zero is cut off here.
    if (nKind == 4) cResultado_ = cResultado_.substr(0, cResultado_.find('\0'));
    return;
  }
  // Cost and fiscal data bring their error code as the first value, the other requests in the
  // result text. An answer without values gives an empty code, which resultCodeMeaning treats as
  // unknown.
  const std::string code = (nKind == 2 || nKind == 3) ? (aResValores_.empty() ? std::string() : aResValores_[0])
                                                      : cResultado_;
  const ResultCodeMeaning meaning = resultCodeMeaning(code);
  cMsgResultado_ = meaning.message;
  // Only flags the code decides are written; the others keep the state left by earlier requests.
  if (meaning.loggedIn) lLoggedIn_ = *meaning.loggedIn;
  if (meaning.canRetry) lCanRetry_ = *meaning.canRetry;
  if (meaning.canContinue) lCanContinue_ = *meaning.canContinue;
  // Clearing this makes the next E_PeticionInformacionLogin show the log-in dialog instead of
  // returning at once.
  if (meaning.sessionLost) lValidSession_ = false;
  if (!lValidSession_) E_SessionExpired();
}

void EInforma::E_Generic_Error_Message(std::string_view cLine2, std::string_view cLine3) {
  if (companyInfoErrorDialog(cMsgResultado_, cLine2, cLine3, lCanRetry_)) (void)E_PeticionInformacionLogin();
}

// Asks for the log-in data and connects, repeating up to kMaxLoginAttempts times. The result says
// that the user confirmed the dialog at least once, or that a session was already valid; whether
// the log-in worked is told by lLoggedIn_, which CORVALIS_LOGIN asks for separately.
bool EInforma::E_PeticionInformacionLogin(std::optional<std::string> cName) {
  if (lValidSession_) return true;
  // The dialog is offered again after a failed connection, a bounded number of times: each retry is
  // one more turn of this loop, never a nested log-in.
  bool confirmed = false;
  // A name from the caller is offered first; otherwise the stored one is.
  std::string name = cName ? *cName : cLoginName_;
  for (int attempt = 1; attempt <= kMaxLoginAttempts; ++attempt) {
    // Taken afresh on each turn, so after a failed attempt the dialog starts from the password
    // typed last, which UpdateLoginInformation has stored.
    std::string password = cLoginPassword_;
    const LoginChoiceKind choice = companyInfoLoginDialog(name, password);
    // Signing up opens the page and then leaves the loop through the next line, since it is not an
    // acceptance.
    if (choice == LoginChoiceKind::SignUp) E_LanzaRegistro();
    if (choice != LoginChoiceKind::Accept) break;
    confirmed = true;
    // Has to come before the connection, which reads the name and the password from the members
    // and not from these locals.
    UpdateLoginInformation(name, password);
    E_PeticionConexion();
    // E_PeticionConexion has set this flag through E_ProcessExceptions; only here does a log-in
    // become a valid session.
    if (lLoggedIn_) {
      lValidSession_ = true;
      break;
    }
    // On the last allowed attempt this is false even if the service's code permits a retry, so the
    // dialog does not offer a turn that the loop would not give.
    const bool retry = lCanRetry_ && attempt < kMaxLoginAttempts;
    const bool saved = lCanRetry_;
    lCanRetry_ = retry;
    const bool again = companyInfoErrorDialog(
        cMsgResultado_, retry ? "Pulse &Reintentar para introducir de nuevo los datos" : "No se ha podido realizar la conexión.",
        {}, retry);
    // The flag was changed only while the dialog was open; putting it back leaves the service's
    // own verdict for whoever reads it afterwards.
    lCanRetry_ = saved;
    if (!again) break;
    name = cLoginName_;
  }
  return confirmed;
}

void EInforma::E_PeticionConexion() {
  ShowProgress();
  // The current session text is sent along and comes back as the service leaves it. The locals
  // receive the answer, and the members are updated once the progress dialog has gone.
  std::string session = cSession_;
  std::string result;
  nResultado_ = EINFORMA_PETICIONCONEXION(cLoginName_, cLoginPassword_, session, result);
  HideProgress();
  cSession_ = session;
  // Must be stored before E_ProcessExceptions(1), which looks for the error code in this member.
  cResultado_ = result;
  E_ProcessExceptions(1);
}

void EInforma::E_LanzaRegistro() {
  const std::string address = companyInfoSignUpAddress();
  if (address.empty()) {
    // A specific reason for refusing the address is preferred; without one the general text for a
    // service that is off is shown.
    const std::string refusal = companyInfoAddressRefusal();
    frame::MsgStop(base::Value(refusal.empty() ? std::string(kServiceOffMessage) : refusal),
                   base::Value(std::string(kTitle)));
    return;
  }
  // The browser window is reached by its registered name, so this module needs no direct
  // dependency on it. The result is dropped and the caller is not told whether the page opened.
  std::vector<base::Value> args{base::Value(address)};
  (void)base::tryCallFunction("QZCCWEBBROWSE", args);
}

// Replaces number, values and labels together so that they always belong to the same request;
// cResultado_ is left alone, because these answers carry no single result text.
void EInforma::storeAnswer(const ServiceAnswer& answer) {
  nResultado_ = answer.nResult;
  aResValores_ = answer.values;
  aResDescValores_ = answer.labels;
}

void EInforma::E_PeticionCoste(int nKind, std::string_view cTaxId) {
  ShowProgress("Obteniendo información, espere...");
  // Kind 2 asks for the price of the risk product and every other kind for that of the fiscal
  // data; CORVALIS_PETICIONCOSTE lets only 1 and 2 through.
  const ServiceAnswer answer = EINFORMA_PETICIONCOSTE(cSession_, nKind == 2 ? kRiskProduct : kFiscalDataProduct, cTaxId);
  HideProgress();
  storeAnswer(answer);
  E_ProcessExceptions(2);
}

void EInforma::E_PeticionDatosFiscales(std::string_view cTaxId) {
  ShowProgress("Obteniendo información, espere...");
  // Storing this answer replaces the values of the cost request, so the price must have been shown
  // to the user before this point.
  const ServiceAnswer answer = EINFORMA_PETICIONDATOSFISCALES(cSession_, cTaxId);
  HideProgress();
  storeAnswer(answer);
  E_ProcessExceptions(3);
}

void EInforma::E_PeticionRiesgo(std::string_view cTaxId) {
  ShowProgress("Obteniendo información, espere...");
  std::string result;
  nResultado_ = EINFORMA_PETICIONRIESGO(cSession_, cTaxId, result);
  HideProgress();
  // On success this is the risk level that riskLevelView translates; on failure it is the error
  // code.
  cResultado_ = result;
  E_ProcessExceptions(4);
}

void EInforma::E_BusquedaNifCif(std::string_view cTaxId) {
  // The answer is read for its result code only and then dropped: the last result text stays.
  const std::string kept = cResultado_;
  // The risk dialog can start this search while the level it shows is still in cResultado_. The
  // member is needed for reading the error code, and is then given back its old text so the level
  // is not lost.
  nResultado_ = EINFORMA_BUSQUEDACIFNIF(cSession_, cTaxId, cResultado_);
  E_ProcessExceptions(5);
  cResultado_ = kept;
}

void EInforma::E_BusquedaRazonSocial(std::string_view c1, std::string_view c2) {
  std::string answer;
  nResultado_ = EINFORMA_BUSQUEDARAZONSOCIAL(cSession_, c1, c2, answer);
  // Unlike the search by tax number, this one leaves its answer in cResultado_, so a risk level
  // held there is replaced.
  cResultado_ = answer;
  E_ProcessExceptions(6);
}

void EInforma::E_SessionExpired() { companyInfoSessionExpiredDialog(); }

// =============================================================================================
// 4. Functions for the applications and their names
// =============================================================================================

namespace {

// The program has one session object, empty until the first log-in and again after
// CORVALIS_GLOBAL_LOGOUT. Being a local static, it is created on first use.
std::unique_ptr<EInforma>& sessionHolder() {
  static std::unique_ptr<EInforma> holder;
  return holder;
}

void stop(std::string_view message) {
  frame::MsgStop(base::Value(std::string(message)), base::Value(std::string(kTitle)));
}

// The object the functions other than the log-in work on; without a log-in first, a message and nullptr.
EInforma* requireSession() {
  // Tests only that the object exists; whether the last request allows going on is for the caller
  // to ask through E_CanContinue.
  if (!sessionHolder()) {
    stop(kNotLoggedInMessage);
    return nullptr;
  }
  return sessionHolder().get();
}

// Positions count from 1, so position 4 reads values[3]. Position 0 or one past the end gives an
// empty text, which keeps a short answer from being read out of range.
std::string valueAt(const std::vector<std::string>& values, std::size_t position) {
  return position >= 1 && position <= values.size() ? values[position - 1] : std::string();
}

// scheme://host[:port] of an address.
std::string originOf(std::string_view address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return {};
  // The search starts three characters further on, so the slashes after the scheme are not taken
  // for the start of the path. An address without a path gives npos and is returned whole.
  const std::size_t path = address.find('/', scheme + 3);
  return std::string(address.substr(0, path));
}

base::Value stringArray(const std::vector<std::string>& texts) {
  base::Array items;
  for (const std::string& t : texts) items.push_back(base::Value(t));
  return base::Value::makeArray(std::move(items));
}

}  // namespace

// The pointer is lent, not handed over: it is null before the first log-in and must not be kept
// across a global log-out, which destroys the object.
EInforma* companyInfoSession() { return sessionHolder().get(); }

bool CORVALIS_LOGIN(std::optional<std::string> cName) {
  // Without a usable address no object is created and no log-in dialog appears; the user gets the
  // reason instead.
  if (companyInfoAddress().empty()) {
    const std::string refusal = companyInfoAddressRefusal();
    stop(refusal.empty() ? std::string(kServiceOffMessage) : refusal);
    return false;
  }
  // The object is kept between calls, so a valid session answers at once and the data entered
  // before are offered again.
  if (!sessionHolder()) sessionHolder() = std::make_unique<EInforma>();
  (void)sessionHolder()->E_PeticionInformacionLogin(std::move(cName));
  return sessionHolder()->E_IsLoggedIn();
}

// Leaves the session open for further use; CORVALIS_GLOBAL_LOGOUT is the one that ends it.
void CORVALIS_LOGOUT() {}

void CORVALIS_GLOBAL_LOGOUT() {
  if (!sessionHolder()) return;
  // End has to run while the object still exists; the reset then makes requireSession refuse until
  // the next log-in.
  sessionHolder()->End();
  sessionHolder().reset();
}

base::Value CORVALIS_PETICIONCOSTE(int nKind, std::string_view cTaxId, bool& lOk, bool lShowRisk) {
  // Cleared before any check, so every early return leaves the caller with false; it becomes true
  // only once the data have arrived.
  lOk = false;
  // Only the two products have a price; any other kind asks the service for nothing.
  if (nKind != 1 && nKind != 2) return {};
  EInforma* session = requireSession();
  if (session == nullptr) return {};
  // The order is fixed: ask the price, let the user accept it, and only then request the data.
  session->E_PeticionCoste(nKind, cTaxId);
  if (!session->E_CanContinue()) return {};
  // Reads the price from the values E_PeticionCoste has just stored, so no other request may come
  // between the two.
  if (!CORVALIS_CONSUMO(nKind)) return {};
  if (nKind == 1) session->E_PeticionDatosFiscales(cTaxId);
  else session->E_PeticionRiesgo(cTaxId);
  if (!session->E_CanContinue()) {
    session->E_Generic_Error_Message();
    return {};
  }
  lOk = true;
  if (nKind == 1) {
    // Fiscal data are returned as a pair of arrays, labels first and values second, with matching
    // positions.
    base::Array pair{stringArray(session->E_GetLabels()), stringArray(session->E_GetValores())};
    return base::Value::makeArray(std::move(pair));
  }
  // Copied before the risk dialog opens, since a search started from that dialog works on the same
  // session object.
  const std::string level = session->E_GetResultado();
  if (lShowRisk) (void)CORVALIS_SHOWRISKLEVEL(cTaxId);
  return base::Value(level);
}

// Builds the confirmation from the last cost answer and returns the user's decision. It sends no
// request itself, so it has to follow a cost request.
bool CORVALIS_CONSUMO(int nKind) {
  EInforma* session = requireSession();
  if (session == nullptr) return false;
  const std::vector<std::string> values = session->E_GetValores();
  const std::vector<std::string> labels = session->E_GetLabels();
  CostConfirmation cost;
  cost.nKind = nKind;
  cost.cLoginName = session->E_cGetLoginName();
  // The positions follow the order of kCostWidths, counted from 1: 4 is the cost, 5 the charging
  // mode, and 6 and 7 two amounts whose captions come from the labels at the same positions.
  cost.cAmount1 = valueAt(values, 6);
  cost.cAmount1Label = base::allTrim(valueAt(labels, 6));
  cost.cAmount2 = valueAt(values, 7);
  cost.cAmount2Label = base::allTrim(valueAt(labels, 7));
  cost.cCost = valueAt(values, 4);
  cost.cChargingMode = chargingModeText(valueAt(values, 5));
  return companyInfoCostDialog(cost);
}

void CORVALIS_BUSQUEDACIFNIF(std::string_view cTaxId) {
  EInforma* session = requireSession();
  if (session == nullptr) return;
  // The outcome is left in the session's flags and message; only a failure shows anything here.
  session->E_BusquedaNifCif(cTaxId);
  if (!session->E_CanContinue()) session->E_Generic_Error_Message();
}

void CORVALIS_BUSQUEDARAZONSOCIAL(std::string_view c1, std::string_view c2) {
  EInforma* session = requireSession();
  if (session == nullptr) return;
  session->E_BusquedaRazonSocial(c1, c2);
  if (!session->E_CanContinue()) session->E_Generic_Error_Message();
}

// Chooses picture and texts for a risk level. Only "0", "1" and "2" are known, with blanks around
// them ignored; any other text, an empty one included, gets the red light and is named as not
// checked, so it never looks like a low risk.
RiskLevelView riskLevelView(std::string_view level) {
  const std::string trimmed = base::allTrim(level);
  if (trimmed == "0")
    return {"CORVALIS_SEMAFORO_VERDE", "Evaluación de Riesgo", "RIESGO BAJO",
            "Empresas que presentan un riesgo comercial muy bajo y que, por tanto, atienden a sus compromisos de pago "
            "sin ninguna dificultad financiera. \n\rRepresentan una calificación de solvencia superior a 16 sobre 20."};
  if (trimmed == "1")
    return {"CORVALIS_SEMAFORO_AMARILLO", "Evaluación de Riesgo", "RIESGO MODERADO",
            "Empresas que presentan un riesgo comercial que puede representar una calificación de solvencia entre 4 y 15 "
            "sobre 20.\n\rRecomendable examinar el informe de evaluación de riesgo de esta empresa."};
  if (trimmed == "2")
    return {"CORVALIS_SEMAFORO_ROJO", "Evaluación de Riesgo", "RIESGO ELEVADO",
            "Empresas que presentan, según datos oficiales presentes en las bases de datos de solvencia e incidencias de "
            "Grupo Informa, un elevado riesgo Comercial.\n\rEs muy recomendable examinar el informe completo de "
            "evaluación de riesgo de esta empresa."};
  return {"CORVALIS_SEMAFORO_ROJO", "Evaluación de Riesgo : <desconocida>", "RIESGO NO COMPROBADO", ""};
}

std::string CORVALIS_SHOWRISKLEVEL(std::string_view cTaxId) {
  EInforma* session = requireSession();
  if (session == nullptr) return {};
  const std::string level = session->E_GetResultado();
  // The callback keeps its own string, because the view passed in may point to a text that no
  // longer exists when the button is pressed.
  const std::string taxId(cTaxId);
  companyInfoRiskDialog(riskLevelView(level), [taxId] { CORVALIS_BUSQUEDACIFNIF(taxId); });
  // Returns the level read before the dialog opened, untrimmed.
  return level;
}

std::string companyInfoSignUpAddress() {
  // The sign-up page lives on the same host as the service, so only scheme, host and port are
  // taken from the service's address. Without a usable address the result is empty, and
  // E_LanzaRegistro then shows a message.
  const std::string origin = originOf(companyInfoAddress());
  return origin.empty() ? std::string() : origin + std::string(kSignUpPath);
}

std::string companyInfoMakerPage() { return std::string(kMakerHomePage) + std::string(kMakerPagePath); }

// The sign-up page needs no session: it is a menu action offered before any log-in.
void CORVALIS_LANZAREGISTRO() {
  // A temporary object is enough when nobody has logged in, since E_LanzaRegistro reads nothing
  // from the session.
  if (sessionHolder()) sessionHolder()->E_LanzaRegistro();
  else EInforma().E_LanzaRegistro();
}

void CORVALIS_LANZABUSCADOR() {
  std::vector<base::Value> args{base::Value(companyInfoMakerPage())};
  (void)base::tryCallFunction("QZCCWEBBROWSE", args);
}

void resetCompanyInfoForTests() {
  // Drops the object without calling End, and removes the wait hook, which is shared and would
  // otherwise pass from one test to the next.
  sessionHolder().reset();
  setCompanyInfoWaitHook(nullptr);
}

void registerCompanyInfoFunctions() {
  using base::Args;
  using base::Value;
  using base::args::arg;
  using base::args::logical;
  using base::args::text;
  // A missing kind becomes 0, for which CORVALIS_PETICIONCOSTE asks the service nothing.
  const auto number = [](Args a, std::size_t i) { return static_cast<int>(base::args::number(a, i, 0)); };
  base::registerFunction("CORVALIS_LOGIN", base::Effects::Connects, [](Args a) {
    // An argument that is not a text counts as absent, so the dialog offers the stored name; an
    // empty text is passed on as a name.
    return Value(CORVALIS_LOGIN(arg(a, 0).isText() ? std::optional<std::string>(arg(a, 0).text()) : std::nullopt));
  });
  base::registerFunction("CORVALIS_LOGOUT", base::Effects::Connects, [](Args) { CORVALIS_LOGOUT(); return Value(); });
  base::registerFunction("CORVALIS_GLOBAL_LOGOUT", base::Effects::Connects, [](Args) { CORVALIS_GLOBAL_LOGOUT(); return Value(); });
  // CORVALIS_PETICIONCOSTE(nKind, cTaxId, @lOk, lShowRisk)
  base::registerFunction("CORVALIS_PETICIONCOSTE", base::Effects::Connects, [number](Args a) {
    bool ok = false;
    Value data = CORVALIS_PETICIONCOSTE(number(a, 0), text(a, 1), ok, logical(a, 3));
    // Stands in for the by-reference parameter: the flag is written back into the third argument,
    // and only if the caller passed one.
    if (a.size() > 2) a[2] = Value(ok);
    return data;
  });
  base::registerFunction("CORVALIS_CONSUMO", base::Effects::Connects, [number](Args a) { return Value(CORVALIS_CONSUMO(number(a, 0))); });
  base::registerFunction("CORVALIS_BUSQUEDACIFNIF", base::Effects::Connects, [](Args a) { CORVALIS_BUSQUEDACIFNIF(text(a, 0)); return Value(); });
  base::registerFunction("CORVALIS_BUSQUEDARAZONSOCIAL", base::Effects::Connects, [](Args a) {
    CORVALIS_BUSQUEDARAZONSOCIAL(text(a, 0), text(a, 1));
    return Value();
  });
  base::registerFunction("CORVALIS_SHOWRISKLEVEL", base::Effects::ShowsWindows, [](Args a) { return Value(CORVALIS_SHOWRISKLEVEL(text(a, 0))); });
  base::registerFunction("CORVALIS_LANZAREGISTRO", base::Effects::ShowsWindows, [](Args) { CORVALIS_LANZAREGISTRO(); return Value(); });
  base::registerFunction("CORVALIS_LANZABUSCADOR", base::Effects::ShowsWindows, [](Args) { CORVALIS_LANZABUSCADOR(); return Value(); });
  base::registerFunction("EINFORMA_PETICIONCOSTE", base::Effects::Connects, [](Args a) {
    // The caller supplies the session text itself here; neither the shared session object nor its
    // flags take part.
    return serviceAnswerArray(EINFORMA_PETICIONCOSTE(text(a, 0), text(a, 1), text(a, 2)));
  });
  base::registerFunction("EINFORMA_PETICIONDATOSFISCALES", base::Effects::Connects, [](Args a) {
    return serviceAnswerArray(EINFORMA_PETICIONDATOSFISCALES(text(a, 0), text(a, 1)));
  });
}

}  // namespace services
