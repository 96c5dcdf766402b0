// Index orders of a work area: the tags of the table's structural compound index.
// (Placeholder answers until the compound index is wired into the work areas.)
#include "base/settings.h"
#include "dbf/workarea.h"

namespace dbf {

int WorkArea::orderCount() const { return 0; }
std::vector<WorkArea::OrderInfo> WorkArea::orders() const { return {}; }
int WorkArea::orderNumber() const { return 0; }
int WorkArea::orderNumberOf(std::string_view) const { return 0; }
bool WorkArea::setOrderNumber(int n) { return n == 0; }
bool WorkArea::setOrderName(std::string_view tag) { return tag.empty(); }
bool WorkArea::seek(const base::Value&, bool, bool) {
  found_ = false;
  return false;
}
bool WorkArea::seek(const base::Value& key) { return seek(key, base::settings().softseek, false); }
bool WorkArea::createTag(std::string_view, std::string_view, std::string_view, bool, bool) { return false; }
bool WorkArea::deleteTag(std::string_view) { return false; }
bool WorkArea::deleteAllTags() { return true; }
bool WorkArea::reindex() { return true; }
double WorkArea::keyNo() { return 0; }
double WorkArea::keyCount() { return 0; }
void WorkArea::setScope(const base::Value&, const base::Value&) {}
void WorkArea::clearScope() {}

}  // namespace dbf
