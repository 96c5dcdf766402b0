// Outside libraries loaded by their Windows file names for one call (name rule in outside_names.h).
//
// The system calls a routine of an outside DLL now and then; a missing library or routine makes the
// call answer the failure value the system documents and never stops the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

class Library {
 public:
  // dlopen of the stand-in for a Windows library name; nullopt with error 126 when it is missing or
  // cannot be loaded (dlerror's message in lastSystemError().detail).
  [[nodiscard]] static std::optional<Library> load(std::string_view windowsName);

  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  ~Library();

  // The routine of that name as a function of type F (e.g. symbol<int(const char*)>("Version")), or
  // nullptr with error 127.
  template <class F>
  F* symbol(std::string_view name) const {
    return reinterpret_cast<F*>(rawSymbol(name));
  }
  void* rawSymbol(std::string_view name) const;

  const std::string& hostPath() const { return hostPath_; }

 private:
  Library(void* handle, std::string hostPath) : handle_(handle), hostPath_(std::move(hostPath)) {}

  void* handle_ = nullptr;  // from dlopen
  std::string hostPath_;    // the shared library loaded
};

// The folder libraries are looked for in; empty goes back to the running program's folder.
void setLibraryFolder(std::string hostFolder);
std::string libraryFolder();

// Loads the library, calls its routine with args and unloads it; fallback when the library or the
// routine is missing. R must be a value the library does not own (no pointer into it: the library is
// unloaded before the answer is used).
template <class R, class... Args>
R callLibrary(std::string_view dllName, std::string_view symbolName, R fallback, Args... args) {
  const std::optional<Library> library = Library::load(dllName);
  if (!library) return fallback;
  auto* routine = library->template symbol<R(Args...)>(symbolName);
  if (routine == nullptr) return fallback;
  return routine(args...);
}

}  // namespace os
