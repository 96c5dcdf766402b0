// The about box (ACERCADE): the product family's name in its colour, the product and version line, the
// maker's notice, the product's terms as a page in the embedded web host, and a button that opens the
// installation's licence document. Also the family's name of a product (CPRODUCTOSINLINEA).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace controls {
class TDialog;
class TSayTranspEx;
class THLine;
}  // namespace controls

namespace shell {

// CPRODUCTOSINLINEA(): the family's name by the first of the words DREMTAL, OLVARIN, QUISSET,
// MARROWEN, NARDIS, PIVEL that the upper-case product name contains ("Dremtal" ...); "" for none.
std::string CPRODUCTOSINLINEA(std::string_view cProduct);

// The numbers of the box's controls in its resource "ACERCADEEX".
enum AboutControl {
  kAboutFamily = 200,
  kAboutVersion = 201,
  kAboutEmpty = 300,
  kAboutNotice = 202,
  kAboutTerms = 101,
  kAboutLicence = 520,
  kAboutClose = 500,
};
inline constexpr int kAboutLines[] = {100, 102, 103, 105};
inline constexpr unsigned kAboutTextColour = 8031102;
inline constexpr unsigned kAboutPaneColour = 16777215;
inline constexpr unsigned kAboutLineColour = 6915072;
// The raw-data resources of the terms page: one for the commercial products, one for the others.
inline constexpr int kTermsCommercial = 19998;
inline constexpr int kTermsOthers = 19999;

// The terms page's resource for a product name.
int termsResource(std::string_view cProduct);
// The product and version line: the name, a blank, the version text (both left out when it is
// empty), ", Release " and the release.
std::string aboutVersionLine(std::string_view cProduct, std::string_view cVersion, std::string_view cReleaseMarker);

// How the licence document is opened: the shell's answer for the file (above 32 when it opened, 31
// when no program opens that kind of file). By default the shell's "open" of the file in ".\",
// maximised. Tests install their own (nullptr puts the shell's back).
using LicenceOpener = std::function<int(std::string_view cFile)>;
void setLicenceOpener(LicenceOpener opener);
// Opens ".\licencia.pdf", else, when no program reads it, ".\licencia.rtf"; the last answer.
int openLicence();

// The box while it is built and shown; ACERCADE makes one and runs it.
class AboutBox {
 public:
  AboutBox();
  ~AboutBox();
  AboutBox(const AboutBox&) = delete;
  AboutBox& operator=(const AboutBox&) = delete;

  // Shows the box modally and centred; the terms page's temporary file is deleted when it closes.
  void run();

  std::shared_ptr<controls::TDialog> oDlg;
  std::shared_ptr<controls::TSayTranspEx> oFamily, oVersion, oEmpty, oNotice;
  std::shared_ptr<controls::THLine> aLines[4];
  std::string cTermsFile;  // the terms page's temporary file; "" when the page is missing
  int hWeb = 0;            // the web host's window, once the box has started
};

// ACERCADE(): shows the about box.
void ACERCADE();

// The maker's notice of label 202.
extern const char* const kMakerNotice;

void registerAboutFunctions();

}  // namespace shell
