// The online company-information service end to end against a small HTTP server of the test's own:
// the log-in, paid requests confirmed, refused and failed (server down, HTTP error, a malformed
// answer), the risk traffic light, the result codes matched as whole identifiers, and the buffers.
#include <gtest/gtest.h>

#include <map>

#include "company_info_server.h"
#include "os/registry.h"
#include "services/company_info.h"
#include "services/company_info_client.h"
#include "services/company_info_dialogs.h"
#include "services/web_links.h"
#include "services_test_support.h"

namespace {

using services::testing::ServiceReply;
using services::testing::ServiceRequest;
using services::testing::serviceLines;
using services::testing::ServicesTest;
using services::testing::TestInfoServer;

constexpr const char* kUser = "cliente";
constexpr const char* kPassword = "s3creto&clave=x";
constexpr const char* kSession = "SES-0042";

// ---- Result codes ----------------------------------------------------------------------------------

TEST(CompanyInfoCodesTest, CodesAreMatchedAsWholeIdentifiers) {
  const struct {
    const char* code;
    const char* message;
    bool loggedIn;      // when the code sets it
    bool sessionLost;
  } cases[] = {
      {"FAC_SGC_1", "Servicio temporalmente interrumpido.", false, false},
      {"FAC_SGC_1016", "Saldo promocional insuficiente.", true, false},
      {"  FAC_SGC_1016  ", "Saldo promocional insuficiente.", true, false},
      {"FAC_SGC_1022", "Límite de crédito excedido.", true, false},
      {"FAC_SGC_1006", "Saldo insuficiente.", true, false},
      {"FAC_SGC_1019", "Sesión caducada.", false, true},
      {"FAC_SGC_10", "No se ha podido acceder a la información solicitada.", false, false},
      {"FAC_SGC_10160", "No se ha podido acceder a la información solicitada.", false, false},
      {"DATA_0", "Información no disponible.", true, false},
      {"DATA_01", "No se ha podido acceder a la información solicitada.", false, false},
      {"DATA_501", "Servicio temporalmente interrumpido.", true, false},
      {"1", "No se ha podido acceder a la información solicitada.", false, false},
      {"10", "Información no disponible, empresa extinguida.", true, false},
      {"6", "Pérdida de Sesión.", false, true},
      {"", "No se ha podido acceder a la información solicitada.", false, false},
  };
  for (const auto& c : cases) {
    const services::ResultCodeMeaning meaning = services::resultCodeMeaning(c.code);
    EXPECT_EQ(meaning.message, c.message) << "[" << c.code << "]";
    EXPECT_EQ(meaning.loggedIn.value_or(false), c.loggedIn) << c.code;
    EXPECT_EQ(meaning.sessionLost, c.sessionLost) << c.code;
  }
  // A code is read up to its first zero, as the service leaves it in its buffer.
  EXPECT_EQ(services::resultCodeMeaning(std::string("FAC_SGC_1\0" "016", 13)).message,
            "Servicio temporalmente interrumpido.");
  // "FAC_SGC_1023" leaves logged in and can continue as they were.
  const services::ResultCodeMeaning promotion = services::resultCodeMeaning("FAC_SGC_1023");
  EXPECT_FALSE(promotion.loggedIn.has_value());
  EXPECT_FALSE(promotion.canContinue.has_value());
  EXPECT_EQ(promotion.canRetry, false);
}

TEST(CompanyInfoCodesTest, ChargingModes) {
  const struct {
    const char* value;
    const char* text;
  } cases[] = {{"0", "Domiliación bancaria"}, {"1", "Consumo de Saldo Productos"}, {" 2 ", "Consumo de Saldo Euros"},
               {"3", "Producto ya consumido en un intervalo de 24h."}, {"4", ""}, {"", ""}, {"zzzzzz", ""}};
  for (const auto& c : cases) EXPECT_EQ(services::chargingModeText(c.value), c.text) << c.value;
}

TEST(CompanyInfoBuffersTest, AWrittenValueNeverPassesTheWidthAndTheTerminatorStays) {
  const struct {
    std::size_t width;
    std::string stored;
    std::string expected;
  } cases[] = {
      {6, "", ""}, {6, "abc", "abc"}, {6, "abcdef", "abcdef"}, {6, "abcdefgh", "abcdef"}, {0, "x", ""},
  };
  for (const auto& c : cases) {
    services::ServiceBuffer buffer(c.width);
    buffer.fill('z');
    EXPECT_EQ(buffer.text(), std::string(c.width, 'z'));
    buffer.store(c.stored);
    EXPECT_EQ(buffer.text(), c.expected) << c.stored;
    EXPECT_EQ(buffer.data()[c.width], '\0');
  }
}

TEST(CompanyInfoAnswerTest, AnswerLinesAreDecoded) {
  const auto fields = services::companyInfoAnswerFields("codigo=0\r\nValor2=Caf%E9%20%26%20T%C9\nsin igual\n=x\r\nvacio=\n");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"codigo", "0"}));
  EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"valor2", "Caf\xE9 & T\xC9"}));
  EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"vacio", ""}));
  EXPECT_EQ(services::percentDecoded("100%"), "100%");
  EXPECT_EQ(services::percentDecoded("%4"), "%4");
  EXPECT_EQ(services::percentDecoded("%zz%41"), "%zzA");
}

