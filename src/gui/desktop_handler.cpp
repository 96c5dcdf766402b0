// The desktop's applications for a type (contract in desktop_handler.h).
#include "gui/desktop_handler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>

#include <set>

namespace gui {

namespace {

QString envOr(const char* name, const QString& fallback) {
  const QString value = qEnvironmentVariable(name);
  // A variable that is set but empty counts as unset, so both cases give the fallback.
  return value.isEmpty() ? fallback : value;
}

QStringList dirsOf(const char* name, const QString& fallback) {
  QStringList out;
  // Blank parts are dropped, so "/a::/b" gives two folders; a blank one would otherwise turn into
  // "/applications" at the file system root.
  for (const QString& d : envOr(name, fallback).split(':', Qt::SkipEmptyParts)) out << d;
  return out;
}

// The folders holding applications (…/applications), in the order of preference.
QStringList applicationFolders() {
  const QString home = QDir::homePath();
  QStringList data{envOr("XDG_DATA_HOME", home + "/.local/share")};
  data << dirsOf("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
  QStringList out;
  for (const QString& d : data) out << d + "/applications";
  return out;
}

// The mimeapps.list files, most preferred first.
QStringList associationFiles() {
  const QString home = QDir::homePath();
  QStringList out{envOr("XDG_CONFIG_HOME", home + "/.config") + "/mimeapps.list"};
  for (const QString& d : dirsOf("XDG_CONFIG_DIRS", "/etc/xdg")) out << d + "/mimeapps.list";
  for (const QString& d : applicationFolders()) out << d + "/mimeapps.list";
  return out;
}

// The desktop ids a group of an ini-style file lists for a type ("type=a.desktop;b.desktop;").
QStringList idsIn(const QString& file, const QString& group, const QString& type) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList ids;
  bool inGroup = false;
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.startsWith('[')) {
      // Each header line decides afresh, so a group that occurs twice in a file contributes its
      // lines both times.
      inGroup = line == "[" + group + "]";
      continue;
    }
    if (!inGroup) continue;
    const qsizetype eq = line.indexOf('=');
    // This skips lines without "=" or with nothing before it. A commented-out entry fails too,
    // because its key still begins with "#".
    if (eq <= 0 || line.left(eq).trimmed() != type) continue;
    ids << line.mid(eq + 1).split(';', Qt::SkipEmptyParts);
  }
  return ids;
}

// An installed desktop entry: "kde-foo.desktop" may also live as kde/foo.desktop.
bool isInstalled(const QString& id) {
  for (const QString& folder : applicationFolders()) {
    if (QFileInfo::exists(folder + "/" + id)) return true;
    QString nested = id;
    // Dashes turn into slashes from left to right and stay turned: "a-b-c.desktop" is tried as
    // "a/b-c.desktop", then as "a/b/c.desktop". The loop ends when no dash is left or when the id
    // begins with one.
    for (qsizetype dash = nested.indexOf('-'); dash > 0; dash = nested.indexOf('-', dash + 1)) {
      nested[dash] = '/';
      if (QFileInfo::exists(folder + "/" + nested)) return true;
    }
  }
  return false;
}

bool hasHandlerFor(const QString& type) {
  std::set<QString> removed;
  // Removals are gathered from all the files before any candidate is judged, so an id removed in
  // one file is refused even if another file or a cache lists it.
  for (const QString& file : associationFiles())
    for (const QString& id : idsIn(file, "Removed Associations", type)) removed.insert(id.trimmed());
  QStringList candidates;
  for (const QString& file : associationFiles()) {
    candidates << idsIn(file, "Default Applications", type);
    candidates << idsIn(file, "Added Associations", type);
  }
  for (const QString& folder : applicationFolders()) candidates << idsIn(folder + "/mimeinfo.cache", "MIME Cache", type);
  // The order of the candidates does not change the answer, since one installed id that was not
  // removed is enough.
  for (const QString& raw : candidates) {
    const QString id = raw.trimmed();
    if (!id.isEmpty() && !removed.count(id) && isInstalled(id)) return true;
  }
  return false;
}

bool isAddress(const QString& text) {
  const qsizetype colon = text.indexOf(':');
  if (colon <= 1) return false;  // "C:" or none
  // A character outside the scheme set means a path: "/tmp/a:b" fails at its first slash.
  for (qsizetype i = 0; i < colon; ++i)
    if (!text[i].isLetterOrNumber() && text[i] != '+' && text[i] != '-' && text[i] != '.') return false;
  return text.mid(colon + 1).startsWith("//") || text.left(colon).compare("mailto", Qt::CaseInsensitive) == 0;
}

}  // namespace

std::string desktopTypeOf(std::string_view hostPathOrAddress) {
  const QString target = QString::fromUtf8(hostPathOrAddress.data(), static_cast<qsizetype>(hostPathOrAddress.size()));
  if (isAddress(target)) return ("x-scheme-handler/" + target.left(target.indexOf(':')).toLower()).toStdString();
  if (QFileInfo(target).isDir()) return "inode/directory";
  return QMimeDatabase().mimeTypeForFile(target).name().toStdString();
}

bool hasDesktopHandler(std::string_view hostPathOrAddress) {
  const QString type = QString::fromStdString(desktopTypeOf(hostPathOrAddress));
  if (hasHandlerFor(type)) return true;
  // For addresses and folders the direct association decides alone; the search through parent
  // types below is for files.
  if (type.startsWith("x-scheme-handler/") || type == "inode/directory") return false;
  const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
  for (const QString& parent : mime.allAncestors())
    if (hasHandlerFor(parent)) return true;
  return false;
}

}  // namespace gui
