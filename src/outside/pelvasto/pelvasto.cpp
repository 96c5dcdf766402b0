// The mail component: sends a mail with attachments through the user's SMTP account, with or
// without its own dialog, and answers the Simple MAPI result codes.
//
// The account lives in a configuration file, the one the caller names or else the user's own
// ($XDG_CONFIG_HOME/zarnsuite/Pelvasto.ini, else ~/.config/zarnsuite/Pelvasto.ini):
//   [Cuenta]
//   Servidor=smtp.example.com     Puerto=587
//   Seguridad=1                   0 none, 1 STARTTLS (required), 2 SSL/TLS from the start
//   Usuario=...                   Clave=...     (no authentication when Usuario is empty)
//   Direccion=...                 the sender's address
// The file holds the password, so it is made readable by its owner only before anything is written
// into it; the password is never logged and the dialogs show it masked.
//
// Results: 0 sent; 1 cancelled in the dialog; 2 any other failure; 3 no account or login refused;
// 11 an attachment missing; 12 an attachment unreadable; 14 no recipient; 23 the server could not
// be reached. The third argument of SendMail (a second flag) means nothing to this component.
#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/text.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "os/file.h"
#include "os/ini.h"
#include "os/path.h"
#include "os/share.h"
#include "os/user_folders.h"
#include "os/winpath.h"