// ---- The service end to end ------------------------------------------------------------------------

// What the test's service answers: the account kUser / kPassword, and per operation a reply that a
// test may replace.
class CompanyInfoTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    services::resetCompanyInfoForTests();
    os::setRegistryFile(path("registry.ini"));
    replies["coste"] = ok({{"valor1", ""}, {"valor2", "Ficha de empresa"}, {"valor3", ""}, {"valor4", "3,50"},
                           {"valor5", "2"}, {"valor6", "120,00"}, {"valor7", "116,50"}, {"etiqueta6", "Saldo"},
                           {"etiqueta7", "Saldo final"}});
    replies["datosfiscales"] = ok({{"valor1", "B12345678"}, {"valor2", "ACME IBÉRICA, S.L."}, {"valor5", "28001"},
                                   {"etiqueta1", "CIF"}, {"etiqueta2", "Razón social"}, {"etiqueta5", "C.P."}});
    replies["riesgo"] = ok({{"resultado", "1"}});
    replies["busquedacif"] = ok({{"resultado", "ACME"}});
    server = std::make_unique<TestInfoServer>([this](const ServiceRequest& r) { return reply(r); });
    setAddress(server->address());
    base::registerFunction("QZCCWEBBROWSE", base::Effects::None, [this](base::Args a) {
      browsed.push_back(a.empty() ? std::string() : a[0].text());
      return base::Value();
    });
  }
  void TearDown() override {
    services::resetCompanyInfoForTests();
    server.reset();
    os::setRegistryFile({});
    ServicesTest::TearDown();
  }

  static ServiceReply ok(std::vector<std::pair<std::string, std::string>> fields) {
    fields.insert(fields.begin(), {"codigo", "0"});
    return ServiceReply{200, serviceLines(fields)};
  }
  static ServiceReply failure(const std::string& code, bool inValue1 = false) {
    return ServiceReply{200, serviceLines({{"codigo", "1"}, {inValue1 ? "valor1" : "resultado", code}})};
  }

  ServiceReply reply(const ServiceRequest& r) {
    if (r.operation == "conexion") {
      if (r.fields.count("usuario") && r.fields.at("usuario") == kUser && r.fields.at("clave") == kPassword)
        return ok({{"sesion", kSession}, {"resultado", "OK"}});
      return failure("FAC_SGC_1000");
    }
    if (r.operation != "conexion" && (!r.fields.count("sesion") || r.fields.at("sesion") != kSession))
      return failure("6", r.operation == "coste" || r.operation == "datosfiscales");
    auto it = replies.find(r.operation);
    return it == replies.end() ? ServiceReply{404, ""} : it->second;
  }

  void setAddress(const std::string& address) {
    ASSERT_TRUE(os::registryWrite("HKEY_CURRENT_USER\\Software\\Zarn\\Corvalis", "Servidor", address));
  }

  // Answers the log-in dialog with the account (and presses 400); every other dialog with `other`.
  gui::ScopedModalHandler answerLoginThen(std::function<void(gui::ModalRun&)> other = {},
                                          std::string password = kPassword) {
    return answerWith([other, password](gui::ModalRun& run) {
      if (run.resourceName() == "20091") {
        run.typeText(101, kUser);
        run.typeText(102, password);
        run.press(400);
      } else if (other) {
        other(run);
      }
    });
  }

  void logIn() {
    auto answer = answerLoginThen();
    ASSERT_TRUE(services::CORVALIS_LOGIN());
    seen.clear();
  }

  std::vector<std::string> resources() const {
    std::vector<std::string> names;
    for (const auto& s : seen) names.push_back(s.resource);
    return names;
  }

  std::unique_ptr<TestInfoServer> server;
  std::map<std::string, ServiceReply> replies;
  std::vector<std::string> browsed;
};

