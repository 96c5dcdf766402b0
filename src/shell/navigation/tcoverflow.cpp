// The chooser's carousel (contract in tcoverflow.h).
#include "shell/navigation/tcoverflow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/kit/program_font.h"
#include "controls/kit/tfont.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "shell/navigation/cover_pictures.h"

namespace shell {

namespace {

// Keeps a numbered row of pictures, lays it out around the centre one, nAt, and turns or zooms it
// in queued frames. Keys and mouse lead to startMove or ResizeCenter, which for an animated change
// push closures into frames_ and start the timer. AnimaStep then runs one closure, which alters
// nAt, nAngle, nMoveType or hBmpResize, and asks for a repaint. Paint reads that state through the
// CalcPos functions, and AtCover uses the same geometry to turn a column back into a cover number.
// Perspective pictures are cached without their angle or shading, so code that changes either must
// clean them first.
int& carousels() {
  static int n = 0;
  return n;
}

constexpr double kCentreScale = 1.3;
// Milliseconds between two frames. A move with the default 5 frames per half queues 12 closures,
// so it lasts about 180 ms.
constexpr int kTimerMs = 15;

}  // namespace

bool LHAYCOVERFLOW() { return carousels() > 0; }

// ---- Covers --------------------------------------------------------------------------------------

std::shared_ptr<TCover> TCover::New(std::string_view cFile, TCoverFlow& oCoverFlow, std::string_view cText) {
  std::optional<gui::Bitmap> bmp = gui::loadBitmapFile(cFile);
  // A file that cannot be loaded still gives a cover with an empty source, so the covers after it
  // keep the numbers the caller expects.
  return NewBmp(bmp ? *bmp : gui::Bitmap(), oCoverFlow, cText);
}

std::shared_ptr<TCover> TCover::NewBmp(const gui::Bitmap& hBmp, TCoverFlow& oCoverFlow, std::string_view cText) {
  auto c = std::make_shared<TCover>();
  // A plain back pointer: the cover reads size, horizon and separation from the carousel at each
  // paint, so it must not be painted once the carousel is gone.
  c->oCoverFlow = &oCoverFlow;
  c->cText = std::string(cText);
  c->hBmpSrc = DUPLICATEBITMAP(hBmp);
  return c;
}

void TCover::fitToCover() {
  const TCoverFlow& cf = *oCoverFlow;
  nWidth = cf.nCoverWidth;
  nHeight = cf.nCoverHeight;
  // Both sizes are made from hBmpSrc and not from the previous hBmp, so shrinking and growing the
  // control again does not add up scaling losses. A cover of 100 by 200 gets a centre picture of
  // 130 by 260. The perspective pictures came from the old hBmp and are dropped at the end.
  hBmp = RESIZEBMP(hBmpSrc, nWidth, nHeight);
  hBmpCenter = RESIZEBMP(hBmpSrc, static_cast<int>(nWidth * kCentreScale), static_cast<int>(nHeight * kCentreScale));
  CleanM();
}

// Fills the perspective cache where it is empty. The cache does not remember the angle or shading
// it was built with, so a call with other values keeps the old pictures unless CleanM ran before;
// the animation frames and the hover changes do that.
void TCover::Initialize(int nAngle, bool lShade) {
  if (hBmp.isNull()) fitToCover();
  // The picture facing right (near edge right, for the left side) and the one facing left; each
  // with the source of its reflection, which leans the other way so that it meets the floor under
  // every column of the cover.
  if (!hBmpPersR) {
    hBmpPersR = BMPPER(hBmp, true, lShade, nAngle, 0);
    hBmpPersRM = BMPPER(hBmp, false, !lShade, nAngle, 0);
  }
  if (!hBmpPersL) {
    hBmpPersL = BMPPER(hBmp, false, lShade, nAngle, 0);
    hBmpPersLM = BMPPER(hBmp, true, !lShade, nAngle, 0);
  }
}

void TCover::Paint(gui::DeviceContext& dc, int nKind, int nCol, int nAngle, bool lShade) {
  const TCoverFlow& cf = *oCoverFlow;
  const int rise = risePixels(cf.nCoverWidth, nAngle);
  const int top = cf.nHorizon - cf.nCoverHeight - rise;
  const int reflexRow = cf.nHorizon - rise;
  // PaintLSide and PaintRSide pass a hovered cover one separation too far right, and this takes it
  // back. With a separation of 20, a hovered cover at 100 arrives as 120 and is drawn at 100.
  if (!lShade) nCol -= cf.nSeparation;
  nTop = top;
  nLeft = nCol;
  if (nKind == 1 || nKind == 3) {
    Initialize(nAngle, lShade);
    const gui::Bitmap& face = nKind == 1 ? *hBmpPersR : *hBmpPersL;
    const gui::Bitmap& mirror = nKind == 1 ? *hBmpPersRM : *hBmpPersLM;
    // The reflection goes first so that the cover lies over it where the two overlap.
    DRAWREFLEX(dc, mirror, reflexRow + 10, nCol, 200, 0, 0.40);
    dc.drawBitmap(face, nCol, top);
    return;
  }
  if (hBmp.isNull()) fitToCover();
  const bool zoomed = cf.nMoveType == 5 && !cf.hBmpResize.isNull();
  const gui::Bitmap& pic = zoomed ? cf.hBmpResize : hBmpCenter;
  // The larger picture grows evenly around the cover's own place. With a cover of 100 by 200 and a
  // picture of 130 by 260, grow is 30: the picture starts 230 rows above the horizon and ends 30
  // below it, and its reflection starts 10 rows further down.
  const int grow = (pic.height() - cf.nCoverHeight) / 2;
  // CalcPosC has already moved a zoomed picture left by half its growth, so subtracting it again
  // here would push it off centre. The resting picture is shifted here instead, by 15 for 130
  // against 100.
  const int x = zoomed ? nCol : nCol - (pic.width() - cf.nCoverWidth) / 2;
  DRAWREFLEX(dc, pic, cf.nHorizon + grow + 10, x, 200, 0, 0.80);
  dc.drawBitmap(pic, x, cf.nHorizon - grow - cf.nCoverHeight);
}

void TCover::CleanM() {
  hBmpPersL.reset();
  hBmpPersLM.reset();
  hBmpPersR.reset();
  hBmpPersRM.reset();
}

void TCover::End() {
  CleanM();
  hBmp = gui::Bitmap();
  hBmpSrc = gui::Bitmap();
  hBmpCenter = gui::Bitmap();
}

// ---- The carousel --------------------------------------------------------------------------------

std::shared_ptr<TCoverFlow> TCoverFlow::New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd) {
  auto cf = std::make_shared<TCoverFlow>();
  cf->oWnd(&oWnd);
  cf->nClrText(gui::kWhite);
  cf->nClrPane(0);
  auto* window = new gui::Window(oWnd.widget());
  window->setGeometry(nLeft, nTop, std::max(1, nWidth), std::max(1, nHeight));
  window->setBackground(gui::Brush::solid(0));
  // Without tracking, Qt reports mouse moves only while a button is held, and hovering would not
  // work. The strong focus policy lets the window take the keys after a click or Tab.
  window->setMouseTracking(true);
  window->setFocusPolicy(Qt::StrongFocus);
  cf->attach(window, true);
  cf->oFont(controls::programFont(true));
  // Taken before AddControl, so the first control of a parent gets 100 and the next 101.
  cf->nId = 100 + static_cast<int>(oWnd.aControls().size());
  oWnd.AddControl(cf);
  ++carousels();
  return cf;
}

