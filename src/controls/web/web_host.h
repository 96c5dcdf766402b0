// The embedded web host: a child window that shows a web address (INCRUSTA_WEB), and the removal of
// the border of its inner view (ADJUSTWEB).
//
// The host window is of class "AtlAxWin" and is titled by its address; its one child, the view, is
// named "Shell Embedding", as the browser's own window inside the host was. The view comes from a
// factory: a program that links the web engine's library installs the engine's view
// (webhost/registration.h); without it the host shows local HTML pages in a plain text browser, so
// that nothing that hosts a page has to link the engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/window.h"

namespace controls {

// The view inside a host. Addresses are the system's texts (Windows-1252).
class WebView {
 public:
  virtual ~WebView();
  virtual QWidget* widget() = 0;
  // Starts loading the address (webAddressUrl); onLoadFinished tells when it is done.
  virtual void navigate(std::string_view address) = 0;
  // The address shown (as webAddressUrl wrote it) and the page's title.
  virtual std::string url() const = 0;
  virtual std::string title() const = 0;
  // The text of the page's body, handed to `done` once it is known (at once or from the event loop).
  virtual void pageText(std::function<void(std::string)> done) = 0;
  // True for the web engine's view, false for the text browser.
  virtual bool isWebEngine() const = 0;

  // Called when a load ends: true when the page loaded.
  std::function<void(bool)> onLoadFinished;
};

// Makes the view inside `parent`; the widget belongs to the parent.
using WebViewFactory = std::function<WebView*(QWidget* parent)>;
// Installs the factory of every host made from now on; nullptr puts the text browser back.
void setWebViewFactory(WebViewFactory factory);
bool hasWebEngineFactory();

// The address as the view loads it, fully encoded:
//   "file://" + a path: that file (the path mapped as every path of the system); "file://" with no
//     path, or a path that cannot be mapped: "about:blank", never a listing of the disk's root;
//   an address with a scheme ("https://", "about:", "mailto:"): as written;
//   an existing file: that file; anything else: as a person types it in an address bar
//     ("www.zarn.es" is "http://www.zarn.es").
std::string webAddressUrl(std::string_view address);

// The host window: its view and the address it was made with.
class WebHost : public gui::Window {
 public:
  WebHost(QWidget* parent, std::string_view address);
  WebView* view() const { return view_; }
  std::string address() const { return address_; }
  void navigate(std::string_view address);
  // Keeps the host over the whole of its parent from now on, whatever size the parent takes (a
  // control of a dialog that the dialog widens when it starts).
  void fillParent();
  // Whether ADJUSTWEB took the view's border out: the host keeps it out when it changes size.
  bool isBorderless() const { return borderless_; }
  void setBorderless(bool on);

 private:
  // The view over the whole host (and past its edges by the border's width when borderless).
  void fitView();

  WebView* view_ = nullptr;
  std::unique_ptr<WebView> ownView_;  // the text browser's view, when the host made it itself
  std::string address_;
  bool borderless_ = false;
};

// The class name of the host window and the name of the view inside it.
inline constexpr const char* kWebHostClass = "AtlAxWin";
inline constexpr const char* kWebViewName = "Shell Embedding";

// Window styles INCRUSTA_WEB takes by default (child, visible, vertical and horizontal scroll bars).
inline constexpr unsigned kWsChild = 0x40000000;
inline constexpr unsigned kWsVisible = 0x10000000;
inline constexpr unsigned kWsVScroll = 0x00200000;
inline constexpr unsigned kWsHScroll = 0x00100000;
inline constexpr unsigned kWebHostStyle = kWsChild | kWsVisible | kWsVScroll | kWsHScroll;

// INCRUSTA_WEB(): a host window showing cAddress, child of the window hWndParent at (nLeft, nTop),
// nWidth x nHeight, with nStyle (visible only with kWsVisible; the scroll bars are the view's own);
// its handle, 0 when the parent window does not exist.
int INCRUSTA_WEB(int hWndParent, std::string_view cAddress, int nLeft, int nTop, int nWidth, int nHeight,
                 unsigned nStyle = kWebHostStyle);
// The host of a handle INCRUSTA_WEB answered; nullptr when it is not one (or is gone).
WebHost* webHostFromHandle(int hWnd);

// ADJUSTWEB(): the host's view, when there is one, moved to (-2, -2) and sized to the host's width + 4
// and height + 4, so that the view's own border lies outside the host; its place among its siblings is
// kept, and a host of ours keeps it so when it changes size. False when the window holds no view.
bool ADJUSTWEB(QWidget* oWeb);
bool ADJUSTWEB(int hWnd);

}  // namespace controls