namespace {

// ---- Result codes (Simple MAPI) ----
constexpr int kSent = 0;
constexpr int kUserAbort = 1;
constexpr int kFailure = 2;
constexpr int kLoginFailure = 3;
constexpr int kAttachmentNotFound = 11;
constexpr int kAttachmentOpenFailure = 12;
constexpr int kUnknownRecipient = 14;
constexpr int kNetworkFailure = 23;

constexpr const char* kSection = "Cuenta";

struct Account {
  std::string server;
  int port = 587;
  int security = 1;       // 0 none, 1 STARTTLS, 2 SSL/TLS
  std::string user;
  std::string password;
  std::string address;    // the sender
};

std::string textOf(const char* s) { return s ? std::string(s) : std::string(); }

// ---- The configuration file -----------------------------------------------------------------

std::string configFile(const char* config) {
  const std::string given = base::allTrim(textOf(config));
  if (!given.empty()) return given;
  const std::string host = os::userFolder(os::UserFolder::Config);
  if (host.empty()) return {};
  const std::string folder = os::systemPath(host + "/zarnsuite");
  (void)os::makeFolders(folder);
  return folder + "\\Pelvasto.ini";
}

Account readAccount(const std::string& file) {
  Account a;
  if (file.empty()) return a;
  a.server = os::iniRead(file, kSection, "Servidor");
  a.port = std::atoi(os::iniRead(file, kSection, "Puerto", "587").c_str());
  a.security = std::atoi(os::iniRead(file, kSection, "Seguridad", "1").c_str());
  a.user = os::iniRead(file, kSection, "Usuario");
  a.password = os::iniRead(file, kSection, "Clave");
  a.address = os::iniRead(file, kSection, "Direccion");
  return a;
}

// The file is created (or kept) with owner-only permissions first; the INI writer replaces files
// keeping the permissions of the one replaced, so the password never sits in a readable file.
bool saveAccount(const std::string& file, const Account& a) {
  if (file.empty()) return false;
  {
    std::optional<os::OpenFile> f =
        os::OpenFile::open(file, os::AccessMode::ReadWrite, os::ShareMode::Shared, os::CreateKind::OpenAlways);
    if (!f) return false;
  }
  const std::string host = os::hostPath(file);
  if (host.empty() || ::chmod(host.c_str(), S_IRUSR | S_IWUSR) != 0) return false;
  return os::iniWrite(file, kSection, "Servidor", a.server) &&
         os::iniWrite(file, kSection, "Puerto", std::to_string(a.port)) &&
         os::iniWrite(file, kSection, "Seguridad", std::to_string(a.security)) &&
         os::iniWrite(file, kSection, "Usuario", a.user) && os::iniWrite(file, kSection, "Clave", a.password) &&
         os::iniWrite(file, kSection, "Direccion", a.address);
}

// ---- The dialogs ------------------------------------------------------------------------------

// Controls: 101 Para, 102 CC, 103 CCO, 104 Asunto, 105 the message, 106 the attachments (read
// only); the account: 110 Servidor, 111 Puerto, 112 Seguridad, 113 Usuario, 114 Clave (masked),
// 115 the sender's address. Buttons: "&Enviar" / "Aceptar" (1) and "&Cancelar" (2).
struct MailFields {
  std::string to, cc, bcc, subject, body, attachments;
};

class MailDialog {
 public:
  MailDialog(bool withMessage, Account& account, MailFields* fields) : account_(account), fields_(fields) {
    gui::ensureApplication();
    window_.setTitle(withMessage ? "Enviar correo electrónico" : "Cuenta de correo");
    int y = 10;
    if (withMessage) {
      addEdit(101, "Para:", fields->to, y);
      addEdit(102, "CC:", fields->cc, y);
      addEdit(103, "CCO:", fields->bcc, y);
      addEdit(104, "Asunto:", fields->subject, y);
      auto* body = new gui::MultiEditWidget(&window_, 105, 0);
      body->setGeometry(10, y, 500, 140);
      body->setText(fields->body);
      window_.addControl(body);
      y += 148;
      addEdit(106, "Adjuntos:", fields->attachments, y, gui::CS_READONLY);
    }
    addEdit(110, "Servidor:", account.server, y);
    addEdit(111, "Puerto:", std::to_string(account.port), y);
    auto* security = new gui::ComboBoxWidget(&window_, 112, 0);
    security->setItems({"Ninguna", "STARTTLS", "SSL/TLS"});
    security->setCurrentIndex(account.security >= 0 && account.security <= 2 ? account.security : 1);
    addLabel("Seguridad:", y);
    security->setGeometry(110, y, 400, 22);
    window_.addControl(security);
    y += 28;
    addEdit(113, "Usuario:", account.user, y);
    addEdit(114, "Clave:", account.password, y, gui::CS_PASSWORD);
    addEdit(115, "Remitente:", account.address, y);
    auto* ok = new gui::ButtonWidget(&window_, gui::IDOK, gui::CS_DEFAULT);
    ok->setText(withMessage ? "&Enviar" : "Aceptar");
    ok->setGeometry(320, y + 6, 90, 26);
    ok->onClick = [this] { window_.end(gui::IDOK); };
    window_.addControl(ok);
    auto* cancel = new gui::ButtonWidget(&window_, gui::IDCANCEL, 0);
    cancel->setText("&Cancelar");
    cancel->setGeometry(420, y + 6, 90, 26);
    cancel->onClick = [this] { window_.end(gui::IDCANCEL); };
    window_.addControl(cancel);
    window_.setClientSize(520, y + 42);
  }

  // True when accepted; the fields and the account then hold what was typed.
  bool run() {
    gui::runModal(window_, gui::ModalInfo{});
    if (window_.result() != gui::IDOK) return false;
    if (fields_) {
      fields_->to = text(101);
      fields_->cc = text(102);
      fields_->bcc = text(103);
      fields_->subject = text(104);
      fields_->body = text(105);
    }
    account_.server = base::allTrim(text(110));
    account_.port = std::atoi(text(111).c_str());
    account_.security = window_.control(112)->selection() - 1;
    account_.user = base::allTrim(text(113));
    account_.password = text(114);
    account_.address = base::allTrim(text(115));
    return true;
  }

