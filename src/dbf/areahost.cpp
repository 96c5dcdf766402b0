// The work-area host of the expression language (contract in areahost.h).
#include "dbf/areahost.h"

#include "dbf/openerror.h"
#include "dbf/workarea.h"

namespace dbf {

std::uint64_t WorkAreaHost::generation() const { return workAreaGeneration(); }

expr::FieldRef WorkAreaHost::findField(std::string_view alias, std::string_view name) {
  WorkArea* area = alias.empty() ? currentArea() : areaOf(alias);
  if (!area) return {};
  const int index = area->table().fieldIndex(name);
  if (index < 0) return {};
  return {area->number(), index};
}

void WorkAreaHost::readField(expr::FieldRef ref, base::Value& out) {
  WorkArea* area = areaAt(ref.area);
  if (!area || ref.index >= area->fieldCount()) {
    out = base::Value();
    return;
  }
  area->table().fieldValue(ref.index, out);
}

bool WorkAreaHost::writeField(expr::FieldRef ref, const base::Value& value) {
  WorkArea* area = areaAt(ref.area);
  return area && ref.index < area->fieldCount() && area->table().setFieldValue(ref.index, value);
}

char WorkAreaHost::fieldType(expr::FieldRef ref) {
  WorkArea* area = areaAt(ref.area);
  if (!area || ref.index >= area->fieldCount()) return 'U';
  return area->table().field(ref.index).type;
}

base::Value* WorkAreaHost::findVariable(std::string_view name) {
  return variables_ ? variables_(name) : nullptr;
}

bool WorkAreaHost::selectAlias(std::string_view alias, int& previousArea) {
  previousArea = currentAreaNumber();
  return dbf::selectAlias(alias);
}

void WorkAreaHost::restoreArea(int previousArea) { (void)selectArea(previousArea); }

bool WorkAreaHost::deleted() {
  const WorkArea* a = currentArea();
  return a && a->deleted();
}

double WorkAreaHost::recNo() {
  const WorkArea* a = currentArea();
  return a ? a->recNo() : 0;
}

double WorkAreaHost::recCount() {
  WorkArea* a = currentArea();
  return a ? a->lastRec() : 0;
}

bool WorkAreaHost::eof() {
  const WorkArea* a = currentArea();
  return !a || a->eof();
}

bool WorkAreaHost::bof() {
  const WorkArea* a = currentArea();
  return !a || a->bof();
}

bool WorkAreaHost::found() {
  const WorkArea* a = currentArea();
  return a && a->found();
}

WorkAreaHost& workAreaHost() {
  static WorkAreaHost host;
  return host;
}

void startEngine() { expr::setDefaultHost(&workAreaHost()); }

void resetEngine() {
  resetWorkAreas();
  clearOpenError();
  workAreaHost().setVariableResolver(nullptr);
  startEngine();
}

}  // namespace dbf
