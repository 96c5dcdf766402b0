// Record and file locks with retries (contract in locks.h).
#include "frame/locks.h"

#include <cstdint>
#include <functional>

#include "base/error.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/pictures/tbitmap.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/msgbox.h"
#include "gui/color.h"
#include "os/clock.h"
#include "os/process.h"

namespace frame {

namespace {

constexpr std::int64_t kStepMs = 500;
constexpr double kStepSeconds = 0.5;

// The area and record a lock routine was called on, found again after window messages ran.
class LockTarget {
 public:
  LockTarget() {
    if (dbf::WorkArea* area = dbf::currentArea()) {
      number_ = area->number();
      alias_ = area->alias();
      recno_ = area->recNo();
    }
  }
  // The area, when it still holds the same table.
  dbf::WorkArea* area() const {
    dbf::WorkArea* a = number_ ? dbf::areaAt(number_) : nullptr;
    return a && a->alias() == alias_ ? a : nullptr;
  }
  bool lockRecord() const {
    dbf::WorkArea* a = area();
    return a && a->rLock(recno_);
  }
  // After a lock: the caller's area and record are current again.
  void putBack() const {
    dbf::WorkArea* a = area();
    if (!a) return;
    if (dbf::currentAreaNumber() != number_) (void)dbf::selectArea(number_);
    if (a->recNo() != recno_) (void)a->goTo(recno_);
  }

 private:
  int number_ = 0;
  std::string alias_;
  std::uint32_t recno_ = 0;
};

// The shape of LNETRECLOCK and LNETRECADD: one attempt, then attempts followed by a wait while time
// is left (or untilLocked for 0). `between` runs after each further failed attempt, before the wait.
bool retryThenWait(double nSeconds, const std::function<bool()>& attempt, const std::function<bool()>& alive,
                   const std::function<void()>& between) {
  if (attempt()) return true;
  const bool untilLocked = nSeconds == 0;
  while (untilLocked || nSeconds > 0) {
    if (!alive()) return false;
    if (attempt()) return true;
    if (between) between();
    os::sleepMs(kStepMs);
    nSeconds -= kStepSeconds;
  }
  return false;
}

using gui::kDarkRed;

}  // namespace

bool LNETRECLOCK(double nSeconds) {
  const LockTarget target;
  if (!target.area()) return false;
  const bool locked = retryThenWait(
      nSeconds, [&] { return target.lockRecord(); }, [&] { return target.area() != nullptr; },
      [] { os::runPendingEvents(); });
  if (locked) {
    target.putBack();
    return true;
  }
  if (target.area()) MsgAlert(kRecordLockedText, "Acceso denegado");
  return false;
}

bool FILLOCK(double nSeconds) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return false;
  bool locked = area->fLock();
  const bool untilLocked = nSeconds == 0;
  while (!locked && (untilLocked || nSeconds > 0)) {
    os::sleepMs(kStepMs);
    nSeconds -= kStepSeconds;
    locked = area->fLock();
  }
  if (!locked) MsgAlert(kFileLockedText, "Acceso denegado");
  return locked;
}

bool LNETRECADD(double nSeconds) {
  const int number = dbf::currentAreaNumber();
  if (!dbf::currentArea()) return false;
  auto attempt = [number] {
    dbf::WorkArea* area = dbf::areaAt(number);
    if (!area) return false;
    NETERR(false);
    if (area->append()) return true;
    // The handler's answer to a refused append lock: the network-error mark, no code.
    (void)decideError(base::EG_APPENDLOCK, 0);
    return false;
  };
  return retryThenWait(nSeconds, attempt, [number] { return dbf::areaAt(number) != nullptr; }, {});
}

bool LNETQSTLOCK(const std::vector<std::string>& aTexts) {
  const LockTarget target;
  if (!target.area()) return false;
  if (target.lockRecord() || target.lockRecord()) {
    target.putBack();
    return true;
  }
  for (;;) {
    auto dlg = controls::TDialog::Resource("20048");
    const int ids[] = {100, 110, 120};
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string line = i < aTexts.size() ? aTexts[i] : std::string();
      controls::TSay::ReDefine(ids[i], controls::TextSource(line), *dlg, {}, kDarkRed);
    }
    controls::TBitmap::ReDefine(600, "BMP_STOP", {}, *dlg);
    controls::TButton::ReDefine(555, [raw = dlg.get()] { raw->End(555); }, *dlg);
    controls::TButton::ReDefine(556, [raw = dlg.get()] { raw->End(556); }, *dlg, {}, {}, {}, true);
    if (dlg->Activate(true) != 555) return false;
    if (!target.area()) return false;
    if (target.lockRecord()) {
      target.putBack();
      return true;
    }
  }
}

}  // namespace frame
