// The dialogs of the online company-information service (resources 20091 to 20096): the log-in, the
// progress while a request waits, the confirmation of a paid request, the lost session, the error
// and the risk traffic light. Each is titled "Corvalis", shows the service's picture and runs through
// the modal seam; the code that decides what they show lives in company_info.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace controls {
class TDialog;
class TMeter;
class TTimer;
}  // namespace controls

namespace services {

inline constexpr int kCompanyInfoLoginDialog = 20091;
inline constexpr int kCompanyInfoProgressDialog = 20092;
inline constexpr int kCompanyInfoCostDialog = 20093;
inline constexpr int kCompanyInfoSessionDialog = 20094;
inline constexpr int kCompanyInfoErrorDialog = 20095;
inline constexpr int kCompanyInfoRiskDialog = 20096;

// The buttons the dialogs share.
inline constexpr int kCompanyInfoAccept = 400;
inline constexpr int kCompanyInfoClose = 401;
inline constexpr int kCompanyInfoThird = 402;  // sign up (log-in) or retry (error)

// Registers the service's pictures (its mark and the three traffic lights) once.
void registerCompanyInfoPictures();

// The log-in dialog. Both fields must hold something for 400. Answers the button that closed it
// (kCompanyInfoAccept, kCompanyInfoClose or kCompanyInfoThird); the fields are written back only
// on kCompanyInfoAccept.
enum class LoginChoiceKind { Accept, Close, SignUp };
LoginChoiceKind companyInfoLoginDialog(std::string& cName, std::string& cPassword);

// What the confirmation of a paid request shows.
struct CostConfirmation {
  int nKind = 1;               // 1 fiscal data, 2 risk evaluation
  std::string cLoginName;
  std::string cAmount1;        // cost value 6 and its label
  std::string cAmount1Label;
  std::string cAmount2;        // cost value 7 and its label
  std::string cAmount2Label;
  std::string cCost;           // cost value 4
  std::string cChargingMode;   // the text of cost value 5
};
bool companyInfoCostDialog(const CostConfirmation& cost);

void companyInfoSessionExpiredDialog();

// The error dialog: the message and two further lines; without lRetry the retry button is hidden and
// the close button reads "&Salir". Answers true when the user chose to retry.
bool companyInfoErrorDialog(std::string_view cMessage, std::string_view cLine2, std::string_view cLine3, bool lRetry);

// The three lines and the traffic light of a risk level.
struct RiskLevelView {
  std::string cBitmap;
  std::string cLine1;
  std::string cLine2;
  std::string cLine3;
};
// The risk dialog; `search` runs for button 400 (the dialog stays open).
void companyInfoRiskDialog(const RiskLevelView& view, const std::function<void()>& search);

// The progress dialog, open from construction to end() or destruction: a meter that a one-second
// timer moves a step at a time (back to 1 after 10) while events run.
class CompanyInfoProgress {
 public:
  explicit CompanyInfoProgress(std::string_view cText);
  ~CompanyInfoProgress();
  CompanyInfoProgress(const CompanyInfoProgress&) = delete;
  CompanyInfoProgress& operator=(const CompanyInfoProgress&) = delete;
  void end();
  // One tick of the timer (public for the tests: no test waits a second).
  void step();
  int position() const { return position_; }
  controls::TDialog* dialog() const { return dialog_.get(); }

 private:
  std::shared_ptr<controls::TDialog> dialog_;
  std::shared_ptr<controls::TMeter> meter_;
  std::shared_ptr<controls::TTimer> timer_;
  int position_ = 0;
  bool ended_ = false;
};

}  // namespace services
