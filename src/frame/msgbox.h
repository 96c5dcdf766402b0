// The framework's message boxes: _ALERT and the six wrappers every message of the system goes
// through (MsgInfo, MsgStop, MsgAlert, MsgYesNo, MSGRETRYCANCEL, MSGNOYES).
//
// A box is a dialog built in code with the framework's font ("Ms Sans Serif" at NFONTHSIZE), a
// system icon, the text word-wrapped to at most 375 pixels and a row of buttons aligned to the
// right (FILLDLG below). Every run goes through the modal seam of gui/ (gui/modal.h) as a
// message box: a handler sees its title, text, buttons and icon and presses a button; without a
// handler and without a screen the box writes its title and text to stderr and presses its first
// button (the one that has the focus, as Enter would): MsgYesNo presses "&Sí" there and MSGNOYES
// "&No" (both answer .T.); a box without buttons and a box that closes itself answer 0. Sounds go through gui::messageBeep
// (gui/sound.h).
//
// Texts: any value is turned into text first (controls::textOfValue; nil is ""), then every
// "\n\r" and every ";" becomes a line break (CR LF): a semicolon cannot be shown in a message.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "gui/font.h"
#include "gui/geometry.h"

namespace frame {

// ---------------------------------------------------------------------------------------------
// Layout (FILLDLG), as a pure function of the text, the buttons and a measure
// ---------------------------------------------------------------------------------------------

// How FILLDLG measures: the dialog font's height, the width of one line of text, the height that
// word-wrapping a text into a width gives (DrawText with DT_WORDBREAK | DT_CALCRECT), the caption
// height, and the touch-screen mode (LISTACTIL) that makes rows 21 pixels taller.
struct MsgBoxMeasure {
  int fontHeight = 0;
  std::function<int(std::string_view)> textWidth;
  std::function<int(std::string_view text, int width)> wrappedHeight;
  int captionHeight = 0;
  bool touchScreen = false;
};

struct MsgBoxLayout {
  int rowHeight = 0;     // h = font height + 3 (+ 21 in touch-screen mode)
  int textWidth = 0;     // w = widest line + 10, at most 375
  int textHeight = 0;    // t = wrapped height in w + 15
  int buttonWidth = 0;   // b = widest caption (as written, "&" included) + 40
  int buttonHeight = 0;  // h + 8
  int innerWidth = 0;    // W = max(70 + w + 50, 50 + (b + 10) x buttons + 30)
  int innerHeight = 0;   // H = 3h + t + 4 + (h + 8)
  int windowWidth = 0;   // W + 8
  int windowHeight = 0;  // H + caption height
  gui::Rect textRect;    // top 2h, left 70, w by t
  gui::Point icon;       // x 18, y h
  std::vector<gui::Rect> buttons;  // each b by h + 8, top H - h - (h + 8), the last ending 10 inside W
};

// The box's layout for a text (line breaks already converted) and its button captions.
MsgBoxLayout FILLDLG(std::string_view text, const std::vector<std::string>& buttons, const MsgBoxMeasure& measure);

// The measure of a font as the box uses it: DrawText's rules with DT_NOPREFIX, captions as written.
MsgBoxMeasure msgBoxMeasure(const gui::Font& font, bool touchScreen);

// The dialog font of the boxes: "Ms Sans Serif" at the framework's font height (NFONTHSIZE when the
// start-up has registered it, else the default GUI font's -11).
gui::Font msgBoxFont();

// Touch-screen mode, LISTACTIL of the users' layer when registered; false otherwise.
bool msgBoxTouchScreen();

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

// The text of any value (nil is "").
std::string msgText(const base::Value& xText);
// Every "\n\r" and every ";" becomes CR LF.
std::string msgLineBreaks(std::string_view text);

// ---------------------------------------------------------------------------------------------
// The boxes
// ---------------------------------------------------------------------------------------------

// _ALERT (cText, aButtons, cTitle, nIcon) -> the number (1..5) of the button pressed, 0 when the
// box was closed without a button and always 0 when called without buttons. Registered as
// "_ALERT" (a C++ name cannot begin with an underscore and a capital).
//   cText    default one blank;
//   aButtons default the single button "&Aceptar"; a number n gives that button and closes the
//            box by itself after n seconds (pressing a button stops the countdown);
//   cTitle   default "Atención";
//   nIcon    default 2 with more than one button, else 1; outside 1..4 it is 1:
//            1 stop (32513) with the exclamation sound (48), 2 question (32514) with the question
//            sound (32), 3 exclamation (32515) with the asterisk sound (64), 4 information (32516)
//            with the default sound (0).
int ALERT_(const base::Value& cText = {}, const base::Value& aButtons = {}, const base::Value& cTitle = {},
           const base::Value& nIcon = {});

// "Aceptar", information icon, default title "Información"; answers nothing (nil).
base::Value MsgInfo(const base::Value& xText = {}, const base::Value& cTitle = {});
// "Aceptar", stop icon, "Información": the button number (1), 0 when closed otherwise.
int MsgStop(const base::Value& xText = {}, const base::Value& cTitle = {});
// "Aceptar", exclamation icon, "Información": the button number (1), 0 when closed otherwise.
int MsgAlert(const base::Value& xText = {}, const base::Value& cTitle = {});
// "&Sí", "&No", question icon, "Información": true when "&Sí" (the first button) is pressed.
bool MsgYesNo(const base::Value& xText = {}, const base::Value& cTitle = {});
// "&Reintentar", "Cancelar", question icon, "Atención": true when "&Reintentar" is pressed.
bool MSGRETRYCANCEL(const base::Value& xText = {}, const base::Value& cTitle = {});
// "&No", "&Sí", question icon, "Atención": true when the first button, "&No", is pressed.
bool MSGNOYES(const base::Value& xText = {}, const base::Value& cTitle = {});

// Where the boxes go instead of the screen: a worker of the program (os/worker.h) hands each box, as
// its four arguments, to the program that shows it, and answers what was pressed there. None (the
// screen) until one is set; an empty relay puts the screen back.
using AlertRelay = std::function<int(const base::Value& cText, const base::Value& aButtons, const base::Value& cTitle,
                                     const base::Value& nIcon)>;
void setAlertRelay(AlertRelay relay);

// Registers _ALERT and the six wrappers by name in base's function registry.
void registerFrameMsgBoxFunctions();

}  // namespace frame