TCoverFlow::~TCoverFlow() { (void)Destroy(); }

// May be called by hand and again from the destructor; destroyed_ makes the second call do
// nothing, so the carousel count drops once. The queued frames are cleared because they hold a
// plain pointer to this object.
bool TCoverFlow::Destroy() {
  if (destroyed_) return true;
  destroyed_ = true;
  frames_.clear();
  lWork = false;
  if (auto* w = static_cast<gui::Window*>(widget())) w->killWindowTimer(kAnimaTimer);
  for (auto& c : aCovers) c->End();
  --carousels();
  return true;
}

void TCoverFlow::AddCover(std::string_view cFile, std::string_view cText) {
  adoptCover(TCover::New(cFile, *this, cText));
}

void TCoverFlow::AddCoverH(const gui::Bitmap& hBmp, std::string_view cText) {
  adoptCover(TCover::NewBmp(hBmp, *this, cText));
}

// The first cover sets the cover size (when none was given) and the geometry that zooming returns to.
void TCoverFlow::adoptCover(std::shared_ptr<TCover> oCover) {
  aCovers.push_back(std::move(oCover));
  // A missing width or height replaces both with the size of the cover just added. Later covers
  // find the size set and are scaled to it.
  if (nCoverWidth == 0 || nCoverHeight == 0) {
    const gui::Bitmap& src = aCovers.back()->hBmpSrc;
    nCoverWidth = std::max(1, src.width());
    nCoverHeight = std::max(1, src.height());
  }
  // nOrgCWidth at 0 means that no base geometry is stored yet. Resize starts again from these four
  // values, so with lAdjust on, separations changed after the first cover are lost at the next
  // Resize.
  if (nOrgCWidth == 0) {
    nHorizon = nTopMargin + nCoverHeight + risePixels(nCoverWidth, nAngle);
    nOrgCWidth = nCoverWidth;
    nOrgCHeight = nCoverHeight;
    nOrgSep = nSeparation;
    nOrgCSep = nCenterSeparation;
  }
  aCovers.back()->fitToCover();
}

