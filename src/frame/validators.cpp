// Field validators (contract in validators.h).
#include "frame/validators.h"

#include "base/text.h"
#include "controls/edits/tget.h"
#include "controls/kit/clauses.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"

namespace frame {

namespace {

const base::Value& messageOr(const base::Value& cMsg, const base::Value& fallback) {
  return cMsg.isNil() ? fallback : cMsg;
}

// Seeks xKey in order nOrder of the alias (the current table when empty) and puts the order and the
// record back; the found record's field nField is left in *field. False when the alias is not open.
bool seekAndRestore(const base::Value& xKey, std::string_view cAlias, int nOrder, int nField, base::Value* field) {
  const std::string alias = base::allTrim(cAlias);
  dbf::WorkArea* area = alias.empty() ? dbf::currentArea() : dbf::areaOf(alias);
  if (!area) return false;
  const std::uint32_t savedRecord = area->recNo();
  const int savedOrder = area->orderNumber();
  bool found = false;
  if (area->setOrderNumber(nOrder) && area->seek(xKey, false) && area->found() && !area->eof()) {
    found = true;
    if (field) *field = area->fieldGet(nField);
  }
  (void)area->setOrderNumber(savedOrder);
  (void)area->goTo(savedRecord);
  return found;
}

}  // namespace

bool LNOTEXIST(const base::Value& xKey, std::string_view cAlias, int nOrder, const base::Value& cMsg) {
  if (!seekAndRestore(xKey, cAlias, nOrder, 0, nullptr)) return true;
  MsgStop(messageOr(cMsg, base::Value("Este valor ya existe en ficheros")), base::Value("Valor no aceptado"));
  return false;
}

bool LEXIST(const base::Value& xKey, std::string_view cAlias, int nOrder, const base::Value& cMsg, int nField,
            controls::TSay* oSay, controls::TGet* oGet) {
  base::Value field;
  if (!seekAndRestore(xKey, cAlias, nOrder, nField, &field)) {
    MsgStop(messageOr(cMsg, base::Value("Este valor no existe en ficheros")), base::Value("Valor no aceptado"));
    return false;
  }
  if (oSay) {
    // The label keeps showing the found text when it is refreshed later.
    oSay->bText = controls::TextSource(base::allTrim(controls::textOfValue(field)));
    oSay->Refresh();
  }
  if (oGet) {
    oGet->SetValue(field);
    oGet->Refresh();
  }
  return true;
}

bool LNOTEMPTY(const base::Value& xValue, const base::Value& cMsg) {
  if (!base::isEmpty(xValue)) return true;
  MsgStop(messageOr(cMsg, base::Value("Este valor no puede quedar vacío")), base::Value("Valor no Aceptado"));
  return false;
}

}  // namespace frame
