// TSay: a label showing a text or a value through a picture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tcontrol.h"

namespace controls {

// The colours a label takes from what it was given and from its owner. Made by New: the text colour
// defaults to the owner's; outside the classic look the pane colour is the owner's unless the owner
// is a plain TDialog, where it is the given one; in the classic look it is the given one or the
// owner's. Made by ReDefine: the given colours, in the classic look the pane defaulting to the
// dialog's. A label left without a pane colour is drawn transparent on its owner's background; a
// text colour given without a pane is kept (the dialog draws the transparent label in it).
struct SayColours {
  gui::Color text = gui::kNoColor;
  gui::Color pane = gui::kNoColor;
};
SayColours sayColours(bool lRedefine, bool lClassic, std::string_view cOwnerClass, SayColours owner, SayColours given);

class TSay : public TControl {
 public:
  std::string className() const override { return "TSAY"; }

  TextSource bText;
  std::string cPicture;

  // @ nRow, nCol SAY bText OF oWnd [PICTURE] [FONT] [CENTERED | RIGHT] [BORDER] [PIXEL] [COLOR] [SIZE]
  static std::shared_ptr<TSay> New(int nRow, int nCol, TextSource bText, TWindow& oWnd, std::string_view cPicture = {},
                                   std::shared_ptr<TFont> oFont = {}, bool lCentered = false, bool lRight = false,
                                   bool lBorder = false, bool lPixels = false, gui::Color nClrText = gui::kNoColor,
                                   gui::Color nClrBack = gui::kNoColor, int nWidth = 0, int nHeight = 0);
  // REDEFINE SAY [bText] ID nId OF oDlg: without a text the resource's own text stays.
  static std::shared_ptr<TSay> ReDefine(int nId, TextSource bText, TWindow& oDlg, std::string_view cPicture = {},
                                        gui::Color nClrText = gui::kNoColor, gui::Color nClrBack = gui::kNoColor,
                                        bool lUpdate = false, std::shared_ptr<TFont> oFont = {});
  static std::shared_ptr<TSay> ReDefine(int nId, TWindow& oDlg);

  // Shows a value (through the picture when there is one). Unless lFondo, the owner repaints the
  // place under the label first, so no trace of the former text stays on its background.
  void SetText(std::string_view cText) override;
  void SetValue(const base::Value& value);
  // Evaluates bText again and shows it.
  void Refresh(bool lErase = true) override;
  // The text a value shows as (the picture, else the value's text).
  std::string format(const base::Value& value) const;
};

}  // namespace controls