// Works out nCoversL to nCoversR, the span of covers drawn, and must run after each change of nAt.
// An unset or out-of-range nAt goes to the middle: with nMaxCover 6, 7 covers give centre 4 and
// span 1 to 7, 10 covers give centre 6 and span 1 to 10, and 20 covers give centre 7 and span 1 to
// 13. A valid nAt of 2 among 20 gives 1 to 8. With no covers nAt stays as it was.
void TCoverFlow::Initialize() {
  const int n = nCovers();
  if (n == 0) return;
  if (nAt < 1 || nAt > n) {
    nCoversL = 1;
    if (n > 2 * nMaxCover) {
      nAt = nMaxCover + 1;
      nCoversR = nAt + nMaxCover;
    } else {
      nAt = n / 2 + 1;
      nCoversR = nAt + n / 2 - (n % 2 == 0 ? 1 : 0);
    }
  } else {
    nCoversL = std::max(nAt - nMaxCover, 1);
    nCoversR = std::min(nAt + nMaxCover, n);
  }
  // A hovered cover that left the span would otherwise keep its caption on screen.
  if (nOnMoveCovers < nCoversL || nOnMoveCovers > nCoversR) nOnMoveCovers = nAt;
}

// Left edge of the outermost left cover. Places missing on the left stay blank so that the centre
// does not shift: with margin 50, separation 20 and nMaxCover 6, two left covers start at 130 and
// six at 50.
int TCoverFlow::CalcPosL() const {
  const int d = nAt - nCoversL;
  return d < nMaxCover ? nLeftMargin + (nMaxCover - d) * nSeparation : nLeftMargin;
}

// Left edge of the centre cover, the same for any number of left covers. With the default
// separations, two left covers give 130 + 20 + 110 = 260 and six give 50 + 100 + 110 = 260. A
// zoomed picture moves left by half of what it grew, which keeps its middle in place.
int TCoverFlow::CalcPosC() const {
  int x = CalcPosL() + (nAt - nCoversL - 1) * nSeparation + nCenterSeparation;
  if (nMoveType == 5 && !hBmpResize.isNull()) x -= (hBmpResize.width() - nCoverWidth) / 2;
  return x;
}

// Left edge of the outermost right cover, where PaintRSide starts before walking inwards. Half a
// cover width is taken off because a cover turned by 45 degrees counts as half as wide. With width
// 100, six covers on the left and three on the right, this gives 460, and the nearest right cover
// stands at 420.
int TCoverFlow::CalcPosR() const {
  return CalcPosL() + (nAt - nCoversL - 1) * nSeparation + nCoverWidth + 2 * nCenterSeparation - nCoverWidth / 2 +
         (nCoversR - nAt - 1) * nSeparation;
}

// Offset of the turning cover. With the flag it is the distance from the centre place, 100 at 45
// degrees and 2 at 1 degree with the defaults. Without it, it is the way covered from the left row
// towards the centre, 0 at 45 degrees and 88 at 1 degree.
int TCoverFlow::CalcPosLAnima(bool lFlag) const {
  if (lFlag) return (nMaxCover - 1) * nSeparation * nAngle / 45;
  return (45 - nAngle) * (nCenterSeparation - nSeparation) / 45;
}

