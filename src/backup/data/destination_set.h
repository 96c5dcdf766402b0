// A backup's set in its destination folder (its archives and its catalogue) replaced by the set of a
// new run so that a killed run never leaves the folder between the two.
//
// The restore finds a set by the names the catalogue gives: the archives lie in the catalogue's own
// folder under the names of its records, so a new set cannot be written under other names beside the
// old one. It is written whole into a hidden staging folder inside the destination (the same file
// system), then a journal naming its files is written in one step, then each file is put in the place
// of the old one by a rename over it, the catalogue last, and the journal is erased.
//   - Until the journal exists the earlier set is untouched.
//   - Once it exists the new set is whole in the staging folder and the journal says so: whatever
//     reads the folder next (the next backup to it, the restore choosing a catalogue there) finishes
//     the switch before anything else (settleDestination).
//   - A staging folder without a journal is what a killed run left before its switch: it is erased.
//
// The journal (".~QZ" + product letter + ".CAMBIO"; text, lines ended by CR LF): "QZCAMBIO 1", then one
// plain file name per line (never a path), the archives first and the catalogue last, in the order they
// are put in place; e.g. "QZCAMBIO 1", "QZ_F_01.DAT", "QZ_F_02.DAT", "QZF.CAT".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace backup {

// The hidden staging folder of a product's sets in a destination folder (".~QZF.NUEVA") and the
// journal of a switch (".~QZF.CAMBIO"); destination ends with its separator.
std::string stagingFolder(std::string_view destination, int product);
std::string switchJournal(std::string_view destination, int product);

// Finishes a switch that a killed run left in the folder and erases a killed run's staging folder and
// the temporaries a killed copy left beside the files of a set or the run report.
// True when no switch is left pending (nothing was pending, or it was finished).
bool settleDestination(std::string_view destination, int product);

// A fresh staging folder (a leftover is settled first); its path with the final separator, or ""
// when it cannot be made.
std::string beginStaging(std::string_view destination, int product);

// Puts the staged files (plain names: the archives, then the catalogue) in place of the folder's.
// True when every one is in place and the journal is gone; false leaves the journal, so the next
// reader of the folder finishes the switch.
bool switchStagedSet(std::string_view destination, int product, const std::vector<std::string>& names);

// Erases the staging folder of a run that does not switch: the earlier set stays as it was.
void dropStaging(std::string_view destination, int product);

}  // namespace backup
