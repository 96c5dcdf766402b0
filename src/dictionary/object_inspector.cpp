// The object inspector of the dictionary window (contract in object_inspector.h).
#include "dictionary/object_inspector.h"

#include <algorithm>
#include <memory>

#include "base/number.h"
#include "base/text.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/clauses.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "dictionary/tdictqz.h"
#include "frame/msgbox.h"

namespace dictionary {

namespace {

using base::Value;

// A dictionary object seen through the inspector. It does not own the object: the inspector is
// modal and the window that opens it belongs to the object.
class InspectedDictionary : public base::Object {
 public:
  explicit InspectedDictionary(TDictQZ& oDict) : dict_(oDict) {}
  // Forwards the wrapped object's class name, so inspectorTitle heads the dialog with the
  // dictionary's class and not with the wrapper's.
  std::string className() const override { return dict_.className(); }
  TDictQZ& dict() const { return dict_; }

 private:
  TDictQZ& dict_;
};

// An empty pointer becomes nil, not an object value holding null, so the item shows as NIL and a
// double click on it opens nothing.
Value objectOrNil(const std::shared_ptr<controls::TWindow>& window) {
  return window ? Value(base::ObjectPtr(window)) : Value();
}

// The values are a snapshot taken when the inspector opens: the three class arrays are rebuilt
// element by element as Values, and later changes to the dictionary do not reach the open list.
std::vector<InspectorItem> dictionaryItems(TDictQZ& d) {
  const DictionaryClassData& data = dictionaryClassData();
  Value alOpen = Value::makeArray();
  for (bool open : data.alOpen) alOpen.array()->emplace_back(open);
  Value aoBrws = Value::makeArray();
  for (const auto& window : data.aoBrws) aoBrws.array()->push_back(objectOrNil(window));
  Value aDbfs = Value::makeArray();
  for (const std::string& alias : data.aDbfs) aDbfs.array()->push_back(Value(alias));
  // oInforme is itself a dictionary object, so it goes through inspectableDictionary and a double
  // click can step into it. The two windows go in as plain object values.
  return {
      {"ADBFS", aDbfs},
      {"ALOPEN", alOpen},
      {"AOBRWS", aoBrws},
      {"CPATH", Value(data.cPath)},
      {"CTEMPPATH", Value(data.cTempPath)},
      {"CTITLE", Value(d.cTitle)},
      {"LABIERTO", Value(d.lAbierto)},
      {"LDEBUG", Value(data.lDebug)},
      {"LRELOAD", Value(d.lReload)},
      {"LSHOWWINDOW", Value(data.lShowWindow)},
      {"NENTORNO", Value(d.nEntorno)},
      {"NMNU2OPTION", Value(d.nMnu2Option)},
      {"OINFORME", d.oInforme ? inspectableDictionary(*d.oInforme) : Value()},
      {"OMAINTREE", objectOrNil(d.oMainTree)},
      {"OWND", objectOrNil(d.oWnd)},
  };
}

// Nil and an object value with a null pointer both read NIL; the pointer is tested here so that
// textOfValue is not handed an empty object.
std::string valueText(const Value& v) {
  if (v.isNil() || (v.isObject() && !v.object())) return "NIL";
  return controls::textOfValue(v);
}

// The title of the messages of an item: its shown name, padded as in the list.
std::string itemTitle(const InspectorItem& item) { return base::padR(inspectorName(item.cName), 17); }

}  // namespace

base::Value inspectableDictionary(TDictQZ& oDict) {
  return Value(base::ObjectPtr(std::make_shared<InspectedDictionary>(oDict)));
}

std::vector<InspectorItem> inspectorItems(const base::Value& oObject) {
  std::vector<InspectorItem> items;
  if (!oObject.isObject() || !oObject.object()) return items;
  // A TDictQZ is recognised by its wrapper, a window by its own type. An object that is neither
  // leaves the list empty, and the inspector then opens with no lines.
  if (auto* dict = dynamic_cast<InspectedDictionary*>(oObject.object().get())) {
    items = dictionaryItems(dict->dict());
  } else if (auto* window = dynamic_cast<controls::TWindow*>(oObject.object().get())) {
    for (auto& [name, value] : window->inspectData()) items.push_back({name, value});
  }
  // Names are compared in upper case, so the case a class declares them in does not affect the
  // order. Names equal but for case keep the order they were gathered in.
  std::stable_sort(items.begin(), items.end(), [](const InspectorItem& a, const InspectorItem& b) {
    return base::upper(a.cName) < base::upper(b.cName);
  });
  return items;
}

std::string inspectorName(std::string_view cName) {
  std::string name = base::lower(cName);
  // A one-letter name has no second letter to raise and stays in small letters.
  if (name.size() > 1) name = name.substr(0, 1) + base::upper(name.substr(1, 1)) + name.substr(2);
  return name;
}

std::string inspectorLine(const InspectorItem& item) {
  return base::padR(inspectorName(item.cName), 17) + "\t" + item.value.typeLetter() + " " + valueText(item.value);
}

// Only the first letter keeps a capital: a class name "TDialog" gives " Inspector : Tdialog".
// Without an object, or with an empty class name, the title ends after the colon.
std::string inspectorTitle(const base::Value& oObject) {
  const std::string name = oObject.isObject() && oObject.object() ? oObject.object()->className() : std::string();
  if (name.empty()) return " Inspector : ";
  return " Inspector : " + base::upper(name.substr(0, 1)) + base::lower(name.substr(1));
}

std::string inspectorArrayText(const base::Array& aItems) {
  std::string text;
  // The width is the count of elements, not the digits of that count: three elements number their
  // lines "  1", "  2" and "  3", twelve pad each number to 12 characters.
  const int width = static_cast<int>(aItems.size());
  for (std::size_t i = 0; i < aItems.size(); ++i)
    text += base::str(static_cast<double>(i + 1), width) + " : " + valueText(aItems[i]) + "\r\n";
  return text;
}

void TI_OBJECTINSPECTOR(const base::Value& oObject) {
  if (!oObject.isObject() || !oObject.object()) return;
  const std::vector<InspectorItem> items = inspectorItems(oObject);
  // The lines are built in the order of items, so line n of the list box stands for items[n - 1];
  // GETINFO relies on that match.
  std::vector<std::string> lines;
  for (const InspectorItem& item : items) lines.push_back(inspectorLine(item));
  auto dlg = controls::TDialog::New(0, 0, 250, 250, inspectorTitle(oObject), {}, nullptr, true, gui::kNoColor,
                                    gui::kNoColor, {}, controls::programFont());
  std::string current;
  auto list = controls::TListBox::New(5, 5, controls::SetGet(current), lines, 120, 120, *dlg, {}, true);
  controls::TListBox* box = list.get();
  // The handler refers to the local items and holds a raw pointer to the box, since a shared
  // pointer to the box inside its own handler would keep it alive. Both stay valid because the
  // modal Activate returns only once the dialog is closed.
  list->bLDblClicked = [box, &items] { (void)GETINFO(box->nAt(), items); };
  dlg->Activate(true);
}

bool GETINFO(int nAt, const std::vector<InspectorItem>& aItems) {
  // No line selected (0) or a position past the end shows nothing and still answers true.
  if (nAt < 1 || nAt > static_cast<int>(aItems.size())) return true;
  const InspectorItem& item = aItems[static_cast<std::size_t>(nAt - 1)];
  const Value& v = item.value;
  switch (v.kind()) {
    case base::ValueKind::Object:
      // This nests a further modal inspector over the present one, to whatever depth the objects
      // lead.
      TI_OBJECTINSPECTOR(v);
      break;
    case base::ValueKind::Array:
      frame::MsgStop(Value(inspectorArrayText(*v.array())), Value(itemTitle(item)));
      break;
    case base::ValueKind::Text:
    case base::ValueKind::Number:
    case base::ValueKind::Logical:
      frame::MsgStop(Value(valueText(v)), Value(itemTitle(item)));
      break;
    case base::ValueKind::Block: {
      // The block is run with no arguments at each double click, so whatever effects it has take
      // place then.
      std::vector<Value> none;
      frame::MsgStop(Value(valueText(v.block()->eval(none))), Value(itemTitle(item)));
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace dictionary