// Uses the column alone; callers test the row with inRowBand. Columns outside the two side strips
// count as the centre cover, and 0 means that there is none yet.
int TCoverFlow::AtCover(int, int nCol) const {
  if (nCovers() == 0 || nAt < 1) return 0;
  const int d = nAt - nCoversL;
  const int e = nCoversR - nAt;
  // Kept at 1 or more because it divides below.
  const int sep = std::max(1, nSeparation);
  const int x1 = nLeftMargin + (nMaxCover - d) * nSeparation;
  const int x2 = x1 + (d - 1) * nSeparation + nCenterSeparation;
  const int x3 = x2 + nCoverWidth;
  const int x4 = x3 + nCenterSeparation + (e - 1) * nSeparation;
  int n = nAt;
  // The test for nAt != 1 also keeps the clamp below valid, since with no left cover its lower
  // bound would exceed its upper one. The right side does the same with the last cover.
  if (nCol >= x1 && nCol < x2 && nAt != 1) {
    if (nCol < x2 - nCenterSeparation) {
      // Left covers overlap so that their left strips show. With the default layout and nAt 7,
      // column 95 gives 1 + 45 / 20 = 3.
      n = nCoversL + (nCol - nLeftMargin) / sep;
      // Takes off the blank places CalcPosL leaves. With nAt 3, column 135 first gives 1 + 85 / 20
      // = 5, and less 4 it is cover 1.
      if (nMaxCover >= nAt) n -= nMaxCover - nAt + 1;
    } else {
      n = nAt - 1;
    }
    n = std::clamp(n, nCoversL, nAt - 1);
  } else if (nCol >= x3 && nCol < x4 && nAt != nCovers()) {
    // Right covers show their right strips. The nearest one ends at x3 + nCenterSeparation, so
    // beyond it the count starts at nAt + 2.
    if (nCol > x3 + nCenterSeparation)
      n = nAt + (nCol - (x3 + nCenterSeparation)) / sep + 2;
    else
      n = nAt + 1;
    n = std::clamp(n, nAt + 1, nCoversR);
  }
  return n;
}

// ---- Moving --------------------------------------------------------------------------------------

void TCoverFlow::queue(std::function<void()> frame) { frames_.push_back(std::move(frame)); }

// Moves one cover left (-1) or right (1) and does not wrap: a target outside 1 to nCovers() is
// dropped before lWork is set. The animated move has two halves: the old centre turns away from 1
// to 45 degrees, one frame changes nAt, and the new centre turns back from 45 towards 1.
void TCoverFlow::startMove(int nStep) {
  const int target = nAt + nStep;
  if (nCovers() == 0 || target < 1 || target > nCovers()) return;
  if (!lAnimated) {
    nAt = target;
    Initialize();
    CleanCovers();
    nOnMoveCovers = nAt;
    repaint();
    return;
  }
  lWork = true;
  const int frames = std::max(1, nMaxAnimaFrame);
  const double inc = 45.0 / frames;
  // Move types 1 and 3 belong to a step left, where the old centre leaves to the right and the new
  // one comes from the left; 2 and 4 are the mirror of that.
  const int first = nStep < 0 ? 1 : 2;
  const int second = nStep < 0 ? 3 : 4;
  // The frame count is read now, while queueing, so changing nMaxAnimaFrame later does not affect
  // this move. With 5 the angles are 1, 10, 19, 28 and 37, and on the way back 45, 36, 27, 18 and
  // 9.
  for (double a = 1; a <= 45; a += inc)
    queue([this, first, a] {
      nMoveType = first;
      nAngle = static_cast<int>(a);
      // nAt is read when the frame runs, so this cleans the old centre here and the new one in the
      // second half. Without it the cover would keep its first perspective picture through the
      // whole turn.
      aCovers[static_cast<std::size_t>(nAt - 1)]->CleanM();
    });
  queue([this, target, second] {
    nAt = target;
    Initialize();
    CleanCovers();
    nOnMoveCovers = nAt;
    nMoveType = second;
    nAngle = 45;
  });
  for (double a = 45; a >= 1; a -= inc)
    queue([this, second, a] {
      nMoveType = second;
      nAngle = static_cast<int>(a);
      aCovers[static_cast<std::size_t>(nAt - 1)]->CleanM();
    });
  queue([this] {
    nAngle = 45;
    nMoveType = 0;
    CleanCovers();
  });
  if (auto* w = static_cast<gui::Window*>(widget())) w->setWindowTimer(kAnimaTimer, kTimerMs);
}

void TCoverFlow::GoLeft() {
  if (lWork) {
    ++nPendingLeft;
    return;
  }
  startMove(-1);
}

void TCoverFlow::GoRight() {
  if (lWork) {
    ++nPendingRight;
    return;
  }
  startMove(1);
}

