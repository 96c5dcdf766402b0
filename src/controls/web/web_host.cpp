// The embedded web host and its text-browser view (contract in web_host.h).
#include "controls/web/web_host.h"

#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "base/text.h"
#include "gui/application.h"
#include "gui/qt_text.h"
#include "gui/window.h"
#include "gui/window_classes.h"
#include "os/file.h"
#include "os/path.h"

namespace controls {

WebView::~WebView() = default;

namespace {

WebViewFactory& factorySlot() {
  static WebViewFactory factory;
  return factory;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && base::lower(text.substr(0, prefix.size())) == base::lower(prefix);
}

// Shows local pages only: enough for the terms of the about box and the help pages when the
// program does not carry the web engine.
class TextBrowserView : public QTextBrowser, public WebView {
 public:
  explicit TextBrowserView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(true);
    setOpenExternalLinks(false);
  }
  QWidget* widget() override { return this; }
  void navigate(std::string_view address) override {
    const QUrl url(QString::fromUtf8(webAddressUrl(address)));
    bool ok = false;
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
      setSource(url);
      ok = true;
    } else {
      setHtml(QString());
    }
    url_ = url.toString(QUrl::FullyEncoded).toStdString();
    // Told from the event loop, as the engine tells it: whoever asked to navigate can listen first.
    QPointer<TextBrowserView> self(this);
    QTimer::singleShot(0, this, [self, ok] {
      if (self && self->onLoadFinished) self->onLoadFinished(ok);
    });
  }
  std::string url() const override { return url_; }
  std::string title() const override { return gui::fromQString(documentTitle()); }
  void pageText(std::function<void(std::string)> done) override { done(gui::fromQString(toPlainText())); }
  bool isWebEngine() const override { return false; }

 private:
  std::string url_;
};

}  // namespace

void setWebViewFactory(WebViewFactory factory) { factorySlot() = std::move(factory); }

bool hasWebEngineFactory() { return static_cast<bool>(factorySlot()); }

std::string webAddressUrl(std::string_view address) {
  const std::string text = base::allTrim(address);
  QUrl url;
  if (startsWithNoCase(text, "file://")) {
    const std::string path = text.substr(7);
    const std::string host = path.empty() ? std::string() : os::hostPath(path);
    if (host.empty()) return "about:blank";
    url = QUrl::fromLocalFile(QString::fromUtf8(host));
  } else if (text.empty()) {
    return "about:blank";
  } else if (QUrl probe(gui::toQString(text)); probe.isValid() && probe.scheme().size() > 1) {
    // A scheme of one letter is a drive ("C:\..."), not a scheme.
    url = QUrl(gui::toQString(text));
  } else if (!os::hostPath(text).empty() && os::fileExists(text)) {
    url = QUrl::fromLocalFile(QString::fromUtf8(os::hostPath(text)));
  } else {
    url = QUrl::fromUserInput(gui::toQString(text));
  }
  if (!url.isValid()) return "about:blank";
  return url.toString(QUrl::FullyEncoded).toStdString();
}

WebHost::WebHost(QWidget* parent, std::string_view address) : gui::Window(parent), address_(address) {
  setObjectName(QString::fromLatin1(kWebHostClass));
  setTitle(address);
  const WebViewFactory& factory = factorySlot();
  view_ = factory ? factory(this) : nullptr;
  if (view_ == nullptr) view_ = new TextBrowserView(this);
  view_->widget()->setObjectName(QString::fromLatin1(kWebViewName));
  view_->widget()->setGeometry(0, 0, width(), height());
  navigate(address);
}

void WebHost::navigate(std::string_view address) {
  address_ = std::string(address);
  view_->navigate(address);
}

void WebHost::resizeEvent(QResizeEvent* e) {
  gui::Window::resizeEvent(e);
  const int margin = borderless_ ? 2 : 0;
  view_->widget()->setGeometry(-margin, -margin, width() + 2 * margin, height() + 2 * margin);
}

void WebHost::setBorderless(bool on) {
  borderless_ = on;
  const int margin = borderless_ ? 2 : 0;
  view_->widget()->setGeometry(-margin, -margin, width() + 2 * margin, height() + 2 * margin);
}

void WebHost::fillParent() {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  setGeometry(0, 0, parent->width(), parent->height());
  parent->installEventFilter(this);
}

bool WebHost::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == parentWidget())
    setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
  return gui::Window::eventFilter(watched, event);
}

int INCRUSTA_WEB(int hWndParent, std::string_view cAddress, int nLeft, int nTop, int nWidth, int nHeight,
                 unsigned nStyle) {
  gui::ensureApplication();
  gui::Window* parent = gui::windowFromHandle(hWndParent);
  if (parent == nullptr) return 0;
  auto* host = new WebHost(parent, cAddress);
  host->setGeometry(nLeft, nTop, nWidth, nHeight);
  host->setVisible((nStyle & kWsVisible) != 0);
  (void)gui::setWindowStyle(host->handle(), nStyle);
  return host->handle();
}

WebHost* webHostFromHandle(int hWnd) { return dynamic_cast<WebHost*>(gui::windowFromHandle(hWnd)); }

bool ADJUSTWEB(QWidget* oWeb) {
  if (oWeb == nullptr) return false;
  QWidget* inner = gui::widgetFromHandle(gui::findChildWindow(gui::handleOf(oWeb), kWebViewName));
  if (inner == nullptr) return false;
  // setGeometry leaves the stacking order alone.
  inner->setGeometry(-2, -2, oWeb->width() + 4, oWeb->height() + 4);
  if (auto* host = dynamic_cast<WebHost*>(oWeb)) host->setBorderless(true);
  return true;
}

bool ADJUSTWEB(int hWnd) { return ADJUSTWEB(gui::windowFromHandle(hWnd)); }

}  // namespace controls
