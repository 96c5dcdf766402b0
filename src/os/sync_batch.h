// A run of many writes that becomes durable together, before the mark that says it succeeded.
//
// Each file routine of os/ syncs what it writes before answering (a copy, a committed save, a table's
// commit) and the folder it renamed in. A long batch of writes, such as an update of a whole
// installation or a restore, pays for thousands of such syncs although only its end matters: until
// its success mark is written the batch counts as not done and is run again. While a SyncBatch lives,
// those syncs are noted instead of made, and flush() makes each of them once: every file written,
// then every folder changed; when many of the files lie on one local file system, one sync of that
// whole file system stands for their syncs and those of its folders. A batch flushes before it writes its success mark; leaving one without
// a flush still makes the syncs it noted, so nothing ends up less durable than the batch's end.
//
// Crash safety within the batch does not change: a killed process leaves what it wrote in the
// system's cache. What a batch gives up is the order on disk after a power cut in its middle, which
// the batch's own success mark covers.
//
// A batch belongs to the thread that starts it: it notes the syncs of that thread's writes only. A
// helper thread that writes many files starts a batch of its own; its writes are never left to the
// flush of another thread, which could not tell it when they are on disk. The one exception is a
// helper that another thread waits for before going on (files copied side by side for it): the helper
// hands what its batch noted to that thread (takeNoted), whose own batch then answers for those files
// as for its own writes (adoptNoted). Once a batch was handed many files, it has the system start
// writing them to disk in the background, so that its flush finds little left to write; the flush
// alone answers for them.
#pragma once

#include <set>
#include <string>

namespace os {

// The syncs a batch noted and has not made yet (host paths), as one thread hands them to another.
struct NotedSyncs {
  std::set<std::string> files;
  std::set<std::string> folders;
};

class SyncBatch {
 public:
  // Starts noting the syncs of this thread; a batch started inside another of the thread joins it.
  SyncBatch();
  // Makes the syncs still noted when the outermost batch ends.
  ~SyncBatch();
  SyncBatch(const SyncBatch&) = delete;
  SyncBatch& operator=(const SyncBatch&) = delete;

  // Syncs every file written and every folder changed since the batch began (or since the last
  // flush), each once. False (error left, naming the first file that failed) when a file could not be
  // synced; the others are synced all the same.
  [[nodiscard]] bool flush();

  // Takes the syncs this thread's batch noted and has not made yet out of it: from now on they are the
  // caller's to hand to adoptNoted (the batch ending no longer makes them).
  static NotedSyncs takeNoted();
  // The syncs another thread handed over, made by this thread's batch with its own; without a batch
  // they are made now. False (error left, naming the first file that failed) when one made now failed.
  [[nodiscard]] static bool adoptNoted(NotedSyncs noted);
};

}  // namespace os
