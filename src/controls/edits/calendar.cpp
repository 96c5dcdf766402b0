// The date picker: grid arithmetic, the dialog and its menu.
#include "controls/edits/calendar.h"

#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/menus/tmenu.h"
#include "gui/cursors.h"
#include "gui/window_rects.h"
#include "gui/window_attributes.h"
#include "gui/window_tree.h"

namespace controls {

namespace {

// The grid is laid out in units of two pixels: 7 columns of 14 units and 6 rows of 10.
constexpr int kUnit = 2;
// The last column starts at (14 * 7 - 12) * 2 = 172 and is 24 wide, so it ends at 196; the last
// row starts at 140 and ends at 160.
constexpr int kDialogWidth = 200;
constexpr int kDialogHeight = 190;

// calendarMove answers an empty date when the move leaves the years 1 to 9999, so testing for
// empty is the range check.
bool inYears(base::Date d) { return !d.isEmpty(); }

MenuItemDef item(const char* prompt, std::function<void(TMenuItem&)> action = {}) {
  MenuItemDef def;
  def.cPrompt = prompt;
  def.bAction = std::move(action);
  return def;
}

}  // namespace

// Finds the Monday on or before the first of the month. For 15 May 2024 the first is a Wednesday,
// dow 4, so (4 + 5) % 7 = 2 days are taken off and the grid starts on 29 April. A Sunday gives 6,
// a Monday 0.
base::Date calendarFirstCell(base::Date date) {
  if (date.isEmpty()) return {};
  const base::Date first = base::makeDate(base::yearOf(date), base::monthOf(date), 1);
  const int sinceMonday = (base::dow(first) + 5) % 7;  // dow: 1 Sunday ... 7 Saturday
  return base::addDays(first, -sinceMonday);
}

// The first match wins, and the month is tested first: today takes its own colour only when it
// falls in a cell of a neighbouring month.
gui::Color calendarDayColour(base::Date day, int monthShown, base::Date selected, base::Date today) {
  if (base::monthOf(day) == monthShown) return kCalendarMonthColour;
  if (day == selected) return kCalendarLabelColour;
  if (day == today) return kCalendarTodayColour;
  return kCalendarOtherColour;
}

// Movements 1 and 2 step a month back and forward, 3 and 4 a year, 5 and 6 add or subtract `days`.
// An empty start, an unknown movement or a year out of range gives an empty date, which callers
// must test for.
base::Date calendarMove(base::Date from, int movement, int days) {
  if (from.isEmpty()) return {};
  int year = base::yearOf(from);
  int month = base::monthOf(from);
  switch (movement) {
    case 1:
      // January steps back to December of the year before, so the year changes along with the
      // month.
      if (--month < 1) month = 12, --year;
      break;
    case 2:
      if (++month > 12) month = 1, ++year;
      break;
    case 3: --year; break;
    case 4: ++year; break;
    case 5: return base::addDays(from, days);
    case 6: return base::addDays(from, -days);
    default: return {};
  }
  if (year < 1 || year > 9999) return {};
  int day = base::dayOf(from);
  // A day the month lacks (31 in a month of 30, 29 February in a common year) goes down to its last.
  while (day > 28 && base::makeDate(year, month, day).isEmpty()) --day;
  // From 31 March 2024 one month back, the loop above tries 31 and 30 and stops at 29. It never
  // goes below 28, which every month has.
  return base::makeDate(year, month, day);
}

// The day is padded to two digits and the year to four, so the fifth reads "05"; an empty date
// gives an empty text.
std::string DDATETOSTRING(base::Date date) {
  if (date.isEmpty()) return {};
  char day[8];
  std::snprintf(day, sizeof day, "%02d", base::dayOf(date));
  char year[8];
  std::snprintf(year, sizeof year, "%04d", base::yearOf(date));
  return base::cDoW(date) + ", " + day + " " + base::cMonth(date) + " " + year;
}

std::shared_ptr<QzCalendar> QzCalendar::New(base::Date start, std::string_view cTitle) {
  auto cal = std::make_shared<QzCalendar>();
  // dStart keeps the opening date for a cancel, dDate follows the menu's moves, and dChosen is the
  // answer that Pick sets.
  cal->dStart = cal->dDate = cal->dChosen = start;
  auto font = TFont::New("MS Sans Serif", 0, -8);
  cal->oDlg = TDialog::New(0, 0, kDialogHeight, kDialogWidth, cTitle, {}, nullptr, true, gui::kNoColor, gui::kNoColor,
                           {}, font);
  TDialog& dlg = *cal->oDlg;
  cal->oSay = TSay::New(2, 10, TextSource(DDATETOSTRING(start)), dlg, {}, font, false, false, false, true,
                        kCalendarLabelColour, gui::kNoColor, 180, 12);
  static const char* const kHeads[] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};
  for (int n = 1; n <= 7; ++n)
    TSay::New(10 * kUnit, (14 * n - 12) * kUnit, TextSource(kHeads[n - 1]), dlg, {}, font, false, false, false, true,
              kCalendarTodayColour, gui::kNoColor, 12 * kUnit, 8 * kUnit);
  // The handlers hold this plain pointer, so the calendar must stay alive for as long as its
  // dialog can call them.
  QzCalendar* raw = cal.get();
  for (int r = 2; r <= 7; ++r)
    for (int n = 1; n <= 7; ++n) {
      // Row 2, column 1 is cell 0 and row 7, column 7 is cell 41. The click looks up aDates when
      // it happens, so the same button serves whatever month Fill last put there.
      const int i = (r - 2) * 7 + (n - 1);
      auto b = TButton::New(10 * r * kUnit, (14 * n - 12) * kUnit, "", dlg, [raw, i] { raw->Pick(raw->aDates[i]); },
                            12 * kUnit, 10 * kUnit, font, false, true);
      gui::setHandCursor(b->widget(), true);
      cal->aDays[i] = b;
    }
  // Fill touches all 42 buttons, so it can run only after the loops have made them.
  cal->Fill(start);
  // While the menu is up only Enter reaches the dialog: it puts the answer back to the start.
  dlg.bKeyDown = [raw](int nKey, unsigned) {
    if (nKey == 13) raw->dChosen = raw->dStart;
  };
  return cal;
}

