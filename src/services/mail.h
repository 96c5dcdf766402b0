// Mail through the maker's mail component, and the Simple MAPI road that nothing leads to.
//
// The component ("Pelvasto.dll", our stand-in under outside/) is loaded by file name for each call
// and freed right after it; a missing component or export makes every call here answer -1 (or "")
// and never stops the program. Result codes are those of Simple MAPI; CERRORCODE gives their texts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace services {

// ---- Lists handed to the component ----------------------------------------------------------

struct MailAddressLists {
  std::string to;   // addresses of kind 1 (or no kind, or an empty one), joined with ", "
  std::string cc;   // kind 2
  std::string bcc;  // any other kind
};
// aRecipients: an array of {address, name, kind}; only the address is used.
MailAddressLists mailAddressLists(const base::Value& aRecipients);

// aFiles: an array of file names, or of arrays whose first element is the file name. The trimmed,
// non-empty names joined with "|". nullopt when a name itself holds "|": the component splits the
// list at that character and would attach other files than the ones meant, so such a list is refused.
std::optional<std::string> mailAttachmentList(const base::Value& aFiles);

// The code ZARNSENDMAIL answers for an attachment list it refuses ("Error al abrir fichero adjunto").
inline constexpr int kRefusedAttachmentCode = 12;

// ---- The calls --------------------------------------------------------------------------------

// ZARNSENDMAIL(cSubject, cBody, -, -, -, -, lFlag, -, aRecipients, aFiles, cConfig, lShowDialog): the
// arguments it does not use (message type, date-time, a number, a flag, originator) are left out
// here; by name it takes all twelve. cConfig nullopt: what CONFIGFILENAME()'s bMail answers when
// set, else "". Answers ZARNMAILSENDMAIL's result, or kRefusedAttachmentCode without calling it.
int ZARNSENDMAIL(std::string_view cSubject, std::string_view cBody, bool lFlag, const base::Value& aRecipients,
                 const base::Value& aFiles, std::optional<std::string> cConfig = std::nullopt, bool lShowDialog = false);

// ZARNMAILSENDMAIL: export "SendMail" of "Pelvasto.dll" with the nine values; -1 when it is missing.
int ZARNMAILSENDMAIL(std::string_view cConfig, int nShowDialog, int nFlag, std::string_view cTo, std::string_view cCc,
                     std::string_view cBcc, std::string_view cSubject, std::string_view cBody,
                     std::string_view cAttachments);

// CERRORCODE(n): the text of a result code; "" for 0, -1, 7 and anything above 26.
std::string CERRORCODE(int n);

// The component's other exports, one call each (nothing in the programs calls them). The texts are
// "" and the numbers -1 when the component is missing.
int ZARNMAILSHOWDATADIALOG(std::string_view cConfig);
std::string ZARNMAILGETSERVERADDRESS(std::string_view cConfig);
std::string ZARNMAILGETEMAILADDRESS(std::string_view cConfig);
std::string ZARNMAILGETUSERNAME(std::string_view cConfig);
std::string ZARNMAILGETPASSWORD(std::string_view cConfig);
int ZARNMAILGETSERVERPORT(std::string_view cConfig);
int ZARNMAILGETUSINGSSL(std::string_view cConfig);
int ZARNMAILGETUSINGMAPI(std::string_view cConfig);

// ---- Simple MAPI --------------------------------------------------------------------------------

// MAPISENDMAIL: Simple MAPI ("mapi32.dll") does not exist on this system, so the library never loads
// and the call answers -1, as the system does without it.
int MAPISENDMAIL(std::string_view cSubject, std::string_view cNote, const base::Value& aRecipients,
                 const base::Value& aFiles, bool lReceipt = false, bool lDialog = false);
// GETERRORMAPI(n): the text of a Simple MAPI code, "" outside 1 to 25.
std::string GETERRORMAPI(int n);

// ---- TConfigFileName --------------------------------------------------------------------------

// The holder of the configuration file names a product gives to the mail and office-suite calls.
class TConfigFileName {
 public:
  std::function<std::string()> bMail;    // none after New
  std::function<std::string()> bOffice;  // none after New
};
// The one instance, made on first use.
TConfigFileName& CONFIGFILENAME();
void resetConfigFileName();

}  // namespace services
