// A browser of local HTML pages for the layers above gui/ (the plain text browser a web host shows
// its pages in when the program does not carry the web engine), and the forms of an address a
// browser loads. URLs are fully encoded ASCII; host paths are the host's (UTF-8); other texts are
// Windows-1252.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gui/kit_types.h"
#include "gui/widget_handle.h"

namespace gui {

// The URL of a local file ("file:///..."); "" when none can be made.
std::string fileUrl(std::string_view hostPath);
// The text as it is written when it carries a scheme of more than one letter ("https://...",
// "about:blank", "mailto:..."; the "C" of "C:\..." is a drive, not a scheme); "" otherwise.
std::string schemeUrl(std::string_view text);
// The URL a person means by typing the text in an address bar ("www.zarn.es" is
// "http://www.zarn.es"); "" when none.
std::string typedUrl(std::string_view text);

class PageBrowser {
 public:
  // Makes the browser's window inside parent. The window goes with the browser, or with its parent
  // when the parent goes first.
  explicit PageBrowser(QWidget* parent);
  ~PageBrowser();
  PageBrowser(const PageBrowser&) = delete;
  PageBrowser& operator=(const PageBrowser&) = delete;

  // The browser's window; nullptr once it has gone.
  QWidget* widget() const { return browser_.data(); }
  // Shows the page of the URL when it is a local file that exists (its links then open in the
  // browser); an empty page otherwise. True when the page is shown.
  bool showPage(std::string_view url);
  // The URL last asked for (fully encoded), the page's title and the text of its body.
  const std::string& url() const { return url_; }
  std::string title() const;
  std::string plainText() const;
  // Runs the action from the event loop once the event being handled is over; nothing if the
  // browser's window has gone by then.
  void runLater(std::function<void()> action) const;

 private:
  WidgetHandle browser_;
  std::string url_;
};

}  // namespace gui