TEST_F(CompanyInfoTest, WithoutAnAddressTheFeatureIsOffAndSaysSo) {
  ASSERT_TRUE(os::registryWrite("HKEY_CURRENT_USER\\Software\\Zarn\\Corvalis", "Servidor", std::nullopt));
  auto answer = acceptAll();
  EXPECT_FALSE(services::CORVALIS_LOGIN());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, gui::ModalKind::MessageBox);
  EXPECT_EQ(seen[0].text,
            "El servicio de información de empresas no está configurado: falta la dirección del servicio.");
  EXPECT_TRUE(server->requests().empty());
  // An address that is not http or https counts as none.
  setAddress("file:///etc/passwd");
  EXPECT_EQ(services::companyInfoAddress(), "");
  setAddress(" https://info.example.es/corvalis/ ");
  EXPECT_EQ(services::companyInfoAddress(), "https://info.example.es/corvalis");
  EXPECT_EQ(services::companyInfoSignUpAddress(),
            "https://info.example.es/servlet/app/portal/QZ/prod/ALTA_CONTRATO_SELECCION_CONTRATO");
}

// User and password go in the request's body: over plain http they would cross the network in
// clear, so only this machine's loopback may be spoken to without TLS.
TEST_F(CompanyInfoTest, APlainHttpAddressToAnotherMachineIsRefusedWithAClearMessage) {
  struct Row {
    const char* address;
    const char* used;  // what companyInfoAddress() answers
    bool refused;
  };
  const Row rows[] = {
      {"http://informa.example.es/corvalis", "", true},
      {"HTTP://informa.example.es/corvalis", "", true},
      {"http://127.0.0.1@informa.example.es/corvalis", "", true},
      {"http://127.0.0.1.example.es/corvalis", "", true},
      {"http://localhost.example.es/corvalis", "", true},
      {"http://10.0.0.5:8080/corvalis", "", true},
      {"http://127.0.0.1:8080/corvalis/", "http://127.0.0.1:8080/corvalis", false},
      {"http://127.1.2.3/corvalis", "http://127.1.2.3/corvalis", false},
      {"http://localhost:9000/corvalis", "http://localhost:9000/corvalis", false},
      {"http://[::1]:9000/corvalis", "http://[::1]:9000/corvalis", false},
      {"https://informa.example.es/corvalis", "https://informa.example.es/corvalis", false},
      // Judged by the host libcurl would connect to, not by how the text looks.
      {"http://127.0.0.1:1\\@192.0.2.2:18799/svc", "", true},
      {"http://localhost\\@evil.example.com", "", true},
      {"http://127.0.0.1%2f@x/", "", true},
      {"http://127.0.0.1:@x/", "", true},
      {"http://user@127.0.0.1/", "", true},
      {"http://:@127.0.0.1/corvalis", "", true},
      {"http://localhost./corvalis", "", true},
      {"http://127.0.0.1 @x/", "", true},
      {"http://[::1]/", "http://[::1]", false},
      {"http://[::ffff:127.0.0.1]/", "http://[::ffff:127.0.0.1]", false},
      {"http://127.1/", "http://127.1", false},
      {"http://0x7f.1/", "http://0x7f.1", false},
      {"HTTP://127.0.0.1/", "HTTP://127.0.0.1", false},
      {"http://%31%32%37.0.0.1/", "http://%31%32%37.0.0.1", false},
      {"http://localhost/", "http://localhost", false},
      {"https://example.com/", "https://example.com", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    setAddress(row.address);
    EXPECT_EQ(services::companyInfoAddress(), row.used);
    EXPECT_EQ(!services::companyInfoAddressRefusal().empty(), row.refused);
  }
  setAddress("http://informa.example.es/corvalis");
  auto answer = acceptAll();
  EXPECT_FALSE(services::CORVALIS_LOGIN());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, gui::ModalKind::MessageBox);
  EXPECT_EQ(seen[0].text,
            "La dirección del servicio de información de empresas (http://informa.example.es/corvalis) no es "
            "segura: con http:// el usuario y la contraseña viajarían sin cifrar. Indique una dirección https://.");
  EXPECT_TRUE(server->requests().empty());
}

