/*
 * Moves text and pictures between the program and the system clipboard through Qt, turning the
 * program's byte strings into QString and back on the way. The transfer functions call
 * ensureApplication first, because QGuiApplication::clipboard() needs an application object; the
 * availability query only looks and creates nothing.
 */
#include "gui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/qt_text.h"

namespace gui {

bool setClipboardText(std::string_view text) {
  ensureApplication();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(toQString(text));
  return true;
}

std::string clipboardText() {
  ensureApplication();
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard == nullptr ? std::string() : fromQString(clipboard->text());
}

bool setClipboardImage(const Bitmap& image) {
  ensureApplication();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setImage(image.image());
  return true;
}

}  // namespace gui

namespace gui {

// The cast is tested first: with no application, or a plain QCoreApplication, the answer is false
// before the clipboard is asked for.
bool isClipboardAvailable() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr && QGuiApplication::clipboard() != nullptr;
}

}  // namespace gui
