// Handles for every window of the screen, window classes, the lookup of a window's children by class,
// the copy-data record being delivered, and the style words of a window: what FindWindowEx, the
// enumeration of child windows and Get/SetWindowLong gave the system.
//
// A window's class is the name it was made with: the one given with setWindowClass (the window and
// control classes give their own, "TDIALOG", "TBUTTON"), else its object name (the web host's
// "AtlAxWin" and its view "Shell Embedding"). Class names compare without case, as Windows compares them.
//
// The style words are kept on the window. Reading them the first time answers what the window is
// (a child: WS_CHILD, with WS_VISIBLE while it shows; a top-level window: WS_POPUP or the framed
// window's caption, sizing frame and system menu, and WS_EX_APPWINDOW unless it is a tool window);
// setting them keeps the words and makes a top-level window of ours take the bits that have a
// meaning here: without WS_CAPTION it has no frame, without WS_EX_APPWINDOW it is a tool window that
// the task bar does not list. A window that was showing shows again after the change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

#include "gui/messages.h"

namespace gui {

// The handle of any window of the screen: a Window's own (gui/window.h); another widget (an edit, a
// web view) is given one the first time it is asked for, which it keeps until it is destroyed. 0 for
// nullptr.
int handleOf(QWidget* widget);
// The widget of a handle that handleOf or a Window gave; nullptr when none (or it is gone).
QWidget* widgetFromHandle(int handle);

// The copy-data record of a WM_COPYDATA's lParam while sendCopyData (gui/window.h) is delivering
// it; nullptr for any other number, so that a routine handed an lParam by name never reads memory
// that is not a record.
const CopyDataStruct* liveCopyData(LParam lParam);

inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;

// The class a window was made with ("" when none); setWindowClass names it.
void setWindowClass(QWidget* widget, std::string_view className);
std::string windowClass(const QWidget* widget);

// FindWindowEx(hParent, NULL, cClass, NULL): the handle (gui/window.h handleOf) of the first direct
// child of the window hParent whose class is cClass; 0 when there is none or no such window.
int findChildWindow(int hParent, std::string_view cClass);
// The handles of the window's direct children in their order, all of them or, with a class, those
// of that class; empty when the window does not exist.
std::vector<int> childWindows(int hWnd, std::string_view cClass = {});

// FindWindow(cClass, cTitle) among the program's windows: the handle of the first top-level window
// with that class and that title; an empty class or title matches any. 0 when none.
int findTopLevelWindow(std::string_view cClass, std::string_view cTitle);

// GetWindowLong(GWL_STYLE / GWL_EXSTYLE) and SetWindowLong of the same; the setters answer false
// when the window does not exist.
std::uint32_t windowStyle(int hWnd);
std::uint32_t windowExStyle(int hWnd);
bool setWindowStyle(int hWnd, std::uint32_t style);
bool setWindowExStyle(int hWnd, std::uint32_t exStyle);

}  // namespace gui

namespace gui {

// Names the window (its object name): the class it answers to when none was given with
// setWindowClass, as the web host's "AtlAxWin" and its view's "Shell Embedding".
void setWindowName(QWidget* widget, std::string_view name);

}  // namespace gui
