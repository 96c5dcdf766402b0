// The colours a label takes from what it was given and from its owner, made in code or taken from
// a dialog resource, in and out of the classic look.
#include <gtest/gtest.h>

#include "controls/kit/tsay.h"

namespace {

using namespace controls;

constexpr gui::Color kNone = gui::kNoColor;
constexpr gui::Color kRed = gui::rgb(255, 0, 0);
constexpr gui::Color kBlue = gui::rgb(0, 0, 255);
// The owner's colours differ from the given ones, so each result shows where it came from.
constexpr gui::Color kOwnerText = gui::rgb(1, 2, 3);
constexpr gui::Color kOwnerPane = gui::rgb(240, 240, 240);

TEST(SayColoursTest, FromTheGivenColoursAndTheOwners) {
  struct Row {
    const char* id;
    bool redefine, classic;
    const char* owner;
    SayColours given;
    SayColours expected;
  };
  // A new label in the classic look uses the given pane, or the owner's if none. Outside it, only
  // the class TDIALOG lets the given pane through, even when that is none; other owners impose
  // theirs. A redefined label keeps what it was given, except that the classic look fills in a
  // missing pane. A missing text colour comes from the owner only for new labels.
  const Row rows[] = {
      {"new in a dialog: the given pane", false, false, "TDIALOG", {kRed, kBlue}, {kRed, kBlue}},
      {"new in a dialog without a pane: transparent", false, false, "TDIALOG", {kNone, kNone}, {kOwnerText, kNone}},
      {"new in a window: the owner's pane", false, false, "TWINDOW", {kRed, kBlue}, {kRed, kOwnerPane}},
      {"new in a dialog of another class: the owner's pane", false, false, "TWIZZARDEX", {kNone, kBlue},
       {kOwnerText, kOwnerPane}},
      {"new, classic: the given pane", false, true, "TWINDOW", {kRed, kBlue}, {kRed, kBlue}},
      {"new, classic, no pane: the owner's", false, true, "TDIALOG", {kNone, kNone}, {kOwnerText, kOwnerPane}},
      {"redefined: as given", true, false, "TDIALOG", {kRed, kBlue}, {kRed, kBlue}},
      {"redefined without a pane: transparent, the text kept", true, false, "TDIALOG", {kRed, kNone}, {kRed, kNone}},
      {"redefined, classic, no pane: the dialog's", true, true, "TDIALOG", {kNone, kNone}, {kNone, kOwnerPane}},
  };
  for (const Row& row : rows) {
    // Names the row in a failure, since the checks share the same lines.
    SCOPED_TRACE(row.id);
    const SayColours c = sayColours(row.redefine, row.classic, row.owner, {kOwnerText, kOwnerPane}, row.given);
    EXPECT_EQ(c.text, row.expected.text);
    EXPECT_EQ(c.pane, row.expected.pane);
  }
}

}  // namespace
