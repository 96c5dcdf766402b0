// Mail: the lists handed to the component, the result texts, the component missing, and mails sent
// through the stand-in to a small SMTP sink on 127.0.0.1 that the test runs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "fixtures/tables.h"
#include "os/ini.h"
#include "services/office_suite.h"
#include "services_test_support.h"

namespace {

using services::testing::ServicesTest;

// The entry layout the mail routines read: address, name, kind. The kind is a value and not a
// number so that a test can also pass an empty text.
base::Value recipient(const char* address, base::Value kind) {
  return base::Value::makeArray({base::Value(address), base::Value("Nombre"), kind});
}

// ---- Lists ---------------------------------------------------------------------------------------

TEST(MailListsTest, RecipientsGoToTheListOfTheirKind) {
  // Kind 1 goes to the main list, and so do a missing kind and an empty text. Kind 2 is a copy and
  // 3 a blind copy. A 0 is not treated as missing: it lands among the blind copies.
  const base::Value list = base::Value::makeArray({
      recipient("uno@a.es", base::Value(1.0)),
      recipient("dos@a.es", base::Value(2.0)),
      recipient("tres@a.es", base::Value(3.0)),
      base::Value::makeArray({base::Value("cuatro@a.es")}),
      recipient("cinco@a.es", base::Value("")),
      recipient("seis@a.es", base::Value(0.0)),
  });
  const services::MailAddressLists got = services::mailAddressLists(list);
  // Addresses keep the order of the input within their list, joined with a comma and a blank.
  EXPECT_EQ(got.to, "uno@a.es, cuatro@a.es, cinco@a.es");
  EXPECT_EQ(got.cc, "dos@a.es");
  EXPECT_EQ(got.bcc, "tres@a.es, seis@a.es");
}

TEST(MailListsTest, AttachmentsAreTrimmedJoinedAndRefusedWhenANameHoldsTheSeparator) {
  // The separator is "|". Names are trimmed and blank ones skipped, and an entry that is itself an
  // array counts by its first element. A name that contains "|" could not be told from two names
  // after joining, so the whole list is refused.
  const struct {
    const char* name;
    base::Value files;
    // nullopt is the refusal; an empty string means there is nothing to attach, which is also the
    // answer for a value that is no array.
    std::optional<std::string> expected;
  } cases[] = {
      {"none", base::Value::makeArray(), std::string()},
      {"not an array", base::Value(), std::string()},
      {"an empty name and two files",
       base::Value::makeArray({base::Value("  "), base::Value(" /tmp/a.pdf "), base::Value("/tmp/b.txt")}),
       std::string("/tmp/a.pdf|/tmp/b.txt")},
      {"entries as arrays",
       base::Value::makeArray({base::Value::makeArray({base::Value("/tmp/a.pdf"), base::Value("A")}), base::Value("/tmp/c")}),
       std::string("/tmp/a.pdf|/tmp/c")},
      {"a name with the separator", base::Value::makeArray({base::Value("/tmp/a.pdf"), base::Value("/tmp/x|y.txt")}),
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(services::mailAttachmentList(c.files), c.expected) << c.name;
}

TEST(MailCodesTest, EveryCodeHasItsTextAndOthersNone) {
  const std::map<int, std::string> expected = {
      {1, "Abortado por el usuario"},
      {2, "Fallo general "},
      {3, "Login erroneo"},
      {4, "Disco lleno"},
      {5, "Memoria insuficiente"},
      {6, "Acceso denegado"},
      {7, ""},
      {8, "Demasiadas sesiones abiertas"},
      {9, "Demasiados ficheros"},
      {10, "Demasiados contactos"},
      {11, "Fichero adjunto no encontrado"},
      {12, "Error al abrir fichero adjunto"},
      {13, "Error de escritura fichero adjunto"},
      {14, "Destinatario desconocido"},
      {15, "Tipo erroneo"},
      {16, "Sin mensaje"},
      {17, "Mensaje invalido"},
      {18, "Texto demasiado largo"},
      {19, "Sesión inválida"},
      {20, "Tipo no soportado"},
      {21, "Destinatario ambiguo"},
      {22, "Mensaje en uso"},
      {23, "Error de red"},
      {24, "Campos editables invalidos"},
      {25, "Destinatario inválido"},
      {26, "No soportado"},
  };
  // Runs past both ends of the table, so -2 to 0, 27 and 28 are checked to have no text. Code 7 is
  // in the table with an empty text and gives the same answer.
  for (int n = -2; n <= 28; ++n) {
    const auto it = expected.find(n);
    EXPECT_EQ(services::CERRORCODE(n), it == expected.end() ? "" : it->second) << n;
  }
  // GETERRORMAPI has its own range and wording: code 26 has a text in CERRORCODE and none here,
  // and code 1 is worded differently in the two.
  EXPECT_EQ(services::GETERRORMAPI(0), "");
  EXPECT_EQ(services::GETERRORMAPI(1), "Operación cancelada");
  EXPECT_EQ(services::GETERRORMAPI(3), "Ha habido un problema al intentar utilizar su cliente de correo.\r\nInténtelo más tarde");
  EXPECT_EQ(services::GETERRORMAPI(25), "Operación no válida");
  EXPECT_EQ(services::GETERRORMAPI(26), "");
}

// ---- Components missing ------------------------------------------------------------------------------

class MailTest : public ServicesTest {};

// Calls that answer a number give -1 and calls that answer a text give an empty one. -1 stays
// apart from 0, the answer of a mail that was sent, and from the positive codes of CERRORCODE.
TEST_F(MailTest, EveryCallAnswersItsFailureValueWhenItsComponentIsMissing) {
  withoutComponents();
  // Kept in a variable so that it stays in force for the whole test; any dialog would be answered,
  // and noted in `seen`, instead of blocking.
  auto answer = acceptAll();
  EXPECT_EQ(services::ZARNMAILSENDMAIL("", 1, 1, "a@b.es", "", "", "S", "B", ""), -1);
  EXPECT_EQ(services::ZARNSENDMAIL("S", "B", false, base::Value::makeArray({recipient("a@b.es", base::Value(1.0))}),
                                   base::Value::makeArray()),
            -1);
  EXPECT_EQ(services::ZARNMAILSHOWDATADIALOG(""), -1);
  EXPECT_EQ(services::ZARNMAILGETSERVERADDRESS(""), "");
  EXPECT_EQ(services::ZARNMAILGETPASSWORD(""), "");
  EXPECT_EQ(services::ZARNMAILGETSERVERPORT(""), -1);
  EXPECT_EQ(services::ZARNMAILGETUSINGSSL(""), -1);
  EXPECT_EQ(services::ZARNMAILGETUSINGMAPI(""), -1);
  EXPECT_EQ(services::MAPISENDMAIL("S", "B", base::Value::makeArray(), base::Value::makeArray()), -1);
  EXPECT_EQ(services::SHOWSUITESELECTION(std::string()), -1);
  EXPECT_EQ(services::GETSUITESELECTION(std::string()), -1);
  EXPECT_EQ(services::CGETFILEEX("*.dbf", "Abrir", 1, path("NoExiste")), "");
  EXPECT_EQ(services::CGETFILEEX("*.dbf", "Guardar", 1, path("NoExiste"), true, "a.dbf"), "");
  EXPECT_EQ(services::CGETFOLDEREX("Carpeta", path("NoExiste")), "");
  EXPECT_TRUE(seen.empty());  // nothing was shown
}

TEST_F(MailTest, AnAttachmentNameHoldingTheSeparatorIsRefusedBeforeTheComponent) {
  withoutComponents();  // the component would answer -1: the refusal comes first
  // The name alone causes the refusal: no such file is created, and the answer is still not the
  // one for a missing attachment.
  const base::Value files = base::Value::makeArray({base::Value(path("a|b.txt"))});
  EXPECT_EQ(services::ZARNSENDMAIL("S", "B", false, base::Value::makeArray({recipient("a@b.es", base::Value(1.0))}), files),
            services::kRefusedAttachmentCode);
  // The text is the one the table above gives for code 12, so a caller can report the refusal like
  // any other result.
  EXPECT_EQ(services::CERRORCODE(services::kRefusedAttachmentCode), "Error al abrir fichero adjunto");
}

// ---- The SMTP sink -------------------------------------------------------------------------------

// A one-connection SMTP server on 127.0.0.1 that accepts everything and keeps what it received.
class SmtpSink {
 public:
  // The port is left at zero, which makes the system pick a free one; getsockname then tells
  // which. The socket is already listening when the constructor returns, so a client may connect
  // before the thread has reached accept().
  SmtpSink() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    // The system reports the port in network byte order.
    port_ = ntohs(a.sin_port);
    // Started last: serve() uses the listener, and by now all the members it writes to are
    // constructed.
    thread_ = std::thread([this] { serve(); });
  }
  // Shutting the listener down wakes a thread still waiting for a client, so a test that never
  // connected does not sit out the ten seconds. The descriptor is closed after the join, when the
  // thread can no longer use it.
  ~SmtpSink() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  // Fixed before the thread starts, so it can be read while the server runs.
  int port() const { return port_; }
  // Everything received, once the client has quit.
  void finish() {
    // The thread writes the public fields without a lock, so a test has to call this before it
    // reads them. The destructor checks joinable() as well, and a second join is skipped.
    if (thread_.joinable()) thread_.join();
  }

  // The address as sent, with its angle brackets.
  std::string mailFrom;
  std::vector<std::string> rcptTo;
  std::string auth;  // the decoded PLAIN credentials: "\0user\0password"
  // The message without the line holding the final dot; each line ends in "\n" where the wire had
  // "\r\n", and so the tests look for "\n".
  std::string data;

 private:
  // A line from the client; "" when the connection ended or nothing came for a while.
  bool readLine(int fd, std::string& line) {
    line.clear();
    while (true) {
      // A read may bring several lines or part of one. One line is taken per call and the rest
      // stays in buffer_ for the next, so the socket is read just when no whole line is waiting.
      const size_t eol = buffer_.find("\r\n");
      if (eol != std::string::npos) {
        line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 2);
        return true;
      }
      pollfd p{fd, POLLIN, 0};
      // Zero is the timeout of ten seconds and a negative value an error; both end the
      // conversation, so a silent client cannot hang the test.
      if (::poll(&p, 1, 10000) <= 0) return false;
      char chunk[4096];
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  void say(int fd, const std::string& text) { (void)::write(fd, text.data(), text.size()); }
  // Six bits are collected per digit, and a byte is taken whenever eight are available. For "QUI="
  // the digits are 16, 20 and 8: after the second, 12 bits hold 1044, and 1044 >> 4 is 65, "A";
  // after the third, 10 bits are pending, and the low byte of 66824 >> 2 is 66, "B".
  static std::string decode64(const std::string& in) {
    std::string out;
    int bits = 0, value = 0;
    for (char c : in) {
      const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      const char* at = std::strchr(digits, c);
      // The test for '\0' is needed because strchr also finds the terminator of the digit string,
      // which would count as a digit of 64.
      if (c == '=' || at == nullptr || c == '\0') continue;
      value = (value << 6) | static_cast<int>(at - digits);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        // Bits already used stay in `value` above the new ones; the mask leaves them out.
        out.push_back(static_cast<char>((value >> bits) & 0xFF));
      }
    }
    return out;
  }
  // Serves one client and then ends, which is what lets finish() return. The commands are accepted
  // in whatever order they come, without checking the sequence.
  void serve() {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return;
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    say(fd, "220 sink ESMTP\r\n");
    std::string line;
    while (readLine(fd, line)) {
      if (line.starts_with("EHLO")) {
        // In a reply of several lines a hyphen follows the code on all but the last. PLAIN is the
        // one login method offered, and encryption is not announced.
        say(fd, "250-sink\r\n250-AUTH PLAIN\r\n250 OK\r\n");
      } else if (line.starts_with("AUTH PLAIN")) {
        // "AUTH PLAIN " has 11 characters. The client may put the credentials after them or wait
        // for the 334 prompt and send them on a line of their own; both ways end in the same
        // decoding.
        std::string credentials = line.size() > 11 ? line.substr(11) : "";
        if (credentials.empty()) {
          say(fd, "334 \r\n");
          readLine(fd, credentials);
        }
        auth = decode64(credentials);
        say(fd, "235 ok\r\n");
      } else if (line.starts_with("MAIL FROM:")) {
        mailFrom = line.substr(10);
        say(fd, "250 ok\r\n");
      } else if (line.starts_with("RCPT TO:")) {
        rcptTo.push_back(line.substr(8));
        say(fd, "250 ok\r\n");
      } else if (line == "DATA") {
        say(fd, "354 go\r\n");
        while (readLine(fd, line) && line != ".") data += line + "\n";
        // Sent after the line with the single dot, or when the connection broke off in the middle
        // of the message.
        say(fd, "250 queued\r\n");
      } else if (line.starts_with("QUIT")) {
        say(fd, "221 bye\r\n");
        break;
      } else {
        // Commands without a case of their own are agreed to, so the client can go on.
        say(fd, "250 ok\r\n");
      }
    }
    ::close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Bytes received and not yet handed out as lines; it has to last from one readLine call to the
  // next.
  std::string buffer_;
};

// The headers of a received message (up to the first blank line).
std::string headersOf(const std::string& data) { return data.substr(0, data.find("\n\n") + 1); }

class SmtpTest : public ServicesTest {
 protected:
  // A configuration file for the sink's account.
  std::string accountFile(int port, const char* user = "") {
    // Each test has its own call to path(), and the same file name is written again for a new
    // account.
    const std::string file = path("correo.ini");
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
    // returns a string does not allow.
    EXPECT_TRUE(os::iniWrite(file, "Cuenta", "Servidor", "127.0.0.1"));
    EXPECT_TRUE(os::iniWrite(file, "Cuenta", "Puerto", std::to_string(port)));
    EXPECT_TRUE(os::iniWrite(file, "Cuenta", "Seguridad", "0"));
    // An empty user is the account without login; the password is written in either case.
    EXPECT_TRUE(os::iniWrite(file, "Cuenta", "Usuario", user));
    EXPECT_TRUE(os::iniWrite(file, "Cuenta", "Clave", "s3creta"));
    EXPECT_TRUE(os::iniWrite(file, "Cuenta", "Direccion", "empresa@zarn.es"));
    return file;
  }
};

// The kinds show in two places: the envelope names all three recipients, one RCPT TO for each,
// while the headers name just the first two.
TEST_F(SmtpTest, AMailReachesEachRecipientByKindWithSubjectBodyAndNoAttachment) {
  SmtpSink sink;
  const std::string config = accountFile(sink.port());
  const base::Value recipients = base::Value::makeArray({
      recipient("uno@a.es", base::Value(1.0)),
      recipient("dos@a.es", base::Value(2.0)),
      recipient("tres@a.es", base::Value(3.0)),
  });
  EXPECT_EQ(services::ZARNSENDMAIL("Informe de copia", "Copia terminada.\r\nTodo correcto.", false, recipients,
                                   base::Value::makeArray(), config),
            0);
  // The send has returned, but the server thread may still be on its last lines; the fields are
  // read after it has ended.
  sink.finish();
  EXPECT_EQ(sink.mailFrom, "<empresa@zarn.es>");
  EXPECT_EQ(sink.rcptTo, (std::vector<std::string>{"<uno@a.es>", "<dos@a.es>", "<tres@a.es>"}));
  // The account has no user, so the client does not log in although the sink offers it.
  EXPECT_TRUE(sink.auth.empty());
  const std::string headers = headersOf(sink.data);
  EXPECT_NE(headers.find("To: uno@a.es\n"), std::string::npos);
  EXPECT_NE(headers.find("Cc: dos@a.es\n"), std::string::npos);
  EXPECT_EQ(headers.find("tres@a.es"), std::string::npos);  // a blind copy is in no header
  EXPECT_NE(headers.find("Subject: Informe de copia\n"), std::string::npos);
  EXPECT_NE(sink.data.find("Copia terminada.\nTodo correcto.\n"), std::string::npos);
  EXPECT_EQ(sink.data.find("filename="), std::string::npos);
}

TEST_F(SmtpTest, AttachmentsTravelWholeAndTheAccountLogsIn) {
  SmtpSink sink;
  const std::string config = accountFile(sink.port(), "empresa");
  std::string binary;
  // 7 and 256 share no factor, so the low byte of i * 7 goes through all 256 values before
  // repeating. The file thus holds zeros, line ends and bytes above 127, which would not survive
  // being sent as text.
  for (int i = 0; i < 1000; ++i) binary.push_back(static_cast<char>(i * 7));
  fixtures::writeBytes(path("copia.zip"), binary);
  fixtures::writeBytes(path("_INFORME.TXT"), "Informe\r\n");
  const base::Value files = base::Value::makeArray({base::Value(path("copia.zip")), base::Value(path("_INFORME.TXT"))});
  EXPECT_EQ(services::ZARNSENDMAIL("Señal", "Adjuntos", false,
                                   base::Value::makeArray({recipient("uno@a.es", base::Value(1.0))}), files, config),
            0);
  sink.finish();
  // The length is given because the text starts with a zero byte: 1 + 7 + 1 + 7 = 16.
  EXPECT_EQ(sink.auth, std::string("\0empresa\0s3creta", 16));
  // A subject beyond ASCII travels as an encoded word of its UTF-8.
  EXPECT_NE(headersOf(sink.data).find("Subject: =?UTF-8?B?U2XDsWFs?="), std::string::npos);
  for (const auto& [name, content] : {std::pair<std::string, std::string>{"copia.zip", binary},
                                      std::pair<std::string, std::string>{"_INFORME.TXT", "Informe\r\n"}}) {
    const size_t at = sink.data.find("filename=\"" + name + "\"");
    ASSERT_NE(at, std::string::npos) << name;
    // The headers of the part end at the first blank line after its file name; the two line ends
    // are skipped to reach the content.
    const size_t start = sink.data.find("\n\n", at) + 2;
    // A line starting with "--" is the boundary of the next part. The hyphen is not a base64
    // digit, so the encoded content cannot contain it.
    const size_t end = sink.data.find("\n--", start);
    std::string encoded = sink.data.substr(start, end - start);
    std::erase(encoded, '\n');
    std::string decoded;
    {
      int bits = 0, value = 0;
      const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      for (char c : encoded) {
        const size_t d = digits.find(c);
        // Skips the "=" padding at the end, which is no digit.
        if (d == std::string::npos) continue;
        value = (value << 6) | static_cast<int>(d);
        bits += 6;
        if (bits >= 8) {
          bits -= 8;
          decoded.push_back(static_cast<char>((value >> bits) & 0xFF));
        }
      }
    }
    EXPECT_EQ(decoded, content) << name;
  }
}

// Nothing can be reached at this address, and still the first two cases answer 14 and 11 instead
// of the network error 23: recipients and attachments are checked before connecting.
TEST_F(SmtpTest, TheComponentRefusesWhatItCannotSend) {
  const std::string config = accountFile(1);  // nothing listens on port 1
  const base::Value to = base::Value::makeArray({recipient("uno@a.es", base::Value(1.0))});
  const struct {
    const char* name;
    base::Value recipients;
    base::Value files;
    int code;
  } cases[] = {
      {"no recipient", base::Value::makeArray(), base::Value::makeArray(), 14},
      {"attachment missing", to, base::Value::makeArray({base::Value(path("falta.pdf"))}), 11},
      {"server unreachable", to, base::Value::makeArray(), 23},
  };
  for (const auto& c : cases) EXPECT_EQ(services::ZARNSENDMAIL("S", "B", false, c.recipients, c.files, config), c.code) << c.name;
  // The configuration file was never written, so there is no account to use; the answer 3 has the
  // text "Login erroneo" in CERRORCODE.
  EXPECT_EQ(services::ZARNSENDMAIL("S", "B", false, to, base::Value::makeArray(), path("sin_cuenta.ini")), 3);
}

TEST_F(SmtpTest, WithItsDialogTheComponentSendsWhatWasTypedAndKeepsTheAccountPrivate) {
  SmtpSink sink;
  // The file does not exist yet: the account comes entirely from what is typed in the dialog.
  const std::string config = path("nueva.ini");
  std::string maskedEcho;
  auto answer = answerWith([&](gui::ModalRun& run) {
    EXPECT_EQ(run.title(), "Enviar correo electrónico");
    run.typeText(101, "jefe@a.es");
    run.typeText(104, "Incidencia");
    run.typeText(105, "Adjunto el informe.");
    run.typeText(110, "127.0.0.1");
    run.typeText(111, std::to_string(sink.port()));
    run.select(112, 1);
    run.typeText(113, "empresa");
    run.typeText(114, "s3creta");
    run.typeText(115, "empresa@zarn.es");
    // displayText() gives what the field shows, not what it holds. It is read before the button is
    // pressed, while the dialog and its controls still exist.
    maskedEcho = static_cast<QLineEdit*>(run.control(114)->widget())->displayText().toStdString();
    run.pressButton(1);
  });
  // The call returns after the handler has filled in the dialog and pressed its button; the empty
  // arguments are replaced by what was typed.
  EXPECT_EQ(services::ZARNMAILSENDMAIL(config, 1, 1, "", "", "", "", "", ""), 0);
  sink.finish();
  EXPECT_EQ(sink.rcptTo, (std::vector<std::string>{"<jefe@a.es>"}));
  EXPECT_NE(headersOf(sink.data).find("Subject: Incidencia\n"), std::string::npos);
  EXPECT_NE(maskedEcho, "s3creta");
  // The account is remembered, in a file only its owner can read or write.
  EXPECT_EQ(os::iniRead(config, "Cuenta", "Servidor"), "127.0.0.1");
  struct stat st {};
  ASSERT_EQ(::stat(config.c_str(), &st), 0);
  // The mask leaves the nine permission bits out of the file type and other flags in st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The getters read back the file that the dialog's account was saved to.
  EXPECT_EQ(services::ZARNMAILGETUSERNAME(config), "empresa");
  EXPECT_EQ(services::ZARNMAILGETSERVERPORT(config), sink.port());
  EXPECT_EQ(services::ZARNMAILGETUSINGMAPI(config), 0);
}

// The address and texts passed in would be enough to try a send; pressing button 2 ends the call
// with code 1 instead.
TEST_F(SmtpTest, CancellingTheComponentsDialogAnswersUserAbort) {
  auto answer = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
  EXPECT_EQ(services::ZARNMAILSENDMAIL(path("x.ini"), 1, 0, "a@b.es", "", "", "S", "B", ""), 1);
  EXPECT_EQ(services::CERRORCODE(1), "Abortado por el usuario");
}

TEST_F(SmtpTest, TheProductsConfigurationCallbackNamesTheAccount) {
  SmtpSink sink;
  const std::string config = accountFile(sink.port());
  // The path is copied into the callback, which therefore does not depend on this local variable.
  services::CONFIGFILENAME().bMail = [config] { return config; };
  // No configuration file is passed, unlike in the tests above. The port chosen for this sink is
  // written just in the account file, so a mail that arrives shows that the callback was asked for
  // it.
  EXPECT_EQ(services::ZARNSENDMAIL("S", "B", false, base::Value::makeArray({recipient("uno@a.es", base::Value(1.0))}),
                                   base::Value::makeArray()),
            0);
  sink.finish();
  EXPECT_EQ(sink.rcptTo.size(), 1u);
}

}  // namespace
