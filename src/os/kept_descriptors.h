// Descriptors of files closed and opened again within one piece of work, kept open in between.
//
// A company's conversion opens each of its tables, closes it and opens it again many times over (the
// table converted, then indexed, recalculated, totalled...). Each reopening of one file costs an
// open, an fstat, the presence lock and the check that the path still names the file, and later a
// close. While a KeptDescriptors lives on a thread, closing an OpenFile of that thread that is
// named and exclusive, with a read-write descriptor, does not close the descriptor: it is kept open
// with its presence lock, under its host path and the identity (device, inode, mode) of its file.
// The next exclusive open of that host path on the same thread takes it back after one stat that
// finds the path still naming that file: the size it then knows is the stat's, what a fresh open
// would see. A file this process made without a name and named itself (OpenFile::giveName: the
// index a table's conversion builds) is kept without asking its identity, as most are never opened
// again: the open that takes it back asks the descriptor first (an fstat more). (An exclusive open
// only for reading has such a descriptor too where the file is writable to us, which the unchanged
// mode tells: it takes the kept one back as well, and its writes are refused as ever.)
//
// Nobody can tell the difference but by the calls saved (and by a kept copy's times until its close,
// rule (6)):
//   (1) any other open of a kept path (shared, read-only, from another thread), and every routine
//       that takes the presence lock of a file (eraseFile, renameFile, copyFile's target,
//       SaveFile::commit, removeTree of it or of a folder above it), first closes its descriptor;
//   (2) a sharing violation met by an open, an erase or a rename of this process while anything is
//       kept closes every kept descriptor and tries once more: the file may be a kept one reached by
//       another spelling (a hard link, a symbolic link);
//   (3) starting a program closes every kept descriptor first: the program may open the files;
//   (4) a kept descriptor is taken back only while its path names its file: a file erased, renamed
//       over or replaced meanwhile (by anyone) is not the file the path names, and the open opens
//       what is there now. The kept descriptor holds its file, so its inode cannot be reused by a
//       new file while it is kept;
//   (5) at most limit() descriptors are kept (the oldest one goes): kMaxKept, fewer when the process
//       may open few files (a quarter of its limit, so that no other open runs short for them). The
//       scope's end closes the rest. A close that fails (there or on the way) is reported by end().
//   (6) the one difference a stat of the path can see: a copy kept where syncs wait for a batch
//       (sync_batch.h) owes its file the source's times until its descriptor is closed (by any of the
//       rules above, or by the close of the open that took it back), and they are set then, before
//       the close; a write or truncation through the descriptor before that sets the modification
//       time anyway, and the times are no longer owed. Until then the file has the times of its copy.
//       Most such copies are written by the work that opens them: the times are never set twice.
//
// A copy (copyFile) made where a KeptCopies lives hands its new file's descriptor over in the same
// way, as if the copier had opened the file exclusively and closed it: its presence lock is taken
// while the file has no name yet (nobody can see it before the link), and what an open learns of it
// (identity, size, change time, and the first bytes where the source's are known) is known once it
// is linked. The company's conversion that opens it next then spends one stat. Copies made on helper
// threads for another thread's work are held by a KeptHandOver until that thread takes them over
// (its scope keeps them from then on) or the hand-over goes (they are closed). Held so, they are
// under rules (1)-(5) as any kept descriptor: an open of their path by any thread but the one they
// were taken over by closes them first, and they count towards the limit.
#pragma once

namespace os {

class KeptDescriptors {
 public:
  // A company's conversion goes through a few hundred files (a table's data, memo and index).
  static constexpr int kMaxKept = 512;

  // Starts keeping on this thread; a scope within another one of the same thread adds nothing.
  KeptDescriptors();
  // Closes what is still kept; a failure is no longer reported (end() reports it).
  ~KeptDescriptors();
  KeptDescriptors(const KeptDescriptors&) = delete;
  KeptDescriptors& operator=(const KeptDescriptors&) = delete;

  // Closes every descriptor kept by this scope and keeps no more. False (error left with the call,
  // the path and errno) when any close of a kept descriptor failed: what was written through it
  // may not have reached the file.
  [[nodiscard]] bool end();

  // How many descriptors this process keeps now (all threads).
  static int keptCount();
  // How many a scope begun now may keep (5).
  static int limit();

 private:
  bool owner_ = false;  // the outermost scope of its thread
  bool ended_ = false;  // end() ran
};

// The descriptors of copies made for another thread's work, held until that thread takes them over.
class KeptHandOver {
 public:
  KeptHandOver() = default;
  // Closes what it still holds.
  ~KeptHandOver();
  KeptHandOver(const KeptHandOver&) = delete;
  KeptHandOver& operator=(const KeptHandOver&) = delete;

  // Every descriptor it holds is kept from now on by this thread's KeptDescriptors scope, a close
  // that failed meanwhile reported by that scope's end(); without a scope they are closed.
  void takeOver();
};

// While one lives on a thread, a copy that thread makes keeps its new file's descriptor: for the
// thread's KeptDescriptors scope (nothing is kept without one), or for a hand-over.
class KeptCopies {
 public:
  KeptCopies();
  explicit KeptCopies(KeptHandOver& handOver);
  ~KeptCopies();
  KeptCopies(const KeptCopies&) = delete;
  KeptCopies& operator=(const KeptCopies&) = delete;

 private:
  bool previousOn_ = false;
  const KeptHandOver* previous_ = nullptr;
};

}  // namespace os
