// The table of system calls the file routines of os/ go through, so a test can make one of them fail.
//
// As SQLite's aSyscall: OpenFile, SaveFile, copyFile, renameFile, eraseFile and the INI writer call
// open/close/pread/pwrite/fsync/ftruncate/rename/renameat/unlink/linkat/fstat/copy_file_range/fcntl locks (and a batch's syncfs) through syscalls(), never directly;
// path look-ups stat the folders they go through (and fileExists/folderExists the name), and read and poll the change-notice queue (and poll the workers' channels, and send on them), through it as well. A test
// replaces an entry (or calls failNthCall) to provoke a fault in a small fixture and then checks the
// guarantee that should hold afterwards; resetSyscalls() puts the system's calls back.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

struct flock;

namespace os {

struct Syscalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*pread)(int fd, void* buffer, size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buffer, size_t size, off_t offset);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*syncfs)(int fd);  // a sync of the whole file system that holds fd
  int (*fstat)(int fd, struct stat* st);  // an open file's size and identity
  ssize_t (*read)(int fd, void* buffer, size_t size);  // the change-notice queue
  int (*poll)(struct pollfd* fds, nfds_t count, int timeout);
  int (*stat)(const char* path, struct stat* st);  // a folder a path look-up goes through; a kept file reopened
  int (*linkat)(int fromDir, const char* from, int toDir, const char* to, int flags);  // names an unnamed file
  // copy_file_range (copyFile): it writes the target's bytes, so it is counted, made to fail and
  // killed at as a pwrite (SyscallKind::Pwrite).
  ssize_t (*copyRange)(int from, off_t* fromOffset, int to, off_t* toOffset, size_t size);
  // fcntl with F_OFD_SETLK, F_OFD_SETLKW or F_OFD_GETLK: the share modes and range locks of OpenFile.
  int (*lock)(int fd, int command, struct flock* lock);
  // rename relative to two open folders (renameBelow); counted, made to fail and killed at as a rename
  // (SyscallKind::Rename).
  int (*renameat)(int fromDir, const char* from, int toDir, const char* to);
  // A word on a worker's channel (worker.h), as ::send.
  ssize_t (*send)(int fd, const void* buffer, size_t size, int flags);
};

// The table in use (changeable).
Syscalls& syscalls();
// The system's own calls.
const Syscalls& defaultSyscalls();
// Back to the system's own calls; forgets every planned failure.
void resetSyscalls();

enum class SyscallKind { Open, Close, Pread, Pwrite, Fsync, Ftruncate, Rename, Unlink, Syncfs, Fstat, Read, Poll, Stat, Linkat, Lock, Send };

// Makes calls of one kind fail with errnoValue: the nth call of that kind from now (1 = the next
// one) and the count-1 calls after it; the others go through to the system. Plans for other kinds
// stay as they are.
void failNthCall(SyscallKind kind, int nth, int errnoValue, int count = 1);

// Crash tests: the nth call from now that changes a file (pwrite, ftruncate, rename, unlink or
// linkat, counted together) kills the process with SIGKILL before it happens, as a power cut or a killed
// program would stop it; 0 plans none. changeCallCount() tells how many such calls went through
// since the plan (or countSyscalls) started, so a test can find every point to kill at.
void killAtNthChange(int nth);
int changeCallCount();

// Starts counting calls without failing any (failNthCall counts as well).
void countSyscalls();
// How many calls of a kind went through the table since counting (re)started for it (tests use it
// to find which call to fail); 0 when nothing counts.
int syscallCount(SyscallKind kind);

}  // namespace os