// Ignored during an animation, unlike the arrows, which are counted. From 3 to 8 the centre jumps
// to 7 and one animated step does the rest.
void TCoverFlow::GoTo(int n) {
  if (nCovers() == 0 || lWork) return;
  n = std::clamp(n, 1, nCovers());
  if (n == nAt) return;
  if (std::abs(n - nAt) > 1) {
    // Jump next to the target at once, then complete with one animated move.
    nAt = n < nAt ? n + 1 : n - 1;
    Initialize();
    CleanCovers();
  }
  startMove(n < nAt ? -1 : 1);
}

bool TCoverFlow::AnimaStep() {
  if (frames_.empty()) return false;
  // Taken out of the queue before it runs, because a frame may run the caller's action, which can
  // clear the queue through Destroy.
  std::function<void()> frame = std::move(frames_.front());
  frames_.pop_front();
  frame();
  repaint();
  // animationEnded may queue the next move for counted presses, so frames can be waiting again
  // when this returns.
  if (frames_.empty()) animationEnded();
  return true;
}

void TCoverFlow::FinishAnimation() {
  // The limit ends the loop even if finished moves keep leading to new ones.
  for (int guard = 0; guard < 100000 && AnimaStep(); ++guard) {
  }
}

void TCoverFlow::animationEnded() {
  // Cleared before anything else because GoTo refuses to work while it is set. The timer is
  // likewise stopped before startMove can start it again for the next move.
  lWork = false;
  if (auto* w = static_cast<gui::Window*>(widget())) w->killWindowTimer(kAnimaTimer);
  if (destroyed_) return;
  // Presses received during the move: one more move for one, a jump for several.
  const int left = std::exchange(nPendingLeft, 0);
  const int right = std::exchange(nPendingRight, 0);
  // Opposite presses cancel out: three right and one left give 2, a jump to nAt + 2 held within
  // the row.
  const int net = right - left;
  if (net == -1 || net == 1) startMove(net);
  else if (net != 0) GoTo(std::clamp(nAt + net, 1, nCovers()));
}

// Queues one of three zooms. nFirstStep 1 is a short pulse of two sizes that returns to rest, a
// centre already zoomed (nMoveType 5) shrinks back, and otherwise it grows and, with lSpcAction,
// runs the action. It does nothing while another animation runs.
void TCoverFlow::ResizeCenter(int nFirstStep) {
  if (lWork || nCovers() == 0 || nAt < 1) return;
  const TCover& cover = *aCovers[static_cast<std::size_t>(nAt - 1)];
  const double baseW = nCoverWidth * kCentreScale;
  const double baseH = nCoverHeight * kCentreScale;
  const int frames = std::max(1, nMaxAnimaFrame);
  double stepW, stepH;
  if (lAdjustCenter) {
    // The last frame reaches nRatioResize percent of the control less a border. In a control 834
    // wide with a cover 100 wide, the target is 640 and the start 130, so five frames add 102
    // each.
    stepW = ((nWidth() - 34) * nRatioResize / 100.0 - baseW) / frames;
    stepH = ((nHeight() - 60) * nRatioResize / 100.0 - baseH) / frames;
  } else {
    // Here the growth is a share of the source picture and is added to the start: a source 200
    // wide at 80 percent adds 160 to 130 and ends at 290.
    stepW = cover.hBmpSrc.width() * nRatioResize / 100.0 / frames;
    stepH = cover.hBmpSrc.height() * nRatioResize / 100.0 / frames;
  }
  // The sizes are captured by value because the frames run after this function has returned.
  auto sizeFrame = [this, baseW, baseH, stepW, stepH](int i) {
    return [this, baseW, baseH, stepW, stepH, i] {
      const TCover& c = *aCovers[static_cast<std::size_t>(nAt - 1)];
      nMoveType = 5;
      hBmpResize = RESIZEBMP(c.hBmpSrc, static_cast<int>(baseW + stepW * i), static_cast<int>(baseH + stepH * i));
    };
  };
  lWork = true;
  if (nFirstStep == 1) {
    queue(sizeFrame(1));
    queue(sizeFrame(2));
    queue([this] {
      nMoveType = 0;
      hBmpResize = gui::Bitmap();
    });
  } else if (nMoveType == 5) {
    for (int i = frames - 1; i >= 0; --i) queue(sizeFrame(i));
    queue([this] {
      nMoveType = 0;
      hBmpResize = gui::Bitmap();
    });
  } else {
    for (int i = 1; i <= frames; ++i) queue(sizeFrame(i));
    // A frame of its own after the last size, so the action comes after the full zoom. lWork is
    // still set while the action runs, so a GoTo made from it is ignored and arrow moves are
    // counted.
    if (lSpcAction) queue([this] { Choose(); });
  }
  if (auto* w = static_cast<gui::Window*>(widget())) w->setWindowTimer(kAnimaTimer, kTimerMs);
}