// An address written in a form libcurl reads as this machine reaches the test's service: the check
// and the request read the address once, the same way.
TEST_F(CompanyInfoTest, AnAddressIsSentWhereItWasJudged) {
  const std::string address = server->address();
  const std::string port = address.substr(address.rfind(':'));
  for (const std::string host : {"%31%32%37.0.0.1", "127.1", "0x7f.0.0.1"}) {
    SCOPED_TRACE(host);
    setAddress("http://" + host + port);
    services::ServiceBuffer session(40), result(40);
    EXPECT_EQ(services::companyInfoConnect(kUser, kPassword, session, result), 0);
    EXPECT_EQ(session.text(), kSession);
  }
  EXPECT_EQ(server->operations(), (std::vector<std::string>{"conexion", "conexion", "conexion"}));
}

TEST_F(CompanyInfoTest, ACallWithoutALogInFailsWithAMessage) {
  auto answer = acceptAll();
  bool ok = true;
  EXPECT_TRUE(services::CORVALIS_PETICIONCOSTE(1, "B12345678", ok).isNil());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(services::CORVALIS_CONSUMO(1));
  services::CORVALIS_BUSQUEDACIFNIF("B12345678");
  EXPECT_EQ(services::CORVALIS_SHOWRISKLEVEL("B12345678"), "");
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& s : seen)
    EXPECT_EQ(s.text, "Debe iniciar la sesión en el servicio de información de empresas antes de hacer una petición.");
  EXPECT_TRUE(server->requests().empty());
  // By name, too, lOk comes back false.
  base::Value args[] = {base::Value(1.0), base::Value("B12345678"), base::Value(true)};
  EXPECT_TRUE(base::callFunction("CORVALIS_PETICIONCOSTE", args).isNil());
  EXPECT_FALSE(args[2].logicalOr(true));
}