// Relabels the existing buttons for the month of `selected` instead of making new ones, and
// records the selected cell in nPressed, or -1 if no cell matches.
void QzCalendar::Fill(base::Date selected) {
  const base::Date today = base::today();
  const int month = base::monthOf(selected);
  base::Date day = calendarFirstCell(selected);
  nPressed = -1;
  for (int i = 0; i < 42; ++i, day = base::addDays(day, 1)) {
    aDates[i] = day;
    TButton& b = *aDays[i];
    char caption[8] = "";
    if (!day.isEmpty()) std::snprintf(caption, sizeof caption, "%2d", base::dayOf(day));
    b.SetText(caption);
    QWidget* push = b.widget();
    gui::setButtonTextColor(*push, calendarDayColour(day, month, selected, today));
    std::string tip;
    if (day == today) tip = "Hoy";
    // Comes after the test for today, so when both hold the selection's tip replaces the other.
    if (day == selected) {
      tip = "Selección";
      nPressed = i;
    }
    gui::setButtonPushed(*push, day == selected);
    b.cToolTip(tip);
    gui::setToolTip(*push, tip);
    // A cell without a date has no caption and is disabled, so it cannot be clicked.
    gui::enableWindow(*push, !day.isEmpty());
  }
}

void QzCalendar::Pick(base::Date date) {
  if (date.isEmpty()) return;
  dChosen = date;
  // Set before End so that QZ_MSGDATE can tell a real choice from a dialog closed in another way.
  lPicked = true;
  oDlg->End(gui::IDOK);
}

bool MOVECALENDAR(QzCalendar& cal, int nMovement, const std::function<void(base::Date)>& bChange) {
  // Moves count from the pressed cell, or from today when none is pressed.
  base::Date from = cal.nPressed >= 0 ? cal.aDates[cal.nPressed] : base::today();
  int days = 0;
  if (nMovement == 5 || nMovement == 6) {
    std::string value = "    ";
    if (!MSGGET("Días", nMovement == 5 ? "Sumar :" : "Restar :", value)) return false;
    // Text that is not a number turns into 0 and is refused like a negative count, so the
    // direction comes from the movement alone.
    days = std::atoi(base::lTrim(base::trim(value)).c_str());
    if (days <= 0) return false;
  }
  const base::Date moved = calendarMove(from, nMovement, days);
  if (!inYears(moved)) return false;
  if (cal.nPressed >= 0)
    if (QWidget* pressed = cal.aDays[cal.nPressed]->widget()) gui::setButtonPushed(*pressed, false);
  // Only dDate moves here; dChosen waits until the user accepts.
  cal.dDate = moved;
  cal.oSay->SetText(DDATETOSTRING(moved));
  cal.Fill(moved);
  cal.oDlg->Refresh();
  if (bChange) bChange(moved);
  return true;
}

