// TMsgBar: the message bar along the foot of a window (its oMsgBar): a strip in the button face with
// a sunken box showing one line of text, the bar's own prompt (cMsgDef) unless a message is set.
// Bitmap buttons show their message (cMsg) there while the mouse is over them and give the previous
// text back when it leaves (TWindow::SetMsg finds the bar: the window's own, else its owner's).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tcontrol.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class TMsgBar : public TControl {
 public:
  std::string className() const override { return "TMSGBAR"; }

  static constexpr int kHeight = 22;  // a line of the default GUI font in its sunken box

  std::string cMsgDef;     // the bar's own prompt
  bool lCentered = false;  // the text centred (else from the left)

  // The bar of oWnd, across its foot (it follows the window's size), becoming its oMsgBar.
  static std::shared_ptr<TMsgBar> New(TWindow& oWnd, std::string_view cPrompt = {}, bool lCentered = false);

  // SetMsg: shows that text; an empty one brings the prompt back.
  void SetMsg(std::string_view cText = {});
  // The message set now ("" while the prompt shows) and the text on the bar.
  const std::string& cMsgNow() const { return msg_; }
  std::string shownText() const { return msg_.empty() ? cMsgDef : msg_; }
  // Across the foot of the owner's client area.
  void Adjust();
  void Paint(gui::DeviceContext& dc);
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  std::string msg_;
};

}  // namespace controls
