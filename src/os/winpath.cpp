#include "os/winpath.h"

namespace os {

namespace {

// One pass from the end: these run for every table path the engine names, and a search for either
// of two characters costs a search of the set per character.
std::size_t lastSeparator(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (path[i - 1] == '\\' || path[i - 1] == '/') return i - 1;
  }
  return std::string_view::npos;
}

// Position of the extension's dot in the last component, npos when it has none: the last dot, when
// no separator comes after it.
std::size_t extensionDot(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '.') return i - 1;
    if (c == '\\' || c == '/') break;
  }
  return std::string_view::npos;
}

}  // namespace

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string fileNameOf(std::string_view path) {
  const std::size_t slash = lastSeparator(path);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string folderOf(std::string_view path) {
  const std::size_t slash = lastSeparator(path);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string extensionOf(std::string_view path) {
  const std::size_t dot = extensionDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string withoutExtension(std::string_view path) { return std::string(withoutExtensionView(path)); }

std::string_view withoutExtensionView(std::string_view path) {
  const std::size_t dot = extensionDot(path);
  return dot == std::string_view::npos ? path : path.substr(0, dot);
}

std::string withFinalSeparator(std::string_view folder) {
  std::string text(folder);
  if (!text.empty() && !isPathSeparator(text.back())) text += '\\';
  return text;
}

std::string withoutFinalSeparators(std::string_view folder) {
  while (!folder.empty() && isPathSeparator(folder.back())) folder.remove_suffix(1);
  return std::string(folder);
}

std::string joinPath(std::string_view folder, std::string_view name) {
  return withFinalSeparator(folder) + std::string(name);
}

bool hasExtensionDot(std::string_view path) { return extensionDot(path) != std::string_view::npos; }

}  // namespace os
