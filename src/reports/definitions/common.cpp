// The report engine's shared small routines (contract in common.h).
#include "reports/definitions/common.h"

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/tabs/tfolder.h"
#include "dbf/workarea.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"

namespace reports {

// The default printer's name from the printer system (printer_device.cpp).
std::string defaultPrinterName();

namespace {

// A function-local static is built on first use, so a source can be set even while other globals
// are being initialised. An empty function means that LISANYPRINTER asks for the default printer,
// and setting an empty one returns to that.
std::function<std::string()>& profileDeviceSource() {
  static std::function<std::string()> source;
  return source;
}

// The key a seek is given: texts upper-case, other values as they are.
base::Value seekKey(const base::Value& x) { return x.isText() ? base::Value(base::upper(x.text())) : x; }

// Numbers lose the blanks that str puts before them, so 12 gives "12". Dates, logicals and nil all
// give the empty text.
std::string trimmedUpper(const base::Value& x) {
  if (x.isText()) return base::upper(base::allTrim(x.text()));
  if (x.isNumber()) return base::allTrim(base::str(x.number()));
  return {};
}

}  // namespace

// ---- Fixed lists and values -------------------------------------------------------------------------

const std::vector<std::string>& TI_AAJUSTES() {
  static const std::vector<std::string> list = {"Izquierda", "Centrado", "Derecha"};
  return list;
}

const std::vector<std::string>& TI_ACAJUSTES() {
  static const std::vector<std::string> list = {"I", "C", "D"};
  return list;
}

// The type is compared whole and in upper case: "n" gives 0, while a longer text such as "NN"
// gives nil.
base::Value TI_UVALTIPO(std::string_view cType) {
  const std::string type = base::upper(cType);
  if (type == "C") return base::Value(" ");
  if (type == "N") return base::Value(0);
  if (type == "L") return base::Value(false);
  if (type == "D" || type == "F") return base::Value(base::Date{});
  return {};
}

double TI_NVALTON(const base::Value& x) { return x.isNumber() ? x.number() : 0.0; }
bool TI_LVALTOL(const base::Value& x) { return x.isLogical() && x.logical(); }

// Forwards to the frame's comparison, so a change of the rules there also changes which rows the
// searches here accept.
bool TI_COMPARE(const base::Value& a, const base::Value& b) { return frame::TI_COMPARE(a, b); }

// ---- Positions kept --------------------------------------------------------------------------------

AreaKeeper::AreaKeeper(std::string_view cAlias) : alias_(cAlias), previousArea_(dbf::currentAreaNumber()) {
  // When the table is not open, open_ stays false and the selection is untouched. The previous
  // area was already noted in the initialiser list, before selectArea changes it.
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return;
  open_ = dbf::selectArea(area->number());
  if (!open_) return;
  recno_ = area->recNo();
  order_ = area->orderNumber();
}

// Puts the table's record and order back first and selects the previous area last, so that
// whatever area the restoring leaves selected does not remain. Nested keepers unwind in reverse
// order, which early returns rely on too.
AreaKeeper::~AreaKeeper() {
  if (open_) {
    frame::TableStatus status;
    status.recno = recno_;
    status.order = order_;
    (void)frame::GETSTATUS(alias_, status);
  }
  (void)dbf::selectArea(previousArea_);
}

// Order 0 walks by record number, so a visit that changes an indexed field does not move its row
// within the walk. A visit must leave the record where it was, since skip goes on from the current
// one, and must leave this area selected for fieldValue.
void forEachLiveRow(std::string_view cAlias, const std::function<void(dbf::WorkArea&)>& visit) {
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(0);
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip(1)) {
    if (area->deleted()) continue;
    visit(*area);
  }
}

std::string fieldKey(std::string_view cField) {
  const base::Value v = frame::UGETCAMPO(cField);
  return v.isText() ? base::upper(base::allTrim(v.text())) : std::string();
}

base::Value fieldValue(std::string_view cField) { return frame::UGETCAMPO(cField); }

// ---- Existence and rows ----------------------------------------------------------------------------

bool TI_LNOEXISTE(const base::Value& xValue, std::string_view cAlias, int nOrder, std::string_view cSecondField,
                  const base::Value& xSecondValue, std::string_view cFirstField, std::string_view cMessage) {
  bool exists = false;
  {
    // The inner block ends the keeper before the message is shown, so the table and the selection
    // are already back while the box is open.
    AreaKeeper keep(cAlias);
    // A table that is not open counts as not holding the value: the answer is true, with no
    // message.
    if (!keep.isOpen()) return true;
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->setOrderNumber(nOrder);
    const bool found = area->seek(seekKey(xValue), false);
    if (cSecondField.empty()) {
      exists = found;
    } else if (found) {
      // Rows with the same first field must be neighbours in order nOrder, because the walk ends
      // at the first different one. With rows AB/1, AB/2, AC/1 and the value "AB", a second value
      // of 2 is found on the second row, while 3 stops at AC and counts as missing.
      const std::string wanted = trimmedUpper(xValue);
      while (!area->eof() && fieldKey(cFirstField) == wanted) {
        if (TI_COMPARE(fieldValue(cSecondField), xSecondValue)) {
          exists = true;
          break;
        }
        (void)area->skip();
      }
    }
  }
  if (exists && !cMessage.empty()) frame::MsgStop(base::Value(cMessage), base::Value("Atención"));
  return !exists;
}