TEST_F(CompanyInfoTest, ALogInOpensTheSessionOnceAndSendsTheCredentialsOnlyInTheBody) {
  {
    auto answer = answerLoginThen();
    EXPECT_TRUE(services::CORVALIS_LOGIN());
  }
  EXPECT_EQ(resources(), (std::vector<std::string>{"20091"}));
  EXPECT_EQ(seen[0].title, "Corvalis");
  EXPECT_EQ(seen[0].controls.at(101).substr(0, 9), "<Usuario>");
  ASSERT_EQ(server->operations(), (std::vector<std::string>{"conexion"}));
  const ServiceRequest request = server->requests()[0];
  EXPECT_EQ(request.fields.at("usuario"), kUser);
  EXPECT_EQ(request.fields.at("clave"), kPassword);  // "&clave=x" arrived as part of the value
  EXPECT_EQ(request.fields.size(), 2u);
  EXPECT_EQ(services::companyInfoSession()->E_cGetLoginName(), kUser);
  seen.clear();
  {
    auto answer = acceptAll();
    EXPECT_TRUE(services::CORVALIS_LOGIN());  // a valid session: no dialog
  }
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(CompanyInfoTest, ARefusedLogInShowsTheLostSessionThenTheErrorWithoutRetry) {
  bool retryShown = true;
  auto answer = answerLoginThen([&](gui::ModalRun& run) {
    if (run.resourceName() == "20095") retryShown = run.control(402)->isControlVisible();
  }, "otra");
  EXPECT_FALSE(services::CORVALIS_LOGIN());
  ASSERT_EQ(resources(), (std::vector<std::string>{"20091", "20094", "20095"}));
  const auto& error = seen[2];
  EXPECT_EQ(error.controls.at(90), "Acceso denegado.");
  EXPECT_EQ(error.controls.at(91), "No se ha podido realizar la conexión.");
  EXPECT_FALSE(retryShown);
  EXPECT_EQ(error.controls.at(401), "&Salir");
  // The typed password is shown in no dialog after the log-in's own (masked) field.
  for (std::size_t i = 1; i < seen.size(); ++i)
    for (const auto& [id, text] : seen[i].controls) EXPECT_EQ(text.find("otra"), std::string::npos) << id;
}

TEST_F(CompanyInfoTest, AFailedLogInNeverNestsAndOffersTheDialogABoundedNumberOfTimes) {
  // Whatever the service answers, a user who presses every retry offered sees the log-in at most
  // kMaxLoginAttempts times, each after the previous one closed.
  const struct {
    const char* name;
    ServiceReply connection;
    bool loggedIn;
  } cases[] = {
      {"access denied", failure("FAC_SGC_1000"), false},
      {"service interrupted", failure("FAC_SGC_1"), false},
      {"lost session", failure("6"), false},
      {"HTTP error", ServiceReply{503, ""}, false},
      {"malformed", ServiceReply{200, "hola"}, false},
      {"no information, which keeps the user logged in", failure("DATA_0"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services::resetCompanyInfoForTests();
    seen.clear();
    const ServiceReply connection = c.connection;
    server = std::make_unique<TestInfoServer>([connection](const ServiceRequest&) { return connection; });
    setAddress(server->address());
    int deepest = 0;
    auto answer = answerWith([&](gui::ModalRun& run) {
      deepest = std::max(deepest, gui::modalDepth());
      if (run.resourceName() == "20091") {
        run.typeText(101, kUser);
        run.typeText(102, kPassword);
        run.press(400);
      } else if (run.resourceName() != "20095" || !run.press(402)) {
        run.pressButton(1);
      }
    });
    EXPECT_EQ(services::CORVALIS_LOGIN(), c.loggedIn);
    int logins = 0;
    for (const auto& s : seen) logins += s.resource == "20091" ? 1 : 0;
    EXPECT_GE(logins, 1);
    EXPECT_LE(logins, services::kMaxLoginAttempts);
    EXPECT_EQ(deepest, 1);  // no dialog was opened from inside another
    EXPECT_LE(server->requests().size(), static_cast<std::size_t>(services::kMaxLoginAttempts));
  }
}

TEST_F(CompanyInfoTest, AConfirmedFiscalDataRequestAnswersLabelsAndValues) {
  logIn();
  auto answer = answerWith([](gui::ModalRun& run) { run.press(400); });
  bool ok = false;
  const base::Value data = services::CORVALIS_PETICIONCOSTE(1, "B-12 345&x=1", ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(resources(), (std::vector<std::string>{"20093"}));
  const auto& cost = seen[0];
  EXPECT_EQ(cost.controls.at(94), "Integración de datos");
  EXPECT_EQ(base::trim(cost.controls.at(101)), kUser);
  EXPECT_EQ(base::trim(cost.controls.at(102)), "120,00");
  EXPECT_EQ(base::trim(cost.controls.at(103)), "116,50");
  EXPECT_EQ(base::trim(cost.controls.at(104)), "3,50");
  EXPECT_EQ(base::trim(cost.controls.at(105)), "Consumo de Saldo Euros");
  EXPECT_EQ(cost.controls.at(95), "Saldo");
  EXPECT_EQ(server->operations(), (std::vector<std::string>{"conexion", "coste", "datosfiscales"}));
  const ServiceRequest asked = server->requests()[1];
  EXPECT_EQ(asked.fields.at("producto"), "XML_ETIQUETA_EMPRESA");
  EXPECT_EQ(asked.fields.at("cif"), "B-12 345&x=1");
  EXPECT_EQ(asked.fields.count("x"), 0u);
  ASSERT_TRUE(data.isArray());
  const base::Array& pair = *data.array();
  ASSERT_EQ(pair.size(), 2u);
  ASSERT_EQ(pair[0].array()->size(), 10u);
  ASSERT_EQ(pair[1].array()->size(), 10u);
  EXPECT_EQ((*pair[0].array())[1].text(), "Razón social");
  EXPECT_EQ((*pair[1].array())[1].text(), "ACME IBÉRICA, S.L.");
  EXPECT_EQ((*pair[1].array())[4].text(), "28001");
}

TEST_F(CompanyInfoTest, ARefusedCostFetchesNothing) {
  logIn();
  auto answer = answerWith([](gui::ModalRun& run) { run.press(401); });
  bool ok = true;
  EXPECT_TRUE(services::CORVALIS_PETICIONCOSTE(2, "B12345678", ok).isNil());
  EXPECT_FALSE(ok);
  EXPECT_EQ(resources(), (std::vector<std::string>{"20093"}));
  EXPECT_EQ(seen[0].controls.at(94), "Evaluación de Riesgo");
  EXPECT_EQ(server->operations(), (std::vector<std::string>{"conexion", "coste"}));
  EXPECT_EQ(server->requests()[1].fields.at("producto"), "XML_CALIFICACION_SOLVENCIA");
}

TEST_F(CompanyInfoTest, AKindWithoutAProductAsksForNothing) {
  logIn();
  auto answer = acceptAll();
  for (int kind : {0, 3, -1}) {
    bool ok = true;
    EXPECT_TRUE(services::CORVALIS_PETICIONCOSTE(kind, "B12345678", ok).isNil()) << kind;
    EXPECT_FALSE(ok) << kind;
  }
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(server->operations(), (std::vector<std::string>{"conexion"}));
}

TEST_F(CompanyInfoTest, TheSearchByNameSendsBothTextsAndShowsAFailure) {
  logIn();
  replies["busquedarazonsocial"] = ok({{"resultado", "ACME"}});
  {
    auto answer = acceptAll();
    services::CORVALIS_BUSQUEDARAZONSOCIAL("ACME IBÉRICA", "Madrid");
    EXPECT_TRUE(seen.empty());
  }
  EXPECT_EQ(services::companyInfoSession()->E_GetResultado(), "ACME");
  const ServiceRequest asked = server->requests().back();
  EXPECT_EQ(asked.fields.at("texto1"), "ACME IBÉRICA");
  EXPECT_EQ(asked.fields.at("texto2"), "Madrid");
  replies["busquedarazonsocial"] = failure("DATA_101");
  auto answer = answerWith([](gui::ModalRun& run) { run.press(401); });
  services::CORVALIS_BUSQUEDARAZONSOCIAL("X", "");
  ASSERT_EQ(resources(), (std::vector<std::string>{"20095"}));
  EXPECT_EQ(seen[0].controls.at(90), "Información no disponible o cif no válido.");
}

TEST_F(CompanyInfoTest, AnInsufficientBalanceStopsBeforeTheConfirmation) {
  logIn();
  replies["coste"] = failure("FAC_SGC_1006", true);
  auto answer = acceptAll();
  bool ok = true;
  EXPECT_TRUE(services::CORVALIS_PETICIONCOSTE(1, "B12345678", ok).isNil());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(seen.empty());
  const services::EInforma& session = *services::companyInfoSession();
  EXPECT_EQ(session.E_GetResultMsg(), "Saldo insuficiente.");
  EXPECT_TRUE(session.E_IsLoggedIn());
  EXPECT_FALSE(session.E_CanContinue());
}

TEST_F(CompanyInfoTest, FailedRequestsEndInTheErrorDialog) {
  const struct {
    const char* name;
    ServiceReply fiscalData;
    const char* message;
    bool retry;
  } cases[] = {
      {"HTTP error", ServiceReply{500, "fallo"}, "Error en la Conexión internet.", false},
      {"malformed answer", ServiceReply{200, "<html>no</html>"}, "No se ha podido acceder a la información solicitada.",
       false},
      {"number that is not one", ServiceReply{200, "codigo=0x\r\n"}, "No se ha podido acceder a la información solicitada.",
       false},
      {"an answer far too long", ServiceReply{200, "codigo=0\r\n" + std::string(2 << 20, 'a')},
       "Error en la Conexión internet.", false},
      {"information not available", failure("DATA_0", true), "Información no disponible.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services::resetCompanyInfoForTests();
    logIn();
    replies["datosfiscales"] = c.fiscalData;
    bool retryShown = false;
    auto answer = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == "20095") retryShown = run.control(402)->isControlVisible();
      if (run.resourceName() == "20093") run.press(400);
      else run.press(401);
    });
    bool ok = true;
    EXPECT_TRUE(services::CORVALIS_PETICIONCOSTE(1, "B12345678", ok).isNil());
    EXPECT_FALSE(ok);
    ASSERT_EQ(resources(), (std::vector<std::string>{"20093", "20095"}));
    EXPECT_EQ(seen[1].controls.at(90), c.message);
    EXPECT_EQ(retryShown, c.retry);
    EXPECT_EQ(seen[1].controls.at(401), c.retry ? "&Cancelar" : "&Salir");
    seen.clear();
  }
}

TEST_F(CompanyInfoTest, AServerThatIsDownFailsTheRequestCleanly) {
  logIn();
  server->stop();
  auto answer = acceptAll();
  bool ok = true;
  EXPECT_TRUE(services::CORVALIS_PETICIONCOSTE(1, "B12345678", ok).isNil());
  EXPECT_FALSE(ok);
  EXPECT_EQ(services::companyInfoSession()->E_GetResultMsg(), "Error en la Conexión internet.");
  EXPECT_FALSE(services::companyInfoSession()->E_CanContinue());
}

TEST_F(CompanyInfoTest, ALostSessionAsksForTheLogInAgain) {
  logIn();
  replies["coste"] = failure("FAC_SGC_1019", true);
  {
    auto answer = acceptAll();
    bool ok = true;
    EXPECT_TRUE(services::CORVALIS_PETICIONCOSTE(1, "B12345678", ok).isNil());
  }
  EXPECT_EQ(resources(), (std::vector<std::string>{"20094"}));
  EXPECT_FALSE(services::companyInfoSession()->hasValidSession());
  seen.clear();
  auto answer = answerLoginThen();
  EXPECT_TRUE(services::CORVALIS_LOGIN());
  EXPECT_EQ(resources(), (std::vector<std::string>{"20091"}));
}

TEST_F(CompanyInfoTest, TheRiskRequestShowsTheTrafficLight) {
  logIn();
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20096") {
      run.press(400);  // the search by tax id, the dialog stays open
      run.press(401);
    } else {
      run.press(400);
    }
  });
  bool ok = false;
  const base::Value level = services::CORVALIS_PETICIONCOSTE(2, "B12345678", ok, true);
  EXPECT_TRUE(ok);
  ASSERT_TRUE(level.isText());
  EXPECT_EQ(level.text(), "1");
  ASSERT_EQ(resources(), (std::vector<std::string>{"20093", "20096"}));
  EXPECT_EQ(seen[1].controls.at(90), "Evaluación de Riesgo");
  EXPECT_EQ(seen[1].controls.at(91), "RIESGO MODERADO");
  EXPECT_EQ(server->operations(), (std::vector<std::string>{"conexion", "coste", "riesgo", "busquedacif"}));
}

