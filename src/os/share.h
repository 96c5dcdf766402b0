// Files opened as Windows opened them: shared or exclusive, never erased or renamed while open.
//
// The system relies on two things Windows did and Linux does not: an exclusive open fails while
// another program has the file open, and a file another program holds open cannot be erased or
// renamed. OpenFile gives both back between the programs of ours, with a lock on a presence byte:
//
//   byte kPresenceOffset   shared open     read lock, held while the OpenFile lives
//                          exclusive open  write lock, held while the OpenFile lives
//   eraseFile, renameFile, copyFile's target, SaveFile::commit, removeTree
//                          take a write lock on a fresh descriptor first and refuse while it is
//                          refused, holding it through the unlink or rename
//
// An exclusive open while anyone has the file open, or any open while someone has it exclusively,
// fails with 32 (sharing violation), the code CreateFile gave for share-mode conflicts. The layer
// above maps it as it maps 5.
//
// The presence byte is the last byte but one a lock can name (2^63 - 2): far beyond any data (no
// file system holds a file that big) and beyond every record- and file-lock offset of the DBF lock
// schemes (around 2^31 for the 32-bit ones, below 2^63 - 2^32 for 64-bit ones). lockRange therefore
// refuses a range that reaches it, and a range of length 0 ("to the end of the file").
//
// Traps of the platform worked around here:
//   - Classic POSIX record locks (F_SETLK) belong to the process and are all dropped when ANY
//     descriptor of the file is closed, so an unrelated open-and-close of the table would silently
//     drop every lock. We use open-file-description locks (F_OFD_SETLK): they belong to the open
//     description, conflict between two descriptions even in one process (a second OpenFile of the
//     same file in this process is refused like another program), and go only when the OpenFile
//     closes its descriptor.
//   - A write lock needs a descriptor open for writing. A read-only OpenFile therefore takes its
//     exclusive presence lock and all its range locks through a second read-write description of
//     the same file (all ranges on one description, so a shared lock can be raised to exclusive).
//     When the file is not writable to us at all, an exclusive read-only open checks with
//     F_OFD_GETLK that nobody holds the file and takes a read lock. That is best
//     effort: it keeps out erase, rename and later exclusive opens, but not later shared opens
//     (nobody can change such a file anyway). An exclusive range lock on it answers false with 5.
//   - On Linux a file can be unlinked or renamed between our open() and our lock. After taking the
//     presence lock the open checks that the path still names the file it opened, and opens again
//     when not. hasMoved() checks the same later.
//   - Descriptors are close-on-exec, so a program we start never inherits our locks; a child made by
//     fork() without exec shares them until it closes the descriptors.
//
// Inside a KeptDescriptors scope (kept_descriptors.h), close() of a named exclusive OpenFile with a
// read-write descriptor keeps the descriptor, presence lock and all, for the next exclusive open of
// the path on the same thread; every other open and probe of this process closes it first, so the process never
// refuses itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct stat;

namespace os {

enum class AccessMode { ReadOnly, ReadWrite };
enum class ShareMode { Shared, Exclusive };
// What opening does about a file that exists or not (CreateFile's dispositions).
enum class CreateKind {
  OpenExisting,  // fails with 2 when missing
  CreateNew,     // fails with 80 when it exists
  CreateAlways,  // creates or empties it (emptied only once the presence lock is held)
  OpenAlways,    // opens or creates it
};

inline constexpr std::int64_t kPresenceOffset = 0x7FFF'FFFF'FFFF'FFFE;

class OpenFile {
 public:
  // Opens a Windows path (mapped by hostPath) or a host path. Fails (nullopt, error left) with the
  // codes of error.h: 2/3 missing, 5 access denied or a folder, 32 share conflict, 80 exists.
  // A creating kind opens the file read-write even when access is ReadOnly; writes still refuse.
  [[nodiscard]] static std::optional<OpenFile> open(std::string_view winPath, AccessMode access,
                                                    ShareMode share,
                                                    CreateKind create = CreateKind::OpenExisting);
  [[nodiscard]] static std::optional<OpenFile> openHost(const std::string& hostPath, AccessMode access,
                                                        ShareMode share,
                                                        CreateKind create = CreateKind::OpenExisting);

