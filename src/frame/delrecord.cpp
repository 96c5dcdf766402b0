// The confirmed deletion of the current record (contract in delrecord.h).
#include "frame/delrecord.h"

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/pictures/tbitmap.h"
#include "dbf/workarea.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "gui/color.h"

namespace frame {

namespace {

constexpr gui::Color kDarkBlue = gui::rgb(0, 0, 128);
using gui::kDarkRed;
constexpr int kDeleteButton = 552;
constexpr int kKeepButton = 553;

bool askToDelete() {
  auto dlg = controls::TDialog::Resource(msgBoxTouchScreen() ? "20014" : "20013");
  controls::TSay::ReDefine(100, controls::TextSource(kDeleteLine1), *dlg, {}, kDarkBlue);
  controls::TSay::ReDefine(101, controls::TextSource(kDeleteLine2), *dlg, {}, kDarkBlue);
  controls::TSay::ReDefine(102, controls::TextSource(kDeleteLine3), *dlg, {}, kDarkRed);
  controls::TSay::ReDefine(103, controls::TextSource(kDeleteLine4), *dlg, {}, kDarkBlue);
  controls::TBitmap::ReDefine(600, "BMP_BOMBA", {}, *dlg);
  controls::TButton::ReDefine(kDeleteButton, [raw = dlg.get()] { raw->End(kDeleteButton); }, *dlg);
  controls::TButton::ReDefine(kKeepButton, [raw = dlg.get()] { raw->End(kKeepButton); }, *dlg, {}, {}, {}, true);
  return dlg->Activate(true) == kDeleteButton;
}

// The record's key against a bound of the range: a text bound compares the key's first characters.
int compareToBound(const base::Value& key, const base::Value& bound) {
  if (key.isText() && bound.isText()) {
    const std::string head = base::left(key.text(), static_cast<std::ptrdiff_t>(bound.text().size()));
    return head < bound.text() ? -1 : head > bound.text() ? 1 : 0;
  }
  if (key.kind() != bound.kind() || key.isNil()) return 0;
  return base::compare(key, bound);
}

class KeyRange {
 public:
  KeyRange(dbf::WorkArea& area, const BrowseLink* browse) : area_(area) {
    if (browse && !browse->cField.empty() && !browse->uValue1.isNil()) {
      field_ = area.fieldPos(base::allTrim(browse->cField));
      lower_ = browse->uValue1;
      upper_ = browse->uValue2.isNil() ? browse->uValue1 : browse->uValue2;
    }
  }
  bool applies() const { return field_ != 0; }
  bool pastEnd() { return applies() && !area_.eof() && compareToBound(area_.fieldGet(field_), upper_) > 0; }
  bool beforeStart() { return applies() && !area_.eof() && compareToBound(area_.fieldGet(field_), lower_) < 0; }
  void goFirst() {
    if (applies())
      (void)area_.seek(lower_, true);
    else
      (void)area_.goTop();
  }

 private:
  dbf::WorkArea& area_;
  int field_ = 0;
  base::Value lower_, upper_;
};

// Marks the current record deleted under its lock; false when the lock could not be had.
bool deleteLocked(dbf::WorkArea& area) {
  const std::uint32_t recno = area.recNo();
  const bool held = area.table().isExclusive() || area.table().isFileLocked() || area.table().isRecordLocked(recno);
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(area.number());
  const bool locked = held || LNETRECLOCK(1);
  bool deleted = false;
  if (locked) {
    deleted = area.deleteRecord();
    if (!held) (void)area.unlock();
  }
  (void)dbf::selectArea(previous);
  return deleted;
}

}  // namespace

bool LDELRECORD(BrowseLink* oBrowse, bool lDelete) {
  dbf::WorkArea* area = oBrowse && !oBrowse->cAlias.empty() ? dbf::areaOf(oBrowse->cAlias) : dbf::currentArea();
  if (!area) return false;
  if (!askToDelete()) return false;
  if (!lDelete) return true;
  if (!deleteLocked(*area)) return false;
  KeyRange range(*area, oBrowse);
  (void)area->skip(1);
  if (area->eof() || range.pastEnd()) (void)area->skip(-1);
  if (area->bof() || range.beforeStart()) range.goFirst();
  if (oBrowse && oBrowse->refresh) oBrowse->refresh();
  return true;
}

}  // namespace frame
