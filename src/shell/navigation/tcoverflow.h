// TCoverFlow, the carousel of the window chooser: covers (pictures with a caption) in a row, the
// centre one large and facing the viewer, up to nMaxCover on each side turned in perspective over a
// black floor with reflections. Left and right (keys, clicks on a side cover) turn the carousel
// with a short animation; Enter chooses the centre cover; Space grows it first (the zoom) and then
// chooses it.
//
// Animations run on the control's window timer: each tick (WM_TIMER with kAnimaTimer) draws one
// frame, so nothing waits inside a key or click handler and a test steps the frames itself
// (AnimaStep, or FinishAnimation for all of them). While one runs (lWork) mouse input is ignored and
// arrow presses are counted: after the move one more move per press, or, for more than one, a jump
// by that many covers.
//
// Covers are numbered from 1, left to right; nAt is the centre (-1 before the first Initialize).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/kit/tcontrol.h"
#include "gui/bitmap.h"
#include "gui/color.h"
#include "shell/navigation/cover_pictures.h"

namespace gui {
class DeviceContext;
}

namespace shell {

class TCoverFlow;

class TCover {
 public:
  gui::Bitmap hBmp;        // the picture at cover size
  gui::Bitmap hBmpSrc;     // the source picture as given
  gui::Bitmap hBmpCenter;  // the picture at 1.3 times the cover size
  // Cached perspective pictures (rebuilt after CleanM): facing right and left, at the angle drawn.
  std::optional<gui::Bitmap> hBmpPersL, hBmpPersLM, hBmpPersR, hBmpPersRM;
  int nTop = 0, nLeft = 0, nWidth = 0, nHeight = 0;
  TCoverFlow* oCoverFlow = nullptr;
  std::string cText;
  gui::Color nClrText = gui::kWhite;

  // New: the bitmap file when it exists (a black cover otherwise); NewBmp: the bitmap given.
  static std::shared_ptr<TCover> New(std::string_view cFile, TCoverFlow& oCoverFlow, std::string_view cText);
  static std::shared_ptr<TCover> NewBmp(const gui::Bitmap& hBmp, TCoverFlow& oCoverFlow, std::string_view cText);

  // Builds the two perspective pictures at that angle (kept until CleanM).
  void Initialize(int nAngle, bool lShade = true);
  // Paint (kind 1 left side, 2 centre, 3 right side) with its left edge at nCol.
  void Paint(gui::DeviceContext& dc, int nKind, int nCol, int nAngle, bool lShade = true);
  void CleanM();
  void End();
  // The picture at the carousel's cover size (and the centre one at 1.3 times).
  void fitToCover();
};

class TCoverFlow : public controls::TControl {
 public:
  std::string className() const override { return "TCOVERFLOW"; }
  static constexpr unsigned kAnimaTimer = 1;

  // ---- Data ----
  std::vector<std::shared_ptr<TCover>> aCovers;
  std::function<void(TCoverFlow&, int nAt, int nPrevious)> bAction;
  gui::Bitmap hBmpResize;  // the zoomed centre picture
  bool lWork = false;
  bool lAnimated = true;
  bool lAdjust = true;
  bool lSpcAction = true;
  bool lAnimaOnClick = true;
  bool lAdjustCenter = true;
  int nAt = -1;
  int nLeftMargin = 50, nTopMargin = 30;
  int nSeparation = 20, nCenterSeparation = 110;
  int nCoverHeight = 0, nCoverWidth = 0;
  int nCoversL = 0, nCoversR = 0;
  int nMaxCover = 6;
  int nAngle = 45, nMaxAnimaFrame = 5;
  int nHorizon = 0;
  int nMoveType = 0;
  int nOnClickCovers = 0, nOnMoveCovers = 0;
  int nRatioResize = 80;
  int nPorcent = 100;  // (not used)
  int nOrgCWidth = 0, nOrgCHeight = 0, nOrgSep = 0, nOrgCSep = 0;
  std::function<void(TCoverFlow&)> bResize;  // after Resize
  std::function<void(TCoverFlow&)> bEscape;  // Esc
  // Arrow presses received while an animation ran.
  int nPendingLeft = 0, nPendingRight = 0;

  // New (top, left, width, height, parent): a black, hidden-until-shown child of the parent.
  static std::shared_ptr<TCoverFlow> New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd);
  ~TCoverFlow() override;

  int nCovers() const { return static_cast<int>(aCovers.size()); }
  void AddCover(std::string_view cFile, std::string_view cText);
  void AddCoverH(const gui::Bitmap& hBmp, std::string_view cText);

  void Initialize();
  int CalcPosL() const;
  int CalcPosC() const;
  int CalcPosR() const;
  int CalcPosLAnima(bool lFlag = true) const;
  int AtCover(int nRow, int nCol) const;

  void GoLeft();
  void GoRight();
  void GoTo(int n);
  void KeyDown(int nKey);
  void LButtonDown(int nRow, int nCol);
  void LButtonUp(int nRow, int nCol);
  void MouseMove(int nRow, int nCol);
  void MouseHover(int nRow, int nCol);
  void MouseLeave();
  void ResizeCenter(int nFirstStep = 2);
  void ResizeCover();
  void Resize();
  // Runs the action for the centre cover (Enter).
  void Choose();

  // One frame of the running animation; false when none runs.
  bool AnimaStep();
  // Runs every frame left, including the moves of counted presses.
  void FinishAnimation();
  bool lAnimating() const { return !frames_.empty(); }

  // The whole control as Paint draws it (double-buffered).
  gui::Bitmap render();
  void Paint(gui::DeviceContext& dc);
  // DispBegin / DispEnd: the control paints into a memory picture of its size (FWDISPBEGIN) that is
  // then copied to the screen at once (FWDISPEND).
  DispBuffer DispBegin(gui::DeviceContext& dc) const { return FWDISPBEGIN(*this, dc); }
  gui::DeviceContext* DispEnd(DispBuffer& aDisp) const { return FWDISPEND(aDisp); }
  // EraseBkGnd: nothing to erase (0): Paint covers the whole control.
  int EraseBkGnd() const { return 0; }
  // Deletes every cover's perspective pictures so the next paint rebuilds them.
  void CleanCovers();
  bool Destroy();

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  void adoptCover(std::shared_ptr<TCover> oCover);
  void PaintLSide(gui::DeviceContext& dc);
  void PaintRSide(gui::DeviceContext& dc);
  void PaintCenter(gui::DeviceContext& dc);
  void paintCaption(gui::DeviceContext& dc);
  bool inRowBand(int nRow) const;
  void startMove(int nStep);
  void queue(std::function<void()> frame);
  void animationEnded();
  void repaint();
  bool destroyed_ = false;
  std::deque<std::function<void()>> frames_;
  int zoomWidth_ = 0, zoomHeight_ = 0;  // size of hBmpResize
};

// LHAYCOVERFLOW: true while a carousel exists.
bool LHAYCOVERFLOW();

}  // namespace shell
