// The company-information service's dialogs (see company_info_dialogs.h).
#include "services/company_info_dialogs.h"

#include <algorithm>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/kit/ttimer.h"
#include "controls/labels/tmeter.h"
#include "controls/pictures/tbitmap.h"
#include "frame/hooks.h"
#include "frame/system_routines.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/system_metrics.h"
#include "os/process.h"
#include "services/help.h"

namespace services {

namespace {

// Control ids handed to the ReDefine calls below. The line ids 90 to 92 serve more than one
// dialog: the error and risk dialogs use all three and the progress dialog the first two, so
// renumbering one affects each of them.
constexpr int kPicture = 60;
constexpr int kTrafficLight = 61;
constexpr int kLoginName = 101;
constexpr int kLoginPassword = 102;
constexpr int kProgressMeter = 200;
constexpr int kLine1 = 90;
constexpr int kLine2 = 91;
constexpr int kLine3 = 92;
constexpr int kKindLabel = 94;
constexpr int kAmount1Label = 95;
constexpr int kAmount2Label = 96;

constexpr int kLoginHelpTopic = 999000600;
constexpr int kRiskHelpTopic = 999000700;
constexpr int kCostHelpTopic = 999000800;

// The width of the log-in fields while they are edited; the values are trimmed afterwards.
constexpr std::size_t kLoginFieldWidth = 40;

// With red in the low byte, 8388608 is 0x800000, blue 128 with no red or green, and 128 is
// 0x000080, red 128 alone.
constexpr gui::Color kNavy = 8388608;   // the risk dialog's texts
constexpr gui::Color kMaroon = 128;     // the error dialog's texts

// Null when the hook gives no object or one that is not a TWindow; serviceDialog then creates a
// dialog without an owner. The raw pointer does not keep the window alive, so it is fetched afresh
// for each dialog.
controls::TWindow* mainWindow() {
  const base::Value main = frame::callHook("OWND");
  return main.isObject() ? dynamic_cast<controls::TWindow*>(main.object().get()) : nullptr;
}

// The height change is subtracted, not added: a size of -12 with a change of 4 gives -16.
std::shared_ptr<controls::TFont> programFont(int heightChange = 0, bool bold = false) {
  return controls::TFont::New(frame::CFONTNAME(), frame::NFONTVSIZE(), frame::NFONTHSIZE() - heightChange, false, bold);
}

// A resource dialog of the service, in the program font, owned by the main window unless `owned` is false.
std::shared_ptr<controls::TDialog> serviceDialog(int number, bool owned = true) {
  // Must come before any bitmap is bound by name: CORVALIS_BITMAP is used a few lines below, and
  // the risk dialog looks up its traffic light the same way.
  registerCompanyInfoPictures();
  auto dlg = controls::TDialog::Resource(std::to_string(number), owned ? mainWindow() : nullptr, "Corvalis");
  dlg->SetFont(programFont());
  (void)controls::TBitmap::ReDefine(kPicture, "CORVALIS_BITMAP", {}, *dlg);
  return dlg;
}

// The kit's help topic while a dialog is open, the previous one back afterwards.
class HelpTopicScope {
 public:
  // The old topic is read in the initializer, before the body replaces it. Callers declare the
  // scope ahead of their dialog, so on return the dialog pointer is released first and the topic
  // restored last, on early exits and exceptions too.
  explicit HelpTopicScope(int topic) : previous_(GETHELPTOPIC()) { SETHELPTOPIC(base::Value(static_cast<double>(topic))); }
  ~HelpTopicScope() { SETHELPTOPIC(previous_); }
  HelpTopicScope(const HelpTopicScope&) = delete;
  HelpTopicScope& operator=(const HelpTopicScope&) = delete;