void TCoverFlow::Choose() {
  if (nCovers() == 0 || nAt < 1 || !bAction) return;
  bAction(*this, nAt, nAt);
}

// ---- Keys and mouse ------------------------------------------------------------------------------

void TCoverFlow::KeyDown(int nKey) {
  switch (nKey) {
    case gui::VK_RETURN:
      // Enter is ignored during a move, when nAt may still be the old centre. Escape has no such
      // test and works at any time.
      if (!lWork && nPendingLeft == 0 && nPendingRight == 0) Choose();
      break;
    case gui::VK_ESCAPE:
      if (bEscape) bEscape(*this);
      break;
    case gui::VK_LEFT:
      GoLeft();
      break;
    case gui::VK_RIGHT:
      GoRight();
      break;
    case gui::VK_SPACE:
      if (!lWork) ResizeCenter();
      break;
    default:
      break;
  }
}

// With a top margin of 30 and covers of 100 by 200, rows 80 to 280 count, both ends included.
bool TCoverFlow::inRowBand(int nRow) const {
  return nRow >= nTopMargin + nCoverWidth / 2 && nRow <= nTopMargin + nCoverHeight + nCoverWidth / 2;
}

void TCoverFlow::LButtonDown(int nRow, int nCol) {
  if (lWork) return;
  SetFocus();
  nOnClickCovers = AtCover(nRow, nCol);
}

void TCoverFlow::LButtonUp(int nRow, int nCol) {
  if (lWork) return;
  // Emptied at once, so one press serves for one release. The release must fall on the cover that
  // was pressed.
  const int pressed = std::exchange(nOnClickCovers, 0);
  if (!inRowBand(nRow) || pressed == 0) return;
  const int n = AtCover(nRow, nCol);
  if (n != pressed) return;
  if (n != nAt) {
    if (std::abs(n - nAt) > 1) {
      const int keep = nMaxAnimaFrame;
      // A jump uses the shorter animation. The value can be restored straight after GoTo because
      // startMove has already queued its frames.
      nMaxAnimaFrame = 3;
      GoTo(n);
      nMaxAnimaFrame = keep;
    } else {
      GoTo(n);
    }
    return;
  }
  if (!bAction) return;
  if (lAnimaOnClick) ResizeCenter();
  else Choose();
}

void TCoverFlow::MouseMove(int nRow, int nCol) {
  if (lWork) return;
  MouseHover(nRow, nCol);
}

void TCoverFlow::MouseHover(int nRow, int nCol) {
  if (lWork) return;
  if (!inRowBand(nRow)) {
    MouseLeave();
    return;
  }
  const int n = AtCover(nRow, nCol);
  if (n != nOnMoveCovers) {
    nOnMoveCovers = n;
    // The hovered cover is drawn without shading and its neighbours with it, so the cached
    // pictures no longer fit.
    CleanCovers();
    repaint();
  }
}

void TCoverFlow::MouseLeave() {
  if (nOnMoveCovers == nAt) return;
  nOnMoveCovers = nAt;
  CleanCovers();
  repaint();
}

// ---- Size ----------------------------------------------------------------------------------------

void TCoverFlow::ResizeCover() {
  for (auto& c : aCovers) c->fitToCover();
}

