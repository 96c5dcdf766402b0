// Private to os/: the names of folders already listed, so that looking up a name that is not there
// as written (a probe for an index, a memo or a crash mark that does not exist) does not read the whole
// folder again. A listing is kept right by the kernel's change notices on the folder, which report
// every create, rename and erase in it, by this process or any other, before the change returns to
// whoever made it; a listing is trusted only on local file systems, where those notices are complete.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os::detail {

// What a kept listing knows of the kind of an entry, as stat would tell it (a symbolic link followed):
// a folder, something else, or nothing known (a link, a file system that does not say, a name a
// notice added without telling its kind), which only stat can answer.
enum class ListedKind : unsigned char { Unknown, Folder, NotFolder };

// The kind an entry read from a folder (a dirent's d_type) is known to have.
ListedKind listedKindOf(unsigned char direntType);

// What a listing of hostFolder says of the folded name: the host name of its entry (exact, the host
// name as written, when the folder holds it; else the smallest of those that fold alike), "" when the
// folder has no such entry, nullopt when no listing is kept. seen: what stat said of hostFolder in
// this same look-up, just before (the walk through a path stats each folder it reaches); it then
// stands for the listing's own check that the path still names the folder listed.
// kind: set to the kind of the entry answered when the listing is as current as a stat made now
// would be (the notices were read by this call, or inside a lookup scope with no change by this
// process since they were read); left Unknown otherwise.
std::optional<std::string> listedMatch(const std::string& hostFolder, const std::string& folded,
                                       std::string_view exact = {}, const struct stat* seen = nullptr,
                                       ListedKind* kind = nullptr);

// Every host name of hostFolder that folds to folded, in byte order (empty when there is none), or
// nullopt when no listing is kept.
std::optional<std::vector<std::string>> listedNames(const std::string& hostFolder, const std::string& folded);

// A name just read from a folder: its folded 1252 spelling, its host name, and its d_type.
struct ListedName {
  std::string folded;
  std::string name;
  unsigned char type = 0;  // DT_UNKNOWN
};

// Keeps the host names just read from hostFolder (folded 1252 name → host name), when the folder can
// be watched. The watch is set before the folder is read (see the caller), so a change made while it
// was read is seen as a notice afterwards. watchFolder answers the reading it starts (0: the folder is
// not watched); keepListing and dropListing act only on that reading. Two threads may read one folder
// at once: the second one's watchFolder replaces the first one's listing, and the notices the first
// one had gathered go with it, so the first one's names must not fill the second one's listing.
using ListingReading = std::uint64_t;
ListingReading watchFolder(const std::string& hostFolder, const struct stat* seen = nullptr);
void keepListing(const std::string& hostFolder, ListingReading reading, std::vector<ListedName> names);
void dropListing(const std::string& hostFolder, ListingReading reading);

// The lookup scopes of path.h (LookupScope): nested scopes count as the outermost one.
void enterLookupScope();
void leaveLookupScope();
// Told when a call may have made, renamed or erased a name that no kept listing took at once (see
// noteOwnNameChange), by any thread: a lookup scope then reads the notices again before its next
// answer that is not a name held exactly as written.
void noteNameChange();

// Told by the syscall table after a call of this process made (added) or erased the name at hostPath
// (an open that creates, a link, a rename's two names, an unlink): the kept listing of its folder
// takes the change at once, so a lookup scope need not read the notices for it. The notice the
// change queued is applied again when the notices are read, to the same effect. A path no kept
// listing answers for (relative, or a folder not listed) counts as noteNameChange.
void noteOwnNameChange(const char* hostPath, bool added);

// Forgets every listing and closes the watches (tests, and a fork's child that must not share them).
void forgetListings();

}  // namespace os::detail