 private:
  base::Value previous_;
};

gui::Bitmap servicePicture() {
  using gui::kWhite;
  // Read that way, 0x8B4513 is red 19, green 69, blue 139; taken as a web colour it would be
  // brown.
  constexpr gui::Color kBlue = 0x8B4513;  // Windows colours: red in the low byte
  gui::Bitmap picture(48, 48, kWhite);
  gui::DeviceContext dc(picture);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBlue});
  dc.selectBrush(gui::Brush::solid(kBlue));
  dc.roundRect(gui::Rect{2, 2, 46, 46}, 12, 12);
  // A magnifying glass over a sheet: information looked up about a company.
  dc.selectBrush(gui::Brush::solid(kWhite));
  dc.rectangle(gui::Rect{9, 10, 36, 30});
  // 0x00A5FF is red 255, green 165: orange. This pen stays selected for both the lens rim and the
  // handle.
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 3, 0x00A5FF});
  dc.selectBrush(gui::Brush::solid(0xF0E0C0));
  dc.ellipse(gui::Rect{18, 18, 36, 36});
  // The lens is centred on 27 with radius 9, so its rim crosses the diagonal at about 33.4;
  // starting at 33 joins the handle to it without a gap.
  dc.moveTo(33, 33);
  dc.lineTo(41, 41);
  return picture;
}

// A traffic light with one lamp lit (0 top red, 1 middle amber, 2 bottom green).
gui::Bitmap trafficLight(int lit) {
  constexpr gui::Color kBody = 0x303030;
  constexpr gui::Color kOff = 0x606060;
  const gui::Color lamps[3] = {0x0000E0, 0x00C0FF, 0x00B000};
  gui::Bitmap picture(36, 90, 0xFFFFFF);
  gui::DeviceContext dc(picture);
  // The pen is never changed afterwards, so the lamps are outlined in the body colour as well.
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBody});
  dc.selectBrush(gui::Brush::solid(kBody));
  // Rect takes top, left, bottom, right: this body runs 90 down and 32 across, inside a bitmap 36
  // wide and 90 high.
  dc.roundRect(gui::Rect{0, 2, 90, 34}, 10, 10);
  for (int i = 0; i < 3; ++i) {
    // A value of lit outside 0 to 2 matches no lamp and leaves all three grey.
    dc.selectBrush(gui::Brush::solid(i == lit ? lamps[i] : kOff));
    // Lamps are 24 high and 28 apart: they span 6 to 30, 34 to 58 and 62 to 86 from the top,
    // leaving 4 between neighbours.
    dc.ellipse(gui::Rect{6 + i * 28, 7, 30 + i * 28, 29});
  }
  return picture;
}

}  // namespace

void registerCompanyInfoPictures() {
  // This one name stands for all four pictures, so they have to be registered together; once it is
  // found, nothing below runs again.
  if (gui::findResourceBitmap("CORVALIS_BITMAP")) return;
  gui::registerResourceBitmap("CORVALIS_BITMAP", servicePicture());
  gui::registerResourceBitmap("CORVALIS_SEMAFORO_ROJO", trafficLight(0));
  gui::registerResourceBitmap("CORVALIS_SEMAFORO_AMARILLO", trafficLight(1));
  gui::registerResourceBitmap("CORVALIS_SEMAFORO_VERDE", trafficLight(2));
}

// =============================================================================================
// Log-in
// =============================================================================================