namespace {

// A field's value as TI_FILLARRAY lists it: logicals as they are, the others as trimmed texts.
base::Value filledCell(const base::Value& v) {
  // Keeps logicals typed, so a list can tell them from texts; a number such as 12 becomes "12" and
  // nil becomes the empty text.
  if (v.isLogical()) return v;
  if (v.isText()) return base::Value(base::allTrim(v.text()));
  if (v.isNumber()) return base::Value(base::allTrim(base::str(v.number())));
  if (v.isDate()) return base::Value(base::dToC(v.date()));
  return base::Value("");
}

}  // namespace

base::Value TI_FILLARRAY(std::string_view cAlias, const std::vector<std::string>& aFields, std::string_view cKeyField,
                         const base::Value& xKeyValue, int nOrder, std::string_view cCondField,
                         const base::Value& xCondValue) {
  base::Array rows;
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return base::Value::makeArray();
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(nOrder);
  // With a key the walk starts by a seek that may land on a later key. For "B" among rows A and C
  // it lands on C, the first key test fails and the list comes back empty.
  const bool keyed = !cKeyField.empty();
  if (keyed)
    (void)area->seek(seekKey(xKeyValue), true);
  else
    (void)area->goTop();
  const std::string wanted = trimmedUpper(xKeyValue);
  for (; !area->eof(); (void)area->skip()) {
    // Ends the walk instead of passing over the row, so nOrder must be an order that keeps equal
    // keys together. The condition below merely passes over its row.
    if (keyed && fieldKey(cKeyField) != wanted) break;
    if (!cCondField.empty() && !TI_COMPARE(fieldValue(cCondField), xCondValue)) continue;
    base::Array row;
    row.reserve(aFields.size());
    for (const std::string& name : aFields) row.push_back(filledCell(fieldValue(name)));
    rows.push_back(base::Value::makeArray(std::move(row)));
  }
  return base::Value::makeArray(std::move(rows));
}

void TI_EXPRADD(std::string_view cText, std::string& cExpression, controls::TGet* oGet) {
  // "A > 1" with "+" becomes "A > 1 +" and blanks up to 100. An expression that was blank starts
  // with the separating blank.
  cExpression = base::padR(base::rTrim(cExpression) + " " + std::string(cText), 100);
  if (oGet != nullptr) oGet->SetValue(base::Value(cExpression));
}

bool TI_RECCOPY(std::string_view cAlias) {
  dbf::WorkArea* target = dbf::currentArea();
  dbf::WorkArea* source = dbf::areaOf(cAlias);
  if (target == nullptr || source == nullptr) return false;
  bool ok = true;
  // Positions run from 1 to the smaller field count. fieldPut stands to the left of &&, so a
  // refused field turns the answer false without stopping the later ones.
  for (int i = 1; i <= source->fieldCount() && i <= target->fieldCount(); ++i)
    ok = target->fieldPut(i, source->fieldGet(i)) && ok;
  return ok;
}

void TI_UEMPTYCOMBOS(const std::vector<controls::TComboBox*>& aCombos,
                     const std::vector<controls::TControl*>& aControls) {
  for (controls::TComboBox* combo : aCombos) {
    if (combo == nullptr) continue;
    combo->Set(kNoneText);
    combo->Disable();
  }
  // The place in the list decides what is opened again. A null entry is passed over but still
  // holds its place, so callers can leave a gap without shifting the fourth combo.
  if (!aCombos.empty() && aCombos[0] != nullptr) aCombos[0]->Enable();
  if (aCombos.size() >= 4 && aCombos[3] != nullptr) aCombos[3]->Enable();
  for (controls::TControl* control : aControls)
    if (control != nullptr) control->Disable();
  if (!aControls.empty() && aControls[0] != nullptr) aControls[0]->Enable();
}

bool LVALIDCATEGORIA(std::string_view cAlias, std::string_view cCode, std::string_view cKind, controls::TSay* oSay,
                     controls::TGet* oGet, controls::TFolder* oFolder,
                     const std::vector<controls::TControl*>& aButtons) {
  bool found = false;
  {
    AreaKeeper keep(cAlias);
    if (keep.isOpen()) {
      dbf::WorkArea* area = dbf::currentArea();
      (void)area->setOrderNumber(3);
      // The key is the kind followed by the code, so kind "D" and code "ab" seek "DAB". The code
      // is not trimmed, so its blanks are part of the key.
      found = area->seek(base::Value(std::string(cKind) + base::upper(cCode)), false);
      if (found) {
        // The controls are filled inside the keeper's block, because fieldValue needs the found
        // row to be current.
        if (oSay != nullptr) oSay->SetText(fieldValue("DESCRIPC").textOr({}));
        if (cKind == "D" && oGet != nullptr) oGet->SetValue(fieldValue("MAESTRA"));
        if (oFolder != nullptr)
          for (std::size_t i = 0; i < oFolder->aDialogs.size() && i < 2; ++i)
            if (oFolder->aDialogs[i]) oFolder->aDialogs[i]->Enable();
        if (!aButtons.empty() && aButtons[0] != nullptr) aButtons[0]->Enable();
      }
    }
  }
  // A table that is not open ends here as well, with the same message as an unknown code.
  if (!found) frame::MsgStop(base::Value(kNoCategoryText), base::Value("Atención"));
  return found;
}

// ---- Printer ---------------------------------------------------------------------------------------

void setProfileDeviceSource(std::function<std::string()> source) { profileDeviceSource() = std::move(source); }

bool LISANYPRINTER() {
  const std::string device =
      profileDeviceSource() ? profileDeviceSource()() : defaultPrinterName() + ",,";
  // "Laser,driver,port" gives "Laser" and true; ",," has its comma at 0, gives an empty part and
  // false. Without a comma, find answers npos and substr takes the whole text.
  const std::size_t comma = device.find(',');
  return !base::isBlank(device.substr(0, comma));
}

}  // namespace reports
