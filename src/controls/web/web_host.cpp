// The embedded web host and its text-browser view (contract in web_host.h).
#include "controls/web/web_host.h"

#include "base/text.h"
#include "gui/application.h"
#include "gui/page_browser.h"
#include "gui/widget_handle.h"
#include "gui/window.h"
#include "gui/window_classes.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"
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

// SetWindowPos with a place and a size: both are taken as given, even when they are what the window
// already has.
void placeWindow(QWidget& widget, int left, int top, int width, int height) {
  gui::setWindowPosition(widget, gui::Point{left, top});
  gui::setWindowSize(widget, width, height);
}

// Shows local pages only: enough for the terms of the about box and the help pages when the
// program does not carry the web engine.
class TextBrowserView : public WebView {
 public:
  explicit TextBrowserView(QWidget* parent) : browser_(parent) {}
  QWidget* widget() override { return browser_.widget(); }
  void navigate(std::string_view address) override {
    const bool ok = browser_.showPage(webAddressUrl(address));
    // Told from the event loop, as the engine tells it: whoever asked to navigate can listen first.
    // The view goes with its host, and the browser's window with it, before the call could come.
    browser_.runLater([this, ok] {
      if (onLoadFinished) onLoadFinished(ok);
    });
  }
  std::string url() const override { return browser_.url(); }
  std::string title() const override { return browser_.title(); }
  void pageText(std::function<void(std::string)> done) override { done(browser_.plainText()); }
  bool isWebEngine() const override { return false; }

 private:
  gui::PageBrowser browser_;
};

}  // namespace

void setWebViewFactory(WebViewFactory factory) { factorySlot() = std::move(factory); }

bool hasWebEngineFactory() { return static_cast<bool>(factorySlot()); }

std::string webAddressUrl(std::string_view address) {
  const std::string text = base::allTrim(address);
  std::string url;
  if (startsWithNoCase(text, "file://")) {
    const std::string path = text.substr(7);
    const std::string host = path.empty() ? std::string() : os::hostPath(path);
    if (host.empty()) return "about:blank";
    url = gui::fileUrl(host);
  } else if (text.empty()) {
    return "about:blank";
  } else if (std::string withScheme = gui::schemeUrl(text); !withScheme.empty()) {
    url = withScheme;
  } else if (!os::hostPath(text).empty() && os::fileExists(text)) {
    url = gui::fileUrl(os::hostPath(text));
  } else {
    url = gui::typedUrl(text);
  }
  return url.empty() ? "about:blank" : url;
}

WebHost::WebHost(QWidget* parent, std::string_view address) : gui::Window(parent), address_(address) {
  gui::setWindowName(this, kWebHostClass);
  setTitle(address);
  const WebViewFactory& factory = factorySlot();
  view_ = factory ? factory(this) : nullptr;
  if (view_ == nullptr) {
    ownView_ = std::make_unique<TextBrowserView>(this);
    view_ = ownView_.get();
  }
  gui::setWindowName(view_->widget(), kWebViewName);
  fitView();
  // The view fills the host again whenever the host changes size (WM_SIZE).
  gui::watchFocusAndSize(*this, {}, [this] { fitView(); });
  navigate(address);
}

void WebHost::navigate(std::string_view address) {
  address_ = std::string(address);
  view_->navigate(address);
}

void WebHost::fitView() {
  QWidget* view = view_->widget();
  if (view == nullptr) return;
  const int margin = borderless_ ? 2 : 0;
  const gui::Rect host = gui::childRect(*this);
  placeWindow(*view, -margin, -margin, host.width() + 2 * margin, host.height() + 2 * margin);
}

void WebHost::setBorderless(bool on) {
  borderless_ = on;
  fitView();
}

void WebHost::fillParent() {
  QWidget* parent = gui::parentWindow(this);
  if (parent == nullptr) return;
  const gui::Rect area = gui::childRect(*parent);
  placeWindow(*this, 0, 0, area.width(), area.height());
  // The host may go before its parent: the watch finds it gone then.
  gui::WidgetHandle self(this);
  gui::watchFocusAndSize(*parent, {}, [self, parent] {
    if (auto* host = dynamic_cast<WebHost*>(self.data())) {
      const gui::Rect resized = gui::childRect(*parent);
      placeWindow(*host, 0, 0, resized.width(), resized.height());
    }
  });
}

int INCRUSTA_WEB(int hWndParent, std::string_view cAddress, int nLeft, int nTop, int nWidth, int nHeight,
                 unsigned nStyle) {
  gui::ensureApplication();
  gui::Window* parent = gui::windowFromHandle(hWndParent);
  if (parent == nullptr) return 0;
  auto* host = new WebHost(parent, cAddress);
  placeWindow(*host, nLeft, nTop, nWidth, nHeight);
  gui::showWindow(*host, (nStyle & kWsVisible) != 0);
  (void)gui::setWindowStyle(host->handle(), nStyle);
  return host->handle();
}

WebHost* webHostFromHandle(int hWnd) { return dynamic_cast<WebHost*>(gui::windowFromHandle(hWnd)); }

bool ADJUSTWEB(QWidget* oWeb) {
  if (oWeb == nullptr) return false;
  QWidget* inner = gui::widgetFromHandle(gui::findChildWindow(gui::handleOf(oWeb), kWebViewName));
  if (inner == nullptr) return false;
  // Placing a window leaves the stacking order alone.
  const gui::Rect outer = gui::childRect(*oWeb);
  placeWindow(*inner, -2, -2, outer.width() + 4, outer.height() + 4);
  if (auto* host = dynamic_cast<WebHost*>(oWeb)) host->setBorderless(true);
  return true;
}

bool ADJUSTWEB(int hWnd) { return ADJUSTWEB(gui::windowFromHandle(hWnd)); }

}  // namespace controls