TEST(CompanyInfoRiskTest, EveryLevelHasItsLightAndLines) {
  const struct {
    const char* level;
    const char* bitmap;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"0", "CORVALIS_SEMAFORO_VERDE", "Evaluación de Riesgo", "RIESGO BAJO"},
      {"1", "CORVALIS_SEMAFORO_AMARILLO", "Evaluación de Riesgo", "RIESGO MODERADO"},
      {"2", "CORVALIS_SEMAFORO_ROJO", "Evaluación de Riesgo", "RIESGO ELEVADO"},
      {"3", "CORVALIS_SEMAFORO_ROJO", "Evaluación de Riesgo : <desconocida>", "RIESGO NO COMPROBADO"},
      {"", "CORVALIS_SEMAFORO_ROJO", "Evaluación de Riesgo : <desconocida>", "RIESGO NO COMPROBADO"},
  };
  for (const auto& c : cases) {
    const services::RiskLevelView view = services::riskLevelView(c.level);
    EXPECT_EQ(view.cBitmap, c.bitmap) << c.level;
    EXPECT_EQ(view.cLine1, c.line1) << c.level;
    EXPECT_EQ(view.cLine2, c.line2) << c.level;
  }
  EXPECT_NE(services::riskLevelView("0").cLine3.find(". \n\rRepresentan"), std::string::npos);
  EXPECT_EQ(services::riskLevelView("3").cLine3, "");
}

