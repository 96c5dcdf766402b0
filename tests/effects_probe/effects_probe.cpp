// The effects probe: a library loaded before the C library (LD_PRELOAD) that, while a test has it
// switched on, writes one line for every effect the process has on the world outside it, whoever in
// the process asked for it (our layers, Qt, libcurl, a stand-in loaded by name):
//   makes <path>      a file, folder or link made (open with O_CREAT of a name that was not there,
//                     mkdir, link, symlink, fopen for writing of a new file)
//   changes <path>    a regular file written or cut (write, pwrite, writev, ftruncate, truncate,
//                     fallocate, copy_file_range, sendfile, open or fopen with truncation), or its
//                     mode, owner or times changed (chmod, chown, utimensat and their kin)
//   erases <path>     unlink, rmdir, remove
//   renames <from> -> <to>
//   connects <address> connect() to a local socket (its path) or a network address
//   starts <program>  execve and its kin, posix_spawn, system, popen, fork
// Reads, locks, waits and the standard streams are not effects. The lines go to a descriptor the test
// hands over (zs_probe_begin) with the system call itself, so that the probe never records its own
// writes; a child started while it is on inherits it and records its exec too.
//
// Everything the probe calls is the real routine found with dlsym(RTLD_NEXT), or a raw system call.
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> g_logFd{-1};

