// The object inspector of the dictionary window (TI_OBJECTINSPECTOR): a list of an object's data
// items with their types and values; a double click on one (GETINFO) shows it: an object in a further
// inspector, an array or a plain value in a message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace dictionary {

class TDictQZ;

// One data item of an inspected object: its name as the class declares it (any case) and its value.
struct InspectorItem {
  std::string cName;
  base::Value value;
};

// The data items of an object, sorted by name: a dictionary object's own data and the class data
// every dictionary object shares; a window's data; none for anything else.
std::vector<InspectorItem> inspectorItems(const base::Value& oObject);
// A dictionary object as a value the inspector takes; it must outlive the inspector's dialog.
base::Value inspectableDictionary(TDictQZ& oDict);

// The name as the list shows it: small letters with the second one in capitals ("CPATH" shows
// "cPath").
std::string inspectorName(std::string_view cName);
// A line of the list: the shown name padded to 17, a tab, the value's type letter, a blank and the
// value as text.
std::string inspectorLine(const InspectorItem& item);
// The dialog's title: " Inspector : " + the class name with a capital first letter.
std::string inspectorTitle(const base::Value& oObject);
// The message of an array: one line per element, its number right-aligned in as many characters as
// the array has elements, " : ", the element as text and CR LF.
std::string inspectorArrayText(const base::Array& aItems);

// TI_OBJECTINSPECTOR(): the modal inspector of an object (application font, 250 x 250 pixels, the
// list at 5, 5 of 120 x 120). Nothing for a value that is not an object.
void TI_OBJECTINSPECTOR(const base::Value& oObject);
// GETINFO(): what a double click on line nAt (1-based) shows: an object in a further inspector, an
// array with its elements in MsgStop titled with the item's shown name padded to 17, a text, number
// or logical as text in MsgStop, a block the text of its result; nothing for other values. True.
bool GETINFO(int nAt, const std::vector<InspectorItem>& aItems);

}  // namespace dictionary