TEST_F(CompanyInfoTest, UnansweredValuesStayFilledAndBounded) {
  logIn();
  // The service answers the number only, then a value longer than its buffer.
  replies["coste"] = ok({{"valor5", std::string(300, '7')}});
  const services::ServiceAnswer answer = services::EINFORMA_PETICIONCOSTE(kSession, services::kFiscalDataProduct, "X");
  ASSERT_EQ(answer.values.size(), services::kCostPairs);
  EXPECT_EQ(answer.nResult, 0);
  EXPECT_EQ(answer.values[1], std::string(256, 'z'));
  EXPECT_EQ(answer.values[4], std::string(6, '7'));
  EXPECT_EQ(answer.labels[6], std::string(40, 'z'));
  // By name the answer is one array: the number, the seven values, the seven labels.
  base::Value args[] = {base::Value(kSession), base::Value("XML_ETIQUETA_EMPRESA"), base::Value("X")};
  const base::Value byName = base::callFunction("EINFORMA_PETICIONCOSTE", args);
  ASSERT_EQ(byName.array()->size(), 15u);
  EXPECT_EQ((*byName.array())[0].number(), 0);
}

TEST_F(CompanyInfoTest, TheSignUpAndTheMakersPagesOpenThroughTheLauncher) {
  services::CORVALIS_LANZAREGISTRO();
  services::CORVALIS_LANZABUSCADOR();
  const std::string origin = server->address().substr(0, server->address().rfind('/'));
  EXPECT_EQ(browsed, (std::vector<std::string>{origin + "/servlet/app/portal/QZ/prod/ALTA_CONTRATO_SELECCION_CONTRATO",
                                                std::string(services::kMakerHomePage) + "corvalis"}));
  // The log-in's third button opens the sign-up page too.
  browsed.clear();
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20091") run.press(402);
  });
  EXPECT_FALSE(services::CORVALIS_LOGIN());
  EXPECT_EQ(browsed.size(), 1u);
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(CompanyInfoTest, TheGlobalLogOutForgetsTheSession) {
  logIn();
  base::callFunction("CORVALIS_GLOBAL_LOGOUT");
  EXPECT_EQ(services::companyInfoSession(), nullptr);
  auto answer = answerLoginThen();
  EXPECT_TRUE(services::CORVALIS_LOGIN());
  EXPECT_EQ(resources(), (std::vector<std::string>{"20091"}));
}

TEST_F(CompanyInfoTest, TheProgressMeterGoesRoundInTenSteps) {
  services::CompanyInfoProgress progress("INICIANDO SESION");
  for (int i = 0; i < 10; ++i) progress.step();
  EXPECT_EQ(progress.position(), 10);
  progress.step();
  EXPECT_EQ(progress.position(), 1);
  progress.end();
}

}  // namespace