template <typename F>
F real(F, const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
#define REAL(fn) ([] { static auto r = real(&::fn, #fn); return r; }())

// The text of a line, written with one system call so that lines of a child and its parent never mix.
struct Line {
  char text[8192];
  size_t length = 0;
  void add(const char* s) {
    while (*s && length < sizeof text - 2) text[length++] = *s++;
  }
};

void write(Line& line) {
  const int fd = g_logFd.load();
  if (fd < 0) return;
  line.text[line.length++] = '\n';
  (void)syscall(SYS_write, fd, line.text, line.length);
}

bool on() { return g_logFd.load() >= 0; }

// An absolute form of a path given relative to a folder descriptor (AT_FDCWD: the current folder).
void addPath(Line& line, int dirFd, const char* path) {
  if (!path) {
    line.add("(null)");
    return;
  }
  if (path[0] != '/') {
    char folder[4096];
    if (dirFd == AT_FDCWD) {
      if (syscall(SYS_getcwd, folder, sizeof folder) <= 0) folder[0] = 0;
    } else {
      char proc[64];
      snprintf(proc, sizeof proc, "/proc/self/fd/%d", dirFd);
      const ssize_t n = syscall(SYS_readlink, proc, folder, sizeof folder - 1);
      folder[n > 0 ? n : 0] = 0;
    }
    line.add(folder);
    line.add("/");
  }
  line.add(path);
}

void record(const char* kind, int dirFd, const char* path) {
  if (!on()) return;
  Line line;
  line.add(kind);
  line.add(" ");
  addPath(line, dirFd, path);
  write(line);
}

bool exists(int dirFd, const char* path) {
  struct stat st;
  return syscall(SYS_newfstatat, dirFd, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A write to a descriptor counts when it names a regular file other than the standard streams.
void recordFdChange(int fd) {
  if (!on() || fd <= 2 || fd == g_logFd.load()) return;
  struct stat st;
  if (syscall(SYS_fstat, fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  char proc[64], target[4096];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  const ssize_t n = syscall(SYS_readlink, proc, target, sizeof target - 1);
  target[n > 0 ? n : 0] = 0;
  record("changes", AT_FDCWD, target);
}

// What an open is about to do, told before it happens: made when the name is new, changed when cut.
void recordOpen(int dirFd, const char* path, int flags) {
  if (!on()) return;
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    record("makes", dirFd, path);
    return;
  }
  const bool there = exists(dirFd, path);
  if ((flags & O_CREAT) && !there)
    record("makes", dirFd, path);
  else if ((flags & O_TRUNC) && there && (flags & O_ACCMODE) != O_RDONLY)
    record("changes", dirFd, path);
}

int openFlagsOf(const char* mode) {
  if (!mode) return 0;
  if (mode[0] == 'w') return O_CREAT | O_TRUNC | O_WRONLY;
  if (mode[0] == 'a') return O_CREAT | O_WRONLY;
  return 0;
}

mode_t modeArg(int flags, va_list& ap) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

void recordStart(const char* program) { record("starts", AT_FDCWD, program); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void zs_probe_begin(int logFd) { g_logFd.store(logFd); }
__attribute__((visibility("default"))) void zs_probe_end() { g_logFd.store(-1); }

// ---- Opens ----------------------------------------------------------------------------------------

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  recordOpen(AT_FDCWD, path, flags);
  return REAL(open)(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  recordOpen(AT_FDCWD, path, flags);
  return REAL(open64)(path, flags, mode);
}
int openat(int dirFd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  recordOpen(dirFd, path, flags);
  return REAL(openat)(dirFd, path, flags, mode);
}
int openat64(int dirFd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  recordOpen(dirFd, path, flags);
  return REAL(openat64)(dirFd, path, flags, mode);
}
int __open_2(const char* path, int flags) {
  recordOpen(AT_FDCWD, path, flags);
  return REAL(open)(path, flags, 0);
}
int __open64_2(const char* path, int flags) {
  recordOpen(AT_FDCWD, path, flags);
  return REAL(open64)(path, flags, 0);
}
int __openat_2(int dirFd, const char* path, int flags) {
  recordOpen(dirFd, path, flags);
  return REAL(openat)(dirFd, path, flags, 0);
}
int creat(const char* path, mode_t mode) {
  recordOpen(AT_FDCWD, path, O_CREAT | O_TRUNC | O_WRONLY);
  return REAL(creat)(path, mode);
}
int creat64(const char* path, mode_t mode) {
  recordOpen(AT_FDCWD, path, O_CREAT | O_TRUNC | O_WRONLY);
  return REAL(creat64)(path, mode);
}
FILE* fopen(const char* path, const char* mode) {
  recordOpen(AT_FDCWD, path, openFlagsOf(mode));
  return REAL(fopen)(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
  recordOpen(AT_FDCWD, path, openFlagsOf(mode));
  return REAL(fopen64)(path, mode);
}
FILE* freopen(const char* path, const char* mode, FILE* stream) {
  recordOpen(AT_FDCWD, path, openFlagsOf(mode));
  return REAL(freopen)(path, mode, stream);
}

// ---- Writes to open files ---------------------------------------------------------------------------

ssize_t write(int fd, const void* buffer, size_t size) {
  recordFdChange(fd);
  return REAL(write)(fd, buffer, size);
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  recordFdChange(fd);
  return REAL(pwrite)(fd, buffer, size, offset);
}
ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
  recordFdChange(fd);
  return REAL(pwrite64)(fd, buffer, size, offset);
}
ssize_t writev(int fd, const struct iovec* iov, int count) {
  recordFdChange(fd);
  return REAL(writev)(fd, iov, count);
}
ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset) {
  recordFdChange(fd);
  return REAL(pwritev)(fd, iov, count, offset);
}
int ftruncate(int fd, off_t length) {
  recordFdChange(fd);
  return REAL(ftruncate)(fd, length);
}
int ftruncate64(int fd, off64_t length) {
  recordFdChange(fd);
  return REAL(ftruncate64)(fd, length);
}
int fallocate(int fd, int mode, off_t offset, off_t length) {
  recordFdChange(fd);
  return REAL(fallocate)(fd, mode, offset, length);
}
int posix_fallocate(int fd, off_t offset, off_t length) {
  recordFdChange(fd);
  return REAL(posix_fallocate)(fd, offset, length);
}
ssize_t copy_file_range(int from, off64_t* fromOffset, int to, off64_t* toOffset, size_t size, unsigned flags) {
  recordFdChange(to);
  return REAL(copy_file_range)(from, fromOffset, to, toOffset, size, flags);
}
ssize_t sendfile(int to, int from, off_t* offset, size_t size) {
  recordFdChange(to);
  return REAL(sendfile)(to, from, offset, size);
}
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  recordFdChange(fileno(stream));
  return REAL(fwrite)(buffer, size, count, stream);
}
int truncate(const char* path, off_t length) {
  record("changes", AT_FDCWD, path);
  return REAL(truncate)(path, length);
}

// ---- Names ------------------------------------------------------------------------------------------

int unlink(const char* path) {
  record("erases", AT_FDCWD, path);
  return REAL(unlink)(path);
}
int unlinkat(int dirFd, const char* path, int flags) {
  record("erases", dirFd, path);
  return REAL(unlinkat)(dirFd, path, flags);
}
int rmdir(const char* path) {
  record("erases", AT_FDCWD, path);
  return REAL(rmdir)(path);
}
int remove(const char* path) {
  record("erases", AT_FDCWD, path);
  return REAL(remove)(path);
}
int mkdir(const char* path, mode_t mode) {
  if (!exists(AT_FDCWD, path)) record("makes", AT_FDCWD, path);
  return REAL(mkdir)(path, mode);
}
int mkdirat(int dirFd, const char* path, mode_t mode) {
  if (!exists(dirFd, path)) record("makes", dirFd, path);
  return REAL(mkdirat)(dirFd, path, mode);
}
static void recordRename(int fromDir, const char* from, int toDir, const char* to) {
  if (!on()) return;
  Line line;
  line.add("renames ");
  addPath(line, fromDir, from);
  line.add(" -> ");
  addPath(line, toDir, to);
  write(line);
}
int rename(const char* from, const char* to) {
  recordRename(AT_FDCWD, from, AT_FDCWD, to);
  return REAL(rename)(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  recordRename(fromDir, from, toDir, to);
  return REAL(renameat)(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  recordRename(fromDir, from, toDir, to);
  return REAL(renameat2)(fromDir, from, toDir, to, flags);
}
int link(const char* from, const char* to) {
  record("makes", AT_FDCWD, to);
  return REAL(link)(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  record("makes", toDir, to);
  return REAL(linkat)(fromDir, from, toDir, to, flags);
}
int symlink(const char* target, const char* path) {
  record("makes", AT_FDCWD, path);
  return REAL(symlink)(target, path);
}
int symlinkat(const char* target, int dirFd, const char* path) {
  record("makes", dirFd, path);
  return REAL(symlinkat)(target, dirFd, path);
}

// ---- A file's mode, owner and times ------------------------------------------------------------------

int chmod(const char* path, mode_t mode) {
  record("changes", AT_FDCWD, path);
  return REAL(chmod)(path, mode);
}
int fchmod(int fd, mode_t mode) {
  recordFdChange(fd);
  return REAL(fchmod)(fd, mode);
}
int fchmodat(int dirFd, const char* path, mode_t mode, int flags) {
  record("changes", dirFd, path);
  return REAL(fchmodat)(dirFd, path, mode, flags);
}
int chown(const char* path, uid_t owner, gid_t group) {
  record("changes", AT_FDCWD, path);
  return REAL(chown)(path, owner, group);
}
int lchown(const char* path, uid_t owner, gid_t group) {
  record("changes", AT_FDCWD, path);
  return REAL(lchown)(path, owner, group);
}
int fchown(int fd, uid_t owner, gid_t group) {
  recordFdChange(fd);
  return REAL(fchown)(fd, owner, group);
}
int fchownat(int dirFd, const char* path, uid_t owner, gid_t group, int flags) {
  record("changes", dirFd, path);
  return REAL(fchownat)(dirFd, path, owner, group, flags);
}
int utimensat(int dirFd, const char* path, const struct timespec times[2], int flags) {
  // A null path names dirFd itself (futimens), though the C library's declaration says it never is.
  const char* volatile given = path;
  if (given)
    record("changes", dirFd, path);
  else
    recordFdChange(dirFd);
  return REAL(utimensat)(dirFd, path, times, flags);
}
int futimens(int fd, const struct timespec times[2]) {
  recordFdChange(fd);
  return REAL(futimens)(fd, times);
}

// ---- Connections --------------------------------------------------------------------------------------

int connect(int fd, const struct sockaddr* address, socklen_t length) {
  if (on() && address) {
    char text[512] = "?";
    if (address->sa_family == AF_UNIX) {
      const auto* un = reinterpret_cast<const struct sockaddr_un*>(address);
      // An abstract name starts with a zero byte.
      snprintf(text, sizeof text, "unix:%s", un->sun_path[0] ? un->sun_path : un->sun_path + 1);
    } else if (address->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const struct sockaddr_in*>(address);
      char host[64];
      inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
      snprintf(text, sizeof text, "%s:%d", host, ntohs(in->sin_port));
    } else if (address->sa_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const struct sockaddr_in6*>(address);
      char host[64];
      inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
      snprintf(text, sizeof text, "[%s]:%d", host, ntohs(in6->sin6_port));
    }
    Line line;
    line.add("connects ");
    line.add(text);
    write(line);
  }
  return REAL(connect)(fd, address, length);
}

// ---- Programs ------------------------------------------------------------------------------------------

int execve(const char* path, char* const argv[], char* const envp[]) {
  recordStart(path);
  return REAL(execve)(path, argv, envp);
}
int execv(const char* path, char* const argv[]) {
  recordStart(path);
  return REAL(execv)(path, argv);
}
int execvp(const char* file, char* const argv[]) {
  recordStart(file);
  return REAL(execvp)(file, argv);
}
int execvpe(const char* file, char* const argv[], char* const envp[]) {
  recordStart(file);
  return REAL(execvpe)(file, argv, envp);
}
int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  recordStart(path);
  return REAL(posix_spawn)(pid, path, actions, attributes, argv, envp);
}
int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  recordStart(file);
  return REAL(posix_spawnp)(pid, file, actions, attributes, argv, envp);
}
int system(const char* command) {
  recordStart(command ? command : "(shell)");
  return REAL(system)(command);
}
FILE* popen(const char* command, const char* mode) {
  recordStart(command);
  return REAL(popen)(command, mode);
}
pid_t fork() {
  recordStart("(fork)");
  return REAL(fork)();
}
pid_t vfork() {
  // vfork's child shares the parent's stack: the real fork is the safe stand-in here.
  recordStart("(vfork)");
  return REAL(fork)();
}

}  // extern "C"
