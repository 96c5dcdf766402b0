// Process settings of the xBase layer (SET DELETED, EXCLUSIVE, EPOCH, DATE FORMAT ...) in one place.
//
// The defaults are those of the xBase runtime before a program changes them; the frame's start-up
// sets the values the system works with (dates "dd-mm-yy", epoch 1920, deleted records hidden).
#pragma once

#include <string>

namespace base {

struct Settings {
  bool deleted = false;                 // SET DELETED: hide records marked as deleted
  bool exclusive = true;                // SET EXCLUSIVE: tables open exclusively when no mode is given
  int epoch = 1900;                     // SET EPOCH: first year of the century window of two-digit years
  std::string dateFormat = "mm/dd/yy";  // SET DATE FORMAT: dd, mm, yy or yyyy and separators
  bool century = false;                 // SET CENTURY: four-digit years in date texts
  bool exact = false;                   // SET EXACT: off = a right operand that is a prefix compares equal
  bool softseek = false;                // SET SOFTSEEK: a failed seek stops on the next greater key
  bool confirm = false;                 // SET CONFIRM
  bool escape = true;                   // SET ESCAPE
  bool intensity = true;                // SET INTENSITY
  bool scoreboard = true;               // SET SCOREBOARD
  bool wrap = false;                    // SET WRAP
  int decimals = 2;                     // SET DECIMALS: decimals shown of a computed number
  bool fixed = false;                   // SET FIXED
};

// The one settings record of the process.
Settings& settings();

// Back to the runtime defaults (tests start from here).
void resetSettings();

// The date format that matches the century setting: "dd-mm-yyyy" or "dd-mm-yy" for the system's
// Spanish forms, or the current format with its year widened or narrowed.
void setCentury(bool on);

}  // namespace base
