// Private to the edit controls (TGet, its spinner, TMultiGet): what their files share.
#pragma once

#include "controls/edits/tget.h"
#include "gui/control_widgets.h"

namespace controls::detail {

// The notice of a cut or delete in a field that may not be changed.
inline constexpr const char* kReadOnly = "Este campo es de sólo lectura";

// The edit widget of a get; nullptr before it is created.
inline gui::EditWidget* editOf(const TGet& g) { return dynamic_cast<gui::EditWidget*>(g.widget()); }

}  // namespace controls::detail
