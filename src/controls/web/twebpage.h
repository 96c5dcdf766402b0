// TWebPage: a control that shows a web page inside a window, on the embedded web host; and WEBPAGE,
// the page of the dashboard's link placed in a window.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tcontrol.h"
#include "controls/web/web_host.h"
#include "gui/geometry.h"

namespace controls {

class TWebPage : public TControl {
 public:
  std::string className() const override { return "TWEBPAGE"; }

  static inline bool lRegistered = false;  // the window class is registered once
  std::string cUrl;
  unsigned nStyle = kWsChild | kWsVisible;

  // In oWnd at (nTop, nLeft), nWidth x nHeight pixels. Without a window yet the page is defined for
  // later (Create) and stays hidden until then.
  static std::shared_ptr<TWebPage> New(int nTop, int nLeft, int nWidth, int nHeight, TWindow* oWnd,
                                       std::string_view cUrl, unsigned nStyle = kWsChild | kWsVisible);
  // The control nId of a resource dialog; its host is made when the dialog starts (Initiate).
  static std::shared_ptr<TWebPage> ReDefine(int nId, TWindow& oWnd, std::string_view cUrl);
  // Makes the control's window in oWnd (when New had none).
  void Create(TWindow& oWnd);
  // The kit's start of the control, then the host showing cUrl over the whole control.
  void Initiate() override;

  // The host; 0 / nullptr before it is made.
  int hWeb() const { return hWeb_; }
  WebHost* host() const { return webHostFromHandle(hWeb_); }

 private:
  void embed();
  gui::Rect bounds_;
  int hWeb_ = 0;
};

// WEBPAGE(): a page showing cUrl in oWnd at (nTop, nLeft), nWidth x nHeight pixels.
std::shared_ptr<TWebPage> WEBPAGE(int nTop, int nLeft, int nWidth, int nHeight, TWindow& oWnd, std::string_view cUrl);

}  // namespace controls
