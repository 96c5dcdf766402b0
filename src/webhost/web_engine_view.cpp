// The web engine's view (contract in web_engine_view.h).
#include "webhost/web_engine_view.h"

#include <QUrl>
#include <QWebEnginePage>

#include "gui/qt_text.h"

namespace webhost {

// Adapts Qt's web view to the host's interface, with text crossing as UTF-8 or converted strings;
// a finished load is reported only if onLoadFinished is set.
WebEngineView::WebEngineView(QWidget* parent) : QWebEngineView(parent) {
  QObject::connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (onLoadFinished) onLoadFinished(ok);
  });
}

void WebEngineView::navigate(std::string_view address) {
  load(QUrl(QString::fromUtf8(controls::webAddressUrl(address))));
}

// Qualified, because a plain url() would call this method again.
std::string WebEngineView::url() const { return QWebEngineView::url().toString(QUrl::FullyEncoded).toStdString(); }

std::string WebEngineView::title() const { return gui::fromQString(QWebEngineView::title()); }

void WebEngineView::pageText(std::function<void(std::string)> done) {
  // The text arrives later, so the lambda owns done.
  page()->toPlainText([done = std::move(done)](const QString& text) { done(gui::fromQString(text)); });
}

}  // namespace webhost
