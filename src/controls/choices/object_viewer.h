// The object inspector, a developer's aid: Ctrl and the middle button on any window or dialog open
// a list of the window's data; double-clicking a line that holds an object inspects that object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/value.h"

namespace controls {

// Opens the inspector on an object or an array, only while Ctrl is held. A centred modal dialog
// with corners (10, 10) and (400, 400): the title is the object's class name; each line of an
// object is its member's name padded to 17 characters, a tab, the value's type letter, a blank and
// the value as text; each line of an array is the element as text.
void OINSPECT(const base::Value& target);
// The same dialog, opened from a line of OINSPECT; a line of it opens OINSPECT again.
void OINSPECT2(const base::Value& target);

// The lines the inspector lists for a value.
std::vector<std::string> inspectorLines(const base::Value& target);
// The value a line stands for (by the member's name for an object, by position for an array).
base::Value inspectorItem(const base::Value& target, int nLine);

// Whether Ctrl is held now; tests put their own answer in place (nullptr: the keyboard's).
void setCtrlKeyReader(std::function<bool()> reader);

}  // namespace controls