  // A new file with no name yet in the folder of a Windows path, opened read-write and
  // exclusively, that takes the path's name at giveName(): what was written then appears whole, and
  // a crash before leaves nothing behind (no temporary for anyone to clear away). Fails (nullopt,
  // error left) where the file system keeps no unnamed files: the caller then writes by the name.
  [[nodiscard]] static std::optional<OpenFile> createUnnamed(std::string_view winPath);
  // Gives an unnamed file its name; fails with 80 when a file has the name meanwhile (the file
  // stays unnamed and open).
  [[nodiscard]] bool giveName();

  // Whether another holder has the file open, as an exclusive open only to read it would find: true,
  // with the open's error left (32), when such an open would be refused for that. A look that keeps
  // nothing open and learns nothing of the file (not which file the path names, which serves an open
  // that is used): its open, its presence lock and its close. A file that cannot be opened at all is
  // held by nobody (its error is left).
  [[nodiscard]] static bool isHeldElsewhere(std::string_view winPath);
  bool isUnnamed() const { return unnamed_; }

  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  // Reads up to size bytes at offset; answers the count read (short only at the end of the file).
  [[nodiscard]] std::optional<std::size_t> readAt(std::int64_t offset, char* data, std::size_t size);
  // The same, for bytes of which the first atLeast are known to be in the file: fewer means another
  // program cut the file below them, a read error (EIO) rather than bytes that are not there.
  [[nodiscard]] std::optional<std::size_t> readAt(std::int64_t offset, char* data, std::size_t size,
                                                  std::size_t atLeast);
  // The whole file, as long as it holds at most mostBytes; nullopt when it is longer, or cannot be
  // read whole (a small file read at once: a journal, a log).
  [[nodiscard]] std::optional<std::string> readAll(std::int64_t mostBytes);
  // Writes all of data at offset.
  [[nodiscard]] bool writeAt(std::int64_t offset, std::string_view data);
  // The file's size. An exclusive open knows it without asking the system: nobody else writes the
  // file while it is held, so the size seen once the presence lock was taken, moved by this
  // object's own writes and truncations, is the file's (after a failed write it is asked again).
  [[nodiscard]] std::optional<std::int64_t> size() const;
  // The size the open saw once its presence lock was held: what size() answered at that moment. A
  // caller that reads the file just opened takes it rather than asking the system again; a shared
  // file may have grown since, as it may right after any size().
  std::int64_t sizeAtOpen() const { return openedSize_; }
  [[nodiscard]] bool truncate(std::int64_t size);
  [[nodiscard]] bool sync();

  // Record and file locks of the table engine: [offset, offset + length), length > 0, below
  // kPresenceOffset. Shared (read) or exclusive (write) lock; a conflict answers false with 33 at
  // once, or waits when wait is set (waiting on a lock this process holds through another OpenFile
  // never ends: OFD locks know no deadlock detection).
  [[nodiscard]] bool lockRange(std::int64_t offset, std::int64_t length, bool exclusive,
                               bool wait = false);
  [[nodiscard]] bool unlockRange(std::int64_t offset, std::int64_t length);

  // True when the path no longer names the file this object has open (erased or replaced by a
  // program that does not go through OpenFile).
  bool hasMoved() const;

  // Closes now; false when the close reported an error (data may not have reached the disk). Inside
  // a KeptDescriptors scope the descriptor of a file the scope keeps stays open for the next open
  // of the path, and the error of its close, should it fail, is the scope's end's.
  [[nodiscard]] bool close();

