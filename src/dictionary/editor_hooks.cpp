// The replaceable routines of the dictionary editors (contract in editor_hooks.h).
#include "dictionary/editor_hooks.h"

#include <utility>

#include "controls/edits/tget.h"

namespace dictionary {

namespace {

// Holds the replaceable routines in one process-wide set, read afresh on every call, so installing
// a routine takes effect at once and resetting it brings back the behaviour of an empty slot.
struct Hooks {
  ExpressionCheck check;
  ExpressionBuilder builder;
  CodePicker picker;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace

void setExpressionCheck(ExpressionCheck check) { hooks().check = std::move(check); }

bool checkExpressionOnTable(std::string_view cTable, std::string_view cExpression) {
  return hooks().check ? hooks().check(cTable, cExpression) : true;
}

void setExpressionBuilder(ExpressionBuilder builder) { hooks().builder = std::move(builder); }

void openExpressionBuilder(std::string_view cTable, controls::TGet* oGet) {
  if (hooks().builder) hooks().builder(cTable, oGet);
}

void setCodePicker(CodePicker picker) { hooks().picker = std::move(picker); }

void pickOnPlusKey(controls::TGet& oGet, std::function<void()> bPick) {
  // This takes the place of whatever key handler the get had, so a second call on the same get
  // leaves just the last picker.
  oGet.bKeyChar = [bPick = std::move(bPick)](int nKey) {
    if (nKey != '+') return true;
    // The "+" is swallowed even when bPick is empty, as false is returned either way.
    if (bPick) bPick();
    return false;
  };
}

void pickCode(const PickerRequest& request) {
  if (hooks().picker) hooks().picker(request);
}

void resetEditorHooks() { hooks() = Hooks{}; }

}  // namespace dictionary