LoginChoiceKind companyInfoLoginDialog(std::string& cName, std::string& cPassword) {
  HelpTopicScope help(kLoginHelpTopic);
  auto dlg = serviceDialog(kCompanyInfoLoginDialog);
  // Editing works on padded copies, so the caller's strings stay untouched until the end. The max
  // keeps longer text whole: 5 characters are padded to 40, while 50 stay 50.
  std::string name = base::padR(cName, std::max(kLoginFieldWidth, cName.size()));
  std::string password = base::padR(cPassword, std::max(kLoginFieldWidth, cPassword.size()));
  // The returned check refers to the string itself, not a copy, so it judges the text as currently
  // edited. Pass it a variable that lives as long as the dialog is in use, never a temporary.
  const auto filled = [](const std::string& text) { return [&text] { return !base::isBlank(text); }; };
  (void)controls::TGet::ReDefine(kLoginName, controls::SetGet(name), *dlg, {}, filled(name));
  auto passwordGet = controls::TGet::ReDefine(kLoginPassword, controls::SetGet(password), *dlg, "@K", filled(password));
  passwordGet->lPassword = true;
  passwordGet->SetColor(gui::getSysColor(gui::COLOR_WINDOWTEXT), gui::getSysColor(gui::COLOR_WINDOW));
  // Stays Close if the dialog ends without any of the buttons being pressed.
  LoginChoiceKind choice = LoginChoiceKind::Close;
  // The handlers capture a raw pointer because a shared one, stored in a button of the same
  // dialog, could keep that dialog alive.
  controls::TButton::ReDefine(kCompanyInfoAccept, [&, raw = dlg.get()] {
    // Returning without End leaves the dialog open, so Accept is never reported with a blank name
    // or password.
    if (base::isBlank(name) || base::isBlank(password)) return;
    choice = LoginChoiceKind::Accept;
    raw->End(kCompanyInfoAccept);
  }, *dlg);
  controls::TButton::ReDefine(kCompanyInfoClose, [&, raw = dlg.get()] {
    choice = LoginChoiceKind::Close;
    raw->End(kCompanyInfoClose);
  }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(kCompanyInfoThird, [&, raw = dlg.get()] {
    choice = LoginChoiceKind::SignUp;
    raw->End(kCompanyInfoThird);
  }, *dlg, {}, {}, {}, true);
  (void)dlg->Activate(true);
  // Trimming takes off the padding added above; spaces inside the text remain.
  if (choice == LoginChoiceKind::Accept) {
    cName = base::allTrim(name);
    cPassword = base::allTrim(password);
  }
  return choice;
}

// =============================================================================================
// Confirmation of a paid request
// =============================================================================================

bool companyInfoCostDialog(const CostConfirmation& cost) {
  // Any nKind other than 1 is labelled as a risk evaluation.
  HelpTopicScope help(kCostHelpTopic);
  auto dlg = serviceDialog(kCompanyInfoCostDialog);
  // The order follows the control ids: values[0] goes to control 101 and values[3], the cost, to
  // 104. They are copies because the fields bind to modifiable strings and cost is const.
  std::string values[] = {cost.cLoginName, cost.cAmount1, cost.cAmount2, cost.cCost, cost.cChargingMode};
  for (int i = 0; i < 5; ++i) {
    auto get = controls::TGet::ReDefine(101 + i, controls::SetGet(values[i]), *dlg);
    get->lReadOnly = true;
  }
  (void)controls::TSay::ReDefine(kKindLabel,
                                 controls::TextSource(cost.nKind == 1 ? "Integración de datos" : "Evaluación de Riesgo"),
                                 *dlg);
  (void)controls::TSay::ReDefine(kAmount1Label, controls::TextSource(cost.cAmount1Label), *dlg);
  (void)controls::TSay::ReDefine(kAmount2Label, controls::TextSource(cost.cAmount2Label), *dlg);
  // Only the accept button sets this, so closing the dialog any other way never confirms the
  // charge.
  bool confirmed = false;
  controls::TButton::ReDefine(kCompanyInfoAccept, [&, raw = dlg.get()] {
    confirmed = true;
    raw->End(kCompanyInfoAccept);
  }, *dlg);
  controls::TButton::ReDefine(kCompanyInfoClose, [raw = dlg.get()] { raw->End(kCompanyInfoClose); }, *dlg, {}, {}, {},
                              true);
  (void)dlg->Activate(true);
  return confirmed;
}

// =============================================================================================
// Lost session, error and risk
// =============================================================================================

void companyInfoSessionExpiredDialog() {
  // Opened without an owner window and without changing the help topic.
  auto dlg = serviceDialog(kCompanyInfoSessionDialog, false);
  controls::TButton::ReDefine(kCompanyInfoAccept, [raw = dlg.get()] { raw->End(kCompanyInfoAccept); }, *dlg);
  (void)dlg->Activate(true);
}

bool companyInfoErrorDialog(std::string_view cMessage, std::string_view cLine2, std::string_view cLine3, bool lRetry) {
  auto dlg = serviceDialog(kCompanyInfoErrorDialog);
  const auto font = programFont(4, true);
  (void)controls::TSay::ReDefine(kLine1, controls::TextSource(cMessage), *dlg, {}, kMaroon, gui::kNoColor, false, font);
  (void)controls::TSay::ReDefine(kLine2, controls::TextSource(cLine2), *dlg, {}, kMaroon, gui::kNoColor, false, font);
  (void)controls::TSay::ReDefine(kLine3, controls::TextSource(cLine3), *dlg, {}, kMaroon, gui::kNoColor, false, font);
  bool retry = false;
  auto retryButton = controls::TButton::ReDefine(kCompanyInfoThird, [&, raw = dlg.get()] {
    retry = true;
    raw->End(kCompanyInfoThird);
  }, *dlg);
  auto closeButton =
      controls::TButton::ReDefine(kCompanyInfoClose, [raw = dlg.get()] { raw->End(kCompanyInfoClose); }, *dlg, {}, {},
                                  {}, true);
  // Without a retry the dialog opens with only a way out.
  if (!lRetry) {
    // The change is left to the dialog's initialisation instead of being made here, before
    // Activate. Capturing the shared pointers by value keeps both buttons alive until then.
    dlg->bInit = [retryButton, closeButton] {
      retryButton->Hide();
      closeButton->SetText("&Salir");
    };
  }
  (void)dlg->Activate(true);
  return retry;
}

void companyInfoRiskDialog(const RiskLevelView& view, const std::function<void()>& search) {
  HelpTopicScope help(kRiskHelpTopic);
  auto dlg = serviceDialog(kCompanyInfoRiskDialog);
  (void)controls::TBitmap::ReDefine(kTrafficLight, view.cBitmap, {}, *dlg);
  const auto heading = programFont(5, true);
  (void)controls::TSay::ReDefine(kLine1, controls::TextSource(view.cLine1), *dlg, {}, kNavy, gui::kNoColor, false,
                                 heading);
  (void)controls::TSay::ReDefine(kLine2, controls::TextSource(view.cLine2), *dlg, {}, kNavy, gui::kNoColor, false,
                                 heading);
  (void)controls::TSay::ReDefine(kLine3, controls::TextSource(view.cLine3), *dlg, {}, kNavy, gui::kNoColor, false,
                                 programFont());
  // There is no End here, so the search can be run repeatedly. The test matters because calling an
  // empty std::function throws. Capturing by reference is enough, since the caller's function
  // outlives the modal Activate below.
  controls::TButton::ReDefine(kCompanyInfoAccept, [&search] {
    if (search) search();
  }, *dlg);
  controls::TButton::ReDefine(kCompanyInfoClose, [raw = dlg.get()] { raw->End(kCompanyInfoClose); }, *dlg, {}, {}, {},
                              true);
  (void)dlg->Activate(true);
}

// =============================================================================================
// Progress
// =============================================================================================

CompanyInfoProgress::CompanyInfoProgress(std::string_view cText) {
  dialog_ = serviceDialog(kCompanyInfoProgressDialog, false);
  // Replaces the plain program font that serviceDialog has just set.
  dialog_->SetFont(programFont(5, true));
  (void)controls::TSay::ReDefine(kLine1, controls::TextSource(cText), *dialog_);
  (void)controls::TSay::ReDefine(kLine2, controls::TextSource("Espere, por favor..."), *dialog_);
  // The total of 10 has to match the wrap-around in step().
  meter_ = controls::TMeter::ReDefine(kProgressMeter, {}, 10, *dialog_);
  // The timer's callback holds this, which is why the class cannot be copied and why end() must
  // stop the timer before the object goes.
  timer_ = controls::TTimer::New(1000, [this] { step(); }, dialog_.get());
  (void)dialog_->Activate(true, true);
  // Unlike the other dialogs, Activate has returned with the dialog still open, so ticking starts
  // once there is a meter on show.
  timer_->Activate();
  // Gives the dialog a chance to draw before the caller gets on with its request.
  os::runPendingEvents();
}

CompanyInfoProgress::~CompanyInfoProgress() { end(); }

void CompanyInfoProgress::step() {
  // The position is 0 only before the first tick, then goes 1, 2 and so on to 10, and back to 1.
  position_ = position_ >= 10 ? 1 : position_ + 1;
  meter_->Set(position_);
  // Events run last, when position and meter already agree, so a tick or an end() reached from
  // here finds a consistent state.
  os::runPendingEvents();
}

void CompanyInfoProgress::end() {
  // Lets the destructor follow an explicit end() harmlessly. The flag is set before anything else
  // because the calls below may run events that lead back here.
  if (ended_) return;
  ended_ = true;
  // The timer stops before the dialog closes, so no tick moves the meter of a closed dialog.
  timer_->End();
  (void)dialog_->End();
  os::runPendingEvents();
}

}  // namespace services
