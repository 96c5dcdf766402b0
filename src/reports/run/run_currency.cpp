// Amounts of a report run shown in euros (contract in run_currency.h).
#include "reports/run/run_currency.h"

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/kit/tdialog.h"
#include "gui/messages.h"
#include "reports/designer/designer_columns.h"
#include "reports/run/report_run.h"

namespace reports {

// Turns peseta amounts of a report into euros: the user's choice, the rate and mask from a
// registered function, and the division itself. Values and column masks change only where the
// column's currency is "P" after trimming and upper-casing. euroRate starts from rate 1 and an
// empty mask and replaces each one separately, only when the answer holds a usable element. Its
// callers need no failure check, because rate 1 leaves values alone and an empty mask falls back
// to the one passed in.
EuroRate euroRate(std::string_view cMask) {
  EuroRate out;
  if (!base::isFunction("PTS2EUROS")) return out;
  std::vector<base::Value> args = {base::Value(std::string(cMask))};
  const base::Value answer = base::callFunction("PTS2EUROS", args);
  if (!answer.isArray()) return out;
  const base::Array& a = *answer.array();
  if (!a.empty() && a[0].isNumber() && a[0].number() > 0) out.nRate = a[0].number();
  if (a.size() > 1 && a[1].isText()) out.cMask = base::allTrim(a[1].text());
  return out;
}

base::Value TI_NEUROS(const base::Value& value, bool lEuros, std::string_view cDivisa, double nRate) {
  // Zero and negative rates are turned away here, so the division below cannot be by zero.
  if (!lEuros || nRate == 1 || nRate <= 0 || base::upper(base::allTrim(cDivisa)) != "P") return value;
  double amount = 0;
  if (value.isNumber()) amount = value.number();
  else if (value.isText()) amount = base::val(_US(value.text()));
  else return value;
  // The result is a number even when the value came as text: 1000 at a rate of 166.386 gives 6.01.
  return base::Value(base::roundHalfAway(amount / nRate, 2));
}

std::string TI_MASCARA(std::string_view cMask, bool lPicture, std::string_view cDivisa, bool lEuros, int nWidth,
                       int nDecimals, std::string_view cType) {
  const std::string mask = TI_MASCARA(cMask, lPicture, nWidth, nDecimals, base::upper(base::allTrim(cType)));
  if (!lEuros || base::upper(base::allTrim(cDivisa)) != "P") return mask;
  // The hook gets the mask already worked out, not cMask, so a column without its own mask can
  // still get a euro one.
  const EuroRate rate = euroRate(mask);
  return rate.cMask.empty() ? mask : rate.cMask;
}

std::string TI_CALMASCARA(std::string_view cExpr, std::string_view cMask, const std::vector<RunColumn>& aColumns) {
  for (const RunColumn& c : aColumns)
    if (base::upper(base::allTrim(c.cDivisa)) == "P" && !TI_LDELETE(cExpr, c.cCampo)) {
      // The first match decides, since the hook sees only cMask and not which column matched.
      const EuroRate rate = euroRate(cMask);
      return rate.cMask.empty() ? std::string(cMask) : rate.cMask;
    }
  return std::string(cMask);
}

bool hasCurrencyColumn(const std::vector<RunColumn>& aColumns) {
  for (const RunColumn& c : aColumns) {
    const std::string d = base::upper(base::allTrim(c.cDivisa));
    if (d == "P" || d == "E") return true;
  }
  return false;
}

std::optional<bool> PIDEEUROS(controls::TDialog* oOwner) {
  bool euros = false;
  bool go = false;
  auto dlg = controls::TDialog::Resource(kEurosDialog, oOwner, " Moneda del informe");
  controls::TDialog* d = dlg.get();
  controls::TCheckBox::ReDefine(kEurosCheck, controls::SetGet(euros), *dlg);
  controls::TButton::ReDefine(400, [&, d]() {
    go = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d]() { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  // Only button 400 sets go, so a ticked box is dropped when the dialog ends in another way.
  if (!go) return std::nullopt;
  return euros;
}

}  // namespace reports
