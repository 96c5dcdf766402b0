// Start-up routines of the system layer: the framework font, the hand cursor on buttons, the
// current folder and short paths.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace controls {
class TControl;
}

namespace frame {

// CFONTNAME(): the face of the system's default GUI font; NFONTHSIZE(): its height; NFONTVSIZE(): 0.
// Every framework dialog builds its font from these three.
std::string CFONTNAME();
int NFONTHSIZE();
int NFONTVSIZE();

// OCURSORHAND(): gives the hand cursor OHAND() to each control of the classes TBtnBmp and TButton (other
// controls are left alone); with lRemove their cursor is removed instead. Always .T.
bool OCURSORHAND(const std::vector<std::shared_ptr<controls::TControl>>& aControls, bool lRemove = false);
bool OCURSORHAND(const std::shared_ptr<controls::TControl>& oControl, bool lRemove = false);

// GETCURRENTDIRECTORY(): the process's current folder (a Windows text, "C:\QZ\EXE").
std::string GETCURRENTDIRECTORY();
// SETCURRENTDIRECTORY(): makes cPath the current folder; false (the folder unchanged) when it
// cannot be entered.
bool SETCURRENTDIRECTORY(std::string_view cPath);

// GETPATHSHORT(): the short form of a path, trimmed (long names work everywhere here, so the path
// itself).
std::string GETPATHSHORT(std::string_view cPath);

}  // namespace frame