 private:
  void addLabel(std::string_view caption, int y) {
    auto* label = new gui::LabelWidget(&window_, -1, gui::CS_NOPREFIX);
    label->setText(caption);
    label->setGeometry(10, y + 3, 95, 18);
    window_.addControl(label);
  }
  void addEdit(int id, std::string_view caption, const std::string& value, int& y, unsigned style = 0) {
    addLabel(caption, y);
    auto* edit = new gui::EditWidget(&window_, id, style);
    if (style & gui::CS_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    if (style & gui::CS_READONLY) edit->setReadOnly(true);
    edit->setGeometry(110, y, 400, 22);
    edit->setText(value);
    window_.addControl(edit);
    y += 28;
  }
  std::string text(int id) const { return window_.control(id)->text(); }

  gui::DialogWindow window_;
  Account& account_;
  MailFields* fields_;
};

// ---- The message ------------------------------------------------------------------------------

// "a@b.es, c@d.es; e@f.es" -> the addresses.
std::vector<std::string> addresses(const std::string& list) {
  std::vector<std::string> out;
  std::string current;
  for (char c : list + ",") {
    if (c == ',' || c == ';') {
      const std::string a = base::allTrim(current);
      if (!a.empty()) out.push_back(a);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  return out;
}

std::string base64(std::string_view data) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < data.size(); i += 3) {
    const unsigned b0 = static_cast<unsigned char>(data[i]);
    const unsigned b1 = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
    const unsigned b2 = i + 2 < data.size() ? static_cast<unsigned char>(data[i + 2]) : 0;
    out += kDigits[b0 >> 2];
    out += kDigits[((b0 & 3) << 4) | (b1 >> 4)];
    out += i + 1 < data.size() ? kDigits[((b1 & 15) << 2) | (b2 >> 6)] : '=';
    out += i + 2 < data.size() ? kDigits[b2 & 63] : '=';
  }
  return out;
}

// A header value: as it is when plain ASCII, else an encoded word of its UTF-8 (RFC 2047).
std::string headerText(const std::string& cp1252) {
  bool ascii = true;
  for (unsigned char c : cp1252) ascii = ascii && c >= 0x20 && c < 0x7F;
  if (ascii) return cp1252;
  return "=?UTF-8?B?" + base64(base::ansiToUtf8(cp1252)) + "?=";
}

std::string joinedAddresses(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& a : list) out += (out.empty() ? "" : ", ") + a;
  return out;
}

struct Attachment {
  std::string name;  // the file's name without its folder (UTF-8 for the message)
  std::string data;
};

// Reads every attachment through the path mapping; the failure's result code otherwise.
std::optional<int> readAttachments(const std::string& list, std::vector<Attachment>& out) {
  if (base::allTrim(list).empty()) return std::nullopt;
  for (const std::string& raw : base::splitText(list, "|")) {
    const std::string file = base::allTrim(raw);
    if (file.empty()) continue;
    if (!os::fileExists(file)) return kAttachmentNotFound;
    std::optional<os::OpenFile> f = os::OpenFile::open(file, os::AccessMode::ReadOnly, os::ShareMode::Shared);
    if (!f) return kAttachmentOpenFailure;
    const std::optional<std::int64_t> size = f->size();
    if (!size) return kAttachmentOpenFailure;
    std::string data(static_cast<size_t>(*size), '\0');
    const std::optional<std::size_t> got = f->readAt(0, data.data(), data.size());
    if (!got || *got != data.size()) return kAttachmentOpenFailure;
    out.push_back({base::ansiToUtf8(os::fileNameOf(file)), std::move(data)});
  }
  return std::nullopt;
}

int resultOf(CURLcode code) {
  switch (code) {
    case CURLE_OK: return kSent;
    case CURLE_LOGIN_DENIED: return kLoginFailure;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return kNetworkFailure;
    default: return kFailure;
  }
}

int send(const Account& account, const MailFields& m, const std::vector<Attachment>& files) {
  const std::vector<std::string> to = addresses(m.to), cc = addresses(m.cc), bcc = addresses(m.bcc);
  if (to.empty() && cc.empty() && bcc.empty()) return kUnknownRecipient;
  if (account.server.empty() || account.address.empty()) return kLoginFailure;

  CURL* curl = curl_easy_init();
  if (curl == nullptr) return kFailure;
  const std::string url = std::string(account.security == 2 ? "smtps://" : "smtp://") +
                          base::ansiToUtf8(account.server) + ":" + std::to_string(account.port);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  if (account.security == 1) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  const std::string user = base::ansiToUtf8(account.user), password = base::ansiToUtf8(account.password);
  if (!user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  const std::string from = "<" + account.address + ">";
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_slist* recipients = nullptr;
  for (const auto* list : {&to, &cc, &bcc})
    for (const std::string& a : *list) recipients = curl_slist_append(recipients, ("<" + a + ">").c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

  // Blind copies go only into the envelope, never into a header.
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("From: " + account.address).c_str());
  if (!to.empty()) headers = curl_slist_append(headers, ("To: " + joinedAddresses(to)).c_str());
  if (!cc.empty()) headers = curl_slist_append(headers, ("Cc: " + joinedAddresses(cc)).c_str());
  headers = curl_slist_append(headers, ("Subject: " + headerText(m.subject)).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  curl_mime* mime = curl_mime_init(curl);
  curl_mimepart* text = curl_mime_addpart(mime);
  const std::string body = base::ansiToUtf8(m.body);
  curl_mime_data(text, body.c_str(), body.size());
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  for (const Attachment& a : files) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_data(part, a.data.data(), a.data.size());
    curl_mime_filename(part, a.name.c_str());
    curl_mime_type(part, "application/octet-stream");
    curl_mime_encoder(part, "base64");
  }
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

  const CURLcode code = curl_easy_perform(curl);
  curl_mime_free(mime);
  curl_slist_free_all(headers);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  return resultOf(code);
}

void copyOut(const std::string& value, char* out) {
  if (out == nullptr) return;
  const size_t n = std::min<size_t>(value.size(), 259);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
}

}  // namespace

#define PELVASTO_EXPORT extern "C" __attribute__((visibility("default")))

PELVASTO_EXPORT int SendMail(const char* config, int showDialog, int, const char* to, const char* cc, const char* bcc,
                             const char* subject, const char* body, const char* attachments) {
  const std::string file = configFile(config);
  Account account = readAccount(file);
  MailFields fields{textOf(to), textOf(cc), textOf(bcc), textOf(subject), textOf(body), textOf(attachments)};
  std::vector<Attachment> files;
  if (const std::optional<int> failure = readAttachments(fields.attachments, files)) return *failure;
  if (showDialog != 0) {
    const Account before = account;
    if (!MailDialog(true, account, &fields).run()) return kUserAbort;
    const bool changed = account.server != before.server || account.port != before.port ||
                         account.security != before.security || account.user != before.user ||
                         account.password != before.password || account.address != before.address;
    if (changed) (void)saveAccount(file, account);
  }
  return send(account, fields, files);
}

PELVASTO_EXPORT int ShowDataDialog(const char* config) {
  const std::string file = configFile(config);
  Account account = readAccount(file);
  if (!MailDialog(false, account, nullptr).run()) return 0;
  return saveAccount(file, account) ? 1 : 0;
}

PELVASTO_EXPORT int GetServerAddress(const char* config, char* out) {
  copyOut(readAccount(configFile(config)).server, out);
  return 1;
}
PELVASTO_EXPORT int GetEMailAddress(const char* config, char* out) {
  copyOut(readAccount(configFile(config)).address, out);
  return 1;
}
PELVASTO_EXPORT int GetUserName(const char* config, char* out) {
  copyOut(readAccount(configFile(config)).user, out);
  return 1;
}
PELVASTO_EXPORT int GetPassword(const char* config, char* out) {
  copyOut(readAccount(configFile(config)).password, out);
  return 1;
}
PELVASTO_EXPORT int GetServerPort(const char* config) { return readAccount(configFile(config)).port; }
PELVASTO_EXPORT int GetUsingSSL(const char* config) { return readAccount(configFile(config)).security; }
// Simple MAPI does not exist here: the component always sends through SMTP.
PELVASTO_EXPORT int GetUsingMAPI(const char*) { return 0; }
