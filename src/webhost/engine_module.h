// The web engine's view as a library of its own, loaded when the first page is shown: a program that
// shows web pages only now and then (vaultcopy's help) does not load the engine, by far the largest
// library it would carry, and relocate it at every start. No Qt WebEngine header here: a program
// includes this without linking the engine.
#pragma once

class QWidget;

namespace controls {
class WebView;
}

namespace webhost {

// The library's Windows name (os/outside_names.h maps it to "libwebengine.so" beside the program).
inline constexpr const char* kEngineLibrary = "WebEngine.dll";
// Its one routine: the engine's view inside `parent` (the widget belongs to the parent).
inline constexpr const char* kNewViewRoutine = "newWebEngineView";
using NewViewRoutine = controls::WebView*(QWidget* parent);

}  // namespace webhost
