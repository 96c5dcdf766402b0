// Private to the edit controls (TGet, its spinner, TMultiGet): what their files share.
#pragma once

#include "controls/edits/tget.h"
#include "gui/edit_field.h"

namespace controls::detail {

// The notice of a cut or delete in a field that may not be changed.
inline constexpr const char* kReadOnly = "Este campo es de sólo lectura";

// The edit control of a get; empty before it is created.
inline gui::EditField editOf(const TGet& g) { return gui::EditField(g.widget()); }

}  // namespace controls::detail