// Scales the layout to the control from the stored base sizes and then places it. Starting from
// the base lets the covers grow back after a small window and keeps rounding from piling up.
void TCoverFlow::Resize() {
  if (!lAdjust || nCovers() == 0 || nOrgCWidth == 0) return;
  Initialize();
  const int width = std::max(1, nWidth());
  const int height = std::max(1, nHeight());
  auto layoutWidth = [this] {
    const int side = std::min(nMaxCover, std::max(nAt - nCoversL, nCoversR - nAt));
    return 2 * (nCenterSeparation + std::max(0, side - 1) * nSeparation) + nCoverWidth;
  };
  auto layoutHeight = [this] {
    return 2 * nCoverHeight + risePixels(nCoverWidth, 45);
  };
  // The first sizes when they fit, else the sizes scaled down to fit (never above the first ones).
  const bool changed = nCoverWidth != nOrgCWidth || nSeparation != nOrgSep;
  nCoverWidth = nOrgCWidth;
  nCoverHeight = nOrgCHeight;
  nSeparation = nOrgSep;
  nCenterSeparation = nOrgCSep;
  // Covers 100 wide with six on a side need 2 * (110 + 100) + 100 = 520 columns. A control 270
  // wide, if high enough, gives 260 / 520 = 0.5: covers 50 wide, separations 10 and 55.
  const double scale = std::min({1.0, static_cast<double>(width - 10) / layoutWidth(),
                                 static_cast<double>(height - 10) / layoutHeight()});
  if (scale < 1.0) {
    // A control under 10 pixels would give a zero or negative scale; the floor keeps the sizes
    // positive.
    const double s = std::max(0.05, scale);
    nCoverWidth = std::max(1, static_cast<int>(nOrgCWidth * s));
    nCoverHeight = std::max(1, static_cast<int>(nOrgCHeight * s));
    nSeparation = std::max(1, static_cast<int>(nOrgSep * s));
    nCenterSeparation = std::max(1, static_cast<int>(nOrgCSep * s));
  }
  if (scale < 1.0 || changed) ResizeCover();
  // The centre cover stands in the middle of the control; the floor line leaves room below it for
  // the reflections.
  nLeftMargin = 0;
  // The margin is zeroed first because both CalcPos results include it. With the default sizes and
  // a width of 600, the centre is at 210 without a margin, so the margin becomes 300 - 50 - 210 =
  // 40. The other bound keeps the left row 5 columns inside.
  nLeftMargin = std::max(5 - CalcPosL(), width / 2 - nCoverWidth / 2 - CalcPosC());
  nTopMargin = std::max(5, (height - layoutHeight()) / 2);
  nHorizon = nTopMargin + nCoverHeight + risePixels(nCoverWidth, 45);
  CleanCovers();
  if (bResize) bResize(*this);
}

// ---- Painting ------------------------------------------------------------------------------------

void TCoverFlow::CleanCovers() {
  for (auto& c : aCovers) c->CleanM();
}

void TCoverFlow::repaint() { Refresh(false); }

gui::Bitmap TCoverFlow::render() {
  gui::Bitmap bmp(std::max(1, nWidth()), std::max(1, nHeight()), 0);
  gui::DeviceContext dc(bmp);
  Paint(dc);
  return bmp;
}

void TCoverFlow::Paint(gui::DeviceContext& dc) {
  dc.fillSolidRect({0, 0, std::max(1, nHeight()), std::max(1, nWidth())}, 0);
  if (nCovers() == 0) return;
  if (nAt < 1) Initialize();
  // Later pictures cover earlier ones, so the centre normally comes last. In types 3 and 4 the new
  // centre is drawn by the painter of the side it comes from, which therefore runs last, and
  // PaintCenter is left out.
  switch (nMoveType) {
    case 1:
    case 2:
      PaintRSide(dc);
      PaintLSide(dc);
      PaintCenter(dc);
      break;
    case 3:
      PaintRSide(dc);
      PaintLSide(dc);
      break;
    case 4:
      PaintLSide(dc);
      PaintRSide(dc);
      break;
    default:
      PaintRSide(dc);
      PaintLSide(dc);
      PaintCenter(dc);
      break;
  }
  paintCaption(dc);
}

void TCoverFlow::PaintLSide(gui::DeviceContext& dc) {
  int x = CalcPosL();
  const bool hoverShifts = nMoveType == 0;
  for (int i = nCoversL; i < nAt; ++i) {
    TCover& c = *aCovers[static_cast<std::size_t>(i - 1)];
    if (hoverShifts && i == nOnMoveCovers) {
      // The hovered cover stands clear: drawn plainly where it is, the next ones one step on.
      c.Paint(dc, 1, x + nSeparation, 45, false);
      // Together with the step below this moves on by two separations, so the covers between the
      // hovered one and the centre shift right and uncover it.
      x += nSeparation;
    } else {
      c.Paint(dc, 1, x, 45);
    }
    x += nSeparation;
  }
  if (nMoveType == 3) {
    // The new centre turning from the left side to face the viewer.
    TCover& c = *aCovers[static_cast<std::size_t>(nAt - 1)];
    // Continues from the end of the left row towards the centre: with the defaults and six left
    // covers, from 170 at 45 degrees to 258 at 1 degree, close to the resting 260.
    c.Paint(dc, 1, CalcPosL() + (nAt - nCoversL) * nSeparation + CalcPosLAnima(false), nAngle);
  }
}

