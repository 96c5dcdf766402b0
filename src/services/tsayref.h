// TSayRef: a label that behaves as a link: a click opens its target (a web address, or a mail
// address with lMailTo) unless the program gave the click a callback of its own.
//
// The target is opened by the desktop's opener (xdg-open) started with an argument vector through
// os/, never through a shell: a target is one argument whatever characters it holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tsay.h"

namespace services {

class TSayRef : public controls::TSay {
 public:
  std::string className() const override { return "TSAYREF"; }

  std::string cHRef;         // the target
  bool lMailTo = false;      // the target is a mail address ("MAILTO:" goes before it)
  bool lWantClick = false;   // always .F.

  // User callbacks of the mouse (row, column, key flags); with none set, the link's own behaviour.
  std::function<void(int, int, unsigned)> bLButtonUp;
  std::function<void(int, int, unsigned)> bRButtonUp;
  std::function<void(int, int, unsigned)> bMMoved;
  // (left button down, double click and right button down use the window's bLClicked,
  // bLDblClick and bRClicked)

  static std::shared_ptr<TSayRef> New(int nRow, int nCol, controls::TextSource bText, controls::TWindow& oWnd,
                                      std::string_view cHRef = {}, bool lMailTo = false,
                                      std::shared_ptr<controls::TFont> oFont = {}, bool lCentered = false,
                                      bool lRight = false, bool lPixels = false, gui::Color nClrText = gui::kNoColor,
                                      gui::Color nClrBack = gui::kNoColor, int nWidth = 0, int nHeight = 0);
  static std::shared_ptr<TSayRef> ReDefine(int nId, controls::TextSource bText, controls::TWindow& oDlg,
                                           std::string_view cHRef = {}, bool lMailTo = false,
                                           gui::Color nClrText = gui::kNoColor, gui::Color nClrBack = gui::kNoColor,
                                           std::shared_ptr<controls::TFont> oFont = {});

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
  void LButtonDown(int nRow, int nCol, unsigned nFlags);
  void LButtonUp(int nRow, int nCol, unsigned nFlags);
  void LDblClick(int nRow, int nCol, unsigned nFlags);
  void RButtonDown(int nRow, int nCol, unsigned nFlags);
  void RButtonUp(int nRow, int nCol, unsigned nFlags);
  void MouseMove(int nRow, int nCol, unsigned nFlags);

  // The text handed to the opener: "MAILTO:" + target for a mail address, else the target.
  std::string linkTarget() const { return (lMailTo ? "MAILTO:" : "") + cHRef; }

 private:
  void showHand();
};

// Opens a link with the desktop's opener; false when it could not be started. Tests replace the
// opener (an empty function puts the real one back).
bool openLink(const std::string& target);
void setLinkOpener(std::function<bool(const std::string&)> opener);

}  // namespace services
