// Mail through the maker's mail component: the lists it takes, the call and the result texts.
#include "services/mail.h"

#include <array>

#include "base/text.h"
#include "os/library.h"

namespace services {

namespace {

// Turns script-style values into the plain C strings the mail component takes, calls its exports
// by name and translates result codes into texts. ZARNSENDMAIL is the main path: it settles the
// configuration, flattens the attachments, sorts the recipients into three lists and passes
// everything to ZARNMAILSENDMAIL, which makes the library call. The remaining exports go through
// two helpers, one for numbers and one for texts. The only state kept between calls is the
// configuration holder, whose bMail is consulted when a caller gives no configuration.
constexpr std::string_view kMailLibrary = "Pelvasto.dll";

void joinInto(std::string& list, std::string_view item) {
  if (!list.empty()) list += ", ";
  list += item;
}

// Nil, numbers and arrays become "", so callers need no type check of their own before using an
// element.
std::string textOf(const base::Value& v) { return v.isText() ? v.text() : std::string(); }

// A text export (config, 260-byte output buffer); "" when the component or the export is missing.
std::string textExport(std::string_view name, std::string_view cConfig) {
  // Must stay in scope until the routine has returned, because the routine's code lives in the
  // loaded library.
  const std::optional<os::Library> library = os::Library::load(kMailLibrary);
  if (!library) return {};
  auto* routine = library->symbol<int(const char*, char*)>(name);
  if (routine == nullptr) return {};
  // Zero-filled, and the routine's int result is ignored, so an export that writes nothing yields
  // "".
  std::array<char, 260> out{};
  const std::string config(cConfig);
  routine(config.c_str(), out.data());
  // Ends the text even when all 260 bytes were filled without a terminator; at most 259 characters
  // are returned.
  out.back() = '\0';
  return std::string(out.data());
}

int numberExport(std::string_view name, std::string_view cConfig) {
  // A string_view need not end in a null character, so a terminated copy is made for the C call.
  const std::string config(cConfig);
  return os::callLibrary<int>(kMailLibrary, name, -1, config.c_str());
}

}  // namespace

// Each entry is filed by its third element. With kinds 1, 2, 3 and none for A, B, C and D, the
// result is to "A, D", cc "B" and bcc "C". Anything but an array gives three empty lists, and
// entries that are not arrays, or are empty, are skipped.
MailAddressLists mailAddressLists(const base::Value& aRecipients) {
  MailAddressLists lists;
  if (!aRecipients.isArray()) return lists;
  for (const base::Value& entry : *aRecipients.array()) {
    if (!entry.isArray() || entry.array()->empty()) continue;
    const base::Array& items = *entry.array();
    const std::string address = textOf(items[0]);
    // Entries with fewer than three elements count as having no kind and so land in the to list.
    const base::Value kind = items.size() >= 3 ? items[2] : base::Value();
    const bool toKind = kind.isNil() || (kind.isNumber() && kind.number() == 1) || (kind.isText() && base::isBlank(kind.text()));
    if (toKind) joinInto(lists.to, address);
    else if (kind.isNumber() && kind.number() == 2) joinInto(lists.cc, address);
    else joinInto(lists.bcc, address);
  }
  return lists;
}

// For example, " a.txt ", "" and {"b.txt"} give "a.txt|b.txt". An empty string means there is
// nothing to attach, while nullopt means refusal, so callers must tell the two apart.
std::optional<std::string> mailAttachmentList(const base::Value& aFiles) {
  std::string list;
  if (!aFiles.isArray()) return list;
  for (const base::Value& entry : *aFiles.array()) {
    // The conditional yields a temporary, which this const reference keeps alive for the rest of
    // the iteration.
    const base::Value& name = entry.isArray() ? (entry.array()->empty() ? base::Value() : (*entry.array())[0]) : entry;
    const std::string file = base::allTrim(textOf(name));
    if (file.empty()) continue;
    if (file.find('|') != std::string::npos) return std::nullopt;
    if (!list.empty()) list += '|';
    list += file;
  }
  return list;
}

int ZARNSENDMAIL(std::string_view cSubject, std::string_view cBody, bool lFlag, const base::Value& aRecipients,
                 const base::Value& aFiles, std::optional<std::string> cConfig, bool lShowDialog) {
  // Only nullopt consults bMail; an explicit "" is passed on as it is.
  if (!cConfig) cConfig = CONFIGFILENAME().bMail ? CONFIGFILENAME().bMail() : std::string();
  const std::optional<std::string> attachments = mailAttachmentList(aFiles);
  // Checked before the component is called, so one refused name stops the whole mail.
  if (!attachments) return kRefusedAttachmentCode;
  const MailAddressLists lists = mailAddressLists(aRecipients);
  // The dialog flag goes before lFlag here, the reverse of their order in this function's own
  // parameters.
  return ZARNMAILSENDMAIL(*cConfig, lShowDialog ? 1 : 0, lFlag ? 1 : 0, lists.to, lists.cc, lists.bcc, cSubject, cBody,
                          *attachments);
}

int ZARNMAILSENDMAIL(std::string_view cConfig, int nShowDialog, int nFlag, std::string_view cTo, std::string_view cCc,
                     std::string_view cBcc, std::string_view cSubject, std::string_view cBody,
                     std::string_view cAttachments) {
  // These terminated copies own the characters behind the pointers below and must outlive the
  // call.
  const std::string config(cConfig), to(cTo), cc(cCc), bcc(cBcc), subject(cSubject), body(cBody),
      attachments(cAttachments);
  // The arguments must keep the order and types the export expects, since nothing checks them
  // against the library.
  return os::callLibrary<int>(kMailLibrary, "SendMail", -1, config.c_str(), nShowDialog, nFlag, to.c_str(), cc.c_str(),
                              bcc.c_str(), subject.c_str(), body.c_str(), attachments.c_str());
}

std::string CERRORCODE(int n) {
  // Code n reads entry n - 1, so the empty seventh entry must stay: without it, code 12 would no
  // longer give "Error al abrir fichero adjunto", the text meant for a refused attachment list.
  static constexpr const char* kTexts[] = {
      "Abortado por el usuario",
      "Fallo general ",
      "Login erroneo",
      "Disco lleno",
      "Memoria insuficiente",
      "Acceso denegado",
      "",
      "Demasiadas sesiones abiertas",
      "Demasiados ficheros",
      "Demasiados contactos",
      "Fichero adjunto no encontrado",
      "Error al abrir fichero adjunto",
      "Error de escritura fichero adjunto",
      "Destinatario desconocido",
      "Tipo erroneo",
      "Sin mensaje",
      "Mensaje invalido",
      "Texto demasiado largo",
      "Sesión inválida",
      "Tipo no soportado",
      "Destinatario ambiguo",
      "Mensaje en uso",
      "Error de red",
      "Campos editables invalidos",
      "Destinatario inválido",
      "No soportado",
  };
  return n >= 1 && n <= 26 ? kTexts[n - 1] : "";
}

int ZARNMAILSHOWDATADIALOG(std::string_view cConfig) { return numberExport("ShowDataDialog", cConfig); }
// For the text exports, "" does not tell a missing component from an export that left its buffer
// empty.
std::string ZARNMAILGETSERVERADDRESS(std::string_view cConfig) { return textExport("GetServerAddress", cConfig); }
std::string ZARNMAILGETEMAILADDRESS(std::string_view cConfig) { return textExport("GetEMailAddress", cConfig); }
std::string ZARNMAILGETUSERNAME(std::string_view cConfig) { return textExport("GetUserName", cConfig); }
std::string ZARNMAILGETPASSWORD(std::string_view cConfig) { return textExport("GetPassword", cConfig); }
int ZARNMAILGETSERVERPORT(std::string_view cConfig) { return numberExport("GetServerPort", cConfig); }
int ZARNMAILGETUSINGSSL(std::string_view cConfig) { return numberExport("GetUsingSSL", cConfig); }
int ZARNMAILGETUSINGMAPI(std::string_view cConfig) { return numberExport("GetUsingMAPI", cConfig); }

int MAPISENDMAIL(std::string_view, std::string_view, const base::Value&, const base::Value&, bool, bool) {
  return -1;  // "mapi32.dll" cannot be loaded here
}

std::string GETERRORMAPI(int n) {
  static constexpr const char* kTexts[] = {
      "Operación cancelada",
      "Fallo general",
      "Ha habido un problema al intentar utilizar su cliente de correo.\r\nInténtelo más tarde",
      "Disco lleno",
      "Memoria insuficiente",
      "Acceso denegado",
      "Demasiadas sesiones",
      "Demasiados ficheros",
      "Demasiados destinatarios",
      "Fichero adjunto no encontrado",
      "Error al intentar abrir el fichero adjunto",
      "Error de escritura en fichero adjunto",
      "Destinatario desconocido",
      "Dirección de correo inválida",
      "No se encontró el mensaje",
      "Mensaje no válido",
      "Texto demasiado largo",
      "Sesión no válida",
      "Tipo no soportado",
      "Destinatario ambiguo",
      "Mensaje en uso",
      "Error de red",
      "Campos de edición no válidos",
      "Destinatarios no válidos",
      "Operación no válida",
  };
  return n >= 1 && n <= 25 ? kTexts[n - 1] : "";
}

namespace {
std::optional<TConfigFileName>& configHolder() {
  // Being local to the function, the holder is built on the first call, whatever the
  // initialization order of other files' globals.
  static std::optional<TConfigFileName> holder;
  return holder;
}
}  // namespace

TConfigFileName& CONFIGFILENAME() {
  if (!configHolder()) configHolder().emplace();
  return *configHolder();
}

// Destroys the instance, so references obtained from CONFIGFILENAME() earlier must not be used
// afterwards; the next call makes a new one with both callbacks unset.
void resetConfigFileName() { configHolder().reset(); }

}  // namespace services
