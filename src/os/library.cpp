// Loading outside libraries with dlopen.
#include "os/library.h"

#include <dlfcn.h>
#include <utility>

#include "os/error.h"
#include "os/error_p.h"
#include "os/io_p.h"
#include "os/outside_names.h"

namespace os {
namespace {

std::string gLibraryFolder;  // set for tests; empty = the running program's folder

}  // namespace

void setLibraryFolder(std::string hostFolder) { gLibraryFolder = std::move(hostFolder); }

std::string libraryFolder() { return gLibraryFolder.empty() ? runningProgramFolder() : gLibraryFolder; }

std::optional<Library> Library::load(std::string_view windowsName) {
  std::string path = detail::joinPath(libraryFolder(), libraryFileName(windowsName));
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* message = ::dlerror();
    detail::fail(ERROR_MOD_NOT_FOUND, 0, "dlopen", path, message != nullptr ? message : "");
    return std::nullopt;
  }
  detail::succeed();
  return Library(handle, std::move(path));
}

Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), hostPath_(std::move(other.hostPath_)) {}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    hostPath_ = std::move(other.hostPath_);
  }
  return *this;
}

Library::~Library() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

void* Library::rawSymbol(std::string_view name) const {
  ::dlerror();
  void* address = ::dlsym(handle_, std::string(name).c_str());
  if (address == nullptr) {
    const char* message = ::dlerror();
    detail::fail(ERROR_PROC_NOT_FOUND, 0, "dlsym", hostPath_ + ":" + std::string(name),
                 message != nullptr ? message : "");
    return nullptr;
  }
  detail::succeed();
  return address;
}

}  // namespace os