  const std::string& hostPath() const { return hostPath_; }
  // The file opened, as the open saw it: {device, inode}, or {0, 0} when not known.
  std::pair<std::uint64_t, std::uint64_t> identity() const {
    return identityKnown_ ? std::pair<std::uint64_t, std::uint64_t>{device_, inode_} : std::pair<std::uint64_t, std::uint64_t>{};
  }
  bool isReadOnly() const { return readOnly_; }
  bool isExclusive() const { return exclusive_; }
  int descriptor() const { return fd_; }

 private:
  OpenFile() = default;
  // Opens the descriptor of hostPath_ with flags; an exclusive reader's (writableReader) read-write
  // open of a file not writable to us is made read-only, and both are told so. False (errno left)
  // when the path cannot be opened.
  bool openDescriptor(int& flags, bool& writableReader);
  bool takePresence();
  int lockDescriptorFor(bool exclusive);
  void release();
  // The file opened is the one st describes (device, inode, mode): what keep() keeps it as.
  void knowIdentity(const struct stat& st);
  // Hands the descriptor to this thread's KeptDescriptors scope instead of closing it, when the
  // open is one a scope keeps (kept_descriptors.h), with the size known (knownSize) and the head;
  // true when it did.
  bool keep(std::int64_t knownSize) noexcept;
  // The open of hostPath as the descriptor this thread's scope keeps for it, when the path still
  // names that file; nullopt (nothing left) when there is none to take or it names another file.
  static std::optional<OpenFile> takeKept(const std::string& hostPath, AccessMode access, CreateKind create,
                                          bool* failed);

  std::string hostPath_;         // host path the file was opened by
  int fd_ = -1;                  // the data descriptor
  int writeLockFd_ = -1;         // read-write description of a read-only open, for its locks; -1 none
  bool writeLockTried_ = false;  // writeLockFd_ was attempted (the outcome stays for the object's life)
  bool dataWritable_ = false;    // fd_ is open read-write (locks go through it)
  bool readOnly_ = false;        // writes refused
  bool exclusive_ = false;       // the presence byte is held with a write lock
  bool unnamed_ = false;         // created without a name (createUnnamed), hostPath_ not yet its name
  std::int64_t knownSize_ = -1;  // an exclusive open's size (size()); -1 when it must be asked
  std::int64_t openedSize_ = 0;  // sizeAtOpen()
  // An exclusive open's first bytes as last read from offset 0 (at most kHeadBytes), kept up to date
  // by its own writes and truncations (nobody else writes the file while it is held). They go with a
  // kept descriptor and come back with it (headTakenBack_), and then answer the reads from offset 0
  // that they hold: a table's header, read at each reopening, is read once.
  std::string head_;
  bool headTakenBack_ = false;
  // The file's change time (st_ctim, in ns) seen by the open's look at it, while this object has not
  // changed the file since; -1 otherwise. A kept descriptor's head comes back only while the file
  // still has it: a change by a program that does not go through the presence lock moves it.
  std::int64_t changedNs_ = -1;
  bool rangeLocked_ = false;     // a range lock was taken (a kept descriptor must hold none)
  bool identityKnown_ = false;   // device_, inode_ and mode_ are the file's (a whole openHost)
  bool namedHere_ = false;       // made without a name and given its name by giveName()
  // The times (ns) a copy kept for this open owes its file (kept_descriptors.h (6)): set at the
  // close, or carried with a kept descriptor, unless a write or truncation through it comes first
  // (which sets the modification time anyway). -1: none owed.
  static constexpr std::array<std::int64_t, 2> kNoTimesOwed = {-1, -1};
  std::array<std::int64_t, 2> owedTimesNs_ = kNoTimesOwed;
  std::uint64_t device_ = 0;     // st_dev of the file opened
  std::uint64_t inode_ = 0;      // st_ino of the file opened
  std::uint32_t mode_ = 0;       // st_mode of the file when opened
};

}  // namespace os