void BUILDMENU(QzCalendar& cal, const std::function<void(base::Date)>& bChange) {
  QzCalendar* raw = &cal;
  // bChange is copied into each item's action, because the reference would be gone by the time the
  // menu is used.
  auto move = [raw, bChange](int n) { return [raw, bChange, n](TMenuItem&) { MOVECALENDAR(*raw, n, bChange); }; };
  auto accept = [raw](bool today) {
    // dDate is read at the click, so accepting takes the date reached by the moves made since the
    // menu was built.
    return [raw, today](TMenuItem&) { raw->Pick(today ? base::today() : raw->dDate); };
  };
  MENUBEGIN();
  MENUADDITEM(item("&Hoy", accept(true)));
  MENUADDITEM(item("An&t."));
  // Begin and end calls must stay paired: each inner pair closes before the next item, and only
  // the outermost MENUEND gives the menu that is kept.
  MENUBEGIN(true);
  MENUADDITEM(item("&Mes", move(1)));
  MENUADDITEM(item("&Año", move(3)));
  MENUEND();
  MENUADDITEM(item("&Sig."));
  MENUBEGIN(true);
  MENUADDITEM(item("&Mes", move(2)));
  MENUADDITEM(item("&Año", move(4)));
  MENUEND();
  MENUADDITEM(item("+/-"));
  MENUBEGIN(true);
  MENUADDITEM(item("&Sumar días", move(5)));
  MENUADDITEM(item("&Restar días", move(6)));
  MENUEND();
  MENUADDITEM(item("&Aceptar", accept(false)));
  cal.oMenu = MENUEND();
  if (!cal.oMenu) return;
  QWidget* window = cal.oDlg->widget();
  cal.oMenu->Activate(*cal.oDlg);
  // The bar sits over the top of the dialog: the dialog grows by its height and its controls move
  // down under it.
  if (const int h = window ? gui::menuBarHeight(*window) : 0; h > 0) {
    for (auto& control : cal.oDlg->aControls())
      if (QWidget* w = control->widget()) {
        const gui::Rect r = gui::childRect(*w);
        // Left stays and top grows by h; the dialog grows by the same h, so the space below the
        // grid is kept.
        gui::setWindowPosition(*w, {r.left, r.top + h});
      }
    const gui::Rect r = gui::childRect(*window);
    gui::setWindowSize(*window, r.width(), r.height() + h);
  }
}

bool MSGGET(std::string_view cTitle, std::string_view cPrompt, std::string& cValue) {
  auto dlg = TDialog::New(0, 0, 52 * kUnit, 112 * kUnit, cTitle, {}, nullptr, true);
  // The dialog edits this copy, so cValue keeps its old text unless the button is pressed.
  std::string edited = cValue;
  bool accepted = false;
  TSay::New(2 * kUnit, 5 * kUnit, TextSource(std::string(cPrompt)), *dlg, {}, {}, false, false, false, true,
            gui::kNoColor, gui::kNoColor, 29 * kUnit, 8 * kUnit);
  TGet::New(12 * kUnit, 5 * kUnit, SetGet(edited), *dlg, 25 * kUnit, 11 * kUnit, {}, {}, true);
  TButton::New(
      12 * kUnit, 36 * kUnit, "&A", *dlg,
      [&accepted, raw = dlg.get()] {
        accepted = true;
        raw->End(gui::IDOK);
      },
      15 * kUnit, 10 * kUnit, {}, true, true);
  dlg->modalInfo.defaultButton = 0;
  dlg->Activate(true);
  if (accepted) cValue = edited;
  return accepted;
}

base::Value QZ_MSGDATE(const base::Value& date, std::string_view cTitle, TGet* oGet) {
  // Anything but a filled date opens the calendar on today.
  const base::Date start = date.isDate() && !date.date().isEmpty() ? date.date() : base::today();
  auto cal = QzCalendar::New(start, cTitle.empty() ? "Seleccione una fecha" : cTitle);
  BUILDMENU(*cal);
  const int result = cal->oDlg->Activate(true);
  const bool picked = cal->lPicked && result == gui::IDOK;
  // The field is written on either outcome, with the picked date or the starting one.
  if (oGet) {
    oGet->SetValue(base::Value(picked ? cal->dChosen : cal->dStart));
    oGet->Refresh();
  }
  // Without a pick the caller gets back the very value it passed, even if that was not a date.
  return picked ? base::Value(cal->dChosen) : date;
}

}  // namespace controls
