// The about box (contract in about_box.h).
#include "shell/about_box.h"

#include <array>
#include <utility>

#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/product_colour.h"
#include "controls/kit/resource_file.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/labels/thline.h"
#include "controls/labels/tsaytranspex.h"
#include "controls/web/web_host.h"
#include "frame/product_family.h"
#include "frame/productinfo.h"
#include "frame/system_calls.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "os/file.h"
#include "services/launcher_link.h"

namespace shell {

// Builds and runs a modal about box, and derives from a product name the family, the terms
// resource and the version line shown in it. ACERCADE makes an AboutBox on the stack. Its
// constructor extracts the terms page to a temporary file and binds the controls, and the page
// itself is embedded later, in the dialog's bInit. run() saves the launcher's reply window, shows
// the box, puts that window back and deletes the file, with the destructor as a second chance. The
// licence opener is one slot shared by the whole process.
const char* const kMakerNotice =
    "© Zarn. Todos los derechos reservados. Este programa está protegido por las leyes de propiedad "
    "intelectual: su copia o distribución sin autorización está prohibida.";

namespace {

constexpr int kNoProgramForFile = 31;  // the shell's "no program is associated with the file"

struct FamilyWord {
  const char* word;
  const char* family;
};
// Table order decides when a name contains two words: "Nardis Olvarin" gives "Olvarin", because
// that entry is tried first. The words must be upper case, since they are searched for in the
// upper-cased name.
constexpr std::array<FamilyWord, 6> kFamilies = {{{"DREMTAL", "Dremtal"},
                                                   {"OLVARIN", "Olvarin"},
                                                   {"QUISSET", "Quisset"},
                                                   {"MARROWEN", "Marrowen"},
                                                   {"NARDIS", "Nardis"},
                                                   {"PIVEL", "Pivel"}}};

// A function-local static is built at its first use, so an opener can be installed at any moment
// of the start-up. An empty function stands for the shell's own opening.
LicenceOpener& openerSlot() {
  static LicenceOpener opener;
  return opener;
}

int shellOpen(std::string_view file) {
  constexpr int kShowMaximized = 3;
  return frame::SHELLEXE16("open", file, "", ".\\", kShowMaximized);
}

}  // namespace

std::string CPRODUCTOSINLINEA(std::string_view cProduct) {
  const std::string name = base::upper(cProduct);
  for (const FamilyWord& f : kFamilies)
    if (name.find(f.word) != std::string::npos) return f.family;
  return {};
}

int termsResource(std::string_view cProduct) {
  const std::string name = base::upper(cProduct);
  // The words may stand anywhere in the name, and a name with neither of them, even an empty one,
  // gets kTermsOthers.
  const bool commercial = name.find("OLVARIN") != std::string::npos || name.find("MARROWEN") != std::string::npos;
  return commercial ? kTermsCommercial : kTermsOthers;
}

std::string aboutVersionLine(std::string_view cProduct, std::string_view cVersion, std::string_view cReleaseMarker) {
  return std::string(cProduct) + " " + std::string(cVersion) + ", Release " + base::subStr(cReleaseMarker, 10, 2);
}

void setLicenceOpener(LicenceOpener opener) { openerSlot() = std::move(opener); }

int openLicence() {
  const LicenceOpener& opener = openerSlot();
  auto open = [&opener](std::string_view file) { return opener ? opener(file) : shellOpen(file); };
  const int answer = open(".\\licencia.pdf");
  // Only answer 31 leads on to the .rtf; any other answer, success or failure, goes back to the
  // caller as it is.
  if (answer != kNoProgramForFile) return answer;
  return open(".\\licencia.rtf");
}

AboutBox::AboutBox() {
  using controls::TFont;
  using controls::TSayTranspEx;
  const frame::ProductTexts info = frame::AINFO_();
  cTermsFile = controls::CEXTRACTFILETMP(termsResource(info.name), "html");

  oDlg = controls::TDialog::Resource("ACERCADEEX");
  oDlg->SetColor(kAboutTextColour, kAboutPaneColour);
  oFamily = TSayTranspEx::Redefine(*oDlg, kAboutFamily, CPRODUCTOSINLINEA(info.name),
                                   controls::NCLRTEXTPRODUCT(info.name), TFont::New("Arial", 0, -19));
  oVersion = TSayTranspEx::Redefine(*oDlg, kAboutVersion,
                                    aboutVersionLine(info.name, frame::CVERSIONEX(), frame::GETLRELEASEINFO()),
                                    kAboutTextColour, TFont::New("Arial", 0, -16, false, true));
  oEmpty = TSayTranspEx::Redefine(*oDlg, kAboutEmpty, "", kAboutTextColour);
  oNotice = TSayTranspEx::Redefine(*oDlg, kAboutNotice, kMakerNotice, kAboutTextColour);
  // The control numbers are not consecutive (101 is the terms placeholder), so they come from
  // kAboutLines; the bound must match the size of both arrays.
  for (int i = 0; i < 4; ++i) aLines[i] = controls::THLine::Redefine(*oDlg, kAboutLines[i], kAboutLineColour);
  (void)controls::TButton::ReDefine(kAboutLicence, [] { (void)openLicence(); }, *oDlg);
  // The callbacks take a raw pointer. bInit belongs to the dialog, so a shared_ptr captured there
  // would make the dialog own itself and never be freed.
  controls::TDialog* dlg = oDlg.get();
  (void)controls::TButton::ReDefine(kAboutClose, [dlg] { dlg->End(kAboutClose); }, *oDlg);

  // Captures this, so the box must stay at its address while the dialog lives; the deleted copy
  // operations help to keep that.
  oDlg->bInit = [this, dlg] {
    // The page takes the place and size of its placeholder in the resource.
    auto* window = dynamic_cast<gui::DialogWindow*>(dlg->widget());
    gui::ControlWidget* place = window ? window->control(kAboutTerms) : nullptr;
    // Without the placeholder there is no rectangle to fill: hWeb stays 0 and the reply window is
    // not changed.
    if (place == nullptr) return;
    const QRect r = place->widget()->geometry();
    place->widget()->hide();
    // Without the page (a missing resource) the host shows an empty page, never the disk's root.
    const std::string address = cTermsFile.empty() ? std::string() : "file://" + cTermsFile;
    hWeb = controls::INCRUSTA_WEB(dlg->hWnd(), address, r.x(), r.y(), r.width(), r.height());
    (void)controls::ADJUSTWEB(hWeb);
    (void)services::APPHWND(dlg->hWnd());
  };
}

AboutBox::~AboutBox() {
  // Reached with a name still set when the box was never run or when run() could not delete the
  // file.
  if (!cTermsFile.empty()) (void)os::eraseFile(cTermsFile);
}

void AboutBox::run() {
  // Must be read before Activate, because bInit replaces it with the box's own window.
  const int previousReplyWindow = services::APPHWND();
  (void)oDlg->Activate(true);
  // The box is gone: the launcher's answers go back to the window that had them.
  (void)services::APPHWND(previousReplyWindow);
  // The name is cleared only after a successful deletion, so that the destructor tries again
  // otherwise.
  if (!cTermsFile.empty() && os::eraseFile(cTermsFile)) cTermsFile.clear();
}

void ACERCADE() {
  AboutBox box;
  box.run();
}

void registerAboutFunctions() {
  base::registerFunction("ACERCADE", base::Effects::ShowsWindows, [](base::Args) {
    ACERCADE();
    return base::Value();
  });
  base::registerFunction("CPRODUCTOSINLINEA", base::Effects::None, [](base::Args a) {
    // Called without an argument, it looks up an empty name, which contains no family word and
    // gives "".
    return base::Value(CPRODUCTOSINLINEA(a.empty() ? std::string() : a[0].textOr("")));
  });
}

}  // namespace shell