void TCoverFlow::PaintRSide(gui::DeviceContext& dc) {
  int x = CalcPosR();
  const bool hoverShifts = nMoveType == 0;
  // Runs from the outermost cover inwards, so x falls and the covers nearer the centre lie on top.
  for (int i = nCoversR; i > nAt; --i) {
    TCover& c = *aCovers[static_cast<std::size_t>(i - 1)];
    if (hoverShifts && i == nOnMoveCovers) {
      c.Paint(dc, 3, x + nSeparation, 45, false);
      x -= nSeparation;
    } else {
      c.Paint(dc, 3, x, 45);
    }
    x -= nSeparation;
  }
  if (nMoveType == 4) {
    // The new centre turning from the right side to face the viewer.
    TCover& c = *aCovers[static_cast<std::size_t>(nAt - 1)];
    const int persp = nCoverWidth * (90 - std::clamp(nAngle, 1, 89)) / 90;
    c.Paint(dc, 3, CalcPosC() + CalcPosLAnima() + (nCoverWidth - persp), nAngle);
  }
}

void TCoverFlow::PaintCenter(gui::DeviceContext& dc) {
  TCover& c = *aCovers[static_cast<std::size_t>(nAt - 1)];
  // Taken as the width of the turned picture: of 100 columns, 50 at 45 degrees and 98 at 1 degree.
  // Adding the difference to the position makes a cover on the right turn about its right edge.
  const int persp = nCoverWidth * (90 - std::clamp(nAngle, 1, 89)) / 90;
  switch (nMoveType) {
    case 1:  // the centre turns away to the right side
      c.Paint(dc, 3, CalcPosC() + CalcPosLAnima() + (nCoverWidth - persp), nAngle);
      break;
    case 2:  // ... to the left side
      c.Paint(dc, 1, CalcPosC() - CalcPosLAnima(), nAngle);
      break;
    default:
      c.Paint(dc, 2, CalcPosC(), 45);
      break;
  }
}

void TCoverFlow::paintCaption(gui::DeviceContext& dc) {
  // The caption follows the hovered cover and falls back to the centre one.
  const int n = nOnMoveCovers >= 1 && nOnMoveCovers <= nCovers() ? nOnMoveCovers : nAt;
  if (n < 1 || n > nCovers()) return;
  const std::string& text = aCovers[static_cast<std::size_t>(n - 1)]->cText;
  if (oFont()) dc.selectFont(oFont()->font());
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(gui::kWhite);
  const int textWidth = dc.textExtent(text).width;
  const int bandWidth = textWidth + 50;
  // The last 30 rows, centred, with 25 columns to spare on each side of the text.
  gui::Rect band{nHeight() - 30, (nWidth() - bandWidth) / 2, nHeight(), (nWidth() + bandWidth) / 2};
  (void)dc.drawText(text, band, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
}

std::optional<gui::LResult> TCoverFlow::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_ERASEBKGND:
      // The window kit erases when a handler answers 0; nothing must be erased under the covers.
      (void)EraseBkGnd();
      return 1;
    case gui::WM_PAINT:
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) {
        DispBuffer buffer = DispBegin(*dc);
        Paint(*buffer.hMemDC);
        (void)DispEnd(buffer);
      }
      return 0;
    case gui::WM_TIMER:
      if (nWParam == kAnimaTimer) {
        // A tick that finds the queue empty stops the timer.
        if (!AnimaStep())
          if (auto* w = static_cast<gui::Window*>(widget())) w->killWindowTimer(kAnimaTimer);
        return 0;
      }
      break;
    case gui::WM_KEYDOWN:
      KeyDown(static_cast<int>(nWParam));
      return 0;
    case gui::WM_CHAR:
      return 0;  // the keys were handled when pressed
    case gui::WM_SIZE:
      Resize();
      return 0;
    case gui::WM_LBUTTONDOWN:
      LButtonDown(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    case gui::WM_LBUTTONUP:
      LButtonUp(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    case gui::WM_MOUSEMOVE:
      MouseMove(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    case gui::WM_MOUSELEAVE:
      MouseLeave();
      return 0;
    default:
      break;
  }
  return controls::TControl::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace shell
