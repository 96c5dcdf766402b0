// A browser of local HTML pages and the forms of an address (contract in page_browser.h).
#include "gui/page_browser.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "gui/qt_text.h"

namespace gui {

namespace {

std::string encoded(const QUrl& url) { return url.isValid() ? url.toString(QUrl::FullyEncoded).toStdString() : ""; }

QTextBrowser* browserOf(const WidgetHandle& handle) { return static_cast<QTextBrowser*>(handle.data()); }

}  // namespace

std::string fileUrl(std::string_view hostPath) {
  return encoded(QUrl::fromLocalFile(QString::fromUtf8(hostPath.data(), static_cast<qsizetype>(hostPath.size()))));
}

std::string schemeUrl(std::string_view text) {
  const QUrl url(toQString(text));
  if (!url.isValid() || url.scheme().size() <= 1) return "";
  return encoded(url);
}

std::string typedUrl(std::string_view text) { return encoded(QUrl::fromUserInput(toQString(text))); }

PageBrowser::PageBrowser(QWidget* parent) {
  auto* browser = new QTextBrowser(parent);
  browser->setOpenLinks(true);
  browser->setOpenExternalLinks(false);
  browser_ = browser;
}

PageBrowser::~PageBrowser() { delete browser_.data(); }

bool PageBrowser::showPage(std::string_view url) {
  const QUrl page(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
  url_ = page.toString(QUrl::FullyEncoded).toStdString();
  QTextBrowser* browser = browserOf(browser_);
  if (browser == nullptr) return false;
  // The browser reads the file itself; one that is not there shows an empty page, not an error.
  if (page.isLocalFile() && QFileInfo(page.toLocalFile()).isFile()) {
    browser->setSource(page);
    return true;
  }
  browser->setHtml(QString());
  return false;
}

std::string PageBrowser::title() const {
  const QTextBrowser* browser = browserOf(browser_);
  return browser ? fromQString(browser->documentTitle()) : "";
}

std::string PageBrowser::plainText() const {
  const QTextBrowser* browser = browserOf(browser_);
  return browser ? fromQString(browser->toPlainText()) : "";
}

void PageBrowser::runLater(std::function<void()> action) const {
  QTextBrowser* browser = browserOf(browser_);
  if (browser == nullptr) return;
  QPointer<QTextBrowser> alive(browser);
  QTimer::singleShot(0, browser, [alive, action = std::move(action)] {
    if (alive && action) action();
  });
}

}  // namespace gui
